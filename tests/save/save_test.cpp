// The saved level PWAD: layout, REJECT, BLOCKMAP (against the plain
// all-blocks definition), copies of unchanged lumps, and the game's limits.

#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include "core/options.h"
#include "editor/session/session.h"
#include "level/geometry.h"
#include "nodes/nodes.h"
#include "save/save.h"
#include "support/node_levels.h"
#include "support/paths.h"
#include "support/wadbuilder.h"
#include "wad/wads.h"

using namespace nodetest;

namespace {

// The BLOCKMAP lists by definition: every block against every LineDef.
std::vector<std::vector<int16_t>> PlainBlockLists(const BlockMap &bm)
{
    std::vector<std::vector<int16_t>> lists;
    for (int32_t r = 0; r < bm.rows; r++)
        for (int32_t c = 0; c < bm.columns; c++) {
            std::vector<int16_t> list;
            const int32_t x0 = bm.xorigin + 128 * c, y0 = bm.yorigin + 128 * r;
            for (int16_t n = 0; n < Lv().NumLineDefs; n++)
                if (IsLineDefInside(Lv(), n, x0, y0, x0 + 127, y0 + 127))
                    list.push_back(n);
            lists.push_back(list);
        }
    return lists;
}

// The list of block b as the laid-out lump gives it (0, LineDefs, -1).
std::vector<int16_t> ListInLump(const std::vector<uint16_t> &words, size_t b)
{
    std::vector<int16_t> list;
    size_t at = words.at(4 + b);
    EXPECT_EQ(words.at(at), 0);
    for (at++; words.at(at) != 0xFFFF; at++)
        list.push_back(static_cast<int16_t>(words[at]));
    return list;
}

// A fake master directory node that names the level.
MasterDirectory FakeMarker(const char *name)
{
    MasterDirectory m{};
    std::strncpy(m.dir.name, name, 8);
    return m;
}

class SaveTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir = testpaths::MakeTempDir();
        Opt.SplitFactor = 8;
    }
    void TearDown() override
    {
        ClearLevel();
        Lv().Marker = nullptr;
        std::string cmd = "rm -rf '" + dir + "'";
        (void)std::system(cmd.c_str());
    }
    std::string dir;
};

TEST(BlockMapTest, OriginAndSizeFromTheBounds)
{
    MakeLevel({{-1000, -300}, {1000, 700}}, {{0, 1, 0, -1}}, 1);
    BlockMap bm;
    ComputeBlockMap(Lv(), &bm);
    EXPECT_EQ(bm.xorigin, -1064);
    EXPECT_EQ(bm.columns, 17);
    EXPECT_EQ(bm.yorigin, (-300 / 8 - 8) * 8);
    EXPECT_EQ(bm.rows, 700 / 128 - bm.yorigin / 128 + 2);
    std::vector<uint16_t> words;
    Bool shared = 1;
    uint16_t limit = 1;
    ASSERT_TRUE(LayOutBlockMap(bm, &words, &shared, &limit));
    EXPECT_EQ(shared, 0);
    EXPECT_EQ(static_cast<int16_t>(words[0]), -1064);
    EXPECT_EQ(words[2], 17);
    EXPECT_EQ(words[4], 4 + 17 * words[3]);  // block 0's list follows the table
    // The last block of the bottom row lies below the line: the list 0, -1.
    EXPECT_TRUE(bm.lists[16].empty());
    EXPECT_EQ(words[words[4 + 16]], 0);
    EXPECT_EQ(words[words[4 + 16] + 1], 0xFFFF);
    ClearLevel();
}

