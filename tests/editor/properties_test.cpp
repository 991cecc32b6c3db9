// The property editor on levels of freedoom1.wad, driven by keys as a user
// would: a table of cases per object kind.  Each case checks that the value
// reaches exactly the selected objects (in the arrays, and after a save in
// the file as python3-omg reads it), that Esc changes nothing (the saved
// lumps byte for byte), and that type lists, pickers and choosers return
// into the field they were opened for.
#include <algorithm>
#include <cstring>
#include <functional>
#include <map>
#include <sstream>

#include "core/options.h"
#include "editor/dialogs/properties.h"
#include "editor/ops/objects.h"
#include "editor/session/session.h"
#include "level/level_refs.h"
#include "props_fixture.h"
#include "support/paths.h"
#include "support/run.h"
#include "support/wadbuilder.h"

using namespace propstest;
using edittest::Snapshot;
using edittest::TakeSnapshot;
using testrun::Quote;
using testrun::Result;
using testrun::RunShell;

namespace {

using Sel = std::vector<int16_t>;

SelPtr ListOfSel(const Sel &sel)
{
    SelPtr list = nullptr;
    for (auto it = sel.rbegin(); it != sel.rend(); ++it)
        SelectObject(&list, *it);
    return list;
}

void SetName(char *field, const char *name)
{
    std::memset(field, 0, 8);
    std::memcpy(field, name, strnlen(name, 8));
}

std::string N(int v) { return std::to_string(v); }

// ------------------------------------------------------- picking objects

// The first n objects of a kind that pass a test.
template <typename T, typename P>
Sel First(const T *array, int16_t count, size_t n, P pred)
{
    Sel sel;
    for (int16_t k = 0; k < count && sel.size() < n; k++)
        if (pred(array[k]))
            sel.push_back(k);
    return sel;
}

bool TwoSided(const LineDef &l) { return l.sidedef2 >= 0 && l.sidedef1 >= 0; }
bool OneSided(const LineDef &l) { return l.sidedef2 < 0 && l.sidedef1 >= 0; }

// Two two-sided LineDefs and a one-sided one, the first two-sided.
Sel MixedLineDefs()
{
    Sel two = First(Lv().LineDefs.data(), Lv().NumLineDefs, 2, TwoSided);
    Sel one = First(Lv().LineDefs.data(), Lv().NumLineDefs, 1, OneSided);
    return {two[0], two[1], one[0]};
}

// The objects whose coordinate is lowest and highest (lowest first).
template <typename T, typename C>
Sel Extremes(const T *array, int16_t count, C coord)
{
    int16_t lo = 0, hi = 0;
    for (int16_t k = 1; k < count; k++) {
        if (coord(array[k]) < coord(array[lo]))
            lo = k;
        if (coord(array[k]) > coord(array[hi]))
            hi = k;
    }
    return {lo, hi};
}

// A Vertex that ends none of the LineDefs.
int16_t FreeVertex(const Sel &lines)
{
    for (int16_t v = 0;; v++)
        if (std::none_of(lines.begin(), lines.end(), [&](int16_t n) { return Lv().LineDefs[n].end == v; }))
            return v;
}

// ------------------------------------------------------------ the cases

struct Case {
    const char *name;
    int16_t mission, kind;
    // Chooses the selection (its first object is the one shown) and may
    // change the level first, as a damaged or unusual level would be.
    std::function<Sel()> pick;
    // The keys, given the selection.  "{shot:NAME}" takes a screenshot there.
    std::function<std::string(const Sel &)> keys;
    // What the edit does, applied to the arrays before it; null: nothing.
    std::function<void(Snapshot &, const Sel &)> expect;
    bool map = false;  // the geometry is modified
    int notices = 0, beeps = 0;
};

template <typename F>
void ForSel(const Sel &sel, F f)
{
    for (int16_t n : sel)
        f(n);
}

std::vector<Case> ThingCases()
{
    // A Thing available in all modes first, one for multi-player only, one more.
    auto three = [] {
        Sel all = First(Lv().Things.data(), Lv().NumThings, 1, [](const Thing &t) { return !(t.when & 0x10) && (t.when & 7) == 7; });
        Sel multi = First(Lv().Things.data(), Lv().NumThings, 1, [](const Thing &t) { return (t.when & 0x10) != 0; });
        Sel other = First(Lv().Things.data(), Lv().NumThings, 1, [](const Thing &t) { return (t.when & 7) != 7; });
        return Sel{all[0], multi[0], other[0]};
    };
    auto type = [](int16_t v) {
        return [v](Snapshot &s, const Sel &sel) { ForSel(sel, [&](int16_t n) { s.things[n].type = v; }); };
    };
    auto when = [](std::function<int16_t(int16_t)> f) {
        return [f](Snapshot &s, const Sel &sel) { ForSel(sel, [&](int16_t n) { s.things[n].when = f(s.things[n].when); }); };
    };
    auto keys = [](const char *k) { return [k](const Sel &) { return std::string(k); }; };
    return {
        {"thing_type_list", 1, KIND_THING, three,
         keys("{shot:menu_thing}type 1\n{shot:menu_thing_class}type 2\n{shot:menu_thing_enemies}type 1"), type(3004)},
        {"thing_type_start", 1, KIND_THING, three, keys("type 1\ntype 1\ntype 5"), type(11)},
        {"thing_type_decimal", 1, KIND_THING, three, keys("type 1\ntype a\ntype 2005\nkey enter"), type(2005)},
        {"thing_teleport_landing", 1, KIND_THING, three, keys("type 1\ntype 9"), type(14)},
        {"thing_angle", 1, KIND_THING, three, keys("type 2\n{shot:menu_thing_angle}type 4"),
         [](Snapshot &s, const Sel &sel) { ForSel(sel, [&](int16_t n) { s.things[n].angle = 315; }); }},
        {"thing_when_item", 1, KIND_THING, three, keys("type 3\n{shot:menu_thing_when}type 5"),
         when([](int16_t w) { return static_cast<int16_t>((w & 0x18) | 5); })},
        {"thing_when_deaf", 1, KIND_THING, three, keys("type 3\ntype 8"),
         when([](int16_t w) { return static_cast<int16_t>(w ^ 0x08); })},
        {"thing_when_multi", 1, KIND_THING, three, keys("type 3\ntype 9"),
         when([](int16_t w) { return static_cast<int16_t>(w ^ 0x10); })},
        {"thing_when_decimal", 1, KIND_THING, three, keys("type 3\ntype a\ntype 17\nkey enter"),
         when([](int16_t) { return int16_t{17}; })},
        {"thing_x", 1, KIND_THING, three,
         [](const Sel &sel) { return "type 4\ntype " + N(Lv().Things[sel[0]].xpos + 60) + "\nkey enter"; },
         [](Snapshot &s, const Sel &sel) { ForSel(sel, [&](int16_t n) { s.things[n].xpos += 60; }); }},
        {"thing_y", 1, KIND_THING, three,
         [](const Sel &sel) { return "type 5\ntype " + N(Lv().Things[sel[0]].ypos - 32) + "\nkey enter"; },
         [](Snapshot &s, const Sel &sel) { ForSel(sel, [&](int16_t n) { s.things[n].ypos -= 32; }); }},
        // Cancelled: nothing changes.  A cancelled class menu beeps.
        {"thing_esc_menu", 1, KIND_THING, three, keys("key esc"), nullptr},
        {"thing_esc_class", 1, KIND_THING, three, keys("type 1\nkey esc"), nullptr, false, 0, 1},
        {"thing_esc_list", 1, KIND_THING, three, keys("type 1\ntype 2\nkey esc"), nullptr},
        {"thing_esc_when_decimal", 1, KIND_THING, three, keys("type 3\ntype a\n{shot:dialog_number}type 17\nkey esc"),
         nullptr},
        {"thing_esc_x", 1, KIND_THING, three, keys("type 4\ntype 100\nkey esc"), nullptr},
        // Positions lie within the map's bounds: one past them is refused
        // (Enter beeps).
        {"thing_x_out_of_range", 1, KIND_THING, three,
         [](const Sel &) { return "type 4\n{shot:dialog_thing_x}type " + N(Lv().MapMaxX + 1) + "\nkey enter\nkey esc"; },
         nullptr, false, 0, 1},
        {"thing_y_edge", 1, KIND_THING, three,
         [](const Sel &) { return "type 5\ntype " + N(Lv().MapMinY) + "\nkey enter"; },
         [](Snapshot &s, const Sel &sel) {
             const int16_t dy = static_cast<int16_t>(Lv().MapMinY - s.things[sel[0]].ypos);
             ForSel(sel, [&](int16_t n) { s.things[n].ypos = static_cast<int16_t>(s.things[n].ypos + dy); });
         }},
        // A level without bounds (no Vertices yet): any position.
        {"thing_x_no_bounds", 1, KIND_THING,
         [three] {
             Lv().MapMinX = 32767;
             Lv().MapMaxX = -32767;
             return three();
         },
         [](const Sel &sel) { return "type 4\ntype " + N(Lv().Things[sel[0]].xpos + 20000) + "\nkey enter"; },
         [](Snapshot &s, const Sel &sel) { ForSel(sel, [&](int16_t n) { s.things[n].xpos += 20000; }); }},
        // A move that would take another Thing (one far beyond the map)
        // past the 16-bit range is refused.
        {"thing_x_overflow", 1, KIND_THING,
         [] {
             Sel sel = Extremes(Lv().Things.data(), Lv().NumThings, [](const Thing &t) { return t.xpos; });
             Lv().Things[sel[1]].xpos = 32000;
             return sel;
         },
         [](const Sel &) { return "type 4\ntype " + N(Lv().MapMaxX) + "\nkey enter"; }, nullptr, false, 1},
    };
}

std::vector<Case> LineDefCases()
{
    auto keys = [](const char *k) { return [k](const Sel &) { return std::string(k); }; };
    auto lines = [](std::function<void(LineDef &)> f) {
        return [f](Snapshot &s, const Sel &sel) { ForSel(sel, [&](int16_t n) { f(s.linedefs[n]); }); };
    };
    // Side 1 or 2 of the selected LineDefs that have one.
    auto sides = [](int side, std::function<void(SideDef &)> f) {
        return [side, f](Snapshot &s, const Sel &sel) {
            ForSel(sel, [&](int16_t n) {
                const int16_t sd = side == 1 ? s.linedefs[n].sidedef1 : s.linedefs[n].sidedef2;
                if (sd >= 0)
                    f(s.sidedefs[sd]);
            });
        };
    };
    // A new SideDef as the editor appends it, for side `side` of LineDef n.
    auto append = [](Snapshot &s, int16_t n, int side, const char *normal) {
        SideDef sd{};
        SetName(sd.tex1, "-");
        SetName(sd.tex2, "-");
        SetName(sd.tex3, normal);
        sd.sector = static_cast<int16_t>(s.sectors.size() - 1);
        (side == 1 ? s.linedefs[n].sidedef1 : s.linedefs[n].sidedef2) = static_cast<int16_t>(s.sidedefs.size());
        s.sidedefs.push_back(sd);
    };
    // One-sided LineDefs first, then a two-sided one.
    auto onesided = [] {
        Sel one = First(Lv().LineDefs.data(), Lv().NumLineDefs, 2, OneSided);
        return Sel{one[0], one[1], First(Lv().LineDefs.data(), Lv().NumLineDefs, 1, TwoSided)[0]};
    };
    return {
        {"linedef_flag_toggle", 1, KIND_LINEDEF, MixedLineDefs,
         keys("{shot:menu_linedef_choose}type 1\n{shot:menu_linedef}type 1\n{shot:menu_linedef_flags}type 3"),
         lines([](LineDef &l) { l.flags ^= 4; })},
        {"linedef_flags_decimal", 1, KIND_LINEDEF, MixedLineDefs, keys("type 1\ntype 1\ntype a\ntype 33\nkey enter"),
         lines([](LineDef &l) { l.flags = 33; })},
        {"linedef_type_list", 1, KIND_LINEDEF, MixedLineDefs,
         keys("type 1\ntype 2\n{shot:menu_linedef_types}type 2\n{shot:menu_linedef_doors}type 3"),
         lines([](LineDef &l) { l.type = 27; })},
        {"linedef_type_normal", 1, KIND_LINEDEF, MixedLineDefs, keys("type 1\ntype 2\ntype 1"),
         lines([](LineDef &l) { l.type = 0; })},
        {"linedef_type_decimal", 1, KIND_LINEDEF, MixedLineDefs, keys("type 1\ntype 2\ntype 7\ntype 97\nkey enter"),
         lines([](LineDef &l) { l.type = 97; })},
        {"linedef_tag", 1, KIND_LINEDEF, MixedLineDefs, keys("type 1\ntype 3\ntype 255\nkey enter"),
         lines([](LineDef &l) { l.tag = 255; })},
        // A LineDef tag lies in 0..255.
        {"linedef_tag_refused", 1, KIND_LINEDEF, MixedLineDefs,
         keys("type 1\ntype 3\n{shot:dialog_linedef_tag}type 256\nkey enter\nkey esc"), nullptr, false, 0, 1},
        {"linedef_start", 1, KIND_LINEDEF, MixedLineDefs,
         [](const Sel &sel) { return "type 1\ntype 4\n{shot:dialog_xref_vertex}type " + N(FreeVertex(sel)) + "\nkey enter"; },
         [](Snapshot &s, const Sel &sel) {
             const int16_t v = FreeVertex(sel);
             ForSel(sel, [&](int16_t n) { s.linedefs[n].start = v; });
         },
         true},
        // A Vertex or SideDef that the level lacks is refused (Enter beeps).
        {"linedef_end_absent", 1, KIND_LINEDEF, MixedLineDefs,
         [](const Sel &) { return "type 1\ntype 5\ntype " + N(Lv().NumVertexes) + "\nkey enter\nkey esc"; }, nullptr, false,
         0, 1},
        {"linedef_start_is_end", 1, KIND_LINEDEF, MixedLineDefs,
         [](const Sel &sel) { return "type 1\ntype 4\ntype " + N(Lv().LineDefs[sel[2]].end) + "\nkey enter"; }, nullptr,
         false, 1},
        {"linedef_back_none", 1, KIND_LINEDEF, MixedLineDefs,
         keys("type 1\ntype 7\n{shot:dialog_xref_sidedef}type -1\nkey enter"),
         lines([](LineDef &l) { l.sidedef2 = -1; }), true},
        {"linedef_front_absent", 1, KIND_LINEDEF, MixedLineDefs,
         [](const Sel &) { return "type 1\ntype 6\ntype " + N(Lv().NumSideDefs) + "\nkey enter\nkey esc"; }, nullptr, false,
         0, 1},
        {"linedef_front_other", 1, KIND_LINEDEF, MixedLineDefs,
         [](const Sel &sel) { return "type 1\ntype 6\ntype " + N(Lv().LineDefs[sel[1]].sidedef1) + "\nkey enter"; },
         [](Snapshot &s, const Sel &sel) {
             const int16_t sd = s.linedefs[sel[1]].sidedef1;
             ForSel(sel, [&](int16_t n) { s.linedefs[n].sidedef1 = sd; });
         },
         true},
        // Esc leaves the tags as they were, the first LineDef's tagged and the others not.
        {"linedef_esc_tag", 1, KIND_LINEDEF,
         [] {
             Sel sel = MixedLineDefs();
             sel[0] = First(Lv().LineDefs.data(), Lv().NumLineDefs, 1, [](const LineDef &l) { return l.tag > 0; })[0];
             return sel;
         },
         keys("type 1\ntype 3\ntype 9\nkey esc"), nullptr},
        // A tag beyond the range of 0-255 is shown and kept by Enter.
        {"linedef_tag_kept", 8, KIND_LINEDEF,
         [] { return First(Lv().LineDefs.data(), Lv().NumLineDefs, 1, [](const LineDef &l) { return l.tag == 666; }); },
         keys("type 1\ntype 3\nkey enter"), nullptr},
        // New SideDefs: a second side for the one-sided LineDefs (two-sided
        // flags alone, no normal texture on either side); the two-sided one
        // is left alone.
        {"linedef_add_second", 1, KIND_LINEDEF, onesided, keys("type 3"),
         [append](Snapshot &s, const Sel &sel) {
             for (int16_t n : {sel[0], sel[1]}) {
                 append(s, n, 2, "-");
                 SetName(s.sidedefs[s.linedefs[n].sidedef1].tex3, "-");
                 s.linedefs[n].flags = 4;
             }
         },
         true},
        // A first side for LineDefs without one (none, or a number past the SideDefs).
        {"linedef_add_first", 1, KIND_LINEDEF,
         [onesided] {
             Sel sel = onesided();
             Lv().LineDefs[sel[0]].sidedef1 = -1;
             Lv().LineDefs[sel[1]].sidedef1 = 32000;
             return sel;
         },
         keys("type 2"),
         [append](Snapshot &s, const Sel &sel) {
             append(s, sel[0], 1, Prefs.DefaultWallTexture);
             append(s, sel[1], 1, Prefs.DefaultWallTexture);
         },
         true},
        // SideDefs of the selected LineDefs: textures through the chooser
        // into the field of the item chosen, offsets, Sector references.
        {"sidedef_normal", 1, KIND_LINEDEF, MixedLineDefs,
         keys("type 2\n{shot:menu_sidedef}type 1\n{shot:chooser_wall}type STARTAN3\nkey enter"),
         sides(1, [](SideDef &sd) { SetName(sd.tex3, "STARTAN3"); })},
        {"sidedef_upper", 1, KIND_LINEDEF, MixedLineDefs, keys("type 2\ntype 2\ntype BIGDOOR1\nkey enter"),
         sides(1, [](SideDef &sd) { SetName(sd.tex1, "BIGDOOR1"); })},
        {"sidedef_lower", 1, KIND_LINEDEF, MixedLineDefs, keys("type 3\ntype 3\ntype BROWN1\nkey enter"),
         sides(2, [](SideDef &sd) { SetName(sd.tex2, "BROWN1"); })},
        {"sidedef_yoff", 1, KIND_LINEDEF, MixedLineDefs, keys("type 2\ntype 5\ntype -8\nkey enter"),
         sides(1, [](SideDef &sd) { sd.yoff = -8; })},
        // Offsets lie in -255..255.
        {"sidedef_xoff_refused", 1, KIND_LINEDEF, MixedLineDefs,
         keys("type 2\ntype 4\n{shot:dialog_sidedef_xoff}type -256\nkey enter\nkey esc"), nullptr, false, 0, 1},
        {"sidedef_sector", 1, KIND_LINEDEF, MixedLineDefs, keys("type 2\ntype 6\n{shot:dialog_xref_sector}type 5\nkey enter"),
         sides(1, [](SideDef &sd) { sd.sector = 5; })},
        {"sidedef_sector_absent", 1, KIND_LINEDEF, MixedLineDefs,
         [](const Sel &) { return "type 2\ntype 6\ntype " + N(Lv().NumSectors) + "\nkey enter\nkey esc"; }, nullptr, false,
         0, 1},
        {"sidedef_esc_chooser", 1, KIND_LINEDEF, MixedLineDefs, keys("type 2\ntype 1\ntype STARTAN3\nkey esc"), nullptr},
        // The 2nd SideDefs of a selection with a one-sided LineDef (skipped)
        // and a LineDef that shares the first one's 2nd SideDef (edited once).
        {"sidedef_second_mixed", 1, KIND_LINEDEF,
         [] {
             Sel sel = MixedLineDefs();
             Lv().LineDefs[sel[1]].sidedef2 = Lv().LineDefs[sel[0]].sidedef2;
             return sel;
         },
         keys("type 3\ntype 4\ntype 16\nkey enter"),
         [](Snapshot &s, const Sel &sel) { s.sidedefs[s.linedefs[sel[0]].sidedef2].xoff = 16; }},
        // An offset beyond the range of -255..255 is shown and kept by Enter.
        {"sidedef_xoff_kept", 1, KIND_LINEDEF,
         [] {
             return First(Lv().LineDefs.data(), Lv().NumLineDefs, 1,
                          [](const LineDef &l) { return l.sidedef2 >= 0 && Lv().SideDefs[l.sidedef2].xoff > 255; });
         },
         keys("type 3\ntype 4\nkey enter"), nullptr},
    };
}

std::vector<Case> VertexCases()
{
    auto three = [] { return Sel{0, 1, 2}; };
    auto keys = [](const char *k) { return [k](const Sel &) { return std::string(k); }; };
    return {
        {"vertex_x", 1, KIND_VERTEX, three,
         [](const Sel &sel) { return "{shot:menu_vertex}type 1\ntype " + N(Lv().Vertexes[sel[0]].x + 64) + "\nkey enter"; },
         [](Snapshot &s, const Sel &sel) { ForSel(sel, [&](int16_t n) { s.vertexes[n].x += 64; }); }, true},
        {"vertex_y", 1, KIND_VERTEX, three,
         [](const Sel &sel) { return "type 2\ntype " + N(Lv().Vertexes[sel[0]].y - 64) + "\nkey enter"; },
         [](Snapshot &s, const Sel &sel) { ForSel(sel, [&](int16_t n) { s.vertexes[n].y -= 64; }); }, true},
        {"vertex_esc", 1, KIND_VERTEX, three, keys("type 1\ntype 5\nkey esc"), nullptr},
        // Coordinates reach at least -10000..10000 (the map's bounds when
        // they reach further): 10000 is taken, 10001 refused.
        {"vertex_x_reach", 1, KIND_VERTEX, three, keys("type 1\ntype 10000\nkey enter"),
         [](Snapshot &s, const Sel &sel) {
             const int16_t dx = static_cast<int16_t>(10000 - s.vertexes[sel[0]].x);
             ForSel(sel, [&](int16_t n) { s.vertexes[n].x = static_cast<int16_t>(s.vertexes[n].x + dx); });
         },
         true},
        {"vertex_y_refused", 1, KIND_VERTEX, three,
         keys("type 2\n{shot:dialog_vertex_y}type -10001\nkey enter\nkey esc"), nullptr, false, 0, 1},
        // A move that would take another Vertex (one far beyond the map)
        // past the 16-bit range is refused.
        {"vertex_overflow", 1, KIND_VERTEX,
         [] {
             Sel sel = Extremes(Lv().Vertexes.data(), Lv().NumVertexes, [](const Vertex &v) { return v.y; });
             Lv().Vertexes[sel[1]].y = 32000;
             return sel;
         },
         keys("type 2\ntype 10000\nkey enter"), nullptr, false, 1},
    };
}

std::vector<Case> SectorCases()
{
    auto three = [] { return Sel{3, 10, 20}; };
    auto keys = [](const char *k) { return [k](const Sel &) { return std::string(k); }; };
    auto sectors = [](std::function<void(Sector &)> f) {
        return [f](Snapshot &s, const Sel &sel) { ForSel(sel, [&](int16_t n) { f(s.sectors[n]); }); };
    };
    auto light300 = [] {
        Lv().Sectors[3].light = 300;
        return Sel{3};
    };
    return {
        {"sector_floor", 1, KIND_SECTOR, three, keys("{shot:menu_sector}type 1\ntype 64\nkey enter"),
         sectors([](Sector &s) { s.floorh = 64; })},
        {"sector_ceiling", 1, KIND_SECTOR, three, keys("type 2\ntype 511\nkey enter"),
         sectors([](Sector &s) { s.ceilh = 511; })},
        // Heights lie in -512..511, tags in 0..999.
        {"sector_ceiling_refused", 1, KIND_SECTOR, three,
         keys("type 2\n{shot:dialog_sector_ceiling}type 512\nkey enter\nkey esc"), nullptr, false, 0, 1},
        {"sector_floor_low", 1, KIND_SECTOR, three, keys("type 1\ntype -512\nkey enter"),
         sectors([](Sector &s) { s.floorh = -512; })},
        {"sector_tag_refused", 1, KIND_SECTOR, three, keys("type 7\ntype 1000\nkey enter\nkey esc"), nullptr,
         false, 0, 1},
        {"sector_floor_texture", 1, KIND_SECTOR, three, keys("type 3\n{shot:chooser_flat}type FLOOR0_1\nkey enter"),
         sectors([](Sector &s) { SetName(s.floort, "FLOOR0_1"); })},
        {"sector_ceiling_texture", 1, KIND_SECTOR, three, keys("type 4\ntype CEIL3_1\nkey enter"),
         sectors([](Sector &s) { SetName(s.ceilt, "CEIL3_1"); })},
        {"sector_light", 1, KIND_SECTOR, three, keys("type 5\ntype 144\nkey enter"),
         sectors([](Sector &s) { s.light = 144; })},
        {"sector_type_item", 1, KIND_SECTOR, three, keys("type 6\n{shot:menu_sector_types}type 7"),
         sectors([](Sector &s) { s.special = 7; })},
        {"sector_type_16", 1, KIND_SECTOR, three, keys("type 6\ntype f"), sectors([](Sector &s) { s.special = 16; })},
        {"sector_type_decimal", 1, KIND_SECTOR, three, keys("type 6\ntype g\ntype 200\nkey enter"),
         sectors([](Sector &s) { s.special = 200; })},
        {"sector_tag", 1, KIND_SECTOR, three, keys("type 7\ntype 999\nkey enter"), sectors([](Sector &s) { s.tag = 999; })},
        {"sector_esc_floor", 1, KIND_SECTOR, three, keys("type 1\ntype 64\nkey esc"), nullptr},
        {"sector_esc_flat", 1, KIND_SECTOR, three, keys("type 3\ntype FLOOR\nkey esc"), nullptr},
        {"sector_esc_type", 1, KIND_SECTOR, three, keys("type 6\nkey esc"), nullptr},
        // Values a level holds outside a dialog's range: a floor beyond
        // -512..511 (confirmed by Enter) and a light level above 255
        // (kept by Enter; another value out of range is refused).
        {"sector_floor_kept", 1, KIND_SECTOR,
         [] { return First(Lv().Sectors.data(), Lv().NumSectors, 1, [](const Sector &s) { return s.floorh == 520; }); },
         keys("type 1\nkey enter"), nullptr},
        {"sector_light_kept", 1, KIND_SECTOR, light300, keys("type 5\nkey enter"), nullptr},
        {"sector_light_refused", 1, KIND_SECTOR, light300, keys("type 5\ntype 400\nkey enter\nkey esc"), nullptr,
         false, 0, 1},
    };
}

class Properties : public PropsTest {};

// The lumps of a saved level, by name.
std::map<std::string, wadbuilder::Bytes> Lumps(const std::string &path)
{
    std::map<std::string, wadbuilder::Bytes> lumps;
    const wadbuilder::ParsedWad w = wadbuilder::ReadWad(path);
    for (const wadbuilder::WadEntry &e : w.entries)
        lumps[e.name] = e.data;
    return lumps;
}

TEST_F(Properties, EveryKindOnRealLevels)
{
    std::vector<Case> cases;
    for (auto part : {ThingCases(), LineDefCases(), VertexCases(), SectorCases()})
        cases.insert(cases.end(), part.begin(), part.end());

    // The levels saved as they were read: what the saved cases are compared to.
    std::map<int16_t, std::string> base;
    for (int16_t mission : {1, 8}) {
        Load(mission);
        base[mission] = Save("BASE" + std::to_string(mission));
    }

    std::map<int16_t, std::vector<std::string>> saved;  // per level, the case files
    std::map<std::string, std::vector<std::string>> expected;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Load(c.mission);
        const Snapshot loaded = TakeSnapshot();
        const Sel sel = c.pick();
        ASSERT_FALSE(sel.empty());
        StartHistory();  // what the pick set up counts as read
        const Snapshot before = TakeSnapshot();
        Snapshot want = before;
        if (c.expect)
            c.expect(want, sel);
        const std::string keys = Keys(c.keys(sel));

        Panel(c.kind, sel[0]);
        notices.clear();
        const int beeps = Beeps();
        SelPtr list = ListOfSel(sel);
        Drive(keys, [&] { EditObjectsInfo(0, 30, c.kind, list); });
        ForgetSelection(&list);

        const Snapshot after = TakeSnapshot();
        EXPECT_TRUE(after == want) << ::testing::PrintToString(Differences(want, after));
        EXPECT_EQ(Modified(), !(want == before) ? 1 : 0);
        EXPECT_EQ(GeometryModified(), c.map ? 1 : 0);
        EXPECT_EQ(static_cast<int>(notices.size()), c.notices) << ::testing::PrintToString(notices);
        EXPECT_EQ(Beeps() - beeps, c.beeps + c.notices);

        saved[c.mission].push_back(Save(c.name));
        expected[c.name] = Differences(loaded, after);
        // Nothing changed: the saved level is the one read, byte for byte.
        if (want == loaded) {
            EXPECT_TRUE(Lumps(saved[c.mission].back()) == Lumps(base[c.mission]));
        }
    }

