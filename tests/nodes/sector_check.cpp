#include "sector_check.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "support/paths.h"

namespace nodetest {

namespace {

struct GameNode {
    int32_t x, y, dx, dy;  // map units
    int32_t child[2];      // right (front), left (back)
};

// The engine's fixed-point product (16.16), wrapping as its 32-bit result.
int32_t FixedMul(int32_t a, int32_t b)
{
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(static_cast<int64_t>(a) * b >> 16)));
}

// The engine's side of a point against a node line: 0 front (right), 1 back.
int PointOnSide(int32_t x, int32_t y, const GameNode &n)
{
    const int32_t nx = n.x * 65536, ny = n.y * 65536, ndx = n.dx * 65536, ndy = n.dy * 65536;
    if (ndx == 0)
        return x <= nx ? ndy > 0 : ndy < 0;
    if (ndy == 0)
        return y <= ny ? ndx < 0 : ndx > 0;
    const int32_t dx = static_cast<int32_t>(static_cast<uint32_t>(x) - static_cast<uint32_t>(nx));
    const int32_t dy = static_cast<int32_t>(static_cast<uint32_t>(y) - static_cast<uint32_t>(ny));
    if ((static_cast<uint32_t>(ndy) ^ static_cast<uint32_t>(ndx) ^ static_cast<uint32_t>(dx) ^
         static_cast<uint32_t>(dy)) & 0x80000000u)
        return (static_cast<uint32_t>(ndy) ^ static_cast<uint32_t>(dx)) & 0x80000000u ? 1 : 0;
    const int32_t left = FixedMul(ndy >> 16, dx);
    const int32_t right = FixedMul(dy, ndx >> 16);
    return right < left ? 0 : 1;
}

int32_t SectorOfSide(int32_t linedef, int32_t flip)
{
    if (linedef < 0 || linedef >= NumLineDefs)
        return -1;
    const int16_t sd = flip ? LineDefs[linedef].sidedef2 : LineDefs[linedef].sidedef1;
    return sd >= 0 && sd < NumSideDefs ? SideDefs[sd].sector : -1;
}

// The LineDefs by the squares of 128 units their boxes touch, so that a
// test near a point looks only at the LineDefs near it.
class LineGrid {
public:
    LineGrid()
    {
        for (int32_t v = 0; v < NumVertexes; v++) {
            x0_ = std::min<int32_t>(x0_, Vertexes[v].x);
            y0_ = std::min<int32_t>(y0_, Vertexes[v].y);
            x1_ = std::max<int32_t>(x1_, Vertexes[v].x);
            y1_ = std::max<int32_t>(y1_, Vertexes[v].y);
        }
        if (x1_ < x0_)
            x0_ = x1_ = y0_ = y1_ = 0;
        cols_ = (x1_ - x0_) / CELL + 1;
        rows_ = (y1_ - y0_) / CELL + 1;
        cells_.resize(static_cast<size_t>(cols_) * static_cast<size_t>(rows_));
        stamp_.assign(static_cast<size_t>(std::max<int16_t>(NumLineDefs, 0)), 0);
        for (int32_t n = 0; n < NumLineDefs; n++) {
            const Vertex a = Vertexes[LineDefs[n].start], b = Vertexes[LineDefs[n].end];
            for (int32_t r = Row(std::min(a.y, b.y)); r <= Row(std::max(a.y, b.y)); r++)
                for (int32_t c = Col(std::min(a.x, b.x)); c <= Col(std::max(a.x, b.x)); c++)
                    cells_[static_cast<size_t>(r) * static_cast<size_t>(cols_) + static_cast<size_t>(c)].push_back(n);
        }
    }

    // Calls f(n) once for every LineDef whose box may touch the box given.
    template <typename F>
    void ForEachNear(double minx, double miny, double maxx, double maxy, F f)
    {
        if (maxx < x0_ || maxy < y0_ || minx > x1_ || miny > y1_)
            return;
        const int32_t c0 = Col(minx), c1 = Col(maxx), r0 = Row(miny), r1 = Row(maxy);
        tick_++;
        for (int32_t r = r0; r <= r1; r++)
            for (int32_t c = c0; c <= c1; c++)
                for (int32_t n : cells_[static_cast<size_t>(r) * static_cast<size_t>(cols_) + static_cast<size_t>(c)])
                    if (stamp_[static_cast<size_t>(n)] != tick_) {
                        stamp_[static_cast<size_t>(n)] = tick_;
                        f(n);
                    }
    }

    double MinX() const { return x0_; }
    double MinY() const { return y0_; }
    double MaxX() const { return x1_; }
    double MaxY() const { return y1_; }

private:
    static constexpr int32_t CELL = 128;
    int32_t Col(double x) const { return std::clamp(static_cast<int32_t>((x - x0_) / CELL), 0, cols_ - 1); }
    int32_t Row(double y) const { return std::clamp(static_cast<int32_t>((y - y0_) / CELL), 0, rows_ - 1); }