TEST(BlockMapTest, SameListsAsTheDefinitionOnRealAndRandomLevels)
{
    std::vector<RawLevel> levels;
    if (!testpaths::FreedoomWad().empty())
        for (RawLevel &l : ReadWadLevels(testpaths::FreedoomWad()))
            if (l.name == "E1M1" || l.name == "E1M5" || l.name == "E3M9")
                levels.push_back(std::move(l));
    for (const RawLevel &level : levels) {
        LoadRawLevel(level);
        BlockMap bm;
        ComputeBlockMap(Lv(), &bm);
        EXPECT_TRUE(bm.lists == PlainBlockLists(bm)) << level.name;
        ClearLevel();
    }
    // Random lines of every slope, through negative and positive space.
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> coord(-2000, 2000);
    std::vector<Vertex> v;
    std::vector<Line> lines;
    for (int i = 0; i < 300; i++) {
        v.push_back({static_cast<int16_t>(coord(rng)), static_cast<int16_t>(coord(rng))});
        v.push_back({static_cast<int16_t>(coord(rng) / 8), static_cast<int16_t>(coord(rng))});
        lines.push_back({static_cast<int16_t>(2 * i), static_cast<int16_t>(2 * i + 1), 0, -1});
    }
    MakeLevel(v, lines, 1);
    BlockMap bm;
    ComputeBlockMap(Lv(), &bm);
    EXPECT_TRUE(bm.lists == PlainBlockLists(bm));
    ClearLevel();
}

TEST(BlockMapTest, SharesIdenticalListsOnlyWhenOffsetsWouldNotFit)
{
    // 20000 units square: 24964 blocks, mostly empty; each its own list
    // would end past word 32767.
    MakeLevel({{-10000, -10000}, {10000, 10000}, {0, 100}, {100, 0}}, {{0, 1, 0, -1}, {2, 3, 0, -1}}, 1);
    BlockMap bm;
    ComputeBlockMap(Lv(), &bm);
    std::vector<uint16_t> words;
    Bool shared = 0;
    uint16_t limit = 0;
    ASSERT_TRUE(LayOutBlockMap(bm, &words, &shared, &limit));
    EXPECT_EQ(shared, 1);
    for (size_t b = 0; b < bm.lists.size(); b++) {
        ASSERT_LE(words[4 + b], 32767u);
        ASSERT_EQ(ListInLump(words, b), bm.lists[b]) << "block " << b;
    }
    ClearLevel();

    // 60000 units: the offset table alone passes word 32767.
    MakeLevel({{-30000, -30000}, {30000, 30000}}, {{0, 1, 0, -1}}, 1);
    ComputeBlockMap(Lv(), &bm);
    EXPECT_FALSE(LayOutBlockMap(bm, &words, &shared, &limit));
    EXPECT_EQ(limit, LIMIT_BLOCKMAP);
    EXPECT_TRUE(words.empty());
    ClearLevel();
}

TEST(RejectTest, Sizes)
{
    EXPECT_EQ(RejectSize(3), 2);
    EXPECT_EQ(RejectSize(1037), 134422);  // freedoom1's E1M5: 1037 * 1037 / 8 rounded up
    EXPECT_EQ(RejectSize(0), 0);
    EXPECT_EQ(RejectSize(32767), 134209537);
}

// Two rooms side by side, joined by a two-sided LineDef, and a third Sector
// that no LineDef faces.
void MakeTwoRooms()
{
    MakeLevel({{0, 0}, {0, 128}, {128, 128}, {128, 0}, {256, 128}, {256, 0}},
              {{0, 1, 0, -1}, {1, 2, 0, -1}, {2, 3, 0, 1}, {3, 0, 0, -1}, {2, 4, 1, -1}, {4, 5, 1, -1}, {5, 3, 1, -1}},
              3);
}

