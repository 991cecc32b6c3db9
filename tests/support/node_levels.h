// Levels for the node builder tests: small ones made by hand, and the levels
// of freedoom1.wad read straight from the file (without the level loader),
// put into the level arrays, or kept in arrays of their own.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "level/levels.h"
#include "nodes/nodes.h"

namespace nodetest {

struct Line {
    int16_t start, end;
    int16_t right, left;  // Sector of each side, -1 for no side
};

// Puts Vertices, LineDefs (with one SideDef per side), `sectors` Sectors
// and Things into the level arrays, replacing whatever was there.
void MakeLevel(const std::vector<Vertex> &vertexes, const std::vector<Line> &lines, int16_t sectors,
               const std::vector<Thing> &things = {});

// The raw lumps of one level of a WAD file.
struct RawLevel {
    std::string name;
    std::vector<uint8_t> lumps[10];  // THINGS .. BLOCKMAP
};
// The levels of a WAD file; MAPxx levels are named as ExMy ones (MAP01 as
// E1M1, MAP09 as E2M1, eight to an episode).
std::vector<RawLevel> ReadWadLevels(const std::string &path);
// Loads the level's THINGS, LINEDEFS, SIDEDEFS, VERTEXES and SECTORS into the
// arrays (all Vertices kept).
void LoadRawLevel(const RawLevel &level);
// Releases the level arrays.
void ClearLevel();

// A level's records in arrays of its own, and a view of them.
struct LevelArrays {
    std::vector<Vertex> vertexes;
    std::vector<LineDef> linedefs;
    std::vector<SideDef> sidedefs;
    std::vector<Sector> sectors;
    LevelView View() const { return {vertexes, linedefs, sidedefs, sectors}; }
};
LevelArrays ArraysOf(const RawLevel &level);

// The lumps a build gives, as the save writes them.
struct BuiltLumps {
    std::vector<uint8_t> vertexes, segs, ssectors, nodes;
    Bool divided = 0;
    NodeBuildStatus status = NODES_OK;
};
// The lumps of a build.
BuiltLumps LumpsOf(const NodeBuild &build);
// Builds the nodes of the level in memory with the builder under test (the
// level itself stays as it was; its split points are in the lumps).
BuiltLumps BuildWithBuilder(const NodeBuildOptions &options = NodeBuildOptions());

// A plain reference builder, written straight from the definition (linked
// lists, one candidate after another with the early stop), for comparison.
BuiltLumps BuildWithReference(int16_t splitfactor = 8);

std::vector<uint8_t> ReadFileBytes(const std::string &path);
int16_t Get16(const std::vector<uint8_t> &b, size_t offset);

} // namespace nodetest
