// The editor's key dispatcher on a small level: zoom and grid steps, the
// mode changes with the selection carried over, jumps to objects, leaving
// with and without changes, and the keys that refuse.
#include <cmath>

#include "core/options.h"
#include "editor/edit/loop.h"
#include "editor/input/commands.h"
#include "editor/session/session.h"
#include "editor/view/mapview.h"
#include "editor_screen.h"
#include "gfx/gfx.h"
#include "gfx/mouse.h"
#include "platform/headless.h"
#include "platform/platform.h"

using namespace edittest;

namespace {

constexpr uint16_t ALT = plat::SHIFT_ALT, SHIFT = plat::SHIFT_LEFT;

class Commands : public EditorScreen {
protected:
    void SetUp() override
    {
        EditorScreen::SetUp();
        TwoRooms();
        StartEdit(1, 1);
    }
    static void Script(const std::string &text)
    {
        std::string err;
        ASSERT_TRUE(plat::headless::Feed(text, &err)) << err;
    }
    static std::string ScaleText()
    {
        return Ses().Scale < 1.0f ? "1:" + std::to_string(static_cast<int>(1.0f / Ses().Scale + 0.5f))
                            : std::to_string(static_cast<int>(Ses().Scale)) + ":1";
    }
};

TEST_F(Commands, ZoomStepsStopAtTheirLimits)
{
    struct Case {
        float from;
        uint16_t key;
        std::vector<std::string> steps;  // the scale after each press
        int beeps;
    } cases[] = {
        {1.0f / 8, '-', {"1:9", "1:10", "1:11", "1:12", "1:13", "1:14", "1:15", "1:16", "1:17", "1:18", "1:19", "1:20",
                         "1:21", "1:21"},
         1},
        {1.0f / 3, '+', {"1:2", "1:1", "2:1", "4:1", "4:1"}, 1},
        {1.0f, '=', {"2:1"}, 0},
        {2.0f, '_', {"1:1", "1:2"}, 0},
    };
    for (const Case &c : cases) {
        Ses().Scale = c.from;
        const int beeps = Beeps();
        std::vector<std::string> got;
        for (size_t i = 0; i < c.steps.size(); i++) {
            Key(c.key);
            got.push_back(ScaleText());
        }
        EXPECT_EQ(got, c.steps) << c.key;
        EXPECT_EQ(Beeps() - beeps, c.beeps) << c.key;
    }
}

// The map point under the pointer stays under it while zooming.
TEST_F(Commands, ZoomKeepsThePointUnderThePointer)
{
    Scr.PointerX = 300;
    Scr.PointerY = 120;
    const int mx = ScreenToMapX(Scr.PointerX), my = ScreenToMapY(Scr.PointerY);
    for (uint16_t key : {'+', '+', '-', '-', '-', '-', '-'}) {
        Key(key);
        EXPECT_NEAR(ScreenToMapX(Scr.PointerX), mx, 1.0 / Ses().Scale + 1) << ScaleText();
        EXPECT_NEAR(ScreenToMapY(Scr.PointerY), my, 1.0 / Ses().Scale + 1) << ScaleText();
    }
}

TEST_F(Commands, AltDigitsSetTheScaleAroundThePointer)
{
    struct Case {
        uint16_t key, shift;
        const char *scale;
    } cases[] = {{0x7A00, ALT, "1:3"}, {0x7A00, ALT | SHIFT, "1:13"}, {0x8100, ALT, "1:10"}, {0x7800, ALT, "1:1"}};
    for (const Case &c : cases) {
        plat::headless::SetMouse(100, 100, 0);
        const int mx = ScreenToMapX(100), my = ScreenToMapY(100);
        const int beeps = Beeps();
        Key(c.key, c.shift);
        EXPECT_EQ(ScaleText(), c.scale);
        // The point that was under the pointer is now the view's centre.
        EXPECT_EQ(Ses().OrigX, mx);
        EXPECT_EQ(Ses().OrigY, my);
        EXPECT_EQ(Beeps(), beeps);
    }
}

TEST_F(Commands, GridStepsGoDownOrUpThenOff)
{
    std::vector<int> down, up;
    Prefs.GridScale = 0;
    for (int i = 0; i < 7; i++) {
        Key('g');
        down.push_back(Prefs.GridScale);
    }
    for (int i = 0; i < 7; i++) {
        Key('G', SHIFT);
        up.push_back(Prefs.GridScale);
    }
    EXPECT_EQ(down, (std::vector<int>{256, 128, 64, 32, 16, 8, 0}));
    EXPECT_EQ(up, (std::vector<int>{8, 16, 32, 64, 128, 256, 0}));
    Prefs.GridScale = 64;
    Key('h');
    EXPECT_EQ(Prefs.GridScale, 0);
}

TEST_F(Commands, ModeChangesCarryTheSelection)
{
    struct Case {
        int16_t from;
        std::vector<int16_t> selected;
        uint16_t key;
        int16_t to;
        std::vector<int16_t> expect;  // front first
    } cases[] = {
        {KIND_SECTOR, {0, 1}, 'l', KIND_LINEDEF, {6, 5, 4, 3, 2, 1, 0}},  // the shared LineDef once
        {KIND_SECTOR, {1}, 'l', KIND_LINEDEF, {6, 5, 4, 2}},
        {KIND_LINEDEF, {0, 1}, 'v', KIND_VERTEX, {3, 2, 0}},
        {KIND_LINEDEF, {0, 1, 2, 3}, 's', KIND_SECTOR, {0}},
        {KIND_LINEDEF, {4, 5}, 's', KIND_SECTOR, {}},
        {KIND_VERTEX, {0, 1, 2, 3}, 'l', KIND_LINEDEF, {3, 2, 1, 0}},
        {KIND_VERTEX, {1, 2}, 9, KIND_LINEDEF, {2}},           // Tab: Vertexes -> LineDefs
        {KIND_THING, {0}, 'v', KIND_VERTEX, {}},
        {KIND_VERTEX, {0, 1}, 'v', KIND_VERTEX, {}},           // the same mode forgets
        {KIND_SECTOR, {0}, 0x0F00, KIND_LINEDEF, {3, 2, 1, 0}},  // Shift+Tab: Sectors -> LineDefs
        {KIND_THING, {0}, 9, KIND_VERTEX, {}},
        {KIND_LINEDEF, {2}, 9, KIND_SECTOR, {}},
        {KIND_SECTOR, {0}, 9, KIND_THING, {}},
    };
    for (const Case &c : cases) {
        Prefs.EditMode = c.from;
        ForgetSelection(&Ses().Selected);
        for (int16_t n : c.selected)
            SelectObject(&Ses().Selected, n);
        Ses().Edit.CurObject = 3;
        Ses().DragObject = Ses().StretchSelBox = Ses().EditType = 1;
        Key(c.key, c.key == 0x0F00 ? SHIFT : 0);
        EXPECT_EQ(Prefs.EditMode, c.to) << c.from << " " << c.key;
        EXPECT_EQ(Numbers(Ses().Selected), c.expect) << c.from << " " << c.key;
        EXPECT_EQ(Ses().Edit.CurObject, 0);
        EXPECT_FALSE(Ses().DragObject || Ses().StretchSelBox || Ses().EditType);
    }
}

TEST_F(Commands, AModeWithoutObjectsHasNoCurrentObject)
{
    ClearLevel();
    MakeLevel({{0, 0}, {64, 0}}, {{0, 1, -1, -1}}, 0);
    Key('t');
    EXPECT_EQ(Prefs.EditMode, KIND_THING);
    EXPECT_EQ(Ses().Edit.CurObject, -1);
    // A jump has no number to ask for: it beeps and leaves the next key alone.
    Script("key esc\n");
    const int beeps = Beeps();
    Key('j');
    EXPECT_EQ(Beeps() - beeps, 1);
    EXPECT_TRUE(plat::KeyWaiting());
    plat::ReadKey();
    Key('s');
    EXPECT_EQ(Ses().Edit.CurObject, -1);
}

TEST_F(Commands, JumpsGoToTheObjectOrWrapWithoutMoving)
{
    Prefs.EditMode = KIND_VERTEX;
    Ses().Edit.CurObject = -1;
    Key('n');
    EXPECT_EQ(Ses().Edit.CurObject, 0);
    // The view is centred on the Vertex and the pointer rests on it.
    EXPECT_EQ(Ses().OrigX, 0);
    EXPECT_EQ(Ses().OrigY, 0);
    EXPECT_EQ(ScreenToMapX(Scr.PointerX), 0);
    EXPECT_EQ(ScreenToMapY(Scr.PointerY), 0);
    Key('>');
    EXPECT_EQ(Ses().Edit.CurObject, 1);
    EXPECT_EQ(Ses().OrigX, 128);
    Ses().Edit.CurObject = 5;
    Key('n');  // past the last: the first, the view stays
    EXPECT_EQ(Ses().Edit.CurObject, 0);
    EXPECT_EQ(Ses().OrigX, 128);
    Key('p');  // before the first: the last, the view stays
    EXPECT_EQ(Ses().Edit.CurObject, 5);
    EXPECT_EQ(Ses().OrigX, 128);
    Key('<');
    EXPECT_EQ(Ses().Edit.CurObject, 4);
    EXPECT_EQ(Ses().OrigX, 256);
    EXPECT_EQ(Ses().OrigY, 0);
}

// At 4:1 a Thing lying at the centre keeps the scale; the pointer is on it.
TEST_F(Commands, GoToObjectZoomsOutOnlyWhenTheObjectIsNotUnderThePointer)
{
    Ses().Scale = 4.0f;
    GoToObject(KIND_THING, 1);
    EXPECT_EQ(Ses().Scale, 4.0f);
    EXPECT_EQ(Ses().OrigX, 192);
    Ses().Scale = 1.0f;
    GoToObject(KIND_SECTOR, 0);
    EXPECT_EQ(Ses().Scale, 1.0f);
    EXPECT_EQ(Ses().OrigX, 64);
    EXPECT_EQ(Ses().OrigY, 64);
}

TEST_F(Commands, LeavingWithAndWithoutChanges)
{
    struct Case {
        uint16_t key;
        Bool changes;
        const char *answers;  // script keys for the dialogs
        bool leaves;
    } cases[] = {
        {'q', 0, "", true},
        {27, 0, "", true},
        {27, 1, "key n\n", false},
        {27, 1, "key space\n", false},
        {27, 1, "key y\n", true},
        {'Q', 1, "key esc\n", false},  // no file name: nothing saved, the editor stays
    };
    for (const Case &c : cases) {
        Ses().Edit.Leave = 0;
        StartHistory(c.changes != 0);
        SelectObject(&Ses().Selected, 1);
        Script(c.answers);
        Key(c.key);
        EXPECT_EQ(Ses().Edit.Leave != 0, c.leaves) << c.key << " " << c.answers;
        EXPECT_TRUE(plat::headless::ScriptDone()) << c.key << " " << c.answers;
        EXPECT_EQ(Ses().Selected, nullptr);  // forgotten in every case
    }
}

// Esc ends a running drag, else a running box, before it would leave.
TEST_F(Commands, EscEndsADragThenABoxThenTheEdit)
{
    Ses().DragObject = 1;
    Ses().StretchSelBox = 1;
    Key(27);
    EXPECT_FALSE(Ses().DragObject);
    EXPECT_TRUE(Ses().StretchSelBox);
    EXPECT_FALSE(Ses().Edit.Leave);
    Key(27);
    EXPECT_FALSE(Ses().StretchSelBox);
    EXPECT_FALSE(Ses().Edit.Leave);
    Key(27);
    EXPECT_TRUE(Ses().Edit.Leave);
}

// Commands that need a current object beep without one; keys that no
// command takes beep; the Alt commands that act themselves are silent.
TEST_F(Commands, KeysWithoutACommandBeep)
{
    struct Case {
        uint16_t key, shift;
        int beeps;
    } cases[] = {
        {0x3E00, 0, 1},    // F4: Vertices have no field to find
        {'o', 0, 1},       // copy without a current object
        {0x1C0D, 0, 1},    // Enter likewise
        {0x5300, 0, 1},    // Delete likewise
        {6, 0, 1},         // Ctrl+F outside LineDefs mode
        {'f', 0, 1},
        {'m', 0, 1},       // mark without a current object
        {0x2200, ALT, 0},  // Alt+G
        {0x2000, ALT, 0},  // Alt+D
        {0x1900, ALT, 0},  // Alt+P
        {0x2D00, ALT, 1},  // Alt+X: no such command
        {'z', 0, 1},
    };
    Prefs.EditMode = KIND_VERTEX;
    Prefs.PickupWait = 100;
    for (const Case &c : cases) {
        Ses().Edit.CurObject = -1;
        const int beeps = Beeps();
        Key(c.key, c.shift);
        EXPECT_EQ(Beeps() - beeps, c.beeps) << std::hex << c.key;
    }
    EXPECT_EQ(Prefs.HideGrid, 1);
    EXPECT_EQ(Prefs.DraftMode, 1);
    EXPECT_EQ(Ses().pickupwait, 100);
}

TEST_F(Commands, ArrowKeysMoveThePointerWithinTheScreen)
{
    Scr.PointerX = 10;
    Scr.PointerY = 30;
    const int beeps = Beeps();
    Key(0x4B00);  // left: would leave the screen
    EXPECT_EQ(Beeps() - beeps, 1);
    EXPECT_EQ(Scr.PointerX, 10);
    Key(0x4800);
    EXPECT_EQ(Scr.PointerY, 10);
    Key(' ');
    Key(0x4B00);
    EXPECT_EQ(Scr.PointerX, 9);
    EXPECT_EQ(Prefs.MoveSpeed, 1);
    int16_t x, y;
    GetMouseCoords(&x, &y, nullptr);
    EXPECT_EQ(x, 9);
    EXPECT_EQ(y, 10);
}

// With no current object, F8 and Alt+I select nothing for the operation
// (selecting object -1 would be fatal); the operation's notice is answered.
TEST_F(Commands, MiscOperationsWithoutACurrentObject)
{
    for (uint16_t key : {uint16_t{0x4200}, uint16_t{0x1700}}) {
        Ses().Edit.CurObject = -1;
        Script("key esc\n");
        Key(key, key == 0x1700 ? ALT : 0);
        EXPECT_EQ(Ses().Selected, nullptr);
        EXPECT_TRUE(plat::headless::ScriptDone());
    }
    // With one, it stands in for the selection during the call only.
    Ses().Edit.CurObject = 2;
    Script("key esc\n");
    Key(0x4200);
    EXPECT_EQ(Ses().Selected, nullptr);
    EXPECT_EQ(Ses().Edit.CurObject, -1);
}

TEST_F(Commands, DeletingAsksExceptInThingsMode)
{
    Prefs.EditMode = KIND_THING;
    Ses().Edit.CurObject = 1;
    Key(0x5300);
    EXPECT_EQ(Lv().NumThings, 1);
    EXPECT_EQ(Ses().Edit.CurObject, -1);
    Prefs.EditMode = KIND_VERTEX;
    Ses().Edit.CurObject = 4;
    Script("key n\n");
    Key(0x5300);
    EXPECT_EQ(Lv().NumVertexes, 6);
    EXPECT_TRUE(plat::headless::ScriptDone());
    Script("key y\n");
    Key(0x5300);
    EXPECT_EQ(Lv().NumVertexes, 5);
    EXPECT_EQ(Lv().NumLineDefs, 5);  // with the two LineDefs of Vertex 4
    EXPECT_EQ(Ses().Edit.CurObject, -1);
}

// The menus of the menu bar: an item's key goes on through the tables.
TEST_F(Commands, PullDownMenusGiveTheKeysOfTheirItems)
{
    // Modes: "Things".
    Prefs.EditMode = KIND_VERTEX;
    Script("key enter\n");
    Key(0x3200, ALT);
    EXPECT_EQ(Prefs.EditMode, KIND_THING);
    // File: "Print" asks for the picture's width first; Esc there prints
    // nothing, silently.
    int beeps = Beeps();
    Script("key down\nkey down\nkey enter\nkey esc\n");
    Key(0x2100, ALT);
    EXPECT_EQ(Beeps() - beeps, 0);
    EXPECT_TRUE(plat::headless::ScriptDone());
    // Search: "Find/Change" shows the fields of the mode (Esc leaves them),
    // "Repeat last find" beeps when nothing was found before.
    Prefs.EditMode = KIND_LINEDEF;
    Script("key f\nkey esc\n");
    Key(0x1F00, ALT);
    EXPECT_TRUE(plat::headless::ScriptDone());
    beeps = Beeps();
    Script("key r\n");
    Key(0x1F00, ALT);
    EXPECT_EQ(Beeps() - beeps, 1);
    // Edit: three items in Vertexes mode (the last is Delete, which beeps
    // without a current object), four in the others (the last: Preferences,
    // whose menu Esc leaves without a beep).
    Prefs.EditMode = KIND_VERTEX;
    Ses().Edit.CurObject = -1;
    beeps = Beeps();
    Script("key up\nkey enter\n");
    Key(0x1200, ALT);
    EXPECT_EQ(Beeps() - beeps, 1);
    EXPECT_TRUE(plat::headless::ScriptDone());
    Prefs.EditMode = KIND_LINEDEF;
    beeps = Beeps();
    Script("key up\nkey enter\nkey esc\n");
    Key(0x1200, ALT);
    EXPECT_EQ(Beeps() - beeps, 0);
    EXPECT_TRUE(plat::headless::ScriptDone());
    // Search: "Jump to object..." asks for a number (a notice for now).
    Script("key j\nkey esc\n");
    Key(0x1F00, ALT);
    EXPECT_TRUE(plat::headless::ScriptDone());
    // A cancelled menu does nothing.
    beeps = Beeps();
    Script("key esc\n");
    Key(0x2300, ALT);
    EXPECT_EQ(Beeps() - beeps, 0);
}

TEST_F(Commands, MarkTogglesAndTheBoxSelectsWhatItSpans)
{
    Prefs.EditMode = KIND_VERTEX;
    Ses().Edit.CurObject = 2;
    Key('m');
    EXPECT_EQ(Numbers(Ses().Selected), std::vector<int16_t>{2});
    Key('m');
    EXPECT_EQ(Ses().Selected, nullptr);
    // A box from Vertex 3's pixel to Vertex 1's pixel: both corners count.
    Ses().Scale = 1.0f;
    SetViewOrigin(128, 64);
    Scr.PointerX = static_cast<int16_t>(ScreenX(0));
    Scr.PointerY = static_cast<int16_t>(ScreenY(128));
    Key('M', SHIFT);
    EXPECT_TRUE(Ses().StretchSelBox);
    Scr.PointerX = static_cast<int16_t>(ScreenX(128));
    Scr.PointerY = static_cast<int16_t>(ScreenY(0));
    Key('m');
    EXPECT_FALSE(Ses().StretchSelBox);
    EXPECT_EQ(Numbers(Ses().Selected), (std::vector<int16_t>{3, 2, 1, 0}));
    EXPECT_EQ(Ses().Edit.CurObject, 3);
    // Additive: the old selection stays beside the new one.
    Prefs.AdditiveSelBox = 1;
    Scr.PointerX = static_cast<int16_t>(ScreenX(250));
    Scr.PointerY = static_cast<int16_t>(ScreenY(130));
    Key('M', SHIFT);
    Scr.PointerX = static_cast<int16_t>(ScreenX(260));
    Scr.PointerY = static_cast<int16_t>(ScreenY(120));
    Key('m');
    EXPECT_EQ(Numbers(Ses().Selected), (std::vector<int16_t>{0, 1, 2, 3, 5}));
}

} // namespace
