// Autosave and recovery: the recovery files' place and names, the locks that
// keep each session's files its own, the timed write (also while a dialog
// waits), the writes on a fatal error and on a hang-up or termination
// signal, and the offer of a recovered level when EDIT or CREATE opens a
// level.
//
// The files of one level from one file, in the state directory, all named
// after the key "E1M1-FREEDOOM1-0123456789abcdef":
//   KEY.wad, KEY-1.wad, KEY-2.wad ...  the recovery files of sessions, one
//                                      each (a session takes the first
//                                      number free)
//   KEY-declined.wad                   the recovery the user declined last
//   KEY-refused-XXXXXX.wad             recovery files the loader refused,
//                                      kept for the user and never offered
//   NAME.lock beside each of the first two kinds: held (flock) by the
//                                      session whose file it is, or that
//                                      offers or took it
// A file whose lock nobody holds is the file of a session that ended
// without removing it (killed, or a declined recovery): that is what is
// offered.  Lock files are removed only by the holder of the lock; a lock
// taken on a file removed meanwhile is noticed and taken again.
#include "editor/session/autosave.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <vector>

#include "core/memory.h"
#include "core/options.h"
#include "editor/session/session.h"
#include "editor/session/status.h"
#include "level/levels.h"
#include "level/swapmem.h"
#include "platform/platform.h"
#include "save/save.h"
#include "ui/menus.h"
#include "wad/wads.h"

namespace {

constexpr double DEFAULT_MINUTES = 3.0;
constexpr int MAX_SESSIONS = 1000;  // files of sessions of one level at once

uint64_t Fnv1a(const std::string &s, uint64_t h = 1469598103934665603ull)
{
    for (unsigned char c : s) {
        h ^= c;
        h *= 1099511628211ull;
    }
    return h;
}

// The file's full path, found as the WAD layer finds names.
std::string FullPath(const char *name)
{
    const std::string p = ResolveAnyCase(name);
    char buf[PATH_MAX];
    return realpath(p.c_str(), buf) ? std::string(buf) : p;
}

// The file that supplies the level (its full path).
std::string SourceFile()
{
    if (Lv().Marker && Lv().Marker->wadfile && Lv().Marker->wadfile->filename)
        return FullPath(Lv().Marker->wadfile->filename);
    return FullPath(Opt.MainWad);
}

// "E1M1-FREEDOOM1-0123456789abcdef": the level, the supplying file's name
// without its extension (letters, digits, '-' and '_'), and the hash of the
// main WAD's and the supplying file's paths with the level's name.
std::string RecoveryKey()
{
    char marker[9] = {};
    std::memcpy(marker, Lv().Marker->dir.name, 8);
    const std::string source = SourceFile();
    const std::string key = FullPath(Opt.MainWad) + '\0' + source + '\0' + marker;
    std::string stem = source.substr(source.rfind('/') == std::string::npos ? 0 : source.rfind('/') + 1);
    if (const std::size_t dot = stem.rfind('.'); dot != std::string::npos && dot > 0)
        stem.resize(dot);
    std::string clean;
    for (char c : stem)
        if (clean.size() < 24)
            clean += (std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_') ? c : '_';
    std::string safeMarker;
    for (char c : std::string(marker))
        safeMarker += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    char hash[17];
    std::snprintf(hash, sizeof hash, "%016llx", static_cast<unsigned long long>(Fnv1a(key)));
    return safeMarker + "-" + clean + "-" + hash;
}

// Takes the lock of a recovery file (NAME.lock, made when missing) without
// waiting: its descriptor, -1 when another session holds it, -2 when it
// cannot be made (errno says why).
int TakeLock(const std::string &lockpath)
{
    for (int tries = 0; tries < 16; tries++) {
        const int fd = open(lockpath.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0)
            return -2;
        if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
            const int err = errno;
            close(fd);
            if (err == EWOULDBLOCK || err == EINTR)
                return -1;
            errno = err;
            return -2;
        }
        // Its holder may have removed the file between our open and our
        // lock: then the lock is on nothing, and the name is taken afresh.
        struct stat held, named;
        if (fstat(fd, &held) == 0 && stat(lockpath.c_str(), &named) == 0 && held.st_dev == named.st_dev &&
            held.st_ino == named.st_ino)
            return fd;
        close(fd);
    }
    return -1;
}

// Lets go of a lock; its file goes first when remove (only its holder may
// remove it: a session that opened it meanwhile notices, see TakeLock).
void DropLock(int *fd, const std::string &lockpath, bool remove)
{
    if (*fd < 0)
        return;
    if (remove)
        unlink(lockpath.c_str());
    close(*fd);
    *fd = -1;
}

bool Exists(const std::string &path)
{
    struct stat st;
    return lstat(path.c_str(), &st) == 0;
}

bool SyncAndClose(int fd)
{
    bool ok = fsync(fd) == 0;
    const int err = errno;
    ok = close(fd) == 0 && ok;
    if (!ok && errno == 0)
        errno = err;
    return ok;
}

// The directory entry of a renamed file is made lasting too.
void SyncDir(const char *path)
{
    char dir[PATH_MAX];
    const char *slash = std::strrchr(path, '/');
    if (!slash || static_cast<std::size_t>(slash - path) >= sizeof dir)
        return;
    std::memcpy(dir, path, static_cast<std::size_t>(slash - path));
    dir[slash - path] = '\0';
    const int fd = open(dir, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        fsync(fd);
        close(fd);
    }
}

uint32_t IntervalMs()
{
    return static_cast<uint32_t>(AutosaveMinutes() * 60000.0);
}

// Makes every missing directory of path (mode 0700).
bool MakeDirs(const std::string &path)
{
    for (std::size_t i = 1; i <= path.size(); i++) {
        if (i < path.size() && path[i] != '/')
            continue;
        const std::string part = path.substr(0, i);
        if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST)
            return false;
    }
    return true;
}

