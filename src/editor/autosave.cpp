// Autosave and recovery: the recovery file's place and name, the timed
// write, the writes on a fatal error and on a hang-up or termination signal,
// and the offer of a recovered level when EDIT opens a level.
#include "editor/autosave.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <vector>

#include "core/memory.h"
#include "core/options.h"
#include "editor/changes.h"
#include "editor/editor.h"
#include "editor/mapview.h"
#include "editor/undo.h"
#include "level/levels.h"
#include "level/swapmem.h"
#include "platform/platform.h"
#include "save/save.h"
#include "ui/menus.h"
#include "wad/wads.h"

namespace {

constexpr double DEFAULT_MINUTES = 3.0;

// The state of the autosave of one edit.
bool Active = false;
bool Written = false;           // this edit wrote the recovery file
uint32_t WrittenCount = 0;      // LevelChangeCount() when the file was last written
uint32_t LastWrite = 0;         // plat::Millis() of the last write (or try)
bool Failed = false;            // the last write failed (told once until one succeeds)
bool DirTried = false;          // the state directory was made (or tried) for the writes without allocation

// The recovery file of the level, worked out for the file that supplies it
// (a save can change that), in fixed buffers that a signal handler and the
// fatal-error write can use without allocating.
const void *KeyLevel = nullptr, *KeyWad = nullptr;
char Path[PATH_MAX] = "";
// A recovery the user declined is moved here, out of the way of this edit's
// own writes, and offered again by the next edit.
char Kept[PATH_MAX] = "";
// The recovery file the level was taken from, removed with this edit's own.
char Taken[PATH_MAX] = "";
char SignalTemp[PATH_MAX] = "";
char Marker[9] = "";
volatile std::sig_atomic_t PathReady = 0;

struct sigaction OldHup, OldTerm;
bool HandlersSet = false;
pid_t MainThread = 0;  // the thread that runs the editor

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
    if (Level && Level->wadfile && Level->wadfile->filename)
        return FullPath(Level->wadfile->filename);
    return FullPath(MainWad);
}

// "E1M1-FREEDOOM1-0123456789abcdef.wad": the level, the supplying file's
// name without its extension (letters, digits, '-' and '_'), and the hash of
// the main WAD's and the supplying file's paths with the level's name.
std::string RecoveryName()
{
    char marker[9] = {};
    std::memcpy(marker, Level->dir.name, 8);
    const std::string source = SourceFile();
    const std::string key = FullPath(MainWad) + '\0' + source + '\0' + marker;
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
    return safeMarker + "-" + clean + "-" + hash + ".wad";
}

// Works the path out again when the level or the file supplying it changed.
bool UpdatePath(std::string *error)
{
    if (!Level) {
        *error = "no level";
        return false;
    }
    if (PathReady && KeyLevel == Level && KeyWad == Level->wadfile)
        return true;
    PathReady = 0;
    const std::string dir = RecoveryDir(false, error);
    if (dir.empty())
        return false;
    const std::string path = dir + "/" + RecoveryName();
    const std::string temp = path + "." + std::to_string(getpid()) + ".tmp";
    const std::string kept = path.substr(0, path.size() - 4) + "-declined.wad";
    if (temp.size() + 8 >= sizeof SignalTemp || kept.size() >= sizeof Kept) {
        *error = "the path of the state directory is too long";
        return false;
    }
    std::snprintf(Path, sizeof Path, "%s", path.c_str());
    std::snprintf(SignalTemp, sizeof SignalTemp, "%s", temp.c_str());
    std::snprintf(Kept, sizeof Kept, "%s", kept.c_str());
    std::memset(Marker, 0, sizeof Marker);
    std::memcpy(Marker, Level->dir.name, 8);
    KeyLevel = Level;
    KeyWad = Level->wadfile;
    PathReady = 1;
    return true;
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

// The state of the level at the end of the last change (the undo history's
// snapshot): complete even when a change was under way.  1 when it is
// there and newer than the recovery file.
int LatestState(LevelArrayData arrays[5])
{
    if (!PathReady || !MadeChanges || LevelChangeCount() == WrittenCount)
        return 0;
    return UndoSnapshotArrays(arrays);
}

void OnHangUp(int sig)
{
    const int err = errno;
    // Another thread (the sound's) may have caught it: the editor's thread
    // is the one that must write, between its changes of the snapshot.
    if (MainThread != 0 && static_cast<pid_t>(syscall(SYS_gettid)) != MainThread) {
        syscall(SYS_tgkill, getpid(), MainThread, sig);
        errno = err;
        return;
    }
    LevelArrayData arrays[5];
    const int state = LatestState(arrays);
    if (state < 0) {
        // The snapshot is being updated: the signal comes again when it is done.
        UndoRaiseAfterUpdate(sig);
        errno = err;
        return;
    }
    if (state > 0)
        WriteFromSignal(arrays);
    // Then the signal does what it would have done.
    struct sigaction dfl;
    std::memset(&dfl, 0, sizeof dfl);
    dfl.sa_handler = SIG_DFL;
    sigemptyset(&dfl.sa_mask);
    sigaction(sig, &dfl, nullptr);
    raise(sig);
    errno = err;
}

// A fatal error (or an end the platform forced): the level as the last
// change left it goes to the recovery file, besides the rescue file.
void WriteOnFatalError()
{
    if (!Active)
        return;
    LevelArrayData arrays[5];
    if (LatestState(arrays) > 0)
        WriteFromSignal(arrays);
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
    } else if (!on && HandlersSet) {
        sigaction(SIGHUP, &OldHup, nullptr);
        sigaction(SIGTERM, &OldTerm, nullptr);
        HandlersSet = false;
    }
}

