// Writing a file that takes the place of another only once it is complete,
// and writing a WAD directory.
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "wad/wads.h"

namespace {

// The file being written; removed if the program ends before it is
// complete (a fatal error while writing).
std::string PendingReplacement;

void RemovePendingReplacement()
{
    if (!PendingReplacement.empty())
        unlink(PendingReplacement.c_str());
}

} // namespace

std::FILE *CreateReplacementFile(const char *path)
{
    static bool registered = false;
    if (!registered) {
        std::atexit(RemovePendingReplacement);
        registered = true;
    }
    std::string temp = std::string(path) + ".XXXXXX";
    const int fd = mkstemp(temp.data());
    std::FILE *file = fd >= 0 ? fdopen(fd, "w+b") : nullptr;
    if (!file) {
        if (fd >= 0) {
            close(fd);
            unlink(temp.c_str());
        }
        ProgError("Unable to open file \"%s\"", path);
    }
    PendingReplacement = temp;
    // The permissions a new file gets, not mkstemp's private ones.
    const mode_t mask = umask(0);
    umask(mask);
    fchmod(fd, 0666 & ~mask);
    return file;
}

void CommitReplacementFile(std::FILE *file, const char *path)
{
    const std::string temp = PendingReplacement;
    if (std::fflush(file) != 0 || fsync(fileno(file)) != 0 || std::fclose(file) != 0) {
        unlink(temp.c_str());
        PendingReplacement.clear();
        ProgError("error writing to file");
    }
    PendingReplacement.clear();
    if (std::rename(temp.c_str(), path) != 0) {
        unlink(temp.c_str());
        ProgError("Unable to open file \"%s\"", path);
    }
}

void DiscardReplacementFile(std::FILE *file)
{
    std::fclose(file);
    RemovePendingReplacement();
    PendingReplacement.clear();
}

void WriteDirectory(std::FILE *file, const Directory *dir, long count)
{
    uint8_t record[16];
    for (long k = 0; k < count; k++) {
        PutLE32(record, dir[k].start);
        PutLE32(record + 4, dir[k].size);
        std::memcpy(record + 8, dir[k].name, 8);
        WriteBytes(file, record, sizeof record);
    }
}
