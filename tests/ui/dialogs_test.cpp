// Input dialogs, confirmations and notices driven by headless scripts.
#include <cstring>
#include <string>
#include <vector>

#include "ui_fixture.h"

using namespace uitest;

namespace {

// Dialogs are placed with their top-left corner at X0, Y0, unless a test passes -1 to have them
// centred, as the layout tests check.
class Dialogs : public UiTest {
protected:
    // The text checks below read from offsets to this corner: the prompt at +10, +8 and the entry
    // field at +13, +31.
    static constexpr int X0 = 50, Y0 = 60;
};

// ------------------------------------------------------------ numbers

TEST_F(Dialogs, InputIntegerValueEditsAndLimits)
{
    // Range -1..100, default -1.
    struct Case {
        // script is the headless key script queued before the dialog, result is the value it
        // should return, and beeps is how many beeps it should make.
        const char *script;
        int result, beeps;
    } cases[] = {
        {"type 5\nkey enter", 5, 0},
        {"type 5\nkey backspace\nkey enter", 0, 0},
        {"type 5\nkey backspace\nkey backspace\nkey enter", 0, 1},
        {"type 5\nkey backspace\ntype -\nkey enter", 0, 0},  // "-0" counts as 0
        {"key enter", -1, 0},
        {"key esc", -1, 0},
        {"type 7\nkey esc", -1, 0},
        // Backspace works on the default: -1 becomes -0.
        {"key backspace\nkey enter", 0, 0},
        // '-' typed first replaces the default too: -5 is out of range.
        {"type -5\nkey enter\nkey esc", -1, 1},
        // The arrows and Tab end a bare field, not this dialog.
        {"key up\nkey tab\nkey shift+tab\nkey left\nkey right\nkey down\nkey enter", -1, 6},
        {"type 500\nkey enter\nkey backspace\nkey enter", 50, 1},
        {"type 1x\nkey enter", 1, 1},
    };
    // The beep counter keeps running across cases, so each case compares the change from its value
    // before the dialog.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.script);
        const int before = Beeps();
        Script(c.script);
        // With range -1..100 and default -1, "type 500, enter, backspace, enter" goes like this:
        // Enter on 500 beeps because 500 is out of range, Backspace leaves 50, and the second
        // Enter accepts it, so the result is 50 with one beep.
        EXPECT_EQ(InputIntegerValue(X0, Y0, -1, 100, -1), c.result);
        EXPECT_EQ(Beeps() - before, c.beeps);
    }
    // This would be true if some dialog asked for more keys than its script held, that is, if it
    // stayed open past its last key.
    EXPECT_FALSE(ScriptRanOut());
}

TEST_F(Dialogs, InputIntegerValueShowsPromptAndField)
{
    Script("type 5\nkey backspace\ntype -\nkey enter");
    EXPECT_EQ(InputIntegerValue(X0, Y0, -1, 100, -1), 0);
    EXPECT_EQ(Text(X0 + 10, Y0 + 8, 42, WHITE), "Enter a decimal number between -1 and 100:");
    // The field as it was when Enter came: "-0", acceptable, so white.
    EXPECT_EQ(Text(X0 + 13, Y0 + 31, 7, WHITE), "-0");
    // Raised box 25 + 8 x 42 wide.
    EXPECT_EQ(Pixel(X0 + 25 + 8 * 42, Y0 + 20), Doom(DARKGRAY));
    // The box's dark grey right edge is at X0 + 25 + 8 × 42 = X0 + 361, and the background starts
    // one pixel further right.
    EXPECT_EQ(Pixel(X0 + 26 + 8 * 42, Y0 + 20), BACKGROUND);
}

