// The map editor's view on the largest level of freedoom1.wad (E1M5: 6,951
// LineDefs) at 1024x768: a full DrawMap in each edit mode with the whole
// map in view, on the headless screen (the raster alone) and through the
// sdl backend's window with its present (run under xvfb-run, or on a
// desktop); the picking of a Sector under the pointer; one step of a drag
// of 1,000 selected Vertices, and of every LineDef with and without the
// redraw that follows it; the highlight of every Sector selected; the
// Things under each game's catalogue.  Frames per second are reported.
// Each benchmark starts from E1M5 as read and a fresh editor (LoadE1M5),
// whatever ran before it.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "core/options.h"
#include "editor/input/commands.h"
#include "editor/ops/selection.h"
#include "editor/session/session.h"
#include "editor/view/mapview.h"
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

// Opens the 1024x768 screen on a backend; false when no window can be had.
bool OpenScreen(bool sdl)
{
    if (sdl)
        plat::detail::SetBackend(plat::detail::MakeSdlBackend());
    else
        plat::headless::Select();
    if (!plat::ScreenOpen(1024, 768))
        return false;
    plat::ScreenClose();
    Opt.VideoMode = 4;
    InitGfx();
    SetMapViewArea();
    HideMousePointer();
    Opt.Quiet = 1;
    return true;
}

// The whole map in the map area.
void FitView()
{
    const float sx = float(Scr.ScrMaxX - 186) / float(Lv().MapMaxX - Lv().MapMinX);
    const float sy = float(Scr.ScrMaxY - 37) / float(Lv().MapMaxY - Lv().MapMinY);
    Ses().Scale = std::min(sx, sy);
    SetViewOrigin((int32_t{Lv().MapMinX} + Lv().MapMaxX) / 2, (int32_t{Lv().MapMinY} + Lv().MapMaxY) / 2);
}

const int16_t Modes[] = {KIND_THING, KIND_LINEDEF, KIND_VERTEX, KIND_SECTOR};
const char *const ModeNames[] = {"Things", "LineDefs", "Vertexes", "Sectors"};

void DrawMapBench(benchmark::State &state, bool sdl)
{
    if (!LoadE1M5()) {
        state.SkipWithError("freedoom1.wad is not readable");
        return;
    }
    if (!OpenScreen(sdl)) {
        state.SkipWithError("no window can be opened here");
        return;
    }
    const int16_t mode = Modes[state.range(0)];
    Prefs.EditMode = mode;
    FitView();
    for (auto _ : state) {
        DrawMap(Ses(), mode, 0, 0);
        plat::ScreenPresent();
    }
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.SetLabel(std::string(ModeNames[state.range(0)]) + (sdl ? " sdl" : " headless"));
    TermGfx();
}

void BM_DrawMapHeadless(benchmark::State &state) { DrawMapBench(state, false); }
void BM_DrawMapSdl(benchmark::State &state) { DrawMapBench(state, true); }
BENCHMARK(BM_DrawMapHeadless)->DenseRange(0, 3)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DrawMapSdl)->DenseRange(0, 3)->Unit(benchmark::kMillisecond)->UseRealTime();

// Things mode under each game's catalogue (each Thing's colour and radius
// looked up in it; Doom II's is the largest).
void BM_DrawThingsPerGame(benchmark::State &state)
{
    const Game game = static_cast<Game>(state.range(0));
    if (!LoadE1M5()) {
        state.SkipWithError("freedoom1.wad is not readable");
        return;
    }
    if (!OpenScreen(false)) {
        state.SkipWithError("no screen");
        return;
    }
    SetCurrentGame(game);
    Prefs.EditMode = KIND_THING;
    FitView();
    for (auto _ : state)
        DrawMap(Ses(), KIND_THING, 0, 0);
    state.SetLabel(GameName(game));
    SetCurrentGame(GAME_HERETIC);
    TermGfx();
}
BENCHMARK(BM_DrawThingsPerGame)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->UseRealTime();

// The present alone: what the sdl backend adds to every frame.
void BM_PresentSdl(benchmark::State &state)
{
    if (!LoadE1M5() || !OpenScreen(true)) {
        state.SkipWithError("no window can be opened here");
        return;
    }
    Prefs.EditMode = KIND_LINEDEF;
    FitView();
    DrawMap(Ses(), KIND_LINEDEF, 0, 0);
    for (auto _ : state)
        plat::ScreenPresent();
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    TermGfx();
}
BENCHMARK(BM_PresentSdl)->Unit(benchmark::kMillisecond)->UseRealTime();

// The Sector under the pointer, as the loop picks it each cycle, at the
// pointer in the middle of the map area.
void BM_PickSectorAtThePointer(benchmark::State &state)
{
    if (!LoadE1M5()) {
        state.SkipWithError("freedoom1.wad is not readable");
        return;
    }
    Prefs.ScrCenterX = (1023 - 185) / 2;
    Prefs.ScrCenterY = (767 - 18) / 2 + 18;
    FitView();
    const int px = Prefs.ScrCenterX, py = Prefs.ScrCenterY;
    int16_t found = -1;
    for (auto _ : state) {
        found = GetCurObject(Lv(), KIND_SECTOR, ScreenToMapX(px - 4), ScreenToMapY(py - 4), ScreenToMapX(px + 4),
                             ScreenToMapY(py + 4));
        benchmark::DoNotOptimize(found);
    }
    state.counters["sector"] = found;
}
BENCHMARK(BM_PickSectorAtThePointer)->Unit(benchmark::kMicrosecond);

