// Large levels made to measure: a grid of square rooms joined by short
// corridors, of any size up to some 27,000 LineDefs, for the tests and the
// benchmarks that look at how the editor and the node builder scale.
//
// Each room is a closed Sector of 192 x 192 units on a 256-unit grid, its
// walls cut in three, with a diamond pillar in the middle (LineDefs at 45
// degrees) and a Thing; a corridor 64 units wide joins it to the room on its
// right and to the room above, through two-sided LineDefs.  Floors step by
// 8 units from room to room.  The level is sound: every SideDef, Vertex and
// Sector reference is in range, every Sector closed, and a player start
// lies in the first room; the textures and flats are names freedoom1.wad
// (and Doom) has.
//
// Only the level records are made here; nothing of gtest, so that the
// benchmarks link it too.
#pragma once

#include <cstdint>
#include <vector>

#include "level/levels.h"

namespace synthetic {

struct Level {
    std::vector<Thing> things;
    std::vector<LineDef> linedefs;
    std::vector<SideDef> sidedefs;
    std::vector<Vertex> vertexes;
    std::vector<Sector> sectors;
    int32_t rows = 0, cols = 0;  // the grid of rooms
};

// The LineDefs of a grid of rows x cols rooms.
int32_t LineDefsOfGrid(int32_t rows, int32_t cols);

// The grid of rooms whose number of LineDefs is nearest to `linedefs`
// (a grid at most twice as wide as high).  The sizes of the scaling tables
// (5,000 to 25,000) all come within 1 % of the target.
Level GridOfRooms(int32_t linedefs);
// The grid of rows x cols rooms, centred on (0, 0).
Level GridOfRooms(int32_t rows, int32_t cols);

// Puts the level into the level arrays (replacing what is there) and sets
// the map bounds, as loading a level does.
void LoadIntoArrays(const Level &level);

} // namespace synthetic

// How the tests and benchmarks build a level: `into` gets these records
// (what it held is released) and map bounds around its Vertices; its marker
// is left alone.
void FillLevel(Level &into, const std::vector<Thing> &things, const std::vector<LineDef> &linedefs,
               const std::vector<SideDef> &sidedefs, const std::vector<Vertex> &vertexes,
               const std::vector<Sector> &sectors);

namespace synthetic {

} // namespace synthetic