TEST_F(SaveTest, PwadLayout)
{
    MakeTwoRooms();
    MasterDirectory marker = FakeMarker("E1M3");
    Lv().Marker = &marker;
    const std::string out = dir + "/E1M3.WAD";
    SaveReport report;
    WriteLevelFile(Lv(), out.c_str(), 1, &report);
    EXPECT_EQ(report.limits, 0);
    EXPECT_EQ(report.rebuilt, 1);

    const std::vector<uint8_t> file = ReadFileBytes(out);
    ASSERT_GE(file.size(), 12u + 11 * 16);
    EXPECT_EQ(std::string(file.begin(), file.begin() + 4), "PWAD");
    auto get32 = [&](size_t o) { return static_cast<int32_t>(file[o] | file[o + 1] << 8 | file[o + 2] << 16 | file[o + 3] << 24); };
    EXPECT_EQ(get32(4), 11);
    const int32_t diroff = get32(8);
    EXPECT_EQ(static_cast<size_t>(diroff) + 11 * 16, file.size());

    const char *names[11] = {"E1M3", "THINGS", "LINEDEFS", "SIDEDEFS", "VERTEXES", "SEGS",
                             "SSECTORS", "NODES", "SECTORS", "REJECT", "BLOCKMAP"};
    int32_t expect = 12;
    std::vector<int32_t> sizes;
    for (int k = 0; k < 11; k++) {
        const size_t e = static_cast<size_t>(diroff) + 16 * static_cast<size_t>(k);
        char name[9] = {};
        std::memcpy(name, &file[e + 8], 8);
        EXPECT_STREQ(name, names[k]);
        EXPECT_EQ(get32(e), expect) << names[k];
        sizes.push_back(get32(e + 4));
        expect += get32(e + 4);
    }
    EXPECT_EQ(expect, diroff);
    EXPECT_EQ(sizes[0], 0);
    EXPECT_EQ(sizes[1], 0);             // no Things
    EXPECT_EQ(sizes[2], 7 * 14);
    EXPECT_EQ(sizes[3], 8 * 30);
    EXPECT_EQ(sizes[4], report.numVertexes * 4);
    EXPECT_EQ(sizes[5], report.numSegs * 12);
    EXPECT_EQ(sizes[6], report.numSSectors * 4);
    EXPECT_EQ(sizes[7], report.numNodes * 28);
    EXPECT_GT(report.numNodes, 0);
    EXPECT_EQ(sizes[8], 3 * 26);
    ASSERT_EQ(sizes[9], 2);             // 3 Sectors: (9 + 7) / 8
    const size_t reject = static_cast<size_t>(diroff) - sizes[10] - 2;
    EXPECT_EQ(file[reject], 0);
    EXPECT_EQ(file[reject + 1], 0);
    // BLOCKMAP header from the bounds (0, 0)-(256, 128).
    const size_t bm = static_cast<size_t>(diroff) - sizes[10];
    EXPECT_EQ(Get16(file, bm), -64);
    EXPECT_EQ(Get16(file, bm + 2), -64);
    EXPECT_EQ(Get16(file, bm + 4), 256 / 128 - (-64) / 128 + 2);
    EXPECT_EQ(Get16(file, bm + 6), 128 / 128 - (-64) / 128 + 2);
    // Each block's offset leads to its own list (no sharing needed here),
    // the lists back to back after the offset table, as defined.
    BlockMap def;
    ComputeBlockMap(Lv(), &def);
    const std::vector<std::vector<int16_t>> lists = PlainBlockLists(def);
    size_t at = 4 + lists.size();
    for (size_t b = 0; b < lists.size(); b++) {
        ASSERT_EQ(static_cast<size_t>(Get16(file, bm + 8 + 2 * b)), at) << "block " << b;
        EXPECT_EQ(Get16(file, bm + 2 * at), 0);
        for (size_t k = 0; k < lists[b].size(); k++)
            EXPECT_EQ(Get16(file, bm + 2 * (at + 1 + k)), lists[b][k]);
        EXPECT_EQ(Get16(file, bm + 2 * (at + 1 + lists[b].size())), -1);
        at += 2 + lists[b].size();
    }
    EXPECT_EQ(static_cast<int32_t>(2 * at), sizes[10]);
    // The level in memory is as before: no split Vertices, flags untouched.
    EXPECT_EQ(Lv().NumVertexes, 6);
    // An independent reader agrees.
    const std::string cmd = "/usr/bin/python3 " + testpaths::SourceDir() + "/tests/nodes/check_bsp.py " + out + " > /dev/null";
    EXPECT_EQ(std::system(cmd.c_str()), 0);
}

TEST_F(SaveTest, SplitVerticesAreWrittenThenDropped)
{
    MakeLevel({{101, -100}, {101, 100}, {0, -3}, {200, -3}}, {{0, 1, 0, -1}, {2, 3, 0, -1}}, 1);
    MasterDirectory marker = FakeMarker("E2M1");
    Lv().Marker = &marker;
    const std::string out = dir + "/OUT.WAD";
    SaveReport report;
    WriteLevelFile(Lv(), out.c_str(), 1, &report);
    EXPECT_EQ(report.numVertexes, 5);
    EXPECT_EQ(Lv().NumVertexes, 4);
    wadbuilder::ParsedWad w = wadbuilder::ReadWad(out);
    ASSERT_TRUE(w.ok);
    ASSERT_EQ(w.entries.size(), 11u);
    EXPECT_EQ(w.entries[4].size, 5 * 4);
    EXPECT_EQ(Get16(w.entries[4].data, 16), 96);
    EXPECT_EQ(Get16(w.entries[4].data, 18), -8);
}

