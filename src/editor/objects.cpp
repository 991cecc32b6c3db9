// Object operations: which LineDefs lie in a box, and appending objects.

#include "editor/objects.h"

#include <initializer_list>

#include "level/memory.h"
#include "level/swapmem.h"

Bool IsLineDefInside(int16_t ldnum, int32_t x0, int32_t y0, int32_t x1, int32_t y1)
{
    ObjectsNeeded(KIND_LINEDEF, KIND_VERTEX, 0);
    const LineDef &ld = LineDefs[ldnum];
    // Products are taken in 64 bits: coordinates 65535 units apart would
    // overflow 32.
    const int64_t sx = Vertexes[ld.start].x, sy = Vertexes[ld.start].y;
    const int64_t ex = Vertexes[ld.end].x, ey = Vertexes[ld.end].y;
    if (sx >= x0 && sx <= x1 && sy >= y0 && sy <= y1)
        return 1;
    if (ex >= x0 && ex <= x1 && ey >= y0 && ey <= y1)
        return 1;
    for (int64_t yb : {int64_t{y0}, int64_t{y1}}) {
        if ((sy > yb) != (ey > yb)) {
            const int64_t x = sx + (ex - sx) * (yb - sy) / (ey - sy);
            if (x >= x0 && x <= x1)
                return 1;
        }
    }
    for (int64_t xb : {int64_t{x0}, int64_t{x1}}) {
        if ((sx > xb) != (ex > xb)) {
            const int64_t y = sy + (ey - sy) * (xb - sx) / (ex - sx);
            if (y >= y0 && y <= y1)
                return 1;
        }
    }
    return 0;
}

void InsertObject(int16_t objtype, int16_t copyfrom, int16_t xpos, int16_t ypos)
{
    (void)copyfrom;
    ObjectsNeeded(objtype, 0);
    MadeChanges = 1;
    switch (objtype) {
    case KIND_VERTEX: {
        const size_t count = static_cast<size_t>(NumVertexes) + 1;
        if (Vertexes)
            Vertexes = static_cast<VPtr>(ResizeFarMemory(Vertexes, count * sizeof(Vertex)));
        else
            Vertexes = static_cast<VPtr>(GetFarMemory(sizeof(Vertex)));
        // Clearing the three low bits rounds down, also for negative values.
        Vertexes[NumVertexes].x = static_cast<int16_t>(xpos & ~7);
        Vertexes[NumVertexes].y = static_cast<int16_t>(ypos & ~7);
        NumVertexes++;
        MadeMapChanges = 1;
        break;
    }
    default:
        Beep();
        break;
    }
}
