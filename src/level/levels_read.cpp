// Loading a level from the master directory.
//
// The five lumps are taken from the ten entries that follow the level's
// marker, never from further on (that would be another level's lump).  Every
// reference between the records is checked before any is used, so that the
// editor's invariants hold from the start: a damaged level is refused with a
// message that names the faulty object instead of leaving a bad number in
// the arrays (the editor goes back to the shell; a batch tool ends).
#include "level/levels.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <string>

#include "core/memory.h"
#include "level/game.h"
#include "level/swapmem.h"

namespace {

constexpr long MAX_OBJECTS = 32767;

char LevelName[16];

// Formats a refusal into *error; false, for "return Refuse(...)".
bool Refuse(std::string *error, const char *fmt, ...) __attribute__((format(printf, 2, 3)));
bool Refuse(std::string *error, const char *fmt, ...)
{
    char text[256];
    va_list args;
    va_start(args, fmt);
    std::vsnprintf(text, sizeof text, fmt, args);
    va_end(args);
    *error = text;
    return false;
}

// The level's lump of that name among the lumps that follow its marker;
// they end at the next marker (or any other entry), so a lump the level
// lacks is never taken from the next level.
bool LevelLump(const Level &level, const char *lump, MDirPtr *found, std::string *error)
{
    MDirPtr node = FindLevelLump(level.Marker, lump);
    if (node == nullptr) {
        const int run = LevelLumpRun(level.Marker);
        char lumps[64];
        if (run == 0)
            std::snprintf(lumps, sizeof lumps, "no level lump follows");
        else
            std::snprintf(lumps, sizeof lumps, "%d level lump%s follow%s", run, run == 1 ? "" : "s",
                          run == 1 ? "s" : "");
        return Refuse(error, "level %s is damaged: its %s lump is missing (%s its marker)", LevelName, lump, lumps);
    }
    const Directory &dir = node->dir;
    WadPtr wad = node->wadfile;
    if (dir.start < 0 || dir.size < 0
        || (wad->filesize > 0 && static_cast<int64_t>(dir.start) + dir.size > wad->filesize))
        return Refuse(error, "level %s is damaged: its %s lump lies outside the file \"%s\"", LevelName, lump,
                      wad->filename);
    *found = node;
    return true;
}

// Number of whole records in a lump; the bytes of a last partial record are
// ignored.
long RecordCount(MDirPtr node, std::size_t recsize)
{
    return static_cast<long>(node->dir.size / static_cast<int32_t>(recsize));
}

template <typename T>
T *ReadRecords(MDirPtr node, int16_t count)
{
    auto *array = static_cast<T *>(GetFarMemory(static_cast<std::size_t>(count) * sizeof(T)));
    BasicWadSeek(node->wadfile, node->dir.start);
    BasicWadRead(node->wadfile, array, static_cast<long>(count) * static_cast<long>(sizeof(T)));
    return array;
}

void WidenBounds(Level &level, const Vertex &v)
{
    if (v.x < level.MapMinX) level.MapMinX = v.x;
    if (v.x > level.MapMaxX) level.MapMaxX = v.x;
    if (v.y < level.MapMinY) level.MapMinY = v.y;
    if (v.y > level.MapMaxY) level.MapMaxY = v.y;
}

// A level still held is released first, so that nothing leaks.
void StartReading(Level &level)
{
    level.Forget();
}

bool ReadLevelLumps(Level &level, std::string *error);

// A refused level leaves nothing behind: no arrays, no marker.
bool Refused(Level &level)
{
    level.Forget();
    level.Marker = nullptr;
    return false;
}

} // namespace

bool CheckEditableCount(const char *levelname, long count, const char *what, std::string *error)
{
    if (count > MAX_OBJECTS)
        return Refuse(error, "level %s has %ld %s, but at most %ld can be edited", levelname, count, what,
                      MAX_OBJECTS);
    return true;
}

static bool CheckLineDefReferences(const char *levelname, const LineDef *linedefs, long numlinedefs,
                                   long numvertexes, long numsidedefs, std::string *error)
{
    for (long n = 0; n < numlinedefs; n++) {
        const LineDef &ld = linedefs[n];
        for (int16_t v : {ld.start, ld.end})
            if (v < 0 || v >= numvertexes)
                return Refuse(error, "LineDef #%ld of level %s names Vertex #%d, but the level has only %ld", n,
                              levelname, v, numvertexes);
        for (int16_t sd : {ld.sidedef1, ld.sidedef2})
            if (sd != NO_OBJECT && (sd < 0 || sd >= numsidedefs))
                return Refuse(error, "LineDef #%ld of level %s names SideDef #%d, but the level has only %ld", n,
                              levelname, sd, numsidedefs);
    }
    return true;
}

static bool CheckSideDefReferences(const char *levelname, const SideDef *sidedefs, long numsidedefs,
                                   long numsectors, std::string *error)
{
    for (long n = 0; n < numsidedefs; n++)
        if (sidedefs[n].sector < 0 || sidedefs[n].sector >= numsectors)
            return Refuse(error, "SideDef #%ld of level %s names Sector #%d, but the level has only %ld", n,
                          levelname, sidedefs[n].sector, numsectors);
    return true;
}

bool CheckLevelReferences(const char *levelname, const LineDef *linedefs, long numlinedefs, long numvertexes,
                          const SideDef *sidedefs, long numsidedefs, long numsectors, std::string *error)
{
    return CheckLineDefReferences(levelname, linedefs, numlinedefs, numvertexes, numsidedefs, error) &&
           CheckSideDefReferences(levelname, sidedefs, numsidedefs, numsectors, error);
}

