// Sector constructors: doors, lifts and stairs; aligning textures.  Each
// works on the level arrays only; refusals go through OpNotify (ask.h) and
// change nothing.
#pragma once

#include <cstdint>

#include "core/core.h"
#include "editor/selection.h"

// The Sector becomes a closed door between the two Sectors it joins (a
// question first when it joins more).
void MakeDoorFromSector(int16_t sector);
// The Sector becomes a lift that starts level with its highest neighbour;
// it keeps its own tag when it has one.  Refused when that would raise its
// floor above its ceiling.
void MakeLiftFromSector(int16_t sector);
// Asks the step height, then builds the stairs (BuildStairs): the front
// Sector of the list (in the editor's selection, the one chosen last) is the
// first step.  Fewer than 3 Sectors: a notice at (10, 100), without a beep.
// -1 when refused or cancelled, else the number of listed Sectors plus 1.
int16_t MakeStairsFromSectors(SelPtr sectors);
// The stairs with a given step height (1..20): each listed Sector after the
// front one rises by stepdif over the one before, from the lowest floor of
// the list (at most 999).  -1 when refused (fewer than 3 Sectors, a step
// past 32767).
int16_t BuildStairs(SelPtr sectors, int16_t stepdif);
int16_t GetTextureRefHeight(int16_t sidedef);
void AlignTextures(SelPtr *sdlist);
