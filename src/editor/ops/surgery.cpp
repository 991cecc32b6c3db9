// Vertex, LineDef and Sector surgery.

#include "editor/ops/surgery.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <tuple>
#include <utility>
#include <vector>

#include "core/memory.h"
#include "editor/ops/objects.h"
#include "level/level_refs.h"
#include "level/swapmem.h"

namespace {

// Message lines are formatted into buffers of this size.
constexpr size_t MSG = 80;

// Shrinks a level array back to `count` records (objects appended since).
template <typename T>
void TruncateRecords(LevelArray<T> &array, int16_t &count, int16_t keep)
{
    // No record was appended since keep was taken, so the array is left alone; otherwise the count
    // and the array's size are both set to keep, which drops the records past it.
    if (count == keep)
        return;
    count = keep;
    array.Resize(static_cast<size_t>(keep));
}

// Positions of the map with the lowest two Vertex numbers at each: an open
// addressing table sized for the positions it is given.
class PositionIndex {
public:
    // The two lowest Vertex numbers found at one position, -1 until found; the caller fills them
    // in a pass over the Vertices in increasing order, so first is below second once both are set.
    struct Lowest {
        int16_t first = -1, second = -1;
    };
    // Empties the table, with room for `positions` positions.
    void Clear(int32_t positions)
    {
        // The size is the smallest power of two, at least 16, that is at least twice positions, so
        // after that many Adds the table is at most half full and a probe always meets an unused
        // slot. shift_ falls by one per doubling, leaving 32 - shift_ index bits: for 20 positions
        // the size goes 16, 32, 64, shift_ ends at 26, and the product's top 6 bits give 0..63.
        size_t size = 16;
        shift_ = 28;
        while (size < 2 * static_cast<size_t>(positions)) {
            size *= 2;
            shift_--;
        }
        // Every slot, including those of an earlier fill, goes back to unused with no Lowest
        // recorded.
        slots_.assign(size, Slot{});
        mask_ = size - 1;
    }
    void Add(const Vertex &v)
    {
        // Adding a position already present lands on its slot and only marks it again, so Vertices
        // sharing a position share one entry.
        Slot &s = Probe(Key(v));
        s.used = true;
        s.key = Key(v);
    }
    // The entry of a position added, or null.
    Lowest *Find(const Vertex &v)
    {
        // The address points into slots_ and is only good until the next Clear.
        Slot &s = Probe(Key(v));
        return s.used ? &s.lowest : nullptr;
    }

private:
    struct Slot {
        uint32_t key = 0;
        bool used = false;
        Lowest lowest;
    };
    static uint32_t Key(const Vertex &v)
    {
        // x fills the high 16 bits and y the low 16, both through uint16_t, so each pair of
        // coordinates gets its own key; (-1, 2) gives 0xFFFF0002.
        return static_cast<uint32_t>(static_cast<uint16_t>(v.x)) << 16 | static_cast<uint16_t>(v.y);
    }
    // The slot of the key, or the empty slot where it would go.
    Slot &Probe(uint32_t key)
    {
        // Fibonacci hashing: the high bits of the product.
        size_t i = static_cast<uint32_t>(key * 0x9E3779B1u) >> shift_;
        // Linear probing: from the hashed slot, step to the next one, wrapping by mask_, until the
        // key or an unused slot turns up; the half-full sizing keeps this loop finite.
        while (slots_[i].used && slots_[i].key != key)
            i = (i + 1) & mask_;
        return slots_[i];
    }
    // slots_ holds a power-of-two count of slots; mask_ is that count minus one, and shift_ turns
    // the 32-bit product into an index below it.
    std::vector<Slot> slots_;
    size_t mask_ = 0;
    int shift_ = 28;
};

} // namespace

