// The zovek program run on piped input: start-up, exit codes, the shell's
// commands with their argument checks, and fatal errors.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "shell/run_zovek.h"
#include "support/paths.h"
#include "support/wadbuilder.h"

using wadbuilder::WadBuilder;

namespace {

// Each test gets its own temporary directory holding MAIN.WAD and P.WAD. Shell runs one zovek
// process there per call.
class ShellTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir = testpaths::MakeTempDir();
        // The main WAD holds PLAYPAL, levels E1M1 and E1M2, and a four-byte COLORMAP. The
        // master-directory and dump checks below rely on that size.
        WadBuilder("IWAD").Add("PLAYPAL", "palette").Level("E1M1").Level("E1M2").Add("COLORMAP", "cmap").Write(
            dir + "/MAIN.WAD");
        // The patch replaces level E1M1 only, so WADS lists it as the patch for episode 1 level 1.
        WadBuilder("PWAD").Level("E1M1").Write(dir + "/P.WAD");
    }
    // Removes everything the runs wrote, including the log and the output files.
    void TearDown() override { std::filesystem::remove_all(dir); }

    // With no args given, MAIN.WAD is the main WAD and no configuration file exists. This is why
    // several outputs start with the configuration warning.
    runzovek::Result Shell(const std::string &input, std::vector<std::string> args = {"-w", "MAIN.WAD"})
    {
        return runzovek::Run(dir, args, input);
    }
    // Checks that the texts appear in the output in this order.
    static void InOrder(const std::string &out, const std::vector<std::string> &texts)
    {
        // at moves past each match, so the texts must appear without overlapping. For example,
        // with texts {"ab", "b"} on "ab", the second search starts at offset 2 and fails. A failed
        // ASSERT_NE here returns only from this helper; the calling test keeps running.
        std::size_t at = 0;
        for (const std::string &t : texts) {
            std::size_t found = out.find(t, at);
            ASSERT_NE(found, std::string::npos) << "missing after offset " << at << ": " << t << "\n" << out;
            at = found + t.size();
        }
    }
    std::string dir;
};

TEST_F(ShellTest, StartsUpAndQuits)
{
    // The expected order is the credits box, the missing-configuration warning, the main WAD line,
    // loading, then one prompt with the goodbye.
    auto r = Shell("quit\n");
    EXPECT_EQ(r.exitcode, 0);
    InOrder(r.out, {"╔═══╡ Credits ╞", "╝\n\n", "Warning: Configuration file not found (ZOVEK.INI)\n",
                    "Main WAD file: MAIN.WAD.\n", "\nLoading main WAD file: MAIN.WAD...\n",
                    "\n[? for help]> \nGoodbye...\n"});
    // End of input at the prompt quits as well.
    r = Shell("wads\n");
    // The "wads" listing is followed by a prompt and the goodbye with no "quit" typed.
    EXPECT_EQ(r.exitcode, 0);
    EXPECT_NE(r.out.find("IWAD  (Main wad file)\n\n[? for help]> \nGoodbye...\n"), std::string::npos) << r.out;
}

TEST_F(ShellTest, ExitCodesOfHelpAndBadOptions)
{
    // Help exits with 0, but a bare "q" after the options and a trailing "-w" with no value both
    // exit with 5.
    auto r = Shell("", {"-h"});
    EXPECT_EQ(r.exitcode, 0);
    EXPECT_NE(r.out.find("Usage:\n\r   READ THE DAMN DOCS\n"), std::string::npos) << r.out;
    r = Shell("", {"-w", "MAIN.WAD", "q"});
    EXPECT_EQ(r.exitcode, 5);
    EXPECT_NE(r.out.find("\nProgram Error: *** options must start with '-' or '+' ***\n"), std::string::npos);
    EXPECT_EQ(r.out.find("Loading"), std::string::npos);  // before any WAD file is opened
    r = Shell("", {"-w"});
    EXPECT_EQ(r.exitcode, 5);
    EXPECT_NE(r.out.find("missing argument after \"-w\""), std::string::npos);
}

