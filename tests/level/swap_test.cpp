// The swap store: arrays to disk and back, declarations, file safety and the
// fatal file errors.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>

#include "core/memory.h"
#include "level/swapmem.h"
#include "level_test_util.h"

using namespace leveltest;

namespace {

class SwapTest : public LevelStoreTest {};

TEST_F(SwapTest, ObjectsNeededReloadsExactlyTheDeclaredArrays)
{
    MakeLevelArrays(100, 200, 300, 400, 50);
    ObjectsNeeded(0);
    FreeSomeMemory();
    EXPECT_EQ(SwapFiles().size(), 5u);
    for (char *h : {ThingsH, LineDefsH, SideDefsH, VertexesH, SectorsH}) {
        EXPECT_EQ(std::string(h).rfind(tmpdir + "/" + SWAP_PREFIX, 0), 0u) << h;
        struct stat st;
        ASSERT_EQ(stat(h, &st), 0) << h;
        EXPECT_EQ(st.st_mode & 0777, 0600u) << h;
    }
    EXPECT_EQ(std::filesystem::file_size(SideDefsH), 300u * sizeof(SideDef));

    ObjectsNeeded(KIND_SEG, KIND_NODE, KIND_REJECT, 0);
    EXPECT_EQ(SwapFiles().size(), 5u);

    std::string linedefsfile = LineDefsH;
    ObjectsNeeded(KIND_LINEDEF, KIND_VERTEX, 0);
    EXPECT_TRUE(LineDefsIntact());
    EXPECT_TRUE(VertexesIntact());
    EXPECT_STREQ(LineDefsH, "...");
    EXPECT_STREQ(VertexesH, "...");
    EXPECT_FALSE(std::filesystem::exists(linedefsfile));
    EXPECT_EQ(Things, nullptr);
    EXPECT_EQ(SideDefs, nullptr);
    EXPECT_EQ(Sectors, nullptr);
    EXPECT_EQ(SwapFiles().size(), 3u);
    EXPECT_EQ(NeedThings, 0);
    EXPECT_EQ(NeedLineDefs, 1);

    // Declarations replace each other; a list ends at the first value <= 0.
    ObjectsNeeded(KIND_THING, -1, KIND_SECTOR, 0);
    EXPECT_TRUE(ThingsIntact());
    EXPECT_EQ(Sectors, nullptr);
    EXPECT_EQ(NeedLineDefs, 0);
}

TEST_F(SwapTest, FreeSomeMemoryCompactsTheNeededArraysAndSkipsEmptyKinds)
{
    MakeLevelArrays(0, 200, 3000, 400, 0);  // SideDefs span several 32 KiB pieces
    ObjectsNeeded(KIND_SIDEDEF, KIND_THING, 0);
    FreeSomeMemory();
    EXPECT_EQ(SwapFiles().size(), 2u);  // LineDefs and Vertices; no file for empty kinds
    EXPECT_STREQ(ThingsH, "...");
    EXPECT_STREQ(SectorsH, "...");
    EXPECT_STREQ(SideDefsH, "...");
    EXPECT_TRUE(SideDefsIntact());
    ObjectsNeeded(KIND_THING, KIND_LINEDEF, KIND_SIDEDEF, KIND_VERTEX, KIND_SECTOR, 0);
    EXPECT_TRUE(LineDefsIntact());
    EXPECT_TRUE(VertexesIntact());
    EXPECT_TRUE(SwapFiles().empty());
}

TEST_F(SwapTest, SwapInOfAnUnswappedHandleGivesNothing)
{
    SwapHandle h = "...";
    EXPECT_EQ(SwapIn(h, 100), nullptr);
}

// Forgetting a level removes its swap files without reading them back, so it
// needs no memory.
TEST_F(SwapTest, ForgetLevelDataRemovesSwapFilesWithoutMemory)
{
    std::size_t before = MemoryInUse();
    MakeLevelArrays(100, 200, 300, 400, 50);
    ObjectsNeeded(KIND_THING, 0);
    FreeSomeMemory();
    SetMemoryBudget(MemoryInUse());
    ForgetLevelData();
    EXPECT_TRUE(SwapFiles().empty());
    for (char *h : {ThingsH, LineDefsH, SideDefsH, VertexesH, SectorsH})
        EXPECT_STREQ(h, "...");
    EXPECT_EQ(NumThings + NumLineDefs + NumSideDefs + NumVertexes + NumSectors, 0);
    EXPECT_EQ(Things, nullptr);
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
            std::remove(ThingsH);
            ObjectsNeeded(KIND_THING, 0);
        },
        "error opening temporary file \".*\\{RIX\\}.*\"");
    // The swap file was cut short.
    EXPECT_FATAL(
        {
            MakeLevelArrays(4000, 0, 0, 0, 0);
            FreeSomeMemory();
            std::filesystem::resize_file(ThingsH, 32768 + 10);
            ObjectsNeeded(KIND_THING, 0);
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
    EXPECT_EQ(std::strlen(ThingsH), 127u);
    ObjectsNeeded(KIND_THING, 0);
    EXPECT_TRUE(ThingsIntact());
}

} // namespace
