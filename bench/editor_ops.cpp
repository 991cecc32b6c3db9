// The editor's object operations on the largest level of freedoom1.wad
// (E1M5: 6951 LineDefs): deleting 1000 Vertices with their LineDefs, copying
// every Sector, picking the Sector under a point and a LineDef at a box,
// dragging 1000 Vertices,
// and Sector splits between pairs of boundary Vertices.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "core/core.h"
#include "core/memory.h"
#include "core/options.h"
#include "editor/ops/move.h"
#include "editor/ops/objects.h"
#include "editor/ops/selection.h"
#include "editor/ops/surgery.h"
#include "editor/session/session.h"
#include "level/levels.h"
#include "wad/wads.h"

namespace {

// Holds the path macro's text so that E1M5 can hand OpenMainWad a pointer into it.
std::string WadPath = ZOVEK_FREEDOOM_WAD;

// E1M5's arrays as loaded, to put back before each timed operation.
struct Arrays {
    std::vector<Thing> things;
    std::vector<LineDef> linedefs;
    std::vector<SideDef> sidedefs;
    std::vector<Vertex> vertexes;
    std::vector<Sector> sectors;
};

// Makes the level array as long as the saved vector, copies it in byte for byte (so T must be
// copyable with memcpy), and sets the level's count, narrowed to int16_t.
template <typename T>
void Put(LevelArray<T> &array, int16_t &count, const std::vector<T> &v)
{
    array.Resize(v.size());
    std::memcpy(array.data(), v.data(), v.size() * sizeof(T));
    count = static_cast<int16_t>(v.size());
}

// Reads the level only on the first call and keeps a copy of its five arrays in statics. Later
// calls just return that copy and leave the level arrays as they are, so callers that need a clean
// level call Restore.
const Arrays &E1M5()
{
    static Arrays a;
    static bool loaded = false;
    if (!loaded) {
        OpenMainWad(WadPath.data());
        // Flushes whatever the WAD loading printed so that it comes out before the benchmark's own
        // report.
        std::fflush(stdout);
        ReadLevelData(Lv(), 1, 5);
        // Copies each array from data() up to its Num count, so any capacity beyond the count is
        // not kept.
        a = {std::vector<Thing>(Lv().Things.data(), Lv().Things.data() + Lv().NumThings), std::vector<LineDef>(Lv().LineDefs.data(), Lv().LineDefs.data() + Lv().NumLineDefs),
             std::vector<SideDef>(Lv().SideDefs.data(), Lv().SideDefs.data() + Lv().NumSideDefs),
             std::vector<Vertex>(Lv().Vertexes.data(), Lv().Vertexes.data() + Lv().NumVertexes), std::vector<Sector>(Lv().Sectors.data(), Lv().Sectors.data() + Lv().NumSectors)};
        loaded = true;
        Opt.Quieter = 1;
    }
    return a;
}

// Puts back only the five arrays and their counts; the map bounds and any selection are left as
// they are.
void Restore()
{
    const Arrays &a = E1M5();
    Put(Lv().Things, Lv().NumThings, a.things);
    Put(Lv().LineDefs, Lv().NumLineDefs, a.linedefs);
    Put(Lv().SideDefs, Lv().NumSideDefs, a.sidedefs);
    Put(Lv().Vertexes, Lv().NumVertexes, a.vertexes);
    Put(Lv().Sectors, Lv().NumSectors, a.sectors);
}

// Selects object numbers 0, step, 2*step and so on, below count and at most limit of them. For
// example, with count 7,000 and step 7 it selects 0, 7, …, 6,993, which is 1,000 objects.
SelPtr EveryNth(int32_t count, int32_t step, int32_t limit)
{
    SelPtr list = nullptr;
    for (int32_t n = 0, k = 0; n < count && k < limit; n += step, k++)
        SelectObject(&list, static_cast<int16_t>(n));
    return list;
}

void BM_DeleteVertices1000(benchmark::State &state)
{
    E1M5();
    int32_t deleted = 0, lines = 0;
    for (auto _ : state) {
        // Restoring the level and building the selection happen untimed, so only DeleteObjects is
        // measured.
        state.PauseTiming();
        Restore();
        SelPtr list = EveryNth(Lv().NumVertexes, Lv().NumVertexes / 1000, 1000);
        const int16_t before = Lv().NumLineDefs;
        state.ResumeTiming();
        deleted = DeleteObjects(Lv(), KIND_VERTEX, &list);
        // Counts the LineDefs that went with the deleted Vertices.
        lines = before - Lv().NumLineDefs;
    }
    state.counters["vertices"] = deleted;
    state.counters["linedefs"] = lines;
}
BENCHMARK(BM_DeleteVertices1000)->Unit(benchmark::kMillisecond);

void BM_CopyAllSectors(benchmark::State &state)
{
    E1M5();
    int32_t sectors = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Restore();
        SelPtr list = EveryNth(Lv().NumSectors, 1, Lv().NumSectors);
        sectors = Lv().NumSectors;
        state.ResumeTiming();
        CopyObjects(Lv(), KIND_SECTOR, list);
        // The selection is freed untimed; CopyObjects is given the list itself rather than its
        // address.
        state.PauseTiming();
        ForgetSelection(&list);
        state.ResumeTiming();
    }
    state.counters["sectors"] = sectors;
    // Reports the count after the last copy, with the copied LineDefs still in the level.
    state.counters["linedefs_after"] = Lv().NumLineDefs;
}
BENCHMARK(BM_CopyAllSectors)->Unit(benchmark::kMillisecond);

