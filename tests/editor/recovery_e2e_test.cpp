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
        if (pid > 0) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
        if (!dir.empty() && !HasFailure())
            fs::remove_all(dir);
    }

    // Starts zovek in dir on freedoom1.wad: shell input, an event script,
    // extra environment; its output goes to dir/out.txt.
    void Start(const std::string &input, const std::string &script, const std::vector<std::string> &env = {})
    {
        wadbuilder::WriteFile(dir + "/events", wadbuilder::ToBytes(script));
        wadbuilder::WriteFile(dir + "/input", wadbuilder::ToBytes(input));
        std::vector<std::string> vars = {"ZOVEK_BACKEND=headless", "ZOVEK_SCRIPT=events", "SDL_AUDIODRIVER=dummy",
                                         "XDG_STATE_HOME=" + state};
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
        std::vector<char *> argv, envp;
        for (std::string &a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        for (std::string &v : vars)
            envp.push_back(v.data());
        envp.push_back(nullptr);
        const std::string in = dir + "/input", out = dir + "/out.txt";
        pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            if (chdir(dir.c_str()) != 0)
                _exit(126);
            const int i = open(in.c_str(), O_RDONLY), o = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            dup2(i, 0);
            dup2(o, 1);
            dup2(o, 2);
            execve(argv[0], argv.data(), envp.data());
            _exit(127);
        }
    }
    // Waits for the program's end: its exit code, or 128 + the signal.
    int Finish(std::chrono::seconds limit = 120s)
    {
        const auto until = std::chrono::steady_clock::now() + limit;
        int status = 0;
        while (waitpid(pid, &status, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() > until) {
                kill(pid, SIGKILL);
                waitpid(pid, &status, 0);
                pid = -1;
                ADD_FAILURE() << "zovek did not end: " << ReadText(dir + "/out.txt");
                return -1;
            }
            std::this_thread::sleep_for(20ms);
        }
        pid = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    int Run(const std::string &input, const std::string &script, const std::vector<std::string> &env = {})
    {
        Start(input, script, env);
        return Finish();
    }
    // Waits until the running program has made a file (or has ended).
    bool Appears(const std::function<bool()> &made, std::chrono::seconds limit = 60s)
    {
        const auto until = std::chrono::steady_clock::now() + limit;
        while (!made()) {
            int status;
            if (std::chrono::steady_clock::now() > until || waitpid(pid, &status, WNOHANG) != 0)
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
    int Moved(const std::string &file, std::string *out)
    {
        const testrun::Result r =
            testrun::RunShell("/usr/bin/python3 " + Quote(testpaths::SourceDir() + "/tests/editor/check_moved.py") + " " +
                              Quote(wad) + " " + Quote(file) + " E1M1 80 40");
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

} // namespace
