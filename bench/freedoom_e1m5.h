// The benchmarks' level: E1M5 of freedoom1.wad, the largest (6,951
// LineDefs), read once into the level arrays.
#pragma once

#include <cstdio>
#include <string>

#include "level/levels.h"
#include "wad/wads.h"

// False when freedoom1.wad cannot be read.
inline bool LoadE1M5()
{
    static bool loaded = false;
    if (!loaded) {
        static std::string wad = ZOVEK_FREEDOOM_WAD;
        std::FILE *f = std::fopen(wad.c_str(), "rb");
        if (!f)
            return false;
        std::fclose(f);
        OpenMainWad(wad.data());
        std::fflush(stdout);
        ReadLevelData(1, 5);
        loaded = true;
    }
    return true;
}
