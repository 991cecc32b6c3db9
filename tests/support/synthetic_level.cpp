#include "support/synthetic_level.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <utility>

#include "core/memory.h"
#include "editor/session/session.h"
#include "level/swapmem.h"

namespace synthetic {

namespace {

constexpr int CELL = 256;     // the grid's spacing
constexpr int ROOM = 192;     // a room's side; corridors fill the gaps
constexpr int PIECE = 64;     // walls are cut in three; the middle piece opens into a corridor
constexpr int PILLAR = 32;    // half the diagonal of the diamond pillar

void Name(char *field, const char *name)
{
    std::memset(field, 0, 8);
    std::memcpy(field, name, std::min<size_t>(8, std::strlen(name)));
}

class Builder {
public:
    explicit Builder(Level &level) : level_(level) {}

    int16_t V(int x, int y)
    {
        const auto [it, made] = vertex_.try_emplace({x, y}, static_cast<int16_t>(level_.vertexes.size()));
        if (made)
            level_.vertexes.push_back(Vertex{static_cast<int16_t>(x), static_cast<int16_t>(y)});
        return it->second;
    }

    int16_t Sector(int16_t floorh, int16_t light)
    {
        ::Sector s{};
        s.floorh = floorh;
        s.ceilh = static_cast<int16_t>(floorh + 128);
        Name(s.floort, "FLOOR0_1");
        Name(s.ceilt, "CEIL3_1");
        s.light = light;
        level_.sectors.push_back(s);
        return static_cast<int16_t>(level_.sectors.size() - 1);
    }

    // A wall from a to b with `right` on its right; one-sided when left < 0.
    // Returns the LineDef's number.
    int32_t Line(int16_t a, int16_t b, int16_t right, int16_t left)
    {
        LineDef ld{};
        ld.start = a;
        ld.end = b;
        ld.flags = left < 0 ? 1 : 4;
        ld.sidedef1 = Side(right, left < 0);
        ld.sidedef2 = left < 0 ? int16_t{-1} : Side(left, false);
        level_.linedefs.push_back(ld);
        return static_cast<int32_t>(level_.linedefs.size() - 1);
    }

private:
    int16_t Side(int16_t sector, bool onesided)
    {
        SideDef sd{};
        Name(sd.tex1, onesided ? "-" : "STARTAN3");
        Name(sd.tex2, onesided ? "-" : "STARTAN3");
        Name(sd.tex3, onesided ? "STARTAN3" : "-");
        sd.sector = sector;
        level_.sidedefs.push_back(sd);
        return static_cast<int16_t>(level_.sidedefs.size() - 1);
    }

