// Autosave and recovery of the level being edited.
//
// While the level has unsaved changes it is written every few minutes
// (ZOVEK_AUTOSAVE_MINUTES, default 3; 0 turns the timer off) to a recovery
// patch WAD in the user's state directory ($XDG_STATE_HOME/zovek, or
// ~/.local/state/zovek, made only for the user), never over the user's
// files: written under a temporary name beside it and renamed into place,
// so a crash part-way leaves the last whole file.  The name holds the level,
// the name of the file that supplies it and a hash of the main WAD's and that
// file's full paths, so edits of other levels or files never meet.  A fatal
// error, a hang-up (SIGHUP: the terminal closed) and SIGTERM write it at
// once; a save and a clean end of the edit remove it.  When EDIT opens a
// level whose recovery file is newer than the file that supplies the level,
// the user is asked whether to open the recovered level instead.
#pragma once

#include <string>

#include "core/core.h"

// The edit of the level in memory begins (after the level and any recovered
// level are loaded): the clock, the signal handlers, the fatal-error write.
void StartAutosave();
// Once per cycle of the editor loop: writes the level when it has changes
// the recovery file lacks and the interval has passed since the last write
// (not while a change is open); removes a file this edit wrote once the
// level has no unsaved changes any more (undone to where it was saved).
void AutosaveTick();
// The edit ended cleanly (saved, or left on purpose): the recovery file
// goes when this edit wrote it or recovered the level from it (a recovery
// the user declined stays); the signal handlers are restored.
void EndAutosave();
// A save wrote the level: the recovery file goes.
void ForgetRecovery();

// EDIT: when the level in memory has a recovery file newer than the file
// that supplies it, asks (Confirm; taken as yes in Expert mode) whether to
// open the recovered level instead, and if so reads it into the arrays.
// A declined file is moved aside ("-declined" before ".wad"), where this
// edit's autosaves cannot replace it, and is offered again by the next edit
// (the newer of the two when both are there).
// True when the recovered level is in memory: then it counts as changed
// (Edit.Recovered, and Edit.RecoveredMap when its geometry differs).
Bool OfferRecovery();

// The interval in minutes (ZOVEK_AUTOSAVE_MINUTES; 0 = no timer).
double AutosaveMinutes();
// The state directory ("" and *error when HOME and XDG_STATE_HOME are
// both unset); with create, it is made (mode 0700) when missing.  A
// directory of another user, or one others may write to, is refused.
std::string RecoveryDir(bool create, std::string *error);
// The recovery file of the level in memory.
std::string RecoveryFilePath(std::string *error);
// Writes the level arrays as they are to the recovery file now.
Bool WriteRecoveryFile(std::string *error);
// Reads the level of a recovery file into the arrays (the level marker
// must be the one in Level); *geometry tells whether its Vertices,
// LineDef ends and side references, or the counts of SideDefs and Sectors,
// differ from those in memory before.  Nothing changes when it fails.
Bool ReadRecoveryFile(const char *path, Bool *geometry, std::string *error);
