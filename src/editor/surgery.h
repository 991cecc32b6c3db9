// Surgery on the map's topology: flipping LineDefs, deleting a Vertex and
// joining its LineDefs, merging Vertices, splitting LineDefs, and splitting a
// Sector along a new LineDef.  Refusals go through OpNotify (ask.h) and change
// nothing; none of these ever makes a LineDef of no length.
#pragma once

#include <cstdint>

#include "editor/selection.h"
#include "level/levels.h"

// The smallest tag >= 1 that no LineDef and no Sector uses (-1 when none is left).
int16_t FindFreeTag();

// Exchanges the listed LineDefs' SideDefs, with swapvertices their ends too; a
// LineDef with one SideDef keeps it as its first.
void FlipLineDefs(SelPtr obj, Bool swapvertices);

// Deletes each listed Vertex that ends one LineDef and starts another, joining the
// two (later list numbers follow); others are reported.  Returns the number deleted.
int32_t DeleteVerticesJoinLineDefs(SelPtr obj);

// Merges the listed Vertices into the front one (LineDefs between them go);
// consumes the list.  0 when refused (fewer than two, a LineDef of no length).
Bool MergeVertices(SelPtr *list);

// Merges each listed Vertex that lies on another into it (after one question) and
// makes the list name the survivors; 1 when some listed Vertex shared a position.
Bool CheckMergedVertices(SelPtr *list);

// Splits each listed LineDef at its midpoint (a new Vertex, a copy with copied
// SideDefs); refuses all if one is too short.  Returns the number split.
int32_t SplitLineDefs(SelPtr obj);

// Divides the Sector between the two Vertices by a new LineDef vertex1 -> vertex2;
// the part on its left becomes a copy of the Sector.  0 when refused.
Bool SplitSector(int16_t vertex1, int16_t vertex2);

// Splits both LineDefs and their common Sector between the new Vertices; 0 when
// refused, the level then as it was.
Bool SplitLineDefsAndSector(int16_t linedef1, int16_t linedef2);

// The Sector on one side of a LineDef (firstside 1: sidedef1's), by a ray from its
// midpoint; -1 if none.
int16_t GetOppositeSector(int16_t ld1, Bool firstside);
