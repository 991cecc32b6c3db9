// Runs a shell command for a test and collects what it printed.
#pragma once

#include <string>

namespace testrun {
struct Result {
    int status = -1;  // exit code, 128 + signal, or -1 when it could not run
    std::string out;  // standard output and standard error together
};

Result RunShell(const std::string &cmd);

// Whether a program is on the PATH.
bool HaveTool(const char *tool);

// A text file's content ("" when it cannot be read).
std::string ReadText(const std::string &path);

// A path or word in single quotes for the shell (the tests' own temporary
// paths, which hold no quote).
std::string Quote(const std::string &s);
} // namespace testrun