    int32_t x0_ = INT32_MAX, y0_ = INT32_MAX, x1_ = INT32_MIN, y1_ = INT32_MIN;
    int32_t cols_ = 1, rows_ = 1;
    std::vector<std::vector<int32_t>> cells_;
    std::vector<uint32_t> stamp_;
    uint32_t tick_ = 0;
};

// The Sector of the first LineDef side that a ray from the point meets, the
// ray turned by `quarter` quarter turns from +x; -1 for none, or for two
// sides of different Sectors met at once.
int32_t FirstSideMet(LineGrid &grid, int64_t px, int64_t py, int quarter)
{
    auto turn = [quarter](int64_t &x, int64_t &y) {
        for (int q = 0; q < quarter; q++) {
            const int64_t t = x;
            x = y;
            y = -t;
        }
    };
    // The ray as a box on the map: toward +x, +y, -x, -y.
    const double x = static_cast<double>(px), y = static_cast<double>(py);
    const double bx0 = quarter == 2 ? grid.MinX() : x, bx1 = quarter == 0 ? grid.MaxX() : x;
    const double by0 = quarter == 3 ? grid.MinY() : y, by1 = quarter == 1 ? grid.MaxY() : y;
    turn(px, py);
    double nearest = HUGE_VAL;
    int32_t sector = -1;
    bool clash = false;
    grid.ForEachNear(bx0, by0, bx1, by1, [&](int32_t n) {
        const LineDef &ld = LineDefs[n];
        int64_t x1 = Vertexes[ld.start].x, y1 = Vertexes[ld.start].y;
        int64_t x2 = Vertexes[ld.end].x, y2 = Vertexes[ld.end].y;
        turn(x1, y1);
        turn(x2, y2);
        if ((y1 > py) == (y2 > py))
            return;
        const double cx = static_cast<double>(x1) + static_cast<double>(py - y1) * static_cast<double>(x2 - x1) /
                                                        static_cast<double>(y2 - y1);
        if (cx <= static_cast<double>(px))
            return;
        const bool front = (px - x1) * (y2 - y1) - (py - y1) * (x2 - x1) > 0;
        const int32_t here = SectorOfSide(n, front ? 0 : 1);
        if (cx < nearest - 1e-6) {
            nearest = cx;
            sector = here;
            clash = false;
        } else if (cx <= nearest + 1e-6 && here != sector) {
            clash = true;
        }
    });
    return clash ? -1 : sector;
}

// The Sector that the map's LineDefs enclose the point in: the one whose
// side a ray from the point meets first, the same in all four axis
// directions (so that a Sector drawn inside another, with its own lines
// facing it on both sides, counts as the inner one).  -1 when the rays
// disagree or meet no side, -2 when the point lies on a LineDef.
int32_t SectorOfPoint(LineGrid &grid, int32_t px, int32_t py)
{
    bool online = false;
    grid.ForEachNear(px, py, px, py, [&](int32_t n) {
        const LineDef &ld = LineDefs[n];
        const int64_t x1 = Vertexes[ld.start].x, y1 = Vertexes[ld.start].y;
        const int64_t x2 = Vertexes[ld.end].x, y2 = Vertexes[ld.end].y;
        online = online || ((x2 - x1) * (py - y1) - (y2 - y1) * (px - x1) == 0 && std::min(x1, x2) <= px &&
                            px <= std::max(x1, x2) && std::min(y1, y2) <= py && py <= std::max(y1, y2));
    });
    if (online)
        return -2;
    const int32_t sector = FirstSideMet(grid, px, py, 0);
    for (int quarter = 1; quarter < 4; quarter++)
        if (FirstSideMet(grid, px, py, quarter) != sector)
            return -1;
    return sector;
}

} // namespace

