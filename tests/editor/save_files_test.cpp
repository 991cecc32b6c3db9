// What a save does to the user's files: killed at any moment or failing, it
// leaves every file whole; a file another session saved meanwhile is
// replaced only when the user agrees; a file the program never opened
// becomes the backup; a file keeps its own name; paths of this system are
// saved back; and a failed Save As leaves the master directory as it was.

#include <chrono>
#include <random>
#include <thread>

#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "editor/edit/edit_wadname.h"
#include "editor/edit/save_level.h"
#include "editor/input/commands.h"
#include "editor/session/session.h"
#include "editor/view/mapview.h"
#include "gfx/font8x8.h"
#include "gfx/mouse.h"
#include "level/swapmem.h"
#include "support/png_read.h"
#include "support/run.h"
#include "wadname_fixture.h"

namespace {

using namespace wadnametest;

// The regular files of the current directory and their bytes (the main
// WAD, a link, left out).
std::map<std::string, Bytes> Files()
{
    std::map<std::string, Bytes> files;
    for (const auto &e : fs::directory_iterator("."))
        if (e.is_regular_file() && !e.is_symlink())
            files[e.path().filename().string()] = wadbuilder::ReadFile(e.path().string());
    return files;
}

// A temporary file beside MYLEVEL.WAD: its name and six characters.
bool IsTemporaryName(const std::string &name)
{
    return name.size() == std::string("MYLEVEL.WAD.").size() + 6 && name.rfind("MYLEVEL.WAD.", 0) == 0;
}

std::string Shown(const Bytes &b)
{
    if (b.size() >= 4 && std::memcmp(b.data(), "PWAD", 4) == 0)
        return "a PWAD of " + std::to_string(b.size()) + " bytes";
    return "\"" + std::string(b.begin(), b.end()) + "\"";
}

// The text of n character cells at (x, y) of the screen drawn in a logical
// colour; '?' for a cell that is no character.
std::string ScreenText(int x, int y, int n, int color)
{
    const int index = TranslateToDoomColor(color);
    std::string out;
    for (int i = 0; i < n; i++) {
        uint8_t cell[8] = {};
        for (int r = 0; r < 8; r++)
            for (int c = 0; c < 8; c++)
                if (plat::ScreenPixels()[static_cast<std::size_t>(y + r) * plat::ScreenWidth() + x + 8 * i + c] == index)
                    cell[r] |= static_cast<uint8_t>(0x80 >> c);
        char found = '?';
        for (int ch = 0x20; ch < 0x7F && found == '?'; ch++)
            if (std::memcmp(Font8x8[ch], cell, 8) == 0)
                found = static_cast<char>(ch);
        out += found;
    }
    while (!out.empty() && out.back() == ' ')
        out.pop_back();
    return out;
}

// The text of a line of a screenshot drawn in white (every channel above
// 200) from (x, y), n cells.
std::string WhiteTextInShot(const testpng::Image &img, int x, int y, int n)
{
    std::string out;
    for (int i = 0; i < n; i++) {
        uint8_t cell[8] = {};
        for (int r = 0; r < 8; r++)
            for (int c = 0; c < 8; c++) {
                const uint8_t *p = img.At(x + 8 * i + c, y + r);
                if (p[0] > 200 && p[1] > 200 && p[2] > 200)
                    cell[r] |= static_cast<uint8_t>(0x80 >> c);
            }
        char found = '?';
        for (int ch = 0x20; ch < 0x7F && found == '?'; ch++)
            if (std::memcmp(Font8x8[ch], cell, 8) == 0)
                found = static_cast<char>(ch);
        out += found;
    }
    while (!out.empty() && out.back() == ' ')
        out.pop_back();
    return out;
}

std::string ShotDir()
{
    const fs::path d = fs::path(testpaths::ZovekBin()).parent_path() / "screens";
    fs::create_directories(d);
    return d.string();
}

class SaveFilesTest : public WadNameTest {
protected:
    // MYLEVEL.WAD (E1M1 of freedoom1.wad, with a REJECT of its own) opened
    // as a patch afresh, with MYLEVEL.BAK an older backup beside it; E1M1
    // read from it and one Thing moved.
    void StartOver(Bool mapchanges)
    {
        Reset();
        Bytes reject = FreedoomLevels().at("E1M1")[8];
        for (std::size_t i = 0; i < reject.size(); i++)
            reject[i] = static_cast<uint8_t>(i * 7 + 1);
        earlier = wadbuilder::ReadFile(WritePatch("MYLEVEL.WAD", {"E1M1"}, {{8, reject}}));
        wadbuilder::WriteFile("MYLEVEL.BAK", older);
        OpenPatch("MYLEVEL.WAD");
        ReadLevelData(Lv(), 1, 1);
        Lv().Things[0].xpos = static_cast<int16_t>(Lv().Things[0].xpos + 8);
        StartHistory(true, mapchanges);
        Opt.Expert = 1;
    }

