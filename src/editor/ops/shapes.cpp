// Standard shapes: rectangles and regular polygons of LineDefs, as pillars
// inside a Sector or as new Sectors.

#include "editor/ops/shapes.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <utility>
#include <vector>

#include "editor/ops/objects.h"
#include "level/swapmem.h"

namespace {

struct Corner {
    int32_t x, y;
};

// Where InsertObject puts a Vertex: both coordinates rounded down to a
// multiple of 8.
Corner Rounded(Corner c)
{
    return Corner{c.x & ~7, c.y & ~7};
}

std::vector<Corner> PolygonCorners(int32_t cx, int32_t cy, int16_t sides, int16_t radius)
{
    std::vector<Corner> corners;
    for (int i = 0; i < sides; i++) {
        const double theta = i * 6.2832 / sides;
        corners.push_back(Corner{cx + static_cast<int32_t>(radius * std::cos(theta)),
                                 cy + static_cast<int32_t>(radius * std::sin(theta))});
    }
    return corners;
}

int64_t Cross(Corner a, Corner b, Corner c)
{
    return int64_t{b.x - a.x} * (c.y - a.y) - int64_t{b.y - a.y} * (c.x - a.x);
}

bool OnSegment(Corner a, Corner b, Corner p)
{
    return std::min(a.x, b.x) <= p.x && p.x <= std::max(a.x, b.x) && std::min(a.y, b.y) <= p.y &&
           p.y <= std::max(a.y, b.y);
}

// True when segments a-b and c-d meet (touching counts).
bool Meet(Corner a, Corner b, Corner c, Corner d)
{
    const int64_t d1 = Cross(c, d, a), d2 = Cross(c, d, b), d3 = Cross(a, b, c), d4 = Cross(a, b, d);
    if (((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0)))
        return true;
    return (d1 == 0 && OnSegment(c, d, a)) || (d2 == 0 && OnSegment(c, d, b)) || (d3 == 0 && OnSegment(a, b, c)) ||
           (d4 == 0 && OnSegment(a, b, d));
}

// True when the rounded corners still make a simple counter-clockwise
// polygon: no two corners at one place, no sides that cross or touch
// except neighbours at their common corner, a positive area.
bool SoundPolygon(const std::vector<Corner> &p)
{
    const size_t n = p.size();
    for (size_t i = 0; i < n; i++)
        for (size_t j = i + 1; j < n; j++)
            if (p[i].x == p[j].x && p[i].y == p[j].y)
                return false;
    for (size_t i = 0; i < n; i++)
        for (size_t j = i + 1; j < n; j++) {
            if (j == i + 1 || (i == 0 && j == n - 1))
                continue;
            if (Meet(p[i], p[(i + 1) % n], p[j], p[(j + 1) % n]))
                return false;
        }
    int64_t area = 0;
    for (size_t i = 0; i < n; i++)
        area += int64_t{p[i].x} * p[(i + 1) % n].y - int64_t{p[(i + 1) % n].x} * p[i].y;
    return area > 0;
}

// Checks the corners (counter-clockwise, before rounding), then inserts the
// Vertices (insert() does it), a Sector when there is none at the centre,
// and one LineDef with one SideDef per side.
OpResult InsertShape(Level &lv, int32_t xpos, int32_t ypos, const std::vector<Corner> &corners, const char *what,
                 const std::function<void()> &insert)
{
    for (const Corner &c : corners)
        if (c.x < -32768 || c.x > 32767 || c.y < -32768 || c.y > 32767) {
            return OpResult::Refused(what, "It would leave the map's range (-32768 to 32767)");
        }
    std::vector<Corner> rounded;
    for (const Corner &c : corners)
        rounded.push_back(Rounded(c));
    if (!SoundPolygon(rounded)) {
        return OpResult::Refused(what, "It is too small for its number of sides: corners would meet");
    }
    const int16_t s = GetCurObject(lv, KIND_SECTOR, xpos, ypos, xpos, ypos);
    const auto n = static_cast<int32_t>(corners.size());
    if (OpResult room =
            RoomForObjects(lv, {{KIND_VERTEX, n}, {KIND_LINEDEF, n}, {KIND_SIDEDEF, n}, {KIND_SECTOR, s < 0 ? 1 : 0}});
        !room.ok)
        return room;

    const int16_t v0 = lv.NumVertexes;
    insert();
    if (s < 0)
        InsertObject(lv, KIND_SECTOR, -1, 0, 0);
    for (int32_t k = 0; k < n; k++) {
        InsertObject(lv, KIND_LINEDEF, -1, 0, 0);
        const int16_t sd = lv.NumSideDefs;
        InsertObject(lv, KIND_SIDEDEF, -1, 0, 0);
        LineDef &ld = lv.LineDefs[lv.NumLineDefs - 1];
        ld.sidedef1 = sd;
        if (s >= 0)
            lv.SideDefs[sd].sector = s;
        // A pillar's sides face out into s; a new Sector's face in onto it.
        const auto a = static_cast<int16_t>(v0 + k), b = static_cast<int16_t>(v0 + (k + 1) % n);
        ld.start = s >= 0 ? a : b;
        ld.end = s >= 0 ? b : a;
    }
    return OpResult::Done();
}

} // namespace

void InsertPolygonVertices(Level &lv, int16_t centerx, int16_t centery, int16_t sides, int16_t radius)
{
    for (const Corner &c : PolygonCorners(centerx, centery, sides, radius)) {
        // Callers keep the corners in range; a corner outside stays at the edge.
        const auto x = static_cast<int16_t>(std::clamp<int32_t>(c.x, -32768, 32767));
        const auto y = static_cast<int16_t>(std::clamp<int32_t>(c.y, -32768, 32767));
        InsertObject(lv, KIND_VERTEX, -1, x, y);
    }
}

OpResult InsertRectangle(Level &lv, int16_t xpos, int16_t ypos, int16_t width, int16_t height)
{
    const int32_t w = std::max<int16_t>(width, 8), h = std::max<int16_t>(height, 8);
    const int32_t x = xpos - w / 2, y = ypos - h / 2;
    const std::vector<Corner> corners = {{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}};
    return InsertShape(lv, xpos, ypos, corners, "Cannot insert the rectangle", [&] {
        for (const Corner &c : corners)
            InsertObject(lv, KIND_VERTEX, -1, static_cast<int16_t>(c.x), static_cast<int16_t>(c.y));
    });
}

OpResult InsertPolygon(Level &lv, int16_t xpos, int16_t ypos, int16_t sides, int16_t radius)
{
    sides = std::max<int16_t>(sides, 3);
    radius = std::max<int16_t>(radius, 8);
    return InsertShape(lv, xpos, ypos, PolygonCorners(xpos, ypos, sides, radius), "Cannot insert the polygon",
                       [&] { InsertPolygonVertices(lv, xpos, ypos, sides, radius); });
}
