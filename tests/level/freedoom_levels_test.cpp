// End to end over freedoom1.wad: every level loads, and what ReadLevelData
// and the name lists hold agrees with an independent reading by omg.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "core/memory.h"
#include "editor/session/session.h"
#include "level/swapmem.h"
#include "level_test_util.h"
#include "support/paths.h"
#include "wad/wads.h"

using namespace leveltest;

namespace {

// One level's figures as the omg script prints them, held so that ExpectLevelMatches can compare
// them with what ReadLevelData loaded.
struct OmgLevel {
    // The order must match the got array in ExpectLevelMatches, which compares index i of the one
    // with index i of the other.
    int counts[5] = {};  // Things, LineDefs, SideDefs, used Vertices, Sectors
    int bounds[4] = {};  // min x, min y, max x, max y
    std::vector<std::pair<int, int>> vertexes;
    // Compared index for index with Lv().LineDefs, so the loader's numbering of the used vertices
    // has to come out the same as omg's.
    std::vector<std::pair<int, int>> linedefs;  // renumbered start, end
};

// The whole output of the script: the levels keyed by their marker names, and the wall texture and
// flat names in the order they were printed.
struct OmgReading {
    std::map<std::string, OmgLevel> levels;
    std::vector<std::string> textures;
    std::vector<std::string> flats;
};

// Runs tests/level/omg_levels.py with the system python (the one with omg).
OmgReading ReadWithOmg(const std::string &wad)
{
    // Any failure below yields an empty reading, which SetUp turns into a test failure through its
    // check that levels is not empty.
    OmgReading r;
    std::string cmd = "/usr/bin/python3 " + testpaths::SourceDir() + "/tests/level/omg_levels.py " + wad;
    FILE *p = popen(cmd.c_str(), "r");
    if (!p)
        return r;
    std::string out;
    char buf[65536];
    // All output is read before pclose, which waits for the script to end.
    for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;)
        out.append(buf, n);
    // A nonzero exit status throws away whatever was read, so half an output is never compared.
    if (pclose(p) != 0)
        return OmgReading{};
    std::istringstream in(out);
    std::string line;
    OmgLevel *cur = nullptr;
    while (std::getline(in, line)) {
        std::istringstream ls(line);
        std::string tag;
        // The first word of a line picks its kind; lines with any other first word are ignored.
        ls >> tag;
        if (tag == "LEVEL") {
            std::string name;
            ls >> name;
            // cur points into the map; std::map nodes do not move when later levels are inserted,
            // so the pointer stays good while V and L lines arrive.
            cur = &r.levels[name];
            for (int &c : cur->counts)
                ls >> c;
            for (int &b : cur->bounds)
                ls >> b;
        } else if (tag == "V" || tag == "L") {
            int a, b;
            ls >> a >> b;
            (tag == "V" ? cur->vertexes : cur->linedefs).push_back({a, b});
        } else if (tag == "TEX") {
            // substr skips the tag and its space ("TEX " is 4 characters, "FLAT " is 5), keeping
            // the rest of the line as the name.
            r.textures.push_back(line.substr(4));
        } else if (tag == "FLAT") {
            r.flats.push_back(line.substr(5));
        }
    }
    return r;
}

// Runs the script once for the whole suite and opens the WAD afresh for each test.
class FreedoomTest : public LevelStoreTest {
protected:
    static void SetUpTestSuite()
    {
        wadpath = testpaths::FreedoomWad();
        // Without the WAD, omg stays null; SetUp skips before it would read through that null
        // pointer.
        if (!wadpath.empty())
            omg = new OmgReading(ReadWithOmg(wadpath));
    }
    static void TearDownTestSuite()
    {
        delete omg;
        omg = nullptr;
    }
    void SetUp() override
    {
        LevelStoreTest::SetUp();
        if (wadpath.empty())
            GTEST_SKIP() << "freedoom1.wad is not installed";
        ASSERT_FALSE(omg->levels.empty()) << "omg_levels.py gave no output";
        // OpenMainWad's printing is captured and dropped to keep the test output quiet.
        testing::internal::CaptureStdout();
        OpenMainWad(wadpath.data());
        testing::internal::GetCapturedStdout();
    }
    void TearDown() override
    {
        // The level, both name lists and the WAD files are released, and Marker is reset, so each
        // test starts with nothing loaded.
        Lv().Forget();
        ForgetWTextureNames();
        ForgetFTextureNames();
        CloseWadFiles();
        Lv().Marker = nullptr;
        LevelStoreTest::TearDown();
    }
    static std::string wadpath;
    static OmgReading *omg;
};

std::string FreedoomTest::wadpath;
OmgReading *FreedoomTest::omg = nullptr;

