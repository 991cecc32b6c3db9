// The checker, the misc operations, the shapes menu and the preferences on
// the headless screen, driven by event scripts.  Screenshots are written as
// screens/<name>.png in the build directory for people to look at.

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "core/options.h"
#include "editor/ops/checker.h"
#include "editor/ops/constructors.h"
#include "editor/dialogs/misc_menu.h"
#include "editor/ops/objects.h"
#include "editor/ops/shapes.h"
#include "editor/session/prefs.h"
#include "editor/session/session.h"
#include "editor/view/mapview.h"
#include "editor_fixture.h"
#include "ui/ui_fixture.h"

using namespace uitest;
using edittest::GeometryModified;
using edittest::Modified;
using edittest::StartHistory;

namespace {

std::vector<std::string> Log;

// Three squares in a row, Sectors 0 | 1 | 2, all floors at 0.
void ThreeSquares(bool open = false)
{
    std::vector<edittest::Line> lines = {{0, 4, 0, -1}, {4, 5, 0, -1}, {5, 1, 0, 1}, {1, 0, 0, -1},
                                         {5, 6, 1, -1}, {6, 2, 1, 2},  {2, 1, 1, -1}, {6, 7, 2, -1},
                                         {7, 3, 2, -1}, {3, 2, 2, -1}};
    if (open)
        lines.erase(lines.begin() + 3);
    edittest::MakeLevel({{0, 0}, {128, 0}, {256, 0}, {384, 0}, {0, 128}, {128, 128}, {256, 128}, {384, 128}},
                        lines, 3, {{64, 64, 0, 1, 7}});
    for (int16_t s = 0; s < Lv().NumSectors; s++)
        Lv().Sectors[s].floorh = 0;
}

class CheckerScreens : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        uitest::UseStandardColours();
        expert = Opt.Expert;
        Opt.Expert = 0;
        Log.clear();
        Ses().CheckLogHook = [](const char *line) { Log.push_back(line); };
        Ses().OrigX = Ses().OrigY = 999;
        StartHistory();
    }
    void TearDown() override
    {
        Ses().CheckLogHook = nullptr;
        Opt.Expert = expert;
        edittest::ClearLevel();
        StartHistory();
        UiTest::TearDown();
    }
    // A script that takes the shot `name` and then runs `after`.
    void ShotThen(const std::string &name, const std::string &after, const std::string &before = "")
    {
        const std::string path = ShotPath(name);
        std::filesystem::remove(path);
        Script(before + "wait 10\nscreenshot " + path + "\n" + after);
    }
    static bool HasShot(const std::string &name) { return std::filesystem::exists(ShotPath(name)); }
    Bool expert = 0;
};

TEST_F(CheckerScreens, TheFaultDialogShowsLogsAndTellsWhetherToGoThere)
{
    const char *p1 = "Sector #0 is not closed!", *p2 = "There is no SideDef ending at Vertex #0";
    const int len = static_cast<int>(std::strlen(p2));
    const int x0 = (Scr.ScrMaxX - 22 - 8 * len) / 2, y0 = (Scr.ScrMaxY - 63) / 2;
    ShotThen("checker_fault", "key esc\n");
    EXPECT_EQ(CheckFailed(-1, -1, p1, p2, 0), 1);
    FinishScript();
    EXPECT_TRUE(HasShot("checker_fault"));
    EXPECT_EQ(Text(x0 + 10, y0 + 8, 20, RED), "Verification failed:");
    EXPECT_EQ(Text(x0 + 10, y0 + 18, len, WHITE), p1);
    EXPECT_EQ(Text(x0 + 10, y0 + 28, len, WHITE), p2);
    EXPECT_EQ(Text(x0 + 10, y0 + 48, 27, YELLOW), "Press Esc to see the object");
    EXPECT_EQ(Log, (std::vector<std::string>{"\tSector #0 is not closed!\n",
                                             "\tThere is no SideDef ending at Vertex #0\n"}));
    EXPECT_EQ(Beeps(), 1);

    // Any other key goes on.
    Script("key enter\n");
    EXPECT_EQ(CheckFailed(-1, -1, p1, p2, 0), 0);
    EXPECT_EQ(Text(x0 + 10, y0 + 28, 26, WHITE), "Verifying other objects...");

    // A fatal fault says that the game would crash.
    const int fx0 = (Scr.ScrMaxX - 22 - 8 * 44) / 2, fy0 = (Scr.ScrMaxY - 63) / 2;
    Log.clear();
    ShotThen("checker_fatal", "key esc\n");
    CheckFailed(-1, -1, "ERROR: LineDef #3 has no first SideDef!", nullptr, 1);
    FinishScript();
    EXPECT_EQ(Text(fx0 + 10, fy0 + 28, 44, WHITE), "DOOM will crash if you play with this level.");
    EXPECT_EQ(Text(fx0 + 10, fy0 + 48, 31, YELLOW), "Press any key to see the object");
    EXPECT_EQ(Log, (std::vector<std::string>{"\tERROR: LineDef #3 has no first SideDef!\n", "\n"}));
    EXPECT_FALSE(ScriptRanOut());
}

