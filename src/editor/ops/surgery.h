// Surgery on the map's topology: flipping LineDefs, deleting a Vertex and
// joining its LineDefs, merging Vertices, splitting LineDefs, and splitting a
// Sector along a new LineDef.  Refusals come back as the result's notices and
// change nothing; none of these ever makes a LineDef of no length.
#pragma once

#include <cstdint>

#include "editor/ops/op_result.h"
#include "editor/ops/selection.h"
#include "level/levels.h"

// The smallest tag >= 1 that no LineDef and no Sector uses (-1 when none is left).
int16_t FindFreeTag(const Level &lv);

// Exchanges the listed LineDefs' SideDefs, with swapvertices their ends too; a
// LineDef with one SideDef keeps it as its first.
void FlipLineDefs(Level &lv, SelPtr obj, Bool swapvertices);

// Deletes each listed Vertex that ends one LineDef and starts another, joining the
// two (later list numbers follow); others are reported.  count: the number deleted.
OpResult DeleteVerticesJoinLineDefs(Level &lv, SelPtr obj);

// Merges the listed Vertices into the front one (LineDefs between them go);
// consumes the list.  Refused with fewer than two or when a LineDef would have
// no length.
OpResult MergeVertices(Level &lv, SelPtr *list);

// Merges each listed Vertex that lies on another into it and makes the list
// name the survivors.  Without an answer it asks first, when there is
// something to merge (nothing changed); with No it merges nothing.  count 1
// when some listed Vertex shared a position.
OpResult CheckMergedVertices(Level &lv, SelPtr *list, OpAnswer answer);

// Splits each listed LineDef at its midpoint (a new Vertex, a copy with copied
// SideDefs); refuses all if one is too short.  count: the number split.
OpResult SplitLineDefs(Level &lv, SelPtr obj);

// Divides the Sector between the two Vertices by a new LineDef vertex1 -> vertex2;
// the part on its left becomes a copy of the Sector.
OpResult SplitSector(Level &lv, int16_t vertex1, int16_t vertex2);

// Splits both LineDefs and their common Sector between the new Vertices; when
// refused the level is as it was.
OpResult SplitLineDefsAndSector(Level &lv, int16_t linedef1, int16_t linedef2);

// The Sector on one side of a LineDef (firstside 1: sidedef1's), by a ray from its
// midpoint; -1 if none.
int16_t GetOppositeSector(const Level &lv, int16_t ld1, Bool firstside);