TEST_F(ShellTest, ConfigurationFileAndItsPreScan)
{
    // The configuration names the main WAD, one patch and debug mode. With debug mode on, an empty
    // ZOVEK.LOG is expected.
    wadbuilder::WriteFile(dir + "/OTHER.INI", wadbuilder::ToBytes("main = MAIN.WAD\nfile = P\ndebug = on\n"));
    // No "-w" is passed, so the main WAD comes from OTHER.INI alone.
    auto r = Shell("q\n", {"-config", "OTHER.INI"});
    EXPECT_EQ(r.exitcode, 0) << r.out;
    InOrder(r.out, {"Config file: OTHER.INI.\n", "Loading main WAD file: MAIN.WAD...\n",
                    "Loading patch WAD file: P.WAD...\n   [Updating level E1M1]\n"});
    EXPECT_EQ(r.out.find("Configuration file not found"), std::string::npos);
    EXPECT_TRUE(std::filesystem::exists(dir + "/ZOVEK.LOG"));
    EXPECT_EQ(std::filesystem::file_size(dir + "/ZOVEK.LOG"), 0u);
    // Only "-config" exactly is seen before the file is read.
    r = Shell("q\n", {"-CONFIG", "OTHER.INI", "-w", "MAIN.WAD"});
    // With "-CONFIG", the default ZOVEK.INI is still looked for first. OTHER.INI is named only
    // afterwards.
    EXPECT_EQ(r.exitcode, 0);
    InOrder(r.out, {"Warning: Configuration file not found (ZOVEK.INI)\n", "Config file: OTHER.INI.\n"});
    // A malformed line ends the program before any WAD is opened.
    wadbuilder::WriteFile(dir + "/ZOVEK.INI", wadbuilder::ToBytes("quiet\n"));
    // This run uses the default arguments, so it reads the ZOVEK.INI just written, whose single
    // word has no value.
    r = Shell("q\n");
    EXPECT_EQ(r.exitcode, 5);
    EXPECT_NE(r.out.find("Program Error: *** invalid line in ZOVEK.INI (ends prematurely) ***"), std::string::npos);
    EXPECT_EQ(r.out.find("Loading"), std::string::npos);
}

TEST_F(ShellTest, PatchesOnTheCommandLineAreUpperCasedAndMerged)
{
    WadBuilder("PWAD").Add("COLORMAP", "c2").Add("NEWONE", "n").Write(dir + "/second.wad");
    WadBuilder("PWAD").Level("E1M1").Write(dir + "/THIRD.WAD");
    // "-file" takes every following name up to the next option, while each "-pw" takes one. Names
    // are echoed as typed but loaded upper-cased, with ".WAD" added when no extension is given. A
    // missing patch only gives a warning.
    auto r = Shell("w\nq\n", {"-w", "MAIN.WAD", "-file", "p", "second.wad", "-pw", "nothere", "-pw", "third"});
    EXPECT_EQ(r.exitcode, 0) << r.out;
    InOrder(r.out, {"Patch WAD file: p.\n", "Patch WAD file: second.wad.\n", "Patch WAD file: nothere.\n",
                    "Patch WAD file: third.\n", "Loading main WAD file: MAIN.WAD...\n",
                    "Loading patch WAD file: P.WAD...\n   [Updating level E1M1]\n",
                    "Loading patch WAD file: SECOND.WAD...\n   [Updating entry COLORMAP]\n"
                    "   [Adding new entry NEWONE]\n",
                    "Warning: patch WAD file \"NOTHERE.WAD\" doesn't exist.  Ignored.\n",
                    "Loading patch WAD file: THIRD.WAD...\n   [Updating level E1M1]\n",
                    // P.WAD lost its level to THIRD.WAD and was closed.
                    "MAIN.WAD              IWAD  (Main wad file)\n"
                    "SECOND.WAD            PWAD  (Patch wad file for COLORMAP)\n"
                    "THIRD.WAD             PWAD  (Patch wad file for episode 1 level 1)\n"});
}