TEST_F(Dialogs, InputIntegerDigitLimitAndSign)
{
    struct Case {
        const char *script;
        // start is the value in v when the dialog is called, and value is what v holds afterwards.
        int16_t start;
        int value, beeps;
    } cases[] = {
        {"type 99999\nkey enter", 0, 9999, 1},
        {"type 32749\nkey enter", 0, 32749, 0},
        {"type 32759\nkey enter", 0, 3275, 1},
        {"type -32749\nkey enter", 0, -32749, 0},
        {"type 12-\nkey enter", 0, -12, 0},
        {"type 12--\nkey enter", 0, 12, 0},
        // Backspace on a negative zero clears the sign, then beeps.
        {"type -\nkey backspace\nkey backspace\nkey enter", 0, 0, 1},
        // Backspace and '-' as first keys work on the value given.
        {"key backspace\nkey enter", 123, 12, 0},
        {"type 4\nkey enter", 123, 4, 0},
        {"key backspace\nkey backspace\nkey backspace\nkey backspace\nkey enter", -123, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.script);
        const int before = Beeps();
        Script(c.script);
        int16_t v = c.start;
        // 0x1C0D is the Enter key code; every script here ends on Enter, so the return value is
        // always that code.
        EXPECT_EQ(InputInteger(X0, Y0, &v, -32768, 32767), 0x1C0D);
        EXPECT_EQ(v, c.value);
        EXPECT_EQ(Beeps() - before, c.beeps);
    }
}

TEST_F(Dialogs, InputIntegerEndingKeys)
{
    // Range 0..10: the arrows and Tab leave even with 50 in the field; Enter
    // does not; Esc stores -32768.
    struct Case {
        const char *script;
        uint16_t key;
        // key is the code InputInteger returns: arrows and Tab end the field and store 50 even
        // though it lies outside 0..10.
        int value, beeps;
    } cases[] = {
        {"type 50\nkey up", 0x4800, 50, 0},
        {"type 50\nkey down", 0x5000, 50, 0},
        {"type 50\nkey left", 0x4B00, 50, 0},
        {"type 50\nkey right", 0x4D00, 50, 0},
        {"type 50\nkey tab", 0x0F09, 50, 0},
        {"type 50\nkey shift+tab", 0x0F00, 50, 0},
        {"type 50\nkey enter\nkey backspace\nkey enter", 0x1C0D, 5, 1},
        {"type 50\nkey esc", 0x011B, -32768, 0},
        {"key esc", 0x011B, -32768, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.script);
        const int before = Beeps();
        Script(c.script);
        // Each case starts from 7, so both a store and Esc's -32768 are visible.
        int16_t v = 7;
        EXPECT_EQ(InputInteger(X0, Y0, &v, 0, 10), c.key);
        EXPECT_EQ(v, c.value);
        EXPECT_EQ(Beeps() - before, c.beeps);
    }
    // The field showed 50 in light grey: out of range.
    Script("type 50\nkey up");
    int16_t v = 7;
    InputInteger(X0, Y0, &v, 0, 10);
    // The bare field draws its text at X0 + 3, Y0 + 3, in light grey while the value is out of
    // range.
    EXPECT_EQ(Text(X0 + 3, Y0 + 3, 7, LIGHTGRAY), "50");
    // In range: white.
    Script("type 5\nkey up");
    // v still holds 50 from the call above, and the first digit typed replaces it, leaving 5.
    InputInteger(X0, Y0, &v, 0, 10);
    EXPECT_EQ(Text(X0 + 3, Y0 + 3, 7, WHITE), "5");
}

TEST_F(Dialogs, InputIntegerValueWithPromptGivesMinus32768OnEsc)
{
    Script("type 12\nkey esc");
    // Esc gives -32768 even though the range is 0..255 and the default is 8.
    EXPECT_EQ(InputIntegerValueWithPrompt(X0, Y0, 0, 255, 8, "Grid colour:"), -32768);
    Script("type 12\nkey enter");
    EXPECT_EQ(InputIntegerValueWithPrompt(X0, Y0, 0, 255, 8, "Grid colour:"), 12);
    EXPECT_EQ(Text(X0 + 10, Y0 + 8, 12, WHITE), "Grid colour:");
    Script("key enter");
    // Enter with nothing typed returns the default, 8.
    EXPECT_EQ(InputIntegerValueWithPrompt(X0, Y0, 0, 255, 8, "Grid colour:"), 8);
}

// ------------------------------------------------------- names from a list

const char *const Names[] = {"ASH", "BRICK", "STARG", "STARTAN", "STEP", "TILE", "WOOD"};
// The list length passed to the dialog; Names is sorted, and the prefix and paging cases below
// depend on that order.
constexpr int NUM_NAMES = 7;

class NameList : public Dialogs {
protected:
    // Run fills this with 'x' past the initial name's terminator, so every run starts from the
    // same buffer bytes.
    char name[16] = {};

