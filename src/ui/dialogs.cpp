// Input dialogs: numbers, names from a list, file names, confirmations and
// notices.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "gfx/gfx.h"
#include "gfx/mouse.h"
#include "platform/platform.h"
#include "ui/menus.h"
#include "ui/ui_common.h"

namespace {

using namespace ui;

// The length of a C string as an int, so the pixel arithmetic below stays in signed int.
int Len(const char *s) { return static_cast<int>(std::strlen(s)); }

// Shared by both boxed number dialogs.  Returns the field's value, and in
// *escaped whether the entry ended with Esc.
int16_t BoxedNumber(int16_t x0, int16_t y0, int16_t minv, int16_t maxv, int16_t defv, const char *prompt,
                    bool *escaped)
{
    // The box is 25 pixels plus 8 per prompt character wide and 55 high; a negative x0 or y0
    // centres it on that axis, e.g. a 40-character prompt with ScrMaxX 639 gives x = (639 - 25 -
    // 320) / 2 = 147.
    HidePointer();
    const int len = Len(prompt);
    int x = x0 < 0 ? (Scr.ScrMaxX - 25 - 8 * len) / 2 : x0;
    int y = y0 < 0 ? (Scr.ScrMaxY - 55) / 2 : y0;
    DrawScreenBox3D(x, y, x + 25 + 8 * len, y + 55);
    SetColor(WHITE);
    DrawScreenText(x + 10, y + 8, "%s", prompt);

    int16_t val = defv;
    int ascii;
    for (;;) {
        // InputInteger edits val in place and returns the key that ended the entry. Only Enter or
        // Esc ends this loop, and on Esc val comes back as INPUT_ESCAPED, which *escaped lets
        // callers tell apart.
        const uint16_t key = InputInteger(static_cast<int16_t>(x + 10), static_cast<int16_t>(y + 28), &val, minv, maxv);
        ascii = key & 0xFF;
        if (ascii == KEY_ENTER || ascii == KEY_ESC)
            break;
        // The arrows and Tab leave a bare field, not this dialog.
        Beep();
    }
    ShowPointer();
    *escaped = ascii == KEY_ESC;
    return val;
}

// A button of the list dialog drawn pressed and released again, so that a
// held mouse button repeats about every 150 ms.
void AnimateButton(int top, int left, int right, int color, const char *pressed, const char *released)
{
    HidePointer();
    DrawButtonText(top, left, right, 1, color, pressed);
    plat::Delay(50);
    DrawButtonText(top, left, right, 0, color, released);
    ShowPointer();
    plat::Delay(100);
}

// A file name is valid when every part of its path (separated by '/' or a
// backslash, after an optional drive prefix "X:") fits in a file name of
// this system: at most 255 bytes.  Names here are not held to the 8.3
// names of DOS, which would refuse the patch files users really have
// (FREEDOOM1.WAD, /home/someone/Documents/...), so a level opened from one
// could not be saved back to it.
bool ValidFileName(const char *name)
{
    // The count restarts at every separator, so "C:\GAMES\DOOM.WAD" is judged by its longest part,
    // 8 bytes.
    constexpr int kMaxPart = 255;
    const char *p = name;
    // p[1] is read only when p[0] is not the terminator, so a one-byte name is not read past its
    // end.
    if (p[0] && p[1] == ':')
        p += 2;
    int part = 0;
    for (; *p; p++) {
        if (*p == '\\' || *p == '/')
            part = 0;
        else if (++part > kMaxPart)
            return false;
    }
    return true;
}

// Breaks text into lines of at most width characters, at blanks where it
// can.
std::vector<std::string> WrapText(const char *text, int width)
{
    // rfind searches from index width, so a blank just after width characters still counts. For
    // example, "ab cd ef" with width 5 cuts at the blank at index 5, giving "ab cd" and then "ef".
    std::vector<std::string> lines;
    std::string rest = text;
    width = std::max(width, 1);
    while (static_cast<int>(rest.size()) > width) {
        std::size_t cut = rest.rfind(' ', static_cast<std::size_t>(width));
        // With no blank in reach, or only a leading one, the line is cut hard at width characters;
        // a cut at index 0 would otherwise add an empty line forever.
        if (cut == std::string::npos || cut == 0) {
            lines.push_back(rest.substr(0, static_cast<std::size_t>(width)));
            rest.erase(0, static_cast<std::size_t>(width));
        } else {
            lines.push_back(rest.substr(0, cut));
            rest.erase(0, cut + 1);
        }
    }
    // The remainder has at most width characters and is always added, so every call returns at
    // least one line.
    lines.push_back(rest);
    return lines;
}

// Confirm and Notify: one or two prompt lines and a last line in yellow;
// returns the key typed.
uint16_t PromptBox(int16_t x0, int16_t y0, const char *prompt1, const char *prompt2, const char *last,
                   int minwidth)
{
    // The width in characters is the largest of minwidth and the prompt lengths. The box is 22
    // pixels plus 8 per character wide, and 43 high for one prompt or 53 for two; the yellow line
    // sits 20 pixels below the last prompt.
    HidePointer();
    int width = std::max(minwidth, Len(prompt1));
    if (prompt2)
        width = std::max(width, Len(prompt2));
    const int height = prompt2 ? 53 : 43;
    const int x = x0 < 0 ? (Scr.ScrMaxX - 22 - 8 * width) / 2 : x0;
    const int y = y0 < 0 ? (Scr.ScrMaxY - height) / 2 : y0;
    DrawScreenBox3D(x, y, x + 8 * width + 22, y + height);
    SetColor(WHITE);
    DrawScreenText(x + 10, y + 8, "%s", prompt1);
    if (prompt2)
        DrawScreenText(x + 10, y + 18, "%s", prompt2);
    SetColor(YELLOW);
    DrawScreenText(x + 10, y + (prompt2 ? 38 : 28), "%s", last);
    // Exactly one key is read, and nothing here erases the box.
    const uint16_t key = plat::ReadKey();
    ShowPointer();
    return key;
}

} // namespace

