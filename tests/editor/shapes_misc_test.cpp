// Standard shapes, the misc operations on the selection, rotating and
// scaling with their refusals, and the default textures of the preferences.

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "core/options.h"
#include "editor/dialogs/misc_menu.h"
#include "editor/ops/checker.h"
#include "editor/ops/misc.h"
#include "editor/ops/objects.h"
#include "editor/ops/shapes.h"
#include "editor/session/prefs.h"
#include "editor/session/session.h"
#include "editor_fixture.h"

using namespace edittest;

namespace {

// Lists every Vertex's (x, y) in number order, so a shape test can compare the whole outline in
// one expectation and catch wrong positions as well as wrong order.
std::vector<std::pair<int, int>> Corners()
{
    std::vector<std::pair<int, int>> v;
    for (int16_t n = 0; n < Lv().NumVertexes; n++)
        v.emplace_back(Lv().Vertexes[n].x, Lv().Vertexes[n].y);
    return v;
}

using ShapeTest = OpTest;

// The expected corners fit each coordinate being rounded down to a multiple of 8: 128·cos 45° ≈
// 90.5 becomes 88 while −90.5 becomes −96. The east point stays exact, while the north point is
// expected at 56 and 120 rather than 64 and 128.
TEST_F(ShapeTest, PolygonVerticesTurnCounterClockwiseFromEast)
{
    // An empty level with no Sectors, so only the inserted Vertices appear in Corners().
    MakeLevel({}, {}, 0);
    InsertPolygonVertices(Lv(), 0, 0, 4, 64);
    EXPECT_EQ(Corners(), (std::vector<std::pair<int, int>>{{64, 0}, {0, 56}, {-64, 0}, {0, -64}}));
    MakeLevel({}, {}, 0);
    InsertPolygonVertices(Lv(), 0, 0, 8, 128);
    EXPECT_EQ(Corners(), (std::vector<std::pair<int, int>>{
                             {128, 0}, {88, 88}, {0, 120}, {-96, 88}, {-128, 0}, {-96, -96}, {0, -128}, {88, -96}}));
}

// A shape outside every Sector is a new Sector whose sides face in; inside
// a Sector it is a pillar whose sides face out into that Sector.
TEST_F(ShapeTest, RectanglesOutsideAndInsideASector)
{
    // With no Sector around the point, the rectangle becomes a new closed Sector.
    MakeLevel({}, {}, 0);
    ASSERT_TRUE(InsertRectangle(Lv(), 0, 0, 3, 100).ok);
    // Width 3 and height 100 centred on the origin give −1.5..1.5 and −50..50. Rounding down to
    // multiples of 8 yields x −8..0 and y −56..48.
    EXPECT_EQ(Corners(), (std::vector<std::pair<int, int>>{{-8, -56}, {0, -56}, {0, 48}, {-8, 48}}));
    ASSERT_EQ(Lv().NumSectors, 1);
    EXPECT_EQ(Lv().Sectors[0].ceilh, Prefs.DefaultCeilingHeight);
    ASSERT_EQ(Lv().NumLineDefs, 4);
    // Each LineDef runs from corner k+1 back to corner k and is one-sided, with SideDef k in
    // Sector 0; this winding is what puts the sides on the inside.
    for (int16_t k = 0; k < 4; k++) {
        EXPECT_EQ(Lv().LineDefs[k].start, (k + 1) % 4);
        EXPECT_EQ(Lv().LineDefs[k].end, k);
        EXPECT_EQ(Lv().LineDefs[k].sidedef1, k);
        EXPECT_EQ(Lv().LineDefs[k].sidedef2, -1);
        EXPECT_EQ(Lv().SideDefs[k].sector, 0);
    }
    // (−4, 0) lies within the 8-wide rectangle, so picking there must find the new Sector.
    EXPECT_EQ(GetCurObject(Lv(), KIND_SECTOR, -4, 0, -4, 0), 0);
    EXPECT_TRUE(FindOpenSectors(Lv()).empty());
    // One insertion counts as exactly one change to the level and one change to its geometry.
    EXPECT_EQ(Modified(), 1);
    EXPECT_EQ(GeometryModified(), 1);

    // A square room 0..1024 with a 64 x 64 pillar in its middle.
    MakeLevel({{0, 0}, {0, 1024}, {1024, 1024}, {1024, 0}},
              {{0, 1, 0, -1}, {1, 2, 0, -1}, {2, 3, 0, -1}, {3, 0, 0, -1}}, 1);
    // Centred on (512, 512), the pillar lies inside Sector 0, so no Sector is added and its four
    // LineDefs follow the room's four.
    ASSERT_TRUE(InsertRectangle(Lv(), 512, 512, 64, 64).ok);
    EXPECT_EQ(Lv().NumSectors, 1);
    ASSERT_EQ(Lv().NumLineDefs, 8);
    // Here the LineDefs run forward, from 4+k to 4+k+1, the opposite winding to the outside case.
    // Their SideDefs belong to the surrounding Sector 0 and carry the default wall texture.
    for (int16_t k = 0; k < 4; k++) {
        EXPECT_EQ(Lv().LineDefs[4 + k].start, 4 + k);
        EXPECT_EQ(Lv().LineDefs[4 + k].end, 4 + (k + 1) % 4);
        EXPECT_EQ(Lv().SideDefs[Lv().LineDefs[4 + k].sidedef1].sector, 0);
        EXPECT_EQ(std::string(Lv().SideDefs[Lv().LineDefs[4 + k].sidedef1].tex3, strnlen(Lv().SideDefs[4 + k].tex3, 8)),
                  Prefs.DefaultWallTexture);
    }
    // The pillar spans 480..544, so (470, 512) is in the room but outside the pillar.
    EXPECT_EQ(GetCurObject(Lv(), KIND_SECTOR, 470, 512, 470, 512), 0);
    EXPECT_EQ(GetCurObject(Lv(), KIND_SECTOR, 512, 512, 512, 512), -1);  // inside the pillar
    EXPECT_TRUE(FindOpenSectors(Lv()).empty());
    EXPECT_EQ(BrokenReferences(), "");
}

// Two sides and radius 0 are below the minimum, yet the insert still succeeds with a triangle:
// three Vertices and three LineDefs forming a closed Sector.
TEST_F(ShapeTest, PolygonsAreRaisedToThreeSidesAndRadius8)
{
    MakeLevel({}, {}, 0);
    ASSERT_TRUE(InsertPolygon(Lv(), 0, 0, 2, 0).ok);
    EXPECT_EQ(Lv().NumVertexes, 3);
    EXPECT_EQ(Lv().NumLineDefs, 3);
    EXPECT_TRUE(FindOpenSectors(Lv()).empty());
    EXPECT_EQ(BrokenReferences(), "");
}

TEST_F(ShapeTest, ShapesTooSmallOrOutOfRangeAreRefused)
{
    // One refused insertion: a label for the trace, the call to make, and the single notice it
    // must give.
    struct Case {
        const char *what;
        std::function<OpResult()> insert;
        std::string notice;
    } const cases[] = {
        {"32 sides on a radius of 8", [] { return InsertPolygon(Lv(), 0, 0, 32, 8); },
         "Cannot insert the polygon / It is too small for its number of sides: corners would meet"},
        {"6 sides on a radius of 8", [] { return InsertPolygon(Lv(), 100, 100, 6, 8); },
         "Cannot insert the polygon / It is too small for its number of sides: corners would meet"},
        {"32 sides on a radius of 40", [] { return InsertPolygon(Lv(), 100, 100, 32, 40); },
         "Cannot insert the polygon / It is too small for its number of sides: corners would meet"},
        {"a rectangle past +32767", [] { return InsertRectangle(Lv(), 32700, 0, 200, 100); },
         "Cannot insert the rectangle / It would leave the map's range (-32768 to 32767)"},
        {"a polygon past -32768", [] { return InsertPolygon(Lv(), -32700, 0, 8, 200); },
         "Cannot insert the polygon / It would leave the map's range (-32768 to 32767)"},
    };
    // Each case rebuilds the same small level and restarts the history, so a refusal is judged
    // only by whether it left that level and its change count untouched.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        MakeLevel({{0, 0}, {0, 64}}, {{0, 1, 0, -1}}, 1);
        StartHistory();
        const Snapshot before = TakeSnapshot();
        const OpResult r = c.insert();
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(Notices(r), std::vector<std::string>{c.notice});
        EXPECT_TRUE(TakeSnapshot() == before);
        EXPECT_EQ(Modified(), 0);
    }
    // The largest that fit.
    MakeLevel({}, {}, 0);
    // Centred 1000 from each limit with a half-size of 1000, the rectangle spans x 30767..32767
    // and y −32768..−30768, touching both ends of the range exactly. Likewise, 32 sides fit at
    // radius 128, though not at radius 40.
    EXPECT_TRUE(InsertRectangle(Lv(), 32767 - 1000, -32768 + 1000, 2000, 2000).ok);
    EXPECT_TRUE(InsertPolygon(Lv(), 0, 0, 32, 128).ok);
}

