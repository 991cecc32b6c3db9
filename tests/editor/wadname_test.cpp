// The output file name of a save (GetWadFileName) on the headless screen:
// the default names, ".WAD" completion, refusal of the main WAD, and the
// backup or numbered revision that the file a save replaces becomes, with
// full saves over an open patch, one of them failing.

#include <chrono>

#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include "editor/edit/save_level.h"
#include "editor/session/session.h"
#include "save/save.h"
#include "wadname_fixture.h"

namespace {

using namespace wadnametest;

TEST_F(WadNameTest, NamesFromTheDialog)
{
    ReadLevelData(Lv(), 1, 1);  // from the main WAD
    fs::create_symlink(testpaths::FreedoomWad(), "IWAD.WAD");
    fs::create_directory("maps");
    fs::create_directory("maps.wad");
    wadbuilder::WriteFile("OTHER.WAD", wadbuilder::ToBytes("not open"));
    const int beeps = plat::headless::TonesStarted();
    struct Case {
        const char *script;
        int16_t episode, mission;
        const char *expect;
    } const cases[] = {
        {"key enter", 1, 1, "E1M1.WAD"},
        {"key enter", 2, 3, "E2M3.WAD"},
        {"key esc", 1, 1, "(null)"},
        {"type TEST\nkey enter", 1, 1, "TEST.WAD"},
        {"type TEST.LMP\nkey enter", 1, 1, "TEST.LMP.WAD"},
        {"type OTHER\nkey enter", 1, 1, "OTHER.WAD"},  // on disk, not open: the save keeps it as the backup
        // The main WAD, as named and completed, and by another name.
        {"type MAIN.WAD\nkey enter\ntype NEW\nkey enter", 1, 1, "NEW.WAD"},
        {"type MAIN\nkey enter\nkey esc", 1, 1, "(null)"},
        {"type IWAD\nkey enter\ntype NEW\nkey enter", 1, 1, "NEW.WAD"},
        // Directories are found whatever their case; a missing one, or a
        // directory as the file, is refused (a notice, then the dialog again).
        {"type MAPS/NEW\nkey enter", 1, 1, "maps/NEW.WAD"},
        {"type NO/NEW\nkey enter\nkey space\nkey esc", 1, 1, "(null)"},
        {"type MAPS.WAD\nkey enter\nkey space\nkey esc", 1, 1, "(null)"},
    };
    for (const Case &k : cases)
        EXPECT_EQ(Ask(k.script, k.episode, k.mission), k.expect) << k.script;
    EXPECT_EQ(plat::headless::TonesStarted() - beeps, 2);  // the missing directory, the directory
    // Nothing was moved aside, and the main WAD was not touched.
    EXPECT_EQ(DirectoryNames(), (std::vector<std::string>{"IWAD.WAD", "MAIN.WAD", "OTHER.WAD", "maps", "maps.wad"}));
    EXPECT_EQ(std::string(WadFileList->filename), "MAIN.WAD");
}

// The level's own patch is offered; answering moves nothing (the save
// keeps the file as its backup only once the new one is complete).
TEST_F(WadNameTest, DefaultIsTheLevelsPatch)
{
    const Bytes earlier = wadbuilder::ReadFile(WritePatch("MYLEVEL.WAD", {"E1M1"}));
    wadbuilder::WriteFile("MYLEVEL.BAK", wadbuilder::ToBytes("an older backup"));
    WadPtr record = OpenPatch("MYLEVEL.WAD");
    ReadLevelData(Lv(), 1, 1);
    ASSERT_EQ(Lv().Marker->wadfile, record);

    EXPECT_EQ(Ask("key enter"), "MYLEVEL.WAD");
    EXPECT_EQ(wadbuilder::ReadFile("MYLEVEL.WAD"), earlier);
    EXPECT_EQ(wadbuilder::ReadFile("MYLEVEL.BAK"), wadbuilder::ToBytes("an older backup"));
    EXPECT_EQ(Lv().Marker->wadfile, record);
    EXPECT_STREQ(record->filename, "MYLEVEL.WAD");
}

// With revision tracking: which revision MYLEVEL.WAD becomes when a save
// replaces it, from the revision files beside it and their times.
TEST_F(WadNameTest, RevisionNumbers)
{
    using namespace std::chrono;
    // A day long past; files at hours (and fractions of a second) into it.
    const fs::file_time_type day = time_point_cast<seconds>(fs::file_time_type::clock::now()) - hours(24 * 40);
    struct File {
        const char *name;
        double hour;  // time of writing
    };
    struct Case {
        const char *what;
        std::vector<File> files;
        int16_t maxrevisions;
        const char *expect;
    } const cases[] = {
        {"none yet", {{"MYLEVEL.BAK", 9}}, 99, "MYLEVEL.R0"},
        {"R4 newest", {{"MYLEVEL.R0", 1}, {"MYLEVEL.R1", 2}, {"MYLEVEL.R2", 3}, {"MYLEVEL.R3", 4}, {"MYLEVEL.R4", 5}}, 99,
         "MYLEVEL.R5"},
        {"R4 newest, at most 4", {{"MYLEVEL.R0", 1}, {"MYLEVEL.R1", 2}, {"MYLEVEL.R2", 3}, {"MYLEVEL.R3", 4}, {"MYLEVEL.R4", 5}},
         4, "MYLEVEL.R0"},
        {"the afternoon's R1 over the morning's R3",
         {{"MYLEVEL.R0", 7}, {"MYLEVEL.R1", 15}, {"MYLEVEL.R2", 7.5}, {"MYLEVEL.R3", 8}, {"MYLEVEL.R4", 1}}, 99, "MYLEVEL.R2"},
        {"any case on disk", {{"MYLEVEL.R3", 1}, {"mylevel.r7", 2}}, 99, "MYLEVEL.R8"},
        {"leading zero read as decimal", {{"MYLEVEL.R5", 1}, {"MYLEVEL.R08", 2}}, 99, "MYLEVEL.R9"},
        {"newer files that are no revisions",
         {{"MYLEVEL.R2", 1}, {"MYLEVEL.RAW", 2}, {"MYLEVEL.R123", 3}, {"MYLEVEL.R", 4}, {"OTHER.R50", 5}, {"MYLEVEL.BAK", 6},
          {"MYLEVELS.R40", 7}},
         99, "MYLEVEL.R3"},
        {"above 99 counts as 99", {{"MYLEVEL.R98", 1}, {"MYLEVEL.R99", 2}}, 500, "MYLEVEL.R0"},
        {"a tie: the first by name", {{"MYLEVEL.R5", 3}, {"MYLEVEL.R2", 3}, {"MYLEVEL.R1", 1}}, 99, "MYLEVEL.R3"},
        {"a fraction of a second apart", {{"MYLEVEL.R1", 3 + 0.3 / 3600}, {"MYLEVEL.R2", 3 + 0.1 / 3600}}, 99, "MYLEVEL.R2"},
    };
    Prefs.RevisionTrack = 1;
    int n = 0;
    for (const Case &k : cases) {
        SCOPED_TRACE(k.what);
        const fs::path sub = fs::path(dir) / ("case" + std::to_string(n++));
        fs::create_directory(sub);
        fs::current_path(sub);
        for (const File &f : k.files) {
            wadbuilder::WriteFile(f.name, wadbuilder::ToBytes(std::string("old ") + f.name));
            fs::last_write_time(f.name, day + duration_cast<fs::file_time_type::duration>(duration<double>(f.hour * 3600)));
        }
        fs::create_directory("MYLEVEL.R60");  // a directory is no revision
        WritePatch("MYLEVEL.WAD", {"E1M1"});
        Prefs.MaxNumberOfRevisions = k.maxrevisions;
        EXPECT_EQ(BackupFileName("MYLEVEL.WAD"), k.expect);
        EXPECT_EQ(Prefs.MaxNumberOfRevisions, std::min<int16_t>(k.maxrevisions, 99));
    }
}

// The file cannot be moved aside (a directory holds the backup name): the
// user is told, nothing moves, and the record reads the file as before.
TEST_F(WadNameTest, BackupThatCannotBeMadeStopsTheSave)
{
    const Bytes earlier = wadbuilder::ReadFile(WritePatch("MYLEVEL.WAD", {"E1M1"}));
    fs::create_directory("MYLEVEL.BAK");
    WadPtr record = OpenPatch("MYLEVEL.WAD");
    ReadLevelData(Lv(), 1, 1);
    const int beeps = plat::headless::TonesStarted();
    EXPECT_EQ(Ask("type MYLEVEL\nkey enter\nkey space"), "(null)");
    EXPECT_EQ(plat::headless::TonesStarted() - beeps, 1);
    EXPECT_EQ(wadbuilder::ReadFile("MYLEVEL.WAD"), earlier);
    EXPECT_TRUE(fs::is_directory("MYLEVEL.BAK"));
    EXPECT_STREQ(record->filename, "MYLEVEL.WAD");
    EXPECT_EQ(ReadThrough(Lv().Marker->next), FreedoomLevels().at("E1M1")[0]);
}

// Saving over the open patch: the earlier file becomes the backup (or the
// first revision), the copied lumps come from it, and the saved file holds
// the edited level.
TEST_F(WadNameTest, SaveOverTheOpenPatch)
{
    // A REJECT of the patch's own, unlike the main WAD's, shows where the
    // copy came from.
    Bytes reject = FreedoomLevels().at("E1M2")[8];
    for (std::size_t i = 0; i < reject.size(); i++)
        reject[i] = static_cast<uint8_t>(i * 7 + 1);
    for (Bool revisions : {0, 1}) {
        SCOPED_TRACE(revisions ? "revisions" : "backup");
        Prefs.RevisionTrack = revisions;
        if (revisions) {
            // Afresh: the file written below is not the one saved before.
            Lv().Forget();
            CloseWadFiles();
            OpenMainWad(mainname);
        }
        const Bytes earlier = wadbuilder::ReadFile(WritePatch("MYLEVEL.WAD", {"E1M2"}, {{8, reject}}));
        OpenPatch("MYLEVEL.WAD");
        ReadLevelData(Lv(), 1, 2);
        ASSERT_EQ(LevelVertexesRenumbered(Lv()), 0);
        Lv().Things[0].xpos = static_cast<int16_t>(Lv().Things[0].xpos + 8);
        StartHistory(true, 0);

        char *name = AskName("key enter", 1, 2);
        ASSERT_NE(name, nullptr);
        SaveLevelData(name);
        FreeMemory(name);

        const char *backup = revisions ? "MYLEVEL.R0" : "MYLEVEL.BAK";
        EXPECT_EQ(wadbuilder::ReadFile(backup), earlier);
        const wadbuilder::ParsedWad before = wadbuilder::ParseWad(earlier);
        const wadbuilder::ParsedWad saved = wadbuilder::ReadWad("MYLEVEL.WAD");
        ASSERT_EQ(saved.entries.size(), 11u);
        EXPECT_EQ(saved.entries[0].name, "E1M2");
        for (std::size_t k = 1; k <= 10; k++) {
            if (k == 1) {  // THINGS: the moved Thing
                EXPECT_NE(saved.entries[1].data, before.entries[1].data);
                EXPECT_EQ(saved.entries[1].data.size(), before.entries[1].data.size());
            } else {
                EXPECT_EQ(saved.entries[k].data, before.entries[k].data) << saved.entries[k].name;
            }
        }
        // The master directory takes the level from the saved file; the
        // backup, no longer used, is closed.
        MDirPtr m = FindMasterDir(MasterDir, "E1M2");
        ASSERT_NE(m, nullptr);
        EXPECT_STREQ(m->wadfile->filename, "MYLEVEL.WAD");
        EXPECT_EQ(FindRecord(backup), nullptr);
        Lv().Forget();
        fs::remove(backup);
    }
    // With no changes between them, saves again give R1, R2 ... and keep R0.
    Prefs.RevisionTrack = 1;
    wadbuilder::WriteFile("MYLEVEL.R0", wadbuilder::ToBytes("first"));
    fs::last_write_time("MYLEVEL.R0", fs::file_time_type::clock::now() - std::chrono::hours(1));
    for (const char *next : {"MYLEVEL.R1", "MYLEVEL.R2"}) {
        const Bytes current = wadbuilder::ReadFile("MYLEVEL.WAD");
        ReadLevelData(Lv(), 1, 2);
        StartHistory(true);
        char *name = AskName("key enter", 1, 2);
        ASSERT_NE(name, nullptr);
        SaveLevelData(name);
        FreeMemory(name);
        EXPECT_EQ(wadbuilder::ReadFile(next), current);
        Lv().Forget();
    }
    EXPECT_EQ(wadbuilder::ReadFile("MYLEVEL.R0"), wadbuilder::ToBytes("first"));
}

// The open patch holds another level too: a save there keeps only this
// level, so the user is asked first (not in Expert mode); no leaves the
// file alone and asks for a name again.
TEST_F(WadNameTest, APatchWithOtherLevelsIsReplacedOnlyWhenTheUserAgrees)
{
    const Bytes earlier = wadbuilder::ReadFile(WritePatch("EPISODE.WAD", {"E1M1", "E1M2"}));
    OpenPatch("EPISODE.WAD");
    ReadLevelData(Lv(), 1, 2);
    EXPECT_EQ(Ask("key enter\nkey n\nkey esc", 1, 2), "(null)");
    EXPECT_EQ(wadbuilder::ReadFile("EPISODE.WAD"), earlier);
    EXPECT_FALSE(fs::exists("EPISODE.BAK"));
    EXPECT_EQ(Ask("key enter\nkey y", 1, 2), "EPISODE.WAD");
    EXPECT_EQ(wadbuilder::ReadFile("EPISODE.WAD"), earlier);
    EXPECT_FALSE(fs::exists("EPISODE.BAK"));
}

// A patch with two levels: after the first save the other level still
// comes from the backup, which a second save must not replace.
TEST_F(WadNameTest, BackupStillInUseIsKept)
{
    Opt.Expert = 1;
    const Bytes earlier = wadbuilder::ReadFile(WritePatch("MYLEVEL.WAD", {"E1M1", "E1M2"}));
    OpenPatch("MYLEVEL.WAD");
    ReadLevelData(Lv(), 1, 1);
    StartHistory(true);
    char *name = AskName("key enter");
    ASSERT_NE(name, nullptr);
    SaveLevelData(name);
    FreeMemory(name);
    MDirPtr other = FindMasterDir(MasterDir, "E1M2");
    ASSERT_NE(other, nullptr);
    EXPECT_STREQ(other->wadfile->filename, "MYLEVEL.BAK");

    const int beeps = plat::headless::TonesStarted();
    EXPECT_EQ(Ask("key enter\nkey space"), "(null)");
    EXPECT_EQ(plat::headless::TonesStarted() - beeps, 1);
    EXPECT_EQ(wadbuilder::ReadFile("MYLEVEL.BAK"), earlier);
    EXPECT_STREQ(Lv().Marker->wadfile->filename, "MYLEVEL.WAD");
    EXPECT_EQ(ReadThrough(other->next), FreedoomLevels().at("E1M2")[0]);
    // Another name still saves.
    EXPECT_EQ(Ask("type COPY\nkey enter"), "COPY.WAD");
}

// A save over the open patch that fails while writing (the file size
// limit): the user is told, the level stays in memory with its changes, the
// patch and its older backup hold every byte they held, and no half-written
// file is left.
TEST_F(WadNameTest, FailedSaveLeavesTheFilesAsTheyWere)
{
    const Bytes earlier = wadbuilder::ReadFile(WritePatch("MYLEVEL.WAD", {"E1M1"}));
    wadbuilder::WriteFile("MYLEVEL.BAK", wadbuilder::ToBytes("an older backup"));
    OpenPatch("MYLEVEL.WAD");
    ReadLevelData(Lv(), 1, 1);
    StartHistory(true);
    Opt.Expert = 1;
    std::string err;
    // The name's Enter, then a key for the notice.
    ASSERT_TRUE(plat::headless::Feed("key enter\nkey space", &err)) << err;
    EXPECT_EXIT(
        {
            dup2(2, 1);
            char *name = GetWadFileName(1, 1);
            if (!name)
                std::exit(1);
            signal(SIGXFSZ, SIG_IGN);
            rlimit limit;
            limit.rlim_cur = limit.rlim_max = 4096;
            setrlimit(RLIMIT_FSIZE, &limit);
            const Bool saved = SaveLevelData(name);
            std::printf("saved %d, changes %d, script done %d\n", saved, Modified(),
                        plat::headless::ScriptDone() ? 1 : 0);
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "saved 0, changes 1, script done 1");
    EXPECT_EQ(DirectoryNames(), (std::vector<std::string>{"MAIN.WAD", "MYLEVEL.BAK", "MYLEVEL.WAD"}));
    EXPECT_EQ(wadbuilder::ReadFile("MYLEVEL.WAD"), earlier);
    EXPECT_EQ(wadbuilder::ReadFile("MYLEVEL.BAK"), wadbuilder::ToBytes("an older backup"));
}

// A save to a directory that does not exist: refused with a notice, and the
// level stays as it was.
TEST_F(WadNameTest, SaveThatCannotMakeItsFileIsSurvived)
{
    WritePatch("MYLEVEL.WAD", {"E1M1"});
    OpenPatch("MYLEVEL.WAD");
    ReadLevelData(Lv(), 1, 1);
    StartHistory(true);
    Opt.Expert = 1;
    std::string err;
    ASSERT_TRUE(plat::headless::Feed("key space", &err)) << err;
    const int beeps = plat::headless::TonesStarted();
    EXPECT_EQ(SaveLevelData("NO/SUCH/DIR/E1M1.WAD"), 0);
    EXPECT_TRUE(plat::headless::ScriptDone());
    EXPECT_FALSE(scriptRanOut);
    EXPECT_GE(plat::headless::TonesStarted() - beeps, 1);
    EXPECT_EQ(Modified(), 1);
    // The level still comes from the patch.
    MDirPtr m = FindMasterDir(MasterDir, "E1M1");
    ASSERT_NE(m, nullptr);
    EXPECT_STREQ(m->wadfile->filename, "MYLEVEL.WAD");
}

} // namespace
