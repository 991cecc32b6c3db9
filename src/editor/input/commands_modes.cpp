// Changing the edit mode: the selection of one mode carried over to the
// objects of the next.
#include <vector>

#include "editor/input/commands.h"
#include "editor/session/session.h"
#include "level/level_refs.h"
#include "level/swapmem.h"

namespace {

SelPtr ListOf(const std::vector<char> &marks)
{
    SelPtr list = nullptr;
    for (std::size_t n = 0; n < marks.size(); n++)
        if (marks[n])
            SelectObject(&list, static_cast<int16_t>(n));
    return list;
}

std::vector<char> Marks(SelPtr sel, int32_t count)
{
    std::vector<char> marks(static_cast<std::size_t>(count > 0 ? count : 0), 0);
    for (SelPtr cur = sel; cur; cur = cur->next)
        if (cur->objnum >= 0 && cur->objnum < count)
            marks[static_cast<std::size_t>(cur->objnum)] = 1;
    return marks;
}

} // namespace

SelPtr ConvertSelection(int16_t from, int16_t to, SelPtr sel)
{
    if (!sel)
        return nullptr;
    if (from == KIND_SECTOR && to == KIND_LINEDEF) {
        const std::vector<char> sectors = Marks(sel, Lv().NumSectors);
        std::vector<char> lines(static_cast<std::size_t>(Lv().NumLineDefs), 0);
        for (int32_t n = 0; n < Lv().NumLineDefs; n++)
            for (int16_t sd : {Lv().LineDefs[n].sidedef1, Lv().LineDefs[n].sidedef2}) {
                const int16_t s = SideSector(Lv(), sd);
                if (s >= 0 && sectors[static_cast<std::size_t>(s)])
                    lines[static_cast<std::size_t>(n)] = 1;
            }
        return ListOf(lines);
    }
    if (from == KIND_LINEDEF && to == KIND_VERTEX) {
        const std::vector<char> lines = Marks(sel, Lv().NumLineDefs);
        std::vector<char> verts(static_cast<std::size_t>(Lv().NumVertexes), 0);
        for (int32_t n = 0; n < Lv().NumLineDefs; n++)
            if (lines[static_cast<std::size_t>(n)])
                for (int16_t v : {Lv().LineDefs[n].start, Lv().LineDefs[n].end})
                    if (IsVertexNum(Lv(), v))
                        verts[static_cast<std::size_t>(v)] = 1;
        return ListOf(verts);
    }
    if (from == KIND_LINEDEF && to == KIND_SECTOR) {
        const std::vector<char> lines = Marks(sel, Lv().NumLineDefs);
        std::vector<char> sectors(static_cast<std::size_t>(Lv().NumSectors), 1);
        for (int32_t n = 0; n < Lv().NumLineDefs; n++)
            if (!lines[static_cast<std::size_t>(n)])
                for (int16_t sd : {Lv().LineDefs[n].sidedef1, Lv().LineDefs[n].sidedef2}) {
                    const int16_t s = SideSector(Lv(), sd);
                    if (s >= 0)
                        sectors[static_cast<std::size_t>(s)] = 0;
                }
        return ListOf(sectors);
    }
    if (from == KIND_VERTEX && to == KIND_LINEDEF) {
        const std::vector<char> verts = Marks(sel, Lv().NumVertexes);
        std::vector<char> lines(static_cast<std::size_t>(Lv().NumLineDefs), 0);
        for (int32_t n = 0; n < Lv().NumLineDefs; n++)
            if (HasVertices(Lv(), n) && verts[static_cast<std::size_t>(Lv().LineDefs[n].start)] &&
                verts[static_cast<std::size_t>(Lv().LineDefs[n].end)])
                lines[static_cast<std::size_t>(n)] = 1;
        return ListOf(lines);
    }
    return nullptr;
}

void ChangeEditMode(int16_t newmode)
{
    SelPtr converted = ConvertSelection(Prefs.EditMode, newmode, Ses().Selected);
    ForgetSelection(&Ses().Selected);
    Ses().Selected = converted;
    Prefs.EditMode = newmode;
    Ses().Edit.CurObject = Ses().Edit.OldObject = GetMaxObjectNum(newmode) >= 0 ? 0 : -1;
    Ses().Edit.WaitObject = -1;
    Ses().DragObject = 0;
    Ses().StretchSelBox = 0;
    Ses().EditType = 0;
    Ses().Edit.RedrawMap = 1;
}
