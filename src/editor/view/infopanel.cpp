// The object info panel: what the object under the pointer is, with the
// values the panel's quick edits change; and the menus of Thing and LineDef
// types of the property editor.
#include "editor/view/infopanel.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

#include "catalog/names.h"
#include "catalog/things.h"
#include "editor/ops/selection.h"
#include "editor/session/session.h"
#include "editor/view/props_common.h"
#include "gfx/gfx.h"
#include "gfx/mouse.h"
#include "level/geometry.h"
#include "level/level_refs.h"
#include "level/levels.h"
#include "level/swapmem.h"
#include "textures/textures.h"
#include "ui/menus.h"
#include "wad/wads.h"

using namespace props;

namespace {

// Panel text never runs past the panel's right edge: it is cut to the
// characters that fit between x and the edge.
void PanelText(int x, int y, const char *fmt, ...) __attribute__((format(printf, 3, 4)));
void PanelText(int x, int y, const char *fmt, ...)
{
    char text[120];
    va_list args;
    va_start(args, fmt);
    std::vsnprintf(text, sizeof text, fmt, args);
    va_end(args);
    // Each character is 8 pixels wide, and the text stops 5 pixels short of the right edge; for
    // example, with the right edge at 639 and x at 485, (639 - 5 - 485) / 8 gives 18 characters.
    const int fit = std::max(0, (PanelRight() - 5 - x) / 8);
    // The vsnprintf above already caps the text at 119 characters, so a wider panel only changes
    // how much of the buffer is used.
    if (static_cast<int>(std::strlen(text)) > fit)
        text[fit] = '\0';
    DrawScreenText(x, y, "%s", text);
}

// A box with centred text across the panel, the text cut to the box.
void PanelBox(int y0, int y1, int bcolor, int color, const char *text)
{
    char cut[32];
    // 12 pixels are the 5-pixel margin on each side plus 2; a panel 160 pixels wide gives 18
    // characters, and the 32-byte buffer caps this at 31 whatever the width.
    const int fit = (PanelRight() - PanelLeft() - 12) / 8;
    std::snprintf(cut, sizeof cut, "%.*s", fit, text);
    BoxScreenText(PanelLeft() + 5, y0, PanelRight() - 5, y1, bcolor, color, "%s", cut);
}

void Centred(int y, int color, const char *text)
{
    SetColor(color);
    CenterScreenText(PanelLeft(), PanelRight(), y, "%s", text);
}

void NoObject(const char *what)
{
    // Two boxes stacked one below the other, rows 28 to 38 and 38 to 48.
    BoxScreenText(PanelLeft() + 5, 28, PanelRight() - 5, 38, RED, YELLOW, "Use the cursor to");
    BoxScreenText(PanelLeft() + 5, 38, PanelRight() - 5, 48, RED, YELLOW, "select a %s.", what);
}

void ThingPanel(const Level &level, int16_t objnum)
{
    const int x0 = PanelLeft(), x1 = PanelRight();
    const Thing t = level.Things[objnum];
    char text[40];
    std::snprintf(text, sizeof text, "Thing #%d", objnum);
    PanelBox(28, 44, DARKGRAY, YELLOW, text);
    // The name in brackets, cut inside them when it does not fit.
    const int room = std::max(0, (x1 - x0 - 12) / 8 - 2);
    std::snprintf(text, sizeof text, "(%.*s)", room, GetThingName(t.type));
    PanelBox(44, 54, DARKGRAY, WHITE, text);

    const bool monster = IsMonster(t.type);
    Centred(63, BLUE, "-- Attributes --");
    Centred(83, BLUE, "Coordinates...");
    SetColor(BLACK);
    CenterScreenText(x0, x1, 93, "(%d,%d)", t.xpos, t.ypos);
    Centred(113, BLUE, "Attitude...");
    // Bit 0x08 of the Thing's flags picks one of the two texts; the button is drawn unpressed and
    // is red only for monsters.
    DrawButtonText(THING_DEAF_Y, x0 + 5, x1 - 5, 0, monster ? RED : DARKGRAY,
                   (t.when & 0x08) ? "(Monster is DEAF)" : "(Monster will AMBUSH)");
    Centred(148, BLUE, monster ? "Monster appears in..." : "Thing appears in...");
    auto on = [&](int bit) { return (t.when & bit) != 0; };
    // Each button below is drawn pressed and coloured when its bit of the flags is set (0x01,
    // 0x02, 0x04, 0x10), and dark gray otherwise.
    DrawButtonText2(THING_SKILL12_Y, x0 + 5, x1 - 5, on(0x01), on(0x01) ? YELLOW : DARKGRAY, "Wet-Nurse",
                    "YellowBellies-R-Us");
    DrawButtonText(THING_SKILL3_Y, x0 + 5, x1 - 5, on(0x02), on(0x02) ? BLUE : DARKGRAY, "Bringest Them On");
    DrawButtonText2(THING_SKILL45_Y, x0 + 5, x1 - 5, on(0x04), on(0x04) ? RED : DARKGRAY, "Smite-Meister",
                    "Black Plague");
    DrawButtonText(THING_MULTI_Y, x0 + 5, x1 - 5, on(0x10), on(0x10) ? BLACK : DARKGRAY, "DEATHMATCH");
    Centred(263, BLUE, monster ? "Monster Faces..." : "Item Faces...");
    DrawButtonText(THING_ANGLE_Y, x0 + 5, x1 - 5, 0, YELLOW, GetAngleName(t.angle));

    // The sprite, centred in the area above the panel's bottom.  A frame
    // and rotation ("SPIDA1") may be stored paired with its mirror image
    // ("SPIDA1D1", as Doom's own WAD has it): then that lump is drawn.
    const int bottom = PanelBottom();
    // Zeroed so that the 8-character copy still ends with a terminator in the ninth byte.
    char sprite[9] = {};
    std::strncpy(sprite, GetThingFileName(t.type), 8);
    const std::size_t len = std::strlen(sprite);
    // Only a 6-character name that has no lump of its own is looked up; the first lump in the
    // master directory whose name starts with those 6 characters and holds data is used.
    if (len == 6 && !FindMasterDir(MasterDir, sprite))
        for (MDirPtr m = MasterDir; m; m = m->next)
            if (std::strncmp(m->dir.name, sprite, len) == 0 && m->dir.size > 0) {
                // Copies 8 characters; sprite[8] stays zero.
                std::memcpy(sprite, m->dir.name, 8);
                break;
            }
    // The picture area runs from THING_SPRITE_TOP above the panel's bottom down to 5 pixels above
    // it.
    DisplayPic(static_cast<int16_t>(-(x0 + 5)), static_cast<int16_t>(bottom - THING_SPRITE_TOP),
               static_cast<int16_t>(-(x1 - 5)), static_cast<int16_t>(bottom - 5), sprite);
}

void VertexPanel(const Level &level, int16_t objnum)
{
    char text[24];
    std::snprintf(text, sizeof text, "Vertex #%d", objnum);
    PanelBox(28, 44, DARKGRAY, YELLOW, text);
    Centred(68, BLUE, "Coordinates...");
    SetColor(BLACK);
    CenterScreenText(PanelLeft(), PanelRight(), 78, "(%d,%d)", level.Vertexes[objnum].x, level.Vertexes[objnum].y);
}

const char *FlagText(int k, bool set)
{
    static const char *const texts[9] = {"Impassible",       "Monster Impassible", "2 Sided",
                                         "Upper UnPegged",   "Lower UnPegged",     "Secret (Credit it)",
                                         "Blocks Sound",     "Invisible on Map",   "Already on Map"};
    // k indexes the nine flag bits, 0 to 8; when bit 3 is set, its label is spelt "Upper Unpegged"
    // in place of "Upper UnPegged".
    return k == 3 && set ? "Upper Unpegged" : texts[k];
}

void LineDefPanel(const Level &level, int16_t objnum)
{
    const int x0 = PanelLeft(), x1 = PanelRight(), spacer = Spacer();
    const LineDef ld = level.LineDefs[objnum];
    char text[24];
    std::snprintf(text, sizeof text, "LineDef #%d", objnum);
    PanelBox(23, 36, DARKGRAY, YELLOW, text);
    SetColor(BLACK);
    // The vertex numbers are shown even when they are out of range; only the length needs both to
    // be valid.
    PanelText(x0 + 5, 38, "Vert.  : (#%d,#%d)", ld.start, ld.end);
    int y = 48 + spacer;
    if (IsVertexNum(level, ld.start) && IsVertexNum(level, ld.end))
        PanelText(x0 + 5, y, "Length : %u",
                  ComputeDist(level.Vertexes[ld.end].x - level.Vertexes[ld.start].x, level.Vertexes[ld.end].y - level.Vertexes[ld.start].y));
    else
        PanelText(x0 + 5, y, "Length : (no Vertex)");
    y += spacer + 13;
    Centred(y, BLUE, "Attributes (flags)...");
    // Flag k is bit 1 << k of the LineDef's flags, one button each, red when set.
    for (int k = 0; k < 9; k++) {
        const bool set = (ld.flags & (1 << k)) != 0;
        DrawButtonText(FlagTop(k), x0 + 5, x1 - 5, set, set ? RED : DARKGRAY, FlagText(k, set));
    }

    // Both Sectors go to both blocks; DisplaySideDef swaps them for the second side, so each block
    // sees its own Sector first.
    const int16_t s1 = SideSector(level, ld.sidedef1), s2 = SideSector(level, ld.sidedef2);
    DisplaySideDef(level, objnum, ld.sidedef1, 1, static_cast<int16_t>(SideBlockTop(0)), s1, s2);
    DisplaySideDef(level, objnum, ld.sidedef2, 0, static_cast<int16_t>(SideBlockTop(1)), s1, s2);

    y = LineTagY();
    SetColor(BLACK);
    // The first Sector with the LineDef's tag is named; a tag below 1 always shows "(none)".
    int16_t tagged = -1;
    if (ld.tag >= 1)
        for (int16_t s = 0; s < level.NumSectors && tagged < 0; s++)
            if (level.Sectors[s].tag == ld.tag)
                tagged = s;
    if (tagged >= 0)
        PanelText(x0 + 5, y, "Sector Tag : %d (#%d)", ld.tag, tagged);
    else
        PanelText(x0 + 5, y, "Sector Tag : (none)");

    y = LineTypeY();
    DrawScreenBoxHollow(x0 + 5, y - 3, x1 - 49, y + 11);
    SetColor(WHITE);
    // The type name is padded or cut to exactly 15 characters to fit the box, which ends 49 pixels
    // short of the panel's edge.
    DrawScreenText(x0 + 8, y, "%-15.15s", GetLineDefTypeName(ld.type));
    DrawSetButton(x1 - 10, y + 10, 0);
}

void SectorPanel(const Level &level, int16_t objnum)
{
    const int x0 = PanelLeft(), x1 = PanelRight(), bottom = PanelBottom();
    const Sector sec = level.Sectors[objnum];
    char text[24];
    std::snprintf(text, sizeof text, "Sector #%d", objnum);
    PanelBox(28, 44, DARKGRAY, YELLOW, text);
    SetColor(WHITE);
    PanelText(x0 + 5, SECTOR_FLOOR_Y, "Floor ht.  : %d", sec.floorh);
    // Each value line has its set button at the right edge, 10 pixels below the line's top.
    DrawSetButton(x1 - 10, SECTOR_FLOOR_Y + 10, 0);
    SetColor(WHITE);
    PanelText(x0 + 5, SECTOR_CEIL_Y, "Ceiling ht.: %d", sec.ceilh);
    DrawSetButton(x1 - 10, SECTOR_CEIL_Y + 10, 0);
    SetColor(WHITE);
    PanelText(x0 + 5, SECTOR_LIGHT_Y, "Light level: %d", sec.light);
    DrawSetButton(x1 - 10, SECTOR_LIGHT_Y + 10, 0);
    SetColor(BLUE);
    DrawScreenText(x0 + 5, 103, "Type...");
    DrawScreenBoxHollow(x0 + 5, SECTOR_TYPE_Y, x1 - 49, SECTOR_TYPE_Y + 13);
    DrawSetButton(x1 - 10, SECTOR_TYPE_Y + 13, 0);
    SetColor(WHITE);
    DrawScreenText(x0 + 7, SECTOR_TYPE_Y + 2, "%.15s", GetSectorTypeName(sec.special));
    SetColor(BLUE);
    DrawScreenText(x0 + 7, 141, "Textures...");
    SetColor(DARKGRAY);
    DrawScreenBox(x0 + 5, 153, x1 - 5, 186);
    SetColor(WHITE);
    DrawScreenText(x0 + 7, SECTOR_FLOORT_Y, "Floor: %s", NameOf(sec.floort).s);
    DrawSetButton(x1 - 10, SECTOR_FLOORT_Y + 10, 0);
    SetColor(WHITE);
    DrawScreenText(x0 + 7, SECTOR_CEILT_Y, "Ceil.: %s", NameOf(sec.ceilt).s);
    DrawSetButton(x1 - 10, SECTOR_CEILT_Y + 10, 0);

    // Only a Sector with a nonzero tag lists the LineDefs that share its tag.
    if (sec.tag != 0) {
        BoxScreenText(x0 + 5, 198, x1 - 5, 213, BLUE, WHITE, "Effects...");
        SetColor(WHITE);
        int y = 217;
        for (int32_t n = 0; n < level.NumLineDefs; n++) {
            if (level.LineDefs[n].tag != sec.tag)
                continue;
            // The list stops 35 pixels above the bottom, where "etc..." is drawn in place of the
            // next LineDef; each entry takes 10 pixels from row 217.
            if (y >= bottom - 35) {
                DrawScreenText(x0 + 5, y, "etc...");
                break;
            }
            PanelText(x0 + 5, y, "(#%d) %s", static_cast<int>(n), GetLineDefTypeName(level.LineDefs[n].type));
            y += 10;
        }
    }
    SetColor(WHITE);
    if (sec.tag != 0)
        PanelText(x0 + 5, bottom - 15, "LineDef tag : %d", sec.tag);
    else
        PanelText(x0 + 5, bottom - 15, "LineDef tag : (none)");
}

// Collects the type numbers after the title, ended by a negative number.
int CollectTypes(va_list args, int16_t *types)
{
    int n = 0;
    // At most MENU_MAX_ITEMS numbers are read; past that the rest are left unread, so a full list
    // needs no negative end.
    while (n < MENU_MAX_ITEMS) {
        // Read as int, because variadic short arguments are promoted to int.
        const int t = va_arg(args, int);
        if (t < 0)
            break;
        types[n++] = static_cast<int16_t>(t);
    }
    return n;
}

int16_t TypeMenu(int16_t x0, int16_t y0, const char *menutitle, const int16_t *types, int n,
                 const char *(*name)(int16_t))
{
    // Copies: a catalogue may answer in a buffer that its next call overwrites.
    std::string texts[MENU_MAX_ITEMS];
    const char *items[MENU_MAX_ITEMS];
    for (int k = 0; k < n; k++) {
        // Each name is copied before the next call, so each item keeps its own text.
        texts[k] = name(types[k]);
        items[k] = texts[k].c_str();
    }
    const int16_t choice = DisplayMenuArray(x0, y0, menutitle, static_cast<int16_t>(n), nullptr, items, nullptr);
    // The menu counts its choices from 1, so choice 3 gives types[2]; any value below 1 gives -1.
    return choice >= 1 ? types[choice - 1] : int16_t{-1};
}

} // namespace

