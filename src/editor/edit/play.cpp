// Playing the level from the editor: the level written to a private
// temporary patch WAD with its BSP data built, the game engine run on it
// (an argument vector, no shell), the window closed meanwhile and opened
// again on the same view.
#include "editor/edit/play.h"

#include <cctype>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <climits>
#include <unistd.h>

#include "catalog/games.h"
#include "core/options.h"
#include "editor/edit/save_level.h"
#include "editor/session/session.h"
#include "editor/view/mapview.h"
#include "gfx/gfx.h"
#include "gfx/mouse.h"
#include "level/game.h"
#include "level/levels.h"
#include "platform/platform.h"
#include "save/save.h"
#include "ui/menus.h"
#include "wad/wads.h"

namespace {

// The signals that end the program while the game runs: the game (its whole
// process group) ends too and the temporary files go, then the signal does
// what it did before (the autosave's handler writes the recovery file).
constexpr int PlaySignals[] = {SIGHUP, SIGINT, SIGTERM};
constexpr std::size_t PLAY_SIGNALS = sizeof PlaySignals / sizeof PlaySignals[0];

void OnPlaySignal(int sig);

// A play under way: its temporary directory and file, removed also when a
// fatal error or a signal ends the program meanwhile, and the handlers of
// those signals.
struct PlayRun {
    char dir[PATH_MAX] = "";
    char file[PATH_MAX] = "";
    struct sigaction previous[PLAY_SIGNALS];
    bool handlersSet = false;

    PlayRun();
    ~PlayRun();
    PlayRun(const PlayRun &) = delete;
    PlayRun &operator=(const PlayRun &) = delete;

    void RemoveFiles()
    {
        if (file[0])
            unlink(file);
        if (dir[0])
            rmdir(dir);
        file[0] = dir[0] = '\0';
    }
    static void RemoveFilesOf(void *run) { static_cast<PlayRun *>(run)->RemoveFiles(); }
    // Signals that the program ignores stay ignored.
    void SetHandlers(bool on)
    {
        if (on == handlersSet)
            return;
        for (std::size_t i = 0; i < PLAY_SIGNALS; i++) {
            if (on) {
                struct sigaction act;
                std::memset(&act, 0, sizeof act);
                act.sa_handler = OnPlaySignal;
                sigemptyset(&act.sa_mask);
                sigaction(PlaySignals[i], &act, &previous[i]);
                if (previous[i].sa_handler == SIG_IGN)
                    sigaction(PlaySignals[i], &previous[i], nullptr);
            } else {
                struct sigaction now;
                // Only a handler of ours gives way (one that raised the signal
                // already restored the one before).
                if (sigaction(PlaySignals[i], nullptr, &now) == 0 && now.sa_handler == OnPlaySignal)
                    sigaction(PlaySignals[i], &previous[i], nullptr);
            }
        }
        handlersSet = on;
    }
};

// The play under way, for the signal handler (it has no other way to it).
PlayRun *Running = nullptr;

PlayRun::PlayRun()
{
    std::memset(previous, 0, sizeof previous);
    RegisterCleanUp(CLEANUP_RELEASE, RemoveFilesOf, this);
    Running = this;
    SetHandlers(true);
}

PlayRun::~PlayRun()
{
    SetHandlers(false);
    Running = nullptr;
    WithdrawCleanUp(RemoveFilesOf, this);
    RemoveFiles();
}

void OnPlaySignal(int sig)
{
    const int err = errno;
    plat::EndRunningProgram();
    if (PlayRun *run = Running) {
        if (run->file[0])
            unlink(run->file);
        if (run->dir[0])
            rmdir(run->dir);
        for (std::size_t i = 0; i < PLAY_SIGNALS; i++)
            if (PlaySignals[i] == sig)
                sigaction(sig, &run->previous[i], nullptr);
    }
    raise(sig);
    errno = err;
}

bool EndsWithWad(const char *name)
{
    const std::size_t n = std::strlen(name);
    return n > 4 && strcasecmp(name + n - 4, ".wad") == 0;
}

void ReopenScreen()
{
    InitGfx();
    SetMapViewArea();
    CheckMouseDriver();
    ResetMouseLimits();
    SetMouseCoords(Scr.PointerX, Scr.PointerY);
    ShowMousePointer();
}

} // namespace

std::string PlayEngine()
{
    if (const char *e = std::getenv("ZOVEK_ENGINE"); e && *e)
        return e;
    return GetGameInfo().engine;
}

