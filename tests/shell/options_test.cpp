// The options table read from the configuration file and the command line,
// and the credits box.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "core/memory.h"
#include "editor/ops/objects.h"
#include "editor/session/session.h"
#include "shell/zovek.h"
#include "support/paths.h"
#include "support/wadbuilder.h"
#include "wad/capture.h"

namespace {

// Saves every option global and puts it back afterwards.
class OptionsTest : public ::testing::Test {
protected:
    // Copies each option's current value through data_ptr, in table order up to the OPT_NONE
    // entry, so saved_[i] matches the table's entry i; booleans and integers are int16_t, strings
    // char*, and every other type a char** list.
    void SetUp() override
    {
        dir = testpaths::MakeTempDir();
        for (const OptDesc *o = OptionsTable; o->opt_type != OPT_NONE; o++) {
            Saved s{};
            switch (o->opt_type) {
            case OPT_BOOLEAN:
            case OPT_INTEGER:
                s.number = *static_cast<int16_t *>(o->data_ptr);
                break;
            case OPT_STRING:
                s.text = *static_cast<char **>(o->data_ptr);
                break;
            default:
                s.list = *static_cast<char ***>(o->data_ptr);
                break;
            }
            saved_.push_back(s);
        }
    }
    // Puts every option back from saved_, freeing any string or list set during the test unless it
    // points into args_.
    void TearDown() override
    {
        // Values read from a file were allocated; those from Args() were not.
        auto allocated = [&](char *p) {
            for (std::string &a : args_)
                if (p == a.data())
                    return false;
            return true;
        };
        std::size_t i = 0;
        for (const OptDesc *o = OptionsTable; o->opt_type != OPT_NONE; o++, i++) {
            switch (o->opt_type) {
            case OPT_BOOLEAN:
            case OPT_INTEGER:
                *static_cast<int16_t *>(o->data_ptr) = saved_[i].number;
                break;
            case OPT_STRING: {
                char *&value = *static_cast<char **>(o->data_ptr);
                // A string still equal to the saved pointer was never replaced and is left alone.
                if (value != saved_[i].text && allocated(value))
                    FreeMemory(value);
                value = saved_[i].text;
                break;
            }
            default: {
                char **&list = *static_cast<char ***>(o->data_ptr);
                // A list is null-terminated: each allocated element is freed, then the array
                // itself.
                if (list && list != saved_[i].list) {
                    for (char **p = list; *p; p++)
                        if (allocated(*p))
                            FreeMemory(*p);
                    FreeMemory(list);
                }
                list = saved_[i].list;
                break;
            }
            }
        }
        std::filesystem::remove_all(dir);
    }

    // Writes the text to TEST.INI and parses it under capture::Run, which returns the output and
    // the exit code, so a fatal error does not end the test program; cfgname_ keeps the path for
    // matching messages.
    capture::Outcome Config(const std::string &text)
    {
        const std::string path = dir + "/TEST.INI";
        wadbuilder::WriteFile(path, wadbuilder::ToBytes(text));
        cfgname_ = path;
        return capture::Run([&] { ParseConfigFileOptions(cfgname_.c_str()); });
    }
    capture::Outcome Args(std::vector<std::string> args)
    {
        // The strings are kept in args_ so the char pointers in argv_ stay valid after parsing,
        // because options may point at them and TearDown compares against them.
        args_ = std::move(args);
        argv_.clear();
        for (std::string &a : args_)
            argv_.push_back(a.data());
        // argv_ holds only the given options; the parser's return value is kept in goOn_.
        return capture::Run([&] { goOn_ = ParseCommandLineOptions(static_cast<int>(argv_.size()), argv_.data()); });
    }
    // Reads the null-terminated Opt.PatchWads list; it gives an empty vector when the list is
    // null.
    static std::vector<std::string> Patches()
    {
        std::vector<std::string> out;
        for (char **p = Opt.PatchWads; p && *p; p++)
            out.push_back(*p);
        return out;
    }

