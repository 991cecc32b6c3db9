// A test card of the editor's screen, drawn through the graphics layer and
// the map view with freedoom1's palette:
// written as PNG by the headless backend, and shown in a real SDL window
// under Xvfb, screenshotted with ImageMagick's import.  Both pictures are
// compared with the framebuffer pixel by pixel.
//
// ZOVEK_TESTCARD_DIR keeps the PNG files there (to look at them).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "core/options.h"
#include "editor/session/session.h"
#include "editor/view/mapview.h"
#include "gfx/gfx.h"
#include "gfx/mouse.h"
#include "level/geometry.h"
#include "platform/headless.h"
#include "platform/platform.h"
#include "support/paths.h"
#include "support/png_read.h"
#include "wad/wads.h"

namespace {

void DrawTestCard()
{
    HideMousePointer();
    ClearScreen();
    const int16_t cx = Prefs.ScrCenterX, cy = Prefs.ScrCenterY, ox = Ses().OrigX, oy = Ses().OrigY;
    const float sc = Ses().Scale;

    // Menu bar and status line.
    DrawScreenBox3D(0, 0, 410, 16);
    SetColor(WHITE);
    DrawScreenText(20, 4, "File  Edit  Search  Modes  Misc  Objects  Check");
    DrawScreenText(20, 6, "_     _     _       _       _    _        _    ");
    DrawScreenBox3D(0, Scr.ScrMaxY - 17, Scr.ScrMaxX, Scr.ScrMaxY);
    SetColor(BLACK);
    DrawScreenText(5, Scr.ScrMaxY - 12, "ZOVEK test card  %dx%d  \x1E up  \x1F down  \xFB checked", Scr.ScrMaxX + 1,
                   Scr.ScrMaxY + 1);

    // All 256 palette colours, framed like the colour picker's cells.
    DrawScreenBoxHollow(8, 24, 8 + 16 * 10 + 10, 24 + 16 * 10 + 10);
    for (int r = 0; r < 16; r++)
        for (int c = 0; c < 16; c++) {
            setcolor(16 * r + c);
            DrawScreenBox(14 + 10 * c, 30 + 10 * r, 14 + 10 * c + 9, 30 + 10 * r + 9);
            DrawScreenRect(14 + 10 * c, 30 + 10 * r, 14 + 10 * c + 9, 30 + 10 * r + 9, LIGHTGRAY);
        }

    // Text: every printable character of the font, and the logical colours.
    SetColor(WHITE);
    DrawScreenText(8, 410, " !\"#$%%&'()*+,-./0123456789:;<=>?@ABCDEFGHIJKLMNOPQRSTUVWXYZ");
    DrawScreenText(-1, -1, "[\\]^_`abcdefghijklmnopqrstuvwxyz{|}~ \x1E\x1F\xFB \xB0\xB1\xDB \xC9\xCD\xBB");
    for (int c = 1; c < 16; c++) {
        SetColor(c);
        DrawScreenText(8 + 28 * (c - 1), 436, "%2d", c);
    }

    // Map lines and discs in a clipped map view.
    setviewport(186, 24, Scr.ScrMaxX - 190, 300, 1);
    SetColor(DARKGRAY);
    DrawScreenBox(0, 0, Scr.ScrMaxX - 190 - 186, 300 - 24);
    Prefs.ScrCenterX = (Scr.ScrMaxX - 190 - 186) / 2;
    Prefs.ScrCenterY = (300 - 24) / 2;
    Ses().OrigX = 0;
    Ses().OrigY = 0;
    Ses().Scale = 0.5f;
    SetColor(WHITE);
    const int pts[][2] = {{-300, -200}, {300, -200}, {300, 200}, {-300, 200}};
    for (int i = 0; i < 4; i++)
        DrawMapLine(Ses(), pts[i][0], pts[i][1], pts[(i + 1) % 4][0], pts[(i + 1) % 4][1]);
    SetColor(LIGHTRED);
    for (int a = 0; a < 360; a += 15) {
        int16_t x = 260, y = 0;
        RotateAndScaleCoords(&x, &y, a * 3.14159265358979 / 180.0, 1.0);
        DrawMapVector(Ses(), 0, 0, x, y);
    }
    SetColor(YELLOW);
    setlinestyle(SOLID_LINE, 0, THICK_WIDTH);
    DrawMapLine(Ses(), -500, -150, 500, 120);  // runs out of the view: clipped
    setlinestyle(SOLID_LINE, 0, NORM_WIDTH);
    const float scales[] = {0.25f, 1.0f, 2.0f, 4.0f};
    for (int i = 0; i < 4; i++) {
        Ses().Scale = scales[i];
        SetColor(LIGHTGREEN);
        setfillstyle(SOLID_FILL, TranslateToDoomColor(GREEN));
        Ses().OrigX = static_cast<int16_t>(-(i * 50 - 75) / Ses().Scale);
        Ses().OrigY = static_cast<int16_t>(-100 / Ses().Scale);
        DrawMapCircle(Ses(), 0, 0, 16);
    }
    setviewport(0, 0, Scr.ScrMaxX, Scr.ScrMaxY, 1);
    Prefs.ScrCenterX = cx, Prefs.ScrCenterY = cy, Ses().OrigX = ox, Ses().OrigY = oy, Ses().Scale = sc;

    // Panel: buttons, a meter, boxes with text.
    const int px = Scr.ScrMaxX - 185;
    DrawScreenBox3D(px, 18, Scr.ScrMaxX, 300);
    DrawButtonText(28, px + 10, Scr.ScrMaxX - 10, 0, BLACK, "OK");
    DrawButtonText(-1, -1, -1, 1, BLACK, "Pressed");
    DrawButtonText2(-1, -1, -1, 0, BLUE, "Two lines", "of text");
    DrawSetButton(Scr.ScrMaxX - 10, 130, 0);
    SetColor(BLACK);
    DrawScreenText(px + 10, 121, "Grid: 64");
    DrawScreenBoxHollow(px + 10, 140, Scr.ScrMaxX - 10, 160);
    DrawScreenMeter(px + 10, 140, Scr.ScrMaxX - 10, 160, 0.6f);
    BoxScreenText(px + 10, 170, Scr.ScrMaxX - 10, 190, RED, WHITE, "%d%% done", 60);
    DrawScreenBoxHollow(px + 10, 200, Scr.ScrMaxX - 10, 290);
    SetColor(LIGHTCYAN);
    CenterScreenText(px + 10, Scr.ScrMaxX - 10, 210, "Centred");
    CenterScreenText(-1, -1, -1, "lines of");
    CenterScreenText(-1, -1, -1, "text");
    DrawScreenBox3D(186, 310, Scr.ScrMaxX, 400);  // big enough for the inner lines
    SetColor(BLACK);
    DrawScreenText(196, 320, "Raised box, 21+ pixels: double edges");

    // The pointer, over the map view with Shift held (headless) or not.
    SetMouseCoords(300, 150);
}

struct Card {
    std::string dir;
    bool keep = false;
    Card()
    {
        const char *d = std::getenv("ZOVEK_TESTCARD_DIR");
        keep = d && *d;
        dir = keep ? d : testpaths::MakeTempDir();
    }
    ~Card()
    {
        if (!keep)
            std::system(("rm -rf '" + dir + "'").c_str());
    }
};

bool SameAsFramebuffer(const testpng::Image &img, int x0, int y0, int scale, std::string *why)
{
    const int w = plat::ScreenWidth(), h = plat::ScreenHeight();
    uint8_t pal[768];
    plat::ScreenGetPalette(pal);
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            const uint8_t i = plat::ScreenPixels()[y * w + x];
            for (int sy = 0; sy < scale; sy++)
                for (int sx = 0; sx < scale; sx++) {
                    const uint8_t *got = img.At(x0 + x * scale + sx, y0 + y * scale + sy);
                    for (int k = 0; k < 3; k++) {
                        const int v = pal[i * 3 + k];
                        if (got[k] != (v << 2 | v >> 4)) {
                            *why = "pixel " + std::to_string(x) + "," + std::to_string(y) + " differs";
                            return false;
                        }
                    }
                }
        }
    return true;
}

