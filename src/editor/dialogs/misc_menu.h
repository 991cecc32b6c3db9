// The menus of operations: the misc operations on the selection, and the
// standard shapes.
#pragma once

#include <cstdint>

#include "level/level.h"
#include "editor/ops/op_result.h"
#include "editor/ops/selection.h"

void MiscOperations(Level &lv, int16_t x0, int16_t y0, int16_t objtype, SelPtr *list);

// Item `item` (1-based, as numbered in the menu of edit mode objtype) of the
// misc operations, on the selection *list, with its checks of the
// selection; the items that ask for numbers ask them (Esc: nothing done).
// What it did comes back, not shown; an item that needs an answer first
// returns its question when given none.
OpResult RunMiscOperation(Level &lv, int16_t objtype, SelPtr *list, int16_t item, OpAnswer answer);
// The standard shapes menu at (x0, y0), for the map point (xpos, ypos).
void InsertStandardObject(Level &lv, int16_t x0, int16_t y0, int16_t xpos, int16_t ypos);