    std::string dir;
    std::string cfgname_;
    // Starts at -1, so a test can tell whether the parser returned at all.
    Bool goOn_ = -1;  // what ParseCommandLineOptions returned

private:
    // Only one field is used for each option, chosen by its type.
    struct Saved {
        int16_t number;
        char *text;
        char **list;
    };
    std::vector<Saved> saved_;
    std::vector<std::string> args_;
    std::vector<char *> argv_;
};

// The options in their order, and `game` after them.
TEST_F(OptionsTest, TableHasItsOptionsInOrder)
{
    // The indexes are fixed positions in the table: 31 options, then game at 31 and the OPT_NONE
    // terminator at 32.
    EXPECT_STREQ(OptionsTable[0].long_name, "debug");
    EXPECT_STREQ(OptionsTable[2].short_name, "qq");
    EXPECT_EQ(OptionsTable[6].short_name, nullptr);
    EXPECT_EQ(OptionsTable[6].opt_type, OPT_STRINGLIST);
    EXPECT_EQ(OptionsTable[7].opt_type, OPT_STRINGACC);
    EXPECT_STREQ(OptionsTable[24].msg_if_true, "Default stair heigth");
    EXPECT_STREQ(OptionsTable[30].long_name, "pickupwait");
    EXPECT_STREQ(OptionsTable[31].long_name, "game");
    EXPECT_EQ(OptionsTable[31].short_name, nullptr);
    EXPECT_EQ(OptionsTable[31].opt_type, OPT_STRING);
    EXPECT_EQ(OptionsTable[32].opt_type, OPT_NONE);
    EXPECT_EQ(OptionsTable[13].data_ptr, &Prefs.WallTextureBy.option);
}

TEST_F(OptionsTest, ConfigurationLinesSetTheirOptionsSilently)
{
    // Leading white space is allowed, names are matched without regard to case, and text after a
    // number is ignored; a value keeps its trailing spaces, and pwad and file add to one list,
    // with file split at white space.
    auto o = Config("# a comment line\n"
                    "\n"
                    "debug = On\n"
                    "  QUIET=1\n"
                    "zoom=abc\n"
                    "video = 70000\n"
                    "splitfactor=-3x\n"
                    "walltexture = STONE  \n"
                    "main=\n"
                    "pwad = z\n"
                    "file = A.WAD  B.WAD\n"
                    "expert=yes\r\n"
                    " # not a comment: only the first column is one\n");
    // The last line is an option named "#" (the name ends at white space).
    EXPECT_EQ(o.exitcode, 5);
    EXPECT_NE(o.out.find("invalid line in " + cfgname_ + " (no '=')"), std::string::npos) << o.out;
    EXPECT_EQ(Opt.Debug, 1);
    EXPECT_EQ(Opt.Quiet, 1);
    EXPECT_EQ(Prefs.InitialScale, 0);
    // 70000 does not fit in 16 bits and wraps: 70000 - 65536 = 4464.
    EXPECT_EQ(Opt.VideoMode, 4464);
    EXPECT_EQ(Opt.SplitFactor, -3);
    EXPECT_STREQ(Prefs.WallTextureBy.option, "STONE  ");
    EXPECT_STREQ(Opt.MainWad, "");
    EXPECT_EQ(Patches(), (std::vector<std::string>{"z", "A.WAD", "B.WAD"}));
    EXPECT_EQ(Opt.Expert, 1);

    // A line that parses writes nothing, so the output is empty.
    o = Config("quieter=off\n");
    EXPECT_FALSE(o.fatal());
    EXPECT_EQ(o.out, "");
    EXPECT_EQ(Opt.Quieter, 0);
}

// A bad input and the fatal message it gives; the config test and the command-line test share it.
struct BadLine {
    const char *text;
    const char *message;  // %s stands for the file name
};

TEST_F(OptionsTest, MalformedConfigurationLinesAreFatal)
{
    const BadLine cases[] = {
        {"   \n", "invalid line in %s (ends prematurely)"},
        {"quiet\n", "invalid line in %s (ends prematurely)"},
        {"quiet yes\n", "invalid line in %s (no '=')"},
        {"debug=y\n", "invalid value for option debug: \"y\""},
        {"nosuch=1\n", "Invalid option in %s: \"nosuch\""},
        {"q = yes\n", "Invalid option in %s: \"q\""},  // short names only on the command line
    };
    // Each text is parsed as its own file; %s is replaced by that file's path before matching.
    for (const BadLine &c : cases) {
        auto o = Config(c.text);
        std::string message = c.message;
        if (std::size_t at = message.find("%s"); at != std::string::npos)
            message.replace(at, 2, cfgname_);
        EXPECT_EQ(o.exitcode, 5) << c.text;
        EXPECT_NE(o.out.find("\nProgram Error: *** " + message + " ***\n"), std::string::npos) << c.text << o.out;
    }
}

// A refused configuration line is fatal as before, with the same words; the
// line before the error says which line it is and what is wrong with it.  A
// comment longer than one read (1023 characters) is skipped whole; any other
// line that long is refused rather than read in pieces.
TEST_F(OptionsTest, RefusedConfigurationLinesSayWhatIsWrong)
{
    const std::string comment = "a comment begins with '#' in the first column; this one is indented.";
    const struct {
        std::string text;
        std::string said;   // after "<file>, line <n>: "
        std::string error;  // %s stands for the file name
    } cases[] = {
        {"# first\n   \n", "line 2: the line holds only white space; an empty line must have nothing on it.",
         "invalid line in %s (ends prematurely)"},
        {"  # a comment\n", "line 1: " + comment, "invalid line in %s (no '=')"},
        {"\t#quiet=1\n", "line 1: " + comment, "Invalid option in %s: \"#quiet\""},
        {" #\n", "line 1: " + comment, "invalid line in %s (ends prematurely)"},
        {"quiet\n", "line 1: the option name is not followed by '=' and a value.",
         "invalid line in %s (ends prematurely)"},
        {"quiet yes\n", "line 1: the option name is followed by more than white space before '='.",
         "invalid line in %s (no '=')"},
        {"# short\nwalltexture=" + std::string(1100, 'A') + "\nquiet=yes\n", "",
         "invalid line in %s (line 2 is longer than 1023 characters)"},
    };
    // Each refusal prints the file name, the line number and a reason, then an empty line, then
    // the fatal message; the too-long case prints no reason line.
    for (const auto &c : cases) {
        auto o = Config(c.text);
        std::string error = c.error;
        error.replace(error.find("%s"), 2, cfgname_);
        EXPECT_EQ(o.exitcode, 5) << c.text;
        if (!c.said.empty())
            EXPECT_NE(o.out.find(cfgname_ + ", " + c.said + "\n\nProgram Error: *** " + error + " ***\n"),
                      std::string::npos)
                << o.out;
        else
            EXPECT_NE(o.out.find("\nProgram Error: *** " + error + " ***\n"), std::string::npos) << o.out;
        // Every case's quiet line comes after the refused line, so Quiet stays 0 if reading
        // stopped there.
        EXPECT_EQ(Opt.Quiet, 0) << c.text.substr(0, 40);  // nothing after the refused line was read
    }

    // Limits: a 3001-character comment is skipped whole, "walltexture=" plus 1011 characters is
    // exactly 1023, and "floortexture=" plus 1009 is 1022 plus the \r, also 1023, with the \r left
    // out of the value.
    auto o = Config("#" + std::string(3000, 'c') + "\nwalltexture=" + std::string(1011, 'W') + "\nfloortexture=" +
                    std::string(1009, 'F') + "\r\nquiet=1\n");
    EXPECT_FALSE(o.fatal()) << o.out;
    EXPECT_EQ(std::string(Prefs.WallTextureBy.option), std::string(1011, 'W'));
    EXPECT_EQ(std::string(Prefs.FloorTextureBy.option), std::string(1009, 'F'));
    EXPECT_EQ(Opt.Quiet, 1);
}

// A missing file prints a warning and is not fatal.
TEST_F(OptionsTest, MissingConfigurationFileOnlyWarns)
{
    cfgname_ = dir + "/NOSUCH.INI";
    auto o = capture::Run([&] { ParseConfigFileOptions(cfgname_.c_str()); });
    EXPECT_FALSE(o.fatal());
    EXPECT_EQ(o.out, "Warning: Configuration file not found (" + cfgname_ + ")\n");
}

TEST_F(OptionsTest, CommandLineSetsOptionsAndTellsWhat)
{
    // The config's z comes first in the patch list; the command line adds after it.
    Config("pwad = z\n");
    // '-' turns an option on and '+' turns it off, in either case of letters; -file takes each
    // word up to the next option, none when another option follows at once; +r clears revision
    // tracking without printing anything.
    auto o = Args({"-q", "+Q", "-qq", "+z", "3", "-PW", "x", "-pw", "y", "-file", "a", "b", "-e", "-file", "-r",
                   "+r", "-w", "MY.WAD", "-sb", "+sb", "-gc", "70000"});
    ASSERT_FALSE(o.fatal()) << o.out;
    EXPECT_EQ(o.out, "Quiet mode ON.\n"
                     "Quiet mode OFF.\n"
                     "Quieter mode ON.\n"
                     "Initial zoom factor: 3.\n"
                     "Patch WAD file: x.\n"
                     "Patch WAD file: y.\n"
                     "Patch WAD file: a.\n"
                     "Patch WAD file: b.\n"
                     "Expert mode ON.\n"
                     "Tracking Revisions.\n"
                     "Main WAD file: MY.WAD.\n"
                     "Mouse buttons swapped.\n"
                     "Mouse buttons restored.\n"
                     "Grid Color Set: 4464.\n");
    EXPECT_EQ(Opt.Quiet, 0);
    EXPECT_EQ(Opt.Quieter, 1);
    EXPECT_EQ(Prefs.InitialScale, 3);
    EXPECT_EQ(Patches(), (std::vector<std::string>{"z", "x", "y", "a", "b"}));
    EXPECT_EQ(Opt.Expert, 1);
    EXPECT_EQ(Prefs.RevisionTrack, 0);
    EXPECT_STREQ(Opt.MainWad, "MY.WAD");
    // The grid color wraps like the video mode: 70000 is stored as 4464.
    EXPECT_EQ(Prefs.GridColor, 4464);
}

TEST_F(OptionsTest, BadArgumentsAreFatal)
{
    // Errors in arguments are fatal with exit code 5.
    const BadLine cases[] = {
        {"q", "options must start with '-' or '+'"},
        {"-w", "missing argument after \"-w\""},
        {"-file", "missing argument after \"-file\""},
        {"-zoom", "missing argument after \"-zoom\""},
        {"-nosuch", "invalid argument: \"-nosuch\""},
        {"+?", "invalid argument: \"+?\""},
    };
    for (const BadLine &c : cases) {
        auto o = Args({c.text});
        EXPECT_EQ(o.exitcode, 5) << c.text;
        EXPECT_NE(o.out.find("\nProgram Error: *** " + std::string(c.message) + " ***\n"), std::string::npos)
            << c.text << o.out;
    }
}

// The help options print the usage and stop: the program then ends with
// exit code 0 (its top does that; see the shell's end-to-end tests).
TEST_F(OptionsTest, HelpOptionsPrintUsageAndStopTheParsing)
{
    // Each help option stops parsing at once: the parser returns 0 and the "-nosuch" after it is
    // never reached.
    for (const char *help : {"-?", "-h", "-HELP"}) {
        goOn_ = -1;
        auto o = Args({"-q", help, "-nosuch"});
        EXPECT_FALSE(o.fatal()) << help << o.out;  // "-nosuch" was not reached
        EXPECT_EQ(goOn_, 0) << help;
        EXPECT_NE(o.out.find("Usage:\n"), std::string::npos) << help << o.out;
    }
    auto o = Args({"-q"});
    // Without a help option the parser returns 1.
    EXPECT_EQ(goOn_, 1);
}

TEST_F(OptionsTest, CreditsBoxIsSeventyNineColumnsWide)
{
    auto o = capture::Run([] { Credits(stdout); });
    std::vector<std::string> lines;
    std::size_t from = 0;
    for (std::size_t at; (at = o.out.find('\n', from)) != std::string::npos; from = at + 1)
        lines.push_back(o.out.substr(from, at - from));
    // The box's top, ten body lines and bottom, then an empty line from the final newline.
    ASSERT_EQ(lines.size(), 13u);  // top, ten body lines, bottom, an empty line
    EXPECT_EQ(lines[0].rfind("╔═══╡ Credits ╞═", 0), 0u);
    // The corners plus 77 '═' make 79 columns.
    EXPECT_EQ(lines[11], "╚" + [] { std::string s; for (int i = 0; i < 77; i++) s += "═"; return s; }() + "╝");
    EXPECT_EQ(lines[12], "");
    for (std::size_t i = 0; i < 12; i++) {
        std::size_t columns = 0;
        for (unsigned char c : lines[i])
            columns += (c & 0xC0) != 0x80;  // count UTF-8 characters
        EXPECT_EQ(columns, 79u) << lines[i];
        if (i > 0 && i < 11) {
            EXPECT_EQ(lines[i].rfind("║", 0), 0u);
        }
    }
    EXPECT_NE(o.out.find("ZOVEK"), std::string::npos);
    EXPECT_NE(o.out.find("Heretic"), std::string::npos);
    // ZOVEK_VERSION is joined to the literal at compile time, so it must be a string literal
    // macro.
    EXPECT_NE(lines[9].find("version: " ZOVEK_VERSION), std::string::npos);
}

} // namespace
