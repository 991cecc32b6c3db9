// The one door of level changes.
#include "editor/session/changes.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <vector>

#include "editor/ops/selection.h"
#include "editor/session/session.h"
#include "editor/session/status.h"

namespace {

HistoryView ViewOf(const EditSession &s)
{
    HistoryView v;
    v.mode = Prefs.EditMode;
    v.cur = s.Edit.CurObject;
    for (SelPtr p = s.Selected; p; p = p->next)
        v.selection.push_back(p->objnum);
    return v;
}

void DropVanished(EditSession &s)
{
    const int16_t max = GetMaxObjectNum(Lv(), Prefs.EditMode);
    // Out-of-range entries, and a number listed twice, go; the rest keep
    // their order.
    std::vector<char> seen(static_cast<std::size_t>(max + 1 > 0 ? max + 1 : 0), 0);
    bool sound = true;
    for (SelPtr cur = s.Selected; cur && sound; cur = cur->next) {
        sound = cur->objnum >= 0 && cur->objnum <= max && !seen[static_cast<std::size_t>(cur->objnum)];
        if (sound)
            seen[static_cast<std::size_t>(cur->objnum)] = 1;
    }
    if (!sound) {
        std::vector<int16_t> keep;
        std::fill(seen.begin(), seen.end(), 0);
        for (SelPtr cur = s.Selected; cur; cur = cur->next)
            if (cur->objnum >= 0 && cur->objnum <= max && !seen[static_cast<std::size_t>(cur->objnum)]) {
                seen[static_cast<std::size_t>(cur->objnum)] = 1;
                keep.push_back(cur->objnum);
            }
        ForgetSelection(&s.Selected);
        for (auto n = keep.rbegin(); n != keep.rend(); ++n)
            SelectObject(&s.Selected, *n);
    }
    if (s.Edit.CurObject > max)
        s.Edit.CurObject = -1;
    if (s.Edit.OldObject > max)
        s.Edit.OldObject = -1;
    if (s.Edit.WaitObject > max)
        s.Edit.WaitObject = -1;
}

void RestoreView(EditSession &s, const HistoryView &v)
{
    Prefs.EditMode = v.mode;
    ForgetSelection(&s.Selected);
    for (auto n = v.selection.rbegin(); n != v.selection.rend(); ++n)
        SelectObject(&s.Selected, *n);
    s.Edit.CurObject = v.cur;
    DropVanished(s);
    if (s.Edit.CurObject < 0 && s.Selected)
        s.Edit.CurObject = s.Selected->objnum;
    s.Edit.OldObject = -1;
    s.Edit.WaitObject = -1;
}

void End(EditSession &s)
{
    if (!s.history.IsOpen())
        return;
    DropVanished(s);
    if (s.history.End(*s.level, ViewOf(s)))
        ClearStatusMessage();
}

void Open(EditSession &s)
{
    End(s);
    s.history.Open(*s.level, ViewOf(s));
}

// What the change now open did so far becomes a step of its own; the change
// stays open, under the same label.  With none open, a change of the
// arrays made outside any change (there should be none) is recorded too, so
// that a save never takes a changed level for the one its file holds.
void RecordOpenChange(EditSession &s)
{
    if (!s.history.IsOpen()) {
        s.history.Open(*s.level, ViewOf(s));
        End(s);
        return;
    }
    const std::string label = s.history.Label();
    DropVanished(s);
    s.history.End(*s.level, ViewOf(s));
    s.history.Open(*s.level, ViewOf(s));
    s.history.SetLabel(label.c_str());
}

Bool UndoOrRedo(EditSession &s, bool undo)
{
    // What the open change did so far (a drag under way) is undone first.
    RecordOpenChange(s);
    s.DragObject = 0;
    s.StretchSelBox = 0;
    s.EditType = 0;
    s.Edit.RedrawMap = 1;
    HistoryView view;
    if (!(undo ? s.history.Undo(*s.level, &view) : s.history.Redo(*s.level, &view))) {
        Beep();
        ShowStatusMessage(undo ? "Nothing to undo" : "Nothing to redo");
        return 0;
    }
    RestoreView(s, view);
    s.history.SetViewBefore(ViewOf(s));
    ShowStatusMessage("%s: %s", undo ? "Undo" : "Redo", s.history.UndoneLabel());
    return 1;
}

} // namespace

Transaction::Transaction(EditSession &session, const char *name, ChangeScope scope)
    : session_(session), scope_(scope)
{
    if (!session_.history.IsOpen())
        session_.history.Open(*session_.level, ViewOf(session_));
    if (name && *name)
        session_.history.SetLabel(name);
}

Transaction::~Transaction()
{
    if (scope_ == ChangeScope::OneShot)
        End(session_);
    else
        DropVanished(session_);
}

void BeginLevelChange() { Open(Ses()); }

void EndLevelChange() { End(Ses()); }

void SetChangeLabel(const char *fmt, ...)
{
    char label[80];
    va_list args;
    va_start(args, fmt);
    std::vsnprintf(label, sizeof label, fmt, args);
    va_end(args);
    Ses().history.SetLabel(label);
}

Bool LevelChangeOpen() { return Ses().history.IsOpen() ? 1 : 0; }

const char *LevelChangeLabel() { return Ses().history.Label(); }

void DropVanishedObjects() { DropVanished(Ses()); }

Bool LevelModified()
{
    RecordOpenChange(Ses());
    return Ses().history.Modified() ? 1 : 0;
}

Bool LevelGeometryModified()
{
    RecordOpenChange(Ses());
    return Ses().history.GeometryModified() ? 1 : 0;
}

void LevelSaved(Bool nodesStale)
{
    // The save wrote what the change now open did so far: that is a step
    // before the mark, and what the change does after it comes after it.
    RecordOpenChange(Ses());
    Ses().history.MarkSaved(nodesStale != 0);
}

Bool UndoCommand() { return UndoOrRedo(Ses(), true); }
Bool RedoCommand() { return UndoOrRedo(Ses(), false); }
