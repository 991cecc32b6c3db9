// The game the main WAD belongs to (Heretic, Doom or Doom II), chosen from
// the lumps of the main WAD or named by the `game` option, and the names of
// its levels.
//
// A level is numbered by episode and mission, as everywhere in the editor:
// ExMy is episode x (1-9) and mission y; Doom II's MAPxx is episode 0 and
// mission xx.  Mission 0 means that no level was chosen.
#pragma once

#include <cstdint>
#include <string>

#include "core/game.h"
#include "wad/wads.h"

// The game a main WAD belongs to, by its own lumps: Heretic when it holds
// M_HTIC (the title of Heretic's menu); else Doom II when it holds a MAPxx
// level; else Doom when it holds M_DOOM (the title of Doom's menu); anything
// else is taken for Heretic, the first game.
Game DetectGame(WadPtr wad);

// Whether the game numbers its levels MAP01 ... (Doom II) instead of ExMy.
bool GameUsesMapNumbers();

// The highest episode of which the main WAD holds a level, at least 3; and
// the highest MAPxx it holds, at least 32.
int16_t HighestEpisode();
int16_t HighestMap();

// "E1M1" or "MAP07" for a level's episode and mission (episode 0: MAPxx).
std::string LevelMarkerName(int16_t episode, int16_t mission);
// The episode and mission of a level name: ExMy with one digit each (x and
// y at least 1), or MAPxx with two digits (xx at least 01).  The name may
// fill an 8-character entry name field without an end.  False for anything
// else, the numbers untouched.
bool ParseLevelName(const char *name, int16_t *episode, int16_t *mission);