// One byte per tag value marks those in use by a LineDef or a Sector; tags of zero or below are
// ignored, so each marked index is in 1..32767. The first unmarked tag from 1 is returned, or -1
// when all 32767 are taken.
int16_t FindFreeTag(const Level &lv)
{
    std::vector<char> used(32768, 0);
    for (int32_t n = 0; n < lv.NumLineDefs; n++)
        if (lv.LineDefs[n].tag > 0)
            used[static_cast<size_t>(lv.LineDefs[n].tag)] = 1;
    for (int32_t n = 0; n < lv.NumSectors; n++)
        if (lv.Sectors[n].tag > 0)
            used[static_cast<size_t>(lv.Sectors[n].tag)] = 1;
    for (int32_t tag = 1; tag < 32768; tag++)
        if (!used[static_cast<size_t>(tag)])
            return static_cast<int16_t>(tag);
    return -1;
}

void FlipLineDefs(Level &lv, SelPtr obj, Bool swapvertices)
{
    for (SelPtr cur = obj; cur; cur = cur->next) {
        if (!IsLineDefNum(lv, cur->objnum))
            continue;
        LineDef &ld = lv.LineDefs[cur->objnum];
        if (swapvertices)
            std::swap(ld.start, ld.end);
        // With swapvertices the line's direction reverses along with its sides, so each SideDef
        // keeps facing the same area; without it the two SideDefs trade the areas they face.
        std::swap(ld.sidedef1, ld.sidedef2);
        // The game needs the first side: a lone SideDef stays (or becomes) the first.
        if (!IsSideDefNum(lv, ld.sidedef1) && IsSideDefNum(lv, ld.sidedef2))
            std::swap(ld.sidedef1, ld.sidedef2);
    }
}

// Each listed Vertex is handled on its own: a refusal only adds a notice and moves on, so joins
// already made stay done.
OpResult DeleteVerticesJoinLineDefs(Level &lv, SelPtr obj)
{
    OpResult result;
    char line1[MSG];
    for (SelPtr cur = obj; cur; cur = cur->next) {
        const int16_t v = cur->objnum;
        if (!IsVertexNum(lv, v))
            continue;
        // -1 means no LineDef found, a LineDef number means exactly one, -2 means several; a
        // Vertex that starts two LineDefs gets lstart -2 and is refused below, as is one that
        // starts none.
        int32_t lstart = -1, lend = -1;
        for (int32_t n = 0; n < lv.NumLineDefs; n++) {
            if (lv.LineDefs[n].start == v)
                lstart = lstart == -1 ? n : -2;
            if (lv.LineDefs[n].end == v)
                lend = lend == -1 ? n : -2;
        }
        std::snprintf(line1, sizeof line1, "Cannot delete Vertex #%d and join the LineDefs", v);
        if (lstart < 0 || lend < 0) {
            result.Tell(line1, "The Vertex must be the start of one LineDef and the end of another one");
            continue;
        }
        // The joined LineDef would run from lend's start to lstart's end; when those two Vertices
        // lie at one point it would have no length.
        if (SamePoint(lv, lv.LineDefs[lend].start, lv.LineDefs[lstart].end)) {
            result.Tell(line1, "The joined LineDef would have no length");
            continue;
        }
        // lend is stretched over lstart's far end before the deletions, and its number is not used
        // after them, so any renumbering they cause does not matter here.
        lv.LineDefs[lend].end = lv.LineDefs[lstart].end;
        DeleteObject(lv, KIND_LINEDEF, static_cast<int16_t>(lstart));
        DeleteObject(lv, KIND_VERTEX, v);
        // Later list entries above v drop by one to follow the Vertex renumbering: with 5 then 9
        // listed, deleting 5 turns the 9 into 8, which still names the same Vertex.
        for (SelPtr later = cur->next; later; later = later->next)
            if (later->objnum > v)
                later->objnum--;
        result.count++;
    }
    return result;
}

