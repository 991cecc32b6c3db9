// Small levels for the 3D view's tests, with their BSP made by hand, and
// graphics whose colours tell what was drawn.
//
// A level is a row of rectangular rooms from west to east, all spanning the
// same y range; each room is one Sector and one subsector, and the line
// between two rooms is two-sided.  The graphics' light maps either leave
// every colour as it is (a pixel is then the texel drawn) or turn every
// colour into the map's number (a pixel is then the light map used).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "level/levels.h"
#include "support/wadbuilder.h"
#include "view3d/view_level.h"

namespace roomtest {

// Texels of the test pictures.
int WallTexel(int row);         // WALL, 64 x 128: 16 + its row
int WallxTexel(int column);     // WALLX, 64 x 64: 160 + its column
constexpr int GRATE_TOP = 230;  // GRATE, 64 x 64: rows 0-15; 16-47 clear
constexpr int GRATE_BOTTOM = 231;  // rows 48-63
int SkyTexel(int column);       // SKY1, 256 x 128: 232 + column / 32
int FloorTexel(int x, int y);   // FLOOR: 240 + x / 16 + 4 * (y / 16)
constexpr int CEIL_TEXEL = 1, FLOOR2_TEXEL = 2, CEIL2_TEXEL = 3, SKYFLAT_TEXEL = 4;
constexpr int SPRITE_HOLE_TEXEL = 5;  // TSTB: a 16 x 32 picture, rows 8-15 clear
constexpr int SPRITE_ROT_TEXEL = 8;   // TSTA: rotation r shows 8 + r - 1
constexpr int SPRITE_ONE = 150, SPRITE_LEFT = 151, SPRITE_RIGHT = 152;  // TSTC: A1, A2A8

// Thing types of the tests and their sprites: 1000 TSTA, 1001 TSTB, 1002
// TSTC, 1003 TSTA hanging 48 below the ceiling, 1004 TSTA at full light.
view3d::ThingLook TestLook(const Thing &t);

enum class Maps { Texels, Levels };

// PLAYPAL, COLORMAP, the texture lumps, flats and sprites.
void AddGraphics(wadbuilder::WadBuilder &w, Maps maps);

struct Room {
    int x1;  // east edge
    int floor = 0, ceil = 128;
    std::string floorflat = "FLOOR", ceilflat = "CEIL";
    int light = 255;
};

struct Corridor {
    int x0 = 0, y0 = -256, y1 = 256;
    std::vector<Room> rooms;
    std::string wall = "WALL";  // middle texture of the outer walls
    int16_t wallFlags = 0, wallXoff = 0, wallYoff = 0;
    // Both sides of every line between two rooms.
    std::string upper = "WALL", lower = "WALL", middle = "-";
    int16_t innerFlags = 0, innerXoff = 0, innerYoff = 0;
    std::vector<Thing> things;
};

// The level's lumps, BSP included.
view3d::LevelLumps MakeLevel(const Corridor &c);

// A WAD with the graphics and the level as E1M1.
wadbuilder::WadBuilder MakeWad(const Corridor &c, Maps maps);

} // namespace roomtest
