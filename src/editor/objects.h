// Object operations: inserting, deleting and copying level objects, and the
// default textures and heights that new objects take.
#pragma once

#include <cstdint>

#include "level/levels.h"

extern char *DefaultWallTexture;
extern char *DefaultLowerTexture;
extern char *DefaultUpperTexture;
extern char *DefaultFloorTexture;
extern char *DefaultCeilingTexture;
extern char *DefaultDoorFaceTexture;
extern char *DefaultDoorTrackTexture;
extern char *DefaultStairFaceTexture;
extern char *DefaultStairSideTexture;
extern int16_t DefaultFloorHeight;
extern int16_t DefaultCeilingHeight;
extern int16_t DefaultStairHeight;

// True when some part of LineDef ldnum lies in the box (x0, y0)-(x1, y1),
// edges included; the box must be ordered (x0 <= x1, y0 <= y1).  The box
// may reach past the 16-bit range (the last BLOCKMAP blocks do).
Bool IsLineDefInside(int16_t ldnum, int32_t x0, int32_t y0, int32_t x1, int32_t y1);
// Appends one object of the kind: a copy of object copyfrom (>= 0), or the
// defaults (-1; -2 for a SideDef with all textures "-").  A Vertex lies at
// (xpos, ypos) rounded down to multiples of 8.  The new object's number is
// the kind's count minus 1.
void InsertObject(int16_t objtype, int16_t copyfrom, int16_t xpos, int16_t ypos);
