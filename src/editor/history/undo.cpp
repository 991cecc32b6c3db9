// The history of level changes: the snapshot, the steps recorded as the
// differences between it and the arrays, undo and redo, which swap a step's
// records with those in the arrays, and the save mark.
#include "editor/history/undo.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <string>
#include <utility>

#include "core/memory.h"
#include "editor/ops/kind_word.h"
#include "level/swapmem.h"

namespace {

// The arrays in the order of their lumps; steps and the snapshot index them so.
constexpr int ARRAYS = 5;
constexpr int THINGS = 0, LINEDEFS = 1, SIDEDEFS = 2, VERTEXES = 3, SECTORS = 4;
constexpr int16_t Kinds[ARRAYS] = {KIND_THING, KIND_LINEDEF, KIND_SIDEDEF, KIND_VERTEX, KIND_SECTOR};
constexpr std::size_t RecordSize[ARRAYS] = {sizeof(Thing), sizeof(LineDef), sizeof(SideDef), sizeof(Vertex),
                                            sizeof(Sector)};

constexpr std::size_t DEFAULT_LIMIT_MB = 64;

const uint8_t *Data(const Level &level, int k)
{
    switch (k) {
    case THINGS: return reinterpret_cast<const uint8_t *>(level.Things.data());
    case LINEDEFS: return reinterpret_cast<const uint8_t *>(level.LineDefs.data());
    case SIDEDEFS: return reinterpret_cast<const uint8_t *>(level.SideDefs.data());
    case VERTEXES: return reinterpret_cast<const uint8_t *>(level.Vertexes.data());
    default: return reinterpret_cast<const uint8_t *>(level.Sectors.data());
    }
}

uint8_t *Data(Level &level, int k)
{
    return const_cast<uint8_t *>(Data(static_cast<const Level &>(level), k));
}

int32_t Count(const Level &level, int k)
{
    const int16_t counts[ARRAYS] = {level.NumThings, level.NumLineDefs, level.NumSideDefs, level.NumVertexes,
                                    level.NumSectors};
    return counts[k] > 0 ? counts[k] : 0;
}

template <typename T>
void ResizeArray(LevelArray<T> &array, int16_t &count, int32_t n)
{
    array.Resize(static_cast<std::size_t>(n));
    count = static_cast<int16_t>(n);
}

// Gives array k n records (the first ones kept); the arrays may move.
void Resize(Level &level, int k, int32_t n)
{
    switch (k) {
    case THINGS: ResizeArray(level.Things, level.NumThings, n); break;
    case LINEDEFS: ResizeArray(level.LineDefs, level.NumLineDefs, n); break;
    case SIDEDEFS: ResizeArray(level.SideDefs, level.NumSideDefs, n); break;
    case VERTEXES: ResizeArray(level.Vertexes, level.NumVertexes, n); break;
    default: ResizeArray(level.Sectors, level.NumSectors, n); break;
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

struct Step {
    std::string label;
    std::vector<Delta> deltas;
    bool geometry = false;  // Vertices, LineDef ends or side references, or the counts of SideDefs or Sectors
    HistoryView before, after;
    std::size_t bytes = 0;
};

std::size_t LimitFromEnvironment()
{
    std::size_t limit = DEFAULT_LIMIT_MB << 20;
    if (const char *mb = std::getenv("ZOVEK_UNDO_MB"); mb && *mb) {
        char *end = nullptr;
        const double v = std::strtod(mb, &end);
        if (end != mb && *end == '\0' && v >= 0 && v < 1e6)
            limit = static_cast<std::size_t>(v * 1048576.0);
    }
    return limit;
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

// Compares array k of the level with its snapshot: what changed goes into a
// delta of step (the snapshot's records), and the snapshot takes the
// array's.
void Diff(const Level &level, int k, std::vector<uint8_t> &snap, Step *step)
{
    const std::size_t r = RecordSize[k];
    const int32_t n0 = static_cast<int32_t>(snap.size() / r), n1 = Count(level, k);
    const uint8_t *b = Data(level, k);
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

// Swaps a delta's records with those in the level's arrays (and brings the
// snapshot along): the array takes the state the delta held.
void Apply(Level &level, Delta &d, std::vector<uint8_t> &snap)
{
    const int k = d.array;
    const std::size_t r = RecordSize[k];
    if (d.hunks.size() == 1 && d.hunks[0].here != d.hunks[0].other) {
        Hunk &h = d.hunks[0];
        const int32_t n = Count(level, k), m = n - h.here + h.other;
        std::vector<uint8_t> replaced;
        if (h.here > 0)
            replaced.assign(Data(level, k) + h.pos * r, Data(level, k) + (h.pos + h.here) * r);
        const std::size_t tail = static_cast<std::size_t>(n - h.pos - h.here) * r;
        if (m > n)
            Resize(level, k, m);
        uint8_t *a = Data(level, k);
        if (tail > 0)
            std::memmove(a + (h.pos + h.other) * r, a + (h.pos + h.here) * r, tail);
        if (m < n)
            Resize(level, k, m);
        a = Data(level, k);
        if (h.other > 0)
            std::memcpy(a + h.pos * r, d.records.data(), h.other * r);
        snap.erase(snap.begin() + h.pos * r, snap.begin() + (h.pos + h.here) * r);
        snap.insert(snap.begin() + h.pos * r, d.records.begin(), d.records.end());
        d.records = std::move(replaced);
        std::swap(h.here, h.other);
        d.grown = -d.grown;
        return;
    }
    uint8_t *a = Data(level, k);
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
    static constexpr int order[] = {THINGS, VERTEXES, LINEDEFS, SECTORS, SIDEDEFS};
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

} // namespace

struct History::State {
    bool armed = false;  // the snapshot is taken
    std::vector<uint8_t> snapshot[ARRAYS];
    std::deque<Step> steps;
    int32_t pos = 0;           // steps[0 .. pos) are done
    int32_t savedPos = 0;      // the save mark; -1: in no kept state
    bool savedMap = false;     // the file's nodes do not fit the level at the save mark
    bool lostMap = false;      // with no save mark: the geometry differs from the file's
    bool counted = false;      // counted as changed without a step
    std::size_t bytes = 0;
    std::size_t limit = LimitFromEnvironment();
    uint32_t changeCount = 0;
    bool open = false;         // a change is open
    char label[80] = "";
    HistoryView before;        // of the change now open
    std::string undone;
    std::vector<std::pair<Listener, void *>> listeners;
};

// Marks the snapshot as being changed (for a signal handler that would
// write it), and raises a signal that arrived meanwhile once it is done.
class History::Updating {
public:
    explicit Updating(History &h) : h_(h) { h_.snapshotBusy_ = 1; }
    ~Updating()
    {
        h_.snapshotBusy_ = 0;
        const int sig = h_.pendingSignal_;
        if (sig) {
            h_.pendingSignal_ = 0;
            std::raise(sig);
        }
    }
    Updating(const Updating &) = delete;
    Updating &operator=(const Updating &) = delete;

private:
    History &h_;
};

History::History() : s_(std::make_unique<State>()) {}

History::~History() = default;

void History::Reset(bool modified, bool geometry)
{
    Updating update(*this);
    State fresh;
    fresh.limit = s_->limit;
    fresh.changeCount = s_->changeCount;
    fresh.listeners = std::move(s_->listeners);
    fresh.savedPos = modified ? -1 : 0;
    fresh.savedMap = geometry;
    fresh.lostMap = geometry;
    *s_ = std::move(fresh);
}

void History::Open(const Level &level, HistoryView before)
{
    State &h = *s_;
    if (!h.armed) {
        Updating update(*this);
        for (int k = 0; k < ARRAYS; k++)
            h.snapshot[k].assign(Data(level, k), Data(level, k) + Count(level, k) * RecordSize[k]);
        h.armed = true;
    }
    h.open = true;
    h.label[0] = '\0';
    h.before = std::move(before);
}

void History::SetLabel(const char *label)
{
    std::snprintf(s_->label, sizeof s_->label, "%s", label ? label : "");
}

bool History::IsOpen() const { return s_->open; }

const char *History::Label() const { return s_->label; }

void History::SetViewBefore(HistoryView before) { s_->before = std::move(before); }

bool History::End(const Level &level, HistoryView after)
{
    State &h = *s_;
    if (!h.open)
        return false;
    h.open = false;
    Step step;
    {
        Updating update(*this);
        for (int k = 0; k < ARRAYS; k++)
            Diff(level, k, h.snapshot[k], &step);
    }
    if (step.deltas.empty())
        return false;
    h.changeCount++;
    step.label = h.label[0] ? h.label : MadeLabel(step);
    step.before = std::move(h.before);
    step.after = std::move(after);
    h.before = step.after;
    // Steps that could have been redone are gone now, and with them a save
    // mark among them.
    if (h.savedPos > h.pos)
        LoseSaveMark();
    while (static_cast<int32_t>(h.steps.size()) > h.pos) {
        h.bytes -= h.steps.back().bytes;
        h.steps.pop_back();
    }
    if (h.savedPos < 0 && step.geometry)
        h.lostMap = true;
    step.bytes = StepBytes(step);
    h.bytes += step.bytes;
    h.steps.push_back(std::move(step));
    h.pos++;
    Trim();
    Tell(HistoryEvent::Changed);
    return true;
}

void History::MarkSaved(bool nodesStale)
{
    State &h = *s_;
    h.counted = false;
    h.savedMap = nodesStale;
    h.lostMap = false;
    h.savedPos = h.pos;
    Tell(HistoryEvent::Saved);
}

void History::CountAsChanged()
{
    s_->counted = true;
    Tell(HistoryEvent::Changed);
}

bool History::Modified() const
{
    const State &h = *s_;
    return h.counted || h.savedPos != h.pos;
}

bool History::GeometryModified() const
{
    const State &h = *s_;
    if (h.savedPos < 0)
        return h.lostMap;
    bool geometry = h.savedMap;
    for (int32_t i = std::min(h.pos, h.savedPos); i < std::max(h.pos, h.savedPos) && !geometry; i++)
        geometry = h.steps[static_cast<std::size_t>(i)].geometry;
    return geometry;
}

void History::LoseSaveMark()
{
    s_->lostMap = GeometryModified();
    s_->savedPos = -1;
}

// Drops the oldest steps until the history fits its bound.
void History::Trim()
{
    State &h = *s_;
    while (!h.steps.empty() && h.bytes > h.limit) {
        if (h.pos == 0) {
            // Everything is undone: the last redo goes first.
            if (h.savedPos >= static_cast<int32_t>(h.steps.size()))
                LoseSaveMark();
            h.bytes -= h.steps.back().bytes;
            h.steps.pop_back();
            continue;
        }
        if (h.savedPos == 0)
            LoseSaveMark();
        h.bytes -= h.steps.front().bytes;
        h.steps.pop_front();
        h.pos--;
        if (h.savedPos > 0)
            h.savedPos--;
    }
}

bool History::Move(Level &level, bool back, HistoryView *view)
{
    State &h = *s_;
    if (!h.armed || (back ? h.pos == 0 : h.pos >= static_cast<int32_t>(h.steps.size())))
        return false;
    Step &s = h.steps[static_cast<std::size_t>(back ? h.pos - 1 : h.pos)];
    {
        Updating update(*this);
        for (Delta &d : s.deltas)
            Apply(level, d, h.snapshot[d.array]);
    }
    h.bytes -= s.bytes;
    s.bytes = StepBytes(s);
    h.bytes += s.bytes;
    h.pos += back ? -1 : 1;
    h.changeCount++;
    h.undone = s.label;
    h.counted = false;
    if (h.savedPos < 0 && s.geometry)
        h.lostMap = true;
    *view = back ? s.before : s.after;
    Tell(HistoryEvent::Changed);
    return true;
}

bool History::Undo(Level &level, HistoryView *view) { return Move(level, true, view); }
bool History::Redo(Level &level, HistoryView *view) { return Move(level, false, view); }
const char *History::UndoneLabel() const { return s_->undone.c_str(); }

int32_t History::Steps() const { return static_cast<int32_t>(s_->steps.size()); }
int32_t History::Position() const { return s_->pos; }
std::size_t History::Bytes() const { return s_->bytes; }
std::size_t History::MemoryLimit() const { return s_->limit; }

void History::SetMemoryLimit(std::size_t bytes)
{
    s_->limit = bytes;
    Trim();
}

uint32_t History::ChangeCount() const { return s_->changeCount; }

void History::Listen(Listener listener, void *who)
{
    for (const auto &l : s_->listeners)
        if (l.first == listener && l.second == who)
            return;
    s_->listeners.emplace_back(listener, who);
}

void History::StopListening(Listener listener, void *who)
{
    auto &ls = s_->listeners;
    ls.erase(std::remove(ls.begin(), ls.end(), std::make_pair(listener, who)), ls.end());
}

void History::Tell(HistoryEvent event)
{
    // A listener may stop listening meanwhile: a copy is walked.
    const auto listeners = s_->listeners;
    for (const auto &l : listeners)
        l.first(l.second, event);
}

int History::SnapshotArrays(LevelArrayData arrays[5]) const
{
    if (snapshotBusy_)
        return -1;
    if (!s_->armed)
        return 0;
    for (int k = 0; k < ARRAYS; k++) {
        arrays[k].block = s_->snapshot[k].empty() ? nullptr : s_->snapshot[k].data();
        arrays[k].file = nullptr;
        arrays[k].count = static_cast<int32_t>(s_->snapshot[k].size() / RecordSize[k]);
    }
    return 1;
}

void History::RaiseAfterUpdate(int sig) { pendingSignal_ = sig; }
