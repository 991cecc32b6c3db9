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
#include "editor/history/changes.h"  // KindWord
#include "editor/session/session.h"
#include "level/level_refs.h"
#include "level/swapmem.h"

namespace {

int32_t CountOf(int16_t objtype)
{
    switch (objtype) {
    case KIND_THING: return Lv().NumThings;
    case KIND_LINEDEF: return Lv().NumLineDefs;
    case KIND_SIDEDEF: return Lv().NumSideDefs;
    case KIND_VERTEX: return Lv().NumVertexes;
    case KIND_SECTOR: return Lv().NumSectors;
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

void RemoveSideDefs(const std::vector<char> &del)
{
    const Renumbering map(del);
    if (map.removed == 0)
        return;
    for (int32_t n = 0; n < Lv().NumLineDefs; n++) {
        Lv().LineDefs[n].sidedef1 = map(Lv().LineDefs[n].sidedef1);
        Lv().LineDefs[n].sidedef2 = map(Lv().LineDefs[n].sidedef2);
    }
    CompactRecords(Lv().SideDefs, Lv().NumSideDefs, del);
}

void RemoveLineDefs(const std::vector<char> &del)
{
    // A SideDef goes with its LineDef unless a LineDef that stays uses it too.
    std::vector<char> sddel(static_cast<size_t>(Lv().NumSideDefs), 0);
    for (int pass = 1; pass >= 0; pass--)
        for (int32_t n = 0; n < Lv().NumLineDefs; n++)
            if (del[static_cast<size_t>(n)] == pass)
                for (int16_t sd : {Lv().LineDefs[n].sidedef1, Lv().LineDefs[n].sidedef2})
                    if (IsSideDefNum(Lv(), sd))
                        sddel[static_cast<size_t>(sd)] = static_cast<char>(pass);
    RemoveSideDefs(sddel);
    CompactRecords(Lv().LineDefs, Lv().NumLineDefs, del);
}

void RemoveVertices(const std::vector<char> &del)
{
    std::vector<char> ldel(static_cast<size_t>(Lv().NumLineDefs), 0);
    for (int32_t n = 0; n < Lv().NumLineDefs; n++)
        for (int16_t v : {Lv().LineDefs[n].start, Lv().LineDefs[n].end})
            if (IsVertexNum(Lv(), v) && del[static_cast<size_t>(v)])
                ldel[static_cast<size_t>(n)] = 1;
    RemoveLineDefs(ldel);
    const Renumbering map(del);
    for (int32_t n = 0; n < Lv().NumLineDefs; n++) {
        Lv().LineDefs[n].start = map(Lv().LineDefs[n].start);
        Lv().LineDefs[n].end = map(Lv().LineDefs[n].end);
    }
    CompactRecords(Lv().Vertexes, Lv().NumVertexes, del);
}

void RemoveSectors(const std::vector<char> &del)
{
    std::vector<char> sddel(static_cast<size_t>(Lv().NumSideDefs), 0);
    for (int32_t n = 0; n < Lv().NumSideDefs; n++) {
        const int16_t s = Lv().SideDefs[n].sector;
        if (IsSectorNum(Lv(), s) && del[static_cast<size_t>(s)])
            sddel[static_cast<size_t>(n)] = 1;
    }
    RemoveSideDefs(sddel);
    const Renumbering map(del);
    for (int32_t n = 0; n < Lv().NumSideDefs; n++)
        Lv().SideDefs[n].sector = map(Lv().SideDefs[n].sector);
    CompactRecords(Lv().Sectors, Lv().NumSectors, del);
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
std::vector<int16_t> CopyLineDefRecords(const std::vector<int16_t> &order)
{
    std::vector<int16_t> firstuse;
    std::vector<char> seen(static_cast<size_t>(Lv().NumVertexes), 0);
    std::vector<LineDef> lines;
    for (int16_t n : order) {
        LineDef ld = Lv().LineDefs[n];
        ld.sidedef1 = ld.sidedef2 = -1;
        lines.push_back(ld);
        for (int16_t v : {ld.start, ld.end})
            if (!seen[static_cast<size_t>(v)]) {
                seen[static_cast<size_t>(v)] = 1;
                firstuse.push_back(v);
            }
    }
    std::vector<int16_t> vcopy(static_cast<size_t>(Lv().NumVertexes), -1);
    std::vector<Vertex> verts;
    for (size_t k = firstuse.size(); k-- > 0;) {
        const Vertex &v = Lv().Vertexes[firstuse[k]];
        vcopy[static_cast<size_t>(firstuse[k])] = static_cast<int16_t>(Lv().NumVertexes + static_cast<int32_t>(verts.size()));
        verts.push_back(Vertex{static_cast<int16_t>(v.x & ~7), static_cast<int16_t>(v.y & ~7)});
    }
    for (LineDef &ld : lines) {
        ld.start = vcopy[static_cast<size_t>(ld.start)];
        ld.end = vcopy[static_cast<size_t>(ld.end)];
    }
    std::vector<int16_t> made;
    for (size_t k = 0; k < lines.size(); k++)
        made.push_back(static_cast<int16_t>(Lv().NumLineDefs + static_cast<int32_t>(k)));
    AppendRecords(Lv().Vertexes, Lv().NumVertexes, verts);
    AppendRecords(Lv().LineDefs, Lv().NumLineDefs, lines);
    return made;
}

// Writes the numbers back into the list, front first.
void SetListNumbers(SelPtr list, const std::vector<int16_t> &numbers)
{
    size_t k = 0;
    for (SelPtr cur = list; cur && k < numbers.size(); cur = cur->next, k++)
        cur->objnum = numbers[k];
}

OpResult CopyThingsOrVertices(int16_t objtype, SelPtr obj)
{
    std::vector<int16_t> numbers = ListNumbers(obj);
    const int32_t count = CountOf(objtype);
    std::vector<Thing> things;
    std::vector<Vertex> verts;
    for (int16_t &n : numbers) {
        if (n < 0 || n >= count)
            continue;  // not an object: left as it is
        if (objtype == KIND_THING) {
            things.push_back(Lv().Things[n]);
            n = static_cast<int16_t>(count + static_cast<int32_t>(things.size()) - 1);
        } else {
            verts.push_back(Vertex{static_cast<int16_t>(Lv().Vertexes[n].x & ~7), static_cast<int16_t>(Lv().Vertexes[n].y & ~7)});
            n = static_cast<int16_t>(count + static_cast<int32_t>(verts.size()) - 1);
        }
    }
    const size_t made = things.size() + verts.size();
    if (made == 0)
        return OpResult::Nothing();
    if (OpResult room = RoomForObjects(objtype, static_cast<int32_t>(made)); !room.ok)
        return room;
    if (objtype == KIND_THING) {
        AppendRecords(Lv().Things, Lv().NumThings, things);
    } else {
        AppendRecords(Lv().Vertexes, Lv().NumVertexes, verts);
    }
    SetListNumbers(obj, numbers);
    return OpResult::Done();
}

// The distinct Vertices of the LineDefs.
int32_t VerticesOf(const std::vector<int16_t> &lines)
{
    std::vector<char> seen(static_cast<size_t>(Lv().NumVertexes), 0);
    int32_t n = 0;
    for (int16_t l : lines)
        for (int16_t v : {Lv().LineDefs[l].start, Lv().LineDefs[l].end})
            if (!seen[static_cast<size_t>(v)]) {
                seen[static_cast<size_t>(v)] = 1;
                n++;
            }
    return n;
}

OpResult CopyLineDefs(SelPtr obj)
{
    std::vector<int16_t> numbers = ListNumbers(obj);
    std::vector<int16_t> order;
    for (int16_t n : numbers)
        if (IsLineDefNum(Lv(), n) && HasVertices(Lv(), n))
            order.push_back(n);
    if (order.empty())
        return OpResult::Nothing();
    if (OpResult room = RoomForObjects({{KIND_LINEDEF, static_cast<int32_t>(order.size())}, {KIND_VERTEX, VerticesOf(order)}});
        !room.ok)
        return room;
    const std::vector<int16_t> made = CopyLineDefRecords(order);
    // The copied numbers are replaced in list order; others stay as they are.
    size_t k = 0;
    for (int16_t &n : numbers)
        if (k < order.size() && n == order[k])
            n = made[k++];
    SetListNumbers(obj, numbers);
    return OpResult::Done();
}

OpResult CopySectors(SelPtr obj)
{
    std::vector<int16_t> numbers = ListNumbers(obj);
    // Where each Sector first comes in the list.
    std::vector<int32_t> pos(static_cast<size_t>(Lv().NumSectors), -1);
    int32_t sectors = 0;
    for (size_t k = 0; k < numbers.size(); k++) {
        if (!IsSectorNum(Lv(), numbers[k]))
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
    for (int32_t n = 0; n < Lv().NumLineDefs; n++) {
        if (!HasVertices(Lv(), n))
            continue;
        int32_t first = -1;
        for (int16_t sd : {Lv().LineDefs[n].sidedef1, Lv().LineDefs[n].sidedef2}) {
            const int16_t s = SideSector(Lv(), sd);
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
        sides += (IsSideDefNum(Lv(), Lv().LineDefs[n].sidedef1) ? 1 : 0) + (IsSideDefNum(Lv(), Lv().LineDefs[n].sidedef2) ? 1 : 0);
    if (OpResult room = RoomForObjects({{KIND_SECTOR, sectors},
                                        {KIND_LINEDEF, static_cast<int32_t>(order.size())},
                                        {KIND_VERTEX, VerticesOf(order)},
                                        {KIND_SIDEDEF, sides}});
        !room.ok)
        return room;

    const int16_t firstsector = Lv().NumSectors;
    // The copy of each listed Sector, made in list order.
    std::vector<int16_t> secopy(static_cast<size_t>(Lv().NumSectors), -1);
    std::vector<Sector> secs;
    for (int16_t &s : numbers) {
        if (!IsSectorNum(Lv(), s))
            continue;
        const auto copy = static_cast<int16_t>(firstsector + static_cast<int32_t>(secs.size()));
        secs.push_back(Lv().Sectors[s]);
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
        const int16_t s = SideSector(Lv(), sd);
        return s >= 0 && secopy[static_cast<size_t>(s)] >= 0;
    };
    std::vector<SideDef> sds;
    std::vector<std::pair<int16_t, int16_t>> newsides;
    std::vector<char> walls;  // 1: made one-sided, 2: and reversed
    for (int16_t n : order) {
        int16_t made[2] = {-1, -1};
        const int16_t old[2] = {Lv().LineDefs[n].sidedef1, Lv().LineDefs[n].sidedef2};
        const bool both = IsSideDefNum(Lv(), old[0]) && IsSideDefNum(Lv(), old[1]);
        const bool keep[2] = {!both || copied(old[0]), !both || copied(old[1])};
        for (int side = 0; side < 2; side++) {
            if (!IsSideDefNum(Lv(), old[side]) || !keep[side])
                continue;
            SideDef sd = Lv().SideDefs[old[side]];
            if (IsSectorNum(Lv(), sd.sector) && secopy[static_cast<size_t>(sd.sector)] >= 0)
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
            made[side] = static_cast<int16_t>(Lv().NumSideDefs + static_cast<int32_t>(sds.size()));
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
    const std::vector<int16_t> lines = CopyLineDefRecords(order);
    for (size_t k = 0; k < lines.size(); k++) {
        LineDef &ld = Lv().LineDefs[lines[k]];
        ld.sidedef1 = newsides[k].first;
        ld.sidedef2 = newsides[k].second;
        if (walls[k]) {
            ld.flags = static_cast<int16_t>((ld.flags & ~4) | 1);
            if (walls[k] == 2)
                std::swap(ld.start, ld.end);
        }
    }
    AppendRecords(Lv().SideDefs, Lv().NumSideDefs, sds);
    AppendRecords(Lv().Sectors, Lv().NumSectors, secs);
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

OpResult RoomForObjects(int16_t objtype, int32_t more)
{
    const int32_t count = CountOf(objtype);
    if (count < 0 || more <= 0 || count + more <= MAX_OBJECTS_OF_A_KIND)
        return OpResult::Done();
    char line1[80];
    std::snprintf(line1, sizeof line1, "The level would have more than %d %s", MAX_OBJECTS_OF_A_KIND,
                  KindWord(objtype, 2));
    return OpResult::Refused(line1, "Nothing was changed");
}

OpResult RoomForObjects(std::initializer_list<std::pair<int16_t, int32_t>> needs)
{
    for (const auto &[objtype, more] : needs)
        if (OpResult room = RoomForObjects(objtype, more); !room.ok)
            return room;
    return OpResult::Done();
}

OpResult InsertObject(int16_t objtype, int16_t copyfrom, int16_t xpos, int16_t ypos)
{
    if (CountOf(objtype) < 0)
        return OpResult::Beeped();
    if (OpResult room = RoomForObjects(objtype, 1); !room.ok)
        return room;
    const bool copy = copyfrom >= 0 && copyfrom < CountOf(objtype);
    switch (objtype) {
    case KIND_THING: {
        Thing t{};
        if (copy) {
            t = Lv().Things[copyfrom];
        } else {
            t.angle = 0;
            t.type = GetGameInfo().newThingType;
            t.when = 7;
        }
        t.xpos = xpos;
        t.ypos = ypos;
        AppendRecords(Lv().Things, Lv().NumThings, &t, 1);
        break;
    }
    case KIND_LINEDEF: {
        LineDef ld{};
        if (copy) {
            ld = Lv().LineDefs[copyfrom];
        } else {
            ld.start = 0;
            ld.end = static_cast<int16_t>(Lv().NumVertexes - 1);
            ld.flags = 1;
            ld.type = 0;
            ld.tag = 0;
        }
        ld.sidedef1 = ld.sidedef2 = -1;
        AppendRecords(Lv().LineDefs, Lv().NumLineDefs, &ld, 1);
        break;
    }
    case KIND_SIDEDEF: {
        SideDef sd{};
        if (copy) {
            sd = Lv().SideDefs[copyfrom];
        } else {
            SetTextureName(sd.tex1, "-");
            SetTextureName(sd.tex2, "-");
            SetTextureName(sd.tex3, copyfrom == -2 ? "-" : Prefs.DefaultWallTexture);
            sd.sector = static_cast<int16_t>(Lv().NumSectors - 1);
        }
        AppendRecords(Lv().SideDefs, Lv().NumSideDefs, &sd, 1);
        break;
    }
    case KIND_VERTEX: {
        // Clearing the three low bits rounds down, also for negative values.
        const Vertex v{static_cast<int16_t>(xpos & ~7), static_cast<int16_t>(ypos & ~7)};
        AppendRecords(Lv().Vertexes, Lv().NumVertexes, &v, 1);
        break;
    }
    case KIND_SECTOR: {
        Sector s{};
        if (copy) {
            s = Lv().Sectors[copyfrom];
        } else {
            s.floorh = Prefs.DefaultFloorHeight;
            s.ceilh = Prefs.DefaultCeilingHeight;
            SetTextureName(s.floort, Prefs.DefaultFloorTexture);
            SetTextureName(s.ceilt, Prefs.DefaultCeilingTexture);
            s.light = 255;
            s.special = 0;
            s.tag = 0;
        }
        AppendRecords(Lv().Sectors, Lv().NumSectors, &s, 1);
        break;
    }
    default:
        break;
    }
    return OpResult::Done();
}

int32_t DeleteObject(int16_t objtype, int16_t objnum)
{
    if (objnum < 0)
        return 0;
    SelPtr list = nullptr;
    SelectObject(&list, objnum);
    const int32_t n = DeleteObjects(objtype, &list);
    ForgetSelection(&list);
    return n;
}

int32_t DeleteObjects(int16_t objtype, SelPtr *list)
{
    const int32_t count = CountOf(objtype);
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
        CompactRecords(Lv().Things, Lv().NumThings, del);
        break;
    case KIND_LINEDEF:
        RemoveLineDefs(del);
        break;
    case KIND_SIDEDEF:
        RemoveSideDefs(del);
        break;
    case KIND_VERTEX:
        RemoveVertices(del);
        break;
    case KIND_SECTOR:
        RemoveSectors(del);
        break;
    default:
        break;
    }
    return deleted;
}

OpResult CopyObjects(int16_t objtype, SelPtr obj)
{
    if (!obj)
        return OpResult::Nothing();
    switch (objtype) {
    case KIND_THING:
    case KIND_VERTEX: return CopyThingsOrVertices(objtype, obj);
    case KIND_LINEDEF: return CopyLineDefs(obj);
    case KIND_SECTOR: return CopySectors(obj);
    default: return OpResult::Nothing();
    }
}
