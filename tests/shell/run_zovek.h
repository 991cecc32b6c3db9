// Runs the zovek program in a directory with piped input, or on a
// pseudo-terminal, and collects what it prints.
#pragma once

#include <string>
#include <vector>

namespace runzovek {

struct Result {
    int exitcode = -1;
    std::string out;  // standard output and standard error, interleaved
};

// Runs zovek with args in dir; input is its whole standard input (a pipe
// that ends after it).
Result Run(const std::string &dir, const std::vector<std::string> &args, const std::string &input);

// A zovek process on a pseudo-terminal.
class Terminal {
public:
    Terminal(const std::string &dir, const std::vector<std::string> &args);
    ~Terminal();
    // Reads output until it contains text (after what earlier calls read);
    // returns everything read up to and including it, or all read so far
    // when the text did not come within the timeout.
    std::string ReadUntil(const std::string &text, int timeout_ms = 10000);
    bool Saw(const std::string &text, int timeout_ms = 10000);
    void Type(const std::string &keys);
    // Waits for the program to end; its exit code.
    int Wait();

private:
    int fd_ = -1;
    int pid_ = -1;
    std::string pending_;
};

} // namespace runzovek
