// Quick edits: a left click on an element of the scale box or of the object
// panel changes what the element shows, for every selected object (or the
// current object alone when nothing is selected).  The targets lie over the
// elements the panel draws.  A cancelled dialog changes nothing.
#include "editor/dialogs/panel_edits.h"

#include <algorithm>
#include <vector>

#include "catalog/things.h"
#include "core/options.h"
#include "editor/dialogs/numbers.h"
#include "editor/session/session.h"
#include "editor/view/mapview.h"
#include "editor/view/props_common.h"
#include "gfx/gfx.h"
#include "gfx/mouse.h"
#include "level/level_refs.h"
#include "level/levels.h"
#include "level/swapmem.h"
#include "platform/platform.h"
#include "textures/textures.h"
#include "ui/menus.h"

using namespace props;

namespace {

// The ranges of the quick edits' dialogs; a value an object holds outside
// its range is shown and kept when it is not changed.
constexpr int16_t HEIGHT_MIN = -511, HEIGHT_MAX = 511;
// Bounds for SideDef X and Y offsets.
constexpr int16_t OFFSET_MIN = -255, OFFSET_MAX = 255;
// LineDef tags and Sector tags have separate upper bounds; both start at 0.
constexpr int16_t LINEDEF_TAG_MAX = 255, SECTOR_TAG_MAX = 999;

// A SET button drawn pressed, its bottom right corner at (x, y).
void PressSet(int x, int y)
{
    // The pointer is hidden while the button is redrawn and shown again after.
    HideMousePointer();
    DrawSetButton(x, y, 1);
    ShowMousePointer();
}

// The SET target of a panel row at y.
bool OnSet(int y) { return InBox(PanelRight() - 42, y - 2, PanelRight() - 10, y + 10); }

// Calls f for every selected number that names an object (of count).
template <typename F>
void ForSelected(int32_t count, F f)
{
    // Skips any selected number outside 0..count-1, so a stale entry is never indexed.
    for (SelPtr p = Ses().Selected; p; p = p->next)
        if (p->objnum >= 0 && p->objnum < count)
            f(p->objnum);
}

// ------------------------------------------------------------------ Things

Bool ThingClick(int16_t curobj)
{
    const int x0 = PanelLeft(), x1 = PanelRight(), bottom = PanelBottom();
    // The first selected Thing is the reference; PanelClick ensures the selection is not empty.
    const int16_t first = Ses().Selected->objnum;
    if (first < 0 || first >= Lv().NumThings)
        return 0;
    // Applies f to every valid selected Thing, through ForSelected.
    auto all = [&](auto f) { ForSelected(Lv().NumThings, [&](int16_t n) { f(Lv().Things[n]); }); };
    auto row = [&](int y, int h) { return InBox(x0 + 5, y, x1 - 5, y + h); };
    // The option buttons: each Thing's own bit is inverted.
    struct Toggle {
        int y, h, bit;
    };
    // Each row is its top, its height and its bit in `when`; the two skill rows that span two
    // lines are 26 pixels tall.
    static const Toggle toggles[] = {{THING_DEAF_Y, 15, 0x08},
                                     {THING_SKILL12_Y, 26, 0x01},
                                     {THING_SKILL3_Y, 15, 0x02},
                                     {THING_SKILL45_Y, 26, 0x04},
                                     {THING_MULTI_Y, 15, 0x10}};
    for (const Toggle &t : toggles) {
        if (!row(t.y, t.h))
            continue;
        // The DEAF row also redraws its label. The text comes from curobj's bit before the toggle,
        // and the colour from whether the first Thing's type is a monster.
        if (t.bit == 0x08) {
            HideMousePointer();
            const bool deaf = (Lv().Things[curobj].when & 0x08) != 0;
            DrawButtonText(THING_DEAF_Y, x0 + 5, x1 - 5, 1, IsMonster(Lv().Things[first].type) ? RED : DARKGRAY,
                           deaf ? "(Monster is DEAF)" : "(Monster will AMBUSH)");
            ShowMousePointer();
        }
        // XOR per Thing, so a mixed selection stays mixed. With bit 0x04, a Thing at 0x05 becomes
        // 0x01 and one at 0x00 becomes 0x04.
        all([&](Thing &th) { Store(th.when, static_cast<int16_t>(th.when ^ t.bit)); });
        return 1;
    }
    if (row(THING_ANGLE_Y, 15)) {
        // Indexed by menu choice - 1. Choice 3, East, gives angles[2] = 0, and North gives 90.
        static const int16_t angles[8] = {90, 45, 0, 315, 270, 225, 180, 135};
        const int16_t k = DisplayMenu(static_cast<int16_t>(x0), THING_ANGLE_Y, "Select Angle", "North", "NorthEast",
                                      "East", "SouthEast", "South", "SouthWest", "West", "NorthWest", nullptr);
        // Esc changes nothing, yet the click still counts as handled.
        if (k >= 1)
            all([&](Thing &th) { Store(th.angle, angles[k - 1]); });
        return 1;
    }
    if (row(bottom - THING_SPRITE_TOP, 120)) {
        // The chooser gives an index, turned into a type; a negative value from either step means
        // no change.
        const int16_t p = GetANewThing();
        const int16_t type = p >= 0 ? GetThingNum(p) : int16_t{-1};
        if (type >= 0)
            all([&](Thing &th) { Store(th.type, type); });
        return 1;
    }
    return 0;
}

// ---------------------------------------------------------------- LineDefs

// A texture of side `side` of the selected LineDefs through the wall
// texture chooser, starting from the first LineDef's.
void ChooseSideTexture(int side, int k, int y)
{
    // Menu rows 0, 1 and 2 map to tex1, tex3 and tex2 in that order.
    auto field = [&](SideDef &sd) { return k == 0 ? sd.tex1 : k == 1 ? sd.tex3 : sd.tex2; };
    // The first LineDef's side is not checked here; SideBlockClick has already checked it before
    // calling.
    const int16_t sd0 = side == 0 ? Lv().LineDefs[Ses().Selected->objnum].sidedef1 : Lv().LineDefs[Ses().Selected->objnum].sidedef2;
    Name name = NameOf(field(Lv().SideDefs[sd0]));
    // The chooser edits name in place, starting from the first LineDef's texture; an empty name
    // afterwards means cancelled.
    ChooseWallTexture(static_cast<int16_t>(PanelLeft() + 42), static_cast<int16_t>(y + 34), "Choose a wall texture",
                      TexNames.NumWTexture, TexNames.WTexture, name.s);
    if (!name.s[0])
        return;
    // A LineDef with no valid SideDef on this side is skipped.
    ForSelected(Lv().NumLineDefs, [&](int16_t n) {
        const int16_t sd = side == 0 ? Lv().LineDefs[n].sidedef1 : Lv().LineDefs[n].sidedef2;
        if (IsSideDefNum(Lv(), sd))
            StoreName(field(Lv().SideDefs[sd]), name.s);
    });
}

// The targets of the block of side 0 (first) or 1 (second).
Bool SideBlockClick(int side)
{
    // b is the top of the side's block; the rows below are placed from it.
    const int x0 = PanelLeft(), x1 = PanelRight(), b = SideBlockTop(side);
    const LineDef first = Lv().LineDefs[Ses().Selected->objnum];
    const int16_t sd0 = side == 0 ? first.sidedef1 : first.sidedef2;
    // The whole block is ignored when the first LineDef lacks this side, even if other selected
    // LineDefs have one.
    if (!IsSideDefNum(Lv(), sd0))
        return 0;
    // Every selected LineDef's SideDef on this side, each once.
    auto sides = [&](auto f) {
        // done keeps a SideDef shared by several selected LineDefs from being stored more than
        // once.
        std::vector<int16_t> done;
        ForSelected(Lv().NumLineDefs, [&](int16_t n) {
            const int16_t sd = side == 0 ? Lv().LineDefs[n].sidedef1 : Lv().LineDefs[n].sidedef2;
            if (IsSideDefNum(Lv(), sd) && std::find(done.begin(), done.end(), sd) == done.end()) {
                done.push_back(sd);
                f(Lv().SideDefs[sd]);
            }
        });
    };

    int y = OffsetsY(b);
    if (InBox(x0 + 5, y, x1 - 5, y + 9)) {
        int16_t xoff = Lv().SideDefs[sd0].xoff, yoff = Lv().SideDefs[sd0].yoff;
        // The offsets start from the first LineDef's SideDef and are bounded to
        // OFFSET_MIN..OFFSET_MAX; values already held stay accepted.
        if (Input2NumbersWCheck(static_cast<int16_t>(x0 - 200), static_cast<int16_t>(y), "Width", "Heigth",
                                OFFSET_MIN, OFFSET_MIN, OFFSET_MAX, OFFSET_MAX, &xoff, &yoff))
            sides([&](SideDef &sd) {
                Store(sd.xoff, xoff);
                Store(sd.yoff, yoff);
            });
        return 1;
    }
    y = SectorRefY(b);
    // This target runs to the right edge of the screen, not of the panel.
    if (InBox(x0 + 5, y, Scr.ScrMaxX, y + 9)) {
        // allownone is 0, so -1 is not offered; Esc returns -32768, which fails IsSectorNum and
        // stores nothing.
        const int16_t s = InputObjectXRef(static_cast<int16_t>(x0 - 200), static_cast<int16_t>(y), KIND_SECTOR, 0,
                                          Lv().SideDefs[sd0].sector);
        if (IsSectorNum(Lv(), s))
            sides([&](SideDef &sd) { Store(sd.sector, s); });
        return 1;
    }
    // Three texture rows, each with its own SET target; k picks the field.
    for (int k = 0; k < 3; k++) {
        y = TextureY(b, k);
        if (OnSet(y)) {
            PressSet(x1 - 10, y + 10);
            ChooseSideTexture(side, k, y);
            return 1;
        }
    }
    return 0;
}

Bool LineDefClick()
{
    const int x0 = PanelLeft(), x1 = PanelRight();
    const int16_t first = Ses().Selected->objnum;
    if (first < 0 || first >= Lv().NumLineDefs)
        return 0;
    auto all = [&](auto f) { ForSelected(Lv().NumLineDefs, [&](int16_t n) { f(Lv().LineDefs[n]); }); };
    // A flag follows the first LineDef: set there, it is cleared in all,
    // else set in all.
    for (int k = 0; k < 9; k++) {
        // Nine flag rows; row k is bit 1 << k.
        if (!InBox(x0 + 5, FlagTop(k), x1 - 5, FlagTop(k) + 15))
            continue;
        const int bit = 1 << k;
        // The first LineDef decides. If its flags are 0x01 and row 0 is clicked, bit 0x01 is
        // cleared in every selected LineDef.
        const bool clear = (Lv().LineDefs[first].flags & bit) != 0;
        all([&](LineDef &l) { Store(l.flags, static_cast<int16_t>(clear ? l.flags & ~bit : l.flags | bit)); });
        return 1;
    }
    // The side blocks are tried only after no flag row was hit.
    for (int side = 0; side < 2; side++)
        if (SideBlockClick(side))
            return 1;
    const int ty = LineTagY();
    if (InBox(x0 + 5, ty, x1 - 5, ty + 10)) {
        int16_t tag = Lv().LineDefs[first].tag;
        // The dialog opens left of the panel, just below the tag row; it starts from the first
        // LineDef's tag.
        if (InputFieldValue(static_cast<int16_t>(x0 - 354), static_cast<int16_t>(ty + 12), 0, LINEDEF_TAG_MAX, &tag))
            all([&](LineDef &l) { Store(l.tag, tag); });
        return 1;
    }
    const int yy = LineTypeY();
    if (OnSet(yy)) {
        PressSet(x1 - 10, yy + 10);
        // A negative type means the chooser was cancelled.
        const int16_t t = GetANewLineDefType();
        if (t >= 0)
            all([&](LineDef &l) { Store(l.type, t); });
        return 1;
    }
    return 0;
}

// ----------------------------------------------------------------- Sectors

Bool SectorClick()
{
    const int x0 = PanelLeft(), x1 = PanelRight();
    const int16_t first = Ses().Selected->objnum;
    if (first < 0 || first >= Lv().NumSectors)
        return 0;
    auto all = [&](auto f) { ForSelected(Lv().NumSectors, [&](int16_t n) { f(Lv().Sectors[n]); }); };
    // A number for a field of all, the dialog's top at y.
    auto number = [&](int16_t y, int16_t minv, int16_t maxv, int16_t Sector::*field) {
        // A member pointer lets one dialog serve floorh, ceilh, light and tag. It starts from the
        // first Sector's value.
        int16_t v = Lv().Sectors[first].*field;
        if (InputFieldValue(static_cast<int16_t>(x0 - 354), y, minv, maxv, &v))
            all([&](Sector &s) { Store(s.*field, v); });
    };
    auto flat = [&](int y, const char *prompt, bool floor) {
        // floor picks floort or ceilt both for the starting name and for the store.
        Name name = NameOf(floor ? Lv().Sectors[first].floort : Lv().Sectors[first].ceilt);
        ChooseFloorTexture(static_cast<int16_t>(x0 + 42), static_cast<int16_t>(y + 34), prompt, TexNames.NumFTexture, TexNames.FTexture,
                           name.s);
        if (name.s[0])
            all([&](Sector &s) { StoreName(floor ? s.floort : s.ceilt, name.s); });
    };

    // Each SET row draws its button pressed, then opens the dialog 12 pixels lower.
    if (OnSet(SECTOR_FLOOR_Y)) {
        PressSet(x1 - 10, SECTOR_FLOOR_Y + 10);
        number(SECTOR_FLOOR_Y + 12, HEIGHT_MIN, HEIGHT_MAX, &Sector::floorh);
        return 1;
    }
    if (OnSet(SECTOR_CEIL_Y)) {
        PressSet(x1 - 10, SECTOR_CEIL_Y + 10);
        number(SECTOR_CEIL_Y + 12, HEIGHT_MIN, HEIGHT_MAX, &Sector::ceilh);
        return 1;
    }
    if (OnSet(SECTOR_LIGHT_Y)) {
        PressSet(x1 - 10, SECTOR_LIGHT_Y + 10);
        number(SECTOR_LIGHT_Y + 12, 0, 255, &Sector::light);
        return 1;
    }
    // The type button's target and pressed button sit 3 pixels lower than those of OnSet rows.
    if (InBox(x1 - 42, SECTOR_TYPE_Y + 1, x1 - 10, SECTOR_TYPE_Y + 13)) {
        PressSet(x1 - 10, SECTOR_TYPE_Y + 13);
        const int16_t t = GetANewSectorType();
        if (t >= 0)
            all([&](Sector &s) { Store(s.special, t); });
        return 1;
    }
    if (OnSet(SECTOR_FLOORT_Y)) {
        PressSet(x1 - 10, SECTOR_FLOORT_Y + 10);
        flat(SECTOR_FLOORT_Y, "Choose a floor texture", true);
        return 1;
    }
    if (OnSet(SECTOR_CEILT_Y)) {
        PressSet(x1 - 10, SECTOR_CEILT_Y + 10);
        flat(SECTOR_CEILT_Y, "Choose a Ceiling texture", false);
        return 1;
    }
    const int ty = SectorTagY();
    if (InBox(x0 + 5, ty, x1 - 5, ty + 10)) {
        // The tag dialog opens 5 pixels above its row.
        number(static_cast<int16_t>(ty - 5), 0, SECTOR_TAG_MAX, &Sector::tag);
        return 1;
    }
    return 0;
}

} // namespace

