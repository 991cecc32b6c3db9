// Loading the largest level of freedoom1.wad (E1M5) and reading the wall
// texture and flat name lists.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <fcntl.h>
#include <string>
#include <unistd.h>

#include "editor/session/session.h"
#include "level/levels.h"
#include "wad/wads.h"

namespace {

std::string WadPath = ZOVEK_FREEDOOM_WAD;

// Opens the WAD on the first call only; later calls return at once, and the result is true in
// every case.
bool OpenWad()
{
    static bool opened = false;
    if (!opened) {
        OpenMainWad(WadPath.data());
        std::fflush(stdout);
        opened = true;
    }
    return opened;
}

// The name lists print a line on every read; keep it out of the report.
class QuietStdout {
public:
    QuietStdout()
    {
        // Flushes first so that text buffered before the swap still reaches the real stdout
        // instead of /dev/null.
        std::fflush(stdout);
        saved = dup(1);
        int null = open("/dev/null", O_WRONLY);
        dup2(null, 1);
        close(null);
    }
    ~QuietStdout()
    {
        // Flushes while fd 1 still points at /dev/null, so text buffered during the quiet span is
        // dropped rather than printed after the restore.
        std::fflush(stdout);
        dup2(saved, 1);
        close(saved);
    }

private:
    // Duplicate of the original fd 1, restored and closed by the destructor.
    int saved;
};

void BM_ReadLevelDataE1M5(benchmark::State &state)
{
    OpenWad();
    for (auto _ : state) {
        ReadLevelData(Lv(), 1, 5);
        benchmark::DoNotOptimize(Lv().Vertexes);
        // Frees the level so that each iteration reads E1M5 from scratch.
        Lv().Forget();
    }
    // One untimed extra read, because the loop frees the level after every pass; it supplies the
    // counters.
    ReadLevelData(Lv(), 1, 5);
    state.counters["linedefs"] = Lv().NumLineDefs;
    state.counters["vertexes"] = Lv().NumVertexes;
    Lv().Forget();
}
BENCHMARK(BM_ReadLevelDataE1M5)->Unit(benchmark::kMicrosecond);

void BM_ReadWTextureNames(benchmark::State &state)
{
    OpenWad();
    // Covers the whole timed loop; the destructor restores stdout when the function returns.
    QuietStdout quiet;
    for (auto _ : state) {
        ReadWTextureNames();
        benchmark::DoNotOptimize(TexNames.WTexture);
        ForgetWTextureNames();
    }
}
BENCHMARK(BM_ReadWTextureNames)->Unit(benchmark::kMicrosecond);

void BM_ReadFTextureNames(benchmark::State &state)
{
    OpenWad();
    QuietStdout quiet;
    for (auto _ : state) {
        ReadFTextureNames();
        benchmark::DoNotOptimize(TexNames.FTexture);
        ForgetFTextureNames();
    }
}
BENCHMARK(BM_ReadFTextureNames)->Unit(benchmark::kMicrosecond);

} // namespace