OpResult MergeVertices(Level &lv, SelPtr *list)
{
    if (!*list)
        return OpResult::Nothing();
    // k, the front number, survives; every copy of it leaves the list, so only the others are
    // merged into it and deleted.
    const int16_t k = (*list)->objnum;
    while (IsSelected(*list, k))
        UnSelectObject(list, k);
    if (!*list)
        return OpResult::Refused("You must select at least two vertices");
    // The list is released here too, so the caller gets it back empty.
    if (!IsVertexNum(lv, k)) {
        ForgetSelection(list);
        return OpResult::Nothing();
    }
    // merged flags each Vertex that will go; numbers that name no Vertex are left out, and in()
    // checks the range before reading a flag.
    std::vector<char> merged(static_cast<size_t>(lv.NumVertexes), 0);
    for (SelPtr cur = *list; cur; cur = cur->next)
        if (IsVertexNum(lv, cur->objnum))
            merged[static_cast<size_t>(cur->objnum)] = 1;
    auto in = [&](int16_t v) { return IsVertexNum(lv, v) && merged[static_cast<size_t>(v)]; };
    // The LineDefs that move an end to k, all checked before any changes.
    std::vector<std::pair<int32_t, bool>> moves;  // LineDef, true for its start
    // Only a LineDef with one end among the merged Vertices and the other end neither merged nor k
    // is moved; one with both ends merged, or one merged end and the other at k, keeps its ends
    // and is left for the deletion below.
    for (int32_t n = 0; n < lv.NumLineDefs; n++) {
        const LineDef &ld = lv.LineDefs[n];
        bool start;
        if (in(ld.start) && !in(ld.end) && ld.end != k)
            start = true;
        else if (in(ld.end) && !in(ld.start) && ld.start != k)
            start = false;
        else
            continue;
        // Moving the end to k would give a zero-length LineDef when its other end lies at k's
        // position; the whole merge is refused before any LineDef has changed, and the list is
        // released.
        if (SamePoint(lv, k, start ? ld.end : ld.start)) {
            char line1[MSG], line2[MSG];
            std::snprintf(line1, sizeof line1, "Cannot merge the Vertices into Vertex #%d", k);
            std::snprintf(line2, sizeof line2, "LineDef #%d would join two Vertices at one point", static_cast<int>(n));
            ForgetSelection(list);
            return OpResult::Refused(line1, line2);
        }
        moves.emplace_back(n, start);
    }
    for (auto [n, start] : moves)
        (start ? lv.LineDefs[n].start : lv.LineDefs[n].end) = k;
    // The other Vertices go, with the LineDefs that still use them.
    DeleteObjects(lv, KIND_VERTEX, list);
    return OpResult::Done();
}

