// The level checker's cores: the faults of a level, found in a fixed order,
// and the repairs of the cross-reference check.

#include "editor/ops/checker.h"

#include <algorithm>
#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <map>
#include <strings.h>
#include <unordered_set>
#include <utility>

#include "editor/ops/objects.h"
#include "editor/ops/selection.h"
#include "editor/session/session.h"
#include "level/level_refs.h"
#include "level/swapmem.h"


// Formats into 256 characters, logs the text, and passes the same text to the session's hook when
// one is set.
void CheckLog(const char *fmt, ...)
{
    char line[256];
    va_list args;
    va_start(args, fmt);
    std::vsnprintf(line, sizeof line, fmt, args);
    va_end(args);
    // Passed through "%s" so a percent sign in the formatted text is not read as a format again.
    LogMessage("%s", line);
    if (Ses().CheckLogHook)
        Ses().CheckLogHook(line);
}

namespace {

std::string Format(const char *fmt, ...) __attribute__((format(printf, 1, 2)));
// The text is cut at 159 characters.
std::string Format(const char *fmt, ...)
{
    char text[160];
    va_list args;
    va_start(args, fmt);
    std::vsnprintf(text, sizeof text, fmt, args);
    va_end(args);
    return text;
}

// objnum is narrowed to 16 bits to fit the fault.
CheckFault Fault(int16_t objtype, int32_t objnum, Bool fatal, std::string line1, std::string line2 = "")
{
    return CheckFault{std::move(line1), std::move(line2), objtype, static_cast<int16_t>(objnum), fatal};
}

// A name field of 8 characters as text.
std::string Name(const char *field)
{
    // Stops at a NUL or at 8 characters, so a full field without a terminator is read safely.
    return std::string(field, strnlen(field, 8));
}

bool NoTexture(const char *field)
{
    // Matches only a field that is exactly "-": strncmp also compares the NUL after it.
    return std::strncmp(field, "-", 8) == 0;
}

bool IsSky(const char *field)
{
    // Exact and case-sensitive, unlike the name lists checked with strncasecmp.
    return std::strncmp(field, "F_SKY1", 8) == 0;
}

bool SamePosition(const Level &lv, int16_t a, int16_t b)
{
    return lv.Vertexes[a].x == lv.Vertexes[b].x && lv.Vertexes[a].y == lv.Vertexes[b].y;
}

// The Sectors on the right and left of a LineDef seen from its lower-numbered
// Vertex towards the other, -1 for a side without a Sector.
struct Facing {
    int16_t right, left;
};
// Swapping the sides when start > end makes two LineDefs on the same Vertices comparable whatever
// their direction: g from 5 to 9 with sides 2 and -1 and n from 9 to 5 with sides 3 and 2 both
// face Sector 2 on the right.
Facing FacingOf(const Level &lv, int32_t n)
{
    const LineDef &ld = lv.LineDefs[n];
    const int16_t s1 = SideSector(lv, ld.sidedef1), s2 = SideSector(lv, ld.sidedef2);
    return ld.start <= ld.end ? Facing{s1, s2} : Facing{s2, s1};
}

// True when deleting LineDef g leaves the level as it plays: LineDef n,
// which joins the same Vertices, faces each Sector that g faces on the same
// side, and g does nothing n does not.
bool CoveredBy(const Level &lv, int32_t g, int32_t n)
{
    const Facing fg = FacingOf(lv, g), fn = FacingOf(lv, n);
    // A side of g without a Sector asks nothing of n.
    const bool sides = (fg.right < 0 || fg.right == fn.right) && (fg.left < 0 || fg.left == fn.left);
    const LineDef &lg = lv.LineDefs[g], &ln = lv.LineDefs[n];
    // A g with no type and tag does nothing; otherwise n must have the same type and tag.
    const bool action = (lg.type == 0 && lg.tag == 0) || (lg.type == ln.type && lg.tag == ln.tag);
    return sides && action;
}

// For each LineDef that joins the same two Vertices as a lower one: that
// LineDef, the lowest such lower one, and whether some lower one covers it.
struct Duplicate {
    int16_t linedef, lower;
    bool redundant;
};
std::vector<Duplicate> FindDuplicates(const Level &lv)
{
    // Keyed by the ordered Vertex pair, each vector lists its LineDefs in ascending number because
    // n only grows.
    std::map<std::pair<int16_t, int16_t>, std::vector<int16_t>> joining;
    for (int32_t n = 0; n < lv.NumLineDefs; n++) {
        const LineDef &ld = lv.LineDefs[n];
        joining[{std::min(ld.start, ld.end), std::max(ld.start, ld.end)}].push_back(static_cast<int16_t>(n));
    }
    std::vector<Duplicate> dups;
    for (const auto &[ends, lines] : joining)
        for (size_t k = 1; k < lines.size(); k++) {
            bool redundant = false;
            // A LineDef is redundant when any lower one on the same Vertices covers it, though
            // lower always names the lowest.
            for (size_t j = 0; j < k && !redundant; j++)
                redundant = CoveredBy(lv, lines[k], lines[j]);
            dups.push_back(Duplicate{lines[k], lines[0], redundant});
        }
    // The map runs by Vertex pair, so the result is sorted again by LineDef number.
    std::sort(dups.begin(), dups.end(), [](const Duplicate &a, const Duplicate &b) { return a.linedef < b.linedef; });
    return dups;
}

SelPtr ListOf(const std::vector<int16_t> &numbers)
{
    SelPtr list = nullptr;
    for (int16_t n : numbers)
        SelectObject(&list, n);
    return list;
}

// The editor's selection after objects of a kind were deleted: entries of
// deleted objects go, the others follow their objects' new numbers.
void RenumberSelected(int16_t kind, const std::vector<int16_t> &deleted, int32_t countnow)
{
    // Only the selection of the edit mode's kind holds these numbers; another mode or an empty
    // selection is left as it is.
    if (Prefs.EditMode != kind || !Ses().Selected)
        return;
    std::vector<int16_t> gone(deleted);
    std::sort(gone.begin(), gone.end());
    std::vector<int16_t> keep;
    for (SelPtr cur = Ses().Selected; cur; cur = cur->next) {
        const int16_t n = cur->objnum;
        if (std::binary_search(gone.begin(), gone.end(), n))
            continue;
        // The new number is the old one less the deleted numbers below it: with 2 and 5 deleted, 7
        // becomes 5 and 3 becomes 2.
        const auto below = std::lower_bound(gone.begin(), gone.end(), n) - gone.begin();
        const int32_t now = n - static_cast<int32_t>(below);
        // A number past the new count is dropped rather than kept pointing beyond the level.
        if (now >= 0 && now < countnow)
            keep.push_back(static_cast<int16_t>(now));
    }
    ForgetSelection(&Ses().Selected);
    // Re-added from the last kept entry to the first; SelectObject puts each entry at the front,
    // so the old order comes back.
    for (auto it = keep.rbegin(); it != keep.rend(); ++it)
        SelectObject(&Ses().Selected, *it);
}

// Indexed by the REPAIR_ constants: the rows must stay in their order.
const char *const Questions[NUM_REPAIRS][2] = {
    {"There are multiple LineDefs between the same Vertices", "Do you want to delete the redundant LineDefs?"},
    {"Some LineDefs have only one side but their Im bit is not set", "Do you want to set the 'Impassible' flag?"},
    {"Some LineDefs have only one side but their 2S bit is set", "Do you want to clear the 'two-sided' flag?"},
    {"Some LineDefs have two sides but their 2S bit is not set", "Do you want to set the 'two-sided' flag?"},
    {"Some Vertices are not bound to any LineDef", "Do you want to delete these unused Vertices?"},
    {"Some SideDefs are not bound to any LineDef", "Do you want to delete these unused SideDefs?"},
    {"Some Sectors are not bound to any SideDef", "Do you want to delete these unused Sectors?"},
};

// The kind counted by each repair, in the same order as Questions.
const char *const Plural[NUM_REPAIRS] = {"LineDefs", "LineDefs", "LineDefs", "LineDefs",
                                         "Vertices", "SideDefs", "Sectors"};

} // namespace

