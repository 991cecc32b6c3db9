// The allocator under memory pressure: its single retry after the swap
// store has written the level arrays out.
#include <gtest/gtest.h>

#include "core/memory.h"
#include "editor/session/session.h"
#include "level/swapmem.h"
#include "level_test_util.h"

using namespace leveltest;

namespace {

class MemoryTest : public LevelStoreTest {};

// A failed allocation swaps every level array out and succeeds on the
// retry; each array comes back when it is next reached.
TEST_F(MemoryTest, FailedAllocationSwapsTheArraysOutAndRetries)
{
    MakeLevelArrays(2000, 3000, 3000, 3000, 500);  // 20000 + 42000 + 90000 + 12000 + 13000 bytes
    SetMemoryBudget(MemoryInUse() + 10000);

    void *block = GetFarMemory(40000);

    EXPECT_EQ(SwapFiles().size(), 5u);
    EXPECT_EQ(Lv().LineDefs.Store().Block(), nullptr);
    FreeFarMemory(block);
    SetMemoryBudget(0);
    EXPECT_TRUE(ThingsIntact());
    EXPECT_TRUE(LineDefsIntact());
    EXPECT_TRUE(SideDefsIntact());
    EXPECT_TRUE(VertexesIntact());
    EXPECT_TRUE(SectorsIntact());
    EXPECT_TRUE(SwapFiles().empty());
}

// Resizing a level array under memory pressure: the swap store must not
// release the block that the retry resizes.
TEST_F(MemoryTest, ResizingALevelArrayUnderPressureKeepsItsRecords)
{
    MakeLevelArrays(3000, 1000, 2000, 1000, 1000);
    SetMemoryBudget(MemoryInUse() + 1000);

    Lv().Things.Resize(static_cast<size_t>(Lv().NumThings) + 2000);

    EXPECT_FALSE(Lv().Things.Store().SwappedOut());
    EXPECT_EQ(SwapFiles().size(), 4u);
    EXPECT_TRUE(ThingsIntact());
    SetMemoryBudget(0);
    EXPECT_TRUE(LineDefsIntact());
    EXPECT_TRUE(SideDefsIntact());
    EXPECT_TRUE(VertexesIntact());
    EXPECT_TRUE(SectorsIntact());
}

// Arrays held in memory stay where they are through a failed allocation
// (pointers to their records stay good); the others go to disk.
TEST_F(MemoryTest, HeldArraysStayInMemoryUnderPressure)
{
    MakeLevelArrays(2000, 3000, 3000, 3000, 500);
    {
        const HeldInMemory held(Lv(), {KIND_LINEDEF, KIND_VERTEX});
        const LineDef *lines = Lv().LineDefs.Store().Block() ? Lv().LineDefs.data() : nullptr;
        ASSERT_NE(lines, nullptr);
        SetMemoryBudget(MemoryInUse() + 10000);
        void *block = GetFarMemory(20000);
        EXPECT_EQ(Lv().LineDefs.Store().Block(), lines);
        EXPECT_FALSE(Lv().Vertexes.Store().SwappedOut());
        EXPECT_EQ(SwapFiles().size(), 3u);
        FreeFarMemory(block);
        SetMemoryBudget(0);
    }
    FreeSomeMemory();
    EXPECT_EQ(SwapFiles().size(), 5u);
    EXPECT_TRUE(LineDefsIntact());
    EXPECT_TRUE(VertexesIntact());
}

// When even the level's arrays on disk do not leave room, the retry fails too.
TEST_F(MemoryTest, AllocationThatDoesNotFitEndsInOutOfMemory)
{
    EXPECT_FATAL(
        {
            MakeLevelArrays(2000, 3000, 3000, 3000, 500);
            SetMemoryBudget(MemoryInUse() + 10000);
            GetFarMemory(400000);
        },
        "out of memory \\(cannot allocate 401408 far bytes\\)");
    // The fatal error released the level: no swap file outlives the program.
    EXPECT_TRUE(SwapFiles().empty());
}

// Out of memory in the middle of reading an array back, even with the others
// sent to disk again: its file is removed too.
TEST_F(MemoryTest, ReloadThatRunsOutOfMemoryLeavesNoSwapFile)
{
    EXPECT_FATAL(
        {
            MakeLevelArrays(2000, 3000, 3000, 3000, 500);
            FreeSomeMemory();
            EXPECT_TRUE(VertexesIntact());
            SetMemoryBudget(MemoryInUse() + 10000);
            SideDefsIntact();
        },
        "out of memory \\(cannot allocate 90112 far bytes\\)");
    EXPECT_TRUE(SwapFiles().empty());
}

} // namespace