OpResult CheckMergedVertices(Level &lv, SelPtr *list, OpAnswer answer)
{
    // The lowest two Vertex numbers at each position a listed Vertex holds:
    // the Vertex a listed one lies on is the lowest other than itself.  Made
    // in one pass over the Vertices, and again after each merge (which
    // renumbers them, and costs a pass itself), so that a drag of every
    // Vertex ends in linear time.
    PositionIndex at;
    bool stale = true;
    // Collects the listed numbers that are Vertices, sizes the table for them and adds their
    // positions; then one pass over all Vertices in increasing order fills each added position's
    // first and second, and Vertices at other positions are passed over.
    auto index = [&] {
        std::vector<int16_t> listed;
        for (SelPtr cur = *list; cur; cur = cur->next)
            if (IsVertexNum(lv, cur->objnum))
                listed.push_back(cur->objnum);
        at.Clear(static_cast<int32_t>(listed.size()));
        for (int16_t v : listed)
            at.Add(lv.Vertexes[v]);
        for (int32_t n = 0; n < lv.NumVertexes; n++)
            if (PositionIndex::Lowest *l = at.Find(lv.Vertexes[n])) {
                if (l->first < 0)
                    l->first = static_cast<int16_t>(n);
                else if (l->second < 0)
                    l->second = static_cast<int16_t>(n);
            }
        stale = false;
    };

    OpResult result;
    SelPtr next;
    // next is read first because a merge frees cur.
    for (SelPtr cur = *list; cur; cur = next) {
        next = cur->next;
        // Nothing allocates between two merges: the Vertices stay in memory.
        if (stale)
            index();
        const int16_t r = cur->objnum;
        if (!IsVertexNum(lv, r))
            continue;
        // Never null: r is a listed Vertex, and the index was rebuilt from the current list after
        // the last merge.
        const PositionIndex::Lowest *l = at.Find(lv.Vertexes[r]);
        // The Vertex r lies on is the lowest number at its position other than r: with Vertices 3
        // and 7 at one point, r 7 gives v 3 and r 3 gives v 7; a Vertex alone gives -1 and is
        // passed over.
        int32_t v = l->first != r ? l->first : l->second;
        if (v < 0)
            continue;
        // Nothing has changed before the first merge: the question comes first.
        if (answer == OpAnswer::None)
            return OpResult::Question("Some Vertices occupy the same position", "Do you want to merge them into one?");
        // count 1 records that some listed Vertex shared a position, whatever the answer.
        result.count = 1;
        if (answer == OpAnswer::No)
            return result;
        // SelectObject puts each number at the front, so v leads the pair and MergeVertices keeps
        // v and deletes r.
        SelPtr pair = nullptr;
        SelectObject(&pair, r);
        SelectObject(&pair, static_cast<int16_t>(v));
        // A refused merge returns its notices; merges already made stay in the level.
        if (OpResult merged = MergeVertices(lv, &pair); !merged.ok)
            return result.Take(merged);
        stale = true;
        // r is gone: its node leaves the list, higher numbers drop by one.
        for (SelPtr *link = list; *link; link = &(*link)->next)
            if (*link == cur) {
                *link = cur->next;
                FreeMemory(cur);
                break;
            }
        for (SelPtr n = *list; n; n = n->next)
            if (n->objnum > r)
                n->objnum--;
        // v follows the same renumbering: r 3 and v 7 leave v 6.
        if (v > r)
            v--;
        // The survivor is added at the front of the list when absent, so the walk onward from next
        // never reaches it, and the list ends up naming survivors.
        if (!IsSelected(*list, static_cast<int16_t>(v)))
            SelectObject(list, static_cast<int16_t>(v));
    }
    return result;
}

