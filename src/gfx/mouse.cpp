// The mouse and its painted pointer.
#include "gfx/mouse.h"

#include <algorithm>

#include "core/memory.h"
#include "gfx/bgi.h"
#include "gfx/gfx.h"
#include "platform/platform.h"


namespace {

// The screen under the pointer: an image of (0, 0)-(9, 15).
uint8_t *buffer = nullptr;

// Where the shades show the shift keys; none while shadeX0 > shadeX1.
int shadeX0 = 1, shadeY0 = 1, shadeX1 = 0, shadeY1 = 0;

// O outline, A B C the shades, '.' leaves the screen as it is.
const char *const PointerImage[16] = {
    "OO........", "OCO.......", "OCAO......", "OCAAO.....", "OCBAAO....", "OCBBAAO...",
    "OCBBBAAO..", "OCBBBBAAO.", "OCBBBAAAAO", "OCBCBAOOOO", "OCCOCAO...", "OCO.OCAO..",
    "OO..OCAO..", ".....OCAO.", ".....OCAO.", "......OO..",
};

int SaveX(int x) { return std::min(x, Scr.ScrMaxX - 9); }

// The pointer is drawn in screen coordinates and copy mode whatever the
// caller's viewport and write mode; the caller's state is put back after.
struct ScreenDrawing {
    bgi::DrawState saved = bgi::SaveState();
    ScreenDrawing()
    {
        setviewport(0, 0, Scr.ScrMaxX, Scr.ScrMaxY, 1);
        setwritemode(COPY_PUT);
    }
    ~ScreenDrawing() { bgi::RestoreState(saved); }
};

} // namespace

void SetPointerShadeArea(int x0, int y0, int x1, int y1)
{
    shadeX0 = x0;
    shadeY0 = y0;
    shadeX1 = x1;
    shadeY1 = y1;
}

void ClearPointerShadeArea()
{
    SetPointerShadeArea(1, 1, 0, 0);
}

void CheckMouseDriver() { Scr.UseMouse = plat::MousePresent() ? 1 : 0; }

void OpenMouse()
{
    // Reused across InitGfx calls: the image size never changes.
    if (!buffer)
        buffer = static_cast<uint8_t *>(GetFarMemory(imagesize(0, 0, 9, 15)));
    Scr.MouseVisible = 0;
    ShowMousePointer();
}

void GetMouseCoords(int16_t *x, int16_t *y, int16_t *buttons)
{
    // Only a read that asks for the buttons takes their next change.
    int mx, my, mb;
    plat::MouseGet(&mx, &my, buttons ? &mb : nullptr);
    if (x)
        *x = static_cast<int16_t>(mx);
    if (y)
        *y = static_cast<int16_t>(my);
    if (buttons)
        *buttons = static_cast<int16_t>(mb);
}

void ShowMousePointer()
{
    if (Scr.MouseVisible || !buffer)
        return;
    int16_t x, y;
    GetMouseCoords(&x, &y, nullptr);
    Scr.OldPointerX = x;
    Scr.OldPointerY = y;
    {
        ScreenDrawing sd;
        getimage(SaveX(x), y, SaveX(x) + 9, y + 15, buffer);
    }
    Scr.ForceShow = 1;
    Scr.MouseVisible = 1;
    MouseMoved(x, y);
}

void HideMousePointer()
{
    if (!Scr.MouseVisible)
        return;
    ScreenDrawing sd;
    putimage(SaveX(Scr.OldPointerX), Scr.OldPointerY, buffer, COPY_PUT);
    Scr.MouseVisible = 0;
}

void MouseMoved(int x, int y)
{
    const int16_t s = static_cast<int16_t>(plat::ShiftState());
    if ((x == Scr.OldPointerX && y == Scr.OldPointerY && s == Scr.OldShifts && !Scr.ForceShow) || !Scr.MouseVisible) {
        Scr.ForceShow = 0;
        return;
    }
    ScreenDrawing sd;
    putimage(SaveX(Scr.OldPointerX), Scr.OldPointerY, buffer, COPY_PUT);
    Scr.OldPointerX = static_cast<int16_t>(x);
    Scr.OldPointerY = static_cast<int16_t>(y);
    Scr.OldShifts = s;
    getimage(SaveX(x), y, SaveX(x) + 9, y + 15, buffer);

    int a = 28, b = 255, c = 16;
    if (InBox(shadeX0, shadeY0, shadeX1, shadeY1)) {
        if (s & (plat::SHIFT_RIGHT | plat::SHIFT_LEFT | plat::SHIFT_CAPS))
            a = 154, b = 159, c = 150;
        else if (s & plat::SHIFT_CTRL)
            a = 195, b = 200, c = 202;
        else if (s & plat::SHIFT_ALT)
            a = 214, b = 223, c = 218;
    }
    const int outline = TranslateToDoomColor(BLACK);
    for (int row = 0; row < 16; row++) {
        for (int col = 0; col < 10; col++) {
            int color;
            switch (PointerImage[row][col]) {
            case 'O': color = outline; break;
            case 'A': color = a; break;
            case 'B': color = b; break;
            case 'C': color = c; break;
            default: continue;
            }
            putpixel(x + col, y + row, color);
        }
    }
    Scr.ForceShow = 0;
}

Bool InBox(int x1, int y1, int x2, int y2)
{
    int16_t x, y;
    GetMouseCoords(&x, &y, nullptr);
    return (x >= x1 && x <= x2 && y >= y1 && y <= y2) ? 1 : 0;
}

void SetMouseCoords(int x, int y)
{
    HideMousePointer();
    plat::MouseSet(x, y);
    ShowMousePointer();
}

void ResetMouseLimits()
{
    plat::MouseSetRangeX(0, Scr.ScrMaxX);
    plat::MouseSetRangeY(0, Scr.ScrMaxY);
}

void WaitForReset()
{
    int16_t x, y, buttons;
    do {
        GetMouseCoords(&x, &y, &buttons);
        MouseMoved(x, y);
    } while (buttons != 0);
}