// A rebuild reports its progress to the callbacks it is given: the three
// phases in order with their colours, the node builder's meter up to a
// full one, and the save's meter reset at each later phase and filled.
TEST_F(SaveTest, ProgressGoesToTheCallbacksGiven)
{
    MakeLevel({{0, 0}, {0, 128}, {128, 128}, {128, 0}, {64, 0}, {64, 128}},
              {{0, 1, 0, -1}, {1, 5, 0, -1}, {5, 2, 1, -1}, {2, 3, 1, -1}, {3, 4, 1, -1}, {4, 0, 0, -1},
               {4, 5, 1, 0}},
              2);
    MasterDirectory marker = FakeMarker("E1M1");
    Lv().Marker = &marker;
    std::vector<std::string> phases;
    std::vector<double> meter, nodes;
    SaveOptions options;
    options.progress.phase = [&](const char *title, int color) {
        phases.push_back(std::string(title) + " " + std::to_string(color));
        meter.push_back(-1);  // where the phase began
    };
    options.progress.meter = [&](double f) { meter.push_back(f); };
    options.progress.nodes = [&](double f) { nodes.push_back(f); };
    SaveReport report;
    ASSERT_EQ(WriteLevelFile(Lv(), (dir + "/OUT.WAD").c_str(), 1, &report, 1, nullptr, nullptr, options), 1) << report.error;
    EXPECT_EQ(phases, (std::vector<std::string>{"Rebuilding the NODES... 4", "Rebuilding the REJECT data... 15",
                                                "Rebuilding the BLOCKMAP... 14"}));
    ASSERT_EQ(nodes.size(), static_cast<size_t>(report.numSSectors));
    for (double f : nodes)
        EXPECT_TRUE(f > 0 && f <= 1) << f;
    EXPECT_EQ(nodes.back(), 1.0);
    // Each phase's meter: the nodes' filled, the others from 0 to 1.
    std::vector<std::vector<double>> perphase;
    for (double f : meter) {
        if (f < 0)
            perphase.emplace_back();
        else
            perphase.back().push_back(f);
    }
    ASSERT_EQ(perphase.size(), 3u);
    EXPECT_EQ(perphase[0], std::vector<double>{1.0});
    for (int k : {1, 2}) {
        ASSERT_GE(perphase[k].size(), 2u);
        EXPECT_EQ(perphase[k].front(), 0.0);
        EXPECT_EQ(perphase[k].back(), 1.0);
    }
}

// Split points that would pass 32767 Vertices: the save still writes the
// level, with empty SEGS, SSECTORS and NODES, and says why.
TEST_F(SaveTest, VertexLimitLeavesTheLevelIntact)
{
    std::vector<Vertex> v(32767, Vertex{0, 0});
    v[0] = {101, -100};
    v[1] = {101, 100};
    v[2] = {0, -3};
    v[3] = {200, -3};
    MakeLevel(v, {{0, 1, 0, -1}, {2, 3, 0, -1}}, 1);
    MasterDirectory marker = FakeMarker("E1M1");
    Lv().Marker = &marker;
    const std::string out = dir + "/OUT.WAD";
    SaveReport report;
    WriteLevelFile(Lv(), out.c_str(), 1, &report);
    EXPECT_EQ(report.limits, LIMIT_VERTEXES);
    EXPECT_EQ(report.rebuilt, 0);
    EXPECT_NE(std::strstr(report.message, "32767 Vertices"), nullptr);
    EXPECT_EQ(Lv().NumVertexes, 32767);
    wadbuilder::ParsedWad w = wadbuilder::ReadWad(out);
    ASSERT_EQ(w.entries.size(), 11u);
    EXPECT_EQ(w.entries[2].size, 2 * 14);
    EXPECT_EQ(w.entries[4].size, 32767 * 4);
    EXPECT_EQ(w.entries[5].size, 0);
    EXPECT_EQ(w.entries[6].size, 0);
    EXPECT_EQ(w.entries[7].size, 0);
    EXPECT_GT(w.entries[10].size, 8);
}