// Two squares side by side: Sector 0 (x 0..128) and Sector 1 (x 128..256).
void TwoSquares()
{
    // LineDef 2 (Vertex 2 to 1) is the shared wall, two-sided with Sector 0 in front and Sector 1
    // behind; the two Things sit at (10, 10) and (20, 20).
    MakeLevel({{0, 0}, {128, 0}, {128, 128}, {0, 128}, {256, 0}, {256, 128}},
              {{0, 3, 0, -1}, {3, 2, 0, -1}, {2, 1, 0, 1}, {1, 0, 0, -1}, {2, 5, 1, -1}, {5, 4, 1, -1}, {4, 1, 1, -1}},
              2, {{10, 10, 0, 1, 7}, {20, 20, 0, 1, 7}});
}

using MiscTest = OpTest;

// Each item number picks an entry of the misc menu for the mode. With a selection of the wrong
// size, the operation must refuse before touching the level or the selection.
TEST_F(MiscTest, OperationsCheckTheSelectionFirst)
{
    struct Case {
        int16_t mode;
        std::vector<int16_t> selected;
        int16_t item;
        std::string notice;
    } const cases[] = {
        {KIND_THING, {}, 3, "You must select at least one Thing / "},
        {KIND_SECTOR, {}, 2, "You must select at least one Sector / "},
        {KIND_THING, {0}, 2, "You must select more than one Thing / "},
        {KIND_VERTEX, {0}, 2, "You must select more than one Vertex / "},
        {KIND_VERTEX, {0, 1, 2}, 5, "You must select exactly two Vertices / "},
        {KIND_LINEDEF, {0}, 4, "You must select exactly two LineDefs / "},
        {KIND_SECTOR, {0, 1}, 3, "You must select exactly one Sector / "},
        {KIND_SECTOR, {0, 1}, 4, "You must select exactly one Sector / "},
        {KIND_SECTOR, {0, 1}, 5, "You must select at least 3 sectors to create stairs. / "},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.notice);
        TwoSquares();
        StartHistory();
        const Snapshot before = TakeSnapshot();
        SelPtr list = nullptr;
        // Adding in reverse leaves the list in vector order, since each newly selected object goes
        // to the front; the check Numbers(list) == c.selected below relies on this.
        for (auto it = c.selected.rbegin(); it != c.selected.rend(); ++it)
            SelectObject(&list, *it);
        // OpAnswer::None gives no answer to any question, so only the selection check can be
        // reached.
        const OpResult r = RunMiscOperation(Lv(), c.mode, &list, c.item, OpAnswer::None);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(Notices(r), std::vector<std::string>{c.notice});
        EXPECT_TRUE(TakeSnapshot() == before);
        EXPECT_EQ(Modified(), 0);
        EXPECT_EQ(Numbers(list), c.selected);
        ForgetSelection(&list);
    }
}

