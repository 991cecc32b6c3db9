// zovek-nodes against Debian's zdbsp (with -R: REJECT all zeros, as ours) on
// freedoom1.wad: E1M5 alone, and all 36 levels.  Each program runs as a
// whole process (reading, building, writing); the counts of segs,
// subsectors and nodes are read from the files they write.  A table with
// both side by side and the time ratios follows the benchmark output.

#include <benchmark/benchmark.h>

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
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

bool RunQuiet(const std::vector<std::string> &args)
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
    waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

struct Row {
    double seconds = 0;
    Counts counts;
};
std::map<std::string, std::map<std::string, Row>> Results;  // case -> program -> row

void Record(const std::string &which, const std::string &program, benchmark::State &state, double total,
            const Counts &c)
{
    Row &r = Results[which][program];
    r.seconds = total / static_cast<double>(state.iterations());
    r.counts = c;
    state.counters["segs"] = static_cast<double>(c.segs);
    state.counters["ssectors"] = static_cast<double>(c.ssectors);
    state.counters["nodes"] = static_cast<double>(c.nodes);
}

std::string TempOut()
{
    const char *t = std::getenv("TMPDIR");
    return std::string(t && *t ? t : "/tmp") + "/zovek-bench-" + std::to_string(getpid()) + ".wad";
}

void BM_Program(benchmark::State &state, const char *program, const char *level)
{
    const std::string out = TempOut();
    std::vector<std::string> args;
    if (std::string(program) == "zovek-nodes") {
        args = {ZovekNodes, ZOVEK_FREEDOOM_WAD, "-q", "-o", out};
        if (level)
            args.push_back(level);
    } else {
        args = {Zdbsp, "-R", "-o", out};
        if (level)
            args.push_back(std::string("--map=") + level);
        args.push_back(ZOVEK_FREEDOOM_WAD);
    }
    double total = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        if (!RunQuiet(args)) {
            state.SkipWithError((std::string(program) + " failed").c_str());
            return;
        }
        const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        state.SetIterationTime(s);
        total += s;
    }
    Record(level ? level : "all 36 levels", program, state, total, CountLumps(out, level));
    unlink(out.c_str());
}

// The table, printed when the program ends.
struct Summary {
    ~Summary()
    {
        if (Results.empty())
            return;
        std::printf("\n%-14s %-12s %9s %8s %10s %8s\n", "levels", "program", "time ms", "segs", "subsectors", "nodes");
        for (const auto &[which, programs] : Results) {
            for (const auto &[program, r] : programs)
                std::printf("%-14s %-12s %9.1f %8ld %10ld %8ld\n", which.c_str(), program.c_str(), r.seconds * 1000,
                            r.counts.segs, r.counts.ssectors, r.counts.nodes);
            auto z = programs.find("zovek-nodes"), d = programs.find("zdbsp");
            if (z != programs.end() && d != programs.end() && d->second.seconds > 0)
                std::printf("%-14s zovek-nodes takes %.2f times zdbsp's time\n", which.c_str(),
                            z->second.seconds / d->second.seconds);
        }
    }
} PrintAtExit;

BENCHMARK_CAPTURE(BM_Program, zovek_nodes_E1M5, "zovek-nodes", "E1M5")->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Program, zdbsp_E1M5, "zdbsp", "E1M5")->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Program, zovek_nodes_all, "zovek-nodes", nullptr)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Program, zdbsp_all, "zdbsp", nullptr)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
