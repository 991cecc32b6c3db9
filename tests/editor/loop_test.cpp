// The editor loop driven by event scripts on a small level: clicks turned
// into keys, the pick-up delay, dragging on a grid, the selection box, edge
// scrolling, the wheel, the keyboard pointer and the state of one edit.
#include <unistd.h>

#include <cstdlib>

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

class Loop : public EditorScreen {
protected:
    void SetUp() override
    {
        EditorScreen::SetUp();
        TwoRooms();
    }
    // The pixel of map point (x, y) in the view the loop starts with (1:1
    // around the centre of the map's bounds), and script lines that put the
    // pointer there.
    static int X(int x) { return Prefs.ScrCenterX + x - (Lv().MapMinX + Lv().MapMaxX) / 2; }
    static int Y(int y) { return OriginRow() + (Lv().MapMinY + Lv().MapMaxY) / 2 - y; }
    static std::string At(int x, int y) { return Move(X(x), Y(y)); }
};

TEST(Clicks, MenuBarPositionsGiveTheirKeys)
{
    Scr.ScrMaxX = 639;
    struct Case {
        int x;
        uint16_t key, altkey;
        Bool wait;
    } cases[] = {
        {0, 0, plat::SHIFT_ALT, 0},      {11, 0, plat::SHIFT_ALT, 0},      {12, 0x2100, plat::SHIFT_ALT, 0},
        {59, 0x2100, plat::SHIFT_ALT, 0}, {60, 0x1200, plat::SHIFT_ALT, 0}, {171, 0x1F00, plat::SHIFT_ALT, 0},
        {200, 0x3200, plat::SHIFT_ALT, 0}, {250, 0x1700, plat::SHIFT_ALT, 0}, {300, 0x1800, plat::SHIFT_ALT, 0},
        {405, 0x2E00, plat::SHIFT_ALT, 0}, {406, 'V', 0, 1},                 {440, 'L', 0, 1},
        {479, 'S', 0, 1},                  {480, 'T', 0, 1},                 {510, 0x2200, plat::SHIFT_ALT, 1},
        {526, 0, plat::SHIFT_ALT, 0},      {595, 0, plat::SHIFT_ALT, 0},      {596, 0x2300, plat::SHIFT_ALT, 0},
        {639, 0x2300, plat::SHIFT_ALT, 0},
    };
    for (const Case &c : cases) {
        const ClickKey k = MenuBarClick(c.x);
        EXPECT_EQ(k.key, c.key) << c.x;
        if (k.key) {
            EXPECT_EQ(k.altkey, c.altkey) << c.x;
        }
        EXPECT_EQ(k.waitrelease, c.wait) << c.x;
    }
}

TEST(Clicks, MapClicksGiveTheirKeys)
{
    constexpr uint16_t SH = plat::SHIFT_LEFT, CAPS = plat::SHIFT_CAPS, CTRL = plat::SHIFT_CTRL,
                       ALT = plat::SHIFT_ALT;
    struct Case {
        int16_t mode;
        Bool drag, box;
        int16_t buttons;
        uint16_t shift;
        uint16_t key, altkey;
        Bool dropkey;
    } cases[] = {
        {KIND_VERTEX, 0, 0, 1, 0, 'M', 0, 0},
        {KIND_VERTEX, 0, 0, 1, SH, 0x5200, 0, 0},  // Shift+click inserts, never closing
        {KIND_VERTEX, 0, 0, 1, CAPS, 0x5200, 0, 0},
        {KIND_VERTEX, 0, 0, 1, ALT, 'M', 1, 0},    // a selection box
        {KIND_LINEDEF, 0, 0, 1, CTRL, '.', 0, 0},
        {KIND_VERTEX, 0, 0, 1, CTRL, 0, 0, 0},
        {KIND_VERTEX, 0, 0, 2, 0, 'D', 0, 0},
        {KIND_VERTEX, 1, 0, 2, 0, 0, 0, 0},        // a drag runs already
        {KIND_VERTEX, 0, 0, 2, SH, 0x5300, 0, 0},
        {KIND_VERTEX, 0, 0, 2, CTRL, 'O', 0, 0},
        {KIND_VERTEX, 0, 0, 3, 0, 0x5200, 0, 1},
        {KIND_VERTEX, 0, 0, 4, 0, 0x5200, 0, 1},
        {KIND_VERTEX, 0, 0, 0, 0, 0, 0, 0},        // a release ends nothing
        {KIND_VERTEX, 0, 1, 0, 0, 'M', 0, 0},      // ... a box
        {KIND_VERTEX, 1, 0, 0, 0, 'D', 0, 0},      // ... a drag
        {KIND_VERTEX, 1, 1, 0, 0, 'D', 0, 0},      // the drag wins
    };
    for (const Case &c : cases) {
        Prefs.EditMode = c.mode;
        Ses().DragObject = c.drag;
        Ses().StretchSelBox = c.box;
        const ClickKey k = MapClick(c.buttons, c.shift);
        EXPECT_EQ(k.key, c.key) << c.buttons << " " << c.shift;
        EXPECT_EQ(k.altkey, c.altkey) << c.buttons << " " << c.shift;
        EXPECT_EQ(k.dropkey, c.dropkey) << c.buttons << " " << c.shift;
    }
    Ses().DragObject = Ses().StretchSelBox = 0;
    Prefs.EditMode = KIND_VERTEX;
}