void DisplayObjectInfo(const EditSession &s, int16_t objtype, int16_t objnum)
{
    const Level &level = *s.level;
    // The pointer is hidden while the panel is drawn and shown again at the end, so no pointer is
    // drawn over the panel.
    HideMousePointer();
    // The panel's background box starts at row 18 and is drawn for every mode, even one with no
    // panel text.
    DrawScreenBox3D(PanelLeft(), 18, PanelRight(), PanelBottom());
    const char *what = nullptr;
    int32_t count = 0;
    switch (objtype) {
    case KIND_THING: what = "thing"; count = level.NumThings; break;
    case KIND_LINEDEF: what = "linedef"; count = level.NumLineDefs; break;
    case KIND_VERTEX: what = "vertex"; count = level.NumVertexes; break;
    case KIND_SECTOR: what = "sector"; count = level.NumSectors; break;
    default: break;
    }
    // An unknown object type leaves only the empty box.
    if (what) {
        // A number past the end (the object has just been deleted) is no object.
        if (objnum < 0 || objnum >= count)
            NoObject(what);
        else if (objtype == KIND_THING)
            ThingPanel(level, objnum);
        else if (objtype == KIND_LINEDEF)
            LineDefPanel(level, objnum);
        else if (objtype == KIND_VERTEX)
            VertexPanel(level, objnum);
        else
            SectorPanel(level, objnum);
    }
    ShowMousePointer();
}

