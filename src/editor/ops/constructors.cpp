// Doors, lifts and stairs made from Sectors, and aligned textures.
//
// Every refusal is decided before the first change, so a refused
// constructor leaves the level as it was.

#include "editor/ops/constructors.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "catalog/games.h"
#include "core/options.h"
#include "editor/ops/objects.h"
#include "editor/ops/surgery.h"
#include "editor/session/session.h"
#include "level/level_refs.h"
#include "level/swapmem.h"

namespace {

bool NoTexture(const char *field)
{
    // A field counts as no texture only when it is exactly "-": strncmp stops at the NUL after the
    // dash, so any name that merely starts with "-" differs.
    return std::strncmp(field, "-", 8) == 0;
}

// Numbers are added from the back, the way SelectInOrder does it, so numbers[0] ends up at the
// front; the caller owns the list and must forget it.
SelPtr ListOf(const std::vector<int16_t> &numbers)
{
    SelPtr list = nullptr;
    for (auto it = numbers.rbegin(); it != numbers.rend(); ++it)
        SelectObject(&list, *it);
    return list;
}

void Flip(Level &lv, const std::vector<int16_t> &lines)
{
    // An empty list would build no selection, so FlipLineDefs is not called at all.
    if (lines.empty())
        return;
    // The selection is temporary: it lives only for the FlipLineDefs call and is freed at once.
    SelPtr list = ListOf(lines);
    FlipLineDefs(lv, list, 1);
    ForgetSelection(&list);
}

bool TwoSided(const Level &lv, int32_t n)
{
    return IsSideDefNum(lv, lv.LineDefs[n].sidedef1) && IsSideDefNum(lv, lv.LineDefs[n].sidedef2);
}

bool OneSided(const Level &lv, int32_t n)
{
    // The second side must be exactly -1, so a LineDef whose second SideDef is out of range but
    // not -1 is neither one-sided nor two-sided and is left out of every class.
    return IsSideDefNum(lv, lv.LineDefs[n].sidedef1) && lv.LineDefs[n].sidedef2 == -1;
}

// The LineDefs of a door or lift Sector: two-sided ones whose second side
// (ok) or first side (flip) is in the Sector, one-sided ones in it (walls).
struct Around {
    std::vector<int16_t> ok, flip, walls;
    int32_t sides = 0;
};
// A two-sided LineDef with both sides in the Sector lands in both ok and flip and adds 2 to sides,
// so a plain door between two Sectors, bounded by two two-sided LineDefs, gives sides == 2.
Around Classify(const Level &lv, int16_t sector)
{
    Around a;
    for (int32_t n = 0; n < lv.NumLineDefs; n++) {
        const LineDef &ld = lv.LineDefs[n];
        if (TwoSided(lv, n)) {
            if (SideSector(lv, ld.sidedef2) == sector) {
                a.ok.push_back(static_cast<int16_t>(n));
                a.sides++;
            }
            if (SideSector(lv, ld.sidedef1) == sector) {
                a.flip.push_back(static_cast<int16_t>(n));
                a.sides++;
            }
        } else if (OneSided(lv, n) && SideSector(lv, ld.sidedef1) == sector) {
            a.walls.push_back(static_cast<int16_t>(n));
        }
    }
    return a;
}

// Reverses the flip LineDefs and adds them to ok (each once).
void FlipIntoOk(Level &lv, Around &a)
{
    // The find keeps a LineDef that was already in ok, because both its sides were in the Sector,
    // from being listed twice.
    Flip(lv, a.flip);
    for (int16_t n : a.flip)
        if (std::find(a.ok.begin(), a.ok.end(), n) == a.ok.end())
            a.ok.push_back(n);
}

} // namespace

OpResult MakeDoorFromSector(Level &lv, int16_t sector, OpAnswer answer)
{
    if (!IsSectorNum(lv, sector))
        return OpResult::Nothing();
    Around a = Classify(lv, sector);
    if (a.sides < 2)
        return OpResult::Refused("The door must be connected to two other Sectors.");
    // With Yes the door is still made from all its sides; only None and No stop here, and no
    // LineDef has been flipped yet.
    if (a.sides > 2 && answer == OpAnswer::None)
        return OpResult::Question("The door will have more than two sides.", "Do you still want to create it?");
    if (a.sides > 2 && answer == OpAnswer::No)
        return OpResult::Nothing();
    FlipIntoOk(lv, a);
    for (int16_t n : a.ok) {
        LineDef &ld = lv.LineDefs[n];
        ld.type = 1;
        ld.flags = 4;
        SideDef &front = lv.SideDefs[ld.sidedef1];
        // A middle texture on the front moves up to the upper texture when that is empty, then the
        // middle is cleared; an upper texture still empty after that gets the default door face.
        if (!NoTexture(front.tex3)) {
            if (NoTexture(front.tex1))
                std::memcpy(front.tex1, front.tex3, 8);
            SetTextureName(front.tex3, "-");
        }
        if (NoTexture(front.tex1))
            SetTextureName(front.tex1, Prefs.DefaultDoorFaceTexture);
        SetTextureName(lv.SideDefs[ld.sidedef2].tex3, "-");
    }
    for (int16_t n : a.walls) {
        LineDef &ld = lv.LineDefs[n];
        ld.flags = 17;
        SideDef &sd = lv.SideDefs[ld.sidedef1];
        SetTextureName(sd.tex3, Prefs.DefaultDoorTrackTexture);
        SetTextureName(sd.tex1, "-");
        SetTextureName(sd.tex2, "-");
    }
    // Bringing the ceiling down to the floor is what makes the door start closed.
    lv.Sectors[sector].ceilh = lv.Sectors[sector].floorh;
    return OpResult::Done();
}

