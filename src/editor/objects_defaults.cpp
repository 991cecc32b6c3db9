// Default textures and heights for new objects (set by the options table and
// the preferences).
#include "editor/objects.h"

char *DefaultWallTexture = const_cast<char *>("CSTLRCK");
char *DefaultLowerTexture = const_cast<char *>("CSTLRCK");
char *DefaultUpperTexture = const_cast<char *>("CSTLRCK");
char *DefaultFloorTexture = const_cast<char *>("FLAT503");
char *DefaultCeilingTexture = const_cast<char *>("FLAT504");
char *DefaultDoorFaceTexture = const_cast<char *>("DOORSTON");
char *DefaultDoorTrackTexture = const_cast<char *>("CSTLRCK");
char *DefaultStairFaceTexture = const_cast<char *>("CSTLRCK");
char *DefaultStairSideTexture = const_cast<char *>("CSTLRCK");
int16_t DefaultFloorHeight = 0;
int16_t DefaultCeilingHeight = 200;
int16_t DefaultStairHeight = 16;
