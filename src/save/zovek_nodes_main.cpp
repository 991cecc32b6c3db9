// zovek-nodes: the batch node builder.  Rebuilds SEGS, SSECTORS, NODES,
// REJECT and BLOCKMAP of the levels of a WAD (ExMy, MAPxx, any marker with
// level lumps after it) through the editor's own save code, and writes a
// WAD with every entry of the input, the rebuilt levels' lumps replaced.
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/core.h"
#include "core/options.h"
#include "level/game.h"
#include "level/levels.h"
#include "platform/backend.h"
#include "platform/platform.h"
#include "save/save.h"
#include "wad/wads.h"

namespace {

const char HelpText[] =
    "Usage: zovek-nodes [options] IN.WAD [LEVEL...]\n"
    "\n"
    "Rebuilds SEGS, SSECTORS, NODES, REJECT (all zeros) and BLOCKMAP of the\n"
    "levels of IN.WAD and writes a WAD that holds every entry of IN.WAD, the\n"
    "rebuilt levels' lumps replaced.  LEVEL names such as E1M5 or MAP01 choose\n"
    "levels; by default every level of IN.WAD is rebuilt (ExMy, MAPxx, and any\n"
    "other marker followed by level lumps), each from its own lumps (also\n"
    "where two levels share a name).  A level in a format this tool cannot\n"
    "read (UDMF, with TEXTMAP after its marker; Hexen's, with BEHAVIOR after\n"
    "its lumps) is skipped: said so, and copied as it is.\n"
    "\n"
    "Options:\n"
    "  -o, --output OUT.WAD   the file to write (required; may be IN.WAD itself,\n"
    "                         never the main WAD)\n"
    "  -i, -iwad, --iwad MAIN.WAD\n"
    "                         the main WAD under IN.WAD when IN.WAD is a patch\n"
    "  -s, --split-factor N   cost of one split seg (default 8)\n"
    "  -t, --threads N        threads that search partition lines, 1 or 2\n"
    "  -q, --quiet            print only the lines of the levels and errors\n"
    "  -h, --help             show this text\n"
    "\n"
    "The output is written under a temporary name beside OUT.WAD and takes its\n"
    "place only when complete: a failure, an interrupt or a file size limit\n"
    "leaves an earlier OUT.WAD as it was, and no temporary file behind.  When\n"
    "OUT.WAD is a symbolic link, the file it leads to is replaced.  A FIFO or\n"
    "a character device (such as /dev/null) is written directly once the data\n"
    "is complete.  A read-only file, a file with other hard links, a directory\n"
    "and any other kind of file are refused.  The output never exceeds the\n"
    "2 GB that a WAD file's offsets can address.\n"
    "\n"
    "Exit status: 0 when the file was written with every level rebuilt; 1 when\n"
    "a level was skipped (the file is written with the others rebuilt) or when\n"
    "there was no level to rebuild (nothing is written); 2 for a usage error;\n"
    "5 when nothing was written (a level passes the game's limits or the game\n"
    "cannot load it, or a fatal error).\n";

[[noreturn]] void UsageError(const char *fmt, const char *arg)
{
    plat::ConsolePrintf("zovek-nodes: ");
    plat::ConsolePrintf(fmt, arg);
    plat::ConsolePrintf("\nTry 'zovek-nodes --help'.\n");
    std::exit(2);
}

// The number of entries after entry i of wad that are lumps of the level
// whose marker it is.
int32_t LevelRun(WadPtr wad, int32_t i)
{
    int32_t n = 0;
    while (i + 1 + n < wad->dirsize && IsLevelLumpName(wad->directory[i + 1 + n].name))
        n++;
    return n;
}

bool EntryIs(WadPtr wad, int32_t i, const char *name)
{
    return i < wad->dirsize && std::strncmp(wad->directory[i].name, name, 8) == 0;
}

// Whether entry i of wad is a level's marker: a level's name, or an empty
// entry (not itself a level lump) that level lumps follow.
bool IsLevel(WadPtr wad, int32_t i)
{
    int16_t e, m;
    if (ParseLevelName(wad->directory[i].name, &e, &m))
        return true;
    return wad->directory[i].size == 0 && !IsLevelLumpName(wad->directory[i].name) &&
           (LevelRun(wad, i) > 0 || EntryIs(wad, i + 1, "TEXTMAP"));
}

// Why the level whose marker is entry i cannot be read here; null when it
// can.
const char *Unreadable(WadPtr wad, int32_t i)
{
    if (EntryIs(wad, i + 1, "TEXTMAP"))
        return "a UDMF level (TEXTMAP), which this tool cannot read";
    if (EntryIs(wad, i + 1 + LevelRun(wad, i), "BEHAVIOR"))
        return "a Hexen-format level (BEHAVIOR), which this tool cannot read";
    return nullptr;
}

bool SameFile(const std::string &a, const std::string &b)
{
    struct stat sa, sb;
    return stat(a.c_str(), &sa) == 0 && stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

// A copy of a file name that lives as long as the program (the WAD records
// keep the pointer), with room for the ".WAD" that OpenPatchWad may append.
char *KeptName(const std::string &name)
{
    static std::vector<std::vector<char>> names;
    names.emplace_back(name.begin(), name.end());
    names.back().resize(name.size() + 5, '\0');
    return names.back().data();
}

// A name that OpenPatchWad takes as it is: ".WAD" in capitals (files are
// found whatever the case of their name).
char *PatchName(const std::string &path)
{
    std::string name = path;
    if (name.size() >= 4 && strcasecmp(name.c_str() + name.size() - 4, ".wad") == 0)
        name.replace(name.size() - 4, 4, ".WAD");
    else
        UsageError("a patch WAD needs the extension .WAD: %s", path.c_str());
    return KeptName(name);
}

// Copies size bytes from position start of the input to the end of out.
// The kernel copies file to file where it can (no trip through our
// buffers); otherwise CopyBytes does it.
void CopyEntry(std::FILE *out, WadPtr in, int32_t start, int32_t size)
{
    if (std::fflush(out) == 0) {
        const int infd = fileno(in->fileinfo), outfd = fileno(out);
        off64_t from = start, to = lseek(outfd, 0, SEEK_END);
        size_t left = static_cast<size_t>(size);
        while (to >= 0 && left > 0) {
            const ssize_t n = copy_file_range(infd, &from, outfd, &to, left, 0);
            if (n <= 0)
                break;
            left -= static_cast<size_t>(n);
        }
        if (to >= 0 && std::fseek(out, 0, SEEK_END) == 0) {
            if (left == 0)
                return;
            start = static_cast<int32_t>(from);
            size = static_cast<int32_t>(left);
        }
    }
    BasicWadSeek(in, start);
    CopyBytes(out, in->fileinfo, size);
}

} // namespace

// zovek-nodes never opens a window.  It carries neither the SDL backend nor
// the PNG writer of the platform layer: these two stand in for them, so
// that the linker leaves those (and with them SDL2, libpng and the fifty
// libraries they load at every start) out of this program.  Whatever asks
// for a screen gets the headless backend.
namespace plat::detail {

Backend *MakeSdlBackend()
{
    return HeadlessBackend();
}

bool WritePNG(const char *, const uint8_t *, int, int, const uint8_t[768])
{
    return false;
}

} // namespace plat::detail

int main(int argc, char *argv[])
{
    // A batch tool does not beep (the editor's save, built on the same
    // code, still does).
    Opt.Quieter = 1;
    Opt.Quiet = 1;
    // Past a file size limit a write fails and is reported; the unfinished
    // output is removed.
    std::signal(SIGXFSZ, SIG_IGN);
    std::string input, output, iwad;
    std::vector<std::string> wanted;
    bool quiet = false;
    SaveOptions saving;
    // Every level is written with its nodes built anew, VERTEXES from memory
    // with the node builder's split points.
    saving.geometryChanged = true;
    for (int i = 1; i < argc; i++) {
        const std::string a = argv[i];
        auto value = [&](const char *what) -> std::string {
            if (i + 1 >= argc)
                UsageError("%s needs a value", what);
            return argv[++i];
        };
        if (a == "-h" || a == "--help") {
            plat::ConsolePrintf("%s", HelpText);
            return 0;
        } else if (a == "-o" || a == "--output") {
            output = value(a.c_str());
        } else if (a == "-i" || a == "-iwad" || a == "--iwad") {
            iwad = value(a.c_str());
        } else if (a == "-s" || a == "--split-factor") {
            const std::string v = value(a.c_str());
            char *end = nullptr;
            const long f = std::strtol(v.c_str(), &end, 10);
            if (*end || f < 0 || f > 1000)
                UsageError("bad split factor: %s", v.c_str());
            Opt.SplitFactor = static_cast<int16_t>(f);
        } else if (a == "-t" || a == "--threads") {
            const std::string v = value(a.c_str());
            if (v != "1" && v != "2")
                UsageError("threads must be 1 or 2: %s", v.c_str());
            saving.threads = v[0] - '0';
        } else if (a == "-q" || a == "--quiet") {
            quiet = true;
        } else if (!a.empty() && a[0] == '-') {
            UsageError("unknown option %s", a.c_str());
        } else if (input.empty()) {
            input = a;
        } else {
            std::string up = a;
            for (char &c : up)
                c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            int16_t e, m;
            if (up.size() > 8 || !ParseLevelName(up.c_str(), &e, &m))
                UsageError("not a level name: %s", a.c_str());
            wanted.push_back(up);
        }
    }
    if (input.empty())
        UsageError("%s", "no input WAD given");
    if (output.empty())
        UsageError("%s", "no output file given (-o OUT.WAD)");

    // Files named exactly as given are the files meant; other spellings of
    // the same name are only a fall-back.
    NoteTypedName(input.c_str());
    if (!iwad.empty())
        NoteTypedName(iwad.c_str());

    // The input: a main WAD by itself, or a patch over one.  Only a regular
    // file is read (a FIFO would be waited on).
    char type[4] = {};
    {
        const std::string path = ResolveAnyCase(input.c_str());
        struct stat st;
        if (stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
            plat::ConsolePrintf("zovek-nodes: \"%s\" is not a regular file\n", input.c_str());
            return 5;
        }
        std::FILE *f = std::fopen(path.c_str(), "rb");
        if (!f || std::fread(type, 1, 4, f) != 4) {
            if (f)
                std::fclose(f);
            plat::ConsolePrintf("zovek-nodes: cannot read \"%s\"\n", input.c_str());
            return 5;
        }
        std::fclose(f);
    }
    char *inname = nullptr;
    if (std::memcmp(type, "IWAD", 4) == 0) {
        inname = KeptName(input);
        Opt.MainWad = inname;
        OpenMainWad(inname);
    } else if (std::memcmp(type, "PWAD", 4) == 0) {
        if (iwad.empty())
            UsageError("%s is a patch: name its main WAD with --iwad", input.c_str());
        // The patch's output never takes the main WAD's place.
        if (SameFile(output, ResolveAnyCase(iwad.c_str())))
            UsageError("the output %s is the main WAD; write the patch to another file", output.c_str());
        Opt.MainWad = KeptName(iwad);
        OpenMainWad(Opt.MainWad);
        inname = PatchName(input);
        OpenPatchWad(inname);
    } else {
        plat::ConsolePrintf("zovek-nodes: \"%s\" is not a WAD file\n", input.c_str());
        return 5;
    }
    WadPtr in = FindOpenWad(inname);
    if (!in)
        ProgError("cannot open \"%s\"", input.c_str());

    for (const std::string &w : wanted) {
        bool found = false;
        for (int32_t i = 0; i < in->dirsize && !found; i++)
            found = std::strncmp(in->directory[i].name, w.c_str(), 8) == 0;
        if (!found)
            UsageError("no level %s in the input", w.c_str());
    }

    // Each level rebuilt is read into this one, in turn.
    Level level;

    // The levels to rebuild: every level of the input, or those named.
    auto chosenlevel = [&](int32_t i) {
        if (!IsLevel(in, i))
            return false;
        if (wanted.empty())
            return true;
        for (const std::string &w : wanted)
            if (std::strncmp(in->directory[i].name, w.c_str(), 8) == 0)
                return true;
        return false;
    };

    // Offsets are signed 32-bit: what is copied as it is must fit before
    // anything is written (the rebuilt lumps are checked as they are
    // written).
    {
        int64_t copied = 12;
        for (int32_t i = 0; i < in->dirsize; i++) {
            if (chosenlevel(i) && !Unreadable(in, i)) {
                i += LevelRun(in, i);
                continue;
            }
            if (in->directory[i].size > 0)
                copied += in->directory[i].size;
        }
        if (copied > INT32_MAX)
            ProgError("\"%s\" would pass the 2 GB limit of a WAD file", output.c_str());
    }

    // The output takes the place of a file of that name (the input itself,
    // perhaps) only once it is complete.
    std::FILE *out = CreateReplacementFile(output.c_str());

    uint8_t header[12] = {};
    std::memcpy(header, type, 4);
    WriteBytes(out, header, sizeof header);
    int32_t pos = 12;
    std::vector<Directory> dir;
    int failed = 0, rebuilt = 0, skipped = 0;
    const auto all = std::chrono::steady_clock::now();
    // Entries copied as they are, gathered into runs of bytes that lie back
    // to back in the input: one copy for each run, not for each entry.
    int32_t runstart = 0, runsize = 0;
    auto copyrun = [&] {
        if (runsize > 0)
            CopyEntry(out, in, runstart, runsize);
        runsize = 0;
    };

    for (int32_t i = 0; i < in->dirsize; i++) {
        Directory entry = in->directory[i];
        char name[9] = {};
        std::memcpy(name, entry.name, 8);
        if (chosenlevel(i) && Unreadable(in, i)) {
            // Copied entry by entry below, as it is.
            plat::ConsolePrintf("%s: skipped: %s\n", ShownName(entry.name).c_str(), Unreadable(in, i));
            skipped++;
        } else if (chosenlevel(i)) {
            const auto t0 = std::chrono::steady_clock::now();
            // The level as it stands in the input, marker and lumps, read
            // from there (not through the master directory, where a level
            // of the same name may stand in its place).
            const int32_t run = LevelRun(in, i);
            std::vector<MasterDirectory> own(static_cast<size_t>(run) + 1);
            for (int32_t k = 0; k <= run; k++) {
                own[k].next = k < run ? &own[k + 1] : nullptr;
                own[k].wadfile = in;
                own[k].dir = in->directory[i + k];
            }
            ReadLevelDataAt(level, own.data());
            copyrun();
            const int16_t linedefs = level.NumLineDefs;
            Directory marker = entry;
            marker.start = pos;
            marker.size = 0;
            dir.push_back(marker);
            Directory lumps[10];
            SaveReport report;
            if (!WriteLevelLumps(level, out, &pos, 1, lumps, &report, 1, saving))
                ProgError("%s", report.error);
            dir.insert(dir.end(), lumps, lumps + 10);
            level.Forget();
            level.Marker = nullptr;
            const auto ms =
                std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - t0).count();
            if (report.limits) {
                plat::ConsolePrintf("%s: error: %s\n", name, report.message);
                failed++;
            } else {
                plat::ConsolePrintf("%s: %d linedefs, %d segs, %d subsectors, %d nodes, %lld ms%s\n", name, linedefs,
                                    report.numSegs, report.numSSectors, report.numNodes, static_cast<long long>(ms),
                                    report.blockmapShared ? " (BLOCKMAP lists shared)" : "");
                rebuilt++;
            }
            // The input's own lumps of this level are replaced.
            i += run;
            continue;
        }
        if (entry.start < 0 || entry.size < 0 || static_cast<int64_t>(entry.start) + entry.size > in->filesize)
            ProgError("entry %s of \"%s\" lies outside the file", ShownName(entry.name).c_str(), input.c_str());
        if (static_cast<int64_t>(pos) + entry.size > INT32_MAX)
            ProgError("\"%s\" would pass the 2 GB limit of a WAD file", output.c_str());
        if (entry.size > 0) {
            if (runsize == 0 || entry.start != runstart + runsize) {
                copyrun();
                runstart = entry.start;
            }
            runsize += entry.size;
        }
        entry.start = pos;
        pos += entry.size;
        dir.push_back(entry);
    }
    copyrun();

