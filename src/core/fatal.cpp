// Fatal errors and the clean-ups the subsystems register.  This file and the
// programs' entry points are the only places that end the process.
#include <cstdarg>
#include <cstdio>
#include <cstdlib>

#include "core/core.h"
#include "platform/platform.h"

void (*ProgErrorExitHook)(int code) = nullptr;

namespace {

constexpr int STAGES = 3;
constexpr int MAX_CLEANUPS = 16;  // per stage; the program registers a handful

// A clean-up: a plain function, or one called with the context its owner gave.
struct CleanUp {
    void (*plain)();
    void (*withContext)(void *);
    void *context;
};
struct Stage {
    CleanUp cleanup[MAX_CLEANUPS];
    int count;
};
Stage Stages[STAGES];

bool Ending = false;

void RunStage(CleanUpStage stage)
{
    const Stage &s = Stages[stage];
    for (int i = s.count - 1; i >= 0; i--) {
        const CleanUp &c = s.cleanup[i];
        if (c.plain)
            c.plain();
        else
            c.withContext(c.context);
    }
}

[[noreturn]] void Finish(int code)
{
    std::fflush(stdout);
    Ending = false;
    if (ProgErrorExitHook)
        ProgErrorExitHook(code);
    std::exit(code);
}

// A second fatal error while the clean-ups of the first run: the first
// message is already out, so the program ends at once.
void RefuseNesting(int code)
{
    if (!Ending)
        return;
    std::fflush(stdout);
    Ending = false;
    if (ProgErrorExitHook)
        ProgErrorExitHook(code);
    std::_Exit(code);
}

} // namespace

namespace {

void Register(CleanUpStage stage, const CleanUp &c)
{
    Stage &s = Stages[stage];
    for (int i = 0; i < s.count; i++)
        if (s.cleanup[i].plain == c.plain && s.cleanup[i].withContext == c.withContext &&
            s.cleanup[i].context == c.context)
            return;
    if (s.count == MAX_CLEANUPS)
        ProgError("BUG: too many clean-ups registered");
    s.cleanup[s.count++] = c;
}

} // namespace

void RegisterCleanUp(CleanUpStage stage, void (*cleanup)())
{
    Register(stage, {cleanup, nullptr, nullptr});
}

void RegisterCleanUp(CleanUpStage stage, void (*cleanup)(void *), void *context)
{
    Register(stage, {nullptr, cleanup, context});
}

void WithdrawCleanUp(void (*cleanup)(void *), void *context)
{
    for (Stage &s : Stages)
        for (int i = 0; i < s.count; i++)
            if (s.cleanup[i].withContext == cleanup && s.cleanup[i].context == context) {
                for (int j = i + 1; j < s.count; j++)
                    s.cleanup[j - 1] = s.cleanup[j];
                s.count--;
                break;
            }
}

void ProgError(const char *errstr, ...)
{
    RefuseNesting(5);
    Ending = true;
    Beep();
    Beep();
    RunStage(CLEANUP_SCREEN);
    plat::ConsolePrintf("\n\rProgram Error: *** ");
    va_list args;
    va_start(args, errstr);
    std::vprintf(errstr, args);
    va_end(args);
    plat::ConsolePrintf(" ***\n\r");
    // The message is out before anything else is tried.
    std::fflush(stdout);
    RunStage(CLEANUP_RESCUE);
    RunStage(CLEANUP_RELEASE);
    Finish(5);
}

void EndProgram(int code)
{
    RefuseNesting(code);
    Ending = true;
    RunStage(CLEANUP_SCREEN);
    std::fflush(stdout);
    RunStage(CLEANUP_RESCUE);
    RunStage(CLEANUP_RELEASE);
    Finish(code);
}
