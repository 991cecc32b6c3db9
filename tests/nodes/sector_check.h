// What the game makes of a built BSP: the Sector of every subsector (from
// its first seg, as the game takes it) and the Sector that a walk down the
// tree gives for each Thing (with the engine's own side test), compared
// with the Sector the Thing stands in on the original map.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "support/node_levels.h"

namespace nodetest {

struct SectorCheck {
    int32_t subsectors = 0;
    int32_t mixed = 0;          // subsectors whose segs belong to several Sectors
    int32_t things = 0;         // Things compared
    int32_t onlines = 0;        // Things standing on a LineDef (not compared)
    int32_t outside = 0;        // Things in no Sector, or where the rays disagree (not compared)
    int32_t misplaced = 0;      // Things the walk puts in another Sector
    std::vector<std::string> faults;  // the first few, described

    bool Right() const { return mixed == 0 && misplaced == 0; }
};

// Checks `b` against the level in the arrays (its LineDefs, SideDefs,
// Things and original Vertices).  The Sector a Thing stands in is the one
// whose side a ray from it meets first, the same in all four axis
// directions (so that a Sector drawn inside another, with lines facing it
// on both sides, counts as the inner one).
SectorCheck CheckSectors(const BuiltLumps &b);

// The levels of freedoom2.wad (MAP01..MAP32), renamed E1M1..E4M8 so that
// the ExMy code takes them; empty when the file is not installed.
std::vector<RawLevel> ReadFreedoom2Levels();

// How far a LineDef with a side of another Sector reaches into the region
// of a subsector (the part of the map that the tree leads there).  A right
// tree has only the subsector's own Sector inside each region: depth 0.
struct RegionCheck {
    double depth = 0;
    std::string worst;  // the deepest, described
};
RegionCheck CheckRegions(const BuiltLumps &b);

// A point that the tree puts in another Sector than the LineDefs do: the
// Sector a ray cast gives (as for the Things above) and the one the
// engine's walk down the tree finds.  Searched for on grids of 1, 1/8 and
// 1/64 unit beside every LineDef that reaches into the region of a
// subsector of another Sector.
struct MisplacedPoint {
    bool found = false;
    double x = 0, y = 0;
    int32_t sector = -1;   // by the LineDefs
    int32_t located = -1;  // by the tree
};
MisplacedPoint FindMisplacedPoint(const BuiltLumps &b);
// The Sector the engine's walk down the tree finds for a point.
int32_t LocateSector(const BuiltLumps &b, double x, double y);

} // namespace nodetest
