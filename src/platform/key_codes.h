// Names of the BIOS scan codes (the high byte of a key code) that the
// program's commands are bound to.  Alt with a letter gives the letter key's
// scan code; Shift, Ctrl and Alt with a function key give codes of their own.
#pragma once

namespace plat {

// Letter keys (with Alt, the scan code alone arrives).
constexpr int KEY_TAB = 0x0F;
constexpr int KEY_E = 0x12;
constexpr int KEY_I = 0x17;
constexpr int KEY_O = 0x18;
constexpr int KEY_P = 0x19;
constexpr int KEY_S = 0x1F;
constexpr int KEY_D = 0x20;
constexpr int KEY_F = 0x21;
constexpr int KEY_G = 0x22;
constexpr int KEY_H = 0x23;
constexpr int KEY_C = 0x2E;
constexpr int KEY_M = 0x32;
// Function keys.
constexpr int KEY_F1 = 0x3B;
constexpr int KEY_F2 = 0x3C;
constexpr int KEY_F3 = 0x3D;
constexpr int KEY_F4 = 0x3E;
constexpr int KEY_F5 = 0x3F;
constexpr int KEY_F6 = 0x40;
constexpr int KEY_F7 = 0x41;
constexpr int KEY_F8 = 0x42;
constexpr int KEY_F9 = 0x43;
constexpr int KEY_F10 = 0x44;
constexpr int KEY_SHIFT_F4 = 0x57;
constexpr int KEY_SHIFT_F6 = 0x59;
// The editing block and the arrows.
constexpr int KEY_HOME = 0x47;
constexpr int KEY_UP = 0x48;
constexpr int KEY_PGUP = 0x49;
constexpr int KEY_LEFT = 0x4B;
constexpr int KEY_RIGHT = 0x4D;
constexpr int KEY_END = 0x4F;
constexpr int KEY_DOWN = 0x50;
constexpr int KEY_PGDN = 0x51;
constexpr int KEY_INSERT = 0x52;
constexpr int KEY_DELETE = 0x53;
// Alt with the top row: 1 .. 9, 0, -, =.
constexpr int KEY_ALT_1 = 0x78;
constexpr int KEY_ALT_0 = 0x81;
constexpr int KEY_ALT_MINUS = 0x82;
constexpr int KEY_ALT_EQUALS = 0x83;

} // namespace plat