uint16_t InputInteger(int16_t x0, int16_t y0, int16_t *valp, int16_t minv, int16_t maxv)
{
    // The field is 62 x 14 pixels. The value is held as a magnitude and a separate sign, so that
    // '-' can be typed at any point and Backspace drops digits from the magnitude.
    DrawScreenBoxHollow(x0, y0, x0 + 61, y0 + 13);
    bool neg = *valp < 0;
    int val = neg ? -*valp : *valp;
    bool firstkey = true;
    uint16_t key;
    for (;;) {
        const int value = neg ? -val : val;
        const bool ok = minv <= value && value <= maxv;
        SetColor(BLACK);
        DrawScreenBox(x0 + 1, y0 + 1, x0 + 60, y0 + 12);
        // The field is redrawn after every key: white while the value lies in [minv, maxv], light
        // grey otherwise.
        SetColor(ok ? WHITE : LIGHTGRAY);
        DrawScreenText(x0 + 3, y0 + 3, neg ? "-%d" : "%d", val);

        key = plat::ReadKey();
        const int ascii = key & 0xFF, scan = key >> 8;
        // Typing replaces the value; Backspace and the arrows work on it.
        if (firstkey && ascii > 0x20) {
            // Only a printable first key clears the field; Backspace, the arrows or Enter as the
            // first key work on the given value.
            val = 0;
            neg = false;
        }
        firstkey = false;
        // Digits are refused once the magnitude reaches 3275, so at most 3274 * 10 + 9 = 32749 is
        // reached by typing.
        if (ascii >= '0' && ascii <= '9' && val < 3275) {
            val = val * 10 + (ascii - '0');
        } else if (ascii == KEY_BACKSPACE && val > 0) {
            val /= 10;
        } else if (ascii == KEY_BACKSPACE && val == 0 && neg) {
            neg = false;
        } else if (ascii == '-') {
            neg = !neg;
        } else if (ascii == KEY_ENTER) {
            if (ok)
                break;
            Beep();
        } else if (scan == SCAN_UP || scan == SCAN_DOWN || scan == SCAN_LEFT || scan == SCAN_RIGHT ||
                   ascii == KEY_TAB || key == (SCAN_SHIFT_TAB << 8)) {
            break;
        } else if (ascii == KEY_ESC) {
            val = 0x8000;
            neg = false;
            break;
        } else {
            Beep();
        }
    }
    // Esc stores -32768; a magnitude of 32768 (the sign of -32768 taken away)
    // stays within 16 bits.
    if ((key & 0xFF) == KEY_ESC)
        *valp = INPUT_ESCAPED;
    else
        *valp = static_cast<int16_t>(std::clamp(neg ? -val : val, -32768, 32767));
    // The ending key goes back with ASCII in the low byte and the scan code in the high byte, so
    // callers can act on the arrows and Tab.
    return key;
}

