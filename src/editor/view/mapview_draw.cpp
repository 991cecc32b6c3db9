// Drawing the editing screen: the map with its grid, LineDefs, Vertices and
// Things as the edit mode shows them, the menu bar with the mode and grid
// buttons, the status bar, the coordinates box and the scale box, and the
// editor's redraw step.
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "catalog/things.h"
#include "core/options.h"
#include "editor/session/session.h"
#include "editor/view/infopanel.h"
#include "editor/view/mapview.h"
#include "gfx/bgi.h"
#include "gfx/gfx.h"
#include "gfx/mouse.h"
#include "level/level_refs.h"
#include "level/swapmem.h"
#include "platform/platform.h"

namespace {

// v rounded down to a multiple of g (g > 0), in 32 bits.
int32_t FloorTo(int32_t v, int32_t g)
{
    // The remainder takes the sign of v, so a negative remainder means v lies above the floor by g
    // + r: for v = -5 and g = 8, r is -5 and the result is -5 + 5 - 8 = -8, while v = 13 gives 8
    // and v = -8 stays -8.
    const int32_t r = v % g;
    return r < 0 ? v - r - g : v - r;
}

// A grid of more lines than this would only paint the area over.
constexpr int32_t MAX_GRID_LINES = 4096;

// Draws grid lines every grid map units over the map area, in the grid colour, clipped by the
// viewport DrawMap has set.
void DrawGrid(const EditSession &s, int16_t grid)
{
    const int32_t g = grid;
    // The bounds are the map points under the screen's left and right edges and under its top row
    // and bottom row, widened by one grid step and floored to the grid. Every visible grid line
    // therefore lies between x0..x1 and y0..y1.
    const int32_t x0 = FloorTo(s.OrigX + static_cast<int32_t>((0 - Prefs.ScrCenterX) / s.Scale), g);
    const int32_t x1 = FloorTo(s.OrigX + static_cast<int32_t>((Scr.ScrMaxX - Prefs.ScrCenterX) / s.Scale) + g, g);
    // The row argument matches ScreenToMapY: the map y under screen row ScrMaxY is OrigY +
    // (ScrCenterY - ScrMaxY + 19) / Scale.
    const int32_t y0 = FloorTo(s.OrigY + static_cast<int32_t>((Prefs.ScrCenterY - (Scr.ScrMaxY - 19)) / s.Scale) - g, g);
    const int32_t y1 = FloorTo(s.OrigY + static_cast<int32_t>((Prefs.ScrCenterY + 19) / s.Scale), g);
    // At Scale 0.05, a 640-pixel-wide area spans 12800 map units. A grid of 2 would then need 6400
    // lines, so no grid is drawn at all.
    if ((x1 - x0) / g > MAX_GRID_LINES || (y1 - y0) / g > MAX_GRID_LINES)
        return;
    setcolor(Prefs.GridColor);
    for (int32_t x = x0; x <= x1; x += g)
        DrawMapLine(s, x, y0, x, y1);
    for (int32_t y = y0; y <= y1; y += g)
        DrawMapLine(s, x0, y, x1, y);
}

// The colour of a side in Sectors mode: a missing Sector, a tagged one, one
// with a special; -1 when none of these applies.
int SectorSideColor(const Level &level, int16_t sidedef)
{
    // A negative sector number, meaning the side leads to no Sector, takes precedence over tag and
    // special.
    const int16_t s = SideSector(level, sidedef);
    if (s < 0)
        return LIGHTRED;
    if (level.Sectors[s].tag > 0)
        return LIGHTGREEN;
    if (level.Sectors[s].special > 0)
        return LIGHTCYAN;
    return -1;
}

// The colour of a LineDef in each edit mode. In the Things and Sectors modes, bit 1 of the flags
// picks white. Only an edit mode outside the four kinds gives -1.
int LineDefColor(const Level &level, int16_t editmode, const LineDef &ld)
{
    switch (editmode) {
    case KIND_THING:
        return ld.flags & 1 ? WHITE : YELLOW;
    case KIND_LINEDEF:
        // In LineDefs mode, a LineDef with a type is green, or magenta when also tagged. One
        // without a type is red when tagged, otherwise white or dark grey by flag bit 1.
        if (ld.type > 0)
            return ld.tag > 0 ? LIGHTMAGENTA : LIGHTGREEN;
        return ld.tag > 0 ? LIGHTRED : (ld.flags & 1) ? WHITE : DARKGRAY;
    case KIND_VERTEX:
        return LIGHTGRAY;
    case KIND_SECTOR: {
        // The first side's colour is the base. A second side that exists and has its own colour
        // replaces it, so a two-sided line shows the back Sector's state first.
        int c = SectorSideColor(level, ld.sidedef1);
        if (c < 0)
            c = ld.flags & 1 ? WHITE : LIGHTGRAY;
        if (IsSideDefNum(level, ld.sidedef2)) {
            const int second = SectorSideColor(level, ld.sidedef2);
            if (second >= 0)
                c = second;
        }
        return c;
    }
    default:
        return -1;
    }
}

void DrawLineDefs(const EditSession &s, int16_t editmode)
{
    // The colour last given to SetColor, so that runs of LineDefs of one colour set it only once.
    int last = -1;
    const Level &level = *s.level;
    const HeldInMemory held(level, {KIND_LINEDEF, KIND_VERTEX, KIND_SIDEDEF, KIND_SECTOR});
    const LineDef *lines = level.LineDefs.data();
    const Vertex *vertexes = level.Vertexes.data();
    for (int32_t n = 0; n < level.NumLineDefs; n++) {
        // LineDefs that fail HasVertices are skipped, so ld.start and ld.end are used as indices
        // only for those that pass.
        if (!HasVertices(level, n))
            continue;
        const LineDef &ld = lines[n];
        const int c = LineDefColor(level, editmode, ld);
        // Since -1 comes only from an unknown edit mode, that mode stops the loop at the first
        // drawable LineDef, and no LineDefs are drawn.
        if (c < 0)
            return;
        if (c != last) {
            SetColor(c);
            last = c;
        }
        const Vertex &v = vertexes[ld.start], &e = vertexes[ld.end];
        // In Vertices mode the lines are drawn as vectors, which shows their direction from start
        // to end.
        if (editmode == KIND_VERTEX)
            DrawMapVector(s, v.x, v.y, e.x, e.y);
        else
            DrawMapLine(s, v.x, v.y, e.x, e.y);
    }
}

void DrawThings(const EditSession &s, int16_t editmode, Bool quick)
{
    const Level &level = *s.level;
    // The full drawing of Things, a filled disc per Thing with the colour and radius of its type,
    // is used only in Things mode outside quick redraws.
    if (editmode == KIND_THING && !quick) {
        for (int32_t n = 0; n < level.NumThings; n++) {
            const Thing &t = level.Things[n];
            const int c = GetThingColour(t.type);
            SetColor(c);
            setfillstyle(SOLID_FILL, TranslateToDoomColor(c));
            DrawMapCircle(s, t.xpos, t.ypos, GetThingRadius(t.type));
        }
        return;
    }
    // Every other case marks each Thing with a light grey cross reaching 10 map units each way
    // from its position.
    SetColor(LIGHTGRAY);
    for (int32_t n = 0; n < level.NumThings; n++) {
        const int32_t x = level.Things[n].xpos, y = level.Things[n].ypos;
        DrawMapLine(s, x - 10, y, x + 10, y);
        DrawMapLine(s, x, y - 10, x, y + 10);
    }
}

void DrawMenuBar(int16_t editmode)
{
    // The menu bar's box spans x 0..410 and rows 0..16. The mode buttons and the grid button
    // follow at fixed pixel columns to its right.
    DrawScreenBox3D(0, 0, 410, 16);
    SetColor(WHITE);
    DrawScreenText(20, 4, "File  Edit  Search  Modes  Misc  Objects  Check");
    // The underscores, drawn two pixels lower, fall under the first letter of each menu name,
    // marking its key.
    DrawScreenText(20, 6, "_     _     _       _       _    _        _    ");
    static const struct {
        int16_t mode;
        int x0, x1;
        const char *letter;
    } buttons[] = {
        {KIND_VERTEX, 420, 440, "V"}, {KIND_LINEDEF, 443, 460, "L"}, {KIND_SECTOR, 463, 480, "S"}, {KIND_THING, 483, 500, "T"}};
    for (const auto &b : buttons) {
        const bool on = editmode == b.mode;
        // The button of the current edit mode is drawn pressed with a yellow letter. The others
        // are drawn raised with a black letter.
        DrawButtonText(0, b.x0, b.x1, on ? 1 : 0, on ? YELLOW : BLACK, b.letter);
    }
    // The grid button is drawn pressed while the grid is hidden. Its face is then overdrawn with
    // the four-by-four line lattice below.
    DrawButtonText(0, 510, 526, Prefs.HideGrid ? 1 : 0, WHITE, " ");
    SetColor(WHITE);
    static const int gridsymbol[][4] = {{512, 2, 524, 2},  {512, 2, 512, 13},  {512, 6, 524, 6},
                                        {516, 2, 516, 13}, {512, 9, 524, 9},   {520, 2, 520, 13},
                                        {512, 13, 524, 13}, {524, 2, 524, 13}};
    for (const auto &l : gridsymbol)
        DrawScreenLine(l[0], l[1], l[2], l[3]);
    DrawScreenBox3D(535, 0, Scr.ScrMaxX, 16);
    DrawScreenText(Scr.ScrMaxX - 45, 4, "Help");
    DrawScreenText(Scr.ScrMaxX - 45, 6, "_   ");
}

// The status bar's file name: the end of a name too long for its box,
// after a '<'.
void DrawWorkFilename(const EditSession &s, int x, int y, int width)
{
    // Room is counted in characters of 8 pixels. A width of 200 gives 25 characters, so a
    // 40-character name shows as '<' followed by its last 24 characters.
    const int room = width / 8;
    const std::size_t len = std::strlen(s.WorkFilename);
    // With room for one character or none, the box is left empty.
    if (room <= 1)
        return;
    if (static_cast<int>(len) <= room)
        DrawScreenText(x, y, "%s", s.WorkFilename);
    else
        DrawScreenText(x, y, "<%s", s.WorkFilename + len - (room - 1));
}

// The status bar's message, in yellow where the file name goes, its end cut
// with "..." when it is too long for the room.
void DrawStatusMessage(const char *statusMessage, int x, int y, int width)
{
    // With a room of 20, a 30-character message shows as its first 17 characters followed by
    // "...". When the room is 3 or less, a message too long for it is not drawn.
    const int room = width / 8;
    const int len = static_cast<int>(std::strlen(statusMessage));
    SetColor(YELLOW);
    if (len <= room)
        DrawScreenText(x, y, "%s", statusMessage);
    else if (room > 3)
        DrawScreenText(x, y, "%.*s...", room - 3, statusMessage);
    // Black is left as the colour for the status bar's text drawn after this.
    SetColor(BLACK);
}

} // namespace

