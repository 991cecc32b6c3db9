// Running another program: its exit code, arguments passed as they are (no
// shell between), a program that is not there, standard input from
// /dev/null; and private temporary directories.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <vector>
#include <string>
#include <sys/stat.h>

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
