/*
 * Starts the zovek binary inside a given directory and returns what it printed, either with
 * standard input and output redirected to files or on a pseudo-terminal. Both ways fork and run
 * ExecZovek in the child. Run waits for the child and then reads the output file. Terminal keeps
 * the child's pid, the pseudo-terminal's master descriptor, and output read but not yet returned;
 * either Wait or the destructor reaps the child.
 */
#include "shell/run_zovek.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

#include "support/paths.h"
#include "support/wadbuilder.h"

namespace runzovek {

namespace {

// Runs only in a forked child, so failures end it with _exit, which skips the parent's atexit
// handlers. Exit code 126 marks a failed chdir and 127 a failed execv.
[[noreturn]] void ExecZovek(const std::string &dir, const std::vector<std::string> &args)
{
    if (chdir(dir.c_str()) != 0)
        _exit(126);
    std::string bin = testpaths::ZovekBin();
    std::vector<char *> argv;
    argv.push_back(bin.data());
    // execv takes char pointers, hence the const_cast; args outlives the call, so the pointers
    // stay valid.
    for (const std::string &a : args)
        argv.push_back(const_cast<char *>(a.c_str()));
    argv.push_back(nullptr);
    execv(bin.c_str(), argv.data());
    _exit(127);
}

int ExitCode(int status)
{
    if (WIFEXITED(status))
        return WEXITSTATUS(status);
    // A child ended by a signal maps to 128 plus the signal number, so SIGKILL (9) gives 137.
    return 128 + WTERMSIG(status);
}

} // namespace

Result Run(const std::string &dir, const std::vector<std::string> &args, const std::string &input)
{
    const std::string in = dir + "/.stdin", out = dir + "/.stdout";
    wadbuilder::WriteFile(in, wadbuilder::ToBytes(input));
    pid_t pid = fork();
    if (pid < 0)
        throw std::runtime_error("fork failed");
    if (pid == 0) {
        int i = open(in.c_str(), O_RDONLY);
        int o = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (i < 0 || o < 0)
            _exit(126);
        // Standard output and error share one descriptor and file offset, so their writes land in
        // one file in the order they were made.
        dup2(i, 0);
        dup2(o, 1);
        dup2(o, 2);
        close(i);
        close(o);
        ExecZovek(dir, args);
    }
    int status = 0;
    // Retried on EINTR so a signal to the test process does not return before the child has been
    // reaped.
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    Result r;
    r.exitcode = ExitCode(status);
    wadbuilder::Bytes b = wadbuilder::ReadFile(out);
    r.out.assign(b.begin(), b.end());
    // Both capture files are deleted, so tests that count the directory's entries never see them.
    unlink(in.c_str());
    unlink(out.c_str());
    return r;
}

Terminal::Terminal(const std::string &dir, const std::vector<std::string> &args)
{
    struct winsize ws = {};
    ws.ws_row = 25;
    ws.ws_col = 80;
    pid_t pid = forkpty(&fd_, nullptr, nullptr, &ws);
    if (pid < 0)
        throw std::runtime_error("forkpty failed");
    if (pid == 0)
        ExecZovek(dir, args);
    pid_ = pid;
}

Terminal::~Terminal()
{
    if (pid_ > 0) {
        kill(pid_, SIGKILL);
        int status;
        waitpid(pid_, &status, 0);
    }
    if (fd_ >= 0)
        close(fd_);
}

std::string Terminal::ReadUntil(const std::string &text, int timeout_ms)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    for (;;) {
        std::size_t at = pending_.find(text);
        if (at != std::string::npos) {
            // Text after the match stays in pending_ for the next call.
            std::string got = pending_.substr(0, at + text.size());
            pending_.erase(0, at + text.size());
            return got;
        }
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
        if (left <= 0)
            break;
        struct pollfd p = {fd_, POLLIN, 0};
        if (poll(&p, 1, static_cast<int>(left)) <= 0)
            break;
        char buf[4096];
        ssize_t n = read(fd_, buf, sizeof buf);
        if (n <= 0)
            break;
        pending_.append(buf, n);
    }
    std::string got = pending_;
    pending_.clear();
    return got;
}

bool Terminal::Saw(const std::string &text, int timeout_ms)
{
    std::string got = ReadUntil(text, timeout_ms);
    // ReadUntil's result ends with text only when it found text, so this is true exactly on a
    // match.
    return got.size() >= text.size() && got.compare(got.size() - text.size(), text.size(), text) == 0;
}

void Terminal::Type(const std::string &keys)
{
    if (write(fd_, keys.data(), keys.size()) != static_cast<ssize_t>(keys.size()))
        throw std::runtime_error("cannot type on the terminal");
}

int Terminal::Wait()
{
    // Drain output so the program never blocks on a full terminal.
    ReadUntil("\x01\x02never", 3000);
    int status = 0;
    waitpid(pid_, &status, 0);
    // Marks the child as reaped so the destructor neither kills it nor waits on it again.
    pid_ = -1;
    return ExitCode(status);
}

} // namespace runzovek
