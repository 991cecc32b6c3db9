// Pop-up menus: numbered menus and menus with shortcut characters, driven by
// the arrow keys, number and letter keys, shortcuts and the mouse.
#include "ui/menus.h"

#include <algorithm>
#include <cctype>
#include <cstdarg>
#include <cstring>

#include "gfx/gfx.h"
#include "gfx/mouse.h"
#include "platform/platform.h"

void DisplayMenuText(int16_t x0, int16_t y0, int16_t line, const char *text, int16_t highlightnum,
                     Bool shownumbers)
{
    // Row line has its text top at y0 + 8 + 10 * line. The caller sets the colour of the text.
    const int y = y0 + line * 10 + 8;
    if (Scr.UseMouse)
        HideMousePointer();
    if (shownumbers) {
        DrawScreenText(x0 + 26, y, "- %s", text);
        SetColor(WHITE);
        // Items 1-9 are labelled with their number, the rest "A", "B", ...
        if (line < 9)
            DrawScreenText(x0 + 10, y, "%d", line + 1);
        else
            DrawScreenText(x0 + 10, y, "%c", line + 56);
    } else if (highlightnum > 0) {
        DrawScreenText(x0 + 10, y, "%s", text);
        // The shortcut character again in white, over its place in the text.
        if (static_cast<std::size_t>(highlightnum) <= std::strlen(text)) {
            SetColor(WHITE);
            DrawScreenText(x0 + 8 * highlightnum + 2, y, "%c", text[highlightnum - 1]);
        }
    } else {
        // Greyed whatever colour the caller chose, so it never shows the cursor.
        SetColor(DARKGRAY);
        DrawScreenText(x0 + 10, y, "%s", text);
    }
    if (Scr.UseMouse)
        ShowMousePointer();
}

// The result is the chosen item counted from 1, or 0 when cancelled. A null okkeys makes a
// numbered menu.
int16_t DisplayMenuArray(int16_t x0, int16_t y0, const char *menutitle, int16_t numitems,
                         const int16_t *okkeys, const char *const *menustr, const int16_t *highlight)
{
    // A click that opened the menu must not choose in it.
    if (Scr.UseMouse)
        WaitForReset();

    // Width in characters: the title less two (it starts further left than
    // the items) or 1, raised to the longest item.
    int maxlen = 1;
    if (menutitle)
        maxlen = std::max(0, static_cast<int>(std::strlen(menutitle)) - 2);
    for (int i = 0; i < numitems; i++)
        maxlen = std::max(maxlen, static_cast<int>(std::strlen(menustr[i])));

    // Numbered menus are 34 pixels wider for the label column; for example, 10-character items
    // give 133 pixels numbered and 99 with shortcuts.
    const int extra = okkeys ? 19 : 53;
    const int boxw = maxlen * 8 + extra;
    // A title adds 16 pixels, so the first item's text top is y + 24, which the pointer mapping
    // below uses.
    const int boxh = numitems * 10 + (menutitle ? 28 : 12);
    int x = x0, y = y0;
    if (x < 0)
        x = (Scr.ScrMaxX - boxw) / 2;
    if (y < 0)
        y = (Scr.ScrMaxY - boxh) / 2;
    // The box is pushed left to stay inside the right edge, even with a given x0.
    if (Scr.ScrMaxX - boxw < x)
        x = Scr.ScrMaxX - boxw;

    HideMousePointer();
    DrawScreenBox3D(x, y, x + boxw, y + boxh);
    if (menutitle) {
        SetColor(YELLOW);
        DrawScreenText(x + 10, y + 8, "%s", menutitle);
    }
    ShowMousePointer();

    const int itemy = menutitle ? y + 16 : y;
    const Bool numbered = okkeys == nullptr;
    auto drawItem = [&](int line, int color) {
        SetColor(color);
        DisplayMenuText(static_cast<int16_t>(x), static_cast<int16_t>(itemy), static_cast<int16_t>(line),
                        menustr[line], numbered ? 0 : highlight[line], numbered);
    };
    for (int i = 0; i < numitems; i++)
        drawItem(i, BLACK);

    // The cursor starts on the first item, shown before any input is taken,
    // so that a key typed ahead that matches nothing leaves it there.
    int line = 0, oldline = 0, oldbuttons = 0;
    // An empty menu starts with oldline -1, so no cursor is drawn and any choice returns 0.
    if (numitems > 0)
        drawItem(0, WHITE);
    else
        oldline = -1;
    bool ok = false;
    while (!ok) {
        if (Scr.UseMouse) {
            int16_t buttons;
            GetMouseCoords(&Scr.PointerX, &Scr.PointerY, &buttons);
            MouseMoved(Scr.PointerX, Scr.PointerY);
            // The right button cancels at once. The left button held alone moves the cursor with
            // the pointer, and releasing it chooses the current line.
            if (buttons & plat::MOUSE_RIGHT) {
                line = -1;
                ok = true;
            } else if (buttons == plat::MOUSE_LEFT && Scr.PointerX >= x && Scr.PointerX <= x + maxlen * 8 + 53) {
                // For example, with a title, PointerY = y + 45 gives (45 - 24) / 10 = 2, the third
                // item. A row below the items shows no cursor and returns 0 when released there.
                line = (Scr.PointerY - y - (menutitle ? 24 : 8)) / 10;
            } else if (buttons == 0 && oldbuttons == plat::MOUSE_LEFT) {
                ok = true;
            }
            oldbuttons = buttons;
        }

        if (plat::KeyWaiting()) {
            const uint16_t key = plat::ReadKey();
            const int ascii = key & 0xFF, scan = key >> 8;
            bool moved = false;
            if (ascii == 0x0D) {
                ok = true;
            } else if (ascii == 0x1B) {
                line = -1;
                ok = true;
            } else if (scan == 0x48) {
                // Single steps wrap round at either end; the paging keys step 5 and stop at the
                // ends.
                line = line > 0 ? line - 1 : numitems - 1;
                moved = true;
            } else if (scan == 0x50) {
                line = line < numitems - 1 ? line + 1 : 0;
                moved = true;
            } else if (scan == 0x47) {
                line = 0;
                moved = true;
            } else if (scan == 0x4F) {
                line = numitems - 1;
                moved = true;
            } else if (scan == 0x49) {
                line = line >= 5 ? line - 5 : 0;
                moved = true;
            } else if (scan == 0x51) {
                line = line < numitems - 5 ? line + 5 : numitems - 1;
                moved = true;
            } else if (ascii >= '1' && ascii <= '9' && ascii - 0x31 < numitems) {
                line = ascii - 0x31;
                ok = true;
            } else if (ascii >= 'A' && ascii <= 'Z' && ascii - 56 < numitems) {
                line = ascii - 56;
                ok = true;
            } else if (ascii >= 'a' && ascii <= 'z' && ascii - 88 < numitems) {
                line = ascii - 88;
                ok = true;
            } else if (okkeys) {
                // Shortcuts are compared upper-cased; ascii 0 matches none. With no match, the
                // cursor stays where it was last drawn.
                const int want = std::toupper(ascii);
                int found = -1;
                for (int i = 0; i < numitems && ascii != 0; i++) {
                    if (okkeys[i] == want) {
                        found = i;
                        break;
                    }
                }
                if (found >= 0) {
                    line = found;
                    ok = true;
                } else {
                    line = oldline;
                    Beep();
                }
            } else {
                Beep();
            }
            // The pointer may have left the cursor above or below the items;
            // a move key brings it back onto them.
            if (moved && numitems > 0)
                line = std::clamp(line, 0, numitems - 1);
        }

        // Only the two changed items are redrawn.
        if (line != oldline) {
            if (oldline >= 0 && oldline < numitems)
                drawItem(oldline, BLACK);
            if (line >= 0 && line < numitems)
                drawItem(line, WHITE);
            oldline = line;
        }
    }
    // Esc, the right button or a release off the items all give 0.
    return static_cast<int16_t>(line >= 0 && line < numitems ? line + 1 : 0);
}

