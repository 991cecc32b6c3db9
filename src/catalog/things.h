// The Thing catalogue: names, map colours, symbol radii, sprites and the
// monster flag of the Thing types of the current game (core/game.h), the
// order of the Thing type picker, and the names of Thing angles and option
// bits.
#pragma once

#include <cstdint>

#include "core/core.h"

// Rows of Heretic's Thing type picker: 9 group headers and 96 Thing types.
constexpr int16_t NUM_THING_MENU_ROWS = 105;

// Rows of the current game's Thing type picker (NUM_THING_MENU_ROWS for
// Heretic), and its longest name, which sets the picker's width.
int16_t GetNumThingMenuRows();
const char *GetThingPickerSample();

// Map colour (logical colour 0-15) of a Thing type; 15 (white) when the type
// is not catalogued.
int GetThingColour(int16_t type);

// Display name of a Thing type; the header text for the picker's group
// codes (-1 to -9 for Heretic).  Any other number gives "<UNKNOWN %04d>",
// written into a static buffer that the next such call overwrites.
const char *GetThingName(int16_t type);

// Radius in map units of a Thing's map symbol (10 for every Heretic type;
// Doom's are the game's own radii).
int16_t GetThingRadius(int16_t type);

// Sprite lump name picturing a Thing type (at most 8 characters); empty for
// types without a picture (Heretic's sound sources and DSparil spot, Doom
// II's monster spawner and its spots) and for types not catalogued.
const char *GetThingFileName(int16_t type);

// Compass name of a Thing angle in degrees; "<ILLEGAL ANGLE>" unless it is a
// multiple of 45 from 0 to 315.
const char *GetAngleName(int16_t angle);

// The option bits 0x0001-0x0010 of a Thing's `when` field as text, each label
// followed by a blank.  The text lives in a static buffer that the next call
// overwrites.
const char *GetWhenName(int16_t when);

// 1 for the monster types, else 0.
Bool IsMonster(int16_t x);

// Code in row ThingToFind (0-104 for Heretic) of the Thing type picker: a
// Thing type, or a negative group header code.  Rows outside the list give
// -1.
int16_t GetThingNum(int16_t ThingToFind);
