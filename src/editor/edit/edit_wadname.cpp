// The output file name of a save, and the name of the backup or numbered
// revision that the file the save replaces becomes.
//
// Names are upper case in the program (the dialogs upper-case what the user
// types) while names on disk here are case-sensitive: existing directories
// and files are matched without regard to case, as the WAD layer opens them.
#include "editor/edit/edit_wadname.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <strings.h>
#include <sys/stat.h>

#include "core/memory.h"
#include "core/options.h"
#include "editor/session/session.h"
#include "editor/view/infopanel.h"
#include "editor/view/mapview.h"
#include "gfx/gfx.h"
#include "gfx/mouse.h"
#include "level/game.h"
#include "level/levels.h"
#include "platform/platform.h"
#include "ui/menus.h"
#include "wad/wads.h"

namespace {

namespace fs = std::filesystem;

// The dialog takes names as long as a path may be; ".WAD" may follow them.
constexpr int kMaxTyped = PATH_MAX - 5;
constexpr std::size_t kNameSize = kMaxTyped + 1 + 4;

// Splits path after its last '/': the directory part keeps the '/' (empty
// for a name in the current directory).
void SplitPath(const std::string &path, std::string *dir, std::string *file)
{
    const std::size_t slash = path.rfind('/');
    *dir = slash == std::string::npos ? "" : path.substr(0, slash + 1);
    *file = slash == std::string::npos ? path : path.substr(slash + 1);
}

// path with its file name's extension (from its last '.' on) replaced by
// ext, or ext appended when the file name has none.  A '.' in a directory
// name is no extension.
std::string WithExtension(const std::string &path, const std::string &ext)
{
    const std::size_t slash = path.rfind('/');
    const std::size_t dot = path.rfind('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return path + ext;
    return path.substr(0, dot) + ext;
}

// The number of a revision file: stem, then ".R" and one or two decimal
// digits, all without regard to case.  -1 for any other name.  The digits
// are read as decimal: the program writes them so, without leading zeros,
// and a user's "R08" means 8 (a C "%i" would read it as octal and stop at
// the '8').
int RevisionNumber(const std::string &name, const std::string &stem)
{
    if (name.size() < stem.size() + 3 || name.size() > stem.size() + 4)
        return -1;
    if (strncasecmp(name.c_str(), stem.c_str(), stem.size()) != 0)
        return -1;
    const char *ext = name.c_str() + stem.size();
    if (ext[0] != '.' || (ext[1] != 'R' && ext[1] != 'r'))
        return -1;
    int number = 0;
    for (const char *p = ext + 2; *p; p++) {
        if (*p < '0' || *p > '9')
            return -1;
        number = number * 10 + (*p - '0');
    }
    return number;
}

// The number of the revision that the file at path becomes: one more than
// the newest revision beside it (by modification time), 0 when there is
// none or when that passes MaxNumberOfRevisions.  Files are examined in name
// order, so that of revisions with the same time the first by name counts,
// whatever order the directory lists them in.  Times are compared to the
// file system's full resolution: saves a moment apart must not tie, or the
// next revision could replace the newest one.
int NextRevision(const std::string &path)
{
    std::string dir, file;
    SplitPath(path, &dir, &file);
    const std::size_t dot = file.rfind('.');
    const std::string stem = dot == std::string::npos ? file : file.substr(0, dot);

    std::vector<std::string> names;
    std::error_code ec;
    for (fs::directory_iterator it(dir.empty() ? "." : dir, ec), end; !ec && it != end; it.increment(ec))
        names.push_back(it->path().filename().string());
    std::sort(names.begin(), names.end());

    int current = -1;
    fs::file_time_type newest{};
    for (const std::string &name : names) {
        const int number = RevisionNumber(name, stem);
        if (number < 0)
            continue;
        std::error_code e1, e2;
        const fs::path p = fs::path(dir.empty() ? "." : dir) / name;
        if (!fs::is_regular_file(p, e1))
            continue;
        const fs::file_time_type when = fs::last_write_time(p, e2);
        if (e1 || e2)
            continue;
        if (current < 0 || when > newest) {
            current = number;
            newest = when;
        }
    }
    const int next = current + 1;
    return next > Prefs.MaxNumberOfRevisions ? 0 : next;
}

// A refusal: the save does not happen, and the user is told why.
void Refuse(const std::string &line1, const char *line2)
{
    Beep();
    Notify(-1, -1, line1.c_str(), line2);
}

// What an open WAD file holds besides the level edited: the number of
// other levels (a marker with its lumps counts once) and other lumps, and
// the name of the first.
int32_t OtherEntries(WadPtr wad, int16_t episode, int16_t mission, std::string *first)
{
    const std::string marker = LevelMarkerName(episode, mission);
    int32_t others = 0;
    for (int32_t i = 0; i < wad->dirsize; i++) {
        const std::string name(wad->directory[i].name, strnlen(wad->directory[i].name, 8));
        // A level marker takes the level's lumps that follow it along.
        int16_t e, m;
        if ((name.size() == 4 && name[0] == 'E' && name[2] == 'M') || ParseLevelName(name.c_str(), &e, &m))
            for (int k = 0; k < 10 && i + 1 < wad->dirsize &&
                            strncmp(wad->directory[i + 1].name, LevelLumpNames[k], 8) == 0;
                 k++)
                i++;
        if (name == marker)
            continue;
        if (others++ == 0)
            *first = name;
    }
    return others;
}

std::string Quoted(const char *fmt, const std::string &a, const std::string &b = "")
{
    char text[1024];
    std::snprintf(text, sizeof text, fmt, a.c_str(), b.c_str());
    return text;
}

// True when the record supplies master directory entries other than those
// of level (its marker and lumps).
bool SuppliesOtherEntries(WadPtr wad, MDirPtr level)
{
    MDirPtr end = level;
    for (int n = LevelLumpRun(level); end && n-- > 0;)
        end = end->next;
    bool inlevel = false;
    for (MDirPtr m = MasterDir; m; m = m->next) {
        if (m == level)
            inlevel = true;
        if (m->wadfile == wad && !inlevel)
            return true;
        if (m == end)
            inlevel = false;
    }
    return false;
}

// True when a WAD file the program opened as the file at target (under
// its name, or that very file) is not what is there now: another program
// saved over it, or changed it, since.
bool ChangedSinceOpened(const std::string &target, const char *name)
{
    struct stat st;
    if (stat(target.c_str(), &st) != 0)
        return false;
    for (WadPtr w = WadFileList; w; w = w->next) {
        const bool same = strcasecmp(w->filename, name) == 0 || ResolveAnyCase(w->filename) == target ||
                          (w->device == static_cast<uint64_t>(st.st_dev) && w->inode == static_cast<uint64_t>(st.st_ino));
        if (same && WadFileChangedOnDisk(w, target.c_str()))
            return true;
    }
    return false;
}

// A file name cut to at most room characters, its start given up for "...".
std::string Fitted(const std::string &name, std::size_t room)
{
    if (name.size() <= room || room <= 3)
        return name;
    return "..." + name.substr(name.size() - (room - 3));
}

} // namespace

std::string BackupFileName(const char *path)
{
    // A symbolic link is saved through: the file it leads to is kept.
    std::string file = path;
    struct stat st;
    if (lstat(path, &st) == 0 && S_ISLNK(st.st_mode))
        if (char *real = realpath(path, nullptr)) {
            file = real;
            std::free(real);
        }
    if (Prefs.MaxNumberOfRevisions > 99)
        Prefs.MaxNumberOfRevisions = 99;
    if (Prefs.RevisionTrack)
        return WithExtension(file, ".R" + std::to_string(NextRevision(file)));
    return WithExtension(file, ".BAK");
}

char *GetWadFileName(int16_t episode, int16_t mission)
{
    char *name = static_cast<char *>(GetMemory(kNameSize));
    std::memset(name, 0, kNameSize);
    if (Prefs.MaxNumberOfRevisions > 99)
        Prefs.MaxNumberOfRevisions = 99;

    // The level's own patch, or a new file named after the level.
    const char *levelfile = Lv().Marker && Lv().Marker->wadfile ? Lv().Marker->wadfile->filename : nullptr;
    if (levelfile && std::strcmp(levelfile, Opt.MainWad) != 0 && std::strlen(levelfile) <= kMaxTyped)
        std::snprintf(name, kNameSize, "%s", levelfile);
    else
        std::snprintf(name, kNameSize, "%s.WAD", LevelMarkerName(episode, mission).c_str());

    std::string target;  // the file on disk that the name refers to
    for (bool again = false;; again = true) {
        // Asked again after a refusal or a no: the map comes back first, so
        // the dialog is not drawn over the remains of the last box.
        if (again && plat::ScreenIsOpen()) {
            HideMousePointer();
            DrawMap(Ses(), Prefs.EditMode, Prefs.GridScale, 0);
            HighlightSelection(Ses(), Prefs.EditMode, Ses().Selected);
            HighlightObject(Ses(), Prefs.EditMode, Ses().Edit.CurObject, YELLOW);
            DisplayObjectInfo(Ses(), Prefs.EditMode, Ses().Edit.CurObject);
            ShowMousePointer();
        }
        InputFileName(-1, -1, "Name of the new WAD file:", kMaxTyped, name);
        if (name[0] == '\0') {
            FreeMemory(name);
            return nullptr;
        }
        const std::string typed = name;
        // Typed letters are upper case; a name offered from a file's own
        // name keeps its case, ".wad" included.
        if (!strcasestr(name, ".WAD"))
            std::strcat(name, ".WAD");

        // The file on disk, found whatever its case, is saved under its own
        // name: not beside it under an upper-case one.
        target = ResolveAnyCase(name);
        std::snprintf(name, kNameSize, "%s", target.c_str());
        std::string dir, file;
        SplitPath(target, &dir, &file);
        struct stat st;
        if (!dir.empty() && (stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))) {
            Refuse(Quoted("There is no directory \"%s\".", dir.substr(0, dir.size() - 1)), nullptr);
            std::snprintf(name, kNameSize, "%s", typed.c_str());
            continue;
        }
        if (stat(target.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
            Refuse(Quoted("\"%s\" is a directory.", target), nullptr);
            std::snprintf(name, kNameSize, "%s", typed.c_str());
            continue;
        }
        WadPtr open = FindOpenWadFile(target.c_str());

        // Never over the main WAD, by its own name or by any other.
        if (std::strcmp(name, Opt.MainWad) == 0 || strcasecmp(name, Opt.MainWad) == 0 ||
            (open && std::memcmp(open->type, "IWAD", 4) == 0)) {
            std::snprintf(name, kNameSize, "%s", typed.c_str());
            continue;
        }
        // Another session, or another program, saved the file since this
        // one opened it: replacing it is the user's choice.
        if (!Opt.Expert && ChangedSinceOpened(target, typed.c_str())) {
            const std::size_t room = static_cast<std::size_t>(std::max(Scr.ScrMaxX - 22, 0) / 8);
            const char *rest = " was changed by another program since it was opened.";
            const std::string line1 = Fitted(file, room > std::strlen(rest) ? room - std::strlen(rest) : 0) + rest;
            if (!Confirm(-1, -1, line1.c_str(), "Replace it (it is kept as the backup)?")) {
                std::snprintf(name, kNameSize, "%s", typed.c_str());
                continue;
            }
        }
        // The save writes this level alone: more in the file stays only in
        // its backup, which a later save replaces.
        std::string first;
        const int32_t others = open && !Opt.Expert ? OtherEntries(open, episode, mission, &first) : 0;
        if (others > 0) {
            char line1[120], line2[120];
            if (others > 1)
                std::snprintf(line1, sizeof line1, "\"%.40s\" also holds %s and %d more.", file.c_str(),
                              first.c_str(), others - 1);
            else
                std::snprintf(line1, sizeof line1, "\"%.40s\" also holds %s.", file.c_str(), first.c_str());
            std::snprintf(line2, sizeof line2, "Saved there, %s replaces all of it (kept in the backup only).",
                          LevelMarkerName(episode, mission).c_str());
            if (!Confirm(-1, -1, line1, line2)) {
                std::snprintf(name, kNameSize, "%s", typed.c_str());
                continue;
            }
        }
        break;
    }

    // A file at the name is kept as its backup or revision: that name must
    // be free to take it.
    struct stat st;
    if (stat(target.c_str(), &st) != 0)
        return name;
    const std::string backup = BackupFileName(target.c_str());
    if (stat(backup.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
        Refuse(Quoted("\"%s\" is a directory:", backup), "the file there cannot be kept as its backup.");
        FreeMemory(name);
        return nullptr;
    }
    // A file under the backup name from which the master directory still
    // takes entries other than this level's (other lumps of a patch saved
    // before) is not replaced.
    WadPtr held = FindOpenWadFile(backup.c_str());
    if (held && SuppliesOtherEntries(held, Lv().Marker)) {
        Refuse(Quoted("\"%s\" still holds entries in use.", backup), "Save under another name to keep it.");
        FreeMemory(name);
        return nullptr;
    }
    return name;
}
