// The defaults, engine and name of each game.
#include "catalog/games.h"

namespace {

// Heretic's textures and flats are the option defaults; Doom and Doom II
// share theirs, which both of their main WADs hold.
constexpr GameInfo Heretic = {
    .title = "Heretic",
    .engine = "chocolate-heretic",
    .newThingType = 66,  // Gargoyle
    .wallTexture = "CSTLRCK",
    .lowerTexture = "CSTLRCK",
    .upperTexture = "CSTLRCK",
    .floorTexture = "FLAT503",
    .ceilingTexture = "FLAT504",
    .doorFaceTexture = "DOORSTON",
    .doorTrackTexture = "CSTLRCK",
    .stairFaceTexture = "CSTLRCK",
    .stairSideTexture = "CSTLRCK",
    .liftTexture = "SHAWN2",
};

constexpr GameInfo DoomDefaults(const char *title)
{
    return {
        .title = title,
        .engine = "chocolate-doom",
        .newThingType = 3004,  // Former Human
        .wallTexture = "STARTAN3",
        .lowerTexture = "STARTAN3",
        .upperTexture = "STARTAN3",
        .floorTexture = "FLOOR4_8",
        .ceilingTexture = "CEIL3_5",
        .doorFaceTexture = "BIGDOOR2",
        .doorTrackTexture = "DOORTRAK",
        .stairFaceTexture = "STEP6",
        .stairSideTexture = "STARTAN3",
        .liftTexture = "SHAWN2",
    };
}
constexpr GameInfo Doom = DoomDefaults("Doom");
constexpr GameInfo Doom2 = DoomDefaults("Doom II");

} // namespace

const GameInfo &GetGameInfo(Game game)
{
    switch (game) {
    case GAME_DOOM: return Doom;
    case GAME_DOOM2: return Doom2;
    default: return Heretic;
    }
}
