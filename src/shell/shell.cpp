// The command shell: reads command lines, checks their arguments and hands
// the work to the WAD utilities, the patch loader and the editor.
#include <cctype>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "editor/edit/edit_level.h"
#include "editor/view/print_map.h"
#include "gfx/gfx.h"
#include "level/game.h"
#include "platform/platform.h"
#include "shell/zovek.h"
#include "textures/textures.h"
#include "wad/wads.h"

namespace {

// Lines longer than this are cut to it in MainLoop. BuildOrGroup's name buffer holds kMaxInput + 8
// bytes, so an argument of up to 119 characters plus ".WAD" and the terminator (124 bytes) fits.
constexpr std::size_t kMaxInput = 119;

// Writes text as it is, with no formatting, so a '%' in the text is printed and never read as a
// conversion.
void Say(const char *text) { plat::ConsoleWrite(text, std::strlen(text)); }

void PrintHelp()
{
    Say("?                                 -- to display this text\n\r");
    Say("B[uild] <WadFile>                 -- to build a new main WAD file\n\r");
    Say("C[reate] [map]                    -- to create and edit a new (empty) level\n\r");
    Say("D[ump] <DirEntry> [outfile]       -- to dump a directory entry in hex\n\r");
    Say("E[dit] [map]                      -- to edit a game level saving results to\n\r");
    Say("                                          a patch wad file\n\r");
    Say("G[roup] <WadFile>                 -- to group all patch wads in a file\n\r");
    Say("I[nsert] <RawFile> <DirEntry>     -- to insert a raw file in a patch wad file\n\r");
    Say("L[ist] <WadFile> [outfile]        -- to list the directory of a wadfile\n\r");
    Say("M[aster] [outfile]                -- to list the master directory\n\r");
    Say("P[rint] <map> <PngFile> [width] [T|L|V|S] [White|Black]\n\r");
    Say("                                  -- to draw a level's map into a PNG file\n\r");
    Say("Q[uit]                            -- to quit\n\r");
    Say("R[ead] <WadFile>                  -- to read a new wad patch file\n\r");
    Say("S[ave] <DirEntry> <WadFile>       -- to save one object to a separate file\n\r");
    Say("V[iew] [SpriteName]               -- to display the sprites\n\r");
    Say("W[ads]                            -- to display the open wads\n\r");
    Say("X[tract] <DirEntry> <RawFile>     -- to save (extract) one object to a raw file\n\r");
}

// One character of an entry name for the console: on a terminal, bytes
// outside printable ASCII are shown escaped.
std::string NameChar(char c)
{
    // Off a terminal the byte goes through unchanged, even a zero byte. On a terminal a zero byte
    // shows as "\x00" and any other byte goes through Printable.
    if (!IsTerminal(stdout))
        return std::string(1, c);
    return c ? Printable(&c, 1, true) : "\\x00";
}

// Lists the open WADs: the head of WadFileList as the main WAD, and every later one as a patch
// described by the name of its first entry. Nothing is printed when no WAD is open.
void ListWads()
{
    if (!WadFileList)
        return;
    plat::ConsolePrintf("%-20s  IWAD  (Main wad file)\n\r", WadFileList->filename);
    for (WadPtr w = WadFileList->next; w; w = w->next) {
        // The name is zero-filled and only 8 bytes are copied, so name[8] stays a terminator. A
        // patch with an empty directory gives an empty name and takes the second branch.
        char name[9] = {};
        if (w->dirsize > 0)
            std::memcpy(name, w->directory[0].name, 8);
        // A first entry such as "E2M7" is shown as "episode 2 level 7". Padding the file name to
        // 20 characters matches the %-20s of the other lines.
        if (name[0] == 'E' && name[2] == 'M') {
            const std::string episode = NameChar(name[1]), level = NameChar(name[3]);
            std::string line = w->filename;
            if (line.size() < 20)
                line.resize(20, ' ');
            line += "  PWAD  (Patch wad file for episode " + episode + " level " + level + ")\n\r";
            plat::ConsoleWrite(line.data(), line.size());
        } else {
            plat::ConsolePrintf("%-20s  PWAD  (Patch wad file for %s)\n\r", w->filename, ShownName(name).c_str());
        }
    }
}

// Takes up to four names and skips the null ones. The match is exact and case-sensitive, which
// works because MainLoop upper-cases the line before comparing.
bool Is(const char *word, const char *a, const char *b = nullptr, const char *c = nullptr, const char *d = nullptr)
{
    for (const char *name : {a, b, c, d})
        if (name && std::strcmp(word, name) == 0)
            return true;
    return false;
}

bool ValidEntryName(const char *name)
{
    // Names over 8 characters or with a dot are refused with a message. An empty name passes.
    if (std::strlen(name) > 8 || std::strchr(name, '.')) {
        Say("[Invalid object name.]\n\r");
        return false;
    }
    return true;
}

// The leading decimal digits of a token; none give 0.
int LeadingNumber(const char *token)
{
    // Stops at the first non-digit, so "12AB" gives 12 and "AB" gives 0. Digits stop being added
    // once the value reaches a million, so "99999999" gives 9999999 and the int never overflows.
    // Callers' range checks then reject such values.
    int value = 0;
    while (*token >= '0' && *token <= '9' && value < 1000000)
        value = value * 10 + (*token++ - '0');
    return value;
}

// Listings never go over a file in use as a WAD (it would be destroyed).
bool RefuseOpenWad(const char *outname)
{
    // Returns true after printing the refusal, and each caller then returns without writing.
    if (!IsWadFileOpen(outname))
        return false;
    plat::ConsolePrintf("[File \"%s\" is opened and cannot be overwritten.]\n\r", outname);
    return true;
}

// The files the shell writes take the place of an earlier file of the same
// name only once they are complete (a failure part-way leaves the earlier
// file as it was), and are never opened over a file they read.
std::string OutputPath;

std::FILE *CreateOutputFile(const char *name)
{
    // OutputPath is set here and read by CloseOutputFile, so each CreateOutputFile must be
    // followed by its CloseOutputFile before the next output is created. The resolved path is kept
    // so the commit replaces the same file that was opened.
    OutputPath = ResolveAnyCase(name);
    std::string why;
    std::FILE *file = OpenReplacementFile(OutputPath.c_str(), &why);
    if (!file) {
        // An empty reason gives the message without the parenthesised explanation.
        if (why.empty())
            ProgError("error opening output file \"%s\"", name);
        ProgError("error opening output file \"%s\" (%s)", name, why.c_str());
    }
    return file;
}

void CloseOutputFile(std::FILE *file)
{
    std::string error;
    // A failed commit is fatal and reports the error text that CommitReplacementFile gave.
    if (!CommitReplacementFile(file, OutputPath.c_str(), &error))
        ProgError("%s", error.c_str());
}

// Opens a listing file; failing to create it is fatal.
std::FILE *OpenListingFile(const char *outname)
{
    std::FILE *file = CreateOutputFile(outname);
    // The credits go at the head of every listing file, before the caller's output.
    Credits(file);
    return file;
}

void CloseListingFile(std::FILE *file)
{
    // The trailer is written before the commit, so a complete listing always ends with it.
    std::fprintf(file, "\nEnd of file.\n");
    CloseOutputFile(file);
}

// SAVE and XTRACT write nothing, not even an empty file, for an entry that
// is not there.
bool EntryThere(const char *entryname)
{
    // SAVE and XTRACT call this before CreateOutputFile, so a missing entry leaves no file behind.
    if (FindMasterEntry(entryname))
        return true;
    std::printf("[Entry not in master directory]\n");
    return false;
}

void BuildOrGroup(const std::vector<char *> &args, Bool patchonly)
{
    // patchonly selects GROUP. BUILD skips the count check.
    if (patchonly) {
        int count = 0;
        for (WadPtr w = WadFileList; w; w = w->next)
            count++;
        // The count includes the main WAD at the head of the list, so fewer than 3 means fewer
        // than two patches.
        if (count < 3) {
            Say("[You need at least two open wad files if you want to group them.]\n\r");
            return;
        }
    }
    if (args.size() < 2) {
        Say("[Wad file name argument missing.]\n\r");
        return;
    }
    char name[kMaxInput + 8];
    std::strcpy(name, args[1]);
    // The test runs on the upper-cased argument and looks for ".WAD" anywhere. "FOO" becomes
    // "FOO.WAD", while "FOO.WAD.BAK" is kept as typed.
    if (!std::strstr(name, ".WAD"))
        std::strcat(name, ".WAD");
    if (IsWadFileOpen(name)) {
        plat::ConsolePrintf("[File \"%s\" is opened and cannot be overwritten.]\n\r", name);
        return;
    }
    BuildNewMainWad(name, patchonly);
}

// EDIT and CREATE take a level as numbers (episode and mission; on Doom II
// one number, the map) or by its name as one word (E1M1, MAP01).  Episodes
// and maps are those the main WAD can hold.
void EditOrCreate(const std::vector<char *> &args, Bool newlevel)
{
    // With no argument, both stay 0 and EditLevel receives 0, 0.
    int16_t episode = 0, mission = 0;
    auto badEpisode = [&] { plat::ConsolePrintf("[Invalid game episode number (%s).]\n\r", args[1]); };
    auto badLevel = [&](const char *token) { plat::ConsolePrintf("[Invalid game level number (%s).]\n\r", token); };
    if (args.size() > 1 && ParseLevelName(args[1], &episode, &mission)) {
        if (episode > HighestEpisode()) {
            badEpisode();
            return;
        }
        // An episode of 0 from the parse is checked as a map number against HighestMap.
        if (episode == 0 && mission > HighestMap()) {
            badLevel(args[1]);
            return;
        }
    } else if (args.size() > 1 && GameUsesMapNumbers()) {
        // Only leading digits count, so "7" and "07X" both choose map 7.
        const int map = LeadingNumber(args[1]);
        if (map < 1 || map > HighestMap()) {
            badLevel(args[1]);
            return;
        }
        mission = static_cast<int16_t>(map);
    } else if (args.size() > 1) {
        // Otherwise the first number is the episode and an optional second one the mission, 1 to
        // 9. "2 5" gives episode 2, mission 5. With no second number the mission stays 0.
        const int e = LeadingNumber(args[1]);
        if (e < 1 || e > HighestEpisode()) {
            badEpisode();
            return;
        }
        episode = static_cast<int16_t>(e);
        if (args.size() > 2) {
            const int m = LeadingNumber(args[2]);
            if (m < 1 || m > 9) {
                badLevel(args[2]);
                return;
            }
            mission = static_cast<int16_t>(m);
        }
    }
    EditLevel(episode, mission, newlevel);
}

// PRINT <map> <PngFile> [width] [T|L|V|S] [WHITE|BLACK]: the options in any
// order after the file name; by default 2048 pixels wide, the colours of
// LineDefs mode, a black background.
void Print(const std::vector<char *> &args)
{
    int16_t episode = 0, mission = 0;
    if (args.size() < 2) {
        Say("[Level name argument missing.]\n\r");
        return;
    }
    if (!ParseLevelName(args[1], &episode, &mission)) {
        plat::ConsolePrintf("[Invalid level name (%s).]\n\r", args[1]);
        return;
    }
    if (args.size() < 3) {
        Say("[PNG file name argument missing.]\n\r");
        return;
    }
    PrintOptions options;
    // Options are read from the fourth word on, and a later one overrides an earlier one. "T L"
    // ends in LineDefs mode, and "W B" in a black background.
    for (std::size_t k = 3; k < args.size(); k++) {
        const char *a = args[k];
        if (*a >= '0' && *a <= '9') {
            const int width = LeadingNumber(a);
            // The whole token must be digits and within range. "800PX" is refused by the strspn
            // check even though its leading number is 800.
            if (width < PRINT_MIN_WIDTH || width > PRINT_MAX_SIZE || a[std::strspn(a, "0123456789")]) {
                plat::ConsolePrintf("[Invalid picture width (%s): %d to %d pixels.]\n\r", a, PRINT_MIN_WIDTH,
                                    PRINT_MAX_SIZE);
                return;
            }
            options.width = width;
        } else if (Is(a, "T", "THINGS")) {
            options.mode = KIND_THING;
        } else if (Is(a, "L", "LINEDEFS")) {
            options.mode = KIND_LINEDEF;
        } else if (Is(a, "V", "VERTEXES", "VERTICES")) {
            options.mode = KIND_VERTEX;
        } else if (Is(a, "S", "SECTORS")) {
            options.mode = KIND_SECTOR;
        } else if (Is(a, "W", "WHITE")) {
            options.white = true;
        } else if (Is(a, "B", "BLACK")) {
            options.white = false;
        } else {
            plat::ConsolePrintf("[Unknown print option (%s).]\n\r", a);
            return;
        }
    }
    // The option check comes first, so a bad option is reported before the file name is looked at.
    if (RefuseOpenWad(args[2]))
        return;
    const std::string level = LevelMarkerName(episode, mission);
    // The level must be in the master directory before anything is printed.
    if (!FindMasterDir(MasterDir, level.c_str())) {
        plat::ConsolePrintf("[Level %s is not in the open WAD files.]\n\r", level.c_str());
        return;
    }
    plat::ConsolePrintf("Printing the map of %s to \"%s\".\n\r", level.c_str(), args[2]);
    std::string error;
    if (!PrintLevel(episode, mission, args[2], options, &error))
        plat::ConsolePrintf("[%s]\n\r", error.c_str());
}

void ListOne(const std::vector<char *> &args)
{
    if (args.size() < 2) {
        Say("[Wad file name argument missing.]\n\r");
        return;
    }
    // Only a WAD that is already open can be listed. Without an output file the listing goes to
    // stdout, with no credits or trailer.
    WadPtr wad = FindOpenWad(args[1]);
    if (!wad) {
        plat::ConsolePrintf("[Wad file \"%s\" is not open.]\n\r", args[1]);
        return;
    }
    if (args.size() < 3) {
        ListFileDirectory(stdout, wad);
        return;
    }
    if (RefuseOpenWad(args[2]))
        return;
    plat::ConsolePrintf("Outputting directory of \"%s\" to \"%s\".\n\r", wad->filename, args[2]);
    std::FILE *file = OpenListingFile(args[2]);
    ListFileDirectory(file, wad);
    CloseListingFile(file);
}

void ListMaster(const std::vector<char *> &args)
{
    // With no file name the master directory goes to stdout.
    if (args.size() < 2) {
        ListMasterDirectory(stdout);
        return;
    }
    if (RefuseOpenWad(args[1]))
        return;
    plat::ConsolePrintf("Outputting master directory to \"%s\".\n\r", args[1]);
    std::FILE *file = OpenListingFile(args[1]);
    ListMasterDirectory(file);
    CloseListingFile(file);
}

void ReadPatch(const std::vector<char *> &args)
{
    if (args.size() < 2) {
        Say("[Wad file name argument missing.]\n\r");
        return;
    }
    // The patch is opened before CloseUnusedWadFiles runs.
    OpenPatchWad(CopyPatchName(args[1]));
    CloseUnusedWadFiles();
}

void Dump(const std::vector<char *> &args)
{
    if (args.size() < 2) {
        Say("[Object name argument missing.]\n\r");
        return;
    }
    if (args.size() < 3) {
        DumpDirectoryEntry(stdout, args[1]);
        return;
    }
    if (RefuseOpenWad(args[2]))
        return;
    plat::ConsolePrintf("Outputting directory entry data to \"%s\".\n\r", args[2]);
    std::FILE *file = OpenListingFile(args[2]);
    DumpDirectoryEntry(file, args[1]);
    CloseListingFile(file);
}

void Save(const std::vector<char *> &args)
{
    if (args.size() < 2) {
        Say("[Object name argument missing.]\n\r");
        return;
    }
    if (!ValidEntryName(args[1]))
        return;
    if (args.size() < 3) {
        Say("[Wad file name argument missing.]\n\r");
        return;
    }
    // The checks run in this order: entry name, target not an open WAD, entry present. Only after
    // all three is the output file created.
    if (IsWadFileOpen(args[2])) {
        Say("[This Wad file is already in use.  You may not overwrite it.]\n\r");
        return;
    }
    plat::ConsolePrintf("Saving directory entry data to \"%s\".\n\r", args[2]);
    if (!EntryThere(args[1]))
        return;
    std::FILE *file = CreateOutputFile(args[2]);
    SaveDirectoryEntry(file, args[1]);
    CloseOutputFile(file);
}

void Insert(const std::vector<char *> &args)
{
    if (args.size() < 2) {
        Say("[Raw file name argument missing.]\n\r");
        return;
    }
    if (args.size() < 3) {
        Say("[Object name argument missing.]\n\r");
        return;
    }
    if (!ValidEntryName(args[2]))
        return;
    // Only a regular file is read (opening a FIFO would wait for a writer);
    // the target is written beside, so the raw file may even be the target.
    const std::string rawpath = ResolveAnyCase(args[1]);
    struct stat st;
    // When stat fails, for example because the file does not exist, fopen below reports the error.
    if (stat(rawpath.c_str(), &st) == 0 && !S_ISREG(st.st_mode))
        ProgError("error opening input file \"%s\" (not a regular file)", args[1]);
    std::FILE *raw = std::fopen(rawpath.c_str(), "rb");
    if (!raw)
        ProgError("error opening input file \"%s\"", args[1]);
    char target[16];
    // args[2] has at most 8 characters after ValidEntryName, so the target name with ".WAD" and
    // its terminator takes at most 13 of the 16 bytes.
    std::snprintf(target, sizeof target, "%s.WAD", args[2]);
    if (IsWadFileOpen(target)) {
        plat::ConsolePrintf("[This Wad file is already in use (%s).  You may not overwrite it.]\n\r", target);
        std::fclose(raw);
        return;
    }
    plat::ConsolePrintf("Including new object %s in \"%s\".\n\r", args[2], target);
    std::FILE *file = CreateOutputFile(target);
    SaveEntryFromRawFile(file, raw, args[2]);
    // The raw file is closed before the commit, so it is no longer held open when the target takes
    // its place.
    std::fclose(raw);
    CloseOutputFile(file);
}

void Extract(const std::vector<char *> &args)
{
    if (args.size() < 2) {
        Say("[Object name argument missing.]\n\r");
        return;
    }
    if (!ValidEntryName(args[1]))
        return;
    if (args.size() < 3) {
        Say("[Raw file name argument missing.]\n\r");
        return;
    }
    // Checked before EntryThere, so an open WAD is refused even for an entry that exists.
    if (IsWadFileOpen(args[2])) {
        Say("[You may not overwrite an opened Wad file with raw data.]\n\r");
        return;
    }
    plat::ConsolePrintf("Saving directory entry data to \"%s\".\n\r", args[2]);
    if (!EntryThere(args[1]))
        return;
    std::FILE *file = CreateOutputFile(args[2]);
    SaveEntryToRawFile(file, args[1]);
    CloseOutputFile(file);
}

} // namespace

