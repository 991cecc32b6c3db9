// The Thing catalogue of each game; the lookups answer for the current one.
#include "catalog/things.h"

#include <cstdio>
#include <cstring>

#include "catalog/tables.h"

namespace catalog {

namespace {

// Header rows carry the fallbacks of an uncatalogued number: white, no
// sprite, no monster.
constexpr ThingInfo ThingMenu[] = {
    {-1, "  -- Player Starts --  ", 15, "", 0},
    {1, "Player 1 Start", 2, "PLAYF1", 0},
    {2, "Player 2 Start", 2, "PLAYF1", 0},
    {3, "Player 3 Start", 2, "PLAYF1", 0},
    {4, "Player 4 Start", 2, "PLAYF1", 0},
    {-2, "  -- Landing Spots --  ", 15, "", 0},
    {11, "Deathmatch Start", 10, "PLAYQ0", 0},
    {74, "Teleport Glitter", 10, "TELEA0", 0},
    {52, "Teleport Glitter (Exit)", 10, "TELEA0", 0},
    {14, "Teleport Landing", 10, "TELEA0", 0},
    {-3, "  ----- Enemies -----  ", 15, "", 0},
    {6, "Iron Lich", 4, "HEADA1", 1},
    {66, "Gargoyle", 4, "IMPXA1", 1},
    {5, "Gargoyle Leader", 4, "IMPXF1", 1},
    {64, "Undead Warrior", 4, "KNIGA1", 1},
    {65, "Undead Warrior (Ghost)", 4, "KNIGA1", 1},
    {68, "Golem", 4, "MUMMA1", 1},
    {69, "Golem (Ghost)", 4, "MUMMA1", 1},
    {45, "Golem Leader", 4, "MUMMY1", 1},
    {46, "Golem Leader (Ghost)", 4, "MUMMY1", 1},
    {70, "Weredragon", 4, "BEASB1", 1},
    {90, "SabreClaw", 4, "CLNKA1", 1},
    {9, "Maulotaur", 4, "MNTRA1", 1},
    {92, "Ophidian", 4, "SNKEA1", 1},
    {7, "DSparil", 4, "SRCRA1", 1},
    {56, "DSparil Spot", 4, "", 1},
    {15, "Disciple", 4, "WZRDF0", 1},
    {-4, "  ----- Weapons -----  ", 15, "", 0},
    {2001, "Crossbow", 9, "WBOWA0", 0},
    {2005, "Gauntlets", 9, "WGNTA0", 0},
    {53, "Dragon Claw", 9, "WBLSA0", 0},
    {2002, "Mace", 9, "WMCEA0", 0},
    {2003, "Phoenix Rod", 9, "WPHXA0", 0},
    {2004, "Hell Staff", 9, "WSKLA0", 0},
    {-5, "  ------ Ammo -------  ", 15, "", 0},
    {55, "Dragon Claw Hefty", 9, "AMB2A0", 0},
    {54, "Dragon Claw Wimpy", 9, "AMB1A0", 0},
    {19, "Crossbow Bolt Hefty", 9, "AMC2A0", 0},
    {18, "Crossbow Bolt Wimpy", 9, "AMC1A0", 0},
    {12, "Elven Wand Hefty", 9, "AMG2A0", 0},
    {10, "Elven Wand Wimpy", 9, "AMG1A0", 0},
    {16, "Mace Hefty", 9, "AMM2A0", 0},
    {13, "Mace Wimpy", 9, "AMM1A0", 0},
    {23, "Phoenix Rod Hefty", 9, "AMP2A0", 0},
    {22, "Phoenix Rod Wimpy", 9, "AMP1A0", 0},
    {21, "Hell Staff Hefty", 9, "AMS2A0", 0},
    {20, "Hell Staff Wimpy", 9, "AMS1A0", 0},
    {-6, "  ---- Artifacts ----  ", 15, "", 0},
    {8, "Bag of Holding", 1, "BAGHA0", 0},
    {30, "Egg Spell", 1, "ARTIEGGC", 0},
    {34, "Firebomb", 1, "ARTIFBMB", 0},
    {83, "Wings of Flight", 1, "ARTISOAR", 0},
    {32, "Healing Urn", 1, "ARTISPHL", 0},
    {82, "Healing Bottle", 1, "ARTIPTN2", 0},
    {81, "Healing Flask", 1, "PTN1A0", 0},
    {75, "Invisibility Sphere", 1, "ARTIINVS", 0},
    {84, "Invulnerability Ring", 1, "ARTIINVU", 0},
    {85, "Shield Hefty", 1, "SHD2A0", 0},
    {31, "Shield Wimpy", 1, "SHLDA0", 0},
    {35, "Magic Map Scroll", 1, "SPMPA0", 0},
    {36, "Teleport Artifact", 1, "ARTIATLP", 0},
    {86, "Tomb of Power", 1, "ARTIPWBK", 0},
    {33, "Torch", 1, "ARTITRCH", 0},
    {-7, "  --- Decorations ---  ", 15, "", 0},
    {44, "Barrel", 6, "BARLA0", 0},
    {47, "Brown Pillar", 6, "BRPLA0", 0},
    {28, "Chandelier", 6, "CHDLA0", 0},
    {76, "Fire Brazier", 6, "KFR1A0", 0},
    {51, "Hanging Corpse", 6, "HCORA0", 0},
    {48, "Moss #1", 6, "MOS1A0", 0},
    {49, "Moss #2", 6, "MOS2A0", 0},
    {27, "Serpent Torch", 6, "SRTCA0", 0},
    {26, "Hanging Skull #1", 6, "SKH1A0", 0},
    {25, "Hanging Skull #2", 6, "SKH2A0", 0},
    {24, "Hanging Skull #3", 6, "SKH3A0", 0},
    {17, "Hanging Skull #4", 6, "SKH4A0", 0},
    {29, "Small Pillar", 6, "SMPLA0", 0},
    {40, "Stalactite Large", 6, "STGLA0", 0},
    {39, "Stalactite Small", 6, "STGSA0", 0},
    {38, "Stalagmite Large", 6, "STGLA0", 0},
    {37, "Stalagmite Small", 6, "STGSA0", 0},
    {87, "Volcano", 6, "VLCOA0", 0},
    {50, "Wall Torch", 6, "WTRHA0", 0},
    {2035, "Pod", 6, "PPODA0", 0},
    {43, "Pod Generator", 6, "PPODA0", 0},
    {-8, "  ------ Keys -------  ", 15, "", 0},
    {79, "Blue Key", 14, "BKYYA0", 0},
    {73, "Green Key", 14, "AKKYA0", 0},
    {80, "Yellow Key", 14, "CKKYA0", 0},
    {94, "Blue Key Gizmo", 14, "KG2BA0", 0},
    {95, "Green Key Gizmo", 14, "KG2GA0", 0},
    {96, "Yellow Key Gizmo", 14, "KG2YA0", 0},
    {-9, "  ----- Sounds ------  ", 15, "", 0},
    {1202, "Sound: Water Drops", 7, "", 0},
    {1203, "Sound: Slow Footsteps", 7, "", 0},
    {1204, "Sound: Heart Beat", 7, "", 0},
    {1205, "Sound: Bells", 7, "", 0},
    {1208, "Sound: Laughter", 7, "", 0},
    {1209, "Sound: Fast Footsteps", 7, "", 0},
    {42, "Sound: Wind", 7, "", 0},
    {1200, "Sound: Scream", 7, "", 0},
    {1201, "Sound: Squish", 7, "", 0},
    {1206, "Sound: Growl", 7, "", 0},
    {1207, "Sound: Magic", 7, "", 0},
    {41, "Sound: Waterfall      ", 7, "", 0},
};
// Ties NUM_THING_MENU_ROWS from things.h, which HereticThings passes as the count, to the real
// length of ThingMenu. Adding or removing a row without changing the constant stops the build,
// rather than leaving the lookups to stop short of the array or run past its end.
static_assert(sizeof(ThingMenu) / sizeof(ThingMenu[0]) == NUM_THING_MENU_ROWS);

} // namespace

const ThingCatalogue &HereticThings()
{
    // No row of ThingMenu gives its own radius, so the 10 here is what GetThingRadius returns for
    // every Heretic type, header code and uncatalogued number. The local static is built on the
    // first call and lives on, so the returned reference stays valid.
    static const ThingCatalogue c{ThingMenu, NUM_THING_MENU_ROWS, 10, "Teleport Glitter (Exit)"};
    return c;
}

} // namespace catalog

