// Inserting, deleting and copying objects, checked field by field.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "editor/ops/checker.h"
#include "editor/ops/objects.h"
#include "editor/session/session.h"
#include "editor_fixture.h"

using namespace edittest;

namespace {

class ObjectsTest : public OpTest {};

std::string Name(const char *field)
{
    return std::string(field, strnlen(field, 8));
}

// Two rooms side by side: Sector 0 (0..128) and Sector 1 (128..256), the
// LineDef between them two-sided (SideDefs 2 and 3); Sector 2 is bordered by
// nothing.
void MakeTwoRooms()
{
    MakeLevel({{0, 0}, {0, 128}, {128, 128}, {128, 0}, {256, 128}, {256, 0}},
              {{0, 1, 0, -1}, {1, 2, 0, -1}, {2, 3, 0, 1}, {3, 0, 0, -1}, {2, 4, 1, -1}, {4, 5, 1, -1}, {5, 3, 1, -1}},
              3, {{64, 64, 90, 1, 4}});
}

TEST_F(ObjectsTest, InsertedObjectsTakeDefaultsOrCopies)
{
    MakeTwoRooms();
    Lv().Things[0] = {5, 6, 90, 2001, 3};
    Lv().LineDefs[2].type = 11;
    Lv().LineDefs[2].tag = 7;
    Lv().Sectors[1].tag = 4;
    Lv().Sectors[1].special = 9;

    EXPECT_TRUE(InsertObject(Lv(), KIND_THING, -1, 13, -3).ok);
    EXPECT_EQ(Modified(), 1);
    EXPECT_EQ(GeometryModified(), 0);  // Things leave the BSP data alone
    // A new Thing is a real Thing of the game (Heretic's Gargoyle here).
    const Thing t = Lv().Things[Lv().NumThings - 1];
    EXPECT_EQ((std::vector<int16_t>{t.xpos, t.ypos, t.angle, t.type, t.when}),
              (std::vector<int16_t>{13, -3, 0, 66, 7}));
    InsertObject(Lv(), KIND_THING, 0, 100, 200);
    const Thing c = Lv().Things[Lv().NumThings - 1];
    EXPECT_EQ((std::vector<int16_t>{c.xpos, c.ypos, c.angle, c.type, c.when}),
              (std::vector<int16_t>{100, 200, 90, 2001, 3}));

    InsertObject(Lv(), KIND_VERTEX, -1, 13, -3);
    EXPECT_EQ(Lv().Vertexes[Lv().NumVertexes - 1].x, 8);
    EXPECT_EQ(Lv().Vertexes[Lv().NumVertexes - 1].y, -8);
    EXPECT_EQ(GeometryModified(), 1);

    InsertObject(Lv(), KIND_LINEDEF, -1, 0, 0);
    const LineDef d = Lv().LineDefs[Lv().NumLineDefs - 1];
    EXPECT_EQ((std::vector<int16_t>{d.start, d.end, d.flags, d.type, d.tag, d.sidedef1, d.sidedef2}),
              (std::vector<int16_t>{0, static_cast<int16_t>(Lv().NumVertexes - 1), 1, 0, 0, -1, -1}));
    InsertObject(Lv(), KIND_LINEDEF, 2, 0, 0);
    const LineDef e = Lv().LineDefs[Lv().NumLineDefs - 1];
    EXPECT_EQ((std::vector<int16_t>{e.start, e.end, e.flags, e.type, e.tag, e.sidedef1, e.sidedef2}),
              (std::vector<int16_t>{2, 3, 4, 11, 7, -1, -1}));

    InsertObject(Lv(), KIND_SIDEDEF, -1, 0, 0);
    EXPECT_EQ(Name(Lv().SideDefs[Lv().NumSideDefs - 1].tex3), "CSTLRCK");
    EXPECT_EQ(Name(Lv().SideDefs[Lv().NumSideDefs - 1].tex1), "-");
    EXPECT_EQ(Name(Lv().SideDefs[Lv().NumSideDefs - 1].tex2), "-");
    EXPECT_EQ(Lv().SideDefs[Lv().NumSideDefs - 1].sector, Lv().NumSectors - 1);
    InsertObject(Lv(), KIND_SIDEDEF, -2, 0, 0);
    EXPECT_EQ(Name(Lv().SideDefs[Lv().NumSideDefs - 1].tex3), "-");
    Lv().SideDefs[0].yoff = 12;
    std::memcpy(Lv().SideDefs[0].tex1, "ABCDEFGH", 8);
    InsertObject(Lv(), KIND_SIDEDEF, 0, 0, 0);
    EXPECT_EQ(std::memcmp(&Lv().SideDefs[Lv().NumSideDefs - 1], &Lv().SideDefs[0], sizeof(SideDef)), 0);

    InsertObject(Lv(), KIND_SECTOR, -1, 0, 0);
    const Sector s = Lv().Sectors[Lv().NumSectors - 1];
    EXPECT_EQ((std::vector<int16_t>{s.floorh, s.ceilh, s.light, s.special, s.tag}),
              (std::vector<int16_t>{0, 200, 255, 0, 0}));
    EXPECT_EQ(Name(s.floort), "FLAT503");
    EXPECT_EQ(Name(s.ceilt), "FLAT504");
    InsertObject(Lv(), KIND_SECTOR, 1, 0, 0);
    EXPECT_EQ(std::memcmp(&Lv().Sectors[Lv().NumSectors - 1], &Lv().Sectors[1], sizeof(Sector)), 0);

    const Snapshot before = TakeSnapshot();
    StartHistory();
    for (int16_t kind : {KIND_SEG, KIND_NODE, KIND_BLOCKMAP}) {
        const OpResult r = InsertObject(Lv(), kind, -1, 0, 0);
        EXPECT_FALSE(r.ok);
        EXPECT_TRUE(r.beep && r.notices.empty());  // a beep alone
    }
    EXPECT_TRUE(TakeSnapshot() == before);
    EXPECT_EQ(Modified(), 0);
}

TEST_F(ObjectsTest, AFullKindRefusesMore)
{
    std::vector<Vertex> v(32767, Vertex{0, 0});
    SetArrays({}, {}, {}, v, {});
    const OpResult r = InsertObject(Lv(), KIND_VERTEX, -1, 8, 8);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(Lv().NumVertexes, 32767);
    EXPECT_EQ(Modified(), 0);
    EXPECT_EQ(Notices(r), std::vector<std::string>{"The level would have more than 32767 Vertices / Nothing was changed"});
    SelPtr list = ListOf({0});
    EXPECT_FALSE(CopyObjects(Lv(), KIND_VERTEX, list).ok);
    EXPECT_EQ(Numbers(list), (std::vector<int16_t>{0}));
    ForgetSelection(&list);
    EXPECT_EQ(Lv().NumVertexes, 32767);
}

TEST_F(ObjectsTest, DeletingTheOnlyThingReleasesTheArray)
{
    MakeLevel({}, {}, 0, {{1, 2, 0, 1, 7}});
    EXPECT_EQ(DeleteObject(Lv(), KIND_THING, 0), 1);
    EXPECT_EQ(Lv().NumThings, 0);
    EXPECT_EQ(Lv().Things, nullptr);
    InsertObject(Lv(), KIND_THING, -1, 3, 4);
    ASSERT_EQ(Lv().NumThings, 1);
    EXPECT_EQ(Lv().Things[0].xpos, 3);
}

TEST_F(ObjectsTest, DeletingVerticesTakesTheirLineDefsAndRenumbers)
{
    // A row of 9 Vertices joined by one-sided LineDefs n -> n+1 (SideDef n in Sector 0).
    std::vector<Vertex> v;
    std::vector<Line> l;
    for (int16_t n = 0; n < 9; n++) {
        v.push_back({static_cast<int16_t>(64 * n), 0});
        if (n < 8)
            l.push_back({n, static_cast<int16_t>(n + 1), 0, -1});
    }
    for (auto order : {std::initializer_list<int16_t>{3, 7}, std::initializer_list<int16_t>{7, 3}}) {
        MakeLevel(v, l, 1);
        SelPtr list = ListOf(order);
        EXPECT_EQ(DeleteObjects(Lv(), KIND_VERTEX, &list), 2);
        EXPECT_EQ(list, nullptr);
        ASSERT_EQ(Lv().NumVertexes, 7);
        // Vertices 0 1 2 4 5 6 8 remain; LineDefs 2, 3, 6 and 7 went with their SideDefs.
        const int16_t xs[7] = {0, 64, 128, 256, 320, 384, 512};
        for (int n = 0; n < 7; n++)
            EXPECT_EQ(Lv().Vertexes[n].x, xs[n]);
        ASSERT_EQ(Lv().NumLineDefs, 4);
        const int16_t ends[4][3] = {{0, 1, 0}, {1, 2, 1}, {3, 4, 2}, {4, 5, 3}};
        for (int n = 0; n < 4; n++) {
            EXPECT_EQ(Lv().LineDefs[n].start, ends[n][0]);
            EXPECT_EQ(Lv().LineDefs[n].end, ends[n][1]);
            EXPECT_EQ(Lv().LineDefs[n].sidedef1, ends[n][2]);
        }
        ASSERT_EQ(Lv().NumSideDefs, 4);
        EXPECT_EQ(Lv().SideDefs[2].xoff, 4);  // SideDef 4 (of LineDef 4) is now number 2
        EXPECT_EQ(BrokenReferences(), "");
        EXPECT_EQ(Modified(), 1);
        EXPECT_EQ(GeometryModified(), 1);
    }
}

TEST_F(ObjectsTest, DeletingLineDefsTakesTheirSideDefsUnlessShared)
{
    // Ten LineDefs along x; LineDef 3 has SideDefs 5 and 9, LineDef 6 shares SideDef 9.
    std::vector<Vertex> v;
    std::vector<LineDef> lines;
    std::vector<SideDef> sides(12);
    for (int16_t n = 0; n < 11; n++)
        v.push_back({static_cast<int16_t>(64 * n), 0});
    for (int16_t n = 0; n < 10; n++)
        lines.push_back({n, static_cast<int16_t>(n + 1), 1, 0, 0, -1, -1});
    for (size_t k = 0; k < sides.size(); k++)
        sides[k].xoff = static_cast<int16_t>(k);
    lines[3].sidedef1 = 5;
    lines[3].sidedef2 = 9;
    lines[6].sidedef1 = 9;
    lines[7].sidedef1 = 11;
    SetArrays({}, lines, sides, v, {Sector{}});

    EXPECT_EQ(DeleteObject(Lv(), KIND_LINEDEF, 3), 1);
    ASSERT_EQ(Lv().NumSideDefs, 11);  // only SideDef 5: 9 is LineDef 6's too
    EXPECT_EQ(Lv().SideDefs[8].xoff, 9);
    EXPECT_EQ(Lv().LineDefs[5].sidedef1, 8);  // LineDef 6 is now 5, SideDef 9 now 8
    EXPECT_EQ(Lv().LineDefs[6].sidedef1, 10);

    // Both users of a shared SideDef in one list: it goes once.
    SelPtr list = ListOf({5, 0});
    Lv().LineDefs[0].sidedef1 = 8;
    EXPECT_EQ(DeleteObjects(Lv(), KIND_LINEDEF, &list), 2);
    EXPECT_EQ(Lv().NumSideDefs, 10);
    EXPECT_EQ(Lv().NumLineDefs, 7);
    EXPECT_EQ(Lv().LineDefs[4].sidedef1, 9);

    // A damaged LineDef: its SideDef numbers beyond the array are absent.
    Lv().LineDefs[1].sidedef1 = 400;
    Lv().LineDefs[1].sidedef2 = -7;
    EXPECT_EQ(DeleteObject(Lv(), KIND_LINEDEF, 1), 1);
    EXPECT_EQ(Lv().NumSideDefs, 10);
}

TEST_F(ObjectsTest, DeletingASectorTakesItsSideDefs)
{
    MakeTwoRooms();
    // Sector 2 gets a SideDef of its own, beyond the others.
    Lv().LineDefs[5].sidedef2 = static_cast<int16_t>(Lv().NumSideDefs);
    InsertObject(Lv(), KIND_SIDEDEF, 0, 0, 0);
    Lv().SideDefs[Lv().NumSideDefs - 1].sector = 2;
    EXPECT_EQ(DeleteObject(Lv(), KIND_SECTOR, 0), 1);
    ASSERT_EQ(Lv().NumSectors, 2);
    EXPECT_EQ(Lv().NumLineDefs, 7);  // the LineDefs stay
    ASSERT_EQ(Lv().NumSideDefs, 5);  // SideDefs 0, 1, 2 and 4 of Sector 0 went
    for (int n : {0, 1, 3})
        EXPECT_EQ(Lv().LineDefs[n].sidedef1, -1) << n;
    EXPECT_EQ(Lv().LineDefs[2].sidedef2, 0);  // SideDef 3 (Sector 1) is now 0
    EXPECT_EQ(Lv().SideDefs[0].sector, 0);    // Sector 1 is now 0
    EXPECT_EQ(Lv().LineDefs[5].sidedef2, 4);
    EXPECT_EQ(Lv().SideDefs[4].sector, 1);    // and Sector 2 is 1
    EXPECT_EQ(GeometryModified(), 1);        // REJECT depends on the Sectors
}

TEST_F(ObjectsTest, KindsWithoutObjectsAreNotDeleted)
{
    MakeTwoRooms();
    const Snapshot before = TakeSnapshot();
    SelPtr list = ListOf({0, 1});
    for (int16_t kind : {KIND_SEG, KIND_SSECTOR, KIND_NODE, KIND_REJECT, KIND_BLOCKMAP, int16_t{0}, int16_t{99}})
        EXPECT_EQ(DeleteObjects(Lv(), kind, &list), 0) << kind;
    EXPECT_EQ(Numbers(list), (std::vector<int16_t>{0, 1}));
    ForgetSelection(&list);
    EXPECT_TRUE(TakeSnapshot() == before);
    EXPECT_EQ(Modified(), 0);
}

TEST_F(ObjectsTest, CopiedLineDefsShareCopiedVertices)
{
    MakeLevel({{0, 0}, {13, 100}, {200, 5}}, {{0, 1, 0, -1}, {1, 2, 0, -1}}, 1);
    SelPtr list = ListOf({0, 1});
    EXPECT_TRUE(CopyObjects(Lv(), KIND_LINEDEF, list).ok);
    EXPECT_EQ(Numbers(list), (std::vector<int16_t>{2, 3}));
    ASSERT_EQ(Lv().NumVertexes, 6);  // the shared Vertex copied once
    // Copies are made from the last Vertex first used: 2, 1, 0; rounded down to 8.
    EXPECT_EQ((std::vector<int16_t>{Lv().Vertexes[3].x, Lv().Vertexes[3].y, Lv().Vertexes[4].x, Lv().Vertexes[4].y, Lv().Vertexes[5].x,
                                    Lv().Vertexes[5].y}),
              (std::vector<int16_t>{200, 0, 8, 96, 0, 0}));
    EXPECT_EQ((std::vector<int16_t>{Lv().LineDefs[2].start, Lv().LineDefs[2].end, Lv().LineDefs[3].start, Lv().LineDefs[3].end}),
              (std::vector<int16_t>{5, 4, 4, 3}));
    EXPECT_EQ(Lv().LineDefs[2].sidedef1, -1);
    EXPECT_EQ(Lv().NumSideDefs, 2);
    ForgetSelection(&list);
}

TEST_F(ObjectsTest, CopiedSectorsKeepTheirNeighbours)
{
    // Both rooms: the copies are two rooms joined by a two-sided LineDef.
    MakeTwoRooms();
    SelPtr both = ListOf({0, 1});
    EXPECT_TRUE(CopyObjects(Lv(), KIND_SECTOR, both).ok);
    EXPECT_EQ(Numbers(both), (std::vector<int16_t>{3, 4}));
    ForgetSelection(&both);
    EXPECT_EQ(Lv().NumSectors, 5);
    EXPECT_EQ(Lv().NumLineDefs, 14);
    EXPECT_EQ(Lv().NumVertexes, 12);
    EXPECT_EQ(Lv().NumSideDefs, 16);
    EXPECT_EQ(Lv().Sectors[3].floorh, 0);
    EXPECT_EQ(Lv().Sectors[4].floorh, 8);
    int shared = 0;
    for (int n = 7; n < 14; n++) {
        const LineDef &ld = Lv().LineDefs[n];
        EXPECT_GE(ld.start, 6);
        EXPECT_GE(ld.end, 6);
        if (ld.sidedef2 >= 0) {
            shared++;
            EXPECT_EQ(Lv().SideDefs[ld.sidedef1].sector, 3);
            EXPECT_EQ(Lv().SideDefs[ld.sidedef2].sector, 4);
        }
    }
    EXPECT_EQ(shared, 1);
    EXPECT_EQ(BrokenReferences(), "");

    EXPECT_EQ(GeometryModified(), 1);
}

// A Sector copied without its neighbour: the LineDef between them becomes a
// wall of the copy, its side facing the copy kept (as the first side: the
// LineDef is reversed when that was the second), one-sided and impassable
// with its other flags, its middle texture the side's upper texture, else
// its lower, else the default wall texture.  The neighbour is left as it
// was, and a LineDef with both sides in the copied Sector stays two-sided.
TEST_F(ObjectsTest, ACopiedSectorIsClosedTowardANeighbourNotCopied)
{
    const struct {
        int16_t sector;
        const char *upper, *lower;
        const char *middle;
        bool reversed;
    } cases[] = {
        {0, "UPPER", "LOWER", "UPPER", false},
        {0, "-", "LOWER", "LOWER", false},
        {0, "-", "-", "CSTLRCK", false},
        {1, "-", "LOWER", "LOWER", true},
        {1, "", "-", "CSTLRCK", true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::to_string(c.sector) + " " + c.upper + " " + c.lower);
        MakeTwoRooms();
        // LineDef 2 runs from (128, 128) to (128, 0): Sector 0 on its right
        // (side 1), Sector 1 on its left (side 2).  A line inside Sector 0
        // with the room on both sides.
        Lv().LineDefs[2].flags = 4 | 0x10 | 0x20;
        const int16_t kept = c.sector == 0 ? Lv().LineDefs[2].sidedef1 : Lv().LineDefs[2].sidedef2;
        SetTextureName(Lv().SideDefs[kept].tex1, c.upper);
        SetTextureName(Lv().SideDefs[kept].tex2, c.lower);
        SetTextureName(Lv().SideDefs[kept].tex3, "-");
        Lv().SideDefs[kept].xoff = 24;
        const Snapshot before = TakeSnapshot();
        SelPtr one = ListOf({c.sector});
        ASSERT_TRUE(CopyObjects(Lv(), KIND_SECTOR, one).ok);
        EXPECT_EQ(Numbers(one), (std::vector<int16_t>{3}));
        ForgetSelection(&one);
        // The originals are untouched.
        const Snapshot after = TakeSnapshot();
        EXPECT_TRUE(std::equal(before.linedefs.begin(), before.linedefs.end(), after.linedefs.begin(),
                               [](const LineDef &a, const LineDef &b) { return std::memcmp(&a, &b, sizeof a) == 0; }));
        EXPECT_TRUE(std::equal(before.sidedefs.begin(), before.sidedefs.end(), after.sidedefs.begin(),
                               [](const SideDef &a, const SideDef &b) { return std::memcmp(&a, &b, sizeof a) == 0; }));
        // Four copied LineDefs, each one-sided in the copy.
        ASSERT_EQ(Lv().NumLineDefs, 11);
        ASSERT_EQ(Lv().NumSideDefs, 12);
        int walls = 0;
        for (int n = 7; n < 11; n++) {
            const LineDef &ld = Lv().LineDefs[n];
            EXPECT_EQ(ld.sidedef2, -1) << n;
            ASSERT_GE(ld.sidedef1, 8) << n;
            EXPECT_EQ(Lv().SideDefs[ld.sidedef1].sector, 3) << n;
            if (Lv().SideDefs[ld.sidedef1].xoff != 24)
                continue;
            walls++;
            EXPECT_EQ(ld.flags, 1 | 0x10 | 0x20);
            EXPECT_EQ(Name(Lv().SideDefs[ld.sidedef1].tex3), c.middle);
            // The copy lies on the original: the wall runs down x = 128
            // with the copy on its right.
            const Vertex s = Lv().Vertexes[ld.start], e = Lv().Vertexes[ld.end];
            EXPECT_EQ(s.x, 128);
            EXPECT_EQ(e.x, 128);
            EXPECT_EQ(s.y > e.y, c.sector == 0);
        }
        EXPECT_EQ(walls, 1);
        EXPECT_EQ(BrokenReferences(), "");
        EXPECT_TRUE(FindOpenSectors(Lv()).empty());
    }
    // A LineDef with the copied Sector on both sides stays two-sided.
    MakeLevel({{0, 0}, {0, 128}, {128, 128}, {128, 0}, {32, 32}, {96, 96}},
              {{0, 1, 0, -1}, {1, 2, 0, -1}, {2, 3, 0, -1}, {3, 0, 0, -1}, {4, 5, 0, 0}}, 1);
    SelPtr room = ListOf({0});
    ASSERT_TRUE(CopyObjects(Lv(), KIND_SECTOR, room).ok);
    ForgetSelection(&room);
    ASSERT_EQ(Lv().NumLineDefs, 10);
    int twosided = 0;
    for (int n = 5; n < 10; n++)
        twosided += Lv().LineDefs[n].sidedef2 >= 0 && Lv().LineDefs[n].flags == 4;
    EXPECT_EQ(twosided, 1);
}

TEST_F(ObjectsTest, CopiedThingsAndVertices)
{
    MakeLevel({{13, -3}, {64, 64}}, {}, 0, {{1, 2, 45, 3001, 7}});
    SelPtr things = ListOf({0});
    CopyObjects(Lv(), KIND_THING, things);
    EXPECT_EQ(Numbers(things), (std::vector<int16_t>{1}));
    EXPECT_EQ(std::memcmp(&Lv().Things[1], &Lv().Things[0], sizeof(Thing)), 0);
    EXPECT_EQ(GeometryModified(), 0);
    SelPtr verts = ListOf({1, 0});
    CopyObjects(Lv(), KIND_VERTEX, verts);
    EXPECT_EQ(Numbers(verts), (std::vector<int16_t>{2, 3}));
    EXPECT_EQ(Lv().Vertexes[3].x, 8);
    EXPECT_EQ(Lv().Vertexes[3].y, -8);
    EXPECT_EQ(GeometryModified(), 1);
    ForgetSelection(&things);
    ForgetSelection(&verts);
    EXPECT_FALSE(CopyObjects(Lv(), KIND_VERTEX, nullptr).ok);
}

} // namespace

#include "support/node_levels.h"

namespace {

// Vertices built on the node builder's fixture level.
TEST(InsertObjectTest, VertexRoundsDownToMultiplesOf8)
{
    edittest::OwnSession session;
    nodetest::MakeLevel({}, {}, 0);
    StartHistory();
    InsertObject(Lv(), KIND_VERTEX, -1, 13, -3);
    InsertObject(Lv(), KIND_VERTEX, -2, 101, -8);
    ASSERT_EQ(Lv().NumVertexes, 2);
    EXPECT_EQ(Lv().Vertexes[0].x, 8);
    EXPECT_EQ(Lv().Vertexes[0].y, -8);
    EXPECT_EQ(Lv().Vertexes[1].x, 96);
    EXPECT_EQ(Lv().Vertexes[1].y, -8);
    EXPECT_EQ(GeometryModified(), 1);
    nodetest::ClearLevel();
}

} // namespace
