// The one door every change of the level passes: the editor runs each
// command, each panel quick edit and each whole drag (from its start to its
// end) as one level change.  Object operations never call these; the
// editor's loop and dispatcher do.
//
// At the end of a change the selection and the current object are checked
// against the level: entries that name no object any more (the change
// deleted or renumbered objects) are dropped, and what the change did to the
// level arrays becomes one step of the undo history (undo.h), so every
// operation takes part without doing anything itself.
#pragma once

#include <cstdint>

#include "core/core.h"

// Before the command runs.  A change still open is ended first (changes do
// not nest).
void BeginLevelChange();
// What the change did, e.g. "move 12 Vertices" (optional; cut to 79 characters).
void SetChangeLabel(const char *fmt, ...) __attribute__((format(printf, 1, 2)));
// After the command: records the undo step (when the level arrays changed),
// and drops selection entries and a current object (Edit.CurObject) that no
// longer exist.  Does nothing when no change is open.
void EndLevelChange();

// True between BeginLevelChange and EndLevelChange.
Bool LevelChangeOpen();
// The label of the change now open, or of the last one ended ("" if none).
const char *LevelChangeLabel();
// Drops from the selection of the edit mode every entry that names no
// object, and makes a current object that names none -1.
void DropVanishedObjects();

// A save wrote the level (the undo history marks where; the recovery file
// of the autosave goes).
void LevelSaved();

// Ctrl+Z and Ctrl+Y: undo the last step, redo the step undone last (what
// the change now open did so far is a step of its own first).  A running
// drag, selection box or line drawing ends; the status line says what was
// undone or redone, or "Nothing to undo" / "Nothing to redo" with a beep.
void UndoCommand();
void RedoCommand();

// "Thing" or "Things" (n != 1) for an object kind, likewise LineDef,
// SideDef, Vertex / Vertices, Sector; "object(s)" for another kind.
const char *KindWord(int16_t kind, int32_t n);