    // F2 in Expert mode as the editor does it, the name taken with Enter:
    // 1 when the level was saved.  The script is fed before (a child
    // process runs this on what the parent fed).
    static Bool SaveWithF2()
    {
        char *name = GetWadFileName(1, 1);
        if (!name)
            return 0;
        const Bool saved = SaveLevelData(name);
        FreeMemory(name);
        return saved;
    }
    static void Feed(const std::string &script)
    {
        std::string err;
        ASSERT_TRUE(plat::headless::Feed(script, &err)) << err;
    }

    // Only the main WAD, open and in the directory.
    void Reset()
    {
        Lv().Forget();
        CloseWadFiles();
        Lv().Marker = nullptr;
        for (const auto &e : fs::directory_iterator("."))
            if (e.path().filename() != "MAIN.WAD")
                fs::remove_all(e.path());
        OpenMainWad(mainname);
        Opt.Expert = 1;
    }

    // What is wrong with the files after a save that may have been killed
    // ("" when nothing): MYLEVEL.WAD is the earlier file or the saved one,
    // whole; before the saved file has the name, MYLEVEL.BAK is the older
    // backup; after it, the earlier file is the backup, or still has a
    // temporary name beside the older backup; any other file is a
    // temporary file.  *state names the state found.
    std::string Check(const Bytes &saved, std::string *state)
    {
        std::map<std::string, Bytes> files = Files();
        const Bytes wad = files["MYLEVEL.WAD"], bak = files["MYLEVEL.BAK"];
        files.erase("MYLEVEL.WAD");
        files.erase("MYLEVEL.BAK");
        int earliercopies = 0;
        for (const auto &[name, bytes] : files) {
            if (!IsTemporaryName(name))
                return "a file that is no temporary file: " + name;
            earliercopies += bytes == earlier ? 1 : 0;
        }
        if (!std::filesystem::exists("MYLEVEL.WAD"))
            return "MYLEVEL.WAD is missing";
        if (wad == earlier) {
            *state = "as before";
            return bak == older ? "" : "the older backup changed to " + Shown(bak);
        }
        if (wad != saved)
            return "MYLEVEL.WAD is neither file but " + Shown(wad);
        if (bak == earlier) {
            *state = "saved";
            return files.empty() ? "" : std::to_string(files.size()) + " temporary files left";
        }
        *state = "saved, the earlier file under a temporary name";
        if (bak != older)
            return "MYLEVEL.BAK is " + Shown(bak);
        return earliercopies == 1 ? "" : "the earlier file is nowhere";
    }

