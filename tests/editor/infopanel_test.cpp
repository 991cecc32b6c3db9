// The object info panel: every edit mode on E1M1 of freedoom1.wad at two
// screen sizes, read back through the font; the colours of the texture
// lines, the effect list and damaged references on small levels.
#include <cstring>
#include <string>
#include <vector>

#include "catalog/names.h"
#include "catalog/things.h"
#include "editor/session/session.h"
#include "editor/view/infopanel.h"
#include "editor/view/props_common.h"
#include "level/level_refs.h"
#include "props_fixture.h"

using namespace propstest;
using namespace props;

namespace {

// Panel-reading helpers on top of PropsTest. Shows tries every start column from the panel's left
// edge, so an expected line passes wherever it is centred or indented on its row. It reads one
// character first and the whole string only when that character matches. At reads a fixed 16
// characters at an offset from the panel's left edge.
class InfoPanel : public PropsTest {
protected:
    // True when text in the colour starts somewhere on row y of the panel.
    static bool Shows(int y, int color, const std::string &text)
    {
        // Characters are 8 pixels wide, so the scan stops where the text would run past ScrMaxX.
        // For example, a 16-character string on a 640-wide screen (ScrMaxX 639) is tried no
        // further right than x = 511.
        for (int x = PanelLeft(); x + 8 * static_cast<int>(text.size()) <= Scr.ScrMaxX; x++)
            if (Text(x, y, 1, color) == text.substr(0, 1) && Text(x, y, static_cast<int>(text.size()), color) == text)
                return true;
        return false;
    }
    // The text in the colour at the left edge of the panel's rows (left of
    // the SET buttons).
    static std::string At(int dx, int y, int color) { return Text(PanelLeft() + dx, y, 16, color); }
};

// One expected line of the panel: the pixel row it is drawn on, its colour and its text.
struct Line {
    int y, color;
    std::string text;
};

// Formats up to two integers into an 80-byte buffer; a longer result is cut by snprintf. b
// defaults to 0 and is ignored by formats with a single %d.
std::string Str(const char *fmt, int a, int b = 0)
{
    char buf[80];
    std::snprintf(buf, sizeof buf, fmt, a, b);
    return buf;
}

// Checks expected lines for each edit mode against real level data, once for each of the two
// screen sizes.
TEST_F(InfoPanel, EveryModeOnARealLevelAtTwoSizes)
{
    Load(1);
    // A player start, a tagged two-sided LineDef, a tagged Sector.
    int16_t thing = -1, linedef = -1, sector = -1;
    // Takes the lowest-numbered Thing of type 1, which the panel is expected to name "(Player 1
    // Start)".
    for (int16_t n = 0; n < Lv().NumThings && thing < 0; n++)
        if (Lv().Things[n].type == 1)
            thing = n;
    // Requires both a tag and a second SideDef, so the Sector tag line and the 2nd Sidedef block
    // both have something to show.
    for (int16_t n = 0; n < Lv().NumLineDefs && linedef < 0; n++)
        if (Lv().LineDefs[n].tag > 0 && Lv().LineDefs[n].sidedef2 >= 0)
            linedef = n;
    ASSERT_GE(thing, 0);
    ASSERT_GE(linedef, 0);
    const LineDef &ld = Lv().LineDefs[linedef];
    // The first Sector carrying the LineDef's tag; the ASSERT stops the test if there is none,
    // since the tag line expects "(#sector)".
    for (int16_t n = 0; n < Lv().NumSectors && sector < 0; n++)
        if (Lv().Sectors[n].tag == ld.tag)
            sector = n;
    ASSERT_GE(sector, 0);
    int16_t effect = 0;
    // Finds the lowest-numbered LineDef with that tag, the one expected first in the Sector's
    // effect list at row 217. The loop stops no later than at linedef itself, which carries the
    // tag.
    while (Lv().LineDefs[effect].tag != ld.tag)
        effect++;
    const Thing &t = Lv().Things[thing];
    const Sector &sec = Lv().Sectors[sector];
    const SideDef &sd1 = Lv().SideDefs[ld.sidedef1];

    // Every case is checked at both sizes; SCOPED_TRACE labels failures with ScrMaxY.
    for (int mode : {uitest::MODE_640, uitest::MODE_1024}) {
        OpenScreen(mode);
        SCOPED_TRACE(Scr.ScrMaxY);
        // The width as text, e.g. "640" from ScrMaxX 639; it keeps the screenshots of the two
        // sizes apart.
        const std::string size = std::to_string(Scr.ScrMaxX + 1);
        // Top of the first SideDef block; the SideDef rows of the LineDef case are placed relative
        // to it.
        const int b = SideBlockTop(0);
        struct Case {
            int16_t mode, obj;
            std::vector<Line> lines;
        } cases[] = {
            {KIND_THING,
             thing,
             {{32, YELLOW, Str("Thing #%d", thing)},
              {45, WHITE, "(Player 1 Start)"},
              {93, BLACK, Str("(%d,%d)", t.xpos, t.ypos)},
              {132, DARKGRAY, "(Monster will AMBUSH)"},
              {148, BLUE, "Thing appears in..."},
              {167, (t.when & 1) ? YELLOW : DARKGRAY, "Wet-Nurse"},
              {177, (t.when & 1) ? YELLOW : DARKGRAY, "YellowBellies-R-Us"},
              {197, (t.when & 2) ? BLUE : DARKGRAY, "Bringest Them On"},
              {247, (t.when & 0x10) ? BLACK : DARKGRAY, "DEATHMATCH"},
              {282, YELLOW, GetAngleName(t.angle)}}},
            {KIND_LINEDEF,
             linedef,
             {{25, YELLOW, Str("LineDef #%d", linedef)},
              {38, BLACK, Str("Vert.  : (#%d,#%d)", ld.start, ld.end)},
              {FlagTop(2) + 4, (ld.flags & 4) ? RED : DARKGRAY, "2 Sided"},
              {FlagTop(0) + 4, (ld.flags & 1) ? RED : DARKGRAY, "Impassible"},
              {FlagTop(3) + 4, (ld.flags & 8) ? RED : DARKGRAY, (ld.flags & 8) ? "Upper Unpegged" : "Upper UnPegged"},
              {b + 1, WHITE, Str("1st Sidedef (#%d)", ld.sidedef1)},
              {OffsetsY(b), WHITE, Str("Texture W,H : %d,%d", sd1.xoff, sd1.yoff)},
              {SectorRefY(b), WHITE, Str("Sector Ref  : #%d", sd1.sector)},
              {TextureY(b, 1), WHITE, "Normal:" + std::string(NameOf(sd1.tex3).s)},
              {SideBlockTop(1) + 1, WHITE, Str("2nd Sidedef (#%d)", ld.sidedef2)},
              {LineTagY(), BLACK, Str("Sector Tag : %d (#%d)", ld.tag, sector)},
              {LineTypeY(), WHITE, GetLineDefTypeName(ld.type)}}},
            {KIND_VERTEX, 5, {{32, YELLOW, "Vertex #5"}, {78, BLACK, Str("(%d,%d)", Lv().Vertexes[5].x, Lv().Vertexes[5].y)}}},
            {KIND_SECTOR,
             sector,
             {{32, YELLOW, Str("Sector #%d", sector)},
              {SECTOR_FLOOR_Y, WHITE, Str("Floor ht.  : %d", sec.floorh)},
              {SECTOR_CEIL_Y, WHITE, Str("Ceiling ht.: %d", sec.ceilh)},
              {SECTOR_LIGHT_Y, WHITE, Str("Light level: %d", sec.light)},
              {SECTOR_TYPE_Y + 2, WHITE, GetSectorTypeName(sec.special)},
              {SECTOR_FLOORT_Y, WHITE, "Floor: " + std::string(NameOf(sec.floort).s)},
              {SECTOR_CEILT_Y, WHITE, "Ceil.: " + std::string(NameOf(sec.ceilt).s)},
              {201, WHITE, "Effects..."},
              {217, WHITE, Str("(#%d) ", effect) + GetLineDefTypeName(Lv().LineDefs[effect].type)},
              {PanelBottom() - 15, WHITE, Str("LineDef tag : %d", sec.tag)}}},
            {KIND_THING, -1, {{29, YELLOW, "Use the cursor to"}, {39, YELLOW, "select a thing."}}},
            {KIND_LINEDEF, Lv().NumLineDefs, {{39, YELLOW, "select a linedef."}}},
            {KIND_VERTEX, -1, {{39, YELLOW, "select a vertex."}}},
            {KIND_SECTOR, -1, {{39, YELLOW, "select a sector."}}},
        };
        // The last four cases give an object number of -1, or NumLineDefs, which is one past the
        // last LineDef; for these the panel is expected to ask for a selection.
        for (const Case &c : cases) {
            Panel(c.mode, c.obj);
            // Screenshots are taken for object numbers 0 to 999. Outside that range, only the
            // Sector case takes a shot, under a "none" name.
            if (c.obj >= 0 && c.obj < 1000)
                Shot("panel_" + std::string(GetObjectTypeName(c.mode)) + "_" + size);
            else if (c.mode == KIND_SECTOR)
                Shot("panel_none_" + size);
            // The failure message names the kind, the object number, the text and the row, so a
            // miss can be told apart across both sizes.
            for (const Line &l : c.lines)
                EXPECT_TRUE(Shows(l.y, l.color, l.text)) << GetObjectTypeName(c.mode) << " " << c.obj << ": \""
                                                         << l.text << "\" at y " << l.y;
        }
        // The Thing's sprite lies in the area above the panel's bottom.
        Panel(KIND_THING, thing);
        const int x0 = PanelLeft(), bottom = PanelBottom();
        // The rectangle checked below spans bottom-125 to bottom-5, which is 121 rows, from x0+5
        // to ScrMaxX-5. area is its pixel count.
        const int area = (Scr.ScrMaxX - 5 - (x0 + 5) + 1) * 121;
        // At least 200 pixels of the rectangle must differ from the light grey background;
        // otherwise no sprite was drawn.
        EXPECT_LT(Count(x0 + 5, bottom - 125, Scr.ScrMaxX - 5, bottom - 5, Doom(LIGHTGRAY)), area - 200) << "no sprite";
        // Nothing of the panel outside its column.
        EXPECT_EQ(Count(0, 18, x0 - 1, Scr.ScrMaxY, Doom(LIGHTGRAY)), 0);
        // Another edit mode: the empty frame.
        Panel(KIND_SIDEDEF, 0);
        // The inner area must be entirely light grey. Its width is ScrMaxX-3 - (x0+3) + 1 =
        // ScrMaxX - x0 - 5 and its height is bottom-3 - 21 + 1 = bottom - 23.
        EXPECT_EQ(Count(x0 + 3, 21, Scr.ScrMaxX - 3, bottom - 3, Doom(LIGHTGRAY)), (Scr.ScrMaxX - 3 - x0 - 2) * (bottom - 23));
    }
}

// The Thing's name stands in brackets; a name too long for the panel is
// cut inside them.
TEST_F(InfoPanel, TheThingsNameIsCutInsideItsBrackets)
{
    // Each case rewrites Thing 0's type on the loaded level and reads row 45 of the panel again.
    Load(1);
    OpenScreen(uitest::MODE_640);
    const struct {
        int16_t type;
        const char *shown;
    } cases[] = {
        {1, "(Player 1 Start)"},
        {75, "(Invisibility Sphere)"},   // 19 characters: just fits
        {65, "(Undead Warrior (Gho)"},   // 22
        {52, "(Teleport Glitter (E)"},   // 23
    };
    for (const auto &c : cases) {
        // Changes the level in place; the Panel call below redraws the panel for the new type.
        Lv().Things[0].type = c.type;
        Panel(KIND_THING, 0);
        EXPECT_TRUE(Shows(45, WHITE, c.shown)) << c.type;
    }
    Shot("panel_Thing_long_name");
}

// SideDef fields of fixed length and references a damaged level may hold.
SideDef Side(const char *upper, const char *lower, const char *normal, int16_t sector)
{
    // Value-initialised, so any unused bytes of the texture fields are zero. memcpy copies at most
    // 8 bytes, so an 8-character name fills its field with no terminator.
    SideDef sd{};
    std::memcpy(sd.tex1, upper, strnlen(upper, 8));
    std::memcpy(sd.tex2, lower, strnlen(lower, 8));
    std::memcpy(sd.tex3, normal, strnlen(normal, 8));
    // The number is stored without a check, which lets case data refer to Sector 500 on a
    // three-Sector level.
    sd.sector = sector;
    return sd;
}

TEST_F(InfoPanel, TextureLinesReferencesAndEffects)
{
    // Sector 1's floor 16 and ceiling 96 lie inside Sector 0's 0 and 128. From Sector 0 this
    // exposes an upper wall (96 to 128) and a lower wall (0 to 16); from Sector 1 it exposes none.
    std::vector<Sector> sectors(3);
    // Sector 0 high, sector 1 lower ceiling and higher floor, sector 2 tagged.
    sectors[0] = Sector{0, 128, {}, {}, 160, 0, 0};
    sectors[1] = Sector{16, 96, {}, {}, 160, 0, 0};
    sectors[2] = Sector{0, 128, {}, {}, 160, 0, 5};
    const std::vector<SideDef> sides = {
        Side("-", "BIGDOOR1", "STARTAN3", 0),  // 8 characters, no terminator
        Side("-", "-", "-", 1),
        Side("UPPER", "LOWER", "-", 1),
        Side("X", "Y", "Z", 500),  // names a Sector that does not exist
    };
    // Each entry gives the start and end Vertex, flags, type, tag, first SideDef and second
    // SideDef.
    std::vector<LineDef> lines = {
        {0, 1, 4, 0, 0, 0, 1},      // two-sided: upper and lower seen on side 1
        {1, 2, 4, 0, 0, 2, 0},      // the same seen from the other side
        {2, 900, 1, 0, 7, 999, 3},  // damaged: an absent Vertex, SideDef and Sector; tag without Sector
        {0, 2, 1, 0, 0, 0, -1},     // one-sided
    };
    // Many LineDefs tagged 5.
    for (int k = 0; k < 60; k++)
        lines.push_back(LineDef{0, 1, 1, 1, 5, 0, -1});
    // Installs no Things and three Vertices, so Vertex 900 and SideDef 999 on LineDef 2 lie past
    // the ends of the arrays.
    edittest::SetArrays({}, lines, sides, {{0, 0}, {64, 0}, {64, 64}}, sectors);

    for (int mode : {uitest::MODE_640, uitest::MODE_1024}) {
        OpenScreen(mode);
        SCOPED_TRACE(Scr.ScrMaxY);
        // b0 and b1 are the tops of the first and second SideDef blocks; the texture and reference
        // rows are placed relative to them.
        const int x0 = PanelLeft(), b0 = SideBlockTop(0), b1 = SideBlockTop(1);
        struct Case {
            int16_t line;
            std::vector<Line> lines;
        } cases[] = {
            {0,
             {{TextureY(b0, 0), LIGHTRED, "Upper :-"},
              {TextureY(b0, 1), WHITE, "Normal:STARTAN3"},
              {TextureY(b0, 2), WHITE, "Lower :BIGDOOR1"},
              {TextureY(b1, 0), LIGHTGRAY, "Upper :-"},
              {TextureY(b1, 2), LIGHTGRAY, "Lower :-"},
              {LineTagY(), BLACK, "Sector Tag : (none)"}}},
            {1,
             {{TextureY(b0, 0), LIGHTGRAY, "Upper :UPPER"},
              {TextureY(b1, 0), LIGHTRED, "Upper :-"},
              {TextureY(b1, 2), WHITE, "Lower :BIGDOOR1"}}},
            {2,
             {{38, BLACK, "Vert.  : (#2,#900)"},
              {48 + Spacer(), BLACK, "Length : (no Vertex)"},
              {b0 + 2, WHITE, "No 1st Sidedef"},
              {SectorRefY(b1), WHITE, "Sector Ref  : (none)"},
              {TextureY(b1, 0), LIGHTGRAY, "Upper :X"},
              {TextureY(b1, 2), LIGHTGRAY, "Lower :Y"},
              {LineTagY(), BLACK, "Sector Tag : (none)"}}},
            {3,
             {{TextureY(b0, 0), LIGHTGRAY, "Upper :-"},
              {TextureY(b0, 2), LIGHTGRAY, "Lower :BIGDOOR1"},
              {b1 + 2, WHITE, "No 2nd Sidedef"}}},
        };
        // Colours follow the heights: a "-" on a wall the other side exposes is LIGHTRED, a named
        // exposed wall is WHITE, and an unexposed part is LIGHTGRAY.
        for (const Case &c : cases) {
            Panel(KIND_LINEDEF, c.line);
            for (const Line &l : c.lines)
                EXPECT_TRUE(Shows(l.y, l.color, l.text)) << "LineDef " << c.line << ": \"" << l.text << "\"";
        }
        // An eight-character name is shown as eight characters.
        Panel(KIND_LINEDEF, 0);
        // Reading 16 characters gives exactly these 15. STARTAN3 fills its 8 bytes, and nothing
        // past the field is drawn in white.
        EXPECT_EQ(At(8, TextureY(b0, 1), WHITE), "Normal:STARTAN3");
        Shot("panel_linedef_colours_" + std::to_string(Scr.ScrMaxX + 1));
        Panel(KIND_LINEDEF, 2);
        Shot("panel_linedef_damaged_" + std::to_string(Scr.ScrMaxX + 1));

        // The effect list ends with "etc..." where the next line would reach
        // 35 pixels above the panel's bottom.
        Panel(KIND_SECTOR, 2);
        const int bottom = PanelBottom();
        // Effects start at row 217 and are 10 pixels apart; the division rounds up. For a bottom
        // of 479: (479 - 35 - 217 + 9) / 10 = 23 rows.
        const int lines_shown = (bottom - 35 - 217 + 9) / 10;
        EXPECT_EQ(Text(x0 + 5, 217, 21, WHITE), std::string("(#4) ") + GetLineDefTypeName(1));
        // The list starts at LineDef 4, the first one tagged 5, so the last row shown is #(4 +
        // lines_shown - 1), e.g. #26 for 23 rows.
        EXPECT_EQ(Text(x0 + 5, 217 + 10 * (lines_shown - 1), 21, WHITE),
                  "(#" + std::to_string(4 + lines_shown - 1) + ") " + GetLineDefTypeName(1));
        // "etc..." takes the row right after the last effect shown.
        EXPECT_EQ(Text(x0 + 5, 217 + 10 * lines_shown, 21, WHITE), "etc...");
        EXPECT_EQ(Text(x0 + 5, bottom - 15, 21, WHITE), "LineDef tag : 5");
        // Sector 0 has tag 0: its tag line reads "(none)" and no "Effects..." heading is expected.
        Panel(KIND_SECTOR, 0);
        EXPECT_EQ(Text(x0 + 5, bottom - 15, 21, WHITE), "LineDef tag : (none)");
        EXPECT_FALSE(Shows(201, WHITE, "Effects..."));
    }
}

} // namespace
