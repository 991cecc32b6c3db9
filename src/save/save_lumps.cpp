// The file-writing core of a save: the ten lumps of the level, and the PWAD
// that holds them.  No screen is needed; progress goes where the caller says.
// Every write and every read of a lump to copy is checked: a failure ends
// the save with a report, never the program.
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "core/memory.h"
#include "core/options.h"
#include "level/level_view.h"
#include "level/swapmem.h"
#include "nodes/nodes.h"
#include "save/save.h"

namespace {

// Appends v as two bytes, low byte first, after cutting it to 16 bits; -1 and 0xFFFF both give
// 0xFF, 0xFF.
void Put16(std::vector<uint8_t> &buf, int32_t v)
{
    const uint16_t u = static_cast<uint16_t>(v);
    buf.push_back(static_cast<uint8_t>(u & 0xFF));
    buf.push_back(static_cast<uint8_t>(u >> 8));
}

// The master directory node of the level's lump k (0 = THINGS): among the
// lumps that follow the marker, in whatever order they are stored.
MDirPtr FindLevelLump(const Level &level, int k)
{
    // The leading :: calls the global lookup that takes a marker and a lump name, not this
    // overload; k indexes LevelLumpNames.
    return ::FindLevelLump(level.Marker, LevelLumpNames[k]);
}

// True when the Vertices in memory are the first records of the level's
// VERTEXES lump: then the LineDefs' Vertex numbers mean the same in memory
// and in the file.
bool VertexesMatchLump(const Level &level)
{
    // Lump 3 is VERTEXES; a missing lump, a negative size or data that runs past the end of its
    // file count as no match.
    MDirPtr m = FindLevelLump(level, 3);
    if (!m || m->dir.size < 0 || static_cast<int64_t>(m->dir.start) + m->dir.size > m->wadfile->filesize)
        return false;
    // Whole records only: a trailing partial record is ignored, and records past NumVertexes are
    // allowed, since only the first NumVertexes are compared.
    const int64_t records = m->dir.size / static_cast<int32_t>(sizeof(Vertex));
    if (records < level.NumVertexes)
        return false;
    // With no Vertices in memory, any lump matches and nothing is read.
    if (level.NumVertexes == 0)
        return true;
    const size_t bytes = static_cast<size_t>(level.NumVertexes) * sizeof(Vertex);
    void *buf = GetFarMemory(bytes);
    // Reads the first NumVertexes records and compares them byte for byte with memory; a single
    // differing coordinate counts as a mismatch.
    BasicWadSeek(m->wadfile, m->dir.start);
    BasicWadRead(m->wadfile, buf, static_cast<long>(bytes));
    const bool same = std::memcmp(buf, level.Vertexes, bytes) == 0;
    FreeFarMemory(buf);
    return same;
}

// Writes lumps one after another at the file's current position and fills the matching directory
// entries, with *pos as the data offset of the next lump. After the first failure no more bytes
// are written, but every entry is still filled, so the caller checks Failed() once at the end.
class LumpWriter {
public:
    LumpWriter(std::FILE *file, int32_t *pos, Directory *dir) : file_(file), pos_(pos), dir_(dir) {}

    // Data first, then the entry: Enter advances *pos, which must agree with the bytes already
    // written. A size of 0 writes nothing but still enters the lump at the current position.
    void Write(int k, const void *data, int64_t size)
    {
        Put(data, size);
        Enter(k, size);
    }

    // Copies lump k of the level as it is.  Returns false when the level
    // has no such lump or its data lies outside its file (written empty).
    bool Copy(const Level &level, int k)
    {
        MDirPtr m = FindLevelLump(level, k);
        // The same bounds checks as for VERTEXES, plus a negative start; such a lump gets an empty
        // entry rather than a read outside its file.
        if (!m || m->dir.start < 0 || m->dir.size < 0 ||
            static_cast<int64_t>(m->dir.start) + m->dir.size > m->wadfile->filesize) {
            Enter(k, 0);
            return false;
        }
        // After an earlier failure nothing is read, but the entry below is still made with the
        // lump's size.
        if (m->dir.size > 0 && !failed_) {
            std::FILE *in = m->wadfile->fileinfo;
            // Copies in pieces through a 64 KiB buffer on the stack; a 150000-byte lump goes as
            // 65536, 65536 and 18928 bytes.
            char piece[65536];
            int64_t left = m->dir.size;
            // A failed seek marks the writer failed, so the loop below does not run.
            if (fseeko(in, m->dir.start, SEEK_SET) != 0)
                Fail("error reading from file");
            while (left > 0 && !failed_) {
                const size_t n = left < static_cast<int64_t>(sizeof piece) ? static_cast<size_t>(left) : sizeof piece;
                if (std::fread(piece, 1, n, in) != n) {
                    Fail("error reading from file");
                    break;
                }
                Put(piece, static_cast<int64_t>(n));
                left -= static_cast<int64_t>(n);
            }
        }
        // The full size is entered even when reading stopped early; the failure itself is reported
        // through Failed().
        Enter(k, m->dir.size);
        return true;
    }

