// Building geometry from the editor: the Insert command and the line-drawing
// step of the mark command.
#pragma once

#include <cstdint>

// The Insert key's work for the edit mode and the selection (Selected):
// joining the selected Vertices, a new Sector from the selected LineDefs, or
// one new object at the pointer.  altkey is the shift state read with the
// key; *curobj is the current object, which the command may change.
void InsertCommand(int16_t altkey, int16_t *curobj);
// The line-drawing step after a mark in Vertexes mode with EditType set:
// joins the selected Vertices; *curobj may change.
void LineDrawingMark(int16_t *curobj);
