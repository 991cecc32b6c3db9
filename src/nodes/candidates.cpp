// Candidate evaluation.  The counts of a candidate do not depend on the
// order in which segs are counted, and its cost only grows while they are
// counted; so a candidate may be abandoned as soon as its cost passes the
// bound (it could not have become the best one any more), and segs may be
// counted in groups.  Large lists are put into a tree of boxes: all segs of
// a box that lies wholly on one side of the candidate's line count for that
// side at once (the side test is linear, so the box's corners decide);
// the others are counted eight at a time in the leaves.

#include "nodes/candidates.h"

#include <algorithm>
#include <climits>
#include <cstring>

namespace nodebuild {

namespace {

constexpr int32_t TREE_MIN_SEGS = 64;

using v8i = int32_t __attribute__((vector_size(32)));
using v4i = int32_t __attribute__((vector_size(16)));
using v4d = double __attribute__((vector_size(32)));
using v8s = int16_t __attribute__((vector_size(16)));
using v8c = int8_t __attribute__((vector_size(8)));
// The helpers below are always inlined, so no vector crosses a call.
#pragma GCC diagnostic ignored "-Wpsabi"

#define ZV_INLINE inline __attribute__((always_inline))

// Whether entry k lies on the same ends as entry p the other way round, with
// a length (and a vector whose negation fits 16 bits).
inline bool Reversed(const SegData &L, size_t p, size_t k)
{
    const int32_t dx = L.ex[k] - L.sx[k], dy = L.ey[k] - L.sy[k];
    return (dx != 0 || dy != 0) && dx > -32768 && dx < 32768 && dy > -32768 && dy < 32768 &&
           L.sx[k] == L.ex[p] && L.sy[k] == L.ey[p] && L.ex[k] == L.sx[p] && L.ey[k] == L.sy[p];
}


} // namespace

void SegArrays::Fill(SEPtr head, const std::vector<Vertex> &vertexes)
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
    // A seg right after its reversed twin joins the twin's entry.  Each
    // entry's key is where the middle of its seg lies on a Z curve: sorted
    // by it (a stable counting sort, a byte at a time), near segs stay near
    // in the order, and the boxes of the tree are halves of ranges of it.
    auto spread = [](uint32_t v) {
        v &= 0xFFFF;
        v = (v | (v << 8)) & 0x00FF00FF;
        v = (v | (v << 4)) & 0x0F0F0F0F;
        v = (v | (v << 2)) & 0x33333333;
        v = (v | (v << 1)) & 0x55555555;
        return v;
    };
    order.clear();
    for (int32_t k = 0; k < n; k++) {
        const size_t u = static_cast<size_t>(k);
        if (k > 0 && !order.empty() && static_cast<int32_t>(order.back() & 0xFFFFFFFF) == k - 1 &&
            list.pair[u - 1] == 0 && Reversed(list, u - 1, u)) {
            list.pair[u - 1] = -1;
            continue;
        }
        // (To 16 units: 12 bits of each coordinate, a key of 24.)
        const uint32_t mx = static_cast<uint32_t>(list.sx[u] + list.ex[u] + 65536) >> 5;
        const uint32_t my = static_cast<uint32_t>(list.sy[u] + list.ey[u] + 65536) >> 5;
        order.push_back(static_cast<uint64_t>(spread(mx) | spread(my) << 1) << 32 | static_cast<uint32_t>(k));
    }
    const int32_t m = static_cast<int32_t>(order.size());
    sortTemp.resize(static_cast<size_t>(m));
    for (int shift = 32; shift < 56; shift += 8) {
        uint32_t count[257] = {};
        for (const uint64_t e : order)
            count[((e >> shift) & 255) + 1]++;
        for (int b = 0; b < 256; b++)
            count[b + 1] += count[b];
        for (const uint64_t e : order)
            sortTemp[count[(e >> shift) & 255]++] = e;
        order.swap(sortTemp);
    }
    Build(0, m);
    tree.Resize(static_cast<size_t>(m) + 8);
    for (int32_t k = 0; k < m; k++) {
        const size_t from = order[static_cast<size_t>(k)] & 0xFFFFFFFF;
        const size_t to = static_cast<size_t>(k);
        tree.sx[to] = list.sx[from];
        tree.sy[to] = list.sy[from];
        tree.ex[to] = list.ex[from];
        tree.ey[to] = list.ey[from];
        tree.pair[to] = list.pair[from];
        list.pair[from] = 0;  // the list counts every seg by itself
    }
}

