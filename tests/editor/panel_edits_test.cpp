// Clicks on the object panel and the scale box, on E1M1 of freedoom1.wad at
// two screen sizes: a table of targets per edit mode, each checked in the
// arrays (the selection's objects, or the current object alone), with the
// dialogs, pickers and choosers driven by keys.
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>

#include "catalog/names.h"
#include "catalog/things.h"
#include "core/options.h"
#include "editor/dialogs/panel_edits.h"
#include "editor/session/session.h"
#include "editor/view/infopanel.h"
#include "editor/view/mapview.h"
#include "editor/view/props_common.h"
#include "props_fixture.h"

using namespace propstest;
using namespace props;
using edittest::Snapshot;
using edittest::TakeSnapshot;

namespace {

using Sel = std::vector<int16_t>;

// Zero-fills the 8-byte name field, then copies at most 8 characters. A name of exactly 8
// characters gets no terminator. Shorter names are zero-padded, so "BROWN1" leaves 6 characters
// and 2 zeros, which lets the snapshots match byte for byte.
void SetName(char *field, const char *name)
{
    // Without this clear, the tail of a longer old name would survive behind a shorter new one.
    std::memset(field, 0, 8);
    std::memcpy(field, name, strnlen(name, 8));
}

// A screen position in pixels, where the mouse is placed before the click.
struct Point {
    int x, y;
};

// One click on the object panel: the edit mode, the selection, the current object, where to click,
// the keys typed into whatever opens, and what the arrays, return value, beeps and screenshot
// should be afterwards.
struct Case {
    const char *name;
    // The edit mode, one of the KIND_ values; it is set in Prefs.EditMode and passed to Panel.
    int16_t mode;
    Sel selected;  // Selected, front first
    int16_t cur;   // CurObject
    // Called after the panel is drawn, just before the mouse is moved there.
    std::function<Point()> where;
    // The script Keys() turns into input while the click runs; "{shot:NAME}" takes a screenshot at
    // that point.
    std::string keys;
    // What the click does to the arrays; null: nothing.
    std::function<void(Snapshot &)> expect;
    // The value PanelClick must return; false for clicks that hit no target.
    bool hit = true;
    // The button mask passed to PanelClick; the right-click case passes 2 and expects no hit.
    int16_t buttons = 1;
    // Beeps expected during the click, one for each value a dialog refused on Enter.
    int beeps = 0;
    // When set, the panel is redrawn with the resulting current object and saved as a screenshot
    // whose name includes this and the screen width.
    const char *shot = nullptr;  // the panel redrawn after the click
};

// Every test here uses the PropsTest fixture's Load, Panel, Drive, Keys and Shot helpers.
class PanelEdits : public PropsTest {};

// Selections on E1M1: Things (all modes, multi-player only, not in every
// skill), LineDefs (two two-sided, one one-sided), Sectors.
struct Objects {
    // The Sectors are fixed numbers; the Things and LineDefs are searched for in the constructor.
    Sel things, lines, sectors{3, 10, 20};
    // Stays -1 when no LineDef qualifies.
    int16_t wide = -1;  // a LineDef whose second SideDef's x offset lies beyond -255..255
    Objects()
    {
        // Returns the lowest index below count that passes pred, or -1 when none does.
        auto first = [](auto pred, int16_t count) {
            for (int16_t n = 0; n < count; n++)
                if (pred(n))
                    return n;
            return int16_t{-1};
        };
        // A when of exactly 7 has all three skill bits and neither 0x08 nor 0x10. The first pick
        // therefore differs from the second (which has 0x10) and from the third (whose skill bits
        // are not all set).
        things = {first([](int16_t n) { return Lv().Things[n].when == 7; }, Lv().NumThings),
                  first([](int16_t n) { return (Lv().Things[n].when & 0x10) != 0; }, Lv().NumThings),
                  first([](int16_t n) { return (Lv().Things[n].when & 7) != 7; }, Lv().NumThings)};
        // Two-sided here means a second SideDef and flag bit 4 set; linedef_flag_clear relies on
        // that bit, expecting it cleared on every selected LineDef.
        auto two = [](int16_t n) { return Lv().LineDefs[n].sidedef2 >= 0 && (Lv().LineDefs[n].flags & 4); };
        const int16_t a = first(two, Lv().NumLineDefs);
        // Excluding a guarantees two different two-sided LineDefs.
        const int16_t b = first([&](int16_t n) { return n != a && two(n); }, Lv().NumLineDefs);
        // A one-sided LineDef, with no second SideDef; the second-side cases skip it.
        const int16_t c = first([](int16_t n) { return Lv().LineDefs[n].sidedef2 < 0; }, Lv().NumLineDefs);
        lines = {a, b, c};
        // Used by linedef_offsets_kept: Enter on an offset beyond -255..255 must keep the value
        // rather than refuse it.
        wide = first([](int16_t n) { return Lv().LineDefs[n].sidedef2 >= 0 && std::abs(Lv().SideDefs[Lv().LineDefs[n].sidedef2].xoff) > 255; },
                     Lv().NumLineDefs);
    }
};

// Builds the table for the current screen size; the helpers return expect functions that apply a
// change to a copy of the snapshot.
std::vector<Case> Cases(const Objects &o)
{
    // Panel edges are read here, so Cases must run after OpenScreen for each size.
    const int x0 = PanelLeft(), x1 = PanelRight(), bottom = PanelBottom();
    // A fixed point, computed when the table is built.
    auto at = [](int x, int y) { return [x, y] { return Point{x, y}; }; };
    // A point 20 pixels left of the panel's right edge and 4 below the row's top, for rows whose
    // target lies at the right.
    auto set = [x1](int y) { return [x1, y] { return Point{x1 - 20, y + 4}; }; };
    // Copies o.things into the closure, so each expect applies f to those three Things.
    auto things = [&o](std::function<void(Thing &)> f) {
        return [f, sel = o.things](Snapshot &s) {
            for (int16_t n : sel)
                f(s.things[n]);
        };
    };
    // Takes the selection explicitly so the current-only case can pass {l0} alone.
    auto lines = [](Sel sel, std::function<void(LineDef &)> f) {
        return [f, sel](Snapshot &s) {
            for (int16_t n : sel)
                f(s.linedefs[n]);
        };
    };
    // Side 1 selects sidedef1, anything else sidedef2. A LineDef with no such side (-1) is
    // skipped, so side 2 over o.lines touches only the two two-sided LineDefs.
    auto sides = [](Sel sel, int side, std::function<void(SideDef &)> f) {
        return [f, sel, side](Snapshot &s) {
            for (int16_t n : sel) {
                const int16_t sd = side == 1 ? s.linedefs[n].sidedef1 : s.linedefs[n].sidedef2;
                if (sd >= 0)
                    f(s.sidedefs[sd]);
            }
        };
    };
    auto sectors = [&o](std::function<void(Sector &)> f) {
        return [f, sel = o.sectors](Snapshot &s) {
            for (int16_t n : sel)
                f(s.sectors[n]);
        };
    };
    // Cases with a selection make its first object current, matching what the click leaves as
    // current.
    const int16_t t0 = o.things[0], l0 = o.lines[0];
    // Tops of the first and second SideDef blocks; offset, sector and texture rows are placed
    // relative to them.
    const int b0 = SideBlockTop(0), b1 = SideBlockTop(1);
    // Eleven downward moves in the Thing picker; thing_sprite expects GetThingNum(11) to be
    // chosen.
    std::string down11;
    for (int k = 0; k < 11; k++)
        down11 += "key down\n";
    // Trailing fields default to a hit, button 1, no beep and no screenshot.
    return {
        // Things: each Thing's own bit is inverted.
        {"thing_deathmatch", KIND_THING, o.things, t0, at(x0 + 10, THING_MULTI_Y + 5), "",
         things([](Thing &t) { t.when ^= 0x10; }), true, 1, 0, "thing"},
        {"thing_skill12", KIND_THING, o.things, t0, at(x1 - 10, THING_SKILL12_Y + 20), "",
         things([](Thing &t) { t.when ^= 0x01; })},
        {"thing_skill3", KIND_THING, o.things, t0, at(x0 + 50, THING_SKILL3_Y), "", things([](Thing &t) { t.when ^= 0x02; })},
        {"thing_skill45", KIND_THING, o.things, t0, at(x0 + 50, THING_SKILL45_Y + 26), "",
         things([](Thing &t) { t.when ^= 0x04; })},
        {"thing_deaf", KIND_THING, o.things, t0, at(x0 + 50, THING_DEAF_Y + 15), "", things([](Thing &t) { t.when ^= 0x08; })},
        {"thing_angle", KIND_THING, o.things, t0, at(x0 + 50, THING_ANGLE_Y + 3), "{shot:panel_menu_angle}type 3",
         things([](Thing &t) { t.angle = 0; })},
        {"thing_angle_esc", KIND_THING, o.things, t0, at(x0 + 50, THING_ANGLE_Y + 3), "key esc", nullptr},
        {"thing_sprite", KIND_THING, o.things, t0, at(x0 + 80, bottom - 60), "{shot:panel_thing_picker}" + down11 + "key enter",
         things([](Thing &t) { t.type = GetThingNum(11); })},
        {"thing_sprite_esc", KIND_THING, o.things, t0, at(x0 + 80, bottom - 60), "key esc", nullptr},
        // With nothing selected, the current Thing alone.
        {"thing_current_only", KIND_THING, {}, t0, at(x0 + 10, THING_MULTI_Y + 5), "",
         [t0](Snapshot &s) { s.things[t0].when ^= 0x10; }},
        // No current Thing, a right click, a click between targets: nothing.
        {"thing_no_current", KIND_THING, o.things, -1, at(x0 + 10, THING_MULTI_Y + 5), "", nullptr, false},
        {"thing_right_click", KIND_THING, o.things, t0, at(x0 + 10, THING_MULTI_Y + 5), "", nullptr, false, 2},
        {"thing_between", KIND_THING, o.things, t0, at(x0 + 10, 70), "", nullptr, false},

        // LineDefs: a flag follows the first LineDef.
        {"linedef_flag_clear", KIND_LINEDEF, o.lines, l0, at(x0 + 10, FlagTop(2) + 7), "",
         lines(o.lines, [](LineDef &l) { l.flags &= ~4; }), true, 1, 0, "linedef"},
        {"linedef_flag_set", KIND_LINEDEF, o.lines, l0, at(x1 - 6, FlagTop(5) + 15), "",
         lines(o.lines, [](LineDef &l) { l.flags |= 0x20; })},
        {"linedef_offsets", KIND_LINEDEF, o.lines, l0, at(x0 + 10, OffsetsY(b0) + 4),
         "{shot:panel_dialog_offsets}type 8\nkey tab\ntype -4\nkey enter",
         sides(o.lines, 1, [](SideDef &sd) {
             // "type 8", tab, "type -4" fill both offset fields, so every first SideDef gets x 8
             // and y -4.
             sd.xoff = 8;
             sd.yoff = -4;
         })},
        {"linedef_offsets_esc", KIND_LINEDEF, o.lines, l0, at(x0 + 10, OffsetsY(b0) + 4), "type 8\nkey esc", nullptr},
        // Offsets lie in -255..255; one the SideDef holds beyond is kept.
        {"linedef_offsets_refused", KIND_LINEDEF, o.lines, l0, at(x0 + 10, OffsetsY(b0) + 4),
         "type 256\nkey enter\nkey esc", nullptr, true, 1, 1},
        {"linedef_offsets_kept", KIND_LINEDEF, {o.wide}, o.wide, at(x0 + 10, OffsetsY(b1) + 4),
         "key enter\nkey enter", nullptr},
        {"linedef_sector_ref", KIND_LINEDEF, o.lines, l0, at(x1 - 1, SectorRefY(b1) + 4), "type 5\nkey enter",
         sides(o.lines, 2, [](SideDef &sd) { sd.sector = 5; })},
        {"linedef_sector_absent", KIND_LINEDEF, o.lines, l0, at(x0 + 10, SectorRefY(b0)),
         "type " + std::to_string(Lv().NumSectors) + "\nkey enter\nkey esc", nullptr, true, 1, 1},
        {"linedef_upper", KIND_LINEDEF, o.lines, l0, set(TextureY(b0, 0)), "type STARTAN3\nkey enter",
         sides(o.lines, 1, [](SideDef &sd) { SetName(sd.tex1, "STARTAN3"); })},
        {"linedef_normal_2nd", KIND_LINEDEF, o.lines, l0, set(TextureY(b1, 1)), "type BROWN1\nkey enter",
         sides(o.lines, 2, [](SideDef &sd) { SetName(sd.tex3, "BROWN1"); })},
        {"linedef_lower_2nd", KIND_LINEDEF, o.lines, l0, set(TextureY(b1, 2)), "type BIGDOOR1\nkey enter",
         sides(o.lines, 2, [](SideDef &sd) { SetName(sd.tex2, "BIGDOOR1"); })},
        {"linedef_texture_esc", KIND_LINEDEF, o.lines, l0, set(TextureY(b0, 1)), "type BIG\nkey esc", nullptr},
        // The first LineDef one-sided: its second block has no targets.
        {"linedef_no_2nd", KIND_LINEDEF, {o.lines[2], o.lines[0]}, l0, set(TextureY(b1, 1)), "", nullptr, false},
        {"linedef_tag", KIND_LINEDEF, o.lines, l0, at(x0 + 10, LineTagY() + 5), "type 42\nkey enter",
         lines(o.lines, [](LineDef &l) { l.tag = 42; })},
        {"linedef_tag_esc", KIND_LINEDEF, o.lines, l0, at(x0 + 10, LineTagY() + 5), "type 42\nkey esc", nullptr},
        {"linedef_tag_refused", KIND_LINEDEF, o.lines, l0, at(x0 + 10, LineTagY() + 5),
         "type 256\nkey enter\nkey esc", nullptr, true, 1, 1},
        {"linedef_type", KIND_LINEDEF, o.lines, l0, set(LineTypeY()), "{shot:panel_linedef_picker}key down\nkey down\nkey enter",
         lines(o.lines, [](LineDef &l) { l.type = GetLineDefNum(2); })},
        {"linedef_current_only", KIND_LINEDEF, {}, l0, at(x0 + 10, FlagTop(0) + 1), "",
         lines({l0}, [](LineDef &l) { l.flags ^= 1; })},
        {"linedef_nothing", KIND_LINEDEF, {}, -1, at(x0 + 10, FlagTop(0) + 1), "", nullptr, false},

        // Sectors.
        {"sector_floor", KIND_SECTOR, o.sectors, 3, set(SECTOR_FLOOR_Y), "{shot:panel_dialog_floor}type 64\nkey enter",
         sectors([](Sector &s) { s.floorh = 64; }), true, 1, 0, "sector"},
        {"sector_floor_esc", KIND_SECTOR, o.sectors, 3, set(SECTOR_FLOOR_Y), "type 64\nkey esc", nullptr},
        // Heights lie in -511..511, Sector tags in 0..999.
        {"sector_floor_lowest", KIND_SECTOR, o.sectors, 3, set(SECTOR_FLOOR_Y), "type -511\nkey enter",
         sectors([](Sector &s) { s.floorh = -511; })},
        {"sector_ceiling_refused", KIND_SECTOR, o.sectors, 3, set(SECTOR_CEIL_Y), "type 512\nkey enter\nkey esc",
         nullptr, true, 1, 1},
        {"sector_tag_highest", KIND_SECTOR, o.sectors, 3, at(x0 + 10, SectorTagY() + 2), "type 999\nkey enter",
         sectors([](Sector &s) { s.tag = 999; })},
        {"sector_tag_refused", KIND_SECTOR, o.sectors, 3, at(x0 + 10, SectorTagY() + 2),
         "type 1000\nkey enter\nkey esc", nullptr, true, 1, 1},
        {"sector_ceiling", KIND_SECTOR, o.sectors, 3, set(SECTOR_CEIL_Y), "type 300\nkey enter",
         sectors([](Sector &s) { s.ceilh = 300; })},
        {"sector_light", KIND_SECTOR, o.sectors, 3, set(SECTOR_LIGHT_Y), "type 100\nkey enter",
         sectors([](Sector &s) { s.light = 100; })},
        {"sector_type", KIND_SECTOR, o.sectors, 3, at(x1 - 30, SECTOR_TYPE_Y + 5), "key down\nkey down\nkey enter",
         sectors([](Sector &s) { s.special = GetSectorNum(2); })},
        {"sector_floor_texture", KIND_SECTOR, o.sectors, 3, set(SECTOR_FLOORT_Y), "type FLOOR0_1\nkey enter",
         sectors([](Sector &s) { SetName(s.floort, "FLOOR0_1"); })},
        {"sector_ceiling_texture", KIND_SECTOR, o.sectors, 3, set(SECTOR_CEILT_Y), "type CEIL3_1\nkey enter",
         sectors([](Sector &s) { SetName(s.ceilt, "CEIL3_1"); })},
        {"sector_tag", KIND_SECTOR, o.sectors, 3, at(x0 + 10, SectorTagY() + 2), "type 7\nkey enter",
         sectors([](Sector &s) { s.tag = 7; })},
        {"sector_label", KIND_SECTOR, o.sectors, 3, at(x0 + 10, 104), "", nullptr, false},
        // Vertices have no targets.
        {"vertex", KIND_VERTEX, {0, 1}, 0, at(x0 + 10, 72), "", nullptr, false},
    };
}

// Every case runs at 640 and 1024 wide, since target positions depend on the panel's edges.
TEST_F(PanelEdits, EveryTargetAtTwoSizes)
{
    for (int mode : {uitest::MODE_640, uitest::MODE_1024}) {
        OpenScreen(mode);
        // ScrMaxX is the last column, so at 640 wide this gives "640".
        const std::string size = std::to_string(Scr.ScrMaxX + 1);
        // Loaded before Objects so the searches read an unedited level.
        Load(1);
        const Objects objects;
        for (const Case &c : Cases(objects)) {
            SCOPED_TRACE(std::string(c.name) + " at " + size);
            // Reloaded for each case so an earlier edit cannot leak into the next case's arrays.
            Load(1);
            Prefs.EditMode = c.mode;
            // Added back to front so that the list walk below, compared with c.selected, yields
            // the objects front first.
            for (auto it = c.selected.rbegin(); it != c.selected.rend(); ++it)
                SelectObject(&Ses().Selected, *it);
            // want starts as the unedited arrays; expect applies the intended change; a null
            // expect means the click must change nothing.
            const Snapshot before = TakeSnapshot();
            Snapshot want = before;
            if (c.expect)
                c.expect(want);
            // Draws the panel for this object so the targets lie where Cases computed them.
            Panel(c.mode, c.cur);
            const Point p = c.where();
            plat::headless::SetMouse(p.x, p.y, 0);
            // The beep count is a running total, so only the increase is checked.
            const int beeps = Beeps();
            // PanelClick may change the current object through this pointer.
            int16_t cur = c.cur;
            Bool hit = 0;
            // Dialogs and pickers block for input, so the keys are fed while PanelClick runs.
            Drive(Keys(c.keys), [&] { hit = PanelClick(c.buttons, &cur); });
            EXPECT_EQ(hit, c.hit ? 1 : 0);
            const Snapshot after = TakeSnapshot();
            EXPECT_TRUE(after == want) << ::testing::PrintToString(Differences(want, after));
            // The level counts as modified exactly when the expected arrays differ from before;
            // cancelled and refused cases expect 0.
            EXPECT_EQ(Modified(), !(want == before) ? 1 : 0);
            EXPECT_EQ(Beeps() - beeps, c.beeps);
            // The selection stays as it was; the current object becomes its
            // first object (or stays, with nothing selected).
            std::vector<int16_t> now;
            for (SelPtr s = Ses().Selected; s; s = s->next)
                now.push_back(s->objnum);
            EXPECT_EQ(now, c.selected);
            // Skipped on misses, where the current object carries no expectation.
            if (c.hit) {
                EXPECT_EQ(cur, c.selected.empty() ? c.cur : c.selected[0]);
            }
            if (c.shot) {
                // Redrawn with the current object the click left, so the screenshot shows the
                // edited values.
                Panel(c.mode, cur);
                Shot(std::string("panel_after_quick_edit_") + c.shot + "_" + size);
            }
            // Cleared so the next case's selection is built from nothing.
            ForgetSelection(&Ses().Selected);
        }
    }
}

// The quick edits' number dialogs say their ranges: the prompt of a one
// number dialog, the notes under the fields of the offsets.
TEST_F(PanelEdits, TheDialogsSayTheirRanges)
{
    // Only the 640 size is checked, on one load, since each case ends in Esc and leaves the level
    // unchanged.
    OpenScreen(uitest::MODE_640);
    Load(1);
    const Objects o;
    // The offsets row of the first SideDef block.
    const int x0 = PanelLeft(), x1 = PanelRight(), offsets = OffsetsY(SideBlockTop(0));
    // at is the click point, text the spot where the dialog's words are read, and color their
    // colour.
    const struct {
        int16_t mode, obj;
        Point at, text;
        int color;
        const char *says;
    } cases[] = {
        {KIND_SECTOR, 3, {x1 - 20, SECTOR_FLOOR_Y + 4}, {x0 - 344, SECTOR_FLOOR_Y + 20}, WHITE,
         "Enter a decimal number between -511 and 511:"},
        {KIND_SECTOR, 3, {x1 - 20, SECTOR_CEIL_Y + 4}, {x0 - 344, SECTOR_CEIL_Y + 20}, WHITE,
         "Enter a decimal number between -511 and 511:"},
        {KIND_SECTOR, 3, {x0 + 10, SectorTagY() + 2}, {x0 - 344, SectorTagY() + 3}, WHITE,
         "Enter a decimal number between 0 and 999:"},
        {KIND_LINEDEF, o.lines[0], {x0 + 10, LineTagY() + 5}, {x0 - 344, LineTagY() + 20}, WHITE,
         "Enter a decimal number between 0 and 255:"},
        {KIND_LINEDEF, o.lines[0], {x0 + 10, offsets + 4}, {x0 - 190, offsets + 58}, BLACK, "(-255-255)"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.says);
        Prefs.EditMode = c.mode;
        Panel(c.mode, c.obj);
        plat::headless::SetMouse(c.at.x, c.at.y, 0);
        int16_t cur = c.obj;
        // Text is read after Drive returns, so the check relies on what the dialog drew remaining
        // on screen after Esc.
        Drive("key esc", [&] { PanelClick(1, &cur); });
        // Reads exactly as many characters as the expected text holds, in the given colour.
        EXPECT_EQ(Text(c.text.x, c.text.y, static_cast<int>(std::strlen(c.says)), c.color), c.says);
    }
    // Taken after the last case, the offsets dialog with its range notes.
    Shot("panel_dialog_offsets_range");
}

// Clicks on the scale box change the zoom, the grid step or the grid colour, through a menu or
// picker driven by keys.
TEST_F(PanelEdits, ScaleBox)
{
    for (int mode : {uitest::MODE_640, uitest::MODE_1024}) {
        OpenScreen(mode);
        const int x0 = PanelLeft(), y0 = ScaleBoxTop();
        // Each row resets to scale 0.5, grid 32 and colour 40 first, so a row expecting those
        // values asserts nothing changed. For example, "type 1" at y0+8 gives scale 4, while a
        // right click or a click at x0+100 returns 0.
        struct Case {
            Point at;
            int16_t buttons;
            const char *keys;
            Bool hit;
            float scale;
            int16_t grid, colour;
        } cases[] = {
            {{x0 + 150, y0 + 14}, 1, "{shot:scale_menu}key end\nkey enter", 1, 1.0f / 20, 32, 40},
            {{x0 + 138, y0 + 8}, 1, "type 1", 1, 4.0f, 32, 40},
            {{x0 + 170, y0 + 20}, 1, "type 3", 1, 1.0f, 32, 40},
            {{x0 + 150, y0 + 14}, 1, "type a", 1, 1.0f / 8, 32, 40},
            {{x0 + 150, y0 + 14}, 1, "key esc", 1, 0.5f, 32, 40},
            {{x0 + 150, y0 + 30}, 1, "{shot:grid_menu}type 5", 1, 0.5f, 64, 40},
            {{x0 + 150, y0 + 30}, 1, "type 1", 1, 0.5f, 0, 40},
            {{x0 + 150, y0 + 30}, 1, "key esc", 1, 0.5f, 32, 40},
            {{x0 + 150, y0 + 45}, 1, "{shot:grid_colour}key right\nkey enter", 1, 0.5f, 32, 41},
            {{x0 + 150, y0 + 45}, 1, "key esc", 1, 0.5f, 32, 40},
            {{x0 + 150, y0 + 14}, 2, "", 0, 0.5f, 32, 40},
            {{x0 + 100, y0 + 14}, 1, "", 0, 0.5f, 32, 40},
        };
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(c.keys) + " at " + std::to_string(c.at.x - x0) + "," + std::to_string(c.at.y - y0));
            // The origin is set too, so the checks below can show that zooming leaves it alone.
            Ses().Scale = 0.5f;
            Ses().OrigX = 100;
            Ses().OrigY = -200;
            Prefs.GridScale = 32;
            Prefs.GridColor = 40;
            plat::headless::SetMouse(c.at.x, c.at.y, 0);
            Bool hit = 0;
            Drive(Keys(c.keys), [&] { hit = ScaleBoxClick(c.buttons); });
            EXPECT_EQ(hit, c.hit);
            // Compared within a few units in the last place, since values such as 1/20 are not
            // exact in float.
            EXPECT_FLOAT_EQ(Ses().Scale, c.scale);
            EXPECT_EQ(Prefs.GridScale, c.grid);
            EXPECT_EQ(Prefs.GridColor, c.colour);
            // The view zooms about its centre.
            EXPECT_EQ(Ses().OrigX, 100);
            EXPECT_EQ(Ses().OrigY, -200);
        }
        // A grid colour past the palette starts the picker on its last colour.
        Prefs.GridColor = 300;
        plat::headless::SetMouse(x0 + 150, y0 + 45, 0);
        Drive("key enter", [] { ScaleBoxClick(1); });
        EXPECT_EQ(Prefs.GridColor, 255);
    }
}

} // namespace
