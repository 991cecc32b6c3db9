// Saving from the editor: F2 into a file the user names, and Save As, which
// saves the level under another level's name.
#include <cstdio>
#include <cstring>

#include "core/memory.h"
#include "editor/edit/edit_level.h"
#include "editor/edit/edit_wadname.h"
#include "editor/edit/save_level.h"
#include "editor/input/commands.h"
#include "editor/session/session.h"
#include "level/game.h"
#include "level/levels.h"
#include "ui/menus.h"
#include "wad/wads.h"

namespace {

// The saved file is what the status line names from now on.
void SavedTo(EditSession &s, const char *name)
{
    std::snprintf(s.WorkFilename, sizeof s.WorkFilename, "%s", name);
}

Bool SaveTo(EditSession &s, char *name)
{
    const Bool saved = SaveLevelData(name);
    if (saved)
        SavedTo(s, name);
    FreeMemory(name);
    return saved;
}

// True when the marker is followed by the ten lumps of a level.
bool WholeLevel(MDirPtr marker)
{
    MDirPtr m = marker;
    for (int i = 0; i < 10; i++) {
        m = m ? m->next : nullptr;
        if (!m || std::strncmp(m->dir.name, LevelLumpNames[i], 8) != 0)
            return false;
    }
    return true;
}

} // namespace

// Save As ExMy: the level chosen first (starting at this one), then the
// file.  Choosing no level saves nothing, and nothing was moved aside.
void SaveAsCommand(EditSession &s)
{
    int16_t e = s.Edit.episode, m = s.Edit.mission;
    SelectLevel(&e, &m);
    if (m < 1)
        return;
    MDirPtr target = s.level->Marker;
    if (e != s.Edit.episode || m != s.Edit.mission) {
        target = FindMasterDir(MasterDir, LevelMarkerName(e, m).c_str());
        if (!target || !s.level->Marker || !WholeLevel(target) || !WholeLevel(s.level->Marker)) {
            Beep();
            Notify(-1, -1, "Cannot save the level as another one:",
                   "its directory entries are not those of a whole level.");
            return;
        }
    }
    char *name = GetWadFileName(s.Edit.episode, s.Edit.mission);
    if (!name)
        return;
    if (target == s.level->Marker) {
        SaveTo(s, name);
        return;
    }
    // The chosen level's entries take the current level's data, so the save
    // copies what it does not rebuild from there, under the chosen level's
    // name.  A save that fails gives them back their own: the master
    // directory still has the chosen level, and the edit goes on with this
    // one.
    struct Entry {
        WadPtr wadfile;
        Directory dir;
    } before[11];
    MDirPtr to = target, from = s.level->Marker;
    for (int i = 0; i < 11; i++, to = to->next, from = from->next) {
        before[i] = {to->wadfile, to->dir};
        to->wadfile = from->wadfile;
        if (i > 0)
            to->dir = from->dir;
    }
    MDirPtr const current = s.level->Marker;
    const int16_t episode = s.Edit.episode, mission = s.Edit.mission;
    s.level->Marker = target;
    s.Edit.episode = e;
    s.Edit.mission = m;
    if (SaveTo(s, name))
        return;
    to = target;
    for (int i = 0; i < 11; i++, to = to->next) {
        to->wadfile = before[i].wadfile;
        to->dir = before[i].dir;
    }
    s.level->Marker = current;
    s.Edit.episode = episode;
    s.Edit.mission = mission;
}

Bool SaveCommand(EditSession &s)
{
    char *name = GetWadFileName(s.Edit.episode, s.Edit.mission);
    return name ? SaveTo(s, name) : 0;
}