class TestCard : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (testpaths::FreedoomWad().empty())
            GTEST_SKIP() << "freedoom1.wad is not installed";
        wad = testpaths::FreedoomWad();
        OpenMainWad(wad.data());
    }
    void TearDown() override
    {
        TermGfx();
        CloseWadFiles();
    }
    std::string wad;
};

TEST_F(TestCard, HeadlessScreenshotShowsTheCard)
{
    Card card;
    const std::string png = card.dir + "/testcard_headless.png";
    plat::headless::Select();
    Opt.VideoMode = 2;
    InitGfx();
    SetMapViewArea();
    plat::headless::SetHeldShift(plat::SHIFT_LEFT);
    DrawTestCard();
    std::string err;
    ASSERT_TRUE(plat::headless::Feed("screenshot " + png + "\nkey esc\n", &err)) << err;
    EXPECT_EQ(plat::ReadKey(), 0x011B);
    testpng::Image img;
    ASSERT_TRUE(testpng::Read(png, &img));
    ASSERT_EQ(img.width, 640);
    ASSERT_EQ(img.height, 480);
    EXPECT_TRUE(SameAsFramebuffer(img, 0, 0, 1, &err)) << err;
    // The palette cell of colour 16r + c shows that entry of PLAYPAL.
    uint8_t pal[768];
    plat::ScreenGetPalette(pal);
    for (int i : {0, 1, 100, 176, 255}) {
        const uint8_t *got = img.At(14 + 10 * (i % 16) + 4, 30 + 10 * (i / 16) + 4);
        EXPECT_EQ(got[0], (pal[i * 3] << 2) | (pal[i * 3] >> 4)) << i;
    }
    // The pointer is painted in the Shift shades over the map view.
    EXPECT_EQ(plat::ScreenPixels()[(150 + 8) * 640 + 300 + 2], 159);
}