    // Returns the buffer after the dialog; the cases expect it to be empty after Esc.
    std::string Run(const char *initial, const std::string &script)
    {
        std::memset(name, 'x', sizeof name);
        std::strcpy(name, initial);
        Script(script);
        InputNameFromList(X0, Y0, "Pick a texture:", NUM_NAMES, Names, name);
        return name;
    }
    // Rows of the list pane as drawn, in a colour.
    static std::string Row(int r, int color) { return Text(X0 + 110, Y0 + 30 + 10 * r, 7, color); }

    // Without a preview: the arrows sit right of the list, the Select
    // button under the entry field.
    static constexpr int ARROW_X = X0 + 8 * 7 + 138 - 13;
    static constexpr int UP_Y = Y0 + 35, DOWN_Y = Y0 + 70;
    // With no preview, the arrow column is at X0 + 8 × 7 + 138 - 13 = X0 + 181.
    static constexpr int SELECT_X = X0 + 50, SELECT_Y = Y0 + 55;
};

// initial is the name in the buffer when the dialog opens.
TEST_F(NameList, KeysMoveTypeAndComplete)
{
    struct Case {
        const char *initial;
        const char *script;
        const char *result;
        int beeps;
    } cases[] = {
        {"", "type star\nkey tab\nkey enter", "STARG", 0},
        {"", "type star\nkey enter\nkey esc", "", 1},
        {"", "type startan\nkey enter", "STARTAN", 0},
        {"", "type startanx\nkey esc", "", 1},
        {"", "key backspace\nkey esc", "", 1},
        {"TILE", "type s\nkey enter\nkey tab\nkey enter", "STARG", 1},
        {"TILE", "key backspace\nkey tab\nkey enter", "TILE", 0},
        {"TILE", "key esc", "", 0},
        // Moves keep the initial name as their starting point.
        {"TILE", "key down\nkey enter", "WOOD", 0},
        {"ASH", "key pgdn\nkey enter", "TILE", 0},
        {"BRICK", "key pgdn\nkey enter", "WOOD", 0},
        {"STARG", "key pgdn\nkey enter", "STARG", 1},
        {"ASH", "key up\nkey enter", "ASH", 1},
        {"WOOD", "key down\nkey enter", "WOOD", 1},
        {"WOOD", "key pgup\nkey enter", "BRICK", 0},
        {"STEP", "key pgup\nkey enter", "ASH", 0},
        {"ASH", "key end\nkey enter", "WOOD", 0},
        {"TILE", "key home\nkey enter", "ASH", 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.initial) + " / " + c.script);
        const int before = Beeps();
        // For "TILE / type s, enter, tab, enter": the typed S replaces TILE, Enter on S beeps
        // because no entry is named S, Tab completes to STARG, the first entry starting with S,
        // and Enter takes it. Page Down moves five entries, so ASH (0) goes to TILE (5); from
        // STARG (2) it would pass the end, so it beeps and stays, while Page Up from STEP (4)
        // stops at ASH without a beep.
        EXPECT_EQ(Run(c.initial, c.script), c.result);
        EXPECT_EQ(Beeps() - before, c.beeps);
    }
    EXPECT_FALSE(ScriptRanOut());
}

TEST_F(NameList, TypingMovesTheWindowToTheFirstEntryNotLess)
{
    Run("", "type star\nkey esc");
    // The window as it was when Esc came.
    EXPECT_EQ(Text(X0 + 10, Y0 + 8, 15, WHITE), "Pick a texture:");
    // The red top row is the first entry the prefix reaches: "STAR" brings STARG to the top, and
    // four more entries follow in black.
    EXPECT_EQ(Row(0, RED), "STARG");
    EXPECT_EQ(Row(1, BLACK), "STARTAN");
    EXPECT_EQ(Row(4, BLACK), "WOOD");
    // "STAR" names no entry exactly, so the field is light grey; "STARTAN" names one and is drawn
    // white.
    EXPECT_EQ(Text(X0 + 13, Y0 + 31, 7, LIGHTGRAY), "STAR");
    Run("", "type startan\nkey esc");
    EXPECT_EQ(Text(X0 + 13, Y0 + 31, 7, WHITE), "STARTAN");
    EXPECT_EQ(Row(0, RED), "STARTAN");
    EXPECT_EQ(Row(3, BLACK), "WOOD");
    // With STARTAN at the top only four entries remain, so the fifth row is blank.
    EXPECT_EQ(Row(4, BLACK), "");
    // Past the last entry the window keeps the last one.
    Run("", "type zz\nkey esc");
    EXPECT_EQ(Row(0, RED), "WOOD");
}

