// Highlights of objects on the map: drawn in XOR inside the map area, so that
// drawing the same highlight again removes it.
#include <algorithm>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "catalog/things.h"
#include "editor/session/session.h"
#include "editor/view/mapview.h"
#include "gfx/bgi.h"
#include "gfx/gfx.h"
#include "level/level_refs.h"
#include "level/swapmem.h"

namespace {

// The colour of the tag partners; it also stops their own partners being
// looked for, so the highlight goes one level deep.
constexpr int16_t PARTNER_COLOR = LIGHTRED;

void Square(const EditSession &s, int32_t x, int32_t y, int32_t h)
{
    DrawMapLine(s, x - h, y - h, x - h, y + h);  // left edge, upward
    DrawMapLine(s, x - h, y + h, x + h, y + h);  // top edge, rightward
    DrawMapLine(s, x + h, y + h, x + h, y - h);  // right edge, downward
    DrawMapLine(s, x + h, y - h, x - h, y - h);  // bottom edge, leftward
}

void HighlightLineDef(const EditSession &s, int16_t objnum, int16_t color)
{
    const Level &level = *s.level;
    if (!IsLineDefNum(level, objnum) || !HasVertices(level, objnum))
        return;
    const LineDef ld = level.LineDefs[objnum];
    const int32_t sx = level.Vertexes[ld.start].x, sy = level.Vertexes[ld.start].y;
    const int32_t ex = level.Vertexes[ld.end].x, ey = level.Vertexes[ld.end].y;
    const int32_t mx = (sx + ex) / 2, my = (sy + ey) / 2;
    // A tick on the side of the first SideDef, a third of the length long.
    DrawMapLine(s, mx, my, mx + (ey - sy) / 3, my + (sx - ex) / 3);
    setlinestyle(SOLID_LINE, 0, THICK_WIDTH);
    DrawMapVector(s, sx, sy, ex, ey);
    setlinestyle(SOLID_LINE, 0, NORM_WIDTH);
    if (color != PARTNER_COLOR && ld.tag > 0) {
        for (int32_t n = 0; n < level.NumSectors; n++)
            if (level.Sectors[n].tag == ld.tag)
                HighlightObject(s, KIND_SECTOR, static_cast<int16_t>(n), PARTNER_COLOR);
    }
}

void HighlightSector(const EditSession &s, int16_t objnum, int16_t color)
{
    const Level &level = *s.level;
    if (!IsSectorNum(level, objnum))
        return;
    setlinestyle(SOLID_LINE, 0, THICK_WIDTH);
    for (int32_t n = 0; n < level.NumLineDefs; n++) {
        const LineDef &ld = level.LineDefs[n];
        if (!HasVertices(level, n) || (SideSector(level, ld.sidedef1) != objnum && SideSector(level, ld.sidedef2) != objnum))
            continue;
        DrawMapLine(s, level.Vertexes[ld.start].x, level.Vertexes[ld.start].y, level.Vertexes[ld.end].x, level.Vertexes[ld.end].y);
    }
    setlinestyle(SOLID_LINE, 0, NORM_WIDTH);
    const int16_t tag = level.Sectors[objnum].tag;
    if (color != PARTNER_COLOR && tag > 0) {
        for (int32_t n = 0; n < level.NumLineDefs; n++)
            if (level.LineDefs[n].tag == tag)
                HighlightObject(s, KIND_LINEDEF, static_cast<int16_t>(n), PARTNER_COLOR);
    }
}


// The borders of the Sectors marked: thick lines, each LineDef drawn once
// for each marked Sector it faces (at most once when both sides face one).
void SectorBorders(const EditSession &s, const std::vector<char> &marked)
{
    const Level &level = *s.level;
    setlinestyle(SOLID_LINE, 0, THICK_WIDTH);
    for (int32_t n = 0; n < level.NumLineDefs; n++) {
        const LineDef &ld = level.LineDefs[n];
        if (!HasVertices(level, n))
            continue;
        const int16_t s1 = SideSector(level, ld.sidedef1), s2 = SideSector(level, ld.sidedef2);
        const int k = (s1 >= 0 ? marked[static_cast<std::size_t>(s1)] : 0) +
                      (s2 >= 0 && s2 != s1 ? marked[static_cast<std::size_t>(s2)] : 0);
        if (k % 2)
            DrawMapLine(s, level.Vertexes[ld.start].x, level.Vertexes[ld.start].y, level.Vertexes[ld.end].x, level.Vertexes[ld.end].y);
    }
    setlinestyle(SOLID_LINE, 0, NORM_WIDTH);
}

// The LineDefs marked as HighlightObject marks one: the ticks on the side
// of their first SideDef, thin, then the LineDefs themselves, thick.
void LineDefMarks(const EditSession &s, const std::vector<char> &marked)
{
    const Level &level = *s.level;
    for (int pass = 0; pass < 2; pass++) {
        setlinestyle(SOLID_LINE, 0, pass ? THICK_WIDTH : NORM_WIDTH);
        for (int32_t n = 0; n < level.NumLineDefs; n++) {
            if (!marked[static_cast<std::size_t>(n)] || !HasVertices(level, n))
                continue;
            const LineDef &ld = level.LineDefs[n];
            const int32_t sx = level.Vertexes[ld.start].x, sy = level.Vertexes[ld.start].y;
            const int32_t ex = level.Vertexes[ld.end].x, ey = level.Vertexes[ld.end].y;
            if (pass) {
                DrawMapVector(s, sx, sy, ex, ey);
            } else {
                const int32_t mx = (sx + ex) / 2, my = (sy + ey) / 2;
                DrawMapLine(s, mx, my, mx + (ey - sy) / 3, my + (sx - ex) / 3);
            }
        }
    }
    setlinestyle(SOLID_LINE, 0, NORM_WIDTH);
}

} // namespace

