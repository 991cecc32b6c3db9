// Listings, hex dumps and their paging, building WAD files from the master
// directory, and single-entry files.
#include "wad/wad_fixture.h"

#include <algorithm>

#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

using wadbuilder::Bytes;
using wadbuilder::WadBuilder;

namespace {

// Fixture for the listing, dump and build tests; keys_ records whether a test redirected stdin to
// a keys file, so TearDown knows to undo it.
class UtilTest : public WadFixture {
protected:
    // Once a test has fed keys through stdin, stdin is pointed at /dev/null so a later test cannot
    // read keys left over from this one; the base teardown runs after.
    void TearDown() override
    {
        if (keys_)
            std::freopen("/dev/null", "r", stdin);
        WadFixture::TearDown();
    }
    // Writes the builder to MAIN.WAD in the test directory and opens it as the main WAD under
    // capture; a fatal error fails with the captured output shown.
    void OpenMain(const WadBuilder &w)
    {
        auto o = capture::Run([&] { OpenMainWad(Name(w.Write(Path("MAIN.WAD")))); });
        ASSERT_FALSE(o.fatal()) << o.out;
    }
    // Same as OpenMain, but the file gets the given base name and is opened as a patch WAD, so its
    // entries join the master directory after the main ones.
    void OpenPatch(const WadBuilder &w, const std::string &base)
    {
        auto o = capture::Run([&] { OpenPatchWad(Name(w.Write(Path(base)))); });
        ASSERT_FALSE(o.fatal()) << o.out;
    }
    // Listings page on standard output; the keys come from this text.
    void PageWithKeys(const std::string &keys)
    {
        // stdin is reopened on a file holding the keys, so each pause reads the next character in
        // order. ForcePaging makes the listings pause although stdout is captured and not a
        // terminal.
        wadbuilder::WriteFile(Path("keys"), wadbuilder::ToBytes(keys));
        ASSERT_NE(std::freopen(Path("keys").c_str(), "r", stdin), nullptr);
        keys_ = true;
        ForcePaging = 1;
    }
    // Each call truncates out.txt and closes it before reading it back, so the returned text is
    // exactly what the listing wrote.
    std::string ToFile(const std::function<void(std::FILE *)> &list)
    {
        std::FILE *f = std::fopen(Path("out.txt").c_str(), "w");
        list(f);
        std::fclose(f);
        Bytes b = wadbuilder::ReadFile(Path("out.txt"));
        return std::string(b.begin(), b.end());
    }
    // Counts matches that may overlap, since each search resumes one past the last match: counting
    // "aa" in "aaa" gives 2.
    static int Count(const std::string &text, const std::string &what)
    {
        int n = 0;
        for (std::size_t p = text.find(what); p != std::string::npos; p = text.find(what, p + 1))
            n++;
        return n;
    }
    bool keys_ = false;
};

// An IWAD of n one-byte entries named E0, E1, …, E(n-1); the paging tests count their lines.
WadBuilder Numbered(int n)
{
    WadBuilder w("IWAD");
    for (int i = 0; i < n; i++)
        w.Add("E" + std::to_string(i), "x");
    return w;
}

TEST_F(UtilTest, MasterAndFileListingsHaveTheirColumns)
{
    // PLAYPAL's 10 bytes start at 12, just after the 12-byte header. MarkerStart gives the
    // zero-size E1M1 entry (index 1) the start 0x1234, which the listing must show unchanged.
    OpenMain(WadBuilder("IWAD").Add("PLAYPAL", "0123456789").Marker("E1M1").MarkerStart(1, 0x1234));
    OpenPatch(WadBuilder("PWAD").Add("LONGNAME", "abc"), "P.WAD");
    std::string master = ToFile([](std::FILE *f) { ListMasterDirectory(f); });
    char line[128];
    std::string expect = "The Master Directory\n====================\n\n"
                         "NAME____  FILE________________  SIZE__  START____\n";
    // Columns are: name padded to 8, file padded to 20, size right-aligned in 6, start as x and 8
    // hex digits. 12 prints as x0000000c.
    std::snprintf(line, sizeof line, "%-8s  %-20s  %6d  x%08x\n", "PLAYPAL", Path("MAIN.WAD").c_str(), 10, 12);
    expect += line;
    std::snprintf(line, sizeof line, "%-8s  %-20s  %6d  x%08x\n", "E1M1", Path("MAIN.WAD").c_str(), 0, 0x1234);
    expect += line;
    std::snprintf(line, sizeof line, "%-8s  %-20s  %6d  x%08x\n", "LONGNAME", Path("P.WAD").c_str(), 3, 12);
    expect += line;
    EXPECT_EQ(master, expect);

    // The file listing covers MAIN.WAD only and adds END = start + size - 1. PLAYPAL gives 12 + 10
    // - 1 = 21 = x00000015. The zero-size E1M1 gives one less than its start, x00001233.
    std::string file = ToFile([](std::FILE *f) { ListFileDirectory(f, WadFileList); });
    EXPECT_EQ(file, "WAD File Directory\n==================\n\nWad File: " + Path("MAIN.WAD") +
                        "\n\n"
                        "NAME____  SIZE__  START____  END______\n"
                        "PLAYPAL       10  x0000000c  x00000015\n"
                        "E1M1           0  x00001234  x00001233\n");
}

TEST_F(UtilTest, ListingsPauseEveryScreenfulOnlyOnStandardOutput)
{
    const std::string prompt = "[Q to abort, any other key to continue]";
    // After a key is read, a carriage return, blanks and another carriage return wipe the prompt,
    // so the next line prints over it.
    const std::string erase = "\r                                       \r";
    struct Case {
        int entries;
        int pauses;
    };
    // The first pause follows entry 20 (even the last one), then every 23.
    for (Case c : {Case{19, 0}, Case{20, 1}, Case{43, 2}, Case{44, 2}}) {
        // Closing first gives each case a master directory holding only its own entries.
        CloseWadFiles();
        OpenMain(Numbered(c.entries));
        PageWithKeys("  x ");
        auto o = capture::Run([] { ListMasterDirectory(stdout); });
        EXPECT_EQ(Count(o.out, prompt + erase), c.pauses) << c.entries;
        EXPECT_EQ(Count(o.out, "  x"), c.entries) << c.entries;
    }
    // The file listing has two more header lines: its first pause is after 18.
    PageWithKeys("q");
    auto o = capture::Run([] { ListFileDirectory(stdout, WadFileList); });
    EXPECT_EQ(Count(o.out, prompt), 1);
    // Entry lines start with E after a newline. Exactly 18 shows that q stopped the listing at its
    // first pause.
    EXPECT_EQ(Count(o.out, "\nE"), 18);  // q aborted the rest
    // Without paging (a file, or no terminal) nothing waits.
    ForcePaging = 0;
    o = capture::Run([] { ListMasterDirectory(stdout); });
    EXPECT_EQ(Count(o.out, prompt), 0);
}

TEST_F(UtilTest, DumpShowsSixteenBytesPerLineReadingOnPastTheEntry)
{
    // A's second line runs on into B and then into the directory, whose
    // first entry starts with A's offset 12.
    OpenMain(WadBuilder("IWAD").Add("A", "ABCDEFGHIJKLMNOPQRST").Add("B", std::string("01234567\x01\x7f\xff", 11)).Marker("E1M1"));
    // Lookup ignores case, since "a" finds A. The second line is filled from the file past the
    // entry: 4 bytes of A, B's 11 bytes at offset 32, then 0C from the directory at 43. In the
    // text column, bytes below 32 show as spaces, and 7F and FF are written unchanged to a file.
    std::string dump = ToFile([](std::FILE *f) { DumpDirectoryEntry(f, "a"); });
    EXPECT_EQ(dump, "Contents of entry A (size = 20 bytes):\n"
                    "0000:  41 42 43 44 45 46 47 48 49 4A 4B 4C 4D 4E 4F 50   ABCDEFGHIJKLMNOP\n"
                    "0010:  51 52 53 54 30 31 32 33 34 35 36 37 01 7F FF 0C   QRST01234567 \x7f\xff \n");
    // A zero-size entry prints only its header line.
    EXPECT_EQ(ToFile([](std::FILE *f) { DumpDirectoryEntry(f, "E1M1"); }),
              "Contents of entry E1M1 (size = 0 bytes):\n");
    // The error goes to standard output, not to the listing's file.
    auto o = capture::Run([&] { ToFile([](std::FILE *f) { DumpDirectoryEntry(f, "NOSUCH"); }); });
    EXPECT_EQ(o.out, "[Entry not in master directory]\n");
}

TEST_F(UtilTest, DumpOfALevelLumpShowsEveryLevelAndCanSkipOrAbort)
{
    WadBuilder w("IWAD");
    for (const char *level : {"E1M1", "E1M2", "E1M3"}) {
        w.Marker(level);
        // Each lump is filled with the level's digit ('1' is 0x31). THINGS gets 640 bytes, 40 dump
        // lines, the last at offset 0x270 = 624.
        for (const char *lump : wadbuilder::kLevelLumps)
            w.Add(lump, std::string(std::strcmp(lump, "THINGS") == 0 ? 640 : 1, level[3]));
    }
    OpenMain(w);
    // Dumping a level lump name dumps that lump in every level, one header each.
    std::string all = ToFile([](std::FILE *f) { DumpDirectoryEntry(f, "THINGS"); });
    EXPECT_EQ(Count(all, "Contents of entry THINGS (size = 640 bytes):\n"), 3);
    EXPECT_EQ(Count(all, "\n0270: "), 3);

    // 18 lines, pause (45%), skip the rest of E1M1's; 23 lines of E1M2's,
    // pause (57%), abort.
    PageWithKeys("sQ");
    auto o = capture::Run([] { DumpDirectoryEntry(stdout, "THINGS"); });
    EXPECT_NE(o.out.find("[45% - Q to abort, S to skip this entry, any other key to continue]"
                         "\r                                                                    \r"),
              std::string::npos);
    EXPECT_NE(o.out.find("[57% - Q to abort"), std::string::npos);
    EXPECT_EQ(Count(o.out, "Contents of entry"), 2);
    EXPECT_EQ(Count(o.out, ":  31 31"), 18);
    EXPECT_EQ(Count(o.out, ":  32 32"), 23);
}

TEST_F(UtilTest, BuildWritesEveryMasterEntryAndKeepsMarkerStarts)
{
    WadBuilder mainwad("IWAD");
    // Entry 12 is S_START: PLAYPAL, E1M1 and its 10 lumps take indices 0–11. It is given start
    // 4321 to check that a build keeps marker starts.
    mainwad.Add("PLAYPAL", std::string(70000, 'p')).Level("E1M1").Marker("S_START").MarkerStart(12, 4321);
    mainwad.Add("SPR", "s").Marker("S_END");
    OpenMain(mainwad);
    // The patch replaces E1M1's group and adds NEW and F_START. F_START is index 12 after E1M1, 10
    // lumps and NEW, and is given start 77.
    OpenPatch(WadBuilder("PWAD").Level("E1M1").Add("NEW", "new data").Marker("F_START").MarkerStart(12, 77), "P.WAD");
    std::vector<std::pair<std::string, std::string>> want;  // name, data
    std::vector<int32_t> markerstarts;
    for (MDirPtr m = MasterDir; m; m = m->next) {
        std::string name(m->dir.name, strnlen(m->dir.name, 8));
        want.emplace_back(name, EntryData(name.c_str()));
        if (name == "E1M1")  // FindMasterDir finds the first THINGS only
            want.back().second = "";
        // Only zero-size entries record a start to compare with later; -1 marks entries whose
        // start the build assigns.
        markerstarts.push_back(m->dir.size == 0 ? m->dir.start : -1);
    }
    char *out = Name(Path("OUT"));
    // Mode 0 builds a full main WAD from the whole master directory.
    auto o = capture::Run([&] { BuildNewMainWad(out, 0); });
    ASSERT_FALSE(o.fatal()) << o.out;
    // The build appends .WAD to the name in the buffer Name returned.
    EXPECT_EQ(std::string(out), Path("OUT.WAD"));
    EXPECT_EQ(o.out.rfind("Building a new Main Wad file \"" + Path("OUT.WAD") + "\" (size approx 10000K)\n", 0), 0u);
    EXPECT_NE(o.out.find("Size: 68K\r"), std::string::npos);
    EXPECT_NE(o.out.find("Outputting directory 0000...\r"), std::string::npos);
    // Progress lines end in a carriage return. The last output is 28 blanks and a carriage return,
    // which clears the line.
    EXPECT_EQ(o.out.substr(o.out.size() - 29), std::string(28, ' ') + "\r");

    wadbuilder::ParsedWad built = wadbuilder::ReadWad(Path("OUT.WAD"));
    ASSERT_TRUE(built.ok);
    EXPECT_EQ(built.type, "IWAD");
    ASSERT_EQ(built.entries.size(), want.size());
    // Data is packed right after the 12-byte header, each sized entry at the previous offset plus
    // size. Zero-size entries keep their recorded start and take no space.
    int32_t offset = 12;
    for (std::size_t i = 0; i < want.size(); i++) {
        const auto &e = built.entries[i];
        EXPECT_EQ(e.name, want[i].first) << i;
        if (markerstarts[i] >= 0) {
            EXPECT_EQ(e.size, 0);
            EXPECT_EQ(e.start, markerstarts[i]) << e.name;
        } else {
            EXPECT_EQ(e.start, offset) << e.name;
            offset += e.size;
        }
    }
    // Every lump's data is the master directory's (level lumps by position).
    MDirPtr m = MasterDir;
    // The master directory is walked in step with the built entries, reading each lump from its
    // own source file and offset.
    for (std::size_t i = 0; i < built.entries.size(); i++, m = m->next) {
        std::string data(m->dir.size, '\0');
        BasicWadSeek(m->wadfile, m->dir.start);
        BasicWadRead(m->wadfile, data.data(), m->dir.size);
        EXPECT_EQ(std::string(built.entries[i].data.begin(), built.entries[i].data.end()), data) << i;
    }
    // The patch's marker is last and keeps its start of 77.
    EXPECT_EQ(built.entries[built.entries.size() - 1].name, "F_START");
    EXPECT_EQ(built.entries[built.entries.size() - 1].start, 77);
}

TEST_F(UtilTest, GroupWritesOnlyPatchEntries)
{
    // Mode 1 writes only entries that come from patch files, in master directory order. Main's
    // E1M1 and its original PLAYPAL are left out.
    OpenMain(WadBuilder("IWAD").Add("PLAYPAL", "pal").Level("E1M1").Level("E1M2"));
    OpenPatch(WadBuilder("PWAD").Level("E1M2"), "P1.WAD");
    OpenPatch(WadBuilder("PWAD").Add("NEW", "n").Add("PLAYPAL", "pal2"), "P2.WAD");
    char *out = Name(Path("GROUP.WAD"));
    auto o = capture::Run([&] { BuildNewMainWad(out, 1); });
    EXPECT_EQ(o.out.rfind("Building a compound Patch Wad file \"" + Path("GROUP.WAD") + "\".\n", 0), 0u);
    wadbuilder::ParsedWad built = wadbuilder::ReadWad(Path("GROUP.WAD"));
    ASSERT_TRUE(built.ok);
    EXPECT_EQ(built.type, "PWAD");
    std::vector<std::string> names;
    for (const auto &e : built.entries)
        names.push_back(e.name);
    std::vector<std::string> expect = {"PLAYPAL", "E1M2"};
    for (const char *lump : wadbuilder::kLevelLumps)
        expect.push_back(lump);
    expect.push_back("NEW");
    EXPECT_EQ(names, expect);
    // PLAYPAL keeps its place but holds P2's data. Entry 2, the first lump of E1M2, carries the
    // data the builder gives level lumps, "level:lump".
    EXPECT_EQ(std::string(built.entries[0].data.begin(), built.entries[0].data.end()), "pal2");
    EXPECT_EQ(std::string(built.entries[2].data.begin(), built.entries[2].data.end()), "E1M2:THINGS");
}

TEST_F(UtilTest, SingleEntryFilesHaveTheirFixedLayout)
{
    OpenMain(WadBuilder("IWAD").Add("PLAYPAL", "palette!").Add("EIGHTCHR", "8"));
    std::FILE *f = std::fopen(Path("S.WAD").c_str(), "wb");
    // The layout is a 12-byte header ("PWAD", 1 entry, directory at 12), then the 16-byte entry
    // (start 28, size 8, name padded with zeros), then the data at 28.
    SaveDirectoryEntry(f, "playpal");
    std::fclose(f);
    Bytes expect = {'P', 'W', 'A', 'D', 1, 0, 0, 0, 12, 0, 0, 0, 28, 0, 0, 0, 8, 0, 0, 0,
                    'P', 'L', 'A', 'Y', 'P', 'A', 'L', 0, 'p', 'a', 'l', 'e', 't', 't', 'e', '!'};
    EXPECT_EQ(wadbuilder::ReadFile(Path("S.WAD")), expect);

    f = std::fopen(Path("RAW.LMP").c_str(), "wb");
    // A raw file holds only the entry's bytes, with no header or directory.
    SaveEntryToRawFile(f, "EIGHTCHR");
    std::fclose(f);
    EXPECT_EQ(wadbuilder::ReadFile(Path("RAW.LMP")), Bytes{'8'});

    // A raw file of 0 bytes gives one entry of size 0 at 28; names are cut
    // to 8 characters.
    wadbuilder::WriteFile(Path("EMPTY.LMP"), {});
    std::FILE *raw = std::fopen(Path("EMPTY.LMP").c_str(), "rb");
    f = std::fopen(Path("I.WAD").c_str(), "wb");
    // The file is written in the same layout as SaveDirectoryEntry, with the name cut to 8
    // characters. 0 data bytes leave the file at exactly 28 bytes.
    SaveEntryFromRawFile(f, raw, "NINECHARS");
    std::fclose(f);
    std::fclose(raw);
    wadbuilder::ParsedWad w = wadbuilder::ReadWad(Path("I.WAD"));
    ASSERT_TRUE(w.ok);
    ASSERT_EQ(w.entries.size(), 1u);
    EXPECT_EQ(w.entries[0].name, "NINECHAR");
    EXPECT_EQ(w.entries[0].start, 28);
    EXPECT_EQ(w.entries[0].size, 0);
    EXPECT_EQ(wadbuilder::ReadFile(Path("I.WAD")).size(), 28u);

    // A name not in the master directory leaves the file empty.
    f = std::fopen(Path("N.WAD").c_str(), "wb");
    auto o = capture::Run([&] { SaveDirectoryEntry(f, "NOSUCH"); });
    std::fclose(f);
    EXPECT_EQ(o.out, "[Entry not in master directory]\n");
    EXPECT_TRUE(wadbuilder::ReadFile(Path("N.WAD")).empty());
}

TEST_F(UtilTest, CopyingFromAShrunkenFileIsFatal)
{
    OpenMain(WadBuilder("IWAD").Add("BIG", std::string(100000, 'b')));
    // The file is cut after it was opened: the copy cannot get its bytes.
    ASSERT_EQ(truncate(Path("MAIN.WAD").c_str(), 5000), 0);
    char *out = Name(Path("OUT.WAD"));
    auto o = capture::Run([&] { BuildNewMainWad(out, 0); });
    EXPECT_EQ(o.exitcode, 5);
    EXPECT_NE(o.out.find("Program Error: *** error reading from file ***"), std::string::npos);
}

} // namespace

