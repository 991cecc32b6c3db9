// The Insert command on small levels: Vertices joined (and a Sector split
// where the line runs across one), outlines closed, Sectors made from
// LineDefs, one object at the pointer, the line-drawing step; checked in
// the arrays.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/options.h"
#include "editor/ops/insert_cmd.h"
#include "editor/ops/objects.h"
#include "editor/session/session.h"
#include "editor/view/mapview.h"
#include "editor_fixture.h"
#include "gfx/gfx.h"
#include "gfx/mouse.h"

using namespace edittest;

namespace {

class InsertTest : public OpTest {
protected:
    void SetUp() override
    {
        OpTest::SetUp();
        mode_ = Prefs.EditMode;
        grid_ = Prefs.GridScale;
        draft_ = Prefs.DraftMode;
        edittype_ = Ses().EditType;
        Prefs.EditMode = KIND_VERTEX;
        Prefs.GridScale = 0;
        Prefs.DraftMode = 0;
        Ses().EditType = 0;
        ForgetSelection(&Ses().Selected);
        cur = -1;
        Ses().Scale = 1.0f;
        Prefs.ScrCenterX = Prefs.ScrCenterY = 100;
    }
    void TearDown() override
    {
        ForgetSelection(&Ses().Selected);
        Prefs.EditMode = mode_;
        Prefs.GridScale = grid_;
        Prefs.DraftMode = draft_;
        Ses().EditType = edittype_;
        OpTest::TearDown();
    }
    // Marks the objects in the order given (the last one at the front).
    static void Mark(const std::vector<int16_t> &numbers)
    {
        for (int16_t n : numbers)
            SelectObject(&Ses().Selected, n);
    }
    // The view centred on map point (x, y), the pointer on it.
    static void PointAt(int16_t x, int16_t y)
    {
        Ses().OrigX = x;
        Ses().OrigY = y;
        Scr.PointerX = Prefs.ScrCenterX;
        Scr.PointerY = static_cast<int16_t>(Prefs.ScrCenterY + 19);
    }
    int16_t cur = -1;

private:
    int16_t mode_ = 0, grid_ = 0;
    Bool draft_ = 0, edittype_ = 0;
};

std::vector<int16_t> Ends(int16_t linedef) { return {Lv().LineDefs[linedef].start, Lv().LineDefs[linedef].end}; }

int16_t SectorOfSide(int16_t sidedef) { return sidedef < 0 ? int16_t{-1} : Lv().SideDefs[sidedef].sector; }

std::string Tex(const char *field) { return std::string(field, strnlen(field, 8)); }

// Whether map point (x, y) lies to the right of LineDef l (where its first
// SideDef looks).
bool OnRight(int16_t l, int x, int y)
{
    const Vertex &s = Lv().Vertexes[Lv().LineDefs[l].start], &e = Lv().Vertexes[Lv().LineDefs[l].end];
    return static_cast<long>(e.x - s.x) * (y - s.y) - static_cast<long>(e.y - s.y) * (x - s.x) < 0;
}

// A room, Sector 0, the square (0, 0)-(512, 512) drawn clockwise (its side
// inward), and a second room far to the right, Sector 1 (the last Sector);
// free Vertices inside the first room, outside both, and one on another.
//   0..3    the room's corners (0,0) (0,512) (512,512) (512,0), LineDefs 0..3
//   4..7    the second room's, LineDefs 4..7
//   8..11   (128,128) (384,128) (384,384) (128,384) inside the first room
//   12..14  (-512,-512) (-256,-512) (-256,-256) outside
//   15      (128,128), on Vertex 8
void Rooms()
{
    MakeLevel({{0, 0}, {0, 512}, {512, 512}, {512, 0}, {1024, 0}, {1024, 128}, {1152, 128}, {1152, 0},
               {128, 128}, {384, 128}, {384, 384}, {128, 384}, {-512, -512}, {-256, -512}, {-256, -256},
               {128, 128}},
              {{0, 1, 0, -1}, {1, 2, 0, -1}, {2, 3, 0, -1}, {3, 0, 0, -1},
               {4, 5, 1, -1}, {5, 6, 1, -1}, {6, 7, 1, -1}, {7, 4, 1, -1}},
              2);
    Lv().Sectors[0].floorh = 24;
    Lv().Sectors[0].light = 200;
}

// Joining selected Vertices: the LineDefs made (start, end) in the order of
// their numbers, what the selection and the current object become.
TEST_F(InsertTest, JoiningVertices)
{
    struct Case {
        const char *what;
        std::vector<int16_t> marked;  // in the order of selection
        Bool shift;
        std::vector<std::vector<int16_t>> made;  // LineDefs 8, 9 ... (start, end)
        std::vector<int16_t> selected;            // LineDefs, front first
        int16_t current;
        int16_t sectors;                          // Sectors afterwards
    } cases[] = {
        // A, B, C: B -> C and A -> B; with Shift also C -> A.
        {"three outside", {12, 13, 14}, 0, {{13, 14}, {12, 13}}, {8, 9}, 9, 2},
        {"three outside, closed", {12, 13, 14}, 1, {{13, 14}, {12, 13}, {14, 12}}, {8, 9, 10}, 10, 2},
        // Two Vertices: Shift closes nothing.
        {"two, Shift", {12, 13}, 1, {{12, 13}}, {8}, 8, 2},
        // LineDef 0 runs 0 -> 1: selecting 1 then 0 finds it, makes nothing.
        {"a LineDef there already", {1, 0}, 0, {}, {0}, 0, 2},
        // Opposite corners of the room, on its boundary, the middle inside:
        // the room is split by a two-sided LineDef 2 -> 0.
        {"across the room", {0, 2}, 0, {{2, 0}}, {8}, 8, 3},
        // An open outline: its first-selected Vertex (11) leaves the list;
        // Vertex numbers 9 and 10 would be LineDef numbers too.
        {"open, inside", {11, 10, 9}, 0, {{10, 9}, {11, 10}}, {8, 9}, 9, 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Rooms();
        StartHistory();
        Prefs.EditMode = KIND_VERTEX;
        Mark(c.marked);
        cur = c.marked.back();
        const OpResult r = InsertCommand(Ses(), c.shift ? 1 : 0, &cur, OpAnswer::None);
        ASSERT_EQ(Lv().NumLineDefs, 8 + static_cast<int>(c.made.size()));
        for (size_t k = 0; k < c.made.size(); k++)
            EXPECT_EQ(Ends(static_cast<int16_t>(8 + k)), c.made[k]) << k;
        EXPECT_EQ(Prefs.EditMode, KIND_LINEDEF);
        EXPECT_EQ(Numbers(Ses().Selected), c.selected);
        EXPECT_EQ(cur, c.current);
        EXPECT_EQ(Lv().NumSectors, c.sectors);
        EXPECT_EQ(Modified(), !c.made.empty());
        EXPECT_EQ(GeometryModified(), !c.made.empty());
        EXPECT_EQ(BrokenReferences(), "");
        EXPECT_TRUE(r.ok);
        EXPECT_TRUE(r.notices.empty()) << r.notices.front().line1;
        ForgetSelection(&Ses().Selected);
    }
}

// The split across the room: the new LineDef faces the room on its right
// and the new Sector (a copy) on its left, where LineDefs 2 and 3 now face.
TEST_F(InsertTest, ALineAcrossASectorSplitsIt)
{
    Rooms();
    Mark({0, 2});
    InsertCommand(Ses(), 0, &cur, OpAnswer::None);
    ASSERT_EQ(Lv().NumLineDefs, 9);
    EXPECT_EQ(Lv().LineDefs[8].flags, 4);
    EXPECT_EQ(SectorOfSide(Lv().LineDefs[8].sidedef1), 0);
    EXPECT_EQ(SectorOfSide(Lv().LineDefs[8].sidedef2), 2);
    EXPECT_EQ(SectorOfSide(Lv().LineDefs[2].sidedef1), 2);
    EXPECT_EQ(SectorOfSide(Lv().LineDefs[3].sidedef1), 2);
    EXPECT_EQ(SectorOfSide(Lv().LineDefs[0].sidedef1), 0);
    EXPECT_EQ(Lv().Sectors[2].floorh, 24);
}

// A closed outline drawn inside the room, either way round: each LineDef
// gets a first SideDef, all "-", on the room (Sector 0, not the last
// Sector), looking out of the outline.  Then a Sector inside it: two-sided
// LineDefs with flags 4, "-" middles, the new Sector a copy of the room's
// floor, ceiling and light.
TEST_F(InsertTest, AnOutlineInsideARoomThenASectorInIt)
{
    const std::vector<int16_t> orders[] = {{8, 9, 10, 11}, {8, 11, 10, 9}};
    for (const auto &order : orders) {
        SCOPED_TRACE(order[1]);
        Rooms();
        Prefs.EditMode = KIND_VERTEX;
        Mark(order);
        InsertCommand(Ses(), 2, &cur, OpAnswer::None);  // right Shift
        ASSERT_EQ(Lv().NumLineDefs, 12);
        ASSERT_EQ(Lv().NumSideDefs, 12);
        EXPECT_EQ(Numbers(Ses().Selected), (std::vector<int16_t>{8, 9, 10, 11}));
        EXPECT_EQ(cur, 11);
        for (int16_t l = 8; l < 12; l++) {
            const int16_t sd = Lv().LineDefs[l].sidedef1;
            ASSERT_GE(sd, 8) << l;
            EXPECT_EQ(Lv().SideDefs[sd].sector, 0) << l;
            EXPECT_EQ(Tex(Lv().SideDefs[sd].tex1) + Tex(Lv().SideDefs[sd].tex2) + Tex(Lv().SideDefs[sd].tex3), "---") << l;
            EXPECT_EQ(Lv().LineDefs[l].sidedef2, -1);
            // The side looks away from the middle of the outline.
            EXPECT_FALSE(OnRight(l, 256, 256)) << l;
        }
        EXPECT_EQ(BrokenReferences(), "");

        const OpResult sector = InsertCommand(Ses(), 0, &cur, OpAnswer::None);
        EXPECT_FALSE(sector.Asks());
        EXPECT_EQ(Prefs.EditMode, KIND_SECTOR);
        ASSERT_EQ(Lv().NumSectors, 3);
        EXPECT_EQ(cur, 2);
        EXPECT_EQ(Numbers(Ses().Selected), std::vector<int16_t>{2});
        EXPECT_EQ(Lv().Sectors[2].floorh, 24);
        EXPECT_EQ(Lv().Sectors[2].ceilh, 128);
        EXPECT_EQ(Tex(Lv().Sectors[2].floort), "FLOOR");
        EXPECT_EQ(Lv().Sectors[2].light, 200);
        for (int16_t l = 8; l < 12; l++) {
            EXPECT_EQ(Lv().LineDefs[l].flags, 4);
            EXPECT_EQ(SectorOfSide(Lv().LineDefs[l].sidedef1), 0);
            EXPECT_EQ(SectorOfSide(Lv().LineDefs[l].sidedef2), 2);
            EXPECT_EQ(Tex(Lv().SideDefs[Lv().LineDefs[l].sidedef1].tex3), "-");
            EXPECT_EQ(Tex(Lv().SideDefs[Lv().LineDefs[l].sidedef2].tex3), "-");
        }
        EXPECT_EQ(BrokenReferences(), "");
        ForgetSelection(&Ses().Selected);
    }
}

// A split that fails on the last pair (the room is open at the bottom)
// leaves no LineDef number past the end: the current object is the
// LineDef of the pair before it.
TEST_F(InsertTest, ARefusedSplitLeavesAValidCurrentObject)
{
    MakeLevel({{0, 0}, {0, 256}, {256, 256}, {256, 0}, {512, 512}}, {{0, 1, 0, -1}, {1, 2, 0, -1}, {2, 3, 0, -1}},
              1);
    Mark({0, 2, 4});
    const OpResult r = InsertCommand(Ses(), 0, &cur, OpAnswer::None);
    ASSERT_EQ(Lv().NumLineDefs, 4);
    EXPECT_EQ(Ends(3), (std::vector<int16_t>{2, 4}));
    EXPECT_EQ(cur, 3);
    EXPECT_EQ(Numbers(Ses().Selected), std::vector<int16_t>{3});
    EXPECT_EQ(Notices(r), std::vector<std::string>{"Cannot find a closed path from Vertex #2 to Vertex #0 / "
                                                   "Check if Sector #0 is closed (cannot go past Vertex #3)"});
    // Only that pair: nothing is made, nothing is current.
    ForgetSelection(&Ses().Selected);
    Prefs.EditMode = KIND_VERTEX;
    Mark({0, 2});
    cur = 2;
    InsertCommand(Ses(), 0, &cur, OpAnswer::None);
    EXPECT_EQ(Lv().NumLineDefs, 4);
    EXPECT_EQ(cur, -1);
    EXPECT_EQ(Ses().Selected, nullptr);
}

// Refusals change nothing: a LineDef from a Vertex onto another at the same
// point, or beyond 32,767 LineDefs.
TEST_F(InsertTest, JoiningRefusals)
{
    Rooms();
    StartHistory();
    const Snapshot before = TakeSnapshot();
    Mark({8, 15});
    cur = 15;
    OpResult r = InsertCommand(Ses(), 0, &cur, OpAnswer::None);
    EXPECT_TRUE(TakeSnapshot() == before);
    EXPECT_EQ(Prefs.EditMode, KIND_VERTEX);
    EXPECT_EQ(Numbers(Ses().Selected), (std::vector<int16_t>{15, 8}));
    EXPECT_EQ(cur, 15);
    EXPECT_EQ(Modified(), 0);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(Notices(r), std::vector<std::string>{"Cannot join Vertex #8 to Vertex #15 / "
                                                   "They lie at one point: the LineDef would have no length"});
    // A closed outline through it is refused as a whole.
    ForgetSelection(&Ses().Selected);
    Mark({15, 9, 10, 8});
    r = InsertCommand(Ses(), 1, &cur, OpAnswer::None);
    EXPECT_TRUE(TakeSnapshot() == before);
    EXPECT_EQ(r.notices.size(), 1u);

    // 32,765 LineDefs: two more fit, three do not.
    ForgetSelection(&Ses().Selected);
    std::vector<LineDef> lines(32765, Lv().LineDefs[0]);
    for (LineDef &l : lines)
        l.sidedef1 = l.sidedef2 = -1;
    std::vector<Vertex> verts(Lv().Vertexes.data(), Lv().Vertexes.data() + Lv().NumVertexes);
    SetArrays({}, lines, {}, verts, {});
    const Snapshot full = TakeSnapshot();
    Mark({12, 13, 14});
    r = InsertCommand(Ses(), 1, &cur, OpAnswer::None);
    EXPECT_TRUE(TakeSnapshot() == full);
    EXPECT_EQ(Notices(r), std::vector<std::string>{"The level would have more than 32767 LineDefs / Nothing was changed"});
    InsertCommand(Ses(), 0, &cur, OpAnswer::None);
    EXPECT_EQ(Lv().NumLineDefs, 32767);
    EXPECT_EQ(Numbers(Ses().Selected), (std::vector<int16_t>{32765, 32766}));
}

// DraftMode: back in Vertexes mode with nothing selected, the Vertex
// selected last current; after a Sector back in LineDefs mode with nothing
// selected, a LineDef of the outline current.
TEST_F(InsertTest, DraftModeGoesBackToDrawing)
{
    Rooms();
    Prefs.DraftMode = 1;
    Mark({12, 13, 14});
    InsertCommand(Ses(), 1, &cur, OpAnswer::None);
    EXPECT_EQ(Lv().NumLineDefs, 11);
    EXPECT_EQ(Prefs.EditMode, KIND_VERTEX);
    EXPECT_EQ(Ses().Selected, nullptr);
    EXPECT_EQ(cur, 14);

    Prefs.EditMode = KIND_LINEDEF;
    Mark({10, 9, 8});
    InsertCommand(Ses(), 0, &cur, OpAnswer::None);
    EXPECT_EQ(Lv().NumSectors, 3);
    EXPECT_EQ(Prefs.EditMode, KIND_LINEDEF);
    EXPECT_EQ(Ses().Selected, nullptr);
    EXPECT_EQ(cur, 8);
    EXPECT_EQ(BrokenReferences(), "");
}

// A square of LineDefs without sides, around no Sector: Vertices
// (0,0) (0,256) (256,256) (256,0), LineDefs 0..3 clockwise (right side in)
// or, with ccw, counter-clockwise; one Sector elsewhere.
void Outline(bool ccw)
{
    if (ccw)
        MakeLevel({{0, 0}, {0, 256}, {256, 256}, {256, 0}}, {{1, 0, -1, -1}, {2, 1, -1, -1}, {3, 2, -1, -1},
                                                            {0, 3, -1, -1}}, 1);
    else
        MakeLevel({{0, 0}, {0, 256}, {256, 256}, {256, 0}}, {{0, 1, -1, -1}, {1, 2, -1, -1}, {2, 3, -1, -1},
                                                            {3, 0, -1, -1}}, 1);
}

// A Sector from LineDefs without sides: each gets a first SideDef on the
// new Sector, with the defaults, looking into it whichever way the outline
// runs.
TEST_F(InsertTest, ASectorFromAnOutline)
{
    for (bool ccw : {false, true}) {
        SCOPED_TRACE(ccw);
        Outline(ccw);
        Prefs.EditMode = KIND_LINEDEF;
        Mark({0, 1, 2, 3});
        const OpResult r = InsertCommand(Ses(), 0, &cur, OpAnswer::None);
        EXPECT_FALSE(r.Asks());
        ASSERT_EQ(Lv().NumSectors, 2);
        EXPECT_EQ(Lv().Sectors[1].floorh, Prefs.DefaultFloorHeight);
        EXPECT_EQ(Lv().Sectors[1].ceilh, Prefs.DefaultCeilingHeight);
        EXPECT_EQ(Tex(Lv().Sectors[1].floort), Tex(Prefs.DefaultFloorTexture));
        EXPECT_EQ(Lv().Sectors[1].light, 255);
        ASSERT_EQ(Lv().NumSideDefs, 4);
        for (int16_t l = 0; l < 4; l++) {
            EXPECT_EQ(SectorOfSide(Lv().LineDefs[l].sidedef1), 1) << l;
            EXPECT_EQ(Lv().LineDefs[l].sidedef2, -1);
            EXPECT_EQ(Lv().LineDefs[l].flags, 1);
            EXPECT_EQ(Tex(Lv().SideDefs[Lv().LineDefs[l].sidedef1].tex3), Tex(Prefs.DefaultWallTexture));
            EXPECT_TRUE(OnRight(l, 128, 128)) << l;
        }
        EXPECT_EQ(Prefs.EditMode, KIND_SECTOR);
        EXPECT_EQ(cur, 1);
        EXPECT_EQ(Numbers(Ses().Selected), std::vector<int16_t>{1});
        EXPECT_EQ(GeometryModified(), 1);
        EXPECT_EQ(BrokenReferences(), "");
        ForgetSelection(&Ses().Selected);
    }
}

// An outline that is not closed asks first (with a beep), changing
// nothing; No makes nothing, Yes the Sector (and turns no LineDef round: it
// has no inside).  A LineDef with two sides refuses the Sector before any
// question, closed or not.
TEST_F(InsertTest, SectorRefusalsAndOpenOutlines)
{
    Outline(true);
    Prefs.EditMode = KIND_LINEDEF;
    const Snapshot before = TakeSnapshot();
    Mark({0, 1, 2});
    for (OpAnswer answer : {OpAnswer::None, OpAnswer::No}) {
        const OpResult r = InsertCommand(Ses(), 0, &cur, answer);
        EXPECT_FALSE(r.ok);
        EXPECT_TRUE(TakeSnapshot() == before);
        EXPECT_EQ(Question(r), answer == OpAnswer::None
                                   ? "WARNING:  This sector is not closed! /           Do you wish to create it anyway?"
                                   : "");
        EXPECT_EQ(r.askBeep, answer == OpAnswer::None);
        EXPECT_EQ(Prefs.EditMode, KIND_LINEDEF);
        EXPECT_EQ(Numbers(Ses().Selected), (std::vector<int16_t>{2, 1, 0}));
    }
    EXPECT_TRUE(InsertCommand(Ses(), 0, &cur, OpAnswer::Yes).ok);
    EXPECT_EQ(Lv().NumSectors, 2);
    EXPECT_EQ(Ends(0), (std::vector<int16_t>{1, 0}));
    EXPECT_EQ(SectorOfSide(Lv().LineDefs[2].sidedef1), 1);

    // LineDef 1 borders Sectors 0 and 1; the open outline 0, 1 is refused
    // without a question (its second side would be overwritten).
    ForgetSelection(&Ses().Selected);
    MakeLevel({{0, 0}, {0, 256}, {256, 256}}, {{0, 1, -1, -1}, {1, 2, 0, 1}}, 2);
    const Snapshot two = TakeSnapshot();
    Prefs.EditMode = KIND_LINEDEF;
    Mark({1, 0});
    OpResult r = InsertCommand(Ses(), 0, &cur, OpAnswer::None);
    EXPECT_TRUE(TakeSnapshot() == two);
    EXPECT_FALSE(r.Asks());
    EXPECT_EQ(Notices(r), std::vector<std::string>{"Error: cannot add the new Sector / LineDef #1 already has two SideDefs"});
    EXPECT_EQ(Prefs.EditMode, KIND_LINEDEF);

    // 32,767 Sectors: no more.
    ForgetSelection(&Ses().Selected);
    Outline(false);
    std::vector<Sector> secs(32767, Lv().Sectors[0]);
    std::vector<LineDef> lines(Lv().LineDefs.data(), Lv().LineDefs.data() + Lv().NumLineDefs);
    std::vector<Vertex> verts(Lv().Vertexes.data(), Lv().Vertexes.data() + Lv().NumVertexes);
    SetArrays({}, lines, {}, verts, secs);
    const Snapshot full = TakeSnapshot();
    Mark({0, 1, 2, 3});
    r = InsertCommand(Ses(), 0, &cur, OpAnswer::None);
    EXPECT_TRUE(TakeSnapshot() == full);
    EXPECT_EQ(Notices(r), std::vector<std::string>{"The level would have more than 32767 Sectors / Nothing was changed"});
}

// One object at the pointer: snapped to the grid (halves up, kept in the
// map's range), a copy of the current object, the selection forgotten.
TEST_F(InsertTest, OneObjectAtThePointer)
{
    Rooms();
    SetArrays({{64, 64, 90, 2001, 7}}, std::vector<LineDef>(Lv().LineDefs.data(), Lv().LineDefs.data() + Lv().NumLineDefs),
              std::vector<SideDef>(Lv().SideDefs.data(), Lv().SideDefs.data() + Lv().NumSideDefs), std::vector<Vertex>(Lv().Vertexes.data(), Lv().Vertexes.data() + Lv().NumVertexes),
              std::vector<Sector>(Lv().Sectors.data(), Lv().Sectors.data() + Lv().NumSectors));
    struct Case {
        int16_t mode, grid, current;
        int16_t x, y;
        int16_t ex, ey;
    } cases[] = {
        {KIND_THING, 32, 0, 45, -20, 32, -32},
        {KIND_THING, 256, 0, 32767, -32768, 32512, -32768},
        {KIND_THING, 0, -1, 45, -20, 45, -20},
        {KIND_VERTEX, 0, 3, 13, -3, 8, -8},
        {KIND_VERTEX, 16, -1, 100, 100, 96, 96},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.mode) + " " + std::to_string(c.grid));
        Prefs.EditMode = c.mode;
        Prefs.GridScale = c.grid;
        Mark({1});
        PointAt(c.x, c.y);
        cur = c.current;
        StartHistory();
        EXPECT_TRUE(InsertCommand(Ses(), 0, &cur, OpAnswer::None).ok);
        EXPECT_EQ(Ses().Selected, nullptr);
        EXPECT_EQ(cur, GetMaxObjectNum(Lv(), c.mode));
        EXPECT_EQ(Modified(), 1);
        if (c.mode == KIND_THING) {
            EXPECT_EQ(Lv().Things[cur].xpos, c.ex);
            EXPECT_EQ(Lv().Things[cur].ypos, c.ey);
            EXPECT_EQ(Lv().Things[cur].type, c.current >= 0 ? 2001 : 66);  // a copy, or a Gargoyle
            EXPECT_EQ(GeometryModified(), 0);
        } else {
            EXPECT_EQ(Lv().Vertexes[cur].x, c.ex);
            EXPECT_EQ(Lv().Vertexes[cur].y, c.ey);
            EXPECT_EQ(GeometryModified(), 1);
        }
    }
    // A copy of the current Sector, which no LineDef uses.
    Prefs.EditMode = KIND_SECTOR;
    cur = 0;
    InsertCommand(Ses(), 0, &cur, OpAnswer::None);
    ASSERT_EQ(cur, 2);
    EXPECT_EQ(Lv().Sectors[2].floorh, 24);
    for (int16_t sd = 0; sd < Lv().NumSideDefs; sd++)
        EXPECT_NE(Lv().SideDefs[sd].sector, 2);
    // No more than 32,767 Things.
    SetArrays(std::vector<Thing>(32767, Lv().Things[0]), {}, {}, {}, {});
    Prefs.EditMode = KIND_THING;
    cur = 0;
    const OpResult full = InsertCommand(Ses(), 0, &cur, OpAnswer::None);
    EXPECT_EQ(Lv().NumThings, 32767);
    EXPECT_EQ(cur, 0);
    EXPECT_EQ(Notices(full), std::vector<std::string>{"The level would have more than 32767 Things / Nothing was changed"});
}

