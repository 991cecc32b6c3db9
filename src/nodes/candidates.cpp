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

int32_t SegArrays::Build(int32_t lo, int32_t hi)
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

namespace {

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

__attribute__((target("avx2"))) int32_t EvaluateCandidateAVX2(const SegArrays &A, int32_t i, int32_t bound,
                                                              int32_t factor, Scratch &scratch)
{
    return EvaluateCandidateBody(A, i, bound, factor, scratch);
}

int32_t EvaluateCandidatePlain(const SegArrays &A, int32_t i, int32_t bound, int32_t factor, Scratch &scratch)
{
    return EvaluateCandidateBody(A, i, bound, factor, scratch);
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
