// The built BSP as the game reads it, on every level of freedoom1.wad and of
// freedoom2.wad (its MAPxx levels taken as E1M1..E4M8): every subsector's
// segs belong to one Sector, every Thing is located by a walk down the tree
// in the Sector it stands in, and no LineDef of another Sector reaches into
// any subsector's region.  Where the plain tree (the one the reference
// builder makes) is already right in all of this, the output is the same
// byte for byte; where the output differs, the plain tree was wrong
// somewhere.

#include <gtest/gtest.h>

#include <cstdio>
#include <ostream>
#include <string>

#include "sector_check.h"
#include "support/node_levels.h"
#include "support/paths.h"

using namespace nodetest;

namespace {

struct LevelName {
    int wad;  // 1 or 2
    std::string name;
};

std::vector<LevelName> AllLevels()
{
    std::vector<LevelName> v;
    for (int e = 1; e <= 4; e++)
        for (int m = 1; m <= 9; m++)
            v.push_back({1, "E" + std::to_string(e) + "M" + std::to_string(m)});
    for (int e = 1; e <= 4; e++)
        for (int m = 1; m <= 8; m++)
            v.push_back({2, "E" + std::to_string(e) + "M" + std::to_string(m)});
    return v;
}

void PrintTo(const LevelName &l, std::ostream *os)
{
    *os << "freedoom" << l.wad << " " << l.name;
}

class GameViewTest : public ::testing::TestWithParam<LevelName> {
protected:
    void TearDown() override { ClearLevel(); }
};

std::string Describe(const SectorCheck &c, const RegionCheck &r)
{
    std::string s = r.worst;
    for (const std::string &f : c.faults)
        s += "\n  " + f;
    return s;
}

TEST_P(GameViewTest, EverySubsectorAndThingInItsSector)
{
    if (testpaths::FreedoomWad().empty())
        GTEST_SKIP() << "freedoom1.wad not installed";
    const LevelName &want = GetParam();
    const std::vector<RawLevel> levels =
        want.wad == 1 ? ReadWadLevels(testpaths::FreedoomWad()) : ReadFreedoom2Levels();
    const RawLevel *level = nullptr;
    for (const RawLevel &l : levels)
        if (l.name == want.name)
            level = &l;
    if (!level && want.wad == 2 && levels.empty())
        GTEST_SKIP() << "freedoom2.wad not installed";
    ASSERT_NE(level, nullptr) << want.name << " not found";

    LoadRawLevel(*level);
    const BuiltLumps ours = BuildWithBuilder();
    ASSERT_EQ(ours.status, NODES_OK);
    const SectorCheck check = CheckSectors(ours);
    const RegionCheck regions = CheckRegions(ours);
    EXPECT_EQ(check.mixed, 0) << Describe(check, regions);
    EXPECT_EQ(check.misplaced, 0) << Describe(check, regions);
    EXPECT_LT(regions.depth, 1e-4) << Describe(check, regions);
    EXPECT_GT(check.things, 0);
    RecordProperty("things_checked", check.things);
    RecordProperty("things_on_linedefs", check.onlines);
    RecordProperty("things_not_enclosed", check.outside);

    // The plain tree (the one the reference builder makes: ReferenceTest).
    NodeBuildOptions options;
    options.plain = 1;
    const BuiltLumps plain = BuildWithBuilder(options);
    ASSERT_EQ(plain.status, NODES_OK);
    const SectorCheck plaincheck = CheckSectors(plain);
    const RegionCheck plainregions = CheckRegions(plain);
    const bool plainright = plaincheck.Right() && plainregions.depth < 1e-4;
    const bool same = ours.vertexes == plain.vertexes && ours.segs == plain.segs &&
                      ours.ssectors == plain.ssectors && ours.nodes == plain.nodes;
    EXPECT_EQ(same, plainright) << (plainright ? "the plain tree was right, yet the output differs"
                                               : "the plain tree is wrong, yet the output is the same");
    RecordProperty("byte_equal", same ? 1 : 0);
    if (same)
        return;
    // Where the output departs, a point shows why: the plain tree puts it
    // in another Sector than the LineDefs do, and the output does not.
    const MisplacedPoint w = FindMisplacedPoint(plain);
    ASSERT_TRUE(w.found) << "no point found that the plain tree puts in the wrong Sector";
    EXPECT_EQ(LocateSector(ours, w.x, w.y), w.sector) << "at (" << w.x << ", " << w.y << ")";
    char text[160];
    std::snprintf(text, sizeof text, "(%g, %g): Sector %d by the LineDefs, %d by the plain tree", w.x, w.y, w.sector,
                  w.located);
    RecordProperty("misplaced_point", text);
    std::printf("%s %s: %s\n", want.wad == 1 ? "freedoom1" : "freedoom2", want.name.c_str(), text);
}

INSTANTIATE_TEST_SUITE_P(Freedoom, GameViewTest, ::testing::ValuesIn(AllLevels()),
                         [](const ::testing::TestParamInfo<LevelName> &info) {
                             return "freedoom" + std::to_string(info.param.wad) + "_" + info.param.name;
                         });

} // namespace
