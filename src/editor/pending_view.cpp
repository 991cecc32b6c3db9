// Temporary stand-ins for the Insert command and the line-drawing step, which
// the loop and the commands call.  Each goes when the real one lands: they
// show the "not implemented" notice.
#include "editor/insert_cmd.h"
#include "ui/menus.h"

void InsertCommand(int16_t, int16_t *) { NotImplemented(); }
void LineDrawingMark(int16_t *) { NotImplemented(); }
