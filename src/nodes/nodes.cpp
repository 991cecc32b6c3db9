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

#include <initializer_list>
#include <vector>

#include "level/geometry.h"
#include "nodes/builder.h"

namespace nodebuild {

// A list whose subtree is still to be built, and where its result goes.
struct Pending {
    SEPtr list;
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

SEPtr Builder::NewSeg()
{
    return &segs_.emplace_back(WorkSeg{});
}

NPtr Builder::NewNode()
{
    return &nodes_.emplace_back(WorkNode{});
}

void StoreInSegList(SEPtr seg, SEPtr *seglist, SEPtr *slistend)
{
    if (*seglist)
        (*slistend)->next = seg;
    else
        *seglist = seg;
    *slistend = seg;
    seg->next = nullptr;
}

SEPtr Builder::BuildInitialSegList()
{
    SEPtr list = nullptr, last = nullptr;
    for (size_t n = 0; n < lines.size(); n++) {
        const LineInfo &l = lines[n];
        if (l.side[0]) {
            SEPtr s = NewSeg();
            s->start = l.v1;
            s->end = l.v2;
            s->angle = l.angle[0];
            s->linedef = static_cast<int16_t>(n);
            s->flip = 0;
            s->dist = 0;
            StoreInSegList(s, &list, &last);
        }
        if (l.side[1]) {
            SEPtr s = NewSeg();
            s->start = l.v2;
            s->end = l.v1;
            s->angle = l.angle[1];
            s->linedef = static_cast<int16_t>(n);
            s->flip = 1;
            s->dist = 0;
            StoreInSegList(s, &list, &last);
        }
    }
    previousPick_ = nullptr;
    return list;
}

Bool Builder::ComputeIntersection(int16_t *x, int16_t *y, SEPtr seg1, SEPtr seg2) const
{
    const std::vector<Vertex> &v = result.vertexes;
    return ::ComputeIntersection(x, y, v[seg1->start], v[seg1->end], v[seg2->start], v[seg2->end]);
}

SEPtr Builder::FindNodeLine(SEPtr seglist)
{
    SEPtr pick = search_.Pick(seglist, result.vertexes);
    // After splits the same seg can rightly be the best line of its own
    // sublist again; it still divides that sublist, so the build goes on.
    if (pick && pick == previousPick_)
        result.repeatedPicks++;
    previousPick_ = pick;
    return pick;
}

void Builder::ComputeBoundingBox(SEPtr seglist, int16_t *minx, int16_t *maxx, int16_t *miny, int16_t *maxy) const
{
    int16_t x0 = 32767, y0 = 32767, x1 = -32767, y1 = -32767;
    for (SEPtr s = seglist; s; s = s->next) {
        for (int16_t v : {s->start, s->end}) {
            const Vertex &p = result.vertexes[static_cast<size_t>(v)];
            if (p.x < x0) x0 = p.x;
            if (p.x > x1) x1 = p.x;
            if (p.y < y0) y0 = p.y;
            if (p.y > y1) y1 = p.y;
        }
    }
    *minx = x0;
    *maxx = x1;
    *miny = y0;
    *maxy = y1;
}

// The segs of the list are written to SEGS in list order.
int16_t Builder::CreateSSector(SEPtr seglist)
{
    const int32_t first = static_cast<int32_t>(result.segs.size());
    for (SEPtr s = seglist; s; s = s->next)
        result.segs.push_back(Seg{s->start, s->end, s->angle, s->linedef, s->flip, s->dist});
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

// Divides `list` along the node's line into the right and the left list,
// splitting the segs that cross it.  False when the Vertex array is full.
bool Builder::PartitionSegs(NPtr node, SEPtr pick, SEPtr list, SEPtr *rights, SEPtr *lefts)
{
    SEPtr rlast = nullptr, llast = nullptr;
    *rights = *lefts = nullptr;
    const int32_t x = node->x, y = node->y, dx = node->dx, dy = node->dy;
    SEPtr next;
    for (SEPtr s = list; s; s = next) {
        next = s->next;
        const Vertex S = result.vertexes[static_cast<size_t>(s->start)];
        const Vertex E = result.vertexes[static_cast<size_t>(s->end)];
        const int32_t a = static_cast<int32_t>(Wrap16(S.x - x)) * dy;
        const int32_t b = static_cast<int32_t>(Wrap16(S.y - y)) * dx;
        const int32_t c = static_cast<int32_t>(Wrap16(E.x - x)) * dy;
        const int32_t d = static_cast<int32_t>(Wrap16(E.y - y)) * dx;
        const bool isright =
            SegGoesRight(a, b, c, d, ((Wrap16(E.x - S.x) > 0) == (dx > 0)) && ((Wrap16(E.y - S.y) > 0) == (dy > 0)));
        SEPtr *home = isright ? rights : lefts, *homelast = isright ? &rlast : &llast;
        SEPtr *other = isright ? lefts : rights, *otherlast = isright ? &llast : &rlast;
        StoreInSegList(s, home, homelast);
        if (isright ? (c < d) : (c > d)) {
            int16_t px, py;
            if (!ComputeIntersection(&px, &py, pick, s))
                continue;
            const int16_t nv = AddSplitVertex(px, py, true);
            if (nv < 0)
                return false;
            SEPtr t = NewSeg();
            t->start = nv;
            t->end = s->end;
            t->angle = s->angle;
            t->linedef = s->linedef;
            t->flip = s->flip;
            t->dist = static_cast<uint16_t>(s->dist + ComputeDist(px - S.x, py - S.y));
            s->end = nv;
            StoreInSegList(t, other, otherlast);
            ShowProgress(KIND_VERTEX);
        }
    }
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
int32_t Builder::SectorOfSegs(SEPtr list) const
{
    int32_t sector = MIXED_SECTORS;
    for (SEPtr s = list; s; s = s->next) {
        const int32_t here = s->linedef >= 0 && static_cast<size_t>(s->linedef) < lines.size()
                                 ? lines[static_cast<size_t>(s->linedef)].sector[s->flip ? 1 : 0]
                                 : -1;
        if (s == list)
            sector = here;
        else if (here != sector)
            return MIXED_SECTORS;
    }
    return sector;
}

// The tree is built depth first, the right side before the left, exactly as
// a recursion would; an explicit stack keeps deep trees off the call stack.
Bool Builder::CreateNodes(NPtr *node_r, int16_t *ssector_r, SEPtr seglist)
{
    std::vector<Pending> stack;
    stack.push_back({seglist, node_r, ssector_r});
    while (!stack.empty()) {
        Pending p = stack.back();
        stack.pop_back();
        *p.node_r = nullptr;
        *p.ssector_r = 0;
        if (result.status != NODES_OK)
            continue;

        SEPtr pick = FindNodeLine(p.list);
        if (!pick) {
            leafSectors.push_back(SectorOfSegs(p.list));
            *p.ssector_r = static_cast<int16_t>(CreateSSector(p.list) | 0x8000);
            continue;
        }
        NPtr node = NewNode();
        *p.node_r = node;
        node->pick = pick->linedef * 2 + (pick->flip ? 1 : 0);
        const Vertex a = result.vertexes[static_cast<size_t>(pick->start)];
        const Vertex b = result.vertexes[static_cast<size_t>(pick->end)];
        node->x = a.x;
        node->y = a.y;
        node->dx = Wrap16(b.x - a.x);
        node->dy = Wrap16(b.y - a.y);
        SEPtr rights, lefts;
        PartitionSegs(node, pick, p.list, &rights, &lefts);
        if (result.status == NODES_OK && (!rights || !lefts))
            result.status = NODES_CANNOT_SPLIT;
        if (result.status != NODES_OK)
            continue;
        ComputeBoundingBox(rights, &node->minx1, &node->maxx1, &node->miny1, &node->maxy1);
        ComputeBoundingBox(lefts, &node->minx2, &node->maxx2, &node->miny2, &node->maxy2);
        stack.push_back({lefts, &node->node2, &node->child2});
        stack.push_back({rights, &node->node1, &node->child1});
    }
    // The plain build's working space goes before the check and the exact
    // build take theirs.
    search_.Release();
    segs_ = std::deque<WorkSeg>();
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
        SEPtr list = BuildInitialSegList();
        NPtr root = nullptr;
        int16_t ssector = 0;
        result.divided = CreateNodes(&root, &ssector, list);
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

