// The editor's save: the rebuild question, the progress panel with its
// meter, the notices about limits of the game and about a file that could
// not be written, and opening the saved file as a patch.  The file itself is
// written by WriteLevelFile.

#include "editor/edit/save_level.h"

#include <string>
#include <vector>

#include <sys/stat.h>

#include "core/options.h"
#include "editor/edit/edit_wadname.h"
#include "editor/session/changes.h"
#include "editor/session/session.h"
#include "editor/view/mapview.h"
#include "gfx/gfx.h"
#include "gfx/mouse.h"
#include "level/swapmem.h"
#include "platform/platform.h"
#include "save/save.h"
#include "ui/menus.h"


namespace {

uint32_t LastPresent = 0;

// Shows the framebuffer now and then while the save runs (it does not look
// for input, which is when the screen is normally brought up to date).
void PresentSometimes(bool force)
{
    const uint32_t now = plat::Millis();
    if (force || now - LastPresent >= 50) {
        plat::ScreenPresent();
        LastPresent = now;
    }
}

void DrawMeter(double fraction, bool frame)
{
    if (Scr.UseMouse)
        HideMousePointer();
    if (frame)
        DrawScreenBoxHollow(Ses().nbx0 + 5, Ses().nby1 - 25, Ses().nbx1 - 5, Ses().nby1 - 10);
    DrawScreenMeter(Ses().nbx0 + 5, Ses().nby1 - 25, Ses().nbx1 - 5, Ses().nby1 - 10, static_cast<float>(fraction));
    if (Scr.UseMouse)
        ShowMousePointer();
    PresentSometimes(frame);
}

void PanelPhase(const char *title, int color)
{
    if (Scr.UseMouse)
        HideMousePointer();
    SetColor(color);
    DrawScreenText(-1, -1, "%s", title);
    if (Scr.UseMouse)
        ShowMousePointer();
    PresentSometimes(true);
}

void PanelMeter(double fraction)
{
    DrawMeter(fraction, fraction <= 0.0);
}

void BuilderMeter(double fraction)
{
    DrawMeter(fraction, false);
}

void OpenProgressPanel()
{
    const int x0 = Scr.ScrMaxX / 16, x1 = Scr.ScrMaxX - x0, y0 = Scr.ScrMaxY / 4, y1 = Scr.ScrMaxY - y0;
    if (Scr.UseMouse)
        HideMousePointer();
    // The rebuild question's box is wider than the panel: clear it away.
    ClearScreen();
    DrawScreenBox3D(x0, y0, x1, y1);
    BoxScreenText(x0 + 10, y0 + 10, x1 - 10, y0 + 22, BLUE, WHITE, "ZOVEK node builder");
    BoxScreenText(x0 + 10, y0 + 23, x1 - 10, y0 + 35, BLUE, WHITE, "Version " ZOVEK_VERSION);
    SetColor(WHITE);
    CenterScreenText(x0 + 5, x1 - 5, y0 + 40, "Builds the SEGS, SSECTORS and NODES of the level");
    CenterScreenText(x0 + 5, x1 - 5, y0 + 50, "by binary space partitioning, then its REJECT");
    CenterScreenText(x0 + 5, x1 - 5, y0 + 60, "and BLOCKMAP.  Large levels take a few seconds.");
    CenterScreenText(x0 + 5, x1 - 5, y0 + 70, "The split factor is %d.", Opt.SplitFactor);
    SetColor(YELLOW);
    CenterScreenText(x0 + 5, x1 - 5, y0 + 85, "Please wait...");
    DrawScreenBoxHollow(x0 + 5, y1 - 25, x1 - 5, y1 - 10);
    DrawScreenMeter(x0 + 5, y1 - 25, x1 - 5, y1 - 10, 0.0f);
    SetColor(BLUE);
    DrawScreenText(x0 + 10, y0 + 120, "Maping out SSEGS......");
    if (Scr.UseMouse)
        ShowMousePointer();
    Ses().nbx0 = static_cast<int16_t>(x0);
    Ses().nby0 = static_cast<int16_t>(y0);
    Ses().nbx1 = static_cast<int16_t>(x1);
    Ses().nby1 = static_cast<int16_t>(y1);
    PresentSometimes(true);
}

} // namespace

std::string ShortLimits(uint16_t limits)
{
    static const struct {
        uint16_t bit;
        const char *words;
    } names[] = {
        {LIMIT_SEGS, "over 32768 segs"},
        {LIMIT_SSECTORS, "over 32768 subsectors"},
        {LIMIT_NODES, "over 32768 nodes"},
        {LIMIT_BLOCKMAP, "BLOCKMAP too large"},
        {LIMIT_BLOCKMAP_AREA, "map too wide for a BLOCKMAP"},
        {LIMIT_VERTEXES, "split points pass 32767 Vertices"},
        {LIMIT_BUILDER, "no partition possible"},
        {LIMIT_NO_LINEDEFS, "no LineDef with a first SideDef"},
    };
    std::string text;
    for (const auto &n : names)
        if (limits & n.bit)
            text += (text.empty() ? "" : ", ") + std::string(n.words);
    return text;
}

