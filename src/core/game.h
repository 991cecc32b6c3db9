// The game of this run (Heretic, Doom or Doom II) and its name: what the
// catalogues and the editor ask of it.  Which game a main WAD belongs to,
// and the names of its levels, are level/game.h's.
#pragma once

#include <cstdint>

enum Game : int16_t {
    GAME_HERETIC = 0,
    GAME_DOOM = 1,
    GAME_DOOM2 = 2,
};

// The game of this run; Heretic until start-up chooses one.
Game CurrentGame();
void SetCurrentGame(Game game);

// "heretic", "doom" or "doom2" (any case); false for anything else.
bool GameFromName(const char *name, Game *game);
const char *GameName(Game game);