    // python3-omg reads every saved level: the same differences.
    for (const auto &[mission, files] : saved) {
        std::string cmd = "/usr/bin/python3 " + Quote(testpaths::SourceDir() + "/tests/editor/omg_diff.py") + " " +
                          Quote(base[mission]);
        for (const std::string &f : files)
            cmd += " " + Quote(f);
        const Result r = RunShell(cmd);
        ASSERT_EQ(r.status, 0) << r.out;
        std::map<std::string, std::vector<std::string>> got;
        std::string current;
        std::istringstream in(r.out);
        for (std::string line; std::getline(in, line);) {
            if (line.rfind("== ", 0) == 0)
                got[current = line.substr(3)];
            else
                got[current].push_back(line);
        }
        for (const std::string &f : files) {
            const std::string name = f.substr(f.rfind('/') + 1, f.size() - f.rfind('/') - 5);
            EXPECT_EQ(got[name], expected[name]) << name;
        }
    }
}

} // namespace

namespace {

// The walls around the first player's start get a texture of freedoom1.wad
// through the chooser; the saved level carries it and the game plays it
// (it stops on a texture it does not have).
TEST_F(Properties, ChosenTextureIsSavedAndPlays)
{
    Load(1);
    const std::string base = Save("BASE");
    Load(1);
    int16_t start = 0;
    while (Lv().Things[start].type != 1)
        start++;
    const int16_t room = GetCurObject(Lv(), KIND_SECTOR, Lv().Things[start].xpos, Lv().Things[start].ypos, Lv().Things[start].xpos,
                                      Lv().Things[start].ypos);
    ASSERT_GE(room, 0);
    Sel walls;
    for (int16_t n = 0; n < Lv().NumLineDefs; n++)
        if (Lv().LineDefs[n].sidedef2 < 0 && Lv().SideDefs[Lv().LineDefs[n].sidedef1].sector == room &&
            std::strncmp(Lv().SideDefs[Lv().LineDefs[n].sidedef1].tex3, "BROWN1", 8) != 0)
            walls.push_back(n);
    ASSERT_GE(walls.size(), 3u);
    SelPtr list = ListOfSel(walls);
    Drive("type 2\ntype 1\ntype BROWN1\nkey enter", [&] { EditObjectsInfo(0, 30, KIND_LINEDEF, list); });
    ForgetSelection(&list);
    std::vector<std::string> want;
    for (int16_t n : walls) {
        const SideDef &sd = Lv().SideDefs[Lv().LineDefs[n].sidedef1];
        EXPECT_EQ(std::string(sd.tex3, strnlen(sd.tex3, 8)), "BROWN1");
    }
    const std::string saved = Save("E1M1");

    const Result diff = RunShell("/usr/bin/python3 " + Quote(testpaths::SourceDir() + "/tests/editor/omg_diff.py") +
                                          " " + Quote(base) + " " + Quote(saved));
    ASSERT_EQ(diff.status, 0) << diff.out;
    int changed = 0;
    std::istringstream in(diff.out);
    for (std::string line; std::getline(in, line);)
        if (line.rfind("SIDEDEFS ", 0) == 0 && line.size() > 7 && line.substr(line.size() - 7) == " BROWN1" &&
            line.find(" middle ") != std::string::npos)
            changed++;
        else
            EXPECT_EQ(line.rfind("== ", 0), 0u) << line;
    EXPECT_EQ(changed, static_cast<int>(walls.size())) << diff.out;

    const Result engine = RunShell("/usr/bin/python3 " + Quote(testpaths::SourceDir() + "/tests/nodes/engine_check.py") +
                                            " " + Quote(testpaths::FreedoomWad()) + " " + Quote(saved) + " E1M1");
    if (engine.status == 77)
        GTEST_SKIP() << engine.out;
    EXPECT_EQ(engine.status, 0) << engine.out;
}

} // namespace