bool Newer(const struct stat &a, const struct stat &b)
{
    return a.st_mtim.tv_sec != b.st_mtim.tv_sec ? a.st_mtim.tv_sec > b.st_mtim.tv_sec
                                                : a.st_mtim.tv_nsec > b.st_mtim.tv_nsec;
}

// The five lumps of a recovery file, as records.
struct RecoveryLevel {
    std::vector<uint8_t> records[5];  // Things, LineDefs, SideDefs, Vertices, Sectors

    template <typename T>
    const T *At(int k) const
    {
        return records[k].empty() ? nullptr : reinterpret_cast<const T *>(records[k].data());
    }
    long Count(int k, std::size_t size) const { return static_cast<long>(records[k].size() / size); }
};

constexpr std::size_t RecordSizes[5] = {sizeof(Thing), sizeof(LineDef), sizeof(SideDef), sizeof(Vertex),
                                        sizeof(Sector)};

// Reads the level lumps of the recovery file of the level in memory.
bool ParseRecoveryFile(const char *path, RecoveryLevel *level, std::string *error)
{
    static constexpr int LumpOf[5] = {0, 1, 2, 3, 7};
    std::FILE *f = std::fopen(path, "rb");
    if (!f) {
        *error = std::string(path) + ": " + std::strerror(errno);
        return false;
    }
    const char *fault = nullptr;
    uint8_t header[12];
    long size = -1;
    if (std::fseek(f, 0, SEEK_END) == 0)
        size = std::ftell(f);
    std::rewind(f);
    if (size < 12 || std::fread(header, 1, 12, f) != 12 ||
        (std::memcmp(header, "PWAD", 4) != 0 && std::memcmp(header, "IWAD", 4) != 0)) {
        fault = "not a WAD file";
    } else {
        const int32_t entries = GetLE32(header + 4), dirstart = GetLE32(header + 8);
        if (entries < 11 || entries > 65536 || dirstart < 12 || int64_t{dirstart} + int64_t{entries} * 16 > size) {
            fault = "its directory is damaged";
        } else {
            std::vector<uint8_t> dir(static_cast<std::size_t>(entries) * 16);
            if (std::fseek(f, dirstart, SEEK_SET) != 0 || std::fread(dir.data(), 1, dir.size(), f) != dir.size())
                fault = "its directory cannot be read";
            int32_t at = -1;
            for (int32_t i = 0; !fault && i + 10 < entries && at < 0; i++)
                if (std::strncmp(reinterpret_cast<const char *>(&dir[i * 16 + 8]), Lv().Marker->dir.name, 8) == 0)
                    at = i;
            if (!fault && at < 0)
                fault = "it does not hold this level";
            for (int k = 0; !fault && k < 5; k++) {
                const uint8_t *e = &dir[static_cast<std::size_t>(at + 1 + LumpOf[k]) * 16];
                const int32_t start = GetLE32(e), bytes = GetLE32(e + 4);
                if (std::strncmp(reinterpret_cast<const char *>(e + 8), LevelLumpNames[LumpOf[k]], 8) != 0 ||
                    bytes < 0 || start < 0 || int64_t{start} + bytes > size || bytes % RecordSizes[k] != 0) {
                    fault = "its level lumps are damaged";
                    break;
                }
                level->records[k].resize(static_cast<std::size_t>(bytes));
                if (bytes > 0 && (std::fseek(f, start, SEEK_SET) != 0 ||
                                  std::fread(level->records[k].data(), 1, level->records[k].size(), f) !=
                                      level->records[k].size()))
                    fault = "its level lumps cannot be read";
            }
        }
    }
    std::fclose(f);
    if (fault) {
        *error = fault;
        return false;
    }
    return true;
}

