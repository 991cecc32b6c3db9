// Loading a level from the master directory.
//
// The five lumps are taken from the ten entries that follow the level's
// marker, never from further on (that would be another level's lump).  Every
// reference between the records is checked while they are read, so that the
// editor's invariants hold from the start: a damaged level ends with a
// message that names the faulty object instead of leaving a bad number in
// the arrays.
#include "level/levels.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "core/memory.h"
#include "level/game.h"
#include "level/swapmem.h"

namespace {

constexpr int LEVEL_LUMPS = 10;
constexpr long MAX_OBJECTS = 32767;

char LevelName[16];

// The level's lump of that name among the lumps that follow its marker;
// they end at the next marker (or any other entry), so a lump the level
// lacks is never taken from the next level.
MDirPtr LevelLump(const char *lump)
{
    MDirPtr node = FindLevelLump(Level, lump);
    if (node == nullptr) {
        const int run = LevelLumpRun(Level);
        char lumps[64];
        if (run == 0)
            std::snprintf(lumps, sizeof lumps, "no level lump follows");
        else
            std::snprintf(lumps, sizeof lumps, "%d level lump%s follow%s", run, run == 1 ? "" : "s",
                          run == 1 ? "s" : "");
        ProgError("level %s is damaged: its %s lump is missing (%s its marker)", LevelName, lump, lumps);
    }
    const Directory &dir = node->dir;
    WadPtr wad = node->wadfile;
    if (dir.start < 0 || dir.size < 0
        || (wad->filesize > 0 && static_cast<int64_t>(dir.start) + dir.size > wad->filesize))
        ProgError("level %s is damaged: its %s lump lies outside the file \"%s\"", LevelName, lump,
                  wad->filename);
    return node;
}

// Number of whole records in a lump; the bytes of a last partial record are
// ignored.
long RecordCount(MDirPtr node, std::size_t recsize)
{
    return static_cast<long>(node->dir.size / static_cast<int32_t>(recsize));
}

int16_t EditableCount(long count, const char *what)
{
    if (count > MAX_OBJECTS)
        ProgError("level %s has %ld %s, but at most %ld can be edited", LevelName, count, what,
                  MAX_OBJECTS);
    return static_cast<int16_t>(count);
}

template <typename T>
T *ReadRecords(MDirPtr node, int16_t count)
{
    auto *array = static_cast<T *>(GetFarMemory(static_cast<std::size_t>(count) * sizeof(T)));
    BasicWadSeek(node->wadfile, node->dir.start);
    BasicWadRead(node->wadfile, array, static_cast<long>(count) * static_cast<long>(sizeof(T)));
    return array;
}

void WidenBounds(const Vertex &v)
{
    if (v.x < MapMinX) MapMinX = v.x;
    if (v.x > MapMaxX) MapMaxX = v.x;
    if (v.y < MapMinY) MapMinY = v.y;
    if (v.y > MapMaxY) MapMaxY = v.y;
}

} // namespace

namespace {

// A level still held is released first, so that nothing leaks; a fatal
// error from here on releases this one and rescues its changes.
void StartReading()
{
    RegisterCleanUp(CLEANUP_RELEASE, ForgetLevelData);
    RegisterCleanUp(CLEANUP_RESCUE, RescueLevelData);
    UseSwapStore();
    ForgetLevelData();
    ObjectsNeeded(0);
    MadeChanges = 0;
    MadeMapChanges = 0;
}

void ReadLevelLumps();

} // namespace

void ReadLevelData(int16_t episode, int16_t mission)
{
    StartReading();
    std::snprintf(LevelName, sizeof LevelName, "%s", LevelMarkerName(episode, mission).c_str());
    Level = FindMasterDir(MasterDir, LevelName);
    if (Level == nullptr)
        ProgError("level data not found");
    ReadLevelLumps();
}

void ReadLevelDataAt(MDirPtr marker)
{
    StartReading();
    std::memcpy(LevelName, marker->dir.name, 8);
    LevelName[8] = '\0';
    Level = marker;
    ReadLevelLumps();
}

namespace {

void ReadLevelLumps()
{
    MDirPtr things = LevelLump("THINGS");
    MDirPtr linedefs = LevelLump("LINEDEFS");
    MDirPtr sidedefs = LevelLump("SIDEDEFS");
    MDirPtr vertexes = LevelLump("VERTEXES");
    MDirPtr sectors = LevelLump("SECTORS");
    long numsidedefs = RecordCount(sidedefs, sizeof(SideDef));
    long numsectors = RecordCount(sectors, sizeof(Sector));

    // The vertex-usage table: 1 for a Vertex that some LineDef uses, later
    // its new number.
    long oldvertexes = RecordCount(vertexes, sizeof(Vertex));
    int16_t *vused = nullptr;
    if (oldvertexes > 0) {
        vused = static_cast<int16_t *>(GetFarMemory(static_cast<std::size_t>(oldvertexes) * sizeof(int16_t)));
        std::memset(vused, 0, static_cast<std::size_t>(oldvertexes) * sizeof(int16_t));
    }
    // Released however the reading ends (a fatal error that returns to a
    // caller, as in the tests and the fuzz harness, included).
    struct Release {
        int16_t *&block;
        ~Release()
        {
            if (block)
                FreeFarMemory(block);
        }
    } release{vused};

    NumThings = EditableCount(RecordCount(things, sizeof(Thing)), "Things");
    if (NumThings > 0)
        Things = ReadRecords<Thing>(things, NumThings);

    NumLineDefs = EditableCount(RecordCount(linedefs, sizeof(LineDef)), "LineDefs");
    if (NumLineDefs > 0) {
        LineDefs = ReadRecords<LineDef>(linedefs, NumLineDefs);
        for (int16_t n = 0; n < NumLineDefs; n++) {
            const LineDef &ld = LineDefs[n];
            for (int16_t v : {ld.start, ld.end})
                if (v < 0 || v >= oldvertexes)
                    ProgError("LineDef #%d of level %s names Vertex #%d, but the level has only %ld",
                              n, LevelName, v, oldvertexes);
            for (int16_t sd : {ld.sidedef1, ld.sidedef2})
                if (sd != NO_OBJECT && (sd < 0 || sd >= numsidedefs))
                    ProgError("LineDef #%d of level %s names SideDef #%d, but the level has only %ld",
                              n, LevelName, sd, numsidedefs);
            vused[ld.start] = 1;
            vused[ld.end] = 1;
        }
    }

    NumSideDefs = EditableCount(numsidedefs, "SideDefs");
    if (NumSideDefs > 0) {
        SideDefs = ReadRecords<SideDef>(sidedefs, NumSideDefs);
        for (int16_t n = 0; n < NumSideDefs; n++)
            if (SideDefs[n].sector < 0 || SideDefs[n].sector >= numsectors)
                ProgError("SideDef #%d of level %s names Sector #%d, but the level has only %ld", n,
                          LevelName, SideDefs[n].sector, numsectors);
    }

    long used = 0;
    for (long n = 0; n < oldvertexes; n++)
        used += vused[n];
    NumVertexes = EditableCount(used, "Vertices in use");
    if (NumVertexes > 0) {
        Vertexes = static_cast<VPtr>(GetFarMemory(static_cast<std::size_t>(NumVertexes) * sizeof(Vertex)));
        BasicWadSeek(vertexes->wadfile, vertexes->dir.start);
        MapMaxX = -32768;
        MapMaxY = -32768;
        MapMinX = 32767;
        MapMinY = 32767;
        // Read in pieces; unused Vertices are skipped, the used ones close up.
        Vertex piece[1024];
        long stored = 0;
        for (long n = 0; n < oldvertexes;) {
            long count = oldvertexes - n < 1024 ? oldvertexes - n : 1024;
            BasicWadRead(vertexes->wadfile, piece, count * static_cast<long>(sizeof(Vertex)));
            for (long i = 0; i < count; i++, n++) {
                if (!vused[n])
                    continue;
                if (stored < NumVertexes)
                    Vertexes[stored] = piece[i];
                stored++;
                WidenBounds(piece[i]);
            }
        }
        if (stored != NumVertexes)
            ProgError("inconsistency in the Vertexes data\n");
    }

    if (oldvertexes > 0) {
        int16_t next = 0;
        for (long n = 0; n < oldvertexes; n++)
            if (vused[n])
                vused[n] = next++;
        ObjectsNeeded(KIND_LINEDEF, 0);
        for (int16_t n = 0; n < NumLineDefs; n++) {
            LineDefs[n].start = vused[LineDefs[n].start];
            LineDefs[n].end = vused[LineDefs[n].end];
        }
        FreeFarMemory(vused);
        vused = nullptr;
    }

    NumSectors = EditableCount(numsectors, "Sectors");
    if (NumSectors > 0)
        Sectors = ReadRecords<Sector>(sectors, NumSectors);
}

} // namespace
