// Opening WAD files, hostile headers and directories, bounded reads, and the
// merge of patch WADs into the master directory.
#include "wad/wad_fixture.h"

using wadbuilder::Bytes;
using wadbuilder::WadBuilder;

namespace {

TEST_F(WadFixture, MainWadEntriesFormTheMasterDirectoryInFileOrder)
{
    std::string path = WadBuilder("IWAD").Add("PLAYPAL", "pal").Level("E1M1").Marker("S_START").Write(Path("MAIN.WAD"));
    auto o = capture::Run([&] { OpenMainWad(Name(path)); });
    ASSERT_FALSE(o.fatal()) << o.out;
    EXPECT_EQ(o.out, "\nLoading main WAD file: " + path + "...\n");
    auto m = Master();
    ASSERT_EQ(m.size(), 13u);
    EXPECT_EQ(m[0], "PLAYPAL@MAIN.WAD");
    EXPECT_EQ(m[1], "E1M1@MAIN.WAD");
    EXPECT_EQ(m[2], "THINGS@MAIN.WAD");
    EXPECT_EQ(m[12], "S_START@MAIN.WAD");
    EXPECT_EQ(EntryData("PLAYPAL"), "pal");
    // Names compare over 8 characters and stop at the stored NUL padding.
    EXPECT_NE(FindMasterDir(MasterDir, "VERTEXES"), nullptr);
    EXPECT_EQ(FindMasterDir(MasterDir, "THING"), nullptr);
    // Searching from a level marker finds that level's lump.
    MDirPtr e1m1 = FindMasterDir(MasterDir, "E1M1");
    EXPECT_EQ(FindMasterDir(e1m1, "THINGS"), e1m1->next);
}

struct BadWad {
    const char *what;
    std::function<Bytes()> make;
    const char *message;  // after the file name
};

void PrintTo(const BadWad &c, std::ostream *os) { *os << c.what; }

class BadMainWad : public WadFixture, public ::testing::WithParamInterface<BadWad> {};

TEST_P(BadMainWad, IsFatalWithAClearMessage)
{
    const BadWad &c = GetParam();
    std::string path = Path("BAD.WAD");
    wadbuilder::WriteFile(path, c.make());
    auto o = capture::Run([&] { OpenMainWad(Name(path)); });
    EXPECT_EQ(o.exitcode, 5);
    EXPECT_NE(o.out.find("Program Error: *** \"" + path + "\"" + c.message + " ***\n"), std::string::npos) << o.out;
    EXPECT_EQ(WadFileList, nullptr);
    EXPECT_EQ(MasterDir, nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Hostile, BadMainWad,
    ::testing::Values(
        BadWad{"OtherType", [] { return WadBuilder("XWAD").Add("A", "a").Build(); }, " is not a valid WAD file"},
        BadWad{"Empty", [] { return Bytes{}; }, " is not a valid WAD file"},
        BadWad{"TypeCut", [] { return Bytes{'I', 'W'}; }, " is not a valid WAD file"},
        BadWad{"HeaderCut", [] { return WadBuilder("IWAD").TruncateTo(9).Build(); },
               " has a damaged header (the file ends after 9 bytes)"},
        BadWad{"PatchAsMain", [] { return WadBuilder("PWAD").Add("A", "a").Build(); }, " is not the main WAD file"},
        BadWad{"NegativeCount", [] { return WadBuilder("IWAD").Add("A", "a").DirSize(-1).Build(); },
               " has a damaged directory (negative entry count -1)"},
        BadWad{"AbsurdCount", [] { return WadBuilder("IWAD").Add("A", "a").DirSize(0x7fffffff).Build(); },
               " has a damaged directory (2147483647 entries at offset 13 run past the end of the file)"},
        BadWad{"NegativeOffset", [] { return WadBuilder("IWAD").Add("A", "a").DirStart(-16).Build(); },
               " has a damaged directory (directory offset -16 lies outside the file)"},
        BadWad{"OffsetPastEnd", [] { return WadBuilder("IWAD").Add("A", "a").DirStart(1 << 30).Build(); },
               " has a damaged directory (directory offset 1073741824 lies outside the file)"},
        BadWad{"DirectoryCut", [] { return WadBuilder("IWAD").Add("A", "aaaa").Add("B", "bb").TruncateTo(40).Build(); },
               " has a damaged directory (2 entries at offset 18 run past the end of the file)"}),
    [](const auto &info) { return std::string(info.param.what); });

TEST_F(WadFixture, MissingMainWadIsFatal)
{
    std::string path = Path("NONE.WAD");
    auto o = capture::Run([&] { OpenMainWad(Name(path)); });
    EXPECT_EQ(o.exitcode, 5);
    EXPECT_NE(o.out.find("Program Error: *** error opening \"" + path + "\" ***"), std::string::npos) << o.out;
}

TEST_F(WadFixture, EntriesReachingOutsideTheFileKeepOnlyWhatIsInside)
{
    // 12-byte header, A = "aaaa" at 12, B = "bbbbbbbb" at 16, directory at 24.
    WadBuilder w("IWAD");
    w.Add("A", "aaaa").Add("B", "bbbbbbbb").Add("C", "").Add("D", "");
    w.EntrySize(1, 1000);          // B runs past the end of the file (88 bytes)
    w.EntryStart(2, 5000).EntrySize(2, 4);   // C starts past the end
    w.EntrySize(3, -7);            // D has a negative size
    std::string path = w.Write(Path("DAMAGED.WAD"));
    auto o = capture::Run([&] { OpenMainWad(Name(path)); });
    ASSERT_FALSE(o.fatal()) << o.out;
    EXPECT_NE(o.out.find("Warning: entry B of \"" + path +
                         "\" lies outside the file (start 16, size 1000, file size 88); only 72 bytes of it are used.\n"),
              std::string::npos)
        << o.out;
    EXPECT_NE(o.out.find("Warning: entry C of"), std::string::npos);
    EXPECT_NE(o.out.find("Warning: entry D of"), std::string::npos);
    EXPECT_EQ(FindMasterDir(MasterDir, "B")->dir.size, 72);
    EXPECT_EQ(FindMasterDir(MasterDir, "C")->dir.size, 0);
    EXPECT_EQ(FindMasterDir(MasterDir, "D")->dir.size, 0);
    EXPECT_EQ(EntryData("A"), "aaaa");
}

TEST_F(WadFixture, ReadingPastTheEndOfTheFileGivesZeros)
{
    std::string path = WadBuilder("IWAD").Add("A", "abcd").Write(Path("MAIN.WAD"));
    capture::Run([&] { OpenMainWad(Name(path)); });
    ASSERT_NE(WadFileList, nullptr);
    const long filesize = static_cast<long>(WadFileList->filesize);
    unsigned char buf[32];
    std::memset(buf, 0xAA, sizeof buf);
    BasicWadSeek(WadFileList, filesize - 4);
    BasicWadRead(WadFileList, buf, sizeof buf);
    for (int i = 4; i < 32; i++)
        EXPECT_EQ(buf[i], 0) << i;
    std::memset(buf, 0xAA, sizeof buf);
    BasicWadSeek(WadFileList, filesize + 1000);
    BasicWadRead(WadFileList, buf, sizeof buf);
    for (unsigned char b : buf)
        EXPECT_EQ(b, 0);
}

TEST_F(WadFixture, LargeDirectoriesAndLumpsHaveNoOldLimits)
{
    WadBuilder w("IWAD");
    Bytes big(300000);
    for (std::size_t i = 0; i < big.size(); i++)
        big[i] = static_cast<uint8_t>(i * 7);
    w.Add("BIG", big);
    for (int i = 0; i < 5000; i++)
        w.Add("L" + std::to_string(i), std::to_string(i));
    std::string path = w.Write(Path("MAIN.WAD"));
    capture::Run([&] { OpenMainWad(Name(path)); });
    EXPECT_EQ(Master().size(), 5001u);
    EXPECT_EQ(EntryData("L4999"), "4999");
    std::string data = EntryData("BIG");
    EXPECT_EQ(Bytes(data.begin(), data.end()), big);
}

// The merge of patches: levels as blocks, other entries by name.
class MergeTest : public WadFixture {
protected:
    void SetUp() override
    {
        WadFixture::SetUp();
        main_ = WadBuilder("IWAD").Add("PLAYPAL", "pal").Level("E1M1").Level("E1M2").Add("COLORMAP", "cm").Write(
            Path("MAIN.WAD"));
        auto o = capture::Run([&] { OpenMainWad(Name(main_)); });
        ASSERT_FALSE(o.fatal()) << o.out;
    }
    capture::Outcome Patch(const std::string &base)
    {
        return capture::Run([&] { OpenPatchWad(Name(Path(base))); });
    }
    std::string main_;
};

TEST_F(MergeTest, LevelIsReplacedAsABlockAndNewEntriesAppended)
{
    WadBuilder("PWAD").Level("E1M2").Add("COLORMAP", "new").Add("NEWLUMP", "x").Write(Path("P.WAD"));
    auto o = Patch("P.WAD");
    ASSERT_FALSE(o.fatal()) << o.out;
    EXPECT_EQ(o.out, "Loading patch WAD file: " + Path("P.WAD") +
                         "...\n"
                         "   [Updating level E1M2]\n"
                         "   [Updating entry COLORMAP]\n"
                         "   [Adding new entry NEWLUMP]\n");
    auto m = Master();
    ASSERT_EQ(m.size(), 25u);
    EXPECT_EQ(m[0], "PLAYPAL@MAIN.WAD");
    EXPECT_EQ(m[2], "THINGS@MAIN.WAD");  // E1M1 untouched
    EXPECT_EQ(m[12], "E1M2@P.WAD");
    for (int i = 13; i < 23; i++)
        EXPECT_EQ(m[i].substr(m[i].find('@')), "@P.WAD") << m[i];
    EXPECT_EQ(m[23], "COLORMAP@P.WAD");  // keeps its position
    EXPECT_EQ(m[24], "NEWLUMP@P.WAD");
    EXPECT_EQ(EntryData("COLORMAP"), "new");
    MDirPtr e1m2 = FindMasterDir(MasterDir, "E1M2");
    EXPECT_EQ(EntryData("THINGS"), "E1M1:THINGS");
    std::string things(e1m2->next->dir.size, '\0');
    BasicWadSeek(e1m2->next->wadfile, e1m2->next->dir.start);
    BasicWadRead(e1m2->next->wadfile, things.data(), e1m2->next->dir.size);
    EXPECT_EQ(things, "E1M2:THINGS");
}

TEST_F(MergeTest, OpeningAPatchAgainReusesItsRecord)
{
    WadBuilder("PWAD").Level("E1M1").Add("NEWLUMP", "x").Write(Path("P.WAD"));
    Patch("P.WAD");
    auto o = Patch("P.WAD");
    EXPECT_EQ(o.out, "Loading patch WAD file: " + Path("P.WAD") +
                         "...\n"
                         "   [Updating level E1M1]\n"
                         "   [Updating entry NEWLUMP]\n");
    EXPECT_EQ(OpenFiles(), 2);
    EXPECT_EQ(Master().size(), 25u);
}

TEST_F(MergeTest, LevelWithLumpsOutOfOrderIsFatal)
{
    WadBuilder("PWAD").Marker("E1M1").Add("THINGS", "t").Add("LINEDEFS", "l").Add("FOO", "f").Write(Path("P.WAD"));
    auto o = Patch("P.WAD");
    EXPECT_EQ(o.exitcode, 5);
    EXPECT_NE(o.out.find("Program Error: *** " + Path("P.WAD") +
                         "\" is not an understandable PWAD file (error with FOO) ***"),
              std::string::npos)
        << o.out;
}

TEST_F(MergeTest, ALevelCutShortAtTheEndOfTheMasterIsFatal)
{
    // A level marker at the end of the master directory with fewer than
    // ten nodes after it.
    capture::Run([&] { CloseWadFiles(); });
    std::string path = WadBuilder("IWAD").Marker("E2M1").Add("THINGS", "t").Write(Path("SHORT.WAD"));
    capture::Run([&] { OpenMainWad(Name(path)); });
    WadBuilder("PWAD").Level("E2M1").Write(Path("P.WAD"));
    auto o = Patch("P.WAD");
    EXPECT_EQ(o.exitcode, 5);
    EXPECT_NE(o.out.find("(error with LINEDEFS)"), std::string::npos) << o.out;
}

TEST_F(MergeTest, NewLevelKeepsItsLumpsBehindItsMarker)
{
    WadBuilder("PWAD").Level("E4M1").Write(Path("P.WAD"));
    auto o = Patch("P.WAD");
    ASSERT_FALSE(o.fatal()) << o.out;
    EXPECT_EQ(o.out, "Loading patch WAD file: " + Path("P.WAD") + "...\n   [Adding new entry E4M1]\n");
    auto m = Master();
    ASSERT_EQ(m.size(), 35u);
    EXPECT_EQ(m[24], "E4M1@P.WAD");
    for (int i = 0; i < 10; i++)
        EXPECT_EQ(m[25 + i], std::string(wadbuilder::kLevelLumps[i]) + "@P.WAD");
    EXPECT_EQ(EntryData("THINGS"), "E1M1:THINGS");  // the other levels keep theirs
}

TEST_F(MergeTest, FullyReplacedPatchIsClosedAsUnused)
{
    WadBuilder("PWAD").Add("COLORMAP", "one").Write(Path("ONE.WAD"));
    WadBuilder("PWAD").Add("COLORMAP", "two").Level("E1M1").Write(Path("TWO.WAD"));
    Patch("ONE.WAD");
    Patch("TWO.WAD");
    EXPECT_EQ(OpenFiles(), 3);
    CloseUnusedWadFiles();
    ASSERT_EQ(OpenFiles(), 2);
    EXPECT_STREQ(WadFileList->next->filename, Path("TWO.WAD").c_str());
    EXPECT_EQ(EntryData("COLORMAP"), "two");
}

TEST_F(MergeTest, PatchNamesGetTheExtensionAndMissingOnesAreSkipped)
{
    WadBuilder("PWAD").Add("COLORMAP", "x").Write(Path("MYLEVEL.WAD"));
    char *name = Name(Path("MYLEVEL"));
    auto o = capture::Run([&] { OpenPatchWad(name); });
    EXPECT_EQ(std::string(name), Path("MYLEVEL.WAD"));
    EXPECT_EQ(OpenFiles(), 2);
    // The extension test is case-sensitive: "x.wad" becomes "x.wad.WAD".
    char *lower = Name(Path("mylevel.wad"));
    o = capture::Run([&] { OpenPatchWad(lower); });
    EXPECT_EQ(o.out, "Warning: patch WAD file \"" + Path("mylevel.wad.WAD") + "\" doesn't exist.  Ignored.\n");
    EXPECT_EQ(OpenFiles(), 2);
}

TEST_F(MergeTest, UpperCaseNamesFindFilesOfAnyCase)
{
    WadBuilder("PWAD").Add("COLORMAP", "lower").Write(Path("lower.wad"));
    std::string upper = Path("LOWER.WAD");
    // The directory part is upper-cased as well, as the shell does.
    std::string typed = upper;
    for (char &c : typed)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    auto o = Patch("LOWER.WAD");
    ASSERT_FALSE(o.fatal()) << o.out;
    EXPECT_EQ(EntryData("COLORMAP"), "lower");
    EXPECT_TRUE(Exists(typed.c_str()));
    EXPECT_TRUE(IsWadFileOpen(typed.c_str()));
    // The same file under another spelling of its path counts as open.
    EXPECT_TRUE(IsWadFileOpen((dir + "/./lower.wad").c_str()));
    EXPECT_FALSE(IsWadFileOpen(Path("OTHER.WAD").c_str()));
}

TEST_F(MergeTest, MainWadTypeAsPatchIsFatal)
{
    WadBuilder("IWAD").Add("COLORMAP", "x").Write(Path("I.WAD"));
    auto o = Patch("I.WAD");
    EXPECT_EQ(o.exitcode, 5);
    EXPECT_NE(o.out.find("\"" + Path("I.WAD") + "\" is not a patch WAD file ***"), std::string::npos) << o.out;
}

// A patch the caller can survive: with an error string, a file that cannot
// be read or understood is reported, nothing of it is merged or kept open,
// and the master directory is exactly as before; a patch open under the
// same name keeps reading the file it had.
TEST_F(MergeTest, ReportedFailuresLeaveEverythingAsItWas)
{
    WadBuilder("PWAD").Add("COLORMAP", "old").Add("OLDLUMP", "o").Write(Path("P.WAD"));
    ASSERT_FALSE(Patch("P.WAD").fatal());
    const std::vector<std::string> before = Master();
    struct Case {
        const char *what;
        WadBuilder patch;
        std::string message;  // around the file name
    } cases[] = {
        {"not a WAD", WadBuilder("JUNK").Add("COLORMAP", "x"), "\"@\" is not a valid WAD file"},
        {"a main WAD", WadBuilder("IWAD").Add("COLORMAP", "x"), "\"@\" is not a patch WAD file"},
        {"damaged directory", WadBuilder("PWAD").Add("COLORMAP", "x").DirStart(1 << 20),
         "\"@\" has a damaged directory (directory offset 1048576 lies outside the file)"},
        // Entries merged before the fault are taken back: COLORMAP, the new
        // lump, and the level's first lumps.
        {"level out of order",
         WadBuilder("PWAD").Add("COLORMAP", "new").Add("NEWLUMP", "n").Marker("E1M1").Add("THINGS", "t").Add("FOO", "f"),
         "@\" is not an understandable PWAD file (error with FOO)"},
    };
    for (Case &c : cases) {
        SCOPED_TRACE(c.what);
        for (const char *name : {"Q.WAD", "P.WAD"}) {  // a new patch, and the open one read anew
            // A new file under the name: the open P.WAD keeps its own.
            c.patch.Write(Path("NEW.TMP"));
            std::filesystem::rename(Path("NEW.TMP"), Path(name));
            std::string error = "untouched";
            Bool ok = 1;
            auto o = capture::Run([&] { ok = OpenPatchWad(Name(Path(name)), &error); });
            EXPECT_FALSE(o.fatal()) << o.out;
            EXPECT_EQ(ok, 0) << name;
            std::string want = c.message;
            want.replace(want.find('@'), 1, Path(name));
            EXPECT_EQ(error, want) << name;
            EXPECT_EQ(Master(), before) << name;
            EXPECT_EQ(OpenFiles(), 2) << name;
            EXPECT_EQ(EntryData("COLORMAP"), "old") << name;
            EXPECT_EQ(EntryData("OLDLUMP"), "o") << name;
        }
    }
}

} // namespace

namespace {

// The lumps that follow a level marker belong to that level: they never
// replace another level's lumps by name, whether the merge rule takes the
// level as a block or the level is new.
TEST_F(WadFixture, LevelLumpsNeverReplaceAnotherLevels)
{
    struct Case {
        const char *what;
        WadBuilder patch;
        const char *level;     // the patched level, whose lumps follow its marker
        std::vector<std::string> lumps;
        const char *colormap = "cm";
    };
    WadBuilder incomplete("PWAD");
    incomplete.Marker("E4M1");
    for (const char *lump : wadbuilder::kLevelLumps)
        if (std::string(lump) != "REJECT")
            incomplete.Add(lump, std::string("E4M1:") + lump);
    WadBuilder shuffled("PWAD");
    shuffled.Marker("E2M2").Add("VERTEXES", "E2M2:VERTEXES").Add("THINGS", "E2M2:THINGS").Add("COLORMAP", "new");
    Case cases[] = {
        {"a MAPxx level over one of the main WAD's", WadBuilder("PWAD").Level("MAP05"), "MAP05",
         {wadbuilder::kLevelLumps, wadbuilder::kLevelLumps + 10}},
        {"a new ExMy level without REJECT", incomplete, "E4M1",
         {"THINGS", "LINEDEFS", "SIDEDEFS", "VERTEXES", "SEGS", "SSECTORS", "NODES", "SECTORS", "BLOCKMAP"}},
        {"a new level with lumps in another order", shuffled, "E2M2", {"VERTEXES", "THINGS"}, "new"},
        {"a new MAPxx level", WadBuilder("PWAD").Level("MAP07"), "MAP07",
         {wadbuilder::kLevelLumps, wadbuilder::kLevelLumps + 10}},
    };
    for (Case &c : cases) {
        SCOPED_TRACE(c.what);
        WadBuilder mainwad("IWAD");
        mainwad.Add("PLAYPAL", "pal").Level("E1M1").Level("MAP01").Level("MAP05").Add("COLORMAP", "cm");
        auto o = capture::Run([&] { OpenMainWad(Name(mainwad.Write(Path("MAIN.WAD")))); });
        ASSERT_FALSE(o.fatal()) << o.out;
        c.patch.Write(Path("P.WAD"));
        o = capture::Run([&] { OpenPatchWad(Name(Path("P.WAD"))); });
        ASSERT_FALSE(o.fatal()) << o.out;
        // Every other level keeps its own lumps.
        for (const char *other : {"E1M1", "MAP01"}) {
            MDirPtr marker = FindMasterDir(MasterDir, other);
            ASSERT_EQ(LevelLumpRun(marker), 10) << other;
            int k = 0;
            for (MDirPtr m = marker->next; k < 10; m = m->next, k++)
                EXPECT_EQ(m->wadfile, WadFileList) << other << " " << wadbuilder::kLevelLumps[k];
        }
        // The patch's level has its lumps behind its marker, from the patch.
        MDirPtr marker = FindMasterDir(MasterDir, c.level);
        ASSERT_NE(marker, nullptr);
        std::vector<std::string> got;
        for (MDirPtr m = marker->next; m && IsLevelLumpName(m->dir.name); m = m->next) {
            got.push_back(std::string(m->dir.name, strnlen(m->dir.name, 8)));
            EXPECT_NE(m->wadfile, WadFileList) << got.back();
        }
        EXPECT_EQ(got, c.lumps);
        // An entry after the level's lumps is matched by name as before.
        EXPECT_EQ(EntryData("COLORMAP"), c.colormap);
        CloseWadFiles();
    }
}

// The merge finds entries through a table of names: with a name twice in
// the master directory the first is the one a patch replaces, as before.
TEST_F(MergeTest, PatchEntriesReplaceTheFirstOfTheirName)
{
    capture::Run([&] { CloseWadFiles(); });
    std::string path = WadBuilder("IWAD").Add("DUP", "one").Add("X", "x").Add("DUP", "two").Write(Path("DUP.WAD"));
    capture::Run([&] { OpenMainWad(Name(path)); });
    WadBuilder("PWAD").Add("DUP", "new").Add("ADDED", "a").Add("ADDED", "b").Write(Path("P.WAD"));
    auto o = Patch("P.WAD");
    ASSERT_FALSE(o.fatal()) << o.out;
    EXPECT_EQ(o.out, "Loading patch WAD file: " + Path("P.WAD") +
                         "...\n   [Updating entry DUP]\n   [Adding new entry ADDED]\n   [Updating entry ADDED]\n");
    EXPECT_EQ(Master(), (std::vector<std::string>{"DUP@P.WAD", "X@DUP.WAD", "DUP@DUP.WAD", "ADDED@P.WAD"}));
    EXPECT_EQ(EntryData("DUP"), "new");
    EXPECT_EQ(EntryData("ADDED"), "b");
}

// A FIFO (or anything but a regular file) is refused with a clear message
// instead of being waited on for ever.
TEST_F(WadFixture, NonRegularFilesAreRefusedWithoutWaiting)
{
    ASSERT_EQ(mkfifo(Path("FIFO.WAD").c_str(), 0644), 0);
    std::filesystem::create_directory(Path("DIR.WAD"));
    std::string main = WadBuilder("IWAD").Add("A", "a").Write(Path("MAIN.WAD"));
    capture::Run([&] { OpenMainWad(Name(main)); });
    for (const char *base : {"FIFO.WAD", "DIR.WAD"}) {
        std::string error;
        Bool ok = 1;
        auto o = capture::Run([&] { ok = OpenPatchWad(Name(Path(base)), &error); });
        EXPECT_FALSE(o.fatal()) << o.out;
        EXPECT_EQ(ok, 0);
        EXPECT_EQ(error, "\"" + Path(base) + "\" is not a regular file");
        EXPECT_EQ(OpenFiles(), 1);
    }
    CloseWadFiles();
    auto o = capture::Run([&] { OpenMainWad(Name(Path("FIFO.WAD"))); });
    EXPECT_EQ(o.exitcode, 5);
    EXPECT_NE(o.out.find("Program Error: *** \"" + Path("FIFO.WAD") + "\" is not a regular file ***"),
              std::string::npos)
        << o.out;
}

// A name that exists exactly as the user typed it is that file, even when
// the program upper-cased it and a file of the upper-case name exists too;
// matching without regard to case is only the fall-back.
TEST_F(WadFixture, TypedNamesComeBeforeOtherSpellings)
{
    WadBuilder("PWAD").Add("LOWER", "l").Write(Path("mine.wad"));
    WadBuilder("PWAD").Add("UPPER", "u").Write(Path("MINE.WAD"));
    WadBuilder("PWAD").Add("ONLY", "o").Write(Path("only.wad"));
    const std::string upper = Path("MINE.WAD");  // the directory part is as it is
    EXPECT_EQ(ResolveAnyCase(upper.c_str()), upper);
    NoteTypedName(Path("mine.wad").c_str());
    EXPECT_EQ(ResolveAnyCase(upper.c_str()), Path("mine.wad"));
    NoteTypedName(Path("mine").c_str());  // and with ".WAD" added after it
    EXPECT_EQ(ResolveAnyCase(Path("MINE.WAD").c_str()), Path("mine.wad"));
    NoteTypedName(Path("MINE.WAD").c_str());
    EXPECT_EQ(ResolveAnyCase(upper.c_str()), upper);
    // Typed in another case than the file's: found all the same.
    NoteTypedName(Path("Only.Wad").c_str());
    EXPECT_EQ(ResolveAnyCase(Path("ONLY.WAD").c_str()), Path("only.wad"));
}

} // namespace
