// The Thing catalogue: picker order, per-type entries, fallbacks for numbers
// it does not know, and the two texts built in static buffers.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "catalog/things.h"

namespace {

// One entry per group header in the picker: `code` is the negative code at the header row, `row`
// is where the header stands, and `colour` and `monsters` are what every type listed after it, up
// to the next header, must report.
struct Group {
    int16_t code;
    int16_t row;
    int colour;
    bool monsters;
};

// Where the group headers stand in the picker, and what the types that
// follow each one have in common.
const Group Groups[] = {
    {-1, 0, 2, false},   // Player Starts
    {-2, 5, 10, false},  // Landing Spots
    {-3, 10, 4, true},   // Enemies
    {-4, 27, 9, false},  // Weapons
    {-5, 34, 9, false},  // Ammo
    {-6, 47, 1, false},  // Artifacts
    {-7, 63, 6, false},  // Decorations
    {-8, 85, 14, false}, // Keys
    {-9, 92, 7, false},  // Sounds
};

TEST(ThingPicker, ListsEveryTypeOnceUnderItsGroupHeader)
{
    // 105 rows are the nine header rows plus the 96 distinct types counted at the end of the test.
    ASSERT_EQ(NUM_THING_MENU_ROWS, 105);
    std::set<int16_t> types;
    size_t group = 0;
    for (int16_t row = 0; row < NUM_THING_MENU_ROWS; row++) {
        int16_t code = GetThingNum(row);
        // The group moves on when the row reaches the next header's row. The bound on group + 1
        // keeps the last group, Sounds from row 92, in force through row 104; for example, row 27
        // switches from Enemies to Weapons.
        if (group + 1 < std::size(Groups) && row == Groups[group + 1].row)
            group++;
        const Group &g = Groups[group];
        SCOPED_TRACE("row " + std::to_string(row) + " code " + std::to_string(code));
        // A header row must hold its group's negative code, and its name must be a 23-character
        // banner framed by "  --" and "--  ".
        if (row == g.row) {
            EXPECT_EQ(code, g.code);
            std::string text = GetThingName(code);
            EXPECT_EQ(text.size(), 23u);
            EXPECT_EQ(text.substr(0, 4), "  --");
            EXPECT_EQ(text.substr(19), "--  ");
            continue;
        }
        // Every other row must hold a non-negative type, and inserting it into the set catches a
        // type listed twice anywhere in the picker.
        ASSERT_GE(code, 0);
        EXPECT_TRUE(types.insert(code).second) << "type listed twice";
        EXPECT_EQ(GetThingColour(code), g.colour);
        EXPECT_EQ(IsMonster(code), g.monsters ? 1 : 0);
        EXPECT_EQ(GetThingRadius(code), 10);
        std::string name = GetThingName(code);
        // rfind with position 0 is a prefix test, so this fails only when the name is the
        // "<UNKNOWN ...>" fallback that uncatalogued numbers get.
        EXPECT_NE(name.rfind("<UNKNOWN", 0), 0u) << "type without a name";
        std::string sprite = GetThingFileName(code);
        EXPECT_LE(sprite.size(), 8u);
        // Sound types have a "Sound: " prefix and no sprite. Type 56, DSparil Spot, is an enemy
        // that also has an empty sprite, so it is exempt from the non-empty check.
        if (g.code == -9) {
            EXPECT_EQ(name.substr(0, 7), "Sound: ");
            EXPECT_EQ(sprite, "");
        } else if (code != 56) {
            EXPECT_FALSE(sprite.empty());
        }
        // Type 41 is exempt because its catalogued name ends in blanks; see its entry in
        // ThingCases and the length check in Entries.
        if (code != 41) {
            EXPECT_NE(name.back(), ' ') << "trailing blank";
        }
    }
    // Exactly 96 distinct types, and the loop must have reached the ninth group, so no header is
    // missing.
    EXPECT_EQ(types.size(), 96u);
    EXPECT_EQ(group, std::size(Groups) - 1);
}

TEST(ThingPicker, RowsOutsideTheListAreNoType)
{
    // Negative rows and rows from 105 up, including both int16_t extremes, give a negative code
    // rather than a type.
    for (int16_t row : {-1, -32768, 105, 106, 32767})
        EXPECT_LT(GetThingNum(row), 0) << row;
}

// The expected name, colour, sprite and monster flag of one catalogued type.
struct ThingCase {
    int16_t type;
    const char *name;
    int colour;
    const char *sprite;
    Bool monster;
};

// First and last of each group, shared sprites, and the irregular entries.
const ThingCase ThingCases[] = {
    {1, "Player 1 Start", 2, "PLAYF1", 0},
    {4, "Player 4 Start", 2, "PLAYF1", 0},
    {11, "Deathmatch Start", 10, "PLAYQ0", 0},
    {52, "Teleport Glitter (Exit)", 10, "TELEA0", 0},
    {14, "Teleport Landing", 10, "TELEA0", 0},
    {6, "Iron Lich", 4, "HEADA1", 1},
    {5, "Gargoyle Leader", 4, "IMPXF1", 1},
    {65, "Undead Warrior (Ghost)", 4, "KNIGA1", 1},
    {46, "Golem Leader (Ghost)", 4, "MUMMY1", 1},
    {7, "DSparil", 4, "SRCRA1", 1},
    {56, "DSparil Spot", 4, "", 1},
    {15, "Disciple", 4, "WZRDF0", 1},
    {2001, "Crossbow", 9, "WBOWA0", 0},
    {53, "Dragon Claw", 9, "WBLSA0", 0},
    {2004, "Hell Staff", 9, "WSKLA0", 0},
    {55, "Dragon Claw Hefty", 9, "AMB2A0", 0},
    {20, "Hell Staff Wimpy", 9, "AMS1A0", 0},
    {8, "Bag of Holding", 1, "BAGHA0", 0},
    {30, "Egg Spell", 1, "ARTIEGGC", 0},
    {81, "Healing Flask", 1, "PTN1A0", 0},
    {84, "Invulnerability Ring", 1, "ARTIINVU", 0},
    {33, "Torch", 1, "ARTITRCH", 0},
    {44, "Barrel", 6, "BARLA0", 0},
    {48, "Moss #1", 6, "MOS1A0", 0},
    {17, "Hanging Skull #4", 6, "SKH4A0", 0},
    {40, "Stalactite Large", 6, "STGLA0", 0},
    {39, "Stalactite Small", 6, "STGSA0", 0},
    {38, "Stalagmite Large", 6, "STGLA0", 0},
    {37, "Stalagmite Small", 6, "STGSA0", 0},
    {2035, "Pod", 6, "PPODA0", 0},
    {43, "Pod Generator", 6, "PPODA0", 0},
    {79, "Blue Key", 14, "BKYYA0", 0},
    {73, "Green Key", 14, "AKKYA0", 0},
    {96, "Yellow Key Gizmo", 14, "KG2YA0", 0},
    {1202, "Sound: Water Drops", 7, "", 0},
    {42, "Sound: Wind", 7, "", 0},
    {1207, "Sound: Magic", 7, "", 0},
    {41, "Sound: Waterfall      ", 7, "", 0},
};

TEST(ThingCatalogue, Entries)
{
    for (const ThingCase &c : ThingCases) {
        SCOPED_TRACE(c.type);
        EXPECT_STREQ(GetThingName(c.type), c.name);
        EXPECT_EQ(GetThingColour(c.type), c.colour);
        EXPECT_STREQ(GetThingFileName(c.type), c.sprite);
        EXPECT_EQ(IsMonster(c.type), c.monster);
    }
    // Length 22 shows that the blanks after "Sound: Waterfall" are part of the stored name.
    EXPECT_EQ(std::strlen(GetThingName(41)), 22u);
}

TEST(ThingCatalogue, MenuPositionsOfSampleTypes)
{
    // Pairs of {type, row}. Type 1 sits at row 1, just after the header at row 0, and type 41
    // holds the last row, 104.
    const std::pair<int16_t, int16_t> cases[] = {
        {1, 1}, {11, 6}, {14, 9}, {6, 11}, {15, 26}, {2001, 28}, {55, 35},
        {8, 48}, {44, 64}, {43, 84}, {79, 86}, {1202, 93}, {41, 104},
    };
    for (auto [type, row] : cases)
        EXPECT_EQ(GetThingNum(row), type) << "row " << row;
}

TEST(ThingCatalogue, UncataloguedNumbersGetFallbacks)
{
    // The number is printed in at least four characters, zero-padded, with a minus sign counting
    // toward the width, so -10 becomes "-010". Wider numbers such as 12345 or -32768 appear in
    // full.
    const std::pair<int16_t, const char *> cases[] = {
        {0, "<UNKNOWN 0000>"},     {57, "<UNKNOWN 0057>"},     {-10, "<UNKNOWN -010>"},
        {12345, "<UNKNOWN 12345>"}, {-32768, "<UNKNOWN -32768>"}, {32767, "<UNKNOWN 32767>"},
        {3, "Player 3 Start"} /* neighbour of the gap at 0 */,
    };
    for (auto [type, name] : cases) {
        SCOPED_TRACE(type);
        EXPECT_STREQ(GetThingName(type), name);
        // Type 3 only checks that the gap at 0 does not shift the entries next to it; it has real
        // values, so the fallback checks are skipped for it.
        if (type == 3)
            continue;
        // Fallbacks are colour 15, an empty sprite, not a monster and radius 10.
        EXPECT_EQ(GetThingColour(type), 15);
        EXPECT_STREQ(GetThingFileName(type), "");
        EXPECT_EQ(IsMonster(type), 0);
        EXPECT_EQ(GetThingRadius(type), 10);
    }
}

TEST(ThingCatalogue, HeaderCodesNameTheirGroupAndKeepFallbacks)
{
    EXPECT_STREQ(GetThingName(-1), "  -- Player Starts --  ");
    EXPECT_STREQ(GetThingName(-3), "  ----- Enemies -----  ");
    EXPECT_STREQ(GetThingName(-9), "  ----- Sounds ------  ");
    // Header codes have names, but every other property is the same fallback an unknown number
    // gets.
    for (int16_t code = -9; code <= -1; code++) {
        SCOPED_TRACE(code);
        EXPECT_EQ(GetThingColour(code), 15);
        EXPECT_STREQ(GetThingFileName(code), "");
        EXPECT_EQ(IsMonster(code), 0);
    }
}

TEST(ThingCatalogue, UnknownNamesShareOneBuffer)
{
    // Unknown names are formatted into one static buffer, so the second call overwrites the text
    // that the first pointer sees.
    const char *first = GetThingName(0);
    const char *second = GetThingName(-10);
    EXPECT_EQ(first, second);
    EXPECT_STREQ(first, "<UNKNOWN -010>");
    // A catalogued name leaves the buffer alone.
    EXPECT_STREQ(GetThingName(7), "DSparil");
    EXPECT_STREQ(second, "<UNKNOWN -010>");
}

TEST(ThingCatalogue, AngleNames)
{
    // Only multiples of 45 from 0 to 315 have names. 44, 360 and -45 all give the illegal text.
    const std::pair<int16_t, const char *> cases[] = {
        {0, "East"},       {45, "NorthEast"},  {90, "North"},     {135, "NorthWest"},
        {180, "West"},     {225, "SouthWest"}, {270, "South"},    {315, "SouthEast"},
        {44, "<ILLEGAL ANGLE>"}, {360, "<ILLEGAL ANGLE>"}, {-45, "<ILLEGAL ANGLE>"},
    };
    for (auto [angle, name] : cases)
        EXPECT_STREQ(GetAngleName(angle), name) << angle;
}

TEST(ThingCatalogue, WhenNames)
{
    // Each of the bits 0x01 to 0x10 adds one word followed by a space. For example, 0x000A is 0x02
    // | 0x08, giving "D3 Deaf ".
    const std::pair<int16_t, const char *> cases[] = {
        {0x001F, "D12 D3 D45 Deaf Multi "},
        {0x0007, "D12 D3 D45 "},
        {0x0020, ""},
        {0x0000, ""},
        {0x0018, "Deaf Multi "},
        {0x000A, "D3 Deaf "},
        {-1, "D12 D3 D45 Deaf Multi "}, // bits above 0x0010 are ignored
    };
    for (auto [when, text] : cases)
        EXPECT_STREQ(GetWhenName(when), text) << when;
}

TEST(ThingCatalogue, WhenNameBufferIsReusedAndEmptiedEachCall)
{
    // Both calls return the same buffer, emptied at the start of each call, so after the second
    // call the first pointer reads only "D3 ".
    const char *first = GetWhenName(0x001F);
    const char *second = GetWhenName(0x0002);
    EXPECT_EQ(first, second);
    EXPECT_STREQ(first, "D3 ");
    // The two static buffers are separate.
    EXPECT_NE(GetWhenName(1), GetThingName(0));
}

} // namespace
