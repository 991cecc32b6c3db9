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
// it costs exactly what that one does and loses the tie); see "Candidate
// evaluation" below.  A seg of zero length is never a partition
// line: it has no line to divide by.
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
// the region the tree leads to it (checked exactly, "The check of the plain
// tree").  Otherwise segs left whole across a partition line, or cut at a
// rounded point, have put parts of the map in the wrong subsector, and the
// tree is built again exactly ("The exact build"): along the same partition
// lines (each the whole line of the LineDef side the plain build picked),
// every seg cut where it truly crosses one (the point rounded to the
// nearest unit only when written), sides decided on the exact pieces; a
// plain subsector whose exact list is not convex is divided further by the
// same cost rule, and a seg of another Sector left in a convex list (a
// LineDef with one Sector on both sides inside another, LineDefs drawn over
// each other) is set apart in a subsector of its own behind a partition
// line along it.  Segs of zero length are left out of the exact tree.

#include "nodes/nodes.h"

#include <pthread.h>

#include <algorithm>
#include <atomic>
#include <climits>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <numeric>
#include <vector>

#include "level/geometry.h"

namespace {

// What the build needs of the LineDefs, read when it starts.
struct LineInfo {
    int32_t x1, y1, x2, y2;
    int16_t v1, v2;     // Vertex numbers
    bool side[2];       // the first and the second side exist
    int32_t sector[2];  // their Sectors, -1 for none
    uint16_t angle[2];  // their angles
};

// A seg while the tree is built: the SEGS record and the list it is in.
struct WorkSeg;
using SEPtr = WorkSeg *;
struct WorkSeg {
    SEPtr next;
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

// The intersection of two lines given by start points and 16-bit vectors;
// false when they are parallel or the point lies within 7 units (in both
// coordinates) of an end of either seg.
inline bool IntersectCoords(int32_t x1, int32_t y1, int32_t ex1, int32_t ey1,
                            int32_t x2, int32_t y2, int32_t ex2, int32_t ey2,
                            int16_t *px, int16_t *py)
{
    const double dx1 = Wrap16(ex1 - x1), dy1 = Wrap16(ey1 - y1);
    const double dx2 = Wrap16(ex2 - x2), dy2 = Wrap16(ey2 - y2);
    const double d = dy1 * dx2 - dx1 * dy2;
    if (d == 0.0)
        return false;
    const double c1 = static_cast<double>(y1) * dx1 - static_cast<double>(x1) * dy1;
    const double c2 = static_cast<double>(y2) * dx2 - static_cast<double>(x2) * dy2;
    const int16_t x = TruncTo16((dx1 * c2 - dx2 * c1) / d);
    const int16_t y = TruncTo16((dy1 * c2 - dy2 * c1) / d);
    *px = x;
    *py = y;
    auto near = [x, y](int32_t vx, int32_t vy) {
        return vx - 7 <= x && x <= vx + 7 && vy - 7 <= y && y <= vy + 7;
    };
    return !(near(x1, y1) || near(ex1, ey1) || near(x2, y2) || near(ex2, ey2));
}

// ------------------------------------------------------------------------
// Candidate evaluation.  The counts of a candidate do not depend on the
// order in which segs are counted, and its cost only grows while they are
// counted; so a candidate may be abandoned as soon as its cost passes the
// bound (it could not have become the best one any more), and segs may be
// counted in groups.  Large lists are put into a tree of boxes: all segs of
// a box that lies wholly on one side of the candidate's line count for that
// side at once (the side test is linear, so the box's corners decide);
// the others are counted eight at a time in the leaves.

using v8i = int32_t __attribute__((vector_size(32)));
using v4i = int32_t __attribute__((vector_size(16)));
using v4d = double __attribute__((vector_size(32)));
// The helpers below are always inlined, so no vector crosses a call.
#pragma GCC diagnostic ignored "-Wpsabi"

#define ZV_INLINE inline __attribute__((always_inline))

// The segs' coordinates in one order, padded by eight for whole groups.
struct SegData {
    std::vector<int32_t> sx, sy, ex, ey;  // start and end coordinates
    std::vector<int32_t> posx, posy;      // -1 where end - start > 0 (32-bit)
    // For the quick split test: the seg's vector, and 144 times its squared
    // length (infinite when the vector does not fit 16 bits: never quick).
    std::vector<double> edx, edy, len144;
    // -1 where the entry stands for the seg and the one on the same ends the
    // other way round (the two sides of a LineDef), counted together.
    std::vector<int32_t> pair;

    // Every entry below the count is set before use; the padding keeps
    // whatever earlier lists left there (counting masks it out).
    void Resize(size_t cap)
    {
        for (auto *v : {&sx, &sy, &ex, &ey, &posx, &posy, &pair})
            v->resize(cap);
        for (auto *v : {&edx, &edy, &len144})
            v->resize(cap);
    }
    void Set(size_t k, const Vertex &a, const Vertex &b)
    {
        sx[k] = a.x;
        sy[k] = a.y;
        ex[k] = b.x;
        ey[k] = b.y;
        posx[k] = (b.x - a.x > 0) ? -1 : 0;
        posy[k] = (b.y - a.y > 0) ? -1 : 0;
        const int32_t vx = b.x - a.x, vy = b.y - a.y;
        edx[k] = vx;
        edy[k] = vy;
        len144[k] = (vx == Wrap16(vx) && vy == Wrap16(vy)) ? 144.0 * (double(vx) * vx + double(vy) * vy) : HUGE_VAL;
        pair[k] = 0;
    }
};

// Whether entry k lies on the same ends as entry p the other way round, with
// a length (and a vector whose negation fits 16 bits).
inline bool Reversed(const SegData &L, size_t p, size_t k)
{
    const int32_t dx = L.ex[k] - L.sx[k], dy = L.ey[k] - L.sy[k];
    return (dx != 0 || dy != 0) && dx > -32768 && dx < 32768 && dy > -32768 && dy < 32768 &&
           L.sx[k] == L.ex[p] && L.sy[k] == L.ey[p] && L.ex[k] == L.sx[p] && L.ey[k] == L.sy[p];
}

// A box of the tree: the entries [lo, hi) of the tree order, standing for
// `count` segs; a leaf holds at most eight entries.
struct BoxNode {
    int32_t minx, miny, maxx, maxy;
    int32_t lo, hi;
    int32_t left, right;  // child boxes, -1 for a leaf
    int32_t count;
};

constexpr int32_t TREE_MIN_SEGS = 64;

struct SegArrays {
    SegData list;  // in list order: the candidates, and the flat count
    SegData tree;  // in tree order
    std::vector<BoxNode> boxes;
    struct Middle {
        int32_t x2, y2;  // twice the seg's middle
        int32_t index;   // in list order
    };
    std::vector<Middle> perm;
    std::vector<SEPtr> seg;
    int32_t n = 0;

