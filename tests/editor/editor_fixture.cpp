/*
 * Builds and inspects small levels for the object operation tests. MakeLevel turns vertex and line
 * lists into LineDefs, SideDefs and Sectors and hands them to SetArrays, which fills the level and
 * restarts the history with a change open. TakeSnapshot copies the five arrays up to their counts,
 * RestoreSnapshot writes them back with the map bounds kept, and BrokenReferences reports numbers
 * out of range. OpTest::SetUp installs its own session, sets the options and routes notices into
 * the static list; TearDown undoes this and forgets the level before the session is released.
 */
#include "editor_fixture.h"

#include <cstring>
#include <sstream>

#include "core/core.h"
#include "core/memory.h"
#include "core/options.h"
#include "editor/dialogs/ask.h"
#include "editor/session/changes.h"
#include "editor/session/session.h"
#include "support/synthetic_level.h"

namespace edittest {

// Shared by every test of the process; SetUp empties it, so it holds only the current test's
// notices.
std::vector<std::string> OpTest::notices;

namespace {

template <typename T>
std::vector<T> ArrayOf(const T *p, int16_t n)
{
    // A zero or negative count gives an empty vector without reading p.
    return n > 0 ? std::vector<T>(p, p + n) : std::vector<T>();
}

template <typename T>
bool SameBytes(const std::vector<T> &a, const std::vector<T> &b)
{
    // Compared byte by byte, so the level types need no operator==; the empty check keeps memcmp
    // away from a possibly null data pointer.
    return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(T)) == 0);
}

std::string Text(const char *s)
{
    return s ? s : "";
}

void Notify(const char *line1, const char *line2)
{
    // Same "line1 / line2" form as Notices(result), so expected strings compare alike whichever
    // way a notice arrives.
    OpTest::notices.push_back(Text(line1) + " / " + Text(line2));
}

// Lives for the whole program, so the pointer handed to SetOpAnswers stays valid until TearDown
// clears it.
const OpAnswers Answers = {Notify};

} // namespace

Bool Modified() { return LevelModified(); }

Bool GeometryModified() { return LevelGeometryModified(); }

void StartHistory(bool modified, bool geometry)
{
    // Reset first so the change opened next belongs to the new history.
    Ses().history.Reset(modified, geometry);
    BeginLevelChange();
}

void SetArrays(const std::vector<Thing> &things, const std::vector<LineDef> &linedefs,
               const std::vector<SideDef> &sidedefs, const std::vector<Vertex> &vertexes,
               const std::vector<Sector> &sectors)
{
    FillLevel(Lv(), things, linedefs, sidedefs, vertexes, sectors);
    // The history restarts after the arrays are filled, so the new content is the starting state,
    // not a modification.
    StartHistory();
}

void TwoRooms()
{
    // Only line {2, 1, 0, 1} has a left Sector, so it alone gets two SideDefs and flags 4; the
    // other six get one SideDef with "WALL".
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
            // Side 0 is the right side and becomes sidedef1; side 1, the left, becomes sidedef2.
            const int16_t sector = side == 0 ? l.right : l.left;
            if (sector < 0)
                continue;
            SideDef sd{};
            // The SideDef's own index, e.g. the first line's SideDef gets xoff 0, so a test can
            // tell which SideDef ended up where.
            sd.xoff = static_cast<int16_t>(sidedefs.size());
            std::memcpy(sd.tex1, "-", 1);
            std::memcpy(sd.tex2, "-", 1);
            // sd{} zeroes the names first, so copying only the letters leaves them zero-padded.
            std::memcpy(sd.tex3, side == 0 && l.left < 0 ? "WALL" : "-", side == 0 && l.left < 0 ? 4 : 1);
            sd.sector = sector;
            (side == 0 ? ld.sidedef1 : ld.sidedef2) = static_cast<int16_t>(sidedefs.size());
            sidedefs.push_back(sd);
        }
        linedefs.push_back(ld);
    }
    std::vector<Sector> secs(static_cast<size_t>(sectors));
    for (size_t k = 0; k < secs.size(); k++) {
        // Sector k gets floor 8k: Sector 1 has floor 8.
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
    Lv().Forget();
}

