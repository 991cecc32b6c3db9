// Exact geometry, for checking the plain tree and for building it again.
// A seg is the stretch [t0, t1] of its LineDef side's line P(t) = A + t v
// (A the side's start, v its vector).  Every end of a piece is where that
// line crosses one partition line, so t is a fraction of two integers of at
// most 34 bits, and every side test is exact in 128-bit products.
#pragma once

#include <cstdint>
#include <numeric>
#include <vector>

#include "nodes/builder.h"

namespace nodebuild {

struct Frac {
    int64_t n, d;  // d > 0
};
constexpr Frac T0{0, 1}, T1{1, 1};

struct SideLine {
    int64_t ax, ay, vx, vy;
};

inline SideLine LineOf(const std::vector<LineInfo> &lines, int32_t linedef, int flip)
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
inline NodeLine NodeLineOf(const SideLine &s)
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

} // namespace nodebuild