TEST_F(NameList, MouseRowsAndButtons)
{
    struct Case {
        const char *initial;
        std::string script;
        const char *result;
    } cases[] = {
        // The third visible row: two entries below, an exact entry at once.
        {"ASH", Click("left", X0 + 120, Y0 + 30 + 25) + Click("left", SELECT_X, SELECT_Y), "STARG"},
        {"ASH", Click("left", X0 + 120, Y0 + 30 + 25) + "key enter", "STARG"},
        // The first row is the current entry: a click there changes nothing.
        {"BRICK", Click("left", X0 + 120, Y0 + 35) + "key enter", "BRICK"},
        // A row past the end takes the current entry.
        {"TI", Click("left", X0 + 120, Y0 + 30 + 35) + "key enter", "TILE"},
        // A held button takes its row once.
        {"ASH", Move(X0 + 120, Y0 + 30 + 15) + Press("left", X0 + 120, Y0 + 30 + 15) + "wait 500\n" +
                    Release("left", X0 + 120, Y0 + 30 + 15) + "key enter",
         "BRICK"},
        {"TILE", Click("right", SELECT_X, SELECT_Y), ""},
        {"BRICK", Click("left", ARROW_X, UP_Y) + "key enter", "ASH"},
        {"BRICK", Click("left", ARROW_X, DOWN_Y) + "key enter", "STARG"},
        {"BRICK", Click("right", ARROW_X, DOWN_Y) + "key enter", "WOOD"},
        {"WOOD", Click("right", ARROW_X, UP_Y) + "key enter", "BRICK"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.initial) + " / " + c.script);
        EXPECT_EQ(Run(c.initial, c.script), c.result);
    }
    EXPECT_FALSE(ScriptRanOut());
}

TEST_F(NameList, AnEmptyListOffersNothingToChoose)
{
    // The list pointer is null and its count zero. The script's keys make four beeps in all, and
    // Esc leaves the buffer empty.
    char buf[4] = "";
    Script("type a\nkey tab\nkey down\nkey end\nkey enter\nkey esc");
    const int before = Beeps();
    InputNameFromList(X0, Y0, "Nothing here:", 0, nullptr, buf);
    EXPECT_STREQ(buf, "");
    EXPECT_EQ(Beeps() - before, 4);
}

// One preview call: the pane rectangle passed in, the name, and whether the pane was all black
// when the hook was entered.
struct HookCall {
    int x1, y1, x2, y2;
    std::string name;
    bool paneBlack;
};
std::vector<HookCall> hookCalls;

// Records whether the pane is black, then paints it colour 200, so a later call sees black only if
// the dialog cleared the pane in between.
void RecordingHook(int16_t x1, int16_t y1, int16_t x2, int16_t y2, const char *name)
{
    bool black = true;
    const uint8_t *px = plat::ScreenPixels();
    // The pane bounds are inclusive, so x2 and y2 are both checked.
    for (int y = y1; y <= y2; y++)
        for (int x = x1; x <= x2; x++)
            black = black && px[y * plat::ScreenWidth() + x] == 0;
    hookCalls.push_back({x1, y1, x2, y2, name, black});
    // Something for the next display step to clear.
    setcolor(200);
    bar(x1, y1, x2, y2);
}

TEST_F(NameList, PreviewHookGetsThePaneAndTheTypedName)
{
    hookCalls.clear();
    char buf[16] = "WOOD";
    Script("type st\nkey down\nkey enter");
    InputNameFromListWithFunc(0, -1, "Choose a wall texture:", NUM_NAMES, Names, 11, buf, 256, 128, RecordingHook);
    EXPECT_STREQ(buf, "STARTAN");
    std::vector<std::string> names;
    for (const HookCall &c : hookCalls)
        names.push_back(c.name);
    // The hook runs for the initial WOOD, then for each typed prefix S and ST, then after Down
    // moves from STARG to STARTAN.
    EXPECT_EQ(names, (std::vector<std::string>{"WOOD", "S", "ST", "STARTAN"}));
    // Box height 128 + 40, centred vertically; the pane right of the list.
    const int y0 = (Scr.ScrMaxY - 148) / 2;
    const int x1 = 8 * 10 + 133;  // the prompt is 10 characters wider than the list
    for (const HookCall &c : hookCalls) {
        EXPECT_EQ(c.x1, x1);
        EXPECT_EQ(c.y1, y0 + 11);
        EXPECT_EQ(c.x2, x1 + 255);
        EXPECT_EQ(c.y2, y0 + 11 + 127);
        EXPECT_TRUE(c.paneBlack);
    }
    // The pane's frame: white below and right, dark grey above and left.
    EXPECT_EQ(Pixel(x1 + 255 + 1, y0 + 50), Doom(WHITE));
    EXPECT_EQ(Pixel(x1 - 1, y0 + 50), Doom(DARKGRAY));
}