TEST_F(InsertTest, ShouldWeNotSplitAndLineDefHooked)
{
    Rooms();
    // Corners 0 and 2 start LineDefs 0 and 2 of Sector 0.
    EXPECT_EQ(ShouldWeNotSplit(Lv(), 0, 0, 512, 512, 0), 0);
    EXPECT_EQ(ShouldWeNotSplit(Lv(), 0, 0, 0, 0, 0), 1);       // both points the same
    EXPECT_EQ(ShouldWeNotSplit(Lv(), 0, 0, 128, 128, 0), 1);   // one not on the boundary
    EXPECT_EQ(ShouldWeNotSplit(Lv(), 0, 0, 512, 512, 1), 1);   // another Sector's
    EXPECT_EQ(ShouldWeNotSplit(Lv(), 0, 0, 512, 512, -1), 1);

    SelPtr list = ListOf({0, 1, 4});
    EXPECT_EQ(LineDefHooked(Lv(), list, list, 1), 1);          // LineDef 1 starts there
    EXPECT_EQ(LineDefHooked(Lv(), list, list, 0), 0);          // only LineDef 0 itself
    EXPECT_EQ(LineDefHooked(Lv(), list, list->next, 4), 1);    // LineDef 4 starts at Vertex 4
    EXPECT_EQ(LineDefHooked(Lv(), list, list->next->next, 4), 0);
    ForgetSelection(&list);
}

