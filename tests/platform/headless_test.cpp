// The headless backend: event scripts, virtual time, screenshots, the end.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>
#include <unistd.h>
#include <vector>

#include "platform/backend.h"
#include "platform/headless.h"
#include "platform/platform.h"
#include "support/paths.h"
#include "support/png_read.h"

namespace {

class Headless : public ::testing::Test {
protected:
    void SetUp() override
    {
        plat::headless::Select();
        ASSERT_TRUE(plat::ScreenOpen(320, 200));
    }
    void TearDown() override
    {
        plat::ScreenClose();
        plat::headless::SetScriptEndHandler(nullptr);
    }
    static void Feed(const std::string &text)
    {
        std::string err;
        ASSERT_TRUE(plat::headless::Feed(text, &err)) << err;
    }
};

struct Want {
    int x, y, b;
};

struct ScriptEnded : std::runtime_error {
    ScriptEnded() : std::runtime_error("script ended") {}
};
[[noreturn]] void ThrowAtEnd() { throw ScriptEnded(); }

TEST_F(Headless, KeysArriveInOrderWithTheirShiftWords)
{
    Feed("# a comment\n\nkey ctrl+a\nkey f2\ntype Hi!\nkey shift+tab\n");
    EXPECT_EQ(plat::ReadKey(), 0x1E01);
    EXPECT_EQ(plat::ShiftState(), plat::SHIFT_CTRL);
    EXPECT_EQ(plat::ReadKey(), 0x3C00);
    EXPECT_EQ(plat::ShiftState(), 0);
    EXPECT_EQ(plat::ReadKey(), 0x2348);  // 'H' with Shift
    EXPECT_EQ(plat::ShiftState(), plat::SHIFT_LEFT);
    EXPECT_EQ(plat::ReadKey(), 0x1769);
    EXPECT_EQ(plat::ReadKey(), 0x0221);
    EXPECT_TRUE(plat::KeyWaiting());
    EXPECT_EQ(plat::ReadKey(), 0x0F00);
    EXPECT_TRUE(plat::headless::ScriptDone());
}

TEST_F(Headless, EachEventWaitsUntilTheProgramTookTheLastOne)
{
    Feed("click left 10 20\nkey enter\nmove 30 40\n");
    int x, y, b;
    // The press is told to one read of the buttons, the release to the next.
    plat::MouseGet(&x, &y, &b);
    EXPECT_EQ(x, 10);
    EXPECT_EQ(y, 20);
    EXPECT_EQ(b, plat::MOUSE_LEFT);
    EXPECT_FALSE(plat::KeyWaiting());  // the key waits for the release to be told
    plat::MouseGet(&x, &y, &b);
    EXPECT_EQ(b, 0);
    EXPECT_TRUE(plat::KeyWaiting());
    plat::MouseGet(&x, &y, &b);
    EXPECT_EQ(x, 10);  // the move waits for the key to be read
    EXPECT_EQ(plat::ReadKey(), 0x1C0D);
    plat::MouseGet(&x, &y, &b);
    EXPECT_EQ(x, 30);
    EXPECT_EQ(y, 40);
}

// A quick click (press and release before the program looks) is told as
// two changes, one read of the buttons after the other, each where it
// happened; reads of the position alone take none of them.
TEST_F(Headless, EveryButtonChangeIsToldOnce)
{
    Feed("click left 10 20\nclick right 30 40\nkey a\n");
    int x, y, b;
    plat::MouseGet(&x, &y, nullptr);
    plat::MouseGet(&x, &y, &b);
    EXPECT_EQ(b, plat::MOUSE_LEFT);
    for (int i = 0; i < 3; i++) {
        plat::MouseGet(&x, &y, nullptr);  // the position alone: the release waits
        EXPECT_EQ(x, 10);
    }
    const Want told[] = {{10, 20, 0}, {30, 40, plat::MOUSE_RIGHT}, {30, 40, 0}, {30, 40, 0}};
    for (const Want &w : told) {
        plat::MouseGet(&x, &y, &b);
        EXPECT_EQ(b, w.b);
        EXPECT_EQ(x, w.x);
        EXPECT_EQ(y, w.y);
    }
    EXPECT_EQ(plat::ReadKey(), 0x1E61);
}

// The window's side: presses and releases that arrive between two reads
// (several quick clicks in one poll) are all told, in order, each at the
// position it happened, and the moves between and after them too.
TEST_F(Headless, ButtonChangesQueueBetweenReads)
{
    using namespace plat::detail;
    int x, y, b;
    MouseMovedTo(5, 6);
    for (int i = 0; i < 3; i++) {
        MouseButtonsTo(plat::MOUSE_LEFT);
        MouseMovedTo(7 + i, 6);
        MouseButtonsTo(0);
    }
    MouseMovedTo(100, 90);
    MouseButtonsTo(0);  // no change: nothing queued
    std::vector<Want> got;
    for (int i = 0; i < 8; i++) {
        plat::MouseGet(&x, &y, &b);
        got.push_back({x, y, b});
    }
    const std::vector<Want> want = {{5, 6, 1}, {7, 6, 0}, {7, 6, 1},    {8, 6, 0},
                                    {8, 6, 1}, {9, 6, 0}, {100, 90, 0}, {100, 90, 0}};
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < want.size(); i++) {
        EXPECT_EQ(got[i].x, want[i].x) << i;
        EXPECT_EQ(got[i].y, want[i].y) << i;
        EXPECT_EQ(got[i].b, want[i].b) << i;
    }
    // A change to a state told and taken replaces it at once.
    MouseButtonsTo(plat::MOUSE_RIGHT);
    plat::MouseGet(&x, &y, &b);
    EXPECT_EQ(b, plat::MOUSE_RIGHT);
    // The program putting the pointer somewhere puts the changes to come
    // there too.
    MouseButtonsTo(0);
    MouseButtonsTo(plat::MOUSE_LEFT);
    plat::MouseSet(50, 60);
    for (int want_b : {0, plat::MOUSE_LEFT}) {
        plat::MouseGet(&x, &y, &b);
        EXPECT_EQ(b, want_b);
        EXPECT_EQ(x, 50);
        EXPECT_EQ(y, 60);
    }
    // A flood of changes that nobody reads keeps the latest ones and the
    // state the mouse is in.
    for (int i = 0; i < 1000; i++)
        MouseButtonsTo(i % 2 ? plat::MOUSE_LEFT : 0);
    int changes = 0, last = -1;
    for (int i = 0; i < 2000; i++) {
        plat::MouseGet(&x, &y, &b);
        changes += b != last;
        last = b;
    }
    EXPECT_GE(changes, 32);
    EXPECT_LE(changes, 65);
    EXPECT_EQ(last, plat::MOUSE_LEFT);
}

