// What the editor needs to know of each game besides its catalogues: the
// defaults of new objects, the engine that plays a level, and its name.
#pragma once

#include <cstdint>

#include "core/game.h"

struct GameInfo {
    const char *title;   // "Heretic", "Doom", "Doom II"
    const char *engine;  // the program that plays a level of the game
    int16_t newThingType;  // the type of a new Thing (a real Thing of the game)
    // Textures of new walls (also lower and upper), doors, stairs and the
    // lower sides of lifts, and the flats of new floors and ceilings: all
    // in the game's main WAD.
    const char *wallTexture;
    const char *lowerTexture;
    const char *upperTexture;
    const char *floorTexture;
    const char *ceilingTexture;
    const char *doorFaceTexture;
    const char *doorTrackTexture;
    const char *stairFaceTexture;
    const char *stairSideTexture;
    const char *liftTexture;
};

const GameInfo &GetGameInfo(Game game = CurrentGame());
