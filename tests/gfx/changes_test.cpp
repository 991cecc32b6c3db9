// The raster tells the screen what it changed: every pixel a drawing
// operation changes lies in the rectangles it marks, and the rectangles are
// no larger than the operation's own extent, so a present shows what
// changed and only about that.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/options.h"
#include "gfx/bgi.h"
#include "gfx/gfx.h"
#include "gfx/mouse.h"
#include "platform/backend.h"
#include "platform/headless.h"
#include "platform/platform.h"

namespace {

using plat::detail::Area;

// Each test starts on a 640 by 480 screen of noise with the pointer hidden and with no marks
// pending, so any mark a test reads comes from what it drew itself.
class RasterChanges : public ::testing::Test {
protected:
    void SetUp() override
    {
        plat::headless::Select();
        Opt.VideoMode = 2;
        InitGfx();
        HideMousePointer();
        Noise();
        // Discards whatever initialisation and the noise left marked.
        Take();
    }
    void TearDown() override { TermGfx(); }

    // A background where every pixel differs from its neighbours, so that
    // any drawing changes what it touches.
    static void Noise()
    {
        uint8_t *p = plat::ScreenPixels();
        // Values run from 1 to 13 and never 0: pixel 0 gets 1 and pixel 1 gets 8. A step right
        // adds 7 and a step down adds 4481, which is 9 modulo 13, so no pixel equals its neighbour
        // to the right or below.
        for (int i = 0; i < 640 * 480; i++)
            p[i] = static_cast<uint8_t>(1 + (i * 7 + i / 640) % 13);
    }
    static std::vector<Area> Take()
    {
        // Sized to the most marks TakeChanges can return. Taking them also empties the list, so
        // each call sees only what was drawn since the last one.
        Area a[plat::detail::Shared::MAX_CHANGED];
        const int n = plat::detail::TakeChanges(a);
        return std::vector<Area>(a, a + n);
    }
    static std::vector<uint8_t> Screen() { return {plat::ScreenPixels(), plat::ScreenPixels() + 640 * 480}; }
};

TEST_F(RasterChanges, EveryOperationMarksWhatItChanged)
{
    // Static, so the capture-free lambdas below can use it: a 30 by 20 copy of the noise.
    static std::vector<uint8_t> image(imagesize(0, 0, 29, 19));
    getimage(300, 200, 329, 219, image.data());
    struct Case {
        const char *what;
        std::function<void()> draw;
        // The extent of the operation after clipping: for the first line, x 10..200 and y 20..90
        // give 191 * 71.
        long most;  // pixels the marks may cover at most
    } cases[] = {
        {"line", [] { line(10, 20, 200, 90); }, 191 * 71},
        {"steep line backwards", [] { line(50, 400, 40, 30); }, 11 * 371},
        {"thick line",
         [] {
             setlinestyle(SOLID_LINE, 0, THICK_WIDTH);
             line(100, 100, 300, 110);
             setlinestyle(SOLID_LINE, 0, NORM_WIDTH);
         },
         201 * 13},
        {"line clipped by the viewport",
         [] {
             setviewport(100, 100, 199, 149, 1);
             line(-500, -300, 600, 400);
             setviewport(0, 0, 639, 479, 1);
         },
         100 * 50},
        {"line off the screen", [] { line(-50, -10, -5, -300); }, 0},
        {"XOR line",
         [] {
             setwritemode(XOR_PUT);
             line(5, 470, 600, 460);
             setwritemode(COPY_PUT);
         },
         596 * 11},
        {"bar",
         [] {
             setfillstyle(SOLID_FILL, 4);
             bar(30, 40, 80, 60);
         },
         51 * 21},
        {"bar in a viewport",
         [] {
             // The viewport's origin moves the bar to x 0..20 and y 18..23 once clipped, giving 21
             // * 6.
             setviewport(0, 18, 453, 460, 1);
             setfillstyle(SOLID_FILL, 4);
             bar(-10, -10, 20, 5);
             setviewport(0, 0, 639, 479, 1);
         },
         21 * 6},
        {"disc at the edge",
         [] {
             setfillstyle(SOLID_FILL, 9);
             // Centre 636 and radius 10 give x 626..639 (14 columns) and y 230..250 (21 rows).
             pieslice(636, 240, 0, 360, 10);
         },
         14 * 21},
        {"pixel", [] { putpixel(639, 479, 200); }, 1},
        {"text",
         [] {
             setcolor(15);
             outtextxy(20, 300, "Hello");
         },
         40 * 8},
        {"text past the edge",
         [] {
             setcolor(15);
             outtextxy(620, 476, "Hello");
         },
         20 * 4},
        {"image", [] { putimage(500, 100, image.data(), COPY_PUT); }, 30 * 20},
        {"image half off", [] { putimage(-15, 470, image.data(), XOR_PUT); }, 15 * 10},
        {"viewport cleared",
         [] {
             setviewport(10, 10, 109, 59, 1);
             clearviewport();
             setviewport(0, 0, 639, 479, 1);
         },
         100 * 50},
        {"screen cleared", [] { cleardevice(); }, 640 * 480},
        {"pointer shown",
         [] {
             plat::headless::SetMouse(320, 240, 0);
             ShowMousePointer();
         },
         10 * 16},
        {"pointer moved", [] { MouseMoved(325, 243); }, 15 * 19},
        {"raised box", [] { DrawScreenBox3D(200, 300, 400, 350); }, 201 * 51},
        {"button text", [] { DrawButtonText(100, 100, 180, 1, BLACK, "OK"); }, 81 * 16},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Fresh noise and an empty list per case, so no case's marks or pixels leak into the next.
        Noise();
        Take();
        const std::vector<uint8_t> before = Screen();
        c.draw();
        const std::vector<Area> marks = Take();
        const std::vector<uint8_t> after = Screen();
        long covered = 0;
        for (const Area &a : marks)
            covered += long(a.x2 - a.x1 + 1) * (a.y2 - a.y1 + 1);
        EXPECT_LE(covered, c.most);
        int changed = 0, missed = 0;
        for (int y = 0; y < 480; y++)
            for (int x = 0; x < 640; x++) {
                if (before[y * 640 + x] == after[y * 640 + x])
                    continue;
                changed++;
                bool in = false;
                for (const Area &a : marks)
                    in = in || (x >= a.x1 && x <= a.x2 && y >= a.y1 && y <= a.y2);
                // Reports at most three unmarked pixels per case, so that one miss does not flood
                // the output.
                if (!in && missed++ < 3)
                    ADD_FAILURE() << "pixel " << x << "," << y << " changed but was not marked";
            }
        // A case allowed no marks needs no change. Every other case must change something, so that
        // its checks are not met by drawing nothing.
        if (c.most > 0) {
            EXPECT_GT(changed, 0);
        }
    }
}

// Reading the screen changes nothing; drawing into a buffer of one's own
// marks nothing on the screen.
TEST_F(RasterChanges, ReadingAndDrawingElsewhereMarkNothing)
{
    std::vector<uint8_t> image(imagesize(0, 0, 9, 9));
    getimage(0, 0, 9, 9, image.data());
    EXPECT_GE(getpixel(5, 5), 0);
    plat::ScreenPresent();
    // Neither getimage, getpixel nor a present may mark anything.
    EXPECT_TRUE(Take().empty());

    std::vector<uint8_t> mine(100 * 100, 0);
    // Drawing now goes into a 100 by 100 buffer of the test's own.
    bgi::SetTarget(mine.data(), 100, 100);
    setcolor(15);
    line(0, 0, 99, 99);
    cleardevice();
    EXPECT_TRUE(Take().empty());
    bgi::SetTarget(plat::ScreenPixels(), 640, 480);
    line(0, 0, 99, 99);
    // The same line drawn on the screen gives exactly one mark, so the empty list above came from
    // the other target and not from marking being off.
    EXPECT_EQ(Take().size(), 1u);
}

} // namespace
