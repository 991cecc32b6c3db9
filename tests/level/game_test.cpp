// The game of the main WAD (chosen from its lumps), the game names of the
// option, the highest episode and map, and level names both ways.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "level/game.h"
#include "support/paths.h"
#include "support/wadbuilder.h"
#include "wad/wads.h"

namespace {

using wadbuilder::WadBuilder;

// Each test gets a temporary directory; TearDown closes the WADs, sets the current game back to
// Heretic and removes the directory, so a game chosen by one test does not carry over.
class GameTest : public ::testing::Test {
protected:
    void SetUp() override { dir = testpaths::MakeTempDir(); }
    void TearDown() override
    {
        CloseWadFiles();
        // GAME_HERETIC is also what DetectGame gives when nothing is known, so later tests start
        // from that default.
        SetCurrentGame(GAME_HERETIC);
        std::filesystem::remove_all(dir);
    }
    // Opens a main WAD: a real one by path, or one built here.
    void OpenMain(const std::string &path)
    {
        // Closing first makes the new WAD replace the main WAD rather than join it.
        CloseWadFiles();
        // The path is kept in a member so the buffer handed to OpenMainWad lives as long as the
        // fixture.
        name = path;
        OpenMainWad(name.data());
    }
    // Every built WAD is written to the same MAIN.WAD; the other overload closes the previous one
    // before it is opened again.
    void OpenMain(const WadBuilder &wad) { OpenMain(wad.Write(dir + "/MAIN.WAD")); }
    std::string dir, name, patch;
};

// Heretic-shaped: the title of Heretic's menu and ExMy levels up to E5.
WadBuilder HereticShaped()
{
    // PLAYPAL is 768 zero bytes; the levels reach E5M9, so HighestEpisode gives 5.
    WadBuilder w("IWAD");
    w.Add("PLAYPAL", std::string(768, '\0')).Add("M_HTIC", "title");
    for (const char *level : {"E1M1", "E2M1", "E5M9"})
        w.Level(level);
    return w;
}

TEST_F(GameTest, TheMainWadsLumpsChooseTheGame)
{
    struct Case {
        const char *what;
        WadBuilder wad;
        Game game;
    } cases[] = {
        {"Heretic-shaped", HereticShaped(), GAME_HERETIC},
        {"Heretic's title beats MAPxx levels", WadBuilder("IWAD").Add("M_HTIC", "t").Level("MAP01"), GAME_HERETIC},
        {"Doom's title and ExMy levels", WadBuilder("IWAD").Add("M_DOOM", "t").Level("E1M1"), GAME_DOOM},
        {"a MAPxx level", WadBuilder("IWAD").Add("M_DOOM", "t").Level("MAP07"), GAME_DOOM2},
        {"a MAPxx level without a title", WadBuilder("IWAD").Level("MAP01"), GAME_DOOM2},
        {"nothing known: the first game", WadBuilder("IWAD").Level("E1M1"), GAME_HERETIC},
        {"MAP entries that are no level names", WadBuilder("IWAD").Add("M_DOOM", "t").Add("MAP00", "x").Add("MAPINFO", "x"),
         GAME_DOOM},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        OpenMain(c.wad);
        EXPECT_EQ(DetectGame(WadFileList), c.game);
    }
    // A null list gives the same first game as a WAD with nothing known.
    EXPECT_EQ(DetectGame(nullptr), GAME_HERETIC);
}

TEST_F(GameTest, FreedoomIsDoomAndFreedoom2IsDoomII)
{
    const struct {
        std::string path;
        Game game;
        int16_t episodes, maps;
    } cases[] = {
        {testpaths::FreedoomWad(), GAME_DOOM, 4, 32},
        {testpaths::Freedoom2Wad(), GAME_DOOM2, 3, 32},
    };
    for (const auto &c : cases) {
        // GTEST_SKIP leaves the whole test, so a missing freedoom1.wad also skips the Freedoom 2
        // case.
        if (c.path.empty())
            GTEST_SKIP() << "Freedoom is not installed";
        SCOPED_TRACE(c.path);
        OpenMain(c.path);
        EXPECT_EQ(DetectGame(WadFileList), c.game);
        // Freedoom 2 has only MAPxx levels, yet the episode count is 3, the floor the next test
        // checks.
        EXPECT_EQ(HighestEpisode(), c.episodes);
        EXPECT_EQ(HighestMap(), c.maps);
    }
}

TEST_F(GameTest, HighestEpisodeAndMapAreTheMainWadsAtLeastThreeAndThirtyTwo)
{
    OpenMain(HereticShaped());
    EXPECT_EQ(HighestEpisode(), 5);
    EXPECT_EQ(HighestMap(), 32);
    // MAP40 lifts the map count above its floor of 32, while E1M1 leaves episodes at the floor of
    // 3.
    OpenMain(WadBuilder("IWAD").Level("E1M1").Level("MAP40"));
    EXPECT_EQ(HighestEpisode(), 3);
    EXPECT_EQ(HighestMap(), 40);
    // Patches do not count: the game is the main WAD's.
    patch = WadBuilder("PWAD").Level("E7M1").Write(dir + "/PATCH.WAD");
    // E7M1 in a patch WAD would give 7 if patches counted; the result stays 3.
    OpenPatchWad(patch.data());
    EXPECT_EQ(HighestEpisode(), 3);
}

TEST(GameNames, OptionValues)
{
    const struct {
        const char *text;
        bool ok;
        Game game;
    } cases[] = {
        {"heretic", true, GAME_HERETIC}, {"DOOM", true, GAME_DOOM}, {"Doom2", true, GAME_DOOM2},
        {"doom3", false, GAME_HERETIC},  {"", false, GAME_HERETIC}, {"doom ", false, GAME_HERETIC},
    };
    for (const auto &c : cases) {
        // g starts as Heretic, so each failing case shows that GameFromName left it alone.
        Game g = GAME_HERETIC;
        EXPECT_EQ(GameFromName(c.text, &g), c.ok) << c.text;
        EXPECT_EQ(g, c.game) << c.text;
    }
    // For every game, its name parses back to the same game.
    for (Game g : {GAME_HERETIC, GAME_DOOM, GAME_DOOM2}) {
        Game back;
        ASSERT_TRUE(GameFromName(GameName(g), &back));
        EXPECT_EQ(back, g);
    }
}

TEST(LevelNames, BothWays)
{
    const struct {
        int16_t episode, mission;
        const char *name;
    } names[] = {
        {1, 1, "E1M1"}, {4, 9, "E4M9"}, {5, 3, "E5M3"}, {0, 1, "MAP01"}, {0, 7, "MAP07"}, {0, 32, "MAP32"}, {0, 99, "MAP99"},
    };
    for (const auto &n : names) {
        EXPECT_EQ(LevelMarkerName(n.episode, n.mission), n.name);
        // The -1 values show below that ParseLevelName writes the numbers only on success.
        int16_t e = -1, m = -1;
        ASSERT_TRUE(ParseLevelName(n.name, &e, &m)) << n.name;
        EXPECT_EQ(e, n.episode) << n.name;
        EXPECT_EQ(m, n.mission) << n.name;
    }
    // Not level names: the numbers stay as they were.
    for (const char *bad : {"E0M1", "E1M0", "E1M10", "E1M", "EXMY", "e1m1", "MAP00", "MAP1", "MAP100", "MAP0A",
                            "MAPINFO", "", "E1M1X"}) {
        int16_t e = -1, m = -1;
        EXPECT_FALSE(ParseLevelName(bad, &e, &m)) << bad;
        EXPECT_EQ(e, -1) << bad;
        EXPECT_EQ(m, -1) << bad;
    }
    // An 8-character entry name field has no end of its own.
    const char field[8] = {'M', 'A', 'P', '0', '3', 0, 'Z', 'Z'};
    int16_t e, m;
    // The name ends at the NUL inside the 8 bytes, so the ZZ after it does not count.
    EXPECT_TRUE(ParseLevelName(field, &e, &m));
    const char full[8] = {'M', 'A', 'P', '0', '3', 'Z', 'Z', 'Z'};
    // With all 8 bytes used, "MAP03ZZZ" is read in full and is no level name.
    EXPECT_FALSE(ParseLevelName(full, &e, &m));
}

} // namespace
