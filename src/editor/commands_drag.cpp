// Dragging the selection with the pointer: the start with its reference
// point, each step on the grid, held back at the edge of the map's range,
// and the end, which merges Vertices dropped on others.
#include <algorithm>

#include "editor/changes.h"
#include "editor/commands.h"
#include "editor/edited_level.h"
#include "editor/editor.h"
#include "editor/mapview.h"
#include "editor/move.h"
#include "editor/surgery.h"
#include "gfx/gfx.h"
#include "level/level_refs.h"
#include "level/swapmem.h"

namespace {

// The bounds of the positions a drag of the selection moves: Things or
// Vertices (of the listed LineDefs or Sectors); false when there are none.
bool DraggedBounds(int32_t *minx, int32_t *miny, int32_t *maxx, int32_t *maxy)
{
    *minx = *miny = MAP_MAX;
    *maxx = *maxy = MAP_MIN;
    bool any = false;
    auto add = [&](int32_t x, int32_t y) {
        any = true;
        *minx = std::min(*minx, x);
        *maxx = std::max(*maxx, x);
        *miny = std::min(*miny, y);
        *maxy = std::max(*maxy, y);
    };
    const Level &level = Lv();
    switch (EditMode) {
    case KIND_THING: {
        const Thing *things = level.Things.data();
        for (SelPtr cur = Selected; cur; cur = cur->next)
            if (cur->objnum >= 0 && cur->objnum < level.NumThings)
                add(things[cur->objnum].xpos, things[cur->objnum].ypos);
        break;
    }
    case KIND_VERTEX: {
        const Vertex *vertexes = level.Vertexes.data();
        for (SelPtr cur = Selected; cur; cur = cur->next)
            if (IsVertexNum(level, cur->objnum))
                add(vertexes[cur->objnum].x, vertexes[cur->objnum].y);
        break;
    }
    case KIND_LINEDEF:
    case KIND_SECTOR: {
        SelPtr lines = EditMode == KIND_SECTOR ? ConvertSelection(KIND_SECTOR, KIND_LINEDEF, Selected) : Selected;
        {
            const HeldInMemory held(level, {KIND_LINEDEF, KIND_VERTEX});
            const LineDef *linedefs = level.LineDefs.data();
            const Vertex *vertexes = level.Vertexes.data();
            for (SelPtr cur = lines; cur; cur = cur->next)
                if (IsLineDefNum(level, cur->objnum) && IsVertexNum(level, linedefs[cur->objnum].start) &&
                    IsVertexNum(level, linedefs[cur->objnum].end))
                    for (int16_t v : {linedefs[cur->objnum].start, linedefs[cur->objnum].end})
                        add(vertexes[v].x, vertexes[v].y);
        }
        if (lines != Selected)
            ForgetSelection(&lines);
        break;
    }
    default:
        break;
    }
    return any;
}

// d kept within lo..hi, on a multiple of grid (toward zero) when there is one.
int32_t HoldBack(int32_t d, int32_t lo, int32_t hi, int16_t grid)
{
    if (d >= lo && d <= hi)
        return d;
    d = d < lo ? lo : hi;
    if (grid > 0)
        d = d / grid * grid;
    return d;
}

} // namespace

Bool DragStep()
{
    const int16_t cur = Edit.CurObject;
    if (cur >= 0 && !IsSelected(Selected, cur))
        ForgetSelection(&Selected);
    else if (cur >= 0 && Selected && Selected->objnum != cur) {
        UnSelectObject(&Selected, cur);
        SelectObject(&Selected, cur);
    }
    bool temporary = false;
    if (!Selected && cur >= 0) {
        SelectObject(&Selected, cur);
        temporary = true;
    }
    if (!Selected) {
        Beep();
        DragObject = 0;
        return 0;
    }
    Bool moved = 0;
    int32_t tx = SnapToGrid(ScreenToMapX(PointerX), GridScale);
    int32_t ty = SnapToGrid(ScreenToMapY(PointerY), GridScale);
    int32_t minx, miny, maxx, maxy;
    if (DraggedBounds(&minx, &miny, &maxx, &maxy)) {
        // Held back at the map's edge rather than refused with a notice at
        // every step of the drag.
        tx = Edit.DragRefX + HoldBack(tx - Edit.DragRefX, MAP_MIN - minx, MAP_MAX - maxx, GridScale);
        ty = Edit.DragRefY + HoldBack(ty - Edit.DragRefY, MAP_MIN - miny, MAP_MAX - maxy, GridScale);
        if (MoveObjectsToCoords(EditMode, Selected, tx, ty, GridScale)) {
            Edit.DragRefX = SnapToGrid(tx, GridScale);
            Edit.DragRefY = SnapToGrid(ty, GridScale);
            moved = 1;
        }
    }
    if (temporary)
        ForgetSelection(&Selected);
    return moved;
}

void ToggleDrag()
{
    StretchSelBox = 0;
    if (DragObject) {
        DragObject = 0;
        if (EditMode != KIND_VERTEX)
            return;
        Bool merged;
        if (Selected) {
            merged = CheckMergedVertices(&Selected);
        } else if (Edit.CurObject >= 0) {
            SelPtr one = nullptr;
            SelectObject(&one, Edit.CurObject);
            merged = CheckMergedVertices(&one);
            if (merged)
                Edit.CurObject = one ? one->objnum : -1;
            ForgetSelection(&one);
        } else {
            merged = 0;
        }
        if (merged)
            Edit.RedrawMap = 1;
        return;
    }
    DragObject = 1;
    // What moves: the grabbed object alone when it is not selected (the
    // drag's first step lets the selection go), else the selection.
    int32_t moved = 0;
    if (Edit.CurObject < 0 || IsSelected(Selected, Edit.CurObject))
        for (SelPtr s = Selected; s; s = s->next)
            moved++;
    if (moved == 0)
        moved = 1;
    SetChangeLabel("move %d %s", moved, KindWord(EditMode, moved));
    int32_t x = ScreenToMapX(PointerX), y = ScreenToMapY(PointerY);
    int16_t grid = GridScale;
    int16_t ox, oy;
    if ((EditMode == KIND_THING || EditMode == KIND_VERTEX) && Edit.CurObject >= 0 &&
        GetObjectCoords(EditMode, Edit.CurObject, &ox, &oy)) {
        x = ox;
        y = oy;
        grid = 0;
    }
    MoveObjectsToCoords(EditMode, nullptr, x, y, grid);
    Edit.DragRefX = SnapToGrid(x, grid);
    Edit.DragRefY = SnapToGrid(y, grid);
}
