// Inserting, deleting and copying level objects.
//
// Deleting renumbers every later object of the kind and every reference to
// it.  The objects to delete and everything they take with them are marked
// first, then each array is closed up once with a table of new numbers: the
// same result as deleting one object after another, in linear time.

#include "editor/ops/objects.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <utility>
#include <vector>

#include "catalog/games.h"
#include "core/memory.h"
#include "editor/ops/kind_word.h"
#include "editor/session/session.h"
#include "level/level_refs.h"
#include "level/swapmem.h"

namespace {

int32_t CountOf(const Level &lv, int16_t objtype)
{
    switch (objtype) {
    case KIND_THING: return lv.NumThings;
    case KIND_LINEDEF: return lv.NumLineDefs;
    case KIND_SIDEDEF: return lv.NumSideDefs;
    case KIND_VERTEX: return lv.NumVertexes;
    case KIND_SECTOR: return lv.NumSectors;
    default: return -1;
    }
}

// Appends n records to a level array in one allocation.
template <typename T>
void AppendRecords(LevelArray<T> &array, int16_t &count, const T *records, size_t n)
{
    if (n == 0)
        return;
    const size_t total = static_cast<size_t>(count) + n;
    array.Resize(total);
    std::memcpy(array.data() + count, records, n * sizeof(T));
    count = static_cast<int16_t>(total);
}

template <typename T>
void AppendRecords(LevelArray<T> &array, int16_t &count, const std::vector<T> &records)
{
    AppendRecords(array, count, records.data(), records.size());
}

// Removes the marked records, keeping the order of the others; an array that
// becomes empty is released.
template <typename T>
void CompactRecords(LevelArray<T> &array, int16_t &count, const std::vector<char> &del)
{
    int32_t w = 0;
    T *records = array.data();
    for (int32_t r = 0; r < count; r++)
        if (!del[static_cast<size_t>(r)])
            records[w++] = records[r];
    if (w == count)
        return;
    count = static_cast<int16_t>(w);
    array.Resize(static_cast<size_t>(w));
}

// New numbers after removing the marked objects: -1 for a removed one; a
// number beyond the array (a damaged reference) drops by the count removed,
// as one deletion after another would lower it.
struct Renumbering {
    std::vector<int16_t> to;
    int32_t removed = 0;
    explicit Renumbering(const std::vector<char> &del) : to(del.size())
    {
        for (size_t n = 0; n < del.size(); n++) {
            to[n] = del[n] ? int16_t{-1} : static_cast<int16_t>(static_cast<int32_t>(n) - removed);
            removed += del[n] ? 1 : 0;
        }
    }
    int16_t operator()(int16_t ref) const
    {
        if (ref < 0)
            return ref;
        if (static_cast<size_t>(ref) >= to.size())
            return static_cast<int16_t>(ref - removed);
        return to[static_cast<size_t>(ref)];
    }
};

// The removals with their cascades.  The arrays they touch are declared
// needed by the caller.

void RemoveSideDefs(Level &lv, const std::vector<char> &del)
{
    const Renumbering map(del);
    if (map.removed == 0)
        return;
    for (int32_t n = 0; n < lv.NumLineDefs; n++) {
        lv.LineDefs[n].sidedef1 = map(lv.LineDefs[n].sidedef1);
        lv.LineDefs[n].sidedef2 = map(lv.LineDefs[n].sidedef2);
    }
    CompactRecords(lv.SideDefs, lv.NumSideDefs, del);
}

void RemoveLineDefs(Level &lv, const std::vector<char> &del)
{
    // A SideDef goes with its LineDef unless a LineDef that stays uses it too.
    std::vector<char> sddel(static_cast<size_t>(lv.NumSideDefs), 0);
    for (int pass = 1; pass >= 0; pass--)
        for (int32_t n = 0; n < lv.NumLineDefs; n++)
            if (del[static_cast<size_t>(n)] == pass)
                for (int16_t sd : {lv.LineDefs[n].sidedef1, lv.LineDefs[n].sidedef2})
                    if (IsSideDefNum(lv, sd))
                        sddel[static_cast<size_t>(sd)] = static_cast<char>(pass);
    RemoveSideDefs(lv, sddel);
    CompactRecords(lv.LineDefs, lv.NumLineDefs, del);
}

void RemoveVertices(Level &lv, const std::vector<char> &del)
{
    std::vector<char> ldel(static_cast<size_t>(lv.NumLineDefs), 0);
    for (int32_t n = 0; n < lv.NumLineDefs; n++)
        for (int16_t v : {lv.LineDefs[n].start, lv.LineDefs[n].end})
            if (IsVertexNum(lv, v) && del[static_cast<size_t>(v)])
                ldel[static_cast<size_t>(n)] = 1;
    RemoveLineDefs(lv, ldel);
    const Renumbering map(del);
    for (int32_t n = 0; n < lv.NumLineDefs; n++) {
        lv.LineDefs[n].start = map(lv.LineDefs[n].start);
        lv.LineDefs[n].end = map(lv.LineDefs[n].end);
    }
    CompactRecords(lv.Vertexes, lv.NumVertexes, del);
}

void RemoveSectors(Level &lv, const std::vector<char> &del)
{
    std::vector<char> sddel(static_cast<size_t>(lv.NumSideDefs), 0);
    for (int32_t n = 0; n < lv.NumSideDefs; n++) {
        const int16_t s = lv.SideDefs[n].sector;
        if (IsSectorNum(lv, s) && del[static_cast<size_t>(s)])
            sddel[static_cast<size_t>(n)] = 1;
    }
    RemoveSideDefs(lv, sddel);
    const Renumbering map(del);
    for (int32_t n = 0; n < lv.NumSideDefs; n++)
        lv.SideDefs[n].sector = map(lv.SideDefs[n].sector);
    CompactRecords(lv.Sectors, lv.NumSectors, del);
}

// A name field that names no texture: "-", or nothing at all.
bool NoTextureName(const char *field)
{
    return field[0] == '\0' || std::strncmp(field, "-", 8) == 0;
}

// The numbers of a list, front first.
std::vector<int16_t> ListNumbers(SelPtr list)
{
    std::vector<int16_t> v;
    for (SelPtr cur = list; cur; cur = cur->next)
        v.push_back(cur->objnum);
    return v;
}

// Copies of the LineDefs `order` (in that order, valid numbers with both
// Vertices) with their own Vertices: a Vertex shared by several of them is
// copied once.  The Vertex copies are made in the reverse order of the
// Vertices' first use.  Returns the new LineDef numbers, position by position.
std::vector<int16_t> CopyLineDefRecords(Level &lv, const std::vector<int16_t> &order)
{
    std::vector<int16_t> firstuse;
    std::vector<char> seen(static_cast<size_t>(lv.NumVertexes), 0);
    std::vector<LineDef> lines;
    for (int16_t n : order) {
        LineDef ld = lv.LineDefs[n];
        ld.sidedef1 = ld.sidedef2 = -1;
        lines.push_back(ld);
        for (int16_t v : {ld.start, ld.end})
            if (!seen[static_cast<size_t>(v)]) {
                seen[static_cast<size_t>(v)] = 1;
                firstuse.push_back(v);
            }
    }
    std::vector<int16_t> vcopy(static_cast<size_t>(lv.NumVertexes), -1);
    std::vector<Vertex> verts;
    for (size_t k = firstuse.size(); k-- > 0;) {
        const Vertex &v = lv.Vertexes[firstuse[k]];
        vcopy[static_cast<size_t>(firstuse[k])] = static_cast<int16_t>(lv.NumVertexes + static_cast<int32_t>(verts.size()));
        verts.push_back(Vertex{static_cast<int16_t>(v.x & ~7), static_cast<int16_t>(v.y & ~7)});
    }
    for (LineDef &ld : lines) {
        ld.start = vcopy[static_cast<size_t>(ld.start)];
        ld.end = vcopy[static_cast<size_t>(ld.end)];
    }
    std::vector<int16_t> made;
    for (size_t k = 0; k < lines.size(); k++)
        made.push_back(static_cast<int16_t>(lv.NumLineDefs + static_cast<int32_t>(k)));
    AppendRecords(lv.Vertexes, lv.NumVertexes, verts);
    AppendRecords(lv.LineDefs, lv.NumLineDefs, lines);
    return made;
}

// Writes the numbers back into the list, front first.
void SetListNumbers(SelPtr list, const std::vector<int16_t> &numbers)
{
    size_t k = 0;
    for (SelPtr cur = list; cur && k < numbers.size(); cur = cur->next, k++)
        cur->objnum = numbers[k];
}

OpResult CopyThingsOrVertices(Level &lv, int16_t objtype, SelPtr obj)
{
    std::vector<int16_t> numbers = ListNumbers(obj);
    const int32_t count = CountOf(lv, objtype);
    std::vector<Thing> things;
    std::vector<Vertex> verts;
    for (int16_t &n : numbers) {
        if (n < 0 || n >= count)
            continue;  // not an object: left as it is
        if (objtype == KIND_THING) {
            things.push_back(lv.Things[n]);
            n = static_cast<int16_t>(count + static_cast<int32_t>(things.size()) - 1);
        } else {
            verts.push_back(Vertex{static_cast<int16_t>(lv.Vertexes[n].x & ~7), static_cast<int16_t>(lv.Vertexes[n].y & ~7)});
            n = static_cast<int16_t>(count + static_cast<int32_t>(verts.size()) - 1);
        }
    }
    const size_t made = things.size() + verts.size();
    if (made == 0)
        return OpResult::Nothing();
    if (OpResult room = RoomForObjects(lv, objtype, static_cast<int32_t>(made)); !room.ok)
        return room;
    if (objtype == KIND_THING) {
        AppendRecords(lv.Things, lv.NumThings, things);
    } else {
        AppendRecords(lv.Vertexes, lv.NumVertexes, verts);
    }
    SetListNumbers(obj, numbers);
    return OpResult::Done();
}

// The distinct Vertices of the LineDefs.
int32_t VerticesOf(const Level &lv, const std::vector<int16_t> &lines)
{
    std::vector<char> seen(static_cast<size_t>(lv.NumVertexes), 0);
    int32_t n = 0;
    for (int16_t l : lines)
        for (int16_t v : {lv.LineDefs[l].start, lv.LineDefs[l].end})
            if (!seen[static_cast<size_t>(v)]) {
                seen[static_cast<size_t>(v)] = 1;
                n++;
            }
    return n;
}

OpResult CopyLineDefs(Level &lv, SelPtr obj)
{
    std::vector<int16_t> numbers = ListNumbers(obj);
    std::vector<int16_t> order;
    for (int16_t n : numbers)
        if (IsLineDefNum(lv, n) && HasVertices(lv, n))
            order.push_back(n);
    if (order.empty())
        return OpResult::Nothing();
    if (OpResult room = RoomForObjects(lv, {{KIND_LINEDEF, static_cast<int32_t>(order.size())}, {KIND_VERTEX, VerticesOf(lv, order)}});
        !room.ok)
        return room;
    const std::vector<int16_t> made = CopyLineDefRecords(lv, order);
    // The copied numbers are replaced in list order; others stay as they are.
    size_t k = 0;
    for (int16_t &n : numbers)
        if (k < order.size() && n == order[k])
            n = made[k++];
    SetListNumbers(obj, numbers);
    return OpResult::Done();
}

OpResult CopySectors(Level &lv, SelPtr obj)
{
    std::vector<int16_t> numbers = ListNumbers(obj);
    // Where each Sector first comes in the list.
    std::vector<int32_t> pos(static_cast<size_t>(lv.NumSectors), -1);
    int32_t sectors = 0;
    for (size_t k = 0; k < numbers.size(); k++) {
        if (!IsSectorNum(lv, numbers[k]))
            continue;
        sectors++;
        if (pos[static_cast<size_t>(numbers[k])] < 0)
            pos[static_cast<size_t>(numbers[k])] = static_cast<int32_t>(k);
    }
    if (sectors == 0)
        return OpResult::Nothing();
    // The LineDefs with a side in a listed Sector, gathered Sector by Sector
    // in list order and each Sector's in rising order, then walked from the
    // last gathered to the first.
    std::vector<std::pair<int32_t, int16_t>> gathered;
    for (int32_t n = 0; n < lv.NumLineDefs; n++) {
        if (!HasVertices(lv, n))
            continue;
        int32_t first = -1;
        for (int16_t sd : {lv.LineDefs[n].sidedef1, lv.LineDefs[n].sidedef2}) {
            const int16_t s = SideSector(lv, sd);
            if (s >= 0 && pos[static_cast<size_t>(s)] >= 0 &&
                (first < 0 || pos[static_cast<size_t>(s)] < first))
                first = pos[static_cast<size_t>(s)];
        }
        if (first >= 0)
            gathered.emplace_back(first, static_cast<int16_t>(n));
    }
    std::sort(gathered.begin(), gathered.end());
    std::vector<int16_t> order;
    for (size_t k = gathered.size(); k-- > 0;)
        order.push_back(gathered[k].second);
    int32_t sides = 0;
    for (int16_t n : order)
        sides += (IsSideDefNum(lv, lv.LineDefs[n].sidedef1) ? 1 : 0) + (IsSideDefNum(lv, lv.LineDefs[n].sidedef2) ? 1 : 0);
    if (OpResult room = RoomForObjects(lv, {{KIND_SECTOR, sectors},
                                        {KIND_LINEDEF, static_cast<int32_t>(order.size())},
                                        {KIND_VERTEX, VerticesOf(lv, order)},
                                        {KIND_SIDEDEF, sides}});
        !room.ok)
        return room;

    const int16_t firstsector = lv.NumSectors;
    // The copy of each listed Sector, made in list order.
    std::vector<int16_t> secopy(static_cast<size_t>(lv.NumSectors), -1);
    std::vector<Sector> secs;
    for (int16_t &s : numbers) {
        if (!IsSectorNum(lv, s))
            continue;
        const auto copy = static_cast<int16_t>(firstsector + static_cast<int32_t>(secs.size()));
        secs.push_back(lv.Sectors[s]);
        // A Sector listed twice is copied twice; its sides face the first copy.
        if (secopy[static_cast<size_t>(s)] < 0)
            secopy[static_cast<size_t>(s)] = copy;
        s = copy;
    }
    // SideDef copies, side 1 then side 2 of each LineDef in walking order;
    // a side facing a listed Sector faces its copy.  A LineDef whose other
    // side faces a Sector that is not copied becomes a wall of the copy:
    // that side would put a SideDef of the copy into the neighbour, far
    // away, and leave it open.
    auto copied = [&](int16_t sd) {
        const int16_t s = SideSector(lv, sd);
        return s >= 0 && secopy[static_cast<size_t>(s)] >= 0;
    };
    std::vector<SideDef> sds;
    std::vector<std::pair<int16_t, int16_t>> newsides;
    std::vector<char> walls;  // 1: made one-sided, 2: and reversed
    for (int16_t n : order) {
        int16_t made[2] = {-1, -1};
        const int16_t old[2] = {lv.LineDefs[n].sidedef1, lv.LineDefs[n].sidedef2};
        const bool both = IsSideDefNum(lv, old[0]) && IsSideDefNum(lv, old[1]);
        const bool keep[2] = {!both || copied(old[0]), !both || copied(old[1])};
        for (int side = 0; side < 2; side++) {
            if (!IsSideDefNum(lv, old[side]) || !keep[side])
                continue;
            SideDef sd = lv.SideDefs[old[side]];
            if (IsSectorNum(lv, sd.sector) && secopy[static_cast<size_t>(sd.sector)] >= 0)
                sd.sector = secopy[static_cast<size_t>(sd.sector)];
            if (both && !keep[1 - side]) {
                // Its wall: what showed above or below the opening, else
                // the default wall.
                if (!NoTextureName(sd.tex1))
                    std::memcpy(sd.tex3, sd.tex1, 8);
                else if (!NoTextureName(sd.tex2))
                    std::memcpy(sd.tex3, sd.tex2, 8);
                else
                    SetTextureName(sd.tex3, Prefs.DefaultWallTexture);
            }
            made[side] = static_cast<int16_t>(lv.NumSideDefs + static_cast<int32_t>(sds.size()));
            sds.push_back(sd);
        }
        // The side kept is the first, facing the copy on the right.
        if (made[0] < 0 && made[1] >= 0 && both) {
            newsides.emplace_back(made[1], int16_t{-1});
            walls.push_back(2);
        } else {
            newsides.emplace_back(made[0], made[1]);
            walls.push_back(both && (made[0] < 0 || made[1] < 0) ? 1 : 0);
        }
    }
    const std::vector<int16_t> lines = CopyLineDefRecords(lv, order);
    for (size_t k = 0; k < lines.size(); k++) {
        LineDef &ld = lv.LineDefs[lines[k]];
        ld.sidedef1 = newsides[k].first;
        ld.sidedef2 = newsides[k].second;
        if (walls[k]) {
            ld.flags = static_cast<int16_t>((ld.flags & ~4) | 1);
            if (walls[k] == 2)
                std::swap(ld.start, ld.end);
        }
    }
    AppendRecords(lv.SideDefs, lv.NumSideDefs, sds);
    AppendRecords(lv.Sectors, lv.NumSectors, secs);
    SetListNumbers(obj, numbers);
    return OpResult::Done();
}

} // namespace

