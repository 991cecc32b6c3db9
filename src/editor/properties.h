// The object property editor and the editor's number dialogs.
#pragma once

#include <cstdint>

#include "core/core.h"
#include "editor/selection.h"

// The menus that change the selected objects of a kind (the first shown).
void EditObjectsInfo(int16_t x0, int16_t y0, int16_t objtype, SelPtr obj);
// An object number of the kind; -32768 after Esc.
int16_t InputObjectNumber(int16_t x0, int16_t y0, int16_t objtype, int16_t curobj);
// A reference to an object of the kind (-1 allowed with allownone); -32768 after Esc.
int16_t InputObjectXRef(int16_t x0, int16_t y0, int16_t objtype, Bool allownone, int16_t curobj);
// Two-number dialogs; true when ended by Enter with both values valid.
Bool Input2VertexNumbers(int16_t x0, int16_t y0, const char *prompt1, int16_t *v1, int16_t *v2);
Bool Input2Numbers(int16_t x0, int16_t y0, const char *name1, const char *name2, int16_t v1max, int16_t v2max,
                   int16_t *v1, int16_t *v2);
Bool Input2NumbersWCheck(int16_t x0, int16_t y0, const char *name1, const char *name2, int16_t v1min,
                         int16_t v2min, int16_t v1max, int16_t v2max, int16_t *v1, int16_t *v2);