OpResult SplitLineDefs(Level &lv, SelPtr obj)
{
    struct Split {
        int16_t linedef;
        int16_t x, y;
    };
    std::vector<Split> splits;
    // seen skips a LineDef listed twice, so each is split once.
    std::vector<char> seen(static_cast<size_t>(lv.NumLineDefs), 0);
    int32_t sides = 0;
    for (SelPtr cur = obj; cur; cur = cur->next) {
        const int16_t n = cur->objnum;
        if (!IsLineDefNum(lv, n) || seen[static_cast<size_t>(n)] || !HasVertices(lv, n))
            continue;
        seen[static_cast<size_t>(n)] = 1;
        const Vertex &s = lv.Vertexes[lv.LineDefs[n].start], &e = lv.Vertexes[lv.LineDefs[n].end];
        // The midpoint is taken in 32 bits, halved (rounding toward zero), then & ~7 clears the
        // low three bits, rounding down to a multiple of 8. Ends at x 0 and 20 give 10, then 8;
        // ends at 0 and 6 give 3, then 0, the start itself, so that LineDef is refused.
        const auto x = static_cast<int16_t>(((int32_t{s.x} + e.x) / 2) & ~7);
        const auto y = static_cast<int16_t>(((int32_t{s.y} + e.y) / 2) & ~7);
        // One refusal ends the whole call before any insertion, so nothing has changed.
        if ((x == s.x && y == s.y) || (x == e.x && y == e.y)) {
            char line1[MSG];
            std::snprintf(line1, sizeof line1, "Cannot split LineDef #%d", n);
            return OpResult::Refused(line1, "It is too short: one half would have no length");
        }
        splits.push_back({n, x, y});
        // sides counts the existing SideDefs the copies will need, so room is checked for every
        // object at once.
        sides += (IsSideDefNum(lv, lv.LineDefs[n].sidedef1) ? 1 : 0) + (IsSideDefNum(lv, lv.LineDefs[n].sidedef2) ? 1 : 0);
    }
    const auto count = static_cast<int32_t>(splits.size());
    if (count == 0)
        return OpResult::Nothing();
    if (OpResult room = RoomForObjects(lv, {{KIND_VERTEX, count}, {KIND_LINEDEF, count}, {KIND_SIDEDEF, sides}}); !room.ok)
        return room;
    // New objects go at the end of their arrays, so the last Vertex and LineDef are the ones just
    // inserted: the original now ends at m, and the copy starts at m.
    for (const Split &sp : splits) {
        InsertObject(lv, KIND_VERTEX, -1, sp.x, sp.y);
        InsertObject(lv, KIND_LINEDEF, sp.linedef, 0, 0);
        const auto m = static_cast<int16_t>(lv.NumVertexes - 1);
        const auto copy = static_cast<int16_t>(lv.NumLineDefs - 1);
        lv.LineDefs[sp.linedef].end = m;
        lv.LineDefs[copy].start = m;
        const int16_t sd1 = lv.LineDefs[sp.linedef].sidedef1, sd2 = lv.LineDefs[sp.linedef].sidedef2;
        // Each existing SideDef is copied, so the copy gets its own SideDefs instead of sharing
        // the original's.
        if (IsSideDefNum(lv, sd1)) {
            InsertObject(lv, KIND_SIDEDEF, sd1, 0, 0);
            lv.LineDefs[copy].sidedef1 = static_cast<int16_t>(lv.NumSideDefs - 1);
        }
        if (IsSideDefNum(lv, sd2)) {
            InsertObject(lv, KIND_SIDEDEF, sd2, 0, 0);
            lv.LineDefs[copy].sidedef2 = static_cast<int16_t>(lv.NumSideDefs - 1);
        }
    }
    OpResult result;
    result.count = count;
    return result;
}

