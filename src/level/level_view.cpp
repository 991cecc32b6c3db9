// The view of the level arrays in memory.
#include "level/level_view.h"

#include "level/swapmem.h"

namespace {

template <typename T>
std::span<const T> SpanOf(const T *array, int16_t count)
{
    return array && count > 0 ? std::span<const T>(array, static_cast<size_t>(count)) : std::span<const T>();
}

} // namespace

LevelView ViewOfLevelArrays()
{
    ObjectsNeeded(KIND_LINEDEF, KIND_SIDEDEF, KIND_VERTEX, KIND_SECTOR, 0);
    return {SpanOf(Vertexes, NumVertexes), SpanOf(LineDefs, NumLineDefs), SpanOf(SideDefs, NumSideDefs),
            SpanOf(Sectors, NumSectors)};
}