void SetTextureName(char *field, const char *name)
{
    size_t k = 0;
    for (; k < 8 && name && name[k]; k++)
        field[k] = name[k];
    for (; k < 8; k++)
        field[k] = 0;
}

OpResult RoomForObjects(Level &lv, int16_t objtype, int32_t more)
{
    const int32_t count = CountOf(lv, objtype);
    if (count < 0 || more <= 0 || count + more <= MAX_OBJECTS_OF_A_KIND)
        return OpResult::Done();
    char line1[80];
    std::snprintf(line1, sizeof line1, "The level would have more than %d %s", MAX_OBJECTS_OF_A_KIND,
                  KindWord(objtype, 2));
    return OpResult::Refused(line1, "Nothing was changed");
}

OpResult RoomForObjects(Level &lv, std::initializer_list<std::pair<int16_t, int32_t>> needs)
{
    for (const auto &[objtype, more] : needs)
        if (OpResult room = RoomForObjects(lv, objtype, more); !room.ok)
            return room;
    return OpResult::Done();
}

OpResult InsertObject(Level &lv, int16_t objtype, int16_t copyfrom, int16_t xpos, int16_t ypos)
{
    if (CountOf(lv, objtype) < 0)
        return OpResult::Beeped();
    if (OpResult room = RoomForObjects(lv, objtype, 1); !room.ok)
        return room;
    const bool copy = copyfrom >= 0 && copyfrom < CountOf(lv, objtype);
    switch (objtype) {
    case KIND_THING: {
        Thing t{};
        if (copy) {
            t = lv.Things[copyfrom];
        } else {
            t.angle = 0;
            t.type = GetGameInfo().newThingType;
            t.when = 7;
        }
        t.xpos = xpos;
        t.ypos = ypos;
        AppendRecords(lv.Things, lv.NumThings, &t, 1);
        break;
    }
    case KIND_LINEDEF: {
        LineDef ld{};
        if (copy) {
            ld = lv.LineDefs[copyfrom];
        } else {
            ld.start = 0;
            ld.end = static_cast<int16_t>(lv.NumVertexes - 1);
            ld.flags = 1;
            ld.type = 0;
            ld.tag = 0;
        }
        ld.sidedef1 = ld.sidedef2 = -1;
        AppendRecords(lv.LineDefs, lv.NumLineDefs, &ld, 1);
        break;
    }
    case KIND_SIDEDEF: {
        SideDef sd{};
        if (copy) {
            sd = lv.SideDefs[copyfrom];
        } else {
            SetTextureName(sd.tex1, "-");
            SetTextureName(sd.tex2, "-");
            SetTextureName(sd.tex3, copyfrom == -2 ? "-" : Prefs.DefaultWallTexture);
            sd.sector = static_cast<int16_t>(lv.NumSectors - 1);
        }
        AppendRecords(lv.SideDefs, lv.NumSideDefs, &sd, 1);
        break;
    }
    case KIND_VERTEX: {
        // Clearing the three low bits rounds down, also for negative values.
        const Vertex v{static_cast<int16_t>(xpos & ~7), static_cast<int16_t>(ypos & ~7)};
        AppendRecords(lv.Vertexes, lv.NumVertexes, &v, 1);
        break;
    }
    case KIND_SECTOR: {
        Sector s{};
        if (copy) {
            s = lv.Sectors[copyfrom];
        } else {
            s.floorh = Prefs.DefaultFloorHeight;
            s.ceilh = Prefs.DefaultCeilingHeight;
            SetTextureName(s.floort, Prefs.DefaultFloorTexture);
            SetTextureName(s.ceilt, Prefs.DefaultCeilingTexture);
            s.light = 255;
            s.special = 0;
            s.tag = 0;
        }
        AppendRecords(lv.Sectors, lv.NumSectors, &s, 1);
        break;
    }
    default:
        break;
    }
    return OpResult::Done();
}

