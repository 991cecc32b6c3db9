// How the editor scales with the size of the level, on grids of rooms of
// 5,000 to 25,000 LineDefs (tests/support/synthetic_level.h):
//
// - BM_DragAndReleaseEveryVertex: every Vertex selected, dragged one grid
//   step and released, as the loop runs it: the drag's start, one step, the
//   release (which looks for Vertices dropped onto others) and the level
//   change recorded in the undo history;
// - BM_RedrawWholeMap: a DrawMap of the whole level in Vertices mode (the
//   mode of the drag) on the headless screen at 1024x768.
//
// The argument is the size asked for; the counters give the level's real
// numbers of LineDefs and Vertices.
#include <benchmark/benchmark.h>

#include <algorithm>

#include "core/options.h"
#include "editor/edit/loop.h"
#include "editor/input/commands.h"
#include "editor/ops/selection.h"
#include "editor/session/changes.h"
#include "editor/session/session.h"
#include "editor/view/mapview.h"
#include "gfx/gfx.h"
#include "gfx/mouse.h"
#include "level/levels.h"
#include "platform/headless.h"
#include "platform/platform.h"
#include "support/synthetic_level.h"

namespace {

// The level of about `linedefs` LineDefs, made once per size, put into the
// arrays afresh; the editor's state fresh too.
void LoadGrid(int32_t linedefs)
{
    static int32_t made = -1;
    static synthetic::Level level;
    if (made != linedefs) {
        level = synthetic::GridOfRooms(linedefs);
        made = linedefs;
    }
    synthetic::LoadIntoArrays(level);
    ForgetSelection(&Ses().Selected);
    ResetEditState();
    Opt.Quiet = 1;
    Opt.Expert = 1;
}

void Counters(benchmark::State &state)
{
    state.counters["linedefs"] = Lv().NumLineDefs;
    state.counters["vertices"] = Lv().NumVertexes;
}

void BM_DragAndReleaseEveryVertex(benchmark::State &state)
{
    LoadGrid(static_cast<int32_t>(state.range(0)));
    Scr.ScrMaxX = 1023;
    Scr.ScrMaxY = 767;
    SetMapViewArea();
    Prefs.EditMode = KIND_VERTEX;
    for (int32_t n = 0; n < Lv().NumVertexes; n++)
        SelectObject(&Ses().Selected, static_cast<int16_t>(n));
    // The pointer on the Vertex that is grabbed, at 1:1 on a grid of 8.
    const int16_t grabbed = Ses().Selected->objnum;
    Ses().Scale = 1.0f;
    Prefs.GridScale = 8;
    Ses().Edit.CurObject = grabbed;
    int16_t dx = 8;
    for (auto _ : state) {
        SetViewOrigin(Lv().Vertexes[grabbed].x, Lv().Vertexes[grabbed].y);
        Scr.PointerX = Prefs.ScrCenterX;
        Scr.PointerY = static_cast<int16_t>(OriginRow());
        BeginLevelChange();
        ToggleDrag(Ses());
        Scr.PointerX = static_cast<int16_t>(Scr.PointerX + dx);
        benchmark::DoNotOptimize(DragStep(Ses()));
        ToggleDrag(Ses());
        EndLevelChange();
        dx = static_cast<int16_t>(-dx);  // back and forth
    }
    Counters(state);
    ForgetSelection(&Ses().Selected);
    ResetEditState();
}
BENCHMARK(BM_DragAndReleaseEveryVertex)
    ->DenseRange(5000, 25000, 5000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_RedrawWholeMap(benchmark::State &state)
{
    LoadGrid(static_cast<int32_t>(state.range(0)));
    plat::headless::Select();
    Opt.VideoMode = 4;
    InitGfx();
    SetMapViewArea();
    HideMousePointer();
    Prefs.EditMode = KIND_VERTEX;
    Ses().Scale = std::min(float(Scr.ScrMaxX - 186) / float(Lv().MapMaxX - Lv().MapMinX), float(Scr.ScrMaxY - 37) / float(Lv().MapMaxY - Lv().MapMinY));
    SetViewOrigin((int32_t{Lv().MapMinX} + Lv().MapMaxX) / 2, (int32_t{Lv().MapMinY} + Lv().MapMaxY) / 2);
    for (auto _ : state)
        DrawMap(Ses(), KIND_VERTEX, 0, 0);
    Counters(state);
    TermGfx();
}
BENCHMARK(BM_RedrawWholeMap)->DenseRange(5000, 25000, 5000)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
