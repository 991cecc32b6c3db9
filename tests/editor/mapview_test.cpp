// The editor's map view on the headless screen: its place on the screen,
// the map/screen conversions and drawing in map coordinates.
#include <gtest/gtest.h>

#include "core/options.h"
#include "editor/session/session.h"
#include "editor/view/mapview.h"
#include "gfx/gfx.h"
#include "gfx/mouse.h"
#include "platform/headless.h"
#include "platform/platform.h"

namespace {

class MapView : public ::testing::Test {
protected:
    void SetUp() override
    {
        plat::headless::Select();
        Opt.VideoMode = 2;
        InitGfx();
        SetMapViewArea();
        HideMousePointer();
        ClearScreen();
    }
    void TearDown() override
    {
        plat::headless::SetHeldShift(0);
        ClearPointerShadeArea();
        TermGfx();
    }

    static uint8_t Px(int x, int y) { return plat::ScreenPixels()[y * plat::ScreenWidth() + x]; }
    static int C(int logical) { return TranslateToDoomColor(logical); }
};

// The map area is the screen less the 18-pixel menu bar, the 185-pixel
// panel and the status line; the pointer shows the shift keys over it.
TEST_F(MapView, TheMapAreaLiesBetweenMenuBarPanelAndStatusLine)
{
    EXPECT_EQ(Prefs.ScrCenterX, (639 - 185) / 2);
    EXPECT_EQ(Prefs.ScrCenterY, (479 - 18) / 2 + 18);
    plat::headless::SetHeldShift(plat::SHIFT_LEFT);
    struct Case {
        int x, y;
        bool shaded;
    } cases[] = {{0, 19, true}, {453, 460, true}, {454, 200, false}, {200, 18, false}, {200, 461, false}};
    for (const Case &c : cases) {
        plat::headless::SetMouse(c.x, c.y, 0);
        ShowMousePointer();
        // Row 2, column 2 of the pointer is an A pixel: 154 with Shift, 28 plain.
        EXPECT_EQ(Px(c.x + 2, c.y + 2), c.shaded ? 154 : 28) << c.x << "," << c.y;
        HideMousePointer();
    }
}

TEST_F(MapView, MapToScreenTruncatesAndNeverWraps)
{
    Ses().Scale = 0.5f;
    Ses().OrigX = 100;
    Ses().OrigY = 50;
    Prefs.ScrCenterX = 227;
    EXPECT_EQ(MapToScreenX(101), 227);
    EXPECT_EQ(MapToScreenX(99), 227);
    EXPECT_EQ(MapToScreenX(104), 229);
    EXPECT_EQ(MapToScreenY(48), Prefs.ScrCenterY + 1);  // map y grows upward
    // The difference is taken in 32 bits: a point across the map lies far
    // off the screen (in 16 bits 60000 would wrap to -5536, onto it).
    Ses().Scale = 1.0f;
    Ses().OrigX = -30000;
    EXPECT_EQ(MapToScreenX(30000), 227 + 60000);
    // Back from the screen: the 19 against the map viewport's 18.
    Ses().Scale = 2.0f;
    Ses().OrigX = 10;
    Ses().OrigY = 20;
    EXPECT_EQ(ScreenToMapX(227 + 9), 10 + 4);
    EXPECT_EQ(ScreenToMapY(Prefs.ScrCenterY), 20 + 9);
}

TEST_F(MapView, MapDiscKeepsItsRadiusWhenZoomedIn)
{
    struct Case {
        float scale;
        int pixels;
    } cases[] = {{1.0f, 10}, {2.0f, 10}, {4.0f, 10}, {0.25f, 2}};
    for (const Case &c : cases) {
        ClearScreen();
        Ses().Scale = c.scale;
        Ses().OrigX = Ses().OrigY = 0;
        SetColor(YELLOW);
        setfillstyle(SOLID_FILL, C(YELLOW));
        DrawMapCircle(Ses(), 0, 0, 10);
        int left = Prefs.ScrCenterX, right = Prefs.ScrCenterX, top = Prefs.ScrCenterY;
        while (Px(left - 1, Prefs.ScrCenterY) != 0)
            left--;
        while (Px(right + 1, Prefs.ScrCenterY) != 0)
            right++;
        while (Px(Prefs.ScrCenterX, top - 1) != 0)
            top--;
        EXPECT_EQ(Prefs.ScrCenterX - left, c.pixels) << c.scale;
        EXPECT_EQ(right - Prefs.ScrCenterX, c.pixels) << c.scale;
        EXPECT_EQ(Prefs.ScrCenterY - top, c.pixels) << c.scale;
    }
}

} // namespace
