// Temporary stand-ins for functions of other areas that the checker, the
// misc operations and the shapes call.  This file goes when the real ones
// land (the map view's GoToObject).
#include "editor/mapview.h"
#include "editor/move.h"

// Centres the view on the object, without zooming.
void GoToObject(int16_t objtype, int16_t objnum)
{
    int16_t x, y;
    if (GetObjectCoords(objtype, objnum, &x, &y)) {
        OrigX = x;
        OrigY = y;
    }
}
