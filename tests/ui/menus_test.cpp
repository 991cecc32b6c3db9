// Pop-up menus driven by headless key and mouse scripts.
#include <unistd.h>

#include "ui_fixture.h"

using namespace uitest;

namespace {

const char *const Items[] = {"Alpha", "Bravo", "Charlie", "Delta", "Echo", "Foxtrot", "Golf", "Hotel", "India",
                             "Juliett", "Kilo", "Lima"};
// Width of the longest item ("Charlie", "Foxtrot", "Juliett").
constexpr int ITEMS_MAXLEN = 7;

class Menus : public UiTest {
protected:
    static constexpr int X0 = 100, Y0 = 50;

    // Top of the text of item `line` in a menu at (X0, Y0).
    static int ItemY(int line, bool title) { return Y0 + (title ? 24 : 8) + 10 * line; }

    int16_t Numbered(int n, const char *title = nullptr)
    {
        return DisplayMenuArray(X0, Y0, title, static_cast<int16_t>(n), nullptr, Items, nullptr);
    }

    int FileMenu()
    {
        return PullDownMenu(X0, Y0, "Open", 0x1111, 'O', 1, "Save", 0x2222, 'S', 1, "Exit", -1, 'X', 2, "Greyed",
                            0x4444, 'G', -1, nullptr);
    }
};

TEST_F(Menus, NumberedMenuKeys)
{
    struct Case {
        const char *script;
        int items, result, beeps;
    } cases[] = {
        // Numbers 1-9, then letters from item 10 on, either case.
        {"type 9", 12, 9, 0},
        {"type a", 12, 10, 0},
        {"type c", 12, 12, 0},
        {"type C", 12, 12, 0},
        {"type d\nkey enter", 12, 1, 1},
        {"type D\nkey enter", 12, 1, 1},
        {"key f1\nkey enter", 12, 1, 1},
        {"key esc", 12, 0, 0},
        // Wrap-around, Home and End, PgUp and PgDn.
        {"key up\nkey enter", 12, 12, 0},
        {"key end\nkey down\nkey enter", 12, 1, 0},
        {"key down\nkey down\nkey home\nkey enter", 12, 1, 0},
        {"key pgdn\nkey pgdn\nkey pgdn\nkey enter", 12, 12, 0},
        {"key end\nkey pgup\nkey pgup\nkey pgup\nkey enter", 12, 1, 0},
        // A short menu: PgDn goes to the last item, positions past it beep.
        {"key pgdn\nkey enter", 3, 3, 0},
        {"key down\nkey down\nkey down\nkey enter", 3, 1, 0},
        {"type 4\nkey enter", 3, 1, 1},
        {"type a\nkey enter", 3, 1, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.script);
        const int before = Beeps();
        Script(c.script);
        EXPECT_EQ(Numbered(c.items), c.result);
        EXPECT_EQ(Beeps() - before, c.beeps);
    }
    EXPECT_FALSE(ScriptRanOut());
}

TEST_F(Menus, NumberedItemsAreLabelledAndTheCursorIsWhite)
{
    Script("key down\nkey down\ntype c");
    ASSERT_EQ(Numbered(12, "Pick one"), 12);
    EXPECT_EQ(Text(X0 + 10, Y0 + 8, 8, YELLOW), "Pick one");
    const char *labels = "123456789ABC";
    for (int line = 0; line < 12; line++) {
        SCOPED_TRACE(line);
        const int y = ItemY(line, true);
        EXPECT_EQ(Text(X0 + 10, y, 1, WHITE), std::string(1, labels[line]));
        // Only the chosen item is left in the cursor colour.
        const int color = line == 11 ? WHITE : BLACK;
        EXPECT_EQ(Text(X0 + 26, y, 10, color), std::string("- ") + Items[line]);
    }
}

TEST_F(Menus, ShortcutMenuKeys)
{
    struct Case {
        const char *script;
        int result, beeps;
    } cases[] = {
        {"type o", 0x1111, 0},
        {"type S", 0x2222, 0},
        {"type x", -1, 0},
        // A greyed item is still chosen by its shortcut.
        {"type g", 0x4444, 0},
        // Digits choose by position, also in menus with shortcuts.
        {"type 3", -1, 0},
        // No match: a beep, and the cursor stays where it was.
        {"type q\nkey enter", 0x1111, 1},
        {"key down\ntype q\nkey enter", 0x2222, 1},
        // Extended keys (ASCII 0) never match a shortcut.
        {"key f2\nkey enter", 0x1111, 1},
        {"key up\nkey enter", 0x4444, 0},
        {"key esc", 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.script);
        const int before = Beeps();
        Script(c.script);
        EXPECT_EQ(FileMenu(), c.result);
        EXPECT_EQ(Beeps() - before, c.beeps);
    }
}

TEST_F(Menus, ShortcutsAreWhiteAndGreyedItemsNeverShowTheCursor)
{
    Script("key up\nkey enter");
    ASSERT_EQ(FileMenu(), 0x4444);
    // "Exit" with its shortcut, the second character, in white.
    EXPECT_EQ(Text(X0 + 10, ItemY(2, false), 4, BLACK), "E it");
    EXPECT_EQ(Text(X0 + 8 * 2 + 2, ItemY(2, false), 1, WHITE), "x");
    // The cursor is on the greyed item, which stays dark grey.
    EXPECT_EQ(Text(X0 + 10, ItemY(3, false), 6, DARKGRAY), "Greyed");
    EXPECT_EQ(Count(X0 + 10, ItemY(3, false), X0 + 60, ItemY(3, false) + 7, Doom(WHITE)), 0);
}

TEST_F(Menus, PullDownMenuRefusesZeroArguments)
{
    EXPECT_FATAL(PullDownMenu(X0, Y0, "Open", 0x1111, 'O', 1, "Save", 0x2222, 0, 1, nullptr),
                 "BUG: PullDownMenu\\(\\) called with invalid arguments");
    EXPECT_FATAL(PullDownMenu(X0, Y0, "Open", 0, 'O', 1, nullptr), "BUG: PullDownMenu");
    EXPECT_FATAL(PullDownMenu(X0, Y0, "Open", 0x1111, 'O', 0, nullptr), "BUG: PullDownMenu");
}

TEST_F(Menus, MouseChoosesOnReleaseAndCancelsWithTheRightButton)
{
    const int x = X0 + 40;
    const int right = X0 + ITEMS_MAXLEN * 8 + 53;
    struct Case {
        std::string script;
        int result;
    } cases[] = {
        {Click("left", x, ItemY(4, true) + 5), 5},
        // Dragging with the button down moves the cursor; release chooses.
        {Move(x, ItemY(1, true)) + Press("left", x, ItemY(1, true)) + Move(x, ItemY(6, true)) +
             Release("left", x, ItemY(6, true)),
         7},
        // Leaving the item column keeps the last row.
        {Move(x, ItemY(2, true)) + Press("left", x, ItemY(2, true)) + Move(right + 20, ItemY(8, true)) +
             Release("left", right + 20, ItemY(8, true)),
         3},
        // Releasing above or below the items cancels.
        {Move(x, ItemY(2, true)) + Press("left", x, ItemY(2, true)) + Move(x, Y0 + 2) + Release("left", x, Y0 + 2),
         0},
        {Move(x, ItemY(2, true)) + Press("left", x, ItemY(2, true)) + Move(x, ItemY(12, true)) +
             Release("left", x, ItemY(12, true)),
         0},
        {Click("right", 5, 5), 0},
        {Click("right", x, ItemY(3, true)), 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.script);
        Script(c.script);
        EXPECT_EQ(Numbered(12, "Pick one"), c.result);
    }
    EXPECT_FALSE(ScriptRanOut());
}

TEST_F(Menus, AButtonHeldWhenTheMenuOpensChoosesNothing)
{
    // The click that opened the menu is still held over an item.
    plat::headless::SetMouse(X0 + 40, ItemY(3, false), plat::MOUSE_LEFT);
    Script("release left\nkey esc");
    EXPECT_EQ(Numbered(12), 0);
}

TEST_F(Menus, PullDownMenuDrawnOverTheRightEdgeEndsOnIt)
{
    // The editor's Help menu is opened at x = ScrMaxX.
    Script("key esc");
    PullDownMenu(Scr.ScrMaxX, 19, "About", 0x3B00, 'A', 1, "Keyboard help", 0x3B01, 'K', 1, nullptr);
    const int width = 13 * 8 + 19;
    const int left = Scr.ScrMaxX - width;
    EXPECT_EQ(Pixel(Scr.ScrMaxX, 30), Doom(DARKGRAY));  // right edge
    EXPECT_EQ(Pixel(left, 30), Doom(WHITE));        // left edge
    EXPECT_EQ(Pixel(left - 1, 30), BACKGROUND);
    const int y = 19 + 8 + 10;
    EXPECT_EQ(Text(left + 8 + 2, y, 1, WHITE), "K");
    EXPECT_EQ(Text(left + 18, y, 12, BLACK), "eyboard help");
}

TEST_F(Menus, BoxSizeAndCentring)
{
    // Centred; a one-character title does not widen the box.
    Script("key esc");
    DisplayMenuArray(-1, -1, "X", 3, nullptr, Items, nullptr);
    const int width = 7 * 8 + 53, height = 3 * 10 + 28;
    const int left = (Scr.ScrMaxX - width) / 2, top = (Scr.ScrMaxY - height) / 2;
    EXPECT_EQ(Pixel(left, top + 10), Doom(WHITE));
    EXPECT_EQ(Pixel(left - 1, top + 10), BACKGROUND);
    EXPECT_EQ(Pixel(left + width, top + 10), Doom(DARKGRAY));
    EXPECT_EQ(Pixel(left + width + 1, top + 10), BACKGROUND);
    EXPECT_EQ(Pixel(left + 10, top + height), Doom(DARKGRAY));
    EXPECT_EQ(Pixel(left + 10, top + height + 1), BACKGROUND);
    EXPECT_EQ(Text(left + 26, top + 24 + 20, 9, BLACK), "- Charlie");
}

TEST_F(Menus, DisplayMenuTakesAtMostThirtyItems)
{
    auto menu = [] {
        return DisplayMenu(10, 20, nullptr, "1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12", "13", "14",
                           "15", "16", "17", "18", "19", "20", "21", "22", "23", "24", "25", "26", "27", "28", "29",
                           "30", "31", static_cast<const char *>(nullptr));
    };
    Script("type u");
    EXPECT_EQ(menu(), 30);
    const int before = Beeps();
    Script("type v\nkey end\nkey enter");
    EXPECT_EQ(menu(), 30);
    EXPECT_EQ(Beeps() - before, 1);
}

} // namespace
