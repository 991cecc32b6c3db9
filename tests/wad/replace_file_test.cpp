// A replacement file that keeps the earlier file as its backup: the
// rotation with each way of giving the earlier file a second name, the WAD
// records that read it, a backup name that cannot take it, and a write that
// fails only when its data is flushed.
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>

#include "wad/wad_fixture.h"

using wadbuilder::Bytes;
using wadbuilder::WadBuilder;

namespace {

class ReplaceTest : public WadFixture {
protected:
    void TearDown() override
    {
        unsetenv("ZOVEK_TEST_REPLACE");
        WadFixture::TearDown();
    }

    std::vector<std::string> Files() const
    {
        std::vector<std::string> names;
        for (const auto &e : std::filesystem::directory_iterator(dir))
            names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    std::string Text(const std::string &base) const
    {
        const Bytes b = wadbuilder::ReadFile(Path(base));
        return std::string(b.begin(), b.end());
    }
    // Writes text as the replacement of base; the result of the commit.
    static Bool Replace(const std::string &path, const std::string &text, const char *backup, std::string *keptas,
                        std::string *error)
    {
        std::FILE *f = CreateReplacementFile(path.c_str(), error);
        if (!f)
            return 0;
        std::fwrite(text.data(), 1, text.size(), f);
        return CommitReplacementFile(f, path.c_str(), error, backup, keptas);
    }
    // The base name of the file that supplies the master entry name.
    static std::string FileOf(const char *name)
    {
        MDirPtr m = FindMasterDir(MasterDir, name);
        return m ? std::filesystem::path(m->wadfile->filename).filename().string() : "<missing>";
    }
    // The main WAD, and P.WAD opened as a patch (a level and a lump A).
    void OpenPatch()
    {
        auto o = capture::Run([&] {
            OpenMainWad(Name(WadBuilder("IWAD").Level("E1M1").Write(Path("MAIN.WAD"))));
            OpenPatchWad(Name(WadBuilder("PWAD").Add("A", "patch's A").Level("E1M1").Write(Path("P.WAD"))));
        });
        ASSERT_FALSE(o.fatal()) << o.out;
    }
};

// With each way of giving the earlier file its second name (two names
// swapped at once, a hard link, a copy): the new file has the name, the
// earlier one the backup name (replacing the older backup), nothing else is
// left, and the WAD record that read the earlier file now bears the backup
// name and still reads it.
TEST_F(ReplaceTest, TheEarlierFileBecomesTheBackup)
{
    for (const char *mode : {"", "no-exchange", "no-exchange,no-link"}) {
        SCOPED_TRACE(mode);
        CloseWadFiles();
        std::filesystem::remove_all(dir);
        std::filesystem::create_directory(dir);
        OpenPatch();
        const Bytes earlier = wadbuilder::ReadFile(Path("P.WAD"));
        wadbuilder::WriteFile(Path("P.BAK"), wadbuilder::ToBytes("older"));
        chmod(Path("P.WAD").c_str(), 0640);
        setenv("ZOVEK_TEST_REPLACE", mode, 1);
        std::string keptas, error;
        ASSERT_EQ(Replace(Path("P.WAD"), "new", Path("P.BAK").c_str(), &keptas, &error), 1) << error;
        EXPECT_EQ(error, "");
        EXPECT_EQ(keptas, Path("P.BAK"));
        EXPECT_EQ(Text("P.WAD"), "new");
        EXPECT_EQ(wadbuilder::ReadFile(Path("P.BAK")), earlier);
        EXPECT_EQ(Files(), (std::vector<std::string>{"MAIN.WAD", "P.BAK", "P.WAD"}));
        struct stat st;
        ASSERT_EQ(stat(Path("P.BAK").c_str(), &st), 0);
        EXPECT_EQ(st.st_nlink, 1u);
        EXPECT_EQ(st.st_mode & 07777, 0640u);  // the earlier file as it was
        ASSERT_EQ(stat(Path("P.WAD").c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, 0640u);  // the new file with its permissions
        EXPECT_EQ(FileOf("A"), "P.BAK");
        EXPECT_EQ(FileOf("E1M1"), "P.BAK");
        EXPECT_EQ(EntryData("A"), "patch's A");
        EXPECT_EQ(EntryData("THINGS"), "E1M1:THINGS");
    }
}

// Without an earlier file nothing is kept; a directory under the backup
// name is refused before anything moves; a backup name that cannot be made
// once the new file has the name leaves the earlier file whole under its
// temporary name, and says so.
TEST_F(ReplaceTest, BackupNamesThatCannotTakeTheFile)
{
    std::string keptas = "x", error;
    ASSERT_EQ(Replace(Path("P.WAD"), "new", Path("P.BAK").c_str(), &keptas, &error), 1) << error;
    EXPECT_EQ(keptas, "");
    EXPECT_EQ(Files(), (std::vector<std::string>{"P.WAD"}));

    std::filesystem::create_directory(Path("P.BAK"));
    EXPECT_EQ(Replace(Path("P.WAD"), "newer", Path("P.BAK").c_str(), &keptas, &error), 0);
    EXPECT_EQ(error, "could not rename \"" + Path("P.WAD") + "\" to \"" + Path("P.BAK") + "\" (it is a directory)");
    EXPECT_EQ(Text("P.WAD"), "new");
    EXPECT_EQ(Files(), (std::vector<std::string>{"P.BAK", "P.WAD"}));

    const std::string nowhere = Path("NO/P.BAK");
    ASSERT_EQ(Replace(Path("P.WAD"), "newest", nowhere.c_str(), &keptas, &error), 1);
    EXPECT_EQ(Text("P.WAD"), "newest");
    ASSERT_EQ(keptas.rfind(Path("P.WAD."), 0), 0u) << keptas;
    EXPECT_EQ(keptas.size(), Path("P.WAD.").size() + 6);
    EXPECT_EQ(wadbuilder::ReadFile(keptas), wadbuilder::ToBytes("new"));
    EXPECT_EQ(error, "could not rename \"" + keptas + "\" to \"" + nowhere + "\" (No such file or directory)");
    EXPECT_EQ(Files().size(), 3u);
}

// Another program saved over P.WAD after it was opened: the file it saved
// becomes the backup, and the record of the file opened earlier, whose file
// no longer has the name, is renamed, so that opening P.WAD again gives a
// record of its own while the entries still taken from the old one read
// the right data.
TEST_F(ReplaceTest, ARecordWhoseFileWasSavedOverIsRenamed)
{
    OpenPatch();
    WadBuilder("PWAD").Level("E1M1").Write(Path("OTHER"));
    const Bytes theirs = wadbuilder::ReadFile(Path("OTHER"));
    std::filesystem::rename(Path("OTHER"), Path("P.WAD"));
    std::string keptas, error;
    ASSERT_EQ(Replace(Path("P.WAD"), "", Path("P.BAK").c_str(), &keptas, &error), 1) << error;
    EXPECT_EQ(wadbuilder::ReadFile(Path("P.BAK")), theirs);
    EXPECT_EQ(FileOf("A"), "P.WAD (replaced)");
    WadBuilder("PWAD").Level("E1M1").Write(Path("P.WAD"));
    auto o = capture::Run([&] { OpenPatchWad(Name(Path("P.WAD"))); });
    ASSERT_FALSE(o.fatal()) << o.out;
    EXPECT_EQ(FileOf("A"), "P.WAD (replaced)");
    EXPECT_EQ(FileOf("E1M1"), "P.WAD");
    EXPECT_EQ(EntryData("A"), "patch's A");
}

// A write whose data fails only when it is flushed (the file size limit,
// the data still in the stream's buffer when it is committed) removes its
// temporary file: the earlier file and its backup are all that is there.
TEST_F(ReplaceTest, AFlushThatFailsRemovesTheTemporaryFile)
{
    for (bool backup : {false, true}) {
        SCOPED_TRACE(backup ? "keeping a backup" : "without a backup");
        wadbuilder::WriteFile(Path("P.WAD"), wadbuilder::ToBytes("earlier"));
        wadbuilder::WriteFile(Path("P.BAK"), wadbuilder::ToBytes("older"));
        const std::string path = Path("P.WAD"), bak = Path("P.BAK");
        EXPECT_EXIT(
            {
                signal(SIGXFSZ, SIG_IGN);
                std::string error;
                std::FILE *f = CreateReplacementFile(path.c_str(), &error);
                if (!f)
                    _exit(2);
                const std::string data(1000, 'n');
                rlimit limit;
                limit.rlim_cur = limit.rlim_max = 100;
                setrlimit(RLIMIT_FSIZE, &limit);
                if (std::fwrite(data.data(), 1, data.size(), f) != data.size())
                    _exit(3);  // not buffered: the test would not test the flush
                const Bool ok = CommitReplacementFile(f, path.c_str(), &error, backup ? bak.c_str() : nullptr);
                std::fprintf(stderr, "%d %s\n", ok, error.c_str());
                _exit(0);  // no clean-up at exit: what is left is what the commit left
            },
            ::testing::ExitedWithCode(0), "0 error writing to file");
        EXPECT_EQ(Files(), (std::vector<std::string>{"P.BAK", "P.WAD"}));
        EXPECT_EQ(Text("P.WAD"), "earlier");
        EXPECT_EQ(Text("P.BAK"), "older");
    }
}

} // namespace
