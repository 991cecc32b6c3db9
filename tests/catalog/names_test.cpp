// The LineDef and Sector type catalogue: picker orders, long-name layout,
// short-name rules, entries, and the fallbacks for unknown numbers.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <set>
#include <string>

#include "catalog/names.h"
#include "level/levels.h"

namespace {

// LineDef types whose short-name letter is not that of their trigger word.
const std::set<int16_t> LetterExceptions = {30, 70, 130};

// The first word of a long name mapped to the letter its short name should begin with.
const std::map<std::string, char> TriggerWords = {
    {"Button", 'B'}, {"Manual", 'M'}, {"Retriggr", 'R'}, {"Switch", 'S'},
    {"Trigger", 'T'}, {"Impact", 'I'}, {"Effect", 'E'},
};

TEST(LineDefPicker, ListsEveryTypeOnceAndHeadersInOrder)
{
    // 158 rows are the 142 types 0 to 141 plus 16 headers.
    ASSERT_EQ(NUM_LINEDEF_MENU_ROWS, 158);
    const int16_t header_rows[] = {1, 13, 24, 29, 34, 39, 44, 49, 54, 57, 74, 108, 121, 130, 135, 147};
    std::set<int16_t> types;
    std::vector<int16_t> headers;
    for (int16_t row = 0; row < NUM_LINEDEF_MENU_ROWS; row++) {
        int16_t code = GetLineDefNum(row);
        if (code < 0) {
            headers.push_back(row);
            // Headers carry -1, -2, … in the order they appear.
            EXPECT_EQ(code, -static_cast<int16_t>(headers.size())) << "row " << row;
            EXPECT_EQ(GetLineDefTypeLongName(code)[0], '-') << "row " << row;
        } else {
            EXPECT_LE(code, 141);
            EXPECT_TRUE(types.insert(code).second) << "type " << code << " listed twice";
        }
    }
    // 142 distinct types, none above 141 and none negative, so each of 0 to 141 appears exactly
    // once.
    EXPECT_EQ(types.size(), 142u);
    EXPECT_EQ(headers, std::vector<int16_t>(std::begin(header_rows), std::end(header_rows)));
    EXPECT_EQ(GetLineDefNum(0), 0);
    // The last row is type 124, not the highest type number.
    EXPECT_EQ(GetLineDefNum(157), 124);
    // Row numbers outside the picker, both negative and past the end, give a negative code.
    for (int16_t row : {-1, -32768, 158, 32767})
        EXPECT_LT(GetLineDefNum(row), 0) << row;
}

TEST(LineDefPicker, HeaderTextsAreNotFilled)
{
    for (int16_t code = -1; code >= -16; code--) {
        // Header texts are not padded to a common width. Most are 37 characters, -9 is 36, and -15
        // and -16, which end in '*', are 38.
        size_t want = code == -9 ? 36 : code <= -15 ? 38 : 37;
        EXPECT_EQ(std::strlen(GetLineDefTypeLongName(code)), want) << code;
    }
    EXPECT_STREQ(GetLineDefTypeLongName(-1), "--------------------------- Open Door");
    EXPECT_STREQ(GetLineDefTypeLongName(-9), "------------------- Timed Door Close");
    EXPECT_STREQ(GetLineDefTypeLongName(-15), "------------------------------ Lights*");
    EXPECT_STREQ(GetLineDefTypeLongName(-16), "----------------------- Miscellaneous*");
}

TEST(LineDefTypes, LongNamesAreTriggerWordAndDescriptionIn37Characters)
{
    for (int16_t type = 1; type <= 141; type++) {
        SCOPED_TRACE(type);
        std::string name = GetLineDefTypeLongName(type);
        ASSERT_EQ(name.size(), 37u);
        std::string word = name.substr(0, name.find(' '));
        ASSERT_TRUE(TriggerWords.count(word)) << name;
        // Between the trigger word and column 9 there may be only blanks, so "Retriggr" takes one
        // blank and "Button" three.
        EXPECT_EQ(name.substr(0, 9).find_first_not_of(' ', word.size()), std::string::npos);
        EXPECT_NE(name[9], ' ') << "description must start in column 9";

        std::string shortname = GetLineDefTypeName(type);
        EXPECT_GE(shortname.size(), 3u);
        EXPECT_LE(shortname.size(), 13u);
        EXPECT_EQ(shortname[1], '_');
        // Types 30, 70 and 130 carry another trigger's letter; the check is reversed for them so
        // they stay exceptions.
        if (!LetterExceptions.count(type)) {
            EXPECT_EQ(shortname[0], TriggerWords.at(word)) << shortname;
        } else {
            EXPECT_NE(shortname[0], TriggerWords.at(word)) << shortname;
        }
    }
    std::string none = GetLineDefTypeLongName(0);
    // Twenty-three characters of text plus 14 blanks make the common width of 37.
    EXPECT_EQ(none, std::string("Normal (No special tag)") + std::string(14, ' '));
    EXPECT_STREQ(GetLineDefTypeName(0), "None");
}

struct LineDefCase {
    int16_t type;
    const char *shortname;
    const char *longname;
};

// First and last rows, the five shared short names, the three letter
// exceptions, and the descriptions with odd spelling.
const LineDefCase LineDefCases[] = {
    {61, "B_OpenDoor", "Button   Open Door                   "},
    {1, "M_RaiseDoor", "Manual   Raise Door                  "},
    {46, "I_OpenDoor", "Impact   Open Door                   "},
    {27, "M_DoorOpenYel", "Manual   Door Raise [Yellow]         "},
    {34, "M_DoorOpenYel", "Manual   Door Open [Yellow]          "},
    {28, "M_DoorOpenRed", "Manual   Door Raise [Red]            "},
    {33, "M_DoorOpenRed", "Manual   Door Open [Red]             "},
    {30, "R_Ra2ShortTex", "Trigger  Raise To Short Texture      "},
    {96, "R_Ra2ShortTex", "Retriggr Raise To Short Texture      "},
    {130, "S_RaiFlrTurbo", "Trigger  Raise Floor Turbo           "},
    {131, "S_RaiFlrTurbo", "Switch   Raise Floor Turbo           "},
    {70, "T_TurboLwrFlr", "Button   Turbo Lower Floor           "},
    {36, "T_TurboLwrFlr", "Trigger  Turbo Lower Floor           "},
    {137, "S_BlzOpenYell", "Switch   Blazing Open Door [Yelllow] "},
    {138, "B_LightsOn", "Button   Light TurnOn                "},
    {140, "S_RaisFlr512", "Switch   Raise Floor 512             "},
    {141, "T_SilentCrush", "Trigger  Silent Ceiling Crush & Raise"},
    {48, "E_FirstColScr", "Effect   Firstcol_Scroll             "},
    {9, "S_ChangeDonut", "Switch   Change_Donut                "},
    {126, "R_MonTeleport", "Retriggr TELEPORT Monster ONLY       "},
    {11, "S_EXIT", "Switch   EXIT                        "},
    {124, "T_SecretExit", "Trigger  Secret EXIT                 "},
};

TEST(LineDefTypes, Entries)
{
    for (const LineDefCase &c : LineDefCases) {
        SCOPED_TRACE(c.type);
        EXPECT_STREQ(GetLineDefTypeName(c.type), c.shortname);
        EXPECT_STREQ(GetLineDefTypeLongName(c.type), c.longname);
    }
}

TEST(LineDefTypes, UnknownNumbers)
{
    // -1 has a header long name but no short name, so it is unknown here.
    for (int16_t type : {142, -1, -32768, 32767})
        EXPECT_STREQ(GetLineDefTypeName(type), "?? UNKNOWN") << type;
    // Unlike the short-name list, -17 stands in for -1 here: -1 through -16 have header long
    // names.
    for (int16_t type : {142, -17, -32768, 32767})
        EXPECT_STREQ(GetLineDefTypeLongName(type), "?? UNKNOWN ?") << type;
}

TEST(LineDefFlags, HighestSetBitNamesTheFlags)
{
    // The highest set bit among 0x001 to 0x100 names the flags; bits above 0x100 are ignored.
    // 0x0003 reads as bit 1, 0x0201 as bit 0, and -1 as 0x100. 0x0200, 0 and 0xFE00 have no known
    // bit, so they read "UNKNOWN".
    const std::pair<int16_t, const char *> cases[] = {
        {0x0001, "Impassible"},
        {0x0002, "Monsters cannot cross this line"},
        {0x0004, "Two-sided (may be transparent)"},
        {0x0008, "Upper texture is \"unpegged\""},
        {0x0010, "Lower texture is \"unpegged\""},
        {0x0020, "Secret (shown as normal on the map)"},
        {0x0040, "Blocks sound"},
        {0x0080, "Invisible on the map"},
        {0x0100, "Already on the map at startup"},
        {0x0003, "Monsters cannot cross this line"},
        {0x01FF, "Already on the map at startup"},
        {0x0201, "Impassible"},
        {-1, "Already on the map at startup"},
        {0x0200, "UNKNOWN"},
        {0x0000, "UNKNOWN"},
        {static_cast<int16_t>(0xFE00), "UNKNOWN"},
    };
    for (auto [flags, name] : cases)
        EXPECT_STREQ(GetLineDefFlagsLongName(flags), name) << flags;
}

TEST(SectorTypes, NamesAndUnusableTypes)
{
    // The 13 types that read "DO NOT USE!" in both forms within 0 to 51.
    const std::set<int16_t> unusable = {4, 11, 17, 18, 19, 20, 24, 25, 29, 30, 34, 35, 39};
    for (int16_t type = 0; type <= 51; type++) {
        SCOPED_TRACE(type);
        std::string shortname = GetSectorTypeName(type);
        EXPECT_FALSE(shortname.empty());
        EXPECT_LE(shortname.size(), 13u);
        EXPECT_EQ(unusable.count(type) == 1, shortname == "DO NOT USE!");
        EXPECT_EQ(unusable.count(type) == 1, std::string(GetSectorTypeLongName(type)) == "DO NOT USE!");
    }
    // Numbers outside 0 to 51 read the same as the unusable types.
    for (int16_t type : {52, -1, -32768, 32767}) {
        EXPECT_STREQ(GetSectorTypeName(type), "DO NOT USE!") << type;
        EXPECT_STREQ(GetSectorTypeLongName(type), "DO NOT USE!") << type;
    }

    struct {
        int16_t type;
        const char *shortname, *longname;
    } cases[] = {
        {0, "Normal", "Normal"},
        {1, "Light_Flicker", "Light Flickering"},
        {2, "Lght_Fst_Stro", "Light Fast Strobe"},
        {9, "Secret Area", "Secret Area"},
        {14, "DoorRaise5Min", "Door Raise in 5 Mins"},
        {16, "Dam_LavaHefty", "Damage Lava Hefty"},
        {36, "Scroll_W_Slow", "Scroll West  Slow"},
        {38, "Scroll_W_Fast", "Scroll West  Fast"},
        {40, "Wind_E_Weak", "Wind East Weak"},
        {51, "Wind_W_Strong", "Wind West Strong"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.type);
        EXPECT_STREQ(GetSectorTypeName(c.type), c.shortname);
        EXPECT_STREQ(GetSectorTypeLongName(c.type), c.longname);
    }
}

TEST(SectorPicker, NormalFirstThenUsableTypesByLongName)
{
    ASSERT_EQ(NUM_SECTOR_MENU_ROWS, 39);
    EXPECT_EQ(GetSectorNum(0), 0);
    std::set<int16_t> types = {0};
    for (int16_t row = 1; row < NUM_SECTOR_MENU_ROWS; row++) {
        int16_t type = GetSectorNum(row);
        SCOPED_TRACE(row);
        // Row 0 alone holds Normal; every later row is one of the types 1 to 51.
        ASSERT_GE(type, 1);
        ASSERT_LE(type, 51);
        EXPECT_STRNE(GetSectorTypeName(type), "DO NOT USE!");
        EXPECT_TRUE(types.insert(type).second) << "type " << type << " listed twice";
        if (row > 1) {
            EXPECT_LT(std::strcmp(GetSectorTypeLongName(GetSectorNum(row - 1)), GetSectorTypeLongName(type)), 0);
        }
    }
    // 52 types minus the 13 unusable ones leaves 39, so Normal and every usable type each appear
    // once.
    EXPECT_EQ(types.size(), 39u);
    // The two blanks after "West" sort "Scroll West  Fast" right after
    // "Scroll South Slow".
    EXPECT_EQ(GetSectorNum(22), 31);
    EXPECT_EQ(GetSectorNum(23), 38);
    EXPECT_EQ(GetSectorNum(38), 49);
    // Rows outside 0 to 38 give -1.
    for (int16_t row : {39, -1, -32768, 32767})
        EXPECT_EQ(GetSectorNum(row), -1) << row;
}

TEST(KindNames, ObjectKindsAndEditModes)
{
    // Reject and Blockmap have object names but no edit mode. Kind 0, kind 11 and NO_OBJECT fall
    // outside the kinds and read "< Bug! >".
    struct {
        int16_t kind;
        const char *object, *mode;
    } cases[] = {
        {KIND_THING, "Thing", "Things"},
        {KIND_LINEDEF, "LineDef", "LineDefs & SideDefs"},
        {KIND_SIDEDEF, "SideDef", "LineDefs & SideDefs"},
        {KIND_VERTEX, "Vertex", "Vertices"},
        {KIND_SEG, "Segment", "Segments"},
        {KIND_SSECTOR, "SSector", "Seg-Sectors"},
        {KIND_NODE, "Node", "Nodes"},
        {KIND_SECTOR, "Sector", "Sectors"},
        {KIND_REJECT, "Reject", "< Bug! >"},
        {KIND_BLOCKMAP, "Blockmap", "< Bug! >"},
        {0, "< Bug! >", "< Bug! >"},
        {11, "< Bug! >", "< Bug! >"},
        {NO_OBJECT, "< Bug! >", "< Bug! >"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.kind);
        EXPECT_STREQ(GetObjectTypeName(c.kind), c.object);
        EXPECT_STREQ(GetEditModeName(c.kind), c.mode);
    }
}

} // namespace
