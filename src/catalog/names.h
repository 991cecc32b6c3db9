// Names of the numbers the editor shows: object kinds, edit modes, LineDef
// types and flag bits, Sector types of the current game (core/game.h), and
// the order of the LineDef and Sector type pickers.
#pragma once

#include <cstdint>

// Rows of Heretic's LineDef type picker: 16 group headers and the types
// 0-141.
constexpr int16_t NUM_LINEDEF_MENU_ROWS = 158;
// Rows of Heretic's Sector type picker: the 39 usable Sector types, no
// headers.
constexpr int16_t NUM_SECTOR_MENU_ROWS = 39;

// The rows of the current game's pickers (the numbers above for Heretic),
// the longest Sector type name, which sets the Sector picker's width, and
// the rows of its fixed page (40 for Heretic: its 39 types and a filler
// row), 0 when the page shows just the types.
int16_t GetNumLineDefMenuRows();
int16_t GetNumSectorMenuRows();
const char *GetSectorPickerSample();
int16_t GetSectorPickerPage();

// Name of an object kind (KIND_THING ... KIND_BLOCKMAP); "< Bug! >" otherwise.
const char *GetObjectTypeName(int16_t objtype);

// Name of an edit mode, plural, LineDefs and SideDefs as one mode;
// "< Bug! >" for any other number.
const char *GetEditModeName(int16_t objtype);

// Short name (at most 13 characters) of a LineDef type of the game (0-141
// for Heretic); "?? UNKNOWN" for any other number.
const char *GetLineDefTypeName(int16_t type);

// Long name of a LineDef type of the game: trigger word in a 9-character
// field, then the description, blank-filled to 37 characters.  The picker's
// header codes (-1 to -16 for Heretic) give the header text; any other
// number "?? UNKNOWN ?".
const char *GetLineDefTypeLongName(int16_t type);

// Code in row `type` (0-157 for Heretic) of the LineDef type picker: a
// LineDef type, or a negative group header code.  Rows outside the list
// give -1.
int16_t GetLineDefNum(int16_t type);

// Description of the highest of the nine LineDef flag bits that is set
// (0x0100 down to 0x0001); "UNKNOWN" when none of them is set.
const char *GetLineDefFlagsLongName(int16_t flags);

// Short (at most 13 characters) and long names of a Sector type (0-51 for
// Heretic); "DO NOT USE!" for any other number and for types the game does
// not have.
const char *GetSectorTypeName(int16_t type);
const char *GetSectorTypeLongName(int16_t type);

// Sector type in row `type` (0-38 for Heretic) of the Sector type picker;
// -1 for any other row.
int16_t GetSectorNum(int16_t type);
