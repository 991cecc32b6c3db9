// The map editor: one level edit, from the choice of the level to the return
// to the shell.
#pragma once

#include <cstdint>
#include <string>

#include "core/core.h"

// Edits level E<episode>M<mission> (0 = not given: the editor asks), or a
// new, empty level when newlevel is 1.  A level the loader refuses is not
// edited: "[Level ExMy cannot be edited: <the loader's message>.]" goes to
// the console and the shell goes on.
void EditLevel(int16_t episode, int16_t mission, Bool newlevel);

// Asks for the name of the WAD file that a save of level
// E<episode>M<mission> writes: the level's patch WAD by default, else
// "E<episode>M<mission>.WAD"; ".WAD" is appended when the name lacks it,
// and the main WAD is refused.  When the name is a WAD file the program has
// open, that file is first renamed to its backup (".BAK") or, with
// RevisionTrack, to its next revision (".R0" .. ".R99"), and its record
// reads from there, so the save can copy unchanged lumps while it writes the
// new file under the name.  Returns the name (GetMemory, owned by the
// caller), or null when cancelled or when the file could not be moved aside
// (the user has been told).
char *GetWadFileName(int16_t episode, int16_t mission);

// Shows "Reading data for level E<episode>M<mission>..." and reads the level
// (TryReadLevelData): how the editor loads a level on its screen.  False
// when the loader refuses the level (*error says why; nothing is loaded).
bool ReadLevelForEditing(int16_t episode, int16_t mission, std::string *error);

// The editor's save of the level into outfile: asks whether to rebuild the
// BSP data when the geometry changed (not in Expert mode; a level without
// BSP data, or whose Vertices the loader renumbered, counts as changed),
// shows the progress panel, writes the file (WriteLevelFile), tells about
// limits of the game the level passes, and opens the file as a patch WAD.
// Returns 0 when the file could not be written: the user has been told, and
// the level stays in memory with its change flags set.
Bool SaveLevelData(const char *outfile);

// The limits of the game a saved level passes (SaveLimit bits), as short
// words for a notice: "over 32768 segs, BLOCKMAP too large".
std::string ShortLimits(uint16_t limits);

// Corners of the save's progress panel, for the node builder's meter.
extern int16_t nbx0, nby0, nbx1, nby1;
