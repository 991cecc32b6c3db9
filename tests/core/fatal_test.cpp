// Fatal errors and the clean-ups the subsystems register: their stages and
// order around the message, the exit codes, and a fatal error inside a
// clean-up.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

#include "core/core.h"

namespace {

void Say(const char *text)
{
    std::printf("%s ", text);
}

void Screen1() { Say("screen1"); }
void Screen2() { Say("screen2"); }
void Rescue() { Say("rescue"); }
void Release1() { Say("release1"); }
void Release2() { Say("release2"); }
void FailingRescue() { ProgError("a second error"); }

void RegisterAll()
{
    RegisterCleanUp(CLEANUP_RELEASE, Release1);
    RegisterCleanUp(CLEANUP_SCREEN, Screen1);
    RegisterCleanUp(CLEANUP_RESCUE, Rescue);
    RegisterCleanUp(CLEANUP_SCREEN, Screen2);
    RegisterCleanUp(CLEANUP_RELEASE, Release2);
    RegisterCleanUp(CLEANUP_SCREEN, Screen1);  // again: ignored
}

// The death tests read standard error; ProgError writes on standard output.
#define EXPECT_ENDS(statement, code, regex)                                                             \
    EXPECT_EXIT(                                                                                        \
        {                                                                                               \
            dup2(2, 1);                                                                                 \
            statement;                                                                                  \
        },                                                                                              \
        ::testing::ExitedWithCode(code), regex)

TEST(Fatal, CleanUpsRunByStageAroundTheMessageLatestFirst)
{
    EXPECT_ENDS((RegisterAll(), ProgError("boom %d", 7)), 5,
                "^screen2 screen1 \nProgram Error: \\*\\*\\* boom 7 \\*\\*\\*\nrescue release2 release1 $");
    // The end without a message: the same clean-ups, the caller's exit code.
    EXPECT_ENDS((RegisterAll(), EndProgram(3)), 3, "^screen2 screen1 rescue release2 release1 $");
}

TEST(Fatal, AnErrorInsideACleanUpEndsAtOnceKeepingTheFirstMessage)
{
    EXPECT_ENDS((RegisterCleanUp(CLEANUP_RELEASE, Release1), RegisterCleanUp(CLEANUP_RESCUE, FailingRescue),
                 ProgError("the first error")),
                5, "^\nProgram Error: \\*\\*\\* the first error \\*\\*\\*\n$");
}

} // namespace
