#include "sector_check.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "editor/session/session.h"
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
    if (linedef < 0 || linedef >= Lv().NumLineDefs)
        return -1;
    const int16_t sd = flip ? Lv().LineDefs[linedef].sidedef2 : Lv().LineDefs[linedef].sidedef1;
    return sd >= 0 && sd < Lv().NumSideDefs ? Lv().SideDefs[sd].sector : -1;
}

// The LineDefs by the squares of 128 units their boxes touch, so that a
// test near a point looks only at the LineDefs near it.
class LineGrid {
public:
    LineGrid()
    {
        for (int32_t v = 0; v < Lv().NumVertexes; v++) {
            x0_ = std::min<int32_t>(x0_, Lv().Vertexes[v].x);
            y0_ = std::min<int32_t>(y0_, Lv().Vertexes[v].y);
            x1_ = std::max<int32_t>(x1_, Lv().Vertexes[v].x);
            y1_ = std::max<int32_t>(y1_, Lv().Vertexes[v].y);
        }
        if (x1_ < x0_)
            x0_ = x1_ = y0_ = y1_ = 0;
        cols_ = (x1_ - x0_) / CELL + 1;
        rows_ = (y1_ - y0_) / CELL + 1;
        cells_.resize(static_cast<size_t>(cols_) * static_cast<size_t>(rows_));
        stamp_.assign(static_cast<size_t>(std::max<int16_t>(Lv().NumLineDefs, 0)), 0);
        for (int32_t n = 0; n < Lv().NumLineDefs; n++) {
            const Vertex a = Lv().Vertexes[Lv().LineDefs[n].start], b = Lv().Vertexes[Lv().LineDefs[n].end];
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
// sides of different Sectors met at once.  Points may lie between map
// units: on a grid of 1/64 unit every product here is exact in doubles.
int32_t FirstSideMet(LineGrid &grid, double px, double py, int quarter)
{
    auto turn = [quarter](double &x, double &y) {
        for (int q = 0; q < quarter; q++) {
            const double t = x;
            x = y;
            y = -t;
        }
    };
    // The ray as a box on the map: toward +x, +y, -x, -y.
    const double x = px, y = py;
    const double bx0 = quarter == 2 ? grid.MinX() : x, bx1 = quarter == 0 ? grid.MaxX() : x;
    const double by0 = quarter == 3 ? grid.MinY() : y, by1 = quarter == 1 ? grid.MaxY() : y;
    turn(px, py);
    double nearest = HUGE_VAL;
    int32_t sector = -1;
    bool clash = false;
    grid.ForEachNear(bx0, by0, bx1, by1, [&](int32_t n) {
        const LineDef &ld = Lv().LineDefs[n];
        double x1 = Lv().Vertexes[ld.start].x, y1 = Lv().Vertexes[ld.start].y;
        double x2 = Lv().Vertexes[ld.end].x, y2 = Lv().Vertexes[ld.end].y;
        turn(x1, y1);
        turn(x2, y2);
        if ((y1 > py) == (y2 > py))
            return;
        const double cx = x1 + (py - y1) * (x2 - x1) / (y2 - y1);
        if (cx <= px)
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
int32_t SectorOfPoint(LineGrid &grid, double px, double py)
{
    bool online = false;
    grid.ForEachNear(px, py, px, py, [&](int32_t n) {
        const LineDef &ld = Lv().LineDefs[n];
        const double x1 = Lv().Vertexes[ld.start].x, y1 = Lv().Vertexes[ld.start].y;
        const double x2 = Lv().Vertexes[ld.end].x, y2 = Lv().Vertexes[ld.end].y;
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

std::vector<GameNode> NodesOf(const BuiltLumps &b)
{
    std::vector<GameNode> nodes;
    for (size_t o = 0; o + 28 <= b.nodes.size(); o += 28)
        nodes.push_back(GameNode{Get16(b.nodes, o), Get16(b.nodes, o + 2), Get16(b.nodes, o + 4),
                                 Get16(b.nodes, o + 6), {static_cast<uint16_t>(Get16(b.nodes, o + 24)),
                                                         static_cast<uint16_t>(Get16(b.nodes, o + 26))}});
    return nodes;
}

// The Sector of each subsector, from its first seg as the game takes it.
std::vector<int32_t> SubsectorSectors(const BuiltLumps &b)
{
    std::vector<int32_t> sectorof;
    for (size_t o = 0; o + 4 <= b.ssectors.size(); o += 4) {
        const size_t s = static_cast<size_t>(static_cast<uint16_t>(Get16(b.ssectors, o + 2))) * 12;
        sectorof.push_back(s + 12 <= b.segs.size() ? SectorOfSide(Get16(b.segs, s + 6), Get16(b.segs, s + 8)) : -1);
    }
    return sectorof;
}

// The Sector that the engine's walk from the root (the last node) finds
// for a point given in its fixed point (16.16); -1 for a broken tree.  With
// `exact`, also -1 when the engine's side test, which drops the low bits of
// its products, takes another side of a node's line than the point lies on
// (within about a unit of the line): there the tree is not at fault.
int32_t LocatedSector(const std::vector<GameNode> &nodes, const std::vector<int32_t> &sectorof, int32_t fx,
                      int32_t fy, bool exact = false)
{
    int32_t child = nodes.empty() ? 0x8000 : static_cast<int32_t>(nodes.size() - 1);
    for (size_t steps = 0; !(child & 0x8000) && steps <= nodes.size(); steps++) {
        if (static_cast<size_t>(child) >= nodes.size())
            break;
        const GameNode &n = nodes[static_cast<size_t>(child)];
        const int side = PointOnSide(fx, fy, n);
        if (exact) {
            const int64_t v = (static_cast<int64_t>(fx) - int64_t{n.x} * 65536) * n.dy -
                              (static_cast<int64_t>(fy) - int64_t{n.y} * 65536) * n.dx;
            if (v == 0 || (v > 0) != (side == 0))
                return -1;
        }
        child = n.child[side];
    }
    const size_t ss = static_cast<size_t>(child & 0x7FFF);
    return (child & 0x8000) && ss < sectorof.size() ? sectorof[ss] : -1;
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

    const std::vector<GameNode> nodes = NodesOf(b);
    LineGrid grid;
    for (int32_t t = 0; t < Lv().NumThings; t++) {
        const Thing &th = Lv().Things[t];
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
        const int32_t got = LocatedSector(nodes, sectorof, th.xpos * 65536, th.ypos * 65536);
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

// The part of the segment a-b inside the convex polygon, as [t0, t1] along
// it; false when it misses the inside.
bool InsidePart(const std::vector<Point> &poly, Point a, Point b, double *t0, double *t1)
{
    double area = 0;
    for (size_t i = 0; i < poly.size(); i++) {
        const Point p = poly[i], q = poly[(i + 1) % poly.size()];
        area += p.x * q.y - q.x * p.y;
    }
    *t0 = 0;
    *t1 = 1;
    for (size_t i = 0; i < poly.size(); i++) {
        const Point p = poly[i], q = poly[(i + 1) % poly.size()];
        auto inside = [&](Point z) {
            const double c = (q.x - p.x) * (z.y - p.y) - (q.y - p.y) * (z.x - p.x);
            return area > 0 ? c : -c;
        };
        const double fa = inside(a), fb = inside(b);
        if (fa < 0 && fb < 0)
            return false;
        if (fa < 0)
            *t0 = std::max(*t0, fa / (fa - fb));
        else if (fb < 0)
            *t1 = std::min(*t1, fa / (fa - fb));
    }
    return *t1 > *t0;
}

// How deep the segment a-b reaches into the convex polygon: the greatest
// distance from its edges of a point of the segment inside it (0 when the
// segment misses the inside).
double DepthIn(const std::vector<Point> &poly, Point a, Point b)
{
    double t0, t1;
    if (!InsidePart(poly, a, b, &t0, &t1))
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

// Calls f(n, a, c, sector, region, ss) for every LineDef n (from a to c)
// with a side of another Sector than subsector ss's (`sector`) whose box
// meets the box of the subsector's region (the part of the map the tree
// leads there, within the map's bounds widened by 64).
template <typename F>
void ForEachForeignLineDef(const BuiltLumps &b, LineGrid &grid, F f)
{
    const std::vector<GameNode> nodes = NodesOf(b);
    const std::vector<int32_t> sectorof = SubsectorSectors(b);
    const double x0 = grid.MinX(), y0 = grid.MinY(), x1 = grid.MaxX(), y1 = grid.MaxY();
    struct Frame {
        int32_t child;
        std::vector<Point> region;
    };
    std::vector<Frame> stack;
    stack.push_back({nodes.empty() ? 0x8000 : static_cast<int32_t>(nodes.size() - 1),
                     {{x0 - 64, y0 - 64}, {x0 - 64, y1 + 64}, {x1 + 64, y1 + 64}, {x1 + 64, y0 - 64}}});
    while (!stack.empty()) {
        Frame fr = std::move(stack.back());
        stack.pop_back();
        if (fr.region.size() < 3)
            continue;
        if (!(fr.child & 0x8000)) {
            if (static_cast<size_t>(fr.child) >= nodes.size())
                continue;
            const GameNode &n = nodes[static_cast<size_t>(fr.child)];
            stack.push_back({n.child[0], Clip(fr.region, n, true)});
            stack.push_back({n.child[1], Clip(fr.region, n, false)});
            continue;
        }
        const size_t ss = static_cast<size_t>(fr.child & 0x7FFF);
        const int32_t sector = ss < sectorof.size() ? sectorof[ss] : -1;
        double bx0 = HUGE_VAL, by0 = HUGE_VAL, bx1 = -HUGE_VAL, by1 = -HUGE_VAL;
        for (const Point &p : fr.region) {
            bx0 = std::min(bx0, p.x);
            bx1 = std::max(bx1, p.x);
            by0 = std::min(by0, p.y);
            by1 = std::max(by1, p.y);
        }
        // (Gathered first: f may search the grid itself.)
        std::vector<int32_t> near;
        grid.ForEachNear(bx0, by0, bx1, by1, [&](int32_t n) { near.push_back(n); });
        for (const int32_t n : near) {
            const LineDef &ld = Lv().LineDefs[n];
            const int32_t front = SectorOfSide(n, 0), back = SectorOfSide(n, 1);
            if ((front == sector || front < 0) && (back == sector || back < 0))
                continue;
            const Point a{static_cast<double>(Lv().Vertexes[ld.start].x), static_cast<double>(Lv().Vertexes[ld.start].y)};
            const Point c{static_cast<double>(Lv().Vertexes[ld.end].x), static_cast<double>(Lv().Vertexes[ld.end].y)};
            if (std::max(a.x, c.x) < bx0 || std::min(a.x, c.x) > bx1 || std::max(a.y, c.y) < by0 ||
                std::min(a.y, c.y) > by1)
                continue;
            f(n, a, c, sector, fr.region, ss);
        }
    }
}

} // namespace

RegionCheck CheckRegions(const BuiltLumps &b)
{
    RegionCheck r;
    LineGrid grid;
    ForEachForeignLineDef(b, grid, [&](int32_t n, Point a, Point c, int32_t sector, const std::vector<Point> &region,
                                       size_t ss) {
        const double depth = DepthIn(region, a, c);
        if (depth > r.depth) {
            r.depth = depth;
            char text[128];
            std::snprintf(text, sizeof text, "LineDef %d reaches %.2f units into subsector %zu (Sector %d)", n, depth,
                          ss, sector);
            r.worst = text;
        }
    });
    return r;
}

MisplacedPoint FindMisplacedPoint(const BuiltLumps &b)
{
    LineGrid grid;
    const std::vector<GameNode> nodes = NodesOf(b);
    const std::vector<int32_t> sectorof = SubsectorSectors(b);
    // The LineDefs that reach into a region of another Sector, deepest
    // first (there a point is found soonest).
    struct Reach {
        double depth;
        Point a, c;
        double t0, t1;
    };
    std::vector<Reach> reaches;
    ForEachForeignLineDef(b, grid, [&](int32_t, Point a, Point c, int32_t, const std::vector<Point> &region, size_t) {
        double t0, t1;
        if (InsidePart(region, a, c, &t0, &t1))
            reaches.push_back({DepthIn(region, a, c), a, c, t0, t1});
    });
    std::stable_sort(reaches.begin(), reaches.end(), [](const Reach &p, const Reach &q) { return p.depth > q.depth; });
    // Whole units first, then ever finer grids (down to 1/64 unit, where
    // the engine's fixed point and the ray casts are still exact).
    for (const double step : {1.0, 1.0 / 8, 1.0 / 64}) {
        for (const Reach &r : reaches) {
            // Points on the grid beside the part of the LineDef inside the
            // region, up to eight steps off it on either side.
            const Point a = r.a, c = r.c;
            const double len = std::hypot(c.x - a.x, c.y - a.y);
            const double nx = -(c.y - a.y) / len, ny = (c.x - a.x) / len;
            const int32_t along = std::min(4096, static_cast<int32_t>((r.t1 - r.t0) * len / step) + 1);
            for (int32_t i = 0; i <= along; i++) {
                const double t = r.t0 + (r.t1 - r.t0) * i / along;
                for (int k = -8; k <= 8; k++) {
                    if (k == 0)
                        continue;
                    const double px = std::round((a.x + t * (c.x - a.x) + k * step * nx) / step) * step;
                    const double py = std::round((a.y + t * (c.y - a.y) + k * step * ny) / step) * step;
                    const int32_t want = SectorOfPoint(grid, px, py);
                    if (want < 0)
                        continue;
                    const int32_t got = LocatedSector(nodes, sectorof, static_cast<int32_t>(px * 65536),
                                                      static_cast<int32_t>(py * 65536), true);
                    if (got >= 0 && got != want)
                        return MisplacedPoint{true, px, py, want, got};
                }
            }
        }
    }
    return MisplacedPoint{};
}

int32_t LocateSector(const BuiltLumps &b, double x, double y)
{
    return LocatedSector(NodesOf(b), SubsectorSectors(b), static_cast<int32_t>(x * 65536),
                         static_cast<int32_t>(y * 65536));
}

} // namespace nodetest