// A wheel step waits until the program took the steps before it; it may
// move the mouse first.
TEST_F(Headless, WheelStepsAreTakenOneAfterAnother)
{
    Feed("wheel up 40 50\nwheel up\nwheel down\nkey a\n");
    int x, y, b;
    plat::MouseGet(&x, &y, &b);
    EXPECT_EQ(x, 40);
    EXPECT_EQ(y, 50);
    EXPECT_EQ(plat::MouseWheel(), 1);
    EXPECT_EQ(plat::MouseWheel(), 1);
    EXPECT_EQ(plat::MouseWheel(), -1);
    EXPECT_EQ(plat::MouseWheel(), 0);
    EXPECT_EQ(plat::ReadKey(), 0x1E61);
    EXPECT_TRUE(plat::headless::ScriptDone());
}

TEST_F(Headless, TimeIsVirtual)
{
    const uint32_t t0 = plat::Millis();
    plat::Delay(60000);
    EXPECT_EQ(plat::Millis(), t0 + 60000);
    // A wait holds the next event back for its time, counted by polls.
    Feed("wait 500\nkey x\n");
    int polls = 0;
    while (!plat::KeyWaiting())
        polls++;
    EXPECT_GE(plat::Millis(), t0 + 60000 + 500);
    EXPECT_GE(polls, 450);
    // A program blocked on the keyboard skips the wait.
    Feed("wait 100000\nkey y\n");
    plat::ReadKey();
    const uint32_t before = plat::Millis();
    EXPECT_EQ(plat::ReadKey(), 0x1579);
    EXPECT_GE(plat::Millis(), before + 100000);
}

// The idle hook: called while ReadKey waits (a script's wait passes in steps,
// the clock seen going on), when KeyWaiting finds no key, at most every
// 50 ms, never within itself; not at all once it is taken away.
std::vector<uint32_t> IdleCalls;
void CountIdle()
{
    IdleCalls.push_back(plat::Millis());
    plat::KeyWaiting();  // a hook that polls is not called again from there
}