SectorCheck CheckSectors(const BuiltLumps &b)
{
    SectorCheck r;
    auto fault = [&r](const std::string &s) {
        if (r.faults.size() < 8)
            r.faults.push_back(s);
    };
    const size_t nsegs = b.segs.size() / 12;
    std::vector<int32_t> sectorof;  // of each subsector, from its first seg
    for (size_t o = 0; o + 4 <= b.ssectors.size(); o += 4) {
        const int32_t num = static_cast<uint16_t>(Get16(b.ssectors, o));
        const int32_t first = static_cast<uint16_t>(Get16(b.ssectors, o + 2));
        int32_t sector = -1;
        bool mixed = false;
        for (int32_t k = first; k < first + num && static_cast<size_t>(k) < nsegs; k++) {
            const size_t s = static_cast<size_t>(k) * 12;
            const int32_t sec = SectorOfSide(Get16(b.segs, s + 6), Get16(b.segs, s + 8));
            if (k == first)
                sector = sec;
            else if (sec != sector)
                mixed = true;
        }
        sectorof.push_back(sector);
        r.subsectors++;
        if (mixed) {
            r.mixed++;
            char text[96];
            std::snprintf(text, sizeof text, "subsector %zu has segs of several Sectors", sectorof.size() - 1);
            fault(text);
        }
    }

    std::vector<GameNode> nodes;
    for (size_t o = 0; o + 28 <= b.nodes.size(); o += 28)
        nodes.push_back(GameNode{Get16(b.nodes, o), Get16(b.nodes, o + 2), Get16(b.nodes, o + 4),
                                 Get16(b.nodes, o + 6), {static_cast<uint16_t>(Get16(b.nodes, o + 24)),
                                                         static_cast<uint16_t>(Get16(b.nodes, o + 26))}});
    LineGrid grid;
    for (int32_t t = 0; t < NumThings; t++) {
        const Thing &th = Things[t];
        const int32_t want = SectorOfPoint(grid, th.xpos, th.ypos);
        if (want == -2) {
            r.onlines++;
            continue;
        }
        if (want < 0) {
            r.outside++;
            continue;
        }
        r.things++;
        // The engine's walk from the root (the last node) to a subsector.
        int32_t child = nodes.empty() ? 0x8000 : static_cast<int32_t>(nodes.size() - 1);
        for (size_t steps = 0; !(child & 0x8000) && steps <= nodes.size(); steps++) {
            if (static_cast<size_t>(child) >= nodes.size())
                break;
            const GameNode &n = nodes[static_cast<size_t>(child)];
            child = n.child[PointOnSide(th.xpos * 65536, th.ypos * 65536, n)];
        }
        const size_t ss = static_cast<size_t>(child & 0x7FFF);
        const int32_t got = (child & 0x8000) && ss < sectorof.size() ? sectorof[ss] : -1;
        if (got != want) {
            r.misplaced++;
            char text[128];
            std::snprintf(text, sizeof text, "Thing %d at (%d, %d) in Sector %d is located in Sector %d", t, th.xpos,
                          th.ypos, want, got);
            fault(text);
        }
    }
    return r;
}

std::vector<RawLevel> ReadFreedoom2Levels()
{
    std::string path = testpaths::FreedoomWad();
    const size_t at = path.rfind("freedoom1.wad");
    if (at == std::string::npos)
        return {};
    path.replace(at, 13, "freedoom2.wad");
    return ReadWadLevels(path);
}

namespace {

struct Point {
    double x, y;
};

// The part of `poly` (convex, in order) on the right of the line through
// (x, y) along (dx, dy), or on its left or on it; a point on the line is
// kept on both sides.
std::vector<Point> Clip(const std::vector<Point> &poly, const GameNode &n, bool right)
{
    std::vector<Point> out;
    auto side = [&](const Point &p) {
        const double v = (p.x - n.x) * n.dy - (p.y - n.y) * n.dx;
        return right ? v : -v;
    };
    for (size_t i = 0; i < poly.size(); i++) {
        const Point a = poly[i], b = poly[(i + 1) % poly.size()];
        const double sa = side(a), sb = side(b);
        if (sa >= 0)
            out.push_back(a);
        if ((sa > 0 && sb < 0) || (sa < 0 && sb > 0)) {
            const double t = sa / (sa - sb);
            out.push_back({a.x + t * (b.x - a.x), a.y + t * (b.y - a.y)});
        }
    }
    return out;
}

// How deep the segment a-b reaches into the convex polygon: the greatest
// distance from its edges of a point of the segment inside it (0 when the
// segment misses the inside).
double DepthIn(const std::vector<Point> &poly, Point a, Point b)
{
    double area = 0;
    for (size_t i = 0; i < poly.size(); i++) {
        const Point p = poly[i], q = poly[(i + 1) % poly.size()];
        area += p.x * q.y - q.x * p.y;
    }
    // The part of a-b inside: t in [t0, t1].
    double t0 = 0, t1 = 1;
    for (size_t i = 0; i < poly.size(); i++) {
        const Point p = poly[i], q = poly[(i + 1) % poly.size()];
        auto inside = [&](Point z) {
            const double c = (q.x - p.x) * (z.y - p.y) - (q.y - p.y) * (z.x - p.x);
            return area > 0 ? c : -c;
        };
        const double fa = inside(a), fb = inside(b);
        if (fa < 0 && fb < 0)
            return 0;
        if (fa < 0)
            t0 = std::max(t0, fa / (fa - fb));
        else if (fb < 0)
            t1 = std::min(t1, fa / (fa - fb));
    }
    if (t1 <= t0)
        return 0;
    // The distance to the edges is concave along the segment: the greatest
    // is found by narrowing in on it.
    auto depth = [&](double t) {
        const Point z{a.x + t * (b.x - a.x), a.y + t * (b.y - a.y)};
        double d = HUGE_VAL;
        for (size_t i = 0; i < poly.size(); i++) {
            const Point p = poly[i], q = poly[(i + 1) % poly.size()];
            const double len = std::hypot(q.x - p.x, q.y - p.y);
            if (len > 0)
                d = std::min(d, std::abs((z.x - p.x) * (q.y - p.y) - (z.y - p.y) * (q.x - p.x)) / len);
        }
        return d;
    };
    for (int k = 0; k < 100; k++) {
        const double m1 = t0 + (t1 - t0) / 3, m2 = t1 - (t1 - t0) / 3;
        if (depth(m1) < depth(m2))
            t0 = m1;
        else
            t1 = m2;
    }
    return depth(t0);
}

} // namespace

