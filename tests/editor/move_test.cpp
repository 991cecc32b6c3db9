// Snapping, dragging, rotating and scaling, and the positions of objects.

#include <gtest/gtest.h>

#include <cmath>

#include "editor/ops/move.h"
#include "editor/ops/objects.h"
#include "editor/session/session.h"
#include "editor_fixture.h"

using namespace edittest;

namespace {

// Adds nothing to OpTest, so every test here runs on that fixture's level, session and history
// helpers.
class MoveTest : public OpTest {};

// Flattens the positions of the listed Vertices into x0, y0, x1, y1 and so on, in the order given,
// so a whole set of moved Vertices is compared in one assertion; the numbers are not checked
// against NumVertexes.
std::vector<int16_t> Coords(std::initializer_list<int16_t> vertices)
{
    std::vector<int16_t> out;
    for (int16_t v : vertices) {
        out.push_back(Lv().Vertexes[v].x);
        out.push_back(Lv().Vertexes[v].y);
    }
    return out;
}

// SnapToGrid rounds to the nearest multiple of the grid, with halfway rounding up (4 on 8 gives 8,
// but -4 gives 0), and leaves the value alone for a grid of zero or below.
TEST_F(MoveTest, SnappingToTheGrid)
{
    // The range cases: 32767 on 16 would round to 32768, which no int16_t holds, so the multiple
    // below, 32752, is taken; 40000 is first clamped to 32767 and then snaps to 32760 on 8; -32767
    // on 8 rounds to -32768, which fits; with a grid of 1000, -32768 would round to -33000, so
    // -32000 is taken.
    const struct {
        int32_t v;
        int16_t grid;
        int32_t snapped;
    } cases[] = {
        {3, 8, 0}, {4, 8, 8}, {-4, 8, 0}, {-5, 8, -8},      // halfway goes up
        {100, 16, 96}, {107, 16, 112},
        {101, 0, 101}, {101, -8, 101},                      // no grid
        {32767, 16, 32752}, {32760, 16, 32752},             // the next multiple would wrap
        {32700, 256, 32512}, {32767, 8, 32760},
        {-32768, 256, -32768}, {-32767, 8, -32768},
        {40000, 8, 32760}, {-40000, 8, -32768},             // beyond the range: clamped first
        {14, 10, 10}, {15, 10, 20}, {-15, 10, -10},         // grids that are no power of two
        {4, 3, 3}, {32767, 1000, 32000}, {-32768, 1000, -32000}, {-32768, 30000, -30000},
    };
    for (const auto &k : cases)
        EXPECT_EQ(SnapToGrid(k.v, k.grid), k.snapped) << k.v << " on grid " << k.grid;
}

// A call with a null selection only records the snapped cursor in DragRefX/DragRefY; with a
// selection it moves the objects by the snapped cursor minus that reference and makes the snapped
// cursor the new reference.
TEST_F(MoveTest, DraggingMovesByTheSnappedDistance)
{
    MakeLevel({{0, 0}, {40, 8}}, {}, 0, {{0, 0, 0, 1, 7}});
    SelPtr sel = ListOf({0, 1});
    EXPECT_TRUE(MoveObjectsToCoords(Lv(), Ses().Edit.DragRefX, Ses().Edit.DragRefY, KIND_VERTEX, nullptr, 100, 100, 16).ok);  // reference (96, 96)
    // Snapped, (107, 100) is (112, 96), 16 units right of the reference, so (0, 0) and (40, 8) go
    // to (16, 0) and (56, 8).
    EXPECT_TRUE(MoveObjectsToCoords(Lv(), Ses().Edit.DragRefX, Ses().Edit.DragRefY, KIND_VERTEX, sel, 107, 100, 16).ok);      // target (112, 96)
    EXPECT_EQ(Coords({0, 1}), (std::vector<int16_t>{16, 0, 56, 8}));
    EXPECT_EQ(GeometryModified(), 1);
    StartHistory();
    // (110, 101) snaps to (112, 96) again, the reference left by the last move, so the distance is
    // zero: the call is not ok and nothing is marked modified.
    EXPECT_FALSE(MoveObjectsToCoords(Lv(), Ses().Edit.DragRefX, Ses().Edit.DragRefY, KIND_VERTEX, sel, 110, 101, 16).ok);      // same target
    EXPECT_EQ(Modified(), 0);
    // Without a grid every unit counts.
    MoveObjectsToCoords(Lv(), Ses().Edit.DragRefX, Ses().Edit.DragRefY, KIND_VERTEX, nullptr, 5, 5, 0);
    EXPECT_TRUE(MoveObjectsToCoords(Lv(), Ses().Edit.DragRefX, Ses().Edit.DragRefY, KIND_VERTEX, sel, 6, 5, 0).ok);
    // Measured from (6, 5), where the previous move left the reference, this is one unit up only,
    // so the totals are +1 in x and -1 in y.
    EXPECT_TRUE(MoveObjectsToCoords(Lv(), Ses().Edit.DragRefX, Ses().Edit.DragRefY, KIND_VERTEX, sel, 6, 4, 0).ok);
    EXPECT_EQ(Coords({0, 1}), (std::vector<int16_t>{17, -1, 57, 7}));
    ForgetSelection(&sel);
    // Things move: the level is modified, its geometry not.
    SelPtr thing = ListOf({0});
    StartHistory();
    MoveObjectsToCoords(Lv(), Ses().Edit.DragRefX, Ses().Edit.DragRefY, KIND_THING, nullptr, 0, 0, 8);
    // On a grid of 8, (30, -30) snaps to (32, -32), and the Thing at (0, 0) moves by that much.
    EXPECT_TRUE(MoveObjectsToCoords(Lv(), Ses().Edit.DragRefX, Ses().Edit.DragRefY, KIND_THING, thing, 30, -30, 8).ok);
    EXPECT_EQ(Lv().Things[0].xpos, 32);
    EXPECT_EQ(Lv().Things[0].ypos, -32);
    EXPECT_EQ(Modified(), 1);
    EXPECT_EQ(GeometryModified(), 0);
    ForgetSelection(&thing);
}

TEST_F(MoveTest, LineDefsAndSectorsMoveEachVertexOnce)
{
    // Room 0 on the left, room 1 on the right, and a LineDef 7 from room 0's
    // corner out to (-64, 0) that borders no Sector.
    MakeLevel({{0, 0}, {0, 128}, {128, 128}, {128, 0}, {256, 128}, {256, 0}, {-64, 0}},
              {{0, 1, 0, -1}, {1, 2, 0, -1}, {2, 3, 0, 1}, {3, 0, 0, -1}, {2, 4, 1, -1}, {4, 5, 1, -1}, {5, 3, 1, -1},
               {6, 0, -1, -1}},
              2);
    SelPtr lines = ListOf({0, 1});  // share Vertex 1
    // Vertex 1 belongs to both LineDefs but moves by 8 once; moved once per LineDef it would reach
    // x = 16.
    MoveObjectsToCoords(Lv(), Ses().Edit.DragRefX, Ses().Edit.DragRefY, KIND_LINEDEF, nullptr, 0, 0, 0);
    MoveObjectsToCoords(Lv(), Ses().Edit.DragRefX, Ses().Edit.DragRefY, KIND_LINEDEF, lines, 8, 0, 0);
    EXPECT_EQ(Coords({0, 1, 2}), (std::vector<int16_t>{8, 0, 8, 128, 136, 128}));
    ForgetSelection(&lines);
    SelPtr room = ListOf({0});
    MoveObjectsToCoords(Lv(), Ses().Edit.DragRefX, Ses().Edit.DragRefY, KIND_SECTOR, nullptr, 0, 0, 0);
    // Sector 0's four LineDefs take Vertices 0 to 3 up by 16, including 2 and 3, which room 1
    // shares; room 1's own Vertex 4 and Vertex 6 at the far end of LineDef 7 stay.
    MoveObjectsToCoords(Lv(), Ses().Edit.DragRefX, Ses().Edit.DragRefY, KIND_SECTOR, room, 0, 16, 0);
    EXPECT_EQ(Coords({0, 1, 2, 3, 4, 6}), (std::vector<int16_t>{8, 16, 8, 144, 136, 144, 128, 16, 256, 128, -64, 0}));
    ForgetSelection(&room);
}

TEST_F(MoveTest, MovesLeavingTheRangeAreRefused)
{
    // Vertex 0 at 32752 cannot go 16 right, Vertex 1 at -32760 cannot go 16 down, and the Thing at
    // -32768 cannot go left at all.
    MakeLevel({{32752, 0}, {0, -32760}}, {{0, 1, -1, -1}}, 0, {{-32768, 5, 0, 1, 7}});
    const Snapshot before = TakeSnapshot();
    SelPtr verts = ListOf({0, 1});
    // This one reference (0, 0) serves all three calls below, the Thing move included.
    MoveObjectsToCoords(Lv(), Ses().Edit.DragRefX, Ses().Edit.DragRefY, KIND_VERTEX, nullptr, 0, 0, 8);
    SelPtr thing = ListOf({0});
    const OpResult refused[] = {MoveObjectsToCoords(Lv(), Ses().Edit.DragRefX, Ses().Edit.DragRefY, KIND_VERTEX, verts, 16, 0, 8),
                                MoveObjectsToCoords(Lv(), Ses().Edit.DragRefX, Ses().Edit.DragRefY, KIND_LINEDEF, verts, 0, -16, 8),
                                MoveObjectsToCoords(Lv(), Ses().Edit.DragRefX, Ses().Edit.DragRefY, KIND_THING, thing, -8, 0, 8)};
    // Each refusal leaves every object as it was and marks nothing modified, and each returns
    // exactly one notice.
    EXPECT_TRUE(TakeSnapshot() == before);
    EXPECT_EQ(Modified(), 0);
    for (const OpResult &r : refused) {
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.notices.size(), 1u);
    }
    EXPECT_EQ(Notices(refused[0]), std::vector<std::string>{"Cannot move the Vertices there / "
                                                            "The result would leave the map's range (-32768 to 32767)"});
    EXPECT_EQ(Notices(refused[2]), std::vector<std::string>{"Cannot move the Things there / "
                                                            "The result would leave the map's range (-32768 to 32767)"});
    // The reference point stayed: a smaller move still works.
    EXPECT_TRUE(MoveObjectsToCoords(Lv(), Ses().Edit.DragRefX, Ses().Edit.DragRefY, KIND_VERTEX, verts, 8, 0, 8).ok);
    EXPECT_EQ(Lv().Vertexes[0].x, 32760);
    ForgetSelection(&verts);
    ForgetSelection(&thing);
}