void ShowStatusMessage(const char *fmt, ...)
{
    va_list args;
    va_start(args, fmt);
    StatusBar &bar = Ses().status;
    // vsnprintf truncates the message to the buffer, and the buffer stays terminated.
    std::vsnprintf(bar.message, sizeof bar.message, fmt, args);
    va_end(args);
    // The next InfoBox redraws the status bar because of force.
    bar.force = true;
}

void ClearStatusMessage()
{
    StatusBar &bar = Ses().status;
    // Clearing an empty message leaves force untouched, so no redraw is asked for.
    if (bar.message[0]) {
        bar.message[0] = '\0';
        bar.force = true;
    }
}

const char *StatusMessage() { return Ses().status.message; }

void ResetInfoBoxCaches()
{
    StatusBar &bar = Ses().status;
    StatusBar fresh;
    // Every cached field returns to a fresh StatusBar's value except the message, which survives
    // the reset.
    std::memcpy(fresh.message, bar.message, sizeof fresh.message);
    bar = fresh;
}

void DrawMapObjects(const EditSession &s, int16_t editmode, Bool quick)
{
    const Level &level = *s.level;
    DrawLineDefs(s, editmode);
    // Vertices are drawn only in Vertices mode and outside quick redraws, as green-edged discs of
    // radius 5 map units.
    if (editmode == KIND_VERTEX && !quick) {
        // The discs' interior is light grey, as the panel drawn before left
        // the fill colour.
        SetColor(LIGHTGREEN);
        setfillstyle(SOLID_FILL, TranslateToDoomColor(LIGHTGRAY));
        for (int32_t n = 0; n < level.NumVertexes; n++)
            DrawMapCircle(s, level.Vertexes[n].x, level.Vertexes[n].y, 5);
    }
    DrawThings(s, editmode, quick);
}

