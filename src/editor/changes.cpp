// The one door of level changes.
#include "editor/changes.h"

#include <cstdarg>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "editor/editor.h"
#include "editor/selection.h"

namespace {

// Set by BeginLevelChange and cleared by EndLevelChange; a Begin while it is still set ends the
// earlier change first, so each change gets its own DropVanishedObjects pass.
bool open = false;
// Filled by vsnprintf, which cuts longer text to 79 characters and always ends it with a NUL;
// cleared at each Begin, kept after End.
char label[80] = "";

} // namespace

void BeginLevelChange()
{
    if (open)
        EndLevelChange();
    open = true;
    label[0] = '\0';
}

void SetChangeLabel(const char *fmt, ...)
{
    va_list args;
    va_start(args, fmt);
    std::vsnprintf(label, sizeof label, fmt, args);
    va_end(args);
}

void EndLevelChange()
{
    if (!open)
        return;
    open = false;
    DropVanishedObjects();
}

Bool LevelChangeOpen() { return open ? 1 : 0; }

const char *LevelChangeLabel() { return label; }

void DropVanishedObjects()
{
    // -1 when the mode has no objects: seen is then empty and every entry of the selection is
    // dropped.
    const int16_t max = GetMaxObjectNum(EditMode);
    // Out-of-range entries, and a number listed twice, go; the rest keep
    // their order.
    std::vector<char> seen(static_cast<std::size_t>(max + 1 > 0 ? max + 1 : 0), 0);
    bool sound = true;
    // The first pass only checks, so a selection that is already sound is not rebuilt; for 3, 7, 3
    // it stops at the second 3, and keep then holds 3, 7.
    for (SelPtr cur = Selected; cur && sound; cur = cur->next) {
        sound = cur->objnum >= 0 && cur->objnum <= max && !seen[static_cast<std::size_t>(cur->objnum)];
        if (sound)
            seen[static_cast<std::size_t>(cur->objnum)] = 1;
    }
    if (!sound) {
        std::vector<int16_t> keep;
        std::fill(seen.begin(), seen.end(), 0);
        for (SelPtr cur = Selected; cur; cur = cur->next)
            if (cur->objnum >= 0 && cur->objnum <= max && !seen[static_cast<std::size_t>(cur->objnum)]) {
                seen[static_cast<std::size_t>(cur->objnum)] = 1;
                keep.push_back(cur->objnum);
            }
        ForgetSelection(&Selected);
        for (auto n = keep.rbegin(); n != keep.rend(); ++n)
            SelectObject(&Selected, *n);
    }
    // Only numbers above max are reset; a value already below zero stays as it is.
    if (Edit.CurObject > max)
        Edit.CurObject = -1;
    if (Edit.OldObject > max)
        Edit.OldObject = -1;
    if (Edit.WaitObject > max)
        Edit.WaitObject = -1;
}