TEST_F(CheckerScreens, StatisticsCountTheObjects)
{
    ThreeSquares();
    const int x0 = (Scr.ScrMaxX - 270) / 2, y0 = (Scr.ScrMaxY - 100) / 2;
    ShotThen("checker_statistics", "key esc\n");
    Statistics(-1, -1);
    FinishScript();
    EXPECT_EQ(Text(x0 + 10, y0 + 5, 10, WHITE), "Statistics");
    EXPECT_EQ(Text(x0 + 10, y0 + 25, 30, BLACK), "Number of Things:      1 (0 K)");
    EXPECT_EQ(Text(x0 + 10, y0 + 35, 30, BLACK), "Number of Vertices:    8 (0 K)");
    EXPECT_EQ(Text(x0 + 10, y0 + 55, 30, BLACK), "Number of SideDefs:   12 (0 K)");
    EXPECT_EQ(Text(x0 + 10, y0 + 85, 28, YELLOW), "Press any key to continue...");
    EXPECT_EQ(Log.size(), 6u);
}

// From the menu: an open Sector is reported and Esc goes to the loose Vertex.
TEST_F(CheckerScreens, TheMenuRunsACheckThatGoesToTheFault)
{
    ThreeSquares(true);
    ShotThen("checker_open_sector", "key esc\n", "wait 10\nscreenshot " + ShotPath("checker_menu") + "\nkey 2\n");
    CheckLevel(-1, -1);
    FinishScript();
    EXPECT_TRUE(HasShot("checker_menu"));
    EXPECT_EQ(Ses().OrigX, 0);
    EXPECT_EQ(Ses().OrigY, 0);
    ASSERT_GE(Log.size(), 3u);
    EXPECT_EQ(Log[0], "\nVerifying Sectors...\n");
    EXPECT_EQ(Log[1], "\tSector #0 is not closed!\n");
    EXPECT_FALSE(ScriptRanOut());
}

// The repairs ask (y: made, n: not), then the LineDefs that only overlap are
// reported; going on ends the check where it was.
TEST_F(CheckerScreens, CrossReferencesAskBeforeEachRepair)
{
    ThreeSquares();
    // Back-to-back walls between Sectors 1 and 2 instead of LineDef 5, a wall
    // without its impassable bit, and a Vertex that nothing uses.
    edittest::Snapshot s = edittest::TakeSnapshot();
    LineDef back = s.linedefs[5];
    std::swap(back.start, back.end);
    back.sidedef1 = s.linedefs[5].sidedef2;
    back.sidedef2 = -1;
    s.linedefs[5].sidedef2 = -1;
    s.linedefs[5].flags = back.flags = 1;
    s.linedefs.push_back(back);
    s.linedefs[0].flags = 0;
    s.vertexes.push_back(Vertex{1000, 1000});
    edittest::RestoreSnapshot(s);
    ASSERT_TRUE(FindOpenSectors(Lv()).empty());

    ShotThen("checker_repair_question", "type y\ntype n\nwait 10\nscreenshot " + ShotPath("checker_overlap") +
                                            "\nkey enter\n");
    CheckCrossReferences();
    FinishScript();
    EXPECT_TRUE(HasShot("checker_overlap"));
    EXPECT_EQ(Lv().LineDefs[0].flags, 1);
    EXPECT_EQ(Lv().NumVertexes, 9);
    EXPECT_EQ(Lv().NumLineDefs, 11);
    EXPECT_EQ(Ses().OrigX, 999);
    EXPECT_EQ(Modified(), 1);
    EXPECT_FALSE(ScriptRanOut());
}

