/*
 * Runs the real editor against the headless platform. SetUp builds on OpTest, selects the headless
 * backend, saves and fixes the preferences that drawing and input read, and opens the screen;
 * TearDown closes what is still open and restores the saved values before OpTest::TearDown. Run
 * feeds an event script and enters EditorLoop, where the script running out arrives as a
 * ScriptEnded exception, while Key sends one key through the dispatcher inside a change. Px, MapPx
 * and Text read the frame back, and Move, Press and Release build script lines.
 */
#include "editor_screen.h"

#include <cstring>
#include <filesystem>

#include "core/options.h"
#include "editor/edit/loop.h"
#include "editor/input/commands.h"
#include "editor/session/changes.h"
#include "editor/session/session.h"
#include "editor/view/mapview.h"
#include "gfx/font8x8.h"
#include "gfx/gfx.h"
#include "gfx/mouse.h"
#include "platform/headless.h"
#include "platform/platform.h"
#include "support/paths.h"
#include "wad/wads.h"

namespace edittest {

namespace {

// Thrown only to unwind out of EditorLoop when the script runs out; Run catches it.
struct ScriptEnded {};

void ThrowAtScriptEnd() { throw ScriptEnded(); }

} // namespace

void EditorScreen::SetUp()
{
    OpTest::SetUp();
    plat::headless::Select();
    // Stays installed until TearDown passes nullptr.
    plat::headless::SetScriptEndHandler(ThrowAtScriptEnd);
    pickup_ = Prefs.PickupWait;
    scale_ = Prefs.InitialScale;
    grid_ = Prefs.InitialGrid;
    gridcolor_ = Prefs.GridColor;
    quiet_ = Opt.Quiet;
    addsel_ = Prefs.AdditiveSelBox;
    draft_ = Prefs.DraftMode;
    // Beeps are counted (each sounds one tone); the panel's click is not.
    Opt.Quieter = 0;
    Opt.Quiet = 1;
    // Fixed values so each test starts from the same view and input behaviour; only those saved
    // above are put back in TearDown.
    Prefs.PickupWait = -1;
    Prefs.InitialScale = 1;
    Prefs.InitialGrid = 0;
    Prefs.GridColor = 8;
    Prefs.AdditiveSelBox = 0;
    Prefs.DraftMode = 0;
    Prefs.EditMode = KIND_VERTEX;
    Prefs.HideGrid = 0;
    Prefs.MoveSpeed = 20;
    ResetEditState();
    OpenScreen(2);
}

void EditorScreen::TearDown()
{
    // A Key that began a drag leaves its change open; it is closed here.
    if (LevelChangeOpen())
        EndLevelChange();
    ForgetSelection(&Ses().Selected);
    ResetEditState();
    plat::headless::SetScriptEndHandler(nullptr);
    HideMousePointer();
    closegraph();
    Scr.GfxMode = 0;
    ClearPointerShadeArea();
    Scr.UseMouse = 0;
    plat::headless::Reset();
    // Only when LoadFreedoom opened the WAD; the level read from it is forgotten before its files
    // close.
    if (wadOpen_) {
        Lv().Forget();
        CloseWadFiles();
        Lv().Marker = nullptr;
    }
    Prefs.PickupWait = pickup_;
    Prefs.InitialScale = scale_;
    Prefs.InitialGrid = grid_;
    Prefs.GridColor = gridcolor_;
    Opt.Quiet = quiet_;
    Prefs.AdditiveSelBox = addsel_;
    Prefs.DraftMode = draft_;
    OpTest::TearDown();
}

void EditorScreen::OpenScreen(int mode)
{
    // As InitGfx does, but in the mode asked for each time (InitGfx keeps
    // the mode of its first call for the program's life).
    HideMousePointer();
    // initgraph takes the mode by pointer, so a copy is passed.
    int driver = installuserdriver("svga256", DetectVGA256);
    int m = mode;
    initgraph(&driver, &m, "");
    // Failure ends OpenScreen here, before any mouse or view setup.
    ASSERT_EQ(graphresult(), grOk);
    Opt.VideoMode = static_cast<int16_t>(mode);
    Scr.GfxMode = static_cast<int16_t>(mode);
    SetDoomPalette(0);
    setlinestyle(SOLID_LINE, 0, NORM_WIDTH);
    setbkcolor(TranslateToDoomColor(BLACK));
    settextstyle(DEFAULT_FONT, HORIZ_DIR, 1);
    Scr.ScrMaxX = static_cast<int16_t>(getmaxx());
    Scr.ScrMaxY = static_cast<int16_t>(getmaxy());
    OpenMouse();
    SetMapViewArea();
    CheckMouseDriver();
    ResetMouseLimits();
}

bool EditorScreen::LoadFreedoom(int16_t episode, int16_t mission)
{
    // Looked up once per process; an empty path means the WAD is not installed.
    static std::string wad = testpaths::FreedoomWad();
    if (wad.empty())
        return false;
    if (!wadOpen_) {
        ::testing::internal::CaptureStdout();
        OpenMainWad(wad.data());
        ::testing::internal::GetCapturedStdout();
        wadOpen_ = true;
        // Reopened so the palette the WAD supplies is used.
        OpenScreen(Opt.VideoMode);  // with the game's palette
    }
    ReadLevelData(Lv(), episode, mission);
    return true;
}

bool EditorScreen::Run(const std::string &script)
{
    std::string err;
    // A script that fails to parse is reported, but the loop still runs.
    EXPECT_TRUE(plat::headless::Feed(script, &err)) << err;
    try {
        EditorLoop(1, 1);
        return true;
    } catch (const ScriptEnded &) {
        return false;
    }
}

void EditorScreen::Key(uint16_t code, uint16_t shift)
{
    BeginLevelChange();
    DispatchKey(Ses(), code, shift);
    // During a drag the change stays open, so the drag is one change.
    if (!Ses().DragObject)
        EndLevelChange();
}

// Counts tones since the headless reset; SetUp turns Quieter off so beeps do sound.
int EditorScreen::Beeps() { return plat::headless::TonesStarted(); }

int EditorScreen::Px(int x, int y)
{
    // The pointer is hidden first so its sprite is not read as the picture's pixels.
    HideMousePointer();
    return plat::ScreenPixels()[static_cast<std::size_t>(y) * plat::ScreenWidth() + x];
}

int EditorScreen::MapPx(int x, int y) { return Px(MapToScreenX(x), MENU_BAR_HEIGHT + MapToScreenY(y)); }

std::string EditorScreen::Text(int x, int y, int n, int color)
{
    // The logical colour becomes the palette index the pixels hold.
    const int index = TranslateToDoomColor(color);
    std::string out;
    for (int i = 0; i < n; i++) {
        uint8_t cell[8] = {};
        for (int r = 0; r < 8; r++)
            for (int c = 0; c < 8; c++)
                if (Px(x + 8 * i + c, y + r) == index)
                    cell[r] |= static_cast<uint8_t>(0x80 >> c);
        char found = '?';
        for (int ch = 0x20; ch < 0x7F && found == '?'; ch++)
            if (std::memcmp(Font8x8[ch], cell, 8) == 0)
                found = static_cast<char>(ch);
        out += found;
    }
    // Trailing blanks are dropped so n can exceed the text's length.
    while (!out.empty() && out.back() == ' ')
        out.pop_back();
    return out;
}

// At Scale 1 with OrigX 100, map x 150 is ScrCenterX + 50; y is subtracted the other way because
// screen rows grow downward.
int EditorScreen::ScreenX(int x) { return Prefs.ScrCenterX + static_cast<int>((x - Ses().OrigX) * Ses().Scale); }
int EditorScreen::ScreenY(int y) { return OriginRow() + static_cast<int>((Ses().OrigY - y) * Ses().Scale); }

std::string EditorScreen::Move(int x, int y)
{
    return "move " + std::to_string(x) + " " + std::to_string(y) + "\nwait 20\n";
}

std::string EditorScreen::Press(const char *button, int x, int y)
{
    return std::string("press ") + button + " " + std::to_string(x) + " " + std::to_string(y) + "\nwait 20\n";
}

std::string EditorScreen::Release(const char *button, int x, int y)
{
    return std::string("release ") + button + " " + std::to_string(x) + " " + std::to_string(y) + "\nwait 20\n";
}

void EditorScreen::Shot(const std::string &name)
{
    // Next to the binary, in a screens directory created on demand.
    const std::filesystem::path dir = std::filesystem::path(testpaths::ZovekBin()).parent_path() / "screens";
    std::filesystem::create_directories(dir);
    HideMousePointer();
    EXPECT_TRUE(plat::ScreenSavePNG((dir / (name + ".png")).string().c_str()));
}

} // namespace edittest
