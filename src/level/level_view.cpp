// The view of a level's arrays in memory.
#include "level/level_view.h"

#include "level/swapmem.h"

namespace {

template <typename T>
std::span<const T> SpanOf(const LevelArray<T> &levelarray, int16_t count)
{
    // A count of zero or less gives an empty span without reaching the array, so nothing is read
    // back.
    const T *array = count > 0 ? levelarray.data() : nullptr;
    return array ? std::span<const T>(array, static_cast<size_t>(count)) : std::span<const T>();
}

} // namespace

LevelView ViewOf(const Level &level)
{
    // Things are left out; the spans follow LevelView's field order.
    return {SpanOf(level.Vertexes, level.NumVertexes), SpanOf(level.LineDefs, level.NumLineDefs),
            SpanOf(level.SideDefs, level.NumSideDefs), SpanOf(level.Sectors, level.NumSectors)};
}
