// Drawing the chooser previews from freedoom1.wad on the headless screen: a
// 256 x 128 composite wall texture (the wall texture chooser's pane), a
// sprite and a flat.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "gfx/gfx.h"
#include "platform/headless.h"
#include "textures/textures.h"
#include "wad/wads.h"

namespace {

// Opens freedoom1.wad and the headless screen once for all benchmarks.
bool Ready()
{
    static bool ready = [] {
        plat::headless::Select();
        static char name[] = ZOVEK_FREEDOOM_WAD;
        OpenMainWad(name);
        InitGfx();
        return true;
    }();
    return ready;
}

// STONE: 40 patches; COMP2: 24 patches; BIGDOOR6: negative origins;
// all three are 256 x 128 or larger.
void BM_WallTexturePreview(benchmark::State &state, const char *texname)
{
    Ready();
    for (auto _ : state)
        DisplayWallTexture(100, 60, 355, 187, texname);
    state.SetItemsProcessed(state.iterations() * 256 * 128);
}
BENCHMARK_CAPTURE(BM_WallTexturePreview, STONE, "STONE")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_WallTexturePreview, COMP2, "COMP2")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_WallTexturePreview, BIGDOOR6, "BIGDOOR6")->Unit(benchmark::kMicrosecond);

void BM_SpritePreview(benchmark::State &state)
{
    Ready();
    for (auto _ : state)
        DisplayPic(100, 60, 355, 187, "CYBRA1");
}
BENCHMARK(BM_SpritePreview)->Unit(benchmark::kMicrosecond);

void BM_FlatPreview(benchmark::State &state)
{
    Ready();
    for (auto _ : state)
        DisplayFloorTexture(100, 60, 163, 123, "FLOOR0_1");
}
BENCHMARK(BM_FlatPreview)->Unit(benchmark::kMicrosecond);

} // namespace
