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

// The temporary directory and file of a play under way, removed also when a
// fatal error or a signal ends the program meanwhile.
char PlayDir[PATH_MAX] = "";
char PlayFile[PATH_MAX] = "";

void RemovePlayFiles()
{
    if (PlayFile[0])
        unlink(PlayFile);
    if (PlayDir[0])
        rmdir(PlayDir);
    PlayFile[0] = PlayDir[0] = '\0';
}

// The signals that end the program while the game runs: the game (its whole
// process group) ends too and the temporary files go, then the signal does
// what it did before (the autosave's handler writes the recovery file).
constexpr int PlaySignals[] = {SIGHUP, SIGINT, SIGTERM};
struct sigaction Previous[sizeof PlaySignals / sizeof PlaySignals[0]];
bool PlayHandlersSet = false;

void OnPlaySignal(int sig)
{
    const int err = errno;
    plat::EndRunningProgram();
    if (PlayFile[0])
        unlink(PlayFile);
    if (PlayDir[0])
        rmdir(PlayDir);
    for (std::size_t i = 0; i < sizeof PlaySignals / sizeof PlaySignals[0]; i++)
        if (PlaySignals[i] == sig)
            sigaction(sig, &Previous[i], nullptr);
    raise(sig);
    errno = err;
}

// Signals that the program ignores stay ignored.
void SetPlayHandlers(bool on)
{
    if (on == PlayHandlersSet)
        return;
    for (std::size_t i = 0; i < sizeof PlaySignals / sizeof PlaySignals[0]; i++) {
        if (on) {
            struct sigaction act;
            std::memset(&act, 0, sizeof act);
            act.sa_handler = OnPlaySignal;
            sigemptyset(&act.sa_mask);
            sigaction(PlaySignals[i], &act, &Previous[i]);
            if (Previous[i].sa_handler == SIG_IGN)
                sigaction(PlaySignals[i], &Previous[i], nullptr);
        } else {
            struct sigaction now;
            // Only a handler of ours gives way (one that raised the signal
            // already restored the one before).
            if (sigaction(PlaySignals[i], nullptr, &now) == 0 && now.sa_handler == OnPlaySignal)
                sigaction(PlaySignals[i], &Previous[i], nullptr);
        }
    }
    PlayHandlersSet = on;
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
    RegisterCleanUp(CLEANUP_RELEASE, RemovePlayFiles);
    struct PlayHandlers {
        PlayHandlers() { SetPlayHandlers(true); }
        ~PlayHandlers() { SetPlayHandlers(false); }
    } handlers;
    if (!plat::MakeTempDir("zovek-play-", PlayDir, sizeof PlayDir)) {
        PlayDir[0] = '\0';
        Beep();
        Notify(-1, -1, "No temporary directory for the game's file:", std::strerror(errno));
        return;
    }
    if (std::snprintf(PlayFile, sizeof PlayFile, "%s/%s.wad", PlayDir, marker) >= static_cast<int>(sizeof PlayFile)) {
        PlayFile[0] = '\0';
        RemovePlayFiles();
        Beep();
        Notify(-1, -1, "No temporary directory for the game's file:", "its path is too long.");
        return;
    }

    // A full rebuild into the temporary file: the level in memory, the
    // change flags and the WAD files open stay as they are.
    DisplayMessage(-1, -1, "Building %s for the game...", marker);
    plat::ScreenPresent();
    SaveReport report;
    if (!WriteLevelFile(Lv(), PlayFile, 1, &report)) {
        RemovePlayFiles();
        Beep();
        Notify(-1, -1, "The level could not be written for the game:", report.error);
        return;
    }
    if (report.limits) {
        RemovePlayFiles();
        Beep();
        Notify(-1, -1, "The game cannot use this level:", ShortLimits(report.limits).c_str());
        return;
    }

    const std::vector<std::string> args = PlayArguments(PlayFile, episode, mission);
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
    RemovePlayFiles();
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
