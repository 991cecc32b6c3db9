// The banner shown while the program works (reading or saving a level).
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "gfx/gfx.h"
#include "gfx/mouse.h"
#include "platform/platform.h"
#include "ui/menus.h"

void DisplayMessage(int16_t x0, int16_t y0, const char *msg, ...)
{
    // Without a screen (the batch node builder reads levels in text mode)
    // there is nothing to draw on.
    if (!plat::ScreenIsOpen())
        return;
    char prompt[121];
    va_list args;
    va_start(args, msg);
    std::vsnprintf(prompt, sizeof prompt, msg, args);
    va_end(args);
    const int len = static_cast<int>(std::strlen(prompt));

    if (Scr.UseMouse)
        HideMousePointer();
    ClearScreen();
    int x = x0 < 0 ? (Scr.ScrMaxX - 40 - 8 * len) / 2 : x0;
    int y = y0 < 0 ? (Scr.ScrMaxY - 40) / 2 : y0;
    DrawScreenBox3D(x, y, x + 8 * len + 40, y + 40);
    SetColor(BLACK);
    DrawScreenText(x + 20, y + 17, "%s", prompt);
    if (Scr.UseMouse)
        ShowMousePointer();
    // The work that follows does not look for input, so show it now.
    plat::ScreenPresent();
}