TEST_F(ShellTest, CommandsCheckTheirArguments)
{
    wadbuilder::WriteFile(dir + "/DATA.LMP", wadbuilder::ToBytes("raw"));
    // Each pair is one input line and the reply expected right after its prompt. Commands may be
    // shortened to their first letter, and arguments show up upper-cased in the replies.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"", "[Please enter a command.]\n"},
        {"    ", "[Please enter a command.]\n"},
        {"lists", "[Unknown command \"LISTS\"!]\n"},
        {"quite", "[Unknown command \"QUITE\"!]\n"},
        {"edit 4", "[Invalid game episode number (4).]\n"},
        {"e 1 0", "[Invalid game level number (0).]\n"},
        {"c x", "[Invalid game episode number (X).]\n"},
        {"edit 2 5", "[Level E2M5 is not in the open WAD files.]\n"},
        {"b", "[Wad file name argument missing.]\n"},
        {"build main", "[File \"MAIN.WAD\" is opened and cannot be overwritten.]\n"},
        {"b Main.Wad", "[File \"MAIN.WAD\" is opened and cannot be overwritten.]\n"},
        {"g out.wad", "[You need at least two open wad files if you want to group them.]\n"},
        {"l", "[Wad file name argument missing.]\n"},
        {"list nosuch.wad", "[Wad file \"NOSUCH.WAD\" is not open.]\n"},
        {"list main.wad p.wad", "[File \"P.WAD\" is opened and cannot be overwritten.]\n"},
        {"r", "[Wad file name argument missing.]\n"},
        {"d", "[Object name argument missing.]\n"},
        {"d nosuch", "[Entry not in master directory]\n"},
        {"s", "[Object name argument missing.]\n"},
        {"s e1m1.wad x.wad", "[Invalid object name.]\n"},
        {"s ninechars x.wad", "[Invalid object name.]\n"},
        {"s e1m1", "[Wad file name argument missing.]\n"},
        {"s e1m1 p.wad", "[This Wad file is already in use.  You may not overwrite it.]\n"},
        {"i", "[Raw file name argument missing.]\n"},
        {"i data.lmp", "[Object name argument missing.]\n"},
        {"i data.lmp a.b", "[Invalid object name.]\n"},
        {"i data.lmp p", "[This Wad file is already in use (P.WAD).  You may not overwrite it.]\n"},
        {"x", "[Object name argument missing.]\n"},
        {"x playpal", "[Raw file name argument missing.]\n"},
        {"extract playpal main.wad", "[You may not overwrite an opened Wad file with raw data.]\n"},
        {"p", "[Level name argument missing.]\n"},
        {"print 1 5", "[Invalid level name (1).]\n"},
        {"print e1m1", "[PNG file name argument missing.]\n"},
        {"print e1m1 a.png 63", "[Invalid picture width (63): 64 to 8192 pixels.]\n"},
        {"print e1m1 a.png 100x", "[Invalid picture width (100X): 64 to 8192 pixels.]\n"},
        {"print e1m1 a.png grey", "[Unknown print option (GREY).]\n"},
        {"print e1m1 p.wad", "[File \"P.WAD\" is opened and cannot be overwritten.]\n"},
        {"print e3m9 a.png", "[Level E3M9 is not in the open WAD files.]\n"},
        {std::string(150, 'A'), "[Input line too long; cut to 119 characters.]\n[Unknown command \"" +
                                    std::string(119, 'A') + "\"!]\n"},
    };
    // All cases go to one process, one per line; end of input then quits.
    std::string input;
    for (const auto &c : cases)
        input += c.first + "\n";
    // P.WAD is open as a patch, so every command that would write to it must refuse.
    auto r = Shell(input, {"-w", "MAIN.WAD", "-pw", "P.WAD"});
    EXPECT_EQ(r.exitcode, 0) << r.out;
    std::vector<std::string> expect;
    for (const auto &c : cases)
        expect.push_back("[? for help]> \n" + c.second);
    // Each prompt must be followed by its own reply, in the order of cases.
    InOrder(r.out, expect);
    // Nothing was written over an open WAD.
    EXPECT_FALSE(std::filesystem::exists(dir + "/X.WAD"));
    // P.WAD still reads with its 11 entries, so no case rewrote it.
    EXPECT_EQ(wadbuilder::ReadWad(dir + "/P.WAD").entries.size(), 11u);
}

