/*
 * Builds the raw bytes of small level WADs: level records go in as raw struct bytes through the
 * shared WadBuilder, and texture lumps are assembled by hand from little-endian words.
 */
#include "support/level_wads.h"

#include <cstring>

namespace leveltest {

std::string LE32(int32_t v)
{
    // The unsigned cast gives negatives their two's-complement bytes; 258 becomes 02 01 00 00.
    auto u = static_cast<uint32_t>(v);
    std::string s(4, '\0');
    for (int i = 0; i < 4; i++)
        s[i] = static_cast<char>((u >> (8 * i)) & 0xFF);
    return s;
}

WadBuilder &AddLevel(WadBuilder &wad, const std::string &name, const LevelLumps &lumps)
{
    // SEGS, SSECTORS, NODES, REJECT and BLOCKMAP go in through Marker with no bytes, since
    // LevelLumps carries none for them.
    return wad.Marker(name)
        .Add("THINGS", Bytes(lumps.things))
        .Add("LINEDEFS", Bytes(lumps.linedefs))
        .Add("SIDEDEFS", Bytes(lumps.sidedefs))
        .Add("VERTEXES", Bytes(lumps.vertexes))
        .Marker("SEGS")
        .Marker("SSECTORS")
        .Marker("NODES")
        .Add("SECTORS", Bytes(lumps.sectors))
        .Marker("REJECT")
        .Marker("BLOCKMAP");
}

std::string TextureLump(const std::vector<std::string> &names)
{
    auto n = static_cast<int32_t>(names.size());
    std::string lump = LE32(n);
    // Records start after the count and one offset per name; each record is 22 bytes, so two names
    // put records at 12 and 34.
    int32_t offset = 4 + 4 * n;
    std::string records;
    for (const std::string &name : names) {
        lump += LE32(offset + static_cast<int32_t>(records.size()));
        char field[8] = {};
        // Longer names are cut to 8 characters; shorter ones keep the zero padding of field.
        std::memcpy(field, name.c_str(), name.size() < 8 ? name.size() : 8);
        // name, masked, width 64, height 128, column directory, no patches
        records += std::string(field, 8) + std::string(4, '\0') + std::string("\x40\0\x80\0", 4)
                   + std::string(4, '\0') + std::string(2, '\0');
    }
    return lump + records;
}

SideDef MakeSideDef(int16_t sector)
{
    SideDef sd{0, 0, "-", "-", "", sector};
    // An 8-character literal cannot initialise the 8-byte field, so it is copied in without a
    // terminator.
    std::memcpy(sd.tex3, "STARTAN3", 8);
    return sd;
}

Sector MakeSector(int16_t floorh)
{
    Sector s{floorh, static_cast<int16_t>(floorh + 128), "", "CEIL3_5", 160, 0, 0};
    std::memcpy(s.floort, "FLOOR4_8", 8);
    return s;
}

} // namespace leveltest
