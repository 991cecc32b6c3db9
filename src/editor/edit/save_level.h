// The editor's save of the level: the progress panel, the file written,
// the game's limits told.
#pragma once

#include <cstdint>
#include <string>

#include "core/core.h"

// The editor's save of the level into outfile: asks whether to rebuild the
// BSP data when the geometry changed (not in Expert mode; a level without
// BSP data, or whose Vertices the loader renumbered, counts as changed),
// shows the progress panel, writes the file (WriteLevelFile), tells about
// limits of the game the level passes, and opens the file as a patch WAD.
// Returns 0 when the file could not be written: the user has been told, and
// the level stays in memory still modified.
Bool SaveLevelData(const char *outfile);

// The limits of the game a saved level passes (SaveLimit bits), as short
// words for a notice: "over 32768 segs, BLOCKMAP too large".
std::string ShortLimits(uint16_t limits);