// Compares at most 8 characters, ignoring case.
Bool IsTextureNameInList(const char *name, char **list, int16_t numelems)
{
    for (int16_t n = 0; n < numelems; n++)
        if (strncasecmp(name, list[n], 8) == 0)
            return 1;
    return 0;
}

// At most one fault per LineDef, the first of its checks in this order, and all of them fatal.
std::vector<CheckFault> ReferenceFaults(const Level &lv)
{
    std::vector<CheckFault> faults;
    for (int32_t n = 0; n < lv.NumLineDefs; n++) {
        const LineDef &ld = lv.LineDefs[n];
        const bool startok = IsVertexNum(lv, ld.start), endok = IsVertexNum(lv, ld.end);
        if (!startok || !endok) {
            // The map shows the end that exists, if one does.
            const int16_t bad = startok ? ld.end : ld.start;
            const int16_t good = startok ? ld.start : ld.end;
            faults.push_back(Fault(startok || endok ? KIND_VERTEX : KIND_LINEDEF, startok || endok ? good : n, 1,
                                   Format("ERROR: LineDef #%d uses a Vertex that does not exist (#%d)", n, bad)));
        } else if (ld.sidedef1 == -1) {
            faults.push_back(Fault(KIND_LINEDEF, n, 1, Format("ERROR: LineDef #%d has no first SideDef!", n)));
        } else if (!IsSideDefNum(lv, ld.sidedef1) || (ld.sidedef2 != -1 && !IsSideDefNum(lv, ld.sidedef2))) {
            // When sidedef1 is valid the bad one must be sidedef2.
            const int16_t bad = IsSideDefNum(lv, ld.sidedef1) ? ld.sidedef2 : ld.sidedef1;
            faults.push_back(Fault(KIND_LINEDEF, n, 1,
                                   Format("ERROR: LineDef #%d uses a SideDef that does not exist (#%d)", n, bad)));
        } else if (ld.sidedef1 == ld.sidedef2) {
            faults.push_back(Fault(KIND_LINEDEF, n, 1,
                                   Format("ERROR: LineDef #%d uses the same SideDef twice (#%d)", n, ld.sidedef1)));
        } else if (ld.start == ld.end) {
            faults.push_back(Fault(KIND_LINEDEF, n, 1,
                                   Format("ERROR: LineDef #%d uses the same Vertex twice (#%d)", n, ld.start)));
        } else if (SamePosition(lv, ld.start, ld.end)) {
            faults.push_back(Fault(KIND_LINEDEF, n, 1, Format("ERROR: LineDef #%d has no length", n),
                                   Format("Its Vertices #%d and #%d lie at the same place", ld.start, ld.end)));
        }
    }
    // Every SideDef must name an existing Sector, used or not.
    for (int32_t n = 0; n < lv.NumSideDefs; n++)
        if (!IsSectorNum(lv, lv.SideDefs[n].sector))
            faults.push_back(Fault(KIND_SIDEDEF, n, 1,
                                   Format("ERROR: SideDef #%d uses a Sector that does not exist (#%d)", n,
                                          lv.SideDefs[n].sector)));
    return faults;
}

