// The texture, flat and sprite choosers: the list dialog with a preview
// pane drawn by the picture renderers.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "gfx/gfx.h"
#include "gfx/mouse.h"
#include "core/memory.h"
#include "core/core.h"
#include "textures/textures.h"
#include "ui/menus.h"
#include "wad/wads.h"

namespace {

// The frame every chooser shares: the list dialog in the 256-colour mode,
// with the pointer hidden around the mode switches.
void RunChooser(int16_t x0, const char *prompt, int16_t listsize, const char *const *list, int16_t listdisp,
                char *name, int16_t width, int16_t height, NameHookFunc hook)
{
    if (Scr.UseMouse)
        HideMousePointer();
    SwitchToVGA256();
    InputNameFromListWithFunc(x0, -1, prompt, listsize, list, listdisp, name, width, height, hook);
    SwitchToVGA16();
    if (Scr.UseMouse)
        ShowMousePointer();
}

} // namespace

void ChooseFloorTexture(int16_t, int16_t, const char *prompt, int16_t listsize, const char *const *list,
                        char *name)
{
    RunChooser(-1, prompt, listsize, list, 5, name, 64, 64, DisplayFloorTexture);
}

void ChooseWallTexture(int16_t, int16_t, const char *prompt, int16_t listsize, const char *const *list,
                       char *name)
{
    RunChooser(0, prompt, listsize, list, 11, name, 256, 128, DisplayWallTexture);
}

int SortSprites(const void *a, const void *b)
{
    return std::strcmp(*static_cast<const char *const *>(a), *static_cast<const char *const *>(b));
}

void ChooseSprite(int16_t, int16_t, const char *prompt, const char *sname)
{
    // The entries between S_START and the first S_END (or the directory's end).
    MDirPtr start = FindMasterDir(MasterDir, "S_START");
    long n = 0;
    if (start != nullptr)
        for (MDirPtr m = start->next; m != nullptr && std::strncmp(m->dir.name, "S_END", 8) != 0; m = m->next)
            n++;
    // The list dialog counts in 16 bits.
    n = std::min<long>(n, INT16_MAX);
    if (n == 0) {
        Beep();
        Notify(-1, -1, "There are no sprites in the WAD files", nullptr);
        return;
    }

    char **names = static_cast<char **>(GetMemory(static_cast<std::size_t>(n) * sizeof(char *)));
    MDirPtr m = start->next;
    for (long i = 0; i < n; i++, m = m->next) {
        names[i] = static_cast<char *>(GetMemory(9));
        std::memcpy(names[i], m->dir.name, 8);
        names[i][8] = '\0';
    }
    std::qsort(names, static_cast<std::size_t>(n), sizeof(char *), SortSprites);

    char name[9] = {};
    if (sname != nullptr)
        std::strncpy(name, sname, 8);
    else
        std::strcpy(name, names[0]);
    RunChooser(0, prompt, static_cast<int16_t>(n), names, 11, name, 256, 128, DisplayPic);

    for (long i = 0; i < n; i++)
        FreeMemory(names[i]);
    FreeMemory(names);
}
