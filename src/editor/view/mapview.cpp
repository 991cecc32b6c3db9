// The map view: its state, its place on the screen, drawing in map
// coordinates, zooming and jumping to an object.
#include "editor/view/mapview.h"

#include <cstdlib>

#include "editor/ops/move.h"
#include "editor/ops/selection.h"
#include "editor/session/session.h"
#include "gfx/bgi.h"
#include "gfx/gfx.h"
#include "gfx/mouse.h"
#include "level/geometry.h"
#include "level/level_refs.h"
#include "level/swapmem.h"


void SetMapViewArea()
{
    Prefs.ScrCenterX = static_cast<int16_t>((Scr.ScrMaxX - PANEL_WIDTH) / 2);
    Prefs.ScrCenterY = static_cast<int16_t>((Scr.ScrMaxY - MENU_BAR_HEIGHT) / 2 + MENU_BAR_HEIGHT);
    SetPointerShadeArea(0, MENU_BAR_HEIGHT + 1, Scr.ScrMaxX - PANEL_WIDTH - 1, Scr.ScrMaxY - 19);
}

void DrawMapLine(const EditSession &s, int mapXstart, int mapYstart, int mapXend, int mapYend)
{
    line(MapToScreenX(s, mapXstart), MapToScreenY(s, mapYstart), MapToScreenX(s, mapXend), MapToScreenY(s, mapYend));
}

void DrawMapCircle(const EditSession &s, int mapXcenter, int mapYcenter, int mapRadius)
{
    int radius = s.Scale >= 1.0f ? mapRadius : static_cast<int>(static_cast<float>(mapRadius) * s.Scale);
    pieslice(MapToScreenX(s, mapXcenter), MapToScreenY(s, mapYcenter), 0, 360, radius);
}

void DrawMapVector(const EditSession &s, int mapXstart, int mapYstart, int mapXend, int mapYend)
{
    DrawMapLine(s, mapXstart, mapYstart, mapXend, mapYend);
}

float TranslateToScale(int16_t x)
{
    return 1.0f / static_cast<float>(x);
}

void CenterMapAroundCoords(int xpos, int ypos)
{
    SetViewOrigin(xpos, ypos);
    // On the point itself, so that the jumps of GoToObject and the keyboard
    // pointer find it there.
    SetPointerPosition(Prefs.ScrCenterX, OriginRow());
}

namespace {

// The zoom of the '+' and '-' keys: the map point at (px, py) stays there.
void ZoomAbout(float scale, int px, int py)
{
    const int dx = px - Prefs.ScrCenterX, dy = OriginRow() - py;
    int64_t x = Ses().OrigX + static_cast<int64_t>(static_cast<float>(dx) / Ses().Scale);
    int64_t y = Ses().OrigY + static_cast<int64_t>(static_cast<float>(dy) / Ses().Scale);
    Ses().Scale = scale;
    x -= static_cast<int64_t>(static_cast<float>(dx) / Ses().Scale);
    y -= static_cast<int64_t>(static_cast<float>(dy) / Ses().Scale);
    SetViewOrigin(x, y);
}

} // namespace

Bool ZoomIn(int px, int py)
{
    if (!(Ses().Scale < 4.0f))
        return 0;
    ZoomAbout(Ses().Scale < 1.0f ? 1.0f / (1.0f / Ses().Scale - 1.0f) : Ses().Scale * 2.0f, px, py);
    return 1;
}

// The limit is a double: 1/20 as a float lies just above it, so the last
// step goes from 1:20 to 1:21.
Bool ZoomOut(int px, int py)
{
    if (!(static_cast<double>(Ses().Scale) > 0.05))
        return 0;
    ZoomAbout(Ses().Scale < 1.0f ? 1.0f / (1.0f / Ses().Scale + 1.0f) : Ses().Scale / 2.0f, px, py);
    return 1;
}

void SetScaleAbout(float scale, int px, int py)
{
    ZoomAbout(scale, px, py);
}

void GoToObject(int16_t objtype, int16_t objnum)
{
    int16_t x = 0, y = 0;
    if (!GetObjectCoords(Lv(), objtype, objnum, &x, &y))
        return;
    CenterMapAroundCoords(x, y);
    const float oldscale = Ses().Scale;
    auto under = [&](int16_t kind) {
        const int px = Scr.PointerX, py = Scr.PointerY;
        return GetCurObject(Lv(), kind, ScreenToMapX(px - 4), ScreenToMapY(py - 4), ScreenToMapX(px + 4),
                            ScreenToMapY(py + 4));
    };
    while (static_cast<int>(Ses().Scale) > 1 && under(objtype) != objnum)
        Ses().Scale -= 1.0f;
    if (objtype == KIND_SECTOR && GetCurObject(Lv(), KIND_SECTOR, Ses().OrigX, Ses().OrigY, Ses().OrigX, Ses().OrigY) != objnum) {
        Ses().Scale = oldscale;
        int32_t first = -1;
        for (int32_t n = 0; n < Lv().NumLineDefs && first < 0; n++)
            if (SideSector(Lv(), Lv().LineDefs[n].sidedef1) == objnum || SideSector(Lv(), Lv().LineDefs[n].sidedef2) == objnum)
                first = n;
        int16_t x2, y2;
        if (first >= 0 && GetObjectCoords(Lv(), KIND_LINEDEF, static_cast<int16_t>(first), &x2, &y2)) {
            // A point a seventh of the way from the LineDef's middle toward
            // the Sector's centre.
            int32_t d = static_cast<int32_t>(ComputeDist(std::abs(x - x2), std::abs(y - y2)) / 7);
            if (d < 2)
                d = 2;
            SetViewOrigin(x2 + (x - x2) / d, y2 + (y - y2) / d);
            while (static_cast<int>(Ses().Scale) > 1 && GetCurObject(Lv(), KIND_SECTOR, Ses().OrigX, Ses().OrigY, Ses().OrigX, Ses().OrigY) != objnum)
                Ses().Scale -= 1.0f;
        }
    }
    if (Scr.UseMouse)
        SetMouseCoords(Scr.PointerX, Scr.PointerY);
}
