// The one door of level changes.
#include "editor/history/changes.h"

#include <cstdarg>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "editor/history/autosave.h"
#include "editor/history/undo.h"
#include "editor/ops/selection.h"
#include "editor/session/session.h"
#include "editor/view/mapview.h"

namespace {

// Whether a change is begun and not yet ended; BeginLevelChange ends one still open first, so
// changes never nest.
bool open = false;
// Emptied at each BeginLevelChange, so a change without SetChangeLabel is recorded with an empty
// label.
char label[80] = "";

} // namespace

void BeginLevelChange()
{
    if (open)
        EndLevelChange();
    open = true;
    label[0] = '\0';
    UndoBeginChange();
}

void SetChangeLabel(const char *fmt, ...)
{
    va_list args;
    va_start(args, fmt);
    // Text past 79 characters is cut off; the label always ends with its terminating null.
    std::vsnprintf(label, sizeof label, fmt, args);
    va_end(args);
}

void EndLevelChange()
{
    if (!open)
        return;
    open = false;
    // Runs before the change is recorded, since the change may have deleted objects that the
    // selection or the current objects still name.
    DropVanishedObjects();
    if (UndoEndChange(label))
        ClearStatusMessage();
}

Bool LevelChangeOpen() { return open ? 1 : 0; }

const char *LevelChangeLabel() { return label; }

void DropVanishedObjects()
{
    const int16_t max = GetMaxObjectNum(Prefs.EditMode);
    // Out-of-range entries, and a number listed twice, go; the rest keep
    // their order.
    std::vector<char> seen(static_cast<std::size_t>(max + 1 > 0 ? max + 1 : 0), 0);
    // A first pass only checks.  Example: with max 5, the selection 2, 7, 2 stops the check at 7,
    // and the rebuild keeps only 2.
    bool sound = true;
    for (SelPtr cur = Ses().Selected; cur && sound; cur = cur->next) {
        sound = cur->objnum >= 0 && cur->objnum <= max && !seen[static_cast<std::size_t>(cur->objnum)];
        if (sound)
            seen[static_cast<std::size_t>(cur->objnum)] = 1;
    }
    if (!sound) {
        std::vector<int16_t> keep;
        std::fill(seen.begin(), seen.end(), 0);
        for (SelPtr cur = Ses().Selected; cur; cur = cur->next)
            if (cur->objnum >= 0 && cur->objnum <= max && !seen[static_cast<std::size_t>(cur->objnum)]) {
                seen[static_cast<std::size_t>(cur->objnum)] = 1;
                keep.push_back(cur->objnum);
            }
        ForgetSelection(&Ses().Selected);
        for (auto n = keep.rbegin(); n != keep.rend(); ++n)
            SelectObject(&Ses().Selected, *n);
    }
    // Only numbers above max are reset; -1 already means none.
    if (Ses().Edit.CurObject > max)
        Ses().Edit.CurObject = -1;
    if (Ses().Edit.OldObject > max)
        Ses().Edit.OldObject = -1;
    if (Ses().Edit.WaitObject > max)
        Ses().Edit.WaitObject = -1;
}

void LevelSaved()
{
    UndoNoteSave();
    ForgetRecovery();
}

namespace {

void UndoOrRedo(bool undo)
{
    // The open change is ended and begun again, so what it did so far becomes a step of its own
    // before the undo or redo runs.
    if (open) {
        // What the open change did so far (a drag under way) is undone first.
        UndoEndChange(label);
        UndoBeginChange();
    }
    // These states are cleared, and a redraw is asked for, even when there is nothing to undo or
    // redo.
    Ses().DragObject = 0;
    Ses().StretchSelBox = 0;
    Ses().EditType = 0;
    Ses().Edit.RedrawMap = 1;
    if (!(undo ? UndoStep() : RedoStep())) {
        Beep();
        ShowStatusMessage(undo ? "Nothing to undo" : "Nothing to redo");
        return;
    }
    ShowStatusMessage("%s: %s", undo ? "Undo" : "Redo", UndoneLabel());
}

} // namespace

void UndoCommand() { UndoOrRedo(true); }
void RedoCommand() { UndoOrRedo(false); }

const char *KindWord(int16_t kind, int32_t n)
{
    // Only exactly 1 is singular: 0 and 2 both give the plural, such as "0 Things".
    const bool one = n == 1;
    switch (kind) {
    case KIND_THING: return one ? "Thing" : "Things";
    case KIND_LINEDEF: return one ? "LineDef" : "LineDefs";
    case KIND_SIDEDEF: return one ? "SideDef" : "SideDefs";
    case KIND_VERTEX: return one ? "Vertex" : "Vertices";
    case KIND_SECTOR: return one ? "Sector" : "Sectors";
    default: return one ? "object" : "objects";
    }
}
