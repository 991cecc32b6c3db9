// The swap store: the arrays of every level written to temporary files when
// memory runs short, each read back when it is next reached.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/core.h"
#include "level/level.h"

// Base-name prefix of every swap file.
constexpr const char SWAP_PREFIX[] = "{RIX}";

// Makes the allocator call FreeSomeMemory when memory runs short (a level
// does this when it is made, so that any program with a level can swap).
void UseSwapStore();
void InitSwap();
// Called by the allocator when an allocation failed: every array of every
// level goes to disk (except the block being resized).  Reaching an array
// that is on disk allocates: like any allocation it may send the others
// there, so a reference to a record holds until the next allocation or the
// next reach of another array.
void FreeSomeMemory();

// Removes the files of reloads that a fatal error interrupted, so that no
// swap file outlives the program.
void DiscardPendingSwapIns();

// Where the records of an array lie now, for the rescue on a fatal error
// (which must not allocate): in memory (*block), or in a swap file (*file,
// also one whose reload was under way); both null when the array is empty.
void LocateLevelArray(const LevelArrayStore &array, const void **block, const char **file);
