// Dragging the selection with the pointer: the start with its reference
// point, each step on the grid, held back at the edge of the map's range,
// and the end, which merges Vertices dropped on others.
#include <algorithm>

#include "editor/dialogs/ask.h"
#include "editor/input/commands.h"
#include "editor/ops/move.h"
#include "editor/ops/surgery.h"
#include "editor/session/changes.h"
#include "editor/session/session.h"
#include "editor/view/mapview.h"
#include "gfx/gfx.h"
#include "level/level_refs.h"
#include "level/swapmem.h"

namespace {

// The bounds of the positions a drag of the selection moves: Things or
// Vertices (of the listed LineDefs or Sectors); false when there are none.
bool DraggedBounds(const EditSession &s, int32_t *minx, int32_t *miny, int32_t *maxx, int32_t *maxy)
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
    const Level &level = *s.level;
    switch (Prefs.EditMode) {
    case KIND_THING: {
        const Thing *things = level.Things.data();
        for (SelPtr cur = s.Selected; cur; cur = cur->next)
            if (cur->objnum >= 0 && cur->objnum < level.NumThings)
                add(things[cur->objnum].xpos, things[cur->objnum].ypos);
        break;
    }
    case KIND_VERTEX: {
        const Vertex *vertexes = level.Vertexes.data();
        for (SelPtr cur = s.Selected; cur; cur = cur->next)
            if (IsVertexNum(level, cur->objnum))
                add(vertexes[cur->objnum].x, vertexes[cur->objnum].y);
        break;
    }
    case KIND_LINEDEF:
    case KIND_SECTOR: {
        SelPtr lines = Prefs.EditMode == KIND_SECTOR ? ConvertSelection(*s.level, KIND_SECTOR, KIND_LINEDEF, s.Selected) : s.Selected;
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
        if (lines != s.Selected)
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

Bool DragStep(EditSession &s)
{
    const int16_t cur = s.Edit.CurObject;
    if (cur >= 0 && !IsSelected(s.Selected, cur))
        ForgetSelection(&s.Selected);
    else if (cur >= 0 && s.Selected && s.Selected->objnum != cur) {
        UnSelectObject(&s.Selected, cur);
        SelectObject(&s.Selected, cur);
    }
    bool temporary = false;
    if (!s.Selected && cur >= 0) {
        SelectObject(&s.Selected, cur);
        temporary = true;
    }
    if (!s.Selected) {
        Beep();
        s.DragObject = 0;
        return 0;
    }
    Bool moved = 0;
    int32_t tx = SnapToGrid(ScreenToMapX(Scr.PointerX), Prefs.GridScale);
    int32_t ty = SnapToGrid(ScreenToMapY(Scr.PointerY), Prefs.GridScale);
    int32_t minx, miny, maxx, maxy;
    if (DraggedBounds(s, &minx, &miny, &maxx, &maxy)) {
        // Held back at the map's edge rather than refused with a notice at
        // every step of the drag.
        tx = s.Edit.DragRefX + HoldBack(tx - s.Edit.DragRefX, MAP_MIN - minx, MAP_MAX - maxx, Prefs.GridScale);
        ty = s.Edit.DragRefY + HoldBack(ty - s.Edit.DragRefY, MAP_MIN - miny, MAP_MAX - maxy, Prefs.GridScale);
        const OpResult step = MoveObjectsToCoords(*s.level, s.Edit.DragRefX, s.Edit.DragRefY, Prefs.EditMode,
                                                  s.Selected, tx, ty, Prefs.GridScale);
        ShowOpResult(step);
        moved = step.ok ? 1 : 0;
    }
    if (temporary)
        ForgetSelection(&s.Selected);
    return moved;
}

void ToggleDrag(EditSession &s)
{
    s.StretchSelBox = 0;
    if (s.DragObject) {
        s.DragObject = 0;
        if (Prefs.EditMode != KIND_VERTEX)
            return;
        // Vertices dropped on others merge with them (after a question).
        auto merge = [&s](SelPtr *list) {
            return RunAndShow([&s, list](OpAnswer answer) { return CheckMergedVertices(*s.level, list, answer); }).count != 0;
        };
        bool merged;
        if (s.Selected) {
            merged = merge(&s.Selected);
        } else if (s.Edit.CurObject >= 0) {
            SelPtr one = nullptr;
            SelectObject(&one, s.Edit.CurObject);
            merged = merge(&one);
            if (merged)
                s.Edit.CurObject = one ? one->objnum : -1;
            ForgetSelection(&one);
        } else {
            merged = false;
        }
        if (merged)
            s.Edit.RedrawMap = 1;
        return;
    }
    s.DragObject = 1;
    // What moves: the grabbed object alone when it is not selected (the
    // drag's first step lets the selection go), else the selection.
    int32_t moved = 0;
    if (s.Edit.CurObject < 0 || IsSelected(s.Selected, s.Edit.CurObject))
        for (SelPtr cur = s.Selected; cur; cur = cur->next)
            moved++;
    if (moved == 0)
        moved = 1;
    SetChangeLabel("move %d %s", moved, KindWord(Prefs.EditMode, moved));
    int32_t x = ScreenToMapX(Scr.PointerX), y = ScreenToMapY(Scr.PointerY);
    int16_t grid = Prefs.GridScale;
    int16_t ox, oy;
    if ((Prefs.EditMode == KIND_THING || Prefs.EditMode == KIND_VERTEX) && s.Edit.CurObject >= 0 &&
        GetObjectCoords(*s.level, Prefs.EditMode, s.Edit.CurObject, &ox, &oy)) {
        x = ox;
        y = oy;
        grid = 0;
    }
    MoveObjectsToCoords(*s.level, s.Edit.DragRefX, s.Edit.DragRefY, Prefs.EditMode, nullptr, x, y, grid);
}