// The menu bar's buttons and the map's clicks reach their commands.
TEST_F(Loop, ClicksReachTheirCommands)
{
    Prefs.EditMode = KIND_VERTEX;
    EXPECT_FALSE(Run(Move(450, 8) + Press("left", 450, 8) + Release("left", 450, 8) + At(128, 128) +
                     Press("left", X(128), Y(128)) + Release("left", X(128), Y(128))));
    EXPECT_EQ(Prefs.EditMode, KIND_LINEDEF);
    // The click over LineDef 1 (3 -> 2, along y = 128) marked it.
    EXPECT_EQ(Numbers(Ses().Selected), std::vector<int16_t>{1});
    const int beeps = Beeps();
    EXPECT_FALSE(Run(Move(5, 8) + Press("left", 5, 8) + Release("left", 5, 8)));
    EXPECT_EQ(Beeps() - beeps, 1);
}

// Quick clicks, one after the other with nothing in between (a touchpad's
// taps), are each one click: ten Shift+clicks in Things mode insert ten
// Things, each where its click was.
TEST_F(Loop, QuickClicksAreNeverLost)
{
    Prefs.EditMode = KIND_THING;
    const int16_t before = Lv().NumThings;
    std::string script = At(64, 96) + "hold shift\n";
    for (int i = 0; i < 10; i++)
        script += "click left " + std::to_string(X(16 + 8 * i)) + " " + std::to_string(Y(96)) + "\n";
    script += "hold none\nwait 20\n";
    EXPECT_FALSE(Run(script));
    ASSERT_EQ(Lv().NumThings, before + 10);
    for (int i = 0; i < 10; i++)
        EXPECT_EQ(Lv().Things[before + i].xpos, 16 + 8 * i) << i;
}

// The pick-up delay is time: 0.15 s for the option's 100, however many
// cycles run meanwhile.  A mark shows which object is current.
TEST_F(Loop, PickupDelayIsMeasuredInTime)
{
    Prefs.PickupWait = 100;
    Prefs.EditMode = KIND_VERTEX;
    const int beeps = Beeps();
    EXPECT_FALSE(Run(At(256, 128) + "wait 100\nkey m\nwait 100\nkey m\n"));
    EXPECT_EQ(Beeps() - beeps, 1);  // the first mark found no current object
    EXPECT_EQ(Numbers(Ses().Selected), std::vector<int16_t>{5});
    // Without the delay the object is current at once.
    ForgetSelection(&Ses().Selected);
    Prefs.PickupWait = -1;
    EXPECT_FALSE(Run(At(0, 128) + "key m\n"));
    EXPECT_EQ(Numbers(Ses().Selected), std::vector<int16_t>{3});
}

// Shift freezes the current object while the pointer moves on.
TEST_F(Loop, ShiftKeepsTheCurrentObject)
{
    Prefs.EditMode = KIND_VERTEX;
    EXPECT_FALSE(Run(At(0, 0) + "hold shift\n" + At(128, 0) + At(256, 0)));
    EXPECT_EQ(Ses().Edit.CurObject, 0);
}

// A drag with the right button: the Vertex follows the pointer, its moves
// snapped to the grid; the reference is the Vertex itself.
TEST_F(Loop, DragOnAGrid)
{
    struct Case {
        int16_t grid;
        int dx, dy;  // pointer movement in pixels (1:1)
        Vertex expect;
    } cases[] = {
        {0, 13, -7, {269, 135}}, {16, 13, -7, {272, 128}}, {64, 13, -7, {256, 128}},
        {64, 40, 0, {320, 128}}, {8, -3, 5, {256, 120}},
    };
    for (const Case &c : cases) {
        TwoRooms();
        Prefs.EditMode = KIND_VERTEX;
        Prefs.InitialGrid = c.grid;
        const int x = X(256), y = Y(128);
        EXPECT_FALSE(Run(Move(x, y) + Press("right", x, y) + Move(x + c.dx / 2, y + c.dy / 2) +
                         Move(x + c.dx, y + c.dy) + Release("right", x + c.dx, y + c.dy)));
        EXPECT_EQ(Lv().Vertexes[5].x, c.expect.x) << c.grid << " " << c.dx;
        EXPECT_EQ(Lv().Vertexes[5].y, c.expect.y) << c.grid << " " << c.dy;
        EXPECT_FALSE(Ses().DragObject);
        EXPECT_EQ(GeometryModified(), c.expect.x != 256 || c.expect.y != 128);
        EXPECT_EQ(BrokenReferences(), "");
    }
}

