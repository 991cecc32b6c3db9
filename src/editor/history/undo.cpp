// The history of level changes: the snapshot, the steps recorded as the
// differences between it and the arrays, and undo and redo, which swap a
// step's records with those in the arrays.
#include "editor/history/undo.h"

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "core/memory.h"
#include "editor/history/changes.h"
#include "editor/session/session.h"
#include "level/swapmem.h"

namespace {

// The arrays in the order of their lumps; steps and the snapshot index them so.
constexpr int ARRAYS = 5;
constexpr int THINGS = 0, LINEDEFS = 1, SIDEDEFS = 2, VERTEXES = 3, SECTORS = 4;
constexpr int16_t Kinds[ARRAYS] = {KIND_THING, KIND_LINEDEF, KIND_SIDEDEF, KIND_VERTEX, KIND_SECTOR};
constexpr std::size_t RecordSize[ARRAYS] = {sizeof(Thing), sizeof(LineDef), sizeof(SideDef), sizeof(Vertex),
                                            sizeof(Sector)};

constexpr std::size_t DEFAULT_LIMIT_MB = 64;

uint8_t *Data(int k)
{
    switch (k) {
    case THINGS: return reinterpret_cast<uint8_t *>(Lv().Things.data());
    case LINEDEFS: return reinterpret_cast<uint8_t *>(Lv().LineDefs.data());
    case SIDEDEFS: return reinterpret_cast<uint8_t *>(Lv().SideDefs.data());
    case VERTEXES: return reinterpret_cast<uint8_t *>(Lv().Vertexes.data());
    default: return reinterpret_cast<uint8_t *>(Lv().Sectors.data());
    }
}

int32_t Count(int k)
{
    const int16_t counts[ARRAYS] = {Lv().NumThings, Lv().NumLineDefs, Lv().NumSideDefs, Lv().NumVertexes, Lv().NumSectors};
    return counts[k] > 0 ? counts[k] : 0;
}

template <typename T>
void ResizeArray(LevelArray<T> &array, int16_t &count, int32_t n)
{
    array.Resize(static_cast<std::size_t>(n));
    count = static_cast<int16_t>(n);
}

// Gives array k n records (the first ones kept); the arrays may move.
void Resize(int k, int32_t n)
{
    switch (k) {
    case THINGS: ResizeArray(Lv().Things, Lv().NumThings, n); break;
    case LINEDEFS: ResizeArray(Lv().LineDefs, Lv().NumLineDefs, n); break;
    case SIDEDEFS: ResizeArray(Lv().SideDefs, Lv().NumSideDefs, n); break;
    case VERTEXES: ResizeArray(Lv().Vertexes, Lv().NumVertexes, n); break;
    default: ResizeArray(Lv().Sectors, Lv().NumSectors, n); break;
    }
}

// A run of records at `pos`: `here` of them are in the arrays now, `other`
// are held by the step.  Runs of one array either all keep the length
// (here == other) or there is a single run that changes it.
struct Hunk {
    int32_t pos, here, other;
};

struct Delta {
    int array;
    int32_t changed;  // records that differed (for the label)
    int32_t grown;    // records added (negative: removed) by the change
    std::vector<Hunk> hunks;
    std::vector<uint8_t> records;  // the `other` records of the runs, back to back
};

struct View {
    int16_t mode = KIND_VERTEX;
    int16_t cur = -1;
    std::vector<int16_t> selection;  // front first
};

struct Step {
    std::string label;
    std::vector<Delta> deltas;
    bool geometry = false;  // Vertices, LineDef ends or side references, or the counts of SideDefs or Sectors
    View before, after;
    std::size_t bytes = 0;
};

struct History {
    bool armed = false;
    std::vector<uint8_t> snapshot[ARRAYS];
    std::deque<Step> steps;
    int32_t pos = 0;          // steps[0 .. pos) are done
    int32_t savedPos = -1;    // where the level is as saved; -1: in no kept state
    bool savedMap = false;    // MadeMapChanges right after that save
    bool savePending = false;
    std::size_t bytes = 0;
    View before;              // of the change now open
    std::string undone;
};

History H;
uint32_t ChangeCount = 0;
std::size_t Limit = 0;
bool LimitSet = false;

volatile std::sig_atomic_t SnapshotBusy = 0;
volatile std::sig_atomic_t PendingSignal = 0;

// Marks the snapshot as being changed (for a signal handler that would
// write it), and raises a signal that arrived meanwhile once it is done.
struct SnapshotUpdate {
    SnapshotUpdate() { SnapshotBusy = 1; }
    ~SnapshotUpdate()
    {
        SnapshotBusy = 0;
        const int sig = PendingSignal;
        if (sig) {
            PendingSignal = 0;
            std::raise(sig);
        }
    }
};


View CurrentView()
{
    View v;
    v.mode = Prefs.EditMode;
    v.cur = Ses().Edit.CurObject;
    for (SelPtr s = Ses().Selected; s; s = s->next)
        v.selection.push_back(s->objnum);
    return v;
}

void RestoreView(const View &v)
{
    Prefs.EditMode = v.mode;
    ForgetSelection(&Ses().Selected);
    for (auto n = v.selection.rbegin(); n != v.selection.rend(); ++n)
        SelectObject(&Ses().Selected, *n);
    Ses().Edit.CurObject = v.cur;
    DropVanishedObjects();
    if (Ses().Edit.CurObject < 0 && Ses().Selected)
        Ses().Edit.CurObject = Ses().Selected->objnum;
    Ses().Edit.OldObject = -1;
    Ses().Edit.WaitObject = -1;
}

std::size_t StepBytes(const Step &s)
{
    std::size_t n = sizeof(Step) + s.label.capacity() +
                    (s.before.selection.capacity() + s.after.selection.capacity()) * sizeof(int16_t);
    for (const Delta &d : s.deltas)
        n += sizeof(Delta) + d.hunks.capacity() * sizeof(Hunk) + d.records.capacity();
    return n;
}

bool LineDefGeometryDiffers(const uint8_t *a, const uint8_t *b)
{
    LineDef x, y;
    std::memcpy(&x, a, sizeof x);
    std::memcpy(&y, b, sizeof y);
    return x.start != y.start || x.end != y.end || x.sidedef1 != y.sidedef1 || x.sidedef2 != y.sidedef2;
}

// The first record at or after i (below n) where a and b differ; n if none.
// Blocks of records are compared at once first.
int32_t NextDifference(const uint8_t *a, const uint8_t *b, int32_t i, int32_t n, std::size_t r)
{
    constexpr int32_t BLOCK = 64;
    while (i < n) {
        const int32_t m = std::min(BLOCK, n - i);
        if (std::memcmp(a + i * r, b + i * r, m * r) != 0)
            break;
        i += m;
    }
    while (i < n && std::memcmp(a + i * r, b + i * r, r) == 0)
        i++;
    return i;
}

// Compares array k with its snapshot: what changed goes into a delta of
// step (the snapshot's records), and the snapshot takes the array's.
void Diff(int k, Step *step)
{
    std::vector<uint8_t> &snap = H.snapshot[k];
    const std::size_t r = RecordSize[k];
    const int32_t n0 = static_cast<int32_t>(snap.size() / r), n1 = Count(k);
    const uint8_t *b = Data(k);
    Delta d{k, 0, n1 - n0, {}, {}};
    if (n0 == n1) {
        if (n0 == 0 || std::memcmp(snap.data(), b, n0 * r) == 0)
            return;
        // Runs of changed records; equal records between two changes are
        // taken into the run when that is cheaper than a new run.
        const int32_t gap = std::max<int32_t>(1, static_cast<int32_t>(sizeof(Hunk) / r));
        int32_t i = NextDifference(snap.data(), b, 0, n0, r);
        while (i < n0) {
            const int32_t start = i;
            int32_t end = i + 1;
            d.changed++;
            for (int32_t j = end; j < n0 && j - end <= gap; j++)
                if (std::memcmp(snap.data() + j * r, b + j * r, r) != 0) {
                    end = j + 1;
                    d.changed++;
                }
            const int32_t len = end - start;
            if (k == LINEDEFS)
                for (int32_t j = start; j < end && !step->geometry; j++)
                    step->geometry = LineDefGeometryDiffers(snap.data() + j * r, b + j * r);
            d.hunks.push_back({start, len, len});
            d.records.insert(d.records.end(), snap.begin() + start * r, snap.begin() + end * r);
            std::memcpy(snap.data() + start * r, b + start * r, len * r);
            i = NextDifference(snap.data(), b, end, n0, r);
        }
    } else {
        const int32_t common = std::min(n0, n1);
        int32_t p = 0;
        if (common > 0) {
            const auto m = std::mismatch(snap.begin(), snap.begin() + common * r, b);
            p = static_cast<int32_t>((m.first - snap.begin()) / static_cast<std::ptrdiff_t>(r));
        }
        int32_t s = 0;
        if (common - p > 0) {
            auto ra = snap.rbegin();
            const std::reverse_iterator<const uint8_t *> rb(b + n1 * r);
            const auto m = std::mismatch(ra, ra + (common - p) * r, rb);
            s = static_cast<int32_t>((m.first - ra) / static_cast<std::ptrdiff_t>(r));
        }
        const int32_t other = n0 - p - s, here = n1 - p - s;
        d.changed = std::max(other, here);
        d.hunks.push_back({p, here, other});
        d.records.assign(snap.begin() + p * r, snap.begin() + (p + other) * r);
        snap.erase(snap.begin() + p * r, snap.begin() + (p + other) * r);
        snap.insert(snap.begin() + p * r, b + p * r, b + (p + here) * r);
        step->geometry = step->geometry || k != THINGS;
    }
    if (k == VERTEXES)
        step->geometry = true;
    d.hunks.shrink_to_fit();
    d.records.shrink_to_fit();
    step->deltas.push_back(std::move(d));
}

// Swaps a delta's records with those in the arrays (and brings the
// snapshot along): the array takes the state the delta held.
void Apply(Delta &d)
{
    const int k = d.array;
    const std::size_t r = RecordSize[k];
    std::vector<uint8_t> &snap = H.snapshot[k];
    if (d.hunks.size() == 1 && d.hunks[0].here != d.hunks[0].other) {
        Hunk &h = d.hunks[0];
        const int32_t n = Count(k), m = n - h.here + h.other;
        std::vector<uint8_t> replaced;
        if (h.here > 0)
            replaced.assign(Data(k) + h.pos * r, Data(k) + (h.pos + h.here) * r);
        const std::size_t tail = static_cast<std::size_t>(n - h.pos - h.here) * r;
        if (m > n)
            Resize(k, m);
        uint8_t *a = Data(k);
        if (tail > 0)
            std::memmove(a + (h.pos + h.other) * r, a + (h.pos + h.here) * r, tail);
        if (m < n)
            Resize(k, m);
        a = Data(k);
        if (h.other > 0)
            std::memcpy(a + h.pos * r, d.records.data(), h.other * r);
        snap.erase(snap.begin() + h.pos * r, snap.begin() + (h.pos + h.here) * r);
        snap.insert(snap.begin() + h.pos * r, d.records.begin(), d.records.end());
        d.records = std::move(replaced);
        std::swap(h.here, h.other);
        d.grown = -d.grown;
        return;
    }
    uint8_t *a = Data(k);
    std::size_t off = 0;
    for (const Hunk &h : d.hunks) {
        const std::size_t size = h.here * r;
        std::swap_ranges(a + h.pos * r, a + h.pos * r + size, d.records.data() + off);
        std::memcpy(snap.data() + h.pos * r, a + h.pos * r, size);
        off += size;
    }
}

// A label from what a step did, for changes that were given none: the
// objects added or removed, else changed, of the first kind in the order
// Things, Vertices, LineDefs, Sectors, SideDefs that has any.
std::string MadeLabel(const Step &s)
{
    static const int order[] = {THINGS, VERTEXES, LINEDEFS, SECTORS, SIDEDEFS};
    for (bool counts : {true, false})
        for (int k : order)
            for (const Delta &d : s.deltas)
                if (d.array == k && (counts ? d.grown != 0 : d.changed > 0)) {
                    const int32_t n = counts ? std::abs(d.grown) : d.changed;
                    char text[80];
                    std::snprintf(text, sizeof text, "%s %d %s", counts ? (d.grown > 0 ? "add" : "delete") : "change",
                                  n, KindWord(Kinds[k], n));
                    return text;
                }
    return "change";
}

// Drops the oldest steps until the history fits its bound.
void Trim()
{
    const std::size_t limit = UndoMemoryLimit();
    while (!H.steps.empty() && H.bytes > limit) {
        if (H.pos == 0) {
            // Everything is undone: the last redo goes first.
            H.bytes -= H.steps.back().bytes;
            H.steps.pop_back();
            if (H.savedPos > static_cast<int32_t>(H.steps.size()))
                H.savedPos = -1;
            continue;
        }
        H.bytes -= H.steps.front().bytes;
        H.steps.pop_front();
        H.pos--;
        H.savedPos = H.savedPos > 0 ? H.savedPos - 1 : -1;
    }
}

// The change flags after undo or redo brought the level to position q:
// unchanged only where it was saved; the geometry changed when a step
// between there and q changed it (or it was not rebuilt by that save).
void SetFlags(const Step &moved)
{
    const int32_t q = H.pos;
    if (H.savedPos < 0) {
        Lv().MadeChanges = 1;
        if (moved.geometry)
            Lv().MadeMapChanges = 1;
        return;
    }
    Lv().MadeChanges = q == H.savedPos ? 0 : 1;
    bool geometry = H.savedMap;
    for (int32_t i = std::min(q, H.savedPos); i < std::max(q, H.savedPos); i++)
        geometry = geometry || H.steps[static_cast<std::size_t>(i)].geometry;
    Lv().MadeMapChanges = geometry ? 1 : 0;
}

} // namespace

