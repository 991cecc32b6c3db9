// Object operations: inserting, deleting and copying level objects, and the
// default textures and heights that new objects take.
#pragma once

#include <cstdint>

#include "editor/selection.h"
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
// defaults (-1; -2 for a SideDef with all textures "-").  A Thing or Vertex
// lies at (xpos, ypos), a Vertex rounded down to multiples of 8.  The new
// object's number is the kind's count minus 1.  Returns 1, or 0 when the
// kind is full (32767; the user is told) or has no objects (a Beep).
Bool InsertObject(int16_t objtype, int16_t copyfrom, int16_t xpos, int16_t ypos);

// Deletes one object with what depends on it; as DeleteObjects.
int32_t DeleteObject(int16_t objtype, int16_t objnum);
// Deletes the objects of *list (numbers before the call) with what depends on
// them: a Vertex takes its LineDefs, a LineDef its SideDefs that no other
// LineDef uses, a Sector its SideDefs (their LineDefs stay, with -1 there);
// later objects and every reference to them are renumbered.  Consumes the
// list and returns the number of objects of the kind deleted.  A kind without
// objects only Beeps and leaves the list alone.
int32_t DeleteObjects(int16_t objtype, SelPtr *list);
// Copies the objects of obj where they lie and makes the list name the
// copies: LineDefs with their own Vertices (shared ones copied once), Sectors
// with their LineDefs, Vertices and SideDefs (a side toward a Sector that is
// not copied keeps facing it).  Returns 1, or 0 when nothing was copied or
// the copies would pass 32767 objects of a kind (the user is told).
Bool CopyObjects(int16_t objtype, SelPtr obj);

// 1 when the level can take `more` objects of the kind; otherwise the user is
// told and the result is 0.
Bool RoomForObjects(int16_t objtype, int32_t more);
