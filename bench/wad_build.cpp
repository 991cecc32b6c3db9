// BUILD of freedoom1.wad (a new main WAD from the master directory) against
// plain copies of the same file: BUILD should run at close to the speed of
// copying its bytes.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <unistd.h>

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

// Runs body with standard output (the progress lines) sent to /dev/null.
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

bool OpenFreedoom()
{
    static bool opened = false;
    static char name[] = ZOVEK_FREEDOOM_WAD;
    if (!opened && std::filesystem::exists(name)) {
        Quietly([] { OpenMainWad(name); });
        opened = true;
    }
    return opened;
}

void BM_BuildNewMainWad(benchmark::State &state)
{
    if (!OpenFreedoom()) {
        state.SkipWithError("freedoom1.wad is not installed");
        return;
    }
    char out[512];
    for (auto _ : state) {
        std::snprintf(out, sizeof out, "%s/BUILT.WAD", TempDir().c_str());
        Quietly([&] { BuildNewMainWad(out, 0); });
    }
    state.SetBytesProcessed(state.iterations() * std::filesystem::file_size(out));
}
BENCHMARK(BM_BuildNewMainWad)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The same bytes through a 32 KB buffer with stdio, as a careful copy does.
void BM_CopyFileStdio(benchmark::State &state)
{
    const std::string out = TempDir() + "/COPY.WAD";
    char *buf = static_cast<char *>(std::malloc(32768));
    for (auto _ : state) {
        std::FILE *in = std::fopen(ZOVEK_FREEDOOM_WAD, "rb");
        std::FILE *to = std::fopen(out.c_str(), "wb");
        if (!in || !to) {
            state.SkipWithError("cannot open the files");
            break;
        }
        std::size_t n;
        while ((n = std::fread(buf, 1, 32768, in)) > 0)
            std::fwrite(buf, 1, n, to);
        std::fclose(in);
        std::fclose(to);
    }
    std::free(buf);
    state.SetBytesProcessed(state.iterations() * std::filesystem::file_size(ZOVEK_FREEDOOM_WAD));
}
BENCHMARK(BM_CopyFileStdio)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The kernel's own copy (copy_file_range), the fastest way to copy a file.
void BM_CopyFileKernel(benchmark::State &state)
{
    const std::string out = TempDir() + "/COPY2.WAD";
    for (auto _ : state)
        std::filesystem::copy_file(ZOVEK_FREEDOOM_WAD, out, std::filesystem::copy_options::overwrite_existing);
    state.SetBytesProcessed(state.iterations() * std::filesystem::file_size(ZOVEK_FREEDOOM_WAD));
}
BENCHMARK(BM_CopyFileKernel)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace
