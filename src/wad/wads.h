// WAD files, their directories and the master directory that merges them.
#pragma once

#include <cstdint>
#include <cstdio>

#include "shell/zovek.h"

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
    int64_t filesize;      // length of the file, for bounds checks
};

struct MasterDirectory;
using MDirPtr = MasterDirectory *;
struct MasterDirectory {
    MDirPtr next;
    WadPtr wadfile;
    Directory dir;
};

extern WadPtr WadFileList;
extern MDirPtr MasterDir;

void OpenMainWad(char *filename);
void OpenPatchWad(char *filename);
void CloseUnusedWadFiles();
void CloseWadFiles();
WadPtr BasicWadOpen(char *filename);
void BasicWadRead(WadPtr wadfile, void *addr, long size);
void BasicWadSeek(WadPtr wadfile, long offset);
MDirPtr FindMasterDir(MDirPtr from, const char *name);
