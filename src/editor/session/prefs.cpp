// Preferences: the default textures and heights of new objects and of the
// constructors (each texture the name an option or the preferences gave it,
// else the game's), and the warning about defaults the WAD files do not have.

#include "editor/session/prefs.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "catalog/games.h"
#include "core/options.h"
#include "editor/ops/checker.h"
#include "editor/session/session.h"
#include "gfx/gfx.h"
#include "gfx/mouse.h"
#include "level/levels.h"
#include "platform/platform.h"
#include "textures/textures.h"
#include "ui/menus.h"

// Built once, on the first call: each entry's value and by point into the global Prefs, so writing
// through them changes Prefs itself. The lower and upper textures are not listed, so the warning
// and SetDefaultTexture never touch them.
const std::vector<DefaultTexture> &DefaultTextures()
{
    static const std::vector<DefaultTexture> defaults = {
        {"wall texture", "walltexture", Prefs.DefaultWallTexture, &Prefs.WallTextureBy, false},
        {"floor texture", "floortexture", Prefs.DefaultFloorTexture, &Prefs.FloorTextureBy, true},
        {"ceiling texture", "ceiltexture", Prefs.DefaultCeilingTexture, &Prefs.CeilingTextureBy, true},
        {"door face texture", "doorfacetexture", Prefs.DefaultDoorFaceTexture, &Prefs.DoorFaceTextureBy, false},
        {"door track texture", "doortracktexture", Prefs.DefaultDoorTrackTexture, &Prefs.DoorTrackTextureBy, false},
        {"step face texture", "stairfacetexture", Prefs.DefaultStairFaceTexture, &Prefs.StairFaceTextureBy, false},
        {"step side texture", "stairsidetexture", Prefs.DefaultStairSideTexture, &Prefs.StairSideTextureBy, false},
    };
    return defaults;
}

// Matches which by address, not by text: it must be one of the Prefs arrays listed in
// DefaultTextures, else nothing changes. Any array outside that list, such as DefaultLowerTexture,
// is ignored.
void SetDefaultTexture(char *which, const char *name)
{
    for (const DefaultTexture &d : DefaultTextures())
        if (d.value == which) {
            // Every listed array holds 9 bytes, so the wall texture's size fits each one; "%.8s"
            // keeps at most 8 characters plus the terminator.
            std::snprintf(d.value, sizeof Prefs.DefaultWallTexture, "%.8s", name);
            // Marks the name as chosen in the preferences, so a later UseGameDefaultTextures keeps
            // it instead of putting the option's or the game's name back.
            d.by->preferences = true;
        }
}

