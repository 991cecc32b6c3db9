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
#include "level/swapmem.h"
#include "level_test_util.h"
#include "support/paths.h"
#include "wad/wads.h"

using namespace leveltest;

namespace {

struct OmgLevel {
    int counts[5] = {};  // Things, LineDefs, SideDefs, used Vertices, Sectors
    int bounds[4] = {};  // min x, min y, max x, max y
    std::vector<std::pair<int, int>> vertexes;
    std::vector<std::pair<int, int>> linedefs;  // renumbered start, end
};

struct OmgReading {
    std::map<std::string, OmgLevel> levels;
    std::vector<std::string> textures;
    std::vector<std::string> flats;
};

// Runs tests/level/omg_levels.py with the system python (the one with omg).
OmgReading ReadWithOmg(const std::string &wad)
{
    OmgReading r;
    std::string cmd = "/usr/bin/python3 " + testpaths::SourceDir() + "/tests/level/omg_levels.py " + wad;
    FILE *p = popen(cmd.c_str(), "r");
    if (!p)
        return r;
    std::string out;
    char buf[65536];
    for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;)
        out.append(buf, n);
    if (pclose(p) != 0)
        return OmgReading{};
    std::istringstream in(out);
    std::string line;
    OmgLevel *cur = nullptr;
    while (std::getline(in, line)) {
        std::istringstream ls(line);
        std::string tag;
        ls >> tag;
        if (tag == "LEVEL") {
            std::string name;
            ls >> name;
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
            r.textures.push_back(line.substr(4));
        } else if (tag == "FLAT") {
            r.flats.push_back(line.substr(5));
        }
    }
    return r;
}

class FreedoomTest : public LevelStoreTest {
protected:
    static void SetUpTestSuite()
    {
        wadpath = testpaths::FreedoomWad();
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
        testing::internal::CaptureStdout();
        OpenMainWad(wadpath.data());
        testing::internal::GetCapturedStdout();
    }
    void TearDown() override
    {
        ForgetLevelData();
        ForgetWTextureNames();
        ForgetFTextureNames();
        CloseWadFiles();
        Level = nullptr;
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
    ObjectsNeeded(KIND_LINEDEF, KIND_VERTEX, 0);
    const int got[5] = {NumThings, NumLineDefs, NumSideDefs, NumVertexes, NumSectors};
    for (int i = 0; i < 5; i++)
        EXPECT_EQ(got[i], want.counts[i]) << "count " << i;
    EXPECT_EQ(MapMinX, want.bounds[0]);
    EXPECT_EQ(MapMinY, want.bounds[1]);
    EXPECT_EQ(MapMaxX, want.bounds[2]);
    EXPECT_EQ(MapMaxY, want.bounds[3]);
    ASSERT_EQ(static_cast<std::size_t>(NumVertexes), want.vertexes.size());
    for (int i = 0; i < NumVertexes; i++)
        ASSERT_EQ(std::make_pair(int(Vertexes[i].x), int(Vertexes[i].y)), want.vertexes[i]) << "Vertex " << i;
    ASSERT_EQ(static_cast<std::size_t>(NumLineDefs), want.linedefs.size());
    for (int i = 0; i < NumLineDefs; i++)
        ASSERT_EQ(std::make_pair(int(LineDefs[i].start), int(LineDefs[i].end)), want.linedefs[i]) << "LineDef " << i;
}

TEST_F(FreedoomTest, EveryLevelAgreesWithOmg)
{
    ASSERT_EQ(omg->levels.size(), 36u);
    for (int episode = 1; episode <= 4; episode++)
        for (int mission = 1; mission <= 9; mission++) {
            std::string name = "E" + std::to_string(episode) + "M" + std::to_string(mission);
            ReadLevelData(episode, mission);
            ASSERT_NE(Level, nullptr);
            EXPECT_EQ(std::strncmp(Level->dir.name, name.c_str(), 8), 0);
            ExpectLevelMatches(name, omg->levels.at(name));
        }
}

// E1M5, the largest level, loaded while memory is too short to hold all its
// arrays at once: the arrays go to swap files during loading and come back
// intact, one kind at a time.
TEST_F(FreedoomTest, LevelLoadsIntactWhenItsArraysMustBeSwapped)
{
    ReadLevelData(1, 5);
    ObjectsNeeded(KIND_THING, KIND_LINEDEF, KIND_SIDEDEF, KIND_VERTEX, KIND_SECTOR, 0);
    auto copy = [](const void *p, std::size_t n) {
        return std::string(static_cast<const char *>(p), n);
    };
    const std::string things = copy(Things, NumThings * sizeof(Thing));
    const std::string sidedefs = copy(SideDefs, NumSideDefs * sizeof(SideDef));
    const std::string sectors = copy(Sectors, NumSectors * sizeof(Sector));
    const std::size_t all = things.size() + sidedefs.size() + sectors.size()
                            + NumLineDefs * sizeof(LineDef) + NumVertexes * sizeof(Vertex);
    ForgetLevelData();

    std::size_t base = MemoryInUse();
    // Room for the largest array and the vertex-usage table, far from all.
    SetMemoryBudget(base + sidedefs.size() + 70000);
    ASSERT_LT(sidedefs.size() + 70000, all);
    ReadLevelData(1, 5);
    EXPECT_FALSE(SwapFiles().empty());

    ObjectsNeeded(KIND_SIDEDEF, 0);
    EXPECT_EQ(copy(SideDefs, NumSideDefs * sizeof(SideDef)), sidedefs);
    ObjectsNeeded(KIND_THING, 0);
    EXPECT_EQ(copy(Things, NumThings * sizeof(Thing)), things);
    ObjectsNeeded(KIND_SECTOR, 0);
    EXPECT_EQ(copy(Sectors, NumSectors * sizeof(Sector)), sectors);
    ExpectLevelMatches("E1M5", omg->levels.at("E1M5"));
    EXPECT_LE(MemoryInUse(), base + sidedefs.size() + 70000);

    ForgetLevelData();
    EXPECT_TRUE(SwapFiles().empty());
}

TEST_F(FreedoomTest, NameListsAgreeWithOmg)
{
    testing::internal::CaptureStdout();
    ReadWTextureNames();
    ReadFTextureNames();
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(std::vector<std::string>(WTexture, WTexture + NumWTexture), omg->textures);
    // omg takes the flats between F_START and F_END; freedoom1's F2 and F3
    // sections are empty, so that is exactly the F1 section.
    EXPECT_EQ(std::vector<std::string>(FTexture, FTexture + NumFTexture), omg->flats);
    for (int i = 0; i < NumFTexture; i++)
        EXPECT_EQ(std::strstr(FTexture[i], "_START") == nullptr && std::strstr(FTexture[i], "_END") == nullptr, true)
            << FTexture[i];
}

} // namespace
