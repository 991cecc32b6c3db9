/*
 * Supports the level store tests. The fixture points TMPDIR at a fresh scratch directory before
 * swap is initialised, so every swap file lands there, and on teardown it restores the variable
 * and deletes the directory. MakeLevelArrays fills the five level arrays with records computed
 * only from each index. The Intact checks recompute those records and compare them byte by byte,
 * so they detect a lost, reordered or half-read array.
 */
#include "level_test_util.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <filesystem>
#include <unistd.h>

#include "core/memory.h"
#include "editor/session/session.h"
#include "level/swapmem.h"
#include "support/paths.h"

namespace leveltest {

void StdoutToStderr()
{
    // Flushes first so output buffered before the redirect is not written to standard error after
    // it.
    std::fflush(stdout);
    dup2(2, 1);
}

void LevelStoreTest::SetUp()
{
    // Records whether TMPDIR existed, so TearDown can restore it or unset it.
    if (const char *t = std::getenv("TMPDIR")) {
        hadtmpdir = true;
        oldtmpdir = t;
    }
    tmpdir = testpaths::MakeTempDir();
    // Must come before InitSwap so the swap store uses the scratch directory.
    setenv("TMPDIR", tmpdir.c_str(), 1);
    SetMemoryBudget(0);
    InitSwap();
}

void LevelStoreTest::TearDown()
{
    SetMemoryBudget(0);
    // Forgetting the level removes its swap files before the directory is deleted.
    Lv().Forget();
    ForgetWTextureNames();
    ForgetFTextureNames();
    if (hadtmpdir)
        setenv("TMPDIR", oldtmpdir.c_str(), 1);
    else
        unsetenv("TMPDIR");
    // Uses the error_code overload so a failed removal cannot throw out of TearDown.
    std::error_code ec;
    std::filesystem::remove_all(tmpdir, ec);
}

std::vector<std::string> LevelStoreTest::SwapFiles() const
{
    std::vector<std::string> names;
    for (const auto &entry : std::filesystem::directory_iterator(tmpdir)) {
        std::string name = entry.path().filename().string();
        if (name.rfind(SWAP_PREFIX, 0) == 0)
            names.push_back(name);
    }
    return names;
}

namespace {

template <typename T>
T *NewArray(int16_t count)
{
    // A count of zero or less yields nullptr, matching what Intact accepts for an empty array.
    return count > 0 ? static_cast<T *>(GetFarMemory(count * sizeof(T))) : nullptr;
}

// Each field is a different function of n, so a misplaced record shows; for example, n=5 gives
// {5,-5,15,1005,5}.
Thing ThingAt(int n) { return {int16_t(n), int16_t(-n), int16_t(n * 3), int16_t(1000 + n), int16_t(n & 31)}; }
LineDef LineDefAt(int n) { return {int16_t(n), int16_t(n + 1), 1, int16_t(n % 100), 0, int16_t(n), -1}; }
SideDef SideDefAt(int n)
{
    SideDef sd{int16_t(n), int16_t(n / 2), "UPPER", "LOWER", "MIDDLE", int16_t(n % 7)};
    // Writes "M" plus n mod 100000, at most six characters and a NUL, so it fits eight bytes.
    std::snprintf(sd.tex3, 8, "M%d", n % 100000);
    return sd;
}
Vertex VertexAt(int n) { return {int16_t(n * 2), int16_t(-n)}; }
Sector SectorAt(int n) { return {int16_t(n), int16_t(n + 128), "FLOOR", "CEIL", 160, 0, int16_t(n)}; }

template <typename T, typename F>
bool Intact(const T *array, int16_t count, F make)
{
    // A nullptr is accepted only when the count is zero.
    if (count > 0 && array == nullptr)
        return false;
    for (int n = 0; n < count; n++) {
        T want = make(n);
        if (std::memcmp(&array[n], &want, sizeof(T)) != 0)
            return false;
    }
    return true;
}

} // namespace

void MakeLevelArrays(int16_t things, int16_t linedefs, int16_t sidedefs, int16_t vertexes,
                     int16_t sectors)
{
    // Releases any earlier arrays and their swap files first.
    Lv().Forget();
    Lv().NumThings = things;
    Lv().Things = NewArray<Thing>(things);
    for (int n = 0; n < things; n++)
        Lv().Things[n] = ThingAt(n);
    Lv().NumLineDefs = linedefs;
    Lv().LineDefs = NewArray<LineDef>(linedefs);
    for (int n = 0; n < linedefs; n++)
        Lv().LineDefs[n] = LineDefAt(n);
    Lv().NumSideDefs = sidedefs;
    Lv().SideDefs = NewArray<SideDef>(sidedefs);
    for (int n = 0; n < sidedefs; n++)
        Lv().SideDefs[n] = SideDefAt(n);
    Lv().NumVertexes = vertexes;
    Lv().Vertexes = NewArray<Vertex>(vertexes);
    for (int n = 0; n < vertexes; n++)
        Lv().Vertexes[n] = VertexAt(n);
    Lv().NumSectors = sectors;
    Lv().Sectors = NewArray<Sector>(sectors);
    for (int n = 0; n < sectors; n++)
        Lv().Sectors[n] = SectorAt(n);
}

bool ThingsIntact() { return Intact(Lv().Things.data(), Lv().NumThings, ThingAt); }
bool LineDefsIntact() { return Intact(Lv().LineDefs.data(), Lv().NumLineDefs, LineDefAt); }
bool SideDefsIntact() { return Intact(Lv().SideDefs.data(), Lv().NumSideDefs, SideDefAt); }
bool VertexesIntact() { return Intact(Lv().Vertexes.data(), Lv().NumVertexes, VertexAt); }
bool SectorsIntact() { return Intact(Lv().Sectors.data(), Lv().NumSectors, SectorAt); }

} // namespace leveltest
