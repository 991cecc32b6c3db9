// The map editor: one level edit, from the choice of the level to the return
// to the shell.
#pragma once

#include <cstdint>

#include "shell/zovek.h"

// Edits level E<episode>M<mission> (0 = not given: the editor asks), or a
// new, empty level when newlevel is 1.
void EditLevel(int16_t episode, int16_t mission, Bool newlevel);
