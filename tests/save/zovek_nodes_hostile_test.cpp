// zovek-nodes on hostile input and output paths: which files it writes and
// how, which it refuses, and that it leaves no temporary file, no beep and no
// level built from another level's lumps behind.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "support/level_wads.h"
#include "support/paths.h"
#include "support/run.h"
#include "support/wadbuilder.h"

using leveltest::AddLevel;
using leveltest::LevelLumps;
using wadbuilder::WadBuilder;
namespace fs = std::filesystem;

namespace {

using testrun::Quote;
using testrun::Result;
using testrun::RunShell;

// A square room of one Sector; with sidedef1 false its LineDefs have no
// SideDef at all.
LevelLumps Room(int16_t x, int16_t y, int16_t size, bool sidedef1 = true)
{
    LevelLumps l;
    l.vertexes = {{x, y}, {x, static_cast<int16_t>(y + size)}, {static_cast<int16_t>(x + size), static_cast<int16_t>(y + size)},
                  {static_cast<int16_t>(x + size), y}};
    for (int16_t i = 0; i < 4; i++)
        l.linedefs.push_back({i, static_cast<int16_t>((i + 1) % 4), 1, 0, 0, static_cast<int16_t>(sidedef1 ? i : -1), -1});
    for (int i = 0; i < 4; i++)
        l.sidedefs.push_back(leveltest::MakeSideDef(0));
    l.sectors = {leveltest::MakeSector(0)};
    return l;
}

// Two rooms side by side, joined by a two-sided LineDef: a level with nodes.
LevelLumps TwoRooms()
{
    LevelLumps l;
    l.vertexes = {{0, 0}, {0, 128}, {128, 128}, {128, 0}, {256, 128}, {256, 0}};
    l.linedefs = {{0, 1, 1, 0, 0, 0, -1}, {1, 2, 1, 0, 0, 1, -1}, {2, 3, 4, 0, 0, 2, 3}, {3, 0, 1, 0, 0, 4, -1},
                  {2, 4, 1, 0, 0, 5, -1}, {4, 5, 1, 0, 0, 6, -1}, {5, 3, 1, 0, 0, 7, -1}};
    for (int16_t s : {0, 0, 0, 1, 0, 1, 1, 1})
        l.sidedefs.push_back(leveltest::MakeSideDef(s));
    l.sectors = {leveltest::MakeSector(0), leveltest::MakeSector(8)};
    return l;
}

std::string Text(const wadbuilder::Bytes &b)
{
    return std::string(b.begin(), b.end());
}

std::vector<std::string> Names(const wadbuilder::ParsedWad &w)
{
    std::vector<std::string> out;
    for (const auto &e : w.entries)
        out.push_back(e.name);
    return out;
}

class ZovekNodesHostile : public ::testing::Test {
protected:
    void SetUp() override
    {
        bin = testpaths::ZovekNodesBin();
        if (bin.empty())
            GTEST_SKIP() << "zovek-nodes not built";
        dir = testpaths::MakeTempDir();
    }
    void TearDown() override
    {
        if (!dir.empty())
            fs::remove_all(dir);
    }
    std::string P(const std::string &base) const { return dir + "/" + base; }
    // A main WAD with one level of two rooms and a lump that tells it apart.
    std::string MainWad(const std::string &base, const std::string &tag = "MAIN")
    {
        WadBuilder w("IWAD");
        w.Add(tag, tag);
        AddLevel(w, "E1M1", TwoRooms());
        return w.Write(P(base));
    }
    Result Nodes(const std::string &args, const std::string &env = "")
    {
        return RunShell("cd " + Quote(dir) + " && " + env + " timeout 120 " + Quote(bin) + " " + args);
    }
    // The base names in the test directory (or a directory below it).
    std::vector<std::string> Files(const std::string &sub = "") const
    {
        std::vector<std::string> out;
        for (const auto &e : fs::directory_iterator(sub.empty() ? dir : P(sub)))
            out.push_back(e.path().filename().string());
        std::sort(out.begin(), out.end());
        return out;
    }
    std::string bin, dir;
};

// What the output may be: a regular file is replaced, through a symbolic
// link its target; a FIFO or a device is written directly; a read-only
// file, one with other hard links, a directory and a link to nothing are
// refused and left as they were.
TEST_F(ZovekNodesHostile, OutputOfEveryKind)
{
    MainWad("IN.WAD");
    fs::create_directory(P("real"));
    fs::create_directory(P("tmp"));
    const std::string env = "TMPDIR=" + Quote(P("tmp"));

    // A symbolic link: the file it leads to is replaced, the link stays.
    wadbuilder::WriteFile(P("real/OUT.WAD"), wadbuilder::ToBytes("earlier"));
    fs::create_symlink("real/OUT.WAD", P("link.wad"));
    Result r = Nodes("IN.WAD -o link.wad", env);
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_TRUE(fs::is_symlink(P("link.wad")));
    EXPECT_EQ(Names(wadbuilder::ReadWad(P("real/OUT.WAD"))).at(1), "E1M1");
    EXPECT_EQ(Files("real"), std::vector<std::string>{"OUT.WAD"});

    // A FIFO: written directly, what the reader gets is the whole WAD.
    ASSERT_EQ(mkfifo(P("pipe").c_str(), 0644), 0);
    std::thread reader([&] {
        std::FILE *f = std::fopen(P("pipe").c_str(), "rb");
        std::FILE *copy = std::fopen(P("copy.wad").c_str(), "wb");
        char buf[4096];
        size_t n;
        while (f && copy && (n = std::fread(buf, 1, sizeof buf, f)) > 0)
            std::fwrite(buf, 1, n, copy);
        if (f)
            std::fclose(f);
        if (copy)
            std::fclose(copy);
    });
    r = Nodes("IN.WAD -o pipe", env);
    // Should the program have failed before it opened the FIFO, the reader
    // gets an end of file instead of waiting for ever.
    const int release = open(P("pipe").c_str(), O_WRONLY | O_NONBLOCK);
    if (release >= 0)
        close(release);
    reader.join();
    EXPECT_EQ(r.status, 0) << r.out;
    struct stat st;
    ASSERT_EQ(lstat(P("pipe").c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
    EXPECT_EQ(wadbuilder::ReadFile(P("copy.wad")), wadbuilder::ReadFile(P("real/OUT.WAD")));

    // A character device: written, and still the device.  (A null device of
    // our own where we may make one, else the system's, which only root
    // could have replaced.)
    std::string device = P("null");
    if (mknod(device.c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0)
        device = "/dev/null";
    ASSERT_EQ(stat(device.c_str(), &st), 0);
    const dev_t rdev = st.st_rdev;
    r = Nodes("IN.WAD -o " + Quote(device), env);
    EXPECT_EQ(r.status, 0) << r.out;
    ASSERT_EQ(lstat(device.c_str(), &st), 0);
    EXPECT_TRUE(S_ISCHR(st.st_mode));
    EXPECT_EQ(st.st_rdev, rdev);
    EXPECT_TRUE(Files("tmp").empty());

    // Refused, and left as they were.
    wadbuilder::WriteFile(P("ro.wad"), wadbuilder::ToBytes("read-only"));
    chmod(P("ro.wad").c_str(), 0444);
    wadbuilder::WriteFile(P("a.wad"), wadbuilder::ToBytes("linked"));
    fs::create_hard_link(P("a.wad"), P("b.wad"));
    fs::create_symlink("nowhere.wad", P("dangling.wad"));
    fs::create_directory(P("adir"));
    const struct {
        const char *out;
        const char *why;
    } refused[] = {
        {"ro.wad", "(it is read-only)"},
        {"b.wad", "(it has other hard links, which would keep the old data)"},
        {"dangling.wad", "(it is a symbolic link that leads to no file)"},
        {"adir", "(it is a directory)"},
    };
    const std::vector<std::string> before = Files();
    for (const auto &c : refused) {
        r = Nodes(std::string("IN.WAD -o ") + c.out, env);
        EXPECT_EQ(r.status, 5) << c.out << "\n" << r.out;
        EXPECT_NE(r.out.find(std::string("Unable to open file \"") + c.out + "\" " + c.why), std::string::npos)
            << r.out;
    }
    EXPECT_EQ(Files(), before);
    EXPECT_EQ(Text(wadbuilder::ReadFile(P("ro.wad"))), "read-only");
    EXPECT_EQ(Text(wadbuilder::ReadFile(P("a.wad"))), "linked");
    EXPECT_EQ(fs::hard_link_count(P("b.wad")), 2u);
    EXPECT_TRUE(fs::is_symlink(P("dangling.wad")));
    EXPECT_TRUE(fs::is_empty(P("adir")));

    // The usage says so.
    r = Nodes("--help");
    EXPECT_NE(r.out.find("A FIFO or\na character device (such as /dev/null) is written directly"), std::string::npos)
        << r.out;
}

// A patch may be rebuilt in place, but its output never takes the main
// WAD's place, by its name or by another.
TEST_F(ZovekNodesHostile, MainWadIsNeverTheOutput)
{
    const wadbuilder::Bytes main = wadbuilder::ReadFile(MainWad("MAIN.WAD"));
    WadBuilder p("PWAD");
    AddLevel(p, "E1M1", TwoRooms());
    p.Write(P("P.WAD"));
    fs::create_symlink("MAIN.WAD", P("alias.wad"));
    for (const char *out : {"MAIN.WAD", "./MAIN.WAD", "alias.wad"}) {
        Result r = Nodes(std::string("P.WAD --iwad MAIN.WAD -o ") + out);
        EXPECT_EQ(r.status, 2) << out << "\n" << r.out;
        EXPECT_NE(r.out.find("is the main WAD; write the patch to another file"), std::string::npos) << r.out;
        EXPECT_EQ(wadbuilder::ReadFile(P("MAIN.WAD")), main);
    }
    Result r = Nodes("P.WAD --iwad MAIN.WAD -o P.WAD");
    EXPECT_EQ(r.status, 0) << r.out;
    const wadbuilder::ParsedWad rebuilt = wadbuilder::ReadWad(P("P.WAD"));
    ASSERT_TRUE(rebuilt.ok);
    EXPECT_GT(rebuilt.entries.at(7).size, 0);  // NODES
    EXPECT_EQ(wadbuilder::ReadFile(P("MAIN.WAD")), main);
}

// With mine.wad and MINE.WAD side by side, a name typed exactly is that
// file; any-case matching is only the fall-back.
TEST_F(ZovekNodesHostile, ExactNamesComeFirst)
{
    MainWad("mine.wad", "LOWER");
    MainWad("MINE.WAD", "UPPER");
    const wadbuilder::Bytes upper = wadbuilder::ReadFile(P("MINE.WAD"));
    Result r = Nodes("mine.wad -o mine.wad");
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(Names(wadbuilder::ReadWad(P("mine.wad"))).at(0), "LOWER");
    EXPECT_EQ(wadbuilder::ReadFile(P("MINE.WAD")), upper);

    // Patches the same way, and a name in another case still finds its file.
    MainWad("MAIN.WAD");
    WadBuilder lower("PWAD"), upperp("PWAD");
    AddLevel(lower.Add("LOWER", "l"), "E1M1", TwoRooms()).Write(P("p.wad"));
    AddLevel(upperp.Add("UPPER", "u"), "E1M1", TwoRooms()).Write(P("P.WAD"));
    WadBuilder other("PWAD");
    AddLevel(other.Add("OTHER", "o"), "E1M1", TwoRooms()).Write(P("other.wad"));
    const struct {
        const char *in;
        const char *first;
    } cases[] = {{"p.wad", "LOWER"}, {"P.WAD", "UPPER"}, {"OTHER.wad", "OTHER"}};
    for (const auto &c : cases) {
        r = Nodes(std::string("--iwad MAIN.WAD ") + c.in + " -o OUT.WAD");
        EXPECT_EQ(r.status, 0) << c.in << "\n" << r.out;
        EXPECT_EQ(Names(wadbuilder::ReadWad(P("OUT.WAD"))).at(0), c.first) << c.in;
    }
}

// Stopped by a signal or a file size limit, zovek-nodes leaves no
// temporary file behind, and an earlier output as it was.
TEST_F(ZovekNodesHostile, InterruptedRunsLeaveNoTemporaryFile)
{
    MainWad("IN.WAD");
    fs::create_directory(P("tmp"));
    ASSERT_EQ(mkfifo(P("pipe").c_str(), 0644), 0);
    // Written to a FIFO that nobody reads, the complete data waits in a
    // temporary file while the program waits for a reader: a signal then
    // finds the temporary file there, whenever it comes.
    for (int sig : {SIGTERM, SIGINT, SIGHUP}) {
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            if (chdir(dir.c_str()) != 0)
                _exit(126);
            setenv("TMPDIR", P("tmp").c_str(), 1);
            const int null = open("/dev/null", O_WRONLY);
            dup2(null, 1);
            dup2(null, 2);
            execl(bin.c_str(), bin.c_str(), "IN.WAD", "-o", "pipe", static_cast<char *>(nullptr));
            _exit(127);
        }
        for (int i = 0; i < 2000 && Files("tmp").empty(); i++)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        EXPECT_EQ(Files("tmp").size(), 1u) << strsignal(sig);
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        kill(pid, sig);
        int status = 0;
        waitpid(pid, &status, 0);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == sig) << strsignal(sig) << " " << status;
        EXPECT_TRUE(Files("tmp").empty()) << strsignal(sig);
    }

    // A file size limit: the write fails and says so; the earlier output and
    // nothing else is in the directory.
    WadBuilder big("IWAD");
    big.Add("BIG", std::string(200000, 'b'));
    AddLevel(big, "E1M1", TwoRooms()).Write(P("BIG.WAD"));
    wadbuilder::WriteFile(P("OUT.WAD"), wadbuilder::ToBytes("earlier"));
    const std::vector<std::string> before = Files();
    Result r = RunShell("cd " + Quote(dir) + " && ulimit -f 100 && " + Quote(bin) + " BIG.WAD -o OUT.WAD");
    EXPECT_EQ(r.status, 5) << r.out;
    EXPECT_NE(r.out.find("Program Error: *** error writing to file ***"), std::string::npos) << r.out;
    EXPECT_EQ(Text(wadbuilder::ReadFile(P("OUT.WAD"))), "earlier");
    EXPECT_EQ(Files(), before);
}

// An output past the 2 GB that a WAD's offsets address is refused before
// anything is written (here: two entries of 1.1 GB in a sparse file).
TEST_F(ZovekNodesHostile, OutputPastTwoGigabytesIsRefused)
{
    WadBuilder w("IWAD");
    w.Add("A", "").Add("B", "").DirectoryFirst();
    const int32_t big = 1100000000;
    w.EntryStart(0, 44).EntrySize(0, big).EntryStart(1, 44 + big).EntrySize(1, big);
    w.Write(P("HUGE.WAD"));
    ASSERT_EQ(truncate(P("HUGE.WAD").c_str(), 44 + 2 * static_cast<off_t>(big)), 0);
    Result r = Nodes("HUGE.WAD -o OUT.WAD");
    EXPECT_EQ(r.status, 5) << r.out;
    EXPECT_NE(r.out.find("\"OUT.WAD\" would pass the 2 GB limit of a WAD file"), std::string::npos) << r.out;
    EXPECT_EQ(Files(), std::vector<std::string>{"HUGE.WAD"});
}

// An input that is not a regular file is refused at once (a FIFO would
// block the program).
TEST_F(ZovekNodesHostile, InputThatIsNoRegularFileIsRefused)
{
    ASSERT_EQ(mkfifo(P("pipe.wad").c_str(), 0644), 0);
    fs::create_directory(P("adir.wad"));
    for (const char *in : {"pipe.wad", "adir.wad"}) {
        Result r = Nodes(std::string(in) + " -o OUT.WAD");
        EXPECT_EQ(r.status, 5) << in << "\n" << r.out;
        EXPECT_NE(r.out.find(std::string("zovek-nodes: \"") + in + "\" is not a regular file"), std::string::npos)
            << r.out;
    }
}

// Two levels of one name: each is rebuilt from its own lumps, in a main WAD
// (where the master directory takes the first) and in a patch (where it
// takes the last).
TEST_F(ZovekNodesHostile, EachLevelIsRebuiltFromItsOwnLumps)
{
    const LevelLumps first = Room(0, 0, 256), second = TwoRooms();
    WadBuilder main("IWAD");
    AddLevel(AddLevel(main, "E1M1", first), "E1M1", second).Write(P("TWICE.WAD"));
    WadBuilder patch("PWAD");
    AddLevel(AddLevel(patch, "E1M1", first), "E1M1", second).Write(P("TWICE_P.WAD"));
    MainWad("MAIN.WAD");
    for (const char *args : {"TWICE.WAD -o OUT.WAD", "--iwad MAIN.WAD TWICE_P.WAD -o OUT.WAD"}) {
        Result r = Nodes(args);
        ASSERT_EQ(r.status, 0) << args << "\n" << r.out;
        EXPECT_NE(r.out.find("E1M1: 4 linedefs"), std::string::npos) << r.out;
        EXPECT_NE(r.out.find("E1M1: 7 linedefs"), std::string::npos) << r.out;
        const wadbuilder::ParsedWad w = wadbuilder::ReadWad(P("OUT.WAD"));
        ASSERT_EQ(w.entries.size(), 22u) << args;
        EXPECT_EQ(Text(w.entries[2].data), leveltest::Bytes(first.linedefs)) << args;
        EXPECT_EQ(Text(w.entries[13].data), leveltest::Bytes(second.linedefs)) << args;
        EXPECT_EQ(Text(w.entries[14].data), leveltest::Bytes(second.sidedefs)) << args;
        EXPECT_EQ(w.entries[7].size, 0) << args;  // one room: no node
        EXPECT_GT(w.entries[18].size, 0) << args;
    }
}

// Levels the game cannot load are not "rebuilt": a plain message, a
// non-zero exit and nothing written.
TEST_F(ZovekNodesHostile, LevelsTheGameCannotLoadAreRefused)
{
    LevelLumps none = Room(0, 0, 128);
    none.linedefs.clear();
    LevelLumps nosides = Room(0, 0, 128, false);
    LevelLumps secondonly = Room(0, 0, 128);
    for (LineDef &ld : secondonly.linedefs)
        std::swap(ld.sidedef1, ld.sidedef2);
    const struct {
        const char *what;
        LevelLumps level;
        std::string linedefs;  // the LINEDEFS lump when not the level's own
        const char *says;
    } cases[] = {
        {"no LineDefs", none, "", "E1M1: error: It has no LineDefs; the game cannot load it."},
        {"LINEDEFS shorter than one record", none, std::string(6, '\1'),
         "E1M1: error: It has no LineDefs (its LINEDEFS lump of 6 bytes is shorter than one 14-byte record); the "
         "game cannot load it."},
        {"no SideDefs", nosides, "", "E1M1: error: None of its 4 LineDefs has a first SideDef; the game cannot load it."},
        {"second SideDefs only", secondonly, "", "None of its 4 LineDefs has a first SideDef"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        WadBuilder w("IWAD");
        w.Marker("E1M1").Add("THINGS", "");
        w.Add("LINEDEFS", c.linedefs.empty() ? leveltest::Bytes(c.level.linedefs) : c.linedefs);
        w.Add("SIDEDEFS", leveltest::Bytes(c.level.sidedefs)).Add("VERTEXES", leveltest::Bytes(c.level.vertexes));
        w.Marker("SEGS").Marker("SSECTORS").Marker("NODES").Add("SECTORS", leveltest::Bytes(c.level.sectors));
        w.Marker("REJECT").Marker("BLOCKMAP");
        AddLevel(w, "E1M2", TwoRooms()).Write(P("IN.WAD"));
        Result r = Nodes("IN.WAD -o OUT.WAD");
        EXPECT_EQ(r.status, 5) << r.out;
        EXPECT_NE(r.out.find(c.says), std::string::npos) << r.out;
        EXPECT_NE(r.out.find("E1M2: 7 linedefs"), std::string::npos) << r.out;
        EXPECT_NE(r.out.find("zovek-nodes: nothing written"), std::string::npos) << r.out;
        EXPECT_EQ(Files(), std::vector<std::string>{"IN.WAD"});
    }
}

// A batch tool does not beep: neither for a level of one subsector nor for
// a fatal error (SDL's disk audio driver writes a file when a sound is
// played; the editor's program still beeps, which shows the check works).
TEST_F(ZovekNodesHostile, NeverBeeps)
{
    WadBuilder one("IWAD");
    AddLevel(one, "E1M1", Room(0, 0, 256)).Write(P("ONE.WAD"));
    WadBuilder broken("IWAD");
    broken.Marker("E1M1").Add("THINGS", "").Write(P("BROKEN.WAD"));
    const std::string audio = P("audio.raw");
    const std::string env = "ZOVEK_BACKEND=sdl SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=" + Quote(audio);

    Result r = RunShell("cd " + Quote(dir) + " && " + env + " timeout 60 " + Quote(testpaths::ZovekBin()) +
                   " -w NONE.WAD < /dev/null");
    ASSERT_EQ(r.status, 5) << r.out;
    if (!fs::exists(audio))
        GTEST_SKIP() << "SDL's disk audio driver is not available here";
    fs::remove(audio);

    r = Nodes("ONE.WAD -o OUT.WAD", env);
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_NE(r.out.find("E1M1: 4 linedefs, 4 segs, 1 subsectors, 0 nodes"), std::string::npos) << r.out;
    EXPECT_FALSE(fs::exists(audio));
    r = Nodes("BROKEN.WAD -o OUT2.WAD", env);
    EXPECT_EQ(r.status, 5) << r.out;
    EXPECT_NE(r.out.find("its LINEDEFS lump is missing"), std::string::npos) << r.out;
    EXPECT_FALSE(fs::exists(audio));
}

// An output name as long as the file system allows is written (the
// temporary file beside it gets a shorter name).
TEST_F(ZovekNodesHostile, OutputNameAtTheFileSystemLimit)
{
    MainWad("IN.WAD");
    const long namemax = pathconf(dir.c_str(), _PC_NAME_MAX);
    const std::string out = std::string(static_cast<size_t>(namemax > 0 ? namemax : 255) - 4, 'n') + ".WAD";
    Result r = Nodes("IN.WAD -o " + out);
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(Files(), (std::vector<std::string>{"IN.WAD", out}));
    EXPECT_TRUE(wadbuilder::ReadWad(P(out)).ok);
}

// Every level of the input is rebuilt, whatever its name: ExMy, MAPxx and
// any other marker that level lumps follow.  A level in a format the tool
// cannot read (UDMF, Hexen's) is skipped, said so and copied as it is: the
// file is written with the others rebuilt and the exit status is 1.
TEST_F(ZovekNodesHostile, EveryLevelIsRebuiltOrSkippedAloud)
{
    WadBuilder w("PWAD");
    AddLevel(w, "MAP01", TwoRooms());
    AddLevel(w, "E2M3", Room(0, 0, 128));
    AddLevel(w, "MYMAP", Room(0, 0, 256));
    w.Marker("MAP02").Add("TEXTMAP", "namespace = \"doom\";").Add("ENDMAP", "");
    AddLevel(w, "MAP03", TwoRooms()).Add("BEHAVIOR", "ACS");
    w.Write(P("IN.WAD"));
    MainWad("MAIN.WAD");
    Result r = Nodes("--iwad MAIN.WAD IN.WAD -o OUT.WAD");
    EXPECT_EQ(r.status, 1) << r.out;
    for (const char *line : {"MAP01: 7 linedefs", "E2M3: 4 linedefs", "MYMAP: 4 linedefs",
                             "MAP02: skipped: a UDMF level (TEXTMAP), which this tool cannot read",
                             "MAP03: skipped: a Hexen-format level (BEHAVIOR), which this tool cannot read",
                             "3 levels rebuilt", "zovek-nodes: 2 levels skipped (copied as they were)"})
        EXPECT_NE(r.out.find(line), std::string::npos) << line << "\n" << r.out;
    const wadbuilder::ParsedWad in = wadbuilder::ReadWad(P("IN.WAD")), out = wadbuilder::ReadWad(P("OUT.WAD"));
    ASSERT_TRUE(out.ok) << r.out;
    ASSERT_EQ(Names(out), Names(in));
    // The skipped levels' entries are the input's, byte for byte.
    for (std::size_t k = 33; k < in.entries.size(); k++)
        EXPECT_EQ(out.entries[k].data, in.entries[k].data) << in.entries[k].name;
    EXPECT_GT(out.entries[7].size, 0) << "MAP01's NODES";

    // Named on the command line (in any case): just those.
    r = Nodes("--iwad MAIN.WAD IN.WAD -o OUT2.WAD map01 E2M3");
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_NE(r.out.find("2 levels rebuilt"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("MYMAP:"), std::string::npos) << r.out;
    r = Nodes("--iwad MAIN.WAD IN.WAD -o OUT3.WAD MAP02");
    EXPECT_EQ(r.status, 1) << r.out;
    EXPECT_NE(r.out.find("zovek-nodes: nothing written: no level rebuilt, 1 skipped"), std::string::npos) << r.out;
    EXPECT_FALSE(fs::exists(P("OUT3.WAD")));
}

// Nothing to rebuild is no success: a message, exit status 1 and no file.
// Names that are no level names are usage errors.
TEST_F(ZovekNodesHostile, NothingToRebuildWritesNothing)
{
    WadBuilder("PWAD").Add("README", "no levels here").Add("DEHACKED", "Thing 1").Write(P("LUMPS.WAD"));
    MainWad("MAIN.WAD");
    Result r = Nodes("--iwad MAIN.WAD LUMPS.WAD -o OUT.WAD");
    EXPECT_EQ(r.status, 1) << r.out;
    EXPECT_NE(r.out.find("zovek-nodes: nothing written: \"LUMPS.WAD\" holds no level"), std::string::npos) << r.out;
    EXPECT_FALSE(fs::exists(P("OUT.WAD")));
    for (const char *name : {"E1M", "MAP1", "E1M10", "MAP100", "MAP00", "E0M1", "THINGS"}) {
        r = Nodes(std::string("MAIN.WAD -o OUT.WAD ") + name);
        EXPECT_EQ(r.status, 2) << name << "\n" << r.out;
        EXPECT_NE(r.out.find(std::string("not a level name: ") + name), std::string::npos) << r.out;
    }
}

} // namespace
