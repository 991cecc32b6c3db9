// Default textures and heights for new objects (set by the options table and
// the preferences; where the options leave them, the game's own).
#include "editor/objects.h"
#include "editor/session.h"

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

EditorPrefs::EditorPrefs()
    : DefaultWallTexture(BuiltInWall), DefaultLowerTexture(BuiltInLower), DefaultUpperTexture(BuiltInUpper),
      DefaultFloorTexture(BuiltInFloor), DefaultCeilingTexture(BuiltInCeiling),
      DefaultDoorFaceTexture(BuiltInDoorFace), DefaultDoorTrackTexture(BuiltInDoorTrack),
      DefaultStairFaceTexture(BuiltInStairFace), DefaultStairSideTexture(BuiltInStairSide)
{
}

void UseGameDefaultTextures()
{
    // Each default by its field of the game definitions.
    const struct {
        char *&value;
        char *builtin;
        const char *GameInfo::*field;
    } defaults[] = {
        {Prefs.DefaultWallTexture, BuiltInWall, &GameInfo::wallTexture},
        {Prefs.DefaultLowerTexture, BuiltInLower, &GameInfo::lowerTexture},
        {Prefs.DefaultUpperTexture, BuiltInUpper, &GameInfo::upperTexture},
        {Prefs.DefaultFloorTexture, BuiltInFloor, &GameInfo::floorTexture},
        {Prefs.DefaultCeilingTexture, BuiltInCeiling, &GameInfo::ceilingTexture},
        {Prefs.DefaultDoorFaceTexture, BuiltInDoorFace, &GameInfo::doorFaceTexture},
        {Prefs.DefaultDoorTrackTexture, BuiltInDoorTrack, &GameInfo::doorTrackTexture},
        {Prefs.DefaultStairFaceTexture, BuiltInStairFace, &GameInfo::stairFaceTexture},
        {Prefs.DefaultStairSideTexture, BuiltInStairSide, &GameInfo::stairSideTexture},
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