void DrawMap(const EditSession &s, int16_t editmode, int16_t grid, Bool quick)
{
    // The viewport is the map area: below the menu bar, left of the panel and above the status
    // line. Clipping is on, so map drawing cannot spill onto the bars.
    setviewport(0, MENU_BAR_HEIGHT, Scr.ScrMaxX - PANEL_WIDTH - 1, Scr.ScrMaxY - 19, 1);
    clearviewport();
    // A quick redraw, a zero grid or the hidden-grid preference each leave out the grid.
    if (grid > 0 && !Prefs.HideGrid && !quick)
        DrawGrid(s, grid);
    DrawMapObjects(s, editmode, quick);
    // The full screen is restored before the menu bar, which is drawn in screen coordinates.
    setviewport(0, 0, Scr.ScrMaxX, Scr.ScrMaxY, 1);
    DrawMenuBar(editmode);
    // The map's redraw follows anything that covered the screen (a dialog,
    // the save's panel): the boxes are drawn anew as well.
    ResetInfoBoxCaches();
    InfoBox(s, grid);
}

void InfoBox(const EditSession &s, int16_t grid)
{
    // Scr.PointerX/Y is the pointer as the keyboard moves it. With a mouse, the mouse position
    // replaces it.
    int16_t px = Scr.PointerX, py = Scr.PointerY;
    if (Scr.UseMouse)
        GetMouseCoords(&px, &py, nullptr);

    StatusBar &bar = s.status;
    const int scr = (plat::ShiftState() & plat::SHIFT_SCROLL) ? 1 : 0;
    bool coords = false;
    // The status bar is redrawn when forced or when one of its three indicators changed. Its
    // redraw also forces the coordinates box, because coords is set.
    if (bar.force || scr != bar.scroll || s.pickupwait != bar.pickupwait || Prefs.DraftMode != bar.draftmode) {
        bar.force = false;
        bar.scroll = scr;
        bar.pickupwait = s.pickupwait;
        bar.draftmode = Prefs.DraftMode;
        coords = true;
        DrawScreenBox3D(0, Scr.ScrMaxY - 18, Scr.ScrMaxX - 316, Scr.ScrMaxY);
        if (bar.message[0]) {
            DrawScreenBoxHollow(6, Scr.ScrMaxY - 16, Scr.ScrMaxX - 395, Scr.ScrMaxY - 2);
            DrawStatusMessage(bar.message, 10, Scr.ScrMaxY - 13, Scr.ScrMaxX - 395 - 10 - 2);
        } else {
            DrawScreenText(10, Scr.ScrMaxY - 13, "Editing:");
            DrawScreenBoxHollow(80, Scr.ScrMaxY - 16, Scr.ScrMaxX - 395, Scr.ScrMaxY - 2);
            DrawWorkFilename(s, 83, Scr.ScrMaxY - 13, Scr.ScrMaxX - 395 - 83 - 2);
        }
        // The indicators: L is yellow while Scroll Lock is on, W while a pickup waits (pickupwait
        // is not -1), and D in draft mode 1. Each is black otherwise.
        SetColor(scr ? YELLOW : BLACK);
        DrawScreenText(Scr.ScrMaxX - 390, Scr.ScrMaxY - 13, "L");
        SetColor(s.pickupwait != -1 ? YELLOW : BLACK);
        DrawScreenText(Scr.ScrMaxX - 380, Scr.ScrMaxY - 13, "W");
        SetColor(Prefs.DraftMode == 1 ? YELLOW : BLACK);
        DrawScreenText(Scr.ScrMaxX - 370, Scr.ScrMaxY - 13, "D");
    }

    // The map point under the pointer, already clamped to the map's range by ScreenToMapX/Y.
    const int32_t mx = ScreenToMapX(s, px), my = ScreenToMapY(s, py);
    const bool inmap = px >= 0 && px <= Scr.ScrMaxX - PANEL_WIDTH - 1 && py >= MENU_BAR_HEIGHT && py <= Scr.ScrMaxY - 18;
    if (coords || mx != bar.px || (my != bar.py && inmap)) {
        bar.px = mx;
        bar.py = my;
        DrawScreenBox3D(Scr.ScrMaxX - 313, Scr.ScrMaxY - 18, Scr.ScrMaxX - 186, Scr.ScrMaxY);
        CenterScreenText(Scr.ScrMaxX - 308, Scr.ScrMaxX - 191, Scr.ScrMaxY - 13, " %d,%d", mx, my);
    }

    // The scale box is redrawn only when the grid size, the scale or the grid colour differs from
    // what it last showed.
    if (grid != bar.grid || s.Scale != bar.scale || Prefs.GridColor != bar.gridcolor) {
        bar.grid = grid;
        bar.scale = s.Scale;
        bar.gridcolor = Prefs.GridColor;
        const int x0 = Scr.ScrMaxX - PANEL_WIDTH, y0 = Scr.ScrMaxY - 56;
        DrawScreenBox3D(x0, y0, Scr.ScrMaxX, Scr.ScrMaxY);
        SetColor(BLACK);
        // Scales below 1 show as 1:n, rounded: Scale 0.3 gives 1/0.3 + 0.5 = 3.83, shown as "1:3".
        // Larger scales are truncated, so 2.5 shows as "2:1".
        if (s.Scale < 1.0f)
            DrawScreenText(x0 + 5, y0 + 10, "Map Scale : 1:%d", static_cast<int>(1.0f / s.Scale + 0.5f));
        else
            DrawScreenText(x0 + 5, y0 + 10, "Map Scale : %d:1", static_cast<int>(s.Scale));
        DrawSetButton(x0 + 170, y0 + 20, 0);
        DrawScreenText(x0 + 5, y0 + 25, "Grid Size : %d", grid);
        DrawSetButton(x0 + 170, y0 + 35, 0);
        DrawScreenText(x0 + 5, y0 + 40, "Grid Color: %d", Prefs.GridColor);
        setcolor(Prefs.GridColor);
        // A small swatch filled with the grid colour, framed in black, sits next to its number.
        DrawScreenBox(x0 + 130, y0 + 40, x0 + 133, y0 + 48);
        DrawScreenRect(x0 + 128, y0 + 38, x0 + 135, y0 + 50, BLACK);
        DrawSetButton(x0 + 170, y0 + 50, 0);
    }
    MouseMoved(px, py);
}

void UpdateScreen(const EditSession &s, Bool redrawmap, Bool quick)
{
    HideMousePointer();
    if (redrawmap) {
        DrawMap(s, Prefs.EditMode, Prefs.GridScale, quick);
        // The selection's highlight is drawn again only over a freshly drawn map.
        HighlightSelection(s, Prefs.EditMode, s.Selected);
    }
    if (quick)
        return;
    // Without a redraw, the old object's highlight is still on the screen. Highlighting it again
    // by XOR takes it off before the current object is highlighted.
    if (!redrawmap)
        HighlightObject(s, Prefs.EditMode, s.Edit.OldObject, YELLOW);
    HighlightObject(s, Prefs.EditMode, s.Edit.CurObject, YELLOW);
    DisplayObjectInfo(s, Prefs.EditMode, s.Edit.CurObject);
    PlaySound(50, 10);
    ShowMousePointer();
}
