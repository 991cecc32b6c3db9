// The editor's number dialogs: object numbers, references and field values.
#pragma once

#include <cstdint>

#include "core/core.h"

// An object number of the kind; -32768 after Esc.
int16_t InputObjectNumber(int16_t x0, int16_t y0, int16_t objtype, int16_t curobj);
// A reference to an object of the kind (-1 allowed with allownone); -32768 after Esc.
int16_t InputObjectXRef(int16_t x0, int16_t y0, int16_t objtype, Bool allownone, int16_t curobj);
// Two-number dialogs; true when ended by Enter with both values valid (only
// then are *v1 and *v2 changed).
Bool Input2VertexNumbers(int16_t x0, int16_t y0, const char *prompt1, int16_t *v1, int16_t *v2);
Bool Input2Numbers(int16_t x0, int16_t y0, const char *name1, const char *name2, int16_t v1max, int16_t v2max,
                   int16_t *v1, int16_t *v2);
// Input2NumbersWCheck takes, besides values in its ranges, a value it was
// given (one the object holds) where it stands, as InputFieldValue does.
Bool Input2NumbersWCheck(int16_t x0, int16_t y0, const char *name1, const char *name2, int16_t v1min,
                         int16_t v2min, int16_t v1max, int16_t v2max, int16_t *v1, int16_t *v2);

// A number for a field of the selected objects, in minv..maxv, starting from
// *val (the first object's value).  A value the object already holds outside
// the range is shown as it is, and Enter on it unchanged keeps it.  1 with
// *val set after Enter; 0 after Esc, *val untouched.  The box and prompt are
// those of InputIntegerValue.
Bool InputFieldValue(int16_t x0, int16_t y0, int16_t minv, int16_t maxv, int16_t *val);
