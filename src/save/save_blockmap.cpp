// REJECT and BLOCKMAP of the level in memory, and the map bounds.

#include <map>

#include "level/geometry.h"
#include "level/swapmem.h"
#include "save/save.h"

int32_t RejectSize(int32_t numsectors)
{
    return static_cast<int32_t>((static_cast<int64_t>(numsectors) * numsectors + 7) / 8);
}

void ComputeMapBounds(Level &level)
{
    level.MapMaxX = -32767;
    level.MapMaxY = -32767;
    level.MapMinX = 32767;
    level.MapMinY = 32767;
    for (int32_t n = 0; n < level.NumVertexes; n++) {
        const Vertex &v = level.Vertexes[n];
        if (v.x < level.MapMinX) level.MapMinX = v.x;
        if (v.x > level.MapMaxX) level.MapMaxX = v.x;
        if (v.y < level.MapMinY) level.MapMinY = v.y;
        if (v.y > level.MapMaxY) level.MapMaxY = v.y;
    }
}

namespace {

int32_t FloorDiv(int32_t a, int32_t b)
{
    int32_t q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0)))
        q--;
    return q;
}

} // namespace

// A LineDef can only touch the blocks that its bounding box overlaps (the
// crossing points of the inside test lie on the LineDef), so only those
// blocks are tested; the lists are the same as testing every block.
void ComputeBlockMap(const Level &level, BlockMap *bm, const std::function<void(double fraction)> &meter)
{
    auto Meter = [&meter](double fraction) {
        if (meter)
            meter(fraction);
    };
    bm->xorigin = (level.MapMinX / 8 - 8) * 8;
    bm->yorigin = (level.MapMinY / 8 - 8) * 8;
    // The margin of 64 units below the map would take a map near -32768
    // past the header's 16-bit origin: the origin stays at -32768 then
    // (the blocks still cover the whole map).
    if (bm->xorigin < -32768)
        bm->xorigin = -32768;
    if (bm->yorigin < -32768)
        bm->yorigin = -32768;
    bm->columns = level.MapMaxX / 128 - bm->xorigin / 128 + 2;
    bm->rows = level.MapMaxY / 128 - bm->yorigin / 128 + 2;
    bm->lists.clear();
    if (bm->columns <= 0 || bm->rows <= 0) {
        bm->columns = bm->rows = 0;  // no Vertices at all
        return;
    }
    bm->lists.resize(static_cast<size_t>(bm->columns) * bm->rows);
    for (int32_t n = 0; n < level.NumLineDefs; n++) {
        if ((n & 255) == 0)
            Meter(static_cast<double>(n) / level.NumLineDefs);
        const Vertex &a = level.Vertexes[level.LineDefs[n].start], &b = level.Vertexes[level.LineDefs[n].end];
        const int32_t minx = a.x < b.x ? a.x : b.x, maxx = a.x < b.x ? b.x : a.x;
        const int32_t miny = a.y < b.y ? a.y : b.y, maxy = a.y < b.y ? b.y : a.y;
        int32_t c0 = FloorDiv(minx - bm->xorigin, 128), c1 = FloorDiv(maxx - bm->xorigin, 128);
        int32_t r0 = FloorDiv(miny - bm->yorigin, 128), r1 = FloorDiv(maxy - bm->yorigin, 128);
        if (c0 < 0) c0 = 0;
        if (r0 < 0) r0 = 0;
        if (c1 > bm->columns - 1) c1 = bm->columns - 1;
        if (r1 > bm->rows - 1) r1 = bm->rows - 1;
        for (int32_t r = r0; r <= r1; r++) {
            const int32_t y0 = bm->yorigin + 128 * r;
            for (int32_t c = c0; c <= c1; c++) {
                const int32_t x0 = bm->xorigin + 128 * c;
                if (IsLineDefInside(level, static_cast<int16_t>(n), x0, y0, x0 + 127, y0 + 127))
                    bm->lists[static_cast<size_t>(r) * bm->columns + c].push_back(static_cast<int16_t>(n));
            }
        }
    }
    Meter(1.0);
}

bool LayOutBlockMap(const BlockMap &bm, std::vector<uint16_t> *words, Bool *shared, uint16_t *limit)
{
    words->clear();
    *shared = 0;
    *limit = 0;
    if (bm.xorigin < -32768 || bm.xorigin > 32767 || bm.yorigin < -32768 || bm.yorigin > 32767 ||
        bm.columns > 32767 || bm.rows > 32767) {
        *limit = LIMIT_BLOCKMAP_AREA;
        return false;
    }
    const size_t blocks = bm.lists.size();
    const int64_t first = 4 + static_cast<int64_t>(blocks);
    constexpr int64_t MAX_OFFSET = 32767;

    // Each block its own list, as long as the last offset fits.
    int64_t last = first;
    for (size_t b = 0; b + 1 < blocks; b++)
        last += 2 + static_cast<int64_t>(bm.lists[b].size());
    std::vector<int64_t> offsets(blocks);
    std::vector<uint16_t> body;
    if (blocks == 0 || last <= MAX_OFFSET) {
        int64_t at = first;
        for (size_t b = 0; b < blocks; b++) {
            offsets[b] = at;
            body.push_back(0);
            for (int16_t n : bm.lists[b])
                body.push_back(static_cast<uint16_t>(n));
            body.push_back(0xFFFF);
            at += 2 + static_cast<int64_t>(bm.lists[b].size());
        }
    } else {
        // Identical lists share the copy written for the first of them.
        std::map<std::vector<int16_t>, int64_t> seen;
        int64_t at = first;
        for (size_t b = 0; b < blocks; b++) {
            auto [it, added] = seen.try_emplace(bm.lists[b], at);
            if (added) {
                if (at > MAX_OFFSET) {
                    *limit = LIMIT_BLOCKMAP;
                    return false;
                }
                body.push_back(0);
                for (int16_t n : bm.lists[b])
                    body.push_back(static_cast<uint16_t>(n));
                body.push_back(0xFFFF);
                at += 2 + static_cast<int64_t>(bm.lists[b].size());
            }
            offsets[b] = it->second;
        }
        *shared = 1;
    }
    words->reserve(static_cast<size_t>(first) + body.size());
    words->push_back(static_cast<uint16_t>(bm.xorigin));
    words->push_back(static_cast<uint16_t>(bm.yorigin));
    words->push_back(static_cast<uint16_t>(bm.columns));
    words->push_back(static_cast<uint16_t>(bm.rows));
    for (int64_t o : offsets)
        words->push_back(static_cast<uint16_t>(o));
    words->insert(words->end(), body.begin(), body.end());
    return true;
}