    // Bytes that are no lump's (the header, the directory).
    void Put(const void *data, int64_t size)
    {
        // Null data is allowed with size 0, since nothing is written then.
        if (failed_ || size <= 0)
            return;
        if (std::fwrite(data, 1, static_cast<size_t>(size), file_) != static_cast<size_t>(size))
            Fail("error writing to file");
    }

    bool Failed() const { return failed_; }
    const char *Why() const { return why_; }
    // Only the first reason is kept; later failures just keep failed_ set.
    void Fail(const char *why)
    {
        if (!failed_)
            why_ = why;
        failed_ = true;
    }

private:
    // Zeroing the entry pads the name with zeros; the name is copied without its terminator. The 2
    // GB check: with *pos at 2147483000 and a size of 1000, the writer fails, the entry keeps size
    // 0 and *pos does not move.
    void Enter(int k, int64_t size)
    {
        std::memset(&dir_[k], 0, sizeof dir_[k]);
        std::memcpy(dir_[k].name, LevelLumpNames[k], std::strlen(LevelLumpNames[k]));
        dir_[k].start = *pos_;
        // A WAD file's offsets are signed 32-bit.
        if (static_cast<int64_t>(*pos_) + size > INT32_MAX) {
            Fail("the file would pass the 2 GB limit of a WAD file");
            return;
        }
        dir_[k].size = static_cast<int32_t>(size);
        *pos_ += static_cast<int32_t>(size);
    }

