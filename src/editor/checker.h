// The level checker: statistics, Sector closure, cross-references with
// repairs, missing textures, texture names.
#pragma once

#include <cstdint>

#include "core/core.h"

void CheckLevel(int16_t x0, int16_t y0);
void Statistics(int16_t x0, int16_t y0);
// A fault dialog; true when the user pressed Esc (wants to see the object).
Bool CheckFailed(int16_t x0, int16_t y0, const char *prompt1, const char *prompt2, Bool fatal);
void CheckSectors();
void CheckCrossReferences();
void CheckTextures();
void CheckTextureNames();
// True when name equals an entry, over at most 8 characters, in any case.
Bool IsTextureNameInList(const char *name, char **list, int16_t numelems);