bool Snapshot::operator==(const Snapshot &o) const
{
    return SameBytes(things, o.things) && SameBytes(linedefs, o.linedefs) && SameBytes(sidedefs, o.sidedefs) &&
           SameBytes(vertexes, o.vertexes) && SameBytes(sectors, o.sectors);
}

Snapshot TakeSnapshot()
{
    return Snapshot{ArrayOf(Lv().Things.data(), Lv().NumThings), ArrayOf(Lv().LineDefs.data(), Lv().NumLineDefs), ArrayOf(Lv().SideDefs.data(), Lv().NumSideDefs),
                    ArrayOf(Lv().Vertexes.data(), Lv().NumVertexes), ArrayOf(Lv().Sectors.data(), Lv().NumSectors)};
}

void RestoreSnapshot(const Snapshot &s)
{
    // Read before SetArrays and written back after it, so the restored level keeps the extent it
    // had whatever SetArrays does to the bounds.
    const int16_t minx = Lv().MapMinX, miny = Lv().MapMinY, maxx = Lv().MapMaxX, maxy = Lv().MapMaxY;
    SetArrays(s.things, s.linedefs, s.sidedefs, s.vertexes, s.sectors);
    Lv().MapMinX = minx;
    Lv().MapMinY = miny;
    Lv().MapMaxX = maxx;
    Lv().MapMaxY = maxy;
}

std::string BrokenReferences()
{
    std::ostringstream out;
    for (int32_t n = 0; n < Lv().NumLineDefs; n++) {
        const LineDef &ld = Lv().LineDefs[n];
        // A bad Vertex number skips that LineDef's other checks, which would index Vertexes with
        // it.
        if (ld.start < 0 || ld.start >= Lv().NumVertexes || ld.end < 0 || ld.end >= Lv().NumVertexes) {
            out << "LineDef " << n << " names Vertex " << ld.start << "/" << ld.end << "; ";
            continue;
        }
        if (Lv().Vertexes[ld.start].x == Lv().Vertexes[ld.end].x && Lv().Vertexes[ld.start].y == Lv().Vertexes[ld.end].y)
            out << "LineDef " << n << " has no length; ";
        for (int16_t sd : {ld.sidedef1, ld.sidedef2})
            if (sd < -1 || sd >= Lv().NumSideDefs)
                out << "LineDef " << n << " names SideDef " << sd << "; ";
        if (ld.sidedef1 == -1 && ld.sidedef2 != -1)
            out << "LineDef " << n << " has a second side but no first; ";
    }
    for (int32_t n = 0; n < Lv().NumSideDefs; n++)
        if (Lv().SideDefs[n].sector < 0 || Lv().SideDefs[n].sector >= Lv().NumSectors)
            out << "SideDef " << n << " names Sector " << Lv().SideDefs[n].sector << "; ";
    return out.str();
}

SelPtr ListOf(std::initializer_list<int16_t> numbers)
{
    SelPtr list = nullptr;
    // Walked backwards so that, with each number put at the front, the first number given ends at
    // the front.
    for (auto it = std::rbegin(numbers); it != std::rend(numbers); ++it)
        SelectObject(&list, *it);
    return list;
}

std::vector<std::string> Notices(const OpResult &result)
{
    std::vector<std::string> v;
    for (const OpNotice &n : result.notices)
        v.push_back(n.line1 + " / " + n.line2);
    return v;
}

std::string Question(const OpResult &result)
{
    return result.Asks() ? result.ask1 + " / " + result.ask2 : "";
}

bool Yes(const OpResult &)
{
    return true;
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
    session_ = std::make_unique<OwnSession>();
    // Saved so TearDown can put back whatever the process had.
    quieter_ = Opt.Quieter;
    expert_ = Opt.Expert;
    Opt.Quieter = 1;
    Opt.Expert = 0;
    notices.clear();
    SetOpAnswers(&Answers);
}

void OpTest::TearDown()
{
    // Answers cleared before anything else is torn down.
    SetOpAnswers(nullptr);
    Opt.Quieter = quieter_;
    Opt.Expert = expert_;
    // The level is forgotten while the session still lends it; resetting session_ afterwards ends
    // the lending and frees the selection.
    ClearLevel();
    session_.reset();
}

} // namespace edittest
