// zovek-nodes run as a program: all of freedoom1.wad rebuilt, checked by an
// independent reader and played in chocolate-doom; patches; usage errors;
// a level past the game's limits.

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>

#include "support/node_levels.h"
#include "support/paths.h"
#include "support/run.h"
#include "support/wadbuilder.h"

using namespace nodetest;

namespace {

using testrun::Quote;
using testrun::Result;
using testrun::RunShell;

class ZovekNodesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The temporary directory is made before the skip check, so TearDown, which Google Test
        // still runs after GTEST_SKIP in SetUp, always has a path to remove.
        bin = testpaths::ZovekNodesBin();
        dir = testpaths::MakeTempDir();
        if (bin.empty())
            GTEST_SKIP() << "zovek-nodes not built";
    }
    void TearDown() override
    {
        (void)std::system(("rm -rf " + Quote(dir)).c_str());
    }
    // bin is the path of the program under test; dir is a fresh temporary directory that every
    // test writes into and TearDown deletes with rm -rf.
    std::string bin, dir;
};

// Every level rebuilt; every other entry of the input unchanged and in order.
TEST_F(ZovekNodesTest, RebuildsAllOfFreedoom)
{
    const std::string iwad = testpaths::FreedoomWad();
    if (iwad.empty())
        GTEST_SKIP() << "freedoom1.wad not installed";
    const std::string out = dir + "/OUT.WAD";
    // The program takes the input WAD as its first argument and the output path after -o; with no
    // level names given it rebuilds every level it finds.
    Result r = RunShell(Quote(bin) + " " + Quote(iwad) + " -o " + Quote(out));
    ASSERT_EQ(r.status, 0) << r.out;
    // Matches one report line per level, for example "E1M5: 6951 linedefs, 7020 segs, 2100
    // subsectors, 2099 nodes, 40 ms"; the episode and the map are each one digit.
    const std::regex line(R"(E\dM\d: \d+ linedefs, \d+ segs, \d+ subsectors, \d+ nodes, \d+ ms)");
    int lines = 0;
    std::istringstream in(r.out);
    for (std::string l; std::getline(in, l);)
        lines += std::regex_match(l, line) ? 1 : 0;
    // Thirty-six matching lines means one report per level; the checker below must then agree on
    // the same count of 36 valid levels.
    EXPECT_EQ(lines, 36) << r.out;
    EXPECT_NE(r.out.find("E1M5: 6951 linedefs"), std::string::npos);

    // Both files are read back so the entries can be compared in order; a mismatch in the entry
    // count stops the test before the indexes below could go out of range.
    wadbuilder::ParsedWad a = wadbuilder::ReadWad(iwad), b = wadbuilder::ReadWad(out);
    ASSERT_TRUE(a.ok && b.ok);
    EXPECT_EQ(b.type, "IWAD");
    ASSERT_EQ(a.entries.size(), b.entries.size());
    // Only these level lumps may differ; the level markers, THINGS, LINEDEFS, SIDEDEFS, SECTORS
    // and every non-level entry must be byte for byte the same.
    static const std::set<std::string> rebuilt = {"VERTEXES", "SEGS", "SSECTORS", "NODES", "REJECT", "BLOCKMAP"};
    for (size_t k = 0; k < a.entries.size(); k++) {
        ASSERT_EQ(a.entries[k].name, b.entries[k].name) << k;
        if (!rebuilt.count(a.entries[k].name)) {
            EXPECT_TRUE(a.entries[k].data == b.entries[k].data) << a.entries[k].name << " at " << k;
        }
    }

    // check_bsp.py reads the output on its own and validates each level's BSP data; its exit
    // status and its summary line must both report success.
    Result check = RunShell("/usr/bin/python3 " + Quote(testpaths::SourceDir() + "/tests/nodes/check_bsp.py") + " " +
                           Quote(out));
    EXPECT_EQ(check.status, 0) << check.out;
    EXPECT_NE(check.out.find("36 levels valid, 0 broken"), std::string::npos) << check.out;

    // engine_check.py gets the original file, the rebuilt file and the levels to play; exit status
    // 77 is taken as its way of saying it cannot run here, so the test is skipped instead of
    // failed.
    Result engine = RunShell("/usr/bin/python3 " + Quote(testpaths::SourceDir() + "/tests/nodes/engine_check.py") +
                            " " + Quote(iwad) + " " + Quote(out) + " E1M1 E1M5");
    if (engine.status == 77)
        GTEST_SKIP() << engine.out;
    EXPECT_EQ(engine.status, 0) << engine.out;
}

