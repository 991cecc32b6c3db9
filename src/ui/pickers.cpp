// Type pickers: the palette grid and the scrolling Thing, LineDef-type and
// Sector-type lists shown just left of the object info panel.
#include <algorithm>

#include "catalog/names.h"
#include "catalog/things.h"
#include "gfx/gfx.h"
#include "gfx/mouse.h"
#include "platform/platform.h"
#include "ui/menus.h"
#include "ui/ui_common.h"

namespace {

using namespace ui;

// One cell of the palette grid as it looks without the cursor.
void DrawPaletteCell(int gx, int gy, int row, int col)
{
    // Cells are 10x10 pixels and touch each other, and the colour index is 16 * row + col, so row
    // 2, column 5 shows index 37; the light grey outline frames every cell, and redrawing a cell
    // this way also wipes the cursor from it.
    const int cx = gx + 10 * col, cy = gy + 10 * row;
    setcolor(16 * row + col);
    DrawScreenBox(cx, cy, cx + 9, cy + 9);
    DrawScreenRect(cx, cy, cx + 9, cy + 9, LIGHTGRAY);
}

// The cursor is three nested rectangles, a black one, a coloured ring and a black one, drawn over
// the cell's edge so that the cell's colour still shows in its middle.
void DrawPaletteCursor(int gx, int gy, int row, int col, int color)
{
    const int cx = gx + 10 * col, cy = gy + 10 * row;
    DrawScreenRect(cx, cy, cx + 9, cy + 9, BLACK);
    DrawScreenRect(cx + 1, cy + 1, cx + 8, cy + 8, color);
    DrawScreenRect(cx + 2, cy + 2, cx + 7, cy + 7, BLACK);
}

// What distinguishes the three list pickers.
struct Picker {
    const char *title;
    const char *widthsample;  // its text width sets the window width
    int extra;                // pixels added to that width
    int positions;            // catalogue positions 0 .. positions - 1
    int fixedrows;            // rows per page, 0 for as many as fit
    int textdx;               // row text x, from the window's left
    // Maps a catalogue position to a number; a negative number marks a heading row, which is drawn
    // yellow and cannot be chosen.
    int16_t (*num)(int16_t position);
    // Called with the number from num, which is -1 for heading rows.
    const char *(*name)(int16_t num);
    bool filler;              // rows past the end show the catalogue's own text
};

// A button of the list pickers drawn pressed, held for ms, then released.
void PressButton(int top, int left, int right, const char *pressed, const char *released, uint32_t ms)
{
    // The pointer is hidden so that the button drawing does not mix with it; a right click on
    // Select shows "Cancel" while held and then goes back to "Select".
    HidePointer();
    DrawButtonText(top, left, right, 1, BLACK, pressed);
    plat::Delay(ms);
    DrawButtonText(top, left, right, 0, BLACK, released);
    ShowPointer();
}

// Runs a list picker; returns the chosen catalogue position, -1 when
// cancelled.
int RunPicker(const Picker &p)
{
    // The window ends 186 pixels left of the screen's right edge and is as wide as the sample text
    // plus extra; with ScrMaxX 639, a 300-pixel sample and extra 20, x1 is 134 and x2 is 453.
    const int x1 = Scr.ScrMaxX - 185 - (textwidth(p.widthsample) + p.extra);
    const int y1 = 18;
    const int x2 = Scr.ScrMaxX - 186;
    const int y2 = Scr.ScrMaxY - 58;
    // A fixed page taller than the list pane would run over the buttons;
    // on such screens the page is cut to what fits, and scrolls.
    const int fit = (y2 - y1 - 60) / 10;
    const int rows = std::max(1, p.fixedrows > 0 ? std::min(p.fixedrows, fit) : fit);
    // The last top that still fills a page; it is 0 when the whole list fits on one page.
    const int maxtop = std::max(0, p.positions - rows);
    const int btop = y2 - 30, bbottom = y2 - 15;
    const int upx1 = x1 + 5, upx2 = x1 + 20;
    const int selx1 = x1 + 25, selx2 = x2 - 30;
    const int downx1 = x2 - 25, downx2 = x2 - 5;
    const int listtop = y1 + 25;

    HidePointer();
    DrawScreenBox3D(x1, y1, x2, y2);
    SetColor(YELLOW);
    DrawScreenText(x1 + 5, y1 + 5, "%s", p.title);
    DrawButtonText(btop, upx1, upx2, 0, BLACK, "\x1E");
    DrawButtonText(btop, selx1, selx2, 0, BLACK, "Select");
    DrawButtonText(btop, downx1, downx2, 0, BLACK, "\x1F");
    ShowPointer();

    // top is the first position shown and at is the highlighted row on the page, so the
    // highlighted position is top + at.
    int top = 0, at = 0;
    // Past the end of the list this gives -1 unless the picker has filler rows, so Enter there
    // chooses nothing.
    auto numAt = [&](int pos) { return pos < p.positions || p.filler ? p.num(static_cast<int16_t>(pos)) : -1; };
    for (;;) {
        HidePointer();
        SetColor(LIGHTGRAY);
        DrawScreenBox(x1 + 5, listtop, x2 - 5, y2 - 35);
        for (int r = 0; r < rows; r++) {
            const int pos = top + r;
            // Without filler the rows stop at the end of the list and the rest of the pane stays
            // blank.
            if (pos >= p.positions && !p.filler)
                break;
            const int num = numAt(pos);
            SetColor(num < 0 ? YELLOW : r == at ? WHITE : BLACK);
            DrawScreenText(x1 + p.textdx, listtop + 10 * r, "%s", p.name(static_cast<int16_t>(num)));
        }
        ShowPointer();

        // Wait for a key, or a click that stands for one.
        int key = -1;
        // Polls the mouse and the keyboard until a key arrives or a click is turned into one.
        while (key < 0) {
            if (Scr.UseMouse) {
                int16_t buttons;
                GetMouseCoords(&Scr.PointerX, &Scr.PointerY, &buttons);
                MouseMoved(Scr.PointerX, Scr.PointerY);
                const int px = Scr.PointerX, py = Scr.PointerY;
                const bool inbuttons = py >= btop && py <= bbottom;
                if (buttons & plat::MOUSE_LEFT) {
                    // A click in the list chooses its row at once; for example, py = listtop + 23
                    // gives row 2.
                    if (px >= x1 + 5 && px <= x2 - 5 && py >= listtop && py < listtop + 10 * rows) {
                        at = (py - listtop) / 10;
                        key = CODE_ENTER;
                    } else if (inbuttons && px >= selx1 && px <= selx2) {
                        PressButton(btop, selx1, selx2, "Select", "Select", 50);
                        key = CODE_ENTER;
                    } else if (inbuttons && px >= upx1 && px <= upx2) {
                        PressButton(btop, upx1, upx2, "\x1E", "\x1E", 50);
                        key = CODE_UP;
                    } else if (inbuttons && px >= downx1 && px <= downx2) {
                        PressButton(btop, downx1, downx2, "\x1F", "\x1F", 50);
                        key = CODE_DOWN;
                    }
                } else if (buttons & plat::MOUSE_RIGHT) {
                    if (inbuttons && px >= selx1 && px <= selx2) {
                        PressButton(btop, selx1, selx2, "Cancel", "Select", 50);
                        key = CODE_ESC;
                    } else if (inbuttons && px >= upx1 && px <= upx2) {
                        PressButton(btop, upx1, upx2, "\x1E", "\x1E", 100);
                        key = CODE_PGUP;
                    } else if (inbuttons && px >= downx1 && px <= downx2) {
                        PressButton(btop, downx1, downx2, "\x1F", "\x1F", 100);
                        key = CODE_PGDN;
                    }
                }
            }
            // The keyboard is read only when no click has produced a key.
            if (key < 0 && plat::KeyWaiting())
                key = plat::ReadKey();
        }

        // The low byte is the ASCII code and the high byte is the scan code; arrow codes such as
        // 0x4800 have ASCII 0, so they are matched by scan code.
        const int ascii = key & 0xFF, scan = key >> 8;
        if (ascii == KEY_ENTER) {
            // Headings cannot be chosen.
            if (numAt(top + at) >= 0)
                return top + at;
        } else if (ascii == KEY_ESC) {
            return -1;
        } else if (scan == SCAN_HOME) {
            top = 0;
            at = 0;
        } else if (scan == SCAN_UP) {
            if (at > 0)
                at--;
            else if (top > 0)
                top--;
        } else if (scan == SCAN_PGUP) {
            // Paging moves only top, so the highlight stays on the same screen row.
            top = std::max(0, top - rows);
        } else if (scan == SCAN_END) {
            // End shows the last page with its bottom row highlighted.
            top = maxtop;
            at = rows - 1;
        } else if (scan == SCAN_DOWN) {
            // The highlight moves down to the bottom row first, and only then does the page
            // scroll.
            if (at < rows - 1)
                at++;
            else if (top < maxtop)
                top++;
        } else if (scan == SCAN_PGDN) {
            top = std::min(maxtop, top + rows);
        }
    }
}

} // namespace

