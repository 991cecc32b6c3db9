// What it costs to show the editor in a real window, with each way the sdl
// backend can present ("surface", SDL's "software", "opengl" and
// "opengles2" renderers, and "auto": the one its measure picks).  Run it in
// an X server, e.g.
//
//   xvfb-run -a -s '-screen 0 1280x1024x24' build/bench/bench_window_present
//
// On E1M5 of freedoom1.wad (6,951 LineDefs) at 1024x768, the whole map in
// view:
//   BM_RedrawPresented  the map drawn again (DrawMap: map area, menu bar,
//                       status line) and presented
//   BM_PointerPresented the pointer moved by a few pixels and presented
//   BM_NothingChanged   a present with nothing changed
// The time is the process's cpu (all its threads: a software OpenGL draws in
// several); cpu_fps is frames per second of that cpu.  A renderer this
// machine has not is skipped.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <string>

#include "core/options.h"
#include "editor/session/session.h"
#include "editor/view/mapview.h"
#include "gfx/gfx.h"
#include "gfx/mouse.h"
#include "level/levels.h"
#include "platform/backend.h"
#include "platform/platform.h"

#include "freedoom_e1m5.h"

namespace {

double ProcessCpu()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// Opens the 1024x768 window presenting as named ("auto": as measured); the
// reason when it cannot.
std::string OpenWindow(const std::string &renderer)
{
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY"))
        return "no display: run under xvfb-run";
    if (!LoadE1M5())
        return "freedoom1.wad is not readable";
    if (renderer == "auto")
        unsetenv("ZOVEK_RENDERER");
    else
        setenv("ZOVEK_RENDERER", renderer.c_str(), 1);
    unsetenv("SDL_RENDER_DRIVER");
    setenv("ZOVEK_SCALE", "1", 1);
    plat::detail::SetBackend(plat::detail::MakeSdlBackend());
    Opt.VideoMode = 4;
    Opt.Quiet = 1;
    InitGfx();
    if (!plat::ScreenIsOpen())
        return "no window can be opened here";
    if (renderer != "auto" && renderer != plat::ScreenRenderer()) {
        TermGfx();
        return "no " + renderer + " renderer here";
    }
    SetMapViewArea();
    Prefs.EditMode = KIND_LINEDEF;
    const float sx = float(Scr.ScrMaxX - 186) / float(Lv().MapMaxX - Lv().MapMinX);
    const float sy = float(Scr.ScrMaxY - 37) / float(Lv().MapMaxY - Lv().MapMinY);
    Ses().Scale = std::min(sx, sy);
    SetViewOrigin((int32_t{Lv().MapMinX} + Lv().MapMaxX) / 2, (int32_t{Lv().MapMinY} + Lv().MapMaxY) / 2);
    DrawMap(Ses(), KIND_LINEDEF, 0, 0);
    ShowMousePointer();
    plat::ScreenPresent();
    return "";
}

void Finish(benchmark::State &state, double cpu)
{
    if (cpu > 0)
        state.counters["cpu_fps"] = static_cast<double>(state.iterations()) / cpu;
    state.SetLabel(plat::ScreenRenderer());
    TermGfx();
}

void BM_RedrawPresented(benchmark::State &state, const std::string &renderer)
{
    if (const std::string why = OpenWindow(renderer); !why.empty()) {
        state.SkipWithError(why.c_str());
        return;
    }
    const double c0 = ProcessCpu();
    for (auto _ : state) {
        HideMousePointer();
        DrawMap(Ses(), KIND_LINEDEF, 0, 0);
        ShowMousePointer();
        plat::ScreenPresent();
    }
    Finish(state, ProcessCpu() - c0);
}

void BM_PointerPresented(benchmark::State &state, const std::string &renderer)
{
    if (const std::string why = OpenWindow(renderer); !why.empty()) {
        state.SkipWithError(why.c_str());
        return;
    }
    int step = 0;
    const double c0 = ProcessCpu();
    for (auto _ : state) {
        step = (step + 1) % 8;
        MouseMoved(400 + 3 * step, 300 + 2 * step);
        plat::ScreenPresent();
    }
    Finish(state, ProcessCpu() - c0);
}

void BM_NothingChanged(benchmark::State &state, const std::string &renderer)
{
    if (const std::string why = OpenWindow(renderer); !why.empty()) {
        state.SkipWithError(why.c_str());
        return;
    }
    const double c0 = ProcessCpu();
    for (auto _ : state)
        plat::ScreenPresent();
    Finish(state, ProcessCpu() - c0);
}

#define ZOVEK_RENDERERS(bm, unit)                                                                      \
    BENCHMARK_CAPTURE(bm, surface, std::string("surface"))->Unit(unit)->MeasureProcessCPUTime();       \
    BENCHMARK_CAPTURE(bm, software, std::string("software"))->Unit(unit)->MeasureProcessCPUTime();     \
    BENCHMARK_CAPTURE(bm, opengl, std::string("opengl"))->Unit(unit)->MeasureProcessCPUTime();         \
    BENCHMARK_CAPTURE(bm, opengles2, std::string("opengles2"))->Unit(unit)->MeasureProcessCPUTime();   \
    BENCHMARK_CAPTURE(bm, auto, std::string("auto"))->Unit(unit)->MeasureProcessCPUTime()

ZOVEK_RENDERERS(BM_RedrawPresented, benchmark::kMillisecond);
ZOVEK_RENDERERS(BM_PointerPresented, benchmark::kMicrosecond);
ZOVEK_RENDERERS(BM_NothingChanged, benchmark::kMicrosecond);

} // namespace
