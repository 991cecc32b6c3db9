// The autosave's recovery files on E1M1 of freedoom1.wad: where they go and
// how they are named, the level written and read back exactly, damaged files
// refused with the level left alone, the loader's checks on a recovery file,
// which file is offered (only one newer than the level's file; the newest of
// those no running session holds), a file another process holds neither
// offered nor removed, and the timed write and removal.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <string>
#include <vector>

#include "core/options.h"
#include "editor/edit/loop.h"
#include "editor/history/undo.h"
#include "editor/session/autosave.h"
#include "editor/session/changes.h"
#include "editor/session/session.h"
#include "props_fixture.h"
#include "support/paths.h"
#include "support/wadbuilder.h"
#include "wad/wads.h"

using namespace propstest;
using edittest::Snapshot;
using edittest::TakeSnapshot;
namespace fs = std::filesystem;

namespace {

class Recovery : public PropsTest {
protected:
    void SetUp() override
    {
        PropsTest::SetUp();
        if (IsSkipped())
            return;
        const char *old = std::getenv("XDG_STATE_HOME");
        oldState = old ? old : "";
        state = dir + "/state";
        setenv("XDG_STATE_HOME", state.c_str(), 1);
        ResetEditState();
        Load(1);
    }
    void TearDown() override
    {
        EndAutosave();
        ResetEditState();
        unsetenv("ZOVEK_AUTOSAVE_MINUTES");
        if (!oldState.empty())
            setenv("XDG_STATE_HOME", oldState.c_str(), 1);
        PropsTest::TearDown();
    }
    static std::string Path()
    {
        std::string error;
        const std::string p = RecoveryFilePath(&error);
        EXPECT_FALSE(p.empty()) << error;
        return p;
    }
    static void Change(bool geometry)
    {
        BeginLevelChange();
        Lv().Things[2].xpos = static_cast<int16_t>(Lv().Things[2].xpos + 24);
        if (geometry)
            Lv().Vertexes[7].y = static_cast<int16_t>(Lv().Vertexes[7].y - 16);
        EndLevelChange();
    }
    // Files in the state directory other than the recovery files.
    std::vector<std::string> Leftovers() const
    {
        std::vector<std::string> out;
        if (fs::exists(state + "/zovek"))
            for (const auto &e : fs::directory_iterator(state + "/zovek"))
                if (e.path().extension() != ".wad" && e.path().extension() != ".lock")
                    out.push_back(e.path().filename().string());
        return out;
    }

    // The recovery file that a session of E1M1 leaves when it ends without
    // removing it (killed): the level as loaded, changed by change, written
    // and let go.
    std::string Leave(const std::function<void()> &change)
    {
        Load(1);
        change();
        std::string error;
        EXPECT_TRUE(WriteRecoveryFile(&error)) << error;
        const std::string path = Path();
        EndAutosave();
        return path;
    }
    // Sets a file's modification time to that of another file plus seconds.
    static void Touch(const std::string &path, const std::string &like, int seconds)
    {
        struct stat st;
        ASSERT_EQ(stat(like.c_str(), &st), 0) << like;
        struct timespec times[2] = {{0, UTIME_OMIT}, st.st_mtim};
        times[1].tv_sec += seconds;
        ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0) << path;
    }
    // The recovery files of the state directory (names only), sorted.
    std::vector<std::string> Files() const
    {
        std::vector<std::string> out;
        if (fs::exists(state + "/zovek"))
            for (const auto &e : fs::directory_iterator(state + "/zovek"))
                if (e.path().extension() == ".wad")
                    out.push_back(e.path().filename().string());
        std::sort(out.begin(), out.end());
        return out;
    }
    // The two lines of a notice as Notify draws them, centred.
    static std::vector<std::string> NoticeLines(const std::string &line1, const std::string &line2)
    {
        const int width = std::max<int>({30, static_cast<int>(line1.size()), static_cast<int>(line2.size())});
        const int x = (Scr.ScrMaxX - 22 - 8 * width) / 2, y = (Scr.ScrMaxY - 53) / 2;
        return {Text(x + 10, y + 8, static_cast<int>(line1.size()), WHITE),
                Text(x + 10, y + 18, static_cast<int>(line2.size()), WHITE)};
    }

    std::string state, oldState;
};

void MoveThing(int16_t by)
{
    Lv().Things[2].xpos = static_cast<int16_t>(Lv().Things[2].xpos + by);
}