TEST_F(NameList, WorksWithoutAMouse)
{
    Scr.UseMouse = 0;
    EXPECT_EQ(Run("", "type star\nkey tab\nkey enter"), "STARG");
    Script("key down\nkey enter");
    // The items are variadic and ended by a null pointer, cast so it passes as a pointer; Down
    // then Enter picks the second item, which is returned as 2.
    EXPECT_EQ(DisplayMenu(10, 10, nullptr, "One", "Two", static_cast<const char *>(nullptr)), 2);
    Script("key down\nkey enter");
    EXPECT_EQ(GetANewThing(), 1);
    Script("key right\nkey enter");
    EXPECT_EQ(GetPalette(10, 10, 0), 1);
    EXPECT_FALSE(ScriptRanOut());
}

// ------------------------------------------------------------ file names

TEST_F(Dialogs, FileNamesArePathsOfThisSystem)
{
    // Any part of up to 255 bytes, separated by '/' or a backslash: the
    // long names of real patch files and directories are taken as typed.
    const std::string part255(255, 'A'), part256(256, 'A');
    // typed replaces OLD.WAD in the field. A valid name comes back as typed; an invalid one beeps
    // on Enter, and the Esc that follows leaves the buffer empty.
    struct Case {
        std::string typed;
        bool valid;
    } cases[] = {
        {"E1M1.WAD", true},
        {"C:\\LEVELS\\E1M1.WAD", true},
        {"ABCDEFGHI.WAD", true},
        {"ABC.WADX", true},
        {"LONGDIRNAME\\A.WAD", true},
        {"LEVELS/E1M1.WAD", true},
        {"/HOME/SOMEONE/DOCUMENTS/FREEDOOM1.WAD", true},
        {"../MAPS.OLD/E1.WAD", true},
        {"DIR/" + part255, true},
        {"DIR/" + part256, false},
        {part256 + "/E1.WAD", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed.substr(0, 40));
        // 400 bytes with a maximum length of 390 leave room for the 260-byte names.
        char buf[400] = "OLD.WAD";
        const int before = Beeps();
        // Enter on an invalid name beeps and leaves the dialog open for Esc.
        Script("type " + c.typed + "\nkey enter" + (c.valid ? "" : "\nkey esc"));
        InputFileName(X0, Y0, "Name of the new WAD file:", 390, buf);
        EXPECT_EQ(std::string(buf), c.valid ? c.typed : "");
        EXPECT_EQ(Beeps() - before, c.valid ? 0 : 1);
        // Only names of up to 20 characters fit the field whole, so only those are read back from
        // the screen.
        if (c.typed.size() <= 20) {
            EXPECT_EQ(Text(X0 + 13, Y0 + 31, 20, c.valid ? WHITE : LIGHTGRAY), c.typed);
        }
    }
    EXPECT_FALSE(ScriptRanOut());
}

TEST_F(Dialogs, FileNameEditing)
{
    struct Case {
        const char *initial;
        const char *script;
        int maxlen;
        const char *result;
        int beeps;
    } cases[] = {
        {"E1M1.WAD", "key backspace\nkey enter", 79, "E1M1.WA", 0},
        {"E1M1.WAD", "type x\nkey enter", 79, "X", 0},
        {"E1M1.WAD", "type e2m3.wad\nkey enter", 79, "E2M3.WAD", 0},
        {"", "type ABCDEFGH.WADX\nkey backspace\nkey enter", 12, "ABCDEFGH.WA", 1},
        {"", "key backspace\nkey f1\nkey enter", 12, "", 2},
        // A path longer than 79 characters, with room for it.
        {"", "type LEVELS/EPISODE1/BY_ME/OF_2024/DRAFT/OLDER/THAN/THIS/ONE/AND_THAT/AND_MORE/E1.WAD\nkey enter", 255,
         "LEVELS/EPISODE1/BY_ME/OF_2024/DRAFT/OLDER/THAN/THIS/ONE/AND_THAT/AND_MORE/E1.WAD", 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.script);
        // 300 bytes hold the longest case, which allows up to 255 characters.
        char buf[300];
        std::strcpy(buf, c.initial);
        const int before = Beeps();
        Script(c.script);
        InputFileName(X0, Y0, "Save as:", static_cast<int16_t>(c.maxlen), buf);
        EXPECT_STREQ(buf, c.result);
        EXPECT_EQ(Beeps() - before, c.beeps);
    }
}