int16_t GetPalette(int16_t x, int16_t y, int16_t GC)
{
    // The grid starts 4 pixels in from the left and 24 pixels down, below the title; 16 cells of
    // 10 pixels end at x + 164, which is where the mouse test stops.
    const int gx = x + 4, gy = y + 24;
    HidePointer();
    DrawScreenBox3D(x, y, x + 168, y + 188);
    SetColor(YELLOW);
    DrawScreenText(x + 10, y + 4, "Select Color");
    for (int r = 0; r < 16; r++)
        for (int c = 0; c < 16; c++)
            DrawPaletteCell(gx, gy, r, c);
    // Only the low byte of GC is used: 0x125 gives 0x25 = 37, which is row 2, column 5.
    int row = (GC & 0xFF) / 16, col = (GC & 0xFF) % 16;
    DrawPaletteCursor(gx, gy, row, col, RED);
    ShowPointer();

    for (;;) {
        if (Scr.UseMouse) {
            int16_t buttons;
            GetMouseCoords(&Scr.PointerX, &Scr.PointerY, &buttons);
            MouseMoved(Scr.PointerX, Scr.PointerY);
            // The cell is found from the offset minus 2: a pointer at (gx + 57, gy + 33) gives
            // column 5, row 3, index 53. Offsets 0 and 1 truncate to 0 and the right edge gives
            // 15, so both indices stay within 0..15.
            if ((buttons & plat::MOUSE_LEFT) && Scr.PointerX >= gx && Scr.PointerX <= x + 164 && Scr.PointerY >= gy &&
                Scr.PointerY <= y + 184)
                return static_cast<int16_t>(((Scr.PointerY - gy - 2) / 10) * 16 + (Scr.PointerX - gx - 2) / 10);
        }
        if (!plat::KeyWaiting())
            continue;
        const uint16_t key = plat::ReadKey();
        const int ascii = key & 0xFF, scan = key >> 8;
        if (ascii == KEY_ENTER)
            return static_cast<int16_t>(16 * row + col);
        if (ascii == KEY_ESC)
            return -1;
        int nrow = row, ncol = col;
        // The arrows wrap, so Up on row 0 moves to row 15.
        if (scan == SCAN_UP)
            nrow = (row + 15) % 16;
        else if (scan == SCAN_DOWN)
            nrow = (row + 1) % 16;
        else if (scan == SCAN_LEFT)
            ncol = (col + 15) % 16;
        else if (scan == SCAN_RIGHT)
            ncol = (col + 1) % 16;
        else
            continue;
        // The old cell is redrawn plain before the cursor moves; the cursor is red at the start
        // and white after the first move.
        HidePointer();
        DrawPaletteCell(gx, gy, row, col);
        row = nrow;
        col = ncol;
        DrawPaletteCursor(gx, gy, row, col, WHITE);
        ShowPointer();
    }
}

