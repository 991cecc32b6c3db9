// Highlights of objects on the map: drawn in XOR inside the map area, so that
// drawing the same highlight again removes it.
#include <algorithm>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "catalog/things.h"
#include "editor/mapview.h"
#include "gfx/bgi.h"
#include "gfx/gfx.h"
#include "level/level_refs.h"
#include "level/swapmem.h"

namespace {

// The colour of the tag partners; it also stops their own partners being
// looked for, so the highlight goes one level deep.
constexpr int16_t PARTNER_COLOR = LIGHTRED;

void Square(int32_t x, int32_t y, int32_t h)
{
    DrawMapLine(x - h, y - h, x - h, y + h);  // left edge, upward
    DrawMapLine(x - h, y + h, x + h, y + h);  // top edge, rightward
    DrawMapLine(x + h, y + h, x + h, y - h);  // right edge, downward
    DrawMapLine(x + h, y - h, x - h, y - h);  // bottom edge, leftward
}

void HighlightLineDef(int16_t objnum, int16_t color)
{
    ObjectsNeeded(KIND_LINEDEF, KIND_VERTEX, 0);
    if (!IsLineDefNum(objnum) || !HasVertices(objnum))
        return;
    const LineDef ld = LineDefs[objnum];
    const int32_t sx = Vertexes[ld.start].x, sy = Vertexes[ld.start].y;
    const int32_t ex = Vertexes[ld.end].x, ey = Vertexes[ld.end].y;
    const int32_t mx = (sx + ex) / 2, my = (sy + ey) / 2;
    // A tick on the side of the first SideDef, a third of the length long.
    DrawMapLine(mx, my, mx + (ey - sy) / 3, my + (sx - ex) / 3);
    setlinestyle(SOLID_LINE, 0, THICK_WIDTH);
    DrawMapVector(sx, sy, ex, ey);
    setlinestyle(SOLID_LINE, 0, NORM_WIDTH);
    if (color != PARTNER_COLOR && ld.tag > 0) {
        ObjectsNeeded(KIND_SECTOR, 0);
        for (int32_t s = 0; s < NumSectors; s++)
            if (Sectors[s].tag == ld.tag)
                HighlightObject(KIND_SECTOR, static_cast<int16_t>(s), PARTNER_COLOR);
    }
}

void HighlightSector(int16_t objnum, int16_t color)
{
    ObjectsNeeded(KIND_LINEDEF, KIND_SIDEDEF, KIND_VERTEX, KIND_SECTOR, 0);
    if (!IsSectorNum(objnum))
        return;
    setlinestyle(SOLID_LINE, 0, THICK_WIDTH);
    for (int32_t n = 0; n < NumLineDefs; n++) {
        const LineDef &ld = LineDefs[n];
        if (!HasVertices(n) || (SideSector(ld.sidedef1) != objnum && SideSector(ld.sidedef2) != objnum))
            continue;
        DrawMapLine(Vertexes[ld.start].x, Vertexes[ld.start].y, Vertexes[ld.end].x, Vertexes[ld.end].y);
    }
    setlinestyle(SOLID_LINE, 0, NORM_WIDTH);
    const int16_t tag = Sectors[objnum].tag;
    if (color != PARTNER_COLOR && tag > 0) {
        for (int32_t n = 0; n < NumLineDefs; n++)
            if (LineDefs[n].tag == tag)
                HighlightObject(KIND_LINEDEF, static_cast<int16_t>(n), PARTNER_COLOR);
    }
}

} // namespace

void HighlightObject(int16_t objtype, int16_t objnum, int16_t color)
{
    if (objnum < 0)
        return;
    setviewport(0, MENU_BAR_HEIGHT + 1, ScrMaxX - PANEL_WIDTH - 1, ScrMaxY - 19, 1);
    setwritemode(XOR_PUT);
    SetColor(color);
    switch (objtype) {
    case KIND_THING:
        ObjectsNeeded(KIND_THING, 0);
        if (objnum < NumThings)
            Square(Things[objnum].xpos, Things[objnum].ypos, GetThingRadius(Things[objnum].type) * 3 / 2);
        break;
    case KIND_VERTEX:
        ObjectsNeeded(KIND_VERTEX, 0);
        if (IsVertexNum(objnum))
            Square(Vertexes[objnum].x, Vertexes[objnum].y, Scale < 5.0f ? 12 : 20);
        break;
    case KIND_LINEDEF:
        HighlightLineDef(objnum, color);
        break;
    case KIND_SECTOR:
        HighlightSector(objnum, color);
        break;
    default:
        break;
    }
    setwritemode(COPY_PUT);
    setlinestyle(SOLID_LINE, 0, NORM_WIDTH);
    setviewport(0, 0, ScrMaxX, ScrMaxY, 1);
}

void HighlightSelection(int16_t objtype, SelectionList *list)
{
    if (objtype != KIND_SECTOR || !list || !list->next) {
        for (SelPtr cur = list; cur; cur = cur->next)
            HighlightObject(objtype, cur->objnum, LIGHTBLUE);
        return;
    }
    // Many Sectors: one pass over the LineDefs for all of them, instead of
    // one per Sector (a whole large level selected took 30 ms a frame).
    // The pixels are those of the highlights one by one: each is drawn as
    // many times as they would draw it, and XOR does not mind the order.
    ObjectsNeeded(KIND_LINEDEF, KIND_SIDEDEF, KIND_VERTEX, KIND_SECTOR, 0);
    std::vector<uint16_t> times(static_cast<std::size_t>(std::max<int32_t>(NumSectors, 0)), 0);
    std::unordered_map<int16_t, int> tagged;  // tag -> selected Sectors with it
    for (SelPtr cur = list; cur; cur = cur->next)
        if (IsSectorNum(cur->objnum)) {
            times[cur->objnum]++;
            if (Sectors[cur->objnum].tag > 0)
                tagged[Sectors[cur->objnum].tag]++;
        }
    setviewport(0, MENU_BAR_HEIGHT + 1, ScrMaxX - PANEL_WIDTH - 1, ScrMaxY - 19, 1);
    setwritemode(XOR_PUT);
    SetColor(LIGHTBLUE);
    setlinestyle(SOLID_LINE, 0, THICK_WIDTH);
    for (int32_t n = 0; n < NumLineDefs; n++) {
        const LineDef &ld = LineDefs[n];
        if (!HasVertices(n))
            continue;
        const int16_t s1 = SideSector(ld.sidedef1), s2 = SideSector(ld.sidedef2);
        int k = (s1 >= 0 ? times[s1] : 0) + (s2 >= 0 && s2 != s1 ? times[s2] : 0);
        while (k-- > 0)
            DrawMapLine(Vertexes[ld.start].x, Vertexes[ld.start].y, Vertexes[ld.end].x, Vertexes[ld.end].y);
    }
    setwritemode(COPY_PUT);
    setlinestyle(SOLID_LINE, 0, NORM_WIDTH);
    setviewport(0, 0, ScrMaxX, ScrMaxY, 1);
    if (tagged.empty())
        return;
    for (int32_t n = 0; n < NumLineDefs; n++) {
        if (LineDefs[n].tag <= 0)
            continue;
        const auto it = tagged.find(LineDefs[n].tag);
        for (int k = it == tagged.end() ? 0 : it->second; k > 0; k--)
            HighlightObject(KIND_LINEDEF, static_cast<int16_t>(n), PARTNER_COLOR);
    }
}
