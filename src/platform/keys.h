// Translation of SDL keyboard events to IBM PC BIOS key codes (scan code in
// the high byte, ASCII in the low byte) and the BIOS shift-state word.  Pure
// functions, shared by the sdl backend and the headless event script.
#pragma once

#include <cstdint>
#include <string>

namespace plat {

struct BiosKey {
    uint16_t code;
    uint16_t shift;
};

// The shift-state word for SDL modifier flags (SDL_Keymod).
uint16_t ShiftWord(uint16_t sdlmods);

// scancode is an SDL_Scancode, keycode the SDL_Keycode the layout gives the
// key (used for the ASCII of printable keys), sdlmods the SDL_Keymod flags at
// the time of the key press.  False when the key has no BIOS code: modifier
// and lock keys alone, and the combinations the BIOS ignores (Ctrl+1, say).
bool TranslateKey(int scancode, int keycode, uint16_t sdlmods, BiosKey *out);

// The key of a name as the headless event script writes it: "a", "F2",
// "ctrl+a", "shift+tab", "alt+f4", "kp8", "pgdn", "capslock" ...  Fills the
// SDL scancode, keycode (US layout) and modifier flags.  False for an
// unknown name.
bool ParseKeyName(const std::string &name, int *scancode, int *keycode, uint16_t *sdlmods);
// The key and modifiers that type one printable ASCII character on a US
// layout.  False for other characters.
bool CharToKey(char ch, int *scancode, int *keycode, uint16_t *sdlmods);

} // namespace plat
