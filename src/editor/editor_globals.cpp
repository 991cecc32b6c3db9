// The map editor's state.
#include "editor/editor.h"

#include "level/levels.h"

// Starting values: Vertex mode, no grid, the fast step of 20, no pick-up delay and no selection.
int16_t EditMode = KIND_VERTEX;
int16_t GridScale = 0;
Bool HideGrid = 0;
int16_t MoveSpeed = 20;
Bool EditType = 0;
Bool DragObject = 0;
Bool StretchSelBox = 0;
Bool Moving = 0;
int16_t pickupwait = -1;
SelPtr Selected = nullptr;
char WorkFilename[4096] = "";