TEST_F(Recovery, NamesDifferByLevelMainWadAndPatch)
{
    const std::string e1m1 = Path();
    EXPECT_EQ(e1m1.rfind(state + "/zovek/E1M1-freedoom1-", 0), 0u) << e1m1;
    EXPECT_EQ(e1m1.substr(e1m1.size() - 4), ".wad");
    EXPECT_EQ(Path(), e1m1) << "the same level, the same name";
    Load(2);
    const std::string e1m2 = Path();
    EXPECT_NE(e1m2, e1m1);

    // E1M1 from a patch, and from a copy of the main WAD elsewhere.
    Load(1);
    const std::string patch = Save("MINE");
    const std::string fromPatch = Path();
    EXPECT_EQ(fromPatch.rfind(state + "/zovek/E1M1-MINE-", 0), 0u) << fromPatch;
    fs::copy_file(testpaths::FreedoomWad(), dir + "/freedoom1.wad");
    ForgetSelection(&Ses().Selected);
    Lv().Forget();
    CloseWadFiles();
    static char copy[600];
    std::snprintf(copy, sizeof copy, "%s/freedoom1.wad", dir.c_str());
    char *const mainwad = Opt.MainWad;
    Opt.MainWad = copy;
    ::testing::internal::CaptureStdout();
    OpenMainWad(copy);
    ReadLevelData(Lv(), 1, 1);
    ::testing::internal::GetCapturedStdout();
    const std::string otherMain = Path();
    Opt.MainWad = mainwad;
    EXPECT_NE(otherMain, e1m1);
    EXPECT_NE(otherMain, fromPatch);
    EXPECT_EQ(otherMain.rfind(state + "/zovek/E1M1-freedoom1-", 0), 0u) << otherMain;
}