// One step of a drag of 1,000 selected Vertices: the pointer goes back and
// forth by 8 pixels at 1:1 on a grid of 8, from the grabbed Vertex.
void BM_DragStep1000Vertices(benchmark::State &state)
{
    if (!LoadE1M5()) {
        state.SkipWithError("freedoom1.wad is not readable");
        return;
    }
    Prefs.ScrCenterX = (1023 - 185) / 2;
    Prefs.ScrCenterY = (767 - 18) / 2 + 18;
    Prefs.EditMode = KIND_VERTEX;
    for (int32_t n = 0, k = 0; n < Lv().NumVertexes && k < 1000; n += Lv().NumVertexes / 1000, k++)
        SelectObject(&Ses().Selected, static_cast<int16_t>(n));
    Ses().Scale = 1.0f;
    Prefs.GridScale = 8;
    Ses().Edit.CurObject = Ses().Selected->objnum;
    SetViewOrigin(Lv().Vertexes[Ses().Edit.CurObject].x, Lv().Vertexes[Ses().Edit.CurObject].y);
    Scr.PointerX = Prefs.ScrCenterX;
    Scr.PointerY = static_cast<int16_t>(OriginRow());
    ToggleDrag(Ses());
    int moved = 0;
    for (auto _ : state) {
        Scr.PointerX = static_cast<int16_t>(Scr.PointerX == Prefs.ScrCenterX ? Prefs.ScrCenterX + 8 : Prefs.ScrCenterX);
        moved += DragStep(Ses());
    }
    state.counters["moves"] = moved;
}
BENCHMARK(BM_DragStep1000Vertices)->Unit(benchmark::kMicrosecond);

// A drag of every LineDef of E1M5 in LineDefs mode, each step as the loop
// runs it when the pointer moves: the step itself (DragStep), and then the
// redraw of the map with the selection highlighted (UpdateScreen).  Set
// against BM_DrawMapHeadless/1, the plain redraw in LineDefs mode.
void DragAllLineDefsBench(benchmark::State &state, bool redraw)
{
    if (!LoadE1M5() || !OpenScreen(false)) {
        state.SkipWithError("freedoom1.wad is not readable");
        return;
    }
    Prefs.EditMode = KIND_LINEDEF;
    FitView();
    for (int32_t n = 0; n < Lv().NumLineDefs; n++)
        SelectObject(&Ses().Selected, static_cast<int16_t>(n));
    // No grid: one of 8 at this scale would paint the map over with lines.
    Prefs.GridScale = 0;
    Ses().Edit.CurObject = Ses().Selected->objnum;
    const int16_t x = static_cast<int16_t>(MapToScreenX(Lv().Vertexes[Lv().LineDefs[Ses().Edit.CurObject].start].x));
    Scr.PointerX = x;
    Scr.PointerY = static_cast<int16_t>(MapToScreenY(Lv().Vertexes[Lv().LineDefs[Ses().Edit.CurObject].start].y));
    ToggleDrag(Ses());
    int moved = 0;
    for (auto _ : state) {
        // A pixel at this scale is some 9 map units.
        Scr.PointerX = static_cast<int16_t>(Scr.PointerX == x ? x + 1 : x);
        const Bool m = DragStep(Ses());
        moved += m;
        if (redraw && m)
            UpdateScreen(Ses(), 1, 0);
    }
    state.counters["moves"] = moved;
    state.counters["selected"] = Lv().NumLineDefs;
    TermGfx();
}
void BM_DragStepAllLineDefs(benchmark::State &state) { DragAllLineDefsBench(state, false); }
void BM_DragStepAllLineDefsWithRedraw(benchmark::State &state) { DragAllLineDefsBench(state, true); }
BENCHMARK(BM_DragStepAllLineDefs)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DragStepAllLineDefsWithRedraw)->Unit(benchmark::kMillisecond)->UseRealTime();

// The highlight of every Sector (1,037 on E1M5) or every LineDef (6,951)
// selected, drawn twice per iteration (on, then off again), as a redraw
// with that selection does.
void HighlightAllBench(benchmark::State &state, int16_t kind)
{
    if (!LoadE1M5() || !OpenScreen(false)) {
        state.SkipWithError("freedoom1.wad is not readable");
        return;
    }
    Prefs.EditMode = kind;
    FitView();
    DrawMap(Ses(), kind, 0, 0);
    const int32_t count = kind == KIND_SECTOR ? Lv().NumSectors : Lv().NumLineDefs;
    for (int32_t n = count - 1; n >= 0; n--)
        SelectObject(&Ses().Selected, static_cast<int16_t>(n));
    for (auto _ : state) {
        HighlightSelection(Ses(), kind, Ses().Selected);
        HighlightSelection(Ses(), kind, Ses().Selected);
    }
    state.counters["selected"] = count;
    TermGfx();
}
void BM_HighlightAllSectors(benchmark::State &state) { HighlightAllBench(state, KIND_SECTOR); }
void BM_HighlightAllLineDefs(benchmark::State &state) { HighlightAllBench(state, KIND_LINEDEF); }
BENCHMARK(BM_HighlightAllSectors)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_HighlightAllLineDefs)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