std::vector<CheckFault> FindOpenSectors(const Level &lv)
{
    // For each Sector, (Vertex, mark): 1 where one of its sides starts, 2
    // where one ends.
    std::vector<std::vector<std::pair<int16_t, int>>> marks(static_cast<size_t>(std::max<int16_t>(lv.NumSectors, 0)));
    for (int32_t n = 0; n < lv.NumLineDefs; n++) {
        const LineDef &ld = lv.LineDefs[n];
        // LineDefs with a bad end are left to ReferenceFaults.
        if (!IsVertexNum(lv, ld.start) || !IsVertexNum(lv, ld.end))
            continue;
        const int16_t s1 = IsSideDefNum(lv, ld.sidedef1) ? SideSector(lv, ld.sidedef1) : int16_t{-1};
        const int16_t s2 = IsSideDefNum(lv, ld.sidedef2) ? SideSector(lv, ld.sidedef2) : int16_t{-1};
        if (s1 >= 0) {
            marks[static_cast<size_t>(s1)].emplace_back(ld.start, 1);
            marks[static_cast<size_t>(s1)].emplace_back(ld.end, 2);
        }
        if (s2 >= 0) {
            // The second side runs the other way, so its start and end marks swap.
            marks[static_cast<size_t>(s2)].emplace_back(ld.end, 1);
            marks[static_cast<size_t>(s2)].emplace_back(ld.start, 2);
        }
    }
    std::vector<CheckFault> faults;
    for (int32_t s = 0; s < lv.NumSectors; s++) {
        std::vector<std::pair<int16_t, int>> &m = marks[static_cast<size_t>(s)];
        // Sorting groups each Sector's marks by Vertex, so the loop below can OR each group.
        std::sort(m.begin(), m.end());
        for (size_t k = 0; k < m.size();) {
            const int16_t v = m[k].first;
            int mark = 0;
            for (; k < m.size() && m[k].first == v; k++)
                mark |= m[k].second;
            // An OR of 3 means a side starts and one ends there; only a lone 1 or a lone 2 is
            // reported, whatever the number of sides, so a Vertex with two starts and one end
            // passes.
            if (mark == 1)
                faults.push_back(Fault(KIND_VERTEX, v, 0, Format("Sector #%d is not closed!", s),
                                       Format("There is no SideDef ending at Vertex #%d", v)));
            else if (mark == 2)
                faults.push_back(Fault(KIND_VERTEX, v, 0, Format("Sector #%d is not closed!", s),
                                       Format("There is no SideDef starting at Vertex #%d", v)));
        }
    }
    return faults;
}

