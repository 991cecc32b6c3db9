// Changing the edit mode: the selection of one mode carried over to the
// objects of the next.
#include <vector>

#include "editor/input/commands.h"
#include "editor/session/session.h"
#include "level/level_refs.h"
#include "level/swapmem.h"

namespace {

// Builds a new selection list with one entry for each index whose mark is nonzero; the caller owns
// the list and frees it with ForgetSelection.
SelPtr ListOf(const std::vector<char> &marks)
{
    SelPtr list = nullptr;
    for (std::size_t n = 0; n < marks.size(); n++)
        if (marks[n])
            SelectObject(&list, static_cast<int16_t>(n));
    return list;
}

// One flag per object number 0..count-1. Entries outside that range are skipped, so a stale number
// cannot index past the vector, and a count of zero or less gives an empty vector.
std::vector<char> Marks(SelPtr sel, int32_t count)
{
    std::vector<char> marks(static_cast<std::size_t>(count > 0 ? count : 0), 0);
    for (SelPtr cur = sel; cur; cur = cur->next)
        if (cur->objnum >= 0 && cur->objnum < count)
            marks[static_cast<std::size_t>(cur->objnum)] = 1;
    return marks;
}

} // namespace

SelPtr ConvertSelection(const Level &level, int16_t from, int16_t to, SelPtr sel)
{
    if (!sel)
        return nullptr;
    // A LineDef is listed when the Sector on either of its sides is marked: a line between Sectors
    // 2 and 5 is taken when 2 or 5 is selected.
    if (from == KIND_SECTOR && to == KIND_LINEDEF) {
        const std::vector<char> sectors = Marks(sel, level.NumSectors);
        std::vector<char> lines(static_cast<std::size_t>(level.NumLineDefs), 0);
        for (int32_t n = 0; n < level.NumLineDefs; n++)
            for (int16_t sd : {level.LineDefs[n].sidedef1, level.LineDefs[n].sidedef2}) {
                // A negative result means the side has no Sector and marks nothing.
                const int16_t s = SideSector(level, sd);
                if (s >= 0 && sectors[static_cast<std::size_t>(s)])
                    lines[static_cast<std::size_t>(n)] = 1;
            }
        return ListOf(lines);
    }
    if (from == KIND_LINEDEF && to == KIND_VERTEX) {
        const std::vector<char> lines = Marks(sel, level.NumLineDefs);
        std::vector<char> verts(static_cast<std::size_t>(level.NumVertexes), 0);
        for (int32_t n = 0; n < level.NumLineDefs; n++)
            if (lines[static_cast<std::size_t>(n)])
                for (int16_t v : {level.LineDefs[n].start, level.LineDefs[n].end})
                    if (IsVertexNum(level, v))
                        verts[static_cast<std::size_t>(v)] = 1;
        return ListOf(verts);
    }
    if (from == KIND_LINEDEF && to == KIND_SECTOR) {
        const std::vector<char> lines = Marks(sel, level.NumLineDefs);
        // Every Sector starts marked; each unlisted LineDef then clears the Sectors on its sides,
        // so a Sector survives only if no unlisted LineDef borders it.
        std::vector<char> sectors(static_cast<std::size_t>(level.NumSectors), 1);
        for (int32_t n = 0; n < level.NumLineDefs; n++)
            if (!lines[static_cast<std::size_t>(n)])
                for (int16_t sd : {level.LineDefs[n].sidedef1, level.LineDefs[n].sidedef2}) {
                    const int16_t s = SideSector(level, sd);
                    if (s >= 0)
                        sectors[static_cast<std::size_t>(s)] = 0;
                }
        return ListOf(sectors);
    }
    if (from == KIND_VERTEX && to == KIND_LINEDEF) {
        const std::vector<char> verts = Marks(sel, level.NumVertexes);
        std::vector<char> lines(static_cast<std::size_t>(level.NumLineDefs), 0);
        // HasVertices comes first so that start and end are only used as indexes into verts after
        // they have been checked.
        for (int32_t n = 0; n < level.NumLineDefs; n++)
            if (HasVertices(level, n) && verts[static_cast<std::size_t>(level.LineDefs[n].start)] &&
                verts[static_cast<std::size_t>(level.LineDefs[n].end)])
                lines[static_cast<std::size_t>(n)] = 1;
        return ListOf(lines);
    }
    // Any other pair of modes, the same mode on both sides included, gives the empty list.
    return nullptr;
}

void ChangeEditMode(EditSession &s, int16_t newmode)
{
    // The conversion reads the old list, so it has to run before that list is freed.
    SelPtr converted = ConvertSelection(*s.level, Prefs.EditMode, newmode, s.Selected);
    ForgetSelection(&s.Selected);
    s.Selected = converted;
    Prefs.EditMode = newmode;
    // Object 0 becomes current when the new mode has any objects; otherwise the value is -1.
    s.Edit.CurObject = s.Edit.OldObject = GetMaxObjectNum(*s.level, newmode) >= 0 ? 0 : -1;
    s.Edit.WaitObject = -1;
    s.DragObject = 0;
    s.StretchSelBox = 0;
    s.EditType = 0;
    s.Edit.RedrawMap = 1;
}