// The loader's checks: a recovery file is a level like any other.
bool CheckRecoveryLevel(const RecoveryLevel &level, std::string *error)
{
    static const char *const Names[5] = {"Things", "LineDefs", "SideDefs", "Vertices", "Sectors"};
    char marker[9] = {};
    std::memcpy(marker, Lv().Marker->dir.name, 8);
    for (int k = 0; k < 5; k++)
        if (!CheckEditableCount(marker, level.Count(k, RecordSizes[k]), Names[k], error))
            return false;
    return CheckLevelReferences(marker, level.At<LineDef>(1), level.Count(1, sizeof(LineDef)),
                                level.Count(3, sizeof(Vertex)), level.At<SideDef>(2),
                                level.Count(2, sizeof(SideDef)), level.Count(4, sizeof(Sector)), error);
}

// Geometry as a saved file's BSP data depends on it.
bool GeometryDiffers(const std::vector<uint8_t> &linedefs, const std::vector<uint8_t> &vertexes, int32_t sidedefs,
                     int32_t sectors)
{
    if (sidedefs != Lv().NumSideDefs || sectors != Lv().NumSectors)
        return true;
    if (vertexes.size() != static_cast<std::size_t>(Lv().NumVertexes) * sizeof(Vertex) ||
        (Lv().NumVertexes > 0 && std::memcmp(vertexes.data(), Lv().Vertexes.data(), vertexes.size()) != 0))
        return true;
    if (linedefs.size() != static_cast<std::size_t>(Lv().NumLineDefs) * sizeof(LineDef))
        return true;
    for (int32_t n = 0; n < Lv().NumLineDefs; n++) {
        LineDef l;
        std::memcpy(&l, linedefs.data() + n * sizeof(LineDef), sizeof l);
        const LineDef &m = Lv().LineDefs[n];
        if (l.start != m.start || l.end != m.end || l.sidedef1 != m.sidedef1 || l.sidedef2 != m.sidedef2)
            return true;
    }
    return false;
}

template <typename T>
void TakeArray(LevelArray<T> &array, int16_t &count, const std::vector<uint8_t> &records)
{
    count = static_cast<int16_t>(records.size() / sizeof(T));
    array.Resize(static_cast<size_t>(count));
    if (count > 0)
        std::memcpy(array.data(), records.data(), static_cast<size_t>(count) * sizeof(T));
}

// The recovered level replaces the one in memory.
void TakeRecoveryLevel(const RecoveryLevel &level, Bool *geometry)
{
    *geometry = GeometryDiffers(level.records[1], level.records[3],
                                static_cast<int32_t>(level.records[2].size() / sizeof(SideDef)),
                                static_cast<int32_t>(level.records[4].size() / sizeof(Sector)))
                    ? 1
                    : 0;
    Lv().Forget();
    TakeArray(Lv().Things, Lv().NumThings, level.records[0]);
    TakeArray(Lv().LineDefs, Lv().NumLineDefs, level.records[1]);
    TakeArray(Lv().SideDefs, Lv().NumSideDefs, level.records[2]);
    TakeArray(Lv().Vertexes, Lv().NumVertexes, level.records[3]);
    TakeArray(Lv().Sectors, Lv().NumSectors, level.records[4]);
    if (Lv().NumVertexes > 0) {
        ComputeMapBounds(Lv());
    } else {
        Lv().MapMinX = Lv().MapMinY = -4000;
        Lv().MapMaxX = Lv().MapMaxY = 4000;
    }
}

