// The map view of the editor: the part of the map shown, its scale, and the
// conversions between map coordinates and screen pixels.  Map y grows
// upward, screen y downward.
#pragma once

#include <cstdint>

#include "core/core.h"
#include "editor/ops/selection.h"
#include "editor/session/session.h"
#include "editor/session/status.h"

// The screen's layout around the map area: the menu bar at the top and the
// panel column on the right.
constexpr int MENU_BAR_HEIGHT = 18;
constexpr int PANEL_WIDTH = 185;

// The view of the map: Prefs.ScrCenterX/Y, the centre of the map area (the
// screen less the menu bar and the panel); the session's Scale (screen pixels
// per map unit) and OrigX/OrigY (the map point shown at the centre).

// Map coordinates a level can hold.
constexpr int32_t MAP_MIN = -32768, MAP_MAX = 32767;
inline int32_t ClampToMap(int64_t v)
{
    return static_cast<int32_t>(v < MAP_MIN ? MAP_MIN : v > MAP_MAX ? MAP_MAX : v);
}
// Moves a view's origin, kept inside the map's range (the arithmetic that
// leads there is done in 32 bits by the callers).
inline void SetViewOrigin(EditSession &s, int64_t x, int64_t y)
{
    s.OrigX = static_cast<int16_t>(ClampToMap(x));
    s.OrigY = static_cast<int16_t>(ClampToMap(y));
}

// Lays the map area out on the screen that InitGfx opened: its centre, and
// the rectangle over which the pointer shows the shift keys (from the menu
// bar down to the status line, left of the panel).
void SetMapViewArea();

// The differences are taken in 32 bits (a point at the far side of the map
// is far off the screen, never wrapped onto it), scaled and truncated toward
// zero.
inline int MapToScreenX(const EditSession &s, int x)
{
    return Prefs.ScrCenterX + static_cast<int>(static_cast<float>(x - s.OrigX) * s.Scale);
}
inline int MapToScreenY(const EditSession &s, int y)
{
    return Prefs.ScrCenterY + static_cast<int>(static_cast<float>(s.OrigY - y) * s.Scale);
}
// The map point under a screen pixel, kept inside the map's range.  The 19
// is one more than the map viewport's top (18): both are as meant.  So the
// point (OrigX, OrigY) lies under the pixel (ScrCenterX, ScrCenterY + 19).
inline int ScreenToMapX(const EditSession &s, int x)
{
    return ClampToMap(s.OrigX + static_cast<int64_t>(static_cast<float>(x - Prefs.ScrCenterX) / s.Scale));
}
inline int ScreenToMapY(const EditSession &s, int y)
{
    return ClampToMap(s.OrigY + static_cast<int64_t>(static_cast<float>(Prefs.ScrCenterY - y + 19) / s.Scale));
}
// The same in the view of the session being edited (the pointer's commands).
inline void SetViewOrigin(int64_t x, int64_t y) { SetViewOrigin(Ses(), x, y); }
inline int MapToScreenX(int x) { return MapToScreenX(Ses(), x); }
inline int MapToScreenY(int y) { return MapToScreenY(Ses(), y); }
inline int ScreenToMapX(int x) { return ScreenToMapX(Ses(), x); }
inline int ScreenToMapY(int y) { return ScreenToMapY(Ses(), y); }

// Drawing in map coordinates, in the current colour.
void DrawMapLine(const EditSession &s, int mapXstart, int mapYstart, int mapXend, int mapYend);
void DrawMapCircle(const EditSession &s, int mapXcenter, int mapYcenter, int mapRadius);
void DrawMapVector(const EditSession &s, int mapXstart, int mapYstart, int mapXend, int mapYend);

// ---------------------------------------------------------------- the view
// (drawing the editing screen, recentring, jumping to an object, help)

// Drawing reads the session and never changes it.

// Clears and redraws the map area, the menu bar and the mode buttons, then InfoBox.
void DrawMap(const EditSession &s, int16_t editmode, int16_t grid, Bool quick);
// The LineDefs, Vertices and Things as the edit mode shows them, in the
// current viewport (DrawMap's map without its grid).
void DrawMapObjects(const EditSession &s, int16_t editmode, Bool quick);
// Refreshes the status bar, the coordinates box and the scale box where they changed.
void InfoBox(const EditSession &s, int16_t grid);
// The editor's redraw step: the map and the selection (when redrawmap), the
// current object's highlight (the old one's taken off) and the panel.
void UpdateScreen(const EditSession &s, Bool redrawmap, Bool quick);
// The screen row under which the map point OrigY lies.
inline int OriginRow() { return Prefs.ScrCenterY + 19; }
// Makes map point (xpos, ypos) the view's origin and puts the pointer
// (PointerX, PointerY) on it.
void CenterMapAroundCoords(int xpos, int ypos);
// Centres the view on an object (zooming out until it is under the centre).
void GoToObject(int16_t objtype, int16_t objnum);
// One zoom step about the screen point (px, py), which keeps showing the
// same map point: in (1:3, 1:2, 1:1, 2:1, 4:1 ...) while Scale < 4, out
// (... 1:20, 1:21) while Scale > 0.05.  False when at the limit.
Bool ZoomIn(int px, int py);
Bool ZoomOut(int px, int py);
// Sets the scale, keeping the map point under screen point (px, py).
void SetScaleAbout(float scale, int px, int py);
// 1 / x.
float TranslateToScale(int16_t x);
// The help screen, until a key is pressed.
void DisplayHelp(int16_t objtype);
// Forgets what the status boxes show, so the next InfoBox draws them all.
void ResetInfoBoxCaches();

// Highlights (XOR, in the map area): one object, and every object of a list.
void HighlightObject(const EditSession &s, int16_t objtype, int16_t objnum, int16_t color);
void HighlightSelection(const EditSession &s, int16_t objtype, SelectionList *list);
