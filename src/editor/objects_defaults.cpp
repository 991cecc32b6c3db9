// Default textures and heights for new objects (set by the options table and
// the preferences; where the options leave them, the game's own).
#include "editor/objects.h"

#include "catalog/games.h"

namespace {

// The built-in values: Heretic's.  A default still pointing at one of them
// was set by no option.
char BuiltInWall[] = "CSTLRCK";
char BuiltInLower[] = "CSTLRCK";
char BuiltInUpper[] = "CSTLRCK";
char BuiltInFloor[] = "FLAT503";
char BuiltInCeiling[] = "FLAT504";
char BuiltInDoorFace[] = "DOORSTON";
char BuiltInDoorTrack[] = "CSTLRCK";
char BuiltInStairFace[] = "CSTLRCK";
char BuiltInStairSide[] = "CSTLRCK";

} // namespace

char *DefaultWallTexture = BuiltInWall;
char *DefaultLowerTexture = BuiltInLower;
char *DefaultUpperTexture = BuiltInUpper;
char *DefaultFloorTexture = BuiltInFloor;
char *DefaultCeilingTexture = BuiltInCeiling;
char *DefaultDoorFaceTexture = BuiltInDoorFace;
char *DefaultDoorTrackTexture = BuiltInDoorTrack;
char *DefaultStairFaceTexture = BuiltInStairFace;
char *DefaultStairSideTexture = BuiltInStairSide;
int16_t DefaultFloorHeight = 0;
int16_t DefaultCeilingHeight = 200;
int16_t DefaultStairHeight = 16;

void UseGameDefaultTextures()
{
    // Each default by its field of the game definitions.
    const struct {
        char *&value;
        char *builtin;
        const char *GameInfo::*field;
    } defaults[] = {
        {DefaultWallTexture, BuiltInWall, &GameInfo::wallTexture},
        {DefaultLowerTexture, BuiltInLower, &GameInfo::lowerTexture},
        {DefaultUpperTexture, BuiltInUpper, &GameInfo::upperTexture},
        {DefaultFloorTexture, BuiltInFloor, &GameInfo::floorTexture},
        {DefaultCeilingTexture, BuiltInCeiling, &GameInfo::ceilingTexture},
        {DefaultDoorFaceTexture, BuiltInDoorFace, &GameInfo::doorFaceTexture},
        {DefaultDoorTrackTexture, BuiltInDoorTrack, &GameInfo::doorTrackTexture},
        {DefaultStairFaceTexture, BuiltInStairFace, &GameInfo::stairFaceTexture},
        {DefaultStairSideTexture, BuiltInStairSide, &GameInfo::stairSideTexture},
    };
    for (const auto &d : defaults) {
        // Unset: the built-in value, or a game's (an earlier choice).
        bool unset = d.value == d.builtin;
        for (Game g : {GAME_HERETIC, GAME_DOOM, GAME_DOOM2})
            unset = unset || d.value == GetGameInfo(g).*d.field;
        if (unset)
            d.value = const_cast<char *>(GetGameInfo().*d.field);
    }
}
