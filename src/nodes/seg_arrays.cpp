// The arrays a list's candidates are counted on: the segs in list order,
// and for large lists a tree of boxes over them (the segs in the order of
// a Z curve through their middles, the boxes halves of ranges of it), and
// the candidates grouped by the axis line they lie on.

#include <algorithm>
#include <climits>

#include "nodes/count_simd.h"

namespace nodebuild {

namespace {

constexpr int32_t TREE_MIN_SEGS = 64;

// Whether entry k lies on the same ends as entry p the other way round, with
// a length (and a vector whose negation fits 16 bits).
inline bool Reversed(const SegData &L, size_t p, size_t k)
{
    // (Without branches: the outcome is hard to foresee.)
    const int32_t dx = L.ex[k] - L.sx[k], dy = L.ey[k] - L.sy[k];
    return (int{(dx != 0) | (dy != 0)} & int{dx > -32768} & int{dx < 32768} & int{dy > -32768} & int{dy < 32768} &
            int{L.sx[k] == L.ex[p]} & int{L.sy[k] == L.ey[p]} & int{L.ex[k] == L.sx[p]} & int{L.ey[k] == L.sy[p]}) != 0;
}



} // namespace

void SegArrays::Fill(const WorkSeg *segs, int32_t count)
{
    n = count;
    list.Resize(static_cast<size_t>(n) + 8);
    for (int32_t i = 0; i < n; i++) {
        const WorkSeg &s = segs[i];
        list.Set(static_cast<size_t>(i), s.sx, s.sy, s.ex, s.ey);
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
    order.resize(static_cast<size_t>(n));
    size_t entries = 0;
    uint64_t differ = 0;    // the key bits in which some entry differs from the first
    bool joinable = false;  // the seg before has an entry of its own
    for (int32_t k = 0; k < n; k++) {
        const size_t u = static_cast<size_t>(k);
        if (joinable && Reversed(list, u - 1, u)) {
            list.pair[u - 1] = -1;
            joinable = false;
            continue;
        }
        // (To 16 units: 12 bits of each coordinate, a key of 24.)
        const uint32_t mx = static_cast<uint32_t>(list.sx[u] + list.ex[u] + 65536) >> 5;
        const uint32_t my = static_cast<uint32_t>(list.sy[u] + list.ey[u] + 65536) >> 5;
        const uint64_t e = static_cast<uint64_t>(spread(mx) | spread(my) << 1) << 32 | static_cast<uint32_t>(k);
        order[entries++] = e;
        differ |= e ^ order[0];
        joinable = true;
    }
    order.resize(entries);
    const int32_t m = static_cast<int32_t>(entries);
    sortTemp.resize(static_cast<size_t>(m));
    for (int shift = 32; shift < 56; shift += 8) {
        // (A byte that is the same in every key leaves the order as it is:
        // the segs of a small part of the map share the high bytes.)
        if (((differ >> shift) & 255) == 0)
            continue;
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
    boxes.push_back(BoxNode{INT16_MAX, INT16_MAX, INT16_MIN, INT16_MIN, lo, hi, -1, 0});
    if (hi - lo <= 8) {
        BoxNode &b = boxes[static_cast<size_t>(index)];
        for (int32_t k = lo; k < hi; k++) {
            const size_t s = order[static_cast<size_t>(k)] & 0xFFFFFFFF;
            b.count += list.pair[s] ? 2 : 1;
            const int16_t sx = list.sx[s], sy = list.sy[s], ex = list.ex[s], ey = list.ey[s];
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
    b.right = right;
    b.count = l.count + r.count;
    b.minx = std::min(l.minx, r.minx);
    b.maxx = std::max(l.maxx, r.maxx);
    b.miny = std::min(l.miny, r.miny);
    b.maxy = std::max(l.maxy, r.maxy);
    return index;
}

void SegArrays::GroupCandidates()
{
    work.clear();
    diagonalWork.clear();
    // Each axis line (its key: axis and coordinate, 17 bits) gets a number
    // in the order of its first candidate, found through a small hash
    // table; each axis candidate's line number is kept above its own.
    size_t tablesize = 64;
    while (tablesize < 2 * static_cast<size_t>(n))
        tablesize *= 2;
    slots.assign(tablesize, -1);
    lineKey.clear();
    lineCount.clear();
    lineKeys.clear();
    for (int32_t i = 0; i < n; i++) {
        const size_t u = static_cast<size_t>(i);
        const int32_t x = list.sx[u], y = list.sy[u], ex = list.ex[u], ey = list.ey[u];
        if ((x == ex && y == ey) || (i > 0 && SameLineAsBefore(list, i)))
            continue;  // never chosen
        if (x != ex && y != ey) {
            diagonalWork.push_back(Work{i, -1, -1});
            continue;
        }
        const uint32_t key = x == ex ? static_cast<uint32_t>(x + 32768) : 65536u + static_cast<uint32_t>(y + 32768);
        size_t h = (key * 0x9E3779B1u) >> 16 & (tablesize - 1);
        while (slots[h] >= 0 && lineKey[static_cast<size_t>(slots[h])] != key)
            h = (h + 1) & (tablesize - 1);
        if (slots[h] < 0) {
            slots[h] = static_cast<int32_t>(lineKey.size());
            lineKey.push_back(key);
            lineCount.push_back(0);
        }
        lineCount[static_cast<size_t>(slots[h])]++;
        lineKeys.push_back(static_cast<uint64_t>(slots[h]) << 32 | static_cast<uint32_t>(i));
    }
    // The lines in the order of their first candidates, each with its
    // candidates in order, then the other candidates: the lines hold the
    // best candidate more often, and a diagonal candidate starts with the
    // cost of a split, so that a low bound found early drops most of them
    // before they are counted.
    int32_t begin = 0;
    for (int32_t &c : lineCount) {
        const int32_t size = c;
        c = begin;  // from here on: where the line's next member goes
        work.push_back(Work{-1, begin, begin + size});
        begin += size;
    }
    members.resize(lineKeys.size());
    for (const uint64_t e : lineKeys) {
        const size_t line = static_cast<size_t>(e >> 32);
        const int32_t i = static_cast<int32_t>(e & 0xFFFFFFFF);
        if (work[line].first < 0)
            work[line].first = i;
        members[static_cast<size_t>(lineCount[line]++)] = i;
    }
    work.insert(work.end(), diagonalWork.begin(), diagonalWork.end());
}


} // namespace nodebuild