TEST_F(Recovery, TheLevelIsWrittenAndReadBackExactly)
{
    for (bool geometry : {false, true}) {
        SCOPED_TRACE(geometry);
        Load(1);
        ResetEditState();
        const Snapshot loaded = TakeSnapshot();
        Change(geometry);
        const Snapshot changed = TakeSnapshot();
        std::string error;
        ASSERT_TRUE(WriteRecoveryFile(&error)) << error;
        const std::string path = Path();
        struct stat st;
        ASSERT_EQ(stat(path.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0600u);
        ASSERT_EQ(stat((state + "/zovek").c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0700u);
        EXPECT_EQ(Leftovers(), std::vector<std::string>());
        // A patch WAD of the level with empty BSP lumps.
        const wadbuilder::ParsedWad w = wadbuilder::ReadWad(path);
        ASSERT_TRUE(w.ok);
        ASSERT_EQ(w.entries.size(), 11u);
        EXPECT_EQ(w.entries[0].name, "E1M1");
        EXPECT_EQ(w.entries[5].name, "SEGS");
        EXPECT_TRUE(w.entries[5].data.empty());

        Load(1);
        ASSERT_TRUE(TakeSnapshot() == loaded);
        Bool geo = 5;
        ASSERT_TRUE(ReadRecoveryFile(path.c_str(), &geo, &error)) << error;
        EXPECT_EQ(Differences(changed, TakeSnapshot()), std::vector<std::string>());
        EXPECT_EQ(geo, geometry ? 1 : 0);
    }
}

TEST_F(Recovery, DamagedFilesAreRefusedAndTheLevelStays)
{
    Change(true);
    std::string error;
    ASSERT_TRUE(WriteRecoveryFile(&error)) << error;
    const std::vector<uint8_t> good = wadbuilder::ReadFile(Path());
    ASSERT_GT(good.size(), 200u);
    Load(1);
    const Snapshot loaded = TakeSnapshot();
    auto patched = [&](std::size_t at, uint8_t v) {
        std::vector<uint8_t> b = good;
        b[at] = v;
        return b;
    };
    const uint32_t dirstart = static_cast<uint32_t>(GetLE32(good.data() + 8));
    const struct {
        const char *name;
        std::vector<uint8_t> bytes;
        const char *why;
    } cases[] = {
        {"empty", {}, "not a WAD file"},
        {"truncated", std::vector<uint8_t>(good.begin(), good.begin() + good.size() / 2), "directory is damaged"},
        {"no magic", patched(0, 'X'), "not a WAD file"},
        {"another level", patched(dirstart + 11, '2'), "does not hold this level"},
        // THINGS 1 byte longer: not whole records.
        {"partial record", patched(dirstart + 16 + 4, static_cast<uint8_t>(good[dirstart + 16 + 4] + 1)),
         "lumps are damaged"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir + "/bad.wad";
        wadbuilder::WriteFile(path, c.bytes);
        Bool geo = 0;
        EXPECT_FALSE(ReadRecoveryFile(path.c_str(), &geo, &error));
        EXPECT_NE(error.find(c.why), std::string::npos) << error;
        EXPECT_TRUE(TakeSnapshot() == loaded);
    }
    // A state directory that others may write to is not used.
    fs::permissions(state + "/zovek", fs::perms::others_write, fs::perm_options::add);
    EXPECT_FALSE(WriteRecoveryFile(&error));
    EXPECT_NE(error.find("only you may write to"), std::string::npos) << error;
    fs::permissions(state + "/zovek", fs::perms::others_write, fs::perm_options::remove);
}

// The timer: nothing before the interval, the level after it (not again
// while nothing changes); undone to where it was saved the file goes; a
// save and the clean end remove it.
// A killed edit's recovery that the next edit declines outlives that
// edit's own autosaves and its clean end, and is offered again; taken, it
// goes with the save.
TEST_F(Recovery, ADeclinedRecoveryOutlivesTheNextEditsAutosaves)
{
    setenv("ZOVEK_AUTOSAVE_MINUTES", "0.5", 1);
    Change(true);
    const Snapshot killed = TakeSnapshot();
    std::string error;
    ASSERT_TRUE(WriteRecoveryFile(&error)) << error;

    // Declined; this edit changes the level otherwise and autosaves.
    Load(1);
    const Snapshot saved = TakeSnapshot();
    Bool offered = 1;
    Drive("key n", [&] { offered = OfferRecovery(); });
    EXPECT_EQ(offered, 0);
    StartAutosave();
    BeginLevelChange();
    Lv().Sectors[3].light = 7;
    EndLevelChange();
    plat::Delay(31000);
    AutosaveTick();
    ASSERT_TRUE(fs::exists(Path()));
    EndAutosave();
    EXPECT_FALSE(fs::exists(Path()));

    // Offered again with the killed edit's level, and taken.
    Load(1);
    ASSERT_TRUE(TakeSnapshot() == saved);
    Drive("key y", [&] { offered = OfferRecovery(); });
    EXPECT_EQ(offered, 1);
    EXPECT_EQ(Differences(killed, TakeSnapshot()), std::vector<std::string>());
    StartAutosave();
    BeginLevelChange();
    Save("TAKEN");
    EndLevelChange();
    EndAutosave();
    EXPECT_FALSE(fs::exists(state + "/zovek") && !fs::is_empty(state + "/zovek"));
}

// A recovery file is a level like any other: what the loader refuses is not
// offered.  The user is told the loader's message, the file is kept aside
// under a name never offered again, and the level stays as read from its WAD.
TEST_F(Recovery, ARecoveryFileTheLoaderWouldRefuseIsKeptAsideNotOffered)
{
    const struct {
        const char *name;
        std::function<void()> damage;
        std::function<std::string()> message;
    } cases[] = {
        {"LineDef names a missing Vertex", [] { Lv().LineDefs[0].start = 30000; },
         [] { return "LineDef #0 of level E1M1 names Vertex #30000, but the level has only " +
                     std::to_string(Lv().NumVertexes); }},
        {"SideDef names a missing Sector", [] { Lv().SideDefs[5].sector = Lv().NumSectors; },
         [] { return "SideDef #5 of level E1M1 names Sector #" + std::to_string(Lv().NumSectors) +
                     ", but the level has only " + std::to_string(Lv().NumSectors); }},
        {"LineDef names a missing SideDef", [] { Lv().LineDefs[3].sidedef2 = Lv().NumSideDefs; },
         [] { return "LineDef #3 of level E1M1 names SideDef #" + std::to_string(Lv().NumSideDefs) +
                     ", but the level has only " + std::to_string(Lv().NumSideDefs); }},
        {"no Vertices", [] { Lv().NumVertexes = 0; },
         [] { return "LineDef #0 of level E1M1 names Vertex #" + std::to_string(Lv().LineDefs[0].start) +
                     ", but the level has only 0"; }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(state);
        std::string message;
        const std::string path = Leave([&] {
            c.damage();
            message = c.message();
        });
        Load(1);
        const Snapshot loaded = TakeSnapshot();
        std::string error;
        Bool geo = 0;
        EXPECT_FALSE(ReadRecoveryFile(path.c_str(), &geo, &error));
        EXPECT_EQ(error, message);
        EXPECT_TRUE(TakeSnapshot() == loaded);

        const std::vector<uint8_t> bytes = wadbuilder::ReadFile(path);
        const int beeps = Beeps();
        Bool taken = 1;
        ClearScreen();
        Drive(Keys("{shot:recovery_refused}key enter"), [&] { taken = OfferRecovery(); });
        EXPECT_EQ(taken, 0);
        EXPECT_GT(Beeps(), beeps);
        const std::string line1 = "The recovery file of E1M1 is refused and kept aside:";
        EXPECT_EQ(NoticeLines(line1, message), (std::vector<std::string>{line1, message}));
        EXPECT_TRUE(TakeSnapshot() == loaded);
        EXPECT_EQ(Ses().Edit.Recovered, 0);
        // Kept, byte for byte, and never offered again.
        const std::vector<std::string> files = Files();
        ASSERT_EQ(files.size(), 1u);
        EXPECT_TRUE(std::regex_match(files[0], std::regex("E1M1-freedoom1-[0-9a-f]{16}-refused-\\w{6}\\.wad")))
            << files[0];
        EXPECT_EQ(wadbuilder::ReadFile(state + "/zovek/" + files[0]), bytes);
        Load(1);
        Drive("", [&] { taken = OfferRecovery(); });
        EXPECT_EQ(taken, 0);
        EndAutosave();
    }
}

// A recovery file is offered only when it is newer than the file the level
// comes from: a save since then holds more.
TEST_F(Recovery, OnlyARecoveryNewerThanTheLevelsFileIsOffered)
{
    const std::string path = Leave([] { MoveThing(24); });
    const struct {
        int seconds;  // the recovery's time after the main WAD's
        bool offered;
    } cases[] = {{-3600, false}, {0, false}, {1, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.seconds);
        Touch(path, testpaths::FreedoomWad(), c.seconds);
        Load(1);
        const Snapshot loaded = TakeSnapshot();
        Bool taken = 1;
        // Offered, it is declined (and so kept, under the declined name).
        Drive(c.offered ? "key n" : "", [&] { taken = OfferRecovery(); });
        EXPECT_EQ(taken, 0);
        EXPECT_TRUE(TakeSnapshot() == loaded);
        EXPECT_EQ(fs::exists(path), !c.offered);
        EndAutosave();
    }
}

// Of the recovery declined before and the file of a session that was killed
// since, the newer is offered, whichever it is.
TEST_F(Recovery, TheNewerOfTheDeclinedAndAKilledSessionsFileIsOffered)
{
    for (const bool declinedNewer : {true, false}) {
        SCOPED_TRACE(declinedNewer);
        fs::remove_all(state);
        const std::string first = Leave([] { MoveThing(24); });
        Load(1);
        const int16_t x = Lv().Things[2].xpos;
        Drive("key n", [] { OfferRecovery(); });
        EndAutosave();
        const std::string killed = Leave([] { MoveThing(48); });
        const std::string declined = first.substr(0, first.size() - 4) + "-declined.wad";
        ASSERT_TRUE(fs::exists(declined));
        ASSERT_TRUE(fs::exists(killed));
        ASSERT_NE(killed, declined);
        Touch(declinedNewer ? declined : killed, testpaths::FreedoomWad(), 20);
        Touch(declinedNewer ? killed : declined, testpaths::FreedoomWad(), 10);

        Load(1);
        Bool taken = 0;
        Drive("key y", [&] { taken = OfferRecovery(); });
        ASSERT_EQ(taken, 1);
        EXPECT_EQ(Lv().Things[2].xpos, x + (declinedNewer ? 24 : 48));
        // The one taken goes with the clean end; the other stays.
        StartAutosave();
        EndAutosave();
        EXPECT_EQ(fs::exists(declined), !declinedNewer);
        EXPECT_EQ(fs::exists(killed), declinedNewer);
        ResetEditState();
    }
}

// A recovery file that another process holds (a session that runs) is
// neither offered nor removed; this session writes a file of its own beside
// it; once that process is gone its file is offered.
TEST_F(Recovery, AFileAnotherRunningSessionHoldsIsNeitherOfferedNorRemoved)
{
    setenv("ZOVEK_AUTOSAVE_MINUTES", "0.5", 1);
    EndAutosave();
    // The other session: a child process that writes its level and holds its
    // file until told to end (or until this test ends, however it ends).
    struct OtherSession {
        int toChild[2] = {-1, -1}, fromChild[2] = {-1, -1};
        pid_t pid = -1;
        void End()
        {
            if (pid <= 0)
                return;
            close(toChild[1]);
            waitpid(pid, nullptr, 0);
            close(fromChild[0]);
            pid = -1;
        }
        ~OtherSession() { End(); }
    } other;
    ASSERT_EQ(pipe(other.toChild), 0);
    ASSERT_EQ(pipe(other.fromChild), 0);
    Load(1);
    const int16_t x = Lv().Things[2].xpos;
    other.pid = fork();
    ASSERT_GE(other.pid, 0);
    if (other.pid == 0) {
        close(other.toChild[1]);
        close(other.fromChild[0]);
        MoveThing(24);
        std::string error;
        const char done = WriteRecoveryFile(&error) ? 'w' : 'f';
        (void)!write(other.fromChild[1], &done, 1);
        char c;
        (void)!read(other.toChild[0], &c, 1);  // the end of the pipe: told to end
        _exit(0);
    }
    close(other.toChild[0]);
    close(other.fromChild[1]);
    char done = 0;
    ASSERT_EQ(read(other.fromChild[0], &done, 1), 1);
    ASSERT_EQ(done, 'w');
    const std::vector<std::string> theirs = Files();
    ASSERT_EQ(theirs.size(), 1u);
    const std::vector<uint8_t> bytes = wadbuilder::ReadFile(state + "/zovek/" + theirs[0]);

    Load(1);
    Bool taken = 1;
    Drive("", [&] { taken = OfferRecovery(); });
    EXPECT_EQ(taken, 0);
    StartAutosave();
    BeginLevelChange();
    Lv().Sectors[3].light = 7;
    EndLevelChange();
    plat::Delay(31000);
    AutosaveTick();
    EXPECT_NE(state + "/zovek/" + theirs[0], Path());
    EXPECT_EQ(Files().size(), 2u);
    EndAutosave();
    EXPECT_EQ(Files(), theirs);
    EXPECT_EQ(wadbuilder::ReadFile(state + "/zovek/" + theirs[0]), bytes);

    // The other session ends without removing its file: now it is offered.
    other.End();
    Load(1);
    Drive("key y", [&] { taken = OfferRecovery(); });
    EXPECT_EQ(taken, 1);
    EXPECT_EQ(Lv().Things[2].xpos, x + 24);
    StartAutosave();
    EndAutosave();
    EXPECT_EQ(Files(), std::vector<std::string>());
}

TEST_F(Recovery, TheAutosaveWritesAfterTheIntervalAndCleansUp)
{
    setenv("ZOVEK_AUTOSAVE_MINUTES", "0.5", 1);
    EXPECT_DOUBLE_EQ(AutosaveMinutes(), 0.5);
    StartAutosave();
    const std::string path = Path();
    AutosaveTick();
    EXPECT_FALSE(fs::exists(path)) << "no changes";
    Change(false);
    AutosaveTick();
    EXPECT_FALSE(fs::exists(path)) << "before the interval";
    plat::Delay(31000);
    AutosaveTick();
    ASSERT_TRUE(fs::exists(path));
    const auto written = fs::last_write_time(path);
    plat::Delay(31000);
    AutosaveTick();
    EXPECT_EQ(fs::last_write_time(path), written) << "nothing new to write";

    // Undone to the level as read: the file goes; redone, it comes back.
    HistoryView view;
    ASSERT_TRUE(Ses().history.Undo(Lv(), &view));
    EXPECT_EQ(Modified(), 0);
    AutosaveTick();
    EXPECT_FALSE(fs::exists(path));
    ASSERT_TRUE(Ses().history.Redo(Lv(), &view));
    plat::Delay(31000);
    AutosaveTick();
    EXPECT_TRUE(fs::exists(path));

    // A save removes it, and the next write goes by the saved file's name.
    BeginLevelChange();
    Save("SAVED");
    EndLevelChange();
    EXPECT_FALSE(fs::exists(path));
    Change(false);
    plat::Delay(31000);
    AutosaveTick();
    const std::string saved = Path();
    EXPECT_NE(saved, path);
    EXPECT_TRUE(fs::exists(saved));
    EndAutosave();
    EXPECT_FALSE(fs::exists(saved));
    EXPECT_EQ(Leftovers(), std::vector<std::string>());

    setenv("ZOVEK_AUTOSAVE_MINUTES", "soon", 1);
    EXPECT_DOUBLE_EQ(AutosaveMinutes(), 3.0);
    setenv("ZOVEK_AUTOSAVE_MINUTES", "0", 1);
    EXPECT_DOUBLE_EQ(AutosaveMinutes(), 0.0);
}

} // namespace
