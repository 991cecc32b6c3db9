// The headless screen in a chosen video mode with the game palette, event
// scripts to drive the dialogs, and helpers that read the screen back: pixel
// colours, text (by matching the 8x8 font) and screenshots.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "gfx/gfx.h"
#include "gfx/mouse.h"
#include "platform/headless.h"
#include "platform/platform.h"
#include "support/fatal.h"
#include "ui/menus.h"

namespace uitest {

// The background the tests paint before a dialog opens (a palette index no
// dialog uses).
constexpr int BACKGROUND = 100;

// The sixteen logical colours were chosen for the game's own palette, where
// their entries are the standard PC colours.  freedoom1.wad's palette has
// other colours there; screenshots put the standard ones in, to show the
// screens as they look with the game.
void UseStandardColours();

// Video modes of the graphics layer.
constexpr int MODE_320 = 0, MODE_640 = 2, MODE_1024 = 4;

class UiTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Opens the screen in a video mode, paints the background and shows the
    // pointer (the mouse is present) at the bottom right corner.
    void OpenScreen(int mode);
    // Appends events to the script; the test fails on a bad line.
    void Script(const std::string &text);
    // Lets the rest of the script happen (a release after the click that
    // closed a dialog) before the next dialog opens.
    static void FinishScript();
    // True when a dialog waited for input after the script had run out (it
    // then got Esc).
    static bool ScriptRanOut() { return scriptEnded; }
    // Tones sounded since the test began (each Beep sounds one).
    static int Beeps() { return plat::headless::TonesStarted(); }

    // The screen helpers hide the pointer first, so they see the screen as
    // the dialogs drew it.
    static int Pixel(int x, int y);
    // Script lines for mouse actions.  The waits let the dialog poll a few
    // times between the events, as a hand on a real mouse would.
    static std::string Move(int x, int y);
    static std::string Press(const char *button, int x, int y);
    static std::string Release(const char *button, int x, int y);
    static std::string Click(const char *button, int x, int y);
    // Palette index of a logical colour.
    static int Doom(int color) { return TranslateToDoomColor(color); }
    // Pixels of a palette index in the rectangle (corners included).
    static int Count(int x1, int y1, int x2, int y2, int index);
    // The text of n character cells at (x, y) drawn in a logical colour,
    // trailing blanks removed; '?' for a cell that is no character.
    static std::string Text(int x, int y, int n, int color);
    // Writes the screen as screens/<name>.png in the build directory.
    static void Shot(const std::string &name);
    // Path for a screenshot taken from a script ("screenshot PATH").
    static std::string ShotPath(const std::string &name);

private:
    static void OnScriptEnd();
    static bool scriptEnded;
};

} // namespace uitest
