// The painted mouse pointer on the headless screen.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/options.h"
#include "gfx/gfx.h"
#include "gfx/mouse.h"
#include "platform/headless.h"
#include "platform/platform.h"

namespace {

const char *const Image[16] = {
    "OO........", "OCO.......", "OCAO......", "OCAAO.....", "OCBAAO....", "OCBBAAO...",
    "OCBBBAAO..", "OCBBBBAAO.", "OCBBBAAAAO", "OCBCBAOOOO", "OCCOCAO...", "OCO.OCAO..",
    "OO..OCAO..", ".....OCAO.", ".....OCAO.", "......OO..",
};

class Mouse : public ::testing::Test {
protected:
    void SetUp() override
    {
        plat::headless::Select();
        Opt.VideoMode = 2;
        InitGfx();
        HideMousePointer();
        // The map area, as the editor's map view sets it.
        SetPointerShadeArea(0, 19, Scr.ScrMaxX - 186, Scr.ScrMaxY - 19);
        // A background where every pixel differs from its neighbours.
        uint8_t *p = plat::ScreenPixels();
        for (int i = 0; i < 640 * 480; i++)
            p[i] = static_cast<uint8_t>(1 + (i * 7 + i / 640) % 13);
    }
    void TearDown() override
    {
        plat::headless::SetHeldShift(0);
        ClearPointerShadeArea();
        TermGfx();
    }

    static uint8_t Px(int x, int y) { return plat::ScreenPixels()[y * 640 + x]; }
    static std::vector<uint8_t> Screen()
    {
        return std::vector<uint8_t>(plat::ScreenPixels(), plat::ScreenPixels() + 640 * 480);
    }
    // Checks the pointer image at (x, y) with shades a, b, c over bg.
    static void ExpectPointer(int x, int y, int a, int b, int c, const std::vector<uint8_t> &bg)
    {
        for (int r = 0; r < 16; r++)
            for (int k = 0; k < 10; k++) {
                if (x + k > 639 || y + r > 479)
                    continue;
                char m = Image[r][k];
                int want = m == 'O' ? 0 : m == 'A' ? a : m == 'B' ? b : m == 'C' ? c : bg[(y + r) * 640 + x + k];
                ASSERT_EQ(Px(x + k, y + r), want) << "row " << r << " col " << k;
            }
    }
};

TEST_F(Mouse, PointerIsPaintedAndHidingRestoresTheScreen)
{
    const std::vector<uint8_t> bg = Screen();
    plat::headless::SetMouse(500, 100, 0);  // over the panel
    ShowMousePointer();
    EXPECT_TRUE(Scr.MouseVisible);
    ExpectPointer(500, 100, 28, 255, 16, bg);
    HideMousePointer();
    EXPECT_FALSE(Scr.MouseVisible);
    EXPECT_EQ(Screen(), bg);
    // Visibility is a flag: two shows and one hide leave it hidden.
    ShowMousePointer();
    ShowMousePointer();
    HideMousePointer();
    EXPECT_EQ(Screen(), bg);
}

TEST_F(Mouse, ShadesFollowTheShiftKeysOverTheMapOnly)
{
    const std::vector<uint8_t> bg = Screen();
    struct Case {
        uint16_t shift;
        int a, b, c;
    } cases[] = {
        {0, 28, 255, 16},
        {plat::SHIFT_LEFT, 154, 159, 150},
        {plat::SHIFT_RIGHT, 154, 159, 150},
        {plat::SHIFT_CAPS, 154, 159, 150},
        {plat::SHIFT_CAPS | plat::SHIFT_CTRL, 154, 159, 150},
        {plat::SHIFT_CTRL, 195, 200, 202},
        {plat::SHIFT_CTRL | plat::SHIFT_ALT, 195, 200, 202},
        {plat::SHIFT_ALT, 214, 223, 218},
        {plat::SHIFT_SCROLL, 28, 255, 16},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.shift);
        plat::headless::SetHeldShift(c.shift);
        plat::headless::SetMouse(200, 200, 0);  // over the map
        ShowMousePointer();
        ExpectPointer(200, 200, c.a, c.b, c.c, bg);
        HideMousePointer();
        plat::headless::SetMouse(460, 200, 0);  // over the panel (x > 639 - 186)
        ShowMousePointer();
        ExpectPointer(460, 200, 28, 255, 16, bg);
        HideMousePointer();
        plat::headless::SetMouse(200, 10, 0);  // over the menu bar
        ShowMousePointer();
        ExpectPointer(200, 10, 28, 255, 16, bg);
        HideMousePointer();
    }
    EXPECT_EQ(Screen(), bg);
}

// Outside the editor no shade area is set: the shift keys change nothing.
TEST_F(Mouse, WithoutAShadeAreaTheShadesStayPlain)
{
    const std::vector<uint8_t> bg = Screen();
    ClearPointerShadeArea();
    plat::headless::SetHeldShift(plat::SHIFT_LEFT);
    plat::headless::SetMouse(200, 200, 0);
    ShowMousePointer();
    ExpectPointer(200, 200, 28, 255, 16, bg);
    HideMousePointer();
    EXPECT_EQ(Screen(), bg);
}

