// The palette grid and the Thing, LineDef-type and Sector-type pickers.
#include <string>

#include "catalog/names.h"
#include "catalog/things.h"
#include "ui_fixture.h"

using namespace uitest;

namespace {

class Palette : public UiTest {
protected:
    static constexpr int X = 100, Y = 50;
    static constexpr int GX = X + 4, GY = Y + 24;
    // Top-left of a cell.
    static int CellX(int col) { return GX + 10 * col; }
    static int CellY(int row) { return GY + 10 * row; }
};

TEST_F(Palette, KeysMoveWithWrapAround)
{
    struct Case {
        int16_t gc;
        const char *script;
        int result;
    } cases[] = {
        {37, "key enter", 37},
        {32, "key left\nkey enter", 47},
        {47, "key right\nkey enter", 32},
        {5, "key up\nkey enter", 245},
        {245, "key down\nkey enter", 5},
        {37, "key down\nkey right\nkey right\nkey enter", 55},
        {37, "type x\nkey f1\nkey enter", 37},
        {37, "key esc", -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.script);
        const int before = Beeps();
        Script(c.script);
        EXPECT_EQ(GetPalette(X, Y, c.gc), c.result);
        EXPECT_EQ(Beeps(), before);
    }
    EXPECT_FALSE(ScriptRanOut());
}

TEST_F(Palette, GridCursorAndItsMove)
{
    Script("key esc");
    ASSERT_EQ(GetPalette(X, Y, 37), -1);
    EXPECT_EQ(Text(X + 10, Y + 4, 12, YELLOW), "Select Color");
    // Cells: the raw palette index framed in light grey.
    EXPECT_EQ(Pixel(CellX(0) + 4, CellY(0) + 4), 0);
    EXPECT_EQ(Pixel(CellX(15) + 4, CellY(15) + 4), 255);
    EXPECT_EQ(Pixel(CellX(3) + 4, CellY(9) + 4), 147);
    EXPECT_EQ(Pixel(CellX(3), CellY(9) + 4), Doom(LIGHTGRAY));
    // GC 37 is row 2, column 5: black, red, black rings around the colour.
    const int cx = CellX(5), cy = CellY(2);
    EXPECT_EQ(Pixel(cx, cy + 5), 0);
    EXPECT_EQ(Pixel(cx + 1, cy + 5), Doom(RED));
    EXPECT_EQ(Pixel(cx + 2, cy + 5), 0);
    EXPECT_EQ(Pixel(cx + 4, cy + 5), 37);

    // After a move the cursor is white and the old cell looks like the others.
    Script("key right\nkey esc");
    ASSERT_EQ(GetPalette(X, Y, 37), -1);
    EXPECT_EQ(Pixel(cx, cy + 5), Doom(LIGHTGRAY));
    EXPECT_EQ(Pixel(cx + 1, cy + 5), 37);
    EXPECT_EQ(Pixel(cx + 10 + 1, cy + 5), Doom(WHITE));
    EXPECT_EQ(Pixel(cx + 10 + 4, cy + 5), 38);
}

TEST_F(Palette, ALeftClickInTheGridChoosesAtOnce)
{
    // A click outside the grid (on the title) does nothing.
    Script(Click("left", X + 20, Y + 8) + "key esc");
    EXPECT_EQ(GetPalette(X, Y, 0), -1);
    // Row 3, column 7; the button is still down when the picker returns.
    Script(Move(CellX(7) + 5, CellY(3) + 5) + Press("left", CellX(7) + 5, CellY(3) + 5));
    EXPECT_EQ(GetPalette(X, Y, 0), 3 * 16 + 7);
    EXPECT_FALSE(ScriptRanOut());
}

// The list pickers on a 640 x 480 screen.
class ListPicker : public UiTest {
protected:
    // The Thing picker's window: (250, 18)-(453, 421), 34 rows from y 43.
    static constexpr int TX1 = 250, TX2 = 453, Y2 = 421, LISTTOP = 43, ROWS = 34;
    static constexpr int BUTTON_Y = Y2 - 22;
    static constexpr int UP_X = TX1 + 12, SELECT_X = TX1 + 100, DOWN_X = TX2 - 15;
    static int RowY(int r) { return LISTTOP + 10 * r + 4; }
};

TEST_F(ListPicker, ThingPickerKeys)
{
    struct Case {
        std::string script;
        int result;
    } cases[] = {
        // Headings cannot be chosen; other keys are ignored without a beep.
        {"key enter\nkey down\nkey enter", 1},
        {"type q\nkey f1\nkey up\nkey down\nkey enter", 1},
        {"key enter\nkey esc", -1},
        {"key down\nkey down\nkey up\nkey enter", 1},
        // Down past the last row scrolls until the last position shows.
        {"key end\nkey enter", NUM_THING_MENU_ROWS - 1},
        {"key end\nkey down\nkey enter", NUM_THING_MENU_ROWS - 1},
        {"key end\nkey home\nkey down\nkey enter", 1},
        {"key pgdn\nkey pgdn\nkey pgdn\nkey enter", NUM_THING_MENU_ROWS - ROWS},
        {"key end\nkey pgup\nkey enter", NUM_THING_MENU_ROWS - ROWS - 1},
        {"key pgup\nkey down\nkey enter", 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.script);
        Script(c.script);
        EXPECT_EQ(GetANewThing(), c.result);
    }
    std::string down;
    for (int i = 0; i < 40; i++)
        down += "key down\n";
    Script(down + "key enter");
    EXPECT_EQ(GetANewThing(), 40);
    // The Thing picker gives a position: 11 is the Iron Lich, type 6.
    Script("key down\nkey down\nkey down\nkey down\nkey down\nkey down\nkey down\nkey down\nkey down\nkey down\n"
           "key down\nkey enter");
    const int p = GetANewThing();
    EXPECT_EQ(p, 11);
    EXPECT_EQ(GetThingNum(static_cast<int16_t>(p)), 6);
    EXPECT_EQ(Beeps(), 0);
    EXPECT_FALSE(ScriptRanOut());
}

TEST_F(ListPicker, ThingPickerMouse)
{
    struct Case {
        std::string script;
        int result;
    } cases[] = {
        // A row is chosen at once; a heading row is not.
        {Click("left", TX1 + 50, RowY(3)), 3},
        {Click("left", TX1 + 50, RowY(0)) + "key esc", -1},
        {"key down\n" + Click("left", SELECT_X, BUTTON_Y), 1},
        {"key down\n" + Click("right", SELECT_X, BUTTON_Y), -1},
        {Click("left", DOWN_X, BUTTON_Y) + "key enter", 1},
        {"key down\nkey down\n" + Click("left", UP_X, BUTTON_Y) + "key enter", 1},
        // Right on the arrows pages: position 34 is a heading, 35 is not.
        {Click("right", DOWN_X, BUTTON_Y) + "key enter\nkey down\nkey enter", ROWS + 1},
        {"key end\n" + Click("right", UP_X, BUTTON_Y) + "key enter", NUM_THING_MENU_ROWS - ROWS - 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.script);
        Script(c.script);
        EXPECT_EQ(GetANewThing(), c.result);
        FinishScript();
    }
    EXPECT_FALSE(ScriptRanOut());
}

TEST_F(ListPicker, RowsShowHeadingsInYellowAndTheCursorInWhite)
{
    Script("key down\nkey down\nkey esc");
    ASSERT_EQ(GetANewThing(), -1);
    EXPECT_EQ(Text(TX1 + 5, 23, 20, YELLOW), "Select a New Type...");
    EXPECT_EQ(Text(TX1 + 5, LISTTOP, 23, YELLOW), "  -- Player Starts --");
    EXPECT_EQ(Text(TX1 + 5, LISTTOP + 10, 23, BLACK), "Player 1 Start");
    EXPECT_EQ(Text(TX1 + 5, LISTTOP + 20, 23, WHITE), "Player 2 Start");
    EXPECT_EQ(Text(TX1 + 5, LISTTOP + 10 * (ROWS - 1), 23, BLACK), GetThingName(GetThingNum(ROWS - 1)));
}

TEST_F(ListPicker, LineDefPickerGivesTypeNumbers)
{
    Script("key enter");
    EXPECT_EQ(GetANewLineDefType(), GetLineDefNum(0));
    Script("key end\nkey enter");
    EXPECT_EQ(GetANewLineDefType(), GetLineDefNum(NUM_LINEDEF_MENU_ROWS - 1));
    Script("key down\nkey enter\nkey esc");  // row 1 is a heading
    EXPECT_EQ(GetANewLineDefType(), -1);
    // The long names fit the window.
    const int x1 = 639 - 185 - (37 * 8 + 20);
    EXPECT_EQ(Text(x1 + 5, LISTTOP + 10, 37, YELLOW), GetLineDefTypeLongName(GetLineDefNum(1)));
}

TEST_F(ListPicker, SectorPickerOnATallScreenShowsOneFixedPage)
{
    OpenScreen(MODE_1024);
    const int x1 = 1023 - 185 - (22 * 8 + 60);
    std::string down;
    for (int i = 0; i < 45; i++)
        down += "key down\n";
    // The 40th row is a filler that cannot be chosen, and the page never
    // scrolls.
    Script(down + "key enter\nkey up\nkey enter");
    EXPECT_EQ(GetANewSectorType(), GetSectorNum(NUM_SECTOR_MENU_ROWS - 1));
    EXPECT_EQ(Text(x1 + 15, LISTTOP, 22, BLACK), GetSectorTypeLongName(GetSectorNum(0)));
    EXPECT_EQ(Text(x1 + 15, LISTTOP + 10 * 38, 22, WHITE), GetSectorTypeLongName(GetSectorNum(38)));
    EXPECT_EQ(Text(x1 + 15, LISTTOP + 10 * 39, 22, YELLOW), "DO NOT USE!");
    Script("key end\nkey enter\nkey home\nkey enter");
    EXPECT_EQ(GetANewSectorType(), GetSectorNum(0));
    EXPECT_FALSE(ScriptRanOut());
}

TEST_F(ListPicker, SectorPickerOnASmallScreenKeepsItsRowsOffTheButtons)
{
    // 640 x 480 has room for 34 rows: the 39 types scroll.
    const int x1 = 639 - 185 - (22 * 8 + 60), x2 = 639 - 186;
    Script("key end\nkey esc");
    EXPECT_EQ(GetANewSectorType(), -1);
    EXPECT_EQ(Text(x1 + 15, LISTTOP + 10 * 33, 22, WHITE), GetSectorTypeLongName(GetSectorNum(38)));
    EXPECT_EQ(Text(x1 + 15, LISTTOP, 22, BLACK), GetSectorTypeLongName(GetSectorNum(5)));
    // Nothing but the pane and the window lies between the pane and the
    // buttons, whose labels are intact.
    for (int color : {BLACK, WHITE, YELLOW})
        EXPECT_EQ(Count(x1 + 5, Y2 - 34, x2 - 5, Y2 - 31, Doom(color)), 0) << color;
    const int selx1 = x1 + 25, selx2 = x2 - 30;
    const int textx = selx1 + 2 + (selx2 - 2 - selx1 - 2) / 2 - 24;
    EXPECT_EQ(Text(textx, Y2 - 26, 6, BLACK), "Select");
    Script("key end\nkey enter");
    EXPECT_EQ(GetANewSectorType(), GetSectorNum(NUM_SECTOR_MENU_ROWS - 1));
    Script("key pgdn\nkey enter");
    EXPECT_EQ(GetANewSectorType(), GetSectorNum(NUM_SECTOR_MENU_ROWS - 34));
}

} // namespace
