// The swap store: level arrays written to temporary files when memory runs
// short, and read back when code declares them needed.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/core.h"

// The name of the swap file of an array, or "..." while it is not swapped out.
using SwapHandle = char[128];

extern Bool NeedThings, NeedLineDefs, NeedSideDefs, NeedVertexes, NeedSectors;
extern SwapHandle ThingsH, LineDefsH, SideDefsH, VertexesH, SectorsH;

// Base-name prefix of every swap file.
constexpr const char SWAP_PREFIX[] = "{RIX}";

// Marks every array as not swapped out, and makes the allocator call
// FreeSomeMemory when memory runs short (UseSwapStore).
void InitSwap();
// Makes the allocator call FreeSomeMemory before its retry (the level
// reader does this too, so that any program with a level can swap).
void UseSwapStore();
// Declares the arrays needed from now on: object kinds ended by 0 (any value
// <= 0 ends the list).  Kinds other than the five level arrays are ignored.
void ObjectsNeeded(int objtype, ...);
void SwapInObjects();
// Reads a swapped-out array back into a new block and removes its file;
// null when the handle names no file.
void *SwapIn(char *handle, std::size_t size);
// Writes the block to a new swap file named in handle and releases it.
void SwapOut(void *ptr, char *handle, std::size_t size);
// Called by the allocator when an allocation failed: every level array goes
// to disk, the needed ones come back into fresh blocks.
void FreeSomeMemory();

// Forgets a swapped-out array without reading it back: its file is removed
// and the handle reads "..." again.  Nothing happens when it is in memory.
void DiscardSwap(char *handle);
// Removes the files of reloads that a fatal error interrupted (the handle was
// already "..." then), so that no swap file outlives the program.
void DiscardPendingSwapIns();

// Where the records of the level array of a kind lie now, for the rescue on
// a fatal error (which must not allocate): in memory (*block), or in a swap
// file (*file, also one whose reload was under way); both null when the
// array is absent.
void LocateLevelArray(int16_t kind, const void **block, const char **file);
