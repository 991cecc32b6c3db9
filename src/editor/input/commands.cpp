// The editor's key dispatcher: first the Alt commands with the pull-down
// menus of the menu bar, then the letter, control and function keys, each
// table tested in order, the first entry that applies running.  A key that
// no entry takes beeps.  (The mode change, the drag and the saves are in
// commands_modes.cpp, commands_drag.cpp and commands_save.cpp.)
#include "editor/input/commands.h"

#include <cstdio>

#include "core/options.h"
#include "editor/dialogs/ask.h"
#include "editor/dialogs/find_change.h"
#include "editor/dialogs/misc_menu.h"
#include "editor/dialogs/numbers.h"
#include "editor/dialogs/properties.h"
#include "editor/dialogs/view3d_mode.h"
#include "editor/ops/checker.h"
#include "editor/ops/insert_cmd.h"
#include "editor/ops/objects.h"
#include "editor/ops/shapes.h"
#include "editor/ops/surgery.h"
#include "editor/session/changes.h"
#include "editor/session/prefs.h"
#include "editor/session/session.h"
#include "editor/view/mapview.h"
#include "editor/view/print_map.h"
#include "gfx/gfx.h"
#include "gfx/mouse.h"
#include "platform/key_codes.h"
#include "platform/platform.h"
#include "ui/menus.h"

