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
