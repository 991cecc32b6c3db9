// What the editor takes from the game: the default textures that no option
// set, the type of a new Thing, the engine F7 runs and its warp arguments,
// and the names the object panel shows.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "catalog/games.h"
#include "core/options.h"
#include "editor/edit/play.h"
#include "editor/ops/objects.h"
#include "editor/session/prefs.h"
#include "editor/session/session.h"
#include "editor/view/props_common.h"
#include "editor_fixture.h"
#include "props_fixture.h"
#include "support/paths.h"
#include "support/wadbuilder.h"
#include "wad/wads.h"

using namespace edittest;

namespace {

class GameEditTest : public OpTest {
protected:
    void SetUp() override
    {
        OpTest::SetUp();
        saved = Prefs;
    }
    void TearDown() override
    {
        SetCurrentGame(GAME_HERETIC);
        Prefs = saved;
        ClearLevel();
        OpTest::TearDown();
    }
    EditorPrefs saved;
};

// The game's default textures replace only those no option and no choice in
// the preferences named; an option's name is cut to the 8 characters of a
// texture name.
TEST_F(GameEditTest, DefaultTexturesNoOptionSetAreTheGames)
{
    char mine[] = "MYWALL", longer[] = "LONGNAME123";
    Prefs.DoorFaceTextureBy.option = mine;  // as an option sets it
    Prefs.StairSideTextureBy.option = longer;
    SetDefaultTexture(Prefs.DefaultDoorTrackTexture, "TRACK1");
    for (Game g : {GAME_DOOM, GAME_DOOM2, GAME_HERETIC, GAME_DOOM}) {
        SCOPED_TRACE(GameName(g));
        SetCurrentGame(g);
        UseGameDefaultTextures();
        const GameInfo &info = GetGameInfo();
        EXPECT_STREQ(Prefs.DefaultWallTexture, info.wallTexture);
        EXPECT_STREQ(Prefs.DefaultLowerTexture, info.lowerTexture);
        EXPECT_STREQ(Prefs.DefaultFloorTexture, info.floorTexture);
        EXPECT_STREQ(Prefs.DefaultCeilingTexture, info.ceilingTexture);
        EXPECT_STREQ(Prefs.DefaultStairFaceTexture, info.stairFaceTexture);
        EXPECT_STREQ(Prefs.DefaultDoorFaceTexture, "MYWALL") << "an option's value stays";
        EXPECT_STREQ(Prefs.DefaultStairSideTexture, "LONGNAME");
        EXPECT_STREQ(Prefs.DefaultDoorTrackTexture, "TRACK1") << "the preferences' choice stays";
    }
    EXPECT_STREQ(mine, "MYWALL") << "the option's own text is left alone";
    SetCurrentGame(GAME_HERETIC);
    UseGameDefaultTextures();
    EXPECT_STREQ(Prefs.DefaultWallTexture, "CSTLRCK");
    EXPECT_STREQ(Prefs.DefaultFloorTexture, "FLAT503");
}

TEST_F(GameEditTest, ANewThingIsOneOfTheGames)
{
    const struct {
        Game game;
        int16_t type;
    } cases[] = {{GAME_HERETIC, 66}, {GAME_DOOM, 3004}, {GAME_DOOM2, 3004}};
    for (const auto &c : cases) {
        SetCurrentGame(c.game);
        TwoRooms();
        ASSERT_TRUE(InsertObject(Lv(), KIND_THING, -1, 32, 32).ok);
        EXPECT_EQ(Lv().Things[Lv().NumThings - 1].type, c.type) << GameName(c.game);
    }
}

// F7's engine follows the game unless ZOVEK_ENGINE names one; an ExMy level
// warps to episode and mission, a MAPxx level to its map.
TEST_F(GameEditTest, EngineAndWarpArguments)
{
    const std::string dir = testpaths::MakeTempDir();
    static char mainwad[600];
    const std::string path = wadbuilder::WadBuilder("IWAD").Level("MAP01").Write(dir + "/MAIN.WAD");
    std::snprintf(mainwad, sizeof mainwad, "%s", path.c_str());
    char *const oldmain = Opt.MainWad;
    Opt.MainWad = mainwad;
    OpenMainWad(mainwad);
    std::string oldenv[2];
    const char *names[2] = {"ZOVEK_ENGINE", "ZOVEK_ENGINE_ARGS"};
    for (int i = 0; i < 2; i++) {
        const char *v = std::getenv(names[i]);
        oldenv[i] = v ? v : "";
        unsetenv(names[i]);
    }

    const struct {
        Game game;
        int16_t episode, mission;
        std::vector<std::string> tail;
    } cases[] = {
        {GAME_HERETIC, 2, 5, {"chocolate-heretic", "-warp", "2", "5"}},
        {GAME_DOOM, 4, 1, {"chocolate-doom", "-warp", "4", "1"}},
        {GAME_DOOM2, 0, 7, {"chocolate-doom", "-warp", "7"}},
        {GAME_DOOM2, 0, 30, {"chocolate-doom", "-warp", "30"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(GameName(c.game));
        SetCurrentGame(c.game);
        EXPECT_EQ(PlayEngine(), c.tail[0]);
        const std::vector<std::string> args = PlayArguments("/tmp/x/LEVEL.wad", c.episode, c.mission);
        ASSERT_GE(args.size(), c.tail.size() + 3);
        EXPECT_EQ(args[0], c.tail[0]);
        EXPECT_EQ(std::vector<std::string>(args.end() - static_cast<long>(c.tail.size() - 1), args.end()),
                  std::vector<std::string>(c.tail.begin() + 1, c.tail.end()));
    }
    setenv("ZOVEK_ENGINE", "my-engine", 1);
    EXPECT_EQ(PlayEngine(), "my-engine");
    for (int i = 0; i < 2; i++)
        if (oldenv[i].empty())
            unsetenv(names[i]);
        else
            setenv(names[i], oldenv[i].c_str(), 1);
    CloseWadFiles();
    Opt.MainWad = oldmain;
    std::filesystem::remove_all(dir);
}

} // namespace

namespace {

using namespace propstest;
using namespace props;

class GamePanel : public PropsTest {
protected:
    void TearDown() override
    {
        SetCurrentGame(GAME_HERETIC);
        PropsTest::TearDown();
    }
    // True when text in the colour starts somewhere on row y of the panel.
    static bool Shows(int y, int color, const std::string &text)
    {
        for (int x = PanelLeft(); x + 8 * static_cast<int>(text.size()) <= Scr.ScrMaxX; x++)
            if (Text(x, y, static_cast<int>(text.size()), color) == text)
                return true;
        return false;
    }
};

// E1M1 of freedoom1.wad under Doom's catalogues: the panel names its
// Things, LineDef types and Sector types as Doom does, with the Thing's
// sprite; under Heretic's the same objects get Heretic's names.
TEST_F(GamePanel, NamesAreTheGames)
{
    Load(1);
    int16_t thing = -1, line = -1, sector = -1;
    for (int16_t n = 0; n < Lv().NumThings && thing < 0; n++)
        if (Lv().Things[n].type == 3004)
            thing = n;
    for (int16_t n = 0; n < Lv().NumLineDefs && line < 0; n++)
        if (Lv().LineDefs[n].type == 88)
            line = n;
    for (int16_t n = 0; n < Lv().NumSectors && sector < 0; n++)
        if (Lv().Sectors[n].special == 7)
            sector = n;
    ASSERT_GE(thing, 0);
    ASSERT_GE(line, 0);
    ASSERT_GE(sector, 0);
    OpenScreen(uitest::MODE_1024);
    const struct {
        Game game;
        const char *thing, *line, *sector;
    } cases[] = {
        {GAME_DOOM, "(Former Human)", "R_Lift", "Damage_5%"},
        {GAME_HERETIC, "(<UNKNOWN 3004>)", "R_PlatDn&Up", "Dam_Sludge"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(GameName(c.game));
        SetCurrentGame(c.game);
        Panel(KIND_THING, thing);
        Shot(std::string("panel_thing_") + GameName(c.game));
        EXPECT_TRUE(Shows(45, WHITE, c.thing));
        // Doom's sprite on the grey area; Heretic's catalogue has none (a
        // black box says so).
        const int x0 = PanelLeft(), bottom = PanelBottom();
        const long area = static_cast<long>(Scr.ScrMaxX - 5 - (x0 + 5) + 1) * 121;
        const long grey = Count(x0 + 5, bottom - 125, Scr.ScrMaxX - 5, bottom - 5, Doom(LIGHTGRAY));
        const long black = Count(x0 + 5, bottom - 125, Scr.ScrMaxX - 5, bottom - 5, Doom(BLACK));
        EXPECT_EQ(grey < area - 200 && black < area / 2, c.game == GAME_DOOM) << "the sprite, or none";
        Panel(KIND_LINEDEF, line);
        EXPECT_TRUE(Shows(LineTypeY(), WHITE, c.line));
        Panel(KIND_SECTOR, sector);
        EXPECT_TRUE(Shows(SECTOR_TYPE_Y + 2, WHITE, c.sector));
    }
}

// A sprite the catalogue names by frame and rotation ("SPIDA1") that the
// WAD stores paired with its mirror ("SPIDA1D1", as Doom's own main WAD
// does) is found under that name.
TEST_F(GamePanel, PairedSpritesAreFound)
{
    std::string playpal, spider;
    for (const wadbuilder::WadEntry &e : wadbuilder::ReadWad(testpaths::FreedoomWad()).entries) {
        if (e.name == "PLAYPAL")
            playpal.assign(e.data.begin(), e.data.end());
        if (e.name == "SPIDA1")
            spider.assign(e.data.begin(), e.data.end());
    }
    ASSERT_FALSE(playpal.empty() || spider.empty());
    static char wad[600];
    std::snprintf(wad, sizeof wad, "%s", (dir + "/PAIRED.WAD").c_str());
    wadbuilder::WadBuilder("IWAD")
        .Add("PLAYPAL", playpal)
        .Marker("S_START")
        .Add("SPIDA1D1", spider)
        .Marker("S_END")
        .Write(wad);
    CloseWadFiles();
    ::testing::internal::CaptureStdout();
    OpenMainWad(wad);
    ::testing::internal::GetCapturedStdout();
    SetCurrentGame(GAME_DOOM);
    edittest::SetArrays({{0, 0, 0, 7, 7}}, {}, {}, {}, {});
    OpenScreen(uitest::MODE_1024);
    Panel(KIND_THING, 0);
    EXPECT_TRUE(Shows(45, WHITE, "(Spider Mastermind)"));
    const int x0 = PanelLeft(), bottom = PanelBottom();
    const long area = static_cast<long>(Scr.ScrMaxX - 5 - (x0 + 5) + 1) * 121;
    // The sprite on the grey area, not the black box that says there is no
    // picture.
    EXPECT_LT(Count(x0 + 5, bottom - 125, Scr.ScrMaxX - 5, bottom - 5, Doom(LIGHTGRAY)), area - 200) << "no sprite";
    EXPECT_LT(Count(x0 + 5, bottom - 125, Scr.ScrMaxX - 5, bottom - 5, Doom(BLACK)), area / 2) << "no sprite";
}

} // namespace
