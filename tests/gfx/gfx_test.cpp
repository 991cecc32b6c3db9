// The graphics layer on the headless screen.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

#include "core/options.h"
#include "gfx/gfx.h"
#include "gfx/mouse.h"
#include "platform/headless.h"
#include "platform/platform.h"
#include "support/paths.h"
#include "support/wadbuilder.h"
#include "wad/wads.h"

namespace {

class Gfx : public ::testing::Test {
protected:
    void SetUp() override
    {
        plat::headless::Select();
        Opt.VideoMode = 2;
        InitGfx();
        HideMousePointer();
        ClearScreen();
    }
    void TearDown() override { TermGfx(); }

    static uint8_t Px(int x, int y) { return plat::ScreenPixels()[y * plat::ScreenWidth() + x]; }
    static int C(int logical) { return TranslateToDoomColor(logical); }
};

TEST_F(Gfx, InitGfxOpensTheScreenAndTermGfxClosesIt)
{
    EXPECT_TRUE(plat::ScreenIsOpen());
    EXPECT_EQ(Scr.GfxMode, 2);
    EXPECT_EQ(Scr.ScrMaxX, 639);
    EXPECT_EQ(Scr.ScrMaxY, 479);
    TermGfx();
    EXPECT_FALSE(plat::ScreenIsOpen());
    EXPECT_EQ(Scr.GfxMode, 0);
    // Drawing in text mode is harmless.
    SetColor(WHITE);
    DrawScreenBox3D(0, 0, 100, 100);
    DrawScreenText(5, 5, "no screen");
    InitGfx();
    EXPECT_TRUE(plat::ScreenIsOpen());
}

TEST_F(Gfx, LogicalColoursMapOntoThePalette)
{
    const int expect[16] = {0, 199, 223, 203, 159, 175, 102, 21, 15, 200, 224, 208, 160, 176, 144, 255};
    for (int c = 0; c < 16; c++)
        EXPECT_EQ(TranslateToDoomColor(c), expect[c]);
    EXPECT_EQ(TranslateToDoomColor(16), 16);
    EXPECT_EQ(TranslateToDoomColor(200), 200);
    SetColor(RED);
    EXPECT_EQ(getcolor(), 159);
}

TEST_F(Gfx, RaisedBoxHasDoubleEdgesFrom21Pixels)
{
    const int W = C(WHITE), D = C(DARKGRAY), L = C(LIGHTGRAY);
    // 20 x 20: single edges.
    DrawScreenBox3D(10, 10, 30, 30);
    EXPECT_EQ(Px(10, 10), W);
    EXPECT_EQ(Px(20, 10), W);  // top
    EXPECT_EQ(Px(10, 20), W);  // left
    EXPECT_EQ(Px(20, 30), D);  // bottom
    EXPECT_EQ(Px(30, 20), D);  // right
    EXPECT_EQ(Px(10, 30), W);  // left edge drawn last
    EXPECT_EQ(Px(30, 10), W);  // top edge drawn last
    EXPECT_EQ(Px(30, 30), D);
    EXPECT_EQ(Px(11, 11), L);
    EXPECT_EQ(Px(20, 29), L);
    EXPECT_EQ(Px(29, 20), L);
    EXPECT_EQ(getcolor(), C(BLACK));

    // 21 x 21: inner lines, dark bottom/right, white top/left over them.
    DrawScreenBox3D(50, 10, 71, 31);
    EXPECT_EQ(Px(60, 30), D);  // inner bottom
    EXPECT_EQ(Px(70, 20), D);  // inner right
    EXPECT_EQ(Px(51, 20), W);  // inner left
    EXPECT_EQ(Px(60, 11), W);  // inner top
    EXPECT_EQ(Px(51, 30), W);  // inner left drawn after the inner bottom
    EXPECT_EQ(Px(70, 11), W);
    EXPECT_EQ(Px(60, 20), L);

    // 21 wide but 20 high: still single.
    DrawScreenBox3D(100, 10, 121, 30);
    EXPECT_EQ(Px(110, 29), L);
    EXPECT_EQ(Px(101, 20), L);
}

TEST_F(Gfx, SunkenBoxSwapsTheEdgeColours)
{
    const int W = C(WHITE), D = C(DARKGRAY);
    DrawScreenBoxHollow(10, 10, 40, 40);
    EXPECT_EQ(Px(20, 10), D);
    EXPECT_EQ(Px(10, 20), D);
    EXPECT_EQ(Px(20, 40), W);
    EXPECT_EQ(Px(40, 20), W);
    EXPECT_EQ(Px(20, 39), W);
    EXPECT_EQ(Px(11, 20), D);
    EXPECT_EQ(Px(25, 25), C(BLACK));
    EXPECT_EQ(getcolor(), W);
}

TEST_F(Gfx, ScreenRectKeepsTheDrawingColour)
{
    setcolor(77);
    DrawScreenRect(5, 5, 20, 15, LIGHTRED);
    EXPECT_EQ(getcolor(), 77);
    EXPECT_EQ(Px(5, 5), C(LIGHTRED));
    EXPECT_EQ(Px(20, 15), C(LIGHTRED));
    EXPECT_EQ(Px(12, 15), C(LIGHTRED));
    EXPECT_EQ(Px(12, 10), 0);
}

TEST_F(Gfx, MeterClampsItsValue)
{
    const int G = C(LIGHTGREEN);
    auto greens = [&](int y) {
        int n = 0;
        for (int x = 0; x < 200; x++)
            n += Px(x, y) == G;
        return n;
    };
    setfillstyle(SOLID_FILL, 50);
    bar(0, 0, 200, 40);
    DrawScreenMeter(10, 10, 110, 20, -0.5f);
    const int low = greens(15);
    DrawScreenMeter(10, 10, 110, 20, 0.0f);
    EXPECT_EQ(greens(15), low);
    EXPECT_EQ(low, 1);  // only the split column itself
    DrawScreenMeter(10, 10, 110, 20, 2.0f);
    EXPECT_EQ(greens(15), 99);  // 11 .. 109: the whole inside
    DrawScreenMeter(10, 10, 110, 20, 0.5f);
    EXPECT_EQ(greens(15), 50);  // 11 .. 11 + 49
    EXPECT_EQ(Px(61, 15), 0);
    // The frame is the caller's.
    EXPECT_EQ(Px(10, 15), 50);
    EXPECT_EQ(Px(110, 15), 50);
    EXPECT_EQ(Px(50, 10), 50);
}

// The top-left pixel column of the text drawn on one row, or -1.
int FirstLit(int y, int x0 = 0)
{
    for (int x = x0; x < plat::ScreenWidth(); x++)
        for (int r = 0; r < 8; r++)
            if (plat::ScreenPixels()[(y + r) * plat::ScreenWidth() + x])
                return x;
    return -1;
}

TEST_F(Gfx, TextRemembersWhereTheNextLineGoes)
{
    SetColor(WHITE);
    DrawScreenText(40, 100, "%s", "L");  // 'L' has its stem in the first column
    DrawScreenText(-1, -1, "L");
    DrawScreenText(-1, -1, "L");
    EXPECT_EQ(FirstLit(100), FirstLit(110));
    EXPECT_EQ(FirstLit(120), FirstLit(110));
    EXPECT_NE(FirstLit(100), -1);
    // The L's foot sits on row 6 of its glyph: rows 106, 116, 126.
    EXPECT_NE(Px(FirstLit(100) + 1, 106), 0);
    EXPECT_NE(Px(FirstLit(100) + 1, 126), 0);

    // Centred between x1 and x2; the next call reuses x1, x2 and y + 10.
    ClearScreen();
    CenterScreenText(100, 200, 50, "%d", 1234);
    const int x = 100 + 100 / 2 - 32 / 2;
    EXPECT_GE(FirstLit(50), x);
    EXPECT_LT(FirstLit(50), x + 8);
    CenterScreenText(-1, -1, -1, "1234");
    EXPECT_EQ(FirstLit(60), FirstLit(50));

    // BoxScreenText fills and centres both ways.
    ClearScreen();
    BoxScreenText(300, 300, 400, 320, BLUE, YELLOW, "%s", "AB");
    EXPECT_EQ(Px(300, 300), C(BLUE));
    EXPECT_EQ(Px(400, 320), C(BLUE));
    bool yellowRow306 = false, yellowRow305 = false;
    for (int xx = 342; xx < 358; xx++) {
        yellowRow306 |= Px(xx, 306) == C(YELLOW);
        yellowRow305 |= Px(xx, 305) == C(YELLOW);
    }
    EXPECT_TRUE(yellowRow306);  // y = 300 + 10 - 4
    EXPECT_FALSE(yellowRow305);
}

TEST_F(Gfx, LongTextIsCutNotOverflowed)
{
    std::string big(500, 'W');
    SetColor(WHITE);
    DrawScreenText(0, 0, "%s", big.c_str());
    // Centred by the width of what is drawn: 119 characters, 952 pixels.
    ClearScreen();
    CenterScreenText(0, 1000, 20, "%s", big.c_str());
    EXPECT_EQ(FirstLit(20), 500 - 952 / 2);
}

TEST_F(Gfx, ButtonColumnsFollowTheRememberedPositions)
{
    const int W = C(WHITE), D = C(DARKGRAY), L = C(LIGHTGRAY);
    DrawButtonText(20, 10, 110, 0, BLACK, "One");
    DrawButtonText(-1, -1, -1, 1, BLACK, "Two");
    // Raised: bottom/right dark, top/left white.
    EXPECT_EQ(Px(50, 20), W);
    EXPECT_EQ(Px(10, 25), W);
    EXPECT_EQ(Px(110, 25), D);
    EXPECT_EQ(Px(60, 21), L);
    // The second starts 15 lower and is pressed: its top edge (dark) is the
    // first one's bottom line.
    EXPECT_EQ(Px(50, 35), D);
    EXPECT_EQ(Px(50, 50), W);
    EXPECT_EQ(Px(110, 40), W);
    EXPECT_EQ(Px(60, 49), L);
    // Text at y + 4, centred between x + 2 and x - 2.
    EXPECT_NE(FirstLit(39, 12), -1);
    // Labels are not format strings.
    DrawButtonText(100, 10, 210, 0, BLACK, "100%% %s %d");
    DrawButtonText2(-1, -1, -1, 0, BLACK, "a", "b");
    EXPECT_EQ(Px(50, 127 + 26), D);  // the two-line button starts at 100 + 27
    EXPECT_EQ(Px(50, 127), W);
    DrawSetButton(300, 300, 0);
    EXPECT_EQ(Px(268, 288), W);
    EXPECT_EQ(Px(300, 300), D);
    EXPECT_EQ(getcolor(), C(BLACK));
    bool yellow = false;
    for (int x = 273; x < 297; x++)
        for (int y = 291; y < 299; y++)
            yellow |= Px(x, y) == C(YELLOW);
    EXPECT_TRUE(yellow);
}

class Palette : public Gfx {
protected:
    void SetUp() override
    {
        if (testpaths::FreedoomWad().empty())
            GTEST_SKIP() << "freedoom1.wad is not installed";
        wad = testpaths::FreedoomWad();
        OpenMainWad(wad.data());
        Gfx::SetUp();
    }
    void TearDown() override
    {
        Gfx::TearDown();
        CloseWadFiles();
    }
    std::string wad;

