// How the editor reads a level: with its banner on the screen (the level
// store itself draws nothing).
#include "editor/edit/read_level.h"

#include "editor/session/session.h"
#include "level/game.h"
#include "level/levels.h"
#include "ui/menus.h"

bool ReadLevelForEditing(int16_t episode, int16_t mission, std::string *error)
{
    DisplayMessage(-1, -1, "Reading data for level %s...", LevelMarkerName(episode, mission).c_str());
    return TryReadLevelData(Lv(), episode, mission, error);
}
