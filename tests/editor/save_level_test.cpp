// The editor's save without a screen, in Expert mode: the level opened from
// the saved file, the rebuilds a loaded level needs although no geometry was
// edited, and a rescue file saved again and played by the game engine.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "core/memory.h"
#include "core/options.h"
#include "editor/edit/save_level.h"
#include "editor/session/session.h"
#include "editor_fixture.h"
#include "level/levels.h"
#include "level/swapmem.h"
#include "save/save.h"
#include "support/fatal.h"
#include "support/node_levels.h"
#include "support/paths.h"
#include "support/wadbuilder.h"
#include "wad/wads.h"

using namespace nodetest;
using edittest::GeometryModified;
using edittest::Modified;
using edittest::StartHistory;
namespace fs = std::filesystem;

namespace {

class SaveLevelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir = testpaths::MakeTempDir();
        Opt.SplitFactor = 8;
        expert = Opt.Expert;
        Opt.Expert = 1;
    }
    void TearDown() override
    {
        Opt.Expert = expert;
        Lv().Forget();
        CloseWadFiles();
        Lv().Marker = nullptr;
        StartHistory();
        SetMemoryBudget(0);
        (void)std::system(("rm -rf '" + dir + "'").c_str());
    }
    std::string dir;
    Bool expert = 0;
};

// The editor's save without a screen, in Expert mode: rebuilt without a
// question, the level no longer modified, and the master directory's level now taken
// from the saved file.
TEST_F(SaveLevelTest, SaveLevelDataOpensTheFileAsPatch)
{
    if (testpaths::FreedoomWad().empty())
        GTEST_SKIP() << "freedoom1.wad not installed";
    static char wadname[512];
    std::snprintf(wadname, sizeof wadname, "%s", testpaths::FreedoomWad().c_str());
    OpenMainWad(wadname);
    ReadLevelData(Lv(), 1, 3);
    const Bool expert = Opt.Expert;
    Opt.Expert = 1;
    StartHistory(true, true);
    const std::string out = dir + "/E1M3.WAD";
    SaveLevelData(out.c_str());
    Opt.Expert = expert;
    EXPECT_EQ(Modified(), 0);
    EXPECT_EQ(GeometryModified(), 0);
    MDirPtr m = FindMasterDir(MasterDir, "E1M3");
    ASSERT_NE(m, nullptr);
    ASSERT_NE(m->wadfile, nullptr);
    EXPECT_NE(std::string(m->wadfile->filename).find(dir), std::string::npos);
    int lumps = 0;
    for (MDirPtr n = m->next; n && lumps < 10; n = n->next, lumps++)
        EXPECT_EQ(n->wadfile, m->wadfile) << n->dir.name;
    EXPECT_EQ(lumps, 10);
    Lv().Forget();
    CloseWadFiles();
}

// A level with an unused Vertex before used ones: the loader renumbers the
// Vertices, so copies of the old VERTEXES and SEGS would not fit the
// LineDefs any more.  The save rebuilds although no geometry was edited.
TEST_F(SaveLevelTest, RenumberedVerticesForceARebuild)
{
    if (testpaths::FreedoomWad().empty())
        GTEST_SKIP() << "freedoom1.wad not installed";
    auto le16 = [](std::vector<int16_t> words) {
        wadbuilder::Bytes b;
        for (int16_t w : words) {
            b.push_back(static_cast<uint8_t>(w & 0xFF));
            b.push_back(static_cast<uint8_t>((w >> 8) & 0xFF));
        }
        return b;
    };
    wadbuilder::Bytes sidedefs(4 * 30, 0), sector(26, 0);
    wadbuilder::WadBuilder w("PWAD");
    w.Marker("E1M1");
    w.Add("THINGS", wadbuilder::Bytes{});
    w.Add("LINEDEFS", le16({0, 2, 1, 0, 0, 0, -1, 2, 3, 1, 0, 0, 1, -1, 3, 4, 1, 0, 0, 2, -1, 4, 0, 1, 0, 0, 3, -1}));
    w.Add("SIDEDEFS", sidedefs);
    w.Add("VERTEXES", le16({0, 0, 999, 999, 0, 128, 128, 128, 128, 0}));
    for (const char *n : {"SEGS", "SSECTORS", "NODES"})
        w.Add(n, wadbuilder::Bytes{});
    w.Add("SECTORS", sector);
    w.Add("REJECT", wadbuilder::Bytes{0});
    w.Add("BLOCKMAP", wadbuilder::Bytes{});
    static char patch[600], main[512];
    std::snprintf(patch, sizeof patch, "%s", w.Write(dir + "/PATCH.WAD").c_str());
    std::snprintf(main, sizeof main, "%s", testpaths::FreedoomWad().c_str());
    OpenMainWad(main);
    OpenPatchWad(patch);
    ReadLevelData(Lv(), 1, 1);
    ASSERT_EQ(Lv().NumVertexes, 4);
    EXPECT_EQ(LevelVertexesRenumbered(Lv()), 1);
    const Bool expert = Opt.Expert;
    Opt.Expert = 1;
    StartHistory(true, 0);
    const std::string out = dir + "/OUT.WAD";
    SaveLevelData(out.c_str());
    Opt.Expert = expert;
    EXPECT_EQ(GeometryModified(), 0);
    wadbuilder::ParsedWad saved = wadbuilder::ReadWad(out);
    ASSERT_EQ(saved.entries.size(), 11u);
    const wadbuilder::Bytes &ld = saved.entries[2].data, &vx = saved.entries[4].data;
    ASSERT_EQ(vx.size(), 4u * 4);
    // Every LineDef still runs along the square's sides.
    const int16_t corners[4][4] = {{0, 0, 0, 128}, {0, 128, 128, 128}, {128, 128, 128, 0}, {128, 0, 0, 0}};
    for (size_t n = 0; n < 4; n++) {
        const size_t s = static_cast<size_t>(Get16(ld, 14 * n)), e = static_cast<size_t>(Get16(ld, 14 * n + 2));
        EXPECT_EQ(Get16(vx, 4 * s), corners[n][0]);
        EXPECT_EQ(Get16(vx, 4 * s + 2), corners[n][1]);
        EXPECT_EQ(Get16(vx, 4 * e), corners[n][2]);
        EXPECT_EQ(Get16(vx, 4 * e + 2), corners[n][3]);
    }
    EXPECT_EQ(saved.entries[5].size, 4 * 12);  // rebuilt: one subsector of four segs
    Lv().Forget();
    CloseWadFiles();
}

