// The map editor: one level edit, from the choice of the level to the return
// to the shell.
#pragma once

#include <cstdint>
#include <string>

#include "core/core.h"

// Edits level E<episode>M<mission>, or MAP<mission> for episode 0 (mission
// 0 = not given: the editor asks), or a new, empty level when newlevel is 1.
// A level the loader refuses is not edited: "[Level <name> cannot be
// edited: <the loader's message>.]" goes to the console and the shell goes
// on.
void EditLevel(int16_t episode, int16_t mission, Bool newlevel);

// Asks for the name of the WAD file that a save of level
// E<episode>M<mission> (MAPxx for episode 0) writes: the level's patch WAD
// by default, else the level's name and ".WAD" ("E1M1.WAD", "MAP01.WAD");
// ".WAD" is appended when the name lacks it, an existing file is named as
// it is on disk (whatever the case typed), and the main WAD is refused.
// Nothing is moved: the save keeps a file at the name as its backup
// (BackupFileName).  When that file is not the one the program opened under
// the name (another session saved over it), the user is asked first.
// Returns the name (GetMemory, owned by the caller), or null when cancelled
// or when the file there could not be kept (the user has been told).
char *GetWadFileName(int16_t episode, int16_t mission);

// The name that a save into path gives the file there: its backup (".BAK"
// for its extension) or, with RevisionTrack, its next revision (".R0" ..
// ".R<MaxNumberOfRevisions>", one past the newest on disk).  Of a symbolic
// link, the file it leads to.
std::string BackupFileName(const char *path);

// Shows "Reading data for level E1M1..." (or MAPxx) and reads the level
// (TryReadLevelData): how the editor loads a level on its screen.  False
// when the loader refuses the level (*error says why; nothing is loaded).
bool ReadLevelForEditing(int16_t episode, int16_t mission, std::string *error);

// The editor's save of the level into outfile: asks whether to rebuild the
// BSP data when the geometry changed (not in Expert mode; a level without
// BSP data, or whose Vertices the loader renumbered, counts as changed),
// shows the progress panel, writes the file (WriteLevelFile), tells about
// limits of the game the level passes, and opens the file as a patch WAD.
// Returns 0 when the file could not be written: the user has been told, and
// the level stays in memory, still modified.
Bool SaveLevelData(const char *outfile);

// The limits of the game a saved level passes (SaveLimit bits), as short
// words for a notice: "over 32768 segs, BLOCKMAP too large".
std::string ShortLimits(uint16_t limits);

