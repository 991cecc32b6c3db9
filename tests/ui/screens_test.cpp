// Every kind of dialog on 640 x 480 and 1024 x 768 screens, written as
// screens/<mode>_<dialog>.png in the build directory for people to look at.
// The shots are taken by the event script while each dialog waits.
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>

#include "ui_fixture.h"

using namespace uitest;

namespace {

const char *const Textures[] = {"ASHWALL", "BIGDOOR1", "BIGDOOR2", "BRICK1", "BRICK10", "BRICK11", "BRICK12",
                                "BROWN1", "BROWN96", "CEMENT1", "COMPSPAN", "STARG1", "STARG2", "STARTAN1",
                                "STARTAN2", "STARTAN3", "STEP1", "STEP2", "TEKWALL1", "WOOD1"};
constexpr int NUM_TEXTURES = 20;

// Draws a checker board into the preview pane.
void CheckerHook(int16_t x1, int16_t y1, int16_t x2, int16_t y2, const char *name)
{
    // Squares of 16 x 16 alternate, counted from the pane's corner, and both corners are included.
    // For example, (x1+20, y1+5) gives (1+0)%2 = 1 and is painted index 80, while (x1+20, y1+20)
    // gives (1+1)%2 = 0 and keeps what was there.
    for (int y = y1; y <= y2; y++)
        for (int x = x1; x <= x2; x++)
            if (((x - x1) / 16 + (y - y1) / 16) % 2)
                putpixel(x, y, 80);
    SetColor(WHITE);
    // The name goes 4 pixels in from the top-left corner, over the checkers.
    DrawScreenText(x1 + 4, y1 + 4, "%s", name);
}

// Parameterised by video mode, so each instantiation runs the whole set of dialogs in one mode.
class Screens : public UiTest, public ::testing::WithParamInterface<int> {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        OpenScreen(GetParam());
        // The prefix keeps the two modes' screenshots apart in the same directory.
        prefix = GetParam() == MODE_640 ? "640x480_" : "1024x768_";
    }

    // Runs a dialog whose script takes a shot named `name` first.
    void Shoot(const std::string &name, const std::string &before, const std::string &after,
               const std::function<void()> &dialog)
    {
        const std::string path = ShotPath(prefix + name);
        // A stale file is removed first, so the existence check at the end proves that this run
        // wrote it.
        std::filesystem::remove(path);
        // Reopened for each dialog, so every shot starts from a freshly painted background instead
        // of the previous dialog's remains.
        OpenScreen(GetParam());
        // This must follow OpenScreen, which loads the game palette and would overwrite the
        // standard colours.
        UseStandardColours();
        // The wait lets the dialog finish drawing after the last key.
        Script(before + "wait 10\nscreenshot " + path + "\n" + after);
        // The dialog blocks while it polls for input, and the script's events drive it; `after`
        // closes it.
        dialog();
        // The remaining events are drained here, so none of them leaks into the next dialog.
        FinishScript();
        EXPECT_TRUE(std::filesystem::exists(path)) << path;
    }

    std::string prefix;
};

TEST_P(Screens, EveryDialogKind)
{
    // The variadic item list ends with a null pointer, cast so that it passes as a const char *.
    Shoot("menu_numbered", "key down\nkey down\n", "key esc", [] {
        DisplayMenu(-1, -1, "Misc. Operations", "Find first free tag number", "Rotate and scale objects",
                    "Delete LineDef and join Sectors", "Split LineDef (add new Vertex)", "Make door from Sector",
                    "Make lift from Sector", "Distribute Sector floor heights", "Distribute ceiling heights",
                    "Raise or lower Sectors", "Brighten or darken Sectors", "Align textures (X offset)",
                    "Align textures (Y offset)", static_cast<const char *>(nullptr));
    });
    Shoot("menu_pulldown", "key down\nkey down\nkey down\n", "key esc", [] {
        PullDownMenu(Scr.ScrMaxX, 19, "Keyboard help", 0x3B00, 'K', 1, "Mouse help", 0x3B01, 'M', 1,
                     "Show info panel", 0x3B02, 'i', -1, "About...", 0x3B03, 'A', 1, nullptr);
    });
    Shoot("input_integer", "type 128\n", "key esc", [] { InputIntegerValue(-1, -1, -512, 32767, 64); });
    // 99999 is outside 0..255, so the shot shows the dialog holding an out-of-range entry.
    Shoot("input_integer_bad", "type 99999\n", "key esc", [] { InputIntegerValue(-1, -1, 0, 255, 8); });
    Shoot("name_list", "type star\n", "key esc", [] {
        char name[16] = "BRICK1";
        InputNameFromList(-1, -1, "Select a MAP:", NUM_TEXTURES, Textures, name);
    });
    Shoot("name_list_preview", "type brick\n", "key esc", [] {
        char name[16] = "WOOD1";
        InputNameFromListWithFunc(0, -1, "Choose a wall texture", NUM_TEXTURES, Textures, 11, name, 256, 128,
                                  CheckerHook);
    });
    // An empty `before` shoots the dialog exactly as it first opens.
    Shoot("name_list_flat", "", "key esc", [] {
        char name[16] = "STEP1";
        InputNameFromListWithFunc(-1, -1, "Choose a floor or ceiling texture", NUM_TEXTURES, Textures, 5, name, 64,
                                  64, CheckerHook);
    });
    Shoot("file_name", "type c:\\games\\heretic\\levels\\mylevel.wad\n", "key esc", [] {
        char name[80] = "E1M1.WAD";
        InputFileName(-1, -1, "Name of the new WAD file:", 79, name);
    });
    Shoot("file_name_bad", "type toolongname.wad\n", "key esc", [] {
        char name[80] = "";
        InputFileName(-1, -1, "Save as:", 79, name);
    });
    // Confirm is closed by typing n, not by Esc.
    Shoot("confirm", "", "type n", [] {
        Confirm(-1, -1, "You have unsaved changes.  Do you really want to quit?", "(The level will not be saved)");
    });
    Shoot("notify", "", "key esc", [] { Notify(-1, -1, "This LineDef has no first SideDef!", nullptr); });
    // With nothing after the shot, the screenshot is taken during FinishScript's polls, with the
    // message still on screen.
    Shoot("message", "", "", [] { DisplayMessage(-1, -1, "Reading data for level %s...", "E1M1"); });
    Shoot("not_implemented", "", "key esc", [] { NotImplemented(); });
    Shoot("palette", "key right\nkey down\n", "key esc", [] { GetPalette(Scr.ScrMaxX - 405, Scr.ScrMaxY - 260, 37); });
    Shoot("things", "key down\nkey down\n", "key esc", [] { GetANewThing(); });
    Shoot("linedef_types", "key end\n", "key esc", [] { GetANewLineDefType(); });
    Shoot("sector_types", "key down\nkey down\nkey down\n", "key esc", [] { GetANewSectorType(); });
    // One check covers every dialog: the flag is reset only in SetUp, so it is set if any dialog
    // waited after its script ran out.
    EXPECT_FALSE(ScriptRanOut());
}

INSTANTIATE_TEST_SUITE_P(Modes, Screens, ::testing::Values(MODE_640, MODE_1024),
                         [](const ::testing::TestParamInfo<int> &info) {
                             // Names the instantiations after the mode instead of the parameter's
                             // number.
                             return std::string(info.param == MODE_640 ? "Screen640x480" : "Screen1024x768");
                         });

} // namespace