std::vector<CheckFault> FindMissingTextures(const Level &lv)
{
    std::vector<CheckFault> faults;
    const char *const braindamaged = "You probaly used a brain-damaged editor to do that...";
    for (int32_t s = 0; s < lv.NumSectors; s++) {
        const Sector &sec = lv.Sectors[s];
        if (NoTexture(sec.ceilt))
            faults.push_back(Fault(KIND_SECTOR, s, 0, Format("Error: Sector #%d has no ceiling texture", s), braindamaged));
        if (NoTexture(sec.floort))
            faults.push_back(Fault(KIND_SECTOR, s, 0, Format("Error: Sector #%d has no floor texture", s), braindamaged));
        if (sec.ceilh < sec.floorh)
            faults.push_back(Fault(KIND_SECTOR, s, 0, Format("Error: Sector #%d has its ceiling lower than its floor", s),
                                   "The textures will never be displayed if you cannot go there"));
    }
    for (int32_t n = 0; n < lv.NumLineDefs; n++) {
        // Invalid SideDef numbers become -1 before their Sectors are looked up.
        const int16_t sd1 = IsSideDefNum(lv, lv.LineDefs[n].sidedef1) ? lv.LineDefs[n].sidedef1 : int16_t{-1};
        const int16_t sd2 = IsSideDefNum(lv, lv.LineDefs[n].sidedef2) ? lv.LineDefs[n].sidedef2 : int16_t{-1};
        const int16_t s1 = SideSector(lv, sd1), s2 = SideSector(lv, sd2);
        // A one-sided LineDef must show a normal texture on its first side.
        if (s1 >= 0 && s2 < 0 && NoTexture(lv.SideDefs[sd1].tex3))
            faults.push_back(Fault(KIND_LINEDEF, n, 0, Format("Error in one-sided Linedef #%d:", n),
                                   Format("SideDef #%d has no normal texture", sd1)));
        // The upper and lower checks need a Sector on both sides.
        if (s1 < 0 || s2 < 0)
            continue;
        const Sector &a = lv.Sectors[s1], &b = lv.Sectors[s2];
        // A sky ceiling on either side lets both upper textures be missing; lower textures are
        // still checked.
        const bool sky = IsSky(a.ceilt) || IsSky(b.ceilt);
        // The first side sees the wall between the ceilings when its own Sector's is higher:
        // ceilings 128 and 96 need sd1's upper texture.
        if (a.ceilh > b.ceilh && NoTexture(lv.SideDefs[sd1].tex1) && !sky)
            faults.push_back(Fault(KIND_LINEDEF, n, 0, Format("Error in first SideDef of Linedef #%d:", n),
                                   Format("SideDef #%d has no upper texture", sd1)));
        // The first side sees a step up when the other floor is higher: floors 0 and 24 need sd1's
        // lower texture.
        if (a.floorh < b.floorh && NoTexture(lv.SideDefs[sd1].tex2))
            faults.push_back(Fault(KIND_LINEDEF, n, 0, Format("Error in first SideDef of Linedef #%d:", n),
                                   Format("SideDef #%d has no lower texture", sd1)));
        if (b.ceilh > a.ceilh && NoTexture(lv.SideDefs[sd2].tex1) && !sky)
            faults.push_back(Fault(KIND_LINEDEF, n, 0, Format("Error in second SideDef of Linedef #%d:", n),
                                   Format("SideDef #%d has no upper texture", sd2)));
        if (b.floorh < a.floorh && NoTexture(lv.SideDefs[sd2].tex2))
            faults.push_back(Fault(KIND_LINEDEF, n, 0, Format("Error in second SideDef of Linedef #%d:", n),
                                   Format("SideDef #%d has no lower texture", sd2)));
    }
    return faults;
}