// A LineDef dragged with the pointer: its two Vertices move, snapped steps.
TEST_F(Loop, DraggingALineDefMovesItsVertices)
{
    Prefs.EditMode = KIND_LINEDEF;
    Prefs.InitialGrid = 32;
    const int x = X(256), y = Y(64);
    EXPECT_FALSE(Run(Move(x, y) + Press("right", x, y) + Move(x + 40, y) + Release("right", x + 40, y)));
    EXPECT_EQ(Lv().Vertexes[4].x, 288);
    EXPECT_EQ(Lv().Vertexes[5].x, 288);
    EXPECT_EQ(Lv().Vertexes[4].y, 0);
    EXPECT_EQ(Lv().Vertexes[1].x, 128);
}

// Dropped onto another Vertex, the dragged one merges into it.
TEST_F(Loop, ADragThatEndsOnAVertexMergesThem)
{
    Prefs.EditMode = KIND_VERTEX;
    Opt.Expert = 1;
    // Two walls, the end of one dropped on the end of the other.
    MakeLevel({{0, 0}, {128, 0}, {0, 128}, {128, 128}}, {{0, 1, -1, -1}, {2, 3, -1, -1}}, 0);
    const int x = X(128), y = Y(128);
    EXPECT_FALSE(Run(Move(x, y) + Press("right", x, y) + Move(x, Y(0)) + Release("right", x, Y(0))));
    EXPECT_EQ(Lv().NumVertexes, 3);
    EXPECT_EQ(Lv().NumLineDefs, 2);
    EXPECT_EQ(Lv().LineDefs[1].end, 1);
    EXPECT_EQ(BrokenReferences(), "");
}

// Near the edge of the map's range a drag is held back, never wrapped and
// never refused with a notice at every step.
TEST_F(Loop, ADragStopsAtTheMapsRange)
{
    MakeLevel({{32700, 0}, {32750, 100}}, {{0, 1, -1, -1}}, 0);
    Prefs.EditMode = KIND_VERTEX;
    // Both selected, Vertex 0 dragged 200 pixels to the right: Vertex 1 can
    // go 17 units, so both do.
    const int x = X(32700), y = Y(0);
    EXPECT_FALSE(Run(At(32750, 100) + "key m\n" + At(32700, 0) + "key m\n" + Press("right", x, y) +
                     Move(x + 100, y) + Move(x + 200, y) + Release("right", x + 200, y)));
    EXPECT_EQ(Lv().Vertexes[0].x, 32717);
    EXPECT_EQ(Lv().Vertexes[1].x, 32767);
    EXPECT_TRUE(notices.empty());
}

// The box selects what its band shows: both corners converted alike.
TEST_F(Loop, SelectionBoxWithAlt)
{
    Prefs.EditMode = KIND_VERTEX;
    EXPECT_FALSE(Run(At(0, 128) + "hold alt\n" + Press("left", X(0), Y(128)) + "hold none\n" + At(60, 60) +
                     At(128, 0) + Release("left", X(128), Y(0))));
    EXPECT_FALSE(Ses().StretchSelBox);
    EXPECT_EQ(Numbers(Ses().Selected), (std::vector<int16_t>{3, 2, 1, 0}));
    // One pixel short at the top: the top Vertices stay out.
    ForgetSelection(&Ses().Selected);
    EXPECT_FALSE(Run(At(0, 127) + "hold alt\n" + Press("left", X(0), Y(127)) + "hold none\n" +
                     Release("left", X(128), Y(0))));
    EXPECT_EQ(Numbers(Ses().Selected), (std::vector<int16_t>{1, 0}));
}

// At a screen edge the map scrolls a step every 40 ms until the view's
// centre reaches the map's bounds; Scroll Lock stops it.
TEST_F(Loop, EdgeScrollingStopsAtTheBounds)
{
    EXPECT_FALSE(Run("key scrolllock\n" + Move(0, 200) + "wait 500\n" + Move(100, 200) + "key scrolllock\n"));
    EXPECT_EQ(Ses().OrigX, 128);
    EXPECT_FALSE(Run(Move(0, 200) + "wait 2000\n" + Move(100, 200)));
    // 128, 88, 48, 8: one step more (to -32) and no further.
    EXPECT_EQ(Ses().OrigX, -32);
    EXPECT_FALSE(Ses().Moving);
    // To the right a step every 40 ms: 0.1 s gives three.
    EXPECT_FALSE(Run(Move(Scr.ScrMaxX, 200) + "wait 100\n" + Move(100, 200)));
    EXPECT_GE(Ses().OrigX, 128 + 2 * 40);
    EXPECT_LE(Ses().OrigX, 128 + 4 * 40);
    EXPECT_EQ((Ses().OrigX - 128) % 40, 0);
}

