// Seed inputs for the WAD fuzz target: valid and damaged main and patch
// WADs in the target's input format.
#pragma once

#include <algorithm>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "support/wadbuilder.h"

namespace fuzzseeds {

inline wadbuilder::Bytes Combine(const wadbuilder::Bytes &mainwad, const wadbuilder::Bytes &patch, uint8_t flags)
{
    wadbuilder::Bytes out = {static_cast<uint8_t>(mainwad.size()), static_cast<uint8_t>(mainwad.size() >> 8), flags};
    out.insert(out.end(), mainwad.begin(), mainwad.end());
    out.insert(out.end(), patch.begin(), patch.end());
    return out;
}

inline std::vector<wadbuilder::Bytes> MakeSeeds()
{
    using wadbuilder::WadBuilder;
    const auto mainwad = WadBuilder("IWAD").Add("PLAYPAL", "pal").Level("E1M1").Level("E1M2").Add("C", "c").Build();
    std::vector<wadbuilder::Bytes> seeds;
    const wadbuilder::Bytes patches[] = {
        WadBuilder("PWAD").Level("E1M2").Add("C", "cc").Add("NEW", "n").Build(),
        WadBuilder("PWAD").Level("E4M1").Add("PLAYPAL", "p").Build(),
        WadBuilder("PWAD").Marker("E1M1").Add("THINGS", "t").Add("SEGS", "s").Build(),
        WadBuilder("PWAD").Add("A", "aaaa").EntrySize(0, 100000).Build(),
        WadBuilder("PWAD").Add("A", "aaaa").EntryStart(0, -5).Build(),
        WadBuilder("PWAD").Add("A", "aaaa").DirSize(-1).Build(),
        WadBuilder("PWAD").Add("A", "aaaa").DirStart(1 << 20).Build(),
        WadBuilder("PWAD").Add("A", "aaaa").Add("B", "b").TruncateTo(30).Build(),
        WadBuilder("PWAD").Add("A", "aaaa").DirectoryFirst().Build(),
        WadBuilder("IWAD").Add("A", "a").Build(),
        wadbuilder::Bytes{'P', 'W', 'A', 'D'},
    };
    uint8_t flags = 0;
    for (const auto &p : patches)
        seeds.push_back(Combine(mainwad, p, flags++ * 7 % 64));
    seeds.push_back(Combine(WadBuilder("IWAD").Add("A", "a").DirSize(0x7fffffff).Build(), patches[0], 2));
    seeds.push_back(Combine(WadBuilder("IWAD").Add("A", "a").EntrySize(0, -1).Build(), patches[0], 15));
    seeds.push_back(Combine(WadBuilder("XWAD").Build(), patches[0], 0));
    seeds.push_back(Combine(mainwad, patches[2], 32 | 1));  // a level out of order, reported
    return seeds;
}

namespace detail {

inline int16_t Word(const wadbuilder::Bytes &b, std::size_t at)
{
    return static_cast<int16_t>(b.at(at) | b.at(at + 1) << 8);
}

inline void PutWord(wadbuilder::Bytes &b, std::size_t at, int32_t v)
{
    b.at(at) = static_cast<uint8_t>(v & 0xFF);
    b.at(at + 1) = static_cast<uint8_t>((v >> 8) & 0xFF);
}

// Numbers objects in the order they are first used.
struct Renumber {
    std::map<int, int> to;
    std::vector<int> order;
    int operator()(int old)
    {
        auto [it, added] = to.emplace(old, static_cast<int>(order.size()));
        if (added)
            order.push_back(old);
        return it->second;
    }
};

// The first `lines` LineDefs of a real level with the Vertices, SideDefs and
// Sectors they use (renumbered) and a few Things: real geometry, small
// enough for a node build per input.  Empty when the level is damaged.
inline bool CutLevel(const std::vector<wadbuilder::WadEntry> &e, std::size_t marker, int lines,
                     wadbuilder::Bytes out[5])
{
    const auto &things = e[marker + 1].data, &linedefs = e[marker + 2].data, &sidedefs = e[marker + 3].data,
               &vertexes = e[marker + 4].data, &sectors = e[marker + 8].data;
    Renumber v, sd, sec;
    wadbuilder::Bytes ld;
    for (std::size_t n = 0; n < static_cast<std::size_t>(lines) && 14 * (n + 1) <= linedefs.size(); n++) {
        wadbuilder::Bytes rec(linedefs.begin() + static_cast<long>(14 * n), linedefs.begin() + static_cast<long>(14 * n + 14));
        for (std::size_t f : {0, 2})
            PutWord(rec, f, v(Word(rec, f)));
        for (std::size_t f : {10, 12})
            if (Word(rec, f) >= 0)
                PutWord(rec, f, sd(Word(rec, f)));
        ld.insert(ld.end(), rec.begin(), rec.end());
    }
    wadbuilder::Bytes sds, vs, secs;
    for (int old : sd.order) {
        if (30 * static_cast<std::size_t>(old + 1) > sidedefs.size())
            return false;
        wadbuilder::Bytes rec(sidedefs.begin() + 30 * old, sidedefs.begin() + 30 * old + 30);
        PutWord(rec, 28, sec(Word(rec, 28)));
        sds.insert(sds.end(), rec.begin(), rec.end());
    }
    for (int old : v.order) {
        if (4 * static_cast<std::size_t>(old + 1) > vertexes.size())
            return false;
        vs.insert(vs.end(), vertexes.begin() + 4 * old, vertexes.begin() + 4 * old + 4);
    }
    for (int old : sec.order) {
        if (26 * static_cast<std::size_t>(old + 1) > sectors.size())
            return false;
        secs.insert(secs.end(), sectors.begin() + 26 * old, sectors.begin() + 26 * old + 26);
    }
    out[0].assign(things.begin(), things.begin() + static_cast<long>(std::min<std::size_t>(things.size(), 80)));
    out[1] = ld;
    out[2] = sds;
    out[3] = vs;
    out[4] = secs;
    return true;
}

} // namespace detail

// Seeds for the level loader and the node builder: pieces of the levels of
// a real main WAD (freedoom1.wad) in a patch over a small main WAD, with the
// flag that loads and rebuilds them.  Empty when the file is not there.
inline std::vector<wadbuilder::Bytes> MakeLevelSeeds(const std::string &iwad)
{
    std::vector<wadbuilder::Bytes> seeds;
    const wadbuilder::ParsedWad real = wadbuilder::ReadWad(iwad);
    if (!real.ok)
        return seeds;
    using wadbuilder::WadBuilder;
    const auto mainwad = WadBuilder("IWAD").Add("PLAYPAL", "pal").Level("E1M1").Build();
    const struct {
        const char *level;
        int lines;
        uint8_t flags;
    } pieces[] = {{"E1M1", 120, 64}, {"E1M5", 200, 64 | 1}, {"E2M2", 60, 64 | 2}, {"E3M3", 150, 64 | 4},
                  {"E4M1", 90, 64 | 32}};
    for (const auto &p : pieces) {
        for (std::size_t i = 0; i + 10 < real.entries.size(); i++) {
            if (real.entries[i].name != p.level)
                continue;
            wadbuilder::Bytes lumps[5];
            if (!detail::CutLevel(real.entries, i, p.lines, lumps))
                break;
            WadBuilder patch("PWAD");
            patch.Marker("E1M1").Add("THINGS", lumps[0]).Add("LINEDEFS", lumps[1]).Add("SIDEDEFS", lumps[2]);
            patch.Add("VERTEXES", lumps[3]).Marker("SEGS").Marker("SSECTORS").Marker("NODES");
            patch.Add("SECTORS", lumps[4]).Marker("REJECT").Marker("BLOCKMAP");
            seeds.push_back(Combine(mainwad, patch.Build(), p.flags));
            break;
        }
    }
    return seeds;
}

} // namespace fuzzseeds
