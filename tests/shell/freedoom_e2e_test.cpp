// zovek on the real freedoom1.wad: listings, dumps, extracting, inserting,
// saving, reading patches, BUILD and GROUP, with the files read back by
// python3-omg; paging on a terminal.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "shell/run_zovek.h"
#include "support/paths.h"
#include "support/wadbuilder.h"

using wadbuilder::WadBuilder;

namespace {

// Each test runs the zovek program on the real main WAD; source is that file's directory as parsed
// independently, and it supplies every expected name, size, start and byte.
class FreedoomTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        wad = testpaths::FreedoomWad();
        // The skip comes before the directory is made, so dir stays empty and TearDown has nothing
        // to remove.
        if (wad.empty())
            GTEST_SKIP() << "freedoom1.wad is not installed";
        dir = testpaths::MakeTempDir();
        source = wadbuilder::ReadWad(wad);
        ASSERT_TRUE(source.ok);
    }
    void TearDown() override
    {
        if (!dir.empty())
            std::filesystem::remove_all(dir);
    }
    // Returns the first entry with that name at or after index from; when none is found it throws,
    // which fails the test.
    const wadbuilder::WadEntry &Find(const std::string &name, std::size_t from = 0)
    {
        for (std::size_t i = from; i < source.entries.size(); i++)
            if (source.entries[i].name == name)
                return source.entries[i];
        throw std::runtime_error("no " + name);
    }
    // Returns the index of the first entry with that name, or SIZE_MAX when there is none.
    std::size_t IndexOf(const std::string &name)
    {
        for (std::size_t i = 0; i < source.entries.size(); i++)
            if (source.entries[i].name == name)
                return i;
        return SIZE_MAX;
    }
    // Reads a file from the test's directory whole, as text.
    std::string Text(const std::string &name)
    {
        auto b = wadbuilder::ReadFile(dir + "/" + name);
        return std::string(b.begin(), b.end());
    }

    std::string wad, dir;
    wadbuilder::ParsedWad source;
};

