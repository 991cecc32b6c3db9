// Selection lists, and picking objects at a point or inside a box.

#include "editor/ops/selection.h"

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <vector>

#include "core/memory.h"
#include "level/level_refs.h"
#include "level/swapmem.h"

void SelectObject(SelPtr *list, int16_t objnum)
{
    if (objnum < 0)
        ProgError("BUG: SelectObject called with %d", objnum);
    // The node comes from GetMemory, so it must go back through FreeMemory, as UnSelectObject and
    // ForgetSelection do; a list built from other memory cannot be handed to them.
    SelPtr cur = static_cast<SelPtr>(GetMemory(sizeof(SelectionList)));
    cur->next = *list;
    cur->objnum = objnum;
    *list = cur;
}

void UnSelectObject(SelPtr *list, int16_t objnum)
{
    if (objnum < 0)
        ProgError("BUG: UnSelectObject called with %d", objnum);
    // Walking the link rather than the node lets the head be unlinked like any other node; only
    // the first match goes, which is enough while no number is listed twice.
    for (SelPtr *link = list; *link; link = &(*link)->next) {
        if ((*link)->objnum == objnum) {
            SelPtr cur = *link;
            *link = cur->next;
            FreeMemory(cur);
            return;
        }
    }
}

Bool IsSelected(SelPtr list, int16_t objnum)
{
    for (SelPtr cur = list; cur; cur = cur->next)
        if (cur->objnum == objnum)
            return 1;
    return 0;
}

void ForgetSelection(SelPtr *list)
{
    SelPtr cur = *list;
    while (cur) {
        // The next link is read before FreeMemory, since the freed node may not be touched.
        SelPtr next = cur->next;
        FreeMemory(cur);
        cur = next;
    }
    *list = nullptr;
}

// Each count less one, so a kind with no objects gives -1.
int16_t GetMaxObjectNum(const Level &lv, int16_t objtype)
{
    switch (objtype) {
    case KIND_THING: return static_cast<int16_t>(lv.NumThings - 1);
    case KIND_LINEDEF: return static_cast<int16_t>(lv.NumLineDefs - 1);
    case KIND_SIDEDEF: return static_cast<int16_t>(lv.NumSideDefs - 1);
    case KIND_VERTEX: return static_cast<int16_t>(lv.NumVertexes - 1);
    case KIND_SEG:
    case KIND_SSECTOR: return 0;
    case KIND_SECTOR: return static_cast<int16_t>(lv.NumSectors - 1);
    default: return -1;
    }
}

namespace {

// Corners in any order are sorted into x0 <= x1, y0 <= y1, and the bounds count as inside: Box(10,
// 5, 0, 0) holds (10, 5) and (0, 0).
struct Box {
    int32_t x0, y0, x1, y1;
    Box(int32_t ax, int32_t ay, int32_t bx, int32_t by)
        : x0(std::min(ax, bx)), y0(std::min(ay, by)), x1(std::max(ax, bx)), y1(std::max(ay, by)) {}
    bool Holds(int32_t x, int32_t y) const { return x >= x0 && x <= x1 && y >= y0 && y <= y1; }
    bool Holds(const Vertex &v) const { return Holds(v.x, v.y); }
};

// Both ends of LineDef n inside the box.
bool LineDefWithin(const Level &lv, const Box &box, int32_t n)
{
    const LineDef &ld = lv.LineDefs[n];
    // HasVertices is tested first, so neither Vertex is read when it fails.
    return HasVertices(lv, n) && box.Holds(lv.Vertexes[ld.start]) && box.Holds(lv.Vertexes[ld.end]);
}

} // namespace

