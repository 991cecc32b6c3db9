// freedoom1.wad opened as the main WAD with the 3D view's graphics loaded,
// a level of it read from its own lumps, and frames written as PNG files.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "view3d/view3d.h"

namespace viewtest {

// The Things the game puts in a level played alone at skill 3 ("Hurt me
// plenty"), optionally without monsters.
view3d::ThingLooks GameThings(bool monsters);

// Opens a WAD as the main WAD (closed again by CloseWads).
void OpenWad(const std::string &path);
void CloseWads();

struct LoadedLevel {
    view3d::LevelLumps lumps;
    std::unique_ptr<view3d::ViewLevel> level;
    const Thing *Start(int type = 1) const;  // the first Thing of a type, or null
};

// Reads a level of the master directory and prepares it; false when absent.
bool LoadLevel(view3d::ViewGraphics &gfx, const std::string &name, const view3d::LevelLook &look,
               LoadedLevel *out);

// The game's camera at a player start: the angle rounded down to 45
// degrees, the eye 41 above the floor.
view3d::Camera StartCamera(const view3d::ViewLevel &level, const Thing &start);

// Pixels of one frame.
struct Shot {
    int width = 0, height = 0;
    std::vector<uint8_t> pixels;
};
Shot Draw(view3d::View &view, const view3d::Camera &camera, int width, int height, double aspect = 1.0);

// Writes palette indexes as an RGB PNG with an 8-bit palette.
bool WritePng(const std::string &path, const uint8_t *pixels, int width, int height, const uint8_t *palette);

} // namespace viewtest