TEST_F(ShellTest, HelpTextAndWadsListing)
{
    WadBuilder("PWAD").Add("COLORMAP", "x").Write(dir + "/C.WAD");
    // The help text must come before the listing. The listing shows the patches in the order given
    // on the command line.
    auto r = Shell("?\nw\n", {"-w", "MAIN.WAD", "-pw", "P.WAD", "-pw", "C.WAD"});
    InOrder(r.out, {"?                                 -- to display this text\n"
                    "B[uild] <WadFile>                 -- to build a new main WAD file\n"
                    "C[reate] [map]                    -- to create and edit a new (empty) level\n"
                    "D[ump] <DirEntry> [outfile]       -- to dump a directory entry in hex\n"
                    "E[dit] [map]                      -- to edit a game level saving results to\n"
                    "                                          a patch wad file\n"
                    "G[roup] <WadFile>                 -- to group all patch wads in a file\n"
                    "I[nsert] <RawFile> <DirEntry>     -- to insert a raw file in a patch wad file\n"
                    "L[ist] <WadFile> [outfile]        -- to list the directory of a wadfile\n"
                    "M[aster] [outfile]                -- to list the master directory\n"
                    "P[rint] <map> <PngFile> [width] [T|L|V|S] [White|Black]\n"
                    "                                  -- to draw a level's map into a PNG file\n"
                    "Q[uit]                            -- to quit\n"
                    "R[ead] <WadFile>                  -- to read a new wad patch file\n"
                    "S[ave] <DirEntry> <WadFile>       -- to save one object to a separate file\n"
                    "V[iew] [SpriteName]               -- to display the sprites\n"
                    "W[ads]                            -- to display the open wads\n"
                    "X[tract] <DirEntry> <RawFile>     -- to save (extract) one object to a raw file\n",
                    "MAIN.WAD              IWAD  (Main wad file)\n"
                    "P.WAD                 PWAD  (Patch wad file for episode 1 level 1)\n"
                    "C.WAD                 PWAD  (Patch wad file for COLORMAP)\n"});
}

TEST_F(ShellTest, ReadMergesAndClosesUnusedFiles)
{
    WadBuilder("PWAD").Level("E1M1").Add("PLAYPAL", "p2").Write(dir + "/PATCH2.WAD");
    // Extra words after "read patch2" are ignored. Reading a missing file only warns, and reading
    // PATCH2 again loads it again.
    auto r = Shell("read patch2 extra tokens\nw\nread nothere\nread patch2\n",
                   {"-w", "MAIN.WAD", "-pw", "P.WAD"});
    EXPECT_EQ(r.exitcode, 0);
    // P.WAD is gone from the listing because PATCH2.WAD replaced its only level.
    InOrder(r.out, {"Loading patch WAD file: PATCH2.WAD...\n   [Updating level E1M1]\n   [Updating entry PLAYPAL]\n",
                    "MAIN.WAD              IWAD  (Main wad file)\n"
                    "PATCH2.WAD            PWAD  (Patch wad file for episode 1 level 1)\n\n",
                    "Warning: patch WAD file \"NOTHERE.WAD\" doesn't exist.  Ignored.\n",
                    "Loading patch WAD file: PATCH2.WAD...\n   [Updating level E1M1]\n   [Updating entry PLAYPAL]\n"});
    // A patch with a level out of order stops the program.
    WadBuilder("PWAD").Marker("E1M2").Add("THINGS", "t").Add("BLOCKMAP", "b").Write(dir + "/BAD.WAD");
    // The error names BLOCKMAP, the entry reached after the E1M2 marker and THINGS.
    r = Shell("read bad\nq\n");
    EXPECT_EQ(r.exitcode, 5);
    EXPECT_NE(r.out.find("Program Error: *** BAD.WAD\" is not an understandable PWAD file (error with BLOCKMAP) ***"),
              std::string::npos)
        << r.out;
}