    const Bytes older = wadbuilder::ToBytes("an older backup");
    Bytes earlier;
};

// F2 over the open patch killed (SIGKILL: no handler runs) at each of the
// save's stages, with each way of keeping the earlier file: until the saved
// file has the name the user's files are byte for byte as before (a
// temporary file may be left); from then on the earlier file is whole, the
// backup or under a temporary name; the level never exists only in a
// backup.
TEST_F(SaveFilesTest, KilledAtEachStageEveryFileIsWhole)
{
    struct Stage {
        const char *name;
        const char *state;
        std::size_t temporary;  // temporary files left
    } const stages[] = {
        {"lumps", "as before", 1},
        {"written", "as before", 1},
        {"synced", "as before", 1},
        {"replaced", "saved, the earlier file under a temporary name", 1},
        {"kept", "saved", 0},
        {"", "saved", 0},  // not killed
    };
    StartOver(0);
    Feed("key enter");
    EXPECT_EXIT(std::exit(SaveWithF2() ? 0 : 1), ::testing::ExitedWithCode(0), "");
    const Bytes saved = wadbuilder::ReadFile("MYLEVEL.WAD");
    ASSERT_EQ(wadbuilder::ParseWad(saved).entries.size(), 11u);
    for (const char *mode : {"", "no-exchange", "no-exchange,no-link"}) {
        for (const Stage &stage : stages) {
            SCOPED_TRACE(std::string(mode) + " " + stage.name);
            StartOver(0);
            Feed("key enter");
            const std::string test = std::string(mode) + ",kill-at-" + stage.name;
            EXPECT_EXIT(
                {
                    setenv("ZOVEK_TEST_REPLACE", test.c_str(), 1);
                    std::exit(SaveWithF2() ? 0 : 1);
                },
                [&stage](int status) {
                    return *stage.name ? WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL
                                       : WIFEXITED(status) && WEXITSTATUS(status) == 0;
                },
                "");
            std::string state;
            EXPECT_EQ(Check(saved, &state), "");
            EXPECT_EQ(state, stage.state);
            EXPECT_EQ(Files().size(), 2 + stage.temporary);
        }
    }
}

// The same save rebuilding the BSP data (long enough to be caught at any
// point of it), killed at random moments: the files are always whole as
// above.  The moments are spread over the time a complete save takes.
TEST_F(SaveFilesTest, KilledAtRandomMomentsEveryFileIsWhole)
{
    StartOver(1);
    Feed("key enter");
    const auto t0 = std::chrono::steady_clock::now();
    EXPECT_EXIT(std::exit(SaveWithF2() ? 0 : 1), ::testing::ExitedWithCode(0), "");
    const auto took = std::chrono::steady_clock::now() - t0;
    const Bytes saved = wadbuilder::ReadFile("MYLEVEL.WAD");
    ASSERT_EQ(wadbuilder::ParseWad(saved).entries.size(), 11u);

    std::mt19937 random(21);
    std::map<std::string, int> states;
    for (int run = 0; run < 16; run++) {
        StartOver(1);
        Feed("key enter");
        const auto delay = std::chrono::duration_cast<std::chrono::microseconds>(took * (random() % 1000) / 900);
        SCOPED_TRACE("killed after " + std::to_string(delay.count()) + " us");
        std::fflush(nullptr);
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            SaveWithF2();
            _exit(0);
        }
        std::this_thread::sleep_for(delay);
        kill(pid, SIGKILL);
        int status = 0;
        waitpid(pid, &status, 0);
        std::string state;
        EXPECT_EQ(Check(saved, &state), "");
        states[state]++;
    }
    for (const auto &[state, n] : states)
        std::printf("%d runs: %s\n", n, state.c_str());
}