// Without a rebuild the BSP lumps, REJECT and BLOCKMAP are byte copies of
// the level's current ones; VERTEXES too unless the geometry changed.
TEST_F(SaveTest, UnchangedLumpsAreCopies)
{
    if (testpaths::FreedoomWad().empty())
        GTEST_SKIP() << "freedoom1.wad not installed";
    static char wadname[512];
    std::snprintf(wadname, sizeof wadname, "%s", testpaths::FreedoomWad().c_str());
    OpenMainWad(wadname);
    ReadLevelData(Lv(), 1, 2);
    EXPECT_EQ(LevelVertexesRenumbered(Lv()), 0);  // its unused Vertices come last
    RawLevel original;
    for (RawLevel &l : ReadWadLevels(wadname))
        if (l.name == "E1M2")
            original = std::move(l);
    for (Bool mapchanges : {0, 1}) {
        SaveOptions options;
        options.geometryChanged = mapchanges != 0;
        const std::string out = dir + "/COPY.WAD";
        SaveReport report;
        WriteLevelFile(Lv(), out.c_str(), 0, &report, 1, nullptr, nullptr, options);
        wadbuilder::ParsedWad w = wadbuilder::ReadWad(out);
        ASSERT_EQ(w.entries.size(), 11u);
        EXPECT_EQ(w.entries[0].name, "E1M2");
        for (int k : {4, 5, 6, 7, 9, 10}) {
            if (k == 4 && mapchanges) {
                EXPECT_EQ(w.entries[4].size, Lv().NumVertexes * 4);
                continue;
            }
            EXPECT_TRUE(w.entries[static_cast<size_t>(k)].data == original.lumps[k - 1])
                << w.entries[static_cast<size_t>(k)].name << " geometry changed " << mapchanges;
        }
    }
    Lv().Forget();
    CloseWadFiles();
    MasterDir = nullptr;
}

} // namespace

namespace {

// A save that fails while writing (here: the file size limit) reports it
// with the message, leaves the earlier file as it was and no half-written
// file behind; the program goes on.
TEST_F(SaveTest, FailedWriteLeavesTheEarlierFile)
{
    MakeTwoRooms();
    MasterDirectory marker = FakeMarker("E1M1");
    Lv().Marker = &marker;
    const std::string out = dir + "/E1M1.WAD";
    wadbuilder::WriteFile(out, wadbuilder::ToBytes("the earlier file"));
    // In a child: the file size limit would hold for the rest of the tests.
    EXPECT_EXIT(
        {
            signal(SIGXFSZ, SIG_IGN);
            rlimit limit;
            limit.rlim_cur = limit.rlim_max = 200;
            setrlimit(RLIMIT_FSIZE, &limit);
            SaveReport report;
            const Bool written = WriteLevelFile(Lv(), out.c_str(), 1, &report);
            std::fprintf(stderr, "%s\n", report.error);
            std::exit(written ? 1 : 0);
        },
        ::testing::ExitedWithCode(0), "error writing to file");
    const wadbuilder::Bytes now = wadbuilder::ReadFile(out);
    EXPECT_EQ(std::string(now.begin(), now.end()), "the earlier file");
    FILE *ls = popen(("ls '" + dir + "'").c_str(), "r");
    char buf[256] = {};
    const size_t n = std::fread(buf, 1, sizeof buf - 1, ls);
    pclose(ls);
    EXPECT_EQ(std::string(buf, n), "E1M1.WAD\n");
}

// A file that cannot be made (its directory does not exist) is reported.
TEST_F(SaveTest, FileThatCannotBeMadeIsReported)
{
    MakeTwoRooms();
    MasterDirectory marker = FakeMarker("E1M1");
    Lv().Marker = &marker;
    const std::string out = dir + "/NO/SUCH/DIR/E1M1.WAD";
    SaveReport report;
    EXPECT_EQ(WriteLevelFile(Lv(), out.c_str(), 1, &report), 0);
    EXPECT_EQ(std::string(report.error), "Unable to open file \"" + out + "\"");
    EXPECT_EQ(Lv().NumVertexes, 6);  // the level in memory as it was
}

} // namespace

