// The node builder: turns a level's LineDefs into segs, subsectors and the
// binary space partition tree (the SEGS, SSECTORS and NODES lumps).  A build
// is a function of the level it is given and its options: it keeps all its
// working state to itself, so builds may run at the same time.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "level/level_view.h"

// The records of the three lumps, laid out as the lumps hold them.
#pragma pack(push, 1)
// One side of a LineDef, or a piece of it.
struct Seg {
    int16_t start;    // Vertex numbers
    int16_t end;
    uint16_t angle;   // binary angle from start towards the side's far end
    int16_t linedef;
    int16_t flip;     // 0: along the LineDef, 1: against it
    uint16_t dist;    // distance from the start of the LineDef side to start
};

// A convex group of segs: `num` segs from number `first` of the SEGS lump.
struct SSector {
    int16_t num;
    int16_t first;
};

// A node of the partition tree: its line (a point and a vector), the boxes
// of its right (1) and left (2) sides, and its children: a node number, or a
// subsector number with bit 15 set.
struct Node {
    int16_t x, y;
    int16_t dx, dy;
    int16_t maxy1, miny1, minx1, maxx1;
    int16_t maxy2, miny2, minx2, maxx2;
    int16_t child1, child2;
};
#pragma pack(pop)
static_assert(sizeof(Seg) == 12);
static_assert(sizeof(SSector) == 4);
static_assert(sizeof(Node) == 28);

// Why a build stopped short (NODES_OK when it did not).
enum NodeBuildStatus : int16_t {
    NODES_OK = 0,
    NODES_TOO_MANY_VERTEXES,  // split points would pass 32767 Vertices
    NODES_CANNOT_SPLIT,       // a picked line left one side empty
    NODES_BAD_VERTEX,         // a LineDef names a Vertex the level lacks
};

// The highest seg, subsector and node counts that the game addresses
// (their numbers are read as 15-bit values).
constexpr int32_t MAX_GAME_SEGS = 32768;
constexpr int32_t MAX_GAME_SSECTORS = 32768;
constexpr int32_t MAX_GAME_NODES = 32768;

struct NodeBuildOptions {
    int16_t splitFactor = 8;  // the cost of one split seg
    int threads = 2;          // threads that evaluate partition candidates, 1 or 2
                              // (the pick is the same either way)
    // 1: count without the processor's wide vector instructions even where
    // it has them (the result is the same; for tests).
    Bool portable = 0;
    // 1: keep the plain tree even where it puts a region in the wrong
    // Sector (for tests of the plain algorithm).
    Bool plain = 0;
    // The meter, called as subsectors are made: the fraction of the work
    // done (segs placed against SideDefs plus split points).
    std::function<void(double fraction)> progress;
};

// What a build gives: the Vertices (the level's, then the split points,
// numbered on from them), the three lumps' records in lump order, and what
// the save needs to know.  The counts are the vectors' sizes; they may pass
// what the lump fields and the game can address (the save checks).
struct NodeBuild {
    NodeBuildStatus status = NODES_OK;
    // 0 when the whole level forms one subsector (no node at all).
    Bool divided = 0;
    std::vector<Vertex> vertexes;
    std::vector<Seg> segs;
    std::vector<SSector> ssectors;
    std::vector<Node> nodes;  // in post-order: the root is the last
    // How often a pick was the same seg as the pick before (a split moved
    // one of its sublist's segs across it; the build goes on).
    int32_t repeatedPicks = 0;
};

// Builds the nodes of the level.  On a failed build (status set) the
// vectors are empty.  The level is only read, and only while the build
// starts: what the build needs of it is copied first.
NodeBuild BuildNodes(const LevelView &level, const NodeBuildOptions &options = NodeBuildOptions());

// The intersection of the lines of two segs (s1-e1 and s2-e2), truncated
// toward zero to 16 bits, in *x, *y; false when they are parallel or the
// point lies within 7 units (in both coordinates) of an end of either seg.
Bool ComputeIntersection(int16_t *x, int16_t *y, Vertex s1, Vertex e1, Vertex s2, Vertex e2);