void MainLoop()
{
    // The buffer is larger than kMaxInput so that a long line can be read whole and then cut with
    // a message.
    char input[1024];
    for (;;) {
        Say("\n\r[? for help]> ");
        const bool got = plat::ConsoleReadLine(input, sizeof input);
        Say("\n\r");
        if (!got) {
            // End of input: as if the user had quit.
            Say("Goodbye...\n\r");
            return;
        }
        if (std::strlen(input) > kMaxInput) {
            input[kMaxInput] = '\0';
            plat::ConsolePrintf("[Input line too long; cut to %zu characters.]\n\r", kMaxInput);
        }
        // The line is kept as typed before upper-casing, to recover each argument's original case.
        const std::string typed = input;
        for (char *c = input; *c; c++)
            *c = static_cast<char>(std::toupper(static_cast<unsigned char>(*c)));

        std::vector<char *> args;
        // Words are split on spaces only, so a tab stays inside a word.
        for (char *tok = std::strtok(input, " "); tok; tok = std::strtok(nullptr, " ")) {
            // A file of exactly the typed name is the one meant.
            if (!args.empty())
                NoteTypedName(typed.substr(static_cast<std::size_t>(tok - input), std::strlen(tok)).c_str());
            args.push_back(tok);
        }
        if (args.empty()) {
            Say("[Please enter a command.]\n\r");
            continue;
        }
        const char *com = args[0];
        if (Is(com, "?")) {
            PrintHelp();
        } else if (Is(com, "WADS", "W")) {
            ListWads();
        } else if (Is(com, "QUIT", "Q")) {
            Say("Goodbye...\n\r");
            return;
        } else if (Is(com, "EDIT", "E", "CREATE", "C")) {
            EditOrCreate(args, Is(com, "CREATE", "C") ? 1 : 0);
        } else if (Is(com, "BUILD", "B")) {
            BuildOrGroup(args, 0);
        } else if (Is(com, "GROUP", "G")) {
            BuildOrGroup(args, 1);
        } else if (Is(com, "LIST", "L")) {
            ListOne(args);
        } else if (Is(com, "MASTER", "M")) {
            ListMaster(args);
        } else if (Is(com, "PRINT", "P")) {
            Print(args);
        } else if (Is(com, "READ", "R")) {
            ReadPatch(args);
        } else if (Is(com, "DUMP", "D")) {
            Dump(args);
        } else if (Is(com, "VIEW", "V")) {
            // The graphics are set up only for the sprite viewer and torn down when it returns. An
            // optional sprite name is passed upper-cased.
            InitGfx();
            ChooseSprite(-1, -1, "Sprite viewer", args.size() > 1 ? args[1] : nullptr);
            TermGfx();
        } else if (Is(com, "SAVE", "S")) {
            Save(args);
        } else if (Is(com, "INSERT", "I")) {
            Insert(args);
        } else if (Is(com, "XTRACT", "EXTRACT", "X")) {
            Extract(args);
        } else {
            // Printed in upper case, as the command was converted before matching.
            plat::ConsolePrintf("[Unknown command \"%s\"!]\n\r", com);
        }
    }
}
