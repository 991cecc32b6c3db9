// Start-up, the options table, the configuration file and the command line,
// and the credits box.
#include "shell/zovek.h"

#include <cctype>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <string>
#include <strings.h>

#include "core/memory.h"
#include "editor/session/prefs.h"
#include "editor/session/session.h"
#include "level/game.h"
#include "level/levels.h"
#include "level/swapmem.h"
#include "platform/platform.h"
#include "wad/wads.h"

namespace {
// Set only in ZovekMain when debug mode is on, and put back to null by CloseLogFile.
std::FILE *logfile = nullptr;
// A null-terminated list grown by CopyPatchName through AppendItemToList, so each patch name copy
// stays reachable for the life of the program.
char **KeptPatchNames = nullptr;  // names the WAD records refer to

void CloseLogFile()
{
    // Resetting to null lets this run twice without harm: once as the registered clean-up and once
    // at the end of ZovekMain.
    if (logfile) {
        std::fclose(logfile);
        logfile = nullptr;
    }
}
} // namespace

// Thirty-two options plus the OPT_NONE terminator that both parsers scan up to. Short names are
// matched only on the command line; the configuration file matches long names only. "file" and
// "pwad" both feed Opt.PatchWads: "file" splits its value into several names, "pwad" adds one.
const OptDesc OptionsTable[33] = {
    {"d", "debug", OPT_BOOLEAN, "Debug mode ON", "Debug mode OFF", &Opt.Debug},
    {"q", "quiet", OPT_BOOLEAN, "Quiet mode ON", "Quiet mode OFF", &Opt.Quiet},
    {"qq", "quieter", OPT_BOOLEAN, "Quieter mode ON", "Quieter mode OFF", &Opt.Quieter},
    {"e", "expert", OPT_BOOLEAN, "Expert mode ON", "Expert mode OFF", &Opt.Expert},
    {"sb", "swapbuttons", OPT_BOOLEAN, "Mouse buttons swapped", "Mouse buttons restored", &Opt.SwapButtons},
    {"w", "main", OPT_STRING, "Main WAD file", nullptr, &Opt.MainWad},
    {nullptr, "file", OPT_STRINGLIST, "Patch WAD file", nullptr, &Opt.PatchWads},
    {"pw", "pwad", OPT_STRINGACC, "Patch WAD file", nullptr, &Opt.PatchWads},
    {nullptr, "config", OPT_STRING, "Config file", nullptr, &Opt.CfgFile},
    {"z", "zoom", OPT_INTEGER, "Initial zoom factor", nullptr, &Prefs.InitialScale},
    {"v", "video", OPT_INTEGER, "Default video mode", nullptr, &Opt.VideoMode},
    {"a", "addselbox", OPT_BOOLEAN, "Additive selection box", "Select objects in box only", &Prefs.AdditiveSelBox},
    {"sf", "splitfactor", OPT_INTEGER, "Split factor", nullptr, &Opt.SplitFactor},
    {nullptr, "walltexture", OPT_STRING, "Default wall texture", nullptr, &Prefs.WallTextureBy.option},
    {nullptr, "lowertexture", OPT_STRING, "Default lower wall texture", nullptr, &Prefs.LowerTextureBy.option},
    {nullptr, "uppertexture", OPT_STRING, "Default upper wall texture", nullptr, &Prefs.UpperTextureBy.option},
    {nullptr, "floortexture", OPT_STRING, "Default floor texture", nullptr, &Prefs.FloorTextureBy.option},
    {nullptr, "ceiltexture", OPT_STRING, "Default ceiling texture", nullptr, &Prefs.CeilingTextureBy.option},
    {nullptr, "doorfacetexture", OPT_STRING, "Default door face texture", nullptr, &Prefs.DoorFaceTextureBy.option},
    {nullptr, "doortracktexture", OPT_STRING, "Default door track texture", nullptr, &Prefs.DoorTrackTextureBy.option},
    {nullptr, "stairfacetexture", OPT_STRING, "Default step texture", nullptr, &Prefs.StairFaceTextureBy.option},
    {nullptr, "stairsidetexture", OPT_STRING, "Default stair side texture", nullptr, &Prefs.StairSideTextureBy.option},
    {nullptr, "floorheight", OPT_INTEGER, "Default floor height", nullptr, &Prefs.DefaultFloorHeight},
    {nullptr, "ceilheight", OPT_INTEGER, "Default ceiling height", nullptr, &Prefs.DefaultCeilingHeight},
    {nullptr, "stairheight", OPT_INTEGER, "Default stair heigth", nullptr, &Prefs.DefaultStairHeight},
    {"dm", "draftmode", OPT_BOOLEAN, "Draft Mode ON", "Draft Mode OFF", &Prefs.DraftMode},
    {"r", "revision", OPT_BOOLEAN, "Tracking Revisions", nullptr, &Prefs.RevisionTrack},
    {nullptr, "maxrevisions", OPT_INTEGER, "Maximum # of Revisions Set", nullptr, &Prefs.MaxNumberOfRevisions},
    {"g", "grid", OPT_INTEGER, "Inital grid size", nullptr, &Prefs.InitialGrid},
    {"gc", "gridcolor", OPT_INTEGER, "Grid Color Set", nullptr, &Prefs.GridColor},
    {nullptr, "pickupwait", OPT_INTEGER, "Pickup Wait Set", nullptr, &Prefs.PickupWait},
    {nullptr, "game", OPT_STRING, "Game", nullptr, &Opt.ChosenGame},
    {nullptr, nullptr, OPT_NONE, nullptr, nullptr, nullptr},
};

