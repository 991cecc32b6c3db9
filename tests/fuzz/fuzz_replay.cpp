// Runs the WAD fuzz target without libFuzzer: every seed, then a bounded
// number of mutations of them (byte flips, boundary integers, cuts and
// splices) from a fixed random seed.  Built with the sanitizers this finds
// what the fuzzer would on these paths, in seconds.  With "levels" the seeds
// are pieces of freedoom1.wad's levels, loaded and rebuilt for every input.
//   fuzz_replay [mutations] [random-seed] [levels]
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <unistd.h>

#include "fuzz/seeds.h"

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv);
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, std::size_t size);

namespace {

uint32_t Le32(const wadbuilder::Bytes &b, std::size_t at)
{
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<uint32_t>(b[at + 3]) << 24;
}

// Where the lump of that name lies in the patch of an input, when the
// patch's directory can be read.
bool FindPatchLump(const wadbuilder::Bytes &in, const char *name, std::size_t *at, std::size_t *size)
{
    const std::size_t base = 3 + std::min<std::size_t>(in[0] | in[1] << 8, in.size() - 3);
    if (in.size() < base + 12)
        return false;
    const uint32_t count = Le32(in, base + 4), dir = Le32(in, base + 8);
    for (uint32_t k = 0; k < count && k < 64; k++) {
        const std::size_t rec = base + dir + 16 * static_cast<std::size_t>(k);
        if (rec + 16 > in.size() || rec < base)
            return false;
        if (std::strncmp(reinterpret_cast<const char *>(&in[rec + 8]), name, 8) == 0) {
            *at = base + Le32(in, rec);
            *size = Le32(in, rec + 4);
            return *at >= base && *at + *size <= in.size();
        }
    }
    return false;
}

// Moves a Vertex: onto another one (LineDefs of no length), to the edges
// of the 16-bit range, or a little way.
void MutateVertex(wadbuilder::Bytes &in, std::mt19937 &rng)
{
    std::size_t at, size;
    if (!FindPatchLump(in, "VERTEXES", &at, &size) || size < 8)
        return;
    const std::size_t count = size / 4, v = at + 4 * (rng() % count), w = at + 4 * (rng() % count);
    static const int16_t edges[] = {-32768, -32767, 32767, 32766, 0, 1, -1, 8};
    switch (rng() % 3) {
    case 0:
        std::copy(in.begin() + static_cast<long>(w), in.begin() + static_cast<long>(w) + 4, in.begin() + static_cast<long>(v));
        break;
    case 1: {
        const int16_t e = edges[rng() % (sizeof edges / sizeof edges[0])];
        const std::size_t c = v + 2 * (rng() % 2);
        in[c] = static_cast<uint8_t>(e & 0xFF);
        in[c + 1] = static_cast<uint8_t>((e >> 8) & 0xFF);
        break;
    }
    default: {
        const std::size_t c = v + 2 * (rng() % 2);
        const int16_t now = static_cast<int16_t>(in[c] | in[c + 1] << 8);
        const int16_t moved = static_cast<int16_t>(now + static_cast<int>(rng() % 17) - 8);
        in[c] = static_cast<uint8_t>(moved & 0xFF);
        in[c + 1] = static_cast<uint8_t>((moved >> 8) & 0xFF);
        break;
    }
    }
}

} // namespace

int main(int argc, char **argv)
{
    const long mutations = argc > 1 ? std::atol(argv[1]) : 3000;
    const unsigned seed = argc > 2 ? static_cast<unsigned>(std::atol(argv[2])) : 12345u;
    const bool levels = argc > 3 && std::strcmp(argv[3], "levels") == 0;
    std::FILE *report = fdopen(dup(fileno(stdout)), "w");
    LLVMFuzzerInitialize(&argc, &argv);

    const auto seeds = levels ? fuzzseeds::MakeLevelSeeds(ZOVEK_FREEDOOM_WAD) : fuzzseeds::MakeSeeds();
    if (seeds.empty()) {
        std::fprintf(report, "fuzz_replay: no seeds (%s is not installed)\n", ZOVEK_FREEDOOM_WAD);
        std::fclose(report);
        return 0;
    }
    for (const auto &s : seeds)
        LLVMFuzzerTestOneInput(s.data(), s.size());

    std::mt19937 rng(seed);
    const int32_t boundary[] = {0, 1, -1, 12, 16, 0x7fffffff, static_cast<int32_t>(0x80000000), 0xffff, 0x10000};
    for (long n = 0; n < mutations; n++) {
        wadbuilder::Bytes in = seeds[rng() % seeds.size()];
        if (levels && rng() % 2 == 0) {
            // Geometry rather than bytes: a few Vertices moved.
            const int moves = 1 + rng() % 6;
            for (int k = 0; k < moves; k++)
                MutateVertex(in, rng);
            LLVMFuzzerTestOneInput(in.data(), in.size());
            continue;
        }
        const int steps = 1 + rng() % 4;
        for (int k = 0; k < steps && in.size() > 3; k++) {
            const std::size_t at = 3 + rng() % (in.size() - 3);
            switch (rng() % 5) {
            case 0:
                in[at] ^= static_cast<uint8_t>(1u << (rng() % 8));
                break;
            case 1:
                in[at] = static_cast<uint8_t>(rng());
                break;
            case 2: {
                const int32_t v = boundary[rng() % (sizeof boundary / sizeof boundary[0])];
                for (int i = 0; i < 4 && at + i < in.size(); i++)
                    in[at + i] = static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i));
                break;
            }
            case 3:
                in.resize(at);
                break;
            default: {
                const auto &other = seeds[rng() % seeds.size()];
                const std::size_t from = rng() % other.size();
                in.insert(in.begin() + at, other.begin() + from, other.end());
                break;
            }
            }
        }
        if (rng() % 4 == 0)
            in[2] = static_cast<uint8_t>(rng());
        if (levels)
            in[2] |= 64;  // every input loads and rebuilds its levels
        LLVMFuzzerTestOneInput(in.data(), in.size());
    }
    std::fprintf(report, "fuzz_replay: %zu %sseeds and %ld mutations, no findings\n", seeds.size(),
                 levels ? "level " : "", mutations);
    std::fclose(report);
    return 0;
}