void RemoveRecovery()
{
    if (PathReady)
        unlink(Path);
    if (Taken[0])
        unlink(Taken);
    Taken[0] = '\0';
    Written = false;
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

// Geometry as a saved file's BSP data depends on it.
bool GeometryDiffers(const std::vector<uint8_t> &linedefs, const std::vector<uint8_t> &vertexes, int32_t sidedefs,
                     int32_t sectors)
{
    if (sidedefs != NumSideDefs || sectors != NumSectors)
        return true;
    if (vertexes.size() != static_cast<std::size_t>(NumVertexes) * sizeof(Vertex) ||
        (NumVertexes > 0 && std::memcmp(vertexes.data(), Vertexes, vertexes.size()) != 0))
        return true;
    if (linedefs.size() != static_cast<std::size_t>(NumLineDefs) * sizeof(LineDef))
        return true;
    for (int32_t n = 0; n < NumLineDefs; n++) {
        LineDef l;
        std::memcpy(&l, linedefs.data() + n * sizeof(LineDef), sizeof l);
        const LineDef &m = LineDefs[n];
        if (l.start != m.start || l.end != m.end || l.sidedef1 != m.sidedef1 || l.sidedef2 != m.sidedef2)
            return true;
    }
    return false;
}

template <typename T>
void TakeArray(T *&array, int16_t &count, const std::vector<uint8_t> &records)
{
    count = static_cast<int16_t>(records.size() / sizeof(T));
    array = nullptr;
    if (count > 0) {
        array = static_cast<T *>(GetFarMemory(records.size()));
        std::memcpy(array, records.data(), records.size());
    }
}

} // namespace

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

std::string RecoveryFilePath(std::string *error)
{
    return UpdatePath(error) ? std::string(Path) : std::string();
}

Bool WriteRecoveryFile(std::string *error)
{
    if (!UpdatePath(error) || RecoveryDir(true, error).empty())
        return 0;
    std::string temp = std::string(Path) + ".XXXXXX";
    const int fd = mkstemp(temp.data());
    if (fd < 0) {
        *error = temp + ": " + std::strerror(errno);
        return 0;
    }
    LevelArrayData arrays[5];
    LocateLevelArrays(arrays);
    if (!WriteThrough(fd, temp.c_str(), arrays)) {
        *error = std::string(Path) + ": " + std::strerror(errno);
        return 0;
    }
    return 1;
}

Bool ReadRecoveryFile(const char *path, Bool *geometry, std::string *error)
{
    static constexpr int LumpOf[5] = {0, 1, 2, 3, 7};
    static constexpr std::size_t Sizes[5] = {sizeof(Thing), sizeof(LineDef), sizeof(SideDef), sizeof(Vertex),
                                             sizeof(Sector)};
    std::FILE *f = std::fopen(path, "rb");
    if (!f) {
        *error = std::string(path) + ": " + std::strerror(errno);
        return 0;
    }
    std::vector<uint8_t> records[5];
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
                if (std::strncmp(reinterpret_cast<const char *>(&dir[i * 16 + 8]), Level->dir.name, 8) == 0)
                    at = i;
            if (!fault && at < 0)
                fault = "it does not hold this level";
            for (int k = 0; !fault && k < 5; k++) {
                const uint8_t *e = &dir[static_cast<std::size_t>(at + 1 + LumpOf[k]) * 16];
                const int32_t start = GetLE32(e), bytes = GetLE32(e + 4);
                if (std::strncmp(reinterpret_cast<const char *>(e + 8), LevelLumpNames[LumpOf[k]], 8) != 0 ||
                    bytes < 0 || start < 0 || int64_t{start} + bytes > size || bytes % Sizes[k] != 0 ||
                    bytes / Sizes[k] > 32767) {
                    fault = "its level lumps are damaged";
                    break;
                }
                records[k].resize(static_cast<std::size_t>(bytes));
                if (bytes > 0 && (std::fseek(f, start, SEEK_SET) != 0 ||
                                  std::fread(records[k].data(), 1, records[k].size(), f) != records[k].size()))
                    fault = "its level lumps cannot be read";
            }
        }
    }
    std::fclose(f);
    if (fault) {
        *error = fault;
        return 0;
    }
    ObjectsNeeded(KIND_THING, KIND_LINEDEF, KIND_SIDEDEF, KIND_VERTEX, KIND_SECTOR, 0);
    *geometry = GeometryDiffers(records[1], records[3], static_cast<int32_t>(records[2].size() / sizeof(SideDef)),
                                static_cast<int32_t>(records[4].size() / sizeof(Sector)))
                    ? 1
                    : 0;
    ForgetLevelData();
    TakeArray(Things, NumThings, records[0]);
    TakeArray(LineDefs, NumLineDefs, records[1]);
    TakeArray(SideDefs, NumSideDefs, records[2]);
    TakeArray(Vertexes, NumVertexes, records[3]);
    TakeArray(Sectors, NumSectors, records[4]);
    if (NumVertexes > 0) {
        ComputeMapBounds();
    } else {
        MapMinX = MapMinY = -4000;
        MapMaxX = MapMaxY = 4000;
    }
    return 1;
}