// A reference fault is shown first, as fatal: the map goes to it whatever
// the key, and nothing is repaired.
TEST_F(CheckerScreens, AReferenceFaultStopsTheCheck)
{
    ThreeSquares();
    Lv().LineDefs[1].sidedef1 = -1;
    Lv().LineDefs[0].flags = 0;
    StartHistory();
    const edittest::Snapshot before = edittest::TakeSnapshot();
    ShotThen("checker_fatal_reference", "key a\n", "key 3\n");
    CheckLevel(354, 19);
    FinishScript();
    EXPECT_TRUE(edittest::TakeSnapshot() == before);
    EXPECT_EQ(Ses().OrigX, 64);  // LineDef 1's midpoint
    EXPECT_EQ(Ses().OrigY, 128);
    EXPECT_EQ(Modified(), 0);
    EXPECT_FALSE(ScriptRanOut());
}

TEST_F(CheckerScreens, MiscMenusOfEachMode)
{
    ThreeSquares();
    const edittest::Snapshot before = edittest::TakeSnapshot();
    const struct {
        int16_t mode;
        const char *name;
    } modes[] = {{KIND_VERTEX, "misc_menu_vertices"},
                 {KIND_LINEDEF, "misc_menu_linedefs"},
                 {KIND_SECTOR, "misc_menu_sectors"},
                 {KIND_THING, "misc_menu_things"}};
    for (const auto &m : modes) {
        OpenScreen(MODE_640);
        uitest::UseStandardColours();
        SelPtr list = edittest::ListOf({0});
        ShotThen(m.name, "key esc\n");
        MiscOperations(Lv(), -1, -1, m.mode, &list);
        FinishScript();
        EXPECT_TRUE(HasShot(m.name));
        EXPECT_EQ(edittest::Numbers(list), std::vector<int16_t>{0});
        ForgetSelection(&list);
    }
    EXPECT_TRUE(edittest::TakeSnapshot() == before);

    // The first free tag, from the Things menu.
    OpenScreen(MODE_640);
    uitest::UseStandardColours();
    SelPtr none = nullptr;
    ShotThen("misc_free_tag", "key esc\n", "key 1\n");
    MiscOperations(Lv(), 234, 19, KIND_THING, &none);
    FinishScript();
    EXPECT_EQ(Text((Scr.ScrMaxX - 22 - 240) / 2 + 10, (Scr.ScrMaxY - 43) / 2 + 8, 24, WHITE), "First free tag number: 1");
    EXPECT_FALSE(ScriptRanOut());
}

// The user chose Sector 2, then 1, then 0: the selection has 0 at its
// front, and the front Sector is the first step.  Esc in the step height
// dialog changes nothing.
TEST_F(CheckerScreens, StairsClimbFromTheSectorChosenLast)
{
    ThreeSquares();
    Lv().Sectors[1].floorh = 8;
    StartHistory();
    const edittest::Snapshot before = edittest::TakeSnapshot();
    SelPtr list = nullptr;
    for (int16_t s : {2, 1, 0})
        SelectObject(&list, s);
    Script("key 5\nkey esc\n");
    MiscOperations(Lv(), -1, -1, KIND_SECTOR, &list);
    FinishScript();
    EXPECT_TRUE(edittest::TakeSnapshot() == before);
    EXPECT_EQ(Modified(), 0);

    ShotThen("stairs_step_height", "key enter\n", "key 5\n");
    MiscOperations(Lv(), -1, -1, KIND_SECTOR, &list);
    FinishScript();
    EXPECT_EQ(Lv().Sectors[0].floorh, 0);
    EXPECT_EQ(Lv().Sectors[1].floorh, Prefs.DefaultStairHeight);
    EXPECT_EQ(Lv().Sectors[2].floorh, 2 * Prefs.DefaultStairHeight);
    EXPECT_EQ(edittest::Numbers(list), (std::vector<int16_t>{0, 1, 2}));
    EXPECT_EQ(Modified(), 1);
    // LineDef 5 is turned for the first step and back for the second.
    EXPECT_EQ(GeometryModified(), 0);
    ForgetSelection(&list);
    EXPECT_FALSE(ScriptRanOut());
}

// Two Sectors are too few for stairs: the notice stands at (10, 100), and
// no beep sounds.
TEST_F(CheckerScreens, StairsOfTwoSectorsAreRefusedAtTenHundredWithoutABeep)
{
    ThreeSquares();
    const edittest::Snapshot before = edittest::TakeSnapshot();
    SelPtr list = nullptr;
    for (int16_t s : {1, 0})
        SelectObject(&list, s);
    const int beeps = Beeps();
    ShotThen("stairs_too_few", "key enter\n", "key 5\n");
    MiscOperations(Lv(), -1, -1, KIND_SECTOR, &list);
    FinishScript();
    EXPECT_TRUE(HasShot("stairs_too_few"));
    EXPECT_EQ(Text(10 + 10, 100 + 8, 52, WHITE), "You must select at least 3 sectors to create stairs.");
    EXPECT_EQ(Beeps(), beeps);
    EXPECT_TRUE(edittest::TakeSnapshot() == before);
    ForgetSelection(&list);
    EXPECT_FALSE(ScriptRanOut());
}