// Runs inside xvfb-run, started by the test below.
TEST_F(TestCard, SdlWindowChild)
{
    const char *out = std::getenv("ZOVEK_TESTCARD_CHILD");
    if (!out)
        GTEST_SKIP() << "runs only under xvfb-run, from SdlWindowUnderXvfb";
    Opt.VideoMode = 2;
    InitGfx();
    SetMapViewArea();
    DrawTestCard();
    // Let the window map and show the frame, as a user would see it.
    plat::ScreenPresent();
    for (int i = 0; i < 10; i++) {
        plat::Delay(30);
        plat::KeyWaiting();
        plat::ScreenPresent();
    }
    const std::string fb = std::string(out) + ".fb";
    std::ofstream(fb, std::ios::binary)
        .write(reinterpret_cast<const char *>(plat::ScreenPixels()), 640 * 480);
    const std::string cmd = std::string("import -window root '") + out + "'";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
}

TEST_F(TestCard, SdlWindowUnderXvfb)
{
    if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "xvfb-run is not installed";
    Card card;
    const std::string png = card.dir + "/testcard_sdl.png";
    // The same card drawn here (headless) gives the framebuffer and palette
    // to compare with.
    plat::headless::Select();
    Opt.VideoMode = 2;
    InitGfx();
    SetMapViewArea();
    DrawTestCard();
    char self[4096];
    ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    ASSERT_GT(n, 0);
    self[n] = '\0';
    // The system's D-Bus library, loaded by SDL's video, keeps a block the
    // leak checker would count: the window child runs without it (our own
    // code's leaks are checked by the headless tests).
    const std::string run = "ASAN_OPTIONS=detect_leaks=0 ZOVEK_TESTCARD_CHILD='" + png +
                            "' ZOVEK_BACKEND=sdl ZOVEK_SCALE=2 SDL_AUDIODRIVER=dummy " +
                            testpaths::XvfbRun("1600x1200x24") + " '" +
                            std::string(self) + "' --gtest_filter=TestCard.SdlWindowChild > '" + card.dir +
                            "/child.log' 2>&1";
    ASSERT_EQ(std::system(run.c_str()), 0) << "see " << card.dir << "/child.log";
    // The child's framebuffer is the same card.
    std::ifstream fbin(png + ".fb", std::ios::binary);
    std::vector<char> fb(640 * 480);
    ASSERT_TRUE(fbin.read(fb.data(), fb.size()));
    testpng::Image img;
    ASSERT_TRUE(testpng::Read(png, &img));
    ASSERT_EQ(img.width, 1600);
    ASSERT_EQ(img.height, 1200);
    // The window is 2x the framebuffer and centred on the screen; its
    // content is the card, each pixel a crisp 2 x 2 block.
    std::string why;
    std::vector<uint8_t> mine(plat::ScreenPixels(), plat::ScreenPixels() + 640 * 480);
    std::memcpy(plat::ScreenPixels(), fb.data(), fb.size());
    // (Where a window manager or SDL puts it elsewhere, the first lit pixel
    // of the screen is the card's top-left corner.)
    int x0 = (1600 - 1280) / 2, y0 = (1200 - 960) / 2;
    if (!SameAsFramebuffer(img, x0, y0, 2, &why)) {
        for (int i = 0; i < 1600 * 1200; i++)
            if (img.rgb[i * 3] | img.rgb[i * 3 + 1] | img.rgb[i * 3 + 2]) {
                x0 = i % 1600, y0 = i / 1600;
                break;
            }
        ASSERT_TRUE(x0 + 1280 <= 1600 && y0 + 960 <= 1200) << "window at " << x0 << "," << y0;
    }
    EXPECT_TRUE(SameAsFramebuffer(img, x0, y0, 2, &why)) << why;
    // Apart from the pointer (the child had no Shift held), the same picture.
    int differ = 0;
    for (std::size_t i = 0; i < mine.size(); i++)
        differ += mine[i] != static_cast<uint8_t>(fb[i]);
    EXPECT_EQ(differ, 0);
}

} // namespace
