// The misc operations menu and its operations on the selection.
#pragma once

#include <cstdint>

#include "core/core.h"
#include "editor/selection.h"

void MiscOperations(int16_t x0, int16_t y0, int16_t objtype, SelPtr *list);

// Item `item` (1-based, as numbered in the menu of edit mode objtype) of the
// misc operations, on the selection *list, with its checks of the
// selection; the items that ask for numbers ask them.
void RunMiscOperation(int16_t objtype, SelPtr *list, int16_t item);
// Rotation by `degrees` and scaling by `percent` (refused at 0 %, and when a
// LineDef would be left without length: nothing changed).  1 when done.
Bool MiscRotateAndScale(int16_t objtype, SelPtr list, int16_t degrees, int16_t percent);
