// The editor's key dispatcher: first the Alt commands with the pull-down
// menus of the menu bar, then the letter, control and function keys, each
// table tested in order, the first entry that applies running.  A key that
// no entry takes beeps.  (The mode change, the drag and the saves are in
// commands_modes.cpp, commands_drag.cpp and commands_save.cpp.)
#include "editor/commands.h"

#include <cstdio>

#include "core/options.h"
#include "editor/changes.h"
#include "editor/checker.h"
#include "editor/editor.h"
#include "editor/find_change.h"
#include "editor/insert_cmd.h"
#include "editor/mapview.h"
#include "editor/misc.h"
#include "editor/objects.h"
#include "editor/play.h"
#include "editor/print_map.h"
#include "editor/properties.h"
#include "editor/surgery.h"
#include "editor/view3d_mode.h"
#include "gfx/gfx.h"
#include "gfx/mouse.h"
#include "platform/platform.h"
#include "ui/menus.h"

namespace {

// ------------------------------------------------------------ the context

struct Cmd {
    // The low byte is the character and the high byte the scan code, as scan() and KeyChar read
    // them.
    uint16_t key;
    // Modifier bits: bits 0 and 1 count as Shift, and plat::SHIFT_ALT sends the key to AltCommand
    // first.
    uint16_t altkey;
    int keychar;  // the low byte in upper case; 0 for codes of 128 and above
    int scan() const { return key >> 8; }
    bool shift() const { return (altkey & 3) != 0; }
};

// Upper-cases the low byte so the Char entries of the table answer either case: a low byte of 0x61
// gives 'A', and a key with low byte 0 (a scan-code-only key) gives 0.
int KeyChar(uint16_t key)
{
    const int low = key & 0xFF;
    if (low >= 128)
        return 0;
    return low >= 'a' && low <= 'z' ? low - 'a' + 'A' : low;
}

void Redraw() { Edit.RedrawMap = 1; }

// Walks the whole list each call; the selection keeps no count of its own.
int32_t SelectionCount()
{
    int32_t n = 0;
    for (SelPtr s = Selected; s; s = s->next)
        n++;
    return n;
}

// The undo step's label of a command on the selection (or the current
// object): "delete 3 Sectors", "edit LineDef 12".
void LabelForSelection(const char *verb)
{
    // With nothing selected the current object is named by number; with neither, the label reads
    // "verb 0 ..." with the plural word.
    const int32_t n = SelectionCount();
    if (n == 0 && Edit.CurObject >= 0)
        SetChangeLabel("%s %s %d", verb, KindWord(EditMode, 1), Edit.CurObject);
    else
        SetChangeLabel("%s %d %s", verb, n, KindWord(EditMode, n));
}

// Ends both a drag and a selection box being stretched, as every command that rebuilds the
// selection must.
void NoDragNoBox()
{
    DragObject = 0;
    StretchSelBox = 0;
}

// The pointer moved by the keyboard: the mouse follows it, so that the
// painted pointer and every later read agree (with or without a mouse).
void MovePointer(int x, int y)
{
    PointerX = static_cast<int16_t>(x);
    PointerY = static_cast<int16_t>(y);
    SetMouseCoords(x, y);
}

// When nothing is selected, the current object (if any) stands in for the
// selection during one command.
struct TemporarySelection {
    // The object the constructor added, so the destructor removes only that entry; -1 when a
    // selection already existed or there was no current object, and then nothing is undone.
    int16_t object = -1;
    TemporarySelection()
    {
        if (!Selected && Edit.CurObject >= 0) {
            object = Edit.CurObject;
            SelectObject(&Selected, object);
        }
    }
    ~TemporarySelection()
    {
        if (object >= 0)
            UnSelectObject(&Selected, object);
    }
};

// ----------------------------------------------------------------- menus

struct MenuItem {
    const char *text;
    int code;       // the key code the item gives; -1: not implemented
    int shortcut;   // upper-case character
    int position;   // of the shortcut in the text, 1-based; -1 greys the item
};

// A menu of the menu bar: the chosen item's key code, 0 when cancelled.
uint16_t RunMenu(int x0, int y0, const MenuItem *items, int count)
{
    // count must not exceed MENU_MAX_ITEMS; the largest menu here has 6 items.
    const char *texts[MENU_MAX_ITEMS];
    int16_t keys[MENU_MAX_ITEMS], positions[MENU_MAX_ITEMS];
    for (int i = 0; i < count; i++) {
        texts[i] = items[i].text;
        keys[i] = static_cast<int16_t>(items[i].shortcut);
        positions[i] = static_cast<int16_t>(items[i].position);
    }
    const int16_t choice = DisplayMenuArray(static_cast<int16_t>(x0), static_cast<int16_t>(y0), nullptr,
                                            static_cast<int16_t>(count), keys, texts, positions);
    // DisplayMenuArray's choice is 1-based; anything below 1 means cancelled and gives 0. An item
    // whose code is -1 comes back as 0xFFFF, which DispatchKey reports as not implemented.
    return choice >= 1 ? static_cast<uint16_t>(items[choice - 1].code) : 0;
}

// Codes are what the key would give: 0x3C00 carries scan 0x3C, which the table runs as
// SaveCommand; 0x1910 has low byte 16, the Ascii 16 entry (PrintCommand); 'Q' matches the Char 'Q'
// entry (Quit).
const MenuItem FileMenu[] = {
    {"Save         F2", 0x3C00, 'S', 1},
    {"Save As ExMx F3", 0x3D00, 'A', 6},
    {"Print          ", 0x1910, 'P', 1},
    {"Quit          Q", 'Q', 'Q', 1},
};

// The last item is left out in Vertexes mode.
const MenuItem EditMenu[] = {
    {"Copy object(s)      O", 'O', 'C', 1},
    {"Add object        Ins", 0x5200, 'A', 1},
    {"Delete object(s)  Del", 0x5300, 'D', 1},
    {"Preferences        F5", 0x3F00, 'P', 1},
};

// 0x5700 carries scan 0x57, the table's RepeatFindCommand entry; the letters go through the Char
// entries.
const MenuItem SearchMenu[] = {
    {"Find/Change       F4", 0x3E00, 'F', 1},
    {"Repeat last find    ", 0x5700, 'R', 1},
    {"Next object        N", 'N', 'N', 1},
    {"Prev object        P", 'P', 'P', 1},
    {"Jump to object...  J", 'J', 'J', 1},
};

// The item of the current mode starts with a check mark.
const struct {
    // The codes are the letters NextMode answers, so a chosen item switches the mode as the typed
    // letter would.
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
    {"  Keyboard & mouse  F1", 0x3B00, 'K', 3},
    {"  About ZOVE...       ", -1, 'A', -1},
};

uint16_t ModesMenu()
{
    char texts[4][32];
    MenuItem items[6];
    for (int i = 0; i < 4; i++) {
        std::snprintf(texts[i], sizeof texts[i], "%c %s", EditMode == ModeItems[i].mode ? '\xFB' : ' ',
                      ModeItems[i].text);
        // Shortcut position 3 skips the mark and the space: in "  Things ..." the 'T' is the third
        // character.
        items[i] = {texts[i], ModeItems[i].code, ModeItems[i].code, 3};
    }
    // 9 has keychar 9 and goes to NextMode forwards; 0x0F00 has scan 0x0F and keychar 0, so
    // NextMode steps backwards.
    items[4] = {"  Next mode         Tab", 9, 'N', 3};
    items[5] = {"  Last mode   Shift+Tab", 0x0F00, 'L', 3};
    return RunMenu(178, 19, items, 6);
}

// ------------------------------------------------------- shared commands

// MiscOperations on the selection, or on the current object alone.
void Misc(int x0, int y0)
{
    {
        TemporarySelection temp;
        MiscOperations(static_cast<int16_t>(x0), static_cast<int16_t>(y0), EditMode, &Selected);
    }
    Edit.CurObject = -1;
    NoDragNoBox();
}

// A standard shape at the pointer: the new LineDefs become the selection.
void StandardObject(int x0, int y0)
{
    // The new LineDefs are numbered from before upwards; when none were added (the dialog was
    // left), mode and selection stay as they were.
    const int16_t before = NumLineDefs;
    SetChangeLabel("insert a standard shape");
    InsertStandardObject(static_cast<int16_t>(x0), static_cast<int16_t>(y0),
                         static_cast<int16_t>(ScreenToMapX(PointerX)), static_cast<int16_t>(ScreenToMapY(PointerY)));
    if (NumLineDefs > before) {
        ForgetSelection(&Selected);
        EditMode = KIND_LINEDEF;
        for (int32_t n = before; n < NumLineDefs; n++)
            SelectObject(&Selected, static_cast<int16_t>(n));
        // The current object becomes the last LineDef added.
        Edit.CurObject = static_cast<int16_t>(NumLineDefs - 1);
        Edit.OldObject = -1;
        NoDragNoBox();
    }
}

// --------------------------------------------------------- Alt commands

// Runs the Alt command of cmd.key; the key that goes on through the other
// tables (a menu's choice), else 0.
uint16_t AltCommand(const Cmd &c)
{
    // The map is repainted after every Alt key, including one that only beeps.
    Redraw();
    const int scan = c.scan();
    // Each menu's choice is returned so DispatchKey runs it through the key table as if it had
    // been typed; the other cases act at once and return 0.
    switch (scan) {
    case 0x21: return RunMenu(18, 19, FileMenu, 4);
    // A count of 3 leaves the last Edit item out.
    case 0x12: return RunMenu(66, 19, EditMenu, EditMode == KIND_VERTEX ? 3 : 4);
    case 0x1F: return RunMenu(114, 19, SearchMenu, 5);
    case 0x32: return ModesMenu();
    case 0x23: return RunMenu(ScrMaxX, 19, HelpMenu, 2);
    case 0x17: Misc(234, 19); return 0;
    case 0x20: DraftMode = DraftMode ? 0 : 1; return 0;
    case 0x22: HideGrid = HideGrid ? 0 : 1; return 0;
    // Toggles between -1 and the PickupWait setting.
    case 0x19: pickupwait = pickupwait == -1 ? PickupWait : -1; return 0;
    // Wraps to 0 rather than by the step: 250 + 16 = 266 becomes 0, not 10.
    case 0x83:
        GridColor = static_cast<int16_t>(GridColor + (c.shift() ? 16 : 1));
        if (GridColor > 255)
            GridColor = 0;
        return 0;
    case 0x82:
        // Likewise wraps to 255: 5 - 16 = -11 becomes 255.
        GridColor = static_cast<int16_t>(GridColor - (c.shift() ? 16 : 1));
        if (GridColor < 0)
            GridColor = 255;
        return 0;
    case 0x18:
        // The shape is placed at the pointer's map point, so a pointer in the top 20 rows is moved
        // to the screen centre first.
        if (PointerY < 20)
            MovePointer(ScrCenterX, ScrCenterY);
        StandardObject(282, 19);
        return 0;
    case 0x2E:
        SetChangeLabel("repairs of the level check");
        CheckLevel(354, 19);
        return 0;
    default: break;
    }
    if (scan >= 0x78 && scan <= 0x81) {
        // 1:1 .. 1:10, with Shift 1:11 .. 1:20, centred on the map point
        // under the pointer.
        const int n = scan - 0x77 + (c.shift() ? 10 : 0);
        int16_t px = PointerX, py = PointerY;
        // With a mouse its position is read, not PointerX/PointerY.
        if (UseMouse)
            GetMouseCoords(&px, &py, nullptr);
        // The map point is taken before Scale changes, so centring uses the point that was under
        // the pointer at the old scale.
        const int mx = ScreenToMapX(px), my = ScreenToMapY(py);
        Scale = TranslateToScale(static_cast<int16_t>(n));
        CenterMapAroundCoords(mx, my);
        return 0;
    }
    // Any other Alt key beeps; returning 0 keeps it from reaching the key table.
    Beep();
    return 0;
}

} // namespace