namespace {

using catalog::ThingInfo;

// The catalogue row of a type or header code; null when there is none.
const ThingInfo *FindThing(int16_t type)
{
    // The table is chosen on every call, so a change of the current game takes effect at the next
    // lookup; nothing is cached between calls.
    const catalog::ThingCatalogue &c = catalog::ThingTable();
    // Linear scan in picker order, where the first matching row wins. Negative header codes are
    // matched like types, which is how GetThingName(-4) gives Heretic's weapons header text.
    for (int16_t i = 0; i < c.count; i++)
        if (c.rows[i].type == type)
            return &c.rows[i];
    // Each caller turns a null into its own fallback value.
    return nullptr;
}

} // namespace

int GetThingColour(int16_t type)
{
    const ThingInfo *t = FindThing(type);
    // Header rows also hold 15, so a header code and an uncatalogued type both come out white.
    return t ? t->colour : 15;
}

const char *GetThingName(int16_t type)
{
    // "<UNKNOWN -32768>" is the longest text that can go here (17 bytes).
    static char temp[20];
    if (const ThingInfo *t = FindThing(type))
        return t->name;
    // %04d pads to four characters, counting the sign. For Heretic, type 100 gives "<UNKNOWN
    // 0100>" and -20 gives "<UNKNOWN -020>".
    std::snprintf(temp, sizeof(temp), "<UNKNOWN %04d>", type);
    return temp;
}