    void Fill(SEPtr head, const std::vector<Vertex> &vertexes)
    {
        n = 0;
        for (SEPtr s = head; s; s = s->next)
            n++;
        const size_t cap = static_cast<size_t>(n) + 8;
        list.Resize(cap);
        seg.resize(cap);
        int32_t i = 0;
        for (SEPtr s = head; s; s = s->next, i++) {
            list.Set(static_cast<size_t>(i), vertexes[s->start], vertexes[s->end]);
            seg[static_cast<size_t>(i)] = s;
        }
        boxes.clear();
        if (n < TREE_MIN_SEGS)
            return;
        // A seg right after its reversed twin joins the twin's entry.
        perm.clear();
        for (int32_t k = 0; k < n; k++) {
            const size_t u = static_cast<size_t>(k);
            if (k > 0 && !perm.empty() && perm.back().index == k - 1 && list.pair[u - 1] == 0 &&
                Reversed(list, u - 1, u)) {
                list.pair[u - 1] = -1;
                continue;
            }
            perm.push_back(Middle{list.sx[u] + list.ex[u], list.sy[u] + list.ey[u], k});
        }
        const int32_t m = static_cast<int32_t>(perm.size());
        Build(0, m);
        tree.Resize(static_cast<size_t>(m) + 8);
        for (int32_t k = 0; k < m; k++) {
            const size_t from = static_cast<size_t>(perm[static_cast<size_t>(k)].index);
            const size_t to = static_cast<size_t>(k);
            tree.sx[to] = list.sx[from];
            tree.sy[to] = list.sy[from];
            tree.ex[to] = list.ex[from];
            tree.ey[to] = list.ey[from];
            tree.posx[to] = list.posx[from];
            tree.posy[to] = list.posy[from];
            tree.edx[to] = list.edx[from];
            tree.edy[to] = list.edy[from];
            tree.len144[to] = list.len144[from];
            tree.pair[to] = list.pair[from];
            list.pair[from] = 0;  // the list counts every seg by itself
        }
    }

private:
    // Builds the box of perm[lo, hi), splitting at a multiple of eight along
    // the wider side; returns its index.
    int32_t Build(int32_t lo, int32_t hi)
    {
        const int32_t index = static_cast<int32_t>(boxes.size());
        boxes.push_back(BoxNode{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN, lo, hi, -1, -1, 0});
        if (hi - lo <= 8) {
            BoxNode &b = boxes[static_cast<size_t>(index)];
            for (int32_t k = lo; k < hi; k++) {
                const size_t s = static_cast<size_t>(perm[static_cast<size_t>(k)].index);
                b.count += list.pair[s] ? 2 : 1;
                b.minx = std::min({b.minx, list.sx[s], list.ex[s]});
                b.maxx = std::max({b.maxx, list.sx[s], list.ex[s]});
                b.miny = std::min({b.miny, list.sy[s], list.ey[s]});
                b.maxy = std::max({b.maxy, list.sy[s], list.ey[s]});
            }
            return index;
        }
        // The wider spread of the segs' middles decides the axis.
        int32_t x0 = INT32_MAX, x1 = INT32_MIN, y0 = INT32_MAX, y1 = INT32_MIN;
        for (int32_t k = lo; k < hi; k++) {
            const Middle &m = perm[static_cast<size_t>(k)];
            x0 = std::min(x0, m.x2);
            x1 = std::max(x1, m.x2);
            y0 = std::min(y0, m.y2);
            y1 = std::max(y1, m.y2);
        }
        const int32_t mid = lo + ((hi - lo) / 2 + 7) / 8 * 8;
        const bool alongx = x1 - x0 >= y1 - y0;
        if (alongx)
            std::nth_element(perm.begin() + lo, perm.begin() + mid, perm.begin() + hi,
                             [](const Middle &p, const Middle &q) { return p.x2 < q.x2; });
        else
            std::nth_element(perm.begin() + lo, perm.begin() + mid, perm.begin() + hi,
                             [](const Middle &p, const Middle &q) { return p.y2 < q.y2; });
        const int32_t left = Build(lo, mid);
        const int32_t right = Build(mid, hi);
        BoxNode &b = boxes[static_cast<size_t>(index)];
        const BoxNode &l = boxes[static_cast<size_t>(left)], &r = boxes[static_cast<size_t>(right)];
        b.left = left;
        b.right = right;
        b.count = l.count + r.count;
        b.minx = std::min(l.minx, r.minx);
        b.maxx = std::max(l.maxx, r.maxx);
        b.miny = std::min(l.miny, r.miny);
        b.maxy = std::max(l.maxy, r.maxy);
        return index;
    }
};

constexpr int32_t NOT_CHOSEN = INT32_MAX;

// The candidate's line and what the counting needs of it.
struct Candidate {
    int32_t x, y, ex, ey;  // its start and end
    int32_t dx, dy;        // its vector in 16 bits
    bool quick;            // the quick split test applies
    double cdx, cdy, clen144;
};

ZV_INLINE v8i Load8(const int32_t *p)
{
    v8i v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

ZV_INLINE v4d LoadD4(const double *p)
{
    v4d v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

ZV_INLINE int32_t Sum8(v8i v)
{
    return v[0] + v[1] + v[2] + v[3] + v[4] + v[5] + v[6] + v[7];
}

ZV_INLINE bool AnyLane(v8i v)
{
    const v4i lo = __builtin_shufflevector(v, v, 0, 1, 2, 3), hi = __builtin_shufflevector(v, v, 4, 5, 6, 7);
    const v4i o = lo | hi;
    return (o[0] | o[1] | o[2] | o[3]) != 0;
}

ZV_INLINE v4d HalfToDouble(v8i v, int half)
{
    const v4i h = half ? __builtin_shufflevector(v, v, 4, 5, 6, 7) : __builtin_shufflevector(v, v, 0, 1, 2, 3);
    return __builtin_convertvector(h, v4d);
}

// Counts seg j of D against the candidate the plain way.
ZV_INLINE void CountOne(const SegData &D, int32_t j, const Candidate &C, int32_t *right, int32_t *left,
                        int32_t *splits)
{
    const size_t k = static_cast<size_t>(j);
    const int64_t a = static_cast<int64_t>(D.sx[k] - C.x) * C.dy;
    const int64_t b = static_cast<int64_t>(D.sy[k] - C.y) * C.dx;
    const int64_t c = static_cast<int64_t>(D.ex[k] - C.x) * C.dy;
    const int64_t d = static_cast<int64_t>(D.ey[k] - C.y) * C.dx;
    if (a != b && c != d && (a > b) != (c > d)) {
        int16_t px, py;
        if (IntersectCoords(C.x, C.y, C.ex, C.ey, D.sx[k], D.sy[k], D.ex[k], D.ey[k], &px, &py)) {
            (*splits)++;
            (*right)++;
            (*left)++;
        } else if (a > b) {
            (*right)++;
        } else {
            (*left)++;
        }
        return;
    }
    if (SegGoesRight(a, b, c, d, ((D.posx[k] != 0) == (C.dx > 0)) && ((D.posy[k] != 0) == (C.dy > 0))))
        (*right)++;
    else
        (*left)++;
}

// Lanes of four crossing segs whose intersection with the candidate's line
// lies surely more than 7 units (in x or y, after truncation) from every
// end of both segs: each end is at least 12 units from the other seg's line.
// Such a seg is split for sure, without computing the point.  The test is
// exact in doubles up to rounding far below its margin.
ZV_INLINE v4i SurelySplitHalf(const SegData &D, int32_t j, v4d a, v4d b, v4d c, v4d d, v4d rx, v4d ry,
                              const Candidate &C)
{
    const size_t k = static_cast<size_t>(j);
    const v4d sd = a - b, ed = c - d;  // start and end distances times the line's length
    const v4d edx = LoadD4(&D.edx[k]), edy = LoadD4(&D.edy[k]), len = LoadD4(&D.len144[k]);
    const v4d c0 = rx * edy - ry * edx;           // candidate's start against the seg's line
    const v4d c1 = c0 - (C.cdx * edy - C.cdy * edx);  // candidate's end
    const auto far = (sd * sd > C.clen144) & (ed * ed > C.clen144) & (c0 * c0 > len) & (c1 * c1 > len);
    return __builtin_convertvector(far, v4i);
}

// Segs that cross the candidate's line but may lie too near an end to be
// split: counted for their start's side at first; whether they split is
// decided only if the candidate is still in the race at the end.
struct PendingSplits {
    std::vector<int32_t> segs;
    size_t count = 0;
    void Add(int32_t j)
    {
        if (count == segs.size())
            segs.resize(segs.size() * 2 + 64);
        segs[count++] = j;
    }
};

// Counts the eight segs of D from j whose lanes are set in `valid`: the
// plain right and left ones into accR and accL (as -1 per seg), the sure
// splits into all three, the unsure crossings for their start's side (and
// into `pending`).
ZV_INLINE void CountGroup(const SegData &D, int32_t j, v8i valid, const Candidate &C, v8i &accR, v8i &accL,
                          v8i &accS, PendingSplits &pending)
{
    const size_t k = static_cast<size_t>(j);
    const v8i vx = C.x - v8i{}, vy = C.y - v8i{}, vdx = C.dx - v8i{}, vdy = C.dy - v8i{};
    const v8i cx = (C.dx > 0 ? -1 : 0) - v8i{}, cy = (C.dy > 0 ? -1 : 0) - v8i{};
    const v8i rx = Load8(&D.sx[k]) - vx, ry = Load8(&D.sy[k]) - vy;
    const v8i a = rx * vdy;
    const v8i b = ry * vdx;
    const v8i c = (Load8(&D.ex[k]) - vx) * vdy;
    const v8i d = (Load8(&D.ey[k]) - vy) * vdx;
    const v8i sR = a > b, sL = a < b, eR = c > d, eL = c < d;
    const v8i cross = ((sR & eL) | (sL & eR)) & valid;
    const v8i same = ~((Load8(&D.posx[k]) ^ cx) | (Load8(&D.posy[k]) ^ cy));
    const v8i isR = sR | (~(sR | sL) & (eR | (~(eR | eL) & same)));
    // Every seg counts for its own side; a sure split counts for both.
    accR += isR & valid;
    accL += ~isR & valid;
    // The twin of a paired entry lies on the same side, except on the line
    // (it points the other way) and across it (it starts on the other side).
    const v8i twin = Load8(&D.pair[k]) & valid;
    const v8i twinR = isR ^ (twin & (cross | ~(sR | sL | eR | eL)));
    accR += twinR & twin;
    accL += ~twinR & twin;
    if (!AnyLane(cross))
        return;
    v8i sure = {};
    if (C.quick) {
        const v4i lo = SurelySplitHalf(D, j, HalfToDouble(a, 0), HalfToDouble(b, 0), HalfToDouble(c, 0),
                                       HalfToDouble(d, 0), HalfToDouble(rx, 0), HalfToDouble(ry, 0), C);
        const v4i hi = SurelySplitHalf(D, j + 4, HalfToDouble(a, 1), HalfToDouble(b, 1), HalfToDouble(c, 1),
                                       HalfToDouble(d, 1), HalfToDouble(rx, 1), HalfToDouble(ry, 1), C);
        sure = __builtin_shufflevector(lo, hi, 0, 1, 2, 3, 4, 5, 6, 7) & cross;
        accR += sure & ~isR;
        accL += sure & isR;
        accS += sure;
        // A twin across the line splits at the same point, from the
        // other side.
        accR += sure & twin & isR;
        accL += sure & twin & ~isR;
        accS += sure & twin;
    }
    const v8i unsure = cross & ~sure;
    if (AnyLane(unsure)) {
        for (int l = 0; l < 8; l++)
            if (unsure[l])
                pending.Add(j + l);
    }
}

// Decides the pending crossings: a split counts for the other side too (a
// twin, counted on the other side already, splits at the same point).
ZV_INLINE void ResolvePending(const SegData &D, const Candidate &C, PendingSplits &pending, int32_t *right,
                              int32_t *left, int32_t *splits)
{
    for (size_t p = 0; p < pending.count; p++) {
        const size_t k = static_cast<size_t>(pending.segs[p]);
        int16_t px, py;
        if (IntersectCoords(C.x, C.y, C.ex, C.ey, D.sx[k], D.sy[k], D.ex[k], D.ey[k], &px, &py)) {
            (*splits)++;
            if (D.pair[k]) {
                (*splits)++;
                (*left)++;
                (*right)++;
                continue;
            }
            const int64_t a = static_cast<int64_t>(D.sx[k] - C.x) * C.dy;
            const int64_t b = static_cast<int64_t>(D.sy[k] - C.y) * C.dx;
            if (a > b)
                (*left)++;
            else
                (*right)++;
        }
    }
    pending.count = 0;
}

ZV_INLINE int64_t Cost(int32_t right, int32_t left, int32_t splits, int32_t factor)
{
    return (right > left ? right : left) + static_cast<int64_t>(factor) * splits;
}

// Whether candidate i lies on the same ends as the candidate before it,
// either way round (the two sides of a LineDef, or pieces of them cut at
// the same point).  Then every other seg lies on the same side of both, or
// on swapped sides, and crosses both at bit for bit the same point: the two
// cost the same, and the earlier one wins the tie.  (Only for vectors whose
// negation fits 16 bits.)
ZV_INLINE bool SameLineAsBefore(const SegData &L, int32_t i)
{
    const size_t k = static_cast<size_t>(i), p = k - 1;
    const int32_t dx = L.ex[k] - L.sx[k], dy = L.ey[k] - L.sy[k];
    if (dx <= -32768 || dx >= 32768 || dy <= -32768 || dy >= 32768)
        return false;
    return (L.sx[k] == L.ex[p] && L.sy[k] == L.ey[p] && L.ex[k] == L.sx[p] && L.ey[k] == L.sy[p]) ||
           (L.sx[k] == L.sx[p] && L.sy[k] == L.sy[p] && L.ex[k] == L.ex[p] && L.ey[k] == L.ey[p]);
}

// Working space of one searching thread.
struct Scratch {
    PendingSplits pending;
    std::vector<int32_t> queue;
};

// The cost of candidate i, or NOT_CHOSEN when it cannot divide the list or
// its cost passes `bound`.
ZV_INLINE int32_t EvaluateCandidateBody(const SegArrays &A, int32_t i, int32_t bound, int32_t factor,
                                        Scratch &scratch)
{
    const size_t ci = static_cast<size_t>(i);
    Candidate C;
    C.x = A.list.sx[ci];
    C.y = A.list.sy[ci];
    C.ex = A.list.ex[ci];
    C.ey = A.list.ey[ci];
    // A seg of zero length has no line to divide by.
    if (C.x == C.ex && C.y == C.ey)
        return NOT_CHOSEN;
    if (i > 0 && SameLineAsBefore(A.list, i))
        return NOT_CHOSEN;
    C.dx = Wrap16(C.ex - C.x);
    C.dy = Wrap16(C.ey - C.y);
    // The quick split test needs the candidate's true vector in 16 bits.
    C.quick = C.dx == C.ex - C.x && C.dy == C.ey - C.y;
    C.cdx = C.dx;
    C.cdy = C.dy;
    C.clen144 = 144.0 * (C.cdx * C.cdx + C.cdy * C.cdy);
    int32_t splits = (C.dx == 0 || C.dy == 0) ? 0 : 1;
    int32_t right = 0, left = 0;
    const int32_t n = A.n;
    const v8i all = -1 - v8i{};
    PendingSplits &pending = scratch.pending;
    pending.count = 0;

    if (A.boxes.empty()) {
        int32_t j = 0;
        while (j + 8 <= n) {
            // Up to four groups of eight between two checks of the bound.
            v8i accR = {}, accL = {}, accS = {};
            const int32_t stop = (n - j >= 32) ? j + 32 : j + ((n - j) / 8) * 8;
            for (; j < stop; j += 8)
                CountGroup(A.list, j, all, C, accR, accL, accS, pending);
            right -= Sum8(accR);
            left -= Sum8(accL);
            splits -= Sum8(accS);
            if (Cost(right, left, splits, factor) > bound)
                return NOT_CHOSEN;
        }
        for (; j < n; j++)
            CountOne(A.list, j, C, &right, &left, &splits);
        ResolvePending(A.list, C, pending, &right, &left, &splits);
    } else {
        // The side value of a point, (px - x) * dy - (py - y) * dx, is
        // px * dy - py * dx - k: over a box its least and greatest values
        // lie at corners.
        const int64_t k = static_cast<int64_t>(C.x) * C.dy - static_cast<int64_t>(C.y) * C.dx;
        const v8i iota = {0, 1, 2, 3, 4, 5, 6, 7};
        // Boxes are taken widest first (a queue), so that whole boxes count
        // early and a hopeless candidate is dropped soon.
        std::vector<int32_t> &queue = scratch.queue;
        if (queue.size() < A.boxes.size())
            queue.resize(A.boxes.size());
        size_t head = 0, tail = 0;
        queue[tail++] = 0;
        while (head < tail) {
            const BoxNode &b = A.boxes[static_cast<size_t>(queue[head++])];
            const int64_t x0 = static_cast<int64_t>(b.minx) * C.dy, x1 = static_cast<int64_t>(b.maxx) * C.dy;
            const int64_t y0 = static_cast<int64_t>(b.miny) * C.dx, y1 = static_cast<int64_t>(b.maxy) * C.dx;
            const int64_t least = std::min(x0, x1) - std::max(y0, y1) - k;
            const int64_t most = std::max(x0, x1) - std::min(y0, y1) - k;
            if (least > 0) {
                right += b.count;
            } else if (most < 0) {
                left += b.count;
            } else if (b.left < 0) {
                v8i accR = {}, accL = {}, accS = {};
                CountGroup(A.tree, b.lo, iota < (b.hi - b.lo), C, accR, accL, accS, pending);
                right -= Sum8(accR);
                left -= Sum8(accL);
                splits -= Sum8(accS);
            } else {
                queue[tail++] = b.left;
                queue[tail++] = b.right;
                continue;
            }
            if (Cost(right, left, splits, factor) > bound)
                return NOT_CHOSEN;
        }
        ResolvePending(A.tree, C, pending, &right, &left, &splits);
    }
    const int64_t cost = Cost(right, left, splits, factor);
    if (right > 0 && left > 0 && cost <= bound)
        return static_cast<int32_t>(cost);
    return NOT_CHOSEN;
}

// A negative SplitFactor makes the cost fall with every split, so where a
// candidate is abandoned changes the outcome: then the candidates are
// examined exactly in order, with the check after each seg.
int64_t EvaluateInOrder(const SegArrays &A, int32_t i, int64_t best, int32_t factor)
{
    const size_t ci = static_cast<size_t>(i);
    Candidate C;
    C.x = A.list.sx[ci];
    C.y = A.list.sy[ci];
    C.ex = A.list.ex[ci];
    C.ey = A.list.ey[ci];
    if (C.x == C.ex && C.y == C.ey)
        return NOT_CHOSEN;
    C.dx = Wrap16(C.ex - C.x);
    C.dy = Wrap16(C.ey - C.y);
    int32_t splits = (C.dx == 0 || C.dy == 0) ? 0 : 1;
    int32_t right = 0, left = 0;
    for (int32_t j = 0; j < A.n; j++) {
        if (j == i) {
            right++;
            continue;
        }
        CountOne(A.list, j, C, &right, &left, &splits);
        if (Cost(right, left, splits, factor) > best)
            return NOT_CHOSEN;
    }
    const int64_t cost = Cost(right, left, splits, factor);
    if (right > 0 && left > 0 && cost < best)
        return cost;
    return NOT_CHOSEN;
}

__attribute__((target("avx2"))) int32_t EvaluateCandidateAVX2(const SegArrays &A, int32_t i, int32_t bound,
                                                              int32_t factor, Scratch &scratch)
{
    return EvaluateCandidateBody(A, i, bound, factor, scratch);
}

int32_t EvaluateCandidatePlain(const SegArrays &A, int32_t i, int32_t bound, int32_t factor, Scratch &scratch)
{
    return EvaluateCandidateBody(A, i, bound, factor, scratch);
}

using EvalFn = int32_t (*)(const SegArrays &, int32_t, int32_t, int32_t, Scratch &);

// The evaluator for this processor (its wide vector instructions where it
// has them, unless `portable`).
EvalFn PickEvaluator(bool portable)
{
    if (portable)
        return EvaluateCandidatePlain;
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") ? EvaluateCandidateAVX2 : EvaluateCandidatePlain;
}

// Candidates [from, to) in order; the best is the first of least cost below
// `best`.  The shared bound lets the other thread prune with our finds.
struct Search {
    const SegArrays *A = nullptr;
    int32_t factor = 0;
    EvalFn evaluate = nullptr;
    std::atomic<int32_t> next{0};   // next chunk of candidates to take
    std::atomic<int32_t> bound{0};  // least cost found so far (by anyone)
    int32_t chunk = 64;
};

void SearchRange(Search &s, int32_t *bestcost, int32_t *best, Scratch &scratch)
{
    const SegArrays &A = *s.A;
    for (;;) {
        const int32_t from = s.next.fetch_add(s.chunk, std::memory_order_relaxed);
        if (from >= A.n)
            break;
        const int32_t to = from + s.chunk < A.n ? from + s.chunk : A.n;
        for (int32_t i = from; i < to; i++) {
            // Candidates of equal cost to the bound are still evaluated: an
            // earlier one of them must win the tie.
            const int32_t bound = s.bound.load(std::memory_order_relaxed);
            const int32_t cost = s.evaluate(A, i, bound, s.factor, scratch);
            if (cost == NOT_CHOSEN)
                continue;
            if (cost < *bestcost || (cost == *bestcost && i < *best)) {
                *bestcost = cost;
                *best = i;
            }
            int32_t cur = s.bound.load(std::memory_order_relaxed);
            while (cost < cur && !s.bound.compare_exchange_weak(cur, cost, std::memory_order_relaxed)) {
            }
        }
    }
}
// One helper thread that joins the build's own thread on large lists.  It
// is started with the first large list and ends with the build.
class Helper {
public:
    ~Helper()
    {
        if (!started_)
            return;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            quit_ = true;
        }
        wake_.notify_all();
        pthread_join(thread_, nullptr);
    }

    // False when no thread could be started (then the build searches alone).
    bool Start()
    {
        started_ = pthread_create(&thread_, nullptr, &Helper::Main, this) == 0;
        return started_;
    }

    // Runs SearchRange on the calling thread (with `scratch`) and on the
    // helper; merges the results.
    void Run(Search &s, int32_t *bestcost, int32_t *best, Scratch &scratch)
    {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            search_ = &s;
            hcost_ = *bestcost;
            hbest_ = *best;
            busy_ = true;
        }
        wake_.notify_all();
        SearchRange(s, bestcost, best, scratch);
        std::unique_lock<std::mutex> lock(mutex_);
        done_.wait(lock, [this] { return !busy_; });
        if (hcost_ < *bestcost || (hcost_ == *bestcost && hbest_ < *best)) {
            *bestcost = hcost_;
            *best = hbest_;
        }
    }

private:
    static void *Main(void *self)
    {
        static_cast<Helper *>(self)->Loop();
        return nullptr;
    }

    void Loop()
    {
        std::unique_lock<std::mutex> lock(mutex_);
        for (;;) {
            wake_.wait(lock, [this] { return busy_ || quit_; });
            if (quit_)
                return;
            lock.unlock();
            int32_t cost = hcost_, best = hbest_;
            SearchRange(*search_, &cost, &best, scratch_);
            lock.lock();
            hcost_ = cost;
            hbest_ = best;
            busy_ = false;
            done_.notify_all();
        }
    }

    pthread_t thread_{};
    bool started_ = false;
    std::mutex mutex_;
    std::condition_variable wake_, done_;
    Search *search_ = nullptr;
    Scratch scratch_;
    int32_t hcost_ = 0, hbest_ = 0;
    bool busy_ = false, quit_ = false;
};

// Lists below this size are searched on one thread.
constexpr int32_t PARALLEL_MIN_SEGS = 384;

// ------------------------------------------------------------------------
// One build: the level's lines, the Vertices with the split points, the
// segs and nodes made so far, and the output.

class Builder {
public:
    Builder(const LevelView &level, const NodeBuildOptions &options);
    NodeBuild Run();