// freedoom2.wad: all 32 MAPxx levels rebuilt, the rest unchanged; the BSP
// data sound, MAP01 and MAP30 (the boss level) playable.
TEST_F(ZovekNodesTest, RebuildsAllOfFreedoom2)
{
    const std::string iwad = testpaths::Freedoom2Wad();
    if (iwad.empty())
        GTEST_SKIP() << "freedoom2.wad not installed";
    const std::string out = dir + "/OUT.WAD";
    Result r = RunShell(Quote(bin) + " " + Quote(iwad) + " -o " + Quote(out));
    ASSERT_EQ(r.status, 0) << r.out;
    // The two map digits are captured so that each level is counted once in the set, even if its
    // line were printed twice.
    const std::regex line(R"(MAP(\d\d): \d+ linedefs, \d+ segs, \d+ subsectors, \d+ nodes, \d+ ms)");
    std::set<std::string> maps;
    std::istringstream in(r.out);
    std::smatch m;
    for (std::string l; std::getline(in, l);)
        if (std::regex_match(l, m, line))
            maps.insert(m[1]);
    EXPECT_EQ(maps.size(), 32u) << r.out;
    // The summary line gives the same total of 32 that the per-level lines add up to.
    EXPECT_NE(r.out.find("32 levels rebuilt"), std::string::npos) << r.out;

    wadbuilder::ParsedWad a = wadbuilder::ReadWad(iwad), b = wadbuilder::ReadWad(out);
    ASSERT_TRUE(a.ok && b.ok);
    ASSERT_EQ(a.entries.size(), b.entries.size());
    static const std::set<std::string> rebuilt = {"VERTEXES", "SEGS", "SSECTORS", "NODES", "REJECT", "BLOCKMAP"};
    for (size_t k = 0; k < a.entries.size(); k++) {
        ASSERT_EQ(a.entries[k].name, b.entries[k].name) << k;
        if (!rebuilt.count(a.entries[k].name)) {
            EXPECT_TRUE(a.entries[k].data == b.entries[k].data) << a.entries[k].name << " at " << k;
        }
    }
    Result check = RunShell("/usr/bin/python3 " + Quote(testpaths::SourceDir() + "/tests/nodes/check_bsp.py") + " " +
                           Quote(out));
    EXPECT_EQ(check.status, 0) << check.out;
    EXPECT_NE(check.out.find("32 levels valid, 0 broken"), std::string::npos) << check.out;

    Result engine = RunShell("/usr/bin/python3 " + Quote(testpaths::SourceDir() + "/tests/nodes/engine_check.py") +
                            " " + Quote(iwad) + " " + Quote(out) + " MAP01 MAP30");
    if (engine.status == 77)
        GTEST_SKIP() << engine.out;
    EXPECT_EQ(engine.status, 0) << engine.out;
}

// A patch over the main WAD: only its own entries are written, its levels
// rebuilt, its other lumps copied.
TEST_F(ZovekNodesTest, RebuildsAPatchOverTheMainWad)
{
    const std::string iwad = testpaths::FreedoomWad();
    if (iwad.empty())
        GTEST_SKIP() << "freedoom1.wad not installed";
    // The patch holds a README lump, then E2M8's marker and its ten lumps copied unchanged from
    // the main WAD, for 12 entries in all.
    wadbuilder::WadBuilder w("PWAD");
    w.Add("README", "a patch");
    for (const RawLevel &l : ReadWadLevels(iwad))
        if (l.name == "E2M8") {
            w.Marker("E2M8");
            // l.lumps is indexed in the same order as wadbuilder::kLevelLumps, so each copied lump
            // keeps its own name.
            for (int k = 0; k < 10; k++)
                w.Add(wadbuilder::kLevelLumps[k], l.lumps[k]);
        }
    const std::string in = w.Write(dir + "/patch.wad");
    const std::string out = dir + "/OUT.WAD";
    // --iwad names the main WAD, -q is passed as well, and naming E2M8 limits the rebuild to that
    // level.
    Result r = RunShell(Quote(bin) + " --iwad " + Quote(iwad) + " -q " + Quote(in) + " -o " + Quote(out) + " E2M8");
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_NE(r.out.find("E2M8: 347 linedefs"), std::string::npos) << r.out;
    wadbuilder::ParsedWad b = wadbuilder::ReadWad(out);
    ASSERT_TRUE(b.ok);
    EXPECT_EQ(b.type, "PWAD");
    // Twelve entries means nothing from the main WAD was written: README, the marker and the ten
    // level lumps, with BLOCKMAP last.
    ASSERT_EQ(b.entries.size(), 12u);
    EXPECT_EQ(b.entries[0].name, "README");
    EXPECT_EQ(std::string(b.entries[0].data.begin(), b.entries[0].data.end()), "a patch");
    EXPECT_EQ(b.entries[1].name, "E2M8");
    EXPECT_EQ(b.entries[11].name, "BLOCKMAP");
    // The output is a PWAD holding one level, and the BSP checker must still accept it.
    Result check = RunShell("/usr/bin/python3 " + Quote(testpaths::SourceDir() + "/tests/nodes/check_bsp.py") + " " +
                           Quote(out));
    EXPECT_EQ(check.status, 0) << check.out;
}

