// Object operations: appending objects.

#include "editor/objects.h"

#include "core/memory.h"
#include "level/swapmem.h"

void InsertObject(int16_t objtype, int16_t copyfrom, int16_t xpos, int16_t ypos)
{
    (void)copyfrom;
    // Called before the level is marked changed and the array grows.
    ObjectsNeeded(objtype, 0);
    MadeChanges = 1;
    switch (objtype) {
    case KIND_VERTEX: {
        // The array grows by one Vertex; with no array yet a block for one is taken.
        const size_t count = static_cast<size_t>(NumVertexes) + 1;
        if (Vertexes)
            Vertexes = static_cast<VPtr>(ResizeFarMemory(Vertexes, count * sizeof(Vertex)));
        else
            Vertexes = static_cast<VPtr>(GetFarMemory(sizeof(Vertex)));
        // Clearing the three low bits rounds down, also for negative values.
        Vertexes[NumVertexes].x = static_cast<int16_t>(xpos & ~7);
        // For example -13 & ~7 is -16 and 13 & ~7 is 8.
        Vertexes[NumVertexes].y = static_cast<int16_t>(ypos & ~7);
        // The new Vertex's number is the old count.
        NumVertexes++;
        MadeMapChanges = 1;
        break;
    }
    default:
        Beep();
        break;
    }
}