    if (failed) {
        plat::ConsolePrintf("zovek-nodes: nothing written: %d level%s pass%s the game's limits\n", failed,
                            failed == 1 ? "" : "s", failed == 1 ? "es" : "");
        DiscardReplacementFile(out);
        CloseWadFiles();
        return 5;
    }
    if (rebuilt == 0) {
        if (skipped)
            plat::ConsolePrintf("zovek-nodes: nothing written: no level rebuilt, %d skipped\n", skipped);
        else
            plat::ConsolePrintf("zovek-nodes: nothing written: \"%s\" holds no level%s\n", input.c_str(),
                                wanted.empty() ? "" : " of those named");
        DiscardReplacementFile(out);
        CloseWadFiles();
        return 1;
    }
    if (!WriteDirectory(out, dir.data(), static_cast<long>(dir.size())))
        ProgError("error writing to file");
    PutLE32(header + 4, static_cast<int32_t>(dir.size()));
    PutLE32(header + 8, pos);
    if (std::fseek(out, 0, SEEK_SET) != 0)
        ProgError("error writing to file");
    WriteBytes(out, header, sizeof header);
    CommitReplacementFile(out, output.c_str());
    CloseWadFiles();
    if (!quiet) {
        const auto ms =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - all).count();
        plat::ConsolePrintf("%d level%s rebuilt, \"%s\" written, %lld ms\n", rebuilt, rebuilt == 1 ? "" : "s",
                            output.c_str(), static_cast<long long>(ms));
    }
    if (skipped) {
        plat::ConsolePrintf("zovek-nodes: %d level%s skipped (copied as %s)\n", skipped, skipped == 1 ? "" : "s",
                            skipped == 1 ? "it was" : "they were");
        return 1;
    }
    return 0;
}