RegionCheck CheckRegions(const BuiltLumps &b)
{
    RegionCheck r;
    std::vector<GameNode> nodes;
    for (size_t o = 0; o + 28 <= b.nodes.size(); o += 28)
        nodes.push_back(GameNode{Get16(b.nodes, o), Get16(b.nodes, o + 2), Get16(b.nodes, o + 4),
                                 Get16(b.nodes, o + 6), {static_cast<uint16_t>(Get16(b.nodes, o + 24)),
                                                         static_cast<uint16_t>(Get16(b.nodes, o + 26))}});
    std::vector<int32_t> sectorof;
    for (size_t o = 0; o + 4 <= b.ssectors.size(); o += 4) {
        const size_t s = static_cast<size_t>(static_cast<uint16_t>(Get16(b.ssectors, o + 2))) * 12;
        sectorof.push_back(s + 12 <= b.segs.size() ? SectorOfSide(Get16(b.segs, s + 6), Get16(b.segs, s + 8)) : -1);
    }
    LineGrid grid;
    const double x0 = grid.MinX(), y0 = grid.MinY(), x1 = grid.MaxX(), y1 = grid.MaxY();
    struct Frame {
        int32_t child;
        std::vector<Point> region;
    };
    std::vector<Frame> stack;
    stack.push_back({nodes.empty() ? 0x8000 : static_cast<int32_t>(nodes.size() - 1),
                     {{x0 - 64, y0 - 64}, {x0 - 64, y1 + 64}, {x1 + 64, y1 + 64}, {x1 + 64, y0 - 64}}});
    while (!stack.empty()) {
        Frame f = std::move(stack.back());
        stack.pop_back();
        if (f.region.size() < 3)
            continue;
        if (!(f.child & 0x8000)) {
            if (static_cast<size_t>(f.child) >= nodes.size())
                continue;
            const GameNode &n = nodes[static_cast<size_t>(f.child)];
            stack.push_back({n.child[0], Clip(f.region, n, true)});
            stack.push_back({n.child[1], Clip(f.region, n, false)});
            continue;
        }
        const size_t ss = static_cast<size_t>(f.child & 0x7FFF);
        const int32_t sector = ss < sectorof.size() ? sectorof[ss] : -1;
        double bx0 = HUGE_VAL, by0 = HUGE_VAL, bx1 = -HUGE_VAL, by1 = -HUGE_VAL;
        for (const Point &p : f.region) {
            bx0 = std::min(bx0, p.x);
            bx1 = std::max(bx1, p.x);
            by0 = std::min(by0, p.y);
            by1 = std::max(by1, p.y);
        }
        grid.ForEachNear(bx0, by0, bx1, by1, [&](int32_t n) {
            const LineDef &ld = LineDefs[n];
            const int32_t front = SectorOfSide(n, 0), back = SectorOfSide(n, 1);
            if ((front == sector || front < 0) && (back == sector || back < 0))
                return;
            const Point a{static_cast<double>(Vertexes[ld.start].x), static_cast<double>(Vertexes[ld.start].y)};
            const Point c{static_cast<double>(Vertexes[ld.end].x), static_cast<double>(Vertexes[ld.end].y)};
            if (std::max(a.x, c.x) < bx0 || std::min(a.x, c.x) > bx1 || std::max(a.y, c.y) < by0 ||
                std::min(a.y, c.y) > by1)
                return;
            const double depth = DepthIn(f.region, a, c);
            if (depth > r.depth) {
                r.depth = depth;
                char text[128];
                std::snprintf(text, sizeof text, "LineDef %d reaches %.2f units into subsector %zu (Sector %d)", n,
                              depth, ss, sector);
                r.worst = text;
            }
        });
    }
    return r;
}

} // namespace nodetest