TEST_F(Dialogs, LongFileNamesShowTheirEnd)
{
    char buf[80] = "";
    const std::string name = "C:\\GAMES\\HERETIC\\LEVELS\\E1M1.WAD";
    Script("type " + name + "\nkey esc");
    InputFileName(X0, Y0, "Save as:", 79, buf);
    // "<" and the last 19 characters fill the 20-character field.
    EXPECT_EQ(Text(X0 + 13 + 8, Y0 + 31, 19, WHITE), name.substr(name.size() - 19));
    // The '<' mark sits in the field's first cell, and nothing white is drawn past its twentieth.
    EXPECT_GT(Count(X0 + 11, Y0 + 31, X0 + 20, Y0 + 38, Doom(WHITE)), 0);
    EXPECT_EQ(Count(X0 + 13 + 8 * 20, Y0 + 29, X0 + 8 * 20 + 14, Y0 + 40, Doom(WHITE)), 0);
}

// ------------------------------------------------ confirmations, notices

TEST_F(Dialogs, ConfirmAcceptsOnlyY)
{
    struct Case {
        const char *script;
        bool result;
    } cases[] = {
        {"type Y", true}, {"type y", true}, {"key enter", false}, {"type n", false},
        {"key esc", false}, {"key space", false}, {"key shift+y", true}, {"key f1", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.script);
        Script(c.script);
        // Only Y, in either case, returns nonzero; Enter, n, Esc, Space and F1 all cancel.
        EXPECT_EQ(Confirm(-1, -1, "Delete the selected objects?", nullptr) != 0, c.result);
    }
    EXPECT_FALSE(ScriptRanOut());
}

TEST_F(Dialogs, ConfirmAndNotifyLayout)
{
    // One prompt: 46 characters wide (the last line), 43 high, centred.
    Script("type n");
    Confirm(-1, -1, "Quit?", nullptr);
    // The width comes from the 46-character key hint, since "Quit?" is shorter. One prompt line
    // gives a height of 43; each further prompt line adds 10, giving 53 below.
    int x0 = (Scr.ScrMaxX - 22 - 8 * 46) / 2, y0 = (Scr.ScrMaxY - 43) / 2;
    EXPECT_EQ(Text(x0 + 10, y0 + 8, 46, WHITE), "Quit?");
    // The key hint sits 20 pixels below the last prompt line.
    EXPECT_EQ(Text(x0 + 10, y0 + 28, 46, YELLOW), "Press Y to confirm, or any other key to cancel");
    EXPECT_EQ(Pixel(x0 + 8 * 46 + 22, y0 + 43), Doom(DARKGRAY));
    EXPECT_EQ(Pixel(x0 + 8 * 46 + 23, y0 + 43), BACKGROUND);

    // Two prompts, the second longer than the minimum.
    const std::string longer(52, 'W');
    Script("key enter");
    Notify(-1, -1, "First line", longer.c_str());
    x0 = (Scr.ScrMaxX - 22 - 8 * 52) / 2;
    y0 = (Scr.ScrMaxY - 53) / 2;
    EXPECT_EQ(Text(x0 + 10, y0 + 8, 52, WHITE), "First line");
    EXPECT_EQ(Text(x0 + 10, y0 + 18, 52, WHITE), longer);
    EXPECT_EQ(Text(x0 + 10, y0 + 38, 52, YELLOW), "Press any key to continue...");
    EXPECT_EQ(Pixel(x0 + 8 * 52 + 22, y0 + 53), Doom(DARKGRAY));

    // Notify's minimum is 30 characters.
    Script("key esc");
    Notify(20, 30, "Hi", nullptr);
    // 20 + 8 × 30 + 22 = 282 is the right edge when the text is shorter than the 30-character
    // minimum.
    EXPECT_EQ(Pixel(20 + 8 * 30 + 22, 40), Doom(DARKGRAY));
    EXPECT_EQ(Pixel(20 + 8 * 30 + 23, 40), BACKGROUND);
    EXPECT_FALSE(ScriptRanOut());
}