// A file size limit stops the save part-way over the open patch, over a
// file never opened, and into a new file: the files are as they were, and
// no temporary file is left.
TEST_F(SaveFilesTest, FileSizeLimitLeavesTheFilesAsTheyWere)
{
    struct Case {
        const char *what;
        const char *name;  // keys for the file name
        bool other;        // OTHER.WAD exists
    } const cases[] = {
        {"the open patch", "key enter", false},
        {"a file never opened", "type OTHER\nkey enter", true},
        {"a new file", "type OTHER\nkey enter", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        StartOver(1);
        if (c.other)
            wadbuilder::WriteFile("OTHER.WAD", wadbuilder::ToBytes("unrelated"));
        const std::map<std::string, Bytes> before = Files();
        Feed(std::string(c.name) + "\nkey space");  // the name, then a key for the notice
        EXPECT_EXIT(
            {
                dup2(2, 1);
                signal(SIGXFSZ, SIG_IGN);
                rlimit limit;
                limit.rlim_cur = limit.rlim_max = 20000;
                setrlimit(RLIMIT_FSIZE, &limit);
                const Bool saved = SaveWithF2();
                std::printf("saved %d, changes %d\n", saved, Modified());
                std::exit(0);
            },
            ::testing::ExitedWithCode(0), "saved 0, changes 1");
        EXPECT_TRUE(Files() == before);
    }
}

// Another session saved MYLEVEL.WAD after this one opened it (the real
// program, on the same directory): this session's save asks before it
// replaces that file.  No leaves every file byte for byte; yes keeps the
// other session's file as the backup.  In Expert mode the answer is yes.
TEST_F(SaveFilesTest, SecondSessionSavedMeanwhile)
{
    for (Bool expert : {0, 1}) {
        SCOPED_TRACE(expert ? "Expert" : "asked");
        StartOver(0);
        Opt.Expert = expert;
        const Bytes original = wadbuilder::ReadFile("MYLEVEL.WAD");

        // The other session: E1M1 from MYLEVEL.WAD, a Thing inserted, F2,
        // Enter, Esc, and the shell quits.
        wadbuilder::WriteFile("events", wadbuilder::ToBytes("wait 100\nkey t\nmove 300 250\nwait 50\nkey insert\n"
                                                            "wait 50\nkey f2\nkey enter\nwait 100\nkey esc\n"));
        const testrun::Result other = testrun::RunShell(
            "cd " + testrun::Quote(dir) + " && XDG_STATE_HOME=" + testrun::Quote(dir + "/state") +
            " ZOVEK_BACKEND=headless ZOVEK_SCRIPT=events " + testrun::Quote(testpaths::ZovekBin()) +
            " -w MAIN.WAD -file MYLEVEL.WAD -config " +
            testrun::Quote(testpaths::SourceDir() + "/scripts/freedoom1.ini") + " > other.log 2>&1 <<EOF\nedit 1 1\nquit\nEOF");
        ASSERT_EQ(other.status, 0) << testrun::ReadText(dir + "/other.log");
        fs::remove_all("state");
        fs::remove("events");
        fs::remove("other.log");
        const Bytes theirs = wadbuilder::ReadFile("MYLEVEL.WAD");
        ASSERT_NE(theirs, original);
        ASSERT_EQ(wadbuilder::ReadFile("MYLEVEL.BAK"), original);
        const std::map<std::string, Bytes> before = Files();

        if (!expert) {
            // Asked; no, then Esc in the name dialog: nothing changed.
            const std::string shot = ShotDir() + "/save_changed_by_another.png";
            EXPECT_EQ(Ask("key enter\nscreenshot " + shot + "\nkey n\nkey esc"), "(null)");
            EXPECT_TRUE(Files() == before);
            testpng::Image img;
            ASSERT_TRUE(testpng::Read(shot, &img));
            // The question's box, centred for its longest line.
            const std::string line1 = "MYLEVEL.WAD was changed by another program since it was opened.";
            const int x0 = (Scr.ScrMaxX - 22 - 8 * static_cast<int>(line1.size())) / 2, y0 = (Scr.ScrMaxY - 53) / 2;
            EXPECT_EQ(WhiteTextInShot(img, x0 + 10, y0 + 8, static_cast<int>(line1.size())), line1);
            EXPECT_EQ(WhiteTextInShot(img, x0 + 10, y0 + 18, 40), "Replace it (it is kept as the backup)?");
        }
        char *name = AskName(expert ? "key enter" : "key enter\nkey y");
        ASSERT_NE(name, nullptr);
        EXPECT_STREQ(name, "MYLEVEL.WAD");
        EXPECT_EQ(SaveLevelData(name), 1);
        FreeMemory(name);
        EXPECT_EQ(wadbuilder::ReadFile("MYLEVEL.BAK"), theirs);
        const wadbuilder::ParsedWad mine = wadbuilder::ReadWad("MYLEVEL.WAD");
        ASSERT_EQ(mine.entries.size(), 11u);
        // This session's level: its moved Thing, its REJECT from the file it
        // opened.
        EXPECT_EQ(mine.entries[9].data, wadbuilder::ParseWad(original).entries[9].data);
        EXPECT_EQ(GetLE16(mine.entries[1].data.data()), Lv().Things[0].xpos);
        EXPECT_EQ(Files().size(), 2u);
        EXPECT_EQ(std::string(StatusMessage()), "Old MYLEVEL.WAD kept as MYLEVEL.BAK");
    }
}

// What counts as changed by another program: a file saved over it, bytes
// written into it, only its time of change; a file that is as it was
// opened (or read again since) is replaced without a question.
TEST_F(SaveFilesTest, ChangedFilesAreNoticed)
{
    struct Case {
        const char *what;
        void (*change)();
        bool asked;
    } const cases[] = {
        {"as opened", [] {}, false},
        {"another file under the name",
         [] {
             wadbuilder::WriteFile("NEW", wadbuilder::ReadFile("MYLEVEL.WAD"));
             fs::rename("NEW", "MYLEVEL.WAD");
         },
         true},
        {"bytes written into it",
         [] {
             std::FILE *f = std::fopen("MYLEVEL.WAD", "r+b");
             std::fseek(f, 12, SEEK_SET);
             std::fputc(0x55, f);
             std::fclose(f);
         },
         true},
        {"its time of change",
         [] { fs::last_write_time("MYLEVEL.WAD", fs::last_write_time("MYLEVEL.WAD") + std::chrono::seconds(2)); },
         true},
        {"saved over, then read again",
         [] {
             wadbuilder::WriteFile("NEW", wadbuilder::ReadFile("MYLEVEL.WAD"));
             fs::rename("NEW", "MYLEVEL.WAD");
             ::testing::internal::CaptureStdout();
             OpenPatch("MYLEVEL.WAD");
             ::testing::internal::GetCapturedStdout();
         },
         false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        StartOver(0);
        Opt.Expert = 0;
        c.change();
        const std::map<std::string, Bytes> before = Files();
        EXPECT_EQ(Ask(c.asked ? "key enter\nkey n\nkey esc" : "key enter"), c.asked ? "(null)" : "MYLEVEL.WAD");
        EXPECT_TRUE(Files() == before);
    }
}

// A file at the name that the program never opened (E1M1.WAD beside the
// main WAD's E1M1) is not replaced silently: it becomes the backup or the
// next revision, and the status line says so.
TEST_F(SaveFilesTest, AFileNeverOpenedBecomesTheBackup)
{
    for (Bool revisions : {0, 1}) {
        SCOPED_TRACE(revisions ? "revisions" : "backup");
        StartOver(0);
        Prefs.RevisionTrack = revisions;
        Lv().Forget();
        ReadLevelData(Lv(), 1, 2);  // from the main WAD
        StartHistory(true);
        wadbuilder::WriteFile("E1M2.WAD", wadbuilder::ToBytes("a file of the user's"));
        Ses().Edit.episode = 1;
        Ses().Edit.mission = 2;
        std::string err;
        ASSERT_TRUE(plat::headless::Feed("key enter", &err)) << err;
        EXPECT_EQ(SaveCommand(Ses()), 1);
        const char *backup = revisions ? "E1M2.R0" : "E1M2.BAK";
        EXPECT_EQ(wadbuilder::ReadFile(backup), wadbuilder::ToBytes("a file of the user's"));
        EXPECT_EQ(wadbuilder::ReadWad("E1M2.WAD").entries.size(), 11u);
        EXPECT_EQ(std::string(StatusMessage()), std::string("Old E1M2.WAD kept as ") + backup);
        // On the screen, in the status line.
        DrawMap(Ses(), Prefs.EditMode, Prefs.GridScale, 0);
        HideMousePointer();
        EXPECT_EQ(ScreenText(10, Scr.ScrMaxY - 13, 29, YELLOW), std::string("Old E1M2.WAD kept as ") + backup);
        if (!revisions) {
            EXPECT_TRUE(plat::ScreenSavePNG((ShotDir() + "/save_kept_as_backup.png").c_str()));
        }
        ClearStatusMessage();
    }
}

// A file found whatever the case of the name typed keeps its own name: the
// saved file takes it, and the earlier file becomes the backup beside it.
TEST_F(SaveFilesTest, TheFileKeepsItsOwnName)
{
    struct Case {
        const char *ondisk;
        bool open;
        const char *backup;
    } const cases[] = {
        {"mylevel2.wad", false, "mylevel2.BAK"},
        {"mylevel2.wad", true, "mylevel2.BAK"},
        {"MyLevel2.Wad", true, "MyLevel2.BAK"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.ondisk) + (c.open ? " open" : ""));
        Reset();
        const Bytes before = wadbuilder::ReadFile(WritePatch(c.ondisk, {"E1M1"}));
        if (c.open) {
            // As start-up and the shell open it: upper case, the spelling
            // noted.
            NoteTypedName(c.ondisk);
            OpenPatch("MYLEVEL2.WAD");
        }
        ReadLevelData(Lv(), 1, 1);
        StartHistory(true);
        char *name = AskName("type MYLEVEL2\nkey enter");
        ASSERT_NE(name, nullptr);
        EXPECT_STREQ(name, c.ondisk);
        EXPECT_EQ(SaveLevelData(name), 1);
        FreeMemory(name);
        std::vector<std::string> names = {"MAIN.WAD", c.backup, c.ondisk};
        std::sort(names.begin(), names.end());
        EXPECT_EQ(DirectoryNames(), names);
        EXPECT_EQ(wadbuilder::ReadFile(c.backup), before);
        MDirPtr m = FindMasterDir(MasterDir, "E1M1");
        ASSERT_NE(m, nullptr);
        EXPECT_STREQ(m->wadfile->filename, c.ondisk);
    }
}

// Patches opened by a path of this system are saved back: the name
// offered is valid in the dialog, and the file in its directory is
// replaced, its backup beside it.  Relative, absolute, and longer than 79
// characters.
TEST_F(SaveFilesTest, PathsOfThisSystemAreSavedBack)
{
    // An absolute directory whose parts fit the dialog's 8 characters.
    char absolute[] = "/tmp/zvXXXXXX";
    ASSERT_NE(mkdtemp(absolute), nullptr);
    const std::string deep = "levels/episode1/by_me/of_2024/draft/older/than/this/one/and_that/and_more/and_last";
    struct Case {
        std::string typed;  // as given to the program (upper-cased)
        std::string file;   // on disk
    } const cases[] = {
        {"LEVELS/E1.WAD", "levels/e1.wad"},
        {std::string(absolute) + "/E1.WAD", std::string(absolute) + "/E1.WAD"},
        {deep + "/E1.WAD", deep + "/e1.wad"},
    };
    ASSERT_GT(cases[2].file.size(), 79u);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file);
        Reset();
        fs::create_directories(fs::path(c.file).parent_path());
        const Bytes before = wadbuilder::ReadFile(WritePatch(c.file, {"E1M1"}));
        // As start-up and the shell open it: upper case, the spelling noted.
        NoteTypedName(c.file.c_str());
        std::string upper = c.typed;
        for (char &ch : upper)
            ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
        OpenPatch(upper);
        ReadLevelData(Lv(), 1, 1);
        StartHistory(true);
        const int beeps = plat::headless::TonesStarted();
        char *name = AskName("key enter");
        EXPECT_EQ(plat::headless::TonesStarted(), beeps);
        ASSERT_NE(name, nullptr);
        EXPECT_EQ(std::string(name), c.file);
        EXPECT_EQ(SaveLevelData(name), 1);
        FreeMemory(name);
        const std::string backup = c.file.substr(0, c.file.size() - 4) + ".BAK";
        EXPECT_EQ(wadbuilder::ReadFile(backup), before);
        EXPECT_EQ(wadbuilder::ReadWad(c.file).entries.size(), 11u);
        MDirPtr m = FindMasterDir(MasterDir, "E1M1");
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(std::string(m->wadfile->filename), c.file);
    }
    fs::remove_all(absolute);
}

