// Object operations: inserting, deleting and copying level objects.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <utility>

#include "editor/ops/op_result.h"
#include "editor/ops/selection.h"
#include "level/levels.h"


// Writes a texture name into an 8-character name field of a SideDef or
// Sector (NUL-padded, not terminated when all 8 are used; null is "").
void SetTextureName(char *field, const char *name);

// Appends a copy of object copyfrom, or one with the defaults (-1; -2: a SideDef
// all "-"), at (xpos, ypos) for a Thing or Vertex; refused when the kind is
// full (a notice) or has no objects (a beep).
OpResult InsertObject(Level &lv, int16_t objtype, int16_t copyfrom, int16_t xpos, int16_t ypos);

// DeleteObjects of a list holding objnum.
int32_t DeleteObject(Level &lv, int16_t objtype, int16_t objnum);
// Deletes the listed objects with their dependants (a Vertex's LineDefs, a LineDef's
// unshared SideDefs, a Sector's SideDefs), renumbering the rest; consumes the
// list and returns how many were deleted (a kind without objects: 0).
int32_t DeleteObjects(Level &lv, int16_t objtype, SelPtr *list);
// Copies the listed objects in place (LineDefs with their Vertices, Sectors with
// their LineDefs and SideDefs) and makes the list name the copies; refused
// (changing nothing) when nothing is listed or the level has no room.
// A LineDef between a copied Sector and one that is not copied becomes a wall
// of the copy: one-sided, impassable, its middle texture the upper or lower
// texture of the side kept (else the default wall texture).
OpResult CopyObjects(Level &lv, int16_t objtype, SelPtr obj);

// Whether the level can take `more` objects of the kind: refused with a
// notice when it cannot.
OpResult RoomForObjects(Level &lv, int16_t objtype, int32_t more);
// The same for several kinds, the first refusal in order.
OpResult RoomForObjects(Level &lv, std::initializer_list<std::pair<int16_t, int32_t>> needs);
