// zovek-nodes against Debian's zdbsp (with -R: REJECT all zeros, as ours) on
// freedoom1.wad: all 36 levels, E1M5 (a large level) and small levels
// alone.  Each program runs as a whole process (reading, building, writing
// the whole WAD); the time measured is the process's cpu time (user and
// system), and its peak memory is kept too.  The counts of segs,
// subsectors and nodes are read from the files they write.  A table with
// both side by side and the ratios of the medians follows the benchmark
// output.

#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace {

const std::string ZovekNodes = std::string(ZOVEK_BIN).substr(0, std::string(ZOVEK_BIN).rfind('/')) + "/zovek-nodes";
const char *const Zdbsp = "/usr/bin/zdbsp";

struct Counts {
    long segs = 0, ssectors = 0, nodes = 0;
};

int32_t Get32(const std::vector<uint8_t> &b, size_t o)
{
    return static_cast<int32_t>(b[o] | b[o + 1] << 8 | b[o + 2] << 16 | static_cast<uint32_t>(b[o + 3]) << 24);
}

// Sums the sizes of the BSP lumps of the level named (of every level when
// level is null).
Counts CountLumps(const std::string &path, const char *level)
{
    std::ifstream in(path, std::ios::binary);
    std::vector<uint8_t> f((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    Counts c;
    if (f.size() < 12)
        return c;
    const int32_t n = Get32(f, 4), dir = Get32(f, 8);
    bool inlevel = false;
    for (int32_t i = 0; i < n; i++) {
        const size_t e = static_cast<size_t>(dir) + 16 * static_cast<size_t>(i);
        if (e + 16 > f.size())
            break;
        const char *name = reinterpret_cast<const char *>(&f[e + 8]);
        const long size = Get32(f, e + 4);
        if (name[0] == 'E' && name[2] == 'M' && name[4] == '\0')
            inlevel = !level || std::strncmp(name, level, 8) == 0;
        if (!inlevel)
            continue;
        if (!std::strncmp(name, "SEGS", 8))
            c.segs += size / 12;
        else if (!std::strncmp(name, "SSECTORS", 8))
            c.ssectors += size / 4;
        else if (!std::strncmp(name, "NODES", 8))
            c.nodes += size / 28;
    }
    return c;
}

// Runs the program with its output thrown away; its cpu seconds and peak
// resident kilobytes into *cpu and *peak.
bool RunQuiet(const std::vector<std::string> &args, double *cpu, long *peak)
{
    const pid_t pid = fork();
    if (pid == 0) {
        std::vector<char *> argv;
        for (const std::string &a : args)
            argv.push_back(const_cast<char *>(a.c_str()));
        argv.push_back(nullptr);
        if (!std::freopen("/dev/null", "w", stdout) || !std::freopen("/dev/null", "w", stderr))
            _exit(127);
        execv(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    struct rusage ru {};
    if (wait4(pid, &status, 0, &ru) != pid)
        return false;
    *cpu = static_cast<double>(ru.ru_utime.tv_sec + ru.ru_stime.tv_sec) +
           static_cast<double>(ru.ru_utime.tv_usec + ru.ru_stime.tv_usec) / 1e6;
    *peak = ru.ru_maxrss;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

struct Row {
    std::vector<double> seconds;  // cpu, one per run
    std::vector<long> peaks;      // KB
    Counts counts;
};

template <typename T>
T Median(std::vector<T> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? T{} : v[v.size() / 2];
}
std::map<std::string, std::map<std::string, Row>> Results;  // case -> program -> row

// A new empty file for the programs' output (they replace it).
std::string TempOut()
{
    const char *t = std::getenv("TMPDIR");
    std::string path = std::string(t && *t ? t : "/tmp") + "/zovek-bench-XXXXXX.wad";
    const int fd = mkstemps(path.data(), 4);
    if (fd < 0)
        return "";
    close(fd);
    return path;
}

// Both programs on the same levels, one run of each per iteration (so
// that a busy machine weighs on both alike); the iteration's time is
// zovek-nodes's cpu time.
void BM_VsZdbsp(benchmark::State &state, const char *level)
{
    const std::string out = TempOut();
    if (out.empty()) {
        state.SkipWithError("no temporary file");
        return;
    }
    std::vector<std::string> zovek = {ZovekNodes, ZOVEK_FREEDOOM_WAD, "-q", "-o", out};
    std::vector<std::string> zdbsp = {Zdbsp, "-R", "-o", out};
    if (level) {
        zovek.push_back(level);
        zdbsp.push_back(std::string("--map=") + level);
    }
    zdbsp.push_back(ZOVEK_FREEDOOM_WAD);
    const std::string which = level ? level : "all 36 levels";
    Row &zr = Results[which]["zovek-nodes"], &dr = Results[which]["zdbsp"];
    for (auto _ : state) {
        double cpu = 0;
        long peak = 0;
        if (!RunQuiet(zovek, &cpu, &peak)) {
            state.SkipWithError("zovek-nodes failed");
            return;
        }
        state.SetIterationTime(cpu);
        zr.seconds.push_back(cpu);
        zr.peaks.push_back(peak);
        zr.counts = CountLumps(out, level);
        if (!RunQuiet(zdbsp, &cpu, &peak)) {
            state.SkipWithError("zdbsp failed");
            return;
        }
        dr.seconds.push_back(cpu);
        dr.peaks.push_back(peak);
    }
    dr.counts = CountLumps(out, level);
    state.counters["zdbsp_ms"] = Median(dr.seconds) * 1000;
    state.counters["cpu_ratio"] = Median(zr.seconds) / std::max(1e-9, Median(dr.seconds));
    state.counters["peak_kb"] = static_cast<double>(Median(zr.peaks));
    state.counters["zdbsp_peak_kb"] = static_cast<double>(Median(dr.peaks));
    state.counters["segs"] = static_cast<double>(zr.counts.segs);
    unlink(out.c_str());
}

// The table, printed when the program ends.
struct Summary {
    ~Summary()
    {
        if (Results.empty())
            return;
        std::printf("\n%-14s %-12s %7s %8s %8s %10s %8s\n", "levels", "program", "cpu ms", "peak KB", "segs",
                    "subsectors", "nodes");
        for (const auto &[which, programs] : Results) {
            for (const auto &[program, r] : programs)
                std::printf("%-14s %-12s %7.1f %8ld %8ld %10ld %8ld\n", which.c_str(), program.c_str(),
                            Median(r.seconds) * 1000, Median(r.peaks), r.counts.segs, r.counts.ssectors,
                            r.counts.nodes);
            auto z = programs.find("zovek-nodes"), d = programs.find("zdbsp");
            if (z != programs.end() && d != programs.end() && Median(d->second.seconds) > 0)
                std::printf("%-14s zovek-nodes takes %.2f times zdbsp's cpu (medians), %.2f times its peak memory\n",
                            which.c_str(), Median(z->second.seconds) / Median(d->second.seconds),
                            static_cast<double>(Median(z->second.peaks)) /
                                static_cast<double>(std::max(1L, Median(d->second.peaks))));
        }
    }
} PrintAtExit;

BENCHMARK_CAPTURE(BM_VsZdbsp, all, nullptr)->UseManualTime()->Iterations(9)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_VsZdbsp, E1M5, "E1M5")->UseManualTime()->Iterations(15)->Unit(benchmark::kMillisecond);
// Small levels: what a run costs besides building (the whole WAD is still
// read and written).
BENCHMARK_CAPTURE(BM_VsZdbsp, E1M8, "E1M8")->UseManualTime()->Iterations(15)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_VsZdbsp, E2M8, "E2M8")->UseManualTime()->Iterations(15)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_VsZdbsp, E3M2, "E3M2")->UseManualTime()->Iterations(15)->Unit(benchmark::kMillisecond);

} // namespace