Bool OfferRecovery()
{
    std::string error;
    if (!Level || !UpdatePath(&error))
        return 0;
    // The newer of this level's recovery and the one declined before, if
    // it is newer than the file that supplies the level.
    struct stat src, own, kept;
    const bool source = stat(SourceFile().c_str(), &src) == 0;
    auto usable = [&](const char *path, struct stat *st) {
        return stat(path, st) == 0 && S_ISREG(st->st_mode) && (!source || Newer(*st, src));
    };
    const bool hasOwn = usable(Path, &own), hasKept = usable(Kept, &kept);
    if (!hasOwn && !hasKept)
        return 0;
    const bool fromKept = hasKept && (!hasOwn || Newer(kept, own));
    const char *file = fromKept ? Kept : Path;
    const struct stat &rec = fromKept ? kept : own;
    char when[40] = "";
    const std::time_t t = rec.st_mtim.tv_sec;
    struct tm local;
    if (localtime_r(&t, &local))
        std::strftime(when, sizeof when, "%Y-%m-%d %H:%M", &local);
    char line1[120];
    std::snprintf(line1, sizeof line1, "%s has unsaved changes from %s.", Marker, when);
    if (!Expert && !Confirm(-1, -1, line1, "Open the recovered level instead of the saved one?")) {
        // Kept for the next edit: this edit's autosaves go to Path (an older
        // declined file gives way to this one).
        if (!fromKept)
            rename(Path, Kept);
        return 0;
    }
    Bool geometry = 0;
    if (!ReadRecoveryFile(file, &geometry, &error)) {
        Beep();
        Notify(-1, -1, "The recovery file cannot be read:", error.c_str());
        return 0;
    }
    LogMessage(": Recovered %s from \"%s\".\n", Marker, file);
    std::snprintf(Taken, sizeof Taken, "%s", file);
    Edit.Recovered = 1;
    Edit.RecoveredMap = geometry;
    return 1;
}

void StartAutosave()
{
    Active = true;
    Written = false;
    Failed = false;
    DirTried = false;
    WrittenCount = LevelChangeCount();
    LastWrite = plat::Millis();
    std::string error;
    UpdatePath(&error);
    SetHandlers(true);
    RegisterCleanUp(CLEANUP_RESCUE, WriteOnFatalError);
}

void AutosaveTick()
{
    if (!Active)
        return;
    if (!MadeChanges) {
        // Undone to where it was saved: what the file holds is not wanted.
        if (Written)
            RemoveRecovery();
        WrittenCount = LevelChangeCount();
        return;
    }
    if (!DirTried) {
        // Made once there is something to keep, so that a signal or a fatal
        // error finds it (the timed writes try again when this fails).
        DirTried = true;
        std::string error;
        RecoveryDir(true, &error);
    }
    const uint32_t interval = IntervalMs();
    const uint32_t now = plat::Millis();
    if (interval == 0 || LevelChangeCount() == WrittenCount || now - LastWrite < interval || LevelChangeOpen())
        return;
    LastWrite = now;
    std::string error;
    if (WriteRecoveryFile(&error)) {
        Written = true;
        Failed = false;
        WrittenCount = LevelChangeCount();
        LogMessage(": Autosaved to \"%s\".\n", Path);
    } else if (!Failed) {
        // Told once; the next interval tries again.
        Failed = true;
        LogMessage(": Autosave failed: %s\n", error.c_str());
        Beep();
        ShowStatusMessage("Autosave failed: %s", error.c_str());
        Edit.RedrawMap = 1;
    }
}

void EndAutosave()
{
    SetHandlers(false);
    // The file is this edit's when it wrote it or took the level from it; a
    // recovery the user declined stays (it is offered again).
    std::string error;
    if (Active && (Written || Edit.Recovered) && UpdatePath(&error))
        RemoveRecovery();
    Taken[0] = '\0';
    Active = false;
    PathReady = 0;
    KeyLevel = KeyWad = nullptr;
}

void ForgetRecovery()
{
    if (!Active)
        return;
    // The file of the name the level had until now; a Save As or a save into
    // another file gives later writes another name.
    RemoveRecovery();
    PathReady = 0;
    WrittenCount = LevelChangeCount();
    std::string error;
    UpdatePath(&error);
}
