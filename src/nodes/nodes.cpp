// The node builder: recursive binary space partitioning of the level's segs.
//
// First the plain tree is built: every seg of a list is tried as partition
// line against every other seg, with the cost max(right, left) +
// SplitFactor * splits, the first candidate of least cost wins; a crossing
// within 7 units of an end of either seg is not split, and split points are
// rounded down to the map grid of 8.  Speed comes only from how a candidate
// is evaluated (compact arrays, whole boxes of segs on one side counted at
// once, eight segs at a time, two threads over the candidates, a seg on the
// same ends as the one before it (the other side of a LineDef) skipped, as
// it costs exactly what that one does and loses the tie): candidates.cpp
// and search.cpp.  A seg of zero length is never a partition line: it has
// no line to divide by.
//
// A build works on its own copies: what it needs of the LineDefs and the
// Vertices is taken from the level it is given when it starts, its segs,
// nodes and split Vertices live in the build (one `Builder`), and the result
// is handed back as a value.  Nothing is kept between builds.
//
// The game finds the Sector of a point by walking the tree down to a
// subsector and taking the Sector of its first seg.  The plain tree is
// written when it is right for every point: every subsector's segs belong
// to one Sector, and no LineDef with a side of another Sector reaches into
// the region the tree leads to it (checked exactly: plain_check.cpp).
// Otherwise segs left whole across a partition line, or cut at a rounded
// point, have put parts of the map in the wrong subsector, and the tree is
// built again exactly (exact_build.cpp): along the same partition
// lines (each the whole line of the LineDef side the plain build picked),
// every seg cut where it truly crosses one (the point rounded to the
// nearest unit only when written), sides decided on the exact pieces; a
// plain subsector whose exact list is not convex is divided further by the
// same cost rule, and a seg of another Sector left in a convex list (a
// LineDef with one Sector on both sides inside another, LineDefs drawn over
// each other) is set apart in a subsector of its own behind a partition
// line along it.  Segs of zero length are left out of the exact tree.
//
// This file holds the plain build and the entry point; builder.h the state
// of one build that the parts share.

#include "nodes/nodes.h"

#include <algorithm>
#include <initializer_list>
#include <vector>

#include "level/geometry.h"
#include "nodes/builder.h"