void DisplaySideDef(const Level &level, int16_t objnum, int16_t sd, Bool First, int16_t y, int16_t s1, int16_t s2)
{
    const int x0 = PanelLeft(), x1 = PanelRight(), spacer = Spacer();
    // s1 is the Sector on this side, s2 the one on the other side.
    if (!First)
        std::swap(s1, s2);
    // An out-of-range Sector number becomes -1, so the texture colours below treat that side as
    // having no Sector.
    if (!IsSectorNum(level, s1))
        s1 = -1;
    if (!IsSectorNum(level, s2))
        s2 = -1;
    // With no LineDef or no valid SideDef, a single box 12 pixels high stands for the whole block.
    if (objnum < 0 || !IsSideDefNum(level, sd)) {
        BoxScreenText(x0 + 5, y, x1 - 5, y + 12, BLUE, WHITE, First ? "No 1st Sidedef" : "No 2nd Sidedef");
        return;
    }
    const SideDef side = level.SideDefs[sd];
    BoxScreenText(x0 + 5, y, x1 - 5, y + 10, BLUE, WHITE, First ? "1st Sidedef (#%d)" : "2nd Sidedef (#%d)", sd);
    SetColor(WHITE);
    PanelText(x0 + 5, OffsetsY(y), "Texture W,H : %d,%d", side.xoff, side.yoff);
    if (IsSectorNum(level, side.sector))
        PanelText(x0 + 5, SectorRefY(y), "Sector Ref  : #%d", side.sector);
    else
        PanelText(x0 + 5, SectorRefY(y), "Sector Ref  : (none)");
    // The texture box begins one spacer plus 10 pixels below the Sector line and is tall enough
    // for three texture lines.
    const int boxtop = SectorRefY(y) + spacer + 10;
    SetColor(DARKGRAY);
    DrawScreenBox(x0 + 5, boxtop, x1 - 5, boxtop + 3 * spacer + 46);

    // Upper and lower textures are shown white where they are seen (the
    // other side's ceiling lower, its floor higher), light red when such a
    // texture is missing.
    const bool both = s1 >= 0 && s2 >= 0;
    // Gray for a texture that cannot be seen, light red for one that is seen but named "-", white
    // for one seen and named.
    auto seen = [](bool visible, const char *name) {
        if (!visible)
            return LIGHTGRAY;
        return std::strcmp(name, "-") == 0 ? LIGHTRED : WHITE;
    };
    // tex1 is shown as the upper texture, tex3 as the normal one and tex2 as the lower one.
    const Name upper = NameOf(side.tex1), normal = NameOf(side.tex3), lower = NameOf(side.tex2);
    const int uy = TextureY(y, 0), ny = TextureY(y, 1), ly = TextureY(y, 2);
    // The upper texture is seen when this side's ceiling is higher: a ceiling at 128 against 96 on
    // the other side shows 32 units of it.
    SetColor(seen(both && level.Sectors[s1].ceilh > level.Sectors[s2].ceilh, upper.s));
    DrawScreenText(x0 + 8, uy, "Upper :%s", upper.s);
    DrawSetButton(x1 - 10, uy + 10, 0);
    SetColor(WHITE);
    // The normal texture is always drawn white, even when it is "-".
    DrawScreenText(x0 + 8, ny, "Normal:%s", normal.s);
    DrawSetButton(x1 - 10, ny + 10, 0);
    // The lower texture is seen when this side's floor is lower than the other side's.
    SetColor(seen(both && level.Sectors[s1].floorh < level.Sectors[s2].floorh, lower.s));
    DrawScreenText(x0 + 8, ly, "Lower :%s", lower.s);
    DrawSetButton(x1 - 10, ly + 10, 0);
}

int16_t DisplayThingsMenu(int16_t x0, int16_t y0, const char *menutitle, ...)
{
    int16_t types[MENU_MAX_ITEMS];
    va_list args;
    va_start(args, menutitle);
    // The argument list is read between va_start and va_end; the type numbers must follow the
    // title and end with a negative number.
    const int n = CollectTypes(args, types);
    va_end(args);
    // Thing menus use the short Thing names.
    return TypeMenu(x0, y0, menutitle, types, n, GetThingName);
}

int16_t DisplayLineDefTypeMenu(int16_t x0, int16_t y0, const char *menutitle, ...)
{
    int16_t types[MENU_MAX_ITEMS];
    va_list args;
    va_start(args, menutitle);
    const int n = CollectTypes(args, types);
    va_end(args);
    // LineDef menus use the long type names, not the 15-character ones of the panel.
    return TypeMenu(x0, y0, menutitle, types, n, GetLineDefTypeLongName);
}
