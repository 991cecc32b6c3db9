// One edit of a level from the shell: the level chosen, read (or made
// new), edited in the loop, and let go on the return to the shell.
#pragma once

#include <cstdint>

#include "core/core.h"

// Edits level E<episode>M<mission>, or MAP<mission> for episode 0 (mission
// 0 = not given: the editor asks), or a new, empty level when newlevel is 1.
// A level the loader refuses is not edited: "[Level <name> cannot be
// edited: <the loader's message>.]" goes to the console and the shell goes
// on.
void EditLevel(int16_t episode, int16_t mission, Bool newlevel);

// Chooses a level from the master directory's level markers (ExMy and
// MAPxx), starting at E<episode>M<mission> (each raised to at least 1), or
// at MAPxx for episode 0 on Doom II or with a mission given; both 0 when
// cancelled or when the chosen name is no level's.
void SelectLevel(int16_t *episode, int16_t *mission);