int16_t DisplayMenu(int16_t x0, int16_t y0, const char *menutitle, ...)
{
    const char *menustr[MENU_MAX_ITEMS];
    // Item strings are read up to a null pointer; any past MENU_MAX_ITEMS are not read.
    int16_t num = 0;
    va_list args;
    va_start(args, menutitle);
    while (num < MENU_MAX_ITEMS) {
        const char *item = va_arg(args, const char *);
        if (!item)
            break;
        menustr[num++] = item;
    }
    va_end(args);
    return DisplayMenuArray(x0, y0, menutitle, num, nullptr, menustr, nullptr);
}

int PullDownMenu(int x0, int y0, ...)
{
    const char *menustr[MENU_MAX_ITEMS];
    int retnkeys[MENU_MAX_ITEMS];
    int16_t permkeys[MENU_MAX_ITEMS];
    int16_t highlight[MENU_MAX_ITEMS];
    int16_t num = 0;
    va_list args;
    va_start(args, y0);
    // Items come in groups of four: text, value to return, shortcut key and highlight position.
    while (num < MENU_MAX_ITEMS) {
        const char *item = va_arg(args, const char *);
        if (!item)
            break;
        const int retn = va_arg(args, int);
        const int perm = va_arg(args, int);
        const int high = va_arg(args, int);
        // No returned value may be 0, so a result of 0 always means the menu was cancelled.
        if (retn == 0 || perm == 0 || high == 0) {
            va_end(args);
            ProgError("BUG: PullDownMenu() called with invalid arguments");
        }
        menustr[num] = item;
        retnkeys[num] = retn;
        permkeys[num] = static_cast<int16_t>(perm);
        highlight[num] = static_cast<int16_t>(high);
        num++;
    }
    va_end(args);
    const int16_t choice = DisplayMenuArray(x0, y0, nullptr, num, permkeys, menustr, highlight);
    // The chosen item's own return value is returned, not its position.
    return choice >= 1 ? retnkeys[choice - 1] : 0;
}
