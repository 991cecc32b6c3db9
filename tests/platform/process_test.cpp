// Running another program: its exit code, arguments passed as they are (no
// shell between), a program that is not there, standard input from
// /dev/null, a process group of its own, ended with everything it started
// from a signal handler; and private temporary directories.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <vector>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/platform.h"

namespace {

struct Outcome {
    bool started;
    int code;
    std::string error;
};

Outcome RunArgs(std::initializer_list<const char *> args)
{
    std::vector<const char *> argv(args);
    argv.push_back(nullptr);
    Outcome r{false, -1, ""};
    r.started = plat::RunProgram(argv.data(), &r.code, &r.error);
    return r;
}

TEST(RunProgram, ExitCodesArgumentsAndMissingPrograms)
{
    EXPECT_EQ(RunArgs({"true"}).code, 0);
    EXPECT_EQ(RunArgs({"false"}).code, 1);
    // Words with spaces and shell characters reach the program as they are.
    EXPECT_EQ(RunArgs({"test", "a b; $(x)", "=", "a b; $(x)"}).code, 0);
    EXPECT_EQ(RunArgs({"test", "a b", "=", "a"}).code, 1);
    // Standard input is /dev/null: cat ends at once.
    EXPECT_EQ(RunArgs({"/bin/cat"}).code, 0);
    // A signal that ends the program: 128 + its number.
    EXPECT_EQ(RunArgs({"sh", "-c", "kill -TERM $$"}).code, 128 + 15);
    // Its own process group, numbered as it is (field 5 of its stat line).
    EXPECT_EQ(RunArgs({"sh", "-c", "read pid comm state ppid pgrp rest < /proc/$$/stat; test \"$pgrp\" = $$"}).code, 0);

    for (const char *missing : {"zovek-no-such-engine", "/nonexistent/engine", "/etc/passwd"}) {
        SCOPED_TRACE(missing);
        const Outcome r = RunArgs({missing, "-iwad", "x"});
        EXPECT_FALSE(r.started);
        EXPECT_NE(r.error.find(missing), std::string::npos) << r.error;
    }
    const char *none[] = {nullptr};
    int code = 0;
    std::string error;
    EXPECT_FALSE(plat::RunProgram(none, &code, &error));
}

void EndFromSignal(int) { plat::EndRunningProgram(); }

// A process that is gone, or dead and waiting to be reaped.
bool Ended(pid_t pid)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string stat;
    std::getline(in, stat);
    const std::size_t paren = stat.rfind(')');
    return stat.empty() || (paren != std::string::npos && paren + 2 < stat.size() && stat[paren + 2] == 'Z');
}

// A handler (here of SIGALRM) ends the program with what it started: SIGTERM,
// and SIGKILL for what ignores it.  RunProgram then returns its status.
TEST(RunProgram, EndRunningProgramEndsTheWholeProcessGroup)
{
    const std::string dir = std::filesystem::temp_directory_path() / ("zovek-process-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    struct sigaction act = {}, old = {};
    act.sa_handler = EndFromSignal;
    sigemptyset(&act.sa_mask);
    sigaction(SIGALRM, &act, &old);
    const struct {
        const char *trap;
        int code;
    } cases[] = {{"", 128 + SIGTERM}, {"trap '' TERM;", 128 + SIGKILL}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.trap);
        const std::string pids = dir + "/pids";
        std::filesystem::remove(pids);
        const std::string script = std::string(c.trap) + " sleep 60 & echo $! > " + pids + "; wait";
        alarm(1);
        const Outcome r = RunArgs({"sh", "-c", script.c_str()});
        alarm(0);
        EXPECT_TRUE(r.started) << r.error;
        EXPECT_EQ(r.code, c.code);
        std::ifstream in(pids);
        pid_t sleeper = 0;
        in >> sleeper;
        ASSERT_GT(sleeper, 0);
        for (int i = 0; i < 200 && !Ended(sleeper); i++)
            usleep(10000);
        EXPECT_TRUE(Ended(sleeper)) << "what the program started still runs";
        kill(sleeper, SIGKILL);
    }
    sigaction(SIGALRM, &old, nullptr);
    // No program runs: nothing happens.
    plat::EndRunningProgram();
    std::filesystem::remove_all(dir);
}

TEST(MakeTempDir, PrivateAndUnique)
{
    char a[256], b[256];
    ASSERT_TRUE(plat::MakeTempDir("zovek-test-", a, sizeof a));
    ASSERT_TRUE(plat::MakeTempDir("zovek-test-", b, sizeof b));
    EXPECT_STRNE(a, b);
    struct stat st;
    ASSERT_EQ(stat(a, &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_NE(std::string(a).find("/zovek-test-"), std::string::npos);
    std::filesystem::remove(a);
    std::filesystem::remove(b);
    char tiny[8];
    EXPECT_FALSE(plat::MakeTempDir("zovek-test-", tiny, sizeof tiny));
}

} // namespace
