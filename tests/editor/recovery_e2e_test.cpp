// The real zovek program on freedoom1.wad, headless: an editing session
// killed with SIGKILL after a change and an autosave, and the next EDIT that
// offers the recovered level (taken, saved, checked by python3-omg; or
// declined); a session ended by SIGHUP before any autosave, whose recovery
// file holds the change all the same; and the level played from the editor
// (F7) in chocolate-doom under Xvfb, the editor back on the same view, the
// user's files untouched.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/level_wads.h"
#include "support/paths.h"
#include "support/png_read.h"
#include "support/run.h"
#include "support/wadbuilder.h"

namespace {

using testrun::Quote;
using testrun::ReadText;

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Vertex 0 of E1M1 (N puts the pointer on it) dragged by (80, 40) at 1:8.
const char *const Drag = "wait 100\nkey n\nwait 100\npress right 227 267\nwait 50\nmove 232 265\nwait 50\n"
                         "move 237 262\nwait 50\nrelease right 237 262\nwait 50\n";

class RecoveryE2E : public ::testing::Test {
protected:
    void SetUp() override
    {
        wad = testpaths::FreedoomWad();
        if (wad.empty())
            GTEST_SKIP() << "freedoom1.wad is not installed";
        dir = testpaths::MakeTempDir();
        state = dir + "/state";
    }
    void TearDown() override
    {
        for (pid_t p : others)
            if (kill(p, SIGKILL) == 0)
                waitpid(p, nullptr, 0);
        if (!dir.empty() && !HasFailure())
            fs::remove_all(dir);
    }