void ResetUndoHistory()
{
    SnapshotUpdate update;
    H = History();
}

void UndoBeginChange()
{
    if (!H.armed) {
        SnapshotUpdate update;
        for (int k = 0; k < ARRAYS; k++)
            H.snapshot[k].assign(Data(k), Data(k) + Count(k) * RecordSize[k]);
        H.armed = true;
        H.savedPos = Lv().MadeChanges ? -1 : 0;
        H.savedMap = Lv().MadeMapChanges != 0;
    }
    H.before = CurrentView();
}

Bool UndoEndChange(const char *label)
{
    if (!H.armed)
        return 0;
    Step step;
    {
        SnapshotUpdate update;
        for (int k = 0; k < ARRAYS; k++)
            Diff(k, &step);
    }
    const bool saved = H.savePending;
    H.savePending = false;
    if (step.deltas.empty()) {
        if (saved) {
            H.savedPos = H.pos;
            H.savedMap = Lv().MadeMapChanges != 0;
        }
        return 0;
    }
    ChangeCount++;
    step.label = label && *label ? label : MadeLabel(step);
    step.before = std::move(H.before);
    step.after = CurrentView();
    H.before = step.after;
    if (!saved) {
        Lv().MadeChanges = 1;
        if (step.geometry)
            Lv().MadeMapChanges = 1;
    }
    // Steps that could have been redone are gone now.
    while (static_cast<int32_t>(H.steps.size()) > H.pos) {
        H.bytes -= H.steps.back().bytes;
        H.steps.pop_back();
    }
    if (H.savedPos > H.pos)
        H.savedPos = -1;
    step.bytes = StepBytes(step);
    H.bytes += step.bytes;
    H.steps.push_back(std::move(step));
    H.pos++;
    if (saved) {
        H.savedPos = H.pos;
        H.savedMap = Lv().MadeMapChanges != 0;
    }
    Trim();
    return 1;
}

