// The map editor's state: what is edited and how.  These values carry over
// from one level edit to the next.
#pragma once

#include <cstdint>

#include "core/core.h"
#include "editor/selection.h"

extern int16_t EditMode;       // the object kind edited: KIND_THING, _LINEDEF, _VERTEX or _SECTOR
extern int16_t GridScale;      // grid spacing in map units, 0 = none; also the snap size
extern Bool HideGrid;          // grid drawing switched off
extern int16_t MoveSpeed;      // 1 or 20: keyboard pointer step, edge-scroll speed factor
extern Bool EditType;          // line drawing: the current object stops following the pointer
extern Bool DragObject;        // a drag is running
extern Bool StretchSelBox;     // a selection box is being stretched
extern Bool Moving;            // the map is being edge-scrolled
extern int16_t pickupwait;     // pick-up delay in loop cycles, -1 = off
extern SelPtr Selected;        // the marked objects of the edit mode's kind
extern char WorkFilename[260]; // the file name shown in the status bar
