// A read-only view of a level's geometry: its Vertices, LineDefs, SideDefs
// and Sectors, as spans over records that someone else owns.  Whoever makes
// a view keeps the records in place while it is used.
#pragma once

#include <span>

#include "level/levels.h"

struct LevelView {
    std::span<const Vertex> vertexes;
    std::span<const LineDef> linedefs;
    std::span<const SideDef> sidedefs;
    std::span<const Sector> sectors;
};

// A view of a level's arrays in memory (read back from the swap store
// first).  It stays valid until the next allocation that may swap them out.
LevelView ViewOf(const Level &level);
