// One level edit, from the choice of the level to the return to the shell,
// and the level chooser.
#include "editor/edit/edit_level.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "editor/edit/loop.h"
#include "editor/edit/read_level.h"
#include "editor/session/autosave.h"
#include "editor/session/prefs.h"
#include "editor/session/session.h"
#include "editor/view/mapview.h"
#include "gfx/gfx.h"
#include "gfx/mouse.h"
#include "level/game.h"
#include "level/levels.h"
#include "platform/platform.h"
#include "ui/menus.h"
#include "wad/wads.h"

namespace {

bool LevelExists(int16_t episode, int16_t mission)
{
    return FindMasterDir(MasterDir, LevelMarkerName(episode, mission).c_str()) != nullptr;
}

} // namespace

void SelectLevel(int16_t *episode, int16_t *mission)
{
    ResetMouseLimits();
    ShowMousePointer();
    // The level markers (ExMy, and MAPxx of Doom II), each name copied with
    // its end (an 8-character name has none in the directory), sorted and
    // once each for the list.
    std::vector<std::string> markers;
    int16_t e = 0, m = 0;
    for (MDirPtr d = MasterDir; d; d = d->next)
        if (d->dir.size == 0 && ((d->dir.name[0] == 'E' && d->dir.name[2] == 'M') ||
                                 (ParseLevelName(d->dir.name, &e, &m) && e == 0)))
            markers.emplace_back(d->dir.name, strnlen(d->dir.name, 8));
    std::sort(markers.begin(), markers.end());
    markers.erase(std::unique(markers.begin(), markers.end()), markers.end());
    std::vector<const char *> names;
    for (const std::string &s : markers)
        names.push_back(s.c_str());

    // Preselected: the level given, raised to at least the first one (MAP01
    // on Doom II, or when a MAPxx level is given).
    if (*episode < 1 && (GameUsesMapNumbers() || *mission > 0)) {
        *episode = 0;
    } else if (*episode < 1) {
        *episode = 1;
    }
    if (*mission < 1)
        *mission = 1;
    char name[16] = "";
    std::snprintf(name, sizeof name, "%s", LevelMarkerName(*episode, *mission).c_str());
    InputNameFromList(-1, -1, "Select a MAP:", static_cast<int16_t>(std::min<std::size_t>(names.size(), 32767)),
                      names.data(), name);

    // Only a level's own name counts; anything else is a cancel.
    if (name[0] && ParseLevelName(name, &e, &m) && LevelMarkerName(e, m) == name && LevelExists(e, m)) {
        *episode = e;
        *mission = m;
    } else {
        *episode = 0;
        *mission = 0;
    }
}

void EditLevel(int16_t episode, int16_t mission, Bool newlevel)
{
    // The session and the level of this edit, lent to the editor's code
    // until it ends; a fatal error meanwhile rescues the level's unsaved
    // changes.
    EditSession session;
    Level level;
    SessionScope editing(session);
    EditedLevel edited(level);
    ResetEditState();
    // A level the WAD files do not have: said on the console, nothing opened.
    if (mission > 0 && !LevelExists(episode, mission)) {
        plat::ConsolePrintf("[Level %s is not in the open WAD files.]\n\r",
                            LevelMarkerName(episode, mission).c_str());
        return;
    }
    ReadWTextureNames();
    ReadFTextureNames();
    InitGfx();
    SetMapViewArea();
    CheckMouseDriver();
    if (mission < 1)
        SelectLevel(&episode, &mission);
    std::string refused;
    if (mission > 0) {
        ClearScreen();
        if (!ReadLevelForEditing(episode, mission, &refused)) {
            // A damaged level is refused, not the end of the program: back to
            // the shell, with the loader's message on the console.
            TermGfx();
            ClearPointerShadeArea();
            ForgetWTextureNames();
            ForgetFTextureNames();
            Beep();
            plat::ConsolePrintf("[Level %s cannot be edited: %s.]\n\r", LevelMarkerName(episode, mission).c_str(),
                                refused.c_str());
            return;
        }
        if (newlevel) {
            Lv().Forget();
            Lv().MapMinX = Lv().MapMinY = -4000;
            Lv().MapMaxX = Lv().MapMaxY = 4000;
            Ses().Edit.NewLevel = 1;
        }
        // Once per run: which default textures of new objects the WAD lacks.
        WarnMissingDefaultTextures();
        OfferRecovery();
        LogMessage(": Editing %s...\n", LevelMarkerName(episode, mission).c_str());
        StartAutosave();
        EditorLoop(episode, mission);
        EndAutosave();
        LogMessage(": Finished editing %s...\n", LevelMarkerName(episode, mission).c_str());
        TermGfx();
    } else {
        TermGfx();
    }
    ClearPointerShadeArea();
    ForgetWTextureNames();
    ForgetFTextureNames();
}
