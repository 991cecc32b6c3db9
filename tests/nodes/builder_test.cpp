// The node builder on small hand-made levels, and against the plain
// reference builder on real levels.

#include <gtest/gtest.h>

#include <random>
#include <set>
#include <thread>
#include <tuple>
#include <utility>

#include "core/memory.h"
#include "core/options.h"
#include "editor/session/session.h"
#include "level/swapmem.h"
#include "nodes/nodes.h"
#include "sector_check.h"
#include "support/node_levels.h"
#include "support/paths.h"

using namespace nodetest;

namespace {

class BuilderTest : public ::testing::Test {
protected:
    void TearDown() override { ClearLevel(); }
};

struct SegRec {
    int16_t start, end, angle, linedef, flip, dist;
};

std::vector<SegRec> SegsOf(const BuiltLumps &b)
{
    std::vector<SegRec> v;
    for (size_t o = 0; o + 12 <= b.segs.size(); o += 12)
        v.push_back({Get16(b.segs, o), Get16(b.segs, o + 2), Get16(b.segs, o + 4), Get16(b.segs, o + 6),
                     Get16(b.segs, o + 8), Get16(b.segs, o + 10)});
    return v;
}

// Node record word k of node n.
int16_t NodeWord(const BuiltLumps &b, int n, int k)
{
    return Get16(b.nodes, static_cast<size_t>(n) * 28 + 2 * static_cast<size_t>(k));
}

TEST_F(BuilderTest, SquareRoomIsOneSubsectorWithoutNode)
{
    MakeLevel({{0, 0}, {0, 128}, {128, 128}, {128, 0}}, {{0, 1, 0, -1}, {1, 2, 0, -1}, {2, 3, 0, -1}, {3, 0, 0, -1}},
              1);
    BuiltLumps b = BuildWithBuilder();
    EXPECT_EQ(b.divided, 0);
    EXPECT_TRUE(b.nodes.empty());
    ASSERT_EQ(b.ssectors.size(), 4u);
    EXPECT_EQ(Get16(b.ssectors, 0), 4);  // four segs from seg 0
    EXPECT_EQ(Get16(b.ssectors, 2), 0);
    std::vector<SegRec> segs = SegsOf(b);
    ASSERT_EQ(segs.size(), 4u);
    // (0,0)->(0,128) runs north; (128,0)->(0,0) runs west.
    EXPECT_EQ(static_cast<uint16_t>(segs[0].angle), 16384);
    EXPECT_EQ(static_cast<uint16_t>(segs[3].angle), 32768);
}

// One two-sided LineDef: its second side lies on the line of the first but
// points the other way, so it goes to the left side.
TEST_F(BuilderTest, CollinearSegsSortBySense)
{
    MakeLevel({{0, 0}, {0, 128}}, {{0, 1, 0, 1}}, 2);
    BuiltLumps b = BuildWithBuilder();
    EXPECT_EQ(b.divided, 1);
    ASSERT_EQ(b.nodes.size(), 28u);
    std::vector<SegRec> segs = SegsOf(b);
    ASSERT_EQ(segs.size(), 2u);
    EXPECT_EQ(segs[0].flip, 0);  // the right subsector comes first
    EXPECT_EQ(segs[1].flip, 1);
    EXPECT_EQ(static_cast<uint16_t>(NodeWord(b, 0, 12)), 0x8000u);  // right child: subsector 0
    EXPECT_EQ(static_cast<uint16_t>(NodeWord(b, 0, 13)), 0x8001u);
}

// Two lines that cross, each splitting the other: equal cost, so the
// earlier candidate is the root's line.  The split point (101, -3) becomes
// the Vertex (96, -8), and the new seg's dist is measured to (101, -3).
// The right half then has the same line as its best partition again (the
// rounded Vertex lies left of it): the build goes on instead of stopping.
TEST_F(BuilderTest, CrossingLinesSplitRoundAndRepeatThePick)
{
    MakeLevel({{101, -100}, {101, 100}, {0, -3}, {200, -3}}, {{0, 1, 0, -1}, {2, 3, 0, -1}}, 1);
    const NodeBuild build = BuildNodes(ViewOf(Lv()));
    EXPECT_EQ(build.repeatedPicks, 1);
    BuiltLumps b = LumpsOf(build);
    ASSERT_EQ(b.status, NODES_OK);
    EXPECT_EQ(b.divided, 1);
    ASSERT_EQ(b.vertexes.size(), 5u * 4);
    EXPECT_EQ(Get16(b.vertexes, 16), 96);
    EXPECT_EQ(Get16(b.vertexes, 18), -8);

    // Root (written last) is the vertical line; its right child is a node on
    // the same line again.
    ASSERT_EQ(b.nodes.size(), 2u * 28);
    for (int n : {0, 1}) {
        EXPECT_EQ(NodeWord(b, n, 0), 101);
        EXPECT_EQ(NodeWord(b, n, 1), -100);
        EXPECT_EQ(NodeWord(b, n, 2), 0);
        EXPECT_EQ(NodeWord(b, n, 3), 200);
    }
    EXPECT_EQ(NodeWord(b, 1, 12), 0);  // right child: node 0
    EXPECT_EQ(static_cast<uint16_t>(NodeWord(b, 1, 13)), 0x8002u);
    EXPECT_EQ(static_cast<uint16_t>(NodeWord(b, 0, 12)), 0x8000u);
    EXPECT_EQ(static_cast<uint16_t>(NodeWord(b, 0, 13)), 0x8001u);

    std::vector<SegRec> segs = SegsOf(b);
    ASSERT_EQ(segs.size(), 3u);
    EXPECT_EQ(segs[0].linedef, 0);
    // The far piece of the horizontal line, from the new Vertex.
    EXPECT_EQ(segs[1].linedef, 1);
    EXPECT_EQ(segs[1].start, 4);
    EXPECT_EQ(segs[1].end, 3);
    EXPECT_EQ(segs[1].dist, 101);
    // The near piece ends at the new Vertex.
    EXPECT_EQ(segs[2].start, 2);
    EXPECT_EQ(segs[2].end, 4);
    EXPECT_EQ(segs[2].dist, 0);
    // Right box of the root: the vertical line and the far piece.
    EXPECT_EQ(NodeWord(b, 1, 4), 100);   // top
    EXPECT_EQ(NodeWord(b, 1, 5), -100);  // bottom
    EXPECT_EQ(NodeWord(b, 1, 6), 96);    // left
    EXPECT_EQ(NodeWord(b, 1, 7), 200);   // right
}

// Ties keep the earlier candidate: the same two lines in the other order
// give the horizontal line as the root's partition.
TEST_F(BuilderTest, TiesKeepTheEarlierCandidate)
{
    MakeLevel({{0, -3}, {200, -3}, {101, -100}, {101, 100}}, {{0, 1, 0, -1}, {2, 3, 0, -1}}, 1);
    BuiltLumps b = BuildWithBuilder();
    ASSERT_FALSE(b.nodes.empty());
    const size_t root = b.nodes.size() / 28 - 1;
    EXPECT_EQ(NodeWord(b, static_cast<int>(root), 0), 0);
    EXPECT_EQ(NodeWord(b, static_cast<int>(root), 1), -3);
    EXPECT_EQ(NodeWord(b, static_cast<int>(root), 2), 200);
    EXPECT_EQ(NodeWord(b, static_cast<int>(root), 3), 0);
}

// A diagonal candidate starts with one split's penalty.  In a room with a
// dividing line, the diagonal and the horizontal divider cut the room's
// segs alike; with the diagonal first in order, the horizontal one still
// wins with SplitFactor 8, and the diagonal wins with SplitFactor 0.
TEST_F(BuilderTest, DiagonalCandidatePaysOneSplit)
{
    std::vector<Vertex> v = {{8, 8}, {120, 120}, {0, 64}, {128, 64}, {0, 0}, {0, 128}, {128, 128}, {128, 0}};
    std::vector<Line> lines = {{0, 1, 0, 0}, {2, 3, 0, 0}, {4, 5, 0, -1}, {5, 6, 0, -1},
                               {6, 7, 0, -1}, {7, 4, 0, -1}};
    for (int factor : {8, 0}) {
        NodeBuildOptions options;
        options.splitFactor = static_cast<int16_t>(factor);
        MakeLevel(v, lines, 1);
        BuiltLumps b = BuildWithBuilder(options);
        ASSERT_FALSE(b.nodes.empty());
        const int root = static_cast<int>(b.nodes.size() / 28 - 1);
        const bool diagonal = NodeWord(b, root, 2) != 0 && NodeWord(b, root, 3) != 0;
        EXPECT_EQ(diagonal, factor == 0) << "SplitFactor " << factor;
    }
}

// A room with a smaller room (Sector 1) inside, Things in both, and a
// LineDef of no length in the corner: given by one Vertex used twice, or
// by two Vertices at one spot.  Such a seg has no line to divide by: as a
// partition line it sends every point to one side, so that part of the map
// is never reached.  The plain rule would pick it (it cuts no seg and
// halves the list); it is never picked.
TEST_F(BuilderTest, ZeroLengthLineDefIsNeverAPartitionLine)
{
    const std::vector<Vertex> room = {{0, 0},    {0, 256},   {256, 256}, {256, 0},
                                      {64, 64},  {64, 128},  {128, 128}, {128, 64}};
    const std::vector<Line> walls = {{0, 1, 0, -1}, {1, 2, 0, -1}, {2, 3, 0, -1}, {3, 0, 0, -1},
                                     {4, 5, 1, 0},  {5, 6, 1, 0},  {6, 7, 1, 0},  {7, 4, 1, 0}};
    const std::vector<Thing> things = {{96, 96, 0, 1, 7}, {200, 40, 0, 1, 7}, {40, 200, 0, 1, 7}};
    struct Case {
        const char *what;
        std::vector<Vertex> extra;
        Line zero;
    };
    const Case cases[] = {
        {"one Vertex twice", {{192, 192}}, {8, 8, 0, -1}},
        {"two Vertices at one spot", {{192, 192}, {192, 192}}, {8, 9, 0, -1}},
    };
    for (const Case &k : cases) {
        std::vector<Vertex> v = room;
        v.insert(v.end(), k.extra.begin(), k.extra.end());
        std::vector<Line> lines = walls;
        lines.push_back(k.zero);
        auto zeronodes = [](const BuiltLumps &b) {
            int n = 0;
            for (size_t o = 0; o + 28 <= b.nodes.size(); o += 28)
                n += Get16(b.nodes, o + 4) == 0 && Get16(b.nodes, o + 6) == 0;
            return n;
        };
        MakeLevel(v, lines, 2, things);
        EXPECT_GT(zeronodes(BuildWithReference()), 0) << k.what << ": the plain rule no longer picks it";
        ClearLevel();
        MakeLevel(v, lines, 2, things);
        NodeBuildOptions plain;
        plain.plain = 1;
        EXPECT_EQ(zeronodes(BuildWithBuilder(plain)), 0) << k.what << ", plain tree";
        ClearLevel();
        MakeLevel(v, lines, 2, things);
        const BuiltLumps b = BuildWithBuilder();
        ASSERT_EQ(b.status, NODES_OK) << k.what;
        EXPECT_EQ(zeronodes(b), 0) << k.what;
        const SectorCheck check = CheckSectors(b);
        EXPECT_EQ(check.things, 3) << k.what;
        EXPECT_TRUE(check.Right()) << k.what << (check.faults.empty() ? "" : ": " + check.faults[0]);
        EXPECT_LT(CheckRegions(b).depth, 1e-4) << k.what;
        ClearLevel();
    }
}

// A LineDef with Sector 1 on both sides standing inside the room of Sector
// 0 (as maps use for effects): its segs cannot share a subsector with the
// room's walls.  Each is set apart in a subsector of its own, behind a
// partition line along it; the room's points stay in Sector 0.
TEST_F(BuilderTest, LineDefOfAnotherSectorInsideARoomIsSetApart)
{
    MakeLevel({{0, 0}, {0, 256}, {256, 256}, {256, 0}, {64, 128}, {192, 128}},
              {{0, 1, 0, -1}, {1, 2, 0, -1}, {2, 3, 0, -1}, {3, 0, 0, -1}, {4, 5, 1, 1}}, 2,
              {{32, 32, 0, 1, 7}, {224, 224, 0, 1, 7}});
    const BuiltLumps b = BuildWithBuilder();
    ASSERT_EQ(b.status, NODES_OK);
    const SectorCheck check = CheckSectors(b);
    EXPECT_EQ(check.mixed, 0) << (check.faults.empty() ? "" : check.faults[0]);
    EXPECT_EQ(check.things, 2);
    EXPECT_EQ(check.misplaced, 0) << (check.faults.empty() ? "" : check.faults[0]);
    EXPECT_LT(CheckRegions(b).depth, 1e-4) << CheckRegions(b).worst;
    std::set<std::pair<int16_t, int16_t>> sides;  // every side is drawn
    for (const SegRec &s : SegsOf(b))
        sides.insert({s.linedef, s.flip});
    EXPECT_EQ(sides.size(), 6u);
}

TEST(ComputeIntersectionTest, PointsAndNearEnds)
{
    struct Case {
        Vertex a, b, c, d;
        bool splits;
        int16_t x, y;
    };
    const Case cases[] = {
        {{0, 0}, {0, 100}, {-50, 50}, {50, 50}, true, 0, 50},
        {{0, 0}, {0, 100}, {-50, 7}, {50, 7}, false, 0, 7},   // 7 units from (0, 0)
        {{0, 0}, {0, 100}, {-50, 8}, {50, 8}, true, 0, 8},
        {{0, 0}, {0, 100}, {-7, 40}, {50, 40}, false, 0, 40}, // 7 units from the other seg's start
        {{0, 0}, {300, 100}, {0, 101}, {101, 0}, true, 75, 25},       // 75.75, 25.25
        {{0, 0}, {-300, -100}, {0, -101}, {-101, 0}, true, -75, -25}, // toward zero
    };
    for (const Case &k : cases) {
        int16_t x = -1, y = -1;
        EXPECT_EQ(ComputeIntersection(&x, &y, k.a, k.b, k.c, k.d) != 0, k.splits) << k.c.x << "," << k.c.y;
        EXPECT_EQ(x, k.x);
        EXPECT_EQ(y, k.y);
    }
    // Parallel lines never intersect.
    int16_t x, y;
    EXPECT_EQ(ComputeIntersection(&x, &y, {0, 0}, {0, 100}, {10, 0}, {10, 100}), 0);
}

// The plain tree against the plain reference on real levels: identical
// lumps, with one thread and with two, and without wide vector
// instructions.  (Where the plain tree puts a region in the wrong Sector,
// the builder's output is built again exactly; that is tested on every
// level in game_view_test.cpp.)
class ReferenceTest : public ::testing::TestWithParam<std::string> {
protected:
    void TearDown() override { ClearLevel(); }
};

TEST_P(ReferenceTest, SameLumpsAsTheReference)
{
    if (testpaths::FreedoomWad().empty())
        GTEST_SKIP() << "freedoom1.wad not installed";
    // A level name, optionally with another split factor ("E1M1/-2").
    const std::string param = GetParam();
    const size_t slash = param.find('/');
    const std::string name = param.substr(0, slash);
    const int16_t factor = static_cast<int16_t>(slash == std::string::npos ? 8 : std::stoi(param.substr(slash + 1)));
    for (const RawLevel &level : ReadWadLevels(testpaths::FreedoomWad())) {
        if (level.name != name)
            continue;
        LoadRawLevel(level);
        BuiltLumps ref = BuildWithReference(factor);
        ASSERT_EQ(ref.status, NODES_OK);
        for (int threads : {1, 2, 0}) {
            // 0: one thread, portable counting.
            NodeBuildOptions options;
            options.splitFactor = factor;
            options.plain = 1;
            options.threads = threads ? threads : 1;
            options.portable = threads == 0;
            BuiltLumps b = BuildWithBuilder(options);
            ASSERT_EQ(b.status, NODES_OK);
            EXPECT_EQ(b.divided, ref.divided);
            EXPECT_TRUE(b.vertexes == ref.vertexes) << level.name << " VERTEXES, threads " << threads;
            EXPECT_TRUE(b.segs == ref.segs) << level.name << " SEGS, threads " << threads;
            EXPECT_TRUE(b.ssectors == ref.ssectors) << level.name << " SSECTORS, threads " << threads;
            EXPECT_TRUE(b.nodes == ref.nodes) << level.name << " NODES, threads " << threads;
        }
        return;
    }
    FAIL() << GetParam() << " not found";
}

// The level arrays in the swap store when the save builds the nodes: the
// view brings them back, and the lumps are the same as with the arrays in
// memory all along.
TEST(SwapTest, BuildWithArraysSwappedOut)
{
    if (testpaths::FreedoomWad().empty())
        GTEST_SKIP() << "freedoom1.wad not installed";
    RawLevel e1m1;
    for (RawLevel &l : ReadWadLevels(testpaths::FreedoomWad()))
        if (l.name == "E1M1")
            e1m1 = std::move(l);
    LoadRawLevel(e1m1);
    const BuiltLumps inmemory = BuildWithBuilder();
    ClearLevel();

    const std::string tmp = testpaths::MakeTempDir();
    const char *old = std::getenv("TMPDIR");
    const std::string oldtmp = old ? old : "";
    setenv("TMPDIR", tmp.c_str(), 1);
    InitSwap();
    LoadRawLevel(e1m1);
    FreeSomeMemory();
    EXPECT_TRUE(Lv().SideDefs.Store().SwappedOut());
    EXPECT_TRUE(Lv().Vertexes.Store().SwappedOut());
    const BuiltLumps swapped = BuildWithBuilder();
    ClearLevel();
    if (old)
        setenv("TMPDIR", oldtmp.c_str(), 1);
    else
        unsetenv("TMPDIR");
    (void)std::system(("rm -rf '" + tmp + "'").c_str());
    EXPECT_TRUE(swapped.segs == inmemory.segs);
    EXPECT_TRUE(swapped.ssectors == inmemory.ssectors);
    EXPECT_TRUE(swapped.nodes == inmemory.nodes);
    EXPECT_TRUE(swapped.vertexes == inmemory.vertexes);
}

// A build keeps its state to itself: two builds at the same time, in two
// threads (each with its own helper thread), on two levels, give the same
// lumps as one after the other, and each its own meter: once for every
// subsector of its plain tree, the last time full.
TEST(ConcurrencyTest, TwoBuildsAtOnceGiveTheLumpsOfOneAfterTheOther)
{
    if (testpaths::FreedoomWad().empty())
        GTEST_SKIP() << "freedoom1.wad not installed";
    std::vector<LevelArrays> levels;
    for (const RawLevel &l : ReadWadLevels(testpaths::FreedoomWad()))
        if (l.name == "E1M1" || l.name == "E1M5")
            levels.push_back(ArraysOf(l));
    ASSERT_EQ(levels.size(), 2u);
    BuiltLumps alone[2], together[2];
    std::vector<double> meter[2];
    NodeBuildOptions options[2];
    for (int k = 0; k < 2; k++)
        options[k].progress = [&meter, k](double f) { meter[k].push_back(f); };
    size_t calls[2];
    for (int k = 0; k < 2; k++) {
        alone[k] = LumpsOf(BuildNodes(levels[k].View(), options[k]));
        calls[k] = meter[k].size();
        ASSERT_GT(calls[k], 0u);
        EXPECT_EQ(meter[k].back(), 1.0);
        NodeBuildOptions plain;
        plain.plain = 1;
        EXPECT_EQ(calls[k], BuildNodes(levels[k].View(), plain).ssectors.size());
    }
    for (int round = 0; round < 3; round++) {
        const size_t before[2] = {meter[0].size(), meter[1].size()};
        std::thread other([&] { together[1] = LumpsOf(BuildNodes(levels[1].View(), options[1])); });
        together[0] = LumpsOf(BuildNodes(levels[0].View(), options[0]));
        other.join();
        for (int k = 0; k < 2; k++) {
            EXPECT_EQ(meter[k].size() - before[k], calls[k]) << "level " << k << ", round " << round;
            EXPECT_EQ(together[k].status, NODES_OK);
            EXPECT_FALSE(together[k].nodes.empty());
            EXPECT_TRUE(together[k].vertexes == alone[k].vertexes) << "level " << k << ", round " << round;
            EXPECT_TRUE(together[k].segs == alone[k].segs) << "level " << k << ", round " << round;
            EXPECT_TRUE(together[k].ssectors == alone[k].ssectors) << "level " << k << ", round " << round;
            EXPECT_TRUE(together[k].nodes == alone[k].nodes) << "level " << k << ", round " << round;
        }
    }
}

// A LineDef that names a Vertex the level lacks stops the build with a
// status instead of reading past the Vertices.
TEST(BadLevelTest, LineDefWithAMissingVertex)
{
    const std::vector<Vertex> vertexes = {{0, 0}, {0, 64}, {64, 64}};
    std::vector<LineDef> linedefs(3);
    const int16_t ends[3][2] = {{0, 1}, {1, 2}, {2, 3}};
    for (int k = 0; k < 3; k++) {
        linedefs[k].start = ends[k][0];
        linedefs[k].end = ends[k][1];
        linedefs[k].sidedef1 = 0;
        linedefs[k].sidedef2 = -1;
    }
    const std::vector<SideDef> sidedefs(1);
    const std::vector<Sector> sectors(1);
    const NodeBuild b = BuildNodes({vertexes, linedefs, sidedefs, sectors});
    EXPECT_EQ(b.status, NODES_BAD_VERTEX);
    EXPECT_TRUE(b.segs.empty());
    EXPECT_TRUE(b.vertexes.empty());
}

// A forked child (a death test, say) builds with two threads as its parent
// does.
TEST(ForkTest, BuildsInAForkedChild)
{
    if (testpaths::FreedoomWad().empty())
        GTEST_SKIP() << "freedoom1.wad not installed";
    RawLevel e1m1;
    for (RawLevel &l : ReadWadLevels(testpaths::FreedoomWad()))
        if (l.name == "E1M1")
            e1m1 = std::move(l);
    LoadRawLevel(e1m1);
    const BuiltLumps parent = BuildWithBuilder();
    ClearLevel();
    ::testing::FLAGS_gtest_death_test_style = "fast";
    EXPECT_EXIT(
        {
            LoadRawLevel(e1m1);
            const BuiltLumps child = BuildWithBuilder();
            std::exit(child.nodes == parent.nodes ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

// Crowded small levels made at random on a coarse grid: many segs on one
// line (pointing either way, overlapping, touching), crossings within a few
// units of the ends of segs on a line, two-sided lines and diagonals.  The
// plain tree is the reference builder's, for several split factors and
// with and without the wide vector instructions.
TEST(ReferenceTest, RandomCrowdedLevelsGiveTheReferenceLumps)
{
    std::mt19937 random(20240613);
    auto pick = [&random](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
    for (int round = 0; round < 60; round++) {
        std::vector<Vertex> vertexes;
        std::vector<Line> lines;
        const int count = pick(40, 260);
        const int grid = pick(0, 2) == 0 ? 4 : 16;  // a fine grid puts crossings near ends
        while (static_cast<int>(lines.size()) < count) {
            const int16_t x = static_cast<int16_t>(pick(-24, 24) * grid), y = static_cast<int16_t>(pick(-24, 24) * grid);
            int16_t ex = x, ey = y;
            switch (pick(0, 3)) {
            case 0: ex = static_cast<int16_t>(x + pick(-12, 12) * grid); break;                   // horizontal
            case 1: ey = static_cast<int16_t>(y + pick(-12, 12) * grid); break;                   // vertical
            default:                                                                              // any
                ex = static_cast<int16_t>(x + pick(-12, 12) * grid);
                ey = static_cast<int16_t>(y + pick(-12, 12) * grid);
            }
            if (ex == x && ey == y)
                continue;  // (a seg of no length is never a partition line here, unlike there)
            vertexes.push_back({x, y});
            vertexes.push_back({ex, ey});
            const int16_t n = static_cast<int16_t>(vertexes.size());
            lines.push_back({static_cast<int16_t>(n - 2), static_cast<int16_t>(n - 1), static_cast<int16_t>(pick(0, 3)),
                             static_cast<int16_t>(pick(0, 2) == 0 ? pick(0, 3) : -1)});
        }
        for (const int16_t factor : {int16_t{8}, int16_t{0}, int16_t{40}}) {
            MakeLevel(vertexes, lines, 4);
            const BuiltLumps ref = BuildWithReference(factor);
            for (const Bool portable : {Bool{0}, Bool{1}}) {
                NodeBuildOptions options;
                options.splitFactor = factor;
                options.plain = 1;
                options.portable = portable;
                const BuiltLumps b = BuildWithBuilder(options);
                ASSERT_EQ(b.status, ref.status) << "round " << round;
                EXPECT_TRUE(b.vertexes == ref.vertexes && b.segs == ref.segs && b.ssectors == ref.ssectors &&
                            b.nodes == ref.nodes)
                    << "round " << round << ", " << count << " lines, grid " << grid << ", split factor " << factor
                    << (portable ? ", portable" : "");
            }
            ClearLevel();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Freedoom, ReferenceTest,
                         ::testing::Values("E1M1", "E1M3", "E1M5", "E1M6", "E2M2", "E3M7", "E3M2/0", "E3M2/-3",
                                           "E2M8/40"));

} // namespace