// Crossings are computed in 64 bits and nothing bounds the ray, so a Sector
// is found wherever it lies.
int16_t SectorAtPoint(const Level &lv, int32_t x, int32_t y, const std::vector<char> *skip)
{
    int32_t best = -1;
    int64_t bestx = std::numeric_limits<int64_t>::max();
    const Level &level = lv;
    const HeldInMemory held(level, {KIND_LINEDEF, KIND_VERTEX, KIND_SIDEDEF, KIND_SECTOR});
    const LineDef *lines = level.LineDefs.data();
    const Vertex *vertexes = level.Vertexes.data();
    const int32_t numvertexes = level.NumVertexes;
    for (int32_t n = 0; n < level.NumLineDefs; n++) {
        const LineDef &ld = lines[n];
        // LineDefs that are skipped or name a Vertex outside the level are passed over, so the
        // Vertexes array is only read at valid indices.
        if ((skip && (*skip)[static_cast<size_t>(n)]) || ld.start < 0 || ld.start >= numvertexes || ld.end < 0 ||
            ld.end >= numvertexes)
            continue;
        const int64_t sx = vertexes[ld.start].x, sy = vertexes[ld.start].y;
        const int64_t ex = vertexes[ld.end].x, ey = vertexes[ld.end].y;
        // A LineDef counts as crossing only when exactly one end lies above y. A horizontal one
        // never counts, which also keeps ey - sy from being zero below. An end exactly at y counts
        // as not above, so a Vertex shared by two LineDefs on the ray counts once.
        if ((sy > y) == (ey > y))
            continue;
        // The crossing's x, truncated toward zero. From (0, 0) to (10, 10) at y = 5: 0 + 10 * 5 /
        // 10 = 5.
        const int64_t cx = sx + (ex - sx) * (y - sy) / (ey - sy);
        // Only crossings at or right of the point count. The strict < keeps the lowest-numbered
        // LineDef when two cross at the same x.
        if (cx >= x && cx < bestx) {
            best = n;
            bestx = cx;
        }
    }
    if (best < 0)
        return -1;
    const LineDef &ld = lv.LineDefs[best];
    // A LineDef whose start lies above its end gives its first SideDef, otherwise its second;
    // SideSector turns that into the Sector.
    return SideSector(lv, lv.Vertexes[ld.start].y > lv.Vertexes[ld.end].y ? ld.sidedef1 : ld.sidedef2);
}

int16_t GetCurObject(const Level &lv, int16_t objtype, int32_t x0, int32_t y0, int32_t x1, int32_t y1)
{
    const Box box(x0, y0, x1, y1);
    switch (objtype) {
    case KIND_THING:
        // Plain scans in rising order, so the first hit is the lowest number.
        for (int32_t n = 0; n < lv.NumThings; n++)
            if (box.Holds(lv.Things[n].xpos, lv.Things[n].ypos))
                return static_cast<int16_t>(n);
        return -1;
    case KIND_VERTEX:
        for (int32_t n = 0; n < lv.NumVertexes; n++)
            if (box.Holds(lv.Vertexes[n]))
                return static_cast<int16_t>(n);
        return -1;
    case KIND_LINEDEF:
        for (int32_t n = 0; n < lv.NumLineDefs; n++)
            if (LineDefMeetsBox(lv, n, box.x0, box.y0, box.x1, box.y1))
                return static_cast<int16_t>(n);
        return -1;
    case KIND_SECTOR:
        // The centre is halved in 32 bits: the box may reach past +-32767.
        return SectorAtPoint(lv, (box.x0 + box.x1) / 2, (box.y0 + box.y1) / 2);
    default:
        return -1;
    }
}

SelPtr SelectObjectsInBox(const Level &lv, int16_t objtype, int32_t x0, int32_t y0, int32_t x1, int32_t y1)
{
    const Box box(x0, y0, x1, y1);
    SelPtr list = nullptr;
    switch (objtype) {
    case KIND_THING:
        for (int32_t n = 0; n < lv.NumThings; n++)
            if (box.Holds(lv.Things[n].xpos, lv.Things[n].ypos))
                SelectObject(&list, static_cast<int16_t>(n));
        break;
    case KIND_VERTEX:
        for (int32_t n = 0; n < lv.NumVertexes; n++)
            if (box.Holds(lv.Vertexes[n]))
                SelectObject(&list, static_cast<int16_t>(n));
        break;
    case KIND_LINEDEF: {
        std::vector<int16_t> found;
        for (int32_t n = 0; n < lv.NumLineDefs; n++)
            if (LineDefWithin(lv, box, n))
                found.push_back(static_cast<int16_t>(n));
        for (int16_t n : found)
            SelectObject(&list, n);
        break;
    }
    case KIND_SECTOR: {
        // Every Sector, less those bordered by a LineDef that is not wholly
        // inside the box.
        std::vector<char> keep(static_cast<size_t>(lv.NumSectors), 1);
        for (int32_t n = 0; n < lv.NumLineDefs; n++) {
            if (LineDefWithin(lv, box, n))
                continue;
            for (int16_t sd : {lv.LineDefs[n].sidedef1, lv.LineDefs[n].sidedef2}) {
                const int16_t s = SideSector(lv, sd);
                // A negative result, an absent side, marks nothing.
                if (s >= 0)
                    keep[static_cast<size_t>(s)] = 0;
            }
        }
        for (size_t s = 0; s < keep.size(); s++)
            if (keep[s])
                SelectObject(&list, static_cast<int16_t>(s));
        break;
    }
    default:
        break;
    }
    return list;
}
