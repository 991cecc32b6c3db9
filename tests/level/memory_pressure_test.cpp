// The allocator under memory pressure: its single retry after the swap
// store has written the level arrays out.
#include <gtest/gtest.h>

#include "core/memory.h"
#include "level/swapmem.h"
#include "level_test_util.h"

using namespace leveltest;

namespace {

class MemoryTest : public LevelStoreTest {};

// A failed allocation swaps the level arrays out, reloads the needed ones and
// succeeds on the retry.
TEST_F(MemoryTest, FailedAllocationSwapsUnneededArraysOutAndRetries)
{
    MakeLevelArrays(2000, 3000, 3000, 3000, 500);  // 20000 + 42000 + 90000 + 12000 + 13000 bytes
    ObjectsNeeded(KIND_LINEDEF, KIND_VERTEX, 0);
    SetMemoryBudget(MemoryInUse() + 10000);

    void *block = GetFarMemory(40000);

    EXPECT_EQ(Things, nullptr);
    EXPECT_EQ(SideDefs, nullptr);
    EXPECT_EQ(Sectors, nullptr);
    EXPECT_TRUE(LineDefsIntact());
    EXPECT_TRUE(VertexesIntact());
    EXPECT_EQ(SwapFiles().size(), 3u);
    FreeFarMemory(block);

    SetMemoryBudget(0);
    ObjectsNeeded(KIND_THING, KIND_SIDEDEF, KIND_SECTOR, 0);
    EXPECT_TRUE(ThingsIntact());
    EXPECT_TRUE(SideDefsIntact());
    EXPECT_TRUE(SectorsIntact());
    EXPECT_TRUE(SwapFiles().empty());
}

// Resizing a needed level array under memory pressure: the swap store must
// not release the block that the retry resizes.
TEST_F(MemoryTest, ResizingANeededLevelArrayUnderPressureKeepsItsRecords)
{
    MakeLevelArrays(3000, 1000, 2000, 1000, 1000);
    ObjectsNeeded(KIND_THING, 0);
    SetMemoryBudget(MemoryInUse() + 1000);

    Things = static_cast<TPtr>(ResizeFarMemory(Things, (NumThings + 2000) * sizeof(Thing)));

    EXPECT_TRUE(ThingsIntact());
    EXPECT_EQ(LineDefs, nullptr);
    EXPECT_EQ(SideDefs, nullptr);
    EXPECT_EQ(SwapFiles().size(), 4u);
    SetMemoryBudget(0);
    ObjectsNeeded(KIND_LINEDEF, KIND_SIDEDEF, KIND_VERTEX, KIND_SECTOR, 0);
    EXPECT_TRUE(LineDefsIntact());
    EXPECT_TRUE(SideDefsIntact());
    EXPECT_TRUE(VertexesIntact());
    EXPECT_TRUE(SectorsIntact());
}

// When the needed arrays alone do not leave room, the retry fails too.
TEST_F(MemoryTest, NeededArraysThatDoNotFitEndInOutOfMemory)
{
    EXPECT_FATAL(
        {
            MakeLevelArrays(2000, 3000, 3000, 3000, 500);
            ObjectsNeeded(KIND_THING, KIND_LINEDEF, KIND_SIDEDEF, KIND_VERTEX, KIND_SECTOR, 0);
            SetMemoryBudget(MemoryInUse() + 10000);
            GetFarMemory(40000);
        },
        "out of memory \\(cannot allocate 40960 far bytes\\)");
    // The fatal error released the level: no swap file outlives the program.
    EXPECT_TRUE(SwapFiles().empty());
}

// Out of memory in the middle of reloading an array: its file is removed too.
TEST_F(MemoryTest, ReloadThatRunsOutOfMemoryLeavesNoSwapFile)
{
    EXPECT_FATAL(
        {
            MakeLevelArrays(2000, 3000, 3000, 3000, 500);
            ObjectsNeeded(0);
            FreeSomeMemory();
            SetMemoryBudget(MemoryInUse() + 10000);
            ObjectsNeeded(KIND_SIDEDEF, 0);
        },
        "out of memory \\(cannot allocate 90112 far bytes\\)");
    EXPECT_TRUE(SwapFiles().empty());
}

} // namespace