TEST_F(ShellTest, ListingsToFilesGetTheCreditsBoxAndAnEndLine)
{
    // Each command writes to a file, and each file output is announced and followed by another
    // credits box on the screen.
    auto r = Shell("list main.wad dir.txt\nmaster master.txt\ndump colormap dump.txt\n");
    EXPECT_EQ(r.exitcode, 0);
    InOrder(r.out, {"Outputting directory of \"MAIN.WAD\" to \"DIR.TXT\".\n", "╔═══╡ Credits ╞",
                    "Outputting master directory to \"MASTER.TXT\".\n", "╔═══╡ Credits ╞",
                    "Outputting directory entry data to \"DUMP.TXT\".\n", "╔═══╡ Credits ╞"});
    // Reads a written file into a string for the content checks below.
    auto text = [&](const char *name) {
        auto b = wadbuilder::ReadFile(dir + "/" + name);
        return std::string(b.begin(), b.end());
    };
    // rfind with position 0 matches only at the start, so this checks the file's first lines.
    EXPECT_EQ(text("DIR.TXT").rfind("WAD File Directory\n==================\n\nWad File: MAIN.WAD\n\n", 0), 0u);
    // 14 is the length of "\nEnd of file.\n": the newline, "End of file." and the final newline.
    EXPECT_EQ(text("DIR.TXT").substr(text("DIR.TXT").size() - 14), "\nEnd of file.\n");
    // The master directory line gives COLORMAP's owner WAD and its size, 4 bytes from the data at
    // SetUp.
    EXPECT_NE(text("MASTER.TXT").find("COLORMAP  MAIN.WAD                   4  x"), std::string::npos);
    // The dump starts with the four data bytes given to COLORMAP in SetUp.
    EXPECT_EQ(text("DUMP.TXT").rfind("Contents of entry COLORMAP (size = 4 bytes):\n0000:  63 6D 61 70 ", 0), 0u);
}

TEST_F(ShellTest, FailingFilesEndTheProgramWithCodeFive)
{
    struct Case {
        std::string input;
        std::vector<std::string> args;
        std::string message;
    };
    // CUT.WAD's directory claims 1 entry at offset 16, but the file is cut to 20 bytes, so the
    // entry runs past the end.
    WadBuilder("IWAD").Add("A", "aaaa").TruncateTo(20).Write(dir + "/CUT.WAD");
    // NEG.WAD gets a directory size of -5, which must be refused and not treated as a large count.
    WadBuilder("IWAD").Add("A", "aaaa").DirSize(-5).Write(dir + "/NEG.WAD");
    // The failures cover opening the main WAD, its header and directory, and files opened later by
    // commands, including output paths in a directory that does not exist.
    const Case cases[] = {
        {"q\n", {"-w", "NONE.WAD"}, "error opening \"NONE.WAD\""},
        {"q\n", {"-w", "CUT.WAD"}, "\"CUT.WAD\" has a damaged directory (1 entries at offset 16 run past the end of "
                                   "the file)"},
        {"q\n", {"-w", "NEG.WAD"}, "\"NEG.WAD\" has a damaged directory (negative entry count -5)"},
        {"q\n", {"-w", "P.WAD"}, "\"P.WAD\" is not the main WAD file"},
        {"read main\n", {"-w", "MAIN.WAD"}, "\"MAIN.WAD\" is not a patch WAD file"},
        {"list main.wad nodir/out.txt\n", {"-w", "MAIN.WAD"}, "error opening output file \"NODIR/OUT.TXT\""},
        {"insert nosuch.lmp x\n", {"-w", "MAIN.WAD"}, "error opening input file \"NOSUCH.LMP\""},
        {"x playpal nodir/pal.lmp\n", {"-w", "MAIN.WAD"}, "error opening output file \"NODIR/PAL.LMP\""},
        {"b nodir/new\n", {"-w", "MAIN.WAD"}, "unable to open file \"NODIR/NEW.WAD\""},
    };
    // Each case starts a fresh process, and every failure must exit with 5 and frame its message
    // the same way.
    for (const Case &c : cases) {
        auto r = Shell(c.input, c.args);
        EXPECT_EQ(r.exitcode, 5) << c.message << "\n" << r.out;
        EXPECT_NE(r.out.find("\nProgram Error: *** " + c.message + " ***\n"), std::string::npos) << r.out;
    }
}

} // namespace