OpResult MakeLiftFromSector(Level &lv, int16_t sector)
{
    if (!IsSectorNum(lv, sector))
        return OpResult::Nothing();
    Around a = Classify(lv, sector);
    std::vector<int16_t> neighbours;
    // The far side is read before any flip: sidedef1 for ok LineDefs and sidedef2 for flip ones;
    // -1, the Sector itself and repeats are skipped.
    auto neighbour = [&](int16_t s) {
        if (s >= 0 && s != sector && std::find(neighbours.begin(), neighbours.end(), s) == neighbours.end())
            neighbours.push_back(s);
    };
    for (int16_t n : a.ok)
        neighbour(SideSector(lv, lv.LineDefs[n].sidedef1));
    for (int16_t n : a.flip)
        neighbour(SideSector(lv, lv.LineDefs[n].sidedef2));
    if (neighbours.empty())
        return OpResult::Refused("The lift must be connected to at least one other Sector.");
    // A tag the Sector has already may be what other LineDefs act on.
    const int16_t tag = lv.Sectors[sector].tag > 0 ? lv.Sectors[sector].tag : FindFreeTag(lv);
    if (tag < 0)
        return OpResult::Refused("Cannot make the lift: every tag number is in use");
    int16_t minh = 32767, maxh = -32768;
    for (int16_t s : neighbours) {
        minh = std::min(minh, lv.Sectors[s].floorh);
        maxh = std::max(maxh, lv.Sectors[s].floorh);
    }
    // The floor only ever rises. Own floor 0 with neighbours at 16 and 64 gives floorh 64 and minh
    // 16; a ceiling of 56 would then be refused below.
    const int16_t floorh = std::max(lv.Sectors[sector].floorh, maxh);
    if (floorh > lv.Sectors[sector].ceilh) {
        char line2[80];
        std::snprintf(line2, sizeof line2, "Its ceiling (%d) is below the highest floor next to it (%d)",
                      lv.Sectors[sector].ceilh, maxh);
        return OpResult::Refused("The lift would rise above its ceiling", line2);
    }

    // Flipping waits until every refusal has been decided, so a refused lift changes nothing.
    FlipIntoOk(lv, a);
    lv.Sectors[sector].floorh = floorh;
    lv.Sectors[sector].tag = tag;
    std::vector<int16_t> walkover;
    for (int16_t n : a.ok) {
        LineDef &ld = lv.LineDefs[n];
        ld.type = 62;
        ld.flags = 4;
        ld.tag = tag;
        SideDef &front = lv.SideDefs[ld.sidedef1];
        if (!NoTexture(front.tex3)) {
            if (NoTexture(front.tex2))
                std::memcpy(front.tex2, front.tex3, 8);
            SetTextureName(front.tex3, "-");
        }
        if (NoTexture(front.tex2))
            SetTextureName(front.tex2, GetGameInfo().liftTexture);
        SideDef &back = lv.SideDefs[ld.sidedef2];
        SetTextureName(back.tex3, "-");
        const int16_t s = SideSector(lv, ld.sidedef1);
        // A far side without a Sector is taken as level with the lift top, so that LineDef becomes
        // a walk-over one.
        const int16_t sfloor = s >= 0 ? lv.Sectors[s].floorh : floorh;
        // Only neighbours above the lowest one get the lift texture as the back's lower texture
        // (an existing one is kept); the lowest neighbour gets "-".
        if (sfloor > minh) {
            if (NoTexture(back.tex2))
                SetTextureName(back.tex2, GetGameInfo().liftTexture);
        } else {
            SetTextureName(back.tex2, "-");
        }
        if (sfloor >= floorh) {
            ld.type = 88;
            walkover.push_back(n);
        }
    }
    // The walk-over LineDefs are reversed together, through one selection, after the loop has
    // finished reading their sides.
    Flip(lv, walkover);
    for (int16_t n : a.walls) {
        LineDef &ld = lv.LineDefs[n];
        ld.flags = 1;
        SideDef &sd = lv.SideDefs[ld.sidedef1];
        if (NoTexture(sd.tex3))
            SetTextureName(sd.tex3, Prefs.DefaultWallTexture);
        SetTextureName(sd.tex1, "-");
        SetTextureName(sd.tex2, "-");
    }
    return OpResult::Done();
}