void UndoNoteSave()
{
    if (LevelChangeOpen()) {
        H.savePending = true;
    } else if (H.armed) {
        H.savedPos = H.pos;
        H.savedMap = Lv().MadeMapChanges != 0;
    }
}

namespace {

Bool Move(bool back)
{
    if (!H.armed || (back ? H.pos == 0 : H.pos >= static_cast<int32_t>(H.steps.size())))
        return 0;
    Step &s = H.steps[static_cast<std::size_t>(back ? H.pos - 1 : H.pos)];
    {
        SnapshotUpdate update;
        for (Delta &d : s.deltas)
            Apply(d);
    }
    H.bytes -= s.bytes;
    s.bytes = StepBytes(s);
    H.bytes += s.bytes;
    H.pos += back ? -1 : 1;
    ChangeCount++;
    H.undone = s.label;
    SetFlags(s);
    RestoreView(back ? s.before : s.after);
    H.before = CurrentView();
    return 1;
}

} // namespace

Bool UndoStep() { return Move(true); }
Bool RedoStep() { return Move(false); }
const char *UndoneLabel() { return H.undone.c_str(); }

int32_t UndoSteps() { return static_cast<int32_t>(H.steps.size()); }
int32_t UndoPosition() { return H.pos; }
std::size_t UndoHistoryBytes() { return H.bytes; }

