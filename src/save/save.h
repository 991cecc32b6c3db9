// Saving the level: the PWAD that holds it, the rebuilt BSP data, REJECT and
// BLOCKMAP.  This core works without a screen and reports what it did (the
// batch node builder and the editor's save use it; the editor adds its
// dialogs and progress panel around it).  A file that cannot be written is
// reported to the caller, never fatal: the level stays in memory.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "level/levels.h"
#include "wad/wads.h"

// ------------------------------------------------------------- the limits
// What the game engine cannot address, as bits of SaveReport::limits.
enum SaveLimit : uint16_t {
    LIMIT_SEGS = 1,          // more than 32768 segs
    LIMIT_SSECTORS = 2,      // more than 32768 subsectors
    LIMIT_NODES = 4,         // more than 32768 nodes
    LIMIT_BLOCKMAP = 8,      // BLOCKMAP offsets past word 32767, even shared
    LIMIT_BLOCKMAP_AREA = 16, // map too wide for the BLOCKMAP header
    LIMIT_VERTEXES = 32,     // split points would pass 32767 Vertices
    LIMIT_BUILDER = 64,      // the node builder could not divide a group
    LIMIT_NO_LINEDEFS = 128, // no LineDef with a first SideDef: nothing the
                             // game can load (SEGS, SSECTORS, NODES empty)
};

// What a save did, for the caller to show.
struct SaveReport {
    Bool rebuilt = 0;          // SEGS, SSECTORS and NODES were built and written
    Bool singleSubsector = 0;  // the whole level formed one subsector
    Bool blockmapShared = 0;   // identical BLOCKMAP lists share one copy
    uint16_t limits = 0;       // SaveLimit bits; those lumps were written empty
    int32_t numVertexes = 0;   // Vertices written (split points included)
    int32_t numSegs = 0, numSSectors = 0, numNodes = 0;
    int32_t rejectSize = 0, blockmapSize = 0;
    char message[600] = "";    // plain words for the user when limits != 0
    char error[600] = "";      // why the file could not be written, if so
};

// Where a save shows its progress: a phase title in a colour, the meter
// (0..1), and the node builder's meter.  Each may be empty (no screen).
struct SaveProgress {
    std::function<void(const char *title, int color)> phase;
    std::function<void(double fraction)> meter;
    std::function<void(double fraction)> nodes;

    void Phase(const char *title, int color) const
    {
        if (phase)
            phase(title, color);
    }
    void Meter(double fraction) const
    {
        if (meter)
            meter(fraction);
    }
};

// How a save is carried out beyond the level itself: the node builder's
// threads (1 or 2; its split factor is the option SplitFactor) and where
// the progress goes.
struct SaveOptions {
    int threads = 2;
    SaveProgress progress;
    // The level's geometry differs from that of the files that supply it:
    // VERTEXES is written from memory even when the nodes are not rebuilt.
    bool geometryChanged = false;
};

// ---------------------------------------------------------------- REJECT
// Bytes of the REJECT lump for n Sectors: (n * n + 7) / 8.
int32_t RejectSize(int32_t numsectors);

// -------------------------------------------------------------- BLOCKMAP
struct BlockMap {
    int32_t xorigin = 0, yorigin = 0, columns = 0, rows = 0;
    // For each block (row by row from the bottom), its LineDefs in
    // increasing order.
    std::vector<std::vector<int16_t>> lists;
};

// The BLOCKMAP grid and lists of the LineDefs in memory, from the map
// bounds MapMinX..MapMaxY; the meter moves as the LineDefs are placed.
void ComputeBlockMap(const Level &level, BlockMap *bm, const std::function<void(double fraction)> &meter = nullptr);
// Lays the lump out as 16-bit words: header, offsets, then each block's list
// (0, LineDefs, -1).  Each block gets its own copy while every offset fits
// in the game's signed 16-bit word; otherwise identical lists share one copy
// (*shared set).  False when even that does not fit or the header cannot
// hold the grid (*limit tells which); words is then left empty.
bool LayOutBlockMap(const BlockMap &bm, std::vector<uint16_t> *words, Bool *shared, uint16_t *limit);

// ------------------------------------------------------------ saving
// Recomputes the level's MapMinX..MapMaxY from all Vertices (from -32767/32767).
void ComputeMapBounds(Level &level);

// True when the level's Vertices in memory are numbered otherwise than in
// its VERTEXES lump (the loader dropped an unused Vertex before used ones):
// then the old VERTEXES and BSP lumps no longer fit the LineDefs.
Bool LevelVertexesRenumbered(const Level &level);

// True when the level has LineDefs but its SEGS, SSECTORS or BLOCKMAP lump
// is missing or empty (a rescue file): copies of them would not be playable.
Bool LevelLacksNodes(const Level &level);

// Writes the ten lumps of the level (THINGS .. BLOCKMAP) at the current
// position of file, whose data position is *pos; fills dir[0..9] and
// advances *pos.  With rebuild, SEGS, SSECTORS, NODES, REJECT and BLOCKMAP
// are built anew; otherwise they are copied from the files that supply
// Level, or written empty with copybsp 0 (a new level: the lumps Level
// names are another level's).  VERTEXES is written from memory when
// options.geometryChanged is set (and always with a rebuild: then the node builder's
// Vertices, its split points after the level's).  The level in memory is
// left as it was.  Progress goes to options.progress.  False when writing
// (or reading a lump to copy) failed: report->error says why.
Bool WriteLevelLumps(Level &level, std::FILE *file, int32_t *pos, Bool rebuild, Directory dir[10], SaveReport *report,
                     Bool copybsp = 1, const SaveOptions &options = SaveOptions());

// Writes the level into the new PWAD outfile: the marker and the ten lumps.
// The data goes to a temporary file beside outfile that replaces it only
// when complete.  False when the file could not be made or written
// (report->error says why); outfile is then as it was.  With backup, a file
// at outfile is kept under that name (CommitReplacementFile: *keptas is
// where it went; when that is not backup, report->error says why).
Bool WriteLevelFile(Level &level, const char *outfile, Bool rebuild, SaveReport *report, Bool copybsp = 1,
                    const char *backup = nullptr, std::string *keptas = nullptr,
                    const SaveOptions &options = SaveOptions());
