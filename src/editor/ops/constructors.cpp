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
    return std::strncmp(field, "-", 8) == 0;
}

SelPtr ListOf(const std::vector<int16_t> &numbers)
{
    SelPtr list = nullptr;
    for (auto it = numbers.rbegin(); it != numbers.rend(); ++it)
        SelectObject(&list, *it);
    return list;
}

void Flip(const std::vector<int16_t> &lines)
{
    if (lines.empty())
        return;
    SelPtr list = ListOf(lines);
    FlipLineDefs(list, 1);
    ForgetSelection(&list);
}

bool TwoSided(int32_t n)
{
    return IsSideDefNum(Lv(), Lv().LineDefs[n].sidedef1) && IsSideDefNum(Lv(), Lv().LineDefs[n].sidedef2);
}

bool OneSided(int32_t n)
{
    return IsSideDefNum(Lv(), Lv().LineDefs[n].sidedef1) && Lv().LineDefs[n].sidedef2 == -1;
}

// The LineDefs of a door or lift Sector: two-sided ones whose second side
// (ok) or first side (flip) is in the Sector, one-sided ones in it (walls).
struct Around {
    std::vector<int16_t> ok, flip, walls;
    int32_t sides = 0;
};
Around Classify(int16_t sector)
{
    Around a;
    for (int32_t n = 0; n < Lv().NumLineDefs; n++) {
        const LineDef &ld = Lv().LineDefs[n];
        if (TwoSided(n)) {
            if (SideSector(Lv(), ld.sidedef2) == sector) {
                a.ok.push_back(static_cast<int16_t>(n));
                a.sides++;
            }
            if (SideSector(Lv(), ld.sidedef1) == sector) {
                a.flip.push_back(static_cast<int16_t>(n));
                a.sides++;
            }
        } else if (OneSided(n) && SideSector(Lv(), ld.sidedef1) == sector) {
            a.walls.push_back(static_cast<int16_t>(n));
        }
    }
    return a;
}

// Reverses the flip LineDefs and adds them to ok (each once).
void FlipIntoOk(Around &a)
{
    Flip(a.flip);
    for (int16_t n : a.flip)
        if (std::find(a.ok.begin(), a.ok.end(), n) == a.ok.end())
            a.ok.push_back(n);
}

} // namespace

OpResult MakeDoorFromSector(int16_t sector, OpAnswer answer)
{
    if (!IsSectorNum(Lv(), sector))
        return OpResult::Nothing();
    Around a = Classify(sector);
    if (a.sides < 2)
        return OpResult::Refused("The door must be connected to two other Sectors.");
    if (a.sides > 2 && answer == OpAnswer::None)
        return OpResult::Question("The door will have more than two sides.", "Do you still want to create it?");
    if (a.sides > 2 && answer == OpAnswer::No)
        return OpResult::Nothing();
    FlipIntoOk(a);
    for (int16_t n : a.ok) {
        LineDef &ld = Lv().LineDefs[n];
        ld.type = 1;
        ld.flags = 4;
        SideDef &front = Lv().SideDefs[ld.sidedef1];
        if (!NoTexture(front.tex3)) {
            if (NoTexture(front.tex1))
                std::memcpy(front.tex1, front.tex3, 8);
            SetTextureName(front.tex3, "-");
        }
        if (NoTexture(front.tex1))
            SetTextureName(front.tex1, Prefs.DefaultDoorFaceTexture);
        SetTextureName(Lv().SideDefs[ld.sidedef2].tex3, "-");
    }
    for (int16_t n : a.walls) {
        LineDef &ld = Lv().LineDefs[n];
        ld.flags = 17;
        SideDef &sd = Lv().SideDefs[ld.sidedef1];
        SetTextureName(sd.tex3, Prefs.DefaultDoorTrackTexture);
        SetTextureName(sd.tex1, "-");
        SetTextureName(sd.tex2, "-");
    }
    Lv().Sectors[sector].ceilh = Lv().Sectors[sector].floorh;
    return OpResult::Done();
}

