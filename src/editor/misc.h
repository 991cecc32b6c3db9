// Standard shapes, the misc operations menu and preferences.
#pragma once

#include <cstdint>

#include "core/core.h"
#include "editor/selection.h"

void InsertStandardObject(int16_t x0, int16_t y0, int16_t xpos, int16_t ypos);
void InsertPolygonVertices(int16_t centerx, int16_t centery, int16_t sides, int16_t radius);
void MiscOperations(int16_t x0, int16_t y0, int16_t objtype, SelPtr *list);
void Preferences(int16_t x0, int16_t y0);