TEST_F(Mouse, RepaintsOnlyWhenSomethingChanged)
{
    const std::vector<uint8_t> bg = Screen();
    plat::headless::SetMouse(100, 100, 0);
    ShowMousePointer();
    // Scribble on the pointer: a repaint would paint over it.
    plat::ScreenPixels()[101 * 640 + 101] = 99;
    MouseMoved(100, 100);
    EXPECT_EQ(Px(101, 101), 99);
    Scr.ForceShow = 1;
    MouseMoved(100, 100);
    EXPECT_EQ(Px(101, 101), 16);
    EXPECT_FALSE(Scr.ForceShow);
    // Shift pressed alone, pointer still: repainted in the Shift colours.
    plat::headless::SetHeldShift(plat::SHIFT_LEFT);
    MouseMoved(100, 100);
    EXPECT_EQ(Px(101, 101), 150);
    plat::headless::SetHeldShift(0);
    // A move restores the old place and paints the new one.
    MouseMoved(300, 300);
    EXPECT_EQ(Scr.OldPointerX, 300);
    ExpectPointer(300, 300, 28, 255, 16, bg);
    EXPECT_EQ(Px(100, 100), bg[100 * 640 + 100]);
    HideMousePointer();
    // While hidden nothing is painted.
    MouseMoved(50, 50);
    EXPECT_EQ(Screen(), bg);
}

TEST_F(Mouse, AtTheRightEdgeTheSavedRectangleMovesLeft)
{
    const std::vector<uint8_t> bg = Screen();
    const int x = Scr.ScrMaxX - 3;
    plat::headless::SetMouse(x, 470, 0);  // also past the bottom edge
    ShowMousePointer();
    ExpectPointer(x, 470, 28, 255, 16, bg);
    // Pixels left of the pointer inside the saved rectangle are untouched.
    EXPECT_EQ(Px(Scr.ScrMaxX - 9, 470), bg[470 * 640 + Scr.ScrMaxX - 9]);
    HideMousePointer();
    EXPECT_EQ(Screen(), bg);
    // Moving along the edge restores each place.
    ShowMousePointer();
    MouseMoved(Scr.ScrMaxX, 0);
    MouseMoved(Scr.ScrMaxX - 5, 479);
    MouseMoved(0, 0);
    HideMousePointer();
    EXPECT_EQ(Screen(), bg);
}

TEST_F(Mouse, PointerIgnoresTheCallersViewportAndWriteMode)
{
    const std::vector<uint8_t> bg = Screen();
    setviewport(0, 18, 453, 460, 1);
    setwritemode(XOR_PUT);
    setcolor(77);
    plat::headless::SetMouse(100, 100, 0);
    ShowMousePointer();
    ExpectPointer(100, 100, 28, 255, 16, bg);
    HideMousePointer();
    EXPECT_EQ(Screen(), bg);
    EXPECT_EQ(getcolor(), 77);
    viewporttype vp;
    getviewsettings(&vp);
    EXPECT_EQ(vp.top, 18);
}

TEST_F(Mouse, InBoxCountsTheEdges)
{
    struct Case {
        int x, y;
        Bool in;
    } cases[] = {{10, 20, 1}, {30, 40, 1}, {20, 30, 1}, {9, 20, 0}, {31, 40, 0}, {10, 19, 0}, {30, 41, 0}};
    for (const Case &c : cases) {
        plat::headless::SetMouse(c.x, c.y, 0);
        EXPECT_EQ(InBox(10, 20, 30, 40), c.in) << c.x << "," << c.y;
    }
}

TEST_F(Mouse, CoordinatesLimitsAndDriverDetection)
{
    SetMouseCoords(123, 45);
    int16_t x, y, b;
    GetMouseCoords(&x, &y, &b);
    EXPECT_EQ(x, 123);
    EXPECT_EQ(y, 45);
    EXPECT_EQ(b, 0);
    EXPECT_TRUE(Scr.MouseVisible);  // SetMouseCoords shows the pointer
    HideMousePointer();
    GetMouseCoords(nullptr, nullptr, nullptr);
    plat::MouseSetRangeX(0, 100);
    plat::MouseSetRangeY(0, 100);
    plat::headless::SetMouse(600, 400, 0);
    GetMouseCoords(&x, &y, nullptr);
    EXPECT_EQ(x, 100);
    EXPECT_EQ(y, 100);
    ResetMouseLimits();
    plat::headless::SetMouse(600, 400, 0);
    GetMouseCoords(&x, &y, nullptr);
    EXPECT_EQ(x, 600);
    EXPECT_EQ(y, 400);

    CheckMouseDriver();
    EXPECT_EQ(Scr.UseMouse, 1);
    plat::headless::SetMousePresent(false);
    CheckMouseDriver();
    EXPECT_EQ(Scr.UseMouse, 0);
}

TEST_F(Mouse, WaitForResetFollowsTheMouseUntilReleased)
{
    plat::headless::SetMouse(50, 60, 0);
    ShowMousePointer();
    WaitForReset();  // no button: returns at once
    EXPECT_EQ(Scr.OldPointerX, 50);

    std::string err;
    ASSERT_TRUE(plat::headless::Feed("press left 70 80\nmove 90 100\nrelease left 110 120\n", &err)) << err;
    int16_t b;
    GetMouseCoords(nullptr, nullptr, &b);
    EXPECT_EQ(b, plat::MOUSE_LEFT);
    WaitForReset();
    EXPECT_EQ(Scr.OldPointerX, 110);
    EXPECT_EQ(Scr.OldPointerY, 120);
    HideMousePointer();
}

} // namespace
