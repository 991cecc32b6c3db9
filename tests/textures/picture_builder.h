// Builds the picture, flat and texture lumps of the texture tests, and the
// pixels a correct rendering of them shows.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "support/wadbuilder.h"

namespace pictest {

using wadbuilder::Bytes;

constexpr int CLEAR = -1;  // a transparent cell

// A picture as a grid of palette indexes (CLEAR where nothing is drawn).
struct Grid {
    int width = 0, height = 0;
    std::vector<int> cells;
    Grid() = default;
    Grid(int w, int h, int fill = CLEAR) : width(w), height(h), cells(static_cast<std::size_t>(w) * h, fill) {}
    int &at(int x, int y) { return cells[static_cast<std::size_t>(y) * width + x]; }
    int at(int x, int y) const { return cells[static_cast<std::size_t>(y) * width + x]; }
};

// A grid whose opaque cells differ from each other: (x * 7 + y * 3) % 200 + 20,
// with a transparent gap in every column (rows 3..4, when the grid has them).
Grid Pattern(int w, int h);

// Picture lump: header, column offsets, then each column's posts (one post
// per run of opaque cells) and its 255 end mark.
Bytes MakePicture(const Grid &g, int16_t leftoff = 0, int16_t topoff = 0);

// A 4096-byte flat whose pixel (x, y) is (x + 2 * y + seed) % 256.
Bytes MakeFlat(int seed);

struct Placement {
    int16_t x, y, index;
};
struct TexDef {
    std::string name;
    int16_t width, height;
    std::vector<Placement> patches;
};
// TEXTURE1/TEXTURE2 lump and PNAMES lump.
Bytes MakeTextureLump(const std::vector<TexDef> &defs);
Bytes MakePnames(const std::vector<std::string> &names);

void PutLE16(Bytes &b, std::size_t at, int v);
void PutLE32(Bytes &b, std::size_t at, int32_t v);

} // namespace pictest
