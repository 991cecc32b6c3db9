// The state of one node build, shared by the parts of the builder: the
// working records of segs and nodes, the build itself (`Builder`, in
// nodes.cpp), and what each part offers the others.  For src/nodes only.
#pragma once

#include <climits>
#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

#include "nodes/nodes.h"

namespace nodebuild {

// What the build needs of the LineDefs, read when it starts.
struct LineInfo {
    int16_t x1, y1, x2, y2;
    int16_t v1, v2;     // Vertex numbers
    int16_t sector[2];  // the Sectors of the first and the second side, -1 for none
    uint16_t angle[2];  // their angles
    bool side[2];       // the first and the second side exist
};

// A seg while the tree is built: where its ends lie and the SEGS record.
// The lists of segs are arrays of these, so that a list is read in one
// sweep.  (A seg is known by its LineDef side and its start Vertex: a seg
// cut in two keeps its start, and the other piece starts at a new Vertex.)
struct WorkSeg {
    int16_t sx, sy, ex, ey;  // its start and end
    int16_t start, end;
    uint16_t angle;
    int16_t linedef, flip;
    uint16_t dist;
};

// A node while the tree is built.  A child is either a node (child = 0 and
// node1/node2 points at it) or a subsector (its number with bit 15 set).
struct WorkNode;
using NPtr = WorkNode *;
struct WorkNode {
    int16_t x, y;
    int16_t dx, dy;
    int16_t miny1, maxy1, minx1, maxx1;
    int16_t miny2, maxy2, minx2, maxx2;
    int16_t child1, child2;
    NPtr node1, node2;
    int32_t pick;  // the side of a LineDef it was picked along (LineDef * 2 + flip)
    int16_t num;   // its number, once written
};

// The Sector of each subsector of the plain tree (MIXED_SECTORS when its
// segs belong to several).
constexpr int32_t MIXED_SECTORS = -2;

// The side test's verdict for a seg whose start gives a, b and whose end
// gives c, d against a line: right when the start lies right, or the start
// lies on the line and the end right, or both lie on it and the seg points
// the line's way (sameway).
inline bool SegGoesRight(int64_t a, int64_t b, int64_t c, int64_t d, bool sameway)
{
    if (a != b)
        return a > b;
    if (c != d)
        return c > d;
    return sameway;
}

inline int16_t Wrap16(int32_t v)
{
    return static_cast<int16_t>(static_cast<uint16_t>(static_cast<uint32_t>(v)));
}

// A double truncated toward zero, then taken as a 16-bit integer.  Values
// too large for 64 bits saturate first (they lie far outside any map).
inline int16_t TruncTo16(double v)
{
    int64_t t;
    if (v >= 9.2e18)
        t = INT64_MAX;
    else if (v <= -9.2e18)
        t = INT64_MIN;
    else
        t = static_cast<int64_t>(v);
    return static_cast<int16_t>(static_cast<uint16_t>(static_cast<uint64_t>(t)));
}

// Where the lines of two segs meet, given by start points and 16-bit
// vectors, truncated toward zero to 16 bits; false when they are parallel.
// (Every product here is exact in doubles, so segs on one line meet a seg
// at bit for bit the same point.)
inline bool LinesMeet(int32_t x1, int32_t y1, int32_t ex1, int32_t ey1, int32_t x2, int32_t y2, int32_t ex2,
                      int32_t ey2, int16_t *px, int16_t *py)
{
    const double dx1 = Wrap16(ex1 - x1), dy1 = Wrap16(ey1 - y1);
    const double dx2 = Wrap16(ex2 - x2), dy2 = Wrap16(ey2 - y2);
    const double d = dy1 * dx2 - dx1 * dy2;
    if (d == 0.0)
        return false;
    const double c1 = static_cast<double>(y1) * dx1 - static_cast<double>(x1) * dy1;
    const double c2 = static_cast<double>(y2) * dx2 - static_cast<double>(x2) * dy2;
    *px = TruncTo16((dx1 * c2 - dx2 * c1) / d);
    *py = TruncTo16((dy1 * c2 - dy2 * c1) / d);
    return true;
}

// Whether a point lies within 7 units (in both coordinates) of (vx, vy).
inline bool NearEnd(int16_t x, int16_t y, int32_t vx, int32_t vy)
{
    return vx - 7 <= x && x <= vx + 7 && vy - 7 <= y && y <= vy + 7;
}

// The intersection of the lines of two segs; false when they are parallel
// or the point lies within 7 units (in both coordinates) of an end of
// either seg.
inline bool IntersectCoords(int32_t x1, int32_t y1, int32_t ex1, int32_t ey1,
                            int32_t x2, int32_t y2, int32_t ex2, int32_t ey2,
                            int16_t *px, int16_t *py)
{
    if (!LinesMeet(x1, y1, ex1, ey1, x2, y2, ex2, ey2, px, py))
        return false;
    return !(NearEnd(*px, *py, x1, y1) || NearEnd(*px, *py, ex1, ey1) || NearEnd(*px, *py, x2, y2) ||
             NearEnd(*px, *py, ex2, ey2));
}


// Chooses the partition line of a list by the cost rule (candidates.cpp,
// search.cpp): the candidates' counts with the wide vector instructions
// and, on large lists, a helper thread.
class PartitionSearch {
public:
    explicit PartitionSearch(const NodeBuildOptions &options);
    ~PartitionSearch();
    // The place in segs[0..n) of the seg that costs least (the first of
    // them), or -1 when no seg divides the list.
    int32_t Pick(const WorkSeg *segs, int32_t n);
    // Lets go of the working space (and the helper thread) of the searches.
    void Release();

private:
    struct State;
    std::unique_ptr<State> state_;
};

// One build: the level's lines, the Vertices with the split points, the
// segs and nodes made so far, and the output.
class Builder {
public:
    Builder(const LevelView &level, const NodeBuildOptions &options);
    NodeBuild Run();

