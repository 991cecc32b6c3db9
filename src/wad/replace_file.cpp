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
    PendingReplacement.clear();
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

} // namespace

std::FILE *CreateReplacementFile(const char *path, std::string *error)
{
    RegisterCleanUp(CLEANUP_RELEASE, RemovePendingReplacement);
    std::string temp = std::string(path) + ".XXXXXX";
    const int fd = mkstemp(temp.data());
    std::FILE *file = fd >= 0 ? fdopen(fd, "w+b") : nullptr;
    if (!file) {
        if (fd >= 0) {
            close(fd);
            unlink(temp.c_str());
        }
        Failed(error, Quoted("Unable to open file", path));
        return nullptr;
    }
    PendingReplacement = temp;
    // The permissions a new file gets, not mkstemp's private ones.
    const mode_t mask = umask(0);
    umask(mask);
    fchmod(fd, 0666 & ~mask);
    return file;
}

Bool CommitReplacementFile(std::FILE *file, const char *path, std::string *error)
{
    const std::string temp = PendingReplacement;
    const bool flushed = std::fflush(file) == 0 && fsync(fileno(file)) == 0;
    if (std::fclose(file) != 0 || !flushed) {
        RemovePendingReplacement();
        Failed(error, "error writing to file");
        return 0;
    }
    PendingReplacement.clear();
    if (std::rename(temp.c_str(), path) != 0) {
        unlink(temp.c_str());
        Failed(error, Quoted("Unable to open file", path));
        return 0;
    }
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
