// The preferences dialog and the default textures it sets.
#pragma once

#include <cstdint>
#include <vector>

#include "editor/session/session.h"

void Preferences(int16_t x0, int16_t y0);

// Tells the user, once per program run, which default textures (wall,
// floor, ceiling, door, stairs) are not in the loaded texture and flat
// lists, and how to set them.  Nothing when the lists are not loaded.
void WarnMissingDefaultTextures();

// One default texture the preferences set: what it is, its option in the
// configuration file, its name in use (EditorPrefs), who named it, and
// whether it is a flat.
struct DefaultTexture {
    const char *what, *option;
    char *value;
    EditorPrefs::NamedBy *by;
    bool flat;
};
// The seven defaults of the preferences, in their order.
const std::vector<DefaultTexture> &DefaultTextures();
// Each default texture and flat takes its option's value, or where none was
// given, the current game's; those chosen in the preferences stay (start-up
// calls it once the options are read and the game is known).
void UseGameDefaultTextures();
// The defaults whose names are not in the loaded lists.
std::vector<DefaultTexture> MissingDefaultTextures();
// Sets one of the seven default textures (its name in EditorPrefs) to name
// (cut to 8 characters), as chosen in the preferences: the game's name no
// longer replaces it.  The other defaults stay as they are.
void SetDefaultTexture(char *which, const char *name);