TEST_F(Headless, TheIdleHookRunsWhileAKeyIsAwaited)
{
    IdleCalls.clear();
    plat::SetIdleHook(CountIdle);
    const uint32_t t0 = plat::Millis();
    Feed("wait 10000\nkey y\n");
    EXPECT_EQ(plat::ReadKey(), 0x1579);
    EXPECT_GE(plat::Millis(), t0 + 10000);
    ASSERT_GE(IdleCalls.size(), 50u);
    EXPECT_LE(IdleCalls.size(), 201u);
    for (std::size_t i = 1; i < IdleCalls.size(); i++)
        EXPECT_GE(IdleCalls[i] - IdleCalls[i - 1], 50u);
    EXPECT_GE(IdleCalls.back(), t0 + 9000);

    IdleCalls.clear();
    plat::Delay(100);
    EXPECT_FALSE(plat::KeyWaiting());
    EXPECT_EQ(IdleCalls.size(), 1u);
    plat::SetIdleHook(nullptr);
    plat::Delay(100);
    Feed("wait 1000\nkey y\n");
    EXPECT_EQ(plat::ReadKey(), 0x1579);
    EXPECT_EQ(IdleCalls.size(), 1u);
}

TEST_F(Headless, HeldModifiersAndLocks)
{
    Feed("hold shift+ctrl\nkey capslock\nkey a\nhold none\n");
    EXPECT_EQ(plat::ShiftState(), plat::SHIFT_LEFT | plat::SHIFT_CTRL);
    EXPECT_EQ(plat::ShiftState(), plat::SHIFT_LEFT | plat::SHIFT_CTRL | plat::SHIFT_CAPS);
    EXPECT_EQ(plat::ReadKey(), 0x1E01);  // Ctrl wins over Shift and Caps Lock
    // The key's own shift word stays until the next keyboard or mouse poll.
    EXPECT_EQ(plat::ShiftState(), plat::SHIFT_LEFT | plat::SHIFT_CTRL | plat::SHIFT_CAPS);
    EXPECT_FALSE(plat::KeyWaiting());
    EXPECT_EQ(plat::ShiftState(), plat::SHIFT_CAPS);
    Feed("key capslock\nkey a\n");
    EXPECT_EQ(plat::ReadKey(), 0x1E61);
}

TEST_F(Headless, ScreenshotWritesThePaletteAppliedFramebuffer)
{
    const std::string dir = testpaths::MakeTempDir();
    uint8_t pal[768] = {};
    pal[3 * 1 + 0] = 63;  // entry 1: red
    pal[3 * 2 + 2] = 32;  // entry 2: dark blue
    plat::ScreenSetPalette(pal);
    plat::ScreenPixels()[0] = 1;
    plat::ScreenPixels()[319 + 199 * 320] = 2;
    Feed("screenshot " + dir + "/shot one.png\nkey q\n");
    EXPECT_EQ(plat::ReadKey(), 0x1071);
    testpng::Image img;
    ASSERT_TRUE(testpng::Read(dir + "/shot one.png", &img));
    EXPECT_EQ(img.width, 320);
    EXPECT_EQ(img.height, 200);
    EXPECT_EQ(img.At(0, 0)[0], 255);
    EXPECT_EQ(img.At(0, 0)[1], 0);
    EXPECT_EQ(img.At(319, 199)[2], 130);  // 32 << 2 | 32 >> 4
    EXPECT_EQ(img.At(5, 5)[0], 0);
    std::system(("rm -rf '" + dir + "'").c_str());
}

TEST_F(Headless, BadScriptLinesAreRefused)
{
    const char *bad[] = {"key", "key hyper+q", "key ctrl+1", "move 10", "click 10 20", "press up",
                         "wait soon", "hold meta", "jump 3", "type", "screenshot", "mouse maybe",
                         "wheel", "wheel left", "wheel up 10", "wheel down 1 2 3"};
    for (const char *line : bad) {
        std::string err;
        EXPECT_FALSE(plat::headless::Feed(std::string("key a\n") + line + "\n", &err)) << line;
        EXPECT_EQ(err.rfind("line 2: ", 0), 0u) << err;
    }
    EXPECT_TRUE(plat::headless::ScriptDone());  // nothing of a bad script is taken
}

TEST_F(Headless, TheEndOfTheScriptEndsTheWait)
{
    plat::headless::SetScriptEndHandler(ThrowAtEnd);
    Feed("key a\n");
    EXPECT_EQ(plat::ReadKey(), 0x1E61);
    EXPECT_THROW(plat::ReadKey(), ScriptEnded);
    // A polling loop ends too, after a while of virtual time.
    Feed("key b\n");
    EXPECT_EQ(plat::ReadKey(), 0x3062);
    EXPECT_THROW(
        {
            for (int i = 0; i < 1000000; i++)
                plat::KeyWaiting();
        },
        ScriptEnded);
}

// Without any handler the platform does not end the program: it says so
// once and answers Esc, which leaves every dialog.
TEST_F(Headless, WithoutAnEndHandlerTheEndAnswersEsc)
{
    Feed("key a\n");
    EXPECT_EQ(plat::ReadKey(), 0x1E61);
    testing::internal::CaptureStdout();
    EXPECT_EQ(plat::ReadKey(), 0x011B);
    EXPECT_EQ(plat::ReadKey(), 0x011B);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out, "headless: event script ended while waiting for input\n");
}

