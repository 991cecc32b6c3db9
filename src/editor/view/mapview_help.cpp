// The editor's help screen over the map area.
#include "catalog/games.h"
#include "core/core.h"
#include "editor/view/mapview.h"
#include "gfx/gfx.h"
#include "gfx/mouse.h"
#include "platform/platform.h"
#include "textures/textures.h"
#include "wad/wads.h"

namespace {

struct HelpLine {
    // The sections start at fixed rows: 147, 177, 287, 312, 405 and 417.
    int y;  // 0: 10 pixels below the line before
    int color;
    const char *text;
};

const HelpLine Lines[] = {
    {147, BLACK, "Use the mouse to move around.  The map will scroll"},
    {0, BLACK, "when the pointer reaches the edge of the screen.  "},
    {0, WHITE, "Other useful keys are..."},
    {177, BLUE, " Q  : Save and Exit        ESC : Exit w/o Saving      "},
    {0, BLUE, " F2 : Save this map         F3 : Save as new Mission  "},
    {0, BLUE, "TAB : Next Edit Mode      sTAB : Previous Edit Mode   "},
    {0, BLUE, "INS : Insert an object     DEL : Delete an object     "},
    {0, BLUE, "+/- : Change Map Scale     G/g : Change Grid Scale    "},
    {0, BLUE, "N,> : Next object          P,< : Previous object      "},
    {0, BLUE, " F  : Flip Linedef          .  : Insert Vertex        "},
    {0, BLUE, " J  : Jump to an object     C  : Unmark all objects   "},
    {0, BLUE, "        SPACE : Change Movement / Scroll Speed        "},
    {0, BLUE, "^Z/^Y: Undo / Redo          F7 : Play in the game     "},
    {0, BLUE, " F4 : Find/Change  sF4: Next  F6 : 3D view  ^P : Print"},
    {287, WHITE, "Using the Mouse..."},
    {312, WHITE, "             LEFT BUTTON              RIGHT BUTTON    "},
    {0, DARKGRAY, "             Mark/UnMark object       Drag an object  "},
    {0, RED, " <shift+>    Insert an object         Delete an object"},
    {0, BLUE, " <ctrl+>     special (see docs)       Copy objects    "},
    {0, LIGHTGREEN, " <alt+>      Selection box            Edit object     "},
    {0, WHITE, "                                                      "},
    {0, WHITE, " If you have a 3 button mouse, the center button will "},
    {0, WHITE, " always insert a new object.                          "},
    {405, WHITE, "Setting the Map Scale..."},
    {417, YELLOW, "alt-1 through alt-0 will quickly set the scale to 1:1 "},
    {0, YELLOW, "through 1:10, and shift-alt-1 through shift-alt-0 will"},
    {0, YELLOW, "quickly set the scale to 1:11 through 1:20!           "},
};

} // namespace

// The object kind is not used. The same help is shown in every edit mode.
void DisplayHelp(int16_t)
{
    // The right edge of the map area. The help is drawn over the map area only and leaves the
    // panel as it is.
    const int x1 = Scr.ScrMaxX - PANEL_WIDTH - 1;
    if (Scr.UseMouse)
        HideMousePointer();
    // The box covers the map area from just below the menu bar to just above the status line.
    DrawScreenBox3D(0, 19, x1, Scr.ScrMaxY - 19);
    SetColor(DARKGRAY);
    DrawScreenBox(10, 29, x1 - 10, 133);
    SetColor(WHITE);
    CenterScreenText(10, x1 - 10, 39, "ZOVEK - the %s level editor", GetGameInfo().title);
    CenterScreenText(10, x1 - 10, 108, "Version 1.00");
    CenterScreenText(10, x1 - 10, 118, "(Help Screen)");
    DrawScreenLine(12, 31, x1 - 12, 31);
    DrawScreenLine(12, 137, x1 - 12, 137);
    DrawScreenLine(12, 31, 12, 137);
    DrawScreenLine(x1 - 12, 31, x1 - 12, 137);
    // The title picture of the game; a main WAD of the other game has its own.
    DisplayPic(-10, 49, -(x1 - 10), 113,
               FindMasterDir(MasterDir, "M_HTIC") || !FindMasterDir(MasterDir, "M_DOOM") ? "M_HTIC" : "M_DOOM");
    for (const HelpLine &l : Lines) {
        SetColor(l.color);
        // A y of 0 passes -1, the row after the previous text.
        CenterScreenText(10, x1 - 10, l.y ? l.y : -1, "%s", l.text);
    }
    // The extra line at rows 472..497 is added only on screens wider than 640 pixels.
    if (Scr.ScrMaxX > 640)
        BoxScreenText(10, 472, x1 - 10, 497, RED, YELLOW, "If you need more help, READ THE DAMN DOCUMENTATION!");
    SetColor(RED);
    CenterScreenText(10, x1 - 10, Scr.ScrMaxY - 31, "Press any key to return to the map...");
    if (Scr.UseMouse)
        ShowMousePointer();
    // The key that ends the help is read and dropped. Redrawing the map over the help is left to
    // the caller.
    plat::ReadKey();
}
