// Sector constructors: doors, lifts and stairs; aligning textures.
#pragma once

#include <cstdint>

#include "core/core.h"
#include "editor/selection.h"

void MakeDoorFromSector(int16_t sector);
void MakeLiftFromSector(int16_t sector);
// -1 when refused, else the number of listed Sectors plus 1.
int16_t MakeStairsFromSectors(SelPtr sectors);
int16_t GetTextureRefHeight(int16_t sidedef);
void AlignTextures(SelPtr *sdlist);
