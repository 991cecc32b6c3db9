// The synthetic levels of the scaling benchmarks are sound levels of the
// size asked for: the checker finds nothing in them, and the Sector seen
// from the middle of each room and corridor is that room or corridor.
#include <cstdlib>

#include "editor/ops/checker.h"
#include "editor/ops/selection.h"
#include "editor/session/session.h"
#include "editor_fixture.h"
#include "support/synthetic_level.h"

using namespace edittest;

namespace {

TEST(SyntheticLevel, SizesComeWithinOnePercentOfTheTarget)
{
    for (int32_t target : {5000, 10000, 15000, 20000, 25000}) {
        const synthetic::Level level = synthetic::GridOfRooms(target);
        const auto lines = static_cast<int32_t>(level.linedefs.size());
        EXPECT_LE(std::abs(lines - target), target / 100) << target;
        EXPECT_EQ(lines, synthetic::LineDefsOfGrid(level.rows, level.cols));
        EXPECT_LE(level.cols, 2 * level.rows);
        EXPECT_LE(level.sidedefs.size(), 32767u) << target;
        EXPECT_LE(level.vertexes.size(), 32767u) << target;
    }
}

class SyntheticLevelChecks : public OpTest {};

TEST_F(SyntheticLevelChecks, TheCheckerFindsNothingAndSidesFaceTheirSectors)
{
    const synthetic::Level level = synthetic::GridOfRooms(3, 4);
    synthetic::LoadIntoArrays(level);
    EXPECT_EQ(BrokenReferences(), "");
    EXPECT_TRUE(ReferenceFaults(Lv()).empty());
    EXPECT_TRUE(FindOpenSectors(Lv()).empty());
    EXPECT_TRUE(FindOverlappingLineDefs(Lv()).empty());
    EXPECT_TRUE(FindMissingTextures(Lv()).empty());
    for (int16_t repair = 0; repair < NUM_REPAIRS; repair++)
        EXPECT_TRUE(CollectRepair(Lv(), repair).empty()) << RepairQuestion(repair, 0);
    // 12 rooms, 3 x 3 corridors to the right, 2 x 4 upward.
    EXPECT_EQ(Lv().NumSectors, 12 + 9 + 8);
    EXPECT_EQ(Lv().NumLineDefs, synthetic::LineDefsOfGrid(3, 4));
    // Rooms are 192 wide on a grid of 256 centred on (0, 0): room (r, c)
    // spans x from -512 + 256 c, y from -384 + 256 r.  A point beside the
    // pillar lies in the room; the middle of a gap, in its corridor.
    for (int r = 0; r < 3; r++)
        for (int c = 0; c < 4; c++) {
            const int x0 = -512 + 256 * c, y0 = -384 + 256 * r;
            EXPECT_EQ(GetCurObject(Lv(), KIND_SECTOR, x0 + 20, y0 + 96, x0 + 20, y0 + 96), r * 4 + c);
            if (c < 3) {
                EXPECT_EQ(GetCurObject(Lv(), KIND_SECTOR, x0 + 224, y0 + 96, x0 + 224, y0 + 96), 12 + r * 3 + c);
            }
            if (r < 2) {
                EXPECT_EQ(GetCurObject(Lv(), KIND_SECTOR, x0 + 96, y0 + 224, x0 + 96, y0 + 224), 21 + r * 4 + c);
            }
            // Inside the pillar: no Sector.
            EXPECT_EQ(GetCurObject(Lv(), KIND_SECTOR, x0 + 96, y0 + 96, x0 + 96, y0 + 96), -1);
        }
    // Things: a bonus a room and the player's start in the first.
    EXPECT_EQ(Lv().NumThings, 13);
    EXPECT_EQ(Lv().Things[1].type, 1);
    EXPECT_EQ(GetCurObject(Lv(), KIND_SECTOR, Lv().Things[1].xpos, Lv().Things[1].ypos, Lv().Things[1].xpos, Lv().Things[1].ypos), 0);
}

} // namespace
