// How Doom's Things look in the 3D view (freedoom1.wad and freedoom2.wad
// use Doom's Thing types and sprite names), for views of Doom levels.
#pragma once

#include "view3d/view_level.h"

namespace view3d {

// The sprite of a Doom Thing type; no sprite for player and deathmatch
// starts, for the invisible types and for types Doom does not have.
ThingLook DoomThingLook(const Thing &t);

// Whether a Doom Thing type is a monster.
bool IsDoomMonster(int16_t type);

} // namespace view3d