TEST_F(FreedoomTest, ShellWorksOnTheRealWadAndOmgReadsWhatItWrites)
{
    // PATCH1: E1M1 made of E1M2's lumps, and a new lump.  PATCH2: another
    // new lump and a replaced COLORMAP.
    WadBuilder p1("PWAD");
    p1.Marker("E1M1");
    // E1M2's ten level lumps follow its marker, so source entries e1m2+1 to e1m2+10 go under the
    // E1M1 marker, and the patch's E1M1 holds E1M2's data.
    const std::size_t e1m2 = IndexOf("E1M2");
    for (std::size_t i = 1; i <= 10; i++)
        p1.Add(source.entries[e1m2 + i].name, source.entries[e1m2 + i].data);
    p1.Add("ZVTEST", "zovek test lump");
    p1.Write(dir + "/PATCH1.WAD");
    // PATCH2 adds a 70000-byte lump and replaces COLORMAP with a short one, so the built file must
    // take the patch's size and not the original's.
    WadBuilder("PWAD").Add("ZVTEST2", std::string(70000, 'z')).Add("COLORMAP", "short colormap").Write(dir + "/PATCH2.WAD");

    // The commands list the master directory, list the file, dump two entries, extract PLAYPAL,
    // insert it as MYPAL, save THINGS, load both patches, build FULL and GROUP and quit; the
    // output names files in upper case.
    const std::string input = "m\n"
                              "l " + wad + "\n"
                              "d e1m1\n"
                              "d playpal\n"
                              "x playpal pal.lmp\n"
                              "i pal.lmp mypal\n"
                              "s things things.wad\n"
                              "read patch1\n"
                              "r patch2\n"
                              "b full\n"
                              "g group\n"
                              "q\n";
    // The program runs in the test directory, so the relative names in the commands land there.
    auto r = runzovek::Run(dir, {"-w", wad}, input);
    ASSERT_EQ(r.exitcode, 0) << r.out.substr(0, 4000);

    // The master listing, line by line.
    std::string master = "The Master Directory\n====================\n\n"
                         "NAME____  FILE________________  SIZE__  START____\n";
    // Each expected line of the master listing uses the same format the program is expected to
    // print: a name padded to 8, the file padded to 20, the size in 6 columns and the start as x
    // followed by 8 hex digits.
    char line[200];
    for (const auto &e : source.entries) {
        std::snprintf(line, sizeof line, "%-8s  %-20s  %6d  x%08x\n", e.name.c_str(), wad.c_str(), e.size,
                      static_cast<unsigned>(e.start));
        master += line;
    }
    // The whole listing must sit between two prompts, so a missing, extra or reordered line fails
    // the test.
    EXPECT_NE(r.out.find("[? for help]> \n" + master + "\n[? for help]> "), std::string::npos);
    // The count of 3081 is relied on below: the two new lumps must come at indexes 3081 and 3082.
    ASSERT_EQ(source.entries.size(), 3081u);

    std::string upper = wad;
    for (char &c : upper)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    std::string listing = "WAD File Directory\n==================\n\nWad File: " + wad +
                          "\n\nNAME____  SIZE__  START____  END______\n";
    for (const auto &e : source.entries) {
        std::snprintf(line, sizeof line, "%-8s  %6d  x%08x  x%08x\n", e.name.c_str(), e.size,
                      static_cast<unsigned>(e.start), static_cast<unsigned>(e.start + e.size - 1));
        listing += line;
    }
    EXPECT_NE(r.out.find("[? for help]> \n" + listing + "\n[? for help]> "), std::string::npos);

    // E1M1 is dumped before the patches are read, so it is still the bare marker of size 0.
    EXPECT_NE(r.out.find("[? for help]> \nContents of entry E1M1 (size = 0 bytes):\n\n[? for help]> "),
              std::string::npos);
    const auto &playpal = Find("PLAYPAL");
    // The first dump line holds offset 0000 and PLAYPAL's first 16 bytes as upper-case hex, each
    // preceded by a space; three spaces must follow.
    std::string first = "Contents of entry PLAYPAL (size = " + std::to_string(playpal.size) + " bytes):\n0000: ";
    for (int i = 0; i < 16; i++) {
        std::snprintf(line, sizeof line, " %02X", playpal.data[i]);
        first += line;
    }
    EXPECT_NE(r.out.find(first + "   "), std::string::npos);
    EXPECT_NE(r.out.find("Saving directory entry data to \"PAL.LMP\".\n"), std::string::npos);
    EXPECT_NE(r.out.find("Including new object MYPAL in \"MYPAL.WAD\".\n"), std::string::npos);
    EXPECT_NE(r.out.find("Saving directory entry data to \"THINGS.WAD\".\n"), std::string::npos);
    EXPECT_NE(r.out.find("Loading patch WAD file: PATCH1.WAD...\n   [Updating level E1M1]\n"
                         "   [Adding new entry ZVTEST]\n"),
              std::string::npos);
    EXPECT_NE(r.out.find("Loading patch WAD file: PATCH2.WAD...\n   [Adding new entry ZVTEST2]\n"
                         "   [Updating entry COLORMAP]\n"),
              std::string::npos);
    EXPECT_NE(r.out.find("Building a new Main Wad file \"FULL.WAD\" (size approx 10000K)\n"), std::string::npos);
    // Progress is shown by a counter rewritten in place with a carriage return; 3000 is one of the
    // values it must pass through.
    EXPECT_NE(r.out.find("Outputting directory 3000...\r"), std::string::npos);
    EXPECT_NE(r.out.find("Building a compound Patch Wad file \"GROUP.WAD\".\n"), std::string::npos);

    // The built main WAD: every lump is the master directory's and markers
    // keep their start values.
    wadbuilder::ParsedWad full = wadbuilder::ReadWad(dir + "/FULL.WAD");
    wadbuilder::ParsedWad patch1 = wadbuilder::ReadWad(dir + "/PATCH1.WAD");
    ASSERT_TRUE(full.ok);
    EXPECT_EQ(full.type, "IWAD");
    // Every original entry is kept and the two new lumps from the patches are appended after them.
    ASSERT_EQ(full.entries.size(), source.entries.size() + 2);
    const std::size_t e1m1 = IndexOf("E1M1");
    for (std::size_t i = 0; i < source.entries.size(); i++) {
        const auto &got = full.entries[i];
        // Indexes e1m1 to e1m1+10 are the marker and its ten lumps; they come from PATCH1, whose
        // entry 0 is its own E1M1 marker, so patch1 is indexed with i - e1m1.
        const bool patched = i >= e1m1 && i <= e1m1 + 10;
        const auto &want = patched ? patch1.entries[i - e1m1] : source.entries[i];
        ASSERT_EQ(got.name, want.name) << i;
        // COLORMAP was replaced by PATCH2 and its size differs from the original, so only its text
        // is compared.
        if (want.name == "COLORMAP") {
            EXPECT_EQ(std::string(got.data.begin(), got.data.end()), "short colormap");
            continue;
        }
        ASSERT_EQ(got.size, want.size) << want.name;
        ASSERT_TRUE(got.data == want.data) << i << " " << want.name;
        // Zero-size markers hold no data, so their start value is checked on its own.
        if (want.size == 0) {
            EXPECT_EQ(got.start, want.start) << want.name;
        }
    }
    EXPECT_EQ(full.entries[3081].name, "ZVTEST");
    EXPECT_EQ(full.entries[3082].name, "ZVTEST2");
    EXPECT_EQ(full.entries[3082].size, 70000);

    // The same files through an independent reader.
    const std::string script = testpaths::SourceDir() + "/tests/shell/omg_check.py";
    // The checker gets the main WAD and then every file written; all of its output goes to omg.txt
    // so a failure can show it.
    std::string cmd = "/usr/bin/python3 '" + script + "' '" + wad + "'";
    for (const char *f : {"PATCH1.WAD", "PATCH2.WAD", "FULL.WAD", "GROUP.WAD", "MYPAL.WAD", "THINGS.WAD", "PAL.LMP"})
        cmd += " '" + dir + "/" + f + "'";
    cmd += " > '" + dir + "/omg.txt' 2>&1";
    const int rc = std::system(cmd.c_str());
    EXPECT_EQ(rc, 0) << Text("omg.txt");
    // The exact text is required, so a warning printed next to a pass still fails the test.
    EXPECT_EQ(Text("omg.txt"), "omg: all checks passed\n");
}