TEST_F(MoveTest, RotatingAndScaling)
{
    MakeLevel({{0, 0}, {100, 0}}, {{0, 1, -1, -1}}, 0, {{37, -11, 0, 1, 7}});
    SelPtr thing = ListOf({0});
    // A single Thing is its own centre, so a turn at scale 1 leaves it where it was, and the
    // geometry is not marked modified.
    EXPECT_TRUE(RotateAndScaleObjects(Lv(), KIND_THING, thing, 1.234, 1.0).ok);
    EXPECT_EQ(Lv().Things[0].xpos, 37);
    EXPECT_EQ(Lv().Things[0].ypos, -11);
    EXPECT_EQ(GeometryModified(), 0);
    ForgetSelection(&thing);

    SelPtr verts = ListOf({0, 1});
    // The centre of (0, 0) and (100, 0) is (50, 0); a quarter turn puts the Vertices near (50,
    // -50) and (50, 50), stored on multiples of 8 as 48.
    EXPECT_TRUE(RotateAndScaleObjects(Lv(), KIND_VERTEX, verts, M_PI / 2, 1.0).ok);
    EXPECT_EQ(Coords({0, 1}), (std::vector<int16_t>{48, -48, 48, 48}));
    EXPECT_EQ(GeometryModified(), 1);
    ForgetSelection(&verts);

    // LineDefs: the centre is the mean of the distinct Vertices.
    MakeLevel({{0, 0}, {0, 64}, {64, 64}}, {{0, 1, -1, -1}, {1, 2, -1, -1}}, 0);
    SelPtr lines = ListOf({0, 1});
    // Vertex 1 is used by both LineDefs but counts once in the centre, like each of the other two.
    RotateAndScaleObjects(Lv(), KIND_LINEDEF, lines, 0.0, 2.0);  // centre (21, 43)
    EXPECT_EQ(Coords({0, 1, 2}), (std::vector<int16_t>{-16, -40, -16, 88, 104, 88}));
    ForgetSelection(&lines);
}