// A level rescued after a fatal error, opened as a patch and saved: the save
// builds the BSP data the rescue left empty, and the game plays the level.
TEST_F(SaveLevelTest, RescuedLevelSavedAgainPlaysInTheEngine)
{
    if (testpaths::FreedoomWad().empty())
        GTEST_SKIP() << "freedoom1.wad not installed";
    static char main[512];
    std::snprintf(main, sizeof main, "%s", testpaths::FreedoomWad().c_str());
    OpenMainWad(main);
    ReadLevelData(Lv(), 1, 1);
    Lv().Things[0].angle = static_cast<int16_t>(Lv().Things[0].angle + 90);  // the player starts facing elsewhere
    StartHistory(true);

    // The fatal error, in a child; the rescue goes beside "E1M1.WAD".
    const fs::path oldcwd = fs::current_path();
    fs::current_path(dir);
    setenv("TMPDIR", dir.c_str(), 1);
    EXPECT_FATAL(
        {
            EditedLevel rescuing(Lv());
            SetMemoryBudget(MemoryInUse() + 4096);
            GetFarMemory(1 << 22);
        },
        "The unsaved changes to E1M1 were written to");
    unsetenv("TMPDIR");
    fs::current_path(oldcwd);
    std::vector<std::string> rescued;
    for (const auto &e : fs::directory_iterator(dir))
        if (e.path().filename().string().rfind("E1M1-RESCUE-", 0) == 0)
            rescued.push_back(e.path().string());
    ASSERT_EQ(rescued.size(), 1u);
    const int16_t angle = Lv().Things[0].angle;

    // Opened with -file (as a patch) and saved.
    Lv().Forget();
    static char patch[600];
    std::snprintf(patch, sizeof patch, "%s", rescued[0].c_str());
    OpenPatchWad(patch);
    ReadLevelData(Lv(), 1, 1);
    EXPECT_EQ(LevelLacksNodes(Lv()), 1);
    EXPECT_EQ(Lv().Things[0].angle, angle);
    const std::string out = dir + "/E1M1.WAD";
    ASSERT_EQ(SaveLevelData(out.c_str()), 1);
    EXPECT_EQ(GeometryModified(), 0);
    const wadbuilder::ParsedWad saved = wadbuilder::ReadWad(out);
    ASSERT_EQ(saved.entries.size(), 11u);
    for (int k : {5, 6, 7, 9, 10})  // SEGS, SSECTORS, NODES, REJECT, BLOCKMAP
        EXPECT_GT(saved.entries[static_cast<std::size_t>(k)].size, 0) << saved.entries[static_cast<std::size_t>(k)].name;

    const std::string bsp = "/usr/bin/python3 " + testpaths::SourceDir() + "/tests/nodes/check_bsp.py '" + out +
                            "' > /dev/null";
    EXPECT_EQ(std::system(bsp.c_str()), 0);
    const std::string engine = "/usr/bin/python3 " + testpaths::SourceDir() + "/tests/nodes/engine_check.py '" +
                               testpaths::FreedoomWad() + "' '" + out + "' E1M1 > '" + dir + "/engine.log' 2>&1";
    const int rc = std::system(engine.c_str());
    if (WIFEXITED(rc) && WEXITSTATUS(rc) == 77)
        GTEST_SKIP() << "chocolate-doom or xvfb-run not installed";
    std::FILE *log = std::fopen((dir + "/engine.log").c_str(), "r");
    char text[4096] = {};
    if (log) {
        const std::size_t n = std::fread(text, 1, sizeof text - 1, log);
        text[n] = '\0';
        std::fclose(log);
    }
    EXPECT_EQ(rc, 0) << text;
}

} // namespace
