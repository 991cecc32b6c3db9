// Level and texture lumps for the small WADs of the level tests (built with
// the shared WadBuilder).
#pragma once

#include <string>
#include <vector>

#include "level/levels.h"
#include "support/wadbuilder.h"

namespace leveltest {

using wadbuilder::WadBuilder;

template <typename T>
std::string Bytes(const std::vector<T> &records)
{
    return std::string(reinterpret_cast<const char *>(records.data()), records.size() * sizeof(T));
}

std::string LE32(int32_t v);

struct LevelLumps {
    std::vector<Thing> things;
    std::vector<LineDef> linedefs;
    std::vector<SideDef> sidedefs;
    std::vector<Vertex> vertexes;
    std::vector<Sector> sectors;
};

// A level marker and its ten lumps in the standard order.
WadBuilder &AddLevel(WadBuilder &wad, const std::string &name, const LevelLumps &lumps);

// A TEXTURE1/TEXTURE2 lump naming the given textures (records without
// patches).
std::string TextureLump(const std::vector<std::string> &names);

SideDef MakeSideDef(int16_t sector);
Sector MakeSector(int16_t floorh);

} // namespace leveltest
