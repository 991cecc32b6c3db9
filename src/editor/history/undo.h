// The history of level changes, for undo and redo.  The door of level
// changes (changes.h) drives it; nothing else needs to.
//
// It keeps a copy of the five level arrays as they were when the last level
// change ended (the snapshot).  When a change ends, the arrays are compared
// with the snapshot, and what differs becomes one step: for each array that
// changed, the records the change replaced -- the changed records alone
// when the array kept its length, else the middle left between the longest
// common beginning and end.  A step holds the records of the state that is
// not in the arrays: undoing swaps them in, and the records they replace
// take their place for the redo.  So a change of a few records costs a few
// records, and a change of every Vertex about one copy of the Vertices.
//
// Each step also holds the edit mode, the selection and the current object
// before and after it, which undo and redo bring back.  The history's memory
// is bounded (ZOVEK_UNDO_MB, default 64 MB): when a new step passes the
// bound, the oldest steps go.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/core.h"
#include "level/levels.h"

// Forgets the history and the snapshot (a new edit starts).
void ResetUndoHistory();
// At the beginning of a change: the first one takes the snapshot; each
// notes the edit mode, selection and current object before the change.
void UndoBeginChange();
// At the end of a change: when the arrays differ from the snapshot, records
// a step labelled `label` (a label is made from what changed when it is
// empty), drops the steps that could have been redone, sets MadeChanges
// (and MadeMapChanges when the geometry changed) and brings the snapshot up
// to date.  True when a step was recorded.
Bool UndoEndChange(const char *label);
// A save of the level: the state at the end of the change now open (or the
// present one, when none is open) is what the file holds.
void UndoNoteSave();

// Undoes the last step, or redoes the step undone last: the arrays, the
// change flags (the level counts as changed unless it is back where it was
// saved), the edit mode, the selection and the current object.  No change
// may be open with changes of its own (the door records it first).  False
// when there is nothing to undo or redo.
Bool UndoStep();
Bool RedoStep();
// The label of the step undone or redone last ("" before any).
const char *UndoneLabel();

// The history: steps kept, how many of them are done (the rest can be
// redone), and the memory they take (records, lists and labels).
int32_t UndoSteps();
int32_t UndoPosition();
std::size_t UndoHistoryBytes();
// The bound of the history's memory in bytes (0: no history).
std::size_t UndoMemoryLimit();
void SetUndoMemoryLimit(std::size_t bytes);
// Counts every recorded, undone and redone step (for the autosave, which
// writes the level only when the count moved).
uint32_t LevelChangeCount();

// For a signal handler: where the snapshot's records lie (Things,
// LineDefs, SideDefs, Vertices, Sectors).  1: in arrays[]; 0: there is no
// snapshot (no change has ended since the edit began); -1: the snapshot is
// being updated -- then UndoRaiseAfterUpdate(sig) raises the signal again
// as soon as the update is done.
int UndoSnapshotArrays(LevelArrayData arrays[5]);
void UndoRaiseAfterUpdate(int sig);
