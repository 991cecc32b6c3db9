// The game of this run.
#include "core/game.h"

#include <strings.h>

#include <initializer_list>

namespace {

Game Current = GAME_HERETIC;

} // namespace

Game CurrentGame()
{
    return Current;
}

void SetCurrentGame(Game game)
{
    Current = game;
}

bool GameFromName(const char *name, Game *game)
{
    // Each of the three games is checked against its own GameName, ignoring case, so names are
    // spelled only once; "DOOM2" yields GAME_DOOM2, and an unmatched name leaves *game untouched.
    for (Game g : {GAME_HERETIC, GAME_DOOM, GAME_DOOM2}) {
        if (strcasecmp(name, GameName(g)) == 0) {
            *game = g;
            return true;
        }
    }
    return false;
}

const char *GameName(Game game)
{
    switch (game) {
    case GAME_DOOM: return "doom";
    case GAME_DOOM2: return "doom2";
    // Any value other than Doom or Doom II, including one outside the enum, is named "heretic".
    default: return "heretic";
    }
}
