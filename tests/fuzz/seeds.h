// Seed inputs for the WAD fuzz target: valid and damaged main and patch
// WADs in the target's input format.
#pragma once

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

} // namespace fuzzseeds