namespace {

// Reads a whole file as text for exact comparison.
std::string Text(const std::string &path)
{
    const wadbuilder::Bytes b = wadbuilder::ReadFile(path);
    return std::string(b.begin(), b.end());
}

// The writing commands never empty a file they then do not write: the entry
// is looked for first, and a file is written beside the one it replaces (so
// INSERT may even read the file it replaces).
TEST_F(ShellTest, WritingCommandsNeverEmptyAFileTheyDoNotWrite)
{
    // KEEP.LMP and KEEP.WAD must keep this content because the entry asked for does not exist.
    // X.WAD is raw bytes that INSERT reads and then replaces with a WAD of the same name.
    wadbuilder::WriteFile(dir + "/KEEP.LMP", wadbuilder::ToBytes("keep"));
    wadbuilder::WriteFile(dir + "/KEEP.WAD", wadbuilder::ToBytes("keep too"));
    wadbuilder::WriteFile(dir + "/X.WAD", wadbuilder::ToBytes("raw data"));
    // The first three commands fail their entry lookup after naming their output file. The last
    // reads X.WAD as raw data into a new object X in X.WAD.
    auto r = Shell("x nosuch keep.lmp\ns nosuch keep.wad\nx nosuch new.lmp\ni x.wad x\n");
    EXPECT_EQ(r.exitcode, 0) << r.out;
    InOrder(r.out, {"Saving directory entry data to \"KEEP.LMP\".\n[Entry not in master directory]\n",
                    "Saving directory entry data to \"KEEP.WAD\".\n[Entry not in master directory]\n",
                    "Saving directory entry data to \"NEW.LMP\".\n[Entry not in master directory]\n",
                    "Including new object X in \"X.WAD\".\n"});
    EXPECT_EQ(Text(dir + "/KEEP.LMP"), "keep");
    EXPECT_EQ(Text(dir + "/KEEP.WAD"), "keep too");
    // An output file that did not exist before is not created when the lookup fails.
    EXPECT_FALSE(std::filesystem::exists(dir + "/NEW.LMP"));
    const wadbuilder::ParsedWad x = wadbuilder::ReadWad(dir + "/X.WAD");
    ASSERT_TRUE(x.ok);
    ASSERT_EQ(x.entries.size(), 1u);
    EXPECT_EQ(std::string(x.entries[0].data.begin(), x.entries[0].data.end()), "raw data");
    // 5 counts MAIN.WAD, P.WAD, KEEP.LMP, KEEP.WAD and X.WAD. Run has already deleted its two
    // capture files, so any other entry would be a leftover.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), std::filesystem::directory_iterator()), 5);  // no temporary file left
}

// A FIFO named where a file is read is refused with a clear message, never
// waited on (a helper opens the FIFO's other end after a while, so that a
// program that waits is not waited for by the test for ever).
TEST_F(ShellTest, FifosAreRefusedNotWaitedOn)
{
    // FIFO.WAD sits where a WAD or raw file name would resolve, so both commands below reach it.
    ASSERT_EQ(mkfifo((dir + "/FIFO.WAD").c_str(), 0644), 0);
    std::atomic<bool> done{false};
    // Captures dir and done by reference, so it must be joined before the test returns.
    std::thread unblock([&] {
        for (int i = 1; !done; i++) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            // With a 50 ms sleep per turn, this opens the FIFO about once every 10 seconds (200 ×
            // 50 ms). A process blocked opening it would then be released.
            if (i % 200 == 0) {
                // Holds the FIFO open for 200 ms so a waiting open can complete, then closes it.
                const int fd = open((dir + "/FIFO.WAD").c_str(), O_RDWR);
                std::this_thread::sleep_for(std::chrono::milliseconds(200));
                close(fd);
            }
        }
    });
    // READ and INSERT are refused with different messages, but both exit with 5.
    const struct {
        const char *input;
        const char *says;
    } cases[] = {
        {"read fifo\n", "Program Error: *** \"FIFO.WAD\" is not a regular file ***"},
        {"i fifo.wad x\n", "Program Error: *** error opening input file \"FIFO.WAD\" (not a regular file) ***"},
    };
    for (const auto &c : cases) {
        auto r = Shell(c.input);
        EXPECT_EQ(r.exitcode, 5) << r.out;
        EXPECT_NE(r.out.find(c.says), std::string::npos) << r.out;
    }
    // Ends the helper's loop within one 50 ms sleep.
    done = true;
    unblock.join();
}