TEST_F(MoveTest, RotationsAndScalesLeavingTheRangeAreRefused)
{
    // A large selection scaled up would land on the other side of the map.
    MakeLevel({{-30000, -30000}, {30000, 30000}, {32764, 0}}, {}, 0, {{-30000, 0, 0, 1, 7}, {30000, 0, 0, 1, 7}});
    const Snapshot before = TakeSnapshot();
    SelPtr verts = ListOf({0, 1});
    SelPtr things = ListOf({0, 1});
    // Scale 1.2 takes the Vertices to about ±36000; a 45° turn puts the corners about 42400 from
    // the centre along an axis; scale 2 puts the Things at ±60000; a NaN or 1e300 scale gives no
    // position in range.
    const OpResult refused[] = {
        RotateAndScaleObjects(Lv(), KIND_VERTEX, verts, 0.0, 1.2),
        RotateAndScaleObjects(Lv(), KIND_VERTEX, verts, M_PI / 4, 1.0),  // the corners turn out of range
        RotateAndScaleObjects(Lv(), KIND_THING, things, 0.0, 2.0),
        RotateAndScaleObjects(Lv(), KIND_THING, things, 0.0, NAN),
        RotateAndScaleObjects(Lv(), KIND_VERTEX, verts, 0.0, 1e300),
    };
    EXPECT_TRUE(TakeSnapshot() == before);
    for (const OpResult &r : refused) {
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.notices.size(), 1u);
    }
    // A Vertex close to the edge stays on a multiple of 8 inside the range.
    SelPtr edge = ListOf({2});
    // Turned by nothing about itself, the Vertex at 32764 is still snapped to 8; the nearest
    // multiple, 32768, is out of range, so it takes 32760.
    EXPECT_TRUE(RotateAndScaleObjects(Lv(), KIND_VERTEX, edge, 0.0, 1.0).ok);
    EXPECT_EQ(Lv().Vertexes[2].x, 32760);
    ForgetSelection(&edge);
    ForgetSelection(&verts);
    ForgetSelection(&things);
}