TEST_F(Dialogs, DisplayMessageClearsTheScreenAndReturnsAtOnce)
{
    // The queued Enter stays in the queue, because DisplayMessage returns without reading keys.
    plat::headless::PushKey(0x1C0D);
    DisplayMessage(-1, -1, "Reading data for level %s...", "E1M1");
    EXPECT_TRUE(plat::KeyWaiting());  // nothing read
    const std::string text = "Reading data for level E1M1...";
    const int len = static_cast<int>(text.size());
    // The box is 8 × len + 40 wide and 40 high, centred, with its text at +20, +17; outside it the
    // screen is cleared to 0.
    const int x0 = (Scr.ScrMaxX - 40 - 8 * len) / 2, y0 = (Scr.ScrMaxY - 40) / 2;
    EXPECT_EQ(Text(x0 + 20, y0 + 17, len, BLACK), text);
    EXPECT_EQ(Pixel(x0 - 1, y0 + 20), 0);
    EXPECT_EQ(Pixel(5, 5), 0);
    EXPECT_EQ(Pixel(x0 + 8 * len + 40, y0 + 20), Doom(DARKGRAY));
    // Cut to 120 characters.
    const std::string huge(200, 'A');
    // Passing the string through "%s" keeps it from being read as a format.
    DisplayMessage(0, 0, "%s", huge.c_str());
    // 77 cells from x 20 end at x 636, the last whole cell on the 640-pixel screen.
    EXPECT_EQ(Text(20, 17, 77, BLACK), std::string(77, 'A'));
}

TEST_F(Dialogs, NotImplementedFitsEveryVideoMode)
{
    // 640 x 480: the box at (140, 220)-(500, 260).
    Script("key space");
    const int before = Beeps();
    NotImplemented();
    EXPECT_EQ(Beeps() - before, 1);
    // NotImplemented beeps once, at 640 Hz.
    EXPECT_EQ(plat::headless::LastToneHz(), 640);
    // The box is 360 wide, so on 640 × 480 it starts at (640 - 360) / 2 = 140, and at (1024 - 360)
    // / 2 = 332 on 1024 × 768.
    EXPECT_EQ(Pixel(140, 240), Doom(WHITE));
    EXPECT_EQ(Pixel(139, 240), BACKGROUND);
    EXPECT_EQ(Pixel(500, 240), Doom(DARKGRAY));
    EXPECT_EQ(Pixel(320, 260), Doom(DARKGRAY));
    EXPECT_EQ(Text(150, 230, 40, RED), "This function is not implemented... Yet!");
    EXPECT_EQ(Text(150, 245, 40, YELLOW), "Press any key to return to the editor...");

    // 1024 x 768: centred.
    OpenScreen(MODE_1024);
    Script("key space");
    NotImplemented();
    EXPECT_EQ(Pixel(332, 384), Doom(WHITE));
    EXPECT_EQ(Pixel(692, 384), Doom(DARKGRAY));
    EXPECT_EQ(Text(342, 374, 40, RED), "This function is not implemented... Yet!");

    // 320 x 200: the lines are broken to fit inside the screen.
    OpenScreen(MODE_320);
    Script("key space");
    NotImplemented();
    // On 320 × 200 the box spans the full width, 0..319, and is 60 high, so its top is (199 - 60 +
    // 1) / 2 = 70.
    EXPECT_EQ(Pixel(0, 100), Doom(WHITE));
    EXPECT_EQ(Pixel(319, 100), Doom(DARKGRAY));
    const int y0 = (199 - 60 + 1) / 2;
    EXPECT_EQ(Text(10, y0 + 10, 37, RED), "This function is not implemented...");
    EXPECT_EQ(Text(10, y0 + 20, 37, RED), "Yet!");
    EXPECT_EQ(Text(10, y0 + 35, 37, YELLOW), "Press any key to return to the");
    EXPECT_EQ(Text(10, y0 + 45, 37, YELLOW), "editor...");
    Shot("320x200_not_implemented");
    EXPECT_FALSE(ScriptRanOut());
}

} // namespace
