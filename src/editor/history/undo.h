// The history of level changes, for undo and redo, and whether the level
// is modified.  The door of level changes (changes.h) drives it.
//
// It keeps a copy of the five level arrays as they were when the last level
// change ended (the snapshot).  When a change ends, the arrays are compared
// with the snapshot, and what differs becomes one step: for each array that
// changed, the records the change replaced -- the changed records alone
// when the array kept its length, else the middle left between the longest
// common beginning and end.  A step holds the records of the state that is
// not in the arrays: undoing swaps them in, and the records they replace
// take their place for the redo.  So a change of a few records costs a few
// records, and a change of every Vertex about one copy of the Vertices.
//
// Each step also holds the edit mode, the selection and the current object
// before and after it, which undo and redo bring back.  The history's memory
// is bounded (ZOVEK_UNDO_MB, default 64 MB): when a new step passes the
// bound, the oldest steps go.
//
// A save puts the save mark at the present step: the level is modified
// while it is elsewhere (undoing back to it makes the level unmodified
// again), and its geometry is modified when a step between the two changed
// the geometry.  When the steps around the mark are dropped (past the bound,
// or a new step after undo), the level stays modified until the next save.
#pragma once

#include <csignal>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "level/levels.h"

// What undo and redo bring back besides the arrays: the edit mode, the
// current object and the selection (front first).
struct HistoryView {
    int16_t mode = KIND_VERTEX;
    int16_t cur = -1;
    std::vector<int16_t> selection;
};

// What the history tells its listeners.
enum class HistoryEvent {
    Changed,  // a step was recorded, undone or redone (or the level counted as changed)
    Saved,    // a save wrote the level
};

class History {
public:
    using Listener = void (*)(void *who, HistoryEvent event);

    History();
    ~History();
    History(const History &) = delete;
    History &operator=(const History &) = delete;

    // Forgets the steps and the snapshot: a new edit starts.  modified: the
    // level in memory is not what its file holds (a recovered level);
    // geometry: nor are its nodes (a new level, or a recovered one whose
    // geometry differs).
    void Reset(bool modified = false, bool geometry = false);

    // The door: a change opens, gets its label (what it did, e.g. "move 12
    // Vertices"; cut to 79 characters) and ends.  Opening takes the snapshot
    // the first time and notes the view before the change; ending records a
    // step when the arrays differ from the snapshot (labelled from what
    // changed when the label is empty), drops the steps that could have been
    // redone and brings the snapshot up to date.  End is true when a step
    // was recorded; it does nothing when no change is open.
    void Open(const Level &level, HistoryView before);
    void SetLabel(const char *label);
    bool End(const Level &level, HistoryView after);
    bool IsOpen() const;
    // The label of the change now open, or of the last one ended ("" if none).
    const char *Label() const;

    // A save wrote the level: the present step is what the file holds (a
    // change open meanwhile is to be ended first, or what it did counts as
    // after the save).  nodesStale: the file's nodes do not fit it (they
    // were not rebuilt although the geometry changed).
    void MarkSaved(bool nodesStale);
    // The level counts as changed although its arrays did not change (a
    // panel edit whose dialog was cancelled), until the next save, undo or redo.
    void CountAsChanged();
    // Modified since the save mark; its geometry too (the nodes must be
    // built again).
    bool Modified() const;
    bool GeometryModified() const;

    // Undoes the last step, or redoes the step undone last: the arrays and
    // *view (what to bring back).  No change may be open with changes of its
    // own (the door records it first).  False when there is nothing to undo
    // or redo.
    bool Undo(Level &level, HistoryView *view);
    bool Redo(Level &level, HistoryView *view);
    // The label of the step undone or redone last ("" before any).
    const char *UndoneLabel() const;
    // The view before the change now open is the present one again (after
    // undo or redo brought the view back).
    void SetViewBefore(HistoryView before);

    // Steps kept, how many of them are done (the rest can be redone), and
    // the memory they take (records, lists and labels).
    int32_t Steps() const;
    int32_t Position() const;
    std::size_t Bytes() const;
    // The bound of the history's memory in bytes (0: no history).
    std::size_t MemoryLimit() const;
    void SetMemoryLimit(std::size_t bytes);
    // Counts every recorded, undone and redone step (for the autosave, which
    // writes the level only when the count moved).
    uint32_t ChangeCount() const;

    // Who hears of changes and saves (one call per event; the same listener
    // with the same `who` is added once).
    void Listen(Listener listener, void *who);
    void StopListening(Listener listener, void *who);

    // For a signal handler: where the snapshot's records lie (Things,
    // LineDefs, SideDefs, Vertices, Sectors).  1: in arrays[]; 0: there is
    // no snapshot (no change has opened since the edit began); -1: the
    // snapshot is being updated -- then RaiseAfterUpdate(sig) raises the
    // signal again as soon as the update is done.
    int SnapshotArrays(LevelArrayData arrays[5]) const;
    void RaiseAfterUpdate(int sig);

private:
    struct State;
    class Updating;
    void Tell(HistoryEvent event);
    bool Move(Level &level, bool back, HistoryView *view);
    void Trim();
    void LoseSaveMark();

    std::unique_ptr<State> s_;
    volatile std::sig_atomic_t snapshotBusy_ = 0;
    volatile std::sig_atomic_t pendingSignal_ = 0;
};