namespace {

// ------------------------------------------------------- mark and box

void Mark(const Cmd &c)
{
    // A second M while a box is stretched closes it, between the corner stored by Shift+M and the
    // pointer now.
    if (StretchSelBox) {
        StretchSelBox = 0;
        Redraw();
        SelPtr old = nullptr;
        // Additive: the old entries are merged in after the box's objects, each number only once,
        // and the old list is freed.
        if (AdditiveSelBox)
            old = Selected;
        else
            ForgetSelection(&Selected);
        Selected = SelectObjectsInBox(EditMode, Edit.SelBoxX, Edit.SelBoxY, ScreenToMapX(PointerX),
                                      ScreenToMapY(PointerY));
        for (SelPtr cur = old; cur; cur = cur->next)
            if (!IsSelected(Selected, cur->objnum))
                SelectObject(&Selected, cur->objnum);
        ForgetSelection(&old);
        if (Selected) {
            // The first entry of the new selection becomes the current object; the tone marks a
            // box that caught something.
            Edit.CurObject = Selected->objnum;
            PlaySound(440, 10);
        } else {
            Edit.CurObject = -1;
        }
        return;
    }
    // Shift+M opens the box at the pointer's map point and stops any drag.
    if (c.shift()) {
        // Both corners of the box are converted alike, so it selects what
        // it shows.
        Edit.SelBoxX = ScreenToMapX(PointerX);
        Edit.SelBoxY = ScreenToMapY(PointerY);
        StretchSelBox = 1;
        DragObject = 0;
        return;
    }
    // A plain M toggles the current object; with none it only beeps.
    if (Edit.CurObject < 0) {
        Beep();
        return;
    }
    if (IsSelected(Selected, Edit.CurObject))
        UnSelectObject(&Selected, Edit.CurObject);
    else
        SelectObject(&Selected, Edit.CurObject);
    HideMousePointer();
    HighlightObject(EditMode, Edit.CurObject, LIGHTBLUE);
    ShowMousePointer();
    // LineDrawingMark gets the current object by address and may change it.
    if (EditType && EditMode == KIND_VERTEX) {
        LineDrawingMark(&Edit.CurObject);
        Redraw();
    }
    DragObject = 0;
}

// -------------------------------------------------- letters and the rest

void Copy(const Cmd &)
{
    // HasCurrent guards the table entry, so CurObject is valid here; this selection is kept, not
    // temporary.
    if (!Selected)
        SelectObject(&Selected, Edit.CurObject);
    if (CopyObjects(EditMode, Selected)) {
        // The copies follow the pointer from where they lie.
        Edit.CurObject = Selected->objnum;
        // DragObject is cleared first so the toggle always starts from the same state.
        DragObject = 0;
        ToggleDrag();
        LabelForSelection("copy");
    }
    StretchSelBox = 0;
    Redraw();
}

void Delete(const Cmd &)
{
    bool go = true;
    // Things are deleted without asking, and Expert mode skips the question for every kind.
    if (EditMode != KIND_THING && !Expert) {
        if (Selected)
            go = Confirm(-1, -1, "Do you really want to delete these objects?",
                         "This will also delete the objects bound to them.");
        else
            go = Confirm(-1, -1, "Do you really want to delete this object?",
                         "This will also delete the objects bound to it.");
    }
    if (go) {
        // Labelled before the deletion, while the selection still holds what goes.
        LabelForSelection("delete");
        if (Selected)
            DeleteObjects(EditMode, &Selected);
        else
            DeleteObject(EditMode, Edit.CurObject);
        // Cleared whether the selection or the current object was deleted.
        Edit.CurObject = -1;
    }
    NoDragNoBox();
    Redraw();
}

void Quit(const Cmd &)
{
    // The selection is cleared even when the save then fails and the editor stays open.
    ForgetSelection(&Selected);
    if (!MadeChanges) {
        Edit.Leave = 1;
        return;
    }
    // A save that failed keeps the editor open: the changes are not lost.
    if (SaveCommand())
        Edit.Leave = 1;
    else
        Redraw();
}

void Escape(const Cmd &)
{
    // Esc acts in layers: first a drag ends, then a box closes, and only then does the editor
    // leave.
    if (DragObject) {
        DragObject = 0;
        return;
    }
    if (StretchSelBox) {
        StretchSelBox = 0;
        Redraw();
        return;
    }
    ForgetSelection(&Selected);
    // A declined question keeps the editor open, but the selection is already gone.
    if (MadeChanges && !Confirm(-1, -1, "You have unsaved changes.  Do you really want to quit?", nullptr)) {
        Redraw();
        return;
    }
    Edit.Leave = 1;
}

void NextMode(const Cmd &c)
{
    // Indexed by the mode's kind value; a 0 entry falls back to KIND_THING below.
    static const int16_t next[] = {0, KIND_VERTEX, KIND_SECTOR, 0, KIND_LINEDEF, 0, 0, 0, KIND_THING};
    static const int16_t prev[] = {0, KIND_SECTOR, KIND_VERTEX, 0, KIND_THING, 0, 0, 0, KIND_LINEDEF};
    int16_t mode;
    switch (c.keychar) {
    case 'T': mode = KIND_THING; break;
    case 'V': mode = KIND_VERTEX; break;
    case 'L': mode = KIND_LINEDEF; break;
    case 'S': mode = KIND_SECTOR; break;
    default: {
        // A mode outside 0..KIND_SECTOR is treated as KIND_THING.
        const int16_t cur = EditMode >= 0 && EditMode <= KIND_SECTOR ? EditMode : KIND_THING;
        // Tab (keychar 9) steps forwards; any other key reaching here, Shift+Tab by its scan code,
        // steps backwards.
        mode = c.keychar == 9 ? next[cur] : prev[cur];
        if (mode == 0)
            mode = KIND_THING;
    }
    }
    ChangeEditMode(mode);
}

void Grid(const Cmd &c)
{
    // G halves down to 8, then turns the grid off; from off it starts at 256: 16, 8, 0, 256.
    // Shift+G doubles: 0, 8, 16, ... 256, 0.
    if (!c.shift())
        GridScale = static_cast<int16_t>(GridScale == 0 ? 256 : GridScale > 8 ? GridScale / 2 : 0);
    else
        GridScale = static_cast<int16_t>(GridScale == 0 ? 8 : GridScale < 256 ? GridScale * 2 : 0);
    Redraw();
}

void NextObject(const Cmd &)
{
    const int16_t max = GetMaxObjectNum(EditMode);
    // -1 < max as well, so with no current object the first step goes to 0; at the last object it
    // wraps to 0 (or -1 in an empty mode) without GoToObject.
    if (Edit.CurObject < max) {
        Edit.CurObject++;
        GoToObject(EditMode, Edit.CurObject);
    } else {
        Edit.CurObject = max >= 0 ? 0 : -1;
    }
    Redraw();
}

void PrevObject(const Cmd &)
{
    // At 0 or -1 it wraps to the last object, or -1 in an empty mode, without GoToObject.
    if (Edit.CurObject > 0) {
        Edit.CurObject--;
        GoToObject(EditMode, Edit.CurObject);
    } else {
        Edit.CurObject = GetMaxObjectNum(EditMode);
    }
    Redraw();
}

void Jump(const Cmd &)
{
    // Without objects of the mode there is no number to ask for.
    if (GetMaxObjectNum(EditMode) < 0) {
        Beep();
        return;
    }
    const int16_t n = InputObjectNumber(-1, -1, EditMode, Edit.CurObject);
    // The number is checked again; one out of range leaves the current object as it was.
    if (n >= 0 && n <= GetMaxObjectNum(EditMode)) {
        Edit.CurObject = n;
        GoToObject(EditMode, n);
    }
    Redraw();
}

void FlipOrSplit(const Cmd &c)
{
    {
        TemporarySelection temp;
        // '.' splits and F flips; Shift+F passes 0 to FlipLineDefs.
        LabelForSelection(c.keychar == '.' ? "split" : "flip");
        if (c.keychar == '.')
            SplitLineDefs(Selected);
        else
            FlipLineDefs(Selected, c.shift() ? 0 : 1);
    }
    NoDragNoBox();
    Redraw();
}

void FlipCurrent(const Cmd &)
{
    // A list of its own holds the one LineDef, so the user's selection is left untouched.
    SelPtr one = nullptr;
    SelectObject(&one, Edit.CurObject);
    SetChangeLabel("flip LineDef %d", Edit.CurObject);
    FlipLineDefs(one, 1);
    ForgetSelection(&one);
    NoDragNoBox();
    Redraw();
}

void ToggleEditType(const Cmd &)
{
    EditType = EditType ? 0 : 1;
    // The new EditType is shown in the info box only in these two modes.
    if (EditMode == KIND_THING || EditMode == KIND_VERTEX) {
        HideMousePointer();
        InfoBox(GridScale);
        ShowMousePointer();
    }
}

void EditProperties(const Cmd &)
{
    {
        TemporarySelection temp;
        LabelForSelection("edit");
        // The properties dialog opens at the top left, below the menu bar's row.
        EditObjectsInfo(0, 30, EditMode, Selected);
    }
    NoDragNoBox();
    Redraw();
}

// ------------------------------------------------------------ the table

enum class Match { Char, Ascii, Scan };

// Entries are tried in table order and the first one that matches and whose when passes runs. So a
// key with no passing entry beeps: Up with PointerY 10 and MoveSpeed 20 fails 10 - 20 >= 0 and
// beeps; + at Scale 4 beeps; F outside LineDefs mode beeps. Key 8 has two entries, the guarded one
// first, and both run ToggleEditType, so it works in every mode.
struct KeyCommand {
    Match match;
    int a, b;                     // the characters or scan codes answered (b: a second one, or 0)
    bool (*when)(const Cmd &c);   // a further condition, or null
    void (*run)(const Cmd &c);
};

bool LineDefsMode(const Cmd &) { return EditMode == KIND_LINEDEF; }
bool HasCurrent(const Cmd &) { return Edit.CurObject >= 0; }

// In the order tested.
const KeyCommand KeyCommands[] = {
    {Match::Ascii, 6, 0, [](const Cmd &) { return EditMode == KIND_LINEDEF && Edit.CurObject >= 0; }, FlipCurrent},
    {Match::Ascii, 26, 0, nullptr, [](const Cmd &) { UndoCommand(); }},
    {Match::Ascii, 25, 0, nullptr, [](const Cmd &) { RedoCommand(); }},
    {Match::Char, 'F', '.', LineDefsMode, FlipOrSplit},
    {Match::Char, 'Q', 0, nullptr, Quit},
    {Match::Char, 27, 0, nullptr, Escape},
    {Match::Scan, 0x3B, 0, nullptr, [](const Cmd &) { DisplayHelp(EditMode); Redraw(); }},
    {Match::Scan, 0x3C, 0, nullptr, [](const Cmd &) { SaveCommand(); Redraw(); }},
    {Match::Scan, 0x3D, 0, nullptr, [](const Cmd &) { SaveAsCommand(); Redraw(); }},
    {Match::Scan, 0x3F, 0, nullptr, [](const Cmd &) { Preferences(-1, -1); Redraw(); }},
    {Match::Scan, 0x42, 0, nullptr, [](const Cmd &) { Misc(-1, -1); Redraw(); }},
    {Match::Scan, 0x43, 0, nullptr, [](const Cmd &) { StandardObject(-1, -1); Redraw(); }},
    {Match::Scan, 0x44, 0, nullptr,
     [](const Cmd &) {
         SetChangeLabel("repairs of the level check");
         CheckLevel(-1, -1);
         Redraw();
     }},
    {Match::Scan, 0x41, 0, nullptr, [](const Cmd &) { PlayCommand(); Redraw(); }},
    {Match::Scan, 0x40, 0, nullptr, [](const Cmd &) { View3DCommand(0); }},
    {Match::Scan, 0x59, 0, nullptr, [](const Cmd &) { View3DCommand(1); }},
    {Match::Scan, 0x3E, 0, nullptr, [](const Cmd &) { FindChangeCommand(); }},
    {Match::Scan, 0x57, 0, nullptr, [](const Cmd &) { RepeatFindCommand(); }},
    {Match::Ascii, 16, 0, nullptr, [](const Cmd &) { PrintCommand(); }},
    {Match::Char, 'I', 0, nullptr, [](const Cmd &) { InfoShown = InfoShown ? 0 : 1; Redraw(); }},
    {Match::Char, '+', '=', [](const Cmd &) { return Scale < 4.0f; },
     [](const Cmd &) { ZoomIn(PointerX, PointerY); Redraw(); }},
    {Match::Char, '-', '_', [](const Cmd &) { return static_cast<double>(Scale) > 0.05; },
     [](const Cmd &) { ZoomOut(PointerX, PointerY); Redraw(); }},
    {Match::Scan, 0x48, 0, [](const Cmd &) { return PointerY - MoveSpeed >= 0; },
     [](const Cmd &) { MovePointer(PointerX, PointerY - MoveSpeed); }},
    {Match::Scan, 0x50, 0, [](const Cmd &) { return PointerY + MoveSpeed <= ScrMaxY; },
     [](const Cmd &) { MovePointer(PointerX, PointerY + MoveSpeed); }},
    {Match::Scan, 0x4B, 0, [](const Cmd &) { return PointerX - MoveSpeed >= 0; },
     [](const Cmd &) { MovePointer(PointerX - MoveSpeed, PointerY); }},
    {Match::Scan, 0x4D, 0, [](const Cmd &) { return PointerX + MoveSpeed <= ScrMaxX; },
     [](const Cmd &) { MovePointer(PointerX + MoveSpeed, PointerY); }},
    {Match::Char, ' ', 0, nullptr, [](const Cmd &) { MoveSpeed = static_cast<int16_t>(MoveSpeed == 1 ? 20 : 1); }},
    {Match::Char, 8, 0, [](const Cmd &) { return EditMode == KIND_THING || EditMode == KIND_VERTEX; },
     ToggleEditType},
    {Match::Char, 9, 0, nullptr, NextMode},
    {Match::Scan, 0x0F, 0, nullptr, NextMode},
    {Match::Char, 'T', 'V', nullptr, NextMode},
    {Match::Char, 'L', 'S', nullptr, NextMode},
    {Match::Char, 'G', 0, nullptr, Grid},
    {Match::Char, 'H', 0, nullptr, [](const Cmd &) { GridScale = 0; Redraw(); }},
    {Match::Char, 'D', 0, nullptr, [](const Cmd &) { ToggleDrag(); }},
    {Match::Char, 'N', '>', nullptr, NextObject},
    {Match::Char, 'P', '<', nullptr, PrevObject},
    {Match::Char, 'J', '#', nullptr, Jump},
    {Match::Char, 'M', 0, nullptr, Mark},
    {Match::Char, 'C', 0, nullptr, [](const Cmd &) { ForgetSelection(&Selected); NoDragNoBox(); Redraw(); }},
    {Match::Char, 'O', 0, HasCurrent, Copy},
    {Match::Char, 8, 0, nullptr, ToggleEditType},
    {Match::Char, 13, 0, HasCurrent, EditProperties},
    {Match::Scan, 0x53, 0, HasCurrent, Delete},
    {Match::Scan, 0x52, 0, nullptr,
     [](const Cmd &c) {
         // Insert passes the modifier bits on, and InsertCommand may change the current object
         // through its address.
         InsertCommand(static_cast<int16_t>(c.altkey), &Edit.CurObject);
         NoDragNoBox();
         Redraw();
     }},
};

// Char compares the upper-cased keychar, so f and F both match; Ascii compares the raw low byte,
// which is how control codes such as 6, 16, 25 and 26 are told apart; Scan compares the high byte.
// A b of 0 means no second key, so keychar 0 never matches it.
bool Matches(const KeyCommand &k, const Cmd &c)
{
    switch (k.match) {
    case Match::Char: return c.keychar == k.a || (k.b && c.keychar == k.b);
    case Match::Ascii: return (c.key & 0xFF) == k.a;
    case Match::Scan: return c.scan() == k.a || (k.b && c.scan() == k.b);
    }
    return false;
}

} // namespace

void DispatchKey(uint16_t key, uint16_t altkey)
{
    // A menu choice continues through the table with the same altkey; 0 means the Alt command was
    // done or cancelled.
    if (altkey & plat::SHIFT_ALT) {
        key = AltCommand({key, altkey, KeyChar(key)});
        if (key == 0)
            return;
    }
    // 0xFFFF is what an item with code -1 returns from RunMenu.
    if (key == 0xFFFF) {
        NotImplemented();
        Redraw();
        Beep();
        return;
    }
    if (key == 0)
        return;
    // A message of the status line (what undo did) stays until the next command.
    ClearStatusMessage();
    // Built from the key as it stands now, which may be a menu's choice rather than the key
    // pressed.
    const Cmd c{key, altkey, KeyChar(key)};
    for (const KeyCommand &k : KeyCommands)
        if (Matches(k, c) && (!k.when || k.when(c))) {
            k.run(c);
            return;
        }
    // No entry took the key, or its condition failed.
    Beep();
}
