// The node builder: recursive binary space partitioning of the level's segs.
//
// The tree is exactly the one that the plain algorithm gives: every seg of a
// list is tried as partition line against every other seg, with the cost
// max(right, left) + SplitFactor * splits, the first candidate of least cost
// wins.  Speed comes only from how a candidate is evaluated (compact arrays,
// whole boxes of segs on one side counted at once, eight segs at a time,
// two threads over the candidates); see "Candidate evaluation" below.

#include "nodes/nodes.h"

#include <algorithm>
#include <atomic>
#include <climits>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <initializer_list>
#include <mutex>
#include <thread>
#include <vector>

#include <unistd.h>

#include "core/memory.h"
#include "core/options.h"
#include "level/geometry.h"
#include "level/swapmem.h"
#include "wad/wads.h"

SEPtr Segs = nullptr, LastSeg = nullptr;
int32_t NumSegs = 0;
SSPtr SSectors = nullptr, LastSSector = nullptr;
int32_t NumSSectors = 0;
NPtr Nodes = nullptr;
int32_t NumNodes = 0;
NodeBuildStatus NodeBuildError = NODES_OK;
std::vector<Vertex> BuildVertexes;
void (*NodeProgressHook)(int objtype, double fraction) = nullptr;
int NodeBuilderThreads = 2;
int32_t NodeRepeatedPicks = 0;
Bool NodeBuilderPortable = 0;

namespace {

// Vertex count when the build started (for the meter), and the line that the
// previous FindNodeLine call returned.
int32_t StartVertexes = 0;
SEPtr PreviousPick = nullptr;
// Every seg allocated by this build, so that a failed build releases all.
std::vector<SEPtr> AllSegs;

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

    void Resize(size_t cap)
    {
        for (auto *v : {&sx, &sy, &ex, &ey, &posx, &posy})
            v->assign(cap, 0);
        for (auto *v : {&edx, &edy, &len144})
            v->assign(cap, 0.0);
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
    }
};

// A box of the tree: the segs [lo, hi) of the tree order; a leaf holds at
// most eight.
struct BoxNode {
    int32_t minx, miny, maxx, maxy;
    int32_t lo, hi;
    int32_t left, right;  // child boxes, -1 for a leaf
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

