// The swap store: arrays to disk and back when reached, file safety and the
// fatal file errors.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>

#include "core/memory.h"
#include "editor/session/session.h"
#include "level/level_view.h"
#include "level/swapmem.h"
#include "level_test_util.h"

using namespace leveltest;

namespace {

class SwapTest : public LevelStoreTest {};

constexpr int16_t Kinds[] = {KIND_THING, KIND_LINEDEF, KIND_SIDEDEF, KIND_VERTEX, KIND_SECTOR};

// Swapping writes every array to a file of its own; reaching an array reads
// back that one alone.
TEST_F(SwapTest, ReachingAnArrayReadsBackThatArrayAlone)
{
    MakeLevelArrays(100, 200, 300, 400, 50);
    FreeSomeMemory();
    EXPECT_EQ(SwapFiles().size(), 5u);
    for (int16_t kind : Kinds) {
        const LevelArrayStore &a = *Lv().Store(kind);
        EXPECT_EQ(a.Block(), nullptr);
        const std::string h = a.SwapFile();
        EXPECT_EQ(h.rfind(tmpdir + "/" + SWAP_PREFIX, 0), 0u) << h;
        struct stat st;
        ASSERT_EQ(stat(h.c_str(), &st), 0) << h;
        EXPECT_EQ(st.st_mode & 0777, 0600u) << h;
    }
    EXPECT_EQ(std::filesystem::file_size(Lv().SideDefs.Store().SwapFile()), 300u * sizeof(SideDef));

    const std::string linedefsfile = Lv().LineDefs.Store().SwapFile();
    EXPECT_TRUE(LineDefsIntact());
    EXPECT_TRUE(VertexesIntact());
    EXPECT_FALSE(Lv().LineDefs.Store().SwappedOut());
    EXPECT_FALSE(Lv().Vertexes.Store().SwappedOut());
    EXPECT_FALSE(std::filesystem::exists(linedefsfile));
    for (const LevelArrayStore *a : {&Lv().Things.Store(), &Lv().SideDefs.Store(), &Lv().Sectors.Store()})
        EXPECT_TRUE(a->SwappedOut());
    EXPECT_EQ(SwapFiles().size(), 3u);

    // A read-only view reads back what it shows.
    const LevelView view = ViewOf(Lv());
    EXPECT_EQ(view.sectors.size(), 50u);
    EXPECT_EQ(view.sidedefs.size(), 300u);
    EXPECT_EQ(SwapFiles().size(), 1u);  // the Things
    EXPECT_TRUE(ThingsIntact());
    EXPECT_TRUE(SwapFiles().empty());
}

TEST_F(SwapTest, EmptyKindsGetNoFileAndLargeArraysComeBackWhole)
{
    MakeLevelArrays(0, 200, 3000, 400, 0);  // SideDefs span several 32 KiB pieces
    FreeSomeMemory();
    EXPECT_EQ(SwapFiles().size(), 3u);
    EXPECT_FALSE(Lv().Things.Store().SwappedOut());
    EXPECT_FALSE(Lv().Sectors.Store().SwappedOut());
    EXPECT_EQ(Lv().Things.data(), nullptr);
    EXPECT_TRUE(SideDefsIntact());
    EXPECT_TRUE(LineDefsIntact());
    EXPECT_TRUE(VertexesIntact());
    EXPECT_TRUE(SwapFiles().empty());
}

// Two levels swap and come back each on its own.
TEST_F(SwapTest, EveryLevelSwapsItsOwnArrays)
{
    MakeLevelArrays(100, 200, 300, 400, 50);
    Level other;
    other.NumVertexes = 3;
    other.Vertexes.Resize(3);
    for (int i = 0; i < 3; i++)
        other.Vertexes[i] = {static_cast<int16_t>(7 * i), 9};
    FreeSomeMemory();
    EXPECT_EQ(SwapFiles().size(), 6u);
    EXPECT_TRUE(other.Vertexes.Store().SwappedOut());
    EXPECT_EQ(other.Vertexes[2].x, 14);
    EXPECT_TRUE(VertexesIntact());
    EXPECT_EQ(SwapFiles().size(), 4u);
}

// Forgetting a level removes its swap files without reading them back, so it
// needs no memory.
TEST_F(SwapTest, ForgetLevelDataRemovesSwapFilesWithoutMemory)
{
    std::size_t before = MemoryInUse();
    MakeLevelArrays(100, 200, 300, 400, 50);
    FreeSomeMemory();
    SetMemoryBudget(MemoryInUse());
    Lv().Forget();
    EXPECT_TRUE(SwapFiles().empty());
    for (int16_t kind : Kinds)
        EXPECT_FALSE(Lv().Store(kind)->SwappedOut());
    EXPECT_EQ(Lv().NumThings + Lv().NumLineDefs + Lv().NumSideDefs + Lv().NumVertexes + Lv().NumSectors, 0);
    EXPECT_EQ(Lv().Things.Store().Block(), nullptr);
    EXPECT_EQ(MemoryInUse(), before);
}

TEST_F(SwapTest, FileProblemsAreFatal)
{
    // The temporary directory does not exist.
    EXPECT_FATAL(
        {
            MakeLevelArrays(10, 0, 0, 0, 0);
            setenv("TMPDIR", (tmpdir + "/missing").c_str(), 1);
            FreeSomeMemory();
        },
        "error creating temporary file \".*/missing/\\{RIX\\}XXXXXX\"");
    // Its path leaves no room for a name in the 128-character handle.
    EXPECT_FATAL(
        {
            MakeLevelArrays(10, 0, 0, 0, 0);
            setenv("TMPDIR", ("/" + std::string(120, 'd')).c_str(), 1);
            FreeSomeMemory();
        },
        "cannot create a temporary file name \\(the temporary directory's path is longer than 115");
    // The swap file vanished.
    EXPECT_FATAL(
        {
            MakeLevelArrays(10, 0, 0, 0, 0);
            FreeSomeMemory();
            std::remove(Lv().Things.Store().SwapFile());
            ThingsIntact();
        },
        "error opening temporary file \".*\\{RIX\\}.*\"");
    // The swap file was cut short.
    EXPECT_FATAL(
        {
            MakeLevelArrays(4000, 0, 0, 0, 0);
            FreeSomeMemory();
            std::filesystem::resize_file(Lv().Things.Store().SwapFile(), 32768 + 10);
            ThingsIntact();
        },
        "error reading from temporary file \".*\\{RIX\\}.*\"");
}

TEST_F(SwapTest, PathThatFitsTheHandleExactlyIsAccepted)
{
    // 115 characters of directory, "/", "{RIX}", 6 unique characters: 127.
    std::string dir = tmpdir + "/" + std::string(115 - tmpdir.size() - 1, 'd');
    ASSERT_EQ(dir.size(), 115u);
    std::filesystem::create_directory(dir);
    setenv("TMPDIR", dir.c_str(), 1);
    MakeLevelArrays(10, 0, 0, 0, 0);
    FreeSomeMemory();
    EXPECT_EQ(std::strlen(Lv().Things.Store().SwapFile()), 127u);
    EXPECT_TRUE(ThingsIntact());
}

} // namespace
