/*
 * Resolves the programs, source tree and WAD files from paths fixed at build time, checks that the
 * WADs exist, and makes per-test temporary directories and xvfb-run prefixes.
 */
#include "support/paths.h"

#include <cstdlib>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace testpaths {

std::string ZovekBin() { return ZOVEK_BIN; }
std::string ZovekNodesBin() { return ZOVEK_NODES_BIN; }
std::string SourceDir() { return ZOVEK_SOURCE_DIR; }

std::string FreedoomWad()
{
    struct stat st;
    // A failing stat gives an empty path, which the fixtures turn into a skipped test.
    if (stat(ZOVEK_FREEDOOM_WAD, &st) != 0)
        return "";
    return ZOVEK_FREEDOOM_WAD;
}

std::string Freedoom2Wad()
{
    std::string path = ZOVEK_FREEDOOM_WAD;
    const std::size_t slash = path.rfind('/');
    // Looks beside freedoom1.wad; with no slash the name stays relative.
    path = (slash == std::string::npos ? "" : path.substr(0, slash + 1)) + "freedoom2.wad";
    struct stat st;
    return stat(path.c_str(), &st) == 0 ? path : "";
}

std::string MakeTempDir()
{
    const char *base = std::getenv("TMPDIR");
    // An empty TMPDIR counts as unset; mkdtemp fills in the Xs in place.
    std::string templ = std::string(base && *base ? base : "/tmp") + "/zovek-test-XXXXXX";
    if (!mkdtemp(templ.data()))
        throw std::runtime_error("cannot create a temporary directory");
    return templ;
}

} // namespace testpaths

std::string testpaths::XvfbRun(const std::string &screen)
{
    // Starts at 100 plus 4 per pid step modulo 4000: pid 4003 gives 112.
    const int first = 100 + static_cast<int>(getpid() % 4000) * 4;
    return "xvfb-run -a -n " + std::to_string(first) + " -s '-screen 0 " + screen + "'";
}