// Esc gives back defv, never the escape marker.
int16_t InputIntegerValue(int16_t x0, int16_t y0, int16_t minv, int16_t maxv, int16_t defv)
{
    char prompt[81];
    std::snprintf(prompt, sizeof prompt, "Enter a decimal number between %d and %d:", minv, maxv);
    bool escaped;
    const int16_t val = BoxedNumber(x0, y0, minv, maxv, defv, prompt, &escaped);
    return escaped ? defv : val;
}

int16_t InputIntegerValueWithPrompt(int16_t x0, int16_t y0, int16_t minv, int16_t maxv, int16_t defv,
                                    const char *prompt)
{
    bool escaped;
    // Esc is not mapped here: the result is then INPUT_ESCAPED, as stored by InputInteger.
    return BoxedNumber(x0, y0, minv, maxv, defv, prompt, &escaped);
}

void InputNameFromListWithFunc(int16_t x0, int16_t y0, const char *prompt, int16_t listsize,
                               const char *const *list, int16_t listdisp, char *name, int16_t width,
                               int16_t height, NameHookFunc hookfunc)
{
    // A negative listsize counts as an empty list. The current entry is found by a linear search
    // for the first entry not less than the name, so the list must be in strcmp order.
    if (listsize < 0)
        listsize = 0;
    // maxlen is the longest entry, at least 1. It limits typing, so name needs room for maxlen + 1
    // bytes.
    int maxlen = 1;
    for (int i = 0; i < listsize; i++)
        maxlen = std::max(maxlen, Len(list[i]));
    // The buffer holds maxlen + 1 bytes: everything after the name is zero,
    // so that appending a character keeps it terminated.
    for (int i = Len(name) + 1; i <= maxlen; i++)
        name[i] = '\0';

    // Geometry.
    const int textw = Len(prompt) > maxlen + 12 ? Len(prompt) - 12 : maxlen;
    // The list column takes 110 pixels plus 8 per character of textw, which is maxlen unless the
    // prompt is more than 12 characters longer. For example, a 30-character prompt with maxlen 8
    // gives textw 18 and innerw 254, plus width + 10 for a preview pane.
    int innerw = 8 * textw + 110;
    if (width > 0)
        innerw += width + 10;
    if (!hookfunc)
        innerw += 10;
    // The height is at least 85, or height + 20 for a pane taller than 65.
    const int innerh = height > 65 ? height + 20 : 85;
    const int x = x0 < 0 ? (Scr.ScrMaxX - innerw) / 2 : x0;
    const int y = y0 < 0 ? (Scr.ScrMaxY - innerh) / 2 : y0;
    const int listx1 = x + 110, listy1 = y + 30;
    const int listx2 = listx1 + 8 * maxlen, listy2 = listy1 + 10 * listdisp;
    // This is the preview pane's top-left corner. x2 and y2 are limited by the screen, with x2
    // allowed up to 20 pixels past ScrMaxX.
    int x1 = x + 8 * textw + 133;
    const int y1 = y + 11;
    const int x2 = std::min(x1 + width - 1, Scr.ScrMaxX + 20);
    int y2 = std::min(y1 + height - 1, static_cast<int>(Scr.ScrMaxY));
    if (!hookfunc) {
        // No preview: the pane's corners only place the arrow buttons.
        x1 += 5;
        // Here y2 ends at the list's last row, so the down button lines up with the list's bottom.
        y2 = y + 30 + 10 * listdisp - 1;
    }
    // The arrow buttons take the 17 pixels just left of the pane: up at the list's top, and down
    // ending at y2.
    const int arrowx1 = x1 - 22, arrowx2 = x1 - 5;
    const int uptop = y + 30, downtop = y2 - 17;
    const int selx1 = x + 10, selx2 = x + 101, seltop = y + 50;

    HidePointer();
    DrawScreenBox3D(x, y, x + innerw + 20, y + innerh + 20);
    SetColor(WHITE);
    DrawScreenText(x + 10, y + 8, "%s", prompt);
    DrawScreenBoxHollow(x + 10, y + 28, x + 101, y + 41);
    DrawButtonText(uptop, arrowx1, arrowx2, 0, BLACK, "\x1E");
    DrawButtonText(downtop, arrowx1, arrowx2, 0, BLACK, "\x1F");
    DrawButtonText(seltop, selx1, selx2, 0, BLUE, " Select ");
    if (width > 0) {
        SetColor(WHITE);
        // The pane frame is drawn only when a width is given: white offset one pixel down-right,
        // then dark grey up-left.
        DrawScreenBox(x1, y1, x2 + 1, y2 + 1);
        SetColor(DARKGRAY);
        DrawScreenBox(x1 - 1, y1 - 1, x2, y2);
    }
    ShowPointer();

    bool firstkey = true;
    int oldbuttons = 0;
    for (;;) {
        // Display: the current entry is the first one not less than the name.
        HidePointer();
        int n = 0;
        while (n < listsize && std::strcmp(name, list[n]) > 0)
            n++;
        // ok holds only on an exact match, and Enter is accepted only then.
        const bool ok = n < listsize && std::strcmp(list[n], name) == 0;
        if (n > listsize - 1)
            n = listsize - 1;  // -1 for an empty list: nothing to show or take
        SetColor(LIGHTGRAY);
        DrawScreenBox(listx1, listy1, listx2, listy2);
        // Rows start at the current entry, which is drawn in red.
        for (int r = 0; r < listdisp && n >= 0 && n + r < listsize; r++) {
            SetColor(r == 0 ? RED : BLACK);
            DrawScreenText(listx1, listy1 + 10 * r, "%s", list[n + r]);
        }
        SetColor(BLACK);
        DrawScreenBox(x + 11, y + 29, x + 100, y + 40);
        SetColor(ok ? WHITE : LIGHTGRAY);
        DrawScreenText(x + 13, y + 31, "%s", name);
        if (hookfunc) {
            // The pane is cleared to black before each hook call, so the hook draws the name as
            // typed, whether it matches or not.
            SetColor(BLACK);
            DrawScreenBox(x1, y1, x2, y2);
            hookfunc(static_cast<int16_t>(x1), static_cast<int16_t>(y1), static_cast<int16_t>(x2),
                     static_cast<int16_t>(y2), name);
        }
        ShowPointer();

        // Wait for a key, or a click that stands for one.
        int key = -1;
        while (key < 0) {
            if (plat::KeyWaiting())
                key = plat::ReadKey();
            // Without a mouse, the loop only polls the keyboard.
            if (!Scr.UseMouse)
                continue;
            int16_t buttons;
            GetMouseCoords(&Scr.PointerX, &Scr.PointerY, &buttons);
            MouseMoved(Scr.PointerX, Scr.PointerY);
            // pressed is an edge of the left button: down now, up at the previous poll. The
            // buttons act on a held button instead, repeating at AnimateButton's pace.
            const bool pressed = (buttons & plat::MOUSE_LEFT) && !(oldbuttons & plat::MOUSE_LEFT);
            oldbuttons = buttons;
            // oldbuttons is updated even in a pass that read a key, so a button already held is
            // not taken as a new press later.
            if (key >= 0)
                continue;
            const int px = Scr.PointerX, py = Scr.PointerY;
            const bool left = buttons & plat::MOUSE_LEFT, right = buttons & plat::MOUSE_RIGHT;
            // On Select, the left button accepts as Enter would, and the right shows " Cancel "
            // and leaves as Esc would.
            if ((left || right) && px >= selx1 && px <= selx2 && py >= seltop && py <= y + 62) {
                AnimateButton(seltop, selx1, selx2, BLUE, left ? " Select " : " Cancel ", " Select ");
                key = left ? CODE_ENTER : CODE_ESC;
            } else if ((left || right) && px >= arrowx1 && px <= arrowx2 && py >= uptop && py <= y + 42) {
                AnimateButton(uptop, arrowx1, arrowx2, BLACK, "\x1E", "\x1E");
                // The left button moves one entry, the right one page.
                key = left ? CODE_UP : CODE_PGUP;
            } else if ((left || right) && px >= arrowx1 && px <= arrowx2 && py >= downtop && py <= y2) {
                AnimateButton(downtop, arrowx1, arrowx2, BLACK, "\x1F", "\x1F");
                key = left ? CODE_DOWN : CODE_PGDN;
            } else if (pressed && px >= listx1 && px <= listx2 && py >= listy1 + 10 && py < listy2 && n >= 0) {
                // A row below the current entry: take it (once per press).
                const int row = (py - listy1) / 10;
                // For example, py = listy1 + 25 gives row 2 and takes list[n + 2]. A row past the
                // list's end takes the current entry.
                std::strcpy(name, list[n + row < listsize ? n + row : n]);
                // Key 0 marks a handled click: it passes every branch below without a beep, and
                // only causes a redraw.
                key = 0;
            }
        }

        // The key.
        const int l = Len(name);
        const int ascii = key & 0xFF, scan = key >> 8;
        if (firstkey && ascii > 0x20) {
            // The first printable key clears max(l, maxlen) + 1 bytes, so typing replaces the
            // initial name.
            std::memset(name, 0, static_cast<std::size_t>(std::max(l, maxlen)) + 1);
        }
        firstkey = false;
        const int len = Len(name);
        // Letters are stored upper-case and other printable characters as typed, until maxlen is
        // reached.
        if (ascii >= 'a' && ascii <= 'z' && len < maxlen) {
            name[len] = static_cast<char>(std::toupper(ascii));
            name[len + 1] = '\0';
        } else if (ascii > 0x20 && len < maxlen) {
            name[len] = static_cast<char>(ascii);
            name[len + 1] = '\0';
        } else if (ascii == KEY_BACKSPACE && len > 0) {
            name[len - 1] = '\0';
        } else if (scan == SCAN_DOWN && n >= 0 && n < listsize - 1) {
            // The movement keys copy a list entry into name, and the next pass finds it as the
            // current entry; n >= 0 keeps them off an empty list.
            std::strcpy(name, list[n + 1]);
        } else if (scan == SCAN_UP && n > 0) {
            std::strcpy(name, list[n - 1]);
        } else if (scan == SCAN_PGDN && n >= 0 && n < listsize - listdisp) {
            // PgDn works only while a full page lies below, e.g. with listsize 20 and listdisp 5
            // up to n = 14, which reaches entry 19.
            std::strcpy(name, list[n + listdisp]);
        } else if (scan == SCAN_PGUP && n > 0) {
            std::strcpy(name, list[n > listdisp ? n - listdisp : 0]);
        } else if (scan == SCAN_END && n >= 0) {
            std::strcpy(name, list[listsize - 1]);
        } else if (scan == SCAN_HOME && n >= 0) {
            std::strcpy(name, list[0]);
        } else if (ascii == KEY_TAB && n >= 0) {
            // Tab completes the typed name to the current entry.
            std::strcpy(name, list[n]);
        } else if (ascii == KEY_ENTER && ok) {
            return;
        } else if (ascii == KEY_ESC) {
            name[0] = '\0';
            return;
        } else if (key != 0) {
            Beep();
        }
    }
}

