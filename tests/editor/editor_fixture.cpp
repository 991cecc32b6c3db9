#include "editor_fixture.h"

#include <cstring>
#include <sstream>

#include "editor/ask.h"
#include "core/memory.h"
#include "core/core.h"
#include "core/options.h"

namespace edittest {

std::vector<std::string> OpTest::notices, OpTest::questions;
Bool OpTest::answer = 1;

namespace {

template <typename T>
T *CopyArray(const std::vector<T> &v)
{
    if (v.empty())
        return nullptr;
    T *p = static_cast<T *>(GetFarMemory(v.size() * sizeof(T)));
    std::memcpy(p, v.data(), v.size() * sizeof(T));
    return p;
}

template <typename T>
std::vector<T> ArrayOf(const T *p, int16_t n)
{
    return n > 0 ? std::vector<T>(p, p + n) : std::vector<T>();
}

template <typename T>
bool SameBytes(const std::vector<T> &a, const std::vector<T> &b)
{
    return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(T)) == 0);
}

std::string Text(const char *s)
{
    return s ? s : "";
}

Bool Confirm(const char *line1, const char *line2)
{
    OpTest::questions.push_back(Text(line1) + " / " + Text(line2));
    return OpTest::answer;
}

void Notify(const char *line1, const char *line2)
{
    OpTest::notices.push_back(Text(line1) + " / " + Text(line2));
}

const OpAnswers Answers = {Confirm, Notify};

} // namespace

void SetArrays(const std::vector<Thing> &things, const std::vector<LineDef> &linedefs,
               const std::vector<SideDef> &sidedefs, const std::vector<Vertex> &vertexes,
               const std::vector<Sector> &sectors)
{
    ClearLevel();
    Things = CopyArray(things);
    NumThings = static_cast<int16_t>(things.size());
    LineDefs = CopyArray(linedefs);
    NumLineDefs = static_cast<int16_t>(linedefs.size());
    SideDefs = CopyArray(sidedefs);
    NumSideDefs = static_cast<int16_t>(sidedefs.size());
    Vertexes = CopyArray(vertexes);
    NumVertexes = static_cast<int16_t>(vertexes.size());
    Sectors = CopyArray(sectors);
    NumSectors = static_cast<int16_t>(sectors.size());
    MapMinX = MapMinY = 32767;
    MapMaxX = MapMaxY = -32767;
    for (const Vertex &v : vertexes) {
        MapMinX = std::min(MapMinX, v.x);
        MapMinY = std::min(MapMinY, v.y);
        MapMaxX = std::max(MapMaxX, v.x);
        MapMaxY = std::max(MapMaxY, v.y);
    }
}

void TwoRooms()
{
    MakeLevel({{0, 0}, {128, 0}, {128, 128}, {0, 128}, {256, 0}, {256, 128}},
              {{0, 3, 0, -1}, {3, 2, 0, -1}, {2, 1, 0, 1}, {1, 0, 0, -1}, {2, 5, 1, -1}, {5, 4, 1, -1}, {4, 1, 1, -1}},
              2, {{64, 64, 0, 1, 7}, {192, 64, 0, 2001, 7}});
}

void MakeLevel(const std::vector<Vertex> &vertexes, const std::vector<Line> &lines, int16_t sectors,
               const std::vector<Thing> &things)
{
    std::vector<LineDef> linedefs;
    std::vector<SideDef> sidedefs;
    for (const Line &l : lines) {
        LineDef ld{};
        ld.start = l.start;
        ld.end = l.end;
        ld.flags = l.left >= 0 ? 4 : 1;
        ld.sidedef1 = ld.sidedef2 = -1;
        for (int side = 0; side < 2; side++) {
            const int16_t sector = side == 0 ? l.right : l.left;
            if (sector < 0)
                continue;
            SideDef sd{};
            sd.xoff = static_cast<int16_t>(sidedefs.size());
            std::memcpy(sd.tex1, "-", 1);
            std::memcpy(sd.tex2, "-", 1);
            std::memcpy(sd.tex3, side == 0 && l.left < 0 ? "WALL" : "-", side == 0 && l.left < 0 ? 4 : 1);
            sd.sector = sector;
            (side == 0 ? ld.sidedef1 : ld.sidedef2) = static_cast<int16_t>(sidedefs.size());
            sidedefs.push_back(sd);
        }
        linedefs.push_back(ld);
    }
    std::vector<Sector> secs(static_cast<size_t>(sectors));
    for (size_t k = 0; k < secs.size(); k++) {
        secs[k].floorh = static_cast<int16_t>(8 * k);
        secs[k].ceilh = 128;
        std::memcpy(secs[k].floort, "FLOOR", 5);
        std::memcpy(secs[k].ceilt, "CEIL", 4);
        secs[k].light = 160;
    }
    SetArrays(things, linedefs, sidedefs, vertexes, secs);
}