// The program's top installs the end handler (zovek ends there, after its
// clean-ups); here it exits with the code the platform hands it.
[[noreturn]] void ExitAtEnd(int code) { std::exit(code); }

TEST(HeadlessProcess, ScriptFromTheEnvironmentAndExitCodes)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const std::string dir = testpaths::MakeTempDir();
    const std::string script = dir + "/events";
    std::ofstream(script) << "key f1\n";
    EXPECT_EXIT(
        {
            dup2(STDERR_FILENO, STDOUT_FILENO);
            setenv("ZOVEK_BACKEND", "headless", 1);
            setenv("ZOVEK_SCRIPT", script.c_str(), 1);
            plat::SetEndHandler(ExitAtEnd);
            if (plat::ReadKey() != 0x3B00)
                std::exit(1);
            plat::ReadKey();
        },
        ::testing::ExitedWithCode(plat::headless::SCRIPT_END_EXIT),
        "headless: event script ended while waiting for input");
    std::ofstream(script) << "key f1\nfrobnicate\n";
    EXPECT_EXIT(
        {
            dup2(STDERR_FILENO, STDOUT_FILENO);
            setenv("ZOVEK_BACKEND", "headless", 1);
            setenv("ZOVEK_SCRIPT", script.c_str(), 1);
            plat::SetEndHandler(ExitAtEnd);
            plat::KeyWaiting();
        },
        ::testing::ExitedWithCode(plat::headless::SCRIPT_ERROR_EXIT), "line 2: unknown event");
    std::system(("rm -rf '" + dir + "'").c_str());
}

TEST(WindowFit, ScaleAspectAndMouseMapping)
{
    using plat::detail::FitRect;
    struct Case {
        int ww, wh, fw, fh;
        plat::detail::Rect r;
    } cases[] = {
        {1280, 960, 640, 480, {0, 0, 1280, 960}},   // exact 2x
        {1400, 1000, 640, 480, {60, 20, 1280, 960}}, // 2x, centred
        {1920, 1080, 640, 480, {320, 60, 1280, 960}},
        {600, 480, 640, 480, {0, 15, 600, 450}},     // smaller: aspect kept
        {1024, 768, 1024, 768, {0, 0, 1024, 768}},
    };
    for (const Case &c : cases) {
        plat::detail::Rect r = FitRect(c.ww, c.wh, c.fw, c.fh);
        EXPECT_EQ(r.x, c.r.x);
        EXPECT_EQ(r.y, c.r.y);
        EXPECT_EQ(r.w, c.r.w);
        EXPECT_EQ(r.h, c.r.h);
    }
    plat::detail::Rect r{60, 20, 1280, 960};
    int px, py;
    plat::detail::WindowToPixel(r, 640, 480, 60, 20, &px, &py);
    EXPECT_EQ(px, 0);
    EXPECT_EQ(py, 0);
    plat::detail::WindowToPixel(r, 640, 480, 61, 21, &px, &py);
    EXPECT_EQ(px, 0);
    plat::detail::WindowToPixel(r, 640, 480, 62, 22, &px, &py);
    EXPECT_EQ(px, 1);
    EXPECT_EQ(py, 1);
    plat::detail::WindowToPixel(r, 640, 480, 1339, 979, &px, &py);
    EXPECT_EQ(px, 639);
    EXPECT_EQ(py, 479);
    plat::detail::WindowToPixel(r, 640, 480, 5, 2000, &px, &py);  // in the border: clamped
    EXPECT_EQ(px, 0);
    EXPECT_EQ(py, 479);

    EXPECT_EQ(plat::detail::ChooseScale(640, 480, 2560, 1440), 2);
    EXPECT_EQ(plat::detail::ChooseScale(640, 480, 1280, 1024), 1);
    EXPECT_EQ(plat::detail::ChooseScale(320, 200, 3840, 2160), 9);
    EXPECT_EQ(plat::detail::ChooseScale(1024, 768, 800, 600), 1);
}

} // namespace

namespace {

TEST(SdlBackend, ToneStartsAndStopsWithoutAWindow)
{
    // With SDL_AUDIODRIVER=dummy (or no sound device at all) the tone is
    // silent; it must neither fail nor block.
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    plat::detail::SetBackend(plat::detail::MakeSdlBackend());
    plat::ToneStart(440);
    plat::Delay(20);
    plat::ToneStart(0);
    plat::ToneStart(880);
    plat::ToneStop();
    const uint32_t t = plat::Millis();
    plat::Delay(5);
    EXPECT_GE(plat::Millis(), t + 5);
    plat::headless::Select();
}

} // namespace
