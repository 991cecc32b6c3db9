// The node builder: turns the level's LineDefs into segs, subsectors and the
// binary space partition tree (the SEGS, SSECTORS and NODES lumps).
#pragma once

#include <cstdint>
#include <cstdio>
#include <vector>

#include "level/levels.h"

// One side of a LineDef, or a piece of it.
struct Seg;
using SEPtr = Seg *;
struct Seg {
    SEPtr next;
    int16_t start;    // Vertex numbers
    int16_t end;
    uint16_t angle;   // binary angle from start towards the side's far end
    int16_t linedef;
    int16_t flip;     // 0: along the LineDef, 1: against it
    uint16_t dist;    // distance from the start of the LineDef side to start
};

// A convex group of segs: `num` segs from number `first` of the SEGS lump.
struct SSector;
using SSPtr = SSector *;
struct SSector {
    SSPtr next;
    int16_t num;
    int16_t first;
};

// A node of the partition tree.  A child is either a node (child = 0 and
// node1/node2 points at it) or a subsector (its number with bit 15 set).
struct Node;
using NPtr = Node *;
struct Node {
    int16_t x, y;
    int16_t dx, dy;
    int16_t miny1, maxy1, minx1, maxx1;
    int16_t miny2, maxy2, minx2, maxx2;
    int16_t child1, child2;
    NPtr node1, node2;
    int16_t num;
};

// The builder's output, kept until the save has written and released it.
// The counts are wider than the lump fields: the save checks them against
// what the game can address before it writes anything.
extern SEPtr Segs, LastSeg;
extern int32_t NumSegs;
extern SSPtr SSectors, LastSSector;
extern int32_t NumSSectors;
extern NPtr Nodes;
extern int32_t NumNodes;

// The Vertices of a build: a copy of the level's, taken when the build
// starts, then the split points it adds (numbered on from NumVertexes).  A
// build never changes the level's own arrays; the save writes these as the
// rebuilt level's VERTEXES.  Emptied by ForgetNodeBuild.
extern std::vector<Vertex> BuildVertexes;

// Why a build stopped short (NODES_OK when it did not).
enum NodeBuildStatus : int16_t {
    NODES_OK = 0,
    NODES_TOO_MANY_VERTEXES,  // split points would pass 32767 Vertices
    NODES_CANNOT_SPLIT,       // a picked line left one side empty
};
extern NodeBuildStatus NodeBuildError;

// The highest seg, subsector and node counts that the game addresses
// (their numbers are read as 15-bit values).
constexpr int32_t MAX_GAME_SEGS = 32768;
constexpr int32_t MAX_GAME_SSECTORS = 32768;
constexpr int32_t MAX_GAME_NODES = 32768;

// Builds the initial seg list from the LineDefs (one seg per existing side,
// in LineDef order), copies the level's Vertices into BuildVertexes and
// resets the builder's state for a new build.
SEPtr BuildInitialSegList();

Bool CreateNodes(NPtr *node_r, int16_t *ssector_r, SEPtr seglist);
SEPtr FindNodeLine(SEPtr seglist);
Bool ComputeIntersection(int16_t *x, int16_t *y, SEPtr seg1, SEPtr seg2);
void StoreInSegList(SEPtr seg, SEPtr *seglist, SEPtr *slistend);
void ComputeBoundingBox(SEPtr seglist, int16_t *minx, int16_t *maxx, int16_t *miny, int16_t *maxy);
int16_t CreateSSector(SEPtr seglist);
void SaveNodes(std::FILE *file, NPtr node);
void ForgetNodes(NPtr node);
void ShowProgress(int objtype);

// Runs a whole build on the level in memory: the initial seg list, then
// CreateNodes on it.  Deep trees are built on a stack of their own, so no
// level can overflow the caller's.  Returns CreateNodes's result; on a
// failed build (NodeBuildError set) the partial output is released.
Bool BuildNodes();
// Releases the seg and subsector lists, the tree and BuildVertexes, and
// zeroes the counts.
void ForgetNodeBuild();

// How often this build picked the same seg as the pick before (a split
// moved one of its sublist's segs across it; the build goes on).
extern int32_t NodeRepeatedPicks;

// Where the builder's meter goes: the save's progress panel sets this (it
// draws the meter for KIND_SSECTOR); null draws nothing.
extern void (*NodeProgressHook)(int objtype, double fraction);

// How many worker threads evaluate partition candidates (1 or 2; the pick
// is the same either way).
extern int NodeBuilderThreads;
// 1: count without the processor's wide vector instructions even where it
// has them (the result is the same; for tests).
extern Bool NodeBuilderPortable;
// 1: keep the plain tree even where it puts a region in the wrong Sector
// (for tests of the plain algorithm).
extern Bool NodeBuilderPlain;
