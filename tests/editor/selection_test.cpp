// Selection lists, picking at a box and selecting inside a box.

#include <gtest/gtest.h>

#include "editor/ops/selection.h"
#include "editor/session/session.h"
#include "editor_fixture.h"
#include "support/fatal.h"

using namespace edittest;

namespace {

class SelectionTest : public OpTest {};

// Square room 0 (0,0)-(128,128), drawn clockwise so that its sidedef1s face in.
void MakeSquare(int16_t extra_sectors = 0)
{
    MakeLevel({{0, 0}, {0, 128}, {128, 128}, {128, 0}}, {{0, 1, 0, -1}, {1, 2, 0, -1}, {2, 3, 0, -1}, {3, 0, 0, -1}},
              static_cast<int16_t>(1 + extra_sectors));
}

TEST_F(SelectionTest, ListsKeepNewNumbersInFrontAndEachOnce)
{
    SelPtr list = nullptr;
    for (int16_t n : {3, 5, 0})
        SelectObject(&list, n);
    EXPECT_EQ(Numbers(list), (std::vector<int16_t>{0, 5, 3}));
    EXPECT_EQ(IsSelected(list, 5), 1);
    EXPECT_EQ(IsSelected(list, 4), 0);
    UnSelectObject(&list, 4);  // absent: nothing happens
    EXPECT_EQ(Numbers(list), (std::vector<int16_t>{0, 5, 3}));
    UnSelectObject(&list, 5);
    EXPECT_EQ(Numbers(list), (std::vector<int16_t>{0, 3}));
    UnSelectObject(&list, 0);
    UnSelectObject(&list, 3);
    EXPECT_EQ(list, nullptr);
    SelectObject(&list, 7);
    ForgetSelection(&list);
    EXPECT_EQ(list, nullptr);
    EXPECT_FATAL(SelectObject(&list, -1), "BUG: SelectObject called with -1");
    EXPECT_FATAL(UnSelectObject(&list, -2), "BUG: UnSelectObject called with -2");
}

TEST_F(SelectionTest, MaxObjectNumbers)
{
    MakeSquare(2);
    const struct {
        int16_t kind, max;
    } cases[] = {{KIND_THING, -1}, {KIND_LINEDEF, 3}, {KIND_SIDEDEF, 3}, {KIND_VERTEX, 3}, {KIND_SEG, 0},
                 {KIND_SSECTOR, 0}, {KIND_NODE, -1}, {KIND_SECTOR, 2}, {KIND_REJECT, -1}, {0, -1}};
    for (const auto &k : cases)
        EXPECT_EQ(GetMaxObjectNum(Lv(), k.kind), k.max) << "kind " << k.kind;
}

TEST_F(SelectionTest, PointsAndLineDefsAtABox)
{
    MakeLevel({{10, 10}, {20, 20}, {-100, 50}, {100, 50}}, {{2, 3, 0, -1}, {0, 1, 0, -1}}, 1,
              {{10, 10, 0, 1, 7}, {20, 20, 0, 1, 7}});
    const struct {
        int16_t kind;
        int32_t x0, y0, x1, y1;
        int16_t found;
    } cases[] = {
        {KIND_THING, 0, 0, 30, 30, 0},      // two Things in the box: the lower number
        {KIND_THING, 30, 30, 0, 0, 0},      // corners the other way round
        {KIND_THING, 15, 15, 20, 20, 1},    // edges count
        {KIND_THING, 21, 21, 40, 40, -1},
        {KIND_VERTEX, 30, 30, 0, 0, 0},
        {KIND_VERTEX, 20, 20, 25, 25, 1},
        {KIND_LINEDEF, -5, 45, 5, 55, 0},   // passes through, both ends outside
        {KIND_LINEDEF, 12, 12, 14, 14, 1},
        {KIND_LINEDEF, 200, 200, 300, 300, -1},
        {KIND_SIDEDEF, 0, 0, 30, 30, -1},
    };
    for (const auto &k : cases)
        EXPECT_EQ(GetCurObject(Lv(), k.kind, k.x0, k.y0, k.x1, k.y1), k.found)
            << "kind " << k.kind << " box " << k.x0 << "," << k.y0;
    // The LineDef through the box is found but not selected with it.
    SelPtr in = SelectObjectsInBox(Lv(), KIND_LINEDEF, -5, 45, 5, 55);
    EXPECT_EQ(in, nullptr);
    in = SelectObjectsInBox(Lv(), KIND_THING, 30, 30, 0, 0);
    EXPECT_EQ(Numbers(in), (std::vector<int16_t>{1, 0}));
    ForgetSelection(&in);
    in = SelectObjectsInBox(Lv(), KIND_LINEDEF, -100, 0, 100, 50);
    EXPECT_EQ(Numbers(in), (std::vector<int16_t>{1, 0}));
    ForgetSelection(&in);
}

TEST_F(SelectionTest, SectorUnderAPoint)
{
    // A diamond cut in two along y = 0: Sector 0 above, Sector 1 below.
    MakeLevel({{0, 0}, {64, 64}, {128, 0}, {64, -64}},
              {{0, 1, 0, -1}, {1, 2, 0, -1}, {2, 0, 0, 1}, {2, 3, 1, -1}, {3, 0, 1, -1}}, 2);
    const struct {
        int32_t x, y;
        int16_t sector;
    } cases[] = {
        {64, 20, 0},
        {64, -20, 1},
        {32, 0, 0},     // the ray passes through Vertex (128, 0): the LineDef leaving it upward counts
        {96, 32, 0},    // on LineDef 1 itself: crossed at the centre
        {-50, 10, -1},  // outside: the nearest LineDef shows no SideDef toward the point
        {200, 0, -1},   // nothing to the right
    };
    for (const auto &k : cases)
        EXPECT_EQ(GetCurObject(Lv(), KIND_SECTOR, k.x, k.y, k.x, k.y), k.sector) << k.x << "," << k.y;
    // A box's centre: corners in either order.
    EXPECT_EQ(GetCurObject(Lv(), KIND_SECTOR, 70, -30, 58, -10), 1);
}

TEST_F(SelectionTest, SectorsAreFoundAnywhereOnTheMap)
{
    // A room added after the bounds were computed, and rooms at both ends of
    // the coordinate range.
    MakeLevel({{0, 0}, {0, 128}, {128, 128}, {128, 0},
               {32000, 32000}, {32000, 32767}, {32767, 32767}, {32767, 32000},
               {-32768, -32768}, {-32768, -32000}, {-32000, -32000}, {-32000, -32768}},
              {{0, 1, 0, -1}, {1, 2, 0, -1}, {2, 3, 0, -1}, {3, 0, 0, -1},
               {4, 5, 1, -1}, {5, 6, 1, -1}, {6, 7, 1, -1}, {7, 4, 1, -1},
               {8, 9, 2, -1}, {9, 10, 2, -1}, {10, 11, 2, -1}, {11, 8, 2, -1}},
              3);
    Lv().MapMinX = Lv().MapMinY = Lv().MapMaxX = Lv().MapMaxY = -1;  // stale bounds
    EXPECT_EQ(GetCurObject(Lv(), KIND_SECTOR, 64, 64, 64, 64), 0);
    EXPECT_EQ(GetCurObject(Lv(), KIND_SECTOR, 32700, 32700, 32700, 32700), 1);
    EXPECT_EQ(GetCurObject(Lv(), KIND_SECTOR, 32760, 32760, 32770, 32770), 1);  // a pick box past the edge
    EXPECT_EQ(GetCurObject(Lv(), KIND_SECTOR, 32767, 32400, 32767, 32400), 1);  // on the last column
    EXPECT_EQ(GetCurObject(Lv(), KIND_SECTOR, -32767, -32700, -32767, -32700), 2);
    EXPECT_EQ(GetCurObject(Lv(), KIND_SECTOR, -32775, -32100, -32759, -32100), 2);
}

TEST_F(SelectionTest, DamagedReferencesCountAsAbsent)
{
    MakeSquare();
    Lv().LineDefs[2].sidedef1 = 40;      // no such SideDef
    Lv().SideDefs[0].sector = 9;         // no such Sector
    Lv().LineDefs[1].end = 300;          // no such Vertex
    EXPECT_EQ(GetCurObject(Lv(), KIND_SECTOR, 64, 64, 64, 64), -1);  // nearest is LineDef 2
    EXPECT_EQ(GetCurObject(Lv(), KIND_LINEDEF, 60, 126, 70, 130), -1);
    EXPECT_EQ(IsLineDefInside(Lv(), 1, 0, 0, 500, 500), 0);
    // LineDef 1 has no end inside any box, so its Sector is not wholly inside.
    EXPECT_EQ(SelectObjectsInBox(Lv(), KIND_SECTOR, -10, -10, 200, 200), nullptr);
    SelPtr l = SelectObjectsInBox(Lv(), KIND_LINEDEF, -10, -10, 200, 200);
    EXPECT_EQ(Numbers(l), (std::vector<int16_t>{3, 2, 0}));
    ForgetSelection(&l);
}

TEST_F(SelectionTest, SectorsInsideABox)
{
    // Two rooms side by side (Sectors 0 and 1) and Sector 2 that no LineDef borders.
    MakeLevel({{0, 0}, {0, 128}, {128, 128}, {128, 0}, {256, 128}, {256, 0}},
              {{0, 1, 0, -1}, {1, 2, 0, -1}, {2, 3, 0, 1}, {3, 0, 0, -1}, {2, 4, 1, -1}, {4, 5, 1, -1}, {5, 3, 1, -1}},
              3);
    const struct {
        int32_t x0, y0, x1, y1;
        std::vector<int16_t> sectors;
    } cases[] = {
        {1000, 1000, 1100, 1100, {2}},
        {0, 0, 128, 128, {2, 0}},      // the shared LineDef lies on the box edge
        {300, -10, -10, 130, {2, 1, 0}},
        {10, 10, 250, 120, {2}},
    };
    for (const auto &k : cases) {
        SelPtr s = SelectObjectsInBox(Lv(), KIND_SECTOR, k.x0, k.y0, k.x1, k.y1);
        EXPECT_EQ(Numbers(s), k.sectors) << k.x0 << "," << k.y0;
        ForgetSelection(&s);
    }
    MakeLevel({}, {}, 3);
    SelPtr s = SelectObjectsInBox(Lv(), KIND_SECTOR, 0, 0, 1, 1);
    EXPECT_EQ(Numbers(s), (std::vector<int16_t>{2, 1, 0}));
    ForgetSelection(&s);
    EXPECT_EQ(SelectObjectsInBox(Lv(), KIND_SIDEDEF, -100, -100, 100, 100), nullptr);
}

} // namespace
