// Moving, rotating and scaling objects.  Positions are computed in 64 bits
// and a result outside -32768..32767 refuses the whole operation, so a
// selection never wraps to the other side of the map.

#include "editor/ops/move.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "level/level_refs.h"
#include "level/swapmem.h"

namespace {


// The int16 coordinate range. Callers test 64-bit sums here before narrowing, so 32000 + 1000 =
// 33000 is refused instead of wrapping to the other side of the map.
bool InRange(int64_t v)
{
    return v >= -32768 && v <= 32767;
}

// The refusal for a computed position outside int16. `what` becomes the first line and names the
// operation.
OpResult RefuseOutOfRange(const char *what)
{
    return OpResult::Refused(what, "The result would leave the map's range (-32768 to 32767)");
}

// The numbers of a list that name objects of a kind with `count` objects,
// each once.
std::vector<int16_t> ValidNumbers(SelPtr list, int32_t count)
{
    std::vector<int16_t> v;
    // With a count of 0 or less the table is empty, and no number passes the range test, so it is
    // never indexed. Duplicates and out-of-range numbers are dropped, and first occurrences keep
    // their list order.
    std::vector<char> seen(static_cast<size_t>(std::max(count, 0)), 0);
    for (SelPtr cur = list; cur; cur = cur->next)
        if (cur->objnum >= 0 && cur->objnum < count && !seen[static_cast<size_t>(cur->objnum)]) {
            seen[static_cast<size_t>(cur->objnum)] = 1;
            v.push_back(cur->objnum);
        }
    return v;
}

// The distinct Vertices of the listed LineDefs or Sectors (a Sector's are
// those of every LineDef with a side in it).
std::vector<int16_t> VerticesOf(const Level &lv, int16_t objtype, SelPtr obj)
{
    const Level &level = lv;
    std::vector<char> lines(static_cast<size_t>(level.NumLineDefs), 0);
    if (objtype == KIND_LINEDEF) {
        for (int16_t n : ValidNumbers(obj, lv.NumLineDefs))
            lines[static_cast<size_t>(n)] = 1;
    } else {
        std::vector<char> sectors(static_cast<size_t>(lv.NumSectors), 0);
        for (int16_t s : ValidNumbers(obj, lv.NumSectors))
            sectors[static_cast<size_t>(s)] = 1;
        // A LineDef counts when either of its sides lies in a marked Sector, so a LineDef between
        // two listed Sectors is taken once.
        for (int32_t n = 0; n < lv.NumLineDefs; n++)
            for (int16_t sd : {lv.LineDefs[n].sidedef1, lv.LineDefs[n].sidedef2}) {
                const int16_t s = SideSector(lv, sd);
                if (s >= 0 && sectors[static_cast<size_t>(s)])
                    lines[static_cast<size_t>(n)] = 1;
            }
    }
    std::vector<int16_t> verts;
    std::vector<char> seen(static_cast<size_t>(level.NumVertexes), 0);
    const LineDef *linedefs = level.LineDefs.data();
    for (int32_t n = 0; n < level.NumLineDefs; n++) {
        if (!lines[static_cast<size_t>(n)])
            continue;
        // seen keeps a Vertex that several LineDefs share from being moved twice. LineDefs 0→1 and
        // 1→2 yield Vertices 0, 1, 2, in order of first use.
        for (int16_t v : {linedefs[n].start, linedefs[n].end})
            if (IsVertexNum(level, v) && !seen[static_cast<size_t>(v)]) {
                seen[static_cast<size_t>(v)] = 1;
                verts.push_back(v);
            }
    }
    return verts;
}

// Moves Things or Vertices by (dx, dy); refused (nothing moved) when one
// would leave the range.
OpResult MovePoints(Level &lv, int16_t objtype, const std::vector<int16_t> &objs, int32_t dx, int32_t dy)
{
    // The records stay in place while they move: nothing here allocates.
    Thing *things = objtype == KIND_THING ? lv.Things.data() : nullptr;
    Vertex *vertexes = objtype == KIND_THING ? nullptr : lv.Vertexes.data();
    // Every object is checked before any is moved, so a refusal leaves all positions as they were.
    // The numbers come from ValidNumbers or VerticesOf, so they index the arrays.
    for (int16_t n : objs) {
        const int64_t x = things ? things[n].xpos : vertexes[n].x;
        const int64_t y = things ? things[n].ypos : vertexes[n].y;
        if (!InRange(x + dx) || !InRange(y + dy))
            return RefuseOutOfRange(objtype == KIND_THING ? "Cannot move the Things there"
                                                          : "Cannot move the Vertices there");
    }
    for (int16_t n : objs) {
        if (things) {
            things[n].xpos = static_cast<int16_t>(things[n].xpos + dx);
            things[n].ypos = static_cast<int16_t>(things[n].ypos + dy);
        } else {
            vertexes[n].x = static_cast<int16_t>(vertexes[n].x + dx);
            vertexes[n].y = static_cast<int16_t>(vertexes[n].y + dy);
        }
    }
    return OpResult::Done();
}

// The vector (dx, dy) turned counter-clockwise by angle and scaled, each
// coordinate rounded as trunc(v + 0.5); false when it is out of all reason.
bool RotateAndScaleVector(int64_t dx, int64_t dy, double angle, double scale, int64_t *rx, int64_t *ry)
{
    const double r = std::hypot(static_cast<double>(dx), static_cast<double>(dy));
    const double a = std::atan2(static_cast<double>(dy), static_cast<double>(dx)) + angle;
    // Works in polar form, then adds 0.5 before truncating. 2.6 becomes 3 and 2.3 becomes 2, but
    // -2.3 becomes -1, because the cast truncates toward zero.
    const double x = r * scale * std::cos(a) + 0.5, y = r * scale * std::sin(a) + 0.5;
    // The 1e9 bound keeps the cast to int64 defined. NaN or infinity from an extreme scale is
    // refused the same way.
    if (!std::isfinite(x) || !std::isfinite(y) || std::fabs(x) > 1e9 || std::fabs(y) > 1e9)
        return false;
    *rx = static_cast<int64_t>(x);
    *ry = static_cast<int64_t>(y);
    return true;
}

OpResult RotatePoints(Level &lv, int16_t objtype, const std::vector<int16_t> &objs, double angle, double scale)
{
    if (objs.empty())
        return OpResult::Nothing();
    auto X = [&](int16_t n) -> int64_t { return objtype == KIND_THING ? lv.Things[n].xpos : lv.Vertexes[n].x; };
    auto Y = [&](int16_t n) -> int64_t { return objtype == KIND_THING ? lv.Things[n].ypos : lv.Vertexes[n].y; };
    int64_t sx = 0, sy = 0;
    const auto count = static_cast<int64_t>(objs.size());
    for (int16_t n : objs) {
        sx += X(n);
        sy += Y(n);
    }
    // The centre is the mean position, with half added before dividing. x values 0, 0, 5 give (5 +
    // 1) / 3 = 2. A negative sum is truncated toward zero.
    const int64_t cx = (sx + count / 2) / count, cy = (sy + count / 2) / count;
    // New positions are collected first and written only after every object has passed, so a
    // refusal changes nothing.
    std::vector<std::pair<int16_t, int16_t>> to;
    for (int16_t n : objs) {
        int64_t dx, dy;
        if (!RotateAndScaleVector(X(n) - cx, Y(n) - cy, angle, scale, &dx, &dy) || !InRange(cx + dx) ||
            !InRange(cy + dy)) {
            return RefuseOutOfRange(objtype == KIND_THING ? "Cannot rotate or scale the Things"
                                                          : "Cannot rotate or scale the Vertices");
        }
        int64_t x = cx + dx, y = cy + dy;
        if (objtype == KIND_VERTEX) {
            // The nearest multiple of 8 (halfway up), one step inward at +32767.
            x = (x + 4) & ~int64_t{7};
            y = (y + 4) & ~int64_t{7};
            // 32767 would round to 32768, which is outside int16, so the top is held at 32760.
            x = std::min<int64_t>(x, 32760);
            y = std::min<int64_t>(y, 32760);
        }
        // Both values fit int16 here: the range test passed, and Vertex rounding was capped.
        to.emplace_back(static_cast<int16_t>(x), static_cast<int16_t>(y));
    }
    for (size_t k = 0; k < objs.size(); k++) {
        if (objtype == KIND_THING) {
            lv.Things[objs[k]].xpos = to[k].first;
            lv.Things[objs[k]].ypos = to[k].second;
        } else {
            lv.Vertexes[objs[k]].x = to[k].first;
            lv.Vertexes[objs[k]].y = to[k].second;
        }
    }
    return OpResult::Done();
}

int32_t MapCentre(int16_t lo, int16_t hi)
{
    // The int32 sum keeps two int16 bounds from overflowing. Halving truncates toward zero.
    return (int32_t{lo} + int32_t{hi}) / 2;
}

void LineDefMidpoint(const Level &lv, int32_t n, int16_t *xpos, int16_t *ypos)
{
    // The caller must first check that both Vertex numbers are valid (HasVertices). Ends at x 10
    // and 15 give 12.
    const Vertex &s = lv.Vertexes[lv.LineDefs[n].start], &e = lv.Vertexes[lv.LineDefs[n].end];
    *xpos = static_cast<int16_t>((int32_t{s.x} + e.x) / 2);
    *ypos = static_cast<int16_t>((int32_t{s.y} + e.y) / 2);
}

} // namespace

