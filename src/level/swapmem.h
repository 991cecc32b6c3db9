// The swap store: level arrays written to temporary files when memory runs
// short, and read back when code declares them needed.
#pragma once

#include <cstdint>

#include "shell/zovek.h"

// The name of the swap file of an array, or "..." while it is in memory.
using SwapHandle = char[128];

extern Bool NeedThings, NeedLineDefs, NeedSideDefs, NeedVertexes, NeedSectors;
extern SwapHandle ThingsH, LineDefsH, SideDefsH, VertexesH, SectorsH;

void InitSwap();
// Declares the arrays needed from now on: object kinds ended by 0.
void ObjectsNeeded(int objtype, ...);
void SwapInObjects();
void *SwapIn(char *handle, std::size_t size);
void SwapOut(void *ptr, char *handle, std::size_t size);
void FreeSomeMemory();