    // Palette n of PLAYPAL, straight from the file.
    std::vector<uint8_t> FromFile(int n)
    {
        MDirPtr d = FindMasterDir(MasterDir, "PLAYPAL");
        std::vector<uint8_t> pal(768);
        std::FILE *f = std::fopen(wad.c_str(), "rb");
        std::fseek(f, d->dir.start + 768L * n, SEEK_SET);
        EXPECT_EQ(std::fread(pal.data(), 1, 768, f), 768u);
        std::fclose(f);
        return pal;
    }
};

TEST_F(Palette, LoadsPlaypalWithSixBitComponents)
{
    uint8_t shown[768];
    plat::ScreenGetPalette(shown);
    std::vector<uint8_t> pal0 = FromFile(0);
    for (int i = 0; i < 768; i++)
        ASSERT_EQ(shown[i], pal0[i] / 4) << i;
    SetDoomPalette(13);
    std::vector<uint8_t> pal13 = FromFile(13);
    plat::ScreenGetPalette(shown);
    for (int i = 0; i < 768; i++)
        ASSERT_EQ(shown[i], pal13[i] / 4) << i;
    uint8_t before[768];
    plat::ScreenGetPalette(before);
    SetDoomPalette(14);
    SetDoomPalette(-1);
    plat::ScreenGetPalette(shown);
    EXPECT_EQ(0, std::memcmp(before, shown, 768));
}

// freedoom1.wad carries the other game's palette, where the fixed entries of
// the logical colours would show pink boxes and brown "white" text: there the
// nearest entries to the standard colours are used instead.
TEST_F(Palette, OtherGamesPaletteTakesTheNearestStandardColours)
{
    std::vector<uint8_t> pal = FromFile(0);
    auto rgb = [&](int logical) {
        const int i = TranslateToDoomColor(logical);
        return std::vector<int>{pal[3 * i], pal[3 * i + 1], pal[3 * i + 2]};
    };
    EXPECT_EQ(TranslateToDoomColor(BLACK), 0);
    EXPECT_EQ(rgb(WHITE), (std::vector<int>{255, 255, 255}));
    const std::vector<int> grey = rgb(LIGHTGRAY), dark = rgb(DARKGRAY);
    EXPECT_TRUE(grey[0] == grey[1] && grey[1] == grey[2] && grey[0] > 140 && grey[0] < 200) << grey[0];
    EXPECT_TRUE(dark[0] == dark[1] && dark[1] == dark[2] && dark[0] > 60 && dark[0] < 110) << dark[0];
    const std::vector<int> yellow = rgb(YELLOW), red = rgb(RED), blue = rgb(BLUE);
    EXPECT_TRUE(yellow[0] > 200 && yellow[1] > 200 && yellow[2] < 150);
    EXPECT_TRUE(red[0] > 120 && red[1] < 60 && red[2] < 60);
    EXPECT_TRUE(blue[2] > 120 && blue[0] < 60 && blue[1] < 60);
    // Raw palette indexes pass unchanged.
    EXPECT_EQ(TranslateToDoomColor(21), 21);
}

TEST_F(Gfx, AnyOtherPaletteKeepsTheFixedEntries)
{
    // A main WAD whose PLAYPAL is a plain grey ramp.
    std::string dir = testpaths::MakeTempDir();
    std::vector<uint8_t> ramp(768 * 14);
    for (std::size_t i = 0; i < ramp.size(); i++)
        ramp[i] = static_cast<uint8_t>((i / 3) % 256);
    wadbuilder::WadBuilder w("IWAD");
    w.Add("PLAYPAL", ramp);
    std::string path = w.Write(dir + "/ramp.wad");
    OpenMainWad(path.data());
    SetDoomPalette(0);
    const int expect[16] = {0, 199, 223, 203, 159, 175, 102, 21, 15, 200, 224, 208, 160, 176, 144, 255};
    for (int c = 0; c < 16; c++)
        EXPECT_EQ(TranslateToDoomColor(c), expect[c]);
    CloseWadFiles();
}

// The video mode prompt and the fatal start-up paths run in a child process
// of their own: only the first InitGfx of a process chooses the mode.
class FirstInit : public ::testing::Test {
protected:
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }

    // Console text goes to standard output; the death test reads stderr.
    static void WithInput(const char *text)
    {
        dup2(STDERR_FILENO, STDOUT_FILENO);
        std::string dir = testpaths::MakeTempDir();
        std::string in = dir + "/answers";
        std::FILE *f = std::fopen(in.c_str(), "w");
        std::fputs(text, f);
        std::fclose(f);
        if (!std::freopen(in.c_str(), "r", stdin))
            std::exit(90);
    }
};

TEST_F(FirstInit, AskedModeIsPromptedUntilValid)
{
    EXPECT_EXIT(
        {
            plat::headless::Select();
            WithInput("1\n5\n3\n");
            testing::internal::CaptureStdout();
            Opt.VideoMode = 7;
            InitGfx();
            std::fflush(stdout);
            std::string out = testing::internal::GetCapturedStdout();
            int prompts = 0;
            for (std::size_t at = 0; (at = out.find("Which video mode", at)) != std::string::npos; at++)
                prompts++;
            std::exit(prompts == 3 && Scr.ScrMaxX == 799 && Scr.ScrMaxY == 599 && Opt.VideoMode == 7 && Scr.GfxMode == 7 ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(FirstInit, PromptTextIsExact)
{
    EXPECT_EXIT(
        {
            plat::headless::Select();
            WithInput("x\n4\n");
            Opt.VideoMode = 1;
            InitGfx();
            std::exit(Scr.ScrMaxX == 1023 ? 0 : 1);
        },
        ::testing::ExitedWithCode(0),
        "\nThe VIDEO MODE setting in RIXA.INI is either invalid or set to ASK.  Please\n"
        "select which video mode you wish to use RIX in\\? \n\n"
        "Which video mode would you like to use\\? \n"
        "  0\\) 320x200x256 \\(Use this ONLY for viewing sprites\\)\n"
        "  1\\) 640x400x256 \\(This mode is not supported\\)\n"
        "  2\\) 640x480x256\n"
        "  3\\) 800x600x256\n"
        "  4\\) 1024x768x256\n\n>");
}

TEST_F(FirstInit, NegativeModeIsFatalWithoutPrompt)
{
    EXPECT_EXIT(
        {
            plat::headless::Select();
            dup2(STDERR_FILENO, STDOUT_FILENO);
            Opt.VideoMode = -1;
            InitGfx();
        },
        ::testing::ExitedWithCode(5),
        "Your BGI driver \\(VESA\\) or video mode \\(-1\\) is not supported by RIX/h!");
}

TEST_F(FirstInit, EndOfInputAtThePromptIsFatal)
{
    EXPECT_EXIT(
        {
            plat::headless::Select();
            WithInput("9\n");
            Opt.VideoMode = 8;
            InitGfx();
        },
        ::testing::ExitedWithCode(5), "video mode \\(8\\) is not supported");
}

} // namespace