// A recovery file that no running session holds, held now by this one.
struct Found {
    std::string file, lock;
    int fd = -1;
    struct stat st = {};
    bool declined = false;
};

// The recovery of the edit running, for the signal handler (it has no
// other way to it); set while the handlers are.
Recovery::State *Signalled = nullptr;

// A hang-up or a termination signal: writes the recovery of the edit
// running, then does what the signal would have done.
void OnHangUp(int sig);

} // namespace

// The autosave of one edit: its state, and what it does with it.
struct Recovery::State {
    bool Active = false;
    bool Written = false;       // this edit wrote its recovery file
    uint32_t WrittenCount = 0;  // the history's ChangeCount() when the file was last written
    uint32_t LastWrite = 0;     // plat::Millis() of the last write (or try)
    bool Failed = false;        // the last write failed (told once until one succeeds)

    // Where the files of the level in memory go: the state directory and the
    // key, worked out for the file that supplies the level (a save can change
    // that).
    const void *KeyLevel = nullptr, *KeyWad = nullptr;
    std::string Dir, Key;
    // This session's own recovery file and its lock, in fixed buffers that a
    // signal handler and the fatal-error write can use without allocating.
    char Path[PATH_MAX] = "";
    char SignalTemp[PATH_MAX] = "";
    char Marker[9] = "";
    volatile std::sig_atomic_t PathReady = 0;
    int OwnLock = -1;
    std::string OwnLockPath;
    // The recovery file the level was taken from (another session's, now held
    // by this one), removed with this edit's own.
    std::string Taken, TakenLockPath;
    int TakenLock = -1;

    struct sigaction OldHup, OldTerm;
    bool HandlersSet = false;
    pid_t MainThread = 0;  // the thread that runs the editor
    History *history = nullptr;  // of the session edited (from Start)

    // The files of session number n (0: KEY, then KEY-1 ...), without ".wad".
    std::string SessionStem(int n)
    {
        return Dir + "/" + Key + (n == 0 ? std::string() : "-" + std::to_string(n));
    }

    std::string DeclinedStem()
    {
        return Dir + "/" + Key + "-declined";
    }

    // Lets go of this session's own file: its lock goes (the file, if any, is
    // then another session's to find).
    void ReleaseClaim()
    {
        PathReady = 0;
        DropLock(&OwnLock, OwnLockPath, true);
        Path[0] = SignalTemp[0] = '\0';
    }

    // This session's own recovery file: the first session number whose lock is
    // free and that has no file (a file there is a recovery to be offered, not
    // to be written over).
    bool ClaimOwnFile(std::string *error)
    {
        for (int n = 0; n < MAX_SESSIONS; n++) {
            const std::string stem = SessionStem(n);
            int fd = TakeLock(stem + ".lock");
            if (fd == -1)
                continue;
            if (fd == -2) {
                *error = stem + ".lock: " + std::strerror(errno);
                return false;
            }
            if (Exists(stem + ".wad")) {
                close(fd);
                continue;
            }
            const std::string path = stem + ".wad";
            const std::string temp = path + "." + std::to_string(getpid()) + ".tmp";
            if (temp.size() + 8 >= sizeof SignalTemp) {
                DropLock(&fd, stem + ".lock", true);
                *error = "the path of the state directory is too long";
                return false;
            }
            OwnLock = fd;
            OwnLockPath = stem + ".lock";
            std::snprintf(Path, sizeof Path, "%s", path.c_str());
            std::snprintf(SignalTemp, sizeof SignalTemp, "%s", temp.c_str());
            PathReady = 1;
            return true;
        }
        *error = "too many recovery files of this level are in use";
        return false;
    }

    // Works out the key again when the level or the file supplying it changed
    // (letting go of the file of the old key).
    bool UpdateKey(std::string *error)
    {
        if (!Lv().Marker) {
            *error = "no level";
            return false;
        }
        if (!Key.empty() && KeyLevel == Lv().Marker && KeyWad == Lv().Marker->wadfile)
            return true;
        ReleaseClaim();
        Key.clear();
        const std::string dir = RecoveryDir(false, error);
        if (dir.empty())
            return false;
        Dir = dir;
        Key = RecoveryKey();
        std::memset(Marker, 0, sizeof Marker);
        std::memcpy(Marker, Lv().Marker->dir.name, 8);
        KeyLevel = Lv().Marker;
        KeyWad = Lv().Marker->wadfile;
        return true;
    }

