// The five level arrays as a patch WAD with empty BSP lumps, written with
// system calls alone: the rescue on a fatal error, the editor's autosave
// and its write on a hang-up signal share it.  Nothing here allocates, and
// every call it makes may be made in a signal handler.
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

#include "level/levels.h"
#include "level/swapmem.h"

namespace {

constexpr int16_t Kinds[5] = {KIND_THING, KIND_LINEDEF, KIND_SIDEDEF, KIND_VERTEX, KIND_SECTOR};
constexpr int32_t RecordSizes[5] = {sizeof(Thing), sizeof(LineDef), sizeof(SideDef), sizeof(Vertex), sizeof(Sector)};
// Where each array goes among the ten lumps (THINGS .. BLOCKMAP).
constexpr int LumpOf[5] = {0, 1, 2, 3, 7};

void Put32(uint8_t *p, uint32_t v)
{
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
    p[2] = static_cast<uint8_t>(v >> 16);
    p[3] = static_cast<uint8_t>(v >> 24);
}

bool WriteAll(int fd, const void *data, std::size_t size)
{
    const char *p = static_cast<const char *>(data);
    while (size > 0) {
        const ssize_t n = write(fd, p, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            if (n == 0)
                errno = EIO;
            return false;
        }
        p += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

// Copies size bytes from the start of a swap file.
bool CopyFile(int fd, const char *name, std::size_t size)
{
    const int in = open(name, O_RDONLY | O_CLOEXEC);
    if (in < 0)
        return false;
    char piece[4096];
    bool ok = true;
    while (ok && size > 0) {
        const std::size_t want = size < sizeof piece ? size : sizeof piece;
        const ssize_t n = read(in, piece, want);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            errno = EIO;  // the file ended early
            ok = false;
            break;
        }
        ok = WriteAll(fd, piece, static_cast<std::size_t>(n));
        size -= static_cast<std::size_t>(n);
    }
    const int err = errno;
    close(in);
    errno = err;
    return ok;
}

} // namespace

void LocateLevelArrays(const Level &level, LevelArrayData arrays[5])
{
    const int16_t counts[5] = {level.NumThings, level.NumLineDefs, level.NumSideDefs, level.NumVertexes, level.NumSectors};
    for (int k = 0; k < 5; k++) {
        arrays[k].count = counts[k] > 0 ? counts[k] : 0;
        LocateLevelArray(*level.Store(Kinds[k]), &arrays[k].block, &arrays[k].file);
    }
}

bool WriteLevelArraysWad(int fd, const char *marker, const LevelArrayData arrays[5])
{
    // Every size is known beforehand: the file is written front to back,
    // header first, with no seek.
    uint32_t sizes[10] = {};
    for (int k = 0; k < 5; k++) {
        if (arrays[k].count < 0 || arrays[k].count > 32767 ||
            (arrays[k].count > 0 && !arrays[k].block && !arrays[k].file)) {
            errno = EINVAL;
            return false;
        }
        sizes[LumpOf[k]] = static_cast<uint32_t>(arrays[k].count) * static_cast<uint32_t>(RecordSizes[k]);
    }
    uint32_t pos = 12;
    uint8_t dir[11][16] = {};
    Put32(dir[0], pos);
    std::memcpy(dir[0] + 8, marker, strnlen(marker, 8));
    for (int l = 0; l < 10; l++) {
        Put32(dir[l + 1], pos);
        Put32(dir[l + 1] + 4, sizes[l]);
        std::memcpy(dir[l + 1] + 8, LevelLumpNames[l], strnlen(LevelLumpNames[l], 8));
        pos += sizes[l];
    }
    uint8_t header[12] = {'P', 'W', 'A', 'D'};
    Put32(header + 4, 11);
    Put32(header + 8, pos);
    if (!WriteAll(fd, header, sizeof header))
        return false;
    for (int k = 0; k < 5; k++) {
        const std::size_t size = sizes[LumpOf[k]];
        if (size == 0)
            continue;
        const bool ok = arrays[k].block ? WriteAll(fd, arrays[k].block, size) : CopyFile(fd, arrays[k].file, size);
        if (!ok)
            return false;
    }
    return WriteAll(fd, dir, sizeof dir);
}