int32_t SegArrays::Build(int32_t lo, int32_t hi)
{
    const int32_t index = static_cast<int32_t>(boxes.size());
    boxes.push_back(BoxNode{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN, lo, hi, -1, -1, 0});
    if (hi - lo <= 8) {
        BoxNode &b = boxes[static_cast<size_t>(index)];
        for (int32_t k = lo; k < hi; k++) {
            const size_t s = order[static_cast<size_t>(k)] & 0xFFFFFFFF;
            b.count += list.pair[s] ? 2 : 1;
            const int32_t sx = list.sx[s], sy = list.sy[s], ex = list.ex[s], ey = list.ey[s];
            b.minx = std::min({b.minx, sx, ex});
            b.maxx = std::max({b.maxx, sx, ex});
            b.miny = std::min({b.miny, sy, ey});
            b.maxy = std::max({b.maxy, sy, ey});
        }
        return index;
    }
    // At the highest bit in which the range's keys differ: the two halves
    // of the range's square of the curve.
    int32_t mid = lo + ((hi - lo) / 2 + 7) / 8 * 8;
    const uint32_t first = order[static_cast<size_t>(lo)] >> 32, last = order[static_cast<size_t>(hi - 1)] >> 32;
    if (first != last) {
        const uint32_t bit = 0x80000000u >> __builtin_clz(first ^ last);
        const uint64_t split = static_cast<uint64_t>((first & ~(bit - 1) & ~bit) | bit) << 32;
        mid = static_cast<int32_t>(std::lower_bound(order.begin() + lo, order.begin() + hi, split) - order.begin());
    }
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

namespace {

// The candidate's line and what the counting needs of it.
struct Candidate {
    int32_t x, y, ex, ey;  // its start and end
    int32_t dx, dy;        // its vector in 16 bits
    bool quick;            // the quick split test applies
    double cdx, cdy, clen144;
};

// Eight entries, widened to 32 bits.
ZV_INLINE v8i Load8(const int16_t *p)
{
    v8s v;
    std::memcpy(&v, p, sizeof v);
    return __builtin_convertvector(v, v8i);
}

ZV_INLINE v8i Load8(const int8_t *p)
{
    v8c v;
    std::memcpy(&v, p, sizeof v);
    return __builtin_convertvector(v, v8i);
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
    if (SegGoesRight(a, b, c, d, ((D.ex[k] - D.sx[k] > 0) == (C.dx > 0)) && ((D.ey[k] - D.sy[k] > 0) == (C.dy > 0))))
        (*right)++;
    else
        (*left)++;
}

// Lanes of four crossing segs whose intersection with the candidate's line
// lies surely more than 7 units (in x or y, after truncation) from every
// end of both segs: each end is at least 12 units from the other seg's line.
// Such a seg is split for sure, without computing the point.  The test is
// exact in doubles up to rounding far below its margin; it needs the seg's
// vector in 16 bits (`fits`).
ZV_INLINE v4i SurelySplitHalf(v4d a, v4d b, v4d c, v4d d, v4d rx, v4d ry, v4d edx, v4d edy, v4i fits,
                              const Candidate &C)
{
    const v4d sd = a - b, ed = c - d;  // start and end distances times the line's length
    const v4d len = 144.0 * (edx * edx + edy * edy);
    const v4d c0 = rx * edy - ry * edx;           // candidate's start against the seg's line
    const v4d c1 = c0 - (C.cdx * edy - C.cdy * edx);  // candidate's end
    const auto far = (sd * sd > C.clen144) & (ed * ed > C.clen144) & (c0 * c0 > len) & (c1 * c1 > len);
    return __builtin_convertvector(far, v4i) & fits;
}

ZV_INLINE v4i Half(v8i v, int half)
{
    return half ? __builtin_shufflevector(v, v, 4, 5, 6, 7) : __builtin_shufflevector(v, v, 0, 1, 2, 3);
}

// Counts the eight segs of D from j whose lanes are set in `valid`: the
// plain right and left ones into accR and accL (as -1 per seg), the sure
// splits into all three, the unsure crossings for their start's side (and
// into `pending`).
template <bool Twins>
ZV_INLINE void CountGroup(const SegData &D, int32_t j, v8i valid, const Candidate &C, v8i &accR, v8i &accL,
                          v8i &accS, PendingSplits &pending)
{
    const size_t k = static_cast<size_t>(j);
    const v8i vx = C.x - v8i{}, vy = C.y - v8i{}, vdx = C.dx - v8i{}, vdy = C.dy - v8i{};
    const v8i cx = (C.dx > 0 ? -1 : 0) - v8i{}, cy = (C.dy > 0 ? -1 : 0) - v8i{};
    const v8i sx = Load8(&D.sx[k]), sy = Load8(&D.sy[k]), ex = Load8(&D.ex[k]), ey = Load8(&D.ey[k]);
    const v8i rx = sx - vx, ry = sy - vy;
    const v8i a = rx * vdy;
    const v8i b = ry * vdx;
    const v8i c = (ex - vx) * vdy;
    const v8i d = (ey - vy) * vdx;
    const v8i sR = a > b, sL = a < b, eR = c > d, eL = c < d;
    const v8i cross = ((sR & eL) | (sL & eR)) & valid;
    const v8i segdx = ex - sx, segdy = ey - sy;
    const v8i same = ~(((segdx > 0) ^ cx) | ((segdy > 0) ^ cy));
    const v8i isR = sR | (~(sR | sL) & (eR | (~(eR | eL) & same)));
    // Every seg counts for its own side; a sure split counts for both.
    accR += isR & valid;
    accL += ~isR & valid;
    // The twin of a paired entry lies on the same side, except on the line
    // (it points the other way) and across it (it starts on the other side).
    // (Only the tree order pairs entries.)
    v8i twin = {};
    if (Twins) {
        twin = Load8(&D.pair[k]) & valid;
        const v8i twinR = isR ^ (twin & (cross | ~(sR | sL | eR | eL)));
        accR += twinR & twin;
        accL += ~twinR & twin;
    }
    if (!AnyLane(cross))
        return;
    v8i sure = {};
    if (C.quick) {
        const v8i fits = (segdx >= -32768) & (segdx <= 32767) & (segdy >= -32768) & (segdy <= 32767);
        const v4i lo = SurelySplitHalf(HalfToDouble(a, 0), HalfToDouble(b, 0), HalfToDouble(c, 0), HalfToDouble(d, 0),
                                       HalfToDouble(rx, 0), HalfToDouble(ry, 0), HalfToDouble(segdx, 0),
                                       HalfToDouble(segdy, 0), Half(fits, 0), C);
        const v4i hi = SurelySplitHalf(HalfToDouble(a, 1), HalfToDouble(b, 1), HalfToDouble(c, 1), HalfToDouble(d, 1),
                                       HalfToDouble(rx, 1), HalfToDouble(ry, 1), HalfToDouble(segdx, 1),
                                       HalfToDouble(segdy, 1), Half(fits, 1), C);
        sure = __builtin_shufflevector(lo, hi, 0, 1, 2, 3, 4, 5, 6, 7) & cross;
        accR += sure & ~isR;
        accL += sure & isR;
        accS += sure;
        // A twin across the line splits at the same point, from the
        // other side.
        if (Twins) {
            accR += sure & twin & isR;
            accL += sure & twin & ~isR;
            accS += sure & twin;
        }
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

// The least cost a candidate can still reach: each side keeps what it has,
// and the n segs, the split ones counted twice, are shared between the two
// sides (a diagonal candidate's penalty is a split of no seg).
ZV_INLINE int64_t LeastCost(int32_t right, int32_t left, int32_t splits, int32_t diagonal, int32_t n,
                            int32_t factor)
{
    const int32_t half = (n + splits - diagonal + 1) / 2;
    const int32_t most = right > left ? right : left;
    return (most > half ? most : half) + static_cast<int64_t>(factor) * splits;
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

// The cost of candidate i, or NOT_CHOSEN when it cannot divide the list or
// its cost passes `bound`.
template <bool Tree>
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
    const int32_t diagonal = (C.dx == 0 || C.dy == 0) ? 0 : 1;
    int32_t splits = diagonal;
    int32_t right = 0, left = 0;
    const int32_t n = A.n;
    if (LeastCost(0, 0, splits, diagonal, n, factor) > bound)
        return NOT_CHOSEN;
    const v8i all = -1 - v8i{};
    PendingSplits &pending = scratch.pending;
    pending.count = 0;

    if (!Tree) {
        int32_t j = 0;
        while (j + 8 <= n) {
            // Up to four groups of eight between two checks of the bound.
            v8i accR = {}, accL = {}, accS = {};
            const int32_t stop = (n - j >= 32) ? j + 32 : j + ((n - j) / 8) * 8;
            for (; j < stop; j += 8)
                CountGroup<false>(A.list, j, all, C, accR, accL, accS, pending);
            right -= Sum8(accR);
            left -= Sum8(accL);
            splits -= Sum8(accS);
            if (LeastCost(right, left, splits, diagonal, n, factor) > bound)
                return NOT_CHOSEN;
        }
        if (j < n) {
            // The last few, masked (the arrays are padded for this).
            v8i accR = {}, accL = {}, accS = {};
            const v8i iota = {0, 1, 2, 3, 4, 5, 6, 7};
            CountGroup<false>(A.list, j, iota < (n - j), C, accR, accL, accS, pending);
            right -= Sum8(accR);
            left -= Sum8(accL);
            splits -= Sum8(accS);
        }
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
                CountGroup<true>(A.tree, b.lo, iota < (b.hi - b.lo), C, accR, accL, accS, pending);
                right -= Sum8(accR);
                left -= Sum8(accL);
                splits -= Sum8(accS);
            } else {
                queue[tail++] = b.left;
                queue[tail++] = b.right;
                continue;
            }
            if (LeastCost(right, left, splits, diagonal, n, factor) > bound)
                return NOT_CHOSEN;
        }
        ResolvePending(A.tree, C, pending, &right, &left, &splits);
    }
    const int64_t cost = Cost(right, left, splits, factor);
    if (right > 0 && left > 0 && cost <= bound)
        return static_cast<int32_t>(cost);
    return NOT_CHOSEN;
}

} // namespace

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

namespace {

// Counts the eight entries of D from j against a line parallel to an axis
// at c, taken its first way (up for a vertical line, east for a horizontal
// one): the plain ones, and the crossing ones for their start's side (as
// -1 per seg).  Returns the lanes of the crossing ones.
template <int Axis>
ZV_INLINE v8i CountLineGroup(const SegData &D, int32_t j, v8i valid, int32_t c, v8i &accR, v8i &accL)
{
    const size_t k = static_cast<size_t>(j);
    const v8i sx = Load8(&D.sx[k]), sy = Load8(&D.sy[k]), ex = Load8(&D.ex[k]), ey = Load8(&D.ey[k]);
    const v8i vc = c - v8i{};
    v8i sR, sL, eR, eL, same;
    if (Axis == 0) {
        sR = sx > vc;
        sL = sx < vc;
        eR = ex > vc;
        eL = ex < vc;
        same = ~((ex - sx) > 0) & ((ey - sy) > 0);
    } else {
        sR = sy < vc;
        sL = sy > vc;
        eR = ey < vc;
        eL = ey > vc;
        same = ((ex - sx) > 0) & ~((ey - sy) > 0);
    }
    const v8i cross = ((sR & eL) | (sL & eR)) & valid;
    const v8i isR = sR | (~(sR | sL) & (eR | (~(eR | eL) & same)));
    accR += isR & valid;
    accL += ~isR & valid;
    const v8i twin = Load8(&D.pair[k]) & valid;
    const v8i twinR = isR ^ (twin & (cross | ~(sR | sL | eR | eL)));
    accR += twinR & twin;
    accL += ~twinR & twin;
    return cross;
}

// The candidates members[0..count) on one line parallel to an axis.  The
// segs are counted once for all of them: every seg that does not cross the
// line lies on the same side of each (or on swapped sides, for those that
// point the other way), and every crossing seg meets the line at bit for
// bit the same point; only whether that point lies within 7 units of a
// candidate's own ends differs from one to another.
template <int Axis>
ZV_INLINE void EvaluateLineBody(const SegArrays &A, const int32_t *members, int32_t count, int32_t bound,
                                int32_t factor, Scratch &scratch, int32_t *costs)
{
    for (int32_t m = 0; m < count; m++)
        costs[m] = NOT_CHOSEN;
    const int32_t n = A.n;
    if (LeastCost(0, 0, 0, 0, n, factor) > bound)
        return;
    const size_t c0 = static_cast<size_t>(members[0]);
    const int32_t x0 = A.list.sx[c0], y0 = A.list.sy[c0], ex0 = A.list.ex[c0], ey0 = A.list.ey[c0];
    const int32_t c = Axis == 0 ? x0 : y0;
    std::vector<int16_t> &ends = scratch.ends;
    ends.clear();
    for (int32_t m = 0; m < count; m++) {
        const size_t i = static_cast<size_t>(members[m]);
        ends.push_back(Axis == 0 ? A.list.sy[i] : A.list.sx[i]);
        ends.push_back(Axis == 0 ? A.list.ey[i] : A.list.ex[i]);
    }
    std::vector<LineCrossing> &crossings = scratch.crossings;
    crossings.clear();
    int32_t right = 0, left = 0, splits = 0;
    const v8i iota = {0, 1, 2, 3, 4, 5, 6, 7};
    // Counts the up to eight entries of D from j; false when no candidate
    // of the line can win any more.
    auto group = [&](const SegData &T, int32_t j, int32_t size) __attribute__((always_inline)) {
        v8i accR = {}, accL = {};
        const v8i cross = CountLineGroup<Axis>(T, j, iota < size, c, accR, accL);
        right -= Sum8(accR);
        left -= Sum8(accL);
        if (AnyLane(cross)) {
                for (int l = 0; l < 8; l++) {
                    if (!cross[l])
                        continue;
                    const size_t k = static_cast<size_t>(j + l);
                    LineCrossing x{static_cast<int32_t>(k), 0, 0, false, false, T.pair[k] != 0};
                    if (LinesMeet(x0, y0, ex0, ey0, T.sx[k], T.sy[k], T.ex[k], T.ey[k], &x.px, &x.py))
                        x.splitsSeg = !NearEnd(x.px, x.py, T.sx[k], T.sy[k]) && !NearEnd(x.px, x.py, T.ex[k], T.ey[k]);
                    x.startRight = Axis == 0 ? T.sx[k] > c : T.sy[k] < c;
                    if (!x.splitsSeg)
                        continue;
                    // Split for every candidate of the line unless near
                    // the ends of one of them.
                    const int16_t along = Axis == 0 ? x.py : x.px;
                    bool nearone = false;
                    for (const int16_t e : ends)
                        nearone = nearone || (e - 7 <= along && along <= e + 7);
                    if (nearone) {
                        crossings.push_back(x);
                        continue;
                    }
                    right++;
                    left++;
                    splits += x.pair ? 2 : 1;
                    if (!x.pair)
                        (x.startRight ? right : left)--;
                }
        }
        return LeastCost(right, left, splits, 0, n, factor) <= bound;
    };
    if (A.boxes.empty()) {
        for (int32_t j = 0; j < n; j += 8)
            if (!group(A.list, j, n - j))
                return;
    } else {
        std::vector<int32_t> &queue = scratch.queue;
        if (queue.size() < A.boxes.size())
            queue.resize(A.boxes.size());
        size_t head = 0, tail = 0;
        queue[tail++] = 0;
        while (head < tail) {
            const BoxNode &b = A.boxes[static_cast<size_t>(queue[head++])];
            const bool boxright = Axis == 0 ? b.minx > c : b.maxy < c;
            const bool boxleft = Axis == 0 ? b.maxx < c : b.miny > c;
            if (boxright) {
                right += b.count;
            } else if (boxleft) {
                left += b.count;
            } else if (b.left < 0) {
                if (!group(A.tree, b.lo, b.hi - b.lo))
                    return;
                continue;
            } else {
                queue[tail++] = b.left;
                queue[tail++] = b.right;
                continue;
            }
            if (LeastCost(right, left, splits, 0, n, factor) > bound)
                return;
        }
    }
    // Each candidate: the counts taken its own way, and the crossings near
    // some candidate's ends decided for it.
    for (int32_t m = 0; m < count; m++) {
        const size_t i = static_cast<size_t>(members[m]);
        const int32_t x = A.list.sx[i], y = A.list.sy[i], ex = A.list.ex[i], ey = A.list.ey[i];
        const bool firstway = Axis == 0 ? Wrap16(ey - y) > 0 : Wrap16(ex - x) > 0;
        int32_t r = firstway ? right : left, l = firstway ? left : right, s = splits;
        bool out = false;
        for (const LineCrossing &cr : crossings) {
            if (NearEnd(cr.px, cr.py, x, y) || NearEnd(cr.px, cr.py, ex, ey))
                continue;
            if (cr.pair) {
                s += 2;
                r++;
                l++;
            } else {
                s++;
                if (cr.startRight == firstway)
                    l++;
                else
                    r++;
            }
            if (LeastCost(r, l, s, 0, n, factor) > bound) {
                out = true;
                break;
            }
        }
        const int64_t cost = Cost(r, l, s, factor);
        if (!out && r > 0 && l > 0 && cost <= bound)
            costs[m] = static_cast<int32_t>(cost);
    }
}

__attribute__((target("avx2"))) void EvaluateLineAVX2(const SegArrays &A, const int32_t *members, int32_t count,
                                                      int32_t bound, int32_t factor, Scratch &scratch,
                                                      int32_t *costs)
{
    if (A.list.sx[static_cast<size_t>(members[0])] == A.list.ex[static_cast<size_t>(members[0])])
        EvaluateLineBody<0>(A, members, count, bound, factor, scratch, costs);
    else
        EvaluateLineBody<1>(A, members, count, bound, factor, scratch, costs);
}

void EvaluateLinePlain(const SegArrays &A, const int32_t *members, int32_t count, int32_t bound, int32_t factor,
                       Scratch &scratch, int32_t *costs)
{
    if (A.list.sx[static_cast<size_t>(members[0])] == A.list.ex[static_cast<size_t>(members[0])])
        EvaluateLineBody<0>(A, members, count, bound, factor, scratch, costs);
    else
        EvaluateLineBody<1>(A, members, count, bound, factor, scratch, costs);
}

} // namespace

LineEvalFn PickLineEvaluator(bool portable)
{
    if (portable)
        return EvaluateLinePlain;
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") ? EvaluateLineAVX2 : EvaluateLinePlain;
}

void SegArrays::GroupCandidates()
{
    work.clear();
    diagonalWork.clear();
    // Each axis line's candidates: its key (axis and coordinate, 17 bits)
    // above the candidate's number, sorted.
    lineKeys.clear();
    for (int32_t i = 0; i < n; i++) {
        const size_t u = static_cast<size_t>(i);
        const int32_t x = list.sx[u], y = list.sy[u], ex = list.ex[u], ey = list.ey[u];
        if ((x == ex && y == ey) || (i > 0 && SameLineAsBefore(list, i)))
            continue;  // never chosen
        if (x == ex || y == ey) {
            const uint64_t key = x == ex ? static_cast<uint32_t>(x + 32768) : 65536u + static_cast<uint32_t>(y + 32768);
            lineKeys.push_back(key << 32 | static_cast<uint32_t>(i));
        } else {
            diagonalWork.push_back(Work{i, -1, -1});
        }
    }
    // A stable counting sort on the key, in two passes (the numbers are in
    // order already).
    const size_t m = lineKeys.size();
    std::vector<uint64_t> &lineTemp = sortTemp;
    lineTemp.resize(m);
    uint32_t low[513] = {}, high[257] = {};
    for (const uint64_t k : lineKeys) {
        low[((k >> 32) & 511) + 1]++;
        high[(k >> 41) + 1]++;
    }
    for (int b = 0; b < 512; b++)
        low[b + 1] += low[b];
    for (int b = 0; b < 256; b++)
        high[b + 1] += high[b];
    for (const uint64_t k : lineKeys)
        lineTemp[low[(k >> 32) & 511]++] = k;
    for (const uint64_t k : lineTemp)
        lineKeys[high[k >> 41]++] = k;
    members.resize(m);
    for (size_t k = 0; k < m;) {
        size_t e = k;
        for (; e < m && (lineKeys[e] >> 32) == (lineKeys[k] >> 32); e++)
            members[e] = static_cast<int32_t>(lineKeys[e] & 0xFFFFFFFF);
        work.push_back(Work{members[k], static_cast<int32_t>(k), static_cast<int32_t>(e)});
        k = e;
    }
    // The lines in the order of their first candidates, then the other
    // candidates: the lines hold the best candidate more often, and a
    // diagonal candidate starts with the cost of a split, so that a low
    // bound found early drops most of them before they are counted.
    workOrder.assign(static_cast<size_t>(n), -1);
    for (size_t w = 0; w < work.size(); w++)
        workOrder[static_cast<size_t>(work[w].first)] = static_cast<int32_t>(w);
    sortedWork.clear();
    for (const int32_t w : workOrder)
        if (w >= 0)
            sortedWork.push_back(work[static_cast<size_t>(w)]);
    sortedWork.insert(sortedWork.end(), diagonalWork.begin(), diagonalWork.end());
    work.swap(sortedWork);
}

namespace {

// (The small lists' and the large lists' counting apart, each compiled for
// itself: small lists are counted most often.)
__attribute__((target("avx2"), noinline)) int32_t EvaluateFlatAVX2(const SegArrays &A, int32_t i, int32_t bound,
                                                                  int32_t factor, Scratch &scratch)
{
    return EvaluateCandidateBody<false>(A, i, bound, factor, scratch);
}

__attribute__((target("avx2"), noinline)) int32_t EvaluateTreeAVX2(const SegArrays &A, int32_t i, int32_t bound,
                                                                  int32_t factor, Scratch &scratch)
{
    return EvaluateCandidateBody<true>(A, i, bound, factor, scratch);
}

__attribute__((noinline)) int32_t EvaluateFlatPlain(const SegArrays &A, int32_t i, int32_t bound, int32_t factor,
                                                    Scratch &scratch)
{
    return EvaluateCandidateBody<false>(A, i, bound, factor, scratch);
}

__attribute__((noinline)) int32_t EvaluateTreePlain(const SegArrays &A, int32_t i, int32_t bound, int32_t factor,
                                                    Scratch &scratch)
{
    return EvaluateCandidateBody<true>(A, i, bound, factor, scratch);
}

// A small list's candidates in order, each against the best so far.
ZV_INLINE void SearchFlatBody(const SegArrays &A, int32_t factor, Scratch &scratch, int32_t *bestcost, int32_t *best)
{
    for (int32_t i = 0; i < A.n; i++) {
        const int32_t cost = EvaluateCandidateBody<false>(A, i, *bestcost - 1, factor, scratch);
        if (cost != NOT_CHOSEN) {
            *bestcost = cost;
            *best = i;
        }
    }
}

__attribute__((target("avx2"))) void SearchFlatAVX2(const SegArrays &A, int32_t factor, Scratch &scratch,
                                                    int32_t *bestcost, int32_t *best)
{
    SearchFlatBody(A, factor, scratch, bestcost, best);
}

void SearchFlatPlain(const SegArrays &A, int32_t factor, Scratch &scratch, int32_t *bestcost, int32_t *best)
{
    SearchFlatBody(A, factor, scratch, bestcost, best);
}

} // namespace

FlatSearchFn PickFlatSearch(bool portable)
{
    if (portable)
        return SearchFlatPlain;
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") ? SearchFlatAVX2 : SearchFlatPlain;
}

int32_t EvaluateCandidateAVX2(const SegArrays &A, int32_t i, int32_t bound, int32_t factor, Scratch &scratch)
{
    return A.boxes.empty() ? EvaluateFlatAVX2(A, i, bound, factor, scratch)
                           : EvaluateTreeAVX2(A, i, bound, factor, scratch);
}

int32_t EvaluateCandidatePlain(const SegArrays &A, int32_t i, int32_t bound, int32_t factor, Scratch &scratch)
{
    return A.boxes.empty() ? EvaluateFlatPlain(A, i, bound, factor, scratch)
                           : EvaluateTreePlain(A, i, bound, factor, scratch);
}

// The evaluator for this processor (its wide vector instructions where it
// has them, unless `portable`).
EvalFn PickEvaluator(bool portable)
{
    if (portable)
        return EvaluateCandidatePlain;
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") ? EvaluateCandidateAVX2 : EvaluateCandidatePlain;
}

} // namespace nodebuild
