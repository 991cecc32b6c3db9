// Standard shapes: rectangles and regular polygons of new LineDefs, or of
// Vertices alone.
#pragma once

#include <cstdint>

#include "level/level.h"
#include "core/core.h"
#include "editor/ops/op_result.h"

void InsertPolygonVertices(Level &lv, int16_t centerx, int16_t centery, int16_t sides, int16_t radius);

// A rectangle width x height (each raised to 8) or a regular polygon of
// `sides` corners (raised to 3) and `radius` (raised to 8) around (xpos,
// ypos): a pillar of the Sector there, or a new Sector when the point is in
// none.  When refused (corners that meet or leave -32768..32767, a level
// full) nothing changed.
OpResult InsertRectangle(Level &lv, int16_t xpos, int16_t ypos, int16_t width, int16_t height);
OpResult InsertPolygon(Level &lv, int16_t xpos, int16_t ypos, int16_t sides, int16_t radius);
