// Temporary stand-ins for functions of other parts of the editor that the
// map view, the loop and the commands call.  Each goes when the real one
// lands: they show the "not implemented" notice (the panel, an empty frame).
#include "editor/checker.h"
#include "editor/infopanel.h"
#include "editor/insert_cmd.h"
#include "editor/misc.h"
#include "editor/panel_edits.h"
#include "editor/properties.h"
#include "gfx/gfx.h"
#include "gfx/mouse.h"
#include "ui/menus.h"

// The object info panel: its empty frame.
void DisplayObjectInfo(int16_t, int16_t)
{
    HideMousePointer();
    DrawScreenBox3D(ScrMaxX - 185, 18, ScrMaxX, ScrMaxY - 58);
    ShowMousePointer();
}

void EditObjectsInfo(int16_t, int16_t, int16_t, SelPtr) { NotImplemented(); }

int16_t InputObjectNumber(int16_t, int16_t, int16_t, int16_t)
{
    NotImplemented();
    return INPUT_ESCAPED;
}

Bool ScaleBoxClick(int16_t) { return 0; }
Bool PanelClick(int16_t, int16_t *) { return 0; }

void CheckLevel(int16_t, int16_t) { NotImplemented(); }
void MiscOperations(int16_t, int16_t, int16_t, SelPtr *) { NotImplemented(); }
void InsertStandardObject(int16_t, int16_t, int16_t, int16_t) { NotImplemented(); }
void Preferences(int16_t, int16_t) { NotImplemented(); }

void InsertCommand(int16_t, int16_t *) { NotImplemented(); }
void LineDrawingMark(int16_t *) { NotImplemented(); }