// Save As E1M2 that fails (the file named is read-only): the master
// directory still takes E1M2 from its own lumps, the edit goes on with
// E1M1, and a later edit of E1M2 reads E1M2.
TEST_F(SaveFilesTest, AFailedSaveAsChangesNothing)
{
    StartOver(0);
    Opt.Expert = 1;
    wadbuilder::WriteFile("RO.WAD", wadbuilder::ToBytes("read-only"));
    fs::permissions("RO.WAD", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    Ses().Edit.episode = 1;
    Ses().Edit.mission = 1;
    MDirPtr const e1m1 = Lv().Marker;
    std::vector<std::pair<WadPtr, Bytes>> e1m2;
    MDirPtr m = FindMasterDir(MasterDir, "E1M2");
    ASSERT_NE(m, nullptr);
    for (int k = 0; k <= 10; k++, m = m->next)
        e1m2.emplace_back(m->wadfile, wadbuilder::ToBytes(std::string(reinterpret_cast<const char *>(&m->dir), 16)));

    std::string err;
    ASSERT_TRUE(plat::headless::Feed("type E1M2\nkey enter\ntype RO\nkey enter\nkey space", &err)) << err;
    const int beeps = plat::headless::TonesStarted();
    SaveAsCommand(Ses());
    EXPECT_TRUE(plat::headless::ScriptDone());
    EXPECT_FALSE(scriptRanOut);
    EXPECT_GE(plat::headless::TonesStarted() - beeps, 1);
    EXPECT_EQ(wadbuilder::ReadFile("RO.WAD"), wadbuilder::ToBytes("read-only"));
    EXPECT_EQ(Lv().Marker, e1m1);
    EXPECT_EQ(Ses().Edit.episode, 1);
    EXPECT_EQ(Ses().Edit.mission, 1);
    EXPECT_EQ(Modified(), 1);
    m = FindMasterDir(MasterDir, "E1M2");
    for (int k = 0; k <= 10; k++, m = m->next) {
        EXPECT_EQ(m->wadfile, e1m2[static_cast<std::size_t>(k)].first) << k;
        EXPECT_EQ(wadbuilder::ToBytes(std::string(reinterpret_cast<const char *>(&m->dir), 16)),
                  e1m2[static_cast<std::size_t>(k)].second)
            << k;
    }
    Lv().Forget();
    ReadLevelData(Lv(), 1, 2);
    EXPECT_EQ(Bytes(reinterpret_cast<const uint8_t *>(Lv().Things.data()),
                    reinterpret_cast<const uint8_t *>(Lv().Things.data()) + Lv().NumThings * sizeof(Thing)),
              FreedoomLevels().at("E1M2")[0]);

    // Saved as E1M2 into a file that can be written, it is E1M2 there.
    Lv().Forget();
    ReadLevelData(Lv(), 1, 1);
    StartHistory(true);
    ASSERT_TRUE(plat::headless::Feed("type E1M2\nkey enter\ntype SAVEDAS\nkey enter", &err)) << err;
    SaveAsCommand(Ses());
    EXPECT_EQ(wadbuilder::ReadWad("SAVEDAS.WAD").entries.at(0).name, "E1M2");
    EXPECT_EQ(Ses().Edit.mission, 2);
}

} // namespace