TEST_F(CheckerScreens, TheShapesMenuNamesWhereTheShapeGoes)
{
    ThreeSquares();
    ShotThen("shapes_menu", "key esc\n");
    InsertStandardObject(Lv(), -1, -1, 64, 64);
    FinishScript();
    EXPECT_EQ(Lv().NumLineDefs, 10);
    EXPECT_FALSE(ScriptRanOut());
}

class PreferencesScreen : public CheckerScreens {
protected:
    void SetUp() override
    {
        CheckerScreens::SetUp();
        saved = Prefs;
        w = TexNames.WTexture;
        f = TexNames.FTexture;
        nw = TexNames.NumWTexture;
        nf = TexNames.NumFTexture;
        TexNames.WTexture = walls;
        TexNames.FTexture = flats;
        TexNames.NumWTexture = 3;
        TexNames.NumFTexture = 2;
    }
    void TearDown() override
    {
        Prefs = saved;
        TexNames.WTexture = w;
        TexNames.FTexture = f;
        TexNames.NumWTexture = nw;
        TexNames.NumFTexture = nf;
        CheckerScreens::TearDown();
    }
    EditorPrefs saved;
    char dash[2] = "-", startan[9] = "STARTAN3", step[9] = "STEP6", ceil[9] = "CEIL3_5", floor[9] = "FLOOR4_8";
    char *walls[3] = {dash, startan, step};
    char *flats[2] = {ceil, floor};
    char **w = nullptr, **f = nullptr;
    int16_t nw = 0, nf = 0;
};

TEST_F(PreferencesScreen, ChangesOneDefaultAtATime)
{
    ShotThen("preferences", "key a\ntype 7\nkey enter\n");
    Preferences(-1, -1);
    FinishScript();
    EXPECT_EQ(Prefs.DefaultStairHeight, 7);
    EXPECT_EQ(Text((Scr.ScrMaxX - 419) / 2 + 10, (Scr.ScrMaxY - 128) / 2 + 8, 11, YELLOW), "Preferences");

    // Out of range: the step height stays within 1..20; Esc keeps the value.
    Script("key a\ntype 25\nkey enter\nkey backspace\nkey enter\n");
    Preferences(-1, -1);
    EXPECT_EQ(Prefs.DefaultStairHeight, 2);
    Script("key 8\ntype 40\nkey esc\n");
    Preferences(-1, -1);
    EXPECT_EQ(Prefs.DefaultFloorHeight, saved.DefaultFloorHeight);

    // A flat from the chooser replaces the ceiling default only; Esc in a
    // chooser keeps the default.
    const std::string wall = Prefs.DefaultWallTexture, floor = Prefs.DefaultFloorTexture;
    Script("key 3\ntype floor4_8\nkey enter\n");
    Preferences(-1, -1);
    EXPECT_STREQ(Prefs.DefaultCeilingTexture, "FLOOR4_8");
    EXPECT_TRUE(Prefs.CeilingTextureBy.preferences);
    EXPECT_EQ(Prefs.DefaultFloorTexture, floor);
    EXPECT_FALSE(Prefs.FloorTextureBy.Named());
    Script("key 1\nkey esc\n");
    Preferences(-1, -1);
    EXPECT_EQ(Prefs.DefaultWallTexture, wall);
    EXPECT_FALSE(Prefs.WallTextureBy.Named());
    FinishScript();
    EXPECT_FALSE(ScriptRanOut());
}

// The start-up defaults name textures that these lists lack: one warning,
// the first time only.
TEST_F(PreferencesScreen, MissingDefaultTexturesAreToldOnce)
{
    for (const DefaultTexture &d : DefaultTextures())
        SetDefaultTexture(d.value, d.flat ? "FLAT503" : "CSTLRCK");
    SetDefaultTexture(Prefs.DefaultDoorFaceTexture, "DOORSTON");
    SetDefaultTexture(Prefs.DefaultStairFaceTexture, "STEP6");
    ShotThen("default_textures_warning", "key esc\n");
    WarnMissingDefaultTextures();
    FinishScript();
    EXPECT_TRUE(HasShot("default_textures_warning"));
    WarnMissingDefaultTextures();  // no second box: the script has no key for it
    EXPECT_FALSE(ScriptRanOut());
}

} // namespace