std::vector<CheckFault> FindBadTextureNames(const Level &lv)
{
    // The lists as upper-case names: the same answers as IsTextureNameInList.
    auto upper = [](const char *name) {
        // At most 8 characters, upper-cased, so set lookups match the case-blind comparison of
        // IsTextureNameInList.
        std::string s(name, strnlen(name, 8));
        for (char &c : s)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        return s;
    };
    std::unordered_set<std::string> walls, flats;
    for (int16_t n = 0; n < TexNames.NumWTexture; n++)
        walls.insert(upper(TexNames.WTexture[n]));
    for (int16_t n = 0; n < TexNames.NumFTexture; n++)
        flats.insert(upper(TexNames.FTexture[n]));

    std::vector<CheckFault> faults;
    for (int32_t s = 0; s < lv.NumSectors; s++) {
        const Sector &sec = lv.Sectors[s];
        // Ceiling and floor names are looked up among flats, SideDef names below among wall
        // textures.
        if (!flats.count(upper(sec.ceilt)))
            faults.push_back(Fault(KIND_SECTOR, s, 0, Format("Invalid ceiling texture in Sector #%d", s),
                                   Format("The name \"%s\" is not a floor/ceiling texture", Name(sec.ceilt).c_str())));
        if (!flats.count(upper(sec.floort)))
            faults.push_back(Fault(KIND_SECTOR, s, 0, Format("Invalid floor texture in Sector #%d", s),
                                   Format("The name \"%s\" is not a floor/ceiling texture", Name(sec.floort).c_str())));
    }
    for (int32_t n = 0; n < lv.NumSideDefs; n++) {
        const SideDef &sd = lv.SideDefs[n];
        const struct {
            const char *field, *what;
        } parts[] = {{sd.tex1, "upper"}, {sd.tex2, "lower"}, {sd.tex3, "normal"}};
        for (const auto &p : parts)
            if (!walls.count(upper(p.field)))
                faults.push_back(Fault(KIND_SIDEDEF, n, 0, Format("Invalid %s texture in SideDef #%d", p.what, n),
                                       Format("The name \"%s\" is not a wall texture", Name(p.field).c_str())));
    }
    return faults;
}

