// Writing a file that takes the place of another only once it is complete,
// and writing a WAD directory.
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <pthread.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "wad/wads.h"

namespace {

// The file being written, removed if the program ends before it is complete
// (a fatal error, or one of the signals below).  The signal handler reads
// only these plain buffers.
char PendingTemp[PATH_MAX + 16];
volatile std::sig_atomic_t PendingActive = 0;

// Where the pending file goes when it is complete: renamed over a regular
// file (Target), or copied into a FIFO or a device (Direct).
std::string Target;
bool Direct = false;

constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGXFSZ};
struct sigaction Previous[sizeof kSignals / sizeof kSignals[0]];

void SetPending(const std::string &temp)
{
    PendingActive = 0;
    std::snprintf(PendingTemp, sizeof PendingTemp, "%s", temp.c_str());
    PendingActive = 1;
}

void ClearPending()
{
    PendingActive = 0;
    PendingTemp[0] = '\0';
}

void RemovePendingReplacement()
{
    if (PendingActive)
        unlink(PendingTemp);
    ClearPending();
}

// Removes the unfinished file, then lets the signal do what it did before.
void OnSignal(int sig)
{
    if (PendingActive)
        unlink(PendingTemp);
    PendingActive = 0;
    for (std::size_t i = 0; i < sizeof kSignals / sizeof kSignals[0]; i++)
        if (kSignals[i] == sig)
            sigaction(sig, &Previous[i], nullptr);
    raise(sig);
}

// Signals that the process ignores stay ignored (nohup, a program that
// turns a file size limit into a failing write).  A handler installed since
// (the console's, which restores the terminal) is what runs after ours.
void InstallHandlers()
{
    for (std::size_t i = 0; i < sizeof kSignals / sizeof kSignals[0]; i++) {
        struct sigaction now;
        if (sigaction(kSignals[i], nullptr, &now) != 0 || now.sa_handler == SIG_IGN || now.sa_handler == OnSignal)
            continue;
        struct sigaction act = {};
        act.sa_handler = OnSignal;
        sigemptyset(&act.sa_mask);
        sigaction(kSignals[i], &act, &Previous[i]);
    }
}

// Reports a failure: fatal without an error string.
void Failed(std::string *error, const std::string &message)
{
    if (!error)
        ProgError("%s", message.c_str());
    *error = message;
}

std::string Quoted(const char *what, const char *path)
{
    return std::string(what) + " \"" + path + "\"";
}

// A temporary file name beside target: the target's own name with
// ".XXXXXX" after it, the name cut short where the file system's limits
// need it.
std::string TempNameBeside(const std::string &target)
{
    const std::size_t slash = target.rfind('/');
    const std::string dir = slash == std::string::npos ? "" : target.substr(0, slash + 1);
    std::string base = slash == std::string::npos ? target : target.substr(slash + 1);
    long namemax = pathconf(dir.empty() ? "." : dir.c_str(), _PC_NAME_MAX);
    if (namemax <= 0)
        namemax = NAME_MAX;
    const std::size_t suffix = 7;  // ".XXXXXX"
    std::size_t keep = base.size();
    if (keep + suffix > static_cast<std::size_t>(namemax))
        keep = static_cast<std::size_t>(namemax) > suffix + 1 ? static_cast<std::size_t>(namemax) - suffix : 1;
    if (dir.size() + keep + suffix >= PATH_MAX)
        keep = PATH_MAX - 1 > dir.size() + suffix + 1 ? PATH_MAX - 1 - dir.size() - suffix : 1;
    if (keep > base.size())
        keep = base.size();
    return dir + base.substr(0, keep) + ".XXXXXX";
}

std::string TempNameElsewhere()
{
    const char *tmp = std::getenv("TMPDIR");
    std::string dir = tmp && *tmp ? tmp : "/tmp";
    if (dir.back() != '/')
        dir += '/';
    return dir + "zovek-XXXXXX";
}

// Copies the complete data of temp into the FIFO or device at target.
bool CopyInto(std::FILE *temp, const std::string &target)
{
    if (std::fseek(temp, 0, SEEK_SET) != 0)
        return false;
    const int fd = open(target.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    char buf[65536];
    bool ok = true;
    std::size_t n;
    while (ok && (n = std::fread(buf, 1, sizeof buf, temp)) > 0) {
        const char *p = buf;
        while (n > 0) {
            const ssize_t w = write(fd, p, n);
            if (w < 0 && errno == EINTR)
                continue;
            if (w <= 0) {
                ok = false;
                break;
            }
            p += w;
            n -= static_cast<std::size_t>(w);
        }
    }
    if (std::ferror(temp))
        ok = false;
    return close(fd) == 0 && ok;
}

} // namespace