namespace nodebuild {

// A list whose subtree is still to be built (lists_[lo, hi)), and where its
// result goes.
struct Pending {
    int32_t lo, hi;
    NPtr *node_r;
    int16_t *ssector_r;
};

Builder::Builder(const LevelView &level, const NodeBuildOptions &opts) : options(opts), search_(opts)
{
    const int32_t nvertexes = static_cast<int32_t>(level.vertexes.size());
    numSideDefs = static_cast<int32_t>(level.sidedefs.size());
    lines.resize(level.linedefs.size());
    for (size_t n = 0; n < level.linedefs.size(); n++) {
        const LineDef &ld = level.linedefs[n];
        LineInfo &l = lines[n];
        if (ld.start < 0 || ld.start >= nvertexes || ld.end < 0 || ld.end >= nvertexes) {
            result.status = NODES_BAD_VERTEX;
            return;
        }
        const Vertex a = level.vertexes[static_cast<size_t>(ld.start)];
        const Vertex b = level.vertexes[static_cast<size_t>(ld.end)];
        l.x1 = a.x;
        l.y1 = a.y;
        l.x2 = b.x;
        l.y2 = b.y;
        l.v1 = ld.start;
        l.v2 = ld.end;
        const int16_t sides[2] = {ld.sidedef1, ld.sidedef2};
        for (int k = 0; k < 2; k++) {
            l.side[k] = sides[k] >= 0;
            l.sector[k] = sides[k] >= 0 && sides[k] < numSideDefs ? level.sidedefs[static_cast<size_t>(sides[k])].sector
                                                                  : -1;
        }
        l.angle[0] = ComputeAngle(l.x2 - l.x1, l.y2 - l.y1);
        l.angle[1] = ComputeAngle(l.x1 - l.x2, l.y1 - l.y2);
    }
    result.vertexes.assign(level.vertexes.begin(), level.vertexes.end());
    startVertexes = nvertexes;
}

NPtr Builder::NewNode()
{
    return &nodes_.emplace_back(WorkNode{});
}

void Builder::BuildInitialSegList()
{
    // (With room for the pieces of splits, which are mostly far fewer than
    // the segs: the array need not grow while the parts of large lists are
    // also held.)
    lists_.clear();
    size_t count = 0;
    for (const LineInfo &l : lines)
        count += (l.side[0] ? 1 : 0) + (l.side[1] ? 1 : 0);
    lists_.reserve(count + count / 4 + 16);
    for (size_t n = 0; n < lines.size(); n++) {
        const LineInfo &l = lines[n];
        const int16_t ld = static_cast<int16_t>(n);
        if (l.side[0])
            lists_.push_back(WorkSeg{l.x1, l.y1, l.x2, l.y2, l.v1, l.v2, l.angle[0], ld, 0, 0});
        if (l.side[1])
            lists_.push_back(WorkSeg{l.x2, l.y2, l.x1, l.y1, l.v2, l.v1, l.angle[1], ld, 1, 0});
    }
    previousPick_ = -1;
}

// The place of the partition seg in lists_[lo, hi), or -1.
int32_t Builder::FindNodeLine(int32_t lo, int32_t hi)
{
    const int32_t pick = search_.Pick(&lists_[static_cast<size_t>(lo)], hi - lo);
    // After splits the same seg can rightly be the best line of its own
    // sublist again; it still divides that sublist, so the build goes on.
    int64_t id = -1;
    if (pick >= 0) {
        const WorkSeg &s = lists_[static_cast<size_t>(lo + pick)];
        id = static_cast<int64_t>(static_cast<uint16_t>(s.linedef)) << 17 | (s.flip ? 1 << 16 : 0) |
             static_cast<uint16_t>(s.start);
    }
    if (id >= 0 && id == previousPick_)
        result.repeatedPicks++;
    previousPick_ = id;
    return pick >= 0 ? lo + pick : -1;
}

// The segs of the list are written to SEGS in list order.
int16_t Builder::CreateSSector(int32_t lo, int32_t hi)
{
    const int32_t first = static_cast<int32_t>(result.segs.size());
    for (int32_t k = lo; k < hi; k++) {
        const WorkSeg &s = lists_[static_cast<size_t>(k)];
        result.segs.push_back(Seg{s.start, s.end, s.angle, s.linedef, s.flip, s.dist});
    }
    return EndSSector(first);
}

// The subsector of the segs from `first` to the end of SEGS.
int16_t Builder::EndSSector(int32_t first)
{
    result.ssectors.push_back(
        SSector{Wrap16(static_cast<int32_t>(result.segs.size()) - first), Wrap16(first)});
    ShowProgress(KIND_SSECTOR);
    return Wrap16(static_cast<int32_t>(result.ssectors.size()) - 1);
}

// Adds a split point to the build's own Vertices (numbered after the
// level's): rounded down to the map grid of 8, as the editor inserts
// Vertices, or where it is.  Its number, or -1 (and the build's status set)
// when the Vertices would pass 32767.
int16_t Builder::AddSplitVertex(int16_t x, int16_t y, bool ongrid)
{
    std::vector<Vertex> &v = result.vertexes;
    if (v.size() >= 32767) {
        result.status = NODES_TOO_MANY_VERTEXES;
        return -1;
    }
    // Clearing the three low bits rounds down, also for negative values.
    if (ongrid)
        v.push_back(Vertex{static_cast<int16_t>(x & ~7), static_cast<int16_t>(y & ~7)});
    else
        v.push_back(Vertex{x, y});
    return static_cast<int16_t>(v.size() - 1);
}

namespace {

// The bounding box of segs[0..n) as the nodes keep it (a Vertex at -32768
// leaves the greatest value at -32767).
void BoxOfSegs(const WorkSeg *segs, int32_t n, int16_t *minx, int16_t *maxx, int16_t *miny, int16_t *maxy)
{
    int32_t x0 = 32767, x1 = -32767, y0 = 32767, y1 = -32767;
    for (int32_t k = 0; k < n; k++) {
        const WorkSeg &s = segs[k];
        x0 = std::min({x0, static_cast<int32_t>(s.sx), static_cast<int32_t>(s.ex)});
        x1 = std::max({x1, static_cast<int32_t>(s.sx), static_cast<int32_t>(s.ex)});
        y0 = std::min({y0, static_cast<int32_t>(s.sy), static_cast<int32_t>(s.ey)});
        y1 = std::max({y1, static_cast<int32_t>(s.sy), static_cast<int32_t>(s.ey)});
    }
    *minx = static_cast<int16_t>(x0);
    *maxx = static_cast<int16_t>(x1);
    *miny = static_cast<int16_t>(y0);
    *maxy = static_cast<int16_t>(y1);
}

} // namespace

// Divides lists_[lo, hi) along the node's line (that of `pick`) into
// rights_[0, numRights_) and lefts_[0, numLefts_), splitting the segs that
// cross it, and sets the node's boxes.  False when the Vertex array is
// full.
bool Builder::PartitionSegs(NPtr node, const WorkSeg &pick, int32_t lo, int32_t hi)
{
    // Every seg is written to both parts and counts in the one it belongs
    // to (the side is hard to foresee; a branch on it costs more than the
    // second store).  A part holds at most one piece of each seg, and the
    // store past its last one needs a place too.
    const size_t room = static_cast<size_t>(hi - lo) + 1;
    if (rights_.size() < room) {
        rights_.resize(room);
        lefts_.resize(room);
    }
    WorkSeg *R = rights_.data(), *L = lefts_.data();
    int32_t nr = 0, nl = 0;
    const int32_t x = node->x, y = node->y, dx = node->dx, dy = node->dy;
    for (int32_t k = lo; k < hi; k++) {
        WorkSeg s = lists_[static_cast<size_t>(k)];
        const int32_t a = static_cast<int32_t>(Wrap16(s.sx - x)) * dy;
        const int32_t b = static_cast<int32_t>(Wrap16(s.sy - y)) * dx;
        const int32_t c = static_cast<int32_t>(Wrap16(s.ex - x)) * dy;
        const int32_t d = static_cast<int32_t>(Wrap16(s.ey - y)) * dx;
        // The side test without branches (which side is hard to foresee):
        // right when the start lies right, or on the line with the end
        // right, or both on it and the seg pointing the line's way.  A seg
        // across the line is split.
        const int sR = a > b, sL = a < b, eR = c > d, eL = c < d;
        const int same = int{(Wrap16(s.ex - s.sx) > 0) == (dx > 0)} & int{(Wrap16(s.ey - s.sy) > 0) == (dy > 0)};
        const int isright = sR | ((sL ^ 1) & (eR | ((eL ^ 1) & same)));
        int16_t px, py;
        if (__builtin_expect((sR & eL) | (sL & eR), 0) &&
            IntersectCoords(pick.sx, pick.sy, pick.ex, pick.ey, s.sx, s.sy, s.ex, s.ey, &px, &py)) {
            const int16_t nv = AddSplitVertex(px, py, true);
            if (nv < 0)
                return false;
            const Vertex v = result.vertexes[static_cast<size_t>(nv)];
            WorkSeg t = s;
            t.sx = v.x;
            t.sy = v.y;
            t.start = nv;
            t.dist = static_cast<uint16_t>(s.dist + ComputeDist(px - s.sx, py - s.sy));
            s.ex = v.x;
            s.ey = v.y;
            s.end = nv;
            if (isright)
                L[nl++] = t;
            else
                R[nr++] = t;
            ShowProgress(KIND_VERTEX);
        }
        R[nr] = s;
        L[nl] = s;
        nr += isright;
        nl += isright ^ 1;
    }
    numRights_ = nr;
    numLefts_ = nl;
    BoxOfSegs(R, nr, &node->minx1, &node->maxx1, &node->miny1, &node->maxy1);
    BoxOfSegs(L, nl, &node->minx2, &node->maxx2, &node->miny2, &node->maxy2);
    return true;
}

void Builder::ShowProgress(int objtype)
{
    if (!meter || !options.progress || objtype != KIND_SSECTOR)
        return;
    const double total = static_cast<double>(numSideDefs) + static_cast<double>(result.vertexes.size()) - startVertexes;
    options.progress(total > 0 ? static_cast<double>(result.segs.size()) / total : 1.0);
}

// The segs and subsectors written so far go, and the split points.
void Builder::ForgetOutput()
{
    result.segs.clear();
    result.ssectors.clear();
    result.vertexes.resize(static_cast<size_t>(startVertexes));
}

bool Builder::HasSegsWithLength() const
{
    for (const LineInfo &l : lines)
        if ((l.side[0] || l.side[1]) && (l.x1 != l.x2 || l.y1 != l.y2))
            return true;
    return false;
}

// The Sector of a list's segs, or MIXED_SECTORS.
int32_t Builder::SectorOfSegs(int32_t lo, int32_t hi) const
{
    int32_t sector = MIXED_SECTORS;
    for (int32_t k = lo; k < hi; k++) {
        const WorkSeg &s = lists_[static_cast<size_t>(k)];
        const int32_t here = s.linedef >= 0 && static_cast<size_t>(s.linedef) < lines.size()
                                 ? lines[static_cast<size_t>(s.linedef)].sector[s.flip ? 1 : 0]
                                 : -1;
        if (k == lo)
            sector = here;
        else if (here != sector)
            return MIXED_SECTORS;
    }
    return sector;
}

// The tree is built depth first, the right side before the left, exactly as
// a recursion would; an explicit stack keeps deep trees off the call stack.
Bool Builder::CreateNodes(NPtr *node_r, int16_t *ssector_r)
{
    std::vector<Pending> stack;
    stack.push_back({0, static_cast<int32_t>(lists_.size()), node_r, ssector_r});
    while (!stack.empty()) {
        const Pending p = stack.back();
        stack.pop_back();
        *p.node_r = nullptr;
        *p.ssector_r = 0;
        if (result.status != NODES_OK) {
            lists_.resize(static_cast<size_t>(p.lo));
            continue;
        }

        const int32_t at = FindNodeLine(p.lo, p.hi);
        if (at < 0) {
            leafSectors.push_back(SectorOfSegs(p.lo, p.hi));
            *p.ssector_r = static_cast<int16_t>(CreateSSector(p.lo, p.hi) | 0x8000);
            lists_.resize(static_cast<size_t>(p.lo));
            continue;
        }
        const WorkSeg pick = lists_[static_cast<size_t>(at)];
        NPtr node = NewNode();
        *p.node_r = node;
        node->pick = pick.linedef * 2 + (pick.flip ? 1 : 0);
        node->x = pick.sx;
        node->y = pick.sy;
        node->dx = Wrap16(pick.ex - pick.sx);
        node->dy = Wrap16(pick.ey - pick.sy);
        PartitionSegs(node, pick, p.lo, p.hi);
        if (result.status == NODES_OK && (numRights_ == 0 || numLefts_ == 0))
            result.status = NODES_CANNOT_SPLIT;
        lists_.resize(static_cast<size_t>(p.lo));
        if (result.status != NODES_OK)
            continue;
        lists_.insert(lists_.end(), lefts_.begin(), lefts_.begin() + numLefts_);
        const int32_t mid = static_cast<int32_t>(lists_.size());
        lists_.insert(lists_.end(), rights_.begin(), rights_.begin() + numRights_);
        stack.push_back({p.lo, mid, &node->node2, &node->child2});
        stack.push_back({mid, static_cast<int32_t>(lists_.size()), &node->node1, &node->child1});
    }
    // The plain build's working space goes before the check and the exact
    // build take theirs.
    search_.Release();
    lists_ = std::vector<WorkSeg>();
    rights_ = std::vector<WorkSeg>();
    lefts_ = std::vector<WorkSeg>();
    // (A level without a seg of any length keeps its one plain subsector.)
    if (!options.plain && result.status == NODES_OK && HasSegsWithLength() &&
        !PlainTreeIsRight(*this, *node_r, *ssector_r))
        BuildExactly(*this, node_r, ssector_r);
    return *node_r ? 1 : 0;
}

// Writes the tree into result.nodes in post-order (a node after both its
// subtrees, so the root is the last), each child numbered.
void Builder::SaveNodes(NPtr root)
{
    struct Frame {
        NPtr node;
        int stage;
    };
    std::vector<Frame> stack;
    stack.push_back({root, 0});
    while (!stack.empty()) {
        Frame &f = stack.back();
        NPtr n = f.node;
        if (f.stage == 0) {
            f.stage = 1;
            if (!(n->child1 & 0x8000) && n->node1) {
                stack.push_back({n->node1, 0});
                continue;
            }
        }
        if (f.stage == 1) {
            f.stage = 2;
            if (!(n->child1 & 0x8000) && n->node1)
                n->child1 = n->node1->num;
            if (!(n->child2 & 0x8000) && n->node2) {
                stack.push_back({n->node2, 0});
                continue;
            }
        }
        if (!(n->child2 & 0x8000) && n->node2)
            n->child2 = n->node2->num;
        n->num = Wrap16(static_cast<int32_t>(result.nodes.size()));
        result.nodes.push_back(Node{n->x, n->y, n->dx, n->dy, n->maxy1, n->miny1, n->minx1, n->maxx1, n->maxy2,
                                    n->miny2, n->minx2, n->maxx2, n->child1, n->child2});
        stack.pop_back();
    }
}

NodeBuild Builder::Run()
{
    if (result.status == NODES_OK) {
        BuildInitialSegList();
        NPtr root = nullptr;
        int16_t ssector = 0;
        result.divided = CreateNodes(&root, &ssector);
        if (root && result.status == NODES_OK)
            SaveNodes(root);
    }
    // A failed build gives nothing but its status.
    if (result.status != NODES_OK) {
        const NodeBuildStatus status = result.status;
        result = NodeBuild();
        result.status = status;
    }
    return std::move(result);
}

} // namespace nodebuild

using namespace nodebuild;

Bool ComputeIntersection(int16_t *x, int16_t *y, Vertex s1, Vertex e1, Vertex s2, Vertex e2)
{
    return IntersectCoords(s1.x, s1.y, e1.x, e1.y, s2.x, s2.y, e2.x, e2.y, x, y) ? 1 : 0;
}

NodeBuild BuildNodes(const LevelView &level, const NodeBuildOptions &options)
{
    return Builder(level, options).Run();
}

