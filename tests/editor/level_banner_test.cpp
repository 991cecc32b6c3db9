// The banners the editor shows while it works: "Reading data for level ..."
// while a level is read for editing, and one at a given position.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "editor/edit/read_level.h"
#include "editor/session/session.h"
#include "gfx/gfx.h"
#include "platform/headless.h"
#include "platform/platform.h"
#include "support/level_wads.h"
#include "support/paths.h"
#include "ui/menus.h"
#include "wad/wads.h"

using namespace leveltest;

namespace {

// Each test gets a fresh temporary IWAD holding one level, E1M1, opened as the main WAD, with
// graphics started on the headless platform.
class LevelBannerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        tmpdir = testpaths::MakeTempDir();
        plat::headless::Select();
        // Two Vertices and one LineDef between them, so the test can check that reading the level
        // found exactly one LineDef.
        LevelLumps l;
        l.vertexes = {{0, 0}, {64, 0}};
        l.linedefs = {{0, 1, 0, 0, 0, -1, -1}};
        WadBuilder wad("IWAD");
        AddLevel(wad, "E1M1", l);
        path = wad.Write(tmpdir + "/TEST.WAD");
        // Output printed while the WAD is opened and graphics start is captured here and discarded
        // below, keeping test output quiet.
        testing::internal::CaptureStdout();
        OpenMainWad(path.data());
        InitGfx();
        testing::internal::GetCapturedStdout();
        // Something for ClearScreen to clear.
        std::memset(plat::ScreenPixels(), 77, std::size_t(plat::ScreenWidth()) * plat::ScreenHeight());
    }
    void TearDown() override
    {
        // Graphics stop before the headless platform is reset, then the level and the WAD files
        // are released.
        TermGfx();
        plat::headless::Reset();
        Lv().Forget();
        CloseWadFiles();
        Lv().Marker = nullptr;
        (void)std::system(("rm -rf '" + tmpdir + "'").c_str());
    }
    static int Pixel(int x, int y) { return plat::ScreenPixels()[std::size_t(y) * plat::ScreenWidth() + x]; }
    // Black text pixels in the banner's text row.
    static int TextPixels(int x0, int y0, int len)
    {
        int n = 0;
        // Scans eight rows, from 17 to 24 below the banner's corner, and 8 pixels per character
        // from 20 pixels right of it.
        for (int y = y0 + 17; y < y0 + 25; y++)
            for (int x = x0 + 20; x < x0 + 20 + 8 * len; x++)
                n += Pixel(x, y) == TranslateToDoomColor(BLACK);
        return n;
    }
    std::string tmpdir, path;
};

TEST_F(LevelBannerTest, ReadingALevelShowsTheCentredBanner)
{
    std::string error;
    ASSERT_TRUE(ReadLevelForEditing(1, 1, &error)) << error;
    EXPECT_EQ(Lv().NumLineDefs, 1);

    const int len = int(std::strlen("Reading data for level E1M1..."));
    // The banner is 8 pixels per character plus 40 wide, and 40 high around its text row;
    // subtracting that from the screen extent and halving centres it.
    const int x0 = (Scr.ScrMaxX - 40 - 8 * len) / 2, y0 = (Scr.ScrMaxY - 40) / 2;
    const int fill = TranslateToDoomColor(LIGHTGRAY);
    // One pixel just inside the top-left and one just inside the bottom-right must carry the fill
    // colour.
    EXPECT_EQ(Pixel(x0 + 8, y0 + 8), fill);
    EXPECT_EQ(Pixel(x0 + 8 * len + 32, y0 + 32), fill);
    EXPECT_GT(TextPixels(x0, y0, len), 100);
    // The rest of the screen was cleared.
    EXPECT_NE(Pixel(Scr.ScrMaxX - 2, Scr.ScrMaxY - 2), 77);
    // Pixels just past the left, right and bottom edges must not carry the fill colour.
    EXPECT_NE(Pixel(x0 - 2, y0 + 20), fill);
    EXPECT_NE(Pixel(x0 + 8 * len + 42, y0 + 20), fill);
    EXPECT_NE(Pixel(x0 + 20, y0 + 42), fill);
}

TEST_F(LevelBannerTest, BannerAtAGivenPositionStandsThere)
{
    DisplayMessage(10, 20, "Saving data to \"%s\"...", "E1M1.WAD");
    const int len = int(std::strlen("Saving data to \"E1M1.WAD\"..."));
    const int fill = TranslateToDoomColor(LIGHTGRAY);
    EXPECT_EQ(Pixel(14, 24), fill);
    // With the corner at (10, 20), the right edge is at about 10 + 8 * len + 40.
    EXPECT_EQ(Pixel(10 + 8 * len + 36, 56), fill);
    EXPECT_NE(Pixel(10 + 8 * len + 44, 40), fill);
    EXPECT_NE(Pixel(6, 40), fill);
    EXPECT_GT(TextPixels(10, 20, len), 100);
}

} // namespace
