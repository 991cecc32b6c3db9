// WAD files, their directories and the master directory that merges them,
// and the utilities that list, dump, copy and build WAD files.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "core/core.h"

#pragma pack(push, 1)
// One directory entry, exactly as stored in the file.
struct Directory {
    int32_t start;
    int32_t size;
    char name[8];
};
#pragma pack(pop)
static_assert(sizeof(Directory) == 16);
using DirPtr = Directory *;

struct WadFileInfo;
using WadPtr = WadFileInfo *;
struct WadFileInfo {
    WadPtr next;
    char *filename;        // the caller's string; never freed here
    std::FILE *fileinfo;   // open for binary reading
    char type[4];          // "IWAD" or "PWAD"
    int32_t dirsize;
    int32_t dirstart;
    DirPtr directory;
    int64_t filesize;      // length of the file when it was opened
    char *iobuffer;        // the read buffer of fileinfo
    // Which file it was and its time of change when it was opened, to tell
    // whether the file now under its name is still that file as it was.
    uint64_t device, inode;
    int64_t mtimens;
};

struct MasterDirectory;
using MDirPtr = MasterDirectory *;
struct MasterDirectory {
    MDirPtr next;
    WadPtr wadfile;
    Directory dir;
};

// The ten lumps that follow a level's marker, in their order.
extern const char *const LevelLumpNames[10];

extern WadPtr WadFileList;
extern MDirPtr MasterDir;

// ------------------------------------------------------- WAD files (wads.cpp)
// filename is kept by the record (never freed).  OpenPatchWad appends ".WAD"
// to filename when it lacks it, so the caller's buffer needs 5 spare bytes.
void OpenMainWad(char *filename);
// Opens a patch WAD and merges its directory into the master directory (a
// file that does not exist is only warned about).  When the file cannot be
// read or understood, nothing is merged or kept open and the result is 0:
// with error null that is a fatal error, otherwise *error holds the message
// and the caller goes on.  With exactname the name is taken as it is, with
// no ".WAD" appended (the name of a file just written, whatever its case).
Bool OpenPatchWad(char *filename, std::string *error = nullptr, Bool exactname = 0);
void CloseUnusedWadFiles();
void CloseWadFiles();
WadPtr BasicWadOpen(char *filename);
// Reads size bytes from the current position; whatever lies beyond the end
// of the file reads as zeros.
void BasicWadRead(WadPtr wadfile, void *addr, long size);
void BasicWadSeek(WadPtr wadfile, long offset);
MDirPtr FindMasterDir(MDirPtr from, const char *name);

// Level markers: ExMy (the first character 'E', the third 'M') and MAPxx.
Bool IsLevelMarkerName(const char name[8]);
// One of the ten lump names of a level.
Bool IsLevelLumpName(const char name[8]);
// The lumps of a level are the entries right after its marker that bear
// level lump names: they end at the next marker or at any other entry, so
// one level never takes another's lumps.  Their number after marker:
int LevelLumpRun(MDirPtr marker);
// The first of them named lump, or null.
MDirPtr FindLevelLump(MDirPtr marker, const char *lump);

// Opens a file like fopen; when the name as given does not exist, each part
// of the path is matched without regard to case (the shell upper-cases what
// the user types, file systems here are case-sensitive).
std::FILE *OpenFileAnyCase(const char *filename, const char *mode);
// The path as given when it exists, else with each missing part replaced by
// an existing one that differs only in case (the first in name order); after
// a part that matches nothing the rest stays as given.
std::string ResolveAnyCase(const char *filename);
// Notes the spelling the user typed for a name the program then upper-cases
// (the shell and start-up do): ResolveAnyCase of that name, or of it with
// ".WAD" appended, is the typed spelling whenever a file of exactly that
// spelling exists.  A name that exists exactly as typed is always that file;
// matching without regard to case is only the fall-back.
void NoteTypedName(const char *typed);
// The record of WadFileList whose file name equals filename ignoring case,
// else the record of the same file reached by another name, else null.
WadPtr FindOpenWad(const char *filename);
// The record of WadFileList whose open file is the file at path (by any
// name), or null when path names no open WAD.
WadPtr FindOpenWadFile(const char *path);
inline Bool IsWadFileOpen(const char *filename) { return FindOpenWad(filename) != nullptr; }
// True when the file at path is not wad's file as it was opened: another
// file (device and inode), or the same one with another size or time of
// change.  False when nothing is at path.
Bool WadFileChangedOnDisk(WadPtr wad, const char *path);
// After a replacement of path kept the file that was there (device, inode)
// under keptas: the records reading that file are named keptas from now on;
// any other record named path (ignoring case) reads a file that no longer
// has that name and is named "path (replaced)", so that opening path again
// makes a record of its own.
void RenameWadRecordsAfterReplacement(const char *path, uint64_t device, uint64_t inode, const char *keptas);

// True when file is a terminal.  Names from WAD files are shown there with
// escape() so that a crafted name cannot send control sequences to it.
bool IsTerminal(std::FILE *file);
// text (at most len bytes, up to a NUL) as it is, or, with escape, with
// every byte outside printable ASCII shown as \xNN.
std::string Printable(const char *text, std::size_t len, bool escape);
// An entry name (8 bytes, NUL-padded) for a message on standard output.
std::string ShownName(const char name[8]);

