// The loop of one edit and its start.  The state of an edit is its session
// (editor/session/session.h).
#pragma once

#include <cstdint>

// Starts the state of a new edit: EditState afresh, and no drag, no box, no
// line drawing, no scrolling; the status boxes drawn anew.
void ResetEditState();

// The edit loop of one level (returns when the user leaves the editor).
void EditorLoop(int16_t episode, int16_t mission);
// The start of an edit of the level in memory, as the loop makes it: the
// state afresh, the options in force (scale, grid, pick-up delay), the view
// centred on the map, an empty selection, no changes.
void StartEdit(int16_t episode, int16_t mission);
