// File services of the platform layer: safe temporary files, private
// temporary directories and file times.
#include "platform/platform.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace plat {

namespace {

// Writes the mkstemp/mkdtemp template "<temporary directory>/<prefix>XXXXXX"
// into name.  The directory is $TMPDIR, or /tmp.  False, with name empty
// (when it has room) and errno ENAMETOOLONG, when the path would not fit in
// namesize bytes.
bool TempTemplate(const char *prefix, char *name, std::size_t namesize)
{
    const char *dir = std::getenv("TMPDIR");
    if (!dir || !*dir)
        dir = "/tmp";
    std::size_t dirlen = std::strlen(dir);
    while (dirlen > 1 && dir[dirlen - 1] == '/')
        dirlen--;
    if (namesize == 0 || dirlen + 1 + std::strlen(prefix) + 6 + 1 > namesize) {
        if (namesize > 0)
            name[0] = '\0';
        errno = ENAMETOOLONG;
        return false;
    }
    std::snprintf(name, namesize, "%.*s/%sXXXXXX", static_cast<int>(dirlen), dir, prefix);
    return true;
}

} // namespace

// The file is made by mkstemp, which picks the name and creates the file in
// one step (mode 0600), so no other process can take the name in between.
// The directory is $TMPDIR, or /tmp.  When the path would not fit in
// namesize bytes, null is returned with errno set to ENAMETOOLONG; on any
// other failure name holds the path template that could not be created.
std::FILE *CreateTempFile(const char *prefix, char *name, std::size_t namesize)
{
    if (!TempTemplate(prefix, name, namesize))
        return nullptr;
    int fd = mkstemp(name);
    if (fd < 0) {
        int err = errno;
        TempTemplate(prefix, name, namesize);
        errno = err;
        return nullptr;
    }
    std::FILE *file = fdopen(fd, "wb");
    if (!file) {
        int err = errno;
        close(fd);
        unlink(name);
        errno = err;
        return nullptr;
    }
    return file;
}

bool FileModTime(const char *name, int64_t *when)
{
    struct stat st;
    if (stat(name, &st) != 0)
        return false;
    *when = static_cast<int64_t>(st.st_mtime);
    return true;
}

bool MakeTempDir(const char *prefix, char *name, std::size_t namesize)
{
    return TempTemplate(prefix, name, namesize) && mkdtemp(name) != nullptr;
}

} // namespace plat