void HighlightObject(const EditSession &s, int16_t objtype, int16_t objnum, int16_t color)
{
    if (objnum < 0)
        return;
    const Level &level = *s.level;
    setviewport(0, MENU_BAR_HEIGHT + 1, Scr.ScrMaxX - PANEL_WIDTH - 1, Scr.ScrMaxY - 19, 1);
    setwritemode(XOR_PUT);
    SetColor(color);
    switch (objtype) {
    case KIND_THING:
        if (objnum < level.NumThings)
            Square(s, level.Things[objnum].xpos, level.Things[objnum].ypos, GetThingRadius(level.Things[objnum].type) * 3 / 2);
        break;
    case KIND_VERTEX:
        if (IsVertexNum(level, objnum))
            Square(s, level.Vertexes[objnum].x, level.Vertexes[objnum].y, s.Scale < 5.0f ? 12 : 20);
        break;
    case KIND_LINEDEF:
        HighlightLineDef(s, objnum, color);
        break;
    case KIND_SECTOR:
        HighlightSector(s, objnum, color);
        break;
    default:
        break;
    }
    setwritemode(COPY_PUT);
    setlinestyle(SOLID_LINE, 0, NORM_WIDTH);
    setviewport(0, 0, Scr.ScrMaxX, Scr.ScrMaxY, 1);
}

void HighlightSelection(const EditSession &s, int16_t objtype, SelectionList *list)
{
    if ((objtype != KIND_SECTOR && objtype != KIND_LINEDEF) || !list || !list->next) {
        for (SelPtr cur = list; cur; cur = cur->next)
            HighlightObject(s, objtype, cur->objnum, LIGHTBLUE);
        return;
    }
    // Many LineDefs or Sectors: one pass over the LineDefs for each colour
    // instead of one per object and per tag partner (a whole large level
    // selected took 14 to 30 ms a frame).  The pixels are those of the
    // highlights one by one: XOR minds neither the order of the drawings nor
    // a line drawn twice over (it vanishes), so only whether a line is drawn
    // an odd number of times counts.
    const Level &level = *s.level;
    const bool sectors = objtype == KIND_SECTOR;
    std::vector<char> odd(static_cast<std::size_t>(std::max<int32_t>(sectors ? level.NumSectors : level.NumLineDefs, 0)), 0);
    std::unordered_map<int16_t, char> tagged;  // tag -> odd number of selected objects with it
    for (SelPtr cur = list; cur; cur = cur->next) {
        if (!(sectors ? IsSectorNum(level, cur->objnum) : IsLineDefNum(level, cur->objnum)))
            continue;
        odd[static_cast<std::size_t>(cur->objnum)] ^= 1;
        const int16_t tag = sectors ? level.Sectors[cur->objnum].tag : level.LineDefs[cur->objnum].tag;
        if (tag > 0)
            tagged[tag] ^= 1;
    }
    // Sectors selected, or the tag partners of the LineDefs selected.
    std::vector<char> oddsectors;
    if (sectors) {
        oddsectors.swap(odd);
    } else if (!tagged.empty()) {
        oddsectors.assign(static_cast<std::size_t>(std::max<int32_t>(level.NumSectors, 0)), 0);
        for (int32_t n = 0; n < level.NumSectors; n++) {
            const auto it = level.Sectors[n].tag > 0 ? tagged.find(level.Sectors[n].tag) : tagged.end();
            oddsectors[static_cast<std::size_t>(n)] = it != tagged.end() ? it->second : 0;
        }
    }
    // LineDefs selected, or the tag partners of the Sectors selected.
    if (sectors) {
        odd.assign(static_cast<std::size_t>(std::max<int32_t>(level.NumLineDefs, 0)), 0);
        for (int32_t n = 0; n < level.NumLineDefs; n++) {
            const auto it = level.LineDefs[n].tag > 0 ? tagged.find(level.LineDefs[n].tag) : tagged.end();
            odd[static_cast<std::size_t>(n)] = it != tagged.end() ? it->second : 0;
        }
    }
    setviewport(0, MENU_BAR_HEIGHT + 1, Scr.ScrMaxX - PANEL_WIDTH - 1, Scr.ScrMaxY - 19, 1);
    setwritemode(XOR_PUT);
    if (!oddsectors.empty()) {
        SetColor(sectors ? LIGHTBLUE : PARTNER_COLOR);
        SectorBorders(s, oddsectors);
    }
    SetColor(sectors ? PARTNER_COLOR : LIGHTBLUE);
    LineDefMarks(s, odd);
    setwritemode(COPY_PUT);
    setlinestyle(SOLID_LINE, 0, NORM_WIDTH);
    setviewport(0, 0, Scr.ScrMaxX, Scr.ScrMaxY, 1);
}