// The wheel zooms about the pointer like '+' and '-'.
TEST_F(Loop, TheWheelZoomsAboutThePointer)
{
    const int mx = 0, my = 128;
    const std::string at = " " + std::to_string(X(mx)) + " " + std::to_string(Y(my)) + "\nwait 20\n";
    EXPECT_FALSE(Run("wheel up" + at + "wheel up\nwait 20\n"));
    EXPECT_EQ(Ses().Scale, 4.0f);
    EXPECT_EQ(ScreenToMapX(X(mx)), mx);
    EXPECT_EQ(ScreenToMapY(Y(my)), my);
    // 1:1, 1:2, 1:3, 1:4.
    EXPECT_FALSE(Run("wheel down" + at + "wheel down\nwait 20\nwheel down\nwait 20\n"));
    EXPECT_EQ(Ses().Scale, 0.25f);
    EXPECT_EQ(ScreenToMapX(X(mx)), mx);
    EXPECT_EQ(ScreenToMapY(Y(my)), my);
    // Over the panel it does nothing.
    EXPECT_FALSE(Run("wheel up 600 200\nwait 20\n"));
    EXPECT_EQ(Ses().Scale, 1.0f);
}

// Keys typed while the pointer rests on the status line are read there, as
// anywhere: a mode key works and Esc leaves.  (They used to stay unread
// until the pointer left, and a script that ended there never ended: the
// run is a child process that an alarm stops.)
TEST_F(Loop, KeysAreReadWhileThePointerRestsOnTheStatusLine)
{
    Prefs.EditMode = KIND_VERTEX;
    const int y = Scr.ScrMaxY - 5;
    EXPECT_EXIT(
        {
            alarm(20);
            const bool left = Run(Move(100, y) + "key t\n" + Move(120, y) + "key esc\n");
            std::exit(left && Prefs.EditMode == KIND_THING ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

// Without a mouse the arrow keys move the pointer, and picking follows it.
TEST_F(Loop, TheKeyboardAloneDrivesThePointer)
{
    plat::headless::SetMousePresent(false);
    CheckMouseDriver();
    Prefs.EditMode = KIND_VERTEX;
    // From (128, 64) three steps of 20 pixels down: (128, 4), Vertex 1 in reach.
    EXPECT_FALSE(Run("key down\nkey down\nkey down\nwait 20\nkey m\n"));
    EXPECT_EQ(Numbers(Ses().Selected), std::vector<int16_t>{1});
    EXPECT_EQ(ScreenToMapY(Scr.PointerY), 4);
}

// Each edit starts afresh: no drag, box, line drawing or scrolling left
// from the one before, the status boxes drawn anew.
TEST_F(Loop, AnEditStartsFromAFreshState)
{
    Ses().DragObject = Ses().StretchSelBox = Ses().EditType = Ses().Moving = 1;
    Ses().Edit.CurObject = 5;
    Ses().Edit.SelBoxX = 99;
    SelectObject(&Ses().Selected, 2);
    StartEdit(1, 1);
    EXPECT_FALSE(Ses().DragObject || Ses().StretchSelBox || Ses().EditType || Ses().Moving);
    EXPECT_EQ(Ses().Edit.CurObject, -1);
    EXPECT_EQ(Ses().Edit.SelBoxX, 0);
    EXPECT_EQ(Ses().Selected, nullptr);
    EXPECT_EQ(Ses().OrigX, 128);
    EXPECT_EQ(Ses().OrigY, 64);
}

// Bad option values: the grid becomes a power of two from 8 to 256, the
// grid colour a palette index, the scale 1:1 to 1:20.
TEST_F(Loop, OptionsOutOfRangeAreMadeSound)
{
    struct Case {
        int16_t grid, color, scale;
        int16_t egrid, ecolor;
        float escale;
    } cases[] = {
        {100, 300, 0, 64, 255, 1.0f}, {5, -4, 40, 8, 0, 1.0f / 20}, {-16, 15, 8, 0, 15, 1.0f / 8},
        {1000, 255, 3, 256, 255, 1.0f / 3},
    };
    for (const Case &c : cases) {
        Prefs.InitialGrid = c.grid;
        Prefs.GridColor = c.color;
        Prefs.InitialScale = c.scale;
        StartEdit(1, 1);
        EXPECT_EQ(Prefs.GridScale, c.egrid) << c.grid;
        EXPECT_EQ(Prefs.GridColor, c.ecolor) << c.color;
        EXPECT_EQ(Ses().Scale, c.escale) << c.scale;
        // Snapping and drawing work with them.
        UpdateScreen(Ses(), 1, 0);
    }
}

} // namespace
