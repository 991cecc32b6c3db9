// Candidate evaluation.  The counts of a candidate do not depend on the
// order in which segs are counted, and its cost only grows while they are
// counted; so a candidate may be abandoned as soon as its cost passes the
// bound (it could not have become the best one any more), and segs may be
// counted in groups.  Large lists are put into a tree of boxes: all segs of
// a box that lies wholly on one side of the candidate's line count for that
// side at once (the side test is linear, so the box's corners decide);
// the others are counted eight at a time in the leaves.  (The candidates of
// a large list that lie on axis lines are counted by line: lines.cpp.)

#include <algorithm>
#include <climits>

#include "nodes/count_simd.h"

namespace nodebuild {

namespace {

// The candidate's line and what the counting needs of it.
struct Candidate {
    int32_t x, y, ex, ey;  // its start and end
    int32_t dx, dy;        // its vector in 16 bits
    bool quick;            // the quick split test applies
    double cdx, cdy, clen144;
};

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
            const int32_t at = queue[head++];
            const BoxNode &b = A.boxes[static_cast<size_t>(at)];
            const int64_t x0 = static_cast<int64_t>(b.minx) * C.dy, x1 = static_cast<int64_t>(b.maxx) * C.dy;
            const int64_t y0 = static_cast<int64_t>(b.miny) * C.dx, y1 = static_cast<int64_t>(b.maxy) * C.dx;
            const int64_t least = std::min(x0, x1) - std::max(y0, y1) - k;
            const int64_t most = std::max(x0, x1) - std::min(y0, y1) - k;
            if (least > 0) {
                right += b.count;
            } else if (most < 0) {
                left += b.count;
            } else if (b.right < 0) {
                v8i accR = {}, accL = {}, accS = {};
                CountGroup<true>(A.tree, b.lo, iota < (b.hi - b.lo), C, accR, accL, accS, pending);
                right -= Sum8(accR);
                left -= Sum8(accL);
                splits -= Sum8(accS);
            } else {
                queue[tail++] = at + 1;  // (the first child follows its box)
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
    return UseAvx2(portable) ? SearchFlatAVX2 : SearchFlatPlain;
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
    return UseAvx2(portable) ? EvaluateCandidateAVX2 : EvaluateCandidatePlain;
}

} // namespace nodebuild

