// Temporary stand-ins for functions of other areas that the checker, the
// misc operations and the shapes call.  This file goes when the real ones
// land (the map view's GoToObject, the property editor's Input2Numbers).
#include "editor/mapview.h"
#include "editor/move.h"
#include "editor/properties.h"
#include "ui/menus.h"

// Centres the view on the object, without zooming.
void GoToObject(int16_t objtype, int16_t objnum)
{
    int16_t x, y;
    if (GetObjectCoords(objtype, objnum, &x, &y)) {
        OrigX = x;
        OrigY = y;
    }
}

Bool Input2Numbers(int16_t, int16_t, const char *, const char *, int16_t, int16_t, int16_t *, int16_t *)
{
    NotImplemented();
    return 0;
}
