// What every subsystem uses: the truth type, fatal errors with the clean-ups
// that each subsystem registers for itself, sounds and the log hook.
#pragma once

#include <cstdint>

// A 16-bit truth value (0 or 1).
using Bool = int16_t;

#define ZOVEK_VERSION "0.1.0"
#define ZOVEK_RELEASE_DATE "2026-12-12"

// Fatal error: leaves graphics, prints "Program Error: *** message ***",
// rescues unsaved work, releases everything and exits with code 5.  What is
// left, rescued and released is what the subsystems registered below; this
// layer names none of them.
[[noreturn]] void ProgError(const char *errstr, ...) __attribute__((format(printf, 1, 2)));

// Ends the program at once with the exit code after the same clean-ups as a
// fatal error, without its message (the caller has said why).  The program's
// top installs it where the platform cannot go on (the event script ran out).
[[noreturn]] void EndProgram(int code);

// When a clean-up runs on a fatal error: first everything that must be
// undone before the message can be read (graphics), then after the message
// the rescue of unsaved work, then the release of files and memory.  Within
// a stage the clean-ups run in the reverse order of their registration.
enum CleanUpStage : int {
    CLEANUP_SCREEN = 0,
    CLEANUP_RESCUE = 1,
    CLEANUP_RELEASE = 2,
};
// Registers a clean-up; registering the same function again does nothing.
// A clean-up must not end the program itself: a fatal error inside one ends
// the program at once, the earlier message already printed.
void RegisterCleanUp(CleanUpStage stage, void (*cleanup)());
// The same for a clean-up of an object that lives for a while (context is
// handed to it): its owner withdraws it before the object goes.
void RegisterCleanUp(CleanUpStage stage, void (*cleanup)(void *), void *context);
void WithdrawCleanUp(void (*cleanup)(void *), void *context);

// When set, the end of ProgError and EndProgram calls this with the exit
// code instead of exiting (for in-process tests and the fuzz harness); it
// must not return.
extern void (*ProgErrorExitHook)(int code);

void Beep();
void PlaySound(int16_t freq, int16_t msec);
// The log hook: callers pass whole lines; it writes nothing.
void LogMessage(const char *logstr, ...) __attribute__((format(printf, 1, 2)));
