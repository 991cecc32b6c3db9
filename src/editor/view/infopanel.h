// The object info panel along the right edge of the editing screen, and two
// menu builders of the property editor.
#pragma once

#include <cstdint>

#include "core/core.h"
#include "editor/session/session.h"
#include "level/level.h"

// Draws the panel for the edit mode and object (-1: no object under the pointer).
void DisplayObjectInfo(const EditSession &s, int16_t objtype, int16_t objnum);
// One SideDef block of the LineDef panel (First: 1 for the first side).
void DisplaySideDef(const Level &level, int16_t objnum, int16_t sd, Bool First, int16_t y, int16_t s1, int16_t s2);
// Numbered menus of Thing types / LineDef types (the type numbers follow the
// title, ended by a negative number); the chosen type, or -1.
int16_t DisplayThingsMenu(int16_t x0, int16_t y0, const char *menutitle, ...);
int16_t DisplayLineDefTypeMenu(int16_t x0, int16_t y0, const char *menutitle, ...);
