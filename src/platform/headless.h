// The headless backend's interface for tests that drive the program in the
// same process: feed events, then read the framebuffer with
// plat::ScreenPixels() and plat::ScreenGetPalette().
#pragma once

#include <cstdint>
#include <string>

namespace plat::headless {

// Exit codes: the event script ran out while the program waited for input,
// and the script could not be read or parsed.
constexpr int SCRIPT_END_EXIT = 3;
constexpr int SCRIPT_ERROR_EXIT = 2;

// Makes the headless backend the active one (closing a screen another
// backend had open) and resets it.
void Select();
// Empties the script and the key queue, puts the mouse at (0, 0) with no
// button, releases held modifiers and locks, sets the clock to 0.
void Reset();
// Appends the events of a script file, or of script text (lines separated by
// '\n'), in the format described at the top of headless.cpp.  On a bad line
// nothing is appended and err holds "line N: why".
bool LoadScript(const char *path, std::string *err);
bool Feed(const std::string &text, std::string *err);
// True when every script event has been handed to the program.
bool ScriptDone();

// Tones started since Reset (a Beep or a PlaySound starts one) and the
// frequency of the last one.
int TonesStarted();
int LastToneHz();

// Direct control, bypassing the script.
void PushKey(uint16_t code, uint16_t shift = 0);
void SetMouse(int x, int y, int buttons);
void SetHeldShift(uint16_t shift);
void SetMousePresent(bool present);

// Runs when the script has run out while the program waits for input, in
// place of the default: printing "headless: event script ended while
// waiting for input" and handing the end to the program's end handler with
// SCRIPT_END_EXIT (plat::SetEndHandler).  A test may install a handler that
// throws; one that returns gets Esc.  Null restores the default.
void SetScriptEndHandler(void (*handler)());

} // namespace plat::headless