    // The steps of the plain build.  The lists of segs still to divide lie
    // back to back in one array, the list being divided last: its two
    // parts take its place (the left one first, so that the right one is
    // divided next).
    void BuildInitialSegList();
    Bool CreateNodes(NPtr *node_r, int16_t *ssector_r);
    int32_t FindNodeLine(int32_t lo, int32_t hi);
    int16_t CreateSSector(int32_t lo, int32_t hi);
    int16_t EndSSector(int32_t first);
    void SaveNodes(NPtr root);
    void ShowProgress(int objtype);

    // Shared with the check and the exact build.
    int16_t AddSplitVertex(int16_t x, int16_t y, bool ongrid);
    NPtr NewNode();
    void ForgetOutput();

    const NodeBuildOptions &options;
    NodeBuild result;           // the Vertices, segs and subsectors made
    std::vector<LineInfo> lines;
    int32_t numSideDefs = 0;
    int32_t startVertexes = 0;  // the level's Vertices (for the meter)
    bool meter = true;          // the exact build does not move the meter
    std::vector<int32_t> leafSectors;

private:
    bool PartitionSegs(NPtr node, const WorkSeg &pick, int32_t lo, int32_t hi);
    bool HasSegsWithLength() const;
    int32_t SectorOfSegs(int32_t lo, int32_t hi) const;

    std::vector<WorkSeg> lists_;          // the lists still to divide
    std::vector<WorkSeg> rights_, lefts_;  // the parts of the list divided
    int32_t numRights_ = 0, numLefts_ = 0;
    std::deque<WorkNode> nodes_;
    int64_t previousPick_ = -1;  // the seg the previous FindNodeLine returned
    PartitionSearch search_;
};

// Whether the plain tree (root, or the one subsector rootchild) puts every
// point of the map in the right Sector (plain_check.cpp).
bool PlainTreeIsRight(const Builder &B, NPtr root, int16_t rootchild);

// Replaces the plain build's output (its tree in *node_r, *ssector_r) by the
// exact one (exact_build.cpp).
void BuildExactly(Builder &B, NPtr *node_r, int16_t *ssector_r);

} // namespace nodebuild
