// Autosave and recovery of the level being edited.
//
// While the level has unsaved changes it is written every few minutes
// (ZOVEK_AUTOSAVE_MINUTES, default 3; 0 turns the timer off), also while a
// dialog waits for a key, to a recovery patch WAD in the user's state
// directory ($XDG_STATE_HOME/zovek, or ~/.local/state/zovek, made only for
// the user), never over the user's files: written under a temporary name
// beside it and renamed into place, so a crash part-way leaves the last
// whole file.  The name holds the level, the name of the file that supplies
// it and a hash of the main WAD's and that file's full paths, so edits of
// other levels or files never meet; each session of the editor writes a
// file of its own, locked while it runs, so two sessions of one level never
// write, offer or remove each other's.  A fatal error, a hang-up (SIGHUP:
// the terminal closed) and SIGTERM write it at once; a save and a clean end
// of the edit remove it.  When EDIT or CREATE opens a level for which a
// recovery file that no running session holds is newer than the file that
// supplies the level, the user is asked whether to open the recovered level
// instead.
#pragma once

#include <memory>
#include <string>

#include "core/core.h"

// The autosave and recovery of one edit: its recovery file, the locks and
// the timer (the session owns it; the functions below work on the session's).
class Recovery {
public:
    Recovery();
    ~Recovery();
    Recovery(const Recovery &) = delete;
    Recovery &operator=(const Recovery &) = delete;

    struct State;
    State &Internal() { return *s_; }

private:
    std::unique_ptr<State> s_;
};

// The edit of the level in memory begins (after the level and any recovered
// level are loaded): the clock, the signal handlers, the fatal-error write.
void StartAutosave();
// Once per cycle of the editor loop, and while a dialog waits for a key:
// writes the level when it has changes the recovery file lacks and the
// interval has passed since the last write (while a change is open, the
// level as the last change left it); removes a file this edit wrote once
// the level has no unsaved changes any more (undone to where it was saved).
void AutosaveTick();
// The edit ended cleanly (saved, or left on purpose): the recovery file
// goes when this edit wrote it or recovered the level from it (a recovery
// the user declined stays); the signal handlers are restored.
void EndAutosave();
// A save wrote the level: the recovery file goes.
void ForgetRecovery();

// EDIT and CREATE: of the level's recovery files that no running session
// holds (those of sessions that ended without removing theirs, and the one
// declined last), the newest, when it is newer than the file that supplies
// the level, is offered: asks (Confirm; taken as yes in Expert mode)
// whether to open the recovered level instead, and if so reads it into the
// arrays and holds the file until the level is saved or the edit ends.
// A declined file is moved aside ("-declined" before ".wad", an older
// declined one giving way) and offered again by the next edit.  A file the
// loader refuses (a record naming an object the level lacks ...) is not
// offered: the user is told the loader's message, the file is kept aside
// ("-refused-XXXXXX" before ".wad") and the level stays as read.
// True when the recovered level is in memory: then it counts as changed
// (Edit.Recovered, and Edit.RecoveredMap when its geometry differs).
Bool OfferRecovery();

// The interval in minutes (ZOVEK_AUTOSAVE_MINUTES; 0 = no timer).
double AutosaveMinutes();
// The state directory ("" and *error when HOME and XDG_STATE_HOME are
// both unset); with create, it is made (mode 0700) when missing.  A
// directory of another user, or one others may write to, is refused.
std::string RecoveryDir(bool create, std::string *error);
// This session's own recovery file of the level in memory (the state
// directory is made, and the file's name taken, when they are not yet).
std::string RecoveryFilePath(std::string *error);
// Writes the level arrays as they are to the recovery file now.
Bool WriteRecoveryFile(std::string *error);
// Reads the level of a recovery file into the arrays (the level marker
// must be the one in Level) after the loader's checks; *geometry tells
// whether its Vertices, LineDef ends and side references, or the counts of
// SideDefs and Sectors, differ from those in memory before.  Nothing
// changes when it fails (*error: why, with the loader's message for a
// record that names a missing object).
Bool ReadRecoveryFile(const char *path, Bool *geometry, std::string *error);