TEST_F(FreedoomTest, ListingsPauseOnATerminal)
{
    runzovek::Terminal term(dir, {"-w", wad});
    ASSERT_TRUE(term.Saw("[? for help]> "));
    term.Type("master\n");
    std::string page = term.ReadUntil("[Q to abort, any other key to continue]");
    // Each master listing line names the WAD's path once, so counting the path counts entries on a
    // page.
    auto count = [&](const std::string &text) {
        int n = 0;
        for (std::size_t p = text.find(wad); p != std::string::npos; p = text.find(wad, p + 1))
            n++;
        return n;
    };
    // A key after the first pause shows another 23 entries before the next pause.
    EXPECT_EQ(count(page), 20);  // the first pause comes after 20 entries
    term.Type(" ");
    page = term.ReadUntil("[Q to abort, any other key to continue]");
    // The prompt is erased before the listing goes on.  (A key typed before
    // the program turned the terminal's echo off may be echoed first.)
    EXPECT_LT(page.find("\r                                       \r"), page.find(wad));
    EXPECT_EQ(count(page), 23);
    // Q aborts the listing: no more entries appear before the prompt comes back.
    term.Type("q");
    page = term.ReadUntil("[? for help]> ");
    EXPECT_EQ(count(page), 0);
    term.Type("dump playpal\n");
    // A dump pauses with a percentage of the entry shown so far; S skips the rest of the entry and
    // goes back to the prompt.
    page = term.ReadUntil("[2% - Q to abort, S to skip this entry, any other key to continue]");
    EXPECT_NE(page.find("Contents of entry PLAYPAL"), std::string::npos);
    term.Type("s");
    EXPECT_TRUE(term.Saw("[? for help]> "));
    term.Type("quit\n");
    EXPECT_TRUE(term.Saw("Goodbye..."));
    EXPECT_EQ(term.Wait(), 0);
}

// The sprite viewer driven by a headless event script: a script that leaves
// it returns to the shell; one that runs out while the viewer waits ends the
// program with code 3 and says so; a script that cannot be read, with 2.
TEST_F(FreedoomTest, HeadlessScriptsEndTheProgramAtItsTop)
{
    // One events file is rewritten for each case.
    const std::string script = dir + "/events";
    struct Case {
        const char *events;
        int exitcode;
        const char *said;
    } cases[] = {
        {"key esc\n", 0, "Goodbye..."},
        {"wait 10\n", 3, "headless: event script ended while waiting for input"},
        {"frobnicate\n", 2, "line 1: unknown event"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.events);
        wadbuilder::WriteFile(script, wadbuilder::ToBytes(c.events));
        // The backend and the script are read from the environment by the program that is started,
        // so they are set just before each run.
        setenv("ZOVEK_BACKEND", "headless", 1);
        setenv("ZOVEK_SCRIPT", script.c_str(), 1);
        // "view" enters the sprite viewer; "quit" is read only when the script leaves the viewer
        // and control returns to the shell.
        auto r = runzovek::Run(dir, {"-w", wad}, "view\nquit\n");
        unsetenv("ZOVEK_SCRIPT");
        EXPECT_EQ(r.exitcode, c.exitcode) << r.out;
        EXPECT_NE(r.out.find(c.said), std::string::npos) << r.out;
    }
}

} // namespace
