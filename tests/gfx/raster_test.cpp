// Pixel tests of the BGI-style raster on a buffer of its own.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "gfx/bgi.h"
#include "gfx/font8x8.h"

namespace {

// Each test draws into its own 64 x 48 byte buffer through the bgi layer and reads the pixels back
// directly. TearDown sets a null target so no later drawing writes into the vector after it is
// freed.
class Raster : public ::testing::Test {
protected:
    static constexpr int W = 64, H = 48;
    // One byte per pixel, row after row, so pixel (x, y) is px[y * W + x]; each new fixture starts
    // all zero.
    std::vector<uint8_t> px = std::vector<uint8_t>(W * H, 0);

    void SetUp() override { bgi::SetTarget(px.data(), W, H); }
    void TearDown() override { bgi::SetTarget(nullptr, 0, 0); }

    // There is no bounds check, so callers keep x in 0..W-1 and y in 0..H-1.
    uint8_t At(int x, int y) const { return px[y * W + x]; }
    int Count(uint8_t c) const
    {
        int n = 0;
        for (uint8_t p : px)
            n += p == c;
        return n;
    }
    // Bounding box of the pixels of colour c.
    void Box(uint8_t c, int *x1, int *y1, int *x2, int *y2) const
    {
        *x1 = W, *y1 = H, *x2 = -1, *y2 = -1;
        // The box starts inverted (W, H, -1, -1), so a colour that is absent leaves x2 = -1 and no
        // real box can match.
        for (int y = 0; y < H; y++)
            for (int x = 0; x < W; x++)
                if (At(x, y) == c) {
                    *x1 = std::min(*x1, x), *y1 = std::min(*y1, y);
                    *x2 = std::max(*x2, x), *y2 = std::max(*y2, y);
                }
    }
};

// A line lights max(|dx|, |dy|) + 1 pixels, for example (2,40)-(60,11): dx 58, dy 29, so 59
// pixels. Its bounding box is the box of its end points, in either direction, and (9,9)-(9,9) is a
// single pixel.
TEST_F(Raster, LineDrawsBothEndPointsAndOnePixelPerStep)
{
    struct Case {
        int x1, y1, x2, y2;
    } cases[] = {
        {5, 5, 40, 5}, {40, 5, 5, 5}, {7, 2, 7, 30}, {3, 3, 30, 30},
        {30, 3, 3, 30}, {2, 40, 60, 11}, {10, 1, 14, 45}, {9, 9, 9, 9},
    };
    for (const Case &c : cases) {
        // The buffer is cleared between cases because Count scans all of it.
        std::fill(px.begin(), px.end(), 0);
        setcolor(7);
        line(c.x1, c.y1, c.x2, c.y2);
        SCOPED_TRACE(::testing::Message() << c.x1 << "," << c.y1 << " - " << c.x2 << "," << c.y2);
        EXPECT_EQ(At(c.x1, c.y1), 7);
        EXPECT_EQ(At(c.x2, c.y2), 7);
        EXPECT_EQ(Count(7), std::max(std::abs(c.x2 - c.x1), std::abs(c.y2 - c.y1)) + 1);
        int x1, y1, x2, y2;
        Box(7, &x1, &y1, &x2, &y2);
        EXPECT_EQ(x1, std::min(c.x1, c.x2));
        EXPECT_EQ(x2, std::max(c.x1, c.x2));
        EXPECT_EQ(y1, std::min(c.y1, c.y2));
        EXPECT_EQ(y2, std::max(c.y1, c.y2));
    }
}

TEST_F(Raster, ClippedLineKeepsThePixelsOfTheWholeLine)
{
    // A line far longer than the screen, drawn through a small clipped
    // viewport, lights exactly the pixels the whole line has there.
    const int x1 = -3000, y1 = -1000, x2 = 2990, y2 = 990;
    // The reference line is drawn unclipped on a 6000 x 2000 buffer, shifted by (3000, 1000) so it
    // starts at (0, 0) there. Its pixels show where the whole line passes.
    std::vector<uint8_t> big(6000 * 2000, 0);
    bgi::SetTarget(big.data(), 6000, 2000);
    setcolor(9);
    line(x1 + 3000, y1 + 1000, x2 + 3000, y2 + 1000);
    bgi::SetTarget(px.data(), W, H);
    setviewport(10, 8, 50, 40, 1);
    setcolor(9);
    line(x1 - 10, y1 - 8, x2 - 10, y2 - 8);
    int lit = 0;
    for (int y = 0; y < H; y++)
        for (int x = 0; x < W; x++) {
            bool inside = x >= 10 && x <= 50 && y >= 8 && y <= 40;
            uint8_t want = inside ? big[(y + 1000) * 6000 + x + 3000] : 0;
            ASSERT_EQ(At(x, y), want) << x << "," << y;
            lit += At(x, y) != 0;
        }
    // This rules out a pass in which both the clipped drawing and the reference are empty.
    EXPECT_GT(lit, 0);
}

TEST_F(Raster, BarFillsBothCornersWithoutOutline)
{
    setcolor(3);
    setfillstyle(SOLID_FILL, 5);
    // Corners (20,15) and (4,6) fill 20 - 4 + 1 = 17 columns and 15 - 6 + 1 = 10 rows. No pixel in
    // colour 3 shows that bar draws no outline.
    bar(20, 15, 4, 6);  // corners in either order
    int x1, y1, x2, y2;
    Box(5, &x1, &y1, &x2, &y2);
    EXPECT_EQ(x1, 4);
    EXPECT_EQ(y1, 6);
    EXPECT_EQ(x2, 20);
    EXPECT_EQ(y2, 15);
    EXPECT_EQ(Count(5), 17 * 10);
    EXPECT_EQ(Count(3), 0);
}

TEST_F(Raster, DiscHasTheRadiusAndAnOutline)
{
    // A full-circle pieslice puts its outline (colour 4) exactly at centre ± r, and r = 0 is a
    // single pixel. The fill colour is checked at the centre only from r = 2, because smaller
    // discs are all outline.
    for (int r : {0, 1, 2, 10, 20}) {
        std::fill(px.begin(), px.end(), 0);
        setcolor(4);
        setfillstyle(SOLID_FILL, 6);
        pieslice(30, 24, 0, 360, r);
        int x1, y1, x2, y2;
        Box(4, &x1, &y1, &x2, &y2);
        SCOPED_TRACE(r);
        EXPECT_EQ(x1, 30 - r);
        EXPECT_EQ(x2, 30 + r);
        EXPECT_EQ(y1, 24 - r);
        EXPECT_EQ(y2, 24 + r);
        EXPECT_EQ(At(30 - r, 24), 4);
        if (r >= 2) {
            EXPECT_EQ(At(30, 24), 6);
        }
        // Nothing outside the circle.
        for (int y = 0; y < H; y++)
            for (int x = 0; x < W; x++)
                if (At(x, y)) {
                    // The limit r*r + r lets pixels round out to the radius: for r = 10, a squared
                    // distance up to 110 passes.
                    ASSERT_LE((x - 30) * (x - 30) + (y - 24) * (y - 24), r * r + r) << x << "," << y;
                }
    }
}

TEST_F(Raster, TextUsesTheFontAnchoredTopLeft)
{
    setcolor(14);
    outtextxy(9, 5, "A\x1E\xFB");
    // Glyphs are 8 pixels wide, so character ch starts at x = 9 + 8*ch. Bit 0x80 >> col is column
    // col, and glyph row 0 lies on y = 5.
    for (int ch = 0; ch < 3; ch++) {
        const unsigned char code = "A\x1E\xFB"[ch];
        for (int row = 0; row < 8; row++)
            for (int col = 0; col < 8; col++) {
                bool on = Font8x8[code][row] & (0x80 >> col);
                ASSERT_EQ(At(9 + 8 * ch + col, 5 + row), on ? 14 : 0) << "char " << ch;
            }
    }
    // 3 characters × 8 = 24.
    EXPECT_EQ(textwidth("A\x1E\xFB"), 24);
    EXPECT_EQ(textheight("x"), 8);
    // Only the glyph's pixels are drawn: the background stays.
    EXPECT_EQ(At(9 + 7, 5 + 7), 0);
}

TEST_F(Raster, SpecialGlyphsAreDrawnFromTheFont)
{
    // The arrows and the check mark are real glyphs: distinct, non-empty,
    // not the hollow box that stands in for missing characters.
    auto same = [](int a, int b) { return std::memcmp(Font8x8[a], Font8x8[b], 8) == 0; };
    // More than 4 set bits rules out near-empty glyphs. Comparing with 0x01 rules out the hollow
    // box used for missing characters.
    for (int code : {0x1E, 0x1F, 0xFB, int('A'), int('0')}) {
        int bits = 0;
        for (int r = 0; r < 8; r++)
            bits += __builtin_popcount(Font8x8[code][r]);
        EXPECT_GT(bits, 4) << code;
        EXPECT_FALSE(same(code, 0x01)) << code;  // 0x01 is one of the missing ones
    }
    EXPECT_FALSE(same(0x1E, 0x1F));
    // The up arrow's head is at the top, the down arrow's at the bottom.
    EXPECT_LT(__builtin_popcount(Font8x8[0x1E][0]), __builtin_popcount(Font8x8[0x1E][2]));
    EXPECT_LT(__builtin_popcount(Font8x8[0x1F][6]), __builtin_popcount(Font8x8[0x1F][4]));
}

TEST_F(Raster, ViewportMovesAndClipsEveryOperation)
{
    // The viewport runs from (10,8) to (20,16) inclusive, 11 × 9 pixels, so the oversized bar is
    // cut to exactly that.
    setviewport(10, 8, 20, 16, 1);
    setfillstyle(SOLID_FILL, 2);
    bar(-5, -5, 100, 100);
    int x1, y1, x2, y2;
    Box(2, &x1, &y1, &x2, &y2);
    EXPECT_EQ(x1, 10);
    EXPECT_EQ(y1, 8);
    EXPECT_EQ(x2, 20);
    EXPECT_EQ(y2, 16);
    EXPECT_EQ(Count(2), 11 * 9);

    std::fill(px.begin(), px.end(), 0);
    setcolor(3);
    line(-10, 4, 30, 4);
    outtextxy(8, 0, "WW");
    // Viewport (0,0) is screen (10,8). Viewport (11,0) is screen (21,8), one column right of the
    // clip.
    putpixel(0, 0, 5);
    putpixel(11, 0, 5);  // outside
    pieslice(0, 0, 0, 360, 30);
    for (int y = 0; y < H; y++)
        for (int x = 0; x < W; x++)
            if (At(x, y)) {
                ASSERT_TRUE(x >= 10 && x <= 20 && y >= 8 && y <= 16) << x << "," << y;
            }
    // getpixel is relative to the viewport as well.
    EXPECT_EQ(getpixel(0, 0), At(10, 8));

    // Without the clip flag the coordinates move but drawing reaches the
    // whole screen.
    std::fill(px.begin(), px.end(), 0);
    // With the clip flag 0, the line from viewport x 0 to 40 lands on screen x 10 to 50 on row 8,
    // past the viewport's right side.
    setviewport(10, 8, 20, 16, 0);
    setcolor(3);
    line(0, 0, 40, 0);
    EXPECT_EQ(At(50, 8), 3);
    clearviewport();
    EXPECT_EQ(At(15, 8), 0);
}

TEST_F(Raster, XorLinesDrawnTwiceLeaveNoTrace)
{
    // Every pixel starts with a different value, so an XOR with 0xA5 that lands on it changes it.
    for (std::size_t i = 0; i < px.size(); i++)
        px[i] = static_cast<uint8_t>(i * 37 + (i >> 3));
    const std::vector<uint8_t> before = px;
    setwritemode(XOR_PUT);
    setcolor(0xA5);
    for (int thick : {NORM_WIDTH, THICK_WIDTH}) {
        setlinestyle(SOLID_LINE, 0, thick);
        // Each figure is drawn twice with identical calls, so under XOR every pixel it touches
        // returns to its old value. This holds for both widths and for lines clipped at the buffer
        // edges.
        for (int pass = 0; pass < 2; pass++) {
            line(-5, -5, 70, 50);
            line(3, 40, 60, 2);
            line(10, 10, 10, 10);
            line(0, 20, 63, 20);
            line(31, 0, 31, 47);
            // A rectangle: corners are shared by two lines.
            line(5, 5, 25, 5), line(25, 5, 25, 25), line(25, 25, 5, 25), line(5, 25, 5, 5);
        }
        EXPECT_EQ(px, before) << "thickness " << thick;
    }
    // Copy mode lines overwrite.
    setwritemode(COPY_PUT);
    // In COPY_PUT mode the colour replaces what is there: At(3,0) becomes exactly 0xA5.
    setlinestyle(SOLID_LINE, 0, NORM_WIDTH);
    line(0, 0, 5, 0);
    EXPECT_EQ(At(3, 0), 0xA5);
}

TEST_F(Raster, ThickLinesAreThreePixelsAcross)
{
    setcolor(8);
    setlinestyle(SOLID_LINE, 0, THICK_WIDTH);
    line(10, 20, 40, 20);
    line(50, 5, 50, 30);
    // A thick horizontal line covers rows y-1 to y+1 (19 to 21), and rows 18 and 22 stay clear.
    for (int x = 10; x <= 40; x++)
        EXPECT_TRUE(At(x, 19) == 8 && At(x, 20) == 8 && At(x, 21) == 8) << x;
    EXPECT_EQ(At(25, 18), 0);
    EXPECT_EQ(At(25, 22), 0);
    // The thick vertical line at x = 50 covers columns 49 to 51 at a row inside its span.
    EXPECT_TRUE(At(49, 17) == 8 && At(50, 17) == 8 && At(51, 17) == 8);
}

TEST_F(Raster, ImagesUseTheWidthHeightByteLayout)
{
    // A 10 × 16 region needs a 4-byte header plus 160 pixel bytes. The header holds width-1 and
    // height-1 as little-endian 16-bit values, and rows follow top to bottom, so img[4 + 10]
    // starts row 2.
    EXPECT_EQ(imagesize(0, 0, 9, 15), 4u + 160u);
    for (std::size_t i = 0; i < px.size(); i++)
        px[i] = static_cast<uint8_t>(i);
    std::vector<uint8_t> img(imagesize(0, 0, 9, 15));
    getimage(3, 4, 12, 19, img.data());
    EXPECT_EQ(img[0] | img[1] << 8, 9);
    EXPECT_EQ(img[2] | img[3] << 8, 15);
    EXPECT_EQ(img[4], At(3, 4));
    EXPECT_EQ(img[4 + 10], At(3, 5));
    EXPECT_EQ(img[4 + 159], At(12, 19));

    // An image built by hand: 2 x 3 pixels.
    const uint8_t own[] = {1, 0, 2, 0, 11, 12, 21, 22, 31, 32};
    putimage(40, 30, own, COPY_PUT);
    EXPECT_EQ(At(40, 30), 11);
    EXPECT_EQ(At(41, 30), 12);
    EXPECT_EQ(At(41, 32), 32);
    putimage(40, 30, own, XOR_PUT);
    EXPECT_EQ(At(40, 30), 0);

    // Round trip through the screen edge: pixels beyond it read as 0 and
    // are not written back.
    std::vector<uint8_t> edge(imagesize(0, 0, 9, 15));
    // The region (60,42)-(69,57) lies only 4 columns × 6 rows on screen. edge[4 + 4] is x = 64,
    // off screen, so it reads 0.
    getimage(W - 4, H - 6, W + 5, H + 9, edge.data());
    EXPECT_EQ(edge[4], At(W - 4, H - 6));
    EXPECT_EQ(edge[4 + 4], 0);
    const std::vector<uint8_t> before = px;
    setfillstyle(SOLID_FILL, 99);
    bar(W - 10, H - 10, W - 1, H - 1);
    // The copy written back restores the on-screen 4 × 6 corner over the 99 fill, and none of its
    // off-screen bytes are written anywhere.
    putimage(W - 4, H - 6, edge.data(), COPY_PUT);
    for (int y = H - 6; y < H; y++)
        for (int x = W - 4; x < W; x++)
            EXPECT_EQ(At(x, y), before[y * W + x]);
}

TEST(RasterWithoutScreen, DrawingIntoNothingIsHarmless)
{
    // With a null target every call returns without writing. getimage yields 0 pixels and getpixel
    // reads 0.
    bgi::SetTarget(nullptr, 0, 0);
    setcolor(3);
    line(0, 0, 100, 100);
    bar(0, 0, 10, 10);
    pieslice(5, 5, 0, 360, 4);
    putpixel(1, 1, 1);
    outtextxy(0, 0, "text");
    cleardevice();
    clearviewport();
    uint8_t img[4 + 160];
    getimage(0, 0, 9, 15, img);
    EXPECT_EQ(img[4], 0);
    putimage(0, 0, img, COPY_PUT);
    EXPECT_EQ(getpixel(1, 1), 0);
}

} // namespace