// The line-drawing step: each mark joins the Vertex marked to the end of
// the line, and the line then ends there (the selection holds that Vertex,
// which is current).  A mark that would make a LineDef of no length is
// taken back.
TEST_F(InsertTest, LineDrawingGoesOnFromTheLastMark)
{
    Rooms();
    Ses().EditType = 1;
    Mark({12});
    cur = 13;
    SelectObject(&Ses().Selected, cur);
    LineDrawingMark(Ses(), &cur);
    ASSERT_EQ(Lv().NumLineDefs, 9);
    EXPECT_EQ(Ends(8), (std::vector<int16_t>{12, 13}));
    EXPECT_EQ(Numbers(Ses().Selected), std::vector<int16_t>{13});
    EXPECT_EQ(cur, 13);
    EXPECT_EQ(Prefs.EditMode, KIND_VERTEX);

    cur = 14;
    SelectObject(&Ses().Selected, cur);
    LineDrawingMark(Ses(), &cur);
    ASSERT_EQ(Lv().NumLineDefs, 10);
    EXPECT_EQ(Ends(9), (std::vector<int16_t>{13, 14}));
    EXPECT_EQ(Numbers(Ses().Selected), std::vector<int16_t>{14});
    EXPECT_EQ(BrokenReferences(), "");

    // Onto an existing LineDef's far end: found, nothing made.
    cur = 13;
    SelectObject(&Ses().Selected, cur);
    LineDrawingMark(Ses(), &cur);
    EXPECT_EQ(Lv().NumLineDefs, 10);
    EXPECT_EQ(Numbers(Ses().Selected), std::vector<int16_t>{13});

    ForgetSelection(&Ses().Selected);
    Mark({8});
    const Snapshot before = TakeSnapshot();
    cur = 15;
    SelectObject(&Ses().Selected, cur);
    const OpResult r = LineDrawingMark(Ses(), &cur);
    EXPECT_TRUE(TakeSnapshot() == before);
    EXPECT_EQ(Numbers(Ses().Selected), std::vector<int16_t>{8});
    EXPECT_EQ(r.notices.size(), 1u);

    // One Vertex selected: nothing to join.
    ForgetSelection(&Ses().Selected);
    Mark({9});
    cur = 9;
    LineDrawingMark(Ses(), &cur);
    EXPECT_TRUE(TakeSnapshot() == before);
    EXPECT_EQ(Numbers(Ses().Selected), std::vector<int16_t>{9});
}

} // namespace