    std::FILE *file_;
    int32_t *pos_;
    Directory *dir_;
    bool failed_ = false;
    const char *why_ = "";
};

// Joins each new text to the message with one space; snprintf cuts it off at the 600-byte field.
void AppendMessage(SaveReport *report, const char *text)
{
    const size_t used = std::strlen(report->message);
    std::snprintf(report->message + used, sizeof report->message - used, "%s%s", used ? " " : "", text);
}

// Builds the node tree into *build.  True when SEGS, SSECTORS and NODES can
// be written; otherwise the reason is recorded in the report.
bool RebuildNodes(const Level &level, SaveReport *report, const SaveOptions &opts, NodeBuild *build)
{
    // count is one seg per SideDef before any splits; it is only logged.
    const LevelView view = ViewOf(level);
    int32_t count = 0;
    for (const LineDef &ld : view.linedefs)
        count += (ld.sidedef1 >= 0) + (ld.sidedef2 >= 0);
    LogMessage(": Starting Nodes builder...\n");
    LogMessage("\tNumber of Vertices: %d\n", level.NumVertexes);
    LogMessage("\tNumber of Segs:     %d\n", count);
    opts.progress.Phase("Rebuilding the NODES...", 4);
    NodeBuildOptions options;
    options.splitFactor = Opt.SplitFactor;
    options.threads = opts.threads;
    // The node builder's own meter goes to the nodes callback, not to the save's meter.
    options.progress = opts.progress.nodes;
    *build = BuildNodes(view, options);

    char text[200];
    const int32_t numsegs = static_cast<int32_t>(build->segs.size());
    const int32_t numssectors = static_cast<int32_t>(build->ssectors.size());
    const int32_t numnodes = static_cast<int32_t>(build->nodes.size());
    if (build->status == NODES_TOO_MANY_VERTEXES) {
        report->limits |= LIMIT_VERTEXES;
        AppendMessage(report, "The node builder's split points would pass 32767 Vertices.");
    } else if (build->status == NODES_CANNOT_SPLIT) {
        report->limits |= LIMIT_BUILDER;
        AppendMessage(report, "The node builder could not divide the level (its coordinates lie more "
                              "than 32767 units apart).");
    } else if (build->status == NODES_BAD_VERTEX) {
        report->limits |= LIMIT_BUILDER;
        AppendMessage(report, "A LineDef names a Vertex that the level does not have.");
    } else {
        // The game's seg, subsector and node limits are checked only when the builder finished
        // normally.
        if (numsegs > MAX_GAME_SEGS) {
            report->limits |= LIMIT_SEGS;
            std::snprintf(text, sizeof text, "The level needs %d segs; the game addresses at most %d.", numsegs,
                          MAX_GAME_SEGS);
            AppendMessage(report, text);
        }
        if (numssectors > MAX_GAME_SSECTORS) {
            report->limits |= LIMIT_SSECTORS;
            std::snprintf(text, sizeof text, "The level needs %d subsectors; the game addresses at most %d.",
                          numssectors, MAX_GAME_SSECTORS);
            AppendMessage(report, text);
        }
        if (numnodes > MAX_GAME_NODES) {
            report->limits |= LIMIT_NODES;
            std::snprintf(text, sizeof text, "The level needs %d nodes; the game addresses at most %d.", numnodes,
                          MAX_GAME_NODES);
            AppendMessage(report, text);
        }
    }
    // Any limit bit discards the build, so the caller writes zero-length SEGS, SSECTORS and NODES.
    if (report->limits) {
        AppendMessage(report, "SEGS, SSECTORS and NODES were written empty.");
        *build = NodeBuild();
        opts.progress.Meter(1.0);
        return false;
    }
    // A level that forms one subsector is signalled before the meter fills.
    if (!build->divided) {
        report->singleSubsector = 1;
        Beep();
        Beep();
        Beep();
        LogMessage("\nError: CreateNodes failed!\n\n");
        Beep();
        Beep();
        Beep();
    }
    opts.progress.Meter(1.0);
    LogMessage(": Nodes created OK.\n");
    LogMessage("\tNumber of Vertices: %d\n", static_cast<int>(build->vertexes.size()));
    LogMessage("\tNumber of SideDefs: %d\n", level.NumSideDefs);
    LogMessage("\tNumber of Segs:     %d\n", numsegs);
    LogMessage("\tNumber of SSectors: %d\n", numssectors);
    return true;
}

// The game cannot load a level without a LineDef that has a first SideDef
// (there would be no seg, and one subsector without segs crashes it).
bool CheckLoadable(const Level &level, SaveReport *report)
{
    // One LineDef with a first SideDef is enough.
    for (int32_t n = 0; n < level.NumLineDefs; n++)
        if (level.LineDefs[n].sidedef1 >= 0)
            return true;
    report->limits |= LIMIT_NO_LINEDEFS;
    char text[300];
    if (level.NumLineDefs > 0) {
        std::snprintf(text, sizeof text, "None of its %d LineDefs has a first SideDef; the game cannot load it.",
                      level.NumLineDefs);
    } else {
        // Lump 1 is LINEDEFS; a non-empty lump with no LineDefs read means it held less than one
        // record.
        MDirPtr m = FindLevelLump(level, 1);
        if (m && m->dir.size > 0)
            std::snprintf(text, sizeof text,
                          "It has no LineDefs (its LINEDEFS lump of %d bytes is shorter than one 14-byte record); "
                          "the game cannot load it.",
                          static_cast<int>(m->dir.size));
        else
            std::snprintf(text, sizeof text, "It has no LineDefs; the game cannot load it.");
    }
    AppendMessage(report, text);
    return false;
}

} // namespace

// Only a level read from a file (with a Marker) can be renumbered; a level without one always
// gives 0.
Bool LevelVertexesRenumbered(const Level &level)
{
    return level.Marker && !VertexesMatchLump(level) ? 1 : 0;
}

Bool LevelLacksNodes(const Level &level)
{
    if (!level.Marker || level.NumLineDefs == 0)
        return 0;
    // A single missing or empty lump among the three is enough.
    for (int k : {4, 5, 9}) {  // SEGS, SSECTORS, BLOCKMAP
        MDirPtr m = FindLevelLump(level, k);
        if (!m || m->dir.size <= 0)
            return 1;
    }
    return 0;
}

