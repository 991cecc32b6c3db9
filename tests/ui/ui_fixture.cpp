/*
 * Implements the UiTest fixture around the headless platform. SetUp registers the script-end
 * callback and opens a 640 x 480 screen; tests may reopen it in another mode, feed an event
 * script, run a dialog and drain the rest with FinishScript. The read-back helpers hide the
 * pointer before touching the framebuffer. Shared state is the static scriptEnded flag, the global
 * Scr fields that OpenScreen sets and TearDown clears, and a palette WAD opened once per process.
 */
#include "ui_fixture.h"

#include <cstring>
#include <filesystem>

#include "gfx/bgi.h"
#include "gfx/font8x8.h"
#include "support/paths.h"
#include "wad/wads.h"

namespace uitest {

// Static because the end handler is a plain function with no object; each SetUp resets it.
bool UiTest::scriptEnded = false;

namespace {

// The game palette, from freedoom1.wad's PLAYPAL, read once per program.
bool OpenPaletteWad()
{
    // The static lambda runs once per process, and later calls return its cached result, including
    // false when the path is empty.
    static bool opened = [] {
        // A static, so the pointer handed to OpenMainWad stays valid for the rest of the program.
        static std::string path = testpaths::FreedoomWad();
        if (path.empty())
            return false;
        ::testing::internal::CaptureStdout();
        OpenMainWad(path.data());
        ::testing::internal::GetCapturedStdout();
        return true;
    }();
    return opened;
}

} // namespace

void UiTest::SetUp()
{
    plat::headless::Select();
    scriptEnded = false;
    plat::headless::SetScriptEndHandler(OnScriptEnd);
    OpenScreen(MODE_640);
}

void UiTest::TearDown()
{
    plat::headless::SetScriptEndHandler(nullptr);
    HideMousePointer();
    closegraph();
    // Zeroed so the next test starts with no mode and no mouse until OpenScreen sets them.
    Scr.GfxMode = 0;
    Scr.UseMouse = 0;
    plat::headless::Reset();
}

void UiTest::OnScriptEnd() { scriptEnded = true; }

void UiTest::OpenScreen(int mode)
{
    HideMousePointer();
    int driver = installuserdriver("svga256", DetectVGA256);
    int m = mode;
    initgraph(&driver, &m, "");
    // In a void helper, ASSERT returns only from OpenScreen, not from the test.
    ASSERT_EQ(graphresult(), grOk);
    OpenPaletteWad();
    SetDoomPalette(0);
    Scr.GfxMode = static_cast<int16_t>(mode);
    setlinestyle(SOLID_LINE, 0, NORM_WIDTH);
    settextstyle(DEFAULT_FONT, HORIZ_DIR, 1);
    // Dialogs place themselves from these values, for example 1023 and 767 in the 1024 x 768 mode.
    Scr.ScrMaxX = static_cast<int16_t>(getmaxx());
    Scr.ScrMaxY = static_cast<int16_t>(getmaxy());
    // The whole framebuffer is filled, so any pixel a dialog leaves alone reads back as
    // BACKGROUND.
    std::memset(plat::ScreenPixels(), BACKGROUND, static_cast<std::size_t>(plat::ScreenWidth()) * plat::ScreenHeight());
    ResetMouseLimits();
    plat::headless::SetMouse(Scr.ScrMaxX, Scr.ScrMaxY, 0);
    Scr.UseMouse = 1;
    OpenMouse();
}

void UiTest::Script(const std::string &text)
{
    std::string err;
    ASSERT_TRUE(plat::headless::Feed(text, &err)) << err;
}

// The screen is read as the dialogs drew it: without the pointer.
int UiTest::Pixel(int x, int y)
{
    HideMousePointer();
    return plat::ScreenPixels()[static_cast<std::size_t>(y) * plat::ScreenWidth() + x];
}

void UiTest::FinishScript()
{
    // Keyboard polls: pending screenshots are taken there.
    for (int i = 0; i < 100000 && !plat::headless::ScriptDone(); i++)
        plat::KeyWaiting();
    EXPECT_TRUE(plat::headless::ScriptDone());
}

std::string UiTest::Move(int x, int y)
{
    return "move " + std::to_string(x) + " " + std::to_string(y) + "\nwait 20\n";
}

std::string UiTest::Press(const char *button, int x, int y)
{
    return std::string("press ") + button + " " + std::to_string(x) + " " + std::to_string(y) + "\nwait 20\n";
}

std::string UiTest::Release(const char *button, int x, int y)
{
    return std::string("release ") + button + " " + std::to_string(x) + " " + std::to_string(y) + "\nwait 20\n";
}

std::string UiTest::Click(const char *button, int x, int y)
{
    return Move(x, y) + Press(button, x, y) + Release(button, x, y);
}

int UiTest::Count(int x1, int y1, int x2, int y2, int index)
{
    int n = 0;
    for (int y = y1; y <= y2; y++)
        for (int x = x1; x <= x2; x++)
            n += Pixel(x, y) == index;
    return n;
}

std::string UiTest::Text(int x, int y, int n, int color)
{
    // Only pixels of exactly this palette index become glyph bits.
    const int index = Doom(color);
    std::string out;
    for (int i = 0; i < n; i++) {
        uint8_t cell[8] = {};
        for (int r = 0; r < 8; r++)
            for (int c = 0; c < 8; c++)
                if (Pixel(x + 8 * i + c, y + r) == index)
                    cell[r] |= static_cast<uint8_t>(0x80 >> c);
        char found = '?';
        // Printable ASCII first, then the rest of the code page.
        for (int pass = 0; pass < 2 && found == '?'; pass++) {
            for (int ch = 0; ch < 256; ch++) {
                const bool printable = ch >= 0x20 && ch < 0x7F;
                if (printable != (pass == 0))
                    continue;
                if (std::memcmp(Font8x8[ch], cell, 8) == 0) {
                    found = static_cast<char>(ch);
                    break;
                }
            }
        }
        out += found;
    }
    // Only trailing spaces are trimmed; '?' cells are kept.
    while (!out.empty() && out.back() == ' ')
        out.pop_back();
    return out;
}

std::string UiTest::ShotPath(const std::string &name)
{
    // A screens directory beside ZovekBin's parent directory, created when it is missing.
    const std::filesystem::path dir = std::filesystem::path(testpaths::ZovekBin()).parent_path() / "screens";
    std::filesystem::create_directories(dir);
    return (dir / (name + ".png")).string();
}

void UiTest::Shot(const std::string &name) { EXPECT_TRUE(plat::ScreenSavePNG(ShotPath(name).c_str())); }

} // namespace uitest

void uitest::UseStandardColours()
{
    // Channel values are six-bit, at most 63.
    static const uint8_t rgb[16][3] = {
        {0, 0, 0},    {0, 0, 42},   {0, 42, 0},   {0, 42, 42},  {42, 0, 0},   {42, 0, 42},
        {42, 21, 0},  {42, 42, 42}, {21, 21, 21}, {21, 21, 63}, {21, 63, 21}, {21, 63, 63},
        {63, 21, 21}, {63, 21, 63}, {63, 63, 21}, {63, 63, 63},
    };
    uint8_t pal[768];
    plat::ScreenGetPalette(pal);
    for (int c = 0; c < 16; c++)
        std::memcpy(pal + 3 * TranslateToDoomColor(c), rgb[c], 3);
    plat::ScreenSetPalette(pal);
}
