// Surgery on the map's topology: flipping LineDefs, deleting a Vertex and
// joining its LineDefs, merging Vertices, splitting LineDefs, and splitting a
// Sector along a new LineDef.  Refusals go through OpNotify (ask.h) and change
// nothing; none of these ever makes a LineDef of no length.
#pragma once

#include <cstdint>

#include "editor/selection.h"
#include "level/levels.h"

// The smallest tag >= 1 that no LineDef and no Sector uses (-1 when all of
// 1..32767 are taken).
int16_t FindFreeTag();

// Exchanges the SideDefs of each listed LineDef, and with swapvertices its
// start and end too (it then points the other way, each SideDef on its side
// of the map).  A LineDef with one SideDef keeps it as its first.
void FlipLineDefs(SelPtr obj, Bool swapvertices);

// For each listed Vertex, front first: when it ends one LineDef and starts
// another, the first is extended over the second, which is deleted with the
// Vertex; later numbers of the list are lowered so they keep naming the same
// Vertices.  Any other Vertex is reported and left alone.  Returns the number
// of Vertices deleted.
int32_t DeleteVerticesJoinLineDefs(SelPtr obj);

// Merges the listed Vertices into the one at the front: LineDefs move their
// ends to it, those between two merged Vertices go.  Consumes the list.
// Returns 1, or 0 when fewer than two Vertices were listed or a LineDef
// would join two Vertices at one point (the user is told).
Bool MergeVertices(SelPtr *list);

// After a drag: each listed Vertex that now lies on another Vertex is merged
// into it, after one question (none in Expert mode); the list then names the
// surviving Vertices.  Returns 1 when some listed Vertex shared its position.
Bool CheckMergedVertices(SelPtr *list);

// Splits each listed LineDef at its midpoint (rounded down to multiples of
// 8): a new Vertex, and a copy of the LineDef with copies of its SideDefs for
// the second half.  Refuses all when one is too short to split.  Returns the
// number of LineDefs split.
int32_t SplitLineDefs(SelPtr obj);

// Divides the Sector that holds the midpoint between the two Vertices by a
// new two-sided LineDef from vertex1 to vertex2; the part to its left (the
// boundary walked from vertex1 with the Sector on the right) becomes a new
// Sector with the same properties.  Returns 1, or 0 when refused.
Bool SplitSector(int16_t vertex1, int16_t vertex2);

// Splits both LineDefs and then their common Sector between the two new
// Vertices.  Returns 1, or 0 when refused; the level is then as it was.
Bool SplitLineDefsAndSector(int16_t linedef1, int16_t linedef2);

// The Sector on one side of a LineDef (firstside 1: the side of sidedef1,
// its right; 0: the other), found by a ray from its midpoint; -1 if none.
int16_t GetOppositeSector(int16_t ld1, Bool firstside);
