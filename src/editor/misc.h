// Standard shapes, the misc operations menu and preferences.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/core.h"
#include "editor/selection.h"

void InsertStandardObject(int16_t x0, int16_t y0, int16_t xpos, int16_t ypos);
void InsertPolygonVertices(int16_t centerx, int16_t centery, int16_t sides, int16_t radius);
void MiscOperations(int16_t x0, int16_t y0, int16_t objtype, SelPtr *list);
void Preferences(int16_t x0, int16_t y0);

// Tells the user, once per program run, which default textures (wall,
// floor, ceiling, door, stairs) are not in the loaded texture and flat
// lists, and how to set them.  Nothing when the lists are not loaded.
void WarnMissingDefaultTextures();

// ------------------------------------------------------------------ cores

// A rectangle width x height (each raised to 8) or a regular polygon of
// `sides` corners (raised to 3) and `radius` (raised to 8) around (xpos,
// ypos): a pillar of the Sector there, or a new Sector when the point is in
// none.  0 when refused (corners that meet or leave -32768..32767, a level
// full): nothing changed.
Bool InsertRectangle(int16_t xpos, int16_t ypos, int16_t width, int16_t height);
Bool InsertPolygon(int16_t xpos, int16_t ypos, int16_t sides, int16_t radius);

// Item `item` (1-based, as numbered in the menu of edit mode objtype) of the
// misc operations, on the selection *list, with its checks of the
// selection; the items that ask for numbers ask them.
void RunMiscOperation(int16_t objtype, SelPtr *list, int16_t item);
// Rotation by `degrees` and scaling by `percent` (refused at 0 %, and when a
// LineDef would be left without length: nothing changed).  1 when done.
Bool MiscRotateAndScale(int16_t objtype, SelPtr list, int16_t degrees, int16_t percent);

// One default texture the options name: what it is, its option in the
// configuration file, its value, and whether it is a flat.
struct DefaultTexture {
    const char *what, *option;
    char **value;
    bool flat;
};
// The seven defaults of the preferences, in their order.
const std::vector<DefaultTexture> &DefaultTextures();
// The defaults whose names are not in the loaded lists.
std::vector<DefaultTexture> MissingDefaultTextures();
// Sets a default texture to a copy of name (at most 8 characters), leaving
// the other defaults as they are.
void SetDefaultTexture(char **which, const char *name);
