// The editor's number dialogs: object numbers, references between objects,
// pairs of numbers, and the value of a field of the selected objects.
#include "editor/dialogs/numbers.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "catalog/names.h"
#include "editor/ops/selection.h"
#include "editor/session/session.h"
#include "gfx/gfx.h"
#include "level/levels.h"
#include "ui/menus.h"
#include "ui/ui_common.h"

namespace {

using namespace ui;

int Len(const char *s) { return static_cast<int>(std::strlen(s)); }

// Runs the numeric field at (x, y), whose range is lo..hi, until Enter or
// Esc (other ending keys beep).  After Enter, accept decides whether the
// value is taken; a refused value beeps and the entry goes on.  Returns true
// with *val set after Enter, false after Esc (*val untouched).
template <typename Accept>
bool RunField(int x, int y, int16_t lo, int16_t hi, int16_t *val, Accept accept)
{
    int16_t v = *val;
    for (;;) {
        const uint16_t key = InputInteger(static_cast<int16_t>(x), static_cast<int16_t>(y), &v, lo, hi);
        const int ascii = key & 0xFF;
        if (ascii == KEY_ESC)
            return false;
        if (ascii == KEY_ENTER && accept(v)) {
            *val = v;
            return true;
        }
        Beep();
    }
}

// The layout of a one-field dialog: a box 25 + 8 x width by height pixels,
// centred on an axis whose coordinate is negative.
void OpenBox(int16_t *x0, int16_t *y0, int width, int height)
{
    if (*x0 < 0)
        *x0 = static_cast<int16_t>((Scr.ScrMaxX - 25 - 8 * width) / 2);
    if (*y0 < 0)
        *y0 = static_cast<int16_t>((Scr.ScrMaxY - height) / 2);
    DrawScreenBox3D(*x0, *y0, *x0 + 25 + 8 * width, *y0 + height);
}

// The two-field dialog of the three variants.
struct TwoFields {
    const char *line1, *line2;   // prompt lines (line2 may be null)
    const char *label1, *label2; // field labels
    bool notes;                  // range notes under the fields
    int labely, fieldy;          // offsets of the labels and the fields
    int16_t min1, max1, min2, max2;
    bool keepheld = false;       // a value the object holds is valid, even out of range
};

Bool RunTwoFields(int16_t x0, int16_t y0, const TwoFields &d, int16_t *v1, int16_t *v2)
{
    HidePointer();
    const int width = std::max(Len(d.line1), d.line2 ? Len(d.line2) : 0);
    if (x0 < 0)
        x0 = static_cast<int16_t>((Scr.ScrMaxX - 25 - 8 * width) / 2);
    if (y0 < 0)
        y0 = static_cast<int16_t>((Scr.ScrMaxY - 75) / 2);
    DrawScreenBox3D(x0, y0, x0 + 25 + 8 * width, y0 + 75);
    SetColor(WHITE);
    DrawScreenText(x0 + 10, y0 + 8, "%s", d.line1);
    if (d.line2)
        DrawScreenText(x0 + 10, y0 + 18, "%s", d.line2);
    SetColor(BLACK);
    DrawScreenText(x0 + 10, y0 + d.labely, "%s", d.label1);
    DrawScreenText(x0 + 180, y0 + d.labely, "%s", d.label2);
    if (d.notes) {
        DrawScreenText(x0 + 10, y0 + 58, "(%d-%d)", d.min1, d.max1);
        DrawScreenText(x0 + 180, y0 + 58, "(%d-%d)", d.min2, d.max2);
    }

    int16_t val[2] = {*v1, *v2};
    const int16_t held[2] = {*v1, *v2};
    const int16_t lo[2] = {d.min1, d.min2}, hi[2] = {d.max1, d.max2};
    auto valid = [&](int k) { return (lo[k] <= val[k] && val[k] <= hi[k]) || (d.keepheld && val[k] == held[k]); };
    // The field also shows a held value out of the range as a valid one.
    auto fieldlo = [&](int k) { return d.keepheld ? std::min(lo[k], held[k]) : lo[k]; };
    auto fieldhi = [&](int k) { return d.keepheld ? std::max(hi[k], held[k]) : hi[k]; };
    const int fy = y0 + d.fieldy;
    int active = 0;
    Bool ok = 0;
    for (;;) {
        for (int k = 0; k < 2; k++) {
            const int fx = x0 + (k ? 180 : 10);
            DrawScreenBox3D(fx, fy, fx + 61, fy + 13);
            SetColor(valid(k) ? BLACK : DARKGRAY);
            DrawScreenText(fx + 4, fy + 3, "%d", val[k]);
        }
        int16_t v = val[active];
        const uint16_t key = InputInteger(static_cast<int16_t>(x0 + (active ? 180 : 10)), static_cast<int16_t>(fy),
                                          &v, fieldlo(active), fieldhi(active));
        const int ascii = key & 0xFF, scan = key >> 8;
        if (ascii == KEY_ESC)
            break;
        val[active] = v;
        if (scan == SCAN_LEFT || scan == SCAN_RIGHT || ascii == KEY_TAB || key == (SCAN_SHIFT_TAB << 8)) {
            active = 1 - active;
        } else if (ascii == KEY_ENTER && active == 0) {
            active = 1;
        } else if (ascii == KEY_ENTER && valid(0) && valid(1)) {
            ok = 1;
            break;
        } else {
            Beep();
        }
    }
    if (ok) {
        *v1 = val[0];
        *v2 = val[1];
    }
    ShowPointer();
    return ok;
}

} // namespace

