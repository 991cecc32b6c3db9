#include "support/paths.h"

#include <cstdlib>
#include <stdexcept>
#include <sys/stat.h>

namespace testpaths {

std::string ZovekBin() { return ZOVEK_BIN; }
std::string ZovekNodesBin() { return ZOVEK_NODES_BIN; }
std::string SourceDir() { return ZOVEK_SOURCE_DIR; }

std::string FreedoomWad()
{
    struct stat st;
    if (stat(ZOVEK_FREEDOOM_WAD, &st) != 0)
        return "";
    return ZOVEK_FREEDOOM_WAD;
}

std::string MakeTempDir()
{
    const char *base = std::getenv("TMPDIR");
    std::string templ = std::string(base && *base ? base : "/tmp") + "/zovek-test-XXXXXX";
    if (!mkdtemp(templ.data()))
        throw std::runtime_error("cannot create a temporary directory");
    return templ;
}

} // namespace testpaths