std::size_t UndoMemoryLimit()
{
    if (!LimitSet) {
        LimitSet = true;
        Limit = DEFAULT_LIMIT_MB << 20;
        if (const char *mb = std::getenv("ZOVEK_UNDO_MB"); mb && *mb) {
            char *end = nullptr;
            const double v = std::strtod(mb, &end);
            if (end != mb && *end == '\0' && v >= 0 && v < 1e6)
                Limit = static_cast<std::size_t>(v * 1048576.0);
        }
    }
    return Limit;
}

void SetUndoMemoryLimit(std::size_t bytes)
{
    LimitSet = true;
    Limit = bytes;
    Trim();
}

uint32_t LevelChangeCount() { return ChangeCount; }

int UndoSnapshotArrays(LevelArrayData arrays[5])
{
    if (SnapshotBusy)
        return -1;
    if (!H.armed)
        return 0;
    for (int k = 0; k < ARRAYS; k++) {
        arrays[k].block = H.snapshot[k].empty() ? nullptr : H.snapshot[k].data();
        arrays[k].file = nullptr;
        arrays[k].count = static_cast<int32_t>(H.snapshot[k].size() / RecordSize[k]);
    }
    return 1;
}

void UndoRaiseAfterUpdate(int sig) { PendingSignal = sig; }
