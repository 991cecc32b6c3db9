// The property editor: cascading menus that change the selected objects of
// a kind at once, showing the values of the first one.  A cancelled menu or
// dialog changes nothing; a value is written only into objects that exist,
// and only a value that differs counts as a change.
#include "editor/dialogs/numbers.h"
#include "editor/dialogs/properties.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "catalog/names.h"
#include "catalog/things.h"
#include "editor/dialogs/ask.h"
#include "editor/ops/objects.h"
#include "editor/session/session.h"
#include "editor/view/infopanel.h"
#include "editor/view/props_common.h"
#include "level/level_refs.h"
#include "level/levels.h"
#include "level/swapmem.h"
#include "textures/textures.h"
#include "ui/menus.h"

using namespace props;

namespace {

// The ranges of the dialogs for heights, offsets and tags; positions take
// the map's bounds (Vertices at least -10000..10000).  A value an object
// holds outside its range is shown and kept when it is not changed.
constexpr int16_t HEIGHT_MIN = -512, HEIGHT_MAX = 511;
// Offsets get a symmetric range of ±255, unlike heights, whose range is one wider below zero than
// above.
constexpr int16_t OFFSET_MIN = -255, OFFSET_MAX = 255;
// A LineDef's tag dialog stops at 255 and a Sector's at 999, so a Sector can take a tag that no
// LineDef here can be given.
constexpr int16_t LINEDEF_TAG_MAX = 255, SECTOR_TAG_MAX = 999;
// Used by EditVertices as a floor for the dialog's range: it widens the map's bounds to at least
// -10000..10000 and never narrows them.
constexpr int16_t VERTEX_REACH = 10000;

// The range of a Thing's coordinate: the map's bounds on that axis, or the
// whole 16-bit range when the level has no bounds yet (no Vertices).
void ThingRange(int16_t lo, int16_t hi, int16_t *minv, int16_t *maxv)
{
    *minv = lo <= hi ? lo : int16_t{-32767};
    *maxv = lo <= hi ? hi : int16_t{32767};
}

// Calls f for every listed number that names an object (of count).
template <typename F>
void ForAll(SelPtr obj, int32_t count, F f)
{
    // Entries whose number is negative or at least count are skipped silently; the list is walked
    // in its own order, with any duplicates visited again.
    for (SelPtr p = obj; p; p = p->next)
        if (p->objnum >= 0 && p->objnum < count)
            f(p->objnum);
}

// Moves one coordinate of every listed object so that the first one's
// becomes `to` and the others keep their distances to it.  Refused with a
// notice, changing nothing, when a result would leave the 16-bit range.
template <typename Coord>
void MoveAll(SelPtr obj, int32_t count, int16_t to, Coord coord)
{
    // The first listed object must exist (EditObjectsInfo checks it). Example: the first Vertex at
    // x = 100, to = 150, so delta = 50; another at 32750 would reach 32800 and the whole move is
    // refused.
    const int32_t delta = int32_t{to} - coord(obj->objnum);
    // Every target is checked in a first pass before any is written, so a refused move leaves no
    // object half-moved.
    bool fits = true;
    ForAll(obj, count, [&](int16_t n) {
        const int32_t v = coord(n) + delta;
        fits = fits && v >= -32768 && v <= 32767;
    });
    if (!fits) {
        char line[80];
        std::snprintf(line, sizeof line, "Moving by %d would take an object out of the map's range",
                      static_cast<int>(delta));
        OpNotify(line, "(-32768 to 32767).  Nothing was moved.");
        return;
    }
    // The second pass runs only when the first found every result inside -32768..32767, so the
    // narrowing cast cannot wrap.
    ForAll(obj, count, [&](int16_t n) { Store(coord(n), static_cast<int16_t>(coord(n) + delta)); });
}

// ------------------------------------------------------------------ Things

// The Thing type chosen through the class menu and its type lists; -1 when
// cancelled (a cancelled class menu beeps).
int16_t ChooseThingType(int16_t x0, int16_t y0, int16_t current)
{
    // Items 1 to 10 of the class menu pick a type list, a fixed type or a typed number; any other
    // result (a cancel) falls to the beep.
    switch (DisplayMenu(x0 + 42, y0 + 34, "Select Class", "Player", "Enemy", "Weapon", "Bonus", "Decoration",
                        "Decoration (light sources)", "Decoration (dead bodies)", "Decoration (hanging bodies)",
                        "Teleport landing", "(Enter a decimal value)", nullptr)) {
    case 1: return DisplayThingsMenu(x0 + 84, y0 + 68, "Select Start Position Type", 1, 2, 3, 4, 11, -1);
    case 2:
        return DisplayThingsMenu(x0 + 84, y0 + 78, "Select Enemy", 3004, 9, 3001, 3002, 58, 3003, 3006, 3005, 16, 7,
                                 -1);
    case 3:
        return DisplayThingsMenu(x0 + 84, y0 + 88, "Select Weapon", 2001, 2002, 2003, 2004, 2005, 2008, 2007, 2010,
                                 2047, 2006, 2049, 2048, 2046, 17, 8, -1);
    case 4:
        return DisplayThingsMenu(x0 + 84, y0 + 98, "Select Bonus", 13, 6, 5, 38, 39, 40, 2015, 2018, 2019, 2014, 2011,
                                 2012, 2013, 2024, 2026, 2025, 2045, 2023, 2022, -1);
    case 5:
        return DisplayThingsMenu(x0 + 84, y0 + 108, "Select Decoration", 2035, 48, 30, 32, 31, 36, 37, 41, 47, 43, 54,
                                 -1);
    case 6: return DisplayThingsMenu(x0 + 84, y0 + 118, "Select Decoration", 34, 35, 44, 45, 46, 55, 56, 57, -1);
    case 7:
        return DisplayThingsMenu(x0 + 84, y0 + 128, "Select Decoration", 15, 18, 19, 20, 21, 22, 10, 12, 24, 27, 28,
                                 29, 25, 26, 42, -1);
    case 8:
        return DisplayThingsMenu(x0 + 84, y0 + 138, "Select Decoration", 49, 50, 51, 52, 53, 63, 59, 61, 60, 62, -1);
    // The teleport landing class has a single type, so no second menu is shown.
    case 9: return 14;
    case 10: {
        int16_t v = current;
        // The typed number starts at the first Thing's type and is limited to 0..9999; a cancelled
        // field gives -1, which the caller treats as no change.
        return InputFieldValue(x0 + 84, y0 + 158, 0, 9999, &v) ? v : int16_t{-1};
    }
    default: Beep(); return -1;
    }
}

// Every item shows the first Thing's values, but the chosen value is written into every listed
// Thing that exists; positions move the whole group rather than piling it on one spot.
void EditThings(int16_t x0, int16_t y0, SelPtr obj)
{
    const Thing t = Lv().Things[obj->objnum];
    char title[32], type[80], angle[80], when[80], xpos[80], ypos[80];
    std::snprintf(title, sizeof title, "Edit Thing #%d", obj->objnum);
    std::snprintf(type, sizeof type, "Change Type          (Current: %s)", GetThingName(t.type));
    std::snprintf(angle, sizeof angle, "Change Angle         (Current: %s)", GetAngleName(t.angle));
    std::snprintf(when, sizeof when, "Change When Appears  (Current: %s)", GetWhenName(t.when));
    std::snprintf(xpos, sizeof xpos, "Change X position    (Current: %d)", t.xpos);
    std::snprintf(ypos, sizeof ypos, "Change Y position    (Current: %d)", t.ypos);
    auto all = [&](auto f) { ForAll(obj, Lv().NumThings, [&](int16_t n) { f(Lv().Things[n]); }); };

    switch (DisplayMenu(x0, y0, title, type, angle, when, xpos, ypos, nullptr)) {
    case 1: {
        const int16_t v = ChooseThingType(x0, y0, t.type);
        if (v >= 0)
            all([&](Thing &th) { Store(th.type, v); });
        break;
    }
    case 2: {
        // The menu's order, North first and clockwise, is mapped to the stored degrees: "East" is
        // item 3, so angles[2] = 0 is stored.
        static const int16_t angles[8] = {90, 45, 0, 315, 270, 225, 180, 135};
        const int16_t k = DisplayMenu(x0 + 42, y0 + 44, "Select Angle", "North", "NorthEast", "East", "SouthEast",
                                      "South", "SouthWest", "West", "NorthWest", nullptr);
        if (k >= 1)
            all([&](Thing &th) { Store(th.angle, angles[k - 1]); });
        break;
    }
    case 3: {
        const int16_t k = DisplayMenu(x0 + 42, y0 + 54, "Choose the difficulty level(s)", "D12          (Easy only)",
                                      "D3           (Medium only)", "D12, D3      (Easy and Medium)",
                                      "D45          (Hard only)", "D12, D45     (Easy and Hard)",
                                      "D3, D45      (Medium and Hard)", "D12, D3, D45 (Easy, Medium, Hard)",
                                      "Toggle \"Deaf/Ambush\" bit", "Toggle \"Multi-player only\" bit",
                                      "(Enter a decimal value)", nullptr);
        // Items 1 to 7 replace the three low bits with k and keep bits 0x08 and 0x10. Example:
        // when = 12 gives (12 & 0x18) | 5 = 13.
        if (k >= 1 && k <= 7) {
            all([&](Thing &th) { Store(th.when, static_cast<int16_t>((th.when & 0x18) | k)); });
        } else if (k == 8 || k == 9) {
            // Item 8 flips bit 0x08 and item 9 bit 0x10, each in every Thing's own value, so
            // Things that differed still differ afterwards.
            const int bit = k == 8 ? 0x08 : 0x10;
            all([&](Thing &th) { Store(th.when, static_cast<int16_t>(th.when ^ bit)); });
        } else if (k == 10) {
            int16_t v = t.when;
            // The typed value replaces the whole field, flag bits included, within 1..31.
            if (InputFieldValue(x0 + 84, y0 + 158, 1, 31, &v))
                all([&](Thing &th) { Store(th.when, v); });
        }
        break;
    }
    case 4: {
        int16_t v = t.xpos;
        int16_t lo, hi;
        // With no map bounds yet, the dialog allows the whole 16-bit range; MoveAll still refuses
        // a group move that would overflow.
        ThingRange(Lv().MapMinX, Lv().MapMaxX, &lo, &hi);
        if (InputFieldValue(x0 + 42, y0 + 64, lo, hi, &v))
            MoveAll(obj, Lv().NumThings, v, [](int16_t n) -> int16_t & { return Lv().Things[n].xpos; });
        break;
    }
    case 5: {
        int16_t v = t.ypos;
        int16_t lo, hi;
        ThingRange(Lv().MapMinY, Lv().MapMaxY, &lo, &hi);
        if (InputFieldValue(x0 + 42, y0 + 74, lo, hi, &v))
            MoveAll(obj, Lv().NumThings, v, [](int16_t n) -> int16_t & { return Lv().Things[n].ypos; });
        break;
    }
    default: break;
    }
}

// ---------------------------------------------------------------- SideDefs

// The texture field of a SideDef menu item: 1 normal, 2 upper, 3 lower.
char *TextureField(SideDef &sd, int item) { return item == 1 ? sd.tex3 : item == 2 ? sd.tex1 : sd.tex2; }

// The SideDef is copied, so the menu texts and the shown texture keep the first SideDef's values
// even after the level's arrays are rewritten.
void EditSideDefs(int16_t x0, int16_t y0, SelPtr obj)
{
    SideDef sd = Lv().SideDefs[obj->objnum];
    char title[32], normal[80], upper[80], lower[80], xoff[80], yoff[80], sector[80];
    std::snprintf(title, sizeof title, "Edit SideDef #%d", obj->objnum);
    std::snprintf(normal, sizeof normal, "Change Normal Texture   (Current: %s)", NameOf(sd.tex3).s);
    std::snprintf(upper, sizeof upper, "Change Upper texture    (Current: %s)", NameOf(sd.tex1).s);
    std::snprintf(lower, sizeof lower, "Change Lower texture    (Current: %s)", NameOf(sd.tex2).s);
    std::snprintf(xoff, sizeof xoff, "Change Texture X offset (Current: %d)", sd.xoff);
    std::snprintf(yoff, sizeof yoff, "Change Texture Y offset (Current: %d)", sd.yoff);
    std::snprintf(sector, sizeof sector, "Change Sector ref.      (Current: #%d)", sd.sector);
    auto all = [&](auto f) { ForAll(obj, Lv().NumSideDefs, [&](int16_t n) { f(Lv().SideDefs[n]); }); };

    // Menu items 1 to 3 pick a texture field through TextureField, items 4 and 5 an offset, item 6
    // the Sector reference.
    const int16_t k = DisplayMenu(x0 + 42, y0 + 54, title, normal, upper, lower, xoff, yoff, sector, nullptr);
    if (k >= 1 && k <= 3) {
        Name name = NameOf(TextureField(sd, k));
        // The chooser gets the memory of every level array that can go.
        ChooseWallTexture(x0 + 84, y0 + 74, "Choose a wall texture", TexNames.NumWTexture, TexNames.WTexture, name.s);
        // An empty name after the chooser means nothing was picked, and no SideDef is changed.
        if (name.s[0])
            all([&](SideDef &s) { StoreName(TextureField(s, k), name.s); });
    } else if (k == 4 || k == 5) {
        int16_t v = k == 4 ? sd.xoff : sd.yoff;
        // Items 4 and 5 share this code: k picks the starting value, the dialog's row (118 or 128
        // below y0) and the field written.
        if (InputFieldValue(x0 + 84, static_cast<int16_t>(y0 + (k == 4 ? 118 : 128)), OFFSET_MIN, OFFSET_MAX, &v))
            all([&](SideDef &s) { Store(k == 4 ? s.xoff : s.yoff, v); });
    } else if (k == 6) {
        const int16_t v = InputObjectXRef(x0 + 84, y0 + 138, KIND_SECTOR, 0, sd.sector);
        // Only a number that names an existing Sector is written; anything else the dialog returns
        // leaves every SideDef as it was.
        if (IsSectorNum(Lv(), v))
            all([&](SideDef &s) { Store(s.sector, v); });
    }
}

// ---------------------------------------------------------------- LineDefs

int16_t ChooseLineDefType(int16_t x0, int16_t y0, int16_t current)
{
    // Unlike ChooseThingType, a cancel here returns -1 without a beep; item 1 gives type 0
    // directly, and items 2 to 6 show fixed lists.
    switch (DisplayMenu(x0 + 84, y0 + 78, "Choose a LineDef type:", "Normal", "Doors...", "Ceilings...", "Floors...",
                        "Lifts & Moving things...", "Special...", "(Enter a decimal value)", nullptr)) {
    case 1: return 0;
    case 2:
        return DisplayLineDefTypeMenu(x0 + 126, y0 + 122, nullptr, 1, 26, 27, 28, 63, 29, 90, 31, 32, 34, 33, 61, 103,
                                      86, 2, 46, 42, 75, 3, 76, 16, -1);
    case 3: return DisplayLineDefTypeMenu(x0 + 126, y0 + 132, nullptr, 41, 44, 40, -1);
    case 4:
        return DisplayLineDefTypeMenu(x0 + 126, y0 + 142, nullptr, 102, 70, 23, 9, 21, 82, 19, 38, 37, 98, 36, 18, 20,
                                      14, 5, 22, 59, 30, 58, 91, 56, -1);
    case 5: return DisplayLineDefTypeMenu(x0 + 126, y0 + 152, nullptr, 62, 88, 10, 77, 73, 74, 87, 89, 7, 8, -1);
    case 6: return DisplayLineDefTypeMenu(x0 + 126, y0 + 162, nullptr, 48, 11, 52, 51, 97, 39, 13, 35, 80, 104, -1);
    case 7: {
        int16_t v = current;
        return InputFieldValue(x0 + 126, y0 + 172, 0, 255, &v) ? v : int16_t{-1};
    }
    default: return -1;
    }
}

// A new Vertex at one end of every selected LineDef; refused when a LineDef
// would start and end at the same Vertex.
void SetLineDefEnds(SelPtr obj, int16_t v, bool start)
{
    // Each LineDef's other end is compared with v: setting the start of a LineDef that runs from
    // Vertex 3 to Vertex 7 to Vertex 7 is refused.
    int16_t bad = -1;
    ForAll(obj, Lv().NumLineDefs, [&](int16_t n) {
        // Only the first offending LineDef is kept for the notice.
        if (bad < 0 && (start ? Lv().LineDefs[n].end : Lv().LineDefs[n].start) == v)
            bad = n;
    });
    if (bad >= 0) {
        char line[80];
        std::snprintf(line, sizeof line, "LineDef #%d would start and end at Vertex #%d.", bad, v);
        OpNotify(line, "Nothing was changed.");
        return;
    }
    // Reached only when no listed LineDef would collapse, so either all the ends change or none
    // do.
    ForAll(obj, Lv().NumLineDefs, [&](int16_t n) { Store(start ? Lv().LineDefs[n].start : Lv().LineDefs[n].end, v); });
}

// The menu's choice is kept in k4 because items 4/5 and 6/7 share code and need to know which one
// was picked.
void EditLineDef(int16_t x0, int16_t y0, SelPtr obj)
{
    const LineDef ld = Lv().LineDefs[obj->objnum];
    char title[32], flags[80], type[80], tag[80], start[80], end[80], sd1[80], sd2[80];
    std::snprintf(title, sizeof title, "Edit LineDef #%d", obj->objnum);
    std::snprintf(flags, sizeof flags, "Change Flags            (Current: %d)", ld.flags);
    std::snprintf(type, sizeof type, "Change Type             (Current: %d)", ld.type);
    std::snprintf(tag, sizeof tag, "Change Sector tag       (Current: %d)", ld.tag);
    std::snprintf(start, sizeof start, "Change Starting Vertex  (Current: #%d)", ld.start);
    std::snprintf(end, sizeof end, "Change Ending Vertex    (Current: #%d)", ld.end);
    std::snprintf(sd1, sizeof sd1, "Change 1st SideDef ref. (Current: #%d)", ld.sidedef1);
    std::snprintf(sd2, sizeof sd2, "Change 2nd SideDef ref. (Current: #%d)", ld.sidedef2);
    auto all = [&](auto f) { ForAll(obj, Lv().NumLineDefs, [&](int16_t n) { f(Lv().LineDefs[n]); }); };

    const int16_t k4 = DisplayMenu(x0 + 42, y0 + 34, title, flags, type, tag, start, end, sd1, sd2, nullptr);
    switch (k4) {
    case 1: {
        const int16_t k = DisplayMenu(
            x0 + 84, y0 + 68, "Toggle the flags:", GetLineDefFlagsLongName(0x01), GetLineDefFlagsLongName(0x02),
            GetLineDefFlagsLongName(0x04), GetLineDefFlagsLongName(0x08), GetLineDefFlagsLongName(0x10),
            GetLineDefFlagsLongName(0x20), GetLineDefFlagsLongName(0x40), GetLineDefFlagsLongName(0x80),
            GetLineDefFlagsLongName(0x100), "(Enter a decimal value)", nullptr);
        // Item k toggles bit 1 << (k - 1): item 3 flips 0x04 and item 9 flips 0x100.
        if (k >= 1 && k <= 9) {
            // Each LineDef's own bit is inverted.
            all([&](LineDef &l) { Store(l.flags, static_cast<int16_t>(l.flags ^ (1 << (k - 1)))); });
        } else if (k == 10) {
            int16_t v = ld.flags;
            // 511 is the largest value of the nine bits the toggle menu offers.
            if (InputFieldValue(x0 + 126, y0 + 182, 0, 511, &v))
                all([&](LineDef &l) { Store(l.flags, v); });
        }
        break;
    }
    case 2: {
        const int16_t v = ChooseLineDefType(x0, y0, ld.type);
        if (v >= 0)
            all([&](LineDef &l) { Store(l.type, v); });
        break;
    }
    case 3: {
        int16_t v = ld.tag;
        if (InputFieldValue(x0 + 84, y0 + 88, 0, LINEDEF_TAG_MAX, &v))
            all([&](LineDef &l) { Store(l.tag, v); });
        break;
    }
    case 4:
    case 5: {
        const bool start = k4 == 4;
        const int16_t v = InputObjectXRef(x0 + 84, static_cast<int16_t>(y0 + (start ? 98 : 108)), KIND_VERTEX, 0,
                                          start ? ld.start : ld.end);
        // An ending Vertex number that names no Vertex is dropped; a valid one still goes through
        // SetLineDefEnds' collapse check.
        if (IsVertexNum(Lv(), v))
            SetLineDefEnds(obj, v, start);
        break;
    }
    case 6:
    case 7: {
        const bool first = k4 == 6;
        const int16_t v = InputObjectXRef(x0 + 84, static_cast<int16_t>(y0 + (first ? 118 : 128)), KIND_SIDEDEF, 1,
                                          first ? ld.sidedef1 : ld.sidedef2);
        // -1 is written as well as a real SideDef number, so a LineDef can be left without that
        // side; any other number that names no SideDef is dropped.
        if (v == -1 || IsSideDefNum(Lv(), v))
            all([&](LineDef &l) { Store(first ? l.sidedef1 : l.sidedef2, v); });
        break;
    }
    default: break;
    }
}

// Appends a SideDef with the default values for side 1 or 2 of LineDef n.
void AddSideDef(int16_t n, int side)
{
    // The new SideDef is appended, so its number is the last one, NumSideDefs - 1, read after the
    // insertion.
    InsertObject(Lv(), KIND_SIDEDEF, -1, 0, 0);
    // The insertion may have moved the arrays and dropped LineDefs from memory.
    Store(side == 1 ? Lv().LineDefs[n].sidedef1 : Lv().LineDefs[n].sidedef2, static_cast<int16_t>(Lv().NumSideDefs - 1));
}

// "Add a 1st SideDef" (second = false): every selected LineDef without a
// first side gets one.  "Add a 2nd SideDef": a LineDef without a first side
// gets a first; one with a first but no second gets a second, becomes
// two-sided (flags 4) and both sides lose their normal texture.  A SideDef
// number that names no SideDef counts as none.  Refused before any change
// when the level has no room for the new SideDefs.
void AddSideDefs(SelPtr obj, bool second)
{
    // The count matches the loop below: a LineDef needs one new SideDef when it lacks a first
    // side, or, for "Add a 2nd", when it has a first but no second.
    int32_t needed = 0;
    ForAll(obj, Lv().NumLineDefs, [&](int16_t n) {
        const bool has1 = IsSideDefNum(Lv(), Lv().LineDefs[n].sidedef1), has2 = IsSideDefNum(Lv(), Lv().LineDefs[n].sidedef2);
        // Example for "Add a 2nd" over three LineDefs: one with no sides, one with a first only,
        // one with both; needed = 1 + 1 + 0 = 2.
        needed += !has1 || (second && !has2) ? 1 : 0;
    });
    if (needed == 0)
        return;
    // The room check comes before any insertion, so the level never ends up with only some of the
    // SideDefs added.
    if (OpResult room = RoomForObjects(Lv(), KIND_SIDEDEF, needed); !room.ok) {
        ShowOpResult(room);
        return;
    }
    ForAll(obj, Lv().NumLineDefs, [&](int16_t n) {
        // A LineDef without a first side only gets a first here, even for "Add a 2nd"; a second
        // call is needed to give it a second.
        if (!IsSideDefNum(Lv(), Lv().LineDefs[n].sidedef1)) {
            AddSideDef(n, 1);
        } else if (second && !IsSideDefNum(Lv(), Lv().LineDefs[n].sidedef2)) {
            AddSideDef(n, 2);
            // Both sides' normal textures are set to "-" only after the second SideDef exists,
            // reading the LineDef's numbers again after AddSideDef.
            StoreName(Lv().SideDefs[Lv().LineDefs[n].sidedef2].tex3, "-");
            StoreName(Lv().SideDefs[Lv().LineDefs[n].sidedef1].tex3, "-");
            // The whole flags value is stored as 4, not only that bit.
            Store(Lv().LineDefs[n].flags, 4);
        }
    });
}

// Edits side 1 or 2 of the selected LineDefs: LineDefs without that side
// are skipped, and a SideDef shared by two of them is edited once.  The
// first LineDef's SideDef is the one shown.
void EditSidesOfLineDefs(int16_t x0, int16_t y0, SelPtr obj, int side)
{
    // Duplicates are removed with a linear search, so a SideDef shared by two selected LineDefs is
    // edited once.
    std::vector<int16_t> numbers;
    ForAll(obj, Lv().NumLineDefs, [&](int16_t n) {
        const int16_t sd = side == 1 ? Lv().LineDefs[n].sidedef1 : Lv().LineDefs[n].sidedef2;
        if (IsSideDefNum(Lv(), sd) && std::find(numbers.begin(), numbers.end(), sd) == numbers.end())
            numbers.push_back(sd);
    });
    // When no selected LineDef has a valid SideDef on that side, no menu opens.
    if (numbers.empty())
        return;
    SelPtr sides = nullptr;
    // The temporary list is built from the last collected number back to the first, so that the
    // first LineDef's SideDef is the one EditSideDefs reads for its shown values.
    for (auto it = numbers.rbegin(); it != numbers.rend(); ++it)
        SelectObject(&sides, *it);
    EditSideDefs(x0, y0, sides);
    // The temporary list is released whatever EditSideDefs did.
    ForgetSelection(&sides);
}

void EditLineDefs(int16_t x0, int16_t y0, SelPtr obj)
{
    const LineDef ld = Lv().LineDefs[obj->objnum];
    // Only the first LineDef decides the menu's words and whether items 2 and 3 edit or add; the
    // other LineDefs follow that choice.
    const bool has1 = IsSideDefNum(Lv(), ld.sidedef1), has2 = IsSideDefNum(Lv(), ld.sidedef2);
    switch (DisplayMenu(x0, y0, "Choose the object to edit:", "Edit the LineDef",
                        has1 ? "Edit the 1st SideDef" : "Add a 1st SideDef",
                        has2 ? "Edit the 2nd SideDef" : "Add a 2nd SideDef", nullptr)) {
    case 1: EditLineDef(x0, y0, obj); break;
    case 2:
        if (has1)
            EditSidesOfLineDefs(x0, y0, obj, 1);
        else
            AddSideDefs(obj, false);
        break;
    case 3:
        if (has2)
            EditSidesOfLineDefs(x0, y0, obj, 2);
        else
            AddSideDefs(obj, true);
        break;
    default: break;
    }
}

// ---------------------------------------------------------------- Vertices

void EditVertices(SelPtr obj)
{
    // Unlike the other editors, the Vertex menu always opens at the fixed position (0, 30).
    const Vertex v = Lv().Vertexes[obj->objnum];
    char title[32], xpos[60], ypos[60];
    std::snprintf(title, sizeof title, "Edit Vertex #%d", obj->objnum);
    std::snprintf(xpos, sizeof xpos, "Change X position (Current: %d)", v.x);
    std::snprintf(ypos, sizeof ypos, "Change Y position (Current: %d)", v.y);
    const int16_t x0 = 0, y0 = 30;
    const int16_t k = DisplayMenu(x0, y0, title, xpos, ypos, nullptr);
    if (k == 1) {
        int16_t to = v.x;
        // The range is the map's bounds widened to at least -10000..10000: bounds of -3000..5000
        // give -10000..10000, and bounds of -12000..5000 give -12000..10000.
        if (InputFieldValue(x0 + 42, y0 + 34, std::min(Lv().MapMinX, static_cast<int16_t>(-VERTEX_REACH)),
                            std::max(Lv().MapMaxX, VERTEX_REACH), &to))
            MoveAll(obj, Lv().NumVertexes, to, [](int16_t n) -> int16_t & { return Lv().Vertexes[n].x; });
    } else if (k == 2) {
        int16_t to = v.y;
        if (InputFieldValue(x0 + 42, y0 + 44, std::min(Lv().MapMinY, static_cast<int16_t>(-VERTEX_REACH)),
                            std::max(Lv().MapMaxY, VERTEX_REACH), &to))
            MoveAll(obj, Lv().NumVertexes, to, [](int16_t n) -> int16_t & { return Lv().Vertexes[n].y; });
    }
}

// ----------------------------------------------------------------- Sectors

// The Sector type through the menu of special behaviours; -1 when cancelled.
int16_t ChooseSectorType(int16_t x0, int16_t y0, int16_t current)
{
    // Type 6 is not offered.
    static const int16_t types[15] = {0, 1, 2, 3, 4, 5, 7, 8, 9, 10, 11, 12, 13, 14, 16};
    // Fifteen named types plus the typed-number item make sixteen menu entries.
    const char *items[16];
    for (int k = 0; k < 15; k++)
        items[k] = GetSectorTypeLongName(types[k]);
    items[15] = "(Enter a decimal value)";
    const int16_t k = DisplayMenuArray(x0 + 42, y0 + 84, "Choose a special behaviour", 16, nullptr, items, nullptr);
    // Item k maps through types: item 7 gives types[6] = 7.
    if (k >= 1 && k <= 15)
        return types[k - 1];
    int16_t v = current;
    // A typed value may be any of 0..255, including types the list skips.
    if (k == 16 && InputFieldValue(x0 + 84, y0 + 208, 0, 255, &v))
        return v;
    // Also reached when the typed-number field is cancelled.
    return -1;
}

// All seven items write into every listed Sector that exists, starting from the first Sector's
// values.
void EditSectors(int16_t x0, int16_t y0, SelPtr obj)
{
    const Sector sec = Lv().Sectors[obj->objnum];
    char title[32], floorh[80], ceilh[80], floort[80], ceilt[80], light[80], type[80], tag[80];
    std::snprintf(title, sizeof title, "Edit Sector #%d", obj->objnum);
    std::snprintf(floorh, sizeof floorh, "Change Floor height     (Current: %d)", sec.floorh);
    std::snprintf(ceilh, sizeof ceilh, "Change Ceiling height   (Current: %d)", sec.ceilh);
    std::snprintf(floort, sizeof floort, "Change Floor texture    (Current: %s)", NameOf(sec.floort).s);
    std::snprintf(ceilt, sizeof ceilt, "Change Ceiling texture  (Current: %s)", NameOf(sec.ceilt).s);
    std::snprintf(light, sizeof light, "Change Light level      (Current: %d)", sec.light);
    std::snprintf(type, sizeof type, "Change Type             (Current: %d)", sec.special);
    std::snprintf(tag, sizeof tag, "Change LineDef tag      (Current: %d)", sec.tag);
    auto all = [&](auto f) { ForAll(obj, Lv().NumSectors, [&](int16_t n) { f(Lv().Sectors[n]); }); };
    // A number for a field of all, the dialog at (x0 + 42, y0 + dy).
    auto number = [&](int dy, int16_t minv, int16_t maxv, int16_t Sector::*field) {
        // The starting value comes from the copied first Sector through the member pointer, so one
        // helper serves floor and ceiling height, light and tag.
        int16_t v = sec.*field;
        if (InputFieldValue(x0 + 42, static_cast<int16_t>(y0 + dy), minv, maxv, &v))
            all([&](Sector &s) { Store(s.*field, v); });
    };
    auto flat = [&](const char *prompt, bool floor) {
        Name name = NameOf(floor ? sec.floort : sec.ceilt);
        // The chooser edits name in place; an empty result means nothing was picked.
        ChooseFloorTexture(x0 + 42, y0 + 64, prompt, TexNames.NumFTexture, TexNames.FTexture, name.s);
        if (name.s[0])
            all([&](Sector &s) { StoreName(floor ? s.floort : s.ceilt, name.s); });
    };

    switch (DisplayMenu(x0, y0, title, floorh, ceilh, floort, ceilt, light, type, tag, nullptr)) {
    // Each item passes the dialog's row below y0 along with the field's range.
    case 1: number(34, HEIGHT_MIN, HEIGHT_MAX, &Sector::floorh); break;
    case 2: number(44, HEIGHT_MIN, HEIGHT_MAX, &Sector::ceilh); break;
    case 3: flat("Choose a floor texture", true); break;
    case 4: flat("Choose a ceiling texture", false); break;
    // Light is limited to 0..255.
    case 5: number(74, 0, 255, &Sector::light); break;
    case 6: {
        const int16_t v = ChooseSectorType(x0, y0, sec.special);
        if (v >= 0)
            all([&](Sector &s) { Store(s.special, v); });
        break;
    }
    case 7: number(94, 0, SECTOR_TAG_MAX, &Sector::tag); break;
    default: break;
    }
}

} // namespace

// Nothing happens for an empty list.
void EditObjectsInfo(int16_t x0, int16_t y0, int16_t objtype, SelPtr obj)
{
    if (!obj)
        return;
    // The first object's values are shown: it must exist.
    if (obj->objnum < 0 || obj->objnum > GetMaxObjectNum(Lv(), objtype))
        return;
    // An unknown object kind shows no menu.
    switch (objtype) {
    case KIND_THING: EditThings(x0, y0, obj); break;
    case KIND_LINEDEF: EditLineDefs(x0, y0, obj); break;
    case KIND_SIDEDEF: EditSideDefs(x0, y0, obj); break;
    case KIND_VERTEX: EditVertices(obj); break;
    case KIND_SECTOR: EditSectors(x0, y0, obj); break;
    default: break;
    }
}
