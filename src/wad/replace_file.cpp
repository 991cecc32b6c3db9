// Writing a file that takes the place of another only once it is complete,
// and writing a WAD directory.
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <pthread.h>
#include <random>
#include <stdio.h>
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

std::string DirectoryOf(const std::string &path)
{
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

// Makes a rename at path durable: the directory that holds it is flushed to
// the disk.  Some file systems cannot flush a directory; that is no failure.
void SyncDirectoryOf(const std::string &path)
{
    const std::string dir = DirectoryOf(path);
    const int fd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        fsync(fd);
        close(fd);
    }
}

// A second name beside target for the file at target: a hard link under a
// new random name (made only if no file has it).  "" when the file system
// cannot link.
std::string LinkBeside(const std::string &target)
{
    static const char chars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    std::random_device device;
    for (int attempt = 0; attempt < 100; attempt++) {
        std::string name = TempNameBeside(target);
        for (std::size_t i = name.size() - 6; i < name.size(); i++)
            name[i] = chars[device() % (sizeof chars - 1)];
        if (link(target.c_str(), name.c_str()) == 0)
            return name;
        if (errno != EEXIST)
            return "";
    }
    return "";
}

// A copy of the file at target beside it, flushed to the disk, with its
// permissions (for file systems without hard links).  "" on a failure.
std::string CopyBeside(const std::string &target)
{
    std::string name = TempNameBeside(target);
    const int out = mkstemp(name.data());
    if (out < 0)
        return "";
    const int in = open(target.c_str(), O_RDONLY | O_CLOEXEC);
    bool ok = in >= 0;
    struct stat st;
    if (ok && fstat(in, &st) == 0)
        fchmod(out, st.st_mode & 07777);
    char buf[65536];
    while (ok) {
        const ssize_t n = read(in, buf, sizeof buf);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            ok = n == 0;
            break;
        }
        for (ssize_t done = 0; ok && done < n;) {
            const ssize_t w = write(out, buf + done, static_cast<std::size_t>(n - done));
            if (w < 0 && errno == EINTR)
                continue;
            ok = w > 0;
            done += w > 0 ? w : 0;
        }
    }
    if (in >= 0)
        close(in);
    ok = ok && fsync(out) == 0;
    if (close(out) != 0 || !ok) {
        unlink(name.c_str());
        return "";
    }
    return name;
}

// Stands the complete, flushed file temp in the place of Target, keeping
// the file that is there under backup.  Nothing is removed before the new
// file has the name: the earlier file first gets a second name (the two
// names swap at once where the file system can; else a hard link or a
// copy), the new file takes the name, and only then the earlier file takes
// the backup name, replacing an older backup.  A process killed at any
// moment leaves the name to the earlier or the new file, whole, and every
// file it had.  Signals wait meanwhile: the handlers must not remove temp
// once it names the earlier file.
Bool KeepAndReplace(const std::string &temp, const char *path, const char *backup, std::string *error,
                    std::string *keptas)
{
    struct stat earlier;
    if (stat(Target.c_str(), &earlier) != 0)
        earlier = {};
    sigset_t block, saved;
    sigemptyset(&block);
    for (int sig : kSignals)
        sigaddset(&block, sig);
    pthread_sigmask(SIG_BLOCK, &block, &saved);

    std::string second;
    const bool noexchange = TestOption("no-exchange");
    if (!noexchange && renameat2(AT_FDCWD, temp.c_str(), AT_FDCWD, Target.c_str(), RENAME_EXCHANGE) == 0) {
        second = temp;  // now the earlier file
        ClearPending();
    } else if (!noexchange && errno == ENOENT && std::rename(temp.c_str(), Target.c_str()) == 0) {
        // The earlier file went meanwhile: there is nothing to keep.
        ClearPending();
        SyncDirectoryOf(Target);
        pthread_sigmask(SIG_SETMASK, &saved, nullptr);
        return 1;
    } else if (!noexchange && errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP) {
        const int err = errno;
        RemovePendingReplacement();
        pthread_sigmask(SIG_SETMASK, &saved, nullptr);
        Failed(error, Quoted("Unable to open file", Target.c_str()) + " (" + std::strerror(err) + ")");
        return 0;
    } else {
        if (!TestOption("no-link"))
            second = LinkBeside(Target);
        if (second.empty())
            second = CopyBeside(Target);
        if (second.empty() || std::rename(temp.c_str(), Target.c_str()) != 0) {
            const int err = errno;
            if (!second.empty())
                unlink(second.c_str());
            RemovePendingReplacement();
            pthread_sigmask(SIG_SETMASK, &saved, nullptr);
            Failed(error, "could not keep the earlier file \"" + Target + "\" (" + std::strerror(err) + ")");
            return 0;
        }
        ClearPending();
    }
    SaveStage("replaced");

    // The new file has the name; the earlier one goes to the backup name.
    *keptas = backup;
    if (std::rename(second.c_str(), backup) != 0) {
        const int err = errno;
        *keptas = second;
        if (error)
            *error = "could not rename \"" + second + "\" to \"" + backup + "\" (" + std::strerror(err) + ")";
    }
    SaveStage("kept");
    SyncDirectoryOf(Target);
    if (DirectoryOf(backup) != DirectoryOf(Target))
        SyncDirectoryOf(backup);
    RenameWadRecordsAfterReplacement(path, static_cast<uint64_t>(earlier.st_dev),
                                     static_cast<uint64_t>(earlier.st_ino), keptas->c_str());
    pthread_sigmask(SIG_SETMASK, &saved, nullptr);
    return 1;
}

} // namespace

bool TestOption(const char *word)
{
    const char *value = std::getenv("ZOVEK_TEST_REPLACE");
    if (!value)
        return false;
    const std::string list = std::string(",") + value + ",";
    return list.find(std::string(",") + word + ",") != std::string::npos;
}

void SaveStage(const char *stage)
{
    if (TestOption((std::string("kill-at-") + stage).c_str()))
        kill(getpid(), SIGKILL);
}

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

Bool CommitReplacementFile(std::FILE *file, const char *path, std::string *error, const char *backup,
                           std::string *keptas)
{
    const std::string temp = PendingTemp;
    std::string kept;
    if (!keptas)
        keptas = &kept;
    keptas->clear();
    SaveStage("written");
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
    SaveStage("synced");
    struct stat st;
    if (backup && lstat(Target.c_str(), &st) == 0) {
        // A directory under the backup name would take the earlier file only
        // after the new one has the name: refused before anything moves.
        struct stat bst;
        if (stat(backup, &bst) == 0 && S_ISDIR(bst.st_mode)) {
            RemovePendingReplacement();
            Failed(error, std::string("could not rename \"") + path + "\" to \"" + backup + "\" (it is a directory)");
            return 0;
        }
        return KeepAndReplace(temp, path, backup, error, keptas);
    }
    if (std::rename(temp.c_str(), Target.c_str()) != 0) {
        RemovePendingReplacement();
        Failed(error, Quoted("Unable to open file", path));
        return 0;
    }
    ClearPending();
    SyncDirectoryOf(Target);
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