    // The steps of the plain build.
    SEPtr BuildInitialSegList();
    Bool CreateNodes(NPtr *node_r, int16_t *ssector_r, SEPtr seglist);
    SEPtr FindNodeLine(SEPtr seglist);
    Bool ComputeIntersection(int16_t *x, int16_t *y, SEPtr seg1, SEPtr seg2) const;
    void ComputeBoundingBox(SEPtr seglist, int16_t *minx, int16_t *maxx, int16_t *miny, int16_t *maxy) const;
    int16_t CreateSSector(SEPtr seglist);
    void SaveNodes(NPtr root);
    void ShowProgress(int objtype);

    // Shared with the check and the exact build.
    int16_t AddSplitVertex(int16_t x, int16_t y, bool ongrid);
    SEPtr NewSeg();
    NPtr NewNode();
    bool PartitionSegs(NPtr node, SEPtr pick, SEPtr list, SEPtr *rights, SEPtr *lefts);
    void ForgetOutput();

    const NodeBuildOptions &options;
    NodeBuild result;           // the Vertices, segs and subsectors made
    std::vector<LineInfo> lines;
    int32_t numSideDefs = 0;
    int32_t startVertexes = 0;  // the level's Vertices (for the meter)
    bool meter = true;          // the exact build does not move the meter
    std::vector<int32_t> leafSectors;

private:
    bool HasSegsWithLength() const;
    int32_t SectorOfSegs(SEPtr list) const;
    bool HelperReady();