OpResult SplitSector(Level &lv, int16_t vertex1, int16_t vertex2)
{
    char line1[MSG], line2[MSG];
    std::snprintf(line1, sizeof line1, "Cannot split a Sector between Vertex #%d and Vertex #%d", vertex1, vertex2);
    if (!IsVertexNum(lv, vertex1) || !IsVertexNum(lv, vertex2)) {
        return OpResult::Refused(line1, "There is no such Vertex");
    }
    if (SamePoint(lv, vertex1, vertex2)) {
        return OpResult::Refused(line1, "The new LineDef would have no length");
    }
    const int16_t s = GetCurObject(lv, KIND_SECTOR, lv.Vertexes[vertex1].x, lv.Vertexes[vertex1].y, lv.Vertexes[vertex2].x,
                                   lv.Vertexes[vertex2].y);
    if (s < 0) {
        std::snprintf(line1, sizeof line1, "There is no Sector between Vertex #%d and Vertex #%d", vertex1, vertex2);
        return OpResult::Refused(line1);
    }

    // Walk the boundary of s from vertex1 with s on the right.  At each
    // Vertex the lowest-numbered LineDef that leaves it along s is taken,
    // each LineDef at most once, so the walk ends within NumLineDefs steps
    // and never goes back and forth over a LineDef that has s on both sides.
    // From a dead end the walk steps back and tries the next LineDef.
    struct Step {
        // Side 1 walks a LineDef from start to end along sidedef1, side 2 from end to start along
        // sidedef2; either way s lies on the right.
        int16_t from, linedef, side, to;  // side 1: walked along sidedef1
    };
    std::vector<Step> steps;
    // Each side of a LineDef that faces s gives one Step; a LineDef with s on both sides gives
    // two, and the walked flags let only one of them be taken.
    for (int32_t n = 0; n < lv.NumLineDefs; n++) {
        const LineDef &ld = lv.LineDefs[n];
        if (SideSector(lv, ld.sidedef1) == s && IsVertexNum(lv, ld.start) && IsVertexNum(lv, ld.end))
            steps.push_back({ld.start, static_cast<int16_t>(n), 1, ld.end});
        if (SideSector(lv, ld.sidedef2) == s && IsVertexNum(lv, ld.start) && IsVertexNum(lv, ld.end))
            steps.push_back({ld.end, static_cast<int16_t>(n), 2, ld.start});
    }
    auto key = [](const Step &a) { return std::make_tuple(a.from, a.linedef, a.side); };
    // Sorting by the starting Vertex, then by LineDef, groups the Steps that leave each Vertex,
    // lowest LineDef first, for the lower_bound below.
    std::sort(steps.begin(), steps.end(), [&](const Step &a, const Step &b) { return key(a) < key(b); });
    std::vector<char> walked(static_cast<size_t>(lv.NumLineDefs), 0);
    std::vector<Step> path;
    int16_t cur = vertex1, deadend = -1;
    while (cur != vertex2) {
        auto it = std::lower_bound(steps.begin(), steps.end(), cur,
                                   [](const Step &a, int16_t v) { return a.from < v; });
        // LineDefs already walked are skipped, both those on the path and those backed out of.
        while (it != steps.end() && it->from == cur && walked[static_cast<size_t>(it->linedef)])
            ++it;
        // At a dead end the first one is kept for the message, the last Step is undone and the
        // walk resumes from where it started; its LineDef stays walked, so it is not tried again.
        // With an empty path the walk is stuck at vertex1 and refused; deadend equal to vertex1
        // means no Step left vertex1 at all.
        if (it == steps.end() || it->from != cur) {
            if (deadend < 0)
                deadend = cur;
            if (!path.empty()) {
                cur = path.back().from;
                path.pop_back();
                continue;
            }
            std::snprintf(line1, sizeof line1, "Cannot find a closed path from Vertex #%d to Vertex #%d", vertex1,
                          vertex2);
            if (deadend == vertex1)
                std::snprintf(line2, sizeof line2, "There is no SideDef starting from Vertex #%d on Sector #%d",
                              vertex1, s);
            else
                std::snprintf(line2, sizeof line2, "Check if Sector #%d is closed (cannot go past Vertex #%d)", s,
                              deadend);
            return OpResult::Refused(line1, line2);
        }
        walked[static_cast<size_t>(it->linedef)] = 1;
        path.push_back(*it);
        cur = it->to;
        // Coming back round to vertex1 closes the loop without meeting vertex2, so vertex2 is not
        // on this boundary of s.
        if (cur == vertex1) {
            std::snprintf(line1, sizeof line1, "Vertex #%d is not on the same Sector (#%d) as Vertex #%d", vertex2, s,
                          vertex1);
            return OpResult::Refused(line1);
        }
    }
    // Room for all four new objects is checked before any is inserted, so this refusal also leaves
    // the level unchanged.
    if (OpResult room = RoomForObjects(lv, {{KIND_SECTOR, 1}, {KIND_LINEDEF, 1}, {KIND_SIDEDEF, 2}}); !room.ok)
        return room;

    InsertObject(lv, KIND_SECTOR, s, 0, 0);
    InsertObject(lv, KIND_LINEDEF, -1, 0, 0);
    InsertObject(lv, KIND_SIDEDEF, -1, 0, 0);
    InsertObject(lv, KIND_SIDEDEF, -1, 0, 0);
    const auto t = static_cast<int16_t>(lv.NumSectors - 1);
    const auto nl = static_cast<int16_t>(lv.NumLineDefs - 1);
    const auto sd1 = static_cast<int16_t>(lv.NumSideDefs - 2), sd2 = static_cast<int16_t>(lv.NumSideDefs - 1);
    LineDef &ld = lv.LineDefs[nl];
    ld.start = vertex1;
    ld.end = vertex2;
    ld.flags = 4;
    ld.type = 0;
    ld.tag = 0;
    ld.sidedef1 = sd1;
    ld.sidedef2 = sd2;
    for (int16_t sd : {sd1, sd2})
        std::memcpy(lv.SideDefs[sd].tex3, "-\0\0\0\0\0\0\0", 8);
    lv.SideDefs[sd1].sector = s;
    lv.SideDefs[sd2].sector = t;
    // The walked side of each path LineDef now faces t.
    for (const Step &st : path)
        lv.SideDefs[st.side == 1 ? lv.LineDefs[st.linedef].sidedef1 : lv.LineDefs[st.linedef].sidedef2].sector = t;
    // LineDefs inside the part that became t (pillars and the like).
    for (int32_t i = 0; i < lv.NumLineDefs; i++) {
        const auto n = static_cast<int16_t>(i);
        if (SideSector(lv, lv.LineDefs[i].sidedef1) == s && GetOppositeSector(lv, n, 1) == t)
            lv.SideDefs[lv.LineDefs[i].sidedef1].sector = t;
        if (SideSector(lv, lv.LineDefs[i].sidedef2) == s && GetOppositeSector(lv, n, 0) == t)
            lv.SideDefs[lv.LineDefs[i].sidedef2].sector = t;
    }
    return OpResult::Done();
}

