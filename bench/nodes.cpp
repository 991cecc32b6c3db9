// The node builder and the BLOCKMAP on real levels of freedoom1.wad, read
// straight from the file into the level arrays; and the node builder on
// grids of rooms of 5,000 to 25,000 LineDefs (tests/support/synthetic_level.h),
// built from the level's own records.

#include <benchmark/benchmark.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/memory.h"
#include "editor/session/session.h"
#include "nodes/nodes.h"
#include "save/save.h"
#include "support/synthetic_level.h"

namespace {

int32_t Get32(const std::vector<uint8_t> &b, size_t o)
{
    return static_cast<int32_t>(b[o] | b[o + 1] << 8 | b[o + 2] << 16 | static_cast<uint32_t>(b[o + 3]) << 24);
}

template <typename T>
T *Load(const std::vector<uint8_t> &file, size_t dirent, int16_t *count)
{
    const int32_t start = Get32(file, dirent), size = Get32(file, dirent + 4);
    *count = static_cast<int16_t>(size / static_cast<int32_t>(sizeof(T)));
    T *p = static_cast<T *>(GetFarMemory(size > 0 ? static_cast<size_t>(size) : 1));
    std::memcpy(p, &file[static_cast<size_t>(start)], static_cast<size_t>(*count) * sizeof(T));
    return p;
}

void Unload()
{
    Lv().Forget();
}

// Puts level `name` of freedoom1.wad into the level arrays.
bool LoadLevel(const char *name)
{
    static std::vector<uint8_t> file;
    if (file.empty()) {
        std::ifstream in(ZOVEK_FREEDOOM_WAD, std::ios::binary);
        file.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        if (file.size() < 12)
            return false;
    }
    const int32_t count = Get32(file, 4), dir = Get32(file, 8);
    for (int32_t i = 0; i + 10 < count; i++) {
        const size_t e = static_cast<size_t>(dir) + 16 * static_cast<size_t>(i);
        if (std::strncmp(reinterpret_cast<const char *>(&file[e + 8]), name, 8) != 0)
            continue;
        Lv().Things = Load<Thing>(file, e + 16, &Lv().NumThings);
        Lv().LineDefs = Load<LineDef>(file, e + 32, &Lv().NumLineDefs);
        Lv().SideDefs = Load<SideDef>(file, e + 48, &Lv().NumSideDefs);
        Lv().Vertexes = Load<Vertex>(file, e + 64, &Lv().NumVertexes);
        Lv().Sectors = Load<Sector>(file, e + 128, &Lv().NumSectors);
        ComputeMapBounds(Lv());
        return true;
    }
    return false;
}

void BM_BuildNodes(benchmark::State &state, const char *level)
{
    NodeBuildOptions options;
    options.threads = static_cast<int>(state.range(0));
    if (!LoadLevel(level)) {
        state.SkipWithError("freedoom1.wad not readable");
        return;
    }
    const LevelView view = ViewOf(Lv());
    for (auto _ : state) {
        const NodeBuild build = BuildNodes(view, options);
        state.counters["segs"] = static_cast<double>(build.segs.size());
        state.counters["ssectors"] = static_cast<double>(build.ssectors.size());
    }
    Unload();
}

void BM_BlockMap(benchmark::State &state, const char *level)
{
    if (!LoadLevel(level)) {
        state.SkipWithError("freedoom1.wad not readable");
        return;
    }
    for (auto _ : state) {
        BlockMap bm;
        ComputeBlockMap(Lv(), &bm);
        std::vector<uint16_t> words;
        Bool shared;
        uint16_t limit;
        LayOutBlockMap(bm, &words, &shared, &limit);
        benchmark::DoNotOptimize(words.data());
    }
    Unload();
}

// The node builder's cpu time on a grid of rooms of about range(0)
// LineDefs, with range(1) threads (cpu time: both threads count).  The
// counters give the level's LineDefs and what the build made, and whether
// it stopped short (status, 0 when it did not).
void BM_BuildNodesSynthetic(benchmark::State &state)
{
    const synthetic::Level level = synthetic::GridOfRooms(static_cast<int32_t>(state.range(0)));
    const LevelView view{level.vertexes, level.linedefs, level.sidedefs, level.sectors};
    NodeBuildOptions options;
    options.threads = static_cast<int>(state.range(1));
    NodeBuild build;
    for (auto _ : state)
        build = BuildNodes(view, options);
    state.counters["linedefs"] = static_cast<double>(level.linedefs.size());
    state.counters["segs"] = static_cast<double>(build.segs.size());
    state.counters["ssectors"] = static_cast<double>(build.ssectors.size());
    state.counters["status"] = build.status;
}

BENCHMARK(BM_BuildNodesSynthetic)
    ->ArgsProduct({{5000, 10000, 15000, 20000, 25000}, {1, 2}})
    ->MeasureProcessCPUTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_BuildNodes, E1M1, "E1M1")->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_BuildNodes, E1M5, "E1M5")->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_BlockMap, E1M5, "E1M5")->Unit(benchmark::kMillisecond);

} // namespace
