// The window shows what the raster drew, whichever way the sdl backend
// presents (the window's surface, SDL's software or OpenGL renderer, or the
// one its measure picks), though a present sends only what changed: a
// picture drawn, a few small changes far apart, XOR lines drawn and erased,
// the pointer moved, a new palette, the window resized (larger, smaller
// than the framebuffer, an odd size) and unmapped and mapped again.  Each
// time the real window is screenshotted with ImageMagick's import and
// compared pixel by pixel with the framebuffer.  Runs under Xvfb.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

#include "core/options.h"
#include "gfx/bgi.h"
#include "gfx/gfx.h"
#include "gfx/mouse.h"
#include "platform/backend.h"
#include "platform/platform.h"
#include "support/paths.h"
#include "support/png_read.h"
#include "support/run.h"

namespace {

// Each palette entry a colour of its own.
void SetTestPalette(int seed)
{
    uint8_t pal[768];
    for (int i = 0; i < 256; i++) {
        pal[i * 3] = static_cast<uint8_t>((i * 5 + seed) & 63);
        pal[i * 3 + 1] = static_cast<uint8_t>((i / 4 + seed * 3) & 63);
        pal[i * 3 + 2] = static_cast<uint8_t>((i * 13 + 7) & 63);
    }
    plat::ScreenSetPalette(pal);
}

void DrawPicture()
{
    HideMousePointer();
    setbkcolor(0);
    cleardevice();
    for (int i = 0; i < 256; i++) {
        setfillstyle(SOLID_FILL, i);
        bar(10 + (i % 32) * 12, 10 + (i / 32) * 12, 20 + (i % 32) * 12, 20 + (i / 32) * 12);
    }
    DrawScreenBox3D(400, 10, 630, 200);
    DrawButtonText(30, 420, 610, 0, BLACK, "A button");
    setcolor(200);
    for (int a = 0; a < 40; a++)
        line(320, 330, 320 + (a - 20) * 15, 470 - (a % 3) * 40);
    setcolor(15);
    outtextxy(10, 120, "The quick brown fox jumps over the lazy dog 0123456789");
    DrawScreenBox3D(0, 462, 639, 479);
    SetMouseCoords(200, 200);
}

// Pumps for a while, as a program waiting for input does.
void Pump(int ms)
{
    for (int t = 0; t < ms; t += 10) {
        plat::KeyWaiting();
        plat::Delay(10);
    }
}

class WindowChild : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir_ = std::getenv("ZOVEK_WINDOW_CHILD");
        if (!dir_)
            GTEST_SKIP() << "runs only under xvfb-run, from Window.ShowsWhatTheRasterDrewWithEveryRenderer";
        plat::detail::SetBackend(plat::detail::MakeSdlBackend());
        Opt.VideoMode = 2;
        InitGfx();
        ASSERT_TRUE(plat::ScreenIsOpen());
        std::printf("renderer: %s\n", plat::ScreenRenderer());
        SetTestPalette(0);
        Pump(300);
        const std::string search = "xdotool search --onlyvisible --pid " + std::to_string(getpid());
        window_ = testrun::RunShell(search + " | head -n 1").out;
        while (!window_.empty() && (window_.back() == '\n' || window_.back() == ' '))
            window_.pop_back();
        ASSERT_FALSE(window_.empty()) << "no window found";
    }
    void TearDown() override
    {
        if (dir_)
            TermGfx();
    }

    static void X(const std::string &args)
    {
        ASSERT_EQ(std::system(("xdotool " + args + " >/dev/null 2>&1").c_str()), 0) << args;
    }

    // The window's picture is the framebuffer, placed and scaled as the
    // backend places it; tries again for a while (the X server may not have
    // shown the last present yet).
    void ExpectShown(const std::string &name)
    {
        SCOPED_TRACE(name);
        const std::string png = std::string(dir_) + "/" + plat::ScreenRenderer() + "_" + name + ".png";
        std::string why;
        for (int attempt = 0; attempt < 20; attempt++) {
            Pump(50);
            if (std::system(("import -window " + window_ + " 'PNG24:" + png + "' 2>/dev/null").c_str()) != 0) {
                why = "import failed";
                continue;
            }
            if (Matches(png, std::string(plat::ScreenRenderer()) == "surface", &why))
                return;
        }
        ADD_FAILURE() << why << " (" << png << ")";
    }

    // Where the window is not a whole multiple of the framebuffer, an SDL
    // renderer's own scaling may pick a pixel's neighbour: `exact` off
    // allows that.
    static bool Matches(const std::string &png, bool exact, std::string *why)
    {
        testpng::Image img;
        if (!testpng::Read(png, &img)) {
            *why = "unreadable screenshot";
            return false;
        }
        const int w = plat::ScreenWidth(), h = plat::ScreenHeight();
        const plat::detail::Rect fit = plat::detail::FitRect(img.width, img.height, w, h);
        const int slack = exact || (fit.w % w == 0 && fit.h % h == 0) ? 0 : 1;
        uint8_t pal[768];
        plat::ScreenGetPalette(pal);
        auto colour = [&](int px, int py, int k) {
            const int v = pal[plat::ScreenPixels()[py * w + px] * 3 + k];
            return static_cast<uint8_t>(v << 2 | v >> 4);
        };
        long wrong = 0;
        std::string first;
        for (int y = 0; y < img.height; y++)
            for (int x = 0; x < img.width; x++) {
                const uint8_t *got = img.At(x, y);
                bool ok = false;
                if (x >= fit.x && x < fit.x + fit.w && y >= fit.y && y < fit.y + fit.h) {
                    int px, py;
                    plat::detail::WindowToPixel(fit, w, h, x, y, &px, &py);
                    for (int dy = -slack; dy <= slack && !ok; dy++)
                        for (int dx = -slack; dx <= slack && !ok; dx++) {
                            const int qx = std::clamp(px + dx, 0, w - 1), qy = std::clamp(py + dy, 0, h - 1);
                            ok = got[0] == colour(qx, qy, 0) && got[1] == colour(qx, qy, 1) &&
                                 got[2] == colour(qx, qy, 2);
                        }
                } else {
                    ok = got[0] == 0 && got[1] == 0 && got[2] == 0;
                }
                if (!ok && !wrong++)
                    first = std::to_string(x) + "," + std::to_string(y);
            }
        *why = std::to_string(wrong) + " pixels of the " + std::to_string(img.width) + "x" +
               std::to_string(img.height) + " window differ, the first at " + first;
        return wrong == 0;
    }

    const char *dir_ = nullptr;
    std::string window_;
};