std::vector<std::string> PlayArguments(const std::string &patch, int16_t episode, int16_t mission)
{
    std::vector<std::string> args = {PlayEngine(), "-iwad", ResolveAnyCase(Opt.MainWad), "-file"};
    // The patches open in the editor supply what the level may use
    // (textures, sprites); the level itself comes from the last one.
    for (WadPtr w = WadFileList ? WadFileList->next : nullptr; w; w = w->next)
        if (w->filename && EndsWithWad(w->filename))
            args.push_back(ResolveAnyCase(w->filename));
    args.push_back(patch);
    // ExMy warps to episode and mission, MAPxx to the map alone.
    if (episode == 0)
        args.insert(args.end(), {"-warp", std::to_string(mission)});
    else
        args.insert(args.end(), {"-warp", std::to_string(episode), std::to_string(mission)});
    if (const char *extra = std::getenv("ZOVEK_ENGINE_ARGS")) {
        std::string word;
        for (const char *p = extra;; p++) {
            if (*p && !std::isspace(static_cast<unsigned char>(*p))) {
                word += *p;
            } else {
                if (!word.empty())
                    args.push_back(word);
                word.clear();
                if (!*p)
                    break;
            }
        }
    }
    return args;
}

void PlayCommand()
{
    int16_t episode = 0, mission = 0;
    char marker[9] = {};
    if (Lv().Marker)
        std::memcpy(marker, Lv().Marker->dir.name, 8);
    if (!Lv().Marker || !ParseLevelName(marker, &episode, &mission)) {
        Beep();
        Notify(-1, -1, "This level cannot be played from here:", "it is not an ExMy or MAPxx level.");
        return;
    }
    const std::string engine = PlayEngine();
    if (plat::FindProgram(engine.c_str()).empty()) {
        Beep();
        Notify(-1, -1, "The game engine cannot be started (set ZOVEK_ENGINE):",
               ("\"" + engine + "\" was not found or cannot be run").c_str());
        return;
    }
    PlayRun run;
    if (!plat::MakeTempDir("zovek-play-", run.dir, sizeof run.dir)) {
        run.dir[0] = '\0';
        Beep();
        Notify(-1, -1, "No temporary directory for the game's file:", std::strerror(errno));
        return;
    }
    if (std::snprintf(run.file, sizeof run.file, "%s/%s.wad", run.dir, marker) >= static_cast<int>(sizeof run.file)) {
        run.file[0] = '\0';
        run.RemoveFiles();
        Beep();
        Notify(-1, -1, "No temporary directory for the game's file:", "its path is too long.");
        return;
    }

    // A full rebuild into the temporary file: the level in memory, its
    // history and the WAD files open stay as they are.
    DisplayMessage(-1, -1, "Building %s for the game...", marker);
    plat::ScreenPresent();
    SaveReport report;
    if (!WriteLevelFile(Lv(), run.file, 1, &report)) {
        run.RemoveFiles();
        Beep();
        Notify(-1, -1, "The level could not be written for the game:", report.error);
        return;
    }
    if (report.limits) {
        run.RemoveFiles();
        Beep();
        Notify(-1, -1, "The game cannot use this level:", ShortLimits(report.limits).c_str());
        return;
    }

    const std::vector<std::string> args = PlayArguments(run.file, episode, mission);
    std::vector<const char *> argv;
    for (const std::string &a : args)
        argv.push_back(a.c_str());
    argv.push_back(nullptr);
    LogMessage(": Playing %s with %s...\n", marker, args[0].c_str());

    // The engine takes the screen; the editor's window comes back after.
    HideMousePointer();
    TermGfx();
    plat::ConsolePrintf("Playing %s with %s...\n", marker, args[0].c_str());
    plat::ConsoleFlush();
    int code = 0;
    std::string error;
    const bool ran = plat::RunProgram(argv.data(), &code, &error);
    run.RemoveFiles();
    ReopenScreen();
    Ses().Edit.RedrawMap = 1;
    if (!ran || code != 0)
        UpdateScreen(Ses(), 1, 0);  // under the notice
    if (!ran) {
        Beep();
        Notify(-1, -1, "The game engine could not be started (set ZOVEK_ENGINE):", error.c_str());
    } else if (code != 0) {
        const std::size_t slash = args[0].rfind('/');
        char line[80];
        std::snprintf(line, sizeof line, "The game (%s) ended with exit code %d.",
                      args[0].c_str() + (slash == std::string::npos ? 0 : slash + 1), code);
        Beep();
        Notify(-1, -1, line, "Its messages are on the terminal.");
    }
}