    void Fill(SEPtr head)
    {
        n = 0;
        for (SEPtr s = head; s; s = s->next)
            n++;
        const size_t cap = static_cast<size_t>(n) + 8;
        list.Resize(cap);
        seg.resize(cap);
        int32_t i = 0;
        for (SEPtr s = head; s; s = s->next, i++) {
            list.Set(static_cast<size_t>(i), BuildVertexes[s->start], BuildVertexes[s->end]);
            seg[static_cast<size_t>(i)] = s;
        }
        boxes.clear();
        if (n < TREE_MIN_SEGS)
            return;
        perm.resize(static_cast<size_t>(n));
        for (int32_t k = 0; k < n; k++) {
            const size_t u = static_cast<size_t>(k);
            perm[u] = Middle{list.sx[u] + list.ex[u], list.sy[u] + list.ey[u], k};
        }
        Build(0, n);
        tree.Resize(cap);
        for (int32_t k = 0; k < n; k++) {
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
        }
    }

private:
    // Builds the box of perm[lo, hi), splitting at a multiple of eight along
    // the wider side; returns its index.
    int32_t Build(int32_t lo, int32_t hi)
    {
        const int32_t index = static_cast<int32_t>(boxes.size());
        boxes.push_back(BoxNode{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN, lo, hi, -1, -1});
        if (hi - lo <= 8) {
            BoxNode &b = boxes[static_cast<size_t>(index)];
            for (int32_t k = lo; k < hi; k++) {
                const size_t s = static_cast<size_t>(perm[static_cast<size_t>(k)].index);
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
    }
    const v8i unsure = cross & ~sure;
    if (AnyLane(unsure)) {
        for (int l = 0; l < 8; l++)
            if (unsure[l])
                pending.Add(j + l);
    }
}

// Decides the pending crossings: a split counts for the other side too.
ZV_INLINE void ResolvePending(const SegData &D, const Candidate &C, PendingSplits &pending, int32_t *right,
                              int32_t *left, int32_t *splits)
{
    for (size_t p = 0; p < pending.count; p++) {
        const size_t k = static_cast<size_t>(pending.segs[p]);
        int16_t px, py;
        if (IntersectCoords(C.x, C.y, C.ex, C.ey, D.sx[k], D.sy[k], D.ex[k], D.ey[k], &px, &py)) {
            (*splits)++;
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

// The cost of candidate i, or NOT_CHOSEN when it cannot divide the list or
// its cost passes `bound`.
// Working space of one searching thread.
struct Scratch {
    PendingSplits pending;
    std::vector<int32_t> queue;
};

ZV_INLINE int32_t EvaluateCandidateBody(const SegArrays &A, int32_t i, int32_t bound, int32_t factor,
                                        Scratch &scratch)
{
    const size_t ci = static_cast<size_t>(i);
    Candidate C;
    C.x = A.list.sx[ci];
    C.y = A.list.sy[ci];
    C.ex = A.list.ex[ci];
    C.ey = A.list.ey[ci];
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
                right += b.hi - b.lo;
            } else if (most < 0) {
                left += b.hi - b.lo;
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

EvalFn PickEvaluator()
{
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") ? EvaluateCandidateAVX2 : EvaluateCandidatePlain;
}

const EvalFn Vectorised = PickEvaluator();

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

Scratch MainScratch;

// One helper thread that joins the main thread on large lists.
class Helper {
public:
    // Runs SearchRange on this thread and on the helper; merges the results.
    void Run(Search &s, int32_t *bestcost, int32_t *best)
    {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            search_ = &s;
            hcost_ = *bestcost;
            hbest_ = *best;
            busy_ = true;
        }
        wake_.notify_all();
        SearchRange(s, bestcost, best, MainScratch);
        std::unique_lock<std::mutex> lock(mutex_);
        done_.wait(lock, [this] { return !busy_; });
        if (hcost_ < *bestcost || (hcost_ == *bestcost && hbest_ < *best)) {
            *bestcost = hcost_;
            *best = hbest_;
        }
    }

    void Start()
    {
        std::thread([this] { Loop(); }).detach();
    }

private:
    void Loop()
    {
        std::unique_lock<std::mutex> lock(mutex_);
        for (;;) {
            wake_.wait(lock, [this] { return busy_; });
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

    std::mutex mutex_;
    std::condition_variable wake_, done_;
    Search *search_ = nullptr;
    Scratch scratch_;
    int32_t hcost_ = 0, hbest_ = 0;
    bool busy_ = false;
};

// The helper lives as long as the process and is never joined: the
// process ends it.  A forked child has no helper thread, and its copies of
// the parent's lock and condition may count waiters that do not exist
// there, so it starts a helper of its own (the old one stays reachable).
Helper *TheHelper = nullptr;
pid_t HelperOwner = 0;
Helper *RetiredHelpers[16];
int NumRetiredHelpers = 0;

Helper &OwnHelper()
{
    if (!TheHelper || HelperOwner != getpid()) {
        if (TheHelper && NumRetiredHelpers < 16)
            RetiredHelpers[NumRetiredHelpers++] = TheHelper;
        TheHelper = new Helper;
        HelperOwner = getpid();
        TheHelper->Start();
    }
    return *TheHelper;
}
SegArrays Arrays;

// Lists below this size are searched on one thread.
constexpr int32_t PARALLEL_MIN_SEGS = 384;

// A split point: a new Vertex of the build at (x, y) rounded down to
// multiples of 8 (as the editor's inserted Vertices are), numbered after the
// others.
int16_t AddSplitVertex(int16_t x, int16_t y)
{
    // Clearing the three low bits rounds down, also for negative values.
    BuildVertexes.push_back(Vertex{static_cast<int16_t>(x & ~7), static_cast<int16_t>(y & ~7)});
    return static_cast<int16_t>(BuildVertexes.size() - 1);
}

SEPtr NewSeg()
{
    SEPtr s = static_cast<SEPtr>(GetMemory(sizeof(Seg)));
    std::memset(s, 0, sizeof *s);
    AllSegs.push_back(s);
    return s;
}

} // namespace

void StoreInSegList(SEPtr seg, SEPtr *seglist, SEPtr *slistend)
{
    if (*seglist)
        (*slistend)->next = seg;
    else
        *seglist = seg;
    *slistend = seg;
    seg->next = nullptr;
}

SEPtr BuildInitialSegList()
{
    ObjectsNeeded(KIND_LINEDEF, KIND_VERTEX, 0);
    ForgetNodeBuild();
    SEPtr list = nullptr, last = nullptr;
    for (int32_t n = 0; n < NumLineDefs; n++) {
        // Copies: an allocation may move the arrays (the swap store).
        const LineDef ld = LineDefs[n];
        const Vertex a = Vertexes[ld.start];
        const Vertex b = Vertexes[ld.end];
        if (ld.sidedef1 >= 0) {
            SEPtr s = NewSeg();
            s->start = ld.start;
            s->end = ld.end;
            s->angle = ComputeAngle(b.x - a.x, b.y - a.y);
            s->linedef = static_cast<int16_t>(n);
            s->flip = 0;
            s->dist = 0;
            StoreInSegList(s, &list, &last);
        }
        if (ld.sidedef2 >= 0) {
            SEPtr s = NewSeg();
            s->start = ld.end;
            s->end = ld.start;
            s->angle = ComputeAngle(a.x - b.x, a.y - b.y);
            s->linedef = static_cast<int16_t>(n);
            s->flip = 1;
            s->dist = 0;
            StoreInSegList(s, &list, &last);
        }
    }
    BuildVertexes.assign(Vertexes, Vertexes + NumVertexes);
    StartVertexes = NumVertexes;
    PreviousPick = nullptr;
    NodeRepeatedPicks = 0;
    NodeBuildError = NODES_OK;
    return list;
}

Bool ComputeIntersection(int16_t *x, int16_t *y, SEPtr seg1, SEPtr seg2)
{
    const Vertex &s1 = BuildVertexes[seg1->start], &e1 = BuildVertexes[seg1->end];
    const Vertex &s2 = BuildVertexes[seg2->start], &e2 = BuildVertexes[seg2->end];
    return IntersectCoords(s1.x, s1.y, e1.x, e1.y, s2.x, s2.y, e2.x, e2.y, x, y) ? 1 : 0;
}

SEPtr FindNodeLine(SEPtr seglist)
{
    Arrays.Fill(seglist);
    int32_t bestcost = 32767, best = -1;
    const int32_t factor = SplitFactor;
    const EvalFn evaluate = NodeBuilderPortable ? EvaluateCandidatePlain : Vectorised;
    if (factor < 0) {
        int64_t least = bestcost;
        for (int32_t i = 0; i < Arrays.n; i++) {
            const int64_t cost = EvaluateInOrder(Arrays, i, least, factor);
            if (cost != NOT_CHOSEN) {
                least = cost;
                best = i;
            }
        }
    } else if (Arrays.n >= PARALLEL_MIN_SEGS && NodeBuilderThreads > 1) {
        Search s;
        s.A = &Arrays;
        s.factor = factor;
        s.evaluate = evaluate;
        // The bound starts just below the initial best cost: a candidate
        // must cost less than 32767 to be taken at all.
        s.bound.store(32766);
        OwnHelper().Run(s, &bestcost, &best);
    } else {
        for (int32_t i = 0; i < Arrays.n; i++) {
            const int32_t cost = evaluate(Arrays, i, bestcost - 1, factor, MainScratch);
            if (cost != NOT_CHOSEN) {
                bestcost = cost;
                best = i;
            }
        }
    }
    SEPtr pick = best >= 0 ? Arrays.seg[best] : nullptr;
    // After splits the same seg can rightly be the best line of its own
    // sublist again; it still divides that sublist, so the build goes on.
    if (pick && pick == PreviousPick)
        NodeRepeatedPicks++;
    PreviousPick = pick;
    return pick;
}

void ComputeBoundingBox(SEPtr seglist, int16_t *minx, int16_t *maxx, int16_t *miny, int16_t *maxy)
{
    int16_t x0 = 32767, y0 = 32767, x1 = -32767, y1 = -32767;
    for (SEPtr s = seglist; s; s = s->next) {
        for (int16_t v : {s->start, s->end}) {
            const Vertex &p = BuildVertexes[v];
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

int16_t CreateSSector(SEPtr seglist)
{
    SSPtr ss = static_cast<SSPtr>(GetMemory(sizeof(SSector)));
    ss->next = nullptr;
    if (SSectors)
        LastSSector->next = ss;
    else
        SSectors = ss;
    LastSSector = ss;
    NumSSectors++;
    ss->first = Wrap16(NumSegs);
    int32_t count = 0;
    SEPtr last = nullptr;
    for (SEPtr s = seglist; s; s = s->next) {
        count++;
        last = s;
    }
    if (seglist) {
        if (Segs)
            LastSeg->next = seglist;
        else
            Segs = seglist;
        LastSeg = last;
    }
    NumSegs += count;
    ss->num = Wrap16(count);
    ShowProgress(KIND_SSECTOR);
    return Wrap16(NumSSectors - 1);
}

namespace {

// Divides `list` along the node's line into the right and the left list,
// splitting the segs that cross it.  False when the Vertex array is full.
bool PartitionSegs(NPtr node, SEPtr pick, SEPtr list, SEPtr *rights, SEPtr *lefts)
{
    SEPtr rlast = nullptr, llast = nullptr;
    *rights = *lefts = nullptr;
    const int32_t x = node->x, y = node->y, dx = node->dx, dy = node->dy;
    SEPtr next;
    for (SEPtr s = list; s; s = next) {
        next = s->next;
        const Vertex S = BuildVertexes[s->start], E = BuildVertexes[s->end];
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
            if (BuildVertexes.size() >= 32767) {
                // The segs not yet filed are released with the rest of the
                // failed build.
                NodeBuildError = NODES_TOO_MANY_VERTEXES;
                return false;
            }
            const int16_t nv = AddSplitVertex(px, py);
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

// A list whose subtree is still to be built, and where its result goes.
struct Pending {
    SEPtr list;
    NPtr *node_r;
    int16_t *ssector_r;
};

} // namespace

// The tree is built depth first, the right side before the left, exactly as
// a recursion would; an explicit stack keeps deep trees off the call stack.
Bool CreateNodes(NPtr *node_r, int16_t *ssector_r, SEPtr seglist)
{
    std::vector<Pending> stack;
    stack.push_back({seglist, node_r, ssector_r});
    while (!stack.empty()) {
        Pending p = stack.back();
        stack.pop_back();
        *p.node_r = nullptr;
        *p.ssector_r = 0;
        if (NodeBuildError != NODES_OK)
            continue;  // its segs are released with the failed build

        SEPtr pick = FindNodeLine(p.list);
        if (!pick) {
            *p.ssector_r = static_cast<int16_t>(CreateSSector(p.list) | 0x8000);
            continue;
        }
        NPtr node = static_cast<NPtr>(GetMemory(sizeof(Node)));
        std::memset(node, 0, sizeof *node);
        *p.node_r = node;
        const Vertex a = BuildVertexes[pick->start], b = BuildVertexes[pick->end];
        node->x = a.x;
        node->y = a.y;
        node->dx = Wrap16(b.x - a.x);
        node->dy = Wrap16(b.y - a.y);
        SEPtr rights, lefts;
        PartitionSegs(node, pick, p.list, &rights, &lefts);
        if (NodeBuildError == NODES_OK && (!rights || !lefts))
            NodeBuildError = NODES_CANNOT_SPLIT;
        if (NodeBuildError != NODES_OK)
            continue;
        ComputeBoundingBox(rights, &node->minx1, &node->maxx1, &node->miny1, &node->maxy1);
        ComputeBoundingBox(lefts, &node->minx2, &node->maxx2, &node->miny2, &node->maxy2);
        stack.push_back({lefts, &node->node2, &node->child2});
        stack.push_back({rights, &node->node1, &node->child1});
    }
    return *node_r ? 1 : 0;
}

void SaveNodes(std::FILE *file, NPtr node)
{
    // Post-order without recursion: a node is written after both subtrees.
    struct Frame {
        NPtr node;
        int stage;
    };
    std::vector<Frame> stack;
    stack.push_back({node, 0});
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
        const int16_t words[14] = {n->x,     n->y,     n->dx,    n->dy,    n->maxy1,  n->miny1, n->minx1,
                                   n->maxx1, n->maxy2, n->miny2, n->minx2, n->maxx2, n->child1, n->child2};
        uint8_t bytes[28];
        for (int k = 0; k < 14; k++) {
            bytes[2 * k] = static_cast<uint8_t>(words[k] & 0xFF);
            bytes[2 * k + 1] = static_cast<uint8_t>((static_cast<uint16_t>(words[k]) >> 8) & 0xFF);
        }
        WriteBytes(file, bytes, sizeof bytes);
        n->num = Wrap16(NumNodes);
        NumNodes++;
        stack.pop_back();
    }
}

void ForgetNodes(NPtr node)
{
    std::vector<NPtr> stack;
    if (node)
        stack.push_back(node);
    while (!stack.empty()) {
        NPtr n = stack.back();
        stack.pop_back();
        if (!(n->child1 & 0x8000) && n->node1)
            stack.push_back(n->node1);
        if (!(n->child2 & 0x8000) && n->node2)
            stack.push_back(n->node2);
        FreeMemory(n);
    }
}

void ShowProgress(int objtype)
{
    if (!NodeProgressHook || objtype != KIND_SSECTOR)
        return;
    const double total = static_cast<double>(NumSideDefs) + static_cast<double>(BuildVertexes.size()) - StartVertexes;
    NodeProgressHook(objtype, total > 0 ? NumSegs / total : 1.0);
}

Bool BuildNodes()
{
    SEPtr list = BuildInitialSegList();
    ObjectsNeeded(KIND_VERTEX, 0);
    int16_t ssector = 0;
    Bool ok = CreateNodes(&Nodes, &ssector, list);
    if (NodeBuildError != NODES_OK) {
        ForgetNodeBuild();
        return 0;
    }
    return ok;
}

void ForgetNodeBuild()
{
    ForgetNodes(Nodes);
    Nodes = nullptr;
    for (SSPtr s = SSectors, next; s; s = next) {
        next = s->next;
        FreeMemory(s);
    }
    for (SEPtr s : AllSegs)
        FreeMemory(s);
    AllSegs.clear();
    Segs = LastSeg = nullptr;
    SSectors = LastSSector = nullptr;
    NumSegs = NumSSectors = NumNodes = 0;
    BuildVertexes.clear();
}
