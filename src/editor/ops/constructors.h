// Sector constructors: doors, lifts and stairs; aligning textures.  Each
// works on the level arrays only; refusals come back as the result's
// notices and change nothing.
#pragma once

#include <cstdint>

#include "level/level.h"
#include "core/core.h"
#include "editor/ops/op_result.h"
#include "editor/ops/selection.h"

// The Sector becomes a closed door between the two Sectors it joins; when it
// joins more, it asks first (without an answer nothing changes; No: nothing
// is made).
OpResult MakeDoorFromSector(Level &lv, int16_t sector, OpAnswer answer);
// The Sector becomes a lift that starts level with its highest neighbour;
// it keeps its own tag when it has one.  Refused when that would raise its
// floor above its ceiling.
OpResult MakeLiftFromSector(Level &lv, int16_t sector);
// The refusal of stairs from fewer than 3 Sectors: a notice at (10, 100),
// without a beep.
OpResult TooFewStairs();
// The stairs with a given step height (1..20): each listed Sector after the
// front one (in the editor's selection, the one chosen last) rises by
// stepdif over the one before, from the lowest floor of the list (at most
// 999).  Refused with fewer than 3 Sectors or a step past 32767; count: the
// number of listed Sectors plus 1.
OpResult BuildStairs(Level &lv, SelPtr sectors, int16_t stepdif);
int16_t GetTextureRefHeight(const Level &lv, int16_t sidedef);
void AlignTextures(Level &lv, SelPtr *sdlist);
