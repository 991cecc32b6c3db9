// The level checker on the screen: its menu, the statistics box, and the
// fault dialog that shows the faults the cores find one after another.

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "editor/dialogs/ask.h"
#include "editor/ops/checker.h"
#include "editor/session/session.h"
#include "editor/view/mapview.h"
#include "gfx/gfx.h"
#include "level/levels.h"
#include "level/swapmem.h"
#include "platform/platform.h"
#include "ui/menus.h"
#include "ui/ui_common.h"

namespace {

using namespace ui;

// A null prompt counts as length 0 when sizing the box.
int Len(const char *s)
{
    return s ? static_cast<int>(std::strlen(s)) : 0;
}

// Shows the faults one by one; at a fatal one, or when the user asks to see
// the object, the map goes to it and the check stops (true).
bool ReportFaults(const std::vector<CheckFault> &faults)
{
    for (const CheckFault &f : faults) {
        // Each fault gets its own box; for a non-fatal one, only Esc leads to the object.
        const Bool esc = CheckFailed(-1, -1, f.line1.c_str(), f.line2.empty() ? nullptr : f.line2.c_str(), f.fatal);
        // The loop ends at the first fault that is fatal or answered with Esc, so the faults after
        // it are not shown.
        if (f.fatal || esc) {
            GoToObject(f.objtype, f.objnum);
            return true;
        }
    }
    return false;
}

// The first fault that would make the program read outside the level's
// arrays, shown before anything else is checked; true when there is one.
bool StopAtReferenceFault()
{
    const std::vector<CheckFault> faults = ReferenceFaults(Lv());
    if (faults.empty())
        return false;
    // Only the front fault is shown, and its answer is not used: the check stops here whether or
    // not the user pressed Esc.
    ReportFaults({faults.front()});
    return true;
}

} // namespace

void CheckLevel(int16_t x0, int16_t y0)
{
    // The title appears only when x0 is -1; choices count from 1 in the order listed, and any
    // other value does nothing.
    const int16_t choice =
        DisplayMenu(x0, y0, x0 == -1 ? "Check level consistency" : nullptr, "Number of objects",
                    "Check if all Sectors are closed", "Check all cross-references", "Check for missing textures",
                    "Check texture names", static_cast<const char *>(nullptr));
    switch (choice) {
    case 1: Statistics(-1, -1); break;
    case 2: CheckSectors(); break;
    case 3: CheckCrossReferences(); break;
    case 4: CheckTextures(); break;
    case 5: CheckTextureNames(); break;
    default: break;
    }
}

void Statistics(int16_t x0, int16_t y0)
{
    // A negative position centres the 270 by 100 box on the screen.
    if (x0 < 0)
        x0 = static_cast<int16_t>((Scr.ScrMaxX - 270) / 2);
    if (y0 < 0)
        y0 = static_cast<int16_t>((Scr.ScrMaxY - 100) / 2);
    const struct {
        const char *format;
        int16_t count;
        unsigned long size;
        const char *handle;
    } lines[] = {
        {"Number of Things:   %4d (%lu K)", Lv().NumThings, sizeof(Thing), Lv().Things.Store().SwapFile()},
        {"Number of Vertices: %4d (%lu K)", Lv().NumVertexes, sizeof(Vertex), Lv().Vertexes.Store().SwapFile()},
        {"Number of LineDefs: %4d (%lu K)", Lv().NumLineDefs, sizeof(LineDef), Lv().LineDefs.Store().SwapFile()},
        {"Number of SideDefs: %4d (%lu K)", Lv().NumSideDefs, sizeof(SideDef), Lv().SideDefs.Store().SwapFile()},
        {"Number of Sectors:  %4d (%lu K)", Lv().NumSectors, sizeof(Sector), Lv().Sectors.Store().SwapFile()},
    };
    HidePointer();
    DrawScreenBox3D(x0, y0, x0 + 270, y0 + 100);
    SetColor(WHITE);
    DrawScreenText(x0 + 10, y0 + 5, "Statistics");
    CheckLog("\nNumber of objects:\n");
    int y = y0 + 25;
    for (const auto &l : lines) {
        // Sizes are rounded to the nearest kilobyte: for example, 300 objects of 10 bytes make
        // 3000 bytes, and (3000 + 512) / 1024 gives 3.
        const unsigned long kb = (static_cast<unsigned long>(l.count) * l.size + 512) / 1024;
        // A line whose store reports a swap file other than "..." is drawn in dark grey, the
        // others in black.
        const bool swapped = std::strcmp(l.handle, "...") != 0;
        SetColor(swapped ? DARKGRAY : BLACK);
        DrawScreenText(x0 + 10, y, l.format, l.count, kb);
        char text[80];
        // The log gets the same text as the screen, cut to 79 characters by snprintf.
        std::snprintf(text, sizeof text, l.format, l.count, kb);
        CheckLog("\t%s\n", text);
        y += 10;
    }
    SetColor(YELLOW);
    DrawScreenText(x0 + 10, y0 + 85, "Press any key to continue...");
    plat::ReadKey();
    ShowPointer();
}