OpResult MakeLiftFromSector(int16_t sector)
{
    if (!IsSectorNum(Lv(), sector))
        return OpResult::Nothing();
    Around a = Classify(sector);
    std::vector<int16_t> neighbours;
    auto neighbour = [&](int16_t s) {
        if (s >= 0 && s != sector && std::find(neighbours.begin(), neighbours.end(), s) == neighbours.end())
            neighbours.push_back(s);
    };
    for (int16_t n : a.ok)
        neighbour(SideSector(Lv(), Lv().LineDefs[n].sidedef1));
    for (int16_t n : a.flip)
        neighbour(SideSector(Lv(), Lv().LineDefs[n].sidedef2));
    if (neighbours.empty())
        return OpResult::Refused("The lift must be connected to at least one other Sector.");
    // A tag the Sector has already may be what other LineDefs act on.
    const int16_t tag = Lv().Sectors[sector].tag > 0 ? Lv().Sectors[sector].tag : FindFreeTag();
    if (tag < 0)
        return OpResult::Refused("Cannot make the lift: every tag number is in use");
    int16_t minh = 32767, maxh = -32768;
    for (int16_t s : neighbours) {
        minh = std::min(minh, Lv().Sectors[s].floorh);
        maxh = std::max(maxh, Lv().Sectors[s].floorh);
    }
    const int16_t floorh = std::max(Lv().Sectors[sector].floorh, maxh);
    if (floorh > Lv().Sectors[sector].ceilh) {
        char line2[80];
        std::snprintf(line2, sizeof line2, "Its ceiling (%d) is below the highest floor next to it (%d)",
                      Lv().Sectors[sector].ceilh, maxh);
        return OpResult::Refused("The lift would rise above its ceiling", line2);
    }

    FlipIntoOk(a);
    Lv().Sectors[sector].floorh = floorh;
    Lv().Sectors[sector].tag = tag;
    std::vector<int16_t> walkover;
    for (int16_t n : a.ok) {
        LineDef &ld = Lv().LineDefs[n];
        ld.type = 62;
        ld.flags = 4;
        ld.tag = tag;
        SideDef &front = Lv().SideDefs[ld.sidedef1];
        if (!NoTexture(front.tex3)) {
            if (NoTexture(front.tex2))
                std::memcpy(front.tex2, front.tex3, 8);
            SetTextureName(front.tex3, "-");
        }
        if (NoTexture(front.tex2))
            SetTextureName(front.tex2, GetGameInfo().liftTexture);
        SideDef &back = Lv().SideDefs[ld.sidedef2];
        SetTextureName(back.tex3, "-");
        const int16_t s = SideSector(Lv(), ld.sidedef1);
        const int16_t sfloor = s >= 0 ? Lv().Sectors[s].floorh : floorh;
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
    Flip(walkover);
    for (int16_t n : a.walls) {
        LineDef &ld = Lv().LineDefs[n];
        ld.flags = 1;
        SideDef &sd = Lv().SideDefs[ld.sidedef1];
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

OpResult BuildStairs(SelPtr sectors, int16_t stepdif)
{
    std::vector<int16_t> steps;
    for (SelPtr cur = sectors; cur; cur = cur->next)
        if (IsSectorNum(Lv(), cur->objnum))
            steps.push_back(cur->objnum);
    if (steps.size() < 3)
        return TooFewStairs();
    if (stepdif < 1 || stepdif > 20)
        return OpResult::Nothing();
    int32_t minh = 999;
    for (int16_t s : steps)
        minh = std::min<int32_t>(minh, Lv().Sectors[s].floorh);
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
        for (int32_t n = 0; n < Lv().NumLineDefs; n++) {
            LineDef &ld = Lv().LineDefs[n];
            if (!TwoSided(n) || (SideSector(Lv(), ld.sidedef1) != cur && SideSector(Lv(), ld.sidedef2) != cur))
                continue;
            const bool riser = SideSector(Lv(), ld.sidedef1) == prev || SideSector(Lv(), ld.sidedef2) == prev;
            // The front side faces down the stairs (a riser) or away from the step.
            if (SideSector(Lv(), ld.sidedef1) == cur) {
                std::swap(ld.start, ld.end);
                std::swap(ld.sidedef1, ld.sidedef2);
            }
            SideDef &back = Lv().SideDefs[ld.sidedef2];
            SetTextureName(back.tex1, "-");
            SetTextureName(back.tex2, "-");
            SetTextureName(back.tex3, "-");
            SideDef &front = Lv().SideDefs[ld.sidedef1];
            SetTextureName(front.tex1, "-");
            SetTextureName(front.tex2, riser ? Prefs.DefaultStairFaceTexture : Prefs.DefaultStairSideTexture);
            SetTextureName(front.tex3, "-");
            ld.flags = 4;
            Lv().Sectors[cur].floorh = static_cast<int16_t>(h);
        }
        prev = cur;
    }
    OpResult result;
    result.count = static_cast<int32_t>(steps.size() + 1);
    return result;
}

int16_t GetTextureRefHeight(int16_t sidedef)
{
    int16_t other = -1;
    for (int32_t n = 0; n < Lv().NumLineDefs; n++) {
        const LineDef &ld = Lv().LineDefs[n];
        if (ld.sidedef1 == sidedef || ld.sidedef2 == sidedef) {
            other = ld.sidedef1 == sidedef ? ld.sidedef2 : ld.sidedef1;
            break;
        }
    }
    int16_t s = SideSector(Lv(), sidedef);
    const int16_t t = SideSector(Lv(), other);
    // A lower ceiling beyond the LineDef sets the reference.
    if (s >= 0 && t >= 0 && Lv().Sectors[t].ceilh < Lv().Sectors[s].ceilh && Lv().Sectors[t].ceilh > Lv().Sectors[s].floorh)
        s = t;
    return s < 0 ? int16_t{0} : Lv().Sectors[s].ceilh;
}

void AlignTextures(SelPtr *sdlist)
{
    if (!*sdlist)
        return;
    const int16_t first = (*sdlist)->objnum;
    const int32_t ref = GetTextureRefHeight(first);
    if (IsSideDefNum(Lv(), first))
        Lv().SideDefs[first].yoff = 0;
    for (SelPtr cur = (*sdlist)->next; cur; cur = cur->next) {
        const int16_t d = cur->objnum;
        if (!IsSideDefNum(Lv(), d))
            continue;
        const int32_t diff = ref - GetTextureRefHeight(d);
        Lv().SideDefs[d].yoff = static_cast<int16_t>(diff % 128);  // the sign of the difference
    }
    ForgetSelection(sdlist);
}