namespace {

// A small room near -32768: the usual 64-unit margin would put the BLOCKMAP
// origin past the 16-bit header; it stays at -32768 and the blocks still
// cover the room.  Elsewhere the origin is as defined.
TEST(BlockMapTest, OriginNearTheLowestCoordinateStaysInRange)
{
    struct Case {
        int16_t low;
        int32_t origin;
    } const cases[] = {{-32760, -32768}, {-32768, -32768}, {-32700, -32760}, {-32000, (-32000 / 8 - 8) * 8}};
    for (const Case &c : cases) {
        const int16_t high = static_cast<int16_t>(c.low + 300);
        MakeLevel({{c.low, c.low}, {c.low, high}, {high, high}, {high, c.low}},
                  {{0, 1, 0, -1}, {1, 2, 0, -1}, {2, 3, 0, -1}, {3, 0, 0, -1}}, 1);
        BlockMap bm;
        ComputeBlockMap(Lv(), &bm);
        EXPECT_EQ(bm.xorigin, c.origin) << c.low;
        EXPECT_EQ(bm.yorigin, c.origin) << c.low;
        EXPECT_GT(bm.xorigin + 128 * bm.columns, high) << c.low;
        EXPECT_GT(bm.yorigin + 128 * bm.rows, high) << c.low;
        std::vector<uint16_t> words;
        Bool shared = 0;
        uint16_t limit = 0;
        ASSERT_TRUE(LayOutBlockMap(bm, &words, &shared, &limit)) << c.low;
        EXPECT_TRUE(bm.lists == PlainBlockLists(bm)) << c.low;
        std::vector<bool> seen(4);
        for (const auto &list : bm.lists)
            for (int16_t n : list)
                seen.at(static_cast<size_t>(n)) = true;
        EXPECT_EQ(seen, std::vector<bool>(4, true)) << c.low;
        ClearLevel();
    }
}

// The editor's save of a level the game cannot load: the file is written
// (the work is kept) and the report says plainly why the game cannot use it.
TEST_F(SaveTest, LevelWithoutLoadableLineDefsIsReported)
{
    struct Case {
        const char *what;
        std::vector<Line> lines;
        const char *says;
    } const cases[] = {
        {"no LineDefs", {}, "It has no LineDefs; the game cannot load it."},
        {"no first SideDef", {{0, 1, -1, 0}, {1, 2, -1, 0}}, "None of its 2 LineDefs has a first SideDef"},
    };
    for (const Case &c : cases) {
        MakeLevel({{0, 0}, {0, 128}, {128, 128}}, c.lines, 1);
        MasterDirectory marker = FakeMarker("E1M1");
        Lv().Marker = &marker;
        const std::string out = dir + "/E1M1.WAD";
        SaveReport report;
        EXPECT_EQ(WriteLevelFile(Lv(), out.c_str(), 1, &report), 1) << c.what;
        EXPECT_EQ(report.limits, LIMIT_NO_LINEDEFS) << c.what;
        EXPECT_EQ(report.rebuilt, 0) << c.what;
        EXPECT_NE(std::strstr(report.message, c.says), nullptr) << c.what << ": " << report.message;
        wadbuilder::ParsedWad w = wadbuilder::ReadWad(out);
        ASSERT_EQ(w.entries.size(), 11u) << c.what;
        for (int k : {5, 6, 7})
            EXPECT_EQ(w.entries[static_cast<size_t>(k)].size, 0) << c.what;
        ClearLevel();
    }
}

// Lumps that would take the file past the 2 GB that its signed 32-bit
// offsets address end the save with a message (no offset wraps round).
TEST_F(SaveTest, LumpsPastTwoGigabytesAreRefused)
{
    MakeTwoRooms();
    MasterDirectory marker = FakeMarker("E1M1");
    Lv().Marker = &marker;
    std::FILE *file = std::tmpfile();
    ASSERT_NE(file, nullptr);
    int32_t pos = INT32_MAX - 100;
    Directory dir[10];
    SaveReport report;
    EXPECT_EQ(WriteLevelLumps(Lv(), file, &pos, 1, dir, &report), 0);
    EXPECT_STREQ(report.error, "the file would pass the 2 GB limit of a WAD file");
    EXPECT_LE(pos, INT32_MAX);
    EXPECT_GE(pos, INT32_MAX - 100);
    std::fclose(file);
}

} // namespace