namespace {

// The saved file's name as the WAD list keeps it (for the program's life).
char *KeptName(const char *name)
{
    static std::vector<std::vector<char>> names;
    const std::string s = name;
    names.emplace_back(s.begin(), s.end());
    names.back().push_back('\0');
    return names.back().data();
}

std::string BaseName(const std::string &path)
{
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

} // namespace

Bool SaveLevelData(const char *outfile)
{
    DisplayMessage(-1, -1, "Saving data to \"%s\"...", outfile);
    LogMessage(": Saving data to \"%s\"...\n", outfile);
    const bool screen = plat::ScreenIsOpen();

    // Copies of the old VERTEXES and BSP lumps would not fit LineDefs whose
    // Vertices the loader renumbered, and a level without BSP data (a rescue
    // file) would not be playable: such a level counts as changed.
    Bool geometry = LevelGeometryModified();
    if (!geometry && LevelVertexesRenumbered(Lv())) {
        LogMessage(": Vertices were renumbered when the level was read; rebuilding.\n");
        geometry = 1;
    }
    if (!geometry && LevelLacksNodes(Lv())) {
        LogMessage(": The level has no BSP data; rebuilding.\n");
        geometry = 1;
    }
    Bool rebuild = 0;
    if (geometry)
        rebuild = Opt.Expert || Confirm(-1, 270, "Do you want to rebuild the NODES, SEGS, SSECTORS, REJECT and BLOCKMAP?",
                                    "WARNING: You won't be able to use your level if you don't do this...");
    SaveOptions options;
    options.geometryChanged = geometry != 0;
    if (rebuild && screen) {
        OpenProgressPanel();
        options.progress.phase = PanelPhase;
        options.progress.meter = PanelMeter;
        options.progress.nodes = BuilderMeter;
    }
    // A file at the name is kept as the backup (or revision): the open patch
    // the level came from, as well as a file this program never opened.
    std::string backup, keptas;
    struct stat st;
    const bool replaces = stat(outfile, &st) == 0 && S_ISREG(st.st_mode);
    const bool wasopen = replaces && FindOpenWadFile(outfile) != nullptr;
    if (replaces)
        backup = BackupFileName(outfile);
    SaveReport report;
    // A new level has no BSP data to copy: until its first save, the lumps
    // Level names are those of the level it replaces.
    const Bool written = WriteLevelFile(Lv(), outfile, rebuild, &report, Ses().Edit.NewLevel ? 0 : 1,
                                        replaces ? backup.c_str() : nullptr, &keptas, options);
    if (!written) {
        // The level stays in memory, changed, for another try.
        LogMessage("\nError: %s\n\n", report.error);
        Beep();
        if (screen)
            Notify(-1, -1, report.error, "The level was not saved.");
        else
            plat::ConsolePrintf("Error: %s.  The level was not saved.\n", report.error);
        return 0;
    }

    if (!keptas.empty() && keptas != backup) {
        // Saved; the earlier file stays whole under a temporary name.
        LogMessage("\nError: %s\n\n", report.error);
        Beep();
        if (screen)
            Notify(-1, -1, "Saved, but the earlier file could not become the backup; it is now:",
                   BaseName(keptas).c_str());
        else
            plat::ConsolePrintf("Warning: %s.  The earlier file is now \"%s\".\n", report.error, keptas.c_str());
    } else if (!keptas.empty() && !wasopen) {
        // The file was not the level's: say where it went.
        ShowStatusMessage("Old %s kept as %s", BaseName(outfile).c_str(), BaseName(keptas).c_str());
        if (!screen)
            plat::ConsolePrintf("The earlier \"%s\" is kept as \"%s\".\n", outfile, keptas.c_str());
    }

    // The file's nodes fit the level unless they were needed and not built.
    const Bool nodesStale = geometry && !(rebuild && report.limits == 0);
    if (report.limits) {
        LogMessage("\nError: %s\n\n", report.message);
        Beep();
        if (screen)
            Notify(-1, -1, "Saved, but the game cannot use this level:", ShortLimits(report.limits).c_str());
        else
            plat::ConsolePrintf("Warning: %s\n", report.message);
    }
    std::string error;
    if (OpenPatchWad(KeptName(outfile), &error, 1)) {
        // Level's lumps are now the saved file's.
        Ses().Edit.NewLevel = 0;
    } else {
        Beep();
        if (screen)
            Notify(-1, -1, "The level was saved, but the file cannot be read back:", error.c_str());
        else
            plat::ConsolePrintf("Warning: the level was saved, but the file cannot be read back: %s\n",
                                error.c_str());
    }
    CloseUnusedWadFiles();
    LevelSaved(nodesStale);
    return 1;
}