std::FILE *OpenReplacementFile(const char *path, std::string *why)
{
    RegisterCleanUp(CLEANUP_RELEASE, RemovePendingReplacement);
    InstallHandlers();
    why->clear();
    std::string target = path;
    bool direct = false;
    bool keepmode = false;
    mode_t mode = 0;
    struct stat st;
    if (lstat(path, &st) == 0) {
        if (S_ISLNK(st.st_mode)) {
            char *real = realpath(path, nullptr);
            if (!real || stat(real, &st) != 0) {
                std::free(real);
                *why = "it is a symbolic link that leads to no file";
                return nullptr;
            }
            target = real;
            std::free(real);
        }
        if (S_ISDIR(st.st_mode)) {
            *why = "it is a directory";
            return nullptr;
        }
        if (S_ISFIFO(st.st_mode) || S_ISCHR(st.st_mode)) {
            direct = true;
        } else if (!S_ISREG(st.st_mode)) {
            *why = "it is not a regular file";
            return nullptr;
        } else if (st.st_nlink > 1) {
            *why = "it has other hard links, which would keep the old data";
            return nullptr;
        } else if ((st.st_mode & 0222) == 0 || access(target.c_str(), W_OK) != 0) {
            // No write permission at all is read-only even to root.
            *why = "it is read-only";
            return nullptr;
        } else {
            keepmode = true;
            mode = st.st_mode & 07777;
        }
    }

    std::string temp = direct ? TempNameElsewhere() : TempNameBeside(target);
    // The signals wait while the file exists without being known as pending.
    sigset_t block, saved;
    sigemptyset(&block);
    for (int sig : kSignals)
        sigaddset(&block, sig);
    pthread_sigmask(SIG_BLOCK, &block, &saved);
    const int fd = mkstemp(temp.data());
    std::FILE *file = fd >= 0 ? fdopen(fd, "w+b") : nullptr;
    if (file)
        SetPending(temp);
    else if (fd >= 0) {
        close(fd);
        unlink(temp.c_str());
    }
    pthread_sigmask(SIG_SETMASK, &saved, nullptr);
    if (!file)
        return nullptr;
    Target = target;
    Direct = direct;
    if (!direct) {
        // The permissions of the file it replaces, or those a new file gets
        // (not mkstemp's private ones).
        if (!keepmode) {
            const mode_t mask = umask(0);
            umask(mask);
            mode = 0666 & ~mask;
        }
        fchmod(fd, mode);
    }
    return file;
}

std::FILE *CreateReplacementFile(const char *path, std::string *error)
{
    std::string why;
    std::FILE *file = OpenReplacementFile(path, &why);
    if (!file)
        Failed(error, Quoted("Unable to open file", path) + (why.empty() ? "" : " (" + why + ")"));
    return file;
}

Bool CommitReplacementFile(std::FILE *file, const char *path, std::string *error)
{
    const std::string temp = PendingTemp;
    if (Direct) {
        const bool ok = std::fflush(file) == 0 && CopyInto(file, Target);
        std::fclose(file);
        RemovePendingReplacement();
        if (!ok) {
            Failed(error, "error writing to file");
            return 0;
        }
        return 1;
    }
    const bool flushed = std::fflush(file) == 0 && fsync(fileno(file)) == 0;
    if (std::fclose(file) != 0 || !flushed) {
        RemovePendingReplacement();
        Failed(error, "error writing to file");
        return 0;
    }
    if (std::rename(temp.c_str(), Target.c_str()) != 0) {
        RemovePendingReplacement();
        Failed(error, Quoted("Unable to open file", path));
        return 0;
    }
    ClearPending();
    return 1;
}

void DiscardReplacementFile(std::FILE *file)
{
    std::fclose(file);
    RemovePendingReplacement();
}

Bool WriteDirectory(std::FILE *file, const Directory *dir, long count)
{
    uint8_t record[16];
    for (long k = 0; k < count; k++) {
        PutLE32(record, dir[k].start);
        PutLE32(record + 4, dir[k].size);
        std::memcpy(record + 8, dir[k].name, 8);
        if (std::fwrite(record, 1, sizeof record, file) != sizeof record)
            return 0;
    }
    return 1;
}
