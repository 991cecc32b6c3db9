// The file a save writes: its name asked, and the name the file there is
// kept under.
#pragma once

#include <cstdint>
#include <string>

// Asks for the name of the WAD file that a save of level
// E<episode>M<mission> (MAPxx for episode 0) writes: the level's patch WAD
// by default, else the level's name and ".WAD" ("E1M1.WAD", "MAP01.WAD");
// ".WAD" is appended when the name lacks it, an existing file is named as
// it is on disk (whatever the case typed), and the main WAD is refused.
// Nothing is moved: the save keeps a file at the name as its backup
// (BackupFileName).  When that file is not the one the program opened under
// the name (another session saved over it), the user is asked first.
// Returns the name (GetMemory, owned by the caller), or null when cancelled
// or when the file there could not be kept (the user has been told).
char *GetWadFileName(int16_t episode, int16_t mission);

// The name that a save into path gives the file there: its backup (".BAK"
// for its extension) or, with RevisionTrack, its next revision (".R0" ..
// ".R<MaxNumberOfRevisions>", one past the newest on disk).  Of a symbolic
// link, the file it leads to.
std::string BackupFileName(const char *path);
