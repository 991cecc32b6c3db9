// Stands in for the map editor until it is part of the build.
#include "editor/edit.h"

#include "platform/platform.h"

void EditLevel(int16_t, int16_t, Bool)
{
    plat::ConsolePrintf("[The map editor is not available in this build.]\n\r");
}