void ClearLevel()
{
    for (void **p : {reinterpret_cast<void **>(&Things), reinterpret_cast<void **>(&LineDefs),
                     reinterpret_cast<void **>(&SideDefs), reinterpret_cast<void **>(&Vertexes),
                     reinterpret_cast<void **>(&Sectors)}) {
        if (*p)
            FreeFarMemory(*p);
        *p = nullptr;
    }
    NumThings = NumLineDefs = NumSideDefs = NumVertexes = NumSectors = 0;
}

bool Snapshot::operator==(const Snapshot &o) const
{
    return SameBytes(things, o.things) && SameBytes(linedefs, o.linedefs) && SameBytes(sidedefs, o.sidedefs) &&
           SameBytes(vertexes, o.vertexes) && SameBytes(sectors, o.sectors);
}

Snapshot TakeSnapshot()
{
    return Snapshot{ArrayOf(Things, NumThings), ArrayOf(LineDefs, NumLineDefs), ArrayOf(SideDefs, NumSideDefs),
                    ArrayOf(Vertexes, NumVertexes), ArrayOf(Sectors, NumSectors)};
}

void RestoreSnapshot(const Snapshot &s)
{
    const int16_t minx = MapMinX, miny = MapMinY, maxx = MapMaxX, maxy = MapMaxY;
    SetArrays(s.things, s.linedefs, s.sidedefs, s.vertexes, s.sectors);
    MapMinX = minx;
    MapMinY = miny;
    MapMaxX = maxx;
    MapMaxY = maxy;
}

std::string BrokenReferences()
{
    std::ostringstream out;
    for (int32_t n = 0; n < NumLineDefs; n++) {
        const LineDef &ld = LineDefs[n];
        if (ld.start < 0 || ld.start >= NumVertexes || ld.end < 0 || ld.end >= NumVertexes) {
            out << "LineDef " << n << " names Vertex " << ld.start << "/" << ld.end << "; ";
            continue;
        }
        if (Vertexes[ld.start].x == Vertexes[ld.end].x && Vertexes[ld.start].y == Vertexes[ld.end].y)
            out << "LineDef " << n << " has no length; ";
        for (int16_t sd : {ld.sidedef1, ld.sidedef2})
            if (sd < -1 || sd >= NumSideDefs)
                out << "LineDef " << n << " names SideDef " << sd << "; ";
        if (ld.sidedef1 == -1 && ld.sidedef2 != -1)
            out << "LineDef " << n << " has a second side but no first; ";
    }
    for (int32_t n = 0; n < NumSideDefs; n++)
        if (SideDefs[n].sector < 0 || SideDefs[n].sector >= NumSectors)
            out << "SideDef " << n << " names Sector " << SideDefs[n].sector << "; ";
    return out.str();
}

SelPtr ListOf(std::initializer_list<int16_t> numbers)
{
    SelPtr list = nullptr;
    for (auto it = std::rbegin(numbers); it != std::rend(numbers); ++it)
        SelectObject(&list, *it);
    return list;
}

std::vector<int16_t> Numbers(SelPtr list)
{
    std::vector<int16_t> v;
    for (; list; list = list->next)
        v.push_back(list->objnum);
    return v;
}

void OpTest::SetUp()
{
    quieter_ = Quieter;
    expert_ = Expert;
    Quieter = 1;
    Expert = 0;
    notices.clear();
    questions.clear();
    answer = 1;
    SetOpAnswers(&Answers);
    MadeChanges = MadeMapChanges = 0;
}

void OpTest::TearDown()
{
    SetOpAnswers(nullptr);
    Quieter = quieter_;
    Expert = expert_;
    ClearLevel();
    MadeChanges = MadeMapChanges = 0;
}

} // namespace edittest
