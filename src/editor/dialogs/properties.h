// The object property editor.
#pragma once

#include <cstdint>

#include "core/core.h"
#include "editor/ops/selection.h"

// The menus that change the selected objects of a kind (the first shown).
void EditObjectsInfo(int16_t x0, int16_t y0, int16_t objtype, SelPtr obj);
