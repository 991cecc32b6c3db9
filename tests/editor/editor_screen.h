// The map editor on the headless screen: its loop run in-process on a level
// in memory with an event script, the dispatcher called directly, and the
// screen read back.
#pragma once

#include <string>

#include "editor_fixture.h"

namespace edittest {

class EditorScreen : public OpTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Opens the headless screen in a video mode (2: 640x480, 4: 1024x768)
    // as an edit does, with the mouse present.
    void OpenScreen(int mode);
    // Loads a level of freedoom1.wad (opened once per test); false when the
    // WAD is not installed.
    bool LoadFreedoom(int16_t episode, int16_t mission);

    // Runs the editor loop on the level in memory with the script; true when
    // a command left the loop, false when the script ran out while the loop
    // went on (the state is then as the script left it).
    bool Run(const std::string &script);
    // One key through the dispatcher, as the loop passes it.
    static void Key(uint16_t code, uint16_t shift = 0);

    // Beeps sounded since the test began.
    static int Beeps();
    static int Px(int x, int y);
    // The pixel at which DrawMap draws map point (x, y).
    static int MapPx(int x, int y);
    // The text of n character cells at (x, y) drawn in a logical colour,
    // trailing blanks removed; '?' for a cell that is no character.
    static std::string Text(int x, int y, int n, int color);
    // The pixel whose map point is (x, y) at the current view (the pointer
    // there picks it; rounding as the conversions do at Scale 1).
    static int ScreenX(int x);
    static int ScreenY(int y);
    // Script lines: a mouse event followed by a pause in which the loop runs.
    static std::string Move(int x, int y);
    static std::string Press(const char *button, int x, int y);
    static std::string Release(const char *button, int x, int y);
    // Writes the screen as screens/<name>.png in the build directory.
    static void Shot(const std::string &name);

private:
    bool wadOpen_ = false;
    int16_t pickup_ = 0, scale_ = 0, grid_ = 0, gridcolor_ = 0;
    Bool quiet_ = 0, addsel_ = 0, draft_ = 0;
};

} // namespace edittest