// Runs inside xvfb-run, started by the test below.
TEST_F(WindowChild, ShowsWhatTheRasterDrew)
{
    DrawPicture();
    ExpectShown("start");

    // Small changes far apart, and the pointer moved.
    setcolor(40);
    outtextxy(8, 466, "Status: changed");
    putpixel(639, 0, 77);
    setwritemode(XOR_PUT);
    setcolor(255);
    line(50, 250, 250, 250);
    line(250, 250, 250, 400);
    setwritemode(COPY_PUT);
    MouseMoved(420, 300);
    ExpectShown("changes");
    // The XOR band drawn again leaves no trace.
    setwritemode(XOR_PUT);
    line(50, 250, 250, 250);
    line(250, 250, 250, 400);
    setwritemode(COPY_PUT);
    ExpectShown("xor");

    SetTestPalette(21);
    ExpectShown("palette");

    X("windowmove --sync " + window_ + " 0 0");
    X("windowsize " + window_ + " 1280 960");
    ExpectShown("twice");
    X("windowsize " + window_ + " 901 700");
    setfillstyle(SOLID_FILL, 99);
    bar(300, 200, 340, 240);
    ExpectShown("odd");
    X("windowsize " + window_ + " 500 400");
    ExpectShown("smaller");

    X("windowunmap --sync " + window_);
    X("windowmap --sync " + window_);
    ExpectShown("mapped");
}

TEST(Window, ShowsWhatTheRasterDrewWithEveryRenderer)
{
    for (const char *tool : {"xvfb-run", "xdotool", "import"})
        if (!testrun::HaveTool(tool))
            GTEST_SKIP() << tool << " is not installed";
    char self[4096];
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    ASSERT_GT(n, 0);
    self[n] = '\0';
    const std::string dir = testpaths::MakeTempDir();
    // "" is the renderer the backend's measure picks.
    for (const std::string renderer : {"surface", "software", "opengl", ""}) {
        SCOPED_TRACE(renderer.empty() ? "measured" : renderer);
        const std::string log = dir + "/" + (renderer.empty() ? "measured" : renderer) + ".log";
        // The OpenGL driver keeps blocks the leak checker would count (our
        // own code's leaks are checked by the headless tests).
        const std::string run = "ASAN_OPTIONS=detect_leaks=0 ZOVEK_WINDOW_CHILD='" + dir + "' ZOVEK_RENDERER='" +
                                renderer + "' SDL_RENDER_DRIVER= ZOVEK_BACKEND=sdl ZOVEK_SCALE=1 " +
                                "SDL_AUDIODRIVER=dummy " + testpaths::XvfbRun("1600x1200x24") + " '" + self +
                                "' --gtest_filter=WindowChild.ShowsWhatTheRasterDrew > '" + log + "' 2>&1";
        EXPECT_EQ(std::system(run.c_str()), 0) << testrun::ReadText(log);
        const std::string out = testrun::ReadText(log);
        EXPECT_NE(out.find("renderer: " + (renderer.empty() ? std::string("") : renderer)), std::string::npos)
            << out;
    }
    if (!::testing::Test::HasFailure())
        std::system(("rm -rf '" + dir + "'").c_str());
}

} // namespace
