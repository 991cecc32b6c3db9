// Running another program (the game engine, from the editor).
#include "platform/platform.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace plat {

namespace {

bool Executable(const std::string &path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(path.c_str(), X_OK) == 0;
}

} // namespace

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
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
    pid_t pid = -1;
    const int err = posix_spawn(&pid, file.c_str(), &actions, &attr, const_cast<char *const *>(argv), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
    if (err != 0) {
        *error = file + ": " + std::strerror(err);
        return false;
    }
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) {
            *error = std::string("waiting for ") + file + ": " + std::strerror(errno);
            return false;
        }
    }
    *exitcode = WIFEXITED(status) ? WEXITSTATUS(status) : WIFSIGNALED(status) ? 128 + WTERMSIG(status) : -1;
    return true;
}

} // namespace plat
