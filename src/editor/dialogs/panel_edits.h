// Clicks on the scale box and on the object panel change what they show.
// Each returns 1 when an element was hit (also when its dialog was
// cancelled); the editor loop then waits for the button's release and
// redraws the screen.
#pragma once

#include <cstdint>

#include "core/core.h"

// A click on the scale box (scale, grid size, grid colour).
Bool ScaleBoxClick(int16_t buttons);
// A click on the object panel of the edit mode: changes the selection's
// objects (Selected), or the current object *curobj alone when nothing is
// selected; may set *curobj.
Bool PanelClick(int16_t buttons, int16_t *curobj);