int16_t GetOppositeSector(const Level &lv, int16_t ld1, Bool firstside)
{
    if (!IsLineDefNum(lv, ld1) || !HasVertices(lv, ld1))
        return -1;
    const Vertex &p0 = lv.Vertexes[lv.LineDefs[ld1].start], &p1 = lv.Vertexes[lv.LineDefs[ld1].end];
    // Differences and midpoints are taken in 64 bits, so sums and products of 16-bit coordinates
    // cannot overflow.
    const int64_t dx = int64_t{p1.x} - p0.x, dy = int64_t{p1.y} - p0.y;
    const int64_t mx = (int64_t{p0.x} + p1.x) / 2, my = (int64_t{p0.y} + p1.y) / 2;
    // (b, a) is the normal out of the chosen side, for firstside (dy, -dx); the ray runs along its
    // larger component. A line from (0,0) to (64,0) with firstside gives a -64 and b 0, so the ray
    // goes straight toward -y.
    const int64_t a = firstside ? -dx : dx, b = firstside ? dy : -dy;
    const bool vertical = std::llabs(a) > std::llabs(b);
    const bool forward = vertical ? a > 0 : b > 0;  // toward +y or +x
    int32_t best = -1;
    int64_t bestc = 0, bestmid = 0;
    for (int32_t n = 0; n < lv.NumLineDefs; n++) {
        if (n == ld1 || !HasVertices(lv, n))
            continue;
        const Vertex &s = lv.Vertexes[lv.LineDefs[n].start], &e = lv.Vertexes[lv.LineDefs[n].end];
        const int64_t xs = s.x, ys = s.y, xe = e.x, ye = e.y;
        int64_t c, mid;
        if (vertical) {
            // A candidate must cross x = mx, one end strictly past it and the other not, which
            // also keeps xe - xs from being zero in the division.
            if ((xs > mx) == (xe > mx))
                continue;
            // c is the candidate's y at x = mx (integer division, toward zero); only crossings
            // strictly ahead of the midpoint along the ray count.
            c = ys + (ye - ys) * (mx - xs) / (xe - xs);
            if (forward ? c <= my : c >= my)
                continue;
            // mid, the candidate's own midpoint, settles ties between LineDefs crossing at the
            // same c, as at a shared Vertex: the lower mid wins for a forward ray, the higher for
            // a backward one.
            mid = ys + (ye - ys) / 2;
        } else {
            if ((ys > my) == (ye > my))
                continue;
            c = xs + (xe - xs) * (my - ys) / (ye - ys);
            if (forward ? c <= mx : c >= mx)
                continue;
            mid = xs + (xe - xs) / 2;
        }
        const bool better = best < 0 || (forward ? (c < bestc || (c == bestc && mid < bestmid))
                                                 : (c > bestc || (c == bestc && mid > bestmid)));
        if (better) {
            best = n;
            bestc = c;
            bestmid = mid;
        }
    }
    if (best < 0)
        return -1;
    const LineDef &w = lv.LineDefs[best];
    const Vertex &s = lv.Vertexes[w.start], &e = lv.Vertexes[w.end];
    int16_t sd;
    // The side of the hit LineDef that faces back toward the ray's start is taken: a ray going +y
    // that hits a LineDef running toward +x meets its sidedef1.
    if (vertical)
        sd = ((s.x < e.x && forward) || (s.x >= e.x && !forward)) ? w.sidedef1 : w.sidedef2;
    else
        sd = ((s.y < e.y && forward) || (s.y >= e.y && !forward)) ? w.sidedef2 : w.sidedef1;
    return SideSector(lv, sd);
}