Bool CheckFailed(int16_t x0, int16_t y0, const char *prompt1, const char *prompt2, Bool fatal)
{
    // The width in characters fits the longest line: 44 is the length of the fatal warning, 27
    // that of the Esc hint, and a longer prompt widens it; each character is 8 pixels plus 22 for
    // the margins, so a 50-character prompt gives a box 422 wide.
    int len = fatal ? 44 : 27;
    len = std::max({len, Len(prompt1), Len(prompt2)});
    // Height grows by 10 for the second prompt line and by 10 for the fatal warning: a fatal fault
    // with two lines is 73 high.
    const int height = 53 + (prompt2 ? 10 : 0) + (fatal ? 10 : 0);
    if (x0 < 0)
        x0 = static_cast<int16_t>((Scr.ScrMaxX - 22 - 8 * len) / 2);
    if (y0 < 0)
        y0 = static_cast<int16_t>((Scr.ScrMaxY - height) / 2);
    const int x1 = x0 + 8 * len + 22, y1 = y0 + height;

    HidePointer();
    DrawScreenBox3D(x0, y0, x1, y1);
    SetColor(RED);
    DrawScreenText(x0 + 10, y0 + 8, "Verification failed:");
    Beep();
    SetColor(WHITE);
    DrawScreenText(x0 + 10, y0 + 18, "%s", prompt1 ? prompt1 : "");
    CheckLog("\t%s\n", prompt1 ? prompt1 : "");
    if (prompt2) {
        DrawScreenText(x0 + 10, y0 + 28, "%s", prompt2);
        CheckLog("\t%s\n", prompt2);
    }
    const int below = prompt2 ? 10 : 0;
    // The warning and the hint move down one text line when there is a second prompt line.
    if (fatal) {
        DrawScreenText(x0 + 10, y0 + 28 + below, "DOOM will crash if you play with this level.");
        SetColor(YELLOW);
        DrawScreenText(x0 + 10, y0 + 48 + below, "Press any key to see the object");
        CheckLog("\n");
    } else {
        SetColor(YELLOW);
        DrawScreenText(x0 + 10, y0 + 38 + below, "Press Esc to see the object");
    }
    const uint16_t key = plat::ReadKey();
    // Only the low byte of the key is compared with Esc.
    const bool esc = (key & 0xFF) == KEY_ESC;
    // On any other key the box is redrawn empty, with a progress line in place of the fault.
    if (!esc) {
        DrawScreenBox3D(x0, y0, x1, y1);
        SetColor(WHITE);
        DrawScreenText(x0 + 10, y0 + 28, "Verifying other objects...");
    }
    ShowPointer();
    return esc ? 1 : 0;
}

void CheckSectors()
{
    CheckLog("\nVerifying Sectors...\n");
    if (!StopAtReferenceFault())
        ReportFaults(FindOpenSectors(Lv()));
}

void CheckCrossReferences()
{
    CheckLog("\nVerifying cross-references...\n");
    if (StopAtReferenceFault())
        return;
    // Repair questions go through AskOpQuestion, which answers yes without a box when Expert is
    // set; the overlap search then runs on the level as the repairs left it.
    RepairCrossReferences(Lv(), AskOpQuestion);
    ReportFaults(FindOverlappingLineDefs(Lv()));
}

void CheckTextures()
{
    CheckLog("\nVerifying textures...\n");
    if (!StopAtReferenceFault())
        ReportFaults(FindMissingTextures(Lv()));
}

void CheckTextureNames()
{
    CheckLog("\nVerifying texture names...\n");
    if (!StopAtReferenceFault())
        ReportFaults(FindBadTextureNames(Lv()));
}