    // The key, and this session's own file; with create the state directory is
    // made when missing (without it, a missing directory leaves the file to a
    // later call: there is nothing to keep yet).
    bool UpdatePath(bool create, std::string *error)
    {
        if (!UpdateKey(error))
            return false;
        if (PathReady)
            return true;
        if (create ? RecoveryDir(true, error).empty() : !Exists(Dir)) {
            if (!create)
                *error = Dir + " is not made yet";
            return false;
        }
        return ClaimOwnFile(error);
    }

    // Writes the arrays to the recovery file through the temporary file temp
    // (already created and open as fd), renamed into place when complete.
    bool WriteThrough(int fd, const char *temp, const LevelArrayData arrays[5])
    {
        const bool ok = WriteLevelArraysWad(fd, Marker, arrays);
        const int err = errno;
        if (!SyncAndClose(fd) || !ok || rename(temp, Path) != 0) {
            const int e = ok ? errno : err;
            unlink(temp);
            errno = e;
            return false;
        }
        SyncDir(Path);
        return true;
    }

    // The write of a signal handler: only system calls, on names made before.
    // The temporary name is this process's own in the private directory.
    void WriteFromSignal(const LevelArrayData arrays[5])
    {
        unlink(SignalTemp);
        const int fd = open(SignalTemp, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd >= 0)
            WriteThrough(fd, SignalTemp, arrays);
    }

    bool WriteArrays(const LevelArrayData arrays[5], std::string *error)
    {
        if (!UpdatePath(true, error))
            return false;
        std::string temp = std::string(Path) + ".XXXXXX";
        const int fd = mkstemp(temp.data());
        if (fd < 0) {
            *error = temp + ": " + std::strerror(errno);
            return false;
        }
        if (!WriteThrough(fd, temp.c_str(), arrays)) {
            *error = std::string(Path) + ": " + std::strerror(errno);
            return false;
        }
        return true;
    }

    // The state of the level at the end of the last change (the undo history's
    // snapshot): complete even when a change was under way.  1 when it is
    // there and newer than the recovery file.
    int LatestState(LevelArrayData arrays[5])
    {
        if (!PathReady || !history->Modified() || history->ChangeCount() == WrittenCount)
            return 0;
        return history->SnapshotArrays(arrays);
    }

    void SetHandlers(bool on)
    {
        if (on && !HandlersSet) {
            MainThread = static_cast<pid_t>(syscall(SYS_gettid));
            struct sigaction sa;
            std::memset(&sa, 0, sizeof sa);
            sa.sa_handler = OnHangUp;
            sigemptyset(&sa.sa_mask);
            sa.sa_flags = SA_RESTART;
            sigaction(SIGHUP, &sa, &OldHup);
            sigaction(SIGTERM, &sa, &OldTerm);
            HandlersSet = true;
            Signalled = this;
        } else if (!on && HandlersSet) {
            sigaction(SIGHUP, &OldHup, nullptr);
            sigaction(SIGTERM, &OldTerm, nullptr);
            HandlersSet = false;
            if (Signalled == this)
                Signalled = nullptr;
        }
    }

    // This session's own file and the one it took the level from go.
    void RemoveRecovery()
    {
        if (PathReady)
            unlink(Path);
        if (!Taken.empty()) {
            unlink(Taken.c_str());
            DropLock(&TakenLock, TakenLockPath, true);
            Taken.clear();
        }
        Written = false;
    }