void ExpectLevelMatches(const std::string &name, const OmgLevel &want)
{
    SCOPED_TRACE(name);
    const int got[5] = {Lv().NumThings, Lv().NumLineDefs, Lv().NumSideDefs, Lv().NumVertexes, Lv().NumSectors};
    for (int i = 0; i < 5; i++)
        EXPECT_EQ(got[i], want.counts[i]) << "count " << i;
    EXPECT_EQ(Lv().MapMinX, want.bounds[0]);
    EXPECT_EQ(Lv().MapMinY, want.bounds[1]);
    EXPECT_EQ(Lv().MapMaxX, want.bounds[2]);
    EXPECT_EQ(Lv().MapMaxY, want.bounds[3]);
    // The sizes are asserted first so that the loop below never indexes past the end of want.
    ASSERT_EQ(static_cast<std::size_t>(Lv().NumVertexes), want.vertexes.size());
    for (int i = 0; i < Lv().NumVertexes; i++)
        ASSERT_EQ(std::make_pair(int(Lv().Vertexes[i].x), int(Lv().Vertexes[i].y)), want.vertexes[i]) << "Vertex " << i;
    ASSERT_EQ(static_cast<std::size_t>(Lv().NumLineDefs), want.linedefs.size());
    for (int i = 0; i < Lv().NumLineDefs; i++)
        ASSERT_EQ(std::make_pair(int(Lv().LineDefs[i].start), int(Lv().LineDefs[i].end)), want.linedefs[i]) << "LineDef " << i;
}

TEST_F(FreedoomTest, EveryLevelAgreesWithOmg)
{
    // 36 is 4 episodes times 9 missions, each of which the loop visits.
    ASSERT_EQ(omg->levels.size(), 36u);
    for (int episode = 1; episode <= 4; episode++)
        for (int mission = 1; mission <= 9; mission++) {
            std::string name = "E" + std::to_string(episode) + "M" + std::to_string(mission);
            ReadLevelData(Lv(), episode, mission);
            ASSERT_NE(Lv().Marker, nullptr);
            // Entry names are 8-byte fields with no end of their own, hence strncmp over 8.
            EXPECT_EQ(std::strncmp(Lv().Marker->dir.name, name.c_str(), 8), 0);
            ExpectLevelMatches(name, omg->levels.at(name));
        }
}

// E1M5, the largest level, loaded while memory is too short to hold all its
// arrays at once: the arrays go to swap files during loading and come back
// intact, one kind at a time.
TEST_F(FreedoomTest, LevelLoadsIntactWhenItsArraysMustBeSwapped)
{
    // A load with no budget gives the reference bytes the swapped load must reproduce.
    ReadLevelData(Lv(), 1, 5);
    auto copy = [](const void *p, std::size_t n) {
        return std::string(static_cast<const char *>(p), n);
    };
    const std::string things = copy(Lv().Things.data(), Lv().NumThings * sizeof(Thing));
    const std::string sidedefs = copy(Lv().SideDefs.data(), Lv().NumSideDefs * sizeof(SideDef));
    const std::string sectors = copy(Lv().Sectors.data(), Lv().NumSectors * sizeof(Sector));
    // all is the bytes of the five arrays together; the budget must stay below it for swapping to
    // be needed.
    const std::size_t all = things.size() + sidedefs.size() + sectors.size()
                            + Lv().NumLineDefs * sizeof(LineDef) + Lv().NumVertexes * sizeof(Vertex);
    Lv().Forget();

    // The budget is counted from the memory in use with no level loaded.
    std::size_t base = MemoryInUse();
    // Room for the largest array and the vertex-usage table, far from all.
    SetMemoryBudget(base + sidedefs.size() + 70000);
    ASSERT_LT(sidedefs.size() + 70000, all);
    ReadLevelData(Lv(), 1, 5);
    // Swap files in use prove the budget forced arrays out during loading.
    EXPECT_FALSE(SwapFiles().empty());

    EXPECT_EQ(copy(Lv().SideDefs.data(), Lv().NumSideDefs * sizeof(SideDef)), sidedefs);
    EXPECT_EQ(copy(Lv().Things.data(), Lv().NumThings * sizeof(Thing)), things);
    EXPECT_EQ(copy(Lv().Sectors.data(), Lv().NumSectors * sizeof(Sector)), sectors);
    ExpectLevelMatches("E1M5", omg->levels.at("E1M5"));
    // Loading never went over the budget it was given.
    EXPECT_LE(MemoryInUse(), base + sidedefs.size() + 70000);

    Lv().Forget();
    // Forgetting the level also removes its swap files.
    EXPECT_TRUE(SwapFiles().empty());
}

TEST_F(FreedoomTest, NameListsAgreeWithOmg)
{
    testing::internal::CaptureStdout();
    ReadWTextureNames();
    ReadFTextureNames();
    testing::internal::GetCapturedStdout();
    // Whole vectors are compared, so the names must agree in order as well as in count.
    EXPECT_EQ(std::vector<std::string>(TexNames.WTexture, TexNames.WTexture + TexNames.NumWTexture), omg->textures);
    // omg takes the flats between F_START and F_END; freedoom1's F2 and F3
    // sections are empty, so that is exactly the F1 section.
    EXPECT_EQ(std::vector<std::string>(TexNames.FTexture, TexNames.FTexture + TexNames.NumFTexture), omg->flats);
    // No section marker name such as F1_START may slip into the flat list.
    for (int i = 0; i < TexNames.NumFTexture; i++)
        EXPECT_EQ(std::strstr(TexNames.FTexture[i], "_START") == nullptr && std::strstr(TexNames.FTexture[i], "_END") == nullptr, true)
            << TexNames.FTexture[i];
}

} // namespace
