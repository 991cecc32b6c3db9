// One level edit, from the choice of the level to the return to the shell,
// and the level chooser.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "editor/autosave.h"
#include "editor/edit.h"
#include "editor/editor.h"
#include "editor/misc.h"
#include "editor/mapview.h"
#include "gfx/gfx.h"
#include "gfx/mouse.h"
#include "level/levels.h"
#include "platform/platform.h"
#include "ui/menus.h"
#include "wad/wads.h"

namespace {

bool LevelExists(int16_t episode, int16_t mission)
{
    char name[16];
    std::snprintf(name, sizeof name, "E%dM%d", episode, mission);
    return FindMasterDir(MasterDir, name) != nullptr;
}

} // namespace

void SelectLevel(int16_t *episode, int16_t *mission)
{
    ResetMouseLimits();
    ShowMousePointer();
    // The level markers, each name copied with its end (an 8-character
    // name has none in the directory), sorted and once each for the list.
    std::vector<std::string> markers;
    for (MDirPtr m = MasterDir; m; m = m->next)
        if (m->dir.size == 0 && m->dir.name[0] == 'E' && m->dir.name[2] == 'M')
            markers.emplace_back(m->dir.name, strnlen(m->dir.name, 8));
    std::sort(markers.begin(), markers.end());
    markers.erase(std::unique(markers.begin(), markers.end()), markers.end());
    std::vector<const char *> names;
    for (const std::string &s : markers)
        names.push_back(s.c_str());

    if (*episode < 1)
        *episode = 1;
    if (*mission < 1)
        *mission = 1;
    char name[16] = "";
    std::snprintf(name, sizeof name, "E%dM%d", *episode, *mission);
    InputNameFromList(-1, -1, "Select a MAP:", static_cast<int16_t>(std::min<std::size_t>(names.size(), 32767)),
                      names.data(), name);

    // Only a level's own name counts; anything else is a cancel.
    int e = 0, m = 0;
    char check[16];
    if (name[0] && std::sscanf(name, "E%dM%d", &e, &m) == 2 && e >= 1 && e <= 9 && m >= 1 && m <= 9 &&
        std::snprintf(check, sizeof check, "E%dM%d", e, m) > 0 && std::strcmp(check, name) == 0 &&
        LevelExists(static_cast<int16_t>(e), static_cast<int16_t>(m))) {
        *episode = static_cast<int16_t>(e);
        *mission = static_cast<int16_t>(m);
    } else {
        *episode = 0;
        *mission = 0;
    }
}

void EditLevel(int16_t episode, int16_t mission, Bool newlevel)
{
    ResetEditState();
    // A level the WAD files do not have: said on the console, nothing opened.
    if (mission > 0 && !LevelExists(episode, mission)) {
        plat::ConsolePrintf("[Level E%dM%d is not in the open WAD files.]\n\r", episode, mission);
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
            plat::ConsolePrintf("[Level E%dM%d cannot be edited: %s.]\n\r", episode, mission, refused.c_str());
            return;
        }
        if (newlevel) {
            ForgetLevelData();
            MapMinX = MapMinY = -4000;
            MapMaxX = MapMaxY = 4000;
            Edit.NewLevel = 1;
        }
        // Once per run: which default textures of new objects the WAD lacks.
        WarnMissingDefaultTextures();
        OfferRecovery();
        LogMessage(": Editing E%dM%d...\n", episode, mission);
        StartAutosave();
        EditorLoop(episode, mission);
        EndAutosave();
        LogMessage(": Finished editing E%dM%d...\n", episode, mission);
        TermGfx();
        ForgetLevelData();
        Level = nullptr;
    } else {
        TermGfx();
    }
    ClearPointerShadeArea();
    ForgetWTextureNames();
    ForgetFTextureNames();
}
