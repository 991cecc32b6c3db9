// Opening a WAD of many entries: as a patch merged into the master
// directory, against the same directory opened as the main WAD.  Merging a
// patch should cost close to what reading its directory does, growing
// linearly with the number of entries.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

#include "core/core.h"
#include "wad/wads.h"

namespace {

std::string TempDir()
{
    static std::string dir;
    if (dir.empty()) {
        char templ[] = "/tmp/zovek-bench-XXXXXX";
        if (!mkdtemp(templ))
            std::abort();
        dir = templ;
        std::atexit([] { std::filesystem::remove_all(dir); });
    }
    return dir;
}

// Runs body with standard output (one line per merged entry) sent to
// /dev/null.
template <class F> void Quietly(F body)
{
    std::fflush(stdout);
    const int saved = dup(1);
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, 1);
    close(null);
    body();
    std::fflush(stdout);
    dup2(saved, 1);
    close(saved);
}

void Put32(std::vector<uint8_t> &b, std::size_t at, uint32_t v)
{
    for (int i = 0; i < 4; i++)
        b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

// A WAD of `entries` lumps of 4 bytes with names of their own ("N0000042"),
// every 1000th a level with its ten lumps.  Written once per type and size.
std::string ManyEntries(const char *type, int entries)
{
    const std::string path = TempDir() + "/" + type + std::to_string(entries) + ".WAD";
    if (std::filesystem::exists(path))
        return path;
    std::vector<std::string> names;
    static const char *const lumps[] = {"THINGS", "LINEDEFS", "SIDEDEFS", "VERTEXES", "SEGS",
                                        "SSECTORS", "NODES", "SECTORS", "REJECT", "BLOCKMAP"};
    for (int i = 0; static_cast<int>(names.size()) < entries; i++) {
        if (i % 1000 == 999 && static_cast<int>(names.size()) + 11 <= entries) {
            names.push_back("E" + std::to_string(1 + i / 1000 % 9) + "M" + std::to_string(1 + i / 9000 % 9));
            names.insert(names.end(), lumps, lumps + 10);
            continue;
        }
        char name[16];
        std::snprintf(name, sizeof name, "N%07d", i);
        names.push_back(name);
    }
    const std::size_t n = names.size();
    std::vector<uint8_t> file(12 + 4 * n + 16 * n);
    std::memcpy(file.data(), type, 4);
    Put32(file, 4, static_cast<uint32_t>(n));
    Put32(file, 8, static_cast<uint32_t>(12 + 4 * n));
    for (std::size_t i = 0; i < n; i++) {
        Put32(file, 12 + 4 * i, static_cast<uint32_t>(i));
        const std::size_t rec = 12 + 4 * n + 16 * i;
        Put32(file, rec, static_cast<uint32_t>(12 + 4 * i));
        Put32(file, rec + 4, 4);
        std::memcpy(&file[rec + 8], names[i].data(), names[i].size());
    }
    std::FILE *f = std::fopen(path.c_str(), "wb");
    if (!f || std::fwrite(file.data(), 1, file.size(), f) != file.size())
        std::abort();
    std::fclose(f);
    return path;
}

std::string SmallMain()
{
    const std::string path = TempDir() + "/SMALL.WAD";
    std::vector<uint8_t> file(12 + 16);
    std::memcpy(file.data(), "IWAD", 4);
    Put32(file, 4, 1);
    Put32(file, 8, 12);
    Put32(file, 12, 12);
    std::memcpy(&file[20], "PLAYPAL", 7);
    std::FILE *f = std::fopen(path.c_str(), "wb");
    if (!f || std::fwrite(file.data(), 1, file.size(), f) != file.size())
        std::abort();
    std::fclose(f);
    return path;
}

void BM_OpenAsMainWad(benchmark::State &state)
{
    static std::string path;
    path = ManyEntries("IWAD", static_cast<int>(state.range(0)));
    for (auto _ : state) {
        Quietly([] {
            OpenMainWad(path.data());
            CloseWadFiles();
        });
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_OpenAsMainWad)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_OpenAsPatchWad(benchmark::State &state)
{
    static std::string mainpath, path;
    mainpath = SmallMain();
    path = ManyEntries("PWAD", static_cast<int>(state.range(0)));
    for (auto _ : state) {
        Quietly([] {
            OpenMainWad(mainpath.data());
            std::vector<char> name(path.begin(), path.end());
            name.resize(path.size() + 5, '\0');
            OpenPatchWad(name.data());
            CloseUnusedWadFiles();
            CloseWadFiles();
        });
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_OpenAsPatchWad)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

} // namespace