// Lumps are written in index order 0..9, so each directory entry starts where the previous one
// ended.
Bool WriteLevelLumps(Level &level, std::FILE *file, int32_t *pos, Bool rebuild, Directory dir[10], SaveReport *report,
                     Bool copybsp, const SaveOptions &options)
{
    const SaveProgress &progress = options.progress;
    LumpWriter out(file, pos, dir);
    // Lump k as Level has it, or empty when that is another level's.
    auto copy = [&](int k) {
        if (copybsp)
            out.Copy(level, k);
        else
            out.Write(k, nullptr, 0);
    };

    // THINGS, LINEDEFS, SIDEDEFS and SECTORS are always written as they lie in memory.
    out.Write(0, level.Things, static_cast<int64_t>(level.NumThings) * sizeof(Thing));

    // This overwrites MapMinX..MapMaxY from the Vertices; ComputeBlockMap relies on the result.
    ComputeMapBounds(level);
    bool nodes = false;
    NodeBuild build;
    // Checked even without a rebuild, so the report always tells when the game cannot load the
    // level.
    const bool loadable = CheckLoadable(level, report);
    // When a rebuild is asked for but the level is not loadable, nodes stays false and build stays
    // empty, so the SEGS, SSECTORS and NODES written below are empty.
    if (rebuild && loadable)
        nodes = RebuildNodes(level, report, options, &build);

    out.Write(1, level.LineDefs, static_cast<int64_t>(level.NumLineDefs) * sizeof(LineDef));
    out.Write(2, level.SideDefs, static_cast<int64_t>(level.NumSideDefs) * sizeof(SideDef));
    // Rebuilt segs name the node builder's Vertices: the level's as numbered
    // in memory (the loader dropped unused ones), then the split points.
    if (nodes) {
        out.Write(3, build.vertexes.data(), static_cast<int64_t>(build.vertexes.size()) * sizeof(Vertex));
    } else if (options.geometryChanged || rebuild || !copybsp || LevelVertexesRenumbered(level)) {
        out.Write(3, level.Vertexes, static_cast<int64_t>(level.NumVertexes) * sizeof(Vertex));
    } else {
        out.Copy(level, 3);
    }
    // The count of whole Vertex records that were written or copied.
    report->numVertexes = static_cast<int32_t>(dir[3].size / sizeof(Vertex));

    // With a rebuild these three are written from build even when it is empty, never copied from
    // the old level.
    if (rebuild) {
        // The records lie in memory as the lumps hold them.
        out.Write(4, build.segs.data(), static_cast<int64_t>(build.segs.size()) * sizeof(Seg));
        out.Write(5, build.ssectors.data(), static_cast<int64_t>(build.ssectors.size()) * sizeof(SSector));
        out.Write(6, build.nodes.data(), static_cast<int64_t>(build.nodes.size()) * sizeof(Node));
        if (nodes) {
            report->numSegs = static_cast<int32_t>(build.segs.size());
            report->numSSectors = static_cast<int32_t>(build.ssectors.size());
            report->numNodes = static_cast<int32_t>(build.nodes.size());
            report->rebuilt = 1;
        }
        // Releases the node build's memory before REJECT and BLOCKMAP.
        build = NodeBuild();
    } else {
        copy(4);
        copy(5);
        copy(6);
    }

    out.Write(7, level.Sectors, static_cast<int64_t>(level.NumSectors) * sizeof(Sector));

    if (rebuild) {
        // The rebuilt REJECT is all zeros, which marks no pair of Sectors as unable to see each
        // other; 100 Sectors give (10000 + 7) / 8 = 1250 bytes. The meter loop only moves the
        // meter.
        progress.Phase("Rebuilding the REJECT data...", 15);
        progress.Meter(0.0);
        const int32_t size = RejectSize(level.NumSectors);
        // At least one byte is allocated; with no Sectors the lump is still written with size 0.
        void *reject = GetFarMemory(size > 0 ? static_cast<size_t>(size) : 1);
        std::memset(reject, 0, size > 0 ? static_cast<size_t>(size) : 1);
        for (int32_t i = 0; i < level.NumSectors; i += 64)
            progress.Meter(static_cast<double>(i) / level.NumSectors);
        progress.Meter(1.0);
        out.Write(8, reject, size);
        FreeFarMemory(reject);
    } else {
        copy(8);
    }
    report->rejectSize = dir[8].size;

    if (rebuild) {
        progress.Phase("Rebuilding the BLOCKMAP...", 14);
        progress.Meter(0.0);
        BlockMap bm;
        ComputeBlockMap(level, &bm, progress.meter);
        std::vector<uint16_t> words;
        uint16_t limit = 0;
        // On failure limit holds LIMIT_BLOCKMAP_AREA or LIMIT_BLOCKMAP, and words is empty.
        if (LayOutBlockMap(bm, &words, &report->blockmapShared, &limit)) {
            std::vector<uint8_t> buf;
            buf.reserve(words.size() * 2);
            // Each word is stored low byte first.
            for (uint16_t w : words)
                Put16(buf, w);
            out.Write(9, buf.data(), static_cast<int64_t>(buf.size()));
        } else {
            report->limits |= limit;
            if (limit == LIMIT_BLOCKMAP_AREA)
                AppendMessage(report, "The map is too large for a BLOCKMAP (its origin or its number of "
                                      "blocks passes 16 bits).");
            else
                AppendMessage(report, "Its BLOCKMAP lists would begin past word 32767 even with identical "
                                      "lists sharing one copy; the game reads signed 16-bit offsets.");
            AppendMessage(report, "BLOCKMAP was written empty.");
            out.Write(9, nullptr, 0);
        }
        progress.Meter(1.0);
    } else {
        copy(9);
    }
    report->blockmapSize = dir[9].size;

    // The only failure check: the writer skipped everything after its first failure, but dir is
    // still filled.
    if (out.Failed()) {
        std::snprintf(report->error, sizeof report->error, "%s", out.Why());
        return 0;
    }
    return 1;
}