    std::deque<WorkSeg> segs_;
    std::deque<WorkNode> nodes_;
    SEPtr previousPick_ = nullptr;  // the line the previous FindNodeLine returned
    SegArrays arrays_;
    Scratch scratch_;
    EvalFn evaluate_;
    std::unique_ptr<Helper> helper_;
    bool helperFailed_ = false;
};

// A list whose subtree is still to be built, and where its result goes.
struct Pending {
    SEPtr list;
    NPtr *node_r;
    int16_t *ssector_r;
};

Builder::Builder(const LevelView &level, const NodeBuildOptions &opts)
    : options(opts), evaluate_(PickEvaluator(opts.portable != 0))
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

// The helper thread, started when first needed; false when none can be.
bool Builder::HelperReady()
{
    if (!helper_ && !helperFailed_) {
        helper_ = std::make_unique<Helper>();
        if (!helper_->Start()) {
            helper_.reset();
            helperFailed_ = true;
        }
    }
    return helper_ != nullptr;
}

SEPtr Builder::FindNodeLine(SEPtr seglist)
{
    SegArrays &Arrays = arrays_;
    Arrays.Fill(seglist, result.vertexes);
    int32_t bestcost = 32767, best = -1;
    const int32_t factor = options.splitFactor;
    const EvalFn evaluate = evaluate_;
    if (factor < 0) {
        int64_t least = bestcost;
        for (int32_t i = 0; i < Arrays.n; i++) {
            const int64_t cost = EvaluateInOrder(Arrays, i, least, factor);
            if (cost != NOT_CHOSEN) {
                least = cost;
                best = i;
            }
        }
    } else if (Arrays.n >= PARALLEL_MIN_SEGS && options.threads > 1 && HelperReady()) {
        Search s;
        s.A = &Arrays;
        s.factor = factor;
        s.evaluate = evaluate;
        // The bound starts just below the initial best cost: a candidate
        // must cost less than 32767 to be taken at all.
        s.bound.store(32766);
        helper_->Run(s, &bestcost, &best, scratch_);
    } else {
        for (int32_t i = 0; i < Arrays.n; i++) {
            const int32_t cost = evaluate(Arrays, i, bestcost - 1, factor, scratch_);
            if (cost != NOT_CHOSEN) {
                bestcost = cost;
                best = i;
            }
        }
    }
    SEPtr pick = best >= 0 ? Arrays.seg[static_cast<size_t>(best)] : nullptr;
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

// ------------------------------------------------------------------------
// Exact geometry, for checking the plain tree and for building it again.
// A seg is the stretch [t0, t1] of its LineDef side's line P(t) = A + t v
// (A the side's start, v its vector).  Every end of a piece is where that
// line crosses one partition line, so t is a fraction of two integers of at
// most 34 bits, and every side test is exact in 128-bit products.

struct Frac {
    int64_t n, d;  // d > 0
};
constexpr Frac T0{0, 1}, T1{1, 1};

struct SideLine {
    int64_t ax, ay, vx, vy;
};

SideLine LineOf(const std::vector<LineInfo> &lines, int32_t linedef, int flip)
{
    const LineInfo &l = lines[static_cast<size_t>(linedef)];
    if (flip)
        return {l.x2, l.y2, l.x1 - l.x2, l.y1 - l.y2};
    return {l.x1, l.y1, l.x2 - l.x1, l.y2 - l.y1};
}

// A partition line as a node stores it: a point and a 16-bit vector.
struct NodeLine {
    int64_t x, y, dx, dy;
};

// The line of a LineDef side as a node can hold it: its own vector when
// that fits 16 bits, else the shortest one along it; only a line longer
// than 32767 units in both directions at once is bent slightly.
NodeLine NodeLineOf(const SideLine &s)
{
    int64_t dx = s.vx, dy = s.vy;
    auto fits = [](int64_t v) { return v >= -32768 && v <= 32767; };
    if (!fits(dx) || !fits(dy)) {
        const int64_t g = std::gcd(dx, dy);
        if (g > 1) {
            dx /= g;
            dy /= g;
        }
        while (!fits(dx) || !fits(dy)) {
            dx /= 2;
            dy /= 2;
        }
    }
    return {s.ax, s.ay, dx, dy};
}

// The side value (p - q) x u of the points of a side line against a
// partition line: K + t M, positive on the right.
struct Against {
    int64_t K, M;
    bool sameway;  // the side line points the partition line's way
};

inline Against Relate(const SideLine &s, const NodeLine &l)
{
    return {(s.ax - l.x) * l.dy - (s.ay - l.y) * l.dx, s.vx * l.dy - s.vy * l.dx, s.vx * l.dx + s.vy * l.dy > 0};
}

inline int SignAt(const Against &g, const Frac &t)
{
    if (t.d == 1 && (t.n == 0 || t.n == 1)) {
        const int64_t v = t.n ? g.K + g.M : g.K;
        return (v > 0) - (v < 0);
    }
    const __int128 v = static_cast<__int128>(g.K) * t.d + static_cast<__int128>(t.n) * g.M;
    return (v > 0) - (v < 0);
}

enum Where { ON_RIGHT, ON_LEFT, CROSSES };

// The side test on exact pieces: right when it lies right (touching the
// line at most at one end), or on the line pointing the line's way.
inline Where Classify(const Against &g, const Frac &t0, const Frac &t1, bool *startright)
{
    const int s0 = SignAt(g, t0), s1 = SignAt(g, t1);
    if (s0 == 0 && s1 == 0)
        return g.sameway ? ON_RIGHT : ON_LEFT;
    if (s0 >= 0 && s1 >= 0)
        return ON_RIGHT;
    if (s0 <= 0 && s1 <= 0)
        return ON_LEFT;
    *startright = s0 > 0;
    return CROSSES;
}

// Where the side line crosses the partition line (only for CROSSES).
inline Frac Crossing(const Against &g)
{
    return g.M > 0 ? Frac{-g.K, g.M} : Frac{g.K, -g.M};
}

inline int64_t FloorDiv(int64_t a, int64_t d)
{
    return a >= 0 ? a / d : -((-a + d - 1) / d);
}
// ---- The check of the plain tree.  Every LineDef is pushed down the tree
// as the game's point location divides the map: a piece that lies on a
// partition line bounds both sides, each with the one of its sides that
// faces it.  The tree is right when, in every subsector's region, the
// LineDef sides facing into it belong to the subsector's Sector or to no
// Sector (the back of a one-sided wall), at least one does (or the region
// is empty), and all the subsector's segs belong to that Sector.

struct CheckPiece {
    int32_t linedef;
    uint8_t faces;  // 1: the first side faces into the region, 2: the second
    Frac t0, t1;
};

// One step down the tree: the side of a node's line taken.
struct PathStep {
    const PathStep *up;
    NodeLine line;
    bool right;
};

// Whether the region that `step` and the steps above it leave has an
// interior.  A region without one is reached by no point off the partition
// lines.
bool RegionHasArea(const PathStep *step)
{
    struct P {
        double x, y;
    };
    std::vector<P> poly = {{-65536, -65536}, {-65536, 65536}, {65536, 65536}, {65536, -65536}}, out;
    for (; step && poly.size() >= 3; step = step->up) {
        const NodeLine &l = step->line;
        auto side = [&](const P &p) {
            const double v = (p.x - static_cast<double>(l.x)) * static_cast<double>(l.dy) -
                             (p.y - static_cast<double>(l.y)) * static_cast<double>(l.dx);
            return step->right ? v : -v;
        };
        out.clear();
        for (size_t i = 0; i < poly.size(); i++) {
            const P a = poly[i], b = poly[(i + 1) % poly.size()];
            const double sa = side(a), sb = side(b);
            if (sa >= 0)
                out.push_back(a);
            if ((sa > 0 && sb < 0) || (sa < 0 && sb > 0)) {
                const double t = sa / (sa - sb);
                out.push_back({a.x + t * (b.x - a.x), a.y + t * (b.y - a.y)});
            }
        }
        poly.swap(out);
    }
    double area = 0;
    for (size_t i = 0; i < poly.size(); i++) {
        const P a = poly[i], b = poly[(i + 1) % poly.size()];
        area += a.x * b.y - b.x * a.y;
    }
    return std::abs(area) > 1e-6;
}

// Lists of pieces, as indexes into a table of pieces, kept on one stack: the
// list being divided is on top, and its two parts replace it there.
struct ListStack {
    std::vector<int32_t> items, right, left;

    // Replaces the top list [lo, end) by the left, then the right part;
    // returns where the right part begins.
    int32_t Replace(int32_t lo)
    {
        items.resize(static_cast<size_t>(lo));
        items.insert(items.end(), left.begin(), left.end());
        items.insert(items.end(), right.begin(), right.end());
        return lo + static_cast<int32_t>(left.size());
    }
};

bool PlainTreeIsRight(const Builder &B, NPtr root, int16_t rootchild)
{
    const std::vector<LineInfo> &Lines = B.lines;
    const std::vector<int32_t> &LeafSectors = B.leafSectors;
    struct Frame {
        NPtr node;  // null: the subsector `child` names
        int16_t child;
        const PathStep *path;
        int32_t lo, hi;  // its pieces on the stack
    };
    std::vector<CheckPiece> pieces;
    ListStack lists;
    for (size_t n = 0; n < Lines.size(); n++) {
        const LineInfo &l = Lines[n];
        if ((l.side[0] || l.side[1]) && (l.x1 != l.x2 || l.y1 != l.y2)) {
            lists.items.push_back(static_cast<int32_t>(pieces.size()));
            pieces.push_back({static_cast<int32_t>(n), 3, T0, T1});
        }
    }
    std::deque<PathStep> steps;
    std::vector<Frame> stack;
    stack.push_back({root, rootchild, nullptr, 0, static_cast<int32_t>(lists.items.size())});
    while (!stack.empty()) {
        const Frame f = stack.back();
        stack.pop_back();
        if (!f.node) {
            const size_t ss = static_cast<size_t>(f.child & 0x7FFF);
            if (!(f.child & 0x8000) || ss >= LeafSectors.size() || LeafSectors[ss] == MIXED_SECTORS)
                return false;
            const int32_t sector = LeafSectors[ss];
            bool evidence = false;
            for (int32_t k = f.lo; k < f.hi; k++) {
                const CheckPiece &p = pieces[static_cast<size_t>(lists.items[static_cast<size_t>(k)])];
                for (int side = 0; side < 2; side++) {
                    const int32_t s = Lines[static_cast<size_t>(p.linedef)].sector[side];
                    if (!(p.faces & (1 << side)) || s < 0)
                        continue;
                    if (s != sector)
                        return false;
                    evidence = true;
                }
            }
            if (!evidence && RegionHasArea(f.path))
                return false;
            lists.items.resize(static_cast<size_t>(f.lo));
            continue;
        }
        const NPtr node = f.node;
        const NodeLine line{node->x, node->y, node->dx, node->dy};
        lists.right.clear();
        lists.left.clear();
        for (int32_t k = f.lo; k < f.hi; k++) {
            const int32_t i = lists.items[static_cast<size_t>(k)];
            const CheckPiece p = pieces[static_cast<size_t>(i)];
            const Against g = Relate(LineOf(Lines, p.linedef, 0), line);
            const int s0 = SignAt(g, p.t0), s1 = SignAt(g, p.t1);
            if (s0 == 0 && s1 == 0) {
                // On the line: the first side faces the right half when the
                // LineDef points the line's way.
                const uint8_t toright = p.faces & (g.sameway ? 1 : 2), toleft = p.faces & (g.sameway ? 2 : 1);
                if (toright) {
                    pieces[static_cast<size_t>(i)].faces = toright;
                    lists.right.push_back(i);
                }
                if (toleft) {
                    lists.left.push_back(static_cast<int32_t>(pieces.size()));
                    pieces.push_back({p.linedef, toleft, p.t0, p.t1});
                }
            } else if (s0 >= 0 && s1 >= 0) {
                lists.right.push_back(i);
            } else if (s0 <= 0 && s1 <= 0) {
                lists.left.push_back(i);
            } else {
                const Frac t = Crossing(g);
                pieces[static_cast<size_t>(i)].t1 = t;
                (s0 > 0 ? lists.right : lists.left).push_back(i);
                (s0 > 0 ? lists.left : lists.right).push_back(static_cast<int32_t>(pieces.size()));
                pieces.push_back({p.linedef, p.faces, t, p.t1});
            }
        }
        steps.push_back({f.path, line, true});
        steps.push_back({f.path, line, false});
        Frame r{(node->child1 & 0x8000) ? nullptr : node->node1, node->child1, &steps[steps.size() - 2], 0, 0};
        Frame l{(node->child2 & 0x8000) ? nullptr : node->node2, node->child2, &steps.back(), f.lo, 0};
        if ((!r.node && !(r.child & 0x8000)) || (!l.node && !(l.child & 0x8000)))
            return false;
        r.lo = l.hi = lists.Replace(f.lo);
        r.hi = static_cast<int32_t>(lists.items.size());
        stack.push_back(l);
        stack.push_back(r);
    }
    return true;
}

// ---- The exact build.  It follows the plain tree's partition lines (each
// the whole line of the LineDef side that the plain build picked), cutting
// every seg where it truly crosses one; a partition line that leaves one
// side empty is passed over.  Where the plain tree made a subsector, the
// exact list is divided further, with the same cost rule, until no seg has
// segs on both sides of its line.

struct XSeg {
    int32_t linedef;
    int32_t flip;
    int16_t vstart, vend;  // Vertex numbers and their coordinates
    int16_t sx, sy, ex, ey;
    int32_t ax, ay, vx, vy;  // the side's line
    Frac t0, t1;

    SideLine Line() const { return {ax, ay, vx, vy}; }
};

// A bounding box as the nodes keep it.
struct Box16 {
    int16_t minx = 32767, maxx = -32767, miny = 32767, maxy = -32767;

    void Add(const XSeg &s)
    {
        minx = std::min({minx, s.sx, s.ex});
        maxx = std::max({maxx, s.sx, s.ex});
        miny = std::min({miny, s.sy, s.ey});
        maxy = std::max({maxy, s.sy, s.ey});
    }
};

class ExactBuild {
public:
    explicit ExactBuild(Builder &builder) : B(builder) {}
    // Replaces the plain build's output (its tree in *node_r, *ssector_r)
    // by the exact one.
    void Run(NPtr *node_r, int16_t *ssector_r);

private:
    struct Work {
        NPtr plain;  // the plain node to follow; null: divide anew
        int32_t lo, hi;
        NPtr *node_r;
        int16_t *ssector_r;
    };

    XSeg &At(int32_t k) { return segs_[static_cast<size_t>(lists_.items[static_cast<size_t>(k)])]; }
    bool Partition(const NodeLine &line, int32_t lo, int32_t hi);
    int32_t Pick(int32_t lo, int32_t hi);
    int32_t SegToSetApart(int32_t lo, int32_t hi);
    NPtr NewNode(const NodeLine &line, const Work &w);
    int16_t Subsector(int32_t lo, int32_t hi);

    Builder &B;
    std::vector<XSeg> segs_;
    ListStack lists_;
    Box16 rbox_, lbox_;  // of lists_.right and lists_.left
    std::vector<Work> stack_;
};

// Divides the list [lo, hi) along `line` into lists_.right and lists_.left;
// false when the Vertex array is full.
bool ExactBuild::Partition(const NodeLine &line, int32_t lo, int32_t hi)
{
    lists_.right.clear();
    lists_.left.clear();
    rbox_ = lbox_ = Box16();
    for (int32_t k = lo; k < hi; k++) {
        const int32_t i = lists_.items[static_cast<size_t>(k)];
        const XSeg &s = segs_[static_cast<size_t>(i)];
        const SideLine sl = s.Line();
        const Against g = Relate(sl, line);
        bool startright = false;
        const Where w = Classify(g, s.t0, s.t1, &startright);
        if (w == ON_RIGHT) {
            lists_.right.push_back(i);
            rbox_.Add(s);
            continue;
        }
        if (w == ON_LEFT) {
            lists_.left.push_back(i);
            lbox_.Add(s);
            continue;
        }
        const Frac t = Crossing(g);
        // The crossing, rounded to the nearest unit only as written.
        const int16_t px = static_cast<int16_t>(sl.ax + FloorDiv(2 * t.n * sl.vx + t.d, 2 * t.d));
        const int16_t py = static_cast<int16_t>(sl.ay + FloorDiv(2 * t.n * sl.vy + t.d, 2 * t.d));
        const int16_t nv = B.AddSplitVertex(px, py, false);
        if (nv < 0)
            return false;
        XSeg b = s;  // (before `s` may move)
        XSeg &a = segs_[static_cast<size_t>(i)];
        a.t1 = t;
        a.vend = nv;
        a.ex = px;
        a.ey = py;
        b.t0 = t;
        b.vstart = nv;
        b.sx = px;
        b.sy = py;
        (startright ? lists_.right : lists_.left).push_back(i);
        (startright ? lists_.left : lists_.right).push_back(static_cast<int32_t>(segs_.size()));
        (startright ? rbox_ : lbox_).Add(a);
        (startright ? lbox_ : rbox_).Add(b);
        segs_.push_back(b);
    }
    return true;
}

// The partition seg for [lo, hi) by the plain cost rule on exact pieces (a
// crossing is a split wherever it lies), or -1 when no seg divides it.
int32_t ExactBuild::Pick(int32_t lo, int32_t hi)
{
    int64_t bestcost = 32767;
    int32_t best = -1;
    const int64_t factor = B.options.splitFactor;
    for (int32_t i = lo; i < hi; i++) {
        const NodeLine line = NodeLineOf(At(i).Line());
        int32_t splits = (line.dx == 0 || line.dy == 0) ? 0 : 1, right = 0, left = 0;
        bool stopped = false;
        for (int32_t j = lo; j < hi && !stopped; j++) {
            if (j == i) {
                right++;
                continue;
            }
            const XSeg &s = At(j);
            bool startright;
            switch (Classify(Relate(s.Line(), line), s.t0, s.t1, &startright)) {
            case ON_RIGHT: right++; break;
            case ON_LEFT: left++; break;
            case CROSSES:
                splits++;
                right++;
                left++;
                break;
            }
            stopped = std::max(right, left) + factor * splits > bestcost;
        }
        const int64_t cost = std::max(right, left) + factor * splits;
        if (!stopped && right > 0 && left > 0 && cost < bestcost) {
            bestcost = cost;
            best = i;
        }
    }
    return best;
}

// In a list that no seg divides any more, a seg whose Sector is not the
// one of most of the segs' length (LineDefs drawn over each other, a
// LineDef with one Sector on both sides standing inside another Sector):
// its position, or -1 when all segs share one Sector.
int32_t ExactBuild::SegToSetApart(int32_t lo, int32_t hi)
{
    auto sectorof = [this](const XSeg &x) { return B.lines[static_cast<size_t>(x.linedef)].sector[x.flip]; };
    bool mixed = false;
    for (int32_t k = lo + 1; k < hi; k++)
        mixed = mixed || sectorof(At(k)) != sectorof(At(lo));
    if (!mixed)
        return -1;
    std::vector<std::pair<int32_t, double>> lengths;
    for (int32_t k = lo; k < hi; k++) {
        const XSeg &x = At(k);
        const SideLine l = x.Line();
        const double len = (static_cast<double>(x.t1.n) / static_cast<double>(x.t1.d) -
                            static_cast<double>(x.t0.n) / static_cast<double>(x.t0.d)) *
                           std::hypot(static_cast<double>(l.vx), static_cast<double>(l.vy));
        auto it = std::find_if(lengths.begin(), lengths.end(), [&](const auto &e) { return e.first == sectorof(x); });
        if (it == lengths.end())
            lengths.emplace_back(sectorof(x), len);
        else
            it->second += len;
    }
    size_t most = 0;
    for (size_t k = 1; k < lengths.size(); k++)
        if (lengths[k].second > lengths[most].second)
            most = k;
    for (int32_t k = lo; k < hi; k++)
        if (sectorof(At(k)) != lengths[most].first)
            return k;
    return -1;
}

// A node for the lists in lists_.right and lists_.left.
NPtr ExactBuild::NewNode(const NodeLine &line, const Work &w)
{
    NPtr node = B.NewNode();
    *w.node_r = node;
    *w.ssector_r = 0;
    node->x = static_cast<int16_t>(line.x);
    node->y = static_cast<int16_t>(line.y);
    node->dx = static_cast<int16_t>(line.dx);
    node->dy = static_cast<int16_t>(line.dy);
    node->minx1 = rbox_.minx;
    node->maxx1 = rbox_.maxx;
    node->miny1 = rbox_.miny;
    node->maxy1 = rbox_.maxy;
    node->minx2 = lbox_.minx;
    node->maxx2 = lbox_.maxx;
    node->miny2 = lbox_.miny;
    node->maxy2 = lbox_.maxy;
    return node;
}

int16_t ExactBuild::Subsector(int32_t lo, int32_t hi)
{
    SEPtr head = nullptr, last = nullptr;
    for (int32_t k = lo; k < hi; k++) {
        const XSeg &x = At(k);
        const LineInfo &l = B.lines[static_cast<size_t>(x.linedef)];
        SEPtr s = B.NewSeg();
        s->start = x.vstart;
        s->end = x.vend;
        s->angle = l.angle[x.flip];
        s->linedef = static_cast<int16_t>(x.linedef);
        s->flip = static_cast<int16_t>(x.flip);
        if (x.t0.n != 0) {
            const SideLine sl = x.Line();
            s->dist = static_cast<uint16_t>(static_cast<double>(x.t0.n) / static_cast<double>(x.t0.d) *
                                                std::hypot(static_cast<double>(sl.vx), static_cast<double>(sl.vy)) +
                                            0.5);
        }
        StoreInSegList(s, &head, &last);
    }
    return static_cast<int16_t>(B.CreateSSector(head) | 0x8000);
}

void ExactBuild::Run(NPtr *node_r, int16_t *ssector_r)
{
    const NPtr plainroot = *node_r;
    B.ForgetOutput();  // the plain build's segs, subsectors and split points

    // Segs of zero length are left out: they cover nothing.
    for (size_t n = 0; n < B.lines.size(); n++) {
        const LineInfo &l = B.lines[n];
        if (l.x1 == l.x2 && l.y1 == l.y2)
            continue;
        const int16_t x1 = static_cast<int16_t>(l.x1), y1 = static_cast<int16_t>(l.y1);
        const int16_t x2 = static_cast<int16_t>(l.x2), y2 = static_cast<int16_t>(l.y2);
        for (int flip = 0; flip < 2; flip++) {
            if (!l.side[flip])
                continue;
            lists_.items.push_back(static_cast<int32_t>(segs_.size()));
            segs_.push_back(flip ? XSeg{static_cast<int32_t>(n), 1, l.v2, l.v1, x2, y2, x1, y1, x2, y2, x1 - x2,
                                        y1 - y2, T0, T1}
                                 : XSeg{static_cast<int32_t>(n), 0, l.v1, l.v2, x1, y1, x2, y2, x1, y1, x2 - x1,
                                        y2 - y1, T0, T1});
        }
    }
    stack_.push_back({plainroot, 0, static_cast<int32_t>(lists_.items.size()), node_r, ssector_r});
    // The meter was filled by the plain build.
    B.meter = false;
    while (!stack_.empty()) {
        const Work w = stack_.back();
        stack_.pop_back();
        *w.node_r = nullptr;
        *w.ssector_r = 0;
        if (B.result.status != NODES_OK || w.lo == w.hi) {
            lists_.items.resize(static_cast<size_t>(w.lo));
            continue;
        }
        NodeLine line;
        if (w.plain) {
            const int32_t pick = w.plain->pick;
            line = NodeLineOf(LineOf(B.lines, pick / 2, pick % 2));
        } else {
            const int32_t pick = Pick(w.lo, w.hi);
            if (pick < 0) {
                const int32_t apart = SegToSetApart(w.lo, w.hi);
                if (apart < 0) {
                    *w.ssector_r = Subsector(w.lo, w.hi);
                    lists_.items.resize(static_cast<size_t>(w.lo));
                    continue;
                }
                // Along the seg's line, facing away from it: the seg alone
                // on the right, whose region lies behind it.
                line = NodeLineOf(LineOf(B.lines, At(apart).linedef, 1 - At(apart).flip));
                lists_.right.assign(1, lists_.items[static_cast<size_t>(apart)]);
                lists_.left.clear();
                rbox_ = lbox_ = Box16();
                rbox_.Add(At(apart));
                for (int32_t k = w.lo; k < w.hi; k++)
                    if (k != apart) {
                        lists_.left.push_back(lists_.items[static_cast<size_t>(k)]);
                        lbox_.Add(At(k));
                    }
                NPtr node = NewNode(line, w);
                const int32_t mid = lists_.Replace(w.lo);
                stack_.push_back({nullptr, w.lo, mid, &node->node2, &node->child2});
                stack_.push_back({nullptr, mid, static_cast<int32_t>(lists_.items.size()), &node->node1,
                                  &node->child1});
                continue;
            }
            line = NodeLineOf(At(pick).Line());
        }
        if (!Partition(line, w.lo, w.hi)) {
            lists_.items.resize(static_cast<size_t>(w.lo));
            continue;
        }
        NPtr rplain = nullptr, lplain = nullptr;
        if (w.plain) {
            rplain = (w.plain->child1 & 0x8000) ? nullptr : w.plain->node1;
            lplain = (w.plain->child2 & 0x8000) ? nullptr : w.plain->node2;
        }
        if (lists_.right.empty() || lists_.left.empty()) {
            // A plain line that leaves one side empty is passed over (a
            // line of our own can do this only when bent to fit 16 bits).
            const bool rightonly = lists_.left.empty();
            lists_.Replace(w.lo);
            if (!w.plain) {
                *w.ssector_r = Subsector(w.lo, static_cast<int32_t>(lists_.items.size()));
                lists_.items.resize(static_cast<size_t>(w.lo));
            } else {
                stack_.push_back({rightonly ? rplain : lplain, w.lo, static_cast<int32_t>(lists_.items.size()),
                                  w.node_r, w.ssector_r});
            }
            continue;
        }
        NPtr node = NewNode(line, w);
        const int32_t mid = lists_.Replace(w.lo);
        stack_.push_back({lplain, w.lo, mid, &node->node2, &node->child2});
        stack_.push_back({rplain, mid, static_cast<int32_t>(lists_.items.size()), &node->node1, &node->child1});
    }
    B.meter = true;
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
    // (A level without a seg of any length keeps its one plain subsector.)
    if (!options.plain && result.status == NODES_OK && HasSegsWithLength() &&
        !PlainTreeIsRight(*this, *node_r, *ssector_r))
        ExactBuild(*this).Run(node_r, ssector_r);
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

} // namespace

Bool ComputeIntersection(int16_t *x, int16_t *y, Vertex s1, Vertex e1, Vertex s2, Vertex e2)
{
    return IntersectCoords(s1.x, s1.y, e1.x, e1.y, s2.x, s2.y, e2.x, e2.y, x, y) ? 1 : 0;
}

NodeBuild BuildNodes(const LevelView &level, const NodeBuildOptions &options)
{
    return Builder(level, options).Run();
}