    Level &level_;
    std::map<std::pair<int, int>, int16_t> vertex_;
};

} // namespace

int32_t LineDefsOfGrid(int32_t rows, int32_t cols)
{
    // 12 walls and 4 pillar sides a room, 2 walls a corridor.
    return 16 * rows * cols + 2 * (rows * (cols - 1) + cols * (rows - 1));
}

Level GridOfRooms(int32_t linedefs)
{
    int32_t best_rows = 1, best_cols = 1, best = -1;
    for (int32_t rows = 1; rows <= 200; rows++)
        for (int32_t cols = rows; cols <= 2 * rows; cols++) {
            const int32_t miss = std::abs(LineDefsOfGrid(rows, cols) - linedefs);
            if (best < 0 || miss < best) {
                best = miss;
                best_rows = rows;
                best_cols = cols;
            }
        }
    return GridOfRooms(best_rows, best_cols);
}

Level GridOfRooms(int32_t rows, int32_t cols)
{
    Level level;
    level.rows = rows;
    level.cols = cols;
    Builder b(level);
    const int left = -cols * CELL / 2, bottom = -rows * CELL / 2;
    auto room = [&](int32_t r, int32_t c) { return static_cast<int16_t>(r * cols + c); };
    // The rooms first, so that room (r, c) is Sector r * cols + c.
    for (int32_t r = 0; r < rows; r++)
        for (int32_t c = 0; c < cols; c++)
            b.Sector(static_cast<int16_t>(8 * ((r + 2 * c) % 4)), 160);
    // The corridors: to the right of each room but the last of its row,
    // then above each room but those of the top row.
    std::vector<int16_t> right(static_cast<size_t>(rows * cols), -1), up(static_cast<size_t>(rows * cols), -1);
    for (int32_t r = 0; r < rows; r++)
        for (int32_t c = 0; c + 1 < cols; c++)
            right[room(r, c)] = b.Sector(std::min(level.sectors[room(r, c)].floorh, level.sectors[room(r, c + 1)].floorh), 128);
    for (int32_t r = 0; r + 1 < rows; r++)
        for (int32_t c = 0; c < cols; c++)
            up[room(r, c)] = b.Sector(std::min(level.sectors[room(r, c)].floorh, level.sectors[room(r + 1, c)].floorh), 128);

    for (int32_t r = 0; r < rows; r++)
        for (int32_t c = 0; c < cols; c++) {
            const int16_t s = room(r, c);
            const int x0 = left + c * CELL, y0 = bottom + r * CELL, x1 = x0 + ROOM, y1 = y0 + ROOM;
            // The corridor beyond each wall's middle piece (-1 for none):
            // left, top, right, bottom.
            const int16_t beyond[4] = {c > 0 ? right[room(r, c - 1)] : int16_t{-1}, up[s], right[s],
                                       r > 0 ? up[room(r - 1, c)] : int16_t{-1}};
            // The walls clockwise from the bottom left corner, so the room
            // is on their right.
            const int corner[5][2] = {{x0, y0}, {x0, y1}, {x1, y1}, {x1, y0}, {x0, y0}};
            for (int w = 0; w < 4; w++) {
                const int dx = (corner[w + 1][0] - corner[w][0]) / 3, dy = (corner[w + 1][1] - corner[w][1]) / 3;
                for (int k = 0; k < 3; k++) {
                    const int16_t a = b.V(corner[w][0] + k * dx, corner[w][1] + k * dy);
                    const int16_t e = b.V(corner[w][0] + (k + 1) * dx, corner[w][1] + (k + 1) * dy);
                    b.Line(a, e, s, k == 1 ? beyond[w] : int16_t{-1});
                }
            }
            // The pillar counter-clockwise, so the room is on the right of its sides.
            const int cx = x0 + ROOM / 2, cy = y0 + ROOM / 2;
            const int16_t p[4] = {b.V(cx + PILLAR, cy), b.V(cx, cy + PILLAR), b.V(cx - PILLAR, cy),
                                  b.V(cx, cy - PILLAR)};
            for (int k = 0; k < 4; k++)
                b.Line(p[k], p[(k + 1) % 4], s, -1);
            // A health bonus in a corner; the player starts in the first room.
            level.things.push_back(Thing{static_cast<int16_t>(x0 + 32), static_cast<int16_t>(y0 + 32), 0, 2014, 7});
            if (s == 0)
                level.things.push_back(Thing{static_cast<int16_t>(x0 + 32), static_cast<int16_t>(cy), 0, 1, 7});
        }
    // The corridors' side walls (their ends are the rooms' middle pieces).
    for (int32_t r = 0; r < rows; r++)
        for (int32_t c = 0; c < cols; c++) {
            const int x0 = left + c * CELL, y0 = bottom + r * CELL, x1 = x0 + ROOM, y1 = y0 + ROOM;
            if (right[room(r, c)] >= 0) {
                const int16_t s = right[room(r, c)];
                b.Line(b.V(x0 + CELL, y0 + PIECE), b.V(x1, y0 + PIECE), s, -1);
                b.Line(b.V(x1, y0 + 2 * PIECE), b.V(x0 + CELL, y0 + 2 * PIECE), s, -1);
            }
            if (up[room(r, c)] >= 0) {
                const int16_t s = up[room(r, c)];
                b.Line(b.V(x0 + PIECE, y1), b.V(x0 + PIECE, y0 + CELL), s, -1);
                b.Line(b.V(x0 + 2 * PIECE, y0 + CELL), b.V(x0 + 2 * PIECE, y1), s, -1);
            }
        }
    return level;
}

namespace {

template <typename T>
void Put(LevelArray<T> &array, int16_t &count, const std::vector<T> &records)
{
    count = static_cast<int16_t>(records.size());
    array.Resize(records.size());
    if (!records.empty())
        std::memcpy(array.data(), records.data(), records.size() * sizeof(T));
}

} // namespace

void LoadIntoArrays(const Level &level)
{
    FillLevel(Lv(), level.things, level.linedefs, level.sidedefs, level.vertexes, level.sectors);
}

} // namespace synthetic

void FillLevel(Level &into, const std::vector<Thing> &things, const std::vector<LineDef> &linedefs,
               const std::vector<SideDef> &sidedefs, const std::vector<Vertex> &vertexes,
               const std::vector<Sector> &sectors)
{
    into.Forget();
    synthetic::Put(into.Things, into.NumThings, things);
    synthetic::Put(into.LineDefs, into.NumLineDefs, linedefs);
    synthetic::Put(into.SideDefs, into.NumSideDefs, sidedefs);
    synthetic::Put(into.Vertexes, into.NumVertexes, vertexes);
    synthetic::Put(into.Sectors, into.NumSectors, sectors);
    into.MapMinX = into.MapMinY = 32767;
    into.MapMaxX = into.MapMaxY = -32767;
    for (const Vertex &v : vertexes) {
        into.MapMinX = std::min(into.MapMinX, v.x);
        into.MapMinY = std::min(into.MapMinY, v.y);
        into.MapMaxX = std::max(into.MapMaxX, v.x);
        into.MapMaxY = std::max(into.MapMaxY, v.y);
    }
}