OpResult TooFewStairs()
{
    return OpResult::RefusedAt(10, 100, "You must select at least 3 sectors to create stairs.");
}

OpResult BuildStairs(Level &lv, SelPtr sectors, int16_t stepdif)
{
    std::vector<int16_t> steps;
    // Numbers that are not valid Sectors are dropped, and the list order sets the step order from
    // the front.
    for (SelPtr cur = sectors; cur; cur = cur->next)
        if (IsSectorNum(lv, cur->objnum))
            steps.push_back(cur->objnum);
    if (steps.size() < 3)
        return TooFewStairs();
    if (stepdif < 1 || stepdif > 20)
        return OpResult::Nothing();
    // Starting at 999 caps the base: floors above 999 all count as 999.
    int32_t minh = 999;
    for (int16_t s : steps)
        minh = std::min<int32_t>(minh, lv.Sectors[s].floorh);
    // 64-bit so a long list cannot overflow. For example 4 steps from floor 0 with stepdif 8 put
    // the top at 24.
    const int64_t top = minh + static_cast<int64_t>(steps.size() - 1) * stepdif;
    if (top > 32767) {
        char line2[80];
        std::snprintf(line2, sizeof line2, "The top step would be at %lld, above 32767", static_cast<long long>(top));
        return OpResult::Refused("Cannot make the stairs", line2);
    }

    int32_t h = minh;
    int16_t prev = steps[0];
    for (size_t k = 1; k < steps.size(); k++) {
        const int16_t cur = steps[k];
        h += stepdif;
        // Every two-sided LineDef touching the current step is dealt with; it is a riser when its
        // other side is the previous step.
        for (int32_t n = 0; n < lv.NumLineDefs; n++) {
            LineDef &ld = lv.LineDefs[n];
            if (!TwoSided(lv, n) || (SideSector(lv, ld.sidedef1) != cur && SideSector(lv, ld.sidedef2) != cur))
                continue;
            const bool riser = SideSector(lv, ld.sidedef1) == prev || SideSector(lv, ld.sidedef2) == prev;
            // The front side faces down the stairs (a riser) or away from the step.
            if (SideSector(lv, ld.sidedef1) == cur) {
                std::swap(ld.start, ld.end);
                std::swap(ld.sidedef1, ld.sidedef2);
            }
            SideDef &back = lv.SideDefs[ld.sidedef2];
            SetTextureName(back.tex1, "-");
            SetTextureName(back.tex2, "-");
            SetTextureName(back.tex3, "-");
            SideDef &front = lv.SideDefs[ld.sidedef1];
            SetTextureName(front.tex1, "-");
            SetTextureName(front.tex2, riser ? Prefs.DefaultStairFaceTexture : Prefs.DefaultStairSideTexture);
            SetTextureName(front.tex3, "-");
            ld.flags = 4;
            // The floor is set only inside this loop, so a step with no two-sided LineDef keeps
            // its floor, though h still rises for the steps after it.
            lv.Sectors[cur].floorh = static_cast<int16_t>(h);
        }
        prev = cur;
    }
    OpResult result;
    result.count = static_cast<int32_t>(steps.size() + 1);
    return result;
}

int16_t GetTextureRefHeight(const Level &lv, int16_t sidedef)
{
    int16_t other = -1;
    for (int32_t n = 0; n < lv.NumLineDefs; n++) {
        const LineDef &ld = lv.LineDefs[n];
        // Only the first LineDef using the SideDef is read for the other side.
        if (ld.sidedef1 == sidedef || ld.sidedef2 == sidedef) {
            other = ld.sidedef1 == sidedef ? ld.sidedef2 : ld.sidedef1;
            break;
        }
    }
    int16_t s = SideSector(lv, sidedef);
    const int16_t t = SideSector(lv, other);
    // A lower ceiling beyond the LineDef sets the reference.
    if (s >= 0 && t >= 0 && lv.Sectors[t].ceilh < lv.Sectors[s].ceilh && lv.Sectors[t].ceilh > lv.Sectors[s].floorh)
        s = t;
    return s < 0 ? int16_t{0} : lv.Sectors[s].ceilh;
}

void AlignTextures(Level &lv, SelPtr *sdlist)
{
    if (!*sdlist)
        return;
    const int16_t first = (*sdlist)->objnum;
    // The first selected SideDef is the reference and gets offset 0.
    const int32_t ref = GetTextureRefHeight(lv, first);
    if (IsSideDefNum(lv, first))
        lv.SideDefs[first].yoff = 0;
    for (SelPtr cur = (*sdlist)->next; cur; cur = cur->next) {
        const int16_t d = cur->objnum;
        if (!IsSideDefNum(lv, d))
            continue;
        const int32_t diff = ref - GetTextureRefHeight(lv, d);
        // C++ % keeps the dividend's sign: ref 128 and own 296 give -168, which becomes -40.
        lv.SideDefs[d].yoff = static_cast<int16_t>(diff % 128);  // the sign of the difference
    }
    // The list is freed here only when it was not empty; an empty one returns at the top.
    ForgetSelection(sdlist);
}