void InputNameFromList(int16_t x0, int16_t y0, const char *prompt, int16_t listsize, const char *const *list,
                       char *name)
{
    HidePointer();
    // There is no preview pane, and five list rows are shown.
    InputNameFromListWithFunc(x0, y0, prompt, listsize, list, 5, name, 0, 0, nullptr);
    ShowPointer();
}

void InputFileName(int16_t x0, int16_t y0, const char *prompt, int16_t maxlen, char *filename)
{
    HidePointer();
    // filename needs maxlen + 1 bytes: the tail is zeroed, and the first printable key clears that
    // much.
    for (int i = Len(filename) + 1; i <= maxlen; i++)
        filename[i] = '\0';
    // The field shows at most 20 characters, 8 pixels each.
    const int boxlen = std::min<int>(maxlen, 20);
    const int width = std::max(boxlen, Len(prompt));
    const int x = x0 < 0 ? (Scr.ScrMaxX - 26 - 8 * width) / 2 : x0;
    const int y = y0 < 0 ? (Scr.ScrMaxY - 50) / 2 : y0;
    DrawScreenBox3D(x, y, x + 8 * width + 26, y + 50);
    DrawScreenBoxHollow(x + 10, y + 28, x + 8 * boxlen + 15, y + 41);
    SetColor(WHITE);
    DrawScreenText(x + 10, y + 8, "%s", prompt);

    bool firstkey = true;
    for (;;) {
        const bool ok = ValidFileName(filename);
        SetColor(BLACK);
        DrawScreenBox(x + 11, y + 29, x + 8 * boxlen + 14, y + 40);
        SetColor(ok ? WHITE : LIGHTGRAY);
        const int len = Len(filename);
        if (len > boxlen) {
            // The end of a long name, after a bold "<" mark.
            DrawScreenText(x + 11, y + 31, "<");
            // For example, a 30-character name with boxlen 20 shows "<" and then its last 19
            // characters, from index 11.
            DrawScreenText(x + 13, y + 31, "<%s", filename + len - (boxlen - 1));
        } else {
            DrawScreenText(x + 13, y + 31, "%s", filename);
        }

        const uint16_t key = plat::ReadKey();
        const int ascii = key & 0xFF;
        if (firstkey && ascii > 0x20)
            std::memset(filename, 0, static_cast<std::size_t>(std::max<int>(len, maxlen)) + 1);
        firstkey = false;
        const int l = Len(filename);
        if (ascii >= 'a' && ascii <= 'z' && l < maxlen) {
            filename[l] = static_cast<char>(std::toupper(ascii));
            filename[l + 1] = '\0';
        } else if (ascii > 0x20 && l < maxlen) {
            filename[l] = static_cast<char>(ascii);
            filename[l + 1] = '\0';
        } else if (ascii == KEY_BACKSPACE && l > 0) {
            filename[l - 1] = '\0';
        } else if (ascii == KEY_ENTER && ok) {
            break;
        } else if (ascii == KEY_ESC) {
            filename[0] = '\0';
            break;
        } else {
            Beep();
        }
    }
    ShowPointer();
}