    // Starts zovek in dir on freedoom1.wad: shell input, an event script,
    // extra environment, extra arguments; its output goes to dir/out.txt.
    void Start(const std::string &input, const std::string &script, const std::vector<std::string> &env = {},
               const std::vector<std::string> &extra = {})
    {
        pid = Launch("", input, script, env, extra);
    }
    // The same for one of several sessions at once, named by tag (its files
    // dir/events<tag>, dir/input<tag>, dir/out<tag>.txt): its process id.
    pid_t Launch(const std::string &tag, const std::string &input, const std::string &script,
                 const std::vector<std::string> &env = {}, const std::vector<std::string> &extra = {})
    {
        wadbuilder::WriteFile(dir + "/events" + tag, wadbuilder::ToBytes(script));
        wadbuilder::WriteFile(dir + "/input" + tag, wadbuilder::ToBytes(input));
        std::vector<std::string> vars = {"ZOVEK_BACKEND=headless", "ZOVEK_SCRIPT=events" + tag,
                                         "SDL_AUDIODRIVER=dummy", "XDG_STATE_HOME=" + state};
        for (char **e = environ; *e; e++) {
            const std::string v = *e;
            const std::string name = v.substr(0, v.find('='));
            if (name != "ZOVEK_BACKEND" && name != "ZOVEK_SCRIPT" && name != "XDG_STATE_HOME" &&
                name != "ZOVEK_AUTOSAVE_MINUTES" && name != "ZOVEK_ENGINE")
                vars.push_back(v);
        }
        vars.insert(vars.end(), env.begin(), env.end());
        const std::string config = testpaths::SourceDir() + "/scripts/freedoom1.ini";
        std::vector<std::string> args = {testpaths::ZovekBin(), "-w", wad, "-config", config, "-pickupwait", "-1"};
        args.insert(args.end(), extra.begin(), extra.end());
        std::vector<char *> argv, envp;
        for (std::string &a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        for (std::string &v : vars)
            envp.push_back(v.data());
        envp.push_back(nullptr);
        const std::string in = dir + "/input" + tag, out = dir + "/out" + tag + ".txt";
        const pid_t child = fork();
        EXPECT_GE(child, 0);
        if (child == 0) {
            if (chdir(dir.c_str()) != 0)
                _exit(126);
            const int i = open(in.c_str(), O_RDONLY), o = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            dup2(i, 0);
            dup2(o, 1);
            dup2(o, 2);
            execve(argv[0], argv.data(), envp.data());
            _exit(127);
        }
        if (child > 0)
            others.push_back(child);
        return child;
    }
    // Waits for the program's end: its exit code, or 128 + the signal.
    int Finish(std::chrono::seconds limit = 120s) { return Wait(pid, limit); }
    int Wait(pid_t &which, std::chrono::seconds limit = 120s)
    {
        const auto until = std::chrono::steady_clock::now() + limit;
        int status = 0;
        while (waitpid(which, &status, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() > until) {
                kill(which, SIGKILL);
                waitpid(which, &status, 0);
                others.erase(std::remove(others.begin(), others.end(), which), others.end());
                which = -1;
                ADD_FAILURE() << "zovek did not end: " << ReadText(dir + "/out.txt");
                return -1;
            }
            std::this_thread::sleep_for(20ms);
        }
        others.erase(std::remove(others.begin(), others.end(), which), others.end());
        which = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    int Run(const std::string &input, const std::string &script, const std::vector<std::string> &env = {},
            const std::vector<std::string> &extra = {})
    {
        Start(input, script, env, extra);
        return Finish();
    }
    // Waits until the running program has made a file (or has ended).
    bool Appears(const std::function<bool()> &made, std::chrono::seconds limit = 60s, pid_t which = 0)
    {
        const auto until = std::chrono::steady_clock::now() + limit;
        while (!made()) {
            int status;
            if (std::chrono::steady_clock::now() > until || waitpid(which ? which : pid, &status, WNOHANG) != 0)
                return false;
            std::this_thread::sleep_for(20ms);
        }
        return true;
    }
    // The recovery files in the state directory (not the temporary files of
    // a write under way: those end in other than ".wad").
    std::vector<std::string> RecoveryFiles() const
    {
        std::vector<std::string> found;
        std::error_code ec;
        for (const auto &e : fs::directory_iterator(state + "/zovek", ec))
            if (e.path().extension() == ".wad")
                found.push_back(e.path().string());
        std::sort(found.begin(), found.end());
        return found;
    }
    // Everything in the state directory.
    std::vector<std::string> StateFiles() const
    {
        std::vector<std::string> found;
        std::error_code ec;
        for (const auto &e : fs::directory_iterator(state + "/zovek", ec))
            found.push_back(e.path().filename().string());
        return found;
    }
    // 0 when the level E1M1 of file is the main WAD's with Vertex 0 moved
    // by (dx, dy) (check_moved.py; what it says goes to out).
    int Moved(const std::string &file, std::string *out, int dx = 80, int dy = 40)
    {
        const testrun::Result r =
            testrun::RunShell("/usr/bin/python3 " + Quote(testpaths::SourceDir() + "/tests/editor/check_moved.py") + " " +
                              Quote(wad) + " " + Quote(file) + " E1M1 " + std::to_string(dx) + " " + std::to_string(dy));
        out->append(r.out);
        return r.status;
    }
    static std::string ShotDir()
    {
        const fs::path d = fs::path(testpaths::ZovekBin()).parent_path() / "screens";
        fs::create_directories(d);
        return d.string();
    }

    std::string wad, dir, state;
    pid_t pid = -1;
    std::vector<pid_t> others;  // every zovek started, ended in TearDown if still there
};

TEST_F(RecoveryE2E, KilledSessionIsOfferedAndRecovered)
{
    // The change, then the session idles (the headless clock going on about
    // as fast as the real one) until it is killed after the autosave, 1.2 s
    // on.
    Start("edit 1 1\nquit\n", std::string(Drag) + "idle\n", {"ZOVEK_AUTOSAVE_MINUTES=0.02"});
    ASSERT_TRUE(Appears([this] { return !RecoveryFiles().empty(); })) << ReadText(dir + "/out.txt");
    const std::vector<std::string> files = RecoveryFiles();
    ASSERT_EQ(files.size(), 1u) << ReadText(dir + "/out.txt");
    kill(pid, SIGKILL);
    EXPECT_EQ(Finish(), 128 + SIGKILL);
    const std::string recovery = files[0];
    EXPECT_EQ(fs::path(recovery).filename().string().rfind("E1M1-freedoom1-", 0), 0u) << recovery;
    std::string out;
    EXPECT_EQ(Moved(recovery, &out), 0) << out;
    EXPECT_FALSE(fs::exists(dir + "/E1M1.WAD")) << "the user's files are not written";

    // Declined: the level as the main WAD has it; Esc leaves without a
    // question (nothing changed) and the file stays, offered again.
    const std::string offer = ShotDir() + "/recovery_offer.png";
    int code = Run("edit 1 1\nquit\n", "wait 100\nscreenshot " + offer + "\nkey n\nwait 100\nkey esc\n");
    EXPECT_EQ(code, 0) << ReadText(dir + "/out.txt");
    EXPECT_NE(ReadText(dir + "/out.txt").find("Goodbye..."), std::string::npos) << ReadText(dir + "/out.txt");
    testpng::Image img;
    EXPECT_TRUE(testpng::Read(offer, &img));

    // Taken: the recovered level counts as changed; F2 saves it (the offered
    // name, the rebuild), which removes the recovery file.
    const std::string shot = ShotDir() + "/recovery_taken.png";
    code = Run("edit 1 1\nquit\n", "wait 100\nkey y\nwait 200\nscreenshot " + shot +
                                       "\nkey f2\nkey enter\nkey y\nwait 100\nkey esc\n");
    EXPECT_EQ(code, 0) << ReadText(dir + "/out.txt");
    ASSERT_TRUE(fs::exists(dir + "/E1M1.WAD")) << ReadText(dir + "/out.txt");
    out.clear();
    EXPECT_EQ(Moved(dir + "/E1M1.WAD", &out), 0) << out;
    EXPECT_EQ(StateFiles(), std::vector<std::string>());
}

// A hang-up (the terminal closed) writes the level as the last change left
// it at once, long before the autosave's interval.
TEST_F(RecoveryE2E, HangUpWritesTheRecoveryFile)
{
    const std::string marker = dir + "/changed.png";
    Start("edit 1 1\nquit\n", std::string(Drag) + "screenshot " + marker + "\nidle\n");
    ASSERT_TRUE(Appears([&] { return fs::exists(marker); })) << ReadText(dir + "/out.txt");
    EXPECT_EQ(RecoveryFiles(), std::vector<std::string>()) << "no autosave yet";
    kill(pid, SIGHUP);
    EXPECT_EQ(Finish(), 128 + SIGHUP);
    const std::vector<std::string> files = RecoveryFiles();
    ASSERT_EQ(files.size(), 1u) << ReadText(dir + "/out.txt");
    std::string out;
    EXPECT_EQ(Moved(files[0], &out), 0) << out;
}

// F7 plays the level: the engine gets -iwad, the level in a temporary patch
// (removed afterwards), -warp 1 1; the editor comes back to the same view;
// nothing of the user's is written.  An engine that is not there is a
// notice, and the editor goes on.
TEST_F(RecoveryE2E, PlayTheLevelFromTheEditor)
{
    const std::string engine = testpaths::SourceDir() + "/tests/editor/play_engine.py";
    const std::string play = dir + "/play";
    const std::string before = ShotDir() + "/play_before.png", after = ShotDir() + "/play_after.png",
                      question = ShotDir() + "/play_then_esc.png";
    const int code = Run("edit 1 1\nquit\n",
                         std::string(Drag) + "screenshot " + before + "\nkey f7\nwait 100\nscreenshot " + after +
                             "\nkey esc\nwait 50\nscreenshot " + question + "\nkey y\n",
                         {"ZOVEK_ENGINE=" + engine, "PLAY_OUT=" + play});
    const std::string console = ReadText(dir + "/out.txt");
    ASSERT_EQ(code, 0) << console;
    EXPECT_NE(console.find("Playing E1M1 with " + engine), std::string::npos) << console;

    std::vector<std::string> args;
    std::istringstream in(ReadText(play + "/args.txt"));
    for (std::string a; std::getline(in, a);)
        args.push_back(a);
    ASSERT_EQ(args.size(), 7u) << console;
    EXPECT_EQ(args[0], "-iwad");
    EXPECT_EQ(fs::canonical(args[1]), fs::canonical(wad));
    EXPECT_EQ(args[2], "-file");
    EXPECT_EQ(fs::path(args[3]).filename(), "E1M1.wad");
    EXPECT_EQ(fs::path(args[3]).parent_path().filename().string().rfind("zovek-play-", 0), 0u) << args[3];
    EXPECT_EQ((std::vector<std::string>(args.begin() + 4, args.end())), (std::vector<std::string>{"-warp", "1", "1"}));
    EXPECT_FALSE(fs::exists(args[3])) << "the temporary patch is removed";
    EXPECT_FALSE(fs::exists(fs::path(args[3]).parent_path()));
    // The level the engine got is the edited one, with its nodes built.
    std::string out;
    EXPECT_EQ(Moved(play + "/played.wad", &out), 0) << out;
    const wadbuilder::ParsedWad w = wadbuilder::ReadWad(play + "/played.wad");
    ASSERT_TRUE(w.ok);
    ASSERT_EQ(w.entries.size(), 11u);
    EXPECT_EQ(w.entries[0].name, "E1M1");
    EXPECT_FALSE(w.entries[7].data.empty()) << "NODES";

    // The user's files: nothing saved, and no recovery (Esc, yes: a clean end).
    for (const auto &e : fs::directory_iterator(dir)) {
        const std::string name = e.path().filename().string();
        EXPECT_TRUE(name == "events" || name == "input" || name == "out.txt" || name == "play" || name == "state")
            << name;
    }
    EXPECT_EQ(RecoveryFiles(), std::vector<std::string>());

    // Back on the same view: the screen as before the engine ran.
    testpng::Image a, b;
    ASSERT_TRUE(testpng::Read(before, &a));
    ASSERT_TRUE(testpng::Read(after, &b));
    ASSERT_EQ(a.width, b.width);
    ASSERT_EQ(a.height, b.height);
    long differ = 0;
    for (int y = 0; y < a.height - 20; y++)
        for (int x = 0; x < a.width - 190; x++)
            differ += std::memcmp(a.At(x, y), b.At(x, y), 3) != 0;
    EXPECT_LT(differ, 300) << "the map area after the game differs from before";
    // The level still counts as changed: Esc asks.
    testpng::Image c;
    ASSERT_TRUE(testpng::Read(question, &c));
    differ = 0;
    for (int y = 0; y < b.height - 20; y++)
        for (int x = 0; x < b.width - 190; x++)
            differ += std::memcmp(b.At(x, y), c.At(x, y), 3) != 0;
    EXPECT_GT(differ, 2000) << "no question about unsaved changes";

    const std::string engineOut = ReadText(play + "/engine.txt");
    if (engineOut.empty())
        GTEST_SKIP() << "chocolate-doom or xvfb-run is not installed";
    EXPECT_NE(engineOut.find("timed 140 gametics"), std::string::npos) << engineOut;
}

TEST_F(RecoveryE2E, AnEngineThatCannotStartIsANotice)
{
    const std::string shot = ShotDir() + "/play_no_engine.png";
    int code = Run("edit 1 1\nquit\n", "wait 100\nkey f7\nwait 100\nscreenshot " + shot +
                                                 "\nkey enter\nwait 50\nkey esc\n",
                         {"ZOVEK_ENGINE=/nonexistent/zovek-engine"});
    std::string console = ReadText(dir + "/out.txt");
    EXPECT_EQ(code, 0) << console;
    EXPECT_NE(console.find("Goodbye..."), std::string::npos) << console;
    testpng::Image img;
    EXPECT_TRUE(testpng::Read(shot, &img));

    // An engine that fails: a notice over the map again, the editor goes on.
    const std::string failed = ShotDir() + "/play_engine_failed.png";
    code = Run("edit 1 1\nquit\n", "wait 100\nkey f7\nwait 100\nscreenshot " + failed + "\nkey enter\nwait 50\nkey esc\n",
               {"ZOVEK_ENGINE=false"});
    console = ReadText(dir + "/out.txt");
    EXPECT_EQ(code, 0) << console;
    EXPECT_NE(console.find("Playing E1M1 with false"), std::string::npos) << console;
    EXPECT_TRUE(testpng::Read(failed, &img));
}

// Vertex 0 dragged by (40, 16) instead.
const char *const ShortDrag = "wait 100\nkey n\nwait 100\npress right 227 267\nwait 50\nmove 232 265\nwait 50\n"
                              "release right 232 265\nwait 50\n";
const std::vector<std::string> QuickAutosave = {"ZOVEK_AUTOSAVE_MINUTES=0.02"};

// Two sessions on one level: each writes a file of its own, and neither is
// offered, taken or removed by another session while its session runs.
// Once a session has ended without removing its file (SIGTERM), the next
// session is offered that file (and not the one of the session still
// running).
TEST_F(RecoveryE2E, TwoSessionsOfOneLevelKeepTheirOwnFiles)
{
    pid_t a = Launch("a", "edit 1 1\nquit\n", std::string(Drag) + "idle\n", QuickAutosave);
    ASSERT_TRUE(Appears([this] { return RecoveryFiles().size() == 1; }, 60s, a)) << ReadText(dir + "/outa.txt");
    const std::string fileA = RecoveryFiles()[0];
    pid_t b = Launch("b", "edit 1 1\nquit\n", std::string(ShortDrag) + "idle\n", QuickAutosave);
    ASSERT_TRUE(Appears([this] { return RecoveryFiles().size() == 2; }, 60s, b)) << ReadText(dir + "/outb.txt");
    std::vector<std::string> both = RecoveryFiles();
    const std::string fileB = both[0] == fileA ? both[1] : both[0];
    ASSERT_NE(std::find(both.begin(), both.end(), fileA), both.end());
    std::string out;
    EXPECT_EQ(Moved(fileA, &out), 0) << out;
    EXPECT_EQ(Moved(fileB, &out, 40, 16), 0) << out;

    // A third session while both run: nothing is offered (Esc leaves at
    // once), and both files stay as they were.
    const std::string shot = ShotDir() + "/recovery_two_sessions.png";
    pid_t c = Launch("c", "edit 1 1\nquit\n", "wait 100\nscreenshot " + shot + "\nkey esc\n");
    EXPECT_EQ(Wait(c), 0) << ReadText(dir + "/outc.txt");
    EXPECT_NE(ReadText(dir + "/outc.txt").find("Goodbye..."), std::string::npos) << ReadText(dir + "/outc.txt");
    EXPECT_EQ(RecoveryFiles(), both);
    EXPECT_EQ(Moved(fileA, &out), 0) << out;
    EXPECT_EQ(Moved(fileB, &out, 40, 16), 0) << out;

    // A ends on SIGTERM: its file, with its change, is the one offered now;
    // taken and saved, it goes, and B's stays.
    kill(a, SIGTERM);
    EXPECT_EQ(Wait(a), 128 + SIGTERM);
    pid_t d = Launch("d", "edit 1 1\nquit\n",
                     "wait 100\nkey y\nwait 200\nkey f2\nkey enter\nkey y\nwait 100\nkey esc\n");
    EXPECT_EQ(Wait(d), 0) << ReadText(dir + "/outd.txt");
    ASSERT_TRUE(fs::exists(dir + "/E1M1.WAD")) << ReadText(dir + "/outd.txt");
    EXPECT_EQ(Moved(dir + "/E1M1.WAD", &out), 0) << out;
    EXPECT_EQ(RecoveryFiles(), std::vector<std::string>{fileB});

    // B is killed: its file stays for a later session.
    kill(b, SIGKILL);
    EXPECT_EQ(Wait(b), 128 + SIGKILL);
    EXPECT_EQ(RecoveryFiles(), std::vector<std::string>{fileB});
    EXPECT_EQ(Moved(fileB, &out, 40, 16), 0) << out;
}

// CREATE of a level with a recovery of a killed EDIT pending: it is offered.
// Declined, it is kept aside, untouched by the new level's own autosave and
// clean end; taken by the next CREATE, it is the level that is saved.
TEST_F(RecoveryE2E, CreateOffersAPendingRecovery)
{
    Start("edit 1 1\nquit\n", std::string(Drag) + "idle\n", QuickAutosave);
    ASSERT_TRUE(Appears([this] { return !RecoveryFiles().empty(); })) << ReadText(dir + "/out.txt");
    kill(pid, SIGKILL);
    EXPECT_EQ(Finish(), 128 + SIGKILL);

    // A Thing inserted into the new level, two seconds for its autosave,
    // then Esc and yes: a clean end.
    const std::string offer = ShotDir() + "/recovery_create_offer.png";
    int code = Run("create 1 1\nquit\n", "wait 100\nscreenshot " + offer +
                                             "\nkey n\nwait 100\nmove 300 240\nwait 50\nkey ins\nwait 2000\n"
                                             "key esc\nkey y\n",
                   QuickAutosave);
    EXPECT_EQ(code, 0) << ReadText(dir + "/out.txt");
    std::vector<std::string> files = RecoveryFiles();
    ASSERT_EQ(files.size(), 1u) << ReadText(dir + "/out.txt");
    EXPECT_NE(files[0].find("-declined.wad"), std::string::npos) << files[0];
    std::string out;
    EXPECT_EQ(Moved(files[0], &out), 0) << out;

    code = Run("create 1 1\nquit\n", "wait 100\nkey y\nwait 200\nkey f2\nkey enter\nkey y\nwait 100\nkey esc\n");
    EXPECT_EQ(code, 0) << ReadText(dir + "/out.txt");
    ASSERT_TRUE(fs::exists(dir + "/E1M1.WAD")) << ReadText(dir + "/out.txt");
    EXPECT_EQ(Moved(dir + "/E1M1.WAD", &out), 0) << out;
    EXPECT_EQ(RecoveryFiles(), std::vector<std::string>());
}

// The autosave goes on while a dialog waits for a key (the level as the last
// change left it): a question that reads keys, a menu that polls for them.
TEST_F(RecoveryE2E, AutosaveGoesOnWhileADialogWaits)
{
    const struct {
        const char *name, *keys;
    } cases[] = {{"quit_question", "key esc"}, {"file_menu", "key alt+f"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(state);
        const std::string shot = ShotDir() + "/autosave_in_" + c.name + ".png";
        Start("edit 1 1\nquit\n", std::string(Drag) + c.keys + "\nwait 50\nscreenshot " + shot + "\nidle\n",
              QuickAutosave);
        ASSERT_TRUE(Appears([&] { return fs::exists(shot); })) << ReadText(dir + "/out.txt");
        EXPECT_TRUE(Appears([this] { return !RecoveryFiles().empty(); }, 30s)) << ReadText(dir + "/out.txt");
        // Written while the dialog waits, not on the way out of the program.
        std::this_thread::sleep_for(300ms);
        int status = 0;
        EXPECT_EQ(waitpid(pid, &status, WNOHANG), 0) << "zovek ended: " << ReadText(dir + "/out.txt");
        kill(pid, SIGKILL);
        EXPECT_EQ(Finish(), 128 + SIGKILL);
        const std::vector<std::string> files = RecoveryFiles();
        ASSERT_EQ(files.size(), 1u);
        std::string out;
        EXPECT_EQ(Moved(files[0], &out), 0) << out;
    }
}

// SIGTERM while the game runs (F7): the game ends with everything it
// started (its process group; one that ignores SIGTERM is killed), the
// temporary directory goes, and the level is in the recovery file.
TEST_F(RecoveryE2E, SigtermDuringPlayEndsTheGameAndRemovesItsFiles)
{
    const std::string engine = dir + "/engine.sh";
    wadbuilder::WriteFile(engine, wadbuilder::ToBytes("#!/bin/sh\n"
                                                      "out=\"$PLAY_OUT\"\n"
                                                      "mkdir -p \"$out\"\n"
                                                      "printf '%s\\n' \"$@\" > \"$out/args.txt\"\n"
                                                      "if [ \"$ENGINE_IGNORES_TERM\" = 1 ]; then trap '' TERM; fi\n"
                                                      "sleep 300 &\n"
                                                      "echo \"$$ $!\" > \"$out/pids.tmp\"\n"
                                                      "mv \"$out/pids.tmp\" \"$out/pids\"\n"
                                                      "wait\n"));
    fs::permissions(engine, fs::perms::owner_all);
    // A process that is gone, or dead and waiting to be reaped.
    auto ended = [](pid_t p) {
        const std::string stat = ReadText("/proc/" + std::to_string(p) + "/stat");
        const std::size_t paren = stat.rfind(')');
        return stat.empty() || (paren != std::string::npos && paren + 2 < stat.size() && stat[paren + 2] == 'Z');
    };
    for (const char *ignores : {"0", "1"}) {
        SCOPED_TRACE(ignores);
        fs::remove_all(state);
        const std::string play = dir + "/play", tmp = dir + "/tmp";
        fs::remove_all(play);
        fs::remove_all(tmp);
        fs::create_directories(tmp);
        Start("edit 1 1\nquit\n", std::string(Drag) + "key f7\nidle\n",
              {"ZOVEK_ENGINE=" + engine, "PLAY_OUT=" + play, "TMPDIR=" + tmp,
               std::string("ENGINE_IGNORES_TERM=") + ignores});
        ASSERT_TRUE(Appears([&] { return fs::exists(play + "/pids"); })) << ReadText(dir + "/out.txt");
        pid_t shell = 0, sleeper = 0;
        std::istringstream(ReadText(play + "/pids")) >> shell >> sleeper;
        ASSERT_GT(shell, 0);
        ASSERT_GT(sleeper, 0);
        EXPECT_FALSE(ended(shell));
        EXPECT_FALSE(fs::is_empty(tmp)) << "the game's level is in a temporary directory";

        kill(pid, SIGTERM);
        EXPECT_EQ(Finish(), 128 + SIGTERM) << ReadText(dir + "/out.txt");
        const auto until = std::chrono::steady_clock::now() + 10s;
        while (!(ended(shell) && ended(sleeper)) && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(20ms);
        EXPECT_TRUE(ended(shell) && ended(sleeper)) << "the game still runs";
        EXPECT_TRUE(fs::is_empty(tmp)) << "the temporary directory is left";
        kill(shell, SIGKILL);
        kill(sleeper, SIGKILL);
        const std::vector<std::string> files = RecoveryFiles();
        ASSERT_EQ(files.size(), 1u) << ReadText(dir + "/out.txt");
        std::string out;
        EXPECT_EQ(Moved(files[0], &out), 0) << out;
    }
}

// A level the loader refuses does not end the program: the shell says why
// and goes on (another level is edited, quit ends with 0).
TEST_F(RecoveryE2E, ARefusedLevelGoesBackToTheShell)
{
    leveltest::LevelLumps l;
    for (int16_t i = 0; i < 30; i++)
        l.vertexes.push_back({static_cast<int16_t>(64 * (i % 6)), static_cast<int16_t>(64 * (i / 6))});
    l.linedefs = {{0, 1, 1, 0, 0, 0, -1}, {1, 7, 1, 0, 0, 0, -1}, {7, 0, 1, 0, 0, 0, -1}};
    l.linedefs[0].start = 30000;
    l.sidedefs = {leveltest::MakeSideDef(0)};
    l.sectors = {leveltest::MakeSector(0)};
    wadbuilder::WadBuilder patch("PWAD");
    leveltest::AddLevel(patch, "E1M1", l);
    patch.Write(dir + "/BROKEN.WAD");

    const int code = Run("edit 1 1\nedit 1 2\nquit\n", "wait 100\nkey esc\n", {}, {"-file", "BROKEN.WAD"});
    const std::string console = ReadText(dir + "/out.txt");
    EXPECT_EQ(code, 0) << console;
    EXPECT_NE(console.find("[Level E1M1 cannot be edited: LineDef #0 of level E1M1 names Vertex #30000, but the "
                           "level has only 30.]"),
              std::string::npos)
        << console;
    EXPECT_EQ(console.find("Program Error"), std::string::npos) << console;
    EXPECT_NE(console.find("Goodbye..."), std::string::npos) << console;
}

} // namespace
