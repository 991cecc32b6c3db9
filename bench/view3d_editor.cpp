// The editor's 3D view on freedoom1.wad:
//   BM_RebuildAfterEdit  what an edit costs before the next frame: the level
//                        prepared again after a texture or a height change
//                        (the tree is kept), and after a Vertex moved (the
//                        node builder builds the tree anew), on E1M1 (812
//                        LineDefs) and E1M5 (6,951)
//   BM_EditorFrame       one frame of the view as the editor shows it (the
//                        level, the surface under the cross, the panel) on
//                        the headless screen, turning by 7.5 degrees
//   BM_WindowFrame       the same frame presented in a real window, turning;
//                        frames per second of wall time and of cpu.  Run it
//                        in an X server:
//                          xvfb-run -a -s '-screen 0 1280x1024x24' build/bench/bench_view3d_editor
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <map>
#include <string>

#include "core/options.h"
#include "editor/dialogs/view3d_mode.h"
#include "editor/session/session.h"
#include "editor/view/mapview.h"
#include "editor/view/view3d_level.h"
#include "gfx/bgi.h"
#include "gfx/gfx.h"
#include "gfx/mouse.h"
#include "level/game.h"
#include "level/levels.h"
#include "platform/backend.h"
#include "platform/headless.h"
#include "platform/platform.h"
#include "wad/wads.h"

#include "freedoom_e1m5.h"

namespace {

double ProcessCpu()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// The level E1M<mission> of freedoom1.wad in the level arrays, as read.
bool Load(int mission)
{
    static std::map<int, benchlevel::Arrays> levels;
    if (!LoadE1M5())  // opens the WAD
        return false;
    SetCurrentGame(GAME_DOOM);
    auto it = levels.find(mission);
    if (it == levels.end()) {
        ReadLevelData(Lv(), 1, static_cast<int16_t>(mission));
        it = levels
                 .emplace(mission, benchlevel::Arrays{benchlevel::Copy(Lv().Things.data(), Lv().NumThings),
                                                      benchlevel::Copy(Lv().LineDefs.data(), Lv().NumLineDefs),
                                                      benchlevel::Copy(Lv().SideDefs.data(), Lv().NumSideDefs),
                                                      benchlevel::Copy(Lv().Vertexes.data(), Lv().NumVertexes),
                                                      benchlevel::Copy(Lv().Sectors.data(), Lv().NumSectors), Lv().MapMinX, Lv().MapMinY,
                                                      Lv().MapMaxX, Lv().MapMaxY})
                 .first;
    }
    benchlevel::Restore(it->second);
    Lv().Marker = FindMasterDir(MasterDir, mission == 5 ? "E1M5" : "E1M1");
    return true;
}

// Arguments: the mission (1 or 5) and the edit: 0 a texture, 1 a floor
// height, 2 a Vertex moved by 8.
void BM_RebuildAfterEdit(benchmark::State &state)
{
    if (!Load(static_cast<int>(state.range(0)))) {
        state.SkipWithError("freedoom1.wad not found");
        return;
    }
    LevelInView view(Lv());
    std::string error;
    if (!view.Open(&error) || !view.Update(&error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    const int edit = static_cast<int>(state.range(1));
    int step = 0;
    for (auto _ : state) {
        step ^= 1;
        switch (edit) {
        case 0: std::memcpy(Lv().SideDefs[0].tex3, step ? "STARTAN3" : "BROWN1\0\0", 8); break;
        case 1: Lv().Sectors[0].floorh = static_cast<int16_t>(Lv().Sectors[0].floorh + (step ? 8 : -8)); break;
        default: Lv().Vertexes[0].x = static_cast<int16_t>(Lv().Vertexes[0].x + (step ? 8 : -8)); break;
        }
        if (!view.Update(&error)) {
            state.SkipWithError(error.c_str());
            return;
        }
        benchmark::DoNotOptimize(view.Level().segs.data());
    }
    state.counters["builds"] = view.Builds();
}
BENCHMARK(BM_RebuildAfterEdit)
    ->ArgNames({"E1M", "edit"})
    ->Args({1, 0})
    ->Args({1, 1})
    ->Args({1, 2})
    ->Args({5, 0})
    ->Args({5, 2})
    ->Unit(benchmark::kMillisecond);

// The 3D view of E1M1 from player 1's start on a screen of video mode
// `mode` (2: 640x480, 4: 1024x768) that InitGfx opened.
bool OpenView(View3DMode *view, int mode, std::string *why)
{
    if (!Load(1)) {
        *why = "freedoom1.wad not found";
        return false;
    }
    // As InitGfx does, in the mode asked for each time (InitGfx keeps the
    // mode of its first call).
    Opt.VideoMode = static_cast<int16_t>(mode);
    Opt.Quiet = 1;
    int driver = installuserdriver("svga256", DetectVGA256), m = mode;
    initgraph(&driver, &m, "");
    if (graphresult() == grOk) {
        Scr.GfxMode = Opt.VideoMode;
        SetDoomPalette(0);
        settextstyle(DEFAULT_FONT, HORIZ_DIR, 1);
        Scr.ScrMaxX = static_cast<int16_t>(getmaxx());
        Scr.ScrMaxY = static_cast<int16_t>(getmaxy());
    }
    if (!plat::ScreenIsOpen()) {
        *why = "no screen can be opened here";
        return false;
    }
    if (!view->Open(why)) {
        TermGfx();
        return false;
    }
    view->PlaceAtPlayerStart();
    return true;
}

void Frames(benchmark::State &state, bool present)
{
    View3DMode view(Ses());
    std::string why;
    if (!OpenView(&view, static_cast<int>(state.range(0)), &why)) {
        state.SkipWithError(why.c_str());
        return;
    }
    // Every picture in view is decoded before timing.
    for (int k = 0; k < 48; k++) {
        view.Key(0x4B00, 0);
        view.Draw();
    }
    const double c0 = ProcessCpu();
    for (auto _ : state) {
        view.Key(0x4B00, 0);
        view.Draw();
        if (present)
            plat::ScreenPresent();
    }
    const double cpu = ProcessCpu() - c0;
    state.SetItemsProcessed(state.iterations());
    if (cpu > 0)
        state.counters["cpu_fps"] = static_cast<double>(state.iterations()) / cpu;
    state.SetLabel(plat::ScreenRenderer());
    TermGfx();
}

void BM_EditorFrame(benchmark::State &state)
{
    plat::headless::Select();
    Frames(state, false);
}
BENCHMARK(BM_EditorFrame)->ArgName("mode")->Arg(2)->Arg(4)->Unit(benchmark::kMillisecond);

void BM_WindowFrame(benchmark::State &state)
{
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) {
        state.SkipWithError("no display: run under xvfb-run");
        return;
    }
    setenv("ZOVEK_SCALE", "1", 1);
    plat::detail::SetBackend(plat::detail::MakeSdlBackend());
    Frames(state, true);
}
BENCHMARK(BM_WindowFrame)->ArgName("mode")->Arg(2)->Arg(4)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
