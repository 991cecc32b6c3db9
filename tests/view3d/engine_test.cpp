// The view against the game's own: chocolate-doom shows levels of
// freedoom1.wad from several places (tests/view3d/engine_view.py, with
// flickering lights and monsters left out so that the picture holds still),
// and the view draws the same places at the game's 320 x 200.  Compared:
// the pixels that are the same palette entry, the mean colour of every
// 8 x 8 block (the same walls, textures, heights and light in the same
// place), and the columns where one wall ends and another begins.
//
// With ZOVEK_VIEW3D_SHOTS=DIR the pictures are kept in DIR: the view at
// 640 x 480 as the headless screen saves it, the game's view, and both side
// by side (the game's scaled to 640 x 480, as it shows it at 4:3).
#include <gtest/gtest.h>

#include <array>
#include <bitset>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "platform/headless.h"
#include "platform/platform.h"
#include "support/paths.h"
#include "support/png_read.h"
#include "support/run.h"
#include "view3d/view3d.h"
#include "view_fixture.h"
#include "wad/wads.h"

namespace {

struct Place {
    const char *spec;   // LEVEL, or LEVEL:X:Y:ANGLE for a moved start
    const char *level;
    const char *what;
};
// Starts of five levels, and two places of E1M1 outdoors: bars (a
// see-through middle texture) in front of the sky, and trees.
const Place kPlaces[] = {
    {"E1M1", "E1M1", "E1M1 start"},
    {"E1M1:2176:450:90", "E1M1", "E1M1 bars and sky"},
    {"E1M1:2000:1300:225", "E1M1", "E1M1 outdoors"},
    {"E1M5", "E1M5", "E1M5 start"},
    {"E2M2", "E2M2", "E2M2 start"},
    {"E4M4", "E4M4", "E4M4 start"},
};

constexpr int W = 320, H = 200;

// The palette entries nearest to a colour of the game's screen (it shows
// the palette slightly changed, so several may be equally near).
class NearestEntries {
public:
    explicit NearestEntries(const uint8_t *palette) : pal_(palette) {}
    const std::bitset<256> &Of(const uint8_t *rgb)
    {
        const uint32_t key = rgb[0] << 16 | rgb[1] << 8 | rgb[2];
        auto it = cache_.find(key);
        if (it != cache_.end())
            return it->second;
        int best = 1 << 30;
        std::bitset<256> set;
        for (int i = 0; i < 256; i++) {
            int d = 0;
            for (int c = 0; c < 3; c++)
                d += (rgb[c] - pal_[3 * i + c]) * (rgb[c] - pal_[3 * i + c]);
            if (d < best) {
                best = d;
                set.reset();
            }
            if (d == best)
                set.set(i);
        }
        return cache_[key] = set;
    }

private:
    const uint8_t *pal_;
    std::map<uint32_t, std::bitset<256>> cache_;
};

double Luma(const uint8_t *rgb)
{
    return (rgb[0] + rgb[1] + rgb[2]) / 3.0;
}

struct Scores {
    double same = 0;         // pixels of the same palette entry
    double blocks = 0;       // 8 x 8 blocks whose mean colours are close
    int edges = 0, edgesFound = 0;  // wall edges of the view, found in the game's
    std::string missed;
};

Scores Compare(view3d::View &view, const view3d::Camera &cam, const std::vector<uint8_t> &ours,
               const uint8_t *palette, const testpng::Image &game)
{
    Scores s;
    NearestEntries nearest(palette);
    std::vector<uint8_t> rgb(static_cast<std::size_t>(W) * H * 3);
    int same = 0;
    for (int i = 0; i < W * H; i++) {
        std::memcpy(&rgb[3 * i], palette + 3 * ours[i], 3);
        same += nearest.Of(&game.rgb[3 * i]).test(ours[i]);
    }
    s.same = static_cast<double>(same) / (W * H);

    int close = 0, blocks = 0;
    for (int by = 0; by < H; by += 8)
        for (int bx = 0; bx < W; bx += 8) {
            double diff = 0;
            for (int c = 0; c < 3; c++) {
                double a = 0, b = 0;
                for (int y = by; y < by + 8; y++)
                    for (int x = bx; x < bx + 8; x++) {
                        a += rgb[(y * W + x) * 3 + c];
                        b += game.rgb[(y * W + x) * 3 + c];
                    }
                diff += std::fabs(a - b) / 64;
            }
            blocks++;
            close += diff / 3 <= 12;
        }
    s.blocks = static_cast<double>(close) / blocks;

    // Wall edges along the middle rows: a column where the LineDef of the
    // wall changes and the view's colours change strongly across it.  The
    // game's picture must change as strongly within two columns of it.
    auto contrast = [&](const uint8_t *img, int x) {
        double left = 0, right = 0;
        for (int y = H / 2 - 10; y <= H / 2 + 10; y++) {
            left += Luma(&img[(y * W + x - 2) * 3]) + Luma(&img[(y * W + x - 1) * 3]);
            right += Luma(&img[(y * W + x) * 3]) + Luma(&img[(y * W + x + 1) * 3]);
        }
        return std::fabs(left - right) / 42;
    };
    auto isWall = [](const view3d::Surface &f) {
        return f.kind == view3d::SurfaceKind::Upper || f.kind == view3d::SurfaceKind::Middle ||
               f.kind == view3d::SurfaceKind::Lower;
    };
    view3d::Surface prev = view.SurfaceAt(cam, W, H, 1.2, 3, H / 2);
    for (int x = 4; x < W - 4; x++) {
        const view3d::Surface here = view.SurfaceAt(cam, W, H, 1.2, x, H / 2);
        const bool edge = isWall(prev) && isWall(here) && prev.linedef != here.linedef;
        prev = here;
        const double c = contrast(rgb.data(), x);
        if (!edge || c < 16)
            continue;
        s.edges++;
        double best = 0;
        for (int d = -2; d <= 2; d++)
            best = std::max(best, contrast(game.rgb.data(), x + d));
        if (best >= c / 2)
            s.edgesFound++;
        else
            s.missed += " " + std::to_string(x);
    }
    return s;
}

// 640 x 480 through the headless screen (6-bit palette, as shown), and the
// game's 320 x 200 scaled to 640 x 480 beside it.
void KeepPictures(const std::string &dir, int n, view3d::View &view, const view3d::Camera &cam,
                  const uint8_t *palette, const std::string &gamePng)
{
    plat::headless::Select();
    ASSERT_TRUE(plat::ScreenOpen(640, 480));
    uint8_t pal6[768];
    for (int i = 0; i < 768; i++)
        pal6[i] = palette[i] >> 2;
    plat::ScreenSetPalette(pal6);
    view.Render(cam, view3d::Frame{plat::ScreenPixels(), 640, 480, 640, 1.0});
    const std::string ours = dir + "/view" + std::to_string(n) + "-zovek.png";
    ASSERT_TRUE(plat::ScreenSavePNG(ours.c_str()));
    plat::ScreenClose();
    plat::headless::Reset();
    std::filesystem::copy_file(gamePng, dir + "/view" + std::to_string(n) + "-chocolate-doom.png",
                               std::filesystem::copy_options::overwrite_existing);
    testpng::Image a, b;
    ASSERT_TRUE(testpng::Read(ours, &a));
    ASSERT_TRUE(testpng::Read(gamePng, &b));
    std::vector<uint8_t> both(1280 * 480 * 3);
    for (int y = 0; y < 480; y++)
        for (int x = 0; x < 1280; x++) {
            const uint8_t *src = x < 640 ? a.At(x, y) : b.At((x - 640) / 2, y * 200 / 480);
            std::memcpy(&both[(y * 1280 + x) * 3], src, 3);
        }
    std::vector<uint8_t> index(1280 * 480);
    std::vector<uint8_t> rgbpal(768);
    // Written through a palette of its own: the picture's colours, in order.
    std::map<uint32_t, int> entries;
    for (std::size_t i = 0; i < index.size(); i++) {
        const uint32_t key = both[3 * i] << 16 | both[3 * i + 1] << 8 | both[3 * i + 2];
        auto it = entries.find(key);
        if (it == entries.end() && entries.size() < 256) {
            const int e = static_cast<int>(entries.size());
            std::memcpy(&rgbpal[3 * e], &both[3 * i], 3);
            it = entries.emplace(key, e).first;
        }
        index[i] = static_cast<uint8_t>(it != entries.end() ? it->second : 0);
    }
    ASSERT_TRUE(viewtest::WritePng(dir + "/view" + std::to_string(n) + "-side-by-side.png", index.data(), 1280, 480,
                                   rgbpal.data()));
}

TEST(EngineView, SameWallsTexturesHeightsAndLightAsTheGame)
{
    const std::string iwad = testpaths::FreedoomWad();
    if (iwad.empty())
        GTEST_SKIP() << "freedoom1.wad is not installed";
    const std::string dir = testpaths::MakeTempDir();
    std::string cmd = "/usr/bin/python3 " + testrun::Quote(testpaths::SourceDir() + "/tests/view3d/engine_view.py") +
                      " " + testrun::Quote(iwad) + " " + testrun::Quote(dir);
    for (const Place &p : kPlaces)
        cmd += std::string(" ") + p.spec;
    const testrun::Result run = testrun::RunShell(cmd);
    if (run.status == 77) {
        std::filesystem::remove_all(dir);
        GTEST_SKIP() << "chocolate-doom, xvfb-run or import is not installed";
    }
    ASSERT_EQ(run.status, 0) << run.out;
    const char *keep = std::getenv("ZOVEK_VIEW3D_SHOTS");

    bool good = true;
    for (int n = 0; n < static_cast<int>(std::size(kPlaces)); n++) {
        const Place &p = kPlaces[n];
        viewtest::OpenWad(iwad);
        std::string patch = dir + "/VIEW" + std::to_string(n) + ".WAD";
        std::vector<char> name(patch.begin(), patch.end());
        name.resize(name.size() + 5, '\0');
        OpenPatchWad(name.data());
        view3d::ViewGraphics gfx;
        std::string error;
        ASSERT_TRUE(gfx.Load(&error)) << error;
        view3d::LevelLook look;
        look.things = viewtest::GameThings(false);  // the game ran without monsters
        std::strcpy(look.skyTexture, view3d::DoomSkyTexture(p.level));
        viewtest::LoadedLevel level;
        ASSERT_TRUE(viewtest::LoadLevel(gfx, p.level, look, &level)) << p.what;
        ASSERT_NE(level.Start(), nullptr);
        view3d::View view(*level.level, gfx);
        const view3d::Camera cam = viewtest::StartCamera(*level.level, *level.Start());
        const viewtest::Shot shot = viewtest::Draw(view, cam, W, H, 1.2);
        const std::string gamePng = dir + "/VIEW" + std::to_string(n) + ".PNG";
        testpng::Image game;
        ASSERT_TRUE(testpng::Read(gamePng, &game));
        ASSERT_EQ(game.width, W);
        ASSERT_EQ(game.height, H);

        const Scores s = Compare(view, cam, shot.pixels, gfx.Palette(), game);
        std::printf("%-20s same pixels %5.1f%%, close blocks %5.1f%%, wall edges found %d of %d\n", p.what,
                    100 * s.same, 100 * s.blocks, s.edgesFound, s.edges);
        EXPECT_GE(s.same, 0.5) << p.what;
        EXPECT_GE(s.blocks, 0.95) << p.what;
        EXPECT_GE(s.edgesFound, s.edges * 9 / 10) << p.what << ": edges not found at columns" << s.missed;
        good = good && !HasFailure();
        if (keep != nullptr)
            KeepPictures(keep, n, view, cam, gfx.Palette(), gamePng);
        viewtest::CloseWads();
    }
    if (good)
        std::filesystem::remove_all(dir);
    else
        std::printf("pictures kept in %s\n", dir.c_str());
}

} // namespace
