// The level being edited: records (identical to the WAD lump records), the
// global arrays with their counts, the map bounds and the change flags; the
// level reader and the wall texture and flat name lists.
#pragma once

#include <bit>
#include <cstdint>
#include <string>

#include "core/core.h"
#include "core/kinds.h"
#include "wad/wads.h"

#pragma pack(push, 1)
struct Thing {
    int16_t xpos;
    int16_t ypos;
    int16_t angle;
    int16_t type;
    int16_t when;
};
using TPtr = Thing *;

struct LineDef {
    int16_t start;
    int16_t end;
    int16_t flags;
    int16_t type;
    int16_t tag;
    int16_t sidedef1;
    int16_t sidedef2;
};
using LDPtr = LineDef *;

struct SideDef {
    int16_t xoff;
    int16_t yoff;
    char tex1[8];
    char tex2[8];
    char tex3[8];
    int16_t sector;
};
using SDPtr = SideDef *;

struct Vertex {
    int16_t x;
    int16_t y;
};
using VPtr = Vertex *;

struct Sector {
    int16_t floorh;
    int16_t ceilh;
    char floort[8];
    char ceilt[8];
    int16_t light;
    int16_t special;
    int16_t tag;
};
using SPtr = Sector *;
#pragma pack(pop)

// Records are read from and written to WAD files as they lie in memory.
static_assert(std::endian::native == std::endian::little);
static_assert(sizeof(Thing) == 10);
static_assert(sizeof(LineDef) == 14);
static_assert(sizeof(SideDef) == 30);
static_assert(sizeof(Vertex) == 4);
static_assert(sizeof(Sector) == 26);

extern MDirPtr Level;
extern int16_t NumThings;
extern TPtr Things;
extern int16_t NumLineDefs;
extern LDPtr LineDefs;
extern int16_t NumSideDefs;
extern SDPtr SideDefs;
extern int16_t NumVertexes;
extern VPtr Vertexes;
extern int16_t NumSectors;
extern SPtr Sectors;
extern int16_t MapMinX, MapMinY, MapMaxX, MapMaxY;
extern Bool MadeChanges;
extern Bool MadeMapChanges;

// Sorted wall texture names ("-" included) and flat names.
extern int16_t NumWTexture;
extern char **WTexture;
extern int16_t NumFTexture;
extern char **FTexture;

// Loads level E<episode>M<mission> (MAPxx for episode 0, see level/game.h)
// of the master directory into the arrays, sets Level and the map bounds,
// and clears the change flags.  Vertices that no LineDef uses are dropped
// and the rest renumbered.  A missing or damaged
// level is a fatal error.  From the first level on, a fatal error releases
// the arrays and first writes a level with MadeChanges set to a rescue file.
void ReadLevelData(int16_t episode, int16_t mission);
// The same, but a level the loader refuses (no marker, a lump missing or
// outside its file, more objects than can be edited, a record naming an
// object the level lacks) is no fatal error: false, with the message in
// *error, the arrays empty and Level null.
bool TryReadLevelData(int16_t episode, int16_t mission, std::string *error);
// The same as ReadLevelData for the level whose marker node is given (a batch
// tool reads each level of a file from its own lumps, even where two share a
// name).
void ReadLevelDataAt(MDirPtr marker);
// The loader's checks, also for levels read otherwise (a recovery file):
// at most 32767 records of a kind (what names them in the message, e.g.
// "LineDefs"); every LineDef's Vertices (of numvertexes) and SideDefs (or
// NO_OBJECT) and every SideDef's Sector exist.  False with the loader's
// message in *error, e.g. "LineDef #0 of level E1M1 names Vertex #30000, but
// the level has only 30".
bool CheckEditableCount(const char *levelname, long count, const char *what, std::string *error);
bool CheckLevelReferences(const char *levelname, const LineDef *linedefs, long numlinedefs, long numvertexes,
                          const SideDef *sidedefs, long numsidedefs, long numsectors, std::string *error);
// Empties the five arrays (and removes their swap files); Level is left alone.
void ForgetLevelData();

void ReadWTextureNames();
void ForgetWTextureNames();
void ReadFTextureNames();
void ForgetFTextureNames();
// qsort comparison of two name-list entries (pointers to strings), byte-wise.
int SortTextures(const void *a, const void *b);

// The rescue on a fatal error: when a level is loaded (Level set) with
// MadeChanges set, writes THINGS, LINEDEFS, SIDEDEFS, VERTEXES and SECTORS
// as they are in memory, with empty SEGS, SSECTORS, NODES, REJECT and
// BLOCKMAP, to a new patch WAD beside the file a save would write (a unique
// name that never replaces a file), and tells the user its name, or why it
// could not be written.  It uses none of the allocation functions (memory
// may be what ran out) and never ends the program; ReadLevelData registers
// it as a clean-up.
void RescueLevelData();

// One level array for WriteLevelArraysWad: count records, in memory (block)
// or in a swap file (file).
struct LevelArrayData {
    const void *block = nullptr;
    const char *file = nullptr;
    int32_t count = 0;
};
// Where Things, LineDefs, SideDefs, Vertices and Sectors lie now, in that
// order (LocateLevelArray of each).
void LocateLevelArrays(LevelArrayData arrays[5]);
// Writes to fd a patch WAD holding the level marker `marker` (up to 8
// characters) and its ten lumps: THINGS, LINEDEFS, SIDEDEFS, VERTEXES and
// SECTORS from arrays[0..4] (in that order), SEGS, SSECTORS, NODES, REJECT
// and BLOCKMAP empty.  Only system calls, no allocation: it may run on a
// fatal "out of memory" error and in a signal handler.  False when a write
// or a read of a swap file failed (errno says why).
bool WriteLevelArraysWad(int fd, const char *marker, const LevelArrayData arrays[5]);
