// Running another program (the game engine, from the editor).
#include "platform/platform.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <pthread.h>
#include <fcntl.h>
#include <spawn.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace plat {

namespace {

// The program RunProgram waits for (its process group has its number), and
// its status when EndRunningProgram reaped it first.
volatile std::sig_atomic_t Running = 0;
volatile std::sig_atomic_t Reaped = 0;
volatile std::sig_atomic_t ReapedStatus = 0;

constexpr int END_GRACE_MS = 1000;

bool Executable(const std::string &path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(path.c_str(), X_OK) == 0;
}

// Waits up to ms for the process group to be gone, reaping the program
// itself (it is this process's child).  Only system calls.
bool GroupEnds(pid_t pid, int ms)
{
    for (int waited = 0;; waited += 10) {
        int status = 0;
        if (!Reaped && waitpid(pid, &status, WNOHANG) == pid) {
            ReapedStatus = status;
            Reaped = 1;
        }
        if (kill(-pid, 0) != 0 && errno == ESRCH)
            return true;
        if (waited >= ms)
            return false;
        const struct timespec tick = {0, 10 * 1000 * 1000};
        nanosleep(&tick, nullptr);
    }
}

// The signals that end this program while it waits: held back while the
// program starts, so that a handler always knows the program it must end.
void HoldEndSignals(bool hold, sigset_t *old)
{
    if (hold) {
        sigset_t set;
        sigemptyset(&set);
        for (int sig : {SIGHUP, SIGINT, SIGTERM})
            sigaddset(&set, sig);
        pthread_sigmask(SIG_BLOCK, &set, old);
    } else {
        pthread_sigmask(SIG_SETMASK, old, nullptr);
    }
}

} // namespace

void EndRunningProgram()
{
    const pid_t pid = static_cast<pid_t>(Running);
    if (pid <= 0)
        return;
    const int err = errno;
    kill(-pid, SIGTERM);
    kill(-pid, SIGCONT);  // a stopped process ends only once it goes on
    if (!GroupEnds(pid, END_GRACE_MS)) {
        kill(-pid, SIGKILL);
        GroupEnds(pid, END_GRACE_MS);
    }
    errno = err;
}

std::string FindProgram(const char *name)
{
    if (std::strchr(name, '/'))
        return Executable(name) ? name : "";
    const char *path = std::getenv("PATH");
    std::string dirs = path && *path ? path : "/usr/local/bin:/usr/bin:/bin";
    std::size_t from = 0;
    while (from <= dirs.size()) {
        std::size_t colon = dirs.find(':', from);
        if (colon == std::string::npos)
            colon = dirs.size();
        std::string dir = dirs.substr(from, colon - from);
        if (dir.empty())
            dir = ".";
        const std::string file = dir + "/" + name;
        if (Executable(file))
            return file;
        from = colon + 1;
    }
    return "";
}

bool RunProgram(const char *const argv[], int *exitcode, std::string *error)
{
    *exitcode = -1;
    if (!argv || !argv[0] || !*argv[0]) {
        *error = "no program named";
        return false;
    }
    const std::string file = FindProgram(argv[0]);
    if (file.empty()) {
        *error = std::string("\"") + argv[0] + "\" was not found or cannot be run";
        return false;
    }
    // The program reads nothing of ours (standard input may be the shell's
    // script), takes the default action of the signals this program catches,
    // and blocks none.
    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attr;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawnattr_init(&attr);
    sigset_t defaults, none;
    sigemptyset(&defaults);
    for (int sig : {SIGHUP, SIGINT, SIGTERM, SIGPIPE, SIGCHLD})
        sigaddset(&defaults, sig);
    sigemptyset(&none);
    posix_spawnattr_setsigdefault(&attr, &defaults);
    posix_spawnattr_setsigmask(&attr, &none);
    // A process group of its own (numbered as the program): what it starts
    // can be ended with it.
    posix_spawnattr_setpgroup(&attr, 0);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETPGROUP);
    pid_t pid = -1;
    sigset_t old;
    HoldEndSignals(true, &old);
    const int err = posix_spawn(&pid, file.c_str(), &actions, &attr, const_cast<char *const *>(argv), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
    if (err == 0) {
        Reaped = 0;
        Running = pid;
    }
    HoldEndSignals(false, &old);
    if (err != 0) {
        *error = file + ": " + std::strerror(err);
        return false;
    }
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
        if (errno == ECHILD && Reaped) {
            // Ended and reaped by EndRunningProgram (a signal that did not
            // end this program).
            status = ReapedStatus;
            break;
        }
        if (errno != EINTR) {
            Running = 0;
            *error = std::string("waiting for ") + file + ": " + std::strerror(errno);
            return false;
        }
    }
    Running = 0;
    *exitcode = WIFEXITED(status) ? WEXITSTATUS(status) : WIFSIGNALED(status) ? 128 + WTERMSIG(status) : -1;
    return true;
}

} // namespace plat