bool TryReadLevelData(Level &level, int16_t episode, int16_t mission, std::string *error)
{
    StartReading(level);
    std::snprintf(LevelName, sizeof LevelName, "%s", LevelMarkerName(episode, mission).c_str());
    level.Marker = FindMasterDir(MasterDir, LevelName);
    if (level.Marker == nullptr) {
        *error = "level data not found";
        return Refused(level);
    }
    return ReadLevelLumps(level, error) || Refused(level);
}

void ReadLevelData(Level &level, int16_t episode, int16_t mission)
{
    std::string error;
    if (!TryReadLevelData(level, episode, mission, &error))
        ProgError("%s", error.c_str());
}

void ReadLevelDataAt(Level &level, MDirPtr marker)
{
    StartReading(level);
    std::memcpy(LevelName, marker->dir.name, 8);
    LevelName[8] = '\0';
    level.Marker = marker;
    std::string error;
    if (!ReadLevelLumps(level, &error)) {
        Refused(level);
        ProgError("%s", error.c_str());
    }
}

namespace {

bool ReadLevelLumps(Level &level, std::string *error)
{
    MDirPtr things, linedefs, sidedefs, vertexes, sectors;
    if (!LevelLump(level, "THINGS", &things, error) || !LevelLump(level, "LINEDEFS", &linedefs, error) ||
        !LevelLump(level, "SIDEDEFS", &sidedefs, error) || !LevelLump(level, "VERTEXES", &vertexes, error) ||
        !LevelLump(level, "SECTORS", &sectors, error))
        return false;
    const long numthings = RecordCount(things, sizeof(Thing));
    const long numlinedefs = RecordCount(linedefs, sizeof(LineDef));
    const long numsidedefs = RecordCount(sidedefs, sizeof(SideDef));
    const long numsectors = RecordCount(sectors, sizeof(Sector));
    if (!CheckEditableCount(LevelName, numthings, "Things", error) ||
        !CheckEditableCount(LevelName, numlinedefs, "LineDefs", error) ||
        !CheckEditableCount(LevelName, numsidedefs, "SideDefs", error) ||
        !CheckEditableCount(LevelName, numsectors, "Sectors", error))
        return false;

    // The vertex-usage table: 1 for a Vertex that some LineDef uses, later
    // its new number.
    const long oldvertexes = RecordCount(vertexes, sizeof(Vertex));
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

    level.NumThings = static_cast<int16_t>(numthings);
    if (level.NumThings > 0)
        level.Things = ReadRecords<Thing>(things, level.NumThings);

    // Each array is checked as soon as it is read (a later allocation may
    // swap it out), before any of its numbers is used.
    level.NumLineDefs = static_cast<int16_t>(numlinedefs);
    if (level.NumLineDefs > 0) {
        level.LineDefs = ReadRecords<LineDef>(linedefs, level.NumLineDefs);
        if (!CheckLineDefReferences(LevelName, level.LineDefs, level.NumLineDefs, oldvertexes, numsidedefs, error))
            return false;
        for (int16_t n = 0; n < level.NumLineDefs; n++) {
            vused[level.LineDefs[n].start] = 1;
            vused[level.LineDefs[n].end] = 1;
        }
    }

    level.NumSideDefs = static_cast<int16_t>(numsidedefs);
    if (level.NumSideDefs > 0) {
        level.SideDefs = ReadRecords<SideDef>(sidedefs, level.NumSideDefs);
        if (!CheckSideDefReferences(LevelName, level.SideDefs, level.NumSideDefs, numsectors, error))
            return false;
    }

    long used = 0;
    for (long n = 0; n < oldvertexes; n++)
        used += vused[n];
    if (!CheckEditableCount(LevelName, used, "Vertices in use", error))
        return false;
    level.NumVertexes = static_cast<int16_t>(used);
    if (level.NumVertexes > 0) {
        level.Vertexes = static_cast<VPtr>(GetFarMemory(static_cast<std::size_t>(level.NumVertexes) * sizeof(Vertex)));
        BasicWadSeek(vertexes->wadfile, vertexes->dir.start);
        level.MapMaxX = -32768;
        level.MapMaxY = -32768;
        level.MapMinX = 32767;
        level.MapMinY = 32767;
        // Read in pieces; unused Vertices are skipped, the used ones close up.
        Vertex piece[1024];
        long stored = 0;
        for (long n = 0; n < oldvertexes;) {
            long count = oldvertexes - n < 1024 ? oldvertexes - n : 1024;
            BasicWadRead(vertexes->wadfile, piece, count * static_cast<long>(sizeof(Vertex)));
            for (long i = 0; i < count; i++, n++) {
                if (!vused[n])
                    continue;
                if (stored < level.NumVertexes)
                    level.Vertexes[stored] = piece[i];
                stored++;
                WidenBounds(level, piece[i]);
            }
        }
        if (stored != level.NumVertexes)
            ProgError("inconsistency in the Vertexes data\n");
    }

    if (oldvertexes > 0) {
        int16_t next = 0;
        for (long n = 0; n < oldvertexes; n++)
            if (vused[n])
                vused[n] = next++;
        for (int16_t n = 0; n < level.NumLineDefs; n++) {
            level.LineDefs[n].start = vused[level.LineDefs[n].start];
            level.LineDefs[n].end = vused[level.LineDefs[n].end];
        }
        FreeFarMemory(vused);
        vused = nullptr;
    }

    level.NumSectors = static_cast<int16_t>(numsectors);
    if (level.NumSectors > 0)
        level.Sectors = ReadRecords<Sector>(sectors, level.NumSectors);
    return true;
}

} // namespace
