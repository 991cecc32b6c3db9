// The rescue of a changed level on a fatal error: the five level arrays as
// they are, written to a new patch WAD beside the file a save would write.
// The BSP lumps are written empty; loading the file and saving the level
// builds them.
//
// This runs while the program is ending: it uses no allocation function of
// the program (the error may be that memory ran out), ends nothing, and
// only reports what happened.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <random>
#include <string>
#include <fcntl.h>
#include <unistd.h>

#include "core/options.h"
#include "level/levels.h"
#include "level/swapmem.h"
#include "platform/platform.h"
#include "wad/wads.h"

namespace {

constexpr std::size_t PATH_MAX_LEN = 4096;
// The part that makes the name unique: the X's become random capitals and
// digits (names stay upper case, as the program's names are).
constexpr char RESCUE_TAIL[] = "-RESCUE-XXXXXX.WAD";
constexpr int RESCUE_SUFFIX_LEN = 4;  // ".WAD"

// Creates a new file from the template, as mkstemp does: a random name,
// made and opened in one step (O_EXCL), so that it never replaces a file
// and no other process can take the name in between.  The file gets the
// permissions of a new file.  -1 (errno set) when none could be made.
int CreateUniqueFile(char *path)
{
    static const char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    char *x = path + std::strlen(path) - RESCUE_SUFFIX_LEN - 6;
    std::random_device random;
    for (int attempt = 0; attempt < 1000; attempt++) {
        for (int i = 0; i < 6; i++)
            x[i] = letters[random() % (sizeof letters - 1)];
        const int fd = open(path, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

struct Writer {
    std::FILE *file;
    long pos = 12;
    const char *error = nullptr;  // the first failure, in words

    void Bytes(const void *data, std::size_t size)
    {
        if (error || size == 0)
            return;
        if (std::fwrite(data, 1, size, file) != size)
            error = std::strerror(errno);
        pos += static_cast<long>(size);
    }
};

// Copies size bytes of a swap file to the rescue file.
void CopySwapFile(Writer &out, const char *name, std::size_t size)
{
    std::FILE *in = std::fopen(name, "rb");
    if (!in) {
        out.error = "a swap file could not be opened";
        return;
    }
    char piece[8192];
    while (size > 0 && !out.error) {
        const std::size_t n = size < sizeof piece ? size : sizeof piece;
        if (std::fread(piece, 1, n, in) != n) {
            out.error = "a swap file ended early";
            break;
        }
        out.Bytes(piece, n);
        size -= n;
    }
    std::fclose(in);
}

// Writes the records of one level array and fills its directory entry.
void WriteArray(Writer &out, int16_t kind, int16_t count, std::size_t recsize, Directory *entry)
{
    entry->start = static_cast<int32_t>(out.pos);
    const std::size_t size = count > 0 ? static_cast<std::size_t>(count) * recsize : 0;
    if (size > 0) {
        const void *block;
        const char *file;
        LocateLevelArray(kind, &block, &file);
        if (block)
            out.Bytes(block, size);
        else if (file)
            CopySwapFile(out, file, size);
        else if (!out.error)
            out.error = "a level array was neither in memory nor in a swap file";
    }
    entry->size = static_cast<int32_t>(size);
}

void Name(Directory *entry, const char *name)
{
    std::memset(entry->name, 0, sizeof entry->name);
    std::memcpy(entry->name, name, std::strlen(name));
}

// The file a save would write by default: the level's patch WAD, or
// "ExMy.WAD" (in the current directory) for a level from the main WAD,
// which is never written beside.  Its directory is taken in the case it has
// on disk (the program upper-cases names it is given).
void DefaultOutput(const char *levelname, std::string *dir, std::string *stem)
{
    const WadPtr wad = Level->wadfile;
    const bool fromMain = !wad || wad == WadFileList || std::memcmp(wad->type, "IWAD", 4) == 0 ||
                          std::strcmp(wad->filename, MainWad) == 0;
    const char *levelfile = fromMain ? nullptr : wad->filename;
    std::string path;
    if (levelfile && std::strlen(levelfile) <= 79)
        path = ResolveAnyCase(levelfile);
    else
        path = std::string(levelname) + ".WAD";
    const std::size_t slash = path.rfind('/');
    *dir = slash == std::string::npos ? "" : path.substr(0, slash + 1);
    std::string file = slash == std::string::npos ? path : path.substr(slash + 1);
    const std::size_t dot = file.rfind('.');
    *stem = dot == std::string::npos || dot == 0 ? file : file.substr(0, dot);
}

} // namespace

void RescueLevelData()
{
    if (!Level || !MadeChanges)
        return;
    char levelname[9] = {};
    std::memcpy(levelname, Level->dir.name, 8);

    std::string dir, stem;
    DefaultOutput(levelname, &dir, &stem);
    char path[PATH_MAX_LEN];
    if (dir.size() + stem.size() + sizeof RESCUE_TAIL > sizeof path) {
        plat::ConsolePrintf("\n\rThe unsaved changes to %s could not be rescued: the path of \"%s%s\" is too "
                            "long.\n\r", levelname, dir.c_str(), stem.c_str());
        std::fflush(stdout);
        return;
    }
    std::snprintf(path, sizeof path, "%s%s%s", dir.c_str(), stem.c_str(), RESCUE_TAIL);

    const int fd = CreateUniqueFile(path);
    std::FILE *file = fd >= 0 ? fdopen(fd, "wb") : nullptr;
    if (!file) {
        const int err = errno;
        if (fd >= 0) {
            close(fd);
            unlink(path);
        }
        // The message names the template, not the last name tried.
        std::snprintf(path, sizeof path, "%s%s%s", dir.c_str(), stem.c_str(), RESCUE_TAIL);
        plat::ConsolePrintf("\n\rThe unsaved changes to %s could not be rescued: \"%s\" could not be created "
                            "(%s).\n\r", levelname, path, std::strerror(err));
        std::fflush(stdout);
        return;
    }
    Writer out{file};
    uint8_t header[12] = {'P', 'W', 'A', 'D'};
    PutLE32(header + 4, 11);
    PutLE32(header + 8, 0);
    out.Bytes(header, sizeof header);
    out.pos = 12;

    Directory entries[11];
    std::memset(entries, 0, sizeof entries);
    std::memcpy(entries[0].name, Level->dir.name, 8);
    entries[0].start = 12;
    Directory *lump = entries + 1;
    for (int k = 0; k < 10; k++) {
        Name(&lump[k], LevelLumpNames[k]);
        lump[k].start = static_cast<int32_t>(out.pos);
    }
    WriteArray(out, KIND_THING, NumThings, sizeof(Thing), &lump[0]);
    WriteArray(out, KIND_LINEDEF, NumLineDefs, sizeof(LineDef), &lump[1]);
    WriteArray(out, KIND_SIDEDEF, NumSideDefs, sizeof(SideDef), &lump[2]);
    WriteArray(out, KIND_VERTEX, NumVertexes, sizeof(Vertex), &lump[3]);
    for (int k : {4, 5, 6})  // SEGS, SSECTORS, NODES
        lump[k].start = static_cast<int32_t>(out.pos);
    WriteArray(out, KIND_SECTOR, NumSectors, sizeof(Sector), &lump[7]);
    for (int k : {8, 9})  // REJECT, BLOCKMAP
        lump[k].start = static_cast<int32_t>(out.pos);

    const long dirstart = out.pos;
    for (const Directory &d : entries) {
        uint8_t record[16];
        PutLE32(record, d.start);
        PutLE32(record + 4, d.size);
        std::memcpy(record + 8, d.name, 8);
        out.Bytes(record, sizeof record);
    }
    PutLE32(header + 8, static_cast<int32_t>(dirstart));
    if (!out.error && std::fseek(file, 8, SEEK_SET) != 0)
        out.error = std::strerror(errno);
    out.Bytes(header + 8, 4);
    if (!out.error && (std::fflush(file) != 0 || fsync(fd) != 0))
        out.error = std::strerror(errno);
    if (std::fclose(file) != 0 && !out.error)
        out.error = std::strerror(errno);

    if (out.error) {
        unlink(path);
        plat::ConsolePrintf("\n\rThe unsaved changes to %s could not be rescued: writing \"%s\" failed (%s).\n\r",
                            levelname, path, out.error);
    } else {
        plat::ConsolePrintf("\n\rThe unsaved changes to %s were written to \"%s\".\n\r"
                            "Load it with -file and save the level: the save builds its nodes.\n\r",
                            levelname, path);
    }
    std::fflush(stdout);
}
