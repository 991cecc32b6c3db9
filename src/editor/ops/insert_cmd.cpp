// The Insert command and the line-drawing step: selected Vertices joined by
// LineDefs (a Sector split where the new line runs across it between two
// points of its boundary), a new Sector inside selected LineDefs, or one new
// object at the pointer.
//
// Joining never leaves a Vertex number where a LineDef number belongs: the
// selection afterwards names the LineDefs found or made for the pairs, in
// pair order, and nothing else (a pair whose Sector split was refused, and
// the first-selected Vertex of an outline left open, leave it).
#include "editor/ops/insert_cmd.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <utility>
#include <vector>

#include "core/options.h"
#include "editor/dialogs/numbers.h"
#include "editor/ops/move.h"
#include "editor/ops/objects.h"
#include "editor/ops/surgery.h"
#include "editor/session/session.h"
#include "editor/view/mapview.h"
#include "gfx/gfx.h"
#include "gfx/mouse.h"
#include "level/level_refs.h"
#include "level/swapmem.h"

namespace {

// Message lines are formatted into buffers of this size.
constexpr size_t MSG = 80;

// The valid Vertex numbers of the selection, front first (the one selected
// last first), each once.
std::vector<int16_t> SelectedVertices(EditSession &s)
{
    Level &lv = *s.level;
    std::vector<int16_t> verts;
    std::vector<char> seen(static_cast<size_t>(lv.NumVertexes), 0);
    for (SelPtr cur = s.Selected; cur; cur = cur->next)
        if (IsVertexNum(lv, cur->objnum) && !seen[static_cast<size_t>(cur->objnum)]) {
            seen[static_cast<size_t>(cur->objnum)] = 1;
            verts.push_back(cur->objnum);
        }
    return verts;
}

// Makes the selection hold the numbers, the first at the front.
void SelectInOrder(EditSession &s, const std::vector<int16_t> &numbers)
{
    ForgetSelection(&s.Selected);
    for (auto n = numbers.rbegin(); n != numbers.rend(); ++n)
        SelectObject(&s.Selected, *n);
}

// The first LineDef joining the two Vertices, either way round; -1 if none.
int16_t LineDefJoining(Level &lv, int16_t v1, int16_t v2)
{
    for (int32_t n = 0; n < lv.NumLineDefs; n++) {
        const LineDef &ld = lv.LineDefs[n];
        if ((ld.start == v2 && ld.end == v1) || (ld.start == v1 && ld.end == v2))
            return static_cast<int16_t>(n);
    }
    return -1;
}

// Two Vertices to join: v1 was selected after v2, so a new one-sided LineDef
// runs from v2 to v1.
struct Pair {
    int16_t v1, v2;
};

// The pairs of the selected Vertices (front first), each with the one
// selected before it; closing adds the first-selected with the last-selected.
std::vector<Pair> PairsOf(const std::vector<int16_t> &verts, bool close)
{
    std::vector<Pair> pairs;
    for (size_t k = 0; k + 1 < verts.size(); k++)
        pairs.push_back({verts[k], verts[k + 1]});
    if (close && verts.size() >= 3)
        pairs.push_back({verts.back(), verts.front()});
    return pairs;
}

// What joining the pairs needs, checked before anything changes: no pair
// that needs a new LineDef may lie at one point, and the level must take
// the new LineDefs.  Counts the new LineDefs at most, and the LineDefs
// already there that have no first SideDef.
struct JoinNeeds {
    int32_t newlines = 0, bare = 0;
};

OpResult JoinAllowed(Level &lv, const std::vector<Pair> &pairs, JoinNeeds *needs)
{
    for (const Pair &p : pairs) {
        const int16_t ld = LineDefJoining(lv, p.v1, p.v2);
        if (ld >= 0) {
            needs->bare += IsSideDefNum(lv, lv.LineDefs[ld].sidedef1) ? 0 : 1;
            continue;
        }
        if (SamePoint(lv, p.v1, p.v2)) {
            char line1[MSG];
            std::snprintf(line1, sizeof line1, "Cannot join Vertex #%d to Vertex #%d", p.v2, p.v1);
            return OpResult::Refused(line1, "They lie at one point: the LineDef would have no length");
        }
        needs->newlines++;
    }
    return RoomForObjects(lv, KIND_LINEDEF, needs->newlines);
}

// Joins each pair: the LineDef that joins it already, else a new one-sided
// LineDef, else (the line would divide a Sector) a Sector split.  Returns
// the LineDef of each pair, -1 where a split was refused (its notices go
// into *result).
std::vector<int16_t> JoinPairs(Level &lv, const std::vector<Pair> &pairs, OpResult *result)
{
    std::vector<int16_t> made;
    for (const Pair &p : pairs) {
        int16_t ld = LineDefJoining(lv, p.v1, p.v2);
        if (ld < 0) {
            const Vertex a = lv.Vertexes[p.v1], b = lv.Vertexes[p.v2];
            const int16_t s = GetCurObject(lv, KIND_SECTOR, a.x, a.y, b.x, b.y);
            if (s < 0 || ShouldWeNotSplit(lv, a.x, a.y, b.x, b.y, s)) {
                if (InsertObject(lv, KIND_LINEDEF, -1, 0, 0).ok) {
                    ld = static_cast<int16_t>(lv.NumLineDefs - 1);
                    lv.LineDefs[ld].start = p.v2;
                    lv.LineDefs[ld].end = p.v1;
                }
            } else if (OpResult split = SplitSector(lv, p.v1, p.v2); split.ok) {
                // The split's LineDef joins the pair.
                ld = static_cast<int16_t>(lv.NumLineDefs - 1);
            } else {
                result->Take(split);
            }
        }
        made.push_back(ld);
    }
    return made;
}

// Whether the point lies inside the region the LineDefs enclose (even-odd
// rule along a ray toward rising x).
bool Enclosed(Level &lv, double px, double py, const std::vector<int16_t> &lines)
{
    bool in = false;
    for (int16_t l : lines) {
        if (!HasVertices(lv, l))
            continue;
        const Vertex &s = lv.Vertexes[lv.LineDefs[l].start], &e = lv.Vertexes[lv.LineDefs[l].end];
        if ((s.y > py) == (e.y > py))
            continue;
        const double x = s.x + static_cast<double>(e.x - s.x) * (py - s.y) / (e.y - s.y);
        if (x > px)
            in = !in;
    }
    return in;
}

// True when every end of the LineDefs is shared with another of them.
bool Closed(Level &lv, const std::vector<int16_t> &lines)
{
    std::vector<int> uses(static_cast<size_t>(lv.NumVertexes), 0);
    for (int16_t l : lines) {
        if (!HasVertices(lv, l))
            return false;
        uses[static_cast<size_t>(lv.LineDefs[l].start)]++;
        uses[static_cast<size_t>(lv.LineDefs[l].end)]++;
    }
    for (int16_t l : lines)
        if (uses[static_cast<size_t>(lv.LineDefs[l].start)] < 2 || uses[static_cast<size_t>(lv.LineDefs[l].end)] < 2)
            return false;
    return true;
}

// The side of LineDef l on which the region enclosed by the closed outline
// lies: 1 its right (where its first SideDef looks), -1 its left, 0 when
// the points just beside its middle do not tell.
int EnclosedSide(Level &lv, int16_t l, const std::vector<int16_t> &lines)
{
    const Vertex &s = lv.Vertexes[lv.LineDefs[l].start], &e = lv.Vertexes[lv.LineDefs[l].end];
    const double dx = e.x - s.x, dy = e.y - s.y, len = std::hypot(dx, dy);
    if (len == 0)
        return 0;
    const double mx = (s.x + e.x) / 2.0, my = (s.y + e.y) / 2.0;
    const double nx = dy / len / 2, ny = -dx / len / 2;  // half a unit to the right
    const bool right = Enclosed(lv, mx + nx, my + ny, lines), left = Enclosed(lv, mx - nx, my - ny, lines);
    return right == left ? 0 : right ? 1 : -1;
}

// Reverses the LineDefs of a closed outline that have no SideDef yet and
// whose enclosed region lies on the side `away` (1 right, -1 left), so that
// the first SideDef they get looks the other way.
void TurnBareLineDefs(Level &lv, const std::vector<int16_t> &lines, int away)
{
    if (!Closed(lv, lines))
        return;
    std::vector<int16_t> turn;
    for (int16_t l : lines)
        if (!IsSideDefNum(lv, lv.LineDefs[l].sidedef1) && !IsSideDefNum(lv, lv.LineDefs[l].sidedef2) &&
            EnclosedSide(lv, l, lines) == away)
            turn.push_back(l);
    for (int16_t l : turn)
        std::swap(lv.LineDefs[l].start, lv.LineDefs[l].end);
}

// Gives every listed LineDef without a first SideDef one (all textures
// "-") that faces the Sector its middle lies in; `inside` where none is
// found there (the Sector every joined Vertex lies in).  In a closed
// outline the new sides look out of it, toward that Sector, whichever way
// round the outline was drawn.
void AddFirstSides(Level &lv, const std::vector<int16_t> &lines, int16_t inside)
{
    TurnBareLineDefs(lv, lines, 1);
    std::vector<int16_t> bare;
    // The Sector a new side faces is found as the map's picking finds it,
    // except that the listed LineDefs without a first side, and LineDefs
    // without any side, bound nothing.
    std::vector<char> skip(static_cast<size_t>(lv.NumLineDefs), 0);
    for (int32_t n = 0; n < lv.NumLineDefs; n++)
        if (!IsSideDefNum(lv, lv.LineDefs[n].sidedef1) && !IsSideDefNum(lv, lv.LineDefs[n].sidedef2))
            skip[static_cast<size_t>(n)] = 1;
    for (int16_t l : lines)
        if (IsLineDefNum(lv, l) && !IsSideDefNum(lv, lv.LineDefs[l].sidedef1) && HasVertices(lv, l)) {
            bare.push_back(l);
            skip[static_cast<size_t>(l)] = 1;
        }
    // All Sectors are found before any SideDef is added, so that the new
    // sides do not bound one another's search.
    std::vector<int16_t> facing;
    for (int16_t l : bare) {
        const Vertex &s = lv.Vertexes[lv.LineDefs[l].start], &e = lv.Vertexes[lv.LineDefs[l].end];
        const int16_t sector = SectorAtPoint(lv, (int32_t{s.x} + e.x) / 2, (int32_t{s.y} + e.y) / 2, &skip);
        facing.push_back(sector >= 0 ? sector : inside);
    }
    for (size_t k = 0; k < bare.size(); k++) {
        if (!InsertObject(lv, KIND_SIDEDEF, -2, 0, 0).ok)
            break;
        const auto sd = static_cast<int16_t>(lv.NumSideDefs - 1);
        lv.SideDefs[sd].sector = facing[k];
        lv.LineDefs[bare[k]].sidedef1 = sd;
    }
}

// The Sector under a Vertex (-1 for none).
int16_t SectorUnder(Level &lv, int16_t v)
{
    const Vertex p = lv.Vertexes[v];
    return GetCurObject(lv, KIND_SECTOR, p.x, p.y, p.x, p.y);
}

// Vertexes mode with at least two Vertices selected: joined in the order of
// their selection, with Shift closing the outline.
OpResult JoinSelectedVertices(EditSession &s, bool shift, int16_t *curobj)
{
    Level &lv = *s.level;
    const std::vector<int16_t> verts = SelectedVertices(s);
    if (verts.size() < 2)
        return OpResult::Nothing();
    // Every Vertex inside one Sector: the new LineDefs get a side on it.
    const int16_t oldsector = SectorUnder(lv, verts[0]);
    bool allin = oldsector >= 0;
    for (size_t k = 1; k < verts.size() && allin; k++)
        allin = SectorUnder(lv, verts[k]) == oldsector;
    // The first-selected Vertex is joined to the last-selected one only with
    // Shift from the keyboard and three Vertices or more.
    const std::vector<Pair> pairs = PairsOf(verts, shift);
    JoinNeeds needs;
    if (OpResult allowed = JoinAllowed(lv, pairs, &needs); !allowed.ok)
        return allowed;
    // A Sector split takes two SideDefs, a new one-sided LineDef one.
    if (allin)
        if (OpResult room = RoomForObjects(lv, KIND_SIDEDEF, 2 * needs.newlines + needs.bare); !room.ok)
            return room;

    Prefs.EditMode = KIND_LINEDEF;
    s.Edit.OldObject = -1;
    OpResult result;
    const std::vector<int16_t> made = JoinPairs(lv, pairs, &result);
    std::vector<int16_t> lines;
    std::vector<char> listed(static_cast<size_t>(lv.NumLineDefs), 0);
    int16_t last = -1;
    for (int16_t ld : made) {
        if (ld < 0)
            continue;
        last = ld;
        if (!listed[static_cast<size_t>(ld)]) {
            listed[static_cast<size_t>(ld)] = 1;
            lines.push_back(ld);
        }
    }
    if (allin)
        AddFirstSides(lv, lines, oldsector);

    if (Prefs.DraftMode) {
        // Back to drawing, from the Vertex selected last.
        ForgetSelection(&s.Selected);
        Prefs.EditMode = KIND_VERTEX;
        *curobj = verts[0];
    } else {
        SelectInOrder(s, lines);
        *curobj = last;
    }
    return result;
}

// LineDefs mode with a selection: a new Sector inside the selected LineDefs.
// An outline that is not closed asks first.
OpResult NewSector(EditSession &s, int16_t *curobj, OpAnswer answer)
{
    Level &lv = *s.level;
    std::vector<int16_t> lines;
    std::vector<char> listed(static_cast<size_t>(lv.NumLineDefs), 0);
    for (SelPtr cur = s.Selected; cur; cur = cur->next)
        if (IsLineDefNum(lv, cur->objnum) && !listed[static_cast<size_t>(cur->objnum)]) {
            listed[static_cast<size_t>(cur->objnum)] = 1;
            lines.push_back(cur->objnum);
        }
    // In draft mode the user goes on with the next outline, whatever came of
    // this one.
    auto draft = [&] {
        if (Prefs.DraftMode) {
            ForgetSelection(&s.Selected);
            Prefs.EditMode = KIND_LINEDEF;
            *curobj = lines.empty() ? int16_t{-1} : lines.front();
        }
    };
    if (lines.empty())
        return OpResult::Nothing();
    // A LineDef with two sides already refuses the Sector, whether or not the
    // outline is closed (its second side would be overwritten).
    for (int16_t l : lines)
        if (IsSideDefNum(lv, lv.LineDefs[l].sidedef1) && IsSideDefNum(lv, lv.LineDefs[l].sidedef2)) {
            char line2[MSG];
            std::snprintf(line2, sizeof line2, "LineDef #%d already has two SideDefs", l);
            draft();
            return OpResult::Refused("Error: cannot add the new Sector", line2);
        }
    for (SelPtr cur = s.Selected; cur; cur = cur->next) {
        if (!IsLineDefNum(lv, cur->objnum))
            continue;
        const int16_t start = lv.LineDefs[cur->objnum].start, end = lv.LineDefs[cur->objnum].end;
        if (!LineDefHooked(lv, s.Selected, cur, start) || !LineDefHooked(lv, s.Selected, cur, end)) {
            if (answer == OpAnswer::None) {
                OpResult question =
                    OpResult::Question("WARNING:  This sector is not closed!", "          Do you wish to create it anyway?");
                question.askBeep = true;
                return question;
            }
            if (answer == OpAnswer::No) {
                draft();
                return OpResult::Nothing();
            }
            break;
        }
    }
    if (OpResult room = RoomForObjects(lv, {{KIND_SECTOR, 1}, {KIND_SIDEDEF, static_cast<int32_t>(lines.size())}});
        !room.ok) {
        draft();
        return room;
    }

    // The first SideDefs of a closed outline look into the new Sector,
    // whichever way round it was drawn.
    TurnBareLineDefs(lv, lines, -1);
    Prefs.EditMode = KIND_SECTOR;
    s.Edit.OldObject = -1;
    InsertObject(lv, KIND_SECTOR, -1, 0, 0);
    const auto sector = static_cast<int16_t>(lv.NumSectors - 1);
    *curobj = sector;
    for (int16_t l : lines) {
        if (Scr.GfxMode) {
            // The LineDef being dealt with, for a large outline.
            HideMousePointer();
            BoxScreenText(10, 10, 100, 100, BLUE, WHITE, "%d", l);
            ShowMousePointer();
        }
        InsertObject(lv, KIND_SIDEDEF, -1, 0, 0);
        const auto sd = static_cast<int16_t>(lv.NumSideDefs - 1);
        lv.SideDefs[sd].sector = sector;
        LineDef &ld = lv.LineDefs[l];
        if (!IsSideDefNum(lv, ld.sidedef1)) {
            ld.sidedef1 = sd;
        } else {
            // The Sector behind gives the new one its heights, flats and light.
            const int16_t t = SideSector(lv, ld.sidedef1);
            if (t >= 0) {
                Sector &ns = lv.Sectors[sector];
                const Sector &os = lv.Sectors[t];
                ns.floorh = os.floorh;
                ns.ceilh = os.ceilh;
                std::memcpy(ns.floort, os.floort, 8);
                std::memcpy(ns.ceilt, os.ceilt, 8);
                ns.light = os.light;
            }
            ld.sidedef2 = sd;
            ld.flags = 4;
            std::memcpy(lv.SideDefs[ld.sidedef1].tex3, "-\0\0\0\0\0\0\0", 8);
            std::memcpy(lv.SideDefs[sd].tex3, "-\0\0\0\0\0\0\0", 8);
        }
    }
    ForgetSelection(&s.Selected);
    SelectObject(&s.Selected, sector);
    draft();
    return OpResult::Done();
}

// One new object of the edit mode at the pointer, snapped to the grid: a
// copy of the current object, else one with the defaults.  A LineDef's
// Vertices are asked for.
OpResult NewObject(EditSession &s, int16_t *curobj)
{
    Level &lv = *s.level;
    // While drawing lines the selection holds the end of the line, which a
    // mark of the new Vertex continues.
    if (!(s.EditType && Prefs.EditMode == KIND_VERTEX))
        ForgetSelection(&s.Selected);
    const auto x = static_cast<int16_t>(SnapToGrid(ScreenToMapX(Scr.PointerX), Prefs.GridScale));
    const auto y = static_cast<int16_t>(SnapToGrid(ScreenToMapY(Scr.PointerY), Prefs.GridScale));
    if (Prefs.EditMode == KIND_LINEDEF) {
        if (lv.NumVertexes < 2)
            return OpResult::Refused("Cannot add a LineDef", "The level needs two Vertices for it");
    }
    if (OpResult inserted = InsertObject(lv, Prefs.EditMode, *curobj, x, y); !inserted.ok)
        return inserted;
    *curobj = GetMaxObjectNum(lv, Prefs.EditMode);
    if (Prefs.EditMode != KIND_LINEDEF)
        return OpResult::Done();

    int16_t start = lv.LineDefs[*curobj].start, end = lv.LineDefs[*curobj].end;
    if (!IsVertexNum(lv, start))
        start = 0;
    if (!IsVertexNum(lv, end))
        end = static_cast<int16_t>(lv.NumVertexes - 1);
    OpResult result;
    result.ok = Input2VertexNumbers(-1, -1, "Choose the two vertices for the new LineDef", &start, &end);
    if (result.ok && SamePoint(lv, start, end)) {
        char line1[MSG];
        std::snprintf(line1, sizeof line1, "Cannot add a LineDef from Vertex #%d to Vertex #%d", start, end);
        result = OpResult::Refused(line1, "They lie at one point: the LineDef would have no length");
    }
    if (result.ok) {
        lv.LineDefs[*curobj].start = start;
        lv.LineDefs[*curobj].end = end;
    } else {
        // The LineDef goes again; the level is as it was.
        DeleteObject(lv, KIND_LINEDEF, *curobj);
        *curobj = -1;
    }
    return result;
}

} // namespace