    // The recovery files of the level's key that no running session holds
    // (this one's own excepted), each held now.
    std::vector<Found> FindUnheldFiles()
    {
        std::vector<Found> found;
        DIR *d = opendir(Dir.c_str());
        if (!d)
            return found;
        while (const dirent *e = readdir(d)) {
            const std::string name = e->d_name;
            if (name.size() < Key.size() + 4 || name.compare(0, Key.size(), Key) != 0 ||
                name.compare(name.size() - 4, 4, ".wad") != 0)
                continue;
            const std::string tail = name.substr(Key.size(), name.size() - 4 - Key.size());
            bool session = tail.empty();
            if (tail.size() >= 2 && tail.size() <= 4 && tail[0] == '-' && tail[1] != '0') {
                session = true;
                for (std::size_t i = 1; i < tail.size(); i++)
                    session = session && std::isdigit(static_cast<unsigned char>(tail[i]));
            }
            Found f;
            f.declined = tail == "-declined";
            if (!session && !f.declined)
                continue;
            f.file = Dir + "/" + name;
            f.lock = Dir + "/" + Key + tail + ".lock";
            if (PathReady && f.file == Path)
                continue;
            f.fd = TakeLock(f.lock);
            if (f.fd < 0)
                continue;
            if (stat(f.file.c_str(), &f.st) != 0 || !S_ISREG(f.st.st_mode)) {
                DropLock(&f.fd, f.lock, true);
                continue;
            }
            found.push_back(std::move(f));
        }
        closedir(d);
        return found;
    }

    // A declined recovery moves to KEY-declined.wad (an older declined one
    // gives way), out of the way of every session's own writes, and is offered
    // again by the next edit.  While another session holds that name, it stays
    // where it is (as unheld, it is offered again all the same).
    void KeepDeclined(Found *f)
    {
        if (!f->declined) {
            const std::string lock = DeclinedStem() + ".lock";
            int fd = TakeLock(lock);
            if (fd >= 0) {
                if (rename(f->file.c_str(), (DeclinedStem() + ".wad").c_str()) == 0)
                    unlink(f->lock.c_str());
                DropLock(&fd, lock, true);
            }
        }
        DropLock(&f->fd, f->lock, false);
    }

    // A recovery file the loader refuses is kept under a new name that is
    // never offered; that name, or "" when it could not be moved.
    std::string KeepRefused(Found *f)
    {
        std::string kept = Dir + "/" + Key + "-refused-XXXXXX.wad";
        const int fd = mkstemps(kept.data(), 4);
        if (fd >= 0)
            close(fd);
        if (fd < 0 || rename(f->file.c_str(), kept.c_str()) != 0) {
            if (fd >= 0)
                unlink(kept.c_str());
            kept.clear();
        } else {
            unlink(f->lock.c_str());
        }
        DropLock(&f->fd, f->lock, false);
        return kept;
    }

    // A fatal error (or an end the platform forced): the level as the last
    // change left it goes to the recovery file, besides the rescue file.
    static void WriteOnFatalError(void *recovery)
    {
        State &r = *static_cast<State *>(recovery);
        if (!r.Active)
            return;
        LevelArrayData arrays[5];
        if (r.LatestState(arrays) > 0)
            r.WriteFromSignal(arrays);
    }

    // The history tells of saves: the recovery file goes.
    static void OnHistory(void *recovery, HistoryEvent event)
    {
        if (event == HistoryEvent::Saved)
            static_cast<State *>(recovery)->Forget();
    }

    std::string FilePath(std::string *error)
    {
        return UpdatePath(true, error) ? std::string(Path) : std::string();
    }

    Bool WriteFile(std::string *error)
    {
        LevelArrayData arrays[5];
        LocateLevelArrays(Lv(), arrays);
        return WriteArrays(arrays, error) ? 1 : 0;
    }