// With mine.wad and MINE.WAD side by side, the name as typed is that file
// (the shell upper-cases what it reads); other spellings are a fall-back.
TEST_F(ShellTest, ExactlyTypedNamesAreTheFilesMeant)
{
    // Three files give different data for WHICH: two names differ only in case, and the third has
    // a mixed-case name. The dumped bytes show which file was loaded.
    WadBuilder("PWAD").Add("WHICH", "lower").Write(dir + "/mine.wad");
    WadBuilder("PWAD").Add("WHICH", "UPPER").Write(dir + "/MINE.WAD");
    WadBuilder("PWAD").Add("WHICH", "other").Write(dir + "/Other.wad");
    wadbuilder::WriteFile(dir + "/OUT.LMP", wadbuilder::ToBytes("untouched"));
    // out.lmp is overwritten by the first case's extraction. OUT.LMP must keep its content.
    wadbuilder::WriteFile(dir + "/out.lmp", wadbuilder::ToBytes("earlier"));
    const struct {
        std::vector<std::string> args;
        std::string input;
        std::string dumped;  // the start of WHICH's hex dump
    } cases[] = {
        {{"-w", "MAIN.WAD", "-pw", "mine.wad"}, "d which\nx which out.lmp\n", "6C 6F 77 65 72"},
        {{"-w", "MAIN.WAD", "-pw", "MINE.WAD"}, "d which\n", "55 50 50 45 52"},
        {{"-w", "MAIN.WAD"}, "read mine.wad\nd which\n", "6C 6F 77 65 72"},
        {{"-w", "MAIN.WAD"}, "read other.wad\nd which\n", "6F 74 68 65 72"},
    };
    // The first two cases pass names on the command line, and the last two type them at the
    // prompt. The last case finds Other.wad by the fall-back spelling.
    for (const auto &c : cases) {
        auto r = Shell(c.input, c.args);
        EXPECT_EQ(r.exitcode, 0) << r.out;
        EXPECT_NE(r.out.find("0000:  " + c.dumped), std::string::npos) << c.input << r.out;
    }
    // The extract in the first case wrote the lower-case file, the same spelling that was typed.
    EXPECT_EQ(Text(dir + "/out.lmp"), "lower");
    EXPECT_EQ(Text(dir + "/OUT.LMP"), "untouched");
}

// On a terminal, the names that WADS shows from a patch's first entry have
// their control characters escaped; on a pipe they are as they are.
TEST_F(ShellTest, WadsEscapesControlCharactersOnATerminal)
{
    // Entry names with an escape sequence and control bytes. LEVEL.WAD's name has the E?M? shape,
    // so WADS reads it as an episode and a level.
    WadBuilder("PWAD").Add("\x1b[2J", "x").Write(dir + "/CLEAR.WAD");
    WadBuilder("PWAD").Add("E\x1bM\x07", "x").Write(dir + "/LEVEL.WAD");
    runzovek::Terminal term(dir, {"-w", "MAIN.WAD", "-pw", "clear.wad", "-pw", "level.wad"});
    // Waits for the first prompt so that typing starts only after start-up output has been
    // consumed.
    ASSERT_TRUE(term.Saw("[? for help]> "));
    term.Type("w\n");
    // Returns everything printed by WADS up to and including the next prompt.
    const std::string shown = term.ReadUntil("[? for help]> ");
    EXPECT_NE(shown.find("CLEAR.WAD             PWAD  (Patch wad file for \\x1B[2J)"), std::string::npos) << shown;
    EXPECT_NE(shown.find("LEVEL.WAD             PWAD  (Patch wad file for episode \\x1B level \\x07)"),
              std::string::npos)
        << shown;
    // The raw escape sequence must not reach the terminal at all.
    EXPECT_EQ(shown.find("\x1b[2J"), std::string::npos);
    term.Type("q\n");
    // Wait drains the output, then returns the exit code after "q".
    EXPECT_EQ(term.Wait(), 0);

    // On a pipe, the same name is printed with the raw escape bytes.
    auto r = Shell("w\n", {"-w", "MAIN.WAD", "-pw", "clear.wad"});
    EXPECT_NE(r.out.find("(Patch wad file for \x1b[2J)"), std::string::npos) << r.out;
}

} // namespace
