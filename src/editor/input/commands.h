// The editor's commands: every key code (from the keyboard, from a click the
// loop translated, or from a pull-down menu) goes through DispatchKey.
#pragma once

#include <cstdint>

#include "core/core.h"
#include "editor/ops/selection.h"
#include "level/level.h"

struct EditSession;

// Carries out the command of key with the shift state altkey (bits 0-1
// Shift, 2 Ctrl, 3 Alt) on the edit session s (its Edit, Selected ...,
// and the EditMode); a key no command takes beeps.  May set s.Edit.Leave.
void DispatchKey(EditSession &s, uint16_t key, uint16_t altkey);
// What F7 runs: playing the level, which the edit installs when it starts
// (until then F7 only redraws).
void SetPlayCommand(void (*play)());

// The selection of mode `from` as the selection of mode `to`: Sectors to
// their LineDefs, LineDefs to their Vertices, LineDefs to the Sectors all
// of whose LineDefs are listed, Vertices to the LineDefs both of whose ends
// are listed; any other change gives the empty list.  A new list.
SelPtr ConvertSelection(const Level &level, int16_t from, int16_t to, SelPtr sel);
// Makes newmode the edit mode: the selection converted, the first object of
// the mode current, no drag, no box, no line drawing, a full redraw.
void ChangeEditMode(EditSession &s, int16_t newmode);

// Starts a drag (its reference point at the current Thing or Vertex, else
// at the pointer on the grid) or ends the running one (merging Vertices
// that now lie on others).
void ToggleDrag(EditSession &s);
// One step of a running drag: the selection follows the pointer on the
// grid, held back where it would leave the map's range.  True when it moved.
Bool DragStep(EditSession &s);

// Saves the level into a file the user names (F2); true when saved.
Bool SaveCommand(EditSession &s);
// Saves the level as another level (F3): the level chosen first (nothing
// happens when none is), then the file.
void SaveAsCommand(EditSession &s);

// ------------------------------------------------------ clicks as keys
// What a click stands for: a key code (0: none) with its shift state, and
// whether the loop first waits for the buttons' release (menu-bar buttons)
// or reads and drops one key (a click with both or the middle button).
struct ClickKey {
    uint16_t key = 0;
    uint16_t altkey = 0;
    Bool waitrelease = 0;
    Bool dropkey = 0;
};
// A left click on the menu bar at x (key 0: a place that only beeps).
ClickKey MenuBarClick(int x);
// The buttons over the map changed to `buttons`, with the shift state.
ClickKey MapClick(int16_t buttons, uint16_t shift);