// The batch program opens no window: it does not load the window's
// libraries (SDL2 and libpng, with the fifty they load in turn).
TEST_F(ZovekNodesTest, LoadsNoWindowLibraries)
{
    if (!testrun::HaveTool("readelf"))
        GTEST_SKIP() << "readelf not installed";
    Result r = RunShell("readelf -d " + Quote(bin));
    ASSERT_EQ(r.status, 0) << r.out;
    // The NEEDED check makes sure readelf listed the dependencies at all, so the two absences
    // below cannot pass on empty output.
    EXPECT_NE(r.out.find("(NEEDED)"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("libSDL2"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("libpng"), std::string::npos) << r.out;
}

TEST_F(ZovekNodesTest, UsageErrors)
{
    // args is appended after the program's path, status is the expected exit code and says is a
    // substring the output must contain.
    struct Case {
        std::string args;
        int status;
        std::string says;
    } const cases[] = {
        {"--help", 0, "Usage: zovek-nodes"},
        {"", 2, "no input WAD given"},
        {"IN.WAD", 2, "no output file given"},
        {"IN.WAD -o OUT.WAD E1M", 2, "not a level name: E1M"},
        {"IN.WAD -o OUT.WAD --threads 3", 2, "threads must be 1 or 2"},
        {"IN.WAD -o OUT.WAD --bogus", 2, "unknown option --bogus"},
        {Quote(dir + "/missing.wad") + " -o OUT.WAD", 5, "cannot read"},
    };
    // Each case runs on its own; usage errors exit with 2, help with 0, and an input that cannot
    // be read with 5.
    for (const Case &k : cases) {
        Result r = RunShell(Quote(bin) + " " + k.args);
        EXPECT_EQ(r.status, k.status) << k.args << "\n" << r.out;
        EXPECT_NE(r.out.find(k.says), std::string::npos) << k.args << "\n" << r.out;
    }
}

// A level whose BLOCKMAP the game cannot address: a plain message for that
// level, nothing written.
TEST_F(ZovekNodesTest, LevelPastTheLimitsWritesNothing)
{
    // Packs 16-bit words little-endian, low byte first; for example -30000 is 0x8AD0 and becomes
    // the bytes D0 8A.
    auto le16 = [](std::vector<int16_t> words) {
        wadbuilder::Bytes b;
        for (int16_t w : words) {
            b.push_back(static_cast<uint8_t>(w & 0xFF));
            b.push_back(static_cast<uint8_t>((w >> 8) & 0xFF));
        }
        return b;
    };
    // One all-zero sidedef record and one all-zero sector record, enough for a single one-sided
    // line.
    wadbuilder::Bytes sidedef(30, 0), sector(26, 0);
    wadbuilder::WadBuilder w("IWAD");
    w.Marker("E1M1");
    w.Add("THINGS", wadbuilder::Bytes{});
    // One linedef from vertex 0 to vertex 1 with flags 1, special 0, tag 0, sidedef 0 in front and
    // none (-1) behind.
    w.Add("LINEDEFS", le16({0, 1, 1, 0, 0, 0, -1}));
    w.Add("SIDEDEFS", sidedef);
    // The two vertices are 60000 units apart on each axis; with 128-unit blocks that is about 469
    // by 469, some 220000 cells, so the offset table alone runs far past word 32767.
    w.Add("VERTEXES", le16({-30000, -30000, 30000, 30000}));
    // The lumps to be rebuilt are given empty; the program must compute them and not rely on what
    // they held.
    for (const char *n : {"SEGS", "SSECTORS", "NODES"})
        w.Add(n, wadbuilder::Bytes{});
    w.Add("SECTORS", sector);
    w.Add("REJECT", wadbuilder::Bytes{});
    w.Add("BLOCKMAP", wadbuilder::Bytes{});
    const std::string in = w.Write(dir + "/BIG.WAD");
    const std::string out = dir + "/OUT.WAD";
    Result r = RunShell(Quote(bin) + " " + Quote(in) + " -o " + Quote(out));
    // Exit code 5 and a message naming the level: the failure is reported, not passed over.
    EXPECT_EQ(r.status, 5) << r.out;
    EXPECT_NE(r.out.find("E1M1: error: Its BLOCKMAP lists would begin past word 32767"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("nothing written"), std::string::npos) << r.out;
    // The output file must not exist, since opening it for reading has to fail.
    std::ifstream f(out);
    EXPECT_FALSE(f.good());
    Result ls = RunShell("ls " + Quote(dir));
    // ls must show only the input, so a partly written output or a temporary file would fail the
    // test.
    EXPECT_EQ(ls.out, "BIG.WAD\n");  // no temporary file left behind
}

} // namespace
