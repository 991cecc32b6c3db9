// Geometry of the map: the binary angle and the length of a vector, rotation
// and scaling of a point, and which LineDefs touch a box.
#pragma once

#include <cstdint>

#include "core/core.h"
#include "level/level.h"

// Binary angle: 65536 units per turn, 0 = east, 16384 = north.
uint16_t ComputeAngle(int dx, int dy);
// Rounded length (not cut to 16 bits: a vector between two far corners of a
// map is longer than 65535).
unsigned ComputeDist(int dx, int dy);
// Rotates (counter-clockwise, radians) about the map origin and scales.
void RotateAndScaleCoords(int16_t *x, int16_t *y, double angle, double scale);

// True when some part of LineDef n lies in the ordered box, edges included;
// false when one of its Vertices does not exist.  The arrays must be in
// memory (HeldInMemory); for loops over many LineDefs.
bool LineDefMeetsBox(const Level &level, int32_t n, int64_t x0, int64_t y0, int64_t x1, int64_t y1);
// True when some part of LineDef ldnum lies in the box (x0, y0)-(x1, y1),
// edges included; the box must be ordered (x0 <= x1, y0 <= y1).  The box
// may reach past the 16-bit range (the last BLOCKMAP blocks do).  A LineDef
// number or Vertex that does not exist counts as outside.
Bool IsLineDefInside(const Level &level, int16_t ldnum, int32_t x0, int32_t y0, int32_t x1, int32_t y1);
