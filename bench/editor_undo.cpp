// The undo history on the largest level of freedoom1.wad (E1M5: 6,951
// LineDefs): what every command pays at the end of its level change when it
// changed nothing (the arrays compared with the snapshot); recording a step
// of one moved Vertex and of every Vertex moved; and undoing and redoing
// each.  The memory a step takes is reported as "bytes".  (A redraw of the
// whole map is bench_editor_view's BM_DrawMapHeadless.)
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "editor/history/undo.h"
#include "editor/session/changes.h"
#include "editor/session/session.h"
#include "level/levels.h"
#include "wad/wads.h"

#include "freedoom_e1m5.h"

namespace {

// A fresh history whose snapshot is the level as it is.
bool Fresh(benchmark::State &state)
{
    if (!LoadE1M5()) {
        state.SkipWithError("freedoom1.wad is not readable");
        return false;
    }
    Ses().history.Reset();
    Prefs.EditMode = KIND_VERTEX;
    BeginLevelChange();
    EndLevelChange();
    return true;
}

void MoveVertices(int32_t count, int16_t dx)
{
    Vertex *vertexes = Lv().Vertexes.data();
    for (int32_t n = 0; n < count; n++)
        vertexes[n].x = static_cast<int16_t>(vertexes[n].x + dx);
}

void BM_EndOfAChangeThatChangedNothing(benchmark::State &state)
{
    if (!Fresh(state))
        return;
    for (auto _ : state) {
        BeginLevelChange();
        EndLevelChange();
    }
    state.counters["steps"] = Ses().history.Steps();
}
BENCHMARK(BM_EndOfAChangeThatChangedNothing)->Unit(benchmark::kMicrosecond);

// Records a step moving `count` Vertices (1, or all of them), back and forth.
void RecordBench(benchmark::State &state, int32_t count)
{
    if (!Fresh(state))
        return;
    int16_t dx = 8;
    for (auto _ : state) {
        BeginLevelChange();
        MoveVertices(count, dx);
        EndLevelChange();
        dx = static_cast<int16_t>(-dx);
    }
    state.counters["bytes"] = static_cast<double>(Ses().history.Bytes()) / Ses().history.Steps();
    Ses().history.Reset();
}
void BM_RecordOneVertexMoved(benchmark::State &state) { RecordBench(state, 1); }
void BM_RecordEveryVertexMoved(benchmark::State &state) { RecordBench(state, Lv().NumVertexes); }
BENCHMARK(BM_RecordOneVertexMoved)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RecordEveryVertexMoved)->Unit(benchmark::kMicrosecond);

// One undo or one redo (they alternate) of a step moving `count` Vertices.
void UndoRedoBench(benchmark::State &state, int32_t count)
{
    if (!Fresh(state))
        return;
    BeginLevelChange();
    MoveVertices(count, 8);
    EndLevelChange();
    const double bytes = static_cast<double>(Ses().history.Bytes());
    bool undo = true;
    HistoryView view;
    for (auto _ : state) {
        benchmark::DoNotOptimize(undo ? Ses().history.Undo(Lv(), &view) : Ses().history.Redo(Lv(), &view));
        undo = !undo;
    }
    state.counters["bytes"] = bytes;
    state.counters["vertices"] = count;
    Ses().history.Reset();
}
void BM_UndoRedoOneVertexMoved(benchmark::State &state) { UndoRedoBench(state, 1); }
void BM_UndoRedoEveryVertexMoved(benchmark::State &state) { UndoRedoBench(state, Lv().NumVertexes); }
BENCHMARK(BM_UndoRedoOneVertexMoved)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_UndoRedoEveryVertexMoved)->Unit(benchmark::kMicrosecond);

// A Thing deleted from the middle and put back: the arrays change length.
void BM_UndoRedoThingDeleted(benchmark::State &state)
{
    if (!Fresh(state))
        return;
    BeginLevelChange();
    for (int32_t n = Lv().NumThings / 2; n + 1 < Lv().NumThings; n++)
        Lv().Things[n] = Lv().Things[n + 1];
    Lv().NumThings--;
    EndLevelChange();
    const double bytes = static_cast<double>(Ses().history.Bytes());
    bool undo = true;
    HistoryView view;
    for (auto _ : state) {
        benchmark::DoNotOptimize(undo ? Ses().history.Undo(Lv(), &view) : Ses().history.Redo(Lv(), &view));
        undo = !undo;
    }
    state.counters["bytes"] = bytes;
    Ses().history.Reset();
}
BENCHMARK(BM_UndoRedoThingDeleted)->Unit(benchmark::kMicrosecond);

} // namespace
