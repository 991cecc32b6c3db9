// Rotation and scaling of the selection as the misc operations do it.
#pragma once

#include <cstdint>

#include "level/level.h"
#include "editor/ops/op_result.h"
#include "editor/ops/selection.h"

// Rotation by `degrees` and scaling by `percent` (refused at 0 %, and when a
// LineDef would be left without length: nothing changed).
OpResult MiscRotateAndScale(Level &lv, int16_t objtype, SelPtr list, int16_t degrees, int16_t percent);