    Bool Offer()
    {
        std::string error;
        if (!Lv().Marker || !UpdateKey(&error))
            return 0;
        // The newest of the files no running session holds, if it is newer than
        // the file that supplies the level (a file saved since holds more).
        std::vector<Found> found = FindUnheldFiles();
        struct stat src;
        const bool source = stat(SourceFile().c_str(), &src) == 0;
        Found *best = nullptr;
        for (Found &f : found)
            if ((!source || Newer(f.st, src)) && (!best || Newer(f.st, best->st)))
                best = &f;
        for (Found &f : found)
            if (&f != best)
                DropLock(&f.fd, f.lock, false);
        if (!best)
            return 0;

        RecoveryLevel level;
        if (!ParseRecoveryFile(best->file.c_str(), &level, &error) || !CheckRecoveryLevel(level, &error)) {
            const std::string kept = KeepRefused(best);
            LogMessage(": Recovery file \"%s\" refused (%s), kept as \"%s\".\n", best->file.c_str(), error.c_str(),
                       kept.c_str());
            char line1[120];
            std::snprintf(line1, sizeof line1, "The recovery file of %s is refused%s:", Marker,
                          kept.empty() ? "" : " and kept aside");
            Beep();
            Notify(-1, -1, line1, error.c_str());
            return 0;
        }

        char when[40] = "";
        const std::time_t t = best->st.st_mtim.tv_sec;
        struct tm local;
        if (localtime_r(&t, &local))
            std::strftime(when, sizeof when, "%Y-%m-%d %H:%M", &local);
        char line1[120];
        std::snprintf(line1, sizeof line1, "%s has unsaved changes from %s.", Marker, when);
        if (!Opt.Expert && !Confirm(-1, -1, line1,
                                Ses().Edit.NewLevel ? "Open the recovered level instead of a new one?"
                                              : "Open the recovered level instead of the saved one?")) {
            KeepDeclined(best);
            return 0;
        }
        Bool geometry = 0;
        TakeRecoveryLevel(level, &geometry);
        LogMessage(": Recovered %s from \"%s\".\n", Marker, best->file.c_str());
        // Held until the level is saved or the edit ends, then removed.
        DropLock(&TakenLock, TakenLockPath, false);
        Taken = best->file;
        TakenLockPath = best->lock;
        TakenLock = best->fd;
        best->fd = -1;
        Ses().Edit.Recovered = 1;
        Ses().Edit.RecoveredMap = geometry;
        return 1;
    }

    void Start()
    {
        history = &Ses().history;
        Active = true;
        Written = false;
        Failed = false;
        WrittenCount = history->ChangeCount();
        LastWrite = plat::Millis();
        std::string error;
        UpdatePath(false, &error);
        SetHandlers(true);
        RegisterCleanUp(CLEANUP_RESCUE, WriteOnFatalError, this);
        history->Listen(OnHistory, this);
        // Dialogs wait for keys inside commands: the autosave goes on there.
        plat::SetIdleHook(AutosaveTick);
    }

    void Tick()
    {
        if (!Active)
            return;
        if (!history->Modified()) {
            // Undone to where it was saved: what the file holds is not wanted.
            if (Written)
                RemoveRecovery();
            WrittenCount = history->ChangeCount();
            return;
        }
        if (!PathReady) {
            // Made once there is something to keep, so that a signal or a fatal
            // error finds it (the timed writes try again when this fails).
            std::string error;
            UpdatePath(true, &error);
        }
        const uint32_t interval = IntervalMs();
        const uint32_t now = plat::Millis();
        if (interval == 0 || history->ChangeCount() == WrittenCount || now - LastWrite < interval)
            return;
        // Between changes the arrays are the level; while a change is open (a
        // command waits in a dialog), the level as the last change left it.
        LevelArrayData arrays[5];
        if (!history->IsOpen())
            LocateLevelArrays(Lv(), arrays);
        else if (history->SnapshotArrays(arrays) <= 0)
            return;
        LastWrite = now;
        std::string error;
        if (WriteArrays(arrays, &error)) {
            Written = true;
            Failed = false;
            WrittenCount = history->ChangeCount();
            LogMessage(": Autosaved to \"%s\".\n", Path);
        } else if (!Failed) {
            // Told once; the next interval tries again.
            Failed = true;
            LogMessage(": Autosave failed: %s\n", error.c_str());
            Beep();
            ShowStatusMessage("Autosave failed: %s", error.c_str());
            Ses().Edit.RedrawMap = 1;
        }
    }

    void End()
    {
        if (history)
            history->StopListening(OnHistory, this);
        WithdrawCleanUp(WriteOnFatalError, this);
        plat::SetIdleHook(nullptr);
        SetHandlers(false);
        // This edit's own file and the one it took the level from go; a
        // recovery the user declined stays (it is offered again).
        if (Active && (Written || Ses().Edit.Recovered))
            RemoveRecovery();
        DropLock(&TakenLock, TakenLockPath, true);
        Taken.clear();
        ReleaseClaim();
        Active = false;
        Key.clear();
        KeyLevel = KeyWad = nullptr;
    }

