// The rescue of a changed level on a fatal error: the five level arrays as
// they are, written (by WriteLevelArraysWad, arrays_wad.cpp) to a new patch
// WAD beside the file a save would write.  The BSP lumps are written empty;
// loading the file and saving the level builds them.
//
// This runs while the program is ending: it uses no allocation function of
// the program (the error may be that memory ran out), ends nothing, and
// only reports what happened.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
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

// The file a save would write by default: the level's patch WAD, or
// "ExMy.WAD" or "MAPxx.WAD" (in the current directory) for a level from the
// main WAD, which is never written beside.  Its directory is taken in the case it has
// on disk (the program upper-cases names it is given).
void DefaultOutput(const Level &level, const char *levelname, std::string *dir, std::string *stem)
{
    const WadPtr wad = level.Marker->wadfile;
    const bool fromMain = !wad || wad == WadFileList || std::memcmp(wad->type, "IWAD", 4) == 0 ||
                          std::strcmp(wad->filename, Opt.MainWad) == 0;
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

void RescueLevelData(const Level &level)
{
    if (!level.Marker)
        return;
    char levelname[9] = {};
    std::memcpy(levelname, level.Marker->dir.name, 8);

    std::string dir, stem;
    DefaultOutput(level, levelname, &dir, &stem);
    char path[PATH_MAX_LEN];
    if (dir.size() + stem.size() + sizeof RESCUE_TAIL > sizeof path) {
        plat::ConsolePrintf("\n\rThe unsaved changes to %s could not be rescued: the path of \"%s%s\" is too "
                            "long.\n\r", levelname, dir.c_str(), stem.c_str());
        std::fflush(stdout);
        return;
    }
    std::snprintf(path, sizeof path, "%s%s%s", dir.c_str(), stem.c_str(), RESCUE_TAIL);

    const int fd = CreateUniqueFile(path);
    if (fd < 0) {
        const int err = errno;
        // The message names the template, not the last name tried.
        std::snprintf(path, sizeof path, "%s%s%s", dir.c_str(), stem.c_str(), RESCUE_TAIL);
        plat::ConsolePrintf("\n\rThe unsaved changes to %s could not be rescued: \"%s\" could not be created "
                            "(%s).\n\r", levelname, path, std::strerror(err));
        std::fflush(stdout);
        return;
    }
    LevelArrayData arrays[5];
    LocateLevelArrays(level, arrays);
    const char *error = nullptr;
    if (!WriteLevelArraysWad(fd, level.Marker->dir.name, arrays) || fsync(fd) != 0)
        error = std::strerror(errno);
    if (close(fd) != 0 && !error)
        error = std::strerror(errno);

    if (error) {
        unlink(path);
        plat::ConsolePrintf("\n\rThe unsaved changes to %s could not be rescued: writing \"%s\" failed (%s).\n\r",
                            levelname, path, error);
    } else {
        plat::ConsolePrintf("\n\rThe unsaved changes to %s were written to \"%s\".\n\r"
                            "Load it with -file and save the level: the save builds its nodes.\n\r",
                            levelname, path);
    }
    std::fflush(stdout);
}
