// The map view: its state, its place on the screen and drawing in map
// coordinates.
#include "editor/mapview.h"

#include "gfx/bgi.h"
#include "gfx/gfx.h"
#include "gfx/mouse.h"

// SetMapViewArea sets the centre point of the map view on the screen; Scale multiplies map
// distances into screen distances.
int16_t ScrCenterX = 0, ScrCenterY = 0;
float Scale = 1.0f;
int16_t OrigX = 0, OrigY = 0;

void SetMapViewArea()
{
    // The centre of the area left of the panel and below the menu bar.
    ScrCenterX = static_cast<int16_t>((ScrMaxX - PANEL_WIDTH) / 2);
    ScrCenterY = static_cast<int16_t>((ScrMaxY - MENU_BAR_HEIGHT) / 2 + MENU_BAR_HEIGHT);
    // The pointer area leaves out the menu bar, the panel and the bottom rows.
    SetPointerShadeArea(0, MENU_BAR_HEIGHT + 1, ScrMaxX - PANEL_WIDTH - 1, ScrMaxY - 19);
}

void DrawMapLine(int mapXstart, int mapYstart, int mapXend, int mapYend)
{
    line(MapToScreenX(mapXstart), MapToScreenY(mapYstart), MapToScreenX(mapXend), MapToScreenY(mapYend));
}

void DrawMapCircle(int mapXcenter, int mapYcenter, int mapRadius)
{
    // At Scale 1 or more the radius stays at its map size. Below 1 it shrinks: a radius of 16 at
    // 0.5 is drawn as 8.
    int radius = Scale >= 1.0f ? mapRadius : static_cast<int>(static_cast<float>(mapRadius) * Scale);
    pieslice(MapToScreenX(mapXcenter), MapToScreenY(mapYcenter), 0, 360, radius);
}

void DrawMapVector(int mapXstart, int mapYstart, int mapXend, int mapYend)
{
    // Drawn as a plain line, with no arrowhead.
    DrawMapLine(mapXstart, mapYstart, mapXend, mapYend);
}