int16_t GetANewThing()
{
    const Picker p{"Select a New Type...", GetThingPickerSample(), 20, GetNumThingMenuRows(), 0, 5,
                   GetThingNum, GetThingName, false};
    // Returns the catalogue position itself, not a Thing number.
    return static_cast<int16_t>(RunPicker(p));
}

int16_t GetANewLineDefType()
{
    const Picker p{"Select a New Linedef Type...", "Trigger  Blazing Door Open           ", 20,
                   GetNumLineDefMenuRows(), 0, 5, GetLineDefNum, GetLineDefTypeLongName, false};
    const int pos = RunPicker(p);
    // Turns the chosen position into a type number and keeps -1 for a cancel.
    return pos < 0 ? -1 : GetLineDefNum(static_cast<int16_t>(pos));
}

int16_t GetANewSectorType()
{
    // A fixed page shows filler rows past the types.
    const int page = GetSectorPickerPage();
    // Filler rows are switched on only when the catalogue gives a fixed page.
    const Picker p{"Select a New Sector Type...", GetSectorPickerSample(), 60, GetNumSectorMenuRows(), page, 15,
                   GetSectorNum, GetSectorTypeLongName, page > 0};
    const int pos = RunPicker(p);
    return pos < 0 ? -1 : GetSectorNum(static_cast<int16_t>(pos));
}
