// The game of the main WAD and the names of its levels.
#include "level/game.h"

#include <cstdio>
#include <cstring>

namespace {

bool Digit(char c)
{
    return c >= '0' && c <= '9';
}

// Compares at most 8 characters, so an entry name that fills its field without a terminating NUL
// is still matched; a linear scan of the whole directory.
bool HasEntry(WadPtr wad, const char *name)
{
    for (int32_t i = 0; i < wad->dirsize; i++)
        if (std::strncmp(wad->directory[i].name, name, 8) == 0)
            return true;
    return false;
}

} // namespace

Game DetectGame(WadPtr wad)
{
    // A missing WAD falls back to Heretic, the same answer as a WAD with no telling lump.
    if (!wad)
        return GAME_HERETIC;
    // M_HTIC is tested first, so a Heretic WAD is Heretic even if it also holds a MAPxx level.
    if (HasEntry(wad, "M_HTIC"))
        return GAME_HERETIC;
    for (int32_t i = 0; i < wad->dirsize; i++) {
        int16_t episode, mission;
        // Only a MAPxx name parses to episode 0, so any MAPxx entry marks Doom II.
        if (ParseLevelName(wad->directory[i].name, &episode, &mission) && episode == 0)
            return GAME_DOOM2;
    }
    return HasEntry(wad, "M_DOOM") ? GAME_DOOM : GAME_HERETIC;
}

bool GameUsesMapNumbers()
{
    return CurrentGame() == GAME_DOOM2;
}

int16_t HighestEpisode()
{
    // Never below 3, even for a WAD without ExMy levels; a WAD holding E4M1 raises it to 4, and a
    // single digit caps it at 9.
    int16_t highest = 3;
    if (WadFileList)
        for (int32_t i = 0; i < WadFileList->dirsize; i++) {
            int16_t episode, mission;
            if (ParseLevelName(WadFileList->directory[i].name, &episode, &mission) && episode > highest)
                highest = episode;
        }
    return highest;
}

int16_t HighestMap()
{
    // Never below 32; only MAPxx names (episode 0) count, so MAP35 gives 35, and two digits cap it
    // at 99.
    int16_t highest = 32;
    if (WadFileList)
        for (int32_t i = 0; i < WadFileList->dirsize; i++) {
            int16_t episode, mission;
            if (ParseLevelName(WadFileList->directory[i].name, &episode, &mission) && episode == 0 &&
                mission > highest)
                highest = mission;
        }
    return highest;
}

std::string LevelMarkerName(int16_t episode, int16_t mission)
{
    char name[24];
    // %02d pads to two digits: mission 7 gives "MAP07", while mission 123 gives "MAP123".
    if (episode == 0)
        std::snprintf(name, sizeof name, "MAP%02d", mission);
    else
        std::snprintf(name, sizeof name, "E%dM%d", episode, mission);
    return name;
}

bool ParseLevelName(const char *name, int16_t *episode, int16_t *mission)
{
    // Bounded at 8 because entry names may lack a NUL; the exact lengths 4 and 5 reject "E1M10"
    // and "MAP1".
    const std::size_t len = strnlen(name, 8);
    if (len == 4 && name[0] == 'E' && Digit(name[1]) && name[1] != '0' && name[2] == 'M' && Digit(name[3]) &&
        name[3] != '0') {
        *episode = static_cast<int16_t>(name[1] - '0');
        *mission = static_cast<int16_t>(name[3] - '0');
        return true;
    }
    if (len == 5 && std::strncmp(name, "MAP", 3) == 0 && Digit(name[3]) && Digit(name[4]) &&
        (name[3] != '0' || name[4] != '0')) {
        *episode = 0;
        *mission = static_cast<int16_t>((name[3] - '0') * 10 + (name[4] - '0'));
        return true;
    }
    return false;
}