namespace {

// On a terminal, entry names and dumped bytes that would be control
// characters there are shown escaped, so a crafted name cannot clear the
// screen or worse; to a file they are written as they are.
TEST_F(UtilTest, ControlCharactersAreEscapedOnATerminal)
{
    // The name mixes an ESC sequence with the single-byte CSI 0x9B. The data adds ESC, BEL, 0x9B
    // and 0xFF.
    const std::string crafted = "\x1b[2J\x9b"
                                "1m";  // ESC [ 2 J, CSI 1 m
    OpenMain(WadBuilder("IWAD").Add(crafted, std::string("ok\x1b]0;x\x07\x9b\xff", 10)));
    int master = -1, slave = -1;
    // A pseudo-terminal makes the output stream a terminal, so the escaping applies; its master
    // side collects what was shown.
    ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
    std::FILE *tty = fdopen(slave, "w");
    ASSERT_NE(tty, nullptr);
    ListMasterDirectory(tty);
    ListFileDirectory(tty, WadFileList);
    DumpDirectoryEntry(tty, crafted.c_str());
    std::fflush(tty);
    std::string shown;
    // Reading stops once 200 ms pass with no new data or the read ends, so the loop cannot block.
    pollfd p = {master, POLLIN, 0};
    char buf[4096];
    while (poll(&p, 1, 200) > 0) {
        const ssize_t n = read(master, buf, sizeof buf);
        if (n <= 0)
            break;
        shown.append(buf, static_cast<std::size_t>(n));
    }
    std::fclose(tty);
    close(master);
    // Only printable ASCII, newlines and carriage returns may reach the terminal.
    for (char c : shown)
        EXPECT_TRUE((c >= 32 && c < 127) || c == '\n' || c == '\r') << static_cast<int>(static_cast<unsigned char>(c));
    // Escaped bytes appear as \x and two uppercase hex digits, once in each of the master listing,
    // the file listing and the dump header.
    EXPECT_EQ(Count(shown, "\\x1B[2J\\x9B1m"), 3) << shown;  // master, file listing, dump header
    // In the dump's text column, control bytes still show as spaces, and 0x9B and 0xFF show as
    // dots.
    EXPECT_NE(shown.find("   ok ]0;x .."), std::string::npos) << shown;

    // To a file: as the bytes are.
    EXPECT_NE(ToFile([](std::FILE *f) { ListMasterDirectory(f); }).find(crafted), std::string::npos);
    EXPECT_NE(ToFile([&](std::FILE *f) { DumpDirectoryEntry(f, crafted.c_str()); }).find("   ok ]0;x \x9b\xff"),
              std::string::npos);
}

// BUILD writes beside the file it replaces: a failure part-way (here the
// file size limit) leaves the earlier file as it was and no half-written
// file behind; a complete build keeps the earlier file's permissions.
TEST_F(UtilTest, BuildReplacesTheEarlierFileOnlyWhenComplete)
{
    OpenMain(WadBuilder("IWAD").Add("BIG", std::string(100000, 'b')).Level("E1M1"));
    const std::string out = Path("OUT.WAD");
    wadbuilder::WriteFile(out, wadbuilder::ToBytes("earlier"));
    // Mode 0640 is set so the later complete build can be checked for keeping it.
    chmod(out.c_str(), 0640);
    char *name = Name(out);
    // The build runs in a child process. Stdout is sent to stderr, where the death test matches
    // the message. With SIGXFSZ ignored, passing the 20000-byte limit makes a write fail instead
    // of killing the child.
    EXPECT_EXIT(
        {
            dup2(2, 1);
            signal(SIGXFSZ, SIG_IGN);
            rlimit limit;
            limit.rlim_cur = limit.rlim_max = 20000;
            setrlimit(RLIMIT_FSIZE, &limit);
            BuildNewMainWad(name, 0);
            std::exit(0);
        },
        ::testing::ExitedWithCode(5), "error writing to file");
    Bytes now = wadbuilder::ReadFile(out);
    EXPECT_EQ(std::string(now.begin(), now.end()), "earlier");
    // Only the two expected files may remain, so no partly written output is left.
    std::vector<std::string> files;
    for (const auto &e : std::filesystem::directory_iterator(dir))
        files.push_back(e.path().filename().string());
    std::sort(files.begin(), files.end());
    EXPECT_EQ(files, (std::vector<std::string>{"MAIN.WAD", "OUT.WAD"}));

    auto o = capture::Run([&] { BuildNewMainWad(name, 0); });
    ASSERT_FALSE(o.fatal()) << o.out;
    // 12 entries: BIG, E1M1 and its 10 lumps.
    EXPECT_EQ(wadbuilder::ReadWad(out).entries.size(), 12u);
    EXPECT_EQ(std::filesystem::status(out).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write |
                  std::filesystem::perms::group_read);
}

// A WAD file's offsets are signed 32-bit: BUILD refuses entries that would
// pass 2 GB before it writes anything (two entries of 1.1 GB in a sparse
// main WAD).
TEST_F(UtilTest, BuildPastTwoGigabytesIsRefusedBeforeWriting)
{
    WadBuilder w("IWAD");
    // With the directory first, data starts at 44: the 12-byte header plus two 16-byte entries.
    w.Add("A", "").Add("B", "").DirectoryFirst();
    const int32_t big = 1100000000;
    w.EntryStart(0, 44).EntrySize(0, big).EntryStart(1, 44 + big).EntrySize(1, big);
    w.Write(Path("MAIN.WAD"));
    // Truncating to a larger size extends the file sparsely, so both 1.1 GB entries lie within it
    // without taking disk space.
    ASSERT_EQ(truncate(Path("MAIN.WAD").c_str(), 44 + 2 * static_cast<off_t>(big)), 0);
    auto o = capture::Run([&] { OpenMainWad(Name(Path("MAIN.WAD"))); });
    ASSERT_FALSE(o.fatal()) << o.out;
    char *out = Name(Path("OUT.WAD"));
    o = capture::Run([&] { BuildNewMainWad(out, 0); });
    EXPECT_EQ(o.exitcode, 5);
    EXPECT_NE(o.out.find("\"" + Path("OUT.WAD") + "\" would pass the 2 GB limit of a WAD file"), std::string::npos)
        << o.out;
    // The refusal comes before the output file is created, leaving MAIN.WAD as the directory's
    // only file.
    EXPECT_FALSE(std::filesystem::exists(Path("OUT.WAD")));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), std::filesystem::directory_iterator()), 1);
}

} // namespace