Bool WriteLevelFile(Level &level, const char *outfile, Bool rebuild, SaveReport *report, Bool copybsp, const char *backup,
                    std::string *keptas, const SaveOptions &options)
{
    // The new file takes the place of outfile only once it is complete.
    std::string error;
    // Writes go to a temporary file; outfile is untouched until CommitReplacementFile.
    std::FILE *file = CreateReplacementFile(outfile, &error);
    if (!file) {
        std::snprintf(report->error, sizeof report->error, "%s", error.c_str());
        return 0;
    }

    uint8_t header[12] = {'P', 'W', 'A', 'D'};
    // The header holds 11 lumps, the marker and ten, and a directory offset of 11 for now; the
    // real offset is patched in once the lumps are written.
    PutLE32(header + 4, 11);
    PutLE32(header + 8, 11);
    bool ok = std::fwrite(header, 1, sizeof header, file) == sizeof header;
    int32_t pos = 12;
    Directory dir[11];
    std::memset(dir, 0, sizeof dir);
    // Entry 0 is the level's marker: zero length at offset 12, right after the header, with the
    // name of the Marker it was read under.
    dir[0].start = 12;
    dir[0].size = 0;
    if (level.Marker)
        std::memcpy(dir[0].name, level.Marker->dir.name, 8);
    // dir + 1 makes the ten lumps fill entries 1..10 after the marker.
    if (!WriteLevelLumps(level, file, &pos, rebuild, dir + 1, report, copybsp, options)) {
        DiscardReplacementFile(file);
        return 0;
    }
    SaveStage("lumps");
    // The directory follows the last lump, at pos.
    ok = ok && WriteDirectory(file, dir, 11);
    uint8_t offset[4];
    PutLE32(offset, pos);
    // Seeks back to byte 8 of the header to store the directory offset.
    ok = ok && std::fseek(file, 8, SEEK_SET) == 0 && std::fwrite(offset, 1, sizeof offset, file) == sizeof offset;
    if (!ok) {
        DiscardReplacementFile(file);
        std::snprintf(report->error, sizeof report->error, "error writing to file");
        return 0;
    }
    error.clear();
    // error is cleared first, so only what the commit reports is copied.
    const Bool committed = CommitReplacementFile(file, outfile, &error, backup, keptas);
    // Also when the earlier file could not take the backup name.
    std::snprintf(report->error, sizeof report->error, "%s", error.c_str());
    return committed;
}
