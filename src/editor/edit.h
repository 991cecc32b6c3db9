// The map editor: one level edit, from the choice of the level to the return
// to the shell.
#pragma once

#include <cstdint>

#include "shell/zovek.h"

// Edits level E<episode>M<mission> (0 = not given: the editor asks), or a
// new, empty level when newlevel is 1.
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