namespace {

// ------------------------------------------------------------ the context

struct Cmd {
    // Key code as read: the low byte is the character, the high byte the scan code (see scan()).
    uint16_t key;
    // Modifier bits of the key; DispatchKey tests plat::SHIFT_ALT in it and shift() its two lowest
    // bits.
    uint16_t altkey;
    // Lets Match::Char entries ignore case: 'q' and 'Q' both give 'Q'.
    int keychar;  // the low byte in upper case; 0 for codes of 128 and above
    int scan() const { return key >> 8; }
    // True when either of the two lowest modifier bits is set; Grid, Mark, the grid colour and the
    // Alt zoom keys use it.
    bool shift() const { return (altkey & 3) != 0; }
};

// Example: key 0x1061 has low byte 0x61 ('a') and gives 'A' (0x41); a low byte of 0x80 or more
// gives 0, so such keys match no Match::Char entry and reach only Ascii or Scan entries.
int KeyChar(uint16_t key)
{
    const int low = key & 0xFF;
    if (low >= 128)
        return 0;
    return low >= 'a' && low <= 'z' ? low - 'a' + 'A' : low;
}

// Only sets the flag; the map is painted later, outside the command.
void Redraw(EditSession &s) { s.Edit.RedrawMap = 1; }

// Playing the level (F7), which the edit provides.
void (*playLevel)() = nullptr;

// Walks the selection's linked list once; an empty selection gives 0.
int32_t SelectionCount(const EditSession &s)
{
    int32_t n = 0;
    for (SelPtr cur = s.Selected; cur; cur = cur->next)
        n++;
    return n;
}

// The undo step's label of a command on the selection (or the current
// object): "delete 3 Sectors", "edit LineDef 12".
void LabelForSelection(EditSession &s, const char *verb)
{
    // With nothing selected and a current object, the label names that object, e.g. "edit LineDef
    // 12"; otherwise it counts the selection, e.g. "delete 3 Sectors". Under a TemporarySelection
    // n is 1, so the second form is used ("flip 1 LineDef").
    const int32_t n = SelectionCount(s);
    if (n == 0 && s.Edit.CurObject >= 0)
        SetChangeLabel("%s %s %d", verb, KindWord(Prefs.EditMode, 1), s.Edit.CurObject);
    else
        SetChangeLabel("%s %d %s", verb, n, KindWord(Prefs.EditMode, n));
}

// Ends a running drag and a stretching selection box; used after commands that change the objects
// or the selection under them.
void NoDragNoBox(EditSession &s)
{
    s.DragObject = 0;
    s.StretchSelBox = 0;
}

// The pointer moved by the keyboard: the mouse follows it, so that the
// painted pointer and every later read agree (with or without a mouse).
void MovePointer(int x, int y)
{
    // Both the painted pointer and the mouse driver's position are set, so that later
    // GetMouseCoords reads give the same point.
    SetPointerPosition(x, y);
    SetMouseCoords(x, y);
}

// When nothing is selected, the current object (if any) stands in for the
// selection during one command.
struct TemporarySelection {
    // The session whose selection is borrowed for the lifetime of this object.
    EditSession &s;
    // The object added for the command; -1 when the selection was used as it was.
    int16_t object = -1;
    explicit TemporarySelection(EditSession &session) : s(session)
    {
        // Takes effect only when the selection is empty; an existing selection is left untouched.
        if (!s.Selected && s.Edit.CurObject >= 0) {
            object = s.Edit.CurObject;
            SelectObject(&s.Selected, object);
        }
    }
    // Removes only the object it added, so objects the command itself selected stay selected.
    ~TemporarySelection()
    {
        if (object >= 0)
            UnSelectObject(&s.Selected, object);
    }
};

// ----------------------------------------------------------------- menus

struct MenuItem {
    // Shown as given; the shortcut letter is found in it by position.
    const char *text;
    int code;       // the key code the item gives; -1: not implemented
    int shortcut;   // upper-case character
    int position;   // of the shortcut in the text, 1-based; -1 greys the item
};

// A menu of the menu bar: the chosen item's key code, 0 when cancelled.
uint16_t RunMenu(int x0, int y0, const MenuItem *items, int count)
{
    const char *texts[MENU_MAX_ITEMS];
    int16_t keys[MENU_MAX_ITEMS], positions[MENU_MAX_ITEMS];
    for (int i = 0; i < count; i++) {
        texts[i] = items[i].text;
        keys[i] = static_cast<int16_t>(items[i].shortcut);
        positions[i] = static_cast<int16_t>(items[i].position);
    }
    const int16_t choice = DisplayMenuArray(static_cast<int16_t>(x0), static_cast<int16_t>(y0), nullptr,
                                            static_cast<int16_t>(count), keys, texts, positions);
    // DisplayMenuArray's choice is 1-based, below 1 meaning cancelled. A code of -1 becomes 0xFFFF
    // here, which DispatchKey answers with NotImplemented and a beep.
    return choice >= 1 ? static_cast<uint16_t>(items[choice - 1].code) : 0;
}

// The codes are the keys the items stand for, so a choice runs through the key table like the key
// itself.
const MenuItem FileMenu[] = {
    {"Save         F2", plat::KEY_F2 << 8, 'S', 1},
    {"Save As ExMx F3", plat::KEY_F3 << 8, 'A', 6},
    {"Print          ", (plat::KEY_P << 8 | 0x10), 'P', 1},
    {"Quit          Q", 'Q', 'Q', 1},
};

// The last item is left out in Vertexes mode.
const MenuItem EditMenu[] = {
    {"Copy object(s)      O", 'O', 'C', 1},
    {"Add object        Ins", plat::KEY_INSERT << 8, 'A', 1},
    {"Delete object(s)  Del", plat::KEY_DELETE << 8, 'D', 1},
    {"Preferences        F5", plat::KEY_F5 << 8, 'P', 1},
};

const MenuItem SearchMenu[] = {
    {"Find/Change       F4", plat::KEY_F4 << 8, 'F', 1},
    {"Repeat last find    ", plat::KEY_SHIFT_F4 << 8, 'R', 1},
    {"Next object        N", 'N', 'N', 1},
    {"Prev object        P", 'P', 'P', 1},
    {"Jump to object...  J", 'J', 'J', 1},
};

// The item of the current mode starts with a check mark.
const struct {
    // The edit mode whose item gets the marker character in front.
    int16_t mode;
    const char *text;
    int code;
} ModeItems[] = {
    {KIND_THING, "Things              T", 'T'},
    {KIND_LINEDEF, "Linedefs+Sidedefs   L", 'L'},
    {KIND_VERTEX, "Vertexes            V", 'V'},
    {KIND_SECTOR, "Sectors             S", 'S'},
};

const MenuItem HelpMenu[] = {
    {"  Keyboard & mouse  F1", plat::KEY_F1 << 8, 'K', 3},
    {"  About ZOVE...       ", -1, 'A', -1},
};

// The texts live in this function's arrays; RunMenu uses them before it returns, so they need not
// outlive the call. Position 3 skips the two-character prefix ("%c "), e.g. the 'T' of "  Things".
uint16_t ModesMenu()
{
    char texts[4][32];
    MenuItem items[6];
    for (int i = 0; i < 4; i++) {
        std::snprintf(texts[i], sizeof texts[i], "%c %s", Prefs.EditMode == ModeItems[i].mode ? '\xFB' : ' ',
                      ModeItems[i].text);
        items[i] = {texts[i], ModeItems[i].code, ModeItems[i].code, 3};
    }
    // Code 9 reaches NextMode with keychar 9 (next mode); KEY_TAB << 8 has a zero low byte, so
    // keychar is 0 and NextMode goes to the previous mode.
    items[4] = {"  Next mode         Tab", 9, 'N', 3};
    items[5] = {"  Last mode   Shift+Tab", plat::KEY_TAB << 8, 'L', 3};
    return RunMenu(178, 19, items, 6);
}

// ------------------------------------------------------- shared commands

// MiscOperations on the selection, or on the current object alone.
void Misc(EditSession &s, int x0, int y0)
{
    {
        // The scope ends the temporary selection before the current object is dropped below.
        TemporarySelection temp(s);
        MiscOperations(*s.level, static_cast<int16_t>(x0), static_cast<int16_t>(y0), Prefs.EditMode, &s.Selected);
    }
    // The operations may have changed or removed the objects, so no current object is kept.
    s.Edit.CurObject = -1;
    NoDragNoBox(s);
}

// A standard shape at the pointer: the new LineDefs become the selection.
void StandardObject(EditSession &s, int x0, int y0)
{
    // The count before the insert; the LineDefs at or above it afterwards are taken to be the new
    // ones.
    const int16_t before = s.level->NumLineDefs;
    // Set before the insert so the change carries this label even when the shape adds nothing.
    SetChangeLabel("insert a standard shape");
    InsertStandardObject(*s.level, static_cast<int16_t>(x0), static_cast<int16_t>(y0),
                         static_cast<int16_t>(ScreenToMapX(Scr.PointerX)), static_cast<int16_t>(ScreenToMapY(Scr.PointerY)));
    // When nothing was added (cancelled or failed), selection, mode and current object stay as
    // they were.
    if (s.level->NumLineDefs > before) {
        ForgetSelection(&s.Selected);
        Prefs.EditMode = KIND_LINEDEF;
        // Example: with 40 LineDefs before and a square of 4 added, LineDefs 40 to 43 are selected
        // and 43 becomes current.
        for (int32_t n = before; n < s.level->NumLineDefs; n++)
            SelectObject(&s.Selected, static_cast<int16_t>(n));
        s.Edit.CurObject = static_cast<int16_t>(s.level->NumLineDefs - 1);
        s.Edit.OldObject = -1;
        NoDragNoBox(s);
    }
}

// --------------------------------------------------------- Alt commands

// Runs the Alt command of cmd.key; the key that goes on through the other
// tables (a menu's choice), else 0.
uint16_t AltCommand(EditSession &s, const Cmd &c)
{
    // Every Alt command repaints, including a cancelled menu.
    Redraw(s);
    const int scan = c.scan();
    switch (scan) {
    case plat::KEY_F: return RunMenu(18, 19, FileMenu, 4);
    // With a count of 3 the fourth item of EditMenu is not offered.
    case plat::KEY_E: return RunMenu(66, 19, EditMenu, Prefs.EditMode == KIND_VERTEX ? 3 : 4);
    case plat::KEY_S: return RunMenu(114, 19, SearchMenu, 5);
    case plat::KEY_M: return ModesMenu();
    case plat::KEY_H: return RunMenu(Scr.ScrMaxX, 19, HelpMenu, 2);
    case plat::KEY_I: Misc(s, 234, 19); return 0;
    case plat::KEY_D: Prefs.DraftMode = Prefs.DraftMode ? 0 : 1; return 0;
    case plat::KEY_G: Prefs.HideGrid = Prefs.HideGrid ? 0 : 1; return 0;
    // Toggles between -1 and the preference's value.
    case plat::KEY_P: s.pickupwait = s.pickupwait == -1 ? Prefs.PickupWait : -1; return 0;
    case plat::KEY_ALT_EQUALS:
        // Shift steps by 16, otherwise by 1; past 255 it wraps to 0 (and below 0 to 255 further
        // down), e.g. 250 + 16 gives 0.
        Prefs.GridColor = static_cast<int16_t>(Prefs.GridColor + (c.shift() ? 16 : 1));
        if (Prefs.GridColor > 255)
            Prefs.GridColor = 0;
        return 0;
    case plat::KEY_ALT_MINUS:
        Prefs.GridColor = static_cast<int16_t>(Prefs.GridColor - (c.shift() ? 16 : 1));
        if (Prefs.GridColor < 0)
            Prefs.GridColor = 255;
        return 0;
    case plat::KEY_O:
        // A pointer in the top 20 rows is moved to the screen centre before the shape is placed at
        // it.
        if (Scr.PointerY < 20)
            MovePointer(Prefs.ScrCenterX, Prefs.ScrCenterY);
        StandardObject(s, 282, 19);
        return 0;
    case plat::KEY_C:
        // The label is set first so whatever the check repairs becomes one undo step with this
        // name.
        SetChangeLabel("repairs of the level check");
        CheckLevel(354, 19);
        return 0;
    default: break;
    }
    // Relies on the Alt+1 .. Alt+0 scan codes being consecutive. Example: Alt+3 gives n = 3,
    // Shift+Alt+3 gives n = 13.
    if (scan >= plat::KEY_ALT_1 && scan <= plat::KEY_ALT_0) {
        // 1:1 .. 1:10, with Shift 1:11 .. 1:20, centred on the map point
        // under the pointer.
        const int n = scan - plat::KEY_ALT_1 + 1 + (c.shift() ? 10 : 0);
        // The keyboard pointer is the default; with a mouse its position is read instead.
        int16_t px = Scr.PointerX, py = Scr.PointerY;
        if (Scr.UseMouse)
            GetMouseCoords(&px, &py, nullptr);
        // The map point is taken before the scale changes, so the new view is centred on what was
        // under the pointer.
        const int mx = ScreenToMapX(px), my = ScreenToMapY(py);
        s.Scale = TranslateToScale(static_cast<int16_t>(n));
        CenterMapAroundCoords(mx, my);
        return 0;
    }
    Beep();
    return 0;
}

} // namespace

