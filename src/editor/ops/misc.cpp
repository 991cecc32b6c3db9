// Rotation and scaling of the selection, refused where LineDefs would lose
// their length.

#include <algorithm>
#include <vector>

#include "editor/ops/misc.h"
#include "editor/ops/move.h"
#include "level/level_refs.h"

namespace {

// The LineDefs that have no length.
std::vector<char> ZeroLength(const Level &lv)
{
    std::vector<char> zero(static_cast<size_t>(lv.NumLineDefs), 0);
    for (int32_t n = 0; n < lv.NumLineDefs; n++)
        if (HasVertices(lv, n)) {
            const Vertex &a = lv.Vertexes[lv.LineDefs[n].start], &b = lv.Vertexes[lv.LineDefs[n].end];
            zero[static_cast<size_t>(n)] = a.x == b.x && a.y == b.y;
        }
    return zero;
}

} // namespace

OpResult MiscRotateAndScale(Level &lv, int16_t objtype, SelPtr list, int16_t degrees, int16_t percent)
{
    if (percent <= 0)
        return OpResult::Refused("Cannot scale by 0 %", "Nothing was changed");
    if (!list)
        return OpResult::Nothing();
    const std::vector<Vertex> before(lv.Vertexes.data(), lv.Vertexes.data() + lv.NumVertexes);
    const std::vector<char> zerobefore = ZeroLength(lv);
    if (OpResult turned = RotateAndScaleObjects(lv, objtype, list, degrees * 0.0174533, percent * 0.01);
        !turned.ok || objtype == KIND_THING)
        return turned;
    const std::vector<char> zero = ZeroLength(lv);
    for (size_t n = 0; n < zero.size(); n++)
        if (zero[n] && !zerobefore[n]) {
            std::copy(before.begin(), before.end(), lv.Vertexes.data());
            // Turned or scaled Vertices land on multiples of 8, so short
            // LineDefs can lose their length without being made smaller.
            if (percent < 100)
                return OpResult::Refused("Cannot scale the objects that small", "Some LineDefs would have no length");
            return OpResult::Refused(degrees % 360 != 0 ? "Cannot rotate the objects" : "Cannot scale the objects",
                                     "Some LineDefs would have no length: Vertices snap to multiples of 8");
        }
    return OpResult::Done();
}
