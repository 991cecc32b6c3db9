// Writes the seed corpus of the WAD fuzz target into a directory: the WAD
// seeds and, where freedoom1.wad is installed, the level seeds.
//   fuzz_seeds DIR
#include <cstdio>
#include <filesystem>
#include <string>

#include "fuzz/seeds.h"

int main(int argc, char **argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: fuzz_seeds DIR\n");
        return 2;
    }
    std::filesystem::create_directories(argv[1]);
    int n = 0;
    for (const auto &s : fuzzseeds::MakeSeeds())
        wadbuilder::WriteFile(std::string(argv[1]) + "/seed" + std::to_string(n++), s);
    for (const auto &s : fuzzseeds::MakeLevelSeeds(ZOVEK_FREEDOOM_WAD))
        wadbuilder::WriteFile(std::string(argv[1]) + "/level" + std::to_string(n++), s);
    std::printf("fuzz_seeds: %d seeds written\n", n);
    return 0;
}
