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

// Appends one object of the kind: a copy of object copyfrom (>= 0), or the
// defaults (-1; -2 for a SideDef with all textures "-").  A Vertex lies at
// (xpos, ypos) rounded down to multiples of 8.  The new object's number is
// the kind's count minus 1.
void InsertObject(int16_t objtype, int16_t copyfrom, int16_t xpos, int16_t ypos);