void BM_GetCurObjectSector(benchmark::State &state)
{
    E1M5();
    // The level is restored once, because picking does not change it and every iteration queries
    // the same point.
    Restore();
    // A point in the middle of the map.
    const int32_t x = (Lv().MapMinX + Lv().MapMaxX) / 2, y = (Lv().MapMinY + Lv().MapMaxY) / 2;
    int16_t found = -1;
    for (auto _ : state) {
        found = GetCurObject(Lv(), KIND_SECTOR, x, y, x, y);
        benchmark::DoNotOptimize(found);
    }
    state.counters["sector"] = found;
}
BENCHMARK(BM_GetCurObjectSector)->Unit(benchmark::kMicrosecond);

// The LineDef picked at a pointer box (a box where none lies: every LineDef is tested).
void BM_GetCurObjectLineDef(benchmark::State &state)
{
    E1M5();
    Restore();
    const int32_t x = Lv().MapMaxX + 100, y = Lv().MapMaxY + 100;
    for (auto _ : state)
        benchmark::DoNotOptimize(GetCurObject(Lv(), KIND_LINEDEF, x - 4, y - 4, x + 4, y + 4));
}
BENCHMARK(BM_GetCurObjectLineDef)->Unit(benchmark::kMicrosecond);

void BM_MoveVertices1000(benchmark::State &state)
{
    E1M5();
    Restore();
    SelPtr list = EveryNth(Lv().NumVertexes, Lv().NumVertexes / 1000, 1000);
    MoveObjectsToCoords(Lv(), Ses().Edit.DragRefX, Ses().Edit.DragRefY, KIND_VERTEX, nullptr, 0, 0, 8);
    int32_t step = 0;
    for (auto _ : state) {
        // Back and forth by one grid step, so the level stays in range.
        step ^= 8;
        benchmark::DoNotOptimize(MoveObjectsToCoords(Lv(), Ses().Edit.DragRefX, Ses().Edit.DragRefY, KIND_VERTEX, list, step, 0, 8));
    }
    ForgetSelection(&list);
}
BENCHMARK(BM_MoveVertices1000)->Unit(benchmark::kMicrosecond);

void BM_SplitSectorPairs(benchmark::State &state)
{
    E1M5();
    Restore();
    // Pairs of Vertices on the boundary of one Sector.
    std::vector<std::vector<int16_t>> boundary(static_cast<size_t>(Lv().NumSectors));
    // Files both end Vertices of each LineDef under the Sector of each side it has (a side of -1
    // is skipped). Each boundary Vertex therefore appears several times.
    for (int32_t n = 0; n < Lv().NumLineDefs; n++)
        for (int16_t sd : {Lv().LineDefs[n].sidedef1, Lv().LineDefs[n].sidedef2})
            if (sd >= 0)
                for (int16_t v : {Lv().LineDefs[n].start, Lv().LineDefs[n].end})
                    boundary[static_cast<size_t>(Lv().SideDefs[sd].sector)].push_back(v);
    // The fixed seed gives the same 64 pairs on every run. Sectors with fewer than 3 entries are
    // passed over, and a and b can come out as the same Vertex.
    std::mt19937 rng(3);
    std::vector<std::pair<int16_t, int16_t>> pairs;
    while (pairs.size() < 64) {
        const auto &b = boundary[std::uniform_int_distribution<size_t>(0, boundary.size() - 1)(rng)];
        if (b.size() >= 3)
            pairs.emplace_back(b[rng() % b.size()], b[rng() % b.size()]);
    }
    size_t k = 0;
    int64_t made = 0;
    for (auto _ : state) {
        // Cycles through the 64 pairs: iteration 65 reuses pair 0.
        const auto [a, b] = pairs[k++ % pairs.size()];
        // The level is put back, untimed, only after a split that reports ok. The next pair then
        // meets E1M5 as read, provided failed splits change nothing.
        if (SplitSector(Lv(), a, b).ok) {
            made++;
            state.PauseTiming();
            Restore();
            state.ResumeTiming();
        }
    }
    // Counts the successful splits over all iterations, not per iteration.
    state.counters["made"] = static_cast<double>(made);
}
BENCHMARK(BM_SplitSectorPairs)->Unit(benchmark::kMicrosecond);

} // namespace
