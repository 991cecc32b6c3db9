// Moving, rotating and scaling objects, and the map position that stands for
// an object.  Geometry always changes through the Vertices: LineDefs and
// Sectors move the Vertices they use, each once.
#pragma once

#include <cstdint>

#include "editor/ops/op_result.h"
#include "editor/ops/selection.h"
#include "level/levels.h"

// v snapped to the nearest multiple of grid (halfway up; grid <= 0: none), any grid
// value, the result kept inside -32768..32767.
int32_t SnapToGrid(int32_t v, int16_t grid);

// Null obj: sets the drag reference point (refx, refy) to the snapped (newx, newy).  Else moves
// the objects by reference-to-target; not ok when there is no distance (no
// notice) or a position would leave the map's range (a notice, nothing moved).
OpResult MoveObjectsToCoords(Level &lv, int32_t &refx, int32_t &refy, int16_t objtype, SelPtr obj, int32_t newx,
                             int32_t newy, int16_t grid);

// Rotates (counter-clockwise, radians) and scales the objects about their centre;
// Vertices land on multiples of 8.  Not ok when nothing is listed, or out of
// range (a notice, nothing changed).
OpResult RotateAndScaleObjects(Level &lv, int16_t objtype, SelPtr obj, double angle, double scale);

// The map position that stands for an object (a LineDef's midpoint, a Sector's mean
// of LineDef ends ...); 0 and nothing written for another kind or number.
Bool GetObjectCoords(const Level &lv, int16_t objtype, int16_t objnum, int16_t *xpos, int16_t *ypos);
