// Key codes and pointer helpers shared by the dialogs and pickers (and the
// editor's own dialogs).
#pragma once

#include <cstdint>

#include "gfx/mouse.h"

namespace ui {

// ASCII bytes and scan codes of the BIOS key codes the dialogs handle.
constexpr int KEY_ENTER = 0x0D;
constexpr int KEY_ESC = 0x1B;
constexpr int KEY_BACKSPACE = 0x08;
constexpr int KEY_TAB = 0x09;
constexpr int SCAN_SHIFT_TAB = 0x0F;
constexpr int SCAN_HOME = 0x47;
constexpr int SCAN_UP = 0x48;
constexpr int SCAN_PGUP = 0x49;
constexpr int SCAN_LEFT = 0x4B;
constexpr int SCAN_RIGHT = 0x4D;
constexpr int SCAN_END = 0x4F;
constexpr int SCAN_DOWN = 0x50;
constexpr int SCAN_PGDN = 0x51;

// Whole key codes that mouse clicks stand for.
constexpr uint16_t CODE_ENTER = 0x1C0D;
constexpr uint16_t CODE_ESC = 0x011B;
constexpr uint16_t CODE_UP = 0x4800;
constexpr uint16_t CODE_DOWN = 0x5000;
constexpr uint16_t CODE_PGUP = 0x4900;
constexpr uint16_t CODE_PGDN = 0x5100;

// The pointer is hidden around drawing when there is a mouse.
inline void HidePointer()
{
    if (Scr.UseMouse)
        HideMousePointer();
}

inline void ShowPointer()
{
    if (Scr.UseMouse)
        ShowMousePointer();
}

} // namespace ui
