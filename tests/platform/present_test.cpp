// What a present has to show: the rectangles of the framebuffer marked as
// changed, and those rectangles written, scaled, into a window's pixels.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/backend.h"
#include "platform/headless.h"
#include "platform/platform.h"
#include "platform/sdl_present.h"

namespace {

using plat::detail::Area;

std::vector<Area> Taken()
{
    Area a[plat::detail::Shared::MAX_CHANGED];
    const int n = plat::detail::TakeChanges(a);
    return std::vector<Area>(a, a + n);
}

bool Covered(const std::vector<Area> &areas, int x, int y)
{
    for (const Area &a : areas)
        if (x >= a.x1 && x <= a.x2 && y >= a.y1 && y <= a.y2)
            return true;
    return false;
}

long Pixels(const std::vector<Area> &areas)
{
    long n = 0;
    for (const Area &a : areas)
        n += long(a.x2 - a.x1 + 1) * (a.y2 - a.y1 + 1);
    return n;
}

class Changes : public ::testing::Test {
protected:
    void SetUp() override
    {
        plat::headless::Select();
        ASSERT_TRUE(plat::ScreenOpen(320, 200));
        // A new screen is changed all over.
        const std::vector<Area> all = Taken();
        ASSERT_EQ(all.size(), 1u);
        EXPECT_EQ(Pixels(all), 320 * 200);
    }
    void TearDown() override { plat::ScreenClose(); }
};

// Things far apart stay apart (the present sends a few small rectangles,
// not the box around them all); near ones, and a rectangle inside another,
// become one; the screen's edges clip; there are never more than a few.
TEST_F(Changes, RectanglesMergeWhenCloseAndStayFewWhenFar)
{
    plat::ScreenChanged(10, 10, 19, 25);  // a pointer
    plat::ScreenChanged(300, 190, 310, 195);
    plat::ScreenChanged(12, 12, 14, 14);   // inside the first
    plat::ScreenChanged(21, 10, 30, 25);   // beside it
    std::vector<Area> got = Taken();
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(Pixels(got), 21 * 16 + 11 * 6);
    EXPECT_TRUE(Taken().empty());  // taken once

    plat::ScreenChanged(-50, -50, 5, 2);   // clipped
    plat::ScreenChanged(400, 10, 500, 20); // off the screen: nothing
    plat::ScreenChanged(319, 199, 310, 190);  // corners in either order
    got = Taken();
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(Pixels(got), 6 * 3 + 10 * 10);

    // Many scattered pixels: all covered by at most the limit.
    std::vector<std::pair<int, int>> points;
    for (int i = 0; i < 40; i++)
        points.push_back({(i * 97) % 320, (i * 53) % 200});
    for (auto [x, y] : points)
        plat::ScreenChanged(x, y, x, y);
    got = Taken();
    EXPECT_LE(got.size(), static_cast<std::size_t>(plat::detail::Shared::MAX_CHANGED));
    for (auto [x, y] : points)
        EXPECT_TRUE(Covered(got, x, y)) << x << "," << y;

    plat::ScreenClose();
    plat::ScreenChanged(0, 0, 10, 10);  // no screen: nothing
    EXPECT_TRUE(Taken().empty());
    ASSERT_TRUE(plat::ScreenOpen(320, 200));
}

// A present takes what changed; nothing changed, nothing to show.
TEST_F(Changes, APresentTakesTheChanges)
{
    plat::ScreenChanged(1, 2, 3, 4);
    plat::ScreenPresent();
    EXPECT_TRUE(Taken().empty());
    EXPECT_STREQ(plat::ScreenRenderer(), "headless");
}

// Areas written one by one give the same pixels as the whole frame written
// at once, at 1:1, scaled up by whole factors and down, in every pixel
// size; and they touch nothing outside the output pixels they cover.
TEST(Scaler, AreasGiveTheSamePixelsAsTheWholeFrame)
{
    constexpr int FW = 40, FH = 30;
    std::vector<uint8_t> fb(FW * FH);
    for (int i = 0; i < FW * FH; i++)
        fb[i] = static_cast<uint8_t>((i * 37 + i / FW * 11) & 0xFF);
    uint32_t lut[256];
    for (int i = 0; i < 256; i++)
        lut[i] = 0x01000000u * (255 - i) + 0x010101u * i;
    struct Case {
        int outw, outh;
    } outs[] = {{40, 30}, {80, 60}, {130, 97}, {25, 30}, {41, 100}};
    const Area areas[] = {{0, 0, 0, 0}, {3, 4, 17, 9}, {39, 29, 39, 29}, {-5, 20, 8, 40}, {10, 0, 10, 29}};
    for (const Case &c : outs)
        for (int bpp : {2, 3, 4}) {
            SCOPED_TRACE(::testing::Message() << c.outw << "x" << c.outh << " bpp " << bpp);
            plat::detail::Scaler s;
            s.Fit(c.outw, c.outh, FW, FH);
            const plat::detail::Rect &fit = s.Place();
            const int pitch = c.outw * bpp + 3;
            std::vector<uint8_t> whole(static_cast<std::size_t>(pitch) * c.outh, 0xEE);
            const SDL_Rect all = s.Blit(fb.data(), Area{0, 0, FW - 1, FH - 1}, whole.data(), pitch, 0, 0, bpp, lut);
            EXPECT_EQ(all.x, fit.x);
            EXPECT_EQ(all.y, fit.y);
            EXPECT_EQ(all.w, fit.w);
            EXPECT_EQ(all.h, fit.h);
            // Each output pixel is the source pixel under it, as the mouse
            // maps a window point back.
            for (int y = 0; y < fit.h; y += 7)
                for (int x = 0; x < fit.w; x += 5) {
                    int px, py;
                    plat::detail::WindowToPixel(fit, FW, FH, fit.x + x, fit.y + y, &px, &py);
                    uint32_t v = 0;
                    std::memcpy(&v, &whole[(fit.y + y) * pitch + (fit.x + x) * bpp], bpp);
                    const uint32_t mask = bpp == 4 ? 0xFFFFFFFFu : (1u << (8 * bpp)) - 1;
                    ASSERT_EQ(v, lut[fb[py * FW + px]] & mask) << x << "," << y;
                }
            for (const Area &a : areas) {
                std::vector<uint8_t> part(whole.size(), 0xEE);
                const SDL_Rect r = s.Blit(fb.data(), a, part.data(), pitch, 0, 0, bpp, lut);
                for (int y = 0; y < c.outh; y++)
                    for (int x = 0; x < c.outw; x++) {
                        const bool in = x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h;
                        const uint8_t *p = &part[y * pitch + x * bpp], *w = &whole[y * pitch + x * bpp];
                        if (in)
                            ASSERT_EQ(std::memcmp(p, w, bpp), 0) << a.x1 << "," << a.y1 << " at " << x << "," << y;
                        else
                            ASSERT_EQ(p[0], 0xEE) << a.x1 << "," << a.y1 << " at " << x << "," << y;
                    }
                // Written where the area's own pixels are; none when
                // shrinking left it no output pixel.
                if (r.w > 0) {
                    int px, py;
                    plat::detail::WindowToPixel(fit, FW, FH, r.x, r.y, &px, &py);
                    EXPECT_GE(px, std::max(a.x1, 0));
                    EXPECT_GE(py, std::max(a.y1, 0));
                    plat::detail::WindowToPixel(fit, FW, FH, r.x + r.w - 1, r.y + r.h - 1, &px, &py);
                    EXPECT_LE(px, a.x2);
                    EXPECT_LE(py, a.y2);
                }
            }
        }
}

} // namespace