Bool Confirm(int16_t x0, int16_t y0, const char *prompt1, const char *prompt2)
{
    // Only 'Y' or 'y' confirms; any other key, Enter included, cancels. The minimum width of 46
    // fits the yellow line.
    const int ascii = PromptBox(x0, y0, prompt1, prompt2, "Press Y to confirm, or any other key to cancel", 46) & 0xFF;
    return ascii == 'Y' || ascii == 'y';
}

void Notify(int16_t x0, int16_t y0, const char *prompt1, const char *prompt2)
{
    PromptBox(x0, y0, prompt1, prompt2, "Press any key to continue...", 30);
}

void NotImplemented()
{
    static const char *const line1 = "This function is not implemented... Yet!";
    static const char *const line2 = "Press any key to return to the editor...";
    HidePointer();
    // A 360 x 40 box, centred: (140, 220) on a 640 x 480 screen.  A screen
    // narrower than the box gets the lines broken to fit.
    const int screenw = Scr.ScrMaxX + 1;
    // Each line gets at most as many characters as line1 has, or what fits in the screen width
    // less 20 pixels at 8 per character. On a 640-pixel screen that is min(40, 77) = 40, so each
    // line stays whole.
    const int chars = std::min(Len(line1), (screenw - 20) / 8);
    const std::vector<std::string> part1 = WrapText(line1, chars), part2 = WrapText(line2, chars);
    const int boxw = std::min(360, screenw - 1);
    // The box is 40 pixels high for one line each, plus 10 for every extra wrapped line.
    const int boxh = 40 + 10 * static_cast<int>(part1.size() + part2.size() - 2);
    const int x = (Scr.ScrMaxX - boxw + 1) / 2, y = (Scr.ScrMaxY - boxh + 1) / 2;
    DrawScreenBox3D(x, y, x + boxw, y + boxh);
    // Lines are 10 pixels apart, with 5 more between the red and the yellow group.
    int ty = y + 10;
    SetColor(RED);
    for (const std::string &s : part1) {
        DrawScreenText(x + 10, ty, "%s", s.c_str());
        ty += 10;
    }
    ty += 5;
    SetColor(YELLOW);
    for (const std::string &s : part2) {
        DrawScreenText(x + 10, ty, "%s", s.c_str());
        ty += 10;
    }
    Beep();
    plat::ReadKey();
    ShowPointer();
}
