// Fuzz target: the WAD opener, the master-directory merge, and (flag 64)
// the level loader and the node builder with the save's lumps, on hostile
// input.  One input holds a main WAD and a patch WAD: two bytes (little-
// endian) give the length of the main WAD, a byte of flags follows, then the
// main WAD's bytes; the rest is the patch.  Fatal errors are expected
// outcomes; reads past the end of a file, crashes and leaks are findings,
// and so are a reported failure to open the patch that leaves the master
// directory changed, and a level saved as loadable without a single seg.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

#include "core/core.h"
#include "core/options.h"
#include "level/levels.h"
#include "save/save.h"
#include "wad/wads.h"

namespace {

struct FatalExit {};
void ThrowOnExit(int) { throw FatalExit{}; }

std::string Dir;
std::FILE *Null = nullptr;

void WriteAll(const std::string &path, const uint8_t *data, std::size_t size)
{
    std::FILE *f = std::fopen(path.c_str(), "wb");
    if (!f)
        std::abort();
    if (size && std::fwrite(data, 1, size, f) != size)
        std::abort();
    std::fclose(f);
}

// What the master directory holds, for comparing before and after.
std::string Snapshot()
{
    std::string out;
    for (MDirPtr m = MasterDir; m; m = m->next) {
        out.append(m->dir.name, 8);
        out += std::to_string(m->dir.start) + "," + std::to_string(m->dir.size) + "@" + m->wadfile->filename + ";";
    }
    return out;
}

void RemoveDir()
{
    for (const char *f : {"/MAIN.WAD", "/PATCH.WAD", "/OUT.WAD"})
        unlink((Dir + f).c_str());
    rmdir(Dir.c_str());
}

// Loads the first levels of the master directory and writes each with
// rebuilt BSP data, REJECT and BLOCKMAP, as zovek-nodes does.
void LoadAndRebuildLevels()
{
    int levels = 0;
    Level level;
    for (MDirPtr m = MasterDir; m && levels < 2; m = m->next) {
        if (!IsLevelMarkerName(m->dir.name))
            continue;
        levels++;
        try {
            ReadLevelDataAt(level, m);
            const int16_t vertexes = level.NumVertexes;
            int32_t pos = 12;
            Directory dir[10];
            SaveReport report;
            SaveOptions options;
            options.threads = 1;
            options.geometryChanged = true;
            if (!WriteLevelLumps(level, Null, &pos, 1, dir, &report, 1, options))
                std::abort();  // nothing can fail writing to /dev/null
            // A level saved without a word about limits is one the game can
            // load: it has segs, and the level in memory is as it was.
            if (report.limits == 0 && (report.rebuilt != 1 || report.numSegs < 1 || report.numSSectors < 1))
                std::abort();
            if (level.NumVertexes != vertexes)
                std::abort();
        } catch (const FatalExit &) {
            // The fatal error's clean-ups have closed the WAD files: the
            // master directory is gone (the level goes with this function).
            return;
        }
        level.Forget();
        level.Marker = nullptr;
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    setenv("ZOVEK_BACKEND", "headless", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    // Files in memory where the machine offers it: the target rewrites them
    // for every input.
    char templ[] = "/dev/shm/zovek-fuzz-XXXXXX";
    char fallback[] = "/tmp/zovek-fuzz-XXXXXX";
    char *made = mkdtemp(templ);
    if (!made && !(made = mkdtemp(fallback)))
        std::abort();
    Dir = made;
    std::atexit(RemoveDir);
    // The program's messages are not wanted here.
    if (!std::freopen("/dev/null", "w", stdout))
        std::abort();
    Null = std::fopen("/dev/null", "w");
    ProgErrorExitHook = ThrowOnExit;
    Opt.Quieter = 1;
    Opt.Quiet = 1;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, std::size_t size)
{
    if (size < 3)
        return 0;
    const std::size_t mainsize = std::min<std::size_t>(data[0] | data[1] << 8, size - 3);
    const uint8_t flags = data[2];
    const uint8_t *mainwad = data + 3;
    const uint8_t *patch = mainwad + mainsize;
    const std::size_t patchsize = size - 3 - mainsize;

    const std::string mainpath = Dir + "/MAIN.WAD", patchpath = Dir + "/PATCH.WAD", outpath = Dir + "/OUT.WAD";
    WriteAll(mainpath, mainwad, mainsize);
    WriteAll(patchpath, patch, patchsize);
    char mainname[256], patchname[256], outname[256];
    std::snprintf(mainname, sizeof mainname, "%s", mainpath.c_str());
    std::snprintf(patchname, sizeof patchname, "%s", (Dir + "/PATCH").c_str());  // gets ".WAD"
    std::snprintf(outname, sizeof outname, "%s", outpath.c_str());

    try {
        OpenMainWad(mainname);
        if (flags & 32) {
            // Reported failures leave the master directory as it was.
            const std::string before = Snapshot();
            std::string error;
            if (!OpenPatchWad(patchname, &error) && (error.empty() || Snapshot() != before))
                std::abort();
        } else {
            OpenPatchWad(patchname);
        }
        if (flags & 1)
            OpenPatchWad(patchname);  // the same patch again reuses its record
        CloseUnusedWadFiles();
        // Every entry read through the master directory, as the level
        // reader and the viewers do.
        for (MDirPtr m = MasterDir; m; m = m->next) {
            std::string buf(static_cast<std::size_t>(m->dir.size), '\0');
            BasicWadSeek(m->wadfile, m->dir.start);
            BasicWadRead(m->wadfile, buf.data(), m->dir.size);
            FindMasterDir(m, "THINGS");
        }
        if (flags & 2) {
            ListMasterDirectory(Null);
            for (WadPtr w = WadFileList; w; w = w->next)
                ListFileDirectory(Null, w);
        }
        if (flags & 4 && MasterDir) {
            char name[9] = {};
            std::memcpy(name, MasterDir->dir.name, 8);
            DumpDirectoryEntry(Null, name);
        }
        if (flags & 8)
            BuildNewMainWad(outname, flags & 16 ? 1 : 0);
        if (flags & 64)
            LoadAndRebuildLevels();
    } catch (const FatalExit &) {
    }
    CloseWadFiles();
    return 0;
}
