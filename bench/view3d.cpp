// Frames of the 3D view of E1M5 of freedoom1.wad (the largest level, 6,951
// LineDefs), drawn from the level's own BSP at the editor's resolutions,
// from several places: player 1's start and the places of a few Things,
// each looking all around (eight directions, one frame each); "pad" makes
// the frame's rows longer than its width.  Also the surface at a point, and
// the preparation of the level for the view (what a change to the level
// costs before the next frame, not counting its BSP).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "view3d/doom_things.h"
#include "view3d/view3d.h"
#include "wad/wads.h"

namespace {

struct Scene {
    view3d::ViewGraphics gfx;
    view3d::LevelLumps lumps;
    view3d::LevelLook look;
    std::unique_ptr<view3d::ViewLevel> level;
    std::unique_ptr<view3d::View> view;
};

// freedoom1.wad's E1M5, read once; null when freedoom1.wad is missing.
Scene *E1M5()
{
    static std::unique_ptr<Scene> scene = []() -> std::unique_ptr<Scene> {
        static char name[] = ZOVEK_FREEDOOM_WAD;
        std::FILE *f = std::fopen(name, "rb");
        if (!f)
            return nullptr;
        std::fclose(f);
        OpenMainWad(name);
        auto s = std::make_unique<Scene>();
        std::string error;
        MDirPtr marker = FindMasterDir(MasterDir, "E1M5");
        if (!s->gfx.Load(&error) || marker == nullptr || !view3d::ReadLevelLumps(marker, &s->lumps, &error))
            return nullptr;
        s->look.things = view3d::DoomThingLook;
        s->level = std::make_unique<view3d::ViewLevel>(s->lumps.Source(), s->gfx, s->look);
        s->view = std::make_unique<view3d::View>(*s->level, s->gfx);
        return s;
    }();
    return scene.get();
}

// Place 0: player 1's start; place n: the Thing at n quarters of the list.
view3d::Camera Place(Scene &s, int place)
{
    const std::vector<Thing> &things = s.lumps.things;
    const Thing *t = &things[things.size() * static_cast<std::size_t>(place) / 4];
    if (place == 0)
        for (const Thing &th : things)
            if (th.type == 1) {
                t = &th;
                break;
            }
    return view3d::CameraAt(*s.level, t->xpos, t->ypos, t->angle);
}

void BM_Frame(benchmark::State &state)
{
    Scene *s = E1M5();
    if (s == nullptr) {
        state.SkipWithError("freedoom1.wad not found");
        return;
    }
    const int width = static_cast<int>(state.range(1)), height = static_cast<int>(state.range(2));
    std::vector<uint8_t> pixels(static_cast<std::size_t>(width) * height);
    const int pitch = width + static_cast<int>(state.range(3));
    pixels.resize(static_cast<std::size_t>(pitch) * height);
    view3d::Frame frame{pixels.data(), width, height, pitch, 1.0};
    view3d::Camera cam = Place(*s, static_cast<int>(state.range(0)));
    // Every picture in view is decoded before timing.
    for (int a = 0; a < 8; a++) {
        cam.angle += 45;
        s->view->Render(cam, frame);
    }
    for (auto _ : state) {
        cam.angle += 45;
        s->view->Render(cam, frame);
        benchmark::DoNotOptimize(pixels.data());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Frame)
    ->ArgNames({"place", "w", "h", "pad"})
    ->Args({0, 640, 480, 0})
    ->Args({1, 640, 480, 0})
    ->Args({2, 640, 480, 0})
    ->Args({3, 640, 480, 0})
    ->Args({0, 800, 600, 0})
    ->Args({0, 1024, 768, 0})
    ->Args({0, 1024, 768, 64})
    ->Unit(benchmark::kMillisecond);

void BM_SurfaceAt(benchmark::State &state)
{
    Scene *s = E1M5();
    if (s == nullptr) {
        state.SkipWithError("freedoom1.wad not found");
        return;
    }
    const view3d::Camera cam = Place(*s, 0);
    for (auto _ : state)
        benchmark::DoNotOptimize(s->view->SurfaceAt(cam, 640, 480, 1.0, 320, 240));
}
BENCHMARK(BM_SurfaceAt)->Unit(benchmark::kMicrosecond);

void BM_PrepareLevel(benchmark::State &state)
{
    Scene *s = E1M5();
    if (s == nullptr) {
        state.SkipWithError("freedoom1.wad not found");
        return;
    }
    for (auto _ : state) {
        view3d::ViewLevel level(s->lumps.Source(), s->gfx, s->look);
        benchmark::DoNotOptimize(level.segs.data());
    }
}
BENCHMARK(BM_PrepareLevel)->Unit(benchmark::kMillisecond);

} // namespace