// Covers all nine defaults, lower and upper included, unlike the seven of DefaultTextures.
void UseGameDefaultTextures()
{
    // Each default by its field of the game definitions.
    const struct {
        char *name;
        const EditorPrefs::NamedBy &by;
        // A member pointer picks the matching name from whatever GetGameInfo returns at the time
        // of the call, so the game must be known before this runs.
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
    // Order of precedence for each default: the preferences' choice, then the option's value, then
    // the game's name. For example, an option "WALLTEXTURE2" becomes "WALLTEXT".
    for (const auto &d : defaults) {
        // A name chosen in the preferences is in place already.
        if (d.by.preferences)
            continue;
        // Texture names are 8 characters at most: a longer option is cut.
        std::snprintf(d.name, sizeof Prefs.DefaultWallTexture, "%.8s",
                      d.by.option ? d.by.option : GetGameInfo().*d.field);
    }
}

std::vector<DefaultTexture> MissingDefaultTextures()
{
    std::vector<DefaultTexture> missing;
    for (const DefaultTexture &d : DefaultTextures()) {
        // A list with no entries is skipped, so with no flats loaded no floor or ceiling default
        // is reported missing.
        const int16_t count = d.flat ? TexNames.NumFTexture : TexNames.NumWTexture;
        if (count > 0 && !IsTextureNameInList(d.value, d.flat ? TexNames.FTexture : TexNames.WTexture, count))
            missing.push_back(d);
    }
    return missing;
}

void WarnMissingDefaultTextures()
{
    static bool warned = false;
    // Nothing is checked until at least one list is loaded; a call before that does not use up the
    // single warning.
    if (warned || (TexNames.NumWTexture <= 0 && TexNames.NumFTexture <= 0))
        return;
    // Set before the check, so the check runs once per program run even when nothing turns out to
    // be missing.
    warned = true;
    const std::vector<DefaultTexture> missing = MissingDefaultTextures();
    if (missing.empty())
        return;

    std::vector<std::string> lines;
    char line[120];
    for (const DefaultTexture &d : missing) {
        std::snprintf(line, sizeof line, "  %-19s %-9.8s %s", d.what, d.value, d.option);
        lines.push_back(line);
    }
    // Reuses line, which still holds the last table row; it becomes the last tail line, naming the
    // configuration file, cut to 119 characters.
    std::snprintf(line, sizeof line, "above in the configuration file %s.", Opt.CfgFile);
    const std::string head = "These default textures are not in the WAD files:";
    const std::string columns = "  default             name      option";
    const std::string tail[] = {"New walls, floors, doors and stairs would get them.",
                                "Choose others with Preferences (F5), or set the options", line};
    // The same table goes to the log first, so it remains after the dialog closes.
    LogMessage(": %s\n", head.c_str());
    for (const std::string &l : lines)
        LogMessage("\t%s\n", l.c_str());

    size_t width = std::max(head.size(), columns.size());
    for (const std::string &l : lines)
        width = std::max(width, l.size());
    for (const std::string &l : tail)
        width = std::max(width, l.size());
    // Sized in characters at 8 pixels each plus a 10-pixel margin on both sides. For example, a
    // longest line of 60 characters gives a box 500 pixels wide.
    const int w = static_cast<int>(width) * 8 + 20;
    // Two table rows give 10*9+25 = 115. Text then runs down from y0+8: head, columns at +23, rows
    // from +33, tail from +38+10n, ending at +68+10n; the prompt sits at +80+10n, which is h-15.
    const int h = 10 * static_cast<int>(lines.size() + 7) + 25;
    // Centred on the screen, but clamped to 0 when the box is larger than the screen.
    const int x0 = std::max(0, (Scr.ScrMaxX - w) / 2), y0 = std::max(0, (Scr.ScrMaxY - h) / 2);
    if (Scr.UseMouse)
        HideMousePointer();
    DrawScreenBox3D(x0, y0, x0 + w, y0 + h);
    int y = y0 + 8;
    SetColor(WHITE);
    DrawScreenText(x0 + 10, y, "%s", head.c_str());
    y += 15;
    SetColor(DARKGRAY);
    DrawScreenText(x0 + 10, y, "%s", columns.c_str());
    y += 10;
    SetColor(BLACK);
    for (const std::string &l : lines) {
        DrawScreenText(x0 + 10, y, "%s", l.c_str());
        y += 10;
    }
    y += 5;
    SetColor(WHITE);
    for (const std::string &l : tail) {
        DrawScreenText(x0 + 10, y, "%s", l.c_str());
        y += 10;
    }
    SetColor(YELLOW);
    DrawScreenText(x0 + 10, y0 + h - 15, "Press any key to continue...");
    // Blocks until a key is pressed; the box is not erased here.
    plat::ReadKey();
    if (Scr.UseMouse)
        ShowMousePointer();
}

void Preferences(int16_t x0, int16_t y0)
{
    // A negative coordinate centres the 419x128 menu on that axis.
    if (x0 < 0)
        x0 = static_cast<int16_t>((Scr.ScrMaxX - 419) / 2);
    if (y0 < 0)
        y0 = static_cast<int16_t>((Scr.ScrMaxY - 128) / 2);
    char items[10][80];
    std::snprintf(items[0], 80, "Change default wall texture       (Current: %.8s)", Prefs.DefaultWallTexture);
    std::snprintf(items[1], 80, "Change default floor texture      (Current: %.8s)", Prefs.DefaultFloorTexture);
    std::snprintf(items[2], 80, "Change default ceiling texture    (Current: %.8s)", Prefs.DefaultCeilingTexture);
    std::snprintf(items[3], 80, "Change default door texture       (Current: %.8s)", Prefs.DefaultDoorFaceTexture);
    std::snprintf(items[4], 80, "Change default door track texture (Current: %.8s)", Prefs.DefaultDoorTrackTexture);
    std::snprintf(items[5], 80, "Change default step face texture  (Current: %.8s)", Prefs.DefaultStairFaceTexture);
    std::snprintf(items[6], 80, "Change default step side textrue  (Current: %.8s)", Prefs.DefaultStairSideTexture);
    std::snprintf(items[7], 80, "Change default floor height       (Current: %d)", Prefs.DefaultFloorHeight);
    std::snprintf(items[8], 80, "Change default ceiling height     (Current: %d)", Prefs.DefaultCeilingHeight);
    std::snprintf(items[9], 80, "Change default step height        (Current: %d)", Prefs.DefaultStairHeight);
    const char *menu[10];
    for (int k = 0; k < 10; k++)
        menu[k] = items[k];
    // The returned item number is 1-based; any value outside 1..10 leaves every preference as it
    // was.
    const int16_t item = DisplayMenuArray(x0, y0, "Preferences", 10, nullptr, menu, nullptr);

    // The texture items: the prompt, the list, and the default they set.
    struct Choice {
        const char *prompt;
        bool flat;
        char *value;
    };
    // Listed in the order of menu items 1 to 7, so choices[item-1] matches the item picked.
    const Choice choices[7] = {
        {"Choose a wall texture", false, Prefs.DefaultWallTexture},  {"Choose a floor texture", true, Prefs.DefaultFloorTexture},
        {"Choose a ceiling texture", true, Prefs.DefaultCeilingTexture},
        {"Choose a door texture", false, Prefs.DefaultDoorFaceTexture},
        {"Choose track texture", false, Prefs.DefaultDoorTrackTexture},
        {"Choose a step texture", false, Prefs.DefaultStairFaceTexture},
        {"Choose a side texture", false, Prefs.DefaultStairSideTexture},
    };
    if (item >= 1 && item <= 7) {
        const Choice &c = choices[item - 1];
        char name[9];
        // The chooser edits a copy, so the default stays as it was until SetDefaultTexture stores
        // the result.
        std::snprintf(name, sizeof name, "%.8s", c.value);
        if (c.flat)
            ChooseFloorTexture(x0 + 42, y0 + 34, c.prompt, TexNames.NumFTexture, TexNames.FTexture, name);
        else
            ChooseWallTexture(x0 + 42, y0 + 34, c.prompt, TexNames.NumWTexture, TexNames.WTexture, name);
        // An empty name means nothing was chosen, and the default stays as it was.
        if (name[0])
            SetDefaultTexture(c.value, name);
    } else if (item == 8) {
        // Floor and ceiling heights are limited to -512..511, and the step height to 1..20.
        Prefs.DefaultFloorHeight = InputIntegerValue(static_cast<int16_t>(x0 + 42), static_cast<int16_t>(y0 + 64), -512, 511,
                                               Prefs.DefaultFloorHeight);
    } else if (item == 9) {
        Prefs.DefaultCeilingHeight = InputIntegerValue(static_cast<int16_t>(x0 + 42), static_cast<int16_t>(y0 + 74), -512,
                                                 511, Prefs.DefaultCeilingHeight);
    } else if (item == 10) {
        Prefs.DefaultStairHeight = InputIntegerValue(static_cast<int16_t>(x0 + 42), static_cast<int16_t>(y0 + 74), 1, 20,
                                               Prefs.DefaultStairHeight);
    }
}
