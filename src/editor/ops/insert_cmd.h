// Building geometry from the editor: the Insert command and the line-drawing
// step of the mark command.
#pragma once

#include <cstdint>

#include "core/core.h"
#include "editor/ops/op_result.h"
#include "editor/ops/selection.h"
#include "level/level.h"

struct EditSession;

// The Insert key's work on the session, for the edit mode and the selection
// (Selected):
// joining the selected Vertices, a new Sector from the selected LineDefs, or
// one new object at the pointer.  altkey is the shift state read with the
// key; *curobj is the current object, which the command may change.  A new
// Sector from an outline that is not closed asks first (given no answer, it
// returns the question and changes nothing).  What it did comes back, not
// shown.
OpResult InsertCommand(EditSession &s, int16_t altkey, int16_t *curobj, OpAnswer answer);
// The line-drawing step after a mark in Vertexes mode with EditType set:
// joins the selected Vertices; *curobj may change.
OpResult LineDrawingMark(EditSession &s, int16_t *curobj);

// 0 when a line between the two points would divide Sector SectorNo (each
// point is the start of a different LineDef with a side on it), else 1.
Bool ShouldWeNotSplit(const Level &lv, int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t SectorNo);
// 1 when a LineDef of the list other than the one of node cur starts or
// ends at vertex.
Bool LineDefHooked(const Level &lv, SelPtr list, SelPtr cur, int16_t vertex);