int32_t DeleteObject(Level &lv, int16_t objtype, int16_t objnum)
{
    if (objnum < 0)
        return 0;
    SelPtr list = nullptr;
    SelectObject(&list, objnum);
    const int32_t n = DeleteObjects(lv, objtype, &list);
    ForgetSelection(&list);
    return n;
}

int32_t DeleteObjects(Level &lv, int16_t objtype, SelPtr *list)
{
    const int32_t count = CountOf(lv, objtype);
    if (count < 0)
        return 0;
    std::vector<char> del(static_cast<size_t>(count), 0);
    int32_t deleted = 0;
    for (SelPtr cur = *list; cur; cur = cur->next)
        if (cur->objnum >= 0 && cur->objnum < count && !del[static_cast<size_t>(cur->objnum)]) {
            del[static_cast<size_t>(cur->objnum)] = 1;
            deleted++;
        }
    ForgetSelection(list);
    if (deleted == 0)
        return 0;
    switch (objtype) {
    case KIND_THING:
        CompactRecords(lv.Things, lv.NumThings, del);
        break;
    case KIND_LINEDEF:
        RemoveLineDefs(lv, del);
        break;
    case KIND_SIDEDEF:
        RemoveSideDefs(lv, del);
        break;
    case KIND_VERTEX:
        RemoveVertices(lv, del);
        break;
    case KIND_SECTOR:
        RemoveSectors(lv, del);
        break;
    default:
        break;
    }
    return deleted;
}

OpResult CopyObjects(Level &lv, int16_t objtype, SelPtr obj)
{
    if (!obj)
        return OpResult::Nothing();
    switch (objtype) {
    case KIND_THING:
    case KIND_VERTEX: return CopyThingsOrVertices(lv, objtype, obj);
    case KIND_LINEDEF: return CopyLineDefs(lv, obj);
    case KIND_SECTOR: return CopySectors(lv, obj);
    default: return OpResult::Nothing();
    }
}