    void Forget()
    {
        if (!Active)
            return;
        // The files of the name the level had until now; a Save As or a save
        // into another file gives later writes another name.
        RemoveRecovery();
        WrittenCount = history->ChangeCount();
        std::string error;
        UpdatePath(false, &error);
    }

};

namespace {

void OnHangUp(int sig)
{
    const int err = errno;
    // Another thread (the sound's) may have caught it: the editor's thread
    // is the one that must write, between its changes of the snapshot.
    if (Signalled && Signalled->MainThread != 0 && static_cast<pid_t>(syscall(SYS_gettid)) != Signalled->MainThread) {
        syscall(SYS_tgkill, getpid(), Signalled->MainThread, sig);
        errno = err;
        return;
    }
    LevelArrayData arrays[5];
    const int state = Signalled ? Signalled->LatestState(arrays) : 0;
    if (state < 0) {
        // The snapshot is being updated: the signal comes again when it is done.
        Signalled->history->RaiseAfterUpdate(sig);
        errno = err;
        return;
    }
    if (state > 0)
        Signalled->WriteFromSignal(arrays);
    // Then the signal does what it would have done.
    struct sigaction dfl;
    std::memset(&dfl, 0, sizeof dfl);
    dfl.sa_handler = SIG_DFL;
    sigemptyset(&dfl.sa_mask);
    sigaction(sig, &dfl, nullptr);
    raise(sig);
    errno = err;
}

// The recovery of the session being edited.
Recovery::State &Own()
{
    return Ses().recovery.Internal();
}

} // namespace

Recovery::Recovery() : s_(std::make_unique<State>()) {}

Recovery::~Recovery()
{
    // An edit that did not end its autosave: nothing may name this object
    // any more, and its locks go (its files stay, to be offered).
    State &r = *s_;
    if (!r.Active)
        return;
    r.history->StopListening(State::OnHistory, &r);
    WithdrawCleanUp(State::WriteOnFatalError, &r);
    plat::SetIdleHook(nullptr);
    r.SetHandlers(false);
    DropLock(&r.TakenLock, r.TakenLockPath, false);
    r.ReleaseClaim();
}

double AutosaveMinutes()
{
    const char *v = std::getenv("ZOVEK_AUTOSAVE_MINUTES");
    if (!v || !*v)
        return DEFAULT_MINUTES;
    char *end = nullptr;
    const double m = std::strtod(v, &end);
    if (end == v || *end != '\0' || !(m >= 0.0) || m > 24 * 60.0)
        return DEFAULT_MINUTES;
    return m;
}

std::string RecoveryDir(bool create, std::string *error)
{
    std::string base;
    const char *state = std::getenv("XDG_STATE_HOME");
    const char *home = std::getenv("HOME");
    if (state && state[0] == '/')
        base = state;
    else if (home && home[0] == '/')
        base = std::string(home) + "/.local/state";
    else {
        *error = "neither XDG_STATE_HOME nor HOME names a directory";
        return "";
    }
    const std::string dir = base + "/zovek";
    if (create && !MakeDirs(dir)) {
        *error = dir + ": " + std::strerror(errno);
        return "";
    }
    struct stat st;
    if (lstat(dir.c_str(), &st) != 0) {
        if (create || errno != ENOENT) {
            *error = dir + ": " + std::strerror(errno);
            return "";
        }
        return dir;  // not there yet: nothing to find in it
    }
    if (!S_ISDIR(st.st_mode) || st.st_uid != geteuid() || (st.st_mode & 022) != 0) {
        *error = dir + " is not a directory of yours that only you may write to";
        return "";
    }
    return dir;
}

Bool ReadRecoveryFile(const char *path, Bool *geometry, std::string *error)
{
    if (!Lv().Marker) {
        *error = "no level";
        return 0;
    }
    RecoveryLevel level;
    if (!ParseRecoveryFile(path, &level, error) || !CheckRecoveryLevel(level, error))
        return 0;
    TakeRecoveryLevel(level, geometry);
    return 1;
}

std::string RecoveryFilePath(std::string *error) { return Own().FilePath(error); }
Bool WriteRecoveryFile(std::string *error) { return Own().WriteFile(error); }
Bool OfferRecovery() { return Own().Offer(); }
void StartAutosave() { Own().Start(); }
void AutosaveTick() { Own().Tick(); }
void EndAutosave() { Own().End(); }
void ForgetRecovery() { Own().Forget(); }