namespace {

char *CopyString(const char *text)
{
    // The copy includes the terminator and lives until freed by the caller; the configuration
    // parser needs it because its line buffer is reused for the next line.
    const std::size_t len = std::strlen(text);
    char *copy = static_cast<char *>(GetMemory(len + 1));
    std::memcpy(copy, text, len + 1);
    return copy;
}

// The leading decimal number of text (optional sign, then digits), cut to
// 16 bits; no digits give 0.
int16_t ParseInteger(const char *text)
{
    // Example "-70000": value becomes 70000, then 0 - 70000 modulo 2^32. Its low 16 bits, read as
    // two's complement, give -4464, which is -70000 modulo 65536. Text after the digits is
    // ignored, so "12abc" gives 12.
    while (std::isspace(static_cast<unsigned char>(*text)))
        text++;
    bool negative = false;
    if (*text == '+' || *text == '-')
        negative = *text++ == '-';
    uint32_t value = 0;  // modulo 2^32, so any length of digits is safe
    while (*text >= '0' && *text <= '9')
        value = value * 10 + static_cast<uint32_t>(*text++ - '0');
    if (negative)
        value = 0u - value;
    return static_cast<int16_t>(static_cast<uint16_t>(value));
}

bool IsSpace(char c)
{
    // The same set as std::isspace in the C locale, but fixed whatever locale is current.
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

// Used only for the configuration file: the command line sets a Boolean by its prefix instead of
// by a word.
void SetBooleanFromText(const OptDesc &opt, const char *value)
{
    static const char *const yes[] = {"yes", "true", "on", "1"};
    static const char *const no[] = {"no", "false", "off", "0"};
    for (const char *word : yes) {
        // Case-insensitive, so "Yes", "ON" and "TRUE" all set 1; any word outside both lists,
        // including an empty value, is fatal.
        if (strcasecmp(value, word) == 0) {
            *static_cast<Bool *>(opt.data_ptr) = 1;
            return;
        }
    }
    for (const char *word : no) {
        if (strcasecmp(value, word) == 0) {
            *static_cast<Bool *>(opt.data_ptr) = 0;
            return;
        }
    }
    ProgError("invalid value for option %s: \"%s\"", opt.long_name, value);
}

} // namespace

void AppendItemToList(char ***list, char *item)
{
    // Precondition: *list is null or a null-terminated array from GetMemory. Each append counts
    // the existing items first, so appending n items costs O(n^2) in all.
    std::size_t n = 0;
    if (*list == nullptr) {
        *list = static_cast<char **>(GetMemory(2 * sizeof(char *)));
    } else {
        // n ends as the item count, so n + 2 slots hold the old items, the new one and the
        // terminator.
        while ((*list)[n])
            n++;
        *list = static_cast<char **>(ResizeMemory(*list, (n + 2) * sizeof(char *)));
    }
    (*list)[n] = item;
    (*list)[n + 1] = nullptr;
}

char *CopyPatchName(const char *name)
{
    const std::size_t len = std::strlen(name);
    // Five extra bytes: four for ".WAD" and one for the terminator after it; only len + 1 bytes
    // are filled here.
    char *copy = static_cast<char *>(GetMemory(len + 5));
    std::memcpy(copy, name, len + 1);
    AppendItemToList(&KeptPatchNames, copy);
    return copy;
}

void ParseConfigFileOptions(const char *filename)
{
    std::FILE *cfg = OpenFileAnyCase(filename, "r");
    // A missing configuration file is only a warning; the defaults and the command line still
    // apply.
    if (!cfg) {
        plat::ConsolePrintf("Warning: Configuration file not found (%s)\n\r", filename);
        return;
    }
    char line[1024];
    int number = 0;            // of the line, for the explanations
    bool longcomment = false;  // the rest of a comment too long for one read
    // fgets stops after 1023 characters, so a line with no '\n' at the end of the buffer is either
    // the file's last line or a piece of a longer one. The byte after it decides which.
    while (std::fgets(line, sizeof line, cfg)) {
        std::size_t len = std::strlen(line);
        bool whole = len > 0 && line[len - 1] == '\n';
        if (!whole) {
            // A line of exactly one read's length ends at the next byte.
            const int c = std::getc(cfg);
            // An exactly 1023-character last line without a newline, or a last line shorter than
            // that, is complete.
            if (c == EOF) {
                whole = true;
            } else if (c == '\n') {
                // The line exactly filled the buffer and its newline comes next; a '\r' before it
                // is dropped to match the CRLF handling below.
                whole = true;
                if (line[len - 1] == '\r')
                    line[--len] = '\0';
            } else {
                std::ungetc(c, cfg);
            }
        }
        // Continuation pieces of a long comment are skipped without counting them as lines, so the
        // numbers in messages stay those of whole lines.
        if (longcomment) {
            longcomment = !whole;
            continue;
        }
        number++;
        // A line longer than one read would be taken in pieces, the rest of
        // it read as lines of their own: a comment is skipped whole, any
        // other line refused.
        if (!whole) {
            if (line[0] == '#') {
                longcomment = true;
                continue;
            }
            // Any non-comment line over 1023 characters is fatal rather than split into wrong
            // options.
            ProgError("invalid line in %s (line %d is longer than %zu characters)", filename, number,
                      sizeof line - 1);
        }
        // Read as DOS text mode did: a "\r\n" line end is a "\n".
        if (len >= 2 && line[len - 2] == '\r' && line[len - 1] == '\n') {
            line[len - 2] = '\n';
            line[--len] = '\0';
        }
        // A line of just "\n" (len 1) counts as empty. A lone character with no newline at the end
        // of the file is skipped the same way.
        if (line[0] == '#' || len < 2)
            continue;
        if (line[len - 1] == '\n')
            line[--len] = '\0';

        // Leading white space is allowed before an option name. A line of white space alone is
        // refused below, not skipped.
        char *p = line;
        while (IsSpace(*p))
            p++;
        // What is wrong with a line that is refused, said before the error.
        auto explain = [&](const char *what) {
            plat::ConsolePrintf("%s, line %d: %s\n\r", filename, number, what);
        };
        // Only tailors the explanations: an indented '#' line is never accepted, since no long
        // name starts with '#'.
        const bool indentedcomment = *p == '#';
        const char *const commenthint = "a comment begins with '#' in the first column; this one is indented.";
        char *name = p;
        // The name ends at '=', white space or the end of the line.
        while (*p && *p != '=' && !IsSpace(*p))
            p++;
        // Reaching the end means no '=' was found at all.
        if (*p == '\0') {
            if (indentedcomment)
                explain(commenthint);
            else if (name == p)
                explain("the line holds only white space; an empty line must have nothing on it.");
            else
                explain("the option name is not followed by '=' and a value.");
            ProgError("invalid line in %s (ends prematurely)", filename);
        }
        if (IsSpace(*p)) {
            *p++ = '\0';
            while (IsSpace(*p))
                p++;
            if (*p != '=') {
                explain(indentedcomment ? commenthint : "the option name is followed by more than white space before '='.");
                ProgError("invalid line in %s (no '=')", filename);
            }
        }
        *p++ = '\0';
        while (IsSpace(*p))
            p++;
        // Leading white space is skipped, but trailing white space stays part of the value; for a
        // string option "main = x.wad " keeps the final space.
        char *value = p;

        const OptDesc *opt = OptionsTable;
        // Compared case-insensitively, so "Zoom" and "ZOOM" both set the zoom option.
        while (opt->opt_type != OPT_NONE && !(opt->long_name && strcasecmp(name, opt->long_name) == 0))
            opt++;
        if (opt->opt_type == OPT_NONE) {
            if (indentedcomment)
                explain(commenthint);
            ProgError("Invalid option in %s: \"%s\"", filename, name);
        }

        switch (opt->opt_type) {
        case OPT_BOOLEAN:
            SetBooleanFromText(*opt, value);
            break;
        case OPT_INTEGER:
            *static_cast<int16_t *>(opt->data_ptr) = ParseInteger(value);
            break;
        case OPT_STRING:
            *static_cast<char **>(opt->data_ptr) = CopyString(value);
            break;
        case OPT_STRINGACC:
            AppendItemToList(static_cast<char ***>(opt->data_ptr), CopyString(value));
            break;
        // The value is split at white space and each word is copied separately. For example, "file
        // = a.wad b.wad" adds two entries, while "pwad = a.wad b.wad" adds one with a space
        // inside.
        case OPT_STRINGLIST:
            for (char *word = value; *word;) {
                while (IsSpace(*word))
                    word++;
                if (!*word)
                    break;
                char *end = word;
                while (*end && !IsSpace(*end))
                    end++;
                // The byte is restored so the scan can continue past the word just copied.
                const char saved = *end;
                *end = '\0';
                AppendItemToList(static_cast<char ***>(opt->data_ptr), CopyString(word));
                *end = saved;
                word = end;
            }
            break;
        default:
            ProgError("unknown option type (BUG!)");
        }
    }
    std::fclose(cfg);
}

Bool ParseCommandLineOptions(int argc, char *argv[])
{
    // argv excludes the program name here. Options are applied in order, so a later one overrides
    // an earlier one and the configuration file's values.
    for (int i = 0; i < argc; i++) {
        char *arg = argv[i];
        // Any bare word is fatal, so every value must follow its option directly.
        if (arg[0] != '-' && arg[0] != '+')
            ProgError("options must start with '-' or '+'");
        // Checked before lookup, so options before the help request are already applied when it
        // returns 0.
        if (std::strcmp(arg, "-?") == 0 || strcasecmp(arg, "-h") == 0 || strcasecmp(arg, "-help") == 0) {
            Usage(stdout);
            std::fflush(stdout);
            return 0;
        }
        const OptDesc *opt = OptionsTable;
        // Each entry is tried by short name then long name, in table order; matching is exact
        // apart from case, so "-q" and "-qq" never collide.
        while (opt->opt_type != OPT_NONE) {
            if (opt->short_name && strcasecmp(arg + 1, opt->short_name) == 0)
                break;
            if (opt->long_name && strcasecmp(arg + 1, opt->long_name) == 0)
                break;
            opt++;
        }
        if (opt->opt_type == OPT_NONE)
            ProgError("invalid argument: \"%s\"", arg);

        switch (opt->opt_type) {
        case OPT_BOOLEAN:
            // '-' sets a Boolean and '+' clears it; for other types either prefix is accepted.
            if (arg[0] == '-') {
                *static_cast<Bool *>(opt->data_ptr) = 1;
                if (opt->msg_if_true)
                    plat::ConsolePrintf("%s.\n\r", opt->msg_if_true);
            } else {
                *static_cast<Bool *>(opt->data_ptr) = 0;
                if (opt->msg_if_false)
                    plat::ConsolePrintf("%s.\n\r", opt->msg_if_false);
            }
            break;
        case OPT_INTEGER: {
            if (i + 1 >= argc)
                ProgError("missing argument after \"%s\"", arg);
            const int16_t value = ParseInteger(argv[++i]);
            *static_cast<int16_t *>(opt->data_ptr) = value;
            if (opt->msg_if_true)
                plat::ConsolePrintf("%s: %d.\n\r", opt->msg_if_true, value);
            break;
        }
        case OPT_STRING:
            if (i + 1 >= argc)
                ProgError("missing argument after \"%s\"", arg);
            *static_cast<char **>(opt->data_ptr) = argv[++i];
            if (opt->msg_if_true)
                plat::ConsolePrintf("%s: %s.\n\r", opt->msg_if_true, argv[i]);
            break;
        case OPT_STRINGACC:
            if (i + 1 >= argc)
                ProgError("missing argument after \"%s\"", arg);
            AppendItemToList(static_cast<char ***>(opt->data_ptr), argv[++i]);
            if (opt->msg_if_true)
                plat::ConsolePrintf("%s: %s.\n\r", opt->msg_if_true, argv[i]);
            break;
        case OPT_STRINGLIST:
            // At least one argument must follow, but one beginning with '-' or '+' is not taken,
            // so "-file -d" adds nothing and then reads "-d".
            if (i + 1 >= argc)
                ProgError("missing argument after \"%s\"", arg);
            // Takes every following argument up to the next one that starts with '-' or '+'.
            while (i + 1 < argc && argv[i + 1][0] != '-' && argv[i + 1][0] != '+') {
                AppendItemToList(static_cast<char ***>(opt->data_ptr), argv[++i]);
                if (opt->msg_if_true)
                    plat::ConsolePrintf("%s: %s.\n\r", opt->msg_if_true, argv[i]);
            }
            break;
        default:
            ProgError("unknown option type (BUG!)");
        }
    }
    return 1;
}

void Usage(std::FILE *)
{
    // The stream argument is ignored; output goes to the platform console.
    plat::ConsolePrintf("Usage:\n\r\r");
    plat::ConsolePrintf("   READ THE DAMN DOCS\n\r\r");
}

void Credits(std::FILE *)
{
    static const char *const body[] = {
        "",
        "  ZOVEK - a level editor and WAD toolkit for Heretic.",
        "  Edits the levels of Heretic's WAD files in a map editor with its own node",
        "  builder, and lists, dumps, extracts and builds WAD files from its shell.",
        "",
        "  Written by the ZOVEK developers for Linux, in C++20.",
        "  Free to use, study and share.",
        "",
        "  version: " ZOVEK_VERSION " (" ZOVEK_RELEASE_DATE ")",
        "",
    };
    // The top border is 79 columns wide: the corner, 3 + 1 + 9 + 1 + 63 = 77 inner columns, and
    // the closing corner. This matches the body rows (bar, 77-column padded text, bar) and the
    // bottom border (corner, 77 bars, corner).
    std::string line = "\u2554\u2550\u2550\u2550\u2561 Credits \u255e";
    for (int i = 0; i < 63; i++)
        line += "\u2550";
    line += "\u2557\n\r";
    // The box characters are multibyte in UTF-8, so the size is the string's byte count, not its
    // column count.
    plat::ConsoleWrite(line.data(), line.size());
    for (const char *text : body)
        plat::ConsolePrintf("\u2551%-77s\u2551\n\r", text);
    line = "\u255a";
    for (int i = 0; i < 77; i++)
        line += "\u2550";
    line += "\u255d\n\r";
    plat::ConsoleWrite(line.data(), line.size());
    plat::ConsolePrintf("\n\r");
}

int ZovekMain(int argc, char *argv[])
{
    // Where the platform cannot go on (the event script ran out), the
    // program ends as on a fatal error: graphics left, work rescued.
    plat::SetEndHandler(EndProgram);
    // Past a file size limit a write fails (and is reported) instead of
    // ending the program where it stands.
    std::signal(SIGXFSZ, SIG_IGN);
    // Set before the credits so they print with this attribute.
    plat::ConsoleSetAttr(7);
    Credits(stdout);
    InitSwap();

    // Stopping at argc - 1 guarantees a value after "-config". This pre-scan is case-sensitive,
    // and the first match wins.
    for (int i = 1; i < argc - 1; i++) {
        if (std::strcmp(argv[i], "-config") == 0) {
            Opt.CfgFile = argv[i + 1];
            break;
        }
    }
    // The file is read before the command line so that command-line options override it. The full
    // parse later sets Opt.CfgFile again from the same "-config".
    ParseConfigFileOptions(Opt.CfgFile);
    // argv + 1 skips the program name; a help request ends the program with exit code 0.
    if (!ParseCommandLineOptions(argc - 1, argv + 1))
        return 0;
    Game chosen = GAME_HERETIC;
    // chosen is only used when a game was named; an unknown name is fatal before any WAD is
    // opened.
    if (Opt.ChosenGame && !GameFromName(Opt.ChosenGame, &chosen))
        ProgError("invalid value for option %s: \"%s\"", "game", Opt.ChosenGame);

    // The clean-up is registered even if fopen fails, which is harmless because CloseLogFile does
    // nothing on null.
    if (Opt.Debug == 1) {
        logfile = std::fopen("ZOVEK.LOG", "w");
        RegisterCleanUp(CLEANUP_RELEASE, CloseLogFile);
        if (!logfile)
            plat::ConsolePrintf("Warning: Could not open log file \"%s\"", "ZOVEK.LOG");
        LogMessage(": Welcome to RIX!\n\r");
    }
    // Quieter implies Quiet, applied after both sources so either can set it.
    if (Opt.Quieter == 1)
        Opt.Quiet = 1;

    // The main WAD must be open before the game can be detected from its lumps and before patches
    // are opened over it.
    OpenMainWad(Opt.MainWad);
    // The game: as the option names it, else as the main WAD's lumps say.
    SetCurrentGame(Opt.ChosenGame ? chosen : DetectGame(WadFileList));
    UseGameDefaultTextures();
    if (Opt.PatchWads) {
        for (char **p = Opt.PatchWads; *p; p++) {
            // The upper-cased, kept copy is what OpenPatchWad receives; the list entry keeps the
            // spelling as typed, which NoteTypedName receives.
            char *name = CopyPatchName(*p);
            NoteTypedName(*p);
            for (char *c = name; *c; c++)
                *c = static_cast<char>(std::toupper(static_cast<unsigned char>(*c)));
            OpenPatchWad(name);
        }
    }
    // Runs only after every patch is open.
    CloseUnusedWadFiles();

    MainLoop();

    CloseWadFiles();
    LogMessage(": The end!\n");
    // Closes the log directly as well; the registered clean-up then finds it null.
    CloseLogFile();
    std::fflush(stdout);
    return 0;
}
