// WAD files and the master directory: opening main and patch WADs, merging
// their directories, and bounded reading of entry data.
#include "wad/wads.h"

#include <cctype>
#include <cerrno>
#include <cstdarg>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>
#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/memory.h"

WadPtr WadFileList = nullptr;
MDirPtr MasterDir = nullptr;

const char *const LevelLumpNames[10] = {"THINGS", "LINEDEFS", "SIDEDEFS", "VERTEXES", "SEGS",
                                        "SSECTORS", "NODES", "SECTORS", "REJECT", "BLOCKMAP"};

namespace {

Bool SameName(const char *a, const char *b)
{
    return std::strncmp(a, b, 8) == 0;
}

// An entry name as a key that compares like SameName: the bytes up to the
// first NUL, the rest zero.
uint64_t NameKey(const char name[8])
{
    uint64_t key = 0;
    for (int i = 0; i < 8 && name[i]; i++)
        key |= static_cast<uint64_t>(static_cast<uint8_t>(name[i])) << (8 * i);
    return key;
}

// Spellings the user typed, by the upper-cased name (see NoteTypedName).
std::map<std::string, std::string> &TypedNames()
{
    static std::map<std::string, std::string> names;
    return names;
}

std::string UpperCase(std::string s)
{
    for (char &c : s)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

bool ExistsExactly(const std::string &path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

// The typed spelling of filename when a file of exactly that spelling
// exists, else "".
std::string TypedSpelling(const char *filename)
{
    const auto &names = TypedNames();
    if (names.empty())
        return "";
    const std::string key = UpperCase(filename);
    auto it = names.find(key);
    if (it != names.end() && ExistsExactly(it->second))
        return it->second;
    // The name with the ".WAD" that the loaders append.
    if (key.size() > 4 && key.compare(key.size() - 4, 4, ".WAD") == 0) {
        it = names.find(key.substr(0, key.size() - 4));
        if (it != names.end() && ExistsExactly(it->second + ".WAD"))
            return it->second + ".WAD";
    }
    return "";
}

// Lumps are often small and lie one after the other: a larger read buffer
// serves many of them per read.
constexpr std::size_t kReadBuffer = 1 << 16;

void CloseWadFile(WadPtr wad)
{
    if (wad->fileinfo)
        std::fclose(wad->fileinfo);
    wad->fileinfo = nullptr;
    if (wad->iobuffer)
        FreeFarMemory(wad->iobuffer);
    wad->iobuffer = nullptr;
    if (wad->directory)
        FreeMemory(wad->directory);
    wad->directory = nullptr;
}

void FreeWadRecord(WadPtr wad)
{
    CloseWadFile(wad);
    FreeMemory(wad);
}

} // namespace

std::FILE *OpenFileAnyCase(const char *filename, const char *mode)
{
    return std::fopen(ResolveAnyCase(filename).c_str(), mode);
}

Bool IsLevelMarkerName(const char name[8])
{
    if (name[0] == 'E' && name[2] == 'M')
        return 1;
    return name[0] == 'M' && name[1] == 'A' && name[2] == 'P' && std::isdigit(static_cast<unsigned char>(name[3])) &&
           std::isdigit(static_cast<unsigned char>(name[4])) && name[5] == '\0';
}

Bool IsLevelLumpName(const char name[8])
{
    for (const char *lump : LevelLumpNames)
        if (SameName(name, lump))
            return 1;
    return 0;
}

int LevelLumpRun(MDirPtr marker)
{
    int n = 0;
    for (MDirPtr m = marker ? marker->next : nullptr; m && IsLevelLumpName(m->dir.name); m = m->next)
        n++;
    return n;
}

MDirPtr FindLevelLump(MDirPtr marker, const char *lump)
{
    for (MDirPtr m = marker ? marker->next : nullptr; m && IsLevelLumpName(m->dir.name); m = m->next)
        if (SameName(m->dir.name, lump))
            return m;
    return nullptr;
}

void NoteTypedName(const char *typed)
{
    TypedNames()[UpperCase(typed)] = typed;
}

bool IsTerminal(std::FILE *file)
{
    return file && isatty(fileno(file));
}

std::string Printable(const char *text, std::size_t len, bool escape)
{
    std::string out;
    for (std::size_t i = 0; i < len && text[i]; i++) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (escape && (c < 32 || c >= 127)) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", c);
            out += hex;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

std::string ShownName(const char name[8])
{
    return Printable(name, 8, IsTerminal(stdout));
}

std::string ResolveAnyCase(const char *filename)
{
    if (filename[0] == '\0')
        return filename;
    const std::string typed = TypedSpelling(filename);
    if (!typed.empty())
        return typed;
    struct stat st;
    if (stat(filename, &st) == 0)
        return filename;
    std::string path = filename;
    std::string out = path[0] == '/' ? "/" : "";
    std::size_t pos = 0;
    bool lost = false;  // a component matched nothing: keep the rest as given
    while (pos < path.size()) {
        std::size_t slash = path.find('/', pos);
        if (slash == std::string::npos)
            slash = path.size();
        std::string part = path.substr(pos, slash - pos);
        pos = slash + 1;
        if (part.empty())
            continue;
        std::string dir = out.empty() ? "." : out;
        std::string candidate = out + part;
        if (!lost && stat(candidate.c_str(), &st) != 0 && part != "." && part != "..") {
            // Of several names that differ only in case, the first in name
            // order: the same file whatever order the directory lists them in.
            std::string match;
            if (DIR *d = opendir(dir.c_str())) {
                while (struct dirent *e = readdir(d)) {
                    if (strcasecmp(e->d_name, part.c_str()) == 0 && (match.empty() || e->d_name < match))
                        match = e->d_name;
                }
                closedir(d);
            }
            if (match.empty())
                lost = true;
            else
                candidate = out + match;
        }
        out = candidate;
        if (slash < path.size())
            out += "/";
    }
    return out;
}

WadPtr FindOpenWadFile(const char *path)
{
    struct stat target;
    if (stat(path, &target) != 0)
        return nullptr;
    for (WadPtr w = WadFileList; w; w = w->next) {
        struct stat st;
        if (w->fileinfo && fstat(fileno(w->fileinfo), &st) == 0 && st.st_dev == target.st_dev &&
            st.st_ino == target.st_ino)
            return w;
    }
    return nullptr;
}

Bool WadFileChangedOnDisk(WadPtr wad, const char *path)
{
    struct stat st;
    if (stat(path, &st) != 0)
        return 0;
    const int64_t mtime = static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    return static_cast<uint64_t>(st.st_dev) != wad->device || static_cast<uint64_t>(st.st_ino) != wad->inode ||
                   st.st_size != wad->filesize || mtime != wad->mtimens
               ? 1
               : 0;
}

void RenameWadRecordsAfterReplacement(const char *path, uint64_t device, uint64_t inode, const char *keptas)
{
    // The records keep their names for the life of the program.
    static std::vector<std::unique_ptr<char[]>> names;
    auto keep = [](const std::string &name) {
        names.push_back(std::make_unique<char[]>(name.size() + 1));
        std::memcpy(names.back().get(), name.c_str(), name.size() + 1);
        return names.back().get();
    };
    char *kept = nullptr, *replaced = nullptr;
    for (WadPtr w = WadFileList; w; w = w->next) {
        struct stat st;
        const bool earlier = w->fileinfo && fstat(fileno(w->fileinfo), &st) == 0 &&
                             static_cast<uint64_t>(st.st_dev) == device && static_cast<uint64_t>(st.st_ino) == inode;
        if (earlier) {
            w->filename = kept ? kept : (kept = keep(keptas));
        } else if (strcasecmp(w->filename, path) == 0 || ResolveAnyCase(w->filename) == path) {
            w->filename = replaced ? replaced : (replaced = keep(std::string(path) + " (replaced)"));
        }
    }
}

WadPtr FindOpenWad(const char *filename)
{
    for (WadPtr w = WadFileList; w; w = w->next)
        if (strcasecmp(w->filename, filename) == 0)
            return w;
    return FindOpenWadFile(ResolveAnyCase(filename).c_str());
}

namespace {

// Why an open failed, formatted like a ProgError message.
void Fail(std::string *error, const char *fmt, ...) __attribute__((format(printf, 2, 3)));
void Fail(std::string *error, const char *fmt, ...)
{
    char text[1024];
    va_list args;
    va_start(args, fmt);
    std::vsnprintf(text, sizeof text, fmt, args);
    va_end(args);
    *error = text;
}

// Opens filename and reads its header and directory into a new record that
// is not yet in WadFileList; null (with *error set) when the file cannot be
// read or is no WAD file.
WadPtr ReadWadFile(char *filename, std::string *error)
{
    WadPtr wad = static_cast<WadPtr>(GetMemory(sizeof(WadFileInfo)));
    std::memset(wad, 0, sizeof(WadFileInfo));
    wad->filename = filename;
    auto fail = [&]() {
        FreeWadRecord(wad);
        return nullptr;
    };

    // Opened without waiting (a FIFO would block until a writer came) and
    // read only when it is a regular file.
    const std::string path = ResolveAnyCase(filename);
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        Fail(error, "error opening \"%s\"", filename);
        return fail();
    }
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        Fail(error, "\"%s\" is not a regular file", filename);
        return fail();
    }
    wad->device = static_cast<uint64_t>(st.st_dev);
    wad->inode = static_cast<uint64_t>(st.st_ino);
    wad->mtimens = static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    std::FILE *f = fdopen(fd, "rb");
    if (!f) {
        close(fd);
        Fail(error, "error opening \"%s\"", filename);
        return fail();
    }
    wad->fileinfo = f;
    wad->iobuffer = static_cast<char *>(GetFarMemory(kReadBuffer));
    std::setvbuf(f, wad->iobuffer, _IOFBF, kReadBuffer);

    wad->filesize = 0;
    if (fseeko(f, 0, SEEK_END) == 0) {
        off_t end = ftello(f);
        wad->filesize = end > 0 ? end : 0;
    }
    if (fseeko(f, 0, SEEK_SET) != 0) {
        Fail(error, "error seeking in \"%s\"", filename);
        return fail();
    }

    uint8_t header[12];
    const std::size_t got = std::fread(header, 1, sizeof header, f);
    if (got < 4 || (std::memcmp(header, "IWAD", 4) != 0 && std::memcmp(header, "PWAD", 4) != 0)) {
        Fail(error, "\"%s\" is not a valid WAD file", filename);
        return fail();
    }
    std::memcpy(wad->type, header, 4);
    if (got < 12) {
        Fail(error, "\"%s\" has a damaged header (the file ends after %zu bytes)", filename, got);
        return fail();
    }
    const int32_t dirsize = GetLE32(header + 4);
    const int32_t dirstart = GetLE32(header + 8);
    if (dirsize < 0) {
        Fail(error, "\"%s\" has a damaged directory (negative entry count %ld)", filename, (long) dirsize);
        return fail();
    }
    if (dirstart < 0 || dirstart > wad->filesize) {
        Fail(error, "\"%s\" has a damaged directory (directory offset %ld lies outside the file)", filename,
             (long) dirstart);
        return fail();
    }
    if (16 * static_cast<int64_t>(dirsize) > wad->filesize - dirstart) {
        Fail(error, "\"%s\" has a damaged directory (%ld entries at offset %ld run past the end of the file)",
             filename, (long) dirsize, (long) dirstart);
        return fail();
    }

    // The whole directory in one block, decoded in place.
    const std::size_t bytes = 16 * static_cast<std::size_t>(dirsize);
    wad->directory = static_cast<DirPtr>(GetMemory(bytes ? bytes : 16));
    if (fseeko(f, dirstart, SEEK_SET) != 0) {
        Fail(error, "error seeking in \"%s\"", filename);
        return fail();
    }
    if (std::fread(wad->directory, 1, bytes, f) != bytes) {
        Fail(error, "error reading the directory of \"%s\"", filename);
        return fail();
    }
    wad->dirsize = dirsize;
    wad->dirstart = dirstart;

    for (int32_t i = 0; i < dirsize; i++) {
        Directory &d = wad->directory[i];
        d.start = GetLE32(&d.start);
        d.size = GetLE32(&d.size);
        if (d.size == 0)
            continue;
        // An entry that reaches outside the file keeps only what lies
        // inside it, so nothing downstream reads or copies garbage.
        if (d.size < 0 || d.start < 0 || d.start > wad->filesize || d.size > wad->filesize - d.start) {
            int32_t keep = 0;
            if (d.size > 0 && d.start >= 0 && d.start < wad->filesize)
                keep = static_cast<int32_t>(wad->filesize - d.start);
            std::printf("Warning: entry %s of \"%s\" lies outside the file (start %ld, size %ld, file size "
                        "%lld); only %ld bytes of it are used.\n",
                        ShownName(d.name).c_str(), filename, (long) d.start, (long) d.size, (long long) wad->filesize, (long) keep);
            d.size = keep;
        }
    }
    return wad;
}

// The patch record already open under exactly this name, if any (the main
// WAD is never read anew).
WadPtr OpenRecordNamed(const char *filename)
{
    if (WadFileList)
        for (WadPtr w = WadFileList->next; w; w = w->next)
            if (std::strcmp(w->filename, filename) == 0)
                return w;
    return nullptr;
}

void AppendRecord(WadPtr wad)
{
    RegisterCleanUp(CLEANUP_RELEASE, CloseWadFiles);
    WadPtr *link = &WadFileList;
    while (*link)
        link = &(*link)->next;
    *link = wad;
}

void UnlinkRecord(WadPtr wad)
{
    for (WadPtr *link = &WadFileList; *link; link = &(*link)->next) {
        if (*link == wad) {
            *link = wad->next;
            return;
        }
    }
}

// The file contents of a record (everything but its identity and link).
void SwapContents(WadPtr a, WadPtr b)
{
    std::swap(a->fileinfo, b->fileinfo);
    std::swap(a->type, b->type);
    std::swap(a->dirsize, b->dirsize);
    std::swap(a->dirstart, b->dirstart);
    std::swap(a->directory, b->directory);
    std::swap(a->filesize, b->filesize);
    std::swap(a->iobuffer, b->iobuffer);
    std::swap(a->device, b->device);
    std::swap(a->inode, b->inode);
    std::swap(a->mtimens, b->mtimens);
}

} // namespace

WadPtr BasicWadOpen(char *filename)
{
    std::string error;
    WadPtr fresh = ReadWadFile(filename, &error);
    if (!fresh)
        ProgError("%s", error.c_str());
    WadPtr wad = OpenRecordNamed(filename);
    if (!wad) {
        AppendRecord(fresh);
        return fresh;
    }
    // Read anew into the same record.
    SwapContents(wad, fresh);
    FreeWadRecord(fresh);
    return wad;
}

void BasicWadRead(WadPtr wadfile, void *addr, long size)
{
    if (size <= 0)
        return;
    const std::size_t want = static_cast<std::size_t>(size);
    const std::size_t got = std::fread(addr, 1, want, wadfile->fileinfo);
    if (got < want)
        std::memset(static_cast<char *>(addr) + got, 0, want - got);
}

void BasicWadSeek(WadPtr wadfile, long offset)
{
    if (offset < 0 || fseeko(wadfile->fileinfo, offset, SEEK_SET) != 0)
        ProgError("error seeking in \"%s\"", wadfile->filename);
}

MDirPtr FindMasterDir(MDirPtr from, const char *name)
{
    for (MDirPtr m = from; m; m = m->next)
        if (SameName(m->dir.name, name))
            return m;
    return nullptr;
}

void OpenMainWad(char *filename)
{
    std::printf("\nLoading main WAD file: %s...\n", filename);
    WadPtr wad = BasicWadOpen(filename);
    if (std::memcmp(wad->type, "IWAD", 4) != 0)
        ProgError("\"%s\" is not the main WAD file", filename);

    MDirPtr *link = &MasterDir;
    while (*link)
        link = &(*link)->next;
    for (int32_t i = 0; i < wad->dirsize; i++) {
        MDirPtr node = static_cast<MDirPtr>(GetMemory(sizeof(MasterDirectory)));
        node->next = nullptr;
        node->wadfile = wad;
        node->dir = wad->directory[i];
        *link = node;
        link = &node->next;
    }
}

Bool OpenPatchWad(char *filename, std::string *error, Bool exactname)
{
    std::string why;
    Bool ok = 1;
    if (!exactname && !std::strstr(filename, ".WAD"))
        std::strcat(filename, ".WAD");
    if (!Exists(filename)) {
        std::printf("Warning: patch WAD file \"%s\" doesn't exist.  Ignored.\n", filename);
        return 1;
    }
    std::printf("Loading patch WAD file: %s...\n", filename);
    WadPtr fresh = ReadWadFile(filename, &why);
    if (fresh && std::memcmp(fresh->type, "PWAD", 4) != 0) {
        Fail(&why, "\"%s\" is not a patch WAD file", filename);
        FreeWadRecord(fresh);
        fresh = nullptr;
    }
    if (!fresh) {
        if (!error)
            ProgError("%s", why.c_str());
        *error = why;
        return 0;
    }
    // A file open under this name is read anew into its record; until the
    // merge has succeeded the record keeps the old file aside.
    WadPtr wad = OpenRecordNamed(filename);
    if (wad) {
        SwapContents(wad, fresh);
    } else {
        wad = fresh;
        fresh = nullptr;
        AppendRecord(wad);
    }

    // What the merge changes, so that a patch it cannot understand leaves
    // the master directory as it was.
    struct Change {
        MDirPtr node;
        WadPtr wadfile;
        Directory dir;
    };
    std::vector<Change> changed;
    MDirPtr last = MasterDir;
    while (last && last->next)
        last = last->next;
    const MDirPtr oldlast = last;

    // The first node of each name, so that finding an entry does not walk
    // the whole master directory (FindMasterDir's answer, kept up to date).
    std::unordered_map<uint64_t, MDirPtr> first;
    first.reserve(static_cast<std::size_t>(wad->dirsize) + 1024);
    for (MDirPtr m = MasterDir; m; m = m->next)
        first.emplace(NameKey(m->dir.name), m);

    const bool escape = IsTerminal(stdout);
    auto shown = [escape](const char name[8]) { return Printable(name, 8, escape); };
    int levelpending = 0;   // lumps of a replaced level still to come
    int newlevellumps = 0;  // lumps of a newly added level still to come
    MDirPtr mdir = nullptr;
    for (int32_t i = 0; i < wad->dirsize && ok; i++) {
        const Directory &entry = wad->directory[i];
        if (newlevellumps > 0) {
            // A level the master directory lacked: the lumps that follow its
            // marker are its own, whatever other levels hold lumps of the
            // same names.
            newlevellumps--;
            mdir = nullptr;
        } else if (levelpending == 0) {
            auto found = first.find(NameKey(entry.name));
            mdir = found == first.end() ? nullptr : found->second;
            if (!mdir) {
                std::printf("   [Adding new entry %s]\n", shown(entry.name).c_str());
                if (IsLevelMarkerName(entry.name)) {
                    while (i + 1 + newlevellumps < wad->dirsize &&
                           IsLevelLumpName(wad->directory[i + 1 + newlevellumps].name))
                        newlevellumps++;
                }
            } else if (IsLevelMarkerName(entry.name)) {
                std::printf("   [Updating level %s]\n", shown(entry.name).c_str());
                levelpending = 10;
            } else {
                std::printf("   [Updating entry %s]\n", shown(entry.name).c_str());
            }
        } else {
            mdir = mdir->next;
            if (!mdir || !SameName(mdir->dir.name, entry.name)) {
                Fail(&why, "%s\" is not an understandable PWAD file (error with %s)", filename,
                     shown(entry.name).c_str());
                ok = 0;
                break;
            }
            levelpending--;
        }
        if (!mdir) {
            mdir = static_cast<MDirPtr>(GetMemory(sizeof(MasterDirectory)));
            mdir->next = nullptr;
            if (last)
                last->next = mdir;
            else
                MasterDir = mdir;
            last = mdir;
            first.emplace(NameKey(entry.name), mdir);
        } else {
            changed.push_back({mdir, mdir->wadfile, mdir->dir});
        }
        mdir->wadfile = wad;
        mdir->dir = entry;
    }
    if (ok) {
        if (fresh)
            FreeWadRecord(fresh);  // the old contents of a record read anew
        return 1;
    }

    // Undo: the nodes changed get back what they held (in reverse order, so
    // a node changed twice ends as it was), the nodes added are dropped, and
    // the record gets its old file back (or goes).
    for (auto it = changed.rbegin(); it != changed.rend(); ++it) {
        it->node->wadfile = it->wadfile;
        it->node->dir = it->dir;
    }
    MDirPtr added = oldlast ? oldlast->next : MasterDir;
    if (oldlast)
        oldlast->next = nullptr;
    else
        MasterDir = nullptr;
    while (added) {
        MDirPtr next = added->next;
        FreeMemory(added);
        added = next;
    }
    if (fresh) {
        SwapContents(wad, fresh);
        FreeWadRecord(fresh);
    } else {
        UnlinkRecord(wad);
        FreeWadRecord(wad);
    }
    if (!error)
        ProgError("%s", why.c_str());
    *error = why;
    return 0;
}

void CloseUnusedWadFiles()
{
    WadPtr *link = &WadFileList;
    while (*link) {
        WadPtr wad = *link;
        MDirPtr m = MasterDir;
        while (m && m->wadfile != wad)
            m = m->next;
        if (!m) {
            *link = wad->next;
            FreeWadRecord(wad);
        } else {
            link = &wad->next;
        }
    }
}

void CloseWadFiles()
{
    WadPtr wad = WadFileList;
    WadFileList = nullptr;
    while (wad) {
        WadPtr next = wad->next;
        FreeWadRecord(wad);
        wad = next;
    }
    MDirPtr m = MasterDir;
    MasterDir = nullptr;
    while (m) {
        MDirPtr next = m->next;
        FreeMemory(m);
        m = next;
    }
}