OpResult SplitLineDefsAndSector(Level &lv, int16_t linedef1, int16_t linedef2)
{
    char line1[MSG];
    std::snprintf(line1, sizeof line1, "LineDefs #%d and #%d are not adjacent to the same Sector", linedef1, linedef2);
    if (!IsLineDefNum(lv, linedef1) || !IsLineDefNum(lv, linedef2) || linedef1 == linedef2) {
        // The second line is left empty unless the two numbers are equal.
        return OpResult::Refused(line1, linedef1 == linedef2 ? "Select two different LineDefs" : "");
    }
    const int16_t s1 = SideSector(lv, lv.LineDefs[linedef1].sidedef1), s2 = SideSector(lv, lv.LineDefs[linedef1].sidedef2);
    const int16_t s3 = SideSector(lv, lv.LineDefs[linedef2].sidedef1), s4 = SideSector(lv, lv.LineDefs[linedef2].sidedef2);
    // Some Sector of -1 or above... of 0 or above must be on a side of each LineDef; the Sector
    // then split is the one SplitSector finds between the new Vertices.
    if (!((s1 >= 0 && (s1 == s3 || s1 == s4)) || (s2 >= 0 && (s2 == s3 || s2 == s4))))
        return OpResult::Refused(line1);
    // The split only appends objects and moves the two LineDefs' ends, so a
    // refused Sector split is undone exactly by cutting the arrays back.
    const int16_t vertexes = lv.NumVertexes, linedefs = lv.NumLineDefs, sidedefs = lv.NumSideDefs;
    // Copies of the two LineDefs, since splitting moves their ends.
    const LineDef old1 = lv.LineDefs[linedef1], old2 = lv.LineDefs[linedef2];
    SelPtr list = nullptr;
    SelectObject(&list, linedef1);
    SelectObject(&list, linedef2);
    // The list puts linedef2 in front, so it is split first: linedef1's midpoint becomes the last
    // Vertex and linedef2's the one before, and the new LineDef runs from the first to the second.
    const OpResult split = SplitLineDefs(lv, list);
    ForgetSelection(&list);
    OpResult result = OpResult::Nothing();
    // Both were split; a refused SplitSector inserts nothing, so only the split's objects need
    // removing below.
    if (split.count == 2) {
        result = SplitSector(lv, static_cast<int16_t>(lv.NumVertexes - 1), static_cast<int16_t>(lv.NumVertexes - 2));
        if (result.ok)
            return result;
    } else {
        // The split was refused or split fewer than two, and its notices are returned.
        result.Take(split);
    }
    // Cutting back to the saved counts removes every appended Vertex, LineDef and SideDef, and the
    // saved records restore the moved ends.
    if (split.count > 0) {
        TruncateRecords(lv.SideDefs, lv.NumSideDefs, sidedefs);
        TruncateRecords(lv.LineDefs, lv.NumLineDefs, linedefs);
        TruncateRecords(lv.Vertexes, lv.NumVertexes, vertexes);
        lv.LineDefs[linedef1] = old1;
        lv.LineDefs[linedef2] = old2;
    }
    return result;
}