Bool ScaleBoxClick(int16_t buttons)
{
    // Only the left button alone is handled.
    if (buttons != plat::MOUSE_LEFT)
        return 0;
    const int x0 = PanelLeft(), y0 = ScaleBoxTop();
    // Three SET targets stacked in the scale box: scale, grid and grid colour.
    if (InBox(x0 + 138, y0 + 8, x0 + 170, y0 + 20)) {
        PressSet(x0 + 170, y0 + 20);
        // Choice 1 sets scale 4, choice 2 sets 2, and choice k from 3 on sets 1/(k-2). For
        // example, 1:5 is choice 7, giving 1/5.
        const int16_t k = DisplayMenu(static_cast<int16_t>(x0 - 40), static_cast<int16_t>(y0 - 200), "Select Map Scale",
                                      "4:1", "2:1", "1:1", "1:2", "1:3", "1:4", "1:5", "1:6", "1:7", "1:8", "1:9",
                                      "1:10", "1:11", "1:12", "1:13", "1:14", "1:15", "1:16", "1:17", "1:18", "1:19",
                                      "1:20", nullptr);
        // The view zooms about its centre: OrigX and OrigY stay.
        if (k == 1)
            Ses().Scale = 4.0f;
        else if (k == 2)
            Ses().Scale = 2.0f;
        else if (k >= 3)
            Ses().Scale = 1.0f / static_cast<float>(k - 2);
        return 1;
    }
    if (InBox(x0 + 138, y0 + 23, x0 + 170, y0 + 35)) {
        PressSet(x0 + 170, y0 + 35);
        // Indexed by choice - 1: No Grid gives 0 and 256x256 gives 256.
        static const int16_t grids[7] = {0, 8, 16, 32, 64, 128, 256};
        const int16_t k = DisplayMenu(static_cast<int16_t>(x0 - 40), static_cast<int16_t>(y0 - 100), "Select Grid",
                                      "No Grid", "8x8", "16x16", "32x32", "64x64", "128x128", "256x256", nullptr);
        if (k >= 1)
            Prefs.GridScale = grids[k - 1];
        return 1;
    }
    if (InBox(x0 + 138, y0 + 38, x0 + 170, y0 + 50)) {
        // A colour option out of the palette's range starts the cursor at its edge.
        const int16_t c = GetPalette(static_cast<int16_t>(x0 - 220), static_cast<int16_t>(y0 - 250),
                                     static_cast<int16_t>(std::clamp<int>(Prefs.GridColor, 0, 255)));
        if (c != -1)
            Prefs.GridColor = c;
        return 1;
    }
    return 0;
}