int32_t SnapToGrid(int32_t v, int16_t grid)
{
    // Clamping first keeps v + grid/2 and the snapped result near the int16 range.
    v = std::clamp<int32_t>(v, -32768, 32767);
    if (grid <= 0)
        return v;
    const int64_t g = grid;
    const int64_t t = v + g / 2;
    // C++ division truncates, so negative values are floored by hand. With v = -5 and grid 8, t =
    // -1, which floors to -8. With v = 4, t = 8, which gives 8 (halfway up).
    int64_t s = (t >= 0 ? t / g : -((-t + g - 1) / g)) * g;  // floor to a multiple of g
    // A multiple past the edge steps back one grid. With v = 32767 and grid 8, 32768 becomes
    // 32760.
    while (s > 32767)
        s -= g;
    while (s < -32768)
        s += g;
    return static_cast<int32_t>(s);
}

OpResult MoveObjectsToCoords(Level &lv, int32_t &refx, int32_t &refy, int16_t objtype, SelPtr obj, int32_t newx,
                             int32_t newy, int16_t grid)
{
    // Snapping comes before the null test, so a reference point that is set also lies on the grid.
    newx = SnapToGrid(newx, grid);
    newy = SnapToGrid(newy, grid);
    if (!obj) {
        refx = newx;
        refy = newy;
        return OpResult::Done();
    }
    // With refx 64 and a snapped newx of 96, every object moves 32 to the right.
    const int32_t dx = newx - refx, dy = newy - refy;
    // A zero offset moves nothing and keeps the reference.
    if (dx == 0 && dy == 0)
        return OpResult::Nothing();
    switch (objtype) {
    case KIND_THING:
    case KIND_VERTEX:
        if (OpResult moved =
                MovePoints(lv, objtype, ValidNumbers(obj, objtype == KIND_THING ? lv.NumThings : lv.NumVertexes), dx, dy);
            !moved.ok)
            return moved;
        break;
    case KIND_LINEDEF:
    // LineDefs and Sectors move their distinct Vertices, so a Vertex shared by two listed objects
    // moves once.
    case KIND_SECTOR:
        if (OpResult moved = MovePoints(lv, KIND_VERTEX, VerticesOf(lv, objtype, obj), dx, dy); !moved.ok)
            return moved;
        break;
    default:
        // Another kind reports Done, but moves nothing and leaves the reference as it was.
        return OpResult::Done();
    }
    // The reference advances only after a successful move, so the next drag step measures from
    // where the objects now are. A refusal keeps the old reference.
    refx = newx;
    refy = newy;
    return OpResult::Done();
}

