// The mouse and the program's own painted pointer, which also serves as the
// keyboard cursor.  Visibility is one flag, not a counter.
#pragma once

#include <cstdint>

#include "core/core.h"
#include "gfx/gfx.h"


// The screen rectangle, edges included, over which the pointer's shades
// show the shift keys held (the editor's map area; it sets the rectangle).
// Outside it, or while none is set, the pointer has its plain shades.
void SetPointerShadeArea(int x0, int y0, int x1, int y1);
void ClearPointerShadeArea();

void CheckMouseDriver();
// Allocates the save buffer of the 10 x 16 pointer rectangle and shows the
// pointer.
void OpenMouse();
void ShowMousePointer();
void HideMousePointer();
// Repaints the pointer at (x, y) when position or shift state changed, or
// ForceShow is set; nothing while the pointer is hidden.
void MouseMoved(int x, int y);
// Position and button mask (1 left, 2 right, 4 middle); each may be null.
void GetMouseCoords(int16_t *x, int16_t *y, int16_t *buttons);
// 1 when the mouse position lies in the rectangle, edges included.
Bool InBox(int x1, int y1, int x2, int y2);
void SetMouseCoords(int x, int y);
void ResetMouseLimits();
// Returns when no button is held, keeping the pointer on the mouse meanwhile.
void WaitForReset();
