// Runs code that may end in ProgError, in-process: the fatal exit becomes an
// exception, and everything printed on standard output is captured.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>

#include "core/core.h"

namespace capture {

struct FatalExit {
    int code;
};

inline void ThrowOnExit(int code) { throw FatalExit{code}; }

struct Outcome {
    int exitcode = -1;  // -1: returned normally
    std::string out;
    bool fatal() const { return exitcode >= 0; }
};

inline Outcome Run(const std::function<void()> &body)
{
    Outcome o;
    ProgErrorExitHook = ThrowOnExit;
    std::fflush(stdout);
    testing::internal::CaptureStdout();
    try {
        body();
    } catch (const FatalExit &e) {
        o.exitcode = e.code;
    }
    std::fflush(stdout);
    o.out = testing::internal::GetCapturedStdout();
    ProgErrorExitHook = nullptr;
    return o;
}

} // namespace capture
