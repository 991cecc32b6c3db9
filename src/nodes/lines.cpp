// The candidates of a large list that lie on one line parallel to an axis,
// counted in one pass over the segs: each seg that does not cross the line
// lies on the same side of every one of them (or on swapped sides, for
// those that point the other way), and each crossing seg meets the line at
// bit for bit the same point; only whether that point lies within 7 units
// of a candidate's own ends is decided for each.

#include <algorithm>
#include <climits>

#include "nodes/count_simd.h"

namespace nodebuild {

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
    const int32_t nearfrom = *std::min_element(ends.begin(), ends.end()) - 7;
    const int32_t nearto = *std::max_element(ends.begin(), ends.end()) + 7;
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
                    if (nearfrom <= along && along <= nearto)
                        for (const int16_t e : ends)
                            if (e - 7 <= along && along <= e + 7) {
                                nearone = true;
                                break;
                            }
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
            const int32_t at = queue[head++];
            const BoxNode &b = A.boxes[static_cast<size_t>(at)];
            const bool boxright = Axis == 0 ? b.minx > c : b.maxy < c;
            const bool boxleft = Axis == 0 ? b.maxx < c : b.miny > c;
            if (boxright) {
                right += b.count;
            } else if (boxleft) {
                left += b.count;
            } else if (b.right < 0) {
                if (!group(A.tree, b.lo, b.hi - b.lo))
                    return;
                continue;
            } else {
                queue[tail++] = at + 1;  // (the first child follows its box)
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
    return UseAvx2(portable) ? EvaluateLineAVX2 : EvaluateLinePlain;
}


} // namespace nodebuild
