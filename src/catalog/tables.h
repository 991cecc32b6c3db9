// The tables behind the catalogues, one set per game; the lookups of
// things.cpp and names.cpp choose the set of the current game.
#pragma once

#include <cstdint>

#include "core/core.h"
#include "core/game.h"

namespace catalog {

struct ThingInfo {
    int16_t type;        // Thing type, or a negative group header code
    const char *name;    // display name, or the header text
    int16_t colour;      // logical map colour
    const char *sprite;  // sprite lump name, "" when there is none
    Bool monster;
    int16_t radius = 0;  // of the map symbol; 0: the catalogue's own
    bool doom2 = false;  // a type of Doom II only
};

// The rows of a Thing type picker in order: each group header row is
// followed by the types of its group.
struct ThingCatalogue {
    const ThingInfo *rows;
    int16_t count;
    int16_t radius;           // of types whose row gives none
    const char *widthSample;  // the longest name, for the picker's width
};

struct LineDefInfo {
    int16_t code;           // LineDef type, or a negative group header code
    const char *shortname;  // null on header rows
    const char *longname;   // 37 characters; header rows hold their own text
};

// The rows of a LineDef type picker in order: every type of the game once,
// and the group headers.
struct LineDefCatalogue {
    const LineDefInfo *rows;
    int16_t count;
};

struct SectorInfo {
    const char *shortname;
    const char *longname;
};

// Sector types 0 .. count-1 by number, and the picker's rows.
struct SectorCatalogue {
    const SectorInfo *types;
    int16_t count;
    const int16_t *menu;
    int16_t menuRows;
    const char *widthSample;
    int16_t pageRows;  // of the picker's fixed page, 0 for just the rows
};

const ThingCatalogue &HereticThings();
const ThingCatalogue &DoomThings();
const ThingCatalogue &Doom2Things();
const LineDefCatalogue &HereticLineDefs();
const LineDefCatalogue &DoomLineDefs();
const SectorCatalogue &HereticSectors();
const SectorCatalogue &DoomSectors();

inline const ThingCatalogue &ThingTable(Game game = CurrentGame())
{
    return game == GAME_DOOM2 ? Doom2Things() : game == GAME_DOOM ? DoomThings() : HereticThings();
}
inline const LineDefCatalogue &LineDefTable(Game game = CurrentGame())
{
    return game == GAME_HERETIC ? HereticLineDefs() : DoomLineDefs();
}
inline const SectorCatalogue &SectorTable(Game game = CurrentGame())
{
    return game == GAME_HERETIC ? HereticSectors() : DoomSectors();
}

} // namespace catalog