int16_t GetThingRadius(int16_t type)
{
    const ThingInfo *t = FindThing(type);
    // A row radius of 0 defers to the catalogue's radius, as do uncatalogued numbers. Under Doom,
    // 7 (Spider Mastermind) gives its own 128, while -3 gives the catalogue's 20.
    return t && t->radius > 0 ? t->radius : catalog::ThingTable().radius;
}

const char *GetThingFileName(int16_t type)
{
    const ThingInfo *t = FindThing(type);
    // Header rows also hold "", so every case without a picture yields an empty string and never
    // null.
    return t ? t->sprite : "";
}

const char *GetAngleName(int16_t angle)
{
    // Only these exact values match, with no wrap-around: 360, -90 and 30 all give "<ILLEGAL
    // ANGLE>".
    switch (angle) {
    case 0: return "East";
    case 45: return "NorthEast";
    case 90: return "North";
    case 135: return "NorthWest";
    case 180: return "West";
    case 225: return "SouthWest";
    case 270: return "South";
    case 315: return "SouthEast";
    }
    return "<ILLEGAL ANGLE>";
}

const char *GetWhenName(int16_t when)
{
    // All five labels together take 22 characters.
    static char temp[40];
    // The order of this table fixes the order of the labels in the text.
    static constexpr struct {
        int16_t bit;
        const char *label;
    } labels[] = {
        {0x0001, "D12 "}, {0x0002, "D3 "}, {0x0004, "D45 "}, {0x0008, "Deaf "}, {0x0010, "Multi "},
    };
    // The buffer is emptied first so that strcat appends to an empty string, not to the previous
    // call's result.
    temp[0] = '\0';
    // Bits above 0x0010 are ignored, and 0 gives "". For example, 0x0018 has bits 0x0008 and
    // 0x0010 set, which gives "Deaf Multi ".
    for (const auto &l : labels)
        if (when & l.bit)
            std::strcat(temp, l.label);
    return temp;
}

Bool IsMonster(int16_t x)
{
    const ThingInfo *t = FindThing(x);
    // The row's own flag decides, not its group. Heretic's DSparil Spot counts as a monster, but
    // Doom's Boss Shooter and Boss Spawn Spot do not. Header rows and uncatalogued types give 0.
    return t ? t->monster : 0;
}

int16_t GetThingNum(int16_t ThingToFind)
{
    const catalog::ThingCatalogue &c = catalog::ThingTable();
    // The bound is the current game's row count, so the same index can be valid for Doom II and
    // out of range for Doom.
    if (ThingToFind < 0 || ThingToFind >= c.count)
        return -1;
    // For Heretic, row 0 gives -1 (the first header), row 5 gives -2 and row 6 gives 11.
    return c.rows[ThingToFind].type;
}

int16_t GetNumThingMenuRows()
{
    // Under Doom this is smaller than under Doom II, because DoomThings drops the rows marked
    // doom2.
    return catalog::ThingTable().count;
}

const char *GetThingPickerSample()
{
    // Heretic's sample and Doom's are both 23 characters, the width of the group header rows.
    return catalog::ThingTable().widthSample;
}
