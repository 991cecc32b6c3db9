// The preferences dialog and the default textures it sets.
#pragma once

#include <cstdint>
#include <vector>

void Preferences(int16_t x0, int16_t y0);

// Tells the user, once per program run, which default textures (wall,
// floor, ceiling, door, stairs) are not in the loaded texture and flat
// lists, and how to set them.  Nothing when the lists are not loaded.
void WarnMissingDefaultTextures();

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