OpResult RotateAndScaleObjects(Level &lv, int16_t objtype, SelPtr obj, double angle, double scale)
{
    if (!obj)
        return OpResult::Nothing();
    switch (objtype) {
    case KIND_THING:
    case KIND_VERTEX:
        return RotatePoints(lv, objtype, ValidNumbers(obj, objtype == KIND_THING ? lv.NumThings : lv.NumVertexes), angle,
                            scale);
    case KIND_LINEDEF:
    case KIND_SECTOR:
        // LineDefs and Sectors turn about the mean of their distinct Vertices.
        return RotatePoints(lv, KIND_VERTEX, VerticesOf(lv, objtype, obj), angle, scale);
    default:
        return OpResult::Nothing();
    }
}

Bool GetObjectCoords(const Level &lv, int16_t objtype, int16_t objnum, int16_t *xpos, int16_t *ypos)
{
    switch (objtype) {
    case KIND_THING:
        if (objnum < 0 || objnum >= lv.NumThings)
            return 0;
        *xpos = lv.Things[objnum].xpos;
        *ypos = lv.Things[objnum].ypos;
        return 1;
    case KIND_VERTEX:
        if (!IsVertexNum(lv, objnum))
            return 0;
        *xpos = lv.Vertexes[objnum].x;
        *ypos = lv.Vertexes[objnum].y;
        return 1;
    case KIND_LINEDEF:
        if (!IsLineDefNum(lv, objnum) || !HasVertices(lv, objnum))
            return 0;
        LineDefMidpoint(lv, objnum, xpos, ypos);
        return 1;
    case KIND_SIDEDEF:
        if (!IsSideDefNum(lv, objnum))
            return 0;
        // A SideDef stands at the midpoint of the lowest-numbered LineDef that uses it on either
        // side and has both Vertices. An unused SideDef falls back to the centre of the map
        // bounds.
        for (int32_t n = 0; n < lv.NumLineDefs; n++)
            if ((lv.LineDefs[n].sidedef1 == objnum || lv.LineDefs[n].sidedef2 == objnum) && HasVertices(lv, n)) {
                LineDefMidpoint(lv, n, xpos, ypos);
                return 1;
            }
        *xpos = static_cast<int16_t>(MapCentre(lv.MapMinX, lv.MapMaxX));
        *ypos = static_cast<int16_t>(MapCentre(lv.MapMinY, lv.MapMaxY));
        return 1;
    case KIND_SECTOR: {
        if (!IsSectorNum(lv, objnum))
            return 0;
        // Both ends of every LineDef with a side in the Sector are summed, so each corner of a
        // closed outline counts twice, with equal weight. A square from 0 to 64 gives x = 32.
        int64_t sx = 0, sy = 0, count = 0;
        for (int32_t n = 0; n < lv.NumLineDefs; n++) {
            const LineDef &ld = lv.LineDefs[n];
            if (!HasVertices(lv, n) || (SideSector(lv, ld.sidedef1) != objnum && SideSector(lv, ld.sidedef2) != objnum))
                continue;
            sx += int32_t{lv.Vertexes[ld.start].x} + lv.Vertexes[ld.end].x;
            sy += int32_t{lv.Vertexes[ld.start].y} + lv.Vertexes[ld.end].y;
            count += 2;
        }
        // A Sector that no LineDef touches stands at the map centre.
        if (count == 0) {
            *xpos = static_cast<int16_t>(MapCentre(lv.MapMinX, lv.MapMaxX));
            *ypos = static_cast<int16_t>(MapCentre(lv.MapMinY, lv.MapMaxY));
        } else {
            *xpos = static_cast<int16_t>((sx + count / 2) / count);
            *ypos = static_cast<int16_t>((sy + count / 2) / count);
        }
        return 1;
    }
    default:
        // Any other kind returns 0 and writes nothing.
        return 0;
    }
}
