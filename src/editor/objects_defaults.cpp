// The default textures of new objects: each the name an option or the
// preferences gave it, else the game's.
#include <cstdio>

#include "catalog/games.h"
#include "editor/objects.h"
#include "editor/session.h"

void UseGameDefaultTextures()
{
    // Each default by its field of the game definitions.
    const struct {
        char *name;
        const EditorPrefs::NamedBy &by;
        const char *GameInfo::*field;
    } defaults[] = {
        {Prefs.DefaultWallTexture, Prefs.WallTextureBy, &GameInfo::wallTexture},
        {Prefs.DefaultLowerTexture, Prefs.LowerTextureBy, &GameInfo::lowerTexture},
        {Prefs.DefaultUpperTexture, Prefs.UpperTextureBy, &GameInfo::upperTexture},
        {Prefs.DefaultFloorTexture, Prefs.FloorTextureBy, &GameInfo::floorTexture},
        {Prefs.DefaultCeilingTexture, Prefs.CeilingTextureBy, &GameInfo::ceilingTexture},
        {Prefs.DefaultDoorFaceTexture, Prefs.DoorFaceTextureBy, &GameInfo::doorFaceTexture},
        {Prefs.DefaultDoorTrackTexture, Prefs.DoorTrackTextureBy, &GameInfo::doorTrackTexture},
        {Prefs.DefaultStairFaceTexture, Prefs.StairFaceTextureBy, &GameInfo::stairFaceTexture},
        {Prefs.DefaultStairSideTexture, Prefs.StairSideTextureBy, &GameInfo::stairSideTexture},
    };
    for (const auto &d : defaults) {
        // A name chosen in the preferences is in place already.
        if (d.by.preferences)
            continue;
        // Texture names are 8 characters at most: a longer option is cut.
        std::snprintf(d.name, sizeof Prefs.DefaultWallTexture, "%.8s",
                      d.by.option ? d.by.option : GetGameInfo().*d.field);
    }
}