int16_t InputObjectNumber(int16_t x0, int16_t y0, int16_t objtype, int16_t curobj)
{
    char prompt[80];
    std::snprintf(prompt, sizeof prompt, "Enter a %s number between 0 and %d:", GetObjectTypeName(objtype),
                  GetMaxObjectNum(Lv(), objtype));
    return InputIntegerValueWithPrompt(x0, y0, 0, GetMaxObjectNum(Lv(), objtype), curobj, prompt);
}

int16_t InputObjectXRef(int16_t x0, int16_t y0, int16_t objtype, Bool allownone, int16_t curobj)
{
    const int16_t max = GetMaxObjectNum(Lv(), objtype);
    char prompt[80];
    std::snprintf(prompt, sizeof prompt, "Enter a %s number between 0 and %d%c", GetObjectTypeName(objtype), max,
                  allownone ? ',' : ':');
    HidePointer();
    const int height = allownone ? 85 : 75;
    OpenBox(&x0, &y0, std::max(Len(prompt), 40), height);
    SetColor(WHITE);
    DrawScreenText(x0 + 10, y0 + 8, "%s", prompt);
    if (allownone)
        DrawScreenText(x0 + 10, y0 + 18, "or -1 for none:");
    SetColor(RED);
    const int warn = allownone ? 60 : 50;
    DrawScreenText(x0 + 10, y0 + warn, "Warning: modifying the cross-references");
    DrawScreenText(x0 + 10, y0 + warn + 10, "between some objects may crash the game.");
    // The range is the objects that exist: a number past them is refused.
    int16_t val = curobj;
    const bool entered = RunField(x0 + 10, y0 + (allownone ? 38 : 28), static_cast<int16_t>(allownone ? -1 : 0), max,
                                  &val, [](int16_t) { return true; });
    ShowPointer();
    return entered ? val : INPUT_ESCAPED;
}

Bool Input2VertexNumbers(int16_t x0, int16_t y0, const char *prompt1, int16_t *v1, int16_t *v2)
{
    char line2[80];
    const int16_t max = static_cast<int16_t>(Lv().NumVertexes - 1);
    std::snprintf(line2, sizeof line2, "Enter two numbers between 0 and %d:", max);
    const TwoFields d{prompt1, line2, "From this Vertex", "To this Vertex", false, 36, 48, 0, max, 0, max};
    return RunTwoFields(x0, y0, d, v1, v2);
}

Bool Input2Numbers(int16_t x0, int16_t y0, const char *name1, const char *name2, int16_t v1max, int16_t v2max,
                   int16_t *v1, int16_t *v2)
{
    char line1[120];
    std::snprintf(line1, sizeof line1, "Give the %s and %s for the object:", name1, name2);
    const TwoFields d{line1, nullptr, name1, name2, true, 26, 38, 0, v1max, 0, v2max};
    return RunTwoFields(x0, y0, d, v1, v2);
}

Bool Input2NumbersWCheck(int16_t x0, int16_t y0, const char *name1, const char *name2, int16_t v1min,
                         int16_t v2min, int16_t v1max, int16_t v2max, int16_t *v1, int16_t *v2)
{
    char line1[120];
    std::snprintf(line1, sizeof line1, "Give the %s and %s for the object:", name1, name2);
    const TwoFields d{line1, nullptr, name1, name2, true, 26, 38, v1min, v1max, v2min, v2max, true};
    return RunTwoFields(x0, y0, d, v1, v2);
}

Bool InputFieldValue(int16_t x0, int16_t y0, int16_t minv, int16_t maxv, int16_t *val)
{
    char prompt[81];
    std::snprintf(prompt, sizeof prompt, "Enter a decimal number between %d and %d:", minv, maxv);
    HidePointer();
    OpenBox(&x0, &y0, Len(prompt), 55);
    SetColor(WHITE);
    DrawScreenText(x0 + 10, y0 + 8, "%s", prompt);
    // The field also takes the value the object holds, so that it can be
    // confirmed unchanged; any other value must lie in the range.
    const int16_t held = *val;
    const bool entered =
        RunField(x0 + 10, y0 + 28, std::min(minv, held), std::max(maxv, held), val,
                 [&](int16_t v) { return v == held || (minv <= v && v <= maxv); });
    ShowPointer();
    return entered;
}