// Only duplicates that no lower LineDef covers are reported here; the covered ones are left to the
// duplicate repair.
std::vector<CheckFault> FindOverlappingLineDefs(const Level &lv)
{
    std::vector<CheckFault> faults;
    for (const Duplicate &d : FindDuplicates(lv))
        if (!d.redundant)
            faults.push_back(Fault(KIND_LINEDEF, d.linedef, 0,
                                   Format("LineDef #%d joins the same Vertices as LineDef #%d", d.linedef, d.lower),
                                   "It faces other Sectors or has another action: not deleted"));
    return faults;
}

// Returns the numbers of the objects one repair would change, in ascending order.
std::vector<int16_t> CollectRepair(const Level &lv, int16_t repair)
{
    std::vector<int16_t> objs;
    auto each = [&](int32_t count, auto &&test) {
        for (int32_t n = 0; n < count; n++)
            if (test(n))
                objs.push_back(static_cast<int16_t>(n));
    };
    // Two-sided means the second SideDef number is valid, whatever the flags say.
    auto twosided = [&](int32_t n) { return IsSideDefNum(lv, lv.LineDefs[n].sidedef2); };
    switch (repair) {
    case REPAIR_DUPLICATE_LINEDEFS:
        for (const Duplicate &d : FindDuplicates(lv))
            if (d.redundant)
                objs.push_back(d.linedef);
        break;
    case REPAIR_IMPASSABLE:
        // 0x01 is the flag bit the questions call Im ('Impassible'), 0x04 the 2S ('two-sided')
        // bit.
        each(lv.NumLineDefs, [&](int32_t n) { return !(lv.LineDefs[n].flags & 0x01) && !twosided(n); });
        break;
    case REPAIR_CLEAR_TWO_SIDED:
        each(lv.NumLineDefs, [&](int32_t n) { return (lv.LineDefs[n].flags & 0x04) && !twosided(n); });
        break;
    case REPAIR_SET_TWO_SIDED:
        each(lv.NumLineDefs, [&](int32_t n) { return !(lv.LineDefs[n].flags & 0x04) && twosided(n); });
        break;
    case REPAIR_UNUSED_VERTICES: {
        // A Vertex counts as used when any LineDef names it at either end.
        std::vector<char> used(static_cast<size_t>(lv.NumVertexes), 0);
        for (int32_t n = 0; n < lv.NumLineDefs; n++)
            for (int16_t v : {lv.LineDefs[n].start, lv.LineDefs[n].end})
                if (IsVertexNum(lv, v))
                    used[static_cast<size_t>(v)] = 1;
        each(lv.NumVertexes, [&](int32_t v) { return !used[static_cast<size_t>(v)]; });
        break;
    }
    case REPAIR_UNUSED_SIDEDEFS: {
        std::vector<char> used(static_cast<size_t>(lv.NumSideDefs), 0);
        for (int32_t n = 0; n < lv.NumLineDefs; n++)
            for (int16_t sd : {lv.LineDefs[n].sidedef1, lv.LineDefs[n].sidedef2})
                if (IsSideDefNum(lv, sd))
                    used[static_cast<size_t>(sd)] = 1;
        each(lv.NumSideDefs, [&](int32_t sd) { return !used[static_cast<size_t>(sd)]; });
        break;
    }
    case REPAIR_UNUSED_SECTORS: {
        std::vector<char> used(static_cast<size_t>(lv.NumSectors), 0);
        for (int32_t n = 0; n < lv.NumLineDefs; n++)
            for (int16_t sd : {lv.LineDefs[n].sidedef1, lv.LineDefs[n].sidedef2}) {
                const int16_t s = SideSector(lv, sd);
                if (s >= 0)
                    used[static_cast<size_t>(s)] = 1;
            }
        each(lv.NumSectors, [&](int32_t s) { return !used[static_cast<size_t>(s)]; });
        break;
    }
    default:
        break;
    }
    return objs;
}

