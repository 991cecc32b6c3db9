// Runs the WAD fuzz target without libFuzzer: every seed, then a bounded
// number of mutations of them (byte flips, boundary integers, cuts and
// splices) from a fixed random seed.  Built with the sanitizers this finds
// what the fuzzer would on these paths, in seconds.
//   fuzz_replay [mutations] [random-seed]
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <unistd.h>

#include "fuzz/seeds.h"

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv);
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, std::size_t size);

int main(int argc, char **argv)
{
    const long mutations = argc > 1 ? std::atol(argv[1]) : 3000;
    const unsigned seed = argc > 2 ? static_cast<unsigned>(std::atol(argv[2])) : 12345u;
    std::FILE *report = fdopen(dup(fileno(stdout)), "w");
    LLVMFuzzerInitialize(&argc, &argv);

    const auto seeds = fuzzseeds::MakeSeeds();
    for (const auto &s : seeds)
        LLVMFuzzerTestOneInput(s.data(), s.size());

    std::mt19937 rng(seed);
    const int32_t boundary[] = {0, 1, -1, 12, 16, 0x7fffffff, static_cast<int32_t>(0x80000000), 0xffff, 0x10000};
    for (long n = 0; n < mutations; n++) {
        wadbuilder::Bytes in = seeds[rng() % seeds.size()];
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
        LLVMFuzzerTestOneInput(in.data(), in.size());
    }
    std::fprintf(report, "fuzz_replay: %zu seeds and %ld mutations, no findings\n", seeds.size(), mutations);
    std::fclose(report);
    return 0;
}
