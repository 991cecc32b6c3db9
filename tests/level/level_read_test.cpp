// Loading levels from small WADs: vertex renumbering, map bounds, record
// contents, and the damaged levels that are refused with a clear message.
#include <gtest/gtest.h>

#include <cstring>
#include <regex>
#include <string>

#include "core/memory.h"
#include "editor/session/session.h"
#include "level/swapmem.h"
#include "level_test_util.h"
#include "support/level_wads.h"
#include "wad/wads.h"

using namespace leveltest;

namespace {

// Open writes the built WAD to TEST.WAD in the temporary directory and opens it as the main WAD;
// TearDown releases the level and the WADs before the base class's own teardown.
class LevelReadTest : public LevelStoreTest {
protected:
    void TearDown() override
    {
        Lv().Forget();
        CloseWadFiles();
        Lv().Marker = nullptr;
        LevelStoreTest::TearDown();
    }
    void Open(const WadBuilder &wad)
    {
        // The path is kept in a member so the buffer given to OpenMainWad lives as long as the
        // fixture.
        path = wad.Write(tmpdir + "/TEST.WAD");
        OpenMainWad(path.data());
    }
    std::string path;
};

// A closed loop of LineDefs through the given vertex numbers.
std::vector<LineDef> Loop(const std::vector<int16_t> &v)
{
    // LineDef i runs from v[i] to the next vertex and the last back to the first: {4, 0, 2} gives
    // 4-0, 0-2, 2-4, each with SideDef 0 on the first side and none on the second.
    std::vector<LineDef> lds;
    for (std::size_t i = 0; i < v.size(); i++)
        lds.push_back({v[i], v[(i + 1) % v.size()], 1, 0, 0, 0, -1});
    return lds;
}

TEST_F(LevelReadTest, VerticesThatNoLineDefUsesAtTheEndAreDropped)
{
    LevelLumps lumps;
    // LineDefs use vertices 0 to 399 in pairs, so vertices 400 to 499 are unused, all at the end.
    for (int i = 0; i < 500; i++)
        lumps.vertexes.push_back({int16_t(i), int16_t(i * 2)});
    for (int i = 0; i < 400; i += 2)
        lumps.linedefs.push_back({int16_t(i), int16_t(i + 1), 1, 0, 0, 0, -1});
    lumps.sidedefs = {MakeSideDef(0)};
    lumps.sectors = {MakeSector(0)};
    WadBuilder wad("IWAD");
    AddLevel(wad, "E1M1", lumps);
    Open(wad);

    ReadLevelData(Lv(), 1, 1);

    ASSERT_EQ(Lv().NumVertexes, 400);
    ASSERT_EQ(Lv().NumLineDefs, 200);
    // Kept vertices are byte for byte the ones in the file.
    for (int i = 0; i < 400; i++)
        ASSERT_EQ(std::memcmp(&Lv().Vertexes[i], &lumps.vertexes[i], sizeof(Vertex)), 0) << i;
    for (int i = 0; i < 200; i++) {
        ASSERT_EQ(Lv().LineDefs[i].start, 2 * i);
        ASSERT_EQ(Lv().LineDefs[i].end, 2 * i + 1);
    }
    // Bounds come from the kept vertices only: x runs 0 to 399 and y up to 2 * 399 = 798.
    EXPECT_EQ(Lv().MapMinX, 0);
    EXPECT_EQ(Lv().MapMaxX, 399);
    EXPECT_EQ(Lv().MapMaxY, 798);
    ASSERT_NE(Lv().Marker, nullptr);
    EXPECT_EQ(std::strncmp(Lv().Marker->dir.name, "E1M1", 8), 0);
}

TEST_F(LevelReadTest, UnusedVerticesBetweenUsedOnesAreClosedUpAndBoundsTakeOnlyUsedOnes)
{
    LevelLumps lumps;
    // Vertices 1, 3 and 5 are unused, among them the two extremes; used 0, 2, 4 and 6 become 0, 1,
    // 2 and 3, so the loop 4-0, 0-2, 2-4 becomes 2-0, 0-1, 1-2, and 6-6 becomes 3-3.
    lumps.vertexes = {{-512, 0},    {30000, 30000}, {1024, 768}, {-30000, -30000},
                      {0, 300},     {5, 5},         {5, 6}};
    lumps.linedefs = Loop({4, 0, 2});
    // A LineDef from a vertex to itself still marks that vertex as used.
    lumps.linedefs.push_back({6, 6, 0, 0, 0, 0, -1});
    lumps.sidedefs = {MakeSideDef(0)};
    lumps.sectors = {MakeSector(0)};
    WadBuilder wad("IWAD");
    AddLevel(wad, "E2M7", lumps);
    Open(wad);

    ReadLevelData(Lv(), 2, 7);

    ASSERT_EQ(Lv().NumVertexes, 4);
    const Vertex want[] = {{-512, 0}, {1024, 768}, {0, 300}, {5, 6}};
    for (int i = 0; i < 4; i++) {
        EXPECT_EQ(Lv().Vertexes[i].x, want[i].x) << i;
        EXPECT_EQ(Lv().Vertexes[i].y, want[i].y) << i;
    }
    const int16_t ends[4][2] = {{2, 0}, {0, 1}, {1, 2}, {3, 3}};
    for (int i = 0; i < 4; i++) {
        EXPECT_EQ(Lv().LineDefs[i].start, ends[i][0]) << i;
        EXPECT_EQ(Lv().LineDefs[i].end, ends[i][1]) << i;
    }
    EXPECT_EQ(Lv().MapMinX, -512);
    EXPECT_EQ(Lv().MapMaxX, 1024);
    EXPECT_EQ(Lv().MapMinY, 0);
    EXPECT_EQ(Lv().MapMaxY, 768);
}

TEST_F(LevelReadTest, LevelWithoutLineDefsHasNoVerticesAndKeepsTheBounds)
{
    LevelLumps lumps;
    lumps.vertexes = {{1, 2}, {3, 4}, {5, 6}};
    lumps.things = {{10, 20, 90, 1, 7}};
    WadBuilder wad("IWAD");
    AddLevel(wad, "E1M1", lumps);
    Open(wad);
    // Bounds set beforehand show that a level with no used vertex leaves them as they were.
    Lv().MapMinX = 11;
    Lv().MapMinY = 22;
    Lv().MapMaxX = 33;
    Lv().MapMaxY = 44;

    ReadLevelData(Lv(), 1, 1);

    EXPECT_EQ(Lv().NumVertexes, 0);
    // With no vertex kept, no array is allocated at all.
    EXPECT_EQ(Lv().Vertexes, nullptr);
    EXPECT_EQ(Lv().NumLineDefs, 0);
    EXPECT_EQ(Lv().NumThings, 1);
    EXPECT_EQ(Lv().MapMinX, 11);
    EXPECT_EQ(Lv().MapMinY, 22);
    EXPECT_EQ(Lv().MapMaxX, 33);
    EXPECT_EQ(Lv().MapMaxY, 44);
}

TEST_F(LevelReadTest, RecordsComeInFileOrderAndPartialRecordsAreIgnored)
{
    LevelLumps lumps;
    lumps.things = {{1, 2, 3, 4, 5}, {-6, -7, 270, 2001, 0x1F}};
    lumps.vertexes = {{0, 0}, {64, 0}, {64, 64}};
    lumps.linedefs = {{0, 1, 1, 0, 0, 0, -1}, {1, 2, 4, 11, 5, 1, 2}, {2, 0, 0, 0, 0, -1, -1}};
    lumps.sidedefs = {MakeSideDef(1), MakeSideDef(0), MakeSideDef(1)};
    std::memcpy(lumps.sidedefs[1].tex3, "BIGDOOR1", 8);
    lumps.sectors = {MakeSector(0), MakeSector(-24)};
    WadBuilder wad("IWAD");
    // Each lump gets trailing bytes beyond its whole records, which the loader must drop; the
    // counts asserted below are those of whole records only.
    wad.Marker("E1M1")
        .Add("THINGS", Bytes(lumps.things) + "xyz")
        .Add("LINEDEFS", Bytes(lumps.linedefs) + std::string(13, 'L'))
        .Add("SIDEDEFS", Bytes(lumps.sidedefs) + "S")
        .Add("VERTEXES", Bytes(lumps.vertexes) + "VVV")
        .Marker("SEGS")
        .Marker("SSECTORS")
        .Marker("NODES")
        .Add("SECTORS", Bytes(lumps.sectors) + std::string(25, 's'))
        .Marker("REJECT")
        .Marker("BLOCKMAP");
    Open(wad);

    ReadLevelData(Lv(), 1, 1);

    ASSERT_EQ(Lv().NumThings, 2);
    ASSERT_EQ(Lv().NumLineDefs, 3);
    ASSERT_EQ(Lv().NumSideDefs, 3);
    ASSERT_EQ(Lv().NumVertexes, 3);
    ASSERT_EQ(Lv().NumSectors, 2);
    // Whole records compare equal, so each field keeps its value and records keep their file
    // order, BIGDOOR1 included.
    EXPECT_EQ(std::memcmp(Lv().Things, lumps.things.data(), 2 * sizeof(Thing)), 0);
    EXPECT_EQ(std::memcmp(Lv().LineDefs, lumps.linedefs.data(), 3 * sizeof(LineDef)), 0);
    EXPECT_EQ(std::memcmp(Lv().SideDefs, lumps.sidedefs.data(), 3 * sizeof(SideDef)), 0);
    EXPECT_EQ(std::memcmp(Lv().Sectors, lumps.sectors.data(), 2 * sizeof(Sector)), 0);
    // The -1 in the file is what the code calls NO_OBJECT, as the byte compare above already
    // implies.
    EXPECT_EQ(Lv().LineDefs[2].sidedef1, NO_OBJECT);
    EXPECT_EQ(Lv().LineDefs[0].sidedef2, NO_OBJECT);
}

// The lumps are taken after the level's own marker, a later level's lumps
// never stand in for missing ones.
TEST_F(LevelReadTest, EachLevelReadsItsOwnLumps)
{
    // a has no SideDefs or Sectors and is followed by b, which has both; E1M1 must not borrow
    // them.
    LevelLumps a, b;
    a.vertexes = {{0, 0}, {8, 8}};
    a.linedefs = {{0, 1, 0, 0, 0, -1, -1}};
    a.things = {{1, 1, 0, 1, 7}};
    b.vertexes = {{100, 100}, {200, 200}, {300, 300}};
    b.linedefs = Loop({0, 1, 2});
    b.sidedefs = {MakeSideDef(0)};
    b.sectors = {MakeSector(0)};
    WadBuilder wad("IWAD");
    AddLevel(wad, "E1M1", a);
    AddLevel(wad, "E1M2", b);
    Open(wad);

    // E1M2 is read before E1M1, so each load replaces the level before it.
    ReadLevelData(Lv(), 1, 2);
    EXPECT_EQ(Lv().NumThings, 0);
    EXPECT_EQ(Lv().NumLineDefs, 3);
    EXPECT_EQ(Lv().MapMinX, 100);
    ReadLevelData(Lv(), 1, 1);
    EXPECT_EQ(Lv().NumThings, 1);
    EXPECT_EQ(Lv().NumLineDefs, 1);
    EXPECT_EQ(Lv().NumSectors, 0);
    EXPECT_EQ(Lv().MapMaxX, 8);
}

// build writes what comes before the sound E2M1 level; message is a regular expression, hence the
// escaped brackets in the cases.
struct DamageCase {
    const char *name;
    void (*build)(WadBuilder &);
    const char *message;
};

// A 64-unit square: four vertices joined by four LineDefs, two SideDefs and one Sector, which
// loads without complaint.
LevelLumps GoodLevel()
{
    LevelLumps l;
    l.vertexes = {{0, 0}, {64, 0}, {64, 64}, {0, 64}};
    l.linedefs = Loop({0, 1, 2, 3});
    l.sidedefs = {MakeSideDef(0), MakeSideDef(0)};
    l.sectors = {MakeSector(0)};
    return l;
}

// ReadLevelData ends the program with the message; TryReadLevelData (the
// editor's) refuses the level with it and leaves nothing loaded, whatever
// level was loaded before.
TEST_F(LevelReadTest, DamagedLevelsAreRefusedWithAMessageNamingTheFault)
{
    const DamageCase cases[] = {
        {"no such level", [](WadBuilder &w) { AddLevel(w, "E1M2", GoodLevel()); },
         "level data not found"},
        {"lump missing after the marker",
         [](WadBuilder &w) {
             LevelLumps l = GoodLevel();
             // SECTORS is left out; after the marker come THINGS, LINEDEFS, SIDEDEFS, VERTEXES,
             // SEGS, SSECTORS, NODES, REJECT and BLOCKMAP, which are the 9 lumps the message
             // counts.
             w.Marker("E1M1").Marker("THINGS").Add("LINEDEFS", Bytes(l.linedefs)).Add("SIDEDEFS", Bytes(l.sidedefs));
             w.Add("VERTEXES", Bytes(l.vertexes)).Marker("SEGS").Marker("SSECTORS").Marker("NODES").Marker("REJECT");
             w.Marker("BLOCKMAP");
             AddLevel(w, "E1M2", l);
         },
         "level E1M1 is damaged: its SECTORS lump is missing \\(9 level lumps follow its marker\\)"},
        // The lumps of a level end at the next marker: one it lacks is never
        // taken from the next level.
        {"lumps missing with the next level close behind",
         [](WadBuilder &w) {
             // Only THINGS lies between E1M1 and the E1M2 marker, so the count is 1.
             w.Marker("E1M1").Add("THINGS", "");
             AddLevel(w, "E1M2", GoodLevel());
         },
         "level E1M1 is damaged: its LINEDEFS lump is missing \\(1 level lump follows its marker\\)"},
        {"marker at the end of the directory",
         [](WadBuilder &w) { AddLevel(w, "E1M2", GoodLevel()).Marker("E1M1"); },
         "level E1M1 is damaged: its THINGS lump is missing \\(no level lump follows its marker\\)"},
        {"LineDef names a Vertex beyond VERTEXES",
         [](WadBuilder &w) {
             LevelLumps l = GoodLevel();
             // Vertex 7 is past the 4 that GoodLevel has.
             l.linedefs[1].end = 7;
             AddLevel(w, "E1M1", l);
         },
         "LineDef #1 of level E1M1 names Vertex #7, but the level has only 4"},
        {"LineDef names a negative Vertex",
         [](WadBuilder &w) {
             LevelLumps l = GoodLevel();
             // A negative number is refused as well, and the message shows it as it stands in the
             // file.
             l.linedefs[3].start = -3;
             AddLevel(w, "E1M1", l);
         },
         "LineDef #3 of level E1M1 names Vertex #-3, but the level has only 4"},
        {"LineDefs but no VERTEXES records",
         [](WadBuilder &w) {
             LevelLumps l = GoodLevel();
             // LineDefs remain while VERTEXES has no records, so the first LineDef already fails.
             l.vertexes.clear();
             AddLevel(w, "E1M1", l);
         },
         "LineDef #0 of level E1M1 names Vertex #0, but the level has only 0"},
        {"LineDef names a missing SideDef",
         [](WadBuilder &w) {
             LevelLumps l = GoodLevel();
             // SideDef 5 is past the 2 that GoodLevel has.
             l.linedefs[2].sidedef2 = 5;
             AddLevel(w, "E1M1", l);
         },
         "LineDef #2 of level E1M1 names SideDef #5, but the level has only 2"},
        {"LineDef names SideDef -2",
         [](WadBuilder &w) {
             LevelLumps l = GoodLevel();
             l.linedefs[0].sidedef1 = -2;
             AddLevel(w, "E1M1", l);
         },
         "LineDef #0 of level E1M1 names SideDef #-2, but the level has only 2"},
        {"SideDef names a missing Sector",
         [](WadBuilder &w) {
             LevelLumps l = GoodLevel();
             // Sector 1 is past the single Sector 0.
             l.sidedefs[1].sector = 1;
             AddLevel(w, "E1M1", l);
         },
         "SideDef #1 of level E1M1 names Sector #1, but the level has only 1"},
        {"more LineDefs than can be numbered",
         [](WadBuilder &w) {
             LevelLumps l = GoodLevel();
             // 32768 LineDefs is one more than the 32767 allowed.
             l.linedefs.assign(32768, l.linedefs[0]);
             AddLevel(w, "E1M1", l);
         },
         "level E1M1 has 32768 LineDefs, but at most 32767 can be edited"},
    };
    for (const DamageCase &c : cases) {
        SCOPED_TRACE(c.name);
        WadBuilder wad("IWAD");
        c.build(wad);
        // E2M1 comes after each case's lumps as the sound level loaded below.
        AddLevel(wad, "E2M1", GoodLevel());
        Open(wad);
        EXPECT_FATAL(ReadLevelData(Lv(), 1, 1), c.message);
        // Loading E2M1 first shows that a refused level also clears what was loaded before it.
        ReadLevelData(Lv(), 2, 1);
        ASSERT_EQ(Lv().NumLineDefs, 4);
        std::string error;
        EXPECT_FALSE(TryReadLevelData(Lv(), 1, 1, &error));
        EXPECT_TRUE(std::regex_match(error, std::regex(c.message))) << error;
        EXPECT_EQ(Lv().Marker, nullptr);
        EXPECT_EQ(Lv().NumThings + Lv().NumLineDefs + Lv().NumSideDefs + Lv().NumVertexes + Lv().NumSectors, 0);
        EXPECT_EQ(Lv().LineDefs, nullptr);
        EXPECT_EQ(Lv().SideDefs, nullptr);
        // The level store goes on: a sound level loads after it.
        ASSERT_TRUE(TryReadLevelData(Lv(), 2, 1, &error)) << error;
        EXPECT_EQ(Lv().NumLineDefs, 4);
        // The WADs are closed so the next case can write and open TEST.WAD afresh.
        CloseWadFiles();
    }
}

} // namespace