Bool ShouldWeNotSplit(const Level &lv, int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t SectorNo)
{
    if (SectorNo < 0)
        return 1;
    int32_t ald = -1, bld = -1;
    for (int32_t n = 0; n < lv.NumLineDefs && (ald < 0 || bld < 0); n++) {
        const LineDef &ld = lv.LineDefs[n];
        if ((SideSector(lv, ld.sidedef1) != SectorNo && SideSector(lv, ld.sidedef2) != SectorNo) || !IsVertexNum(lv, ld.start))
            continue;
        const Vertex &s = lv.Vertexes[ld.start];
        if (ald < 0 && s.x == x1 && s.y == y1)
            ald = n;
        if (bld < 0 && s.x == x2 && s.y == y2)
            bld = n;
    }
    return ald >= 0 && bld >= 0 && ald != bld ? 0 : 1;
}

Bool LineDefHooked(const Level &lv, SelPtr list, SelPtr cur, int16_t vertex)
{
    for (SelPtr n = list; n; n = n->next) {
        if (n == cur || !IsLineDefNum(lv, n->objnum))
            continue;
        if (lv.LineDefs[n->objnum].start == vertex || lv.LineDefs[n->objnum].end == vertex)
            return 1;
    }
    return 0;
}

OpResult InsertCommand(EditSession &s, int16_t altkey, int16_t *curobj, OpAnswer answer)
{
    s.DragObject = 0;
    s.StretchSelBox = 0;
    if (Prefs.EditMode == KIND_VERTEX && s.Selected && s.Selected->next)
        return JoinSelectedVertices(s, (altkey & 3) != 0, curobj);
    if (Prefs.EditMode == KIND_LINEDEF && s.Selected)
        return NewSector(s, curobj, answer);
    return NewObject(s, curobj);
}

OpResult LineDrawingMark(EditSession &s, int16_t *curobj)
{
    Level &lv = *s.level;
    s.DragObject = 0;
    s.StretchSelBox = 0;
    if (Prefs.EditMode != KIND_VERTEX)
        return OpResult::Nothing();
    const std::vector<int16_t> verts = SelectedVertices(s);
    if (verts.size() < 2)
        return OpResult::Nothing();
    const std::vector<Pair> pairs = PairsOf(verts, false);
    JoinNeeds needs;
    bool joined = false;
    OpResult result = JoinAllowed(lv, pairs, &needs);
    if (result.ok)
        for (int16_t ld : JoinPairs(lv, pairs, &result))
            joined = joined || ld >= 0;
    if (joined) {
        // The line goes on from the Vertex just marked.
        SelectInOrder(s, {verts[0]});
        *curobj = verts[0];
    } else if (IsSelected(s.Selected, *curobj)) {
        // A mark that joins nothing is taken back: the line still ends
        // where it did.
        UnSelectObject(&s.Selected, *curobj);
    }
    return result;
}