// Each case runs one menu item with every question answered yes, then checks a mark showing that
// the intended object operation ran.
TEST_F(MiscTest, OperationsReachTheirObjectOperations)
{
    struct Case {
        const char *what;
        int16_t mode;
        std::vector<int16_t> selected;
        int16_t item;
        std::function<void(const OpResult &)> check;
        bool released;  // the operation releases or consumes the selection
    } const cases[] = {
        {"delete a Vertex and join", KIND_VERTEX, {0}, 3,
         [](const OpResult &r) {
             EXPECT_TRUE(r.ok);
             // Deleting Vertex 0 and joining its LineDefs removes one of the six Vertices.
             EXPECT_EQ(Lv().NumVertexes, 5);
         },
         true},
        {"merge Vertices", KIND_VERTEX, {3, 0}, 4,
         [](const OpResult &r) {
             EXPECT_TRUE(r.ok);
             EXPECT_EQ(Lv().NumVertexes, 5);
         },
         true},
        {"split a Sector", KIND_VERTEX, {0, 2}, 5,
         [](const OpResult &r) {
             EXPECT_TRUE(r.ok);
             // Vertices 0 and 2 are opposite corners of Sector 0, so the split adds a third
             // Sector.
             EXPECT_EQ(Lv().NumSectors, 3);
         },
         true},
        {"split a LineDef", KIND_LINEDEF, {1}, 3,
         [](const OpResult &r) {
             EXPECT_TRUE(r.ok);
             EXPECT_EQ(Lv().NumLineDefs, 8);
         },
         false},
        {"split LineDefs and their Sector", KIND_LINEDEF, {0, 2}, 4,
         [](const OpResult &r) {
             EXPECT_TRUE(r.ok);
             EXPECT_EQ(Lv().NumSectors, 3);
         },
         true},
        {"flip", KIND_LINEDEF, {2}, 5,
         [](const OpResult &r) {
             EXPECT_TRUE(r.ok);
             EXPECT_EQ(Lv().LineDefs[2].start, 1);
             EXPECT_EQ(Lv().SideDefs[Lv().LineDefs[2].sidedef1].sector, 1);
         },
         false},
        {"swap SideDefs", KIND_LINEDEF, {2}, 6,
         [](const OpResult &r) {
             // Swapping SideDefs only exchanges the sides: the LineDef still starts at Vertex 2,
             // but its first side now faces Sector 1.
             EXPECT_TRUE(r.ok);
             EXPECT_EQ(Lv().LineDefs[2].start, 2);
             EXPECT_EQ(Lv().SideDefs[Lv().LineDefs[2].sidedef1].sector, 1);
         },
         false},
        {"make a door", KIND_SECTOR, {1}, 3, [](const OpResult &r) { EXPECT_EQ(r.notices.size(), 1u); }, false},
        {"make a lift", KIND_SECTOR, {1}, 4,
         [](const OpResult &r) {
             EXPECT_TRUE(r.ok);
             // Sector 1 gets tag 1, which no LineDef or Sector of TwoSquares uses.
             EXPECT_EQ(Lv().Sectors[1].tag, 1);
         },
         false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        TwoSquares();
        SelPtr list = nullptr;
        for (auto it = c.selected.rbegin(); it != c.selected.rend(); ++it)
            SelectObject(&list, *it);
        c.check(RunMiscOperation(Lv(), c.mode, &list, c.item, OpAnswer::Yes));
        // The list is null exactly when the operation released or consumed it; otherwise it is
        // freed here.
        EXPECT_EQ(list == nullptr, c.released);
        ForgetSelection(&list);
        EXPECT_EQ(BrokenReferences(), "");
    }

    // Swapping SideDefs asks first (nothing changed); no leaves the LineDef
    // as it was.
    TwoSquares();
    const Snapshot before = TakeSnapshot();
    SelPtr list = ListOf({2});
    // With no answer, the swap only returns its question, and the snapshot proves nothing was
    // changed yet.
    EXPECT_EQ(Question(RunMiscOperation(Lv(), KIND_LINEDEF, &list, 6, OpAnswer::None)),
              "Warning: the Sector references are also swapped / "
              "You may get strange results if you don't know what you are doing...");
    EXPECT_TRUE(TakeSnapshot() == before);
    // Answering no must also leave the level as it was.
    RunMiscOperation(Lv(), KIND_LINEDEF, &list, 6, OpAnswer::No);
    ForgetSelection(&list);
    EXPECT_TRUE(TakeSnapshot() == before);
}

// The first selected LineDef (the most recent, at the front of the
// selection) gives the reference: its second SideDef, then its first.
TEST_F(MiscTest, AlignTexturesTakesTheFirstSelectedLineDefsSides)
{
    TwoSquares();
    // Different ceilings give Sector 1 the lower reference height of 96.
    Lv().Sectors[0].ceilh = 128;
    Lv().Sectors[1].ceilh = 96;
    for (int16_t n = 0; n < Lv().NumSideDefs; n++)
        Lv().SideDefs[n].yoff = 5;
    SelPtr list = ListOf({2, 5});  // 2 selected last
    RunMiscOperation(Lv(), KIND_LINEDEF, &list, 7, OpAnswer::None);
    ForgetSelection(&list);
    // LineDef 2's second side faces Sector 1, whose ceiling of 96 is the reference, so that side's
    // own offset becomes 0.
    const int16_t ref = Lv().LineDefs[2].sidedef2;  // in Sector 1: reference 96
    EXPECT_EQ(Lv().SideDefs[ref].yoff, 0);
    EXPECT_EQ(Lv().SideDefs[Lv().LineDefs[2].sidedef1].yoff, (96 - 96) % 128);  // into the lower ceiling
    EXPECT_EQ(Lv().SideDefs[Lv().LineDefs[5].sidedef1].yoff, 0);
    EXPECT_EQ(Lv().SideDefs[Lv().LineDefs[0].sidedef1].yoff, 5);  // not selected
    // Now LineDef 5, at the front, gives the reference: its only side is in Sector 1, with ceiling
    // 296. LineDef 0's side, in Sector 0 with ceiling 128, gets (296 − 128) % 128 = 168 % 128 =
    // 40.
    Lv().Sectors[1].ceilh = 296;
    list = ListOf({5, 0});
    RunMiscOperation(Lv(), KIND_LINEDEF, &list, 7, OpAnswer::None);
    ForgetSelection(&list);
    EXPECT_EQ(Lv().SideDefs[Lv().LineDefs[5].sidedef1].yoff, 0);
    EXPECT_EQ(Lv().SideDefs[Lv().LineDefs[0].sidedef1].yoff, (296 - 128) % 128);
}

// A LineDef 4 long: a quarter turn puts both ends on one multiple of 8.
void ShortLineDef()
{
    MakeLevel({{0, 0}, {4, 0}}, {{0, 1, 0, -1}}, 1);
}

// Each case either refuses with one notice and leaves everything as it was, or succeeds without
// notices and leaves no reference faults.
TEST_F(MiscTest, RotatingAndScalingRefusesWhatWouldBreakLineDefs)
{
    struct Case {
        const char *what;
        int16_t mode;
        std::vector<int16_t> selected;
        // A turn in degrees and a scale in percent. 1 % of a 128-unit side is 1.28 units and is
        // refused, while 10 % (12.8 units) is accepted.
        int16_t degrees, percent;
        std::string notice;  // empty: done
        // Most cases use TwoSquares; only the short LineDef case names its own level builder.
        void (*level)() = TwoSquares;
    } const cases[] = {
        {"0 %", KIND_LINEDEF, {0, 1, 2, 3}, 0, 0, "Cannot scale by 0 % / Nothing was changed"},
        {"1 % of the squares", KIND_SECTOR, {0, 1}, 0, 1,
         "Cannot scale the objects that small / Some LineDefs would have no length"},
        {"10 % of the squares", KIND_SECTOR, {0, 1}, 0, 10, ""},
        {"a quarter turn", KIND_LINEDEF, {1}, 90, 100, ""},
        {"Things to one point", KIND_THING, {0, 1}, 45, 1, ""},
        // Not made smaller: the rounding of the turned ends is what refuses.
        {"a quarter turn of a short LineDef", KIND_LINEDEF, {0}, 90, 100,
         "Cannot rotate the objects / Some LineDefs would have no length: Vertices snap to multiples of 8",
         ShortLineDef},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        c.level();
        StartHistory();
        const Snapshot before = TakeSnapshot();
        SelPtr list = nullptr;
        for (auto it = c.selected.rbegin(); it != c.selected.rend(); ++it)
            SelectObject(&list, *it);
        // The selection is passed by value here, so it is freed right after the call in every
        // case.
        const OpResult done = MiscRotateAndScale(Lv(), c.mode, list, c.degrees, c.percent);
        ForgetSelection(&list);
        EXPECT_EQ(done.ok, c.notice.empty());
        if (c.notice.empty()) {
            EXPECT_TRUE(done.notices.empty());
            EXPECT_FALSE(TakeSnapshot() == before);
            EXPECT_EQ(Modified(), 1);
            EXPECT_TRUE(ReferenceFaults(Lv()).empty());
        } else {
            EXPECT_EQ(Notices(done), std::vector<std::string>{c.notice});
            EXPECT_TRUE(TakeSnapshot() == before);
            EXPECT_EQ(Modified(), 0);
            // A refusal must not mark the geometry as changed either.
            EXPECT_EQ(GeometryModified(), 0);
        }
    }
}

// Prefs is copied after the base setup and restored before the base teardown, so a test that
// changes default textures cannot affect later tests.
class DefaultsTest : public OpTest {
protected:
    void SetUp() override
    {
        OpTest::SetUp();
        saved = Prefs;
    }
    void TearDown() override
    {
        Prefs = saved;
        OpTest::TearDown();
    }
    EditorPrefs saved;
};

// Each default texture is its own buffer, so setting one leaves the others as they were. A name
// longer than 8 characters is cut to its first 8, so "STARTAN3XYZ" becomes "STARTAN3".
TEST_F(DefaultsTest, EachDefaultTextureIsHeldSeparately)
{
    const std::string track = Prefs.DefaultDoorTrackTexture, face = Prefs.DefaultStairFaceTexture,
                      side = Prefs.DefaultStairSideTexture;
    SetDefaultTexture(Prefs.DefaultWallTexture, "BRICK1");
    EXPECT_STREQ(Prefs.DefaultWallTexture, "BRICK1");
    EXPECT_EQ(Prefs.DefaultDoorTrackTexture, track);
    EXPECT_EQ(Prefs.DefaultStairFaceTexture, face);
    EXPECT_EQ(Prefs.DefaultStairSideTexture, side);
    SetDefaultTexture(Prefs.DefaultStairSideTexture, "STARTAN3XYZ");
    EXPECT_STREQ(Prefs.DefaultStairSideTexture, "STARTAN3");
    EXPECT_STREQ(Prefs.DefaultWallTexture, "BRICK1");
}

TEST_F(DefaultsTest, MissingDefaultsAreThoseNotInTheLists)
{
    // The loaded texture name lists are pointed at these local arrays. The previous pointers and
    // counts are kept so they can be put back at the end.
    char dash[] = "-", rock[] = "CSTLRCK", door[] = "DOORSTON", flat[] = "FLAT503";
    char *walls[] = {dash, rock, door};
    char *flats[] = {flat};
    const int16_t nw = TexNames.NumWTexture, nf = TexNames.NumFTexture;
    char **w = TexNames.WTexture, **f = TexNames.FTexture;
    TexNames.WTexture = walls;
    TexNames.FTexture = flats;
    TexNames.NumWTexture = 3;
    TexNames.NumFTexture = 1;
    SetDefaultTexture(Prefs.DefaultWallTexture, "CSTLRCK");
    // Lower case still matches the list's upper-case name, so this default is not reported.
    SetDefaultTexture(Prefs.DefaultDoorTrackTexture, "cstlrck");  // any case
    SetDefaultTexture(Prefs.DefaultStairFaceTexture, "CSTLRCK");
    SetDefaultTexture(Prefs.DefaultStairSideTexture, "CSTLRCK");
    SetDefaultTexture(Prefs.DefaultDoorFaceTexture, "DOORSTON");
    SetDefaultTexture(Prefs.DefaultFloorTexture, "FLAT503");
    // FLAT504 is not in the one-entry flat list, so the ceiling is the only default reported,
    // given as description, value and option name.
    SetDefaultTexture(Prefs.DefaultCeilingTexture, "FLAT504");
    std::vector<std::string> missing;
    for (const DefaultTexture &d : MissingDefaultTextures())
        missing.push_back(std::string(d.what) + " " + d.value + " " + d.option);
    EXPECT_EQ(missing, std::vector<std::string>{"ceiling texture FLAT504 ceiltexture"});

    // A flat name is not a wall texture.
    SetDefaultTexture(Prefs.DefaultWallTexture, "FLAT503");
    // A flat name fails the wall-texture list, so the wall default is now reported too, making two
    // missing.
    EXPECT_EQ(MissingDefaultTextures().size(), 2u);
    // Without loaded lists nothing is missing.
    TexNames.NumWTexture = TexNames.NumFTexture = 0;
    // With zero counts, no default is checked against any list.
    EXPECT_TRUE(MissingDefaultTextures().empty());

    // Restoring the previous lists keeps later tests from reading these local arrays after this
    // function returns.
    TexNames.WTexture = w;
    TexNames.FTexture = f;
    TexNames.NumWTexture = nw;
    TexNames.NumFTexture = nf;
}

} // namespace
