// The map view on the headless screen: LineDefs coloured per mode, the grid,
// Things, the status and scale boxes, the help screen, highlights, and a
// damaged level drawn without reading out of bounds.
#include <cstring>
#include <vector>

#include "core/options.h"
#include "editor/edit/loop.h"
#include "editor/ops/selection.h"
#include "editor/session/session.h"
#include "editor/view/mapview.h"
#include "editor_screen.h"
#include "gfx/gfx.h"
#include "gfx/mouse.h"
#include "platform/headless.h"
#include "platform/platform.h"

using namespace edittest;

namespace {

class View : public EditorScreen {
protected:
    // Draws the map of the level in memory, 1:1 around (ox, oy).
    static void Draw(int16_t mode, int ox = 0, int oy = 0, int16_t grid = 0)
    {
        Prefs.EditMode = mode;
        Ses().Scale = 1.0f;
        SetViewOrigin(ox, oy);
        HideMousePointer();
        DrawMap(Ses(), mode, grid, 0);
    }
    static std::vector<uint8_t> Screen()
    {
        HideMousePointer();
        return std::vector<uint8_t>(plat::ScreenPixels(),
                                    plat::ScreenPixels() + plat::ScreenWidth() * plat::ScreenHeight());
    }
    static int C(int color) { return TranslateToDoomColor(color); }
};

// Horizontal LineDefs 100 units long at y = 0, 20, 40 ...; each case sets
// the fields of one.
TEST_F(View, LineDefColoursFollowTheMode)
{
    struct Case {
        int16_t mode;
        int16_t flags, type, tag;
        int16_t sector;   // the Sector of the first side (-1: no side)
        int16_t stag, special;
        int color;
    } cases[] = {
        {KIND_THING, 1, 0, 0, -1, 0, 0, WHITE},
        {KIND_THING, 0, 5, 0, -1, 0, 0, YELLOW},
        {KIND_LINEDEF, 0, 0, 5, -1, 0, 0, LIGHTRED},
        {KIND_LINEDEF, 0, 1, 0, -1, 0, 0, LIGHTGREEN},
        {KIND_LINEDEF, 0, 1, 5, -1, 0, 0, LIGHTMAGENTA},
        {KIND_LINEDEF, 1, 0, 0, -1, 0, 0, WHITE},
        {KIND_LINEDEF, 0, 0, 0, -1, 0, 0, DARKGRAY},
        {KIND_VERTEX, 1, 9, 9, -1, 0, 0, LIGHTGRAY},
        {KIND_SECTOR, 1, 0, 0, -1, 0, 0, LIGHTRED},
        {KIND_SECTOR, 1, 0, 0, 0, 3, 0, LIGHTGREEN},
        {KIND_SECTOR, 1, 0, 0, 0, 0, 7, LIGHTCYAN},
        {KIND_SECTOR, 1, 0, 0, 0, 0, 0, WHITE},
        {KIND_SECTOR, 0, 0, 0, 0, 0, 0, LIGHTGRAY},
    };
    for (const Case &c : cases) {
        MakeLevel({{0, 0}, {100, 0}}, {{0, 1, c.sector >= 0 ? int16_t{0} : int16_t{-1}, -1}}, 1);
        Lv().LineDefs[0].flags = c.flags;
        Lv().LineDefs[0].type = c.type;
        Lv().LineDefs[0].tag = c.tag;
        Lv().Sectors[0].tag = c.stag;
        Lv().Sectors[0].special = c.special;
        Draw(c.mode, 50, 0);
        EXPECT_EQ(MapPx(30, 0), C(c.color)) << c.mode << " " << c.flags << " " << c.type << " " << c.tag;
    }
}

// In Sectors mode a second side that faces no Sector shows red whatever the
// first gives; a SideDef or Sector number out of range counts as absent.
TEST_F(View, DamagedReferencesAreDrawnAsAbsent)
{
    struct Case {
        int16_t sidedef1, sidedef2, sector1, sector2;
        int color;
    } cases[] = {
        {0, 1, 0, -1, LIGHTRED}, {0, 1, 0, 7, LIGHTRED}, {0, 99, 0, 0, LIGHTGRAY},
        {99, -1, 0, 0, LIGHTRED}, {-5, 1, 0, 0, LIGHTRED}, {0, 1, -32768, 0, LIGHTRED},
    };
    for (const Case &c : cases) {
        MakeLevel({{0, 0}, {100, 0}, {0, 100}}, {{0, 1, 0, 0}, {1, 2, 0, -1}}, 1);
        Lv().LineDefs[0].flags = 4;
        Lv().LineDefs[0].sidedef1 = c.sidedef1;
        Lv().LineDefs[0].sidedef2 = c.sidedef2;
        Lv().SideDefs[0].sector = c.sector1;
        Lv().SideDefs[1].sector = c.sector2;
        Draw(KIND_SECTOR, 50, 0);
        EXPECT_EQ(MapPx(30, 0), C(c.color)) << c.sidedef1 << " " << c.sidedef2 << " " << c.sector2;
        // Highlights and picking of the damaged level stay in bounds.
        HighlightObject(Ses(), KIND_SECTOR, 0, YELLOW);
        HighlightObject(Ses(), KIND_LINEDEF, 0, YELLOW);
        GetCurObject(Lv(), KIND_SECTOR, 50, 10, 50, 10);
    }
}

// With grid 64, OrigX 100 and 1:1 the vertical lines fall on map x -128,
// -64, 0, 64 ...: screen columns 227 + x - 100.
TEST_F(View, GridLinesFallOnMultiplesOfTheGrid)
{
    MakeLevel({{-2000, -2000}, {-1990, -2000}}, {{0, 1, -1, -1}}, 0);
    Prefs.GridColor = 77;
    Draw(KIND_VERTEX, 100, 0, 64);
    const int row = MENU_BAR_HEIGHT + 40;
    std::vector<int> columns;
    for (int x = 0; x <= Scr.ScrMaxX - 186; x++)
        if (Px(x, row) == 77)
            columns.push_back(x);
    EXPECT_EQ(columns, (std::vector<int>{63, 127, 191, 255, 319, 383, 447}));
    // Hidden, or in a quick redraw: no grid.
    Prefs.HideGrid = 1;
    Draw(KIND_VERTEX, 100, 0, 64);
    EXPECT_NE(Px(127, row), 77);
    Prefs.HideGrid = 0;
    DrawMap(Ses(), KIND_VERTEX, 64, 1);
    EXPECT_NE(Px(127, row), 77);
}

// Near the ends of the map's range the grid loop ends and nothing from the
// far side of the map wraps onto the screen.
TEST_F(View, TheViewAtTheEdgeOfTheMapsRange)
{
    MakeLevel({{-32000, 0}, {-31000, 0}, {32767, 32767}}, {{0, 1, -1, -1}}, 0);
    for (int16_t grid : {8, 64, 256}) {
        Ses().Scale = 1.0f / 21;
        SetViewOrigin(32767, 32767);
        HideMousePointer();
        DrawMap(Ses(), KIND_VERTEX, grid, 0);
    }
    // At 1:21 around (31000, 0) the LineDef 62000 units away is not drawn
    // (in 16 bits the distance would wrap to 2536 units: on the screen).
    Ses().Scale = 1.0f / 21;
    SetViewOrigin(31000, 0);
    HideMousePointer();
    DrawMap(Ses(), KIND_VERTEX, 0, 0);
    int lit = 0;
    for (int x = 0; x <= Scr.ScrMaxX - 186; x++)
        lit += Px(x, MENU_BAR_HEIGHT + MapToScreenY(0)) == C(LIGHTGRAY);
    EXPECT_EQ(lit, 0);
    // The view's origin cannot leave the range.
    SetViewOrigin(40000, -40000);
    EXPECT_EQ(Ses().OrigX, 32767);
    EXPECT_EQ(Ses().OrigY, -32768);
    EXPECT_EQ(ScreenToMapX(Scr.ScrMaxX), 32767);
}

TEST_F(View, ThingsAreDiscsInThingsModeAndCrossesElsewhere)
{
    MakeLevel({{0, 0}, {8, 0}}, {{0, 1, -1, -1}}, 0, {{100, 100, 0, 2001, 7}});
    Draw(KIND_VERTEX, 100, 100);
    EXPECT_EQ(MapPx(108, 100), C(LIGHTGRAY));   // the cross's arm
    EXPECT_EQ(MapPx(105, 105), 0);
    Draw(KIND_THING, 100, 100);
    EXPECT_NE(MapPx(105, 105), 0);              // inside the disc
    EXPECT_NE(MapPx(105, 105), C(LIGHTGRAY));
    DrawMap(Ses(), KIND_THING, 0, 1);                  // quick: crosses again
    EXPECT_EQ(MapPx(105, 105), 0);
}

TEST_F(View, ScaleBoxShowsScaleGridAndColour)
{
    struct Case {
        float scale;
        const char *text;
    } cases[] = {{0.25f, "Map Scale : 1:4"}, {0.3f, "Map Scale : 1:3"}, {2.0f, "Map Scale : 2:1"}, {1.0f, "Map Scale : 1:1"}};
    MakeLevel({{0, 0}, {8, 0}}, {{0, 1, -1, -1}}, 0);
    const int x0 = Scr.ScrMaxX - 185, y0 = Scr.ScrMaxY - 56;
    for (const Case &c : cases) {
        Ses().Scale = c.scale;
        HideMousePointer();
        DrawMap(Ses(), KIND_VERTEX, 32, 0);
        EXPECT_EQ(Text(x0 + 5, y0 + 10, 16, BLACK), c.text);
    }
    EXPECT_EQ(Text(x0 + 5, y0 + 25, 14, BLACK), "Grid Size : 32");
    EXPECT_EQ(Text(x0 + 5, y0 + 40, 13, BLACK), "Grid Color: 8");
    EXPECT_EQ(Px(x0 + 131, y0 + 44), 8);  // the swatch, a raw palette index
}

// The status line names the file; after anything cleared the screen the
// next redraw paints the boxes again; a long name shows its end.
TEST_F(View, StatusLineIsRepaintedAfterTheScreenWasCleared)
{
    MakeLevel({{0, 0}, {8, 0}}, {{0, 1, -1, -1}}, 0);
    StartEdit(1, 1);
    std::snprintf(Ses().WorkFilename, sizeof Ses().WorkFilename, "MYLEVEL.WAD");
    UpdateScreen(Ses(), 1, 0);
    EXPECT_EQ(Text(10, Scr.ScrMaxY - 13, 8, BLACK), "Editing:");
    EXPECT_EQ(Text(83, Scr.ScrMaxY - 13, 11, WHITE), "MYLEVEL.WAD");
    ClearScreen();
    UpdateScreen(Ses(), 1, 0);
    EXPECT_EQ(Text(10, Scr.ScrMaxY - 13, 8, BLACK), "Editing:");
    EXPECT_EQ(Text(Scr.ScrMaxX - 180, Scr.ScrMaxY - 46, 11, BLACK), "Map Scale :");
    std::snprintf(Ses().WorkFilename, sizeof Ses().WorkFilename, "/home/someone/levels/with/a/long/path/MYLEVEL.WAD");
    UpdateScreen(Ses(), 1, 0);
    EXPECT_EQ(Text(83, Scr.ScrMaxY - 13, 20, WHITE), "<g/path/MYLEVEL.WAD");
    // Nothing of it is drawn over the indicators beside the box.
    EXPECT_EQ(Text(Scr.ScrMaxX - 390, Scr.ScrMaxY - 13, 1, BLACK), "L");
}

TEST_F(View, HelpHintsAtTheDocumentationOnLargeScreensOnly)
{
    for (int mode : {2, 3, 4}) {
        OpenScreen(mode);
        MakeLevel({{0, 0}, {8, 0}}, {{0, 1, -1, -1}}, 0);
        plat::headless::PushKey(0x1C0D);
        DisplayHelp(KIND_VERTEX);
        const int x1 = Scr.ScrMaxX - 186;
        EXPECT_EQ(Text(10 + (x1 - 20) / 2 - 18 * 4, 287, 18, WHITE), "Using the Mouse...") << mode;
        const std::string hint = "If you need more help, READ THE DAMN DOCUMENTATION!";
        if (mode == 2) {
            EXPECT_NE(Px(20, 475), C(RED));  // its box would begin at row 472
            continue;
        }
        const int x = 10 + (x1 - 20) / 2 - static_cast<int>(hint.size()) * 4;
        EXPECT_EQ(Text(x, 480, static_cast<int>(hint.size()), YELLOW), hint) << mode;
        EXPECT_EQ(Px(20, 475), C(RED));
    }
}

// Highlights are XOR: drawing one twice leaves the screen as it was; object
// -1 draws nothing.  A tagged LineDef also shows its Sectors.
TEST_F(View, HighlightsDrawnTwiceLeaveNoTrace)
{
    MakeLevel({{0, 0}, {128, 0}, {128, 128}, {0, 128}}, {{0, 3, 0, -1}, {3, 2, 0, -1}, {2, 1, 0, -1}, {1, 0, 0, -1}}, 1,
              {{64, 64, 0, 2001, 7}});
    Lv().LineDefs[0].tag = 4;
    Lv().Sectors[0].tag = 4;
    for (int16_t mode : {KIND_THING, KIND_LINEDEF, KIND_VERTEX, KIND_SECTOR}) {
        Draw(mode, 64, 64);
        const std::vector<uint8_t> before = Screen();
        HighlightObject(Ses(), mode, -1, YELLOW);
        EXPECT_TRUE(Screen() == before) << mode;
        HighlightObject(Ses(), mode, 0, YELLOW);
        EXPECT_FALSE(Screen() == before) << mode;
        HighlightObject(Ses(), mode, 0, YELLOW);
        EXPECT_TRUE(Screen() == before) << mode;
    }
    // LineDef 0's tag partner: Sector 0's other LineDefs change colour too.
    Draw(KIND_LINEDEF, 64, 64);
    const int x = MapToScreenX(64), y = MENU_BAR_HEIGHT + 1 + MapToScreenY(128);
    const int before = Px(x, y);
    HighlightObject(Ses(), KIND_LINEDEF, 0, YELLOW);
    EXPECT_EQ(Px(x, y), before ^ C(LIGHTRED));
}

// Several Sectors or LineDefs selected are highlighted in one pass; the
// pixels are those of the objects highlighted one by one: a LineDef between
// two selected Sectors drawn twice, tag partners drawn once per selected
// object with the tag (so that two cancel out).
TEST_F(View, SelectedSectorsAndLineDefsLookAsIfHighlightedOneByOne)
{
    // Three rooms in a row; the middle LineDefs are two-sided.
    MakeLevel({{0, 0}, {64, 0}, {128, 0}, {192, 0}, {0, 64}, {64, 64}, {128, 64}, {192, 64}},
              {{0, 1, 0, -1}, {1, 2, 1, -1}, {2, 3, 2, -1}, {7, 6, 2, -1}, {6, 5, 1, -1}, {5, 4, 0, -1},
               {4, 0, 0, -1}, {3, 7, 2, -1}, {1, 5, 1, 0}, {2, 6, 2, 1}},
              3, {});
    Lv().Sectors[0].tag = Lv().Sectors[2].tag = 6;
    Lv().LineDefs[3].tag = 6;
    Lv().LineDefs[0].tag = Lv().LineDefs[9].tag = 7;
    Lv().Sectors[1].tag = 7;
    const struct {
        int16_t kind;
        std::vector<int16_t> picked;
    } cases[] = {
        {KIND_SECTOR, {0, 1}}, {KIND_SECTOR, {0, 2}}, {KIND_SECTOR, {2, 1, 0}},
        // A tagged LineDef with a plain one; two with one tag (their
        // partner drawn twice); all of them.
        {KIND_LINEDEF, {3, 8}}, {KIND_LINEDEF, {0, 9, 4}}, {KIND_LINEDEF, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(::testing::Message() << c.kind << " " << c.picked.size());
        Draw(c.kind, 96, 32);
        const std::vector<uint8_t> before = Screen();
        for (int16_t s : c.picked)
            HighlightObject(Ses(), c.kind, s, LIGHTBLUE);
        const std::vector<uint8_t> one = Screen();
        Draw(c.kind, 96, 32);
        SelPtr list = nullptr;
        for (int16_t s : c.picked)
            SelectObject(&list, s);
        HighlightSelection(Ses(), c.kind, list);
        EXPECT_TRUE(Screen() == one);
        EXPECT_FALSE(one == before);
        HighlightSelection(Ses(), c.kind, list);
        EXPECT_TRUE(Screen() == before);
        ForgetSelection(&list);
    }
}

// The redraw shows the session it is given, whichever is being edited: its
// view, its current object and its selection; it changes neither session.
TEST_F(View, TheRedrawShowsTheSessionItIsGiven)
{
    MakeLevel({{0, 0}, {128, 0}, {128, 128}, {0, 128}}, {{0, 3, 0, -1}, {3, 2, 0, -1}, {2, 1, 0, -1}, {1, 0, 0, -1}}, 1,
              {{64, 64, 0, 2001, 7}});
    Prefs.EditMode = KIND_LINEDEF;
    Ses().Scale = 1.0f;
    SetViewOrigin(Ses(), -300, 200);
    Ses().Edit.CurObject = -1;

    EditSession other;
    other.level = &Lv();
    other.Scale = 2.0f;
    SetViewOrigin(other, 64, 64);
    other.Edit.CurObject = 1;
    SelectObject(&other.Selected, 2);
    HideMousePointer();
    UpdateScreen(other, 1, 0);
    const std::vector<uint8_t> theirs = Screen();
    EXPECT_EQ(Ses().Scale, 1.0f);
    EXPECT_EQ(Ses().OrigX, -300);
    EXPECT_EQ(Ses().Edit.CurObject, -1);
    EXPECT_EQ(Ses().Selected, nullptr);
    EXPECT_EQ(other.OrigX, 64);
    EXPECT_EQ(other.Edit.CurObject, 1);

    UpdateScreen(Ses(), 1, 0);
    EXPECT_FALSE(Screen() == theirs);
    // The session being edited in the same state draws the same screen.
    Ses().Scale = 2.0f;
    SetViewOrigin(Ses(), 64, 64);
    Ses().Edit.CurObject = 1;
    SelectObject(&Ses().Selected, 2);
    UpdateScreen(Ses(), 1, 0);
    EXPECT_TRUE(Screen() == theirs);
    ForgetSelection(&other.Selected);
}

} // namespace