Bool PanelClick(int16_t buttons, int16_t *curobj)
{
    // Only the Thing, LineDef and Sector modes have panel edits.
    const int16_t mode = Prefs.EditMode;
    if (buttons != plat::MOUSE_LEFT || (mode != KIND_THING && mode != KIND_LINEDEF && mode != KIND_SECTOR))
        return 0;
    // A current object outside the valid numbers is treated as none.
    const int16_t cur = *curobj >= 0 && *curobj <= GetMaxObjectNum(Lv(), mode) ? *curobj : int16_t{-1};
    // Things need a valid current object even when some are selected; LineDefs and Sectors can
    // work from the selection alone.
    if (cur < 0 && (mode == KIND_THING || !Ses().Selected))
        return 0;
    // With nothing selected the current object is selected for this click only.
    const bool temporary = !Ses().Selected;
    // Only reached with cur valid, so the temporary selection holds one real object.
    if (temporary)
        SelectObject(&Ses().Selected, cur);
    Bool hit = 0;
    if (mode == KIND_THING)
        hit = ThingClick(cur);
    else if (mode == KIND_LINEDEF)
        hit = LineDefClick();
    else
        hit = SectorClick();
    // A temporary selection is dropped and curobj gets the checked number; otherwise curobj
    // follows the head of the selection.
    if (temporary) {
        *curobj = cur;
        ForgetSelection(&Ses().Selected);
    } else if (Ses().Selected) {
        *curobj = Ses().Selected->objnum;
    }
    return hit;
}
