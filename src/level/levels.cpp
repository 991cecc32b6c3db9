// The level's global state, and its release.
#include "level/levels.h"

#include "core/memory.h"
#include "level/swapmem.h"

MDirPtr Level = nullptr;
int16_t NumThings = 0;
TPtr Things = nullptr;
int16_t NumLineDefs = 0;
LDPtr LineDefs = nullptr;
int16_t NumSideDefs = 0;
SDPtr SideDefs = nullptr;
int16_t NumVertexes = 0;
VPtr Vertexes = nullptr;
int16_t NumSectors = 0;
SPtr Sectors = nullptr;
int16_t MapMinX = 0;
int16_t MapMinY = 0;
int16_t MapMaxX = 0;
int16_t MapMaxY = 0;
Bool MadeChanges = 0;
Bool MadeMapChanges = 0;

int16_t NumWTexture = 0;
char **WTexture = nullptr;
int16_t NumFTexture = 0;
char **FTexture = nullptr;

namespace {

// A swapped-out array is not read back only to be released: its file is
// removed directly, which needs no memory (this also runs on the way out of
// a fatal "out of memory" error).
template <typename T>
void ForgetArray(int16_t &count, T *&array, char *handle)
{
    DiscardSwap(handle);
    count = 0;
    if (array != nullptr) {
        FreeFarMemory(array);
        array = nullptr;
    }
}

} // namespace

void ForgetLevelData()
{
    ForgetArray(NumThings, Things, ThingsH);
    ForgetArray(NumVertexes, Vertexes, VertexesH);
    ForgetArray(NumLineDefs, LineDefs, LineDefsH);
    ForgetArray(NumSideDefs, SideDefs, SideDefsH);
    ForgetArray(NumSectors, Sectors, SectorsH);
    ObjectsNeeded(0);
    DiscardPendingSwapIns();
}
