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
extern char WorkFilename[4096]; // the file name shown in the status bar

// ------------------------------------------------------ one run of the loop
// What the editor loop and its commands work with while one level is
// edited.  Everything here starts afresh with each edit (ResetEditState).
struct EditState {
    int16_t episode = 0, mission = 0;  // the level edited (Save As may change it)
    Bool NewLevel = 0;                 // CREATE: the level is new, its geometry too (until its first save)
    Bool Recovered = 0;                // the level was read from its recovery file: it counts as changed
    Bool RecoveredMap = 0;             // ... and its geometry differs from the saved level's
    int16_t CurObject = -1;            // the object under the pointer, highlighted
    int16_t OldObject = -1;            // the current object of the cycle before
    int16_t WaitObject = -1;           // the candidate waiting out the pick-up delay
    uint32_t WaitSince = 0;            // when it became the candidate (ms)
    Bool RedrawMap = 0;                // the map is to be redrawn
    Bool RedrawObj = 0;                // the highlight and panel are to be redrawn
    int16_t buttons = 0, oldbuttons = 0;  // mouse buttons of this and the last cycle
    int32_t SelBoxX = 0, SelBoxY = 0;  // map corner where the selection box started
    Bool FirstTimeIn = 1;              // a full redraw is due when the pointer next rests off the map
    Bool Leave = 0;                    // a command ends the loop
    uint32_t LastScroll = 0;           // when the map last scrolled at an edge (ms)
    int wheel = 0;                     // wheel steps not yet turned into zooms
    int32_t DragRefX = 0, DragRefY = 0;  // where the last step of the drag ended (snapped)
};
extern EditState Edit;

// Starts the state of a new edit: EditState afresh, and no drag, no box, no
// line drawing, no scrolling; the status boxes drawn anew.
void ResetEditState();

// The edit loop of one level (returns when the user leaves the editor).
void EditorLoop(int16_t episode, int16_t mission);
// The start of an edit of the level in memory, as the loop makes it: the
// state afresh, the options in force (scale, grid, pick-up delay), the view
// centred on the map, an empty selection, no changes.
void StartEdit(int16_t episode, int16_t mission);
// Chooses a level from the master directory's level markers (ExMy and
// MAPxx), starting at E<episode>M<mission> (each raised to at least 1), or
// at MAPxx for episode 0 on Doom II or with a mission given; both 0 when
// cancelled or when the chosen name is no level's.
void SelectLevel(int16_t *episode, int16_t *mission);
