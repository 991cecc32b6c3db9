// The one door every change of the level passes: the editor runs each
// command, each panel quick edit and each whole drag (from its start to its
// release) as one transaction on the session's history.  Object operations
// never open one; the editor's loop and dispatcher do, and tests that run an
// operation as the editor does.
//
// When a transaction commits, the selection and the current object are
// checked against the level: entries that name no object any more (the
// change deleted or renumbered objects) are dropped, and what the change did
// to the level arrays becomes one step of the undo history (undo.h), so
// every operation takes part without doing anything itself.
#pragma once

#include <cstdint>

#include "core/core.h"
#include "editor/ops/kind_word.h"
#include "editor/session/session.h"

// How long a transaction lasts: it commits when it goes out of scope, or a
// drag's lasts until the button is released (a transaction opened meanwhile
// joins it, and the one that sees the release commits it).
enum class ChangeScope { OneShot, UntilRelease };

class Transaction {
public:
    // Opens a change of the session's level named `name` (null or "": named
    // from what it did), or joins the change a drag keeps open.
    explicit Transaction(EditSession &session, const char *name = nullptr, ChangeScope scope = ChangeScope::OneShot);
    // Commits, unless its scope is UntilRelease.
    ~Transaction();
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;

    // Decided once the command ran (whether it started a drag, or released one).
    void SetScope(ChangeScope scope) { scope_ = scope; }

private:
    EditSession &session_;
    ChangeScope scope_;
};

// The door of the session lent to the editor, step by step, for code that
// cannot hold a Transaction over its scope.  BeginLevelChange ends a change
// still open first (changes do not nest); EndLevelChange records the step
// and drops selection entries and a current object that no longer exist,
// and does nothing when no change is open.
void BeginLevelChange();
void EndLevelChange();
// What the change did, e.g. "move 12 Vertices" (optional; cut to 79 characters).
void SetChangeLabel(const char *fmt, ...) __attribute__((format(printf, 1, 2)));
// True while a change is open.
Bool LevelChangeOpen();
// The label of the change now open, or of the last one ended ("" if none).
const char *LevelChangeLabel();
// Drops from the selection of the edit mode every entry that names no
// object, and makes a current object that names none -1.
void DropVanishedObjects();

// Whether the level differs from its file, and whether its geometry does:
// what a change still open did so far is first recorded as a step of its
// own, so a save or a quit in the middle of a drag sees it.
Bool LevelModified();
Bool LevelGeometryModified();

// A save wrote the level; nodesStale: the file's nodes do not fit its
// geometry (not rebuilt although it changed).  The history marks where (its
// listeners hear of it: the recovery file goes).
void LevelSaved(Bool nodesStale);

// Ctrl+Z and Ctrl+Y: undo the last step, redo the step undone last (what
// the change now open did so far is a step of its own first).  A running
// drag, selection box or line drawing ends; the status line says what was
// undone or redone, or "Nothing to undo" / "Nothing to redo" with a beep
// (then false).
Bool UndoCommand();
Bool RedoCommand();