// Little-endian helpers for file records.
inline int16_t GetLE16(const void *p)
{
    const uint8_t *b = static_cast<const uint8_t *>(p);
    return static_cast<int16_t>(static_cast<uint16_t>(b[0] | b[1] << 8));
}
inline int32_t GetLE32(const void *p)
{
    const uint8_t *b = static_cast<const uint8_t *>(p);
    return static_cast<int32_t>(static_cast<uint32_t>(b[0]) | static_cast<uint32_t>(b[1]) << 8 |
                                static_cast<uint32_t>(b[2]) << 16 | static_cast<uint32_t>(b[3]) << 24);
}
inline void PutLE32(void *p, int32_t v)
{
    uint8_t *b = static_cast<uint8_t *>(p);
    const uint32_t u = static_cast<uint32_t>(v);
    b[0] = static_cast<uint8_t>(u);
    b[1] = static_cast<uint8_t>(u >> 8);
    b[2] = static_cast<uint8_t>(u >> 16);
    b[3] = static_cast<uint8_t>(u >> 24);
}

// --------------------------------------------------- utilities (wadutil.cpp)
void ListMasterDirectory(std::FILE *file);
void ListFileDirectory(std::FILE *file, WadPtr wad);
void DumpDirectoryEntry(std::FILE *file, const char *entryname);
// filename gets ".WAD" appended when it lacks it (5 spare bytes needed).
void BuildNewMainWad(char *filename, Bool patchonly);
// The first master node whose name equals entryname over 8 characters,
// ignoring case (the entry that SAVE and XTRACT write), or null.
MDirPtr FindMasterEntry(const char *entryname);
void SaveDirectoryEntry(std::FILE *file, const char *entryname);
void SaveEntryToRawFile(std::FILE *file, const char *entryname);
void SaveEntryFromRawFile(std::FILE *file, std::FILE *raw, const char *entryname);
void WriteBytes(std::FILE *file, const void *addr, long size);
void CopyBytes(std::FILE *dest, std::FILE *source, long size);
Bool Exists(const char *filename);

// A new file that takes the place of path only when it is complete: made
// beside path (mkstemp, a name short enough for the file system) and removed
// if the program ends first, by a fatal error or by SIGINT, SIGTERM, SIGHUP
// or SIGXFSZ.  One at a time.  What path may be:
//   - absent: a new file with the permissions of a new file;
//   - a regular file: replaced, keeping its permissions; refused when it is
//     read-only or has other hard links (they would keep the old data);
//   - a symbolic link: the file it leads to is the one written as above;
//   - a FIFO or a character device: written directly once the data is
//     complete (the data waits in a temporary file meanwhile);
//   - anything else (a directory, a block device, a socket): refused.
// When it cannot be made the result is null: with error null that is the
// fatal error "Unable to open file \"path\"" (with the reason for a refusal
// in brackets after it), otherwise *error holds that message.
std::FILE *CreateReplacementFile(const char *path, std::string *error = nullptr);
// The same, with only the reason of a refusal in *why ("" when the file
// could not be made for another reason), for callers with messages of their
// own.
std::FILE *OpenReplacementFile(const char *path, std::string *why);
// Flushes it to the disk, closes it and puts it in the place of path (and
// flushes the directory).  On a failure the file is removed and the earlier
// file at path stays as it was; the result is 0, fatal with error null as
// above.
//
// With backup, a regular file at path is kept under that name (replacing a
// file of that name) rather than dropped; the WAD records that read it
// then bear that name (RenameWadRecordsAfterReplacement).  The earlier file
// keeps its name until the new one takes it, and is removed from nowhere: a
// process killed at any moment leaves path to the earlier or the new file,
// whole, and every other file as it was or in its place (the earlier file
// at worst under a temporary name beside path).  *keptas (when given) is
// where the earlier file is now, "" when there was none; when it could not
// take the backup name, the result is still 1 (the new file is in place),
// *keptas its temporary name and *error why.  A directory under the backup
// name is refused before anything moves.
Bool CommitReplacementFile(std::FILE *file, const char *path, std::string *error = nullptr,
                           const char *backup = nullptr, std::string *keptas = nullptr);
// Closes and removes it; path stays as it was.
void DiscardReplacementFile(std::FILE *file);
// For tests of interrupted and unusual saves, the environment variable
// ZOVEK_TEST_REPLACE holds words separated by commas: "kill-at-STAGE" makes
// the process kill itself (SIGKILL) when the save reaches STAGE; "no-exchange"
// and "no-link" make a replacement that keeps the earlier file do without
// swapping two names at once, and without hard links.  The stages, in
// order: "lumps" (a level's lumps written, not its directory), "written"
// (all data written, not yet flushed), "synced" (the temporary file flushed
// to the disk and closed), "replaced" (the new file has the name, the
// earlier one a temporary name), "kept" (the earlier file has the backup
// name).
bool TestOption(const char *word);
void SaveStage(const char *stage);

// Writes count directory records (start, size, 8-byte name); 0 on a short
// write.
Bool WriteDirectory(std::FILE *file, const Directory *dir, long count);

// Listings to standard output pause after each screenful when standard
// output is a terminal.  Tests may force the choice: 1 = always page
// standard output, 0 = never, -1 (default) = decide by the terminal.
extern int ForcePaging;
