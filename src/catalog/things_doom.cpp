// The Thing catalogues of Doom and Doom II: the types of the original games
// with their map radii, and the first sprite of each.  Doom II's catalogue
// is Doom's with the types Doom II added; Doom's leaves those out (its main
// WAD has no sprites for them).
#include <iterator>
#include <vector>

#include "catalog/tables.h"

namespace catalog {

namespace {

// Logical map colours (0-15) shared among the groups of DoomMenu. Ammo takes WEAPON's 9, and the
// decoration, light source, dead body and hanging groups all take DECOR's 6, while header rows
// give 15 directly. So a type's colour follows its group: Clip (2007) and Shotgun (2001) both give
// 9.
constexpr int16_t PLAYER = 2, SPOT = 10, ENEMY = 4, WEAPON = 9, BONUS = 1, DECOR = 6, KEY = 14;

// Header rows carry the fallbacks of an uncatalogued number: white, no
// sprite, no monster.  A row marked true at the end is Doom II's only.
const ThingInfo DoomMenu[] = {
    {-1, "  -- Player Starts --  ", 15, "", 0},
    {1, "Player 1 Start", PLAYER, "PLAYA1", 0, 16},
    {2, "Player 2 Start", PLAYER, "PLAYA1", 0, 16},
    {3, "Player 3 Start", PLAYER, "PLAYA1", 0, 16},
    {4, "Player 4 Start", PLAYER, "PLAYA1", 0, 16},
    {-2, "  -- Landing Spots --  ", 15, "", 0},
    {11, "Deathmatch Start", SPOT, "PLAYF1", 0, 16},
    {14, "Teleport Landing", SPOT, "TFOGA0", 0, 20},
    {-3, "  ----- Enemies -----  ", 15, "", 0},
    {3004, "Former Human", ENEMY, "POSSA1", 1, 20},
    {9, "Former Sergeant", ENEMY, "SPOSA1", 1, 20},
    {65, "Heavy Weapon Dude", ENEMY, "CPOSA1", 1, 20, true},
    {84, "Wolfenstein SS", ENEMY, "SSWVA1", 1, 20, true},
    {3001, "Imp", ENEMY, "TROOA1", 1, 20},
    {3002, "Demon", ENEMY, "SARGA1", 1, 30},
    {58, "Spectre", ENEMY, "SARGA1", 1, 30},
    {3006, "Lost Soul", ENEMY, "SKULA1", 1, 16},
    {3005, "Cacodemon", ENEMY, "HEADA1", 1, 31},
    {71, "Pain Elemental", ENEMY, "PAINA1", 1, 31, true},
    {66, "Revenant", ENEMY, "SKELA1D1", 1, 20, true},
    {67, "Mancubus", ENEMY, "FATTA1", 1, 48, true},
    {68, "Arachnotron", ENEMY, "BSPIA1D1", 1, 64, true},
    {69, "Hell Knight", ENEMY, "BOS2A1", 1, 24, true},
    {3003, "Baron of Hell", ENEMY, "BOSSA1", 1, 24},
    {64, "Arch-Vile", ENEMY, "VILEA1D1", 1, 20, true},
    {16, "Cyberdemon", ENEMY, "CYBRA1", 1, 40},
    {7, "Spider Mastermind", ENEMY, "SPIDA1", 1, 128},
    {72, "Commander Keen", ENEMY, "KEENA0", 1, 16, true},
    {88, "Boss Brain", ENEMY, "BBRNA0", 1, 16, true},
    {89, "Boss Shooter", ENEMY, "", 0, 20, true},
    {87, "Boss Spawn Spot", ENEMY, "", 0, 20, true},
    {-4, "  ----- Weapons -----  ", 15, "", 0},
    {2005, "Chainsaw", WEAPON, "CSAWA0", 0, 20},
    {2001, "Shotgun", WEAPON, "SHOTA0", 0, 20},
    {82, "Super Shotgun", WEAPON, "SGN2A0", 0, 20, true},
    {2002, "Chaingun", WEAPON, "MGUNA0", 0, 20},
    {2003, "Rocket Launcher", WEAPON, "LAUNA0", 0, 20},
    {2004, "Plasma Gun", WEAPON, "PLASA0", 0, 20},
    {2006, "BFG 9000", WEAPON, "BFUGA0", 0, 20},
    {-5, "  ------ Ammo -------  ", 15, "", 0},
    {2007, "Clip", WEAPON, "CLIPA0", 0, 20},
    {2048, "Box of Bullets", WEAPON, "AMMOA0", 0, 20},
    {2008, "4 Shotgun Shells", WEAPON, "SHELA0", 0, 20},
    {2049, "Box of Shells", WEAPON, "SBOXA0", 0, 20},
    {2010, "Rocket", WEAPON, "ROCKA0", 0, 20},
    {2046, "Box of Rockets", WEAPON, "BROKA0", 0, 20},
    {2047, "Energy Cell", WEAPON, "CELLA0", 0, 20},
    {17, "Energy Cell Pack", WEAPON, "CELPA0", 0, 20},
    {8, "Backpack", WEAPON, "BPAKA0", 0, 20},
    {-6, "  ----- Bonuses -----  ", 15, "", 0},
    {2014, "Health Bonus", BONUS, "BON1A0", 0, 20},
    {2011, "Stimpack", BONUS, "STIMA0", 0, 20},
    {2012, "Medikit", BONUS, "MEDIA0", 0, 20},
    {2013, "Soul Sphere", BONUS, "SOULA0", 0, 20},
    {83, "Megasphere", BONUS, "MEGAA0", 0, 20, true},
    {2015, "Armor Bonus", BONUS, "BON2A0", 0, 20},
    {2018, "Green Armor", BONUS, "ARM1A0", 0, 20},
    {2019, "Blue Armor", BONUS, "ARM2A0", 0, 20},
    {2023, "Berserk", BONUS, "PSTRA0", 0, 20},
    {2022, "Invulnerability", BONUS, "PINVA0", 0, 20},
    {2024, "Partial Invisibility", BONUS, "PINSA0", 0, 20},
    {2025, "Radiation Suit", BONUS, "SUITA0", 0, 20},
    {2026, "Computer Area Map", BONUS, "PMAPA0", 0, 20},
    {2045, "Light Amp Goggles", BONUS, "PVISA0", 0, 20},
    {-7, "  ------ Keys -------  ", 15, "", 0},
    {5, "Blue Keycard", KEY, "BKEYA0", 0, 20},
    {6, "Yellow Keycard", KEY, "YKEYA0", 0, 20},
    {13, "Red Keycard", KEY, "RKEYA0", 0, 20},
    {40, "Blue Skull Key", KEY, "BSKUA0", 0, 20},
    {39, "Yellow Skull Key", KEY, "YSKUA0", 0, 20},
    {38, "Red Skull Key", KEY, "RSKUA0", 0, 20},
    {-8, "  --- Decorations ---  ", 15, "", 0},
    {2035, "Barrel", DECOR, "BAR1A0", 0, 10},
    {70, "Burning Barrel", DECOR, "FCANA0", 0, 16, true},
    {48, "Tech Column", DECOR, "ELECA0", 0, 16},
    {30, "Tall Green Pillar", DECOR, "COL1A0", 0, 16},
    {31, "Short Green Pillar", DECOR, "COL2A0", 0, 16},
    {36, "Green Pillar w/ Heart", DECOR, "COL5A0", 0, 16},
    {32, "Tall Red Pillar", DECOR, "COL3A0", 0, 16},
    {33, "Short Red Pillar", DECOR, "COL4A0", 0, 16},
    {37, "Red Pillar w/ Skull", DECOR, "COL6A0", 0, 16},
    {47, "Stalagmite", DECOR, "SMITA0", 0, 16},
    {43, "Burnt Tree", DECOR, "TRE1A0", 0, 16},
    {54, "Large Brown Tree", DECOR, "TRE2A0", 0, 32},
    {41, "Evil Eye", DECOR, "CEYEA0", 0, 16},
    {42, "Floating Skull Rock", DECOR, "FSKUA0", 0, 16},
    {-9, "  -- Light Sources --  ", 15, "", 0},
    {2028, "Floor Lamp", DECOR, "COLUA0", 0, 16},
    {85, "Tall Tech Lamp", DECOR, "TLMPA0", 0, 16, true},
    {86, "Short Tech Lamp", DECOR, "TLP2A0", 0, 16, true},
    {34, "Candle", DECOR, "CANDA0", 0, 20},
    {35, "Candelabra", DECOR, "CBRAA0", 0, 16},
    {44, "Tall Blue Torch", DECOR, "TBLUA0", 0, 16},
    {45, "Tall Green Torch", DECOR, "TGRNA0", 0, 16},
    {46, "Tall Red Torch", DECOR, "TREDA0", 0, 16},
    {55, "Short Blue Torch", DECOR, "SMBTA0", 0, 16},
    {56, "Short Green Torch", DECOR, "SMGTA0", 0, 16},
    {57, "Short Red Torch", DECOR, "SMRTA0", 0, 16},
    {-10, "  --- Dead Bodies ---  ", 15, "", 0},
    {15, "Dead Player", DECOR, "PLAYN0", 0, 20},
    {18, "Dead Former Human", DECOR, "POSSL0", 0, 20},
    {19, "Dead Former Sergeant", DECOR, "SPOSL0", 0, 20},
    {20, "Dead Imp", DECOR, "TROOM0", 0, 20},
    {21, "Dead Demon", DECOR, "SARGN0", 0, 20},
    {22, "Dead Cacodemon", DECOR, "HEADL0", 0, 20},
    {23, "Dead Lost Soul", DECOR, "SKULK0", 0, 20},
    {10, "Bloody Mess", DECOR, "PLAYW0", 0, 20},
    {12, "Bloody Mess 2", DECOR, "PLAYW0", 0, 20},
    {24, "Pool of Blood & Guts", DECOR, "POL5A0", 0, 20},
    {79, "Pool of Blood", DECOR, "POB1A0", 0, 20, true},
    {80, "Pool of Blood 2", DECOR, "POB2A0", 0, 20, true},
    {81, "Pool of Brains", DECOR, "BRS1A0", 0, 20, true},
    {25, "Impaled Human", DECOR, "POL1A0", 0, 16},
    {26, "Twitching Impaled Human", DECOR, "POL6A0", 0, 16},
    {27, "Skull on a Pole", DECOR, "POL4A0", 0, 16},
    {28, "Skewer with Heads", DECOR, "POL2A0", 0, 16},
    {29, "Pile of Skulls", DECOR, "POL3A0", 0, 16},
    {-11, "  ----- Hanging -----  ", 15, "", 0},
    {63, "Hanging Twitcher", DECOR, "GOR1A0", 0, 20},
    {59, "Hanging Arms Out", DECOR, "GOR2A0", 0, 20},
    {61, "Hanging One-Leg", DECOR, "GOR3A0", 0, 20},
    {60, "Hanging Legs", DECOR, "GOR4A0", 0, 20},
    {62, "Hanging Leg", DECOR, "GOR5A0", 0, 20},
    {49, "Hanging Twitcher Solid", DECOR, "GOR1A0", 0, 16},
    {50, "Hanging Arms Out Solid", DECOR, "GOR2A0", 0, 16},
    {51, "Hanging One-Leg Solid", DECOR, "GOR3A0", 0, 16},
    {52, "Hanging Legs Solid", DECOR, "GOR4A0", 0, 16},
    {53, "Hanging Leg Solid", DECOR, "GOR5A0", 0, 16},
    {73, "Hanging Guts Removed", DECOR, "HDB1A0", 0, 16, true},
    {74, "Hanging Guts & Brain", DECOR, "HDB2A0", 0, 16, true},
    {75, "Hanging Torso Down", DECOR, "HDB3A0", 0, 16, true},
    {76, "Hanging Open Skull", DECOR, "HDB4A0", 0, 16, true},
    {77, "Hanging Torso Up", DECOR, "HDB5A0", 0, 16, true},
    {78, "Hanging Brainless", DECOR, "HDB6A0", 0, 16, true},
};

// Used by both Doom catalogues. At 23 characters it is as long as each group header row, and no
// type name in DoomMenu is longer. It is not a row marked doom2, so dropping those rows for Doom
// does not remove it.
constexpr const char *WidthSample = "Twitching Impaled Human";

} // namespace

// Doom's catalogue keeps the rows of DoomMenu not marked doom2, in the same order; the header rows
// stay, since none is marked. Under GAME_DOOM a Doom II type such as 66 (Revenant) is therefore
// not found: GetThingName(66) gives "<UNKNOWN 0066>" and GetThingColour(66) gives 15.
const ThingCatalogue &DoomThings()
{
    // The immediately invoked lambda fills the vector once, on the first call; a local static is
    // initialised only once, even if first calls race. The vector is never changed afterwards, so
    // the pointer taken from it below keeps pointing at these rows.
    static const std::vector<ThingInfo> rows = [] {
        std::vector<ThingInfo> v;
        // The filter keeps each group's remaining types under their own header, so the picker
        // still shows every header row followed by its types.
        for (const ThingInfo &t : DoomMenu)
            if (!t.doom2)
                v.push_back(t);
        // The vector is returned by value from the lambda and moved into rows.
        return v;
    }();
    // rows is declared first, so it is already filled when c takes its data pointer. Every type
    // row of DoomMenu gives its own radius, so the catalogue's 20 is reached only for header codes
    // and uncatalogued numbers: GetThingRadius(3002) gives 30, and GetThingRadius(-3) gives 20.
    static const ThingCatalogue c{rows.data(), static_cast<int16_t>(rows.size()), 20, WidthSample};
    return c;
}

// Doom II's catalogue is DoomMenu as it stands: every row marked doom2 stays in place within its
// group, and nothing is copied.
const ThingCatalogue &Doom2Things()
{
    // std::size gives DoomMenu's row count at compile time, and the int16_t cast holds it. The
    // radius 20 and the width sample are the same as Doom's, so the two catalogues differ only in
    // their rows and count.
    static const ThingCatalogue c{DoomMenu, static_cast<int16_t>(std::size(DoomMenu)), 20, WidthSample};
    return c;
}

} // namespace catalog
