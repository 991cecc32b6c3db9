// The one door every change of the level passes: the editor runs each
// command, each panel quick edit and each whole drag (from its start to its
// end) as one level change.  Object operations never call these; the
// editor's loop and dispatcher do.
//
// At the end of a change the selection and the current object are checked
// against the level: entries that name no object any more (the change
// deleted or renumbered objects) are dropped.  Undo will record one step
// here, so every operation takes part without doing anything itself.
#pragma once

#include <cstdint>

#include "core/core.h"

// Before the command runs.  A change still open is ended first (changes do
// not nest).
void BeginLevelChange();
// What the change did, e.g. "move 12 Vertices" (optional; cut to 79 characters).
void SetChangeLabel(const char *fmt, ...) __attribute__((format(printf, 1, 2)));
// After the command: drops selection entries and a current object
// (Edit.CurObject) that no longer exist.  Does nothing when no change is open.
void EndLevelChange();

// True between BeginLevelChange and EndLevelChange.
Bool LevelChangeOpen();
// The label of the change now open, or of the last one ended ("" if none).
const char *LevelChangeLabel();
// Drops from the selection of the edit mode every entry that names no
// object, and makes a current object that names none -1.
void DropVanishedObjects();