namespace {

// ------------------------------------------------------- mark and box

void Mark(EditSession &s, const Cmd &c)
{
    // A second M (or Shift+M) while a box is being stretched closes the box and selects what lies
    // in it.
    if (s.StretchSelBox) {
        s.StretchSelBox = 0;
        Redraw(s);
        SelPtr old = nullptr;
        // In additive mode the old list is kept aside, since the assignment below replaces
        // s.Selected with the box's result.
        if (Prefs.AdditiveSelBox)
            old = s.Selected;
        else
            ForgetSelection(&s.Selected);
        s.Selected = SelectObjectsInBox(*s.level, Prefs.EditMode, s.Edit.SelBoxX, s.Edit.SelBoxY, ScreenToMapX(Scr.PointerX),
                                      ScreenToMapY(Scr.PointerY));
        // Old entries not in the box are added back, so nothing is selected twice; the kept list
        // is freed afterwards.
        for (SelPtr cur = old; cur; cur = cur->next)
            if (!IsSelected(s.Selected, cur->objnum))
                SelectObject(&s.Selected, cur->objnum);
        ForgetSelection(&old);
        // The first entry of the new selection becomes current, with a short tone; an empty box
        // leaves no current object.
        if (s.Selected) {
            s.Edit.CurObject = s.Selected->objnum;
            PlaySound(440, 10);
        } else {
            s.Edit.CurObject = -1;
        }
        return;
    }
    // Shift+M starts a box at the pointer's map point; the other corner follows the pointer until
    // the box closes.
    if (c.shift()) {
        // Both corners of the box are converted alike, so it selects what
        // it shows.
        s.Edit.SelBoxX = ScreenToMapX(Scr.PointerX);
        s.Edit.SelBoxY = ScreenToMapY(Scr.PointerY);
        s.StretchSelBox = 1;
        s.DragObject = 0;
        return;
    }
    // Without a current object there is nothing to mark.
    if (s.Edit.CurObject < 0) {
        Beep();
        return;
    }
    // Plain M toggles the current object in the selection.
    if (IsSelected(s.Selected, s.Edit.CurObject))
        UnSelectObject(&s.Selected, s.Edit.CurObject);
    else
        SelectObject(&s.Selected, s.Edit.CurObject);
    HideMousePointer();
    HighlightObject(s, Prefs.EditMode, s.Edit.CurObject, LIGHTBLUE);
    ShowMousePointer();
    // In Vertex mode with the edit type on, the marked vertex also takes part in line drawing,
    // which may change the current object.
    if (s.EditType && Prefs.EditMode == KIND_VERTEX) {
        ShowOpResult(LineDrawingMark(s, &s.Edit.CurObject));
        Redraw(s);
    }
    s.DragObject = 0;
}

// -------------------------------------------------- letters and the rest

void Copy(EditSession &s, const Cmd &)
{
    // Copy runs only with a current object (HasCurrent), so this adds a valid object; the added
    // entry stays selected afterwards.
    if (!s.Selected)
        SelectObject(&s.Selected, s.Edit.CurObject);
    const OpResult copied = CopyObjects(*s.level, Prefs.EditMode, s.Selected);
    ShowOpResult(copied);
    if (copied.ok) {
        // The copies follow the pointer from where they lie.
        s.Edit.CurObject = s.Selected->objnum;
        s.DragObject = 0;
        ToggleDrag(s);
        // Labelled after the copy, so the count is that of the selection the copies are in.
        LabelForSelection(s, "copy");
    }
    s.StretchSelBox = 0;
    Redraw(s);
}

// Things are deleted without asking, and expert mode never asks.
void Delete(EditSession &s, const Cmd &)
{
    bool go = true;
    if (Prefs.EditMode != KIND_THING && !Opt.Expert) {
        if (s.Selected)
            go = Confirm(-1, -1, "Do you really want to delete these objects?",
                         "This will also delete the objects bound to them.");
        else
            go = Confirm(-1, -1, "Do you really want to delete this object?",
                         "This will also delete the objects bound to it.");
    }
    if (go) {
        // Labelled before deleting, while the selection still names what goes.
        LabelForSelection(s, "delete");
        if (s.Selected)
            DeleteObjects(*s.level, Prefs.EditMode, &s.Selected);
        else
            DeleteObject(*s.level, Prefs.EditMode, s.Edit.CurObject);
        // The deleted object's number may now name another object or none.
        s.Edit.CurObject = -1;
    }
    NoDragNoBox(s);
    Redraw(s);
}

void Quit(EditSession &s, const Cmd &)
{
    // The selection is dropped before leaving or saving, whatever the outcome.
    ForgetSelection(&s.Selected);
    // An unmodified level is left at once, without saving.
    if (!LevelModified()) {
        s.Edit.Leave = 1;
        return;
    }
    // A save that failed keeps the editor open: the changes are not lost.
    if (SaveCommand(s))
        s.Edit.Leave = 1;
    else
        Redraw(s);
}

void Escape(EditSession &s, const Cmd &)
{
    // Escape undoes one thing at a time: first a drag, then a selection box, and only then asks to
    // leave.
    if (s.DragObject) {
        s.DragObject = 0;
        return;
    }
    if (s.StretchSelBox) {
        s.StretchSelBox = 0;
        Redraw(s);
        return;
    }
    ForgetSelection(&s.Selected);
    // Declining the question keeps the editor open; the selection is still gone.
    if (LevelModified() && !Confirm(-1, -1, "You have unsaved changes.  Do you really want to quit?", nullptr)) {
        Redraw(s);
        return;
    }
    s.Edit.Leave = 1;
}

void NextMode(EditSession &s, const Cmd &c)
{
    // Indexed by the mode's kind value; a 0 entry (no such kind) falls back to Things below.
    static const int16_t next[] = {0, KIND_VERTEX, KIND_SECTOR, 0, KIND_LINEDEF, 0, 0, 0, KIND_THING};
    static const int16_t prev[] = {0, KIND_SECTOR, KIND_VERTEX, 0, KIND_THING, 0, 0, 0, KIND_LINEDEF};
    int16_t mode;
    switch (c.keychar) {
    case 'T': mode = KIND_THING; break;
    case 'V': mode = KIND_VERTEX; break;
    case 'L': mode = KIND_LINEDEF; break;
    case 'S': mode = KIND_SECTOR; break;
    default: {
        // A mode outside the tables' range counts as Things.
        const int16_t cur = Prefs.EditMode >= 0 && Prefs.EditMode <= KIND_SECTOR ? Prefs.EditMode : KIND_THING;
        // keychar 9 moves forward; the Shift+Tab scan entry has keychar 0 and moves back.
        mode = c.keychar == 9 ? next[cur] : prev[cur];
        if (mode == 0)
            mode = KIND_THING;
    }
    }
    ChangeEditMode(s, mode);
}

void Grid(EditSession &s, const Cmd &c)
{
    // Unshifted: 0 gives 256, then halves, 8 gives 0 (256, 128, ... 16, 8, 0). Shifted: 0 gives 8,
    // then doubles, 256 gives 0.
    if (!c.shift())
        Prefs.GridScale = static_cast<int16_t>(Prefs.GridScale == 0 ? 256 : Prefs.GridScale > 8 ? Prefs.GridScale / 2 : 0);
    else
        Prefs.GridScale = static_cast<int16_t>(Prefs.GridScale == 0 ? 8 : Prefs.GridScale < 256 ? Prefs.GridScale * 2 : 0);
    Redraw(s);
}

void NextObject(EditSession &s, const Cmd &)
{
    // GetMaxObjectNum is the highest number of the mode's objects, -1 when there are none.
    const int16_t max = GetMaxObjectNum(*s.level, Prefs.EditMode);
    // Past the last object the current one wraps to 0 (or -1 when none exist) without moving the
    // view.
    if (s.Edit.CurObject < max) {
        s.Edit.CurObject++;
        GoToObject(Prefs.EditMode, s.Edit.CurObject);
    } else {
        s.Edit.CurObject = max >= 0 ? 0 : -1;
    }
    Redraw(s);
}

void PrevObject(EditSession &s, const Cmd &)
{
    // At 0 or with no current object it wraps to the highest number, -1 when the mode has no
    // objects.
    if (s.Edit.CurObject > 0) {
        s.Edit.CurObject--;
        GoToObject(Prefs.EditMode, s.Edit.CurObject);
    } else {
        s.Edit.CurObject = GetMaxObjectNum(*s.level, Prefs.EditMode);
    }
    Redraw(s);
}

void Jump(EditSession &s, const Cmd &)
{
    // Without objects of the mode there is no number to ask for.
    if (GetMaxObjectNum(*s.level, Prefs.EditMode) < 0) {
        Beep();
        return;
    }
    // The number entered is checked against the range again; an invalid or cancelled answer
    // changes nothing.
    const int16_t n = InputObjectNumber(-1, -1, Prefs.EditMode, s.Edit.CurObject);
    if (n >= 0 && n <= GetMaxObjectNum(*s.level, Prefs.EditMode)) {
        s.Edit.CurObject = n;
        GoToObject(Prefs.EditMode, n);
    }
    Redraw(s);
}

void FlipOrSplit(EditSession &s, const Cmd &c)
{
    {
        TemporarySelection temp(s);
        // '.' splits and any other key of this entry ('F') flips; both act on the selection or the
        // current object alone.
        LabelForSelection(s, c.keychar == '.' ? "split" : "flip");
        if (c.keychar == '.')
            ShowOpResult(SplitLineDefs(*s.level, s.Selected));
        else
            FlipLineDefs(*s.level, s.Selected, c.shift() ? 0 : 1);
    }
    NoDragNoBox(s);
    Redraw(s);
}

void FlipCurrent(EditSession &s, const Cmd &)
{
    // A one-entry list of the current object, freed after the flip; the session's selection is not
    // touched.
    SelPtr one = nullptr;
    SelectObject(&one, s.Edit.CurObject);
    SetChangeLabel("flip LineDef %d", s.Edit.CurObject);
    FlipLineDefs(*s.level, one, 1);
    ForgetSelection(&one);
    NoDragNoBox(s);
    Redraw(s);
}

void ToggleEditType(EditSession &s, const Cmd &)
{
    // The info box is repainted only in the modes that show the edit type.
    s.EditType = s.EditType ? 0 : 1;
    if (Prefs.EditMode == KIND_THING || Prefs.EditMode == KIND_VERTEX) {
        HideMousePointer();
        InfoBox(s, Prefs.GridScale);
        ShowMousePointer();
    }
}

void EditProperties(EditSession &s, const Cmd &)
{
    {
        TemporarySelection temp(s);
        // The label is set before the dialog, so the edits it makes form one undo step named after
        // the selection.
        LabelForSelection(s, "edit");
        EditObjectsInfo(0, 30, Prefs.EditMode, s.Selected);
    }
    NoDragNoBox(s);
    Redraw(s);
}

// ------------------------------------------------------------ the table

enum class Match { Char, Ascii, Scan };

struct KeyCommand {
    // Which part of the key a and b are compared with: the upper-cased character, the raw low
    // byte, or the scan code.
    Match match;
    int a, b;                     // the characters or scan codes answered (b: a second one, or 0)
    bool (*when)(EditSession &s, const Cmd &c);  // a further condition, or null
    void (*run)(EditSession &s, const Cmd &c);
};

// The condition of the F and '.' entry: outside LineDefs mode those keys match nothing and beep.
bool LineDefsMode(EditSession &, const Cmd &) { return Prefs.EditMode == KIND_LINEDEF; }
// The condition of the commands that act on the current object.
bool HasCurrent(EditSession &s, const Cmd &) { return s.Edit.CurObject >= 0; }

// In the order tested.
const KeyCommand KeyCommands[] = {
    {Match::Ascii, 6, 0, [](EditSession &s, const Cmd &) { return Prefs.EditMode == KIND_LINEDEF && s.Edit.CurObject >= 0; }, FlipCurrent},
    {Match::Ascii, 26, 0, nullptr, [](EditSession &, const Cmd &) { UndoCommand(); }},
    {Match::Ascii, 25, 0, nullptr, [](EditSession &, const Cmd &) { RedoCommand(); }},
    {Match::Char, 'F', '.', LineDefsMode, FlipOrSplit},
    {Match::Char, 'Q', 0, nullptr, Quit},
    {Match::Char, 27, 0, nullptr, Escape},
    {Match::Scan, plat::KEY_F1, 0, nullptr, [](EditSession &s, const Cmd &) { DisplayHelp(Prefs.EditMode); Redraw(s); }},
    {Match::Scan, plat::KEY_F2, 0, nullptr, [](EditSession &s, const Cmd &) { SaveCommand(s); Redraw(s); }},
    {Match::Scan, plat::KEY_F3, 0, nullptr, [](EditSession &s, const Cmd &) { SaveAsCommand(s); Redraw(s); }},
    {Match::Scan, plat::KEY_F5, 0, nullptr, [](EditSession &s, const Cmd &) { Preferences(-1, -1); Redraw(s); }},
    {Match::Scan, plat::KEY_F8, 0, nullptr, [](EditSession &s, const Cmd &) { Misc(s, -1, -1); Redraw(s); }},
    {Match::Scan, plat::KEY_F9, 0, nullptr, [](EditSession &s, const Cmd &) { StandardObject(s, -1, -1); Redraw(s); }},
    {Match::Scan, plat::KEY_F10, 0, nullptr,
     [](EditSession &s, const Cmd &) {
         SetChangeLabel("repairs of the level check");
         CheckLevel(-1, -1);
         Redraw(s);
     }},
    {Match::Scan, plat::KEY_F7, 0, nullptr, [](EditSession &s, const Cmd &) {
         if (playLevel)
             playLevel();
         Redraw(s);
     }},
    {Match::Scan, plat::KEY_F6, 0, nullptr, [](EditSession &s, const Cmd &) { View3DCommand(s, 0); }},
    {Match::Scan, plat::KEY_SHIFT_F6, 0, nullptr, [](EditSession &s, const Cmd &) { View3DCommand(s, 1); }},
    {Match::Scan, plat::KEY_F4, 0, nullptr, [](EditSession &s, const Cmd &) { FindChangeCommand(s); }},
    {Match::Scan, plat::KEY_SHIFT_F4, 0, nullptr, [](EditSession &s, const Cmd &) { RepeatFindCommand(s); }},
    {Match::Ascii, 16, 0, nullptr, [](EditSession &s, const Cmd &) { PrintCommand(s); }},
    {Match::Char, 'I', 0, nullptr, [](EditSession &s, const Cmd &) { Prefs.InfoShown = Prefs.InfoShown ? 0 : 1; Redraw(s); }},
    {Match::Char, '+', '=', [](EditSession &s, const Cmd &) { return s.Scale < 4.0f; },
     [](EditSession &s, const Cmd &) { ZoomIn(Scr.PointerX, Scr.PointerY); Redraw(s); }},
    {Match::Char, '-', '_', [](EditSession &s, const Cmd &) { return static_cast<double>(s.Scale) > 0.05; },
     [](EditSession &s, const Cmd &) { ZoomOut(Scr.PointerX, Scr.PointerY); Redraw(s); }},
    {Match::Scan, plat::KEY_UP, 0, [](EditSession &, const Cmd &) { return Scr.PointerY - Prefs.MoveSpeed >= 0; },
     [](EditSession &, const Cmd &) { MovePointer(Scr.PointerX, Scr.PointerY - Prefs.MoveSpeed); }},
    {Match::Scan, plat::KEY_DOWN, 0, [](EditSession &, const Cmd &) { return Scr.PointerY + Prefs.MoveSpeed <= Scr.ScrMaxY; },
     [](EditSession &, const Cmd &) { MovePointer(Scr.PointerX, Scr.PointerY + Prefs.MoveSpeed); }},
    {Match::Scan, plat::KEY_LEFT, 0, [](EditSession &, const Cmd &) { return Scr.PointerX - Prefs.MoveSpeed >= 0; },
     [](EditSession &, const Cmd &) { MovePointer(Scr.PointerX - Prefs.MoveSpeed, Scr.PointerY); }},
    {Match::Scan, plat::KEY_RIGHT, 0, [](EditSession &, const Cmd &) { return Scr.PointerX + Prefs.MoveSpeed <= Scr.ScrMaxX; },
     [](EditSession &, const Cmd &) { MovePointer(Scr.PointerX + Prefs.MoveSpeed, Scr.PointerY); }},
    {Match::Char, ' ', 0, nullptr, [](EditSession &, const Cmd &) { Prefs.MoveSpeed = static_cast<int16_t>(Prefs.MoveSpeed == 1 ? 20 : 1); }},
    {Match::Char, 8, 0, [](EditSession &, const Cmd &) { return Prefs.EditMode == KIND_THING || Prefs.EditMode == KIND_VERTEX; },
     ToggleEditType},
    {Match::Char, 9, 0, nullptr, NextMode},
    {Match::Scan, plat::KEY_TAB, 0, nullptr, NextMode},
    {Match::Char, 'T', 'V', nullptr, NextMode},
    {Match::Char, 'L', 'S', nullptr, NextMode},
    {Match::Char, 'G', 0, nullptr, Grid},
    {Match::Char, 'H', 0, nullptr, [](EditSession &s, const Cmd &) { Prefs.GridScale = 0; Redraw(s); }},
    {Match::Char, 'D', 0, nullptr, [](EditSession &s, const Cmd &) { ToggleDrag(s); }},
    {Match::Char, 'N', '>', nullptr, NextObject},
    {Match::Char, 'P', '<', nullptr, PrevObject},
    {Match::Char, 'J', '#', nullptr, Jump},
    {Match::Char, 'M', 0, nullptr, Mark},
    {Match::Char, 'C', 0, nullptr, [](EditSession &s, const Cmd &) { ForgetSelection(&s.Selected); NoDragNoBox(s); Redraw(s); }},
    {Match::Char, 'O', 0, HasCurrent, Copy},
    {Match::Char, 8, 0, nullptr, ToggleEditType},
    {Match::Char, 13, 0, HasCurrent, EditProperties},
    {Match::Scan, plat::KEY_DELETE, 0, HasCurrent, Delete},
    {Match::Scan, plat::KEY_INSERT, 0, nullptr,
     [](EditSession &s, const Cmd &c) {
         // InsertCommand gets the modifier bits and may set the current object to what it
         // inserted.
         RunAndShow([&](OpAnswer answer) {
             return InsertCommand(s, static_cast<int16_t>(c.altkey), &s.Edit.CurObject, answer);
         });
         NoDragNoBox(s);
         Redraw(s);
     }},
};

// An entry's b of 0 adds no second key.
bool Matches(const KeyCommand &k, const Cmd &c)
{
    switch (k.match) {
    case Match::Char: return c.keychar == k.a || (k.b && c.keychar == k.b);
    // The raw low byte is compared, so case matters here, unlike Match::Char.
    case Match::Ascii: return (c.key & 0xFF) == k.a;
    case Match::Scan: return c.scan() == k.a || (k.b && c.scan() == k.b);
    }
    return false;
}

} // namespace

// Until a play command is set, F7 only repaints.
void SetPlayCommand(void (*play)()) { playLevel = play; }

void DispatchKey(EditSession &s, uint16_t key, uint16_t altkey)
{
    // Alt keys go to AltCommand first; a menu's choice replaces the key and then runs through the
    // table like a typed key, while 0 (cancelled or done) ends here.
    if (altkey & plat::SHIFT_ALT) {
        key = AltCommand(s, {key, altkey, KeyChar(key)});
        if (key == 0)
            return;
    }
    // 0xFFFF is what a menu item of code -1 gives.
    if (key == 0xFFFF) {
        NotImplemented();
        Redraw(s);
        Beep();
        return;
    }
    if (key == 0)
        return;
    // A message of the status line (what undo did) stays until the next command.
    ClearStatusMessage();
    // The entries are tried in table order, so an earlier entry whose condition holds hides a
    // later one for the same key.
    const Cmd c{key, altkey, KeyChar(key)};
    for (const KeyCommand &k : KeyCommands)
        if (Matches(k, c) && (!k.when || k.when(s, c))) {
            k.run(s, c);
            return;
        }
    Beep();
}