// GetObjectCoords reports a position for each kind of object; the map bounds set below are what it
// falls back on for a SideDef or Sector with no LineDef.
TEST_F(MoveTest, PositionsOfObjects)
{
    MakeLevel({{0, 0}, {-7, 0}, {0, 128}, {128, 128}, {128, 0}, {1000, 1000}},
              {{1, 0, 0, -1}, {0, 2, 0, -1}, {2, 3, 0, -1}, {3, 4, 0, -1}, {4, 0, 0, -1}}, 2,
              {{5, 6, 0, 1, 7}});
    // This becomes SideDef 5, after the five that MakeLevel gives the LineDefs.
    InsertObject(Lv(), KIND_SIDEDEF, -1, 0, 0);  // used by no LineDef
    // The centre of these bounds: (-100 + 301) / 2 truncates to 100, and (10 + 20) / 2 is 15.
    Lv().MapMinX = -100;
    Lv().MapMaxX = 301;
    Lv().MapMinY = 10;
    Lv().MapMaxY = 20;
    const struct {
        int16_t kind, num;
        Bool ok;
        int16_t x, y;
    } cases[] = {
        {KIND_THING, 0, 1, 5, 6},
        {KIND_VERTEX, 5, 1, 1000, 1000},
        {KIND_LINEDEF, 0, 1, -3, 0},       // (-7 + 0) / 2 truncates toward zero
        {KIND_SIDEDEF, 2, 1, 64, 128},     // the midpoint of its LineDef
        {KIND_SIDEDEF, 5, 1, 100, 15},     // no LineDef: the centre of the bounds
        {KIND_SECTOR, 0, 1, 51, 51},       // (505 + 5) / 10, (512 + 5) / 10
        {KIND_SECTOR, 1, 1, 100, 15},      // no LineDef
        {KIND_THING, 1, 0, 0, 0},          // no such Thing
        {KIND_SEG, 0, 0, 0, 0},
    };
    for (const auto &k : cases) {
        // Seeded with -1, so a failed lookup can be seen to write nothing.
        int16_t x = -1, y = -1;
        EXPECT_EQ(GetObjectCoords(Lv(), k.kind, k.num, &x, &y), k.ok) << k.kind << " " << k.num;
        if (k.ok) {
            EXPECT_EQ(x, k.x) << k.kind << " " << k.num;
            EXPECT_EQ(y, k.y) << k.kind << " " << k.num;
        } else {
            EXPECT_EQ(x, -1);
            EXPECT_EQ(y, -1);
        }
    }
}

} // namespace
