// Moving, rotating and scaling objects, and the map position that stands for
// an object.  Geometry always changes through the Vertices: LineDefs and
// Sectors move the Vertices they use, each once.
#pragma once

#include <cstdint>

#include "editor/selection.h"
#include "level/levels.h"

// v snapped to the nearest multiple of grid (halfway goes up), kept inside
// -32768..32767 (v is clamped first; a multiple past the edge is taken one
// step inward).  grid <= 0 snaps nothing; any positive grid works, a power
// of two as well as another value.
int32_t SnapToGrid(int32_t v, int16_t grid);

// Drags objects: with a null obj, only sets the drag reference point to
// (newx, newy) snapped to grid, and returns 1.  Otherwise moves the objects
// by the distance from the reference point to the snapped target, makes the
// target the new reference point and returns 1; returns 0 without a change
// when that distance is zero, or when an object would leave the 16-bit range
// (the user is told).
int MoveObjectsToCoords(int16_t objtype, SelPtr obj, int32_t newx, int32_t newy, int16_t grid);

// Rotates the objects counter-clockwise by angle (radians) about their centre
// (the rounded mean of the distinct positions) and scales their distances
// from it by scale; moved Vertices land on multiples of 8.  Returns 1, or 0
// when nothing was listed or a result would leave the 16-bit range (then
// nothing changes and the user is told).
Bool RotateAndScaleObjects(int16_t objtype, SelPtr obj, double angle, double scale);

// Writes the map position of an object to *xpos, *ypos: a Thing's or
// Vertex's own, a LineDef's midpoint, a SideDef's LineDef's midpoint, the
// mean of a Sector's LineDef ends (the centre of the map bounds for a SideDef
// or Sector without LineDefs).  Returns 0 and writes nothing for another kind
// or a number out of range.
Bool GetObjectCoords(int16_t objtype, int16_t objnum, int16_t *xpos, int16_t *ypos);
