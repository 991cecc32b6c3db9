// The texture name lists of the WAD files.
#include "level/levels.h"

TextureNameLists TexNames;