// Out-of-range repairs or lines give an empty text instead of reading past the table.
const char *RepairQuestion(int16_t repair, int line)
{
    if (repair < 0 || repair >= NUM_REPAIRS || line < 0 || line > 1)
        return "";
    return Questions[repair][line];
}

// Nothing is done while any ReferenceFaults remain, since the collections index by those numbers.
// None logs and asks, No logs and clears ok, Yes repairs; count always carries the number found.
OpResult RepairCrossReference(Level &lv, int16_t repair, OpAnswer answer)
{
    if (repair < 0 || repair >= NUM_REPAIRS || !ReferenceFaults(lv).empty())
        return OpResult::Nothing();
    const int16_t r = repair;
    const std::vector<int16_t> objs = CollectRepair(lv, r);
    OpResult result;
    result.count = static_cast<int32_t>(objs.size());
    if (objs.empty())
        return result;
    if (answer == OpAnswer::None) {
        CheckLog("\t%s (%d %s)\n", Questions[r][0], static_cast<int>(objs.size()), Plural[r]);
        OpResult question = OpResult::Question(Questions[r][0], Questions[r][1]);
        question.count = result.count;
        return question;
    }
    if (answer == OpAnswer::No) {
        CheckLog("\tNot repaired.\n");
        result.ok = false;
        return result;
    }
    // The numbers become a selection list for DeleteObjects; the flag repairs free it after use.
    SelPtr list = ListOf(objs);
    switch (r) {
    case REPAIR_DUPLICATE_LINEDEFS:
        DeleteObjects(lv, KIND_LINEDEF, &list);
        // The editor's selection follows the new LineDef numbers, counted after the deletion.
        RenumberSelected(KIND_LINEDEF, objs, lv.NumLineDefs);
        break;
    case REPAIR_IMPASSABLE:
    case REPAIR_CLEAR_TWO_SIDED:
    case REPAIR_SET_TWO_SIDED:
        for (int16_t n : objs) {
            int16_t &flags = lv.LineDefs[n].flags;
            flags = static_cast<int16_t>(r == REPAIR_IMPASSABLE       ? flags | 0x01
                                         : r == REPAIR_CLEAR_TWO_SIDED ? flags & ~0x04
                                                                       : flags | 0x04);
        }
        ForgetSelection(&list);
        break;
    case REPAIR_UNUSED_VERTICES:
        DeleteObjects(lv, KIND_VERTEX, &list);
        RenumberSelected(KIND_VERTEX, objs, lv.NumVertexes);
        break;
    case REPAIR_UNUSED_SIDEDEFS:
        DeleteObjects(lv, KIND_SIDEDEF, &list);
        break;
    case REPAIR_UNUSED_SECTORS:
        DeleteObjects(lv, KIND_SECTOR, &list);
        RenumberSelected(KIND_SECTOR, objs, lv.NumSectors);
        break;
    default:
        ForgetSelection(&list);
        break;
    }
    CheckLog("\tRepaired.\n");
    return result;
}

RepairCounts RepairCrossReferences(Level &lv, const std::function<bool(const OpResult &question)> &ask)
{
    RepairCounts counts;
    if (!ReferenceFaults(lv).empty())
        return counts;
    // Repairs run in constant order, each collecting from the level as the earlier ones left it.
    for (int16_t r = 0; r < NUM_REPAIRS; r++) {
        OpResult result = RepairCrossReference(lv, r, OpAnswer::None);
        counts.found[r] = result.count;
        // No question means nothing was found, so the callback is not called.
        if (!result.Asks())
            continue;
        result = RepairCrossReference(lv, r, ask(result) ? OpAnswer::Yes : OpAnswer::No);
        // A Yes that repairs counts every object found as repaired.
        if (result.ok)
            counts.repaired[r] = counts.found[r];
    }
    return counts;
}
