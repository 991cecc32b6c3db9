// Reading a level into a Level, its checks and its rescue on a fatal error;
// the wall texture and flat name lists.
#pragma once

#include <cstdint>
#include <string>

#include "core/core.h"
#include "core/kinds.h"
#include "wad/wads.h"

#include "level/level.h"

// Sorted wall texture names ("-" included) and flat names of the WAD files.
struct TextureNameLists {
    int16_t NumWTexture = 0;
    char **WTexture = nullptr;
    int16_t NumFTexture = 0;
    char **FTexture = nullptr;
};
extern TextureNameLists TexNames;

// Loads level E<episode>M<mission> (MAPxx for episode 0, see level/game.h)
// of the master directory into level (emptied first): its arrays, marker
// and map bounds.  Vertices that no LineDef uses
// are dropped and the rest renumbered.  A missing or damaged level is a
// fatal error.
void ReadLevelData(Level &level, int16_t episode, int16_t mission);
// The same, but a level the loader refuses (no marker, a lump missing or
// outside its file, more objects than can be edited, a record naming an
// object the level lacks) is no fatal error: false, with the message in
// *error, the arrays empty and the marker null.
bool TryReadLevelData(Level &level, int16_t episode, int16_t mission, std::string *error);
// The same as ReadLevelData for the level whose marker node is given (a batch
// tool reads each level of a file from its own lumps, even where two share a
// name).
void ReadLevelDataAt(Level &level, MDirPtr marker);
// The loader's checks, also for levels read otherwise (a recovery file):
// at most 32767 records of a kind (what names them in the message, e.g.
// "LineDefs"); every LineDef's Vertices (of numvertexes) and SideDefs (or
// NO_OBJECT) and every SideDef's Sector exist.  False with the loader's
// message in *error, e.g. "LineDef #0 of level E1M1 names Vertex #30000, but
// the level has only 30".
bool CheckEditableCount(const char *levelname, long count, const char *what, std::string *error);
bool CheckLevelReferences(const char *levelname, const LineDef *linedefs, long numlinedefs, long numvertexes,
                          const SideDef *sidedefs, long numsidedefs, long numsectors, std::string *error);

void ReadWTextureNames();
void ForgetWTextureNames();
void ReadFTextureNames();
void ForgetFTextureNames();
// qsort comparison of two name-list entries (pointers to strings), byte-wise.
int SortTextures(const void *a, const void *b);

// The rescue on a fatal error: when the level is loaded (its marker set),
// writes THINGS, LINEDEFS, SIDEDEFS, VERTEXES and SECTORS
// as they are in memory, with empty SEGS, SSECTORS, NODES, REJECT and
// BLOCKMAP, to a new patch WAD beside the file a save would write (a unique
// name that never replaces a file), and tells the user its name, or why it
// could not be written.  It uses none of the allocation functions (memory
// may be what ran out) and never ends the program; whoever owns a level
// being edited calls it from a clean-up it registers, when the level has
// unsaved changes.
void RescueLevelData(const Level &level);

// One level array for WriteLevelArraysWad: count records, in memory (block)
// or in a swap file (file).
struct LevelArrayData {
    const void *block = nullptr;
    const char *file = nullptr;
    int32_t count = 0;
};
// Where Things, LineDefs, SideDefs, Vertices and Sectors lie now, in that
// order (LocateLevelArray of each).
void LocateLevelArrays(const Level &level, LevelArrayData arrays[5]);
// Writes to fd a patch WAD holding the level marker `marker` (up to 8
// characters) and its ten lumps: THINGS, LINEDEFS, SIDEDEFS, VERTEXES and
// SECTORS from arrays[0..4] (in that order), SEGS, SSECTORS, NODES, REJECT
// and BLOCKMAP empty.  Only system calls, no allocation: it may run on a
// fatal "out of memory" error and in a signal handler.  False when a write
// or a read of a swap file failed (errno says why).
bool WriteLevelArraysWad(int fd, const char *marker, const LevelArrayData arrays[5]);
