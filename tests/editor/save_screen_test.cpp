// The editor's save on the (headless) screen: the rebuild question answered
// yes and no, and the progress panel with its filled meter.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "core/options.h"
#include "editor/edit/save_level.h"
#include "editor/session/session.h"
#include "editor_fixture.h"
#include "gfx/gfx.h"
#include "gfx/mouse.h"
#include "nodes/nodes.h"
#include "platform/headless.h"
#include "platform/platform.h"
#include "save/save.h"
#include "support/node_levels.h"
#include "support/paths.h"
#include "support/wadbuilder.h"
#include "wad/wads.h"

using namespace nodetest;
using edittest::GeometryModified;
using edittest::Modified;
using edittest::StartHistory;

namespace {

class SaveScreenTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (testpaths::FreedoomWad().empty())
            GTEST_SKIP() << "freedoom1.wad not installed";
        dir = testpaths::MakeTempDir();
        std::snprintf(wadname, sizeof wadname, "%s", testpaths::FreedoomWad().c_str());
        OpenMainWad(wadname);
        plat::headless::Select();
        Opt.VideoMode = 2;
        InitGfx();  // with the game's palette from the main WAD
        ReadLevelData(Lv(), 1, 1);
        StartHistory(true, true);
        expert = Opt.Expert;
        Opt.Expert = 0;
    }
    void TearDown() override
    {
        if (dir.empty())
            return;
        Opt.Expert = expert;
        TermGfx();
        Lv().Forget();
        CloseWadFiles();
        Lv().Marker = nullptr;
        StartHistory();
        (void)std::system(("rm -rf '" + dir + "'").c_str());
    }
    static int Pixel(int x, int y)
    {
        HideMousePointer();
        return plat::ScreenPixels()[static_cast<size_t>(y) * plat::ScreenWidth() + x];
    }
    // Pixels of the logical colour in the rectangle.
    static int Count(int x0, int y0, int x1, int y1, int color)
    {
        int n = 0;
        for (int y = y0; y <= y1; y++)
            for (int x = x0; x <= x1; x++)
                n += Pixel(x, y) == TranslateToDoomColor(color) ? 1 : 0;
        return n;
    }

    std::string dir;
    char wadname[512];
    Bool expert = 0;
};

TEST_F(SaveScreenTest, YesRebuildsWithTheProgressPanel)
{
    plat::headless::PushKey(0x1579);  // 'y'
    const std::string out = dir + "/E1M1.WAD";
    SaveLevelData(out.c_str());
    EXPECT_TRUE(plat::headless::ScriptDone());
    EXPECT_EQ(Modified(), 0);
    EXPECT_EQ(GeometryModified(), 0);

    // The panel and its meter, filled by the last phase.
    const int x0 = Scr.ScrMaxX / 16, x1 = Scr.ScrMaxX - x0, y0 = Scr.ScrMaxY / 4, y1 = Scr.ScrMaxY - y0;
    EXPECT_EQ(Ses().nbx0, x0);
    EXPECT_EQ(Ses().nby1, y1);
    EXPECT_EQ(Pixel((x0 + x1) / 2, y1 - 17), TranslateToDoomColor(LIGHTGREEN));
    EXPECT_EQ(Pixel(x1 - 7, y1 - 12), TranslateToDoomColor(LIGHTGREEN));
    // The phase titles: blue, red, white and yellow lines below the credits.
    EXPECT_GT(Count(x0 + 10, y0 + 120, x1 - 10, y0 + 128, BLUE), 20);
    EXPECT_GT(Count(x0 + 10, y0 + 129, x1 - 10, y1 - 30, RED), 20);
    EXPECT_GT(Count(x0 + 10, y0 + 129, x1 - 10, y1 - 30, WHITE), 20);
    EXPECT_GT(Count(x0 + 10, y0 + 129, x1 - 10, y1 - 30, YELLOW), 20);
    ASSERT_TRUE(plat::ScreenSavePNG((dir + "/panel.png").c_str()));
    if (const char *keep = std::getenv("ZOVEK_KEEP_SCREENSHOTS"))
        (void)std::system(("cp '" + dir + "/panel.png' '" + keep + "'").c_str());

    const std::string cmd =
        "/usr/bin/python3 " + testpaths::SourceDir() + "/tests/nodes/check_bsp.py '" + out + "' > /dev/null";
    EXPECT_EQ(std::system(cmd.c_str()), 0);
}

// Declined: VERTEXES from memory, the BSP data, REJECT and BLOCKMAP copied,
// and the next save asks again.
TEST_F(SaveScreenTest, NoKeepsTheOldBspAndAsksAgainNextTime)
{
    plat::headless::PushKey(0x316E);  // 'n'
    const std::string out = dir + "/E1M1.WAD";
    SaveLevelData(out.c_str());
    EXPECT_EQ(Modified(), 0);
    EXPECT_EQ(GeometryModified(), 1);
    wadbuilder::ParsedWad w = wadbuilder::ReadWad(out);
    ASSERT_EQ(w.entries.size(), 11u);
    RawLevel original;
    for (RawLevel &l : ReadWadLevels(wadname))
        if (l.name == "E1M1")
            original = std::move(l);
    for (int k : {5, 6, 7, 9, 10})
        EXPECT_TRUE(w.entries[static_cast<size_t>(k)].data == original.lumps[k - 1]) << w.entries[static_cast<size_t>(k)].name;
    EXPECT_EQ(w.entries[4].size, Lv().NumVertexes * 4);
}

} // namespace

namespace {

// No question when only Things changed, nor in Expert mode: the save runs
// through without a key (a dialog waiting for one would end the test).
TEST_F(SaveScreenTest, NoQuestionWithoutGeometryChangesOrInExpertMode)
{
    struct Case {
        Bool mapchanges, expert, rebuilt;
    } const cases[] = {{0, 0, 0}, {1, 1, 1}};
    for (const Case &k : cases) {
        StartHistory(true, k.mapchanges);
        Opt.Expert = k.expert;
        const std::string out = dir + "/E1M1.WAD";
        SaveLevelData(out.c_str());
        EXPECT_EQ(Modified(), 0);
        EXPECT_EQ(GeometryModified(), 0);
        // After a rebuild the BSP lumps differ from freedoom1.wad's.
        wadbuilder::ParsedWad w = wadbuilder::ReadWad(out);
        ASSERT_EQ(w.entries.size(), 11u);
        RawLevel original;
        for (RawLevel &l : ReadWadLevels(wadname))
            if (l.name == "E1M1")
                original = std::move(l);
        EXPECT_EQ(w.entries[6].data == original.lumps[5], !k.rebuilt) << "SSECTORS, Expert " << k.expert;
        // Reload E1M1 from freedoom1.wad for the next case.
        Lv().Forget();
        CloseWadFiles();
        OpenMainWad(wadname);
        ReadLevelData(Lv(), 1, 1);
    }
}

} // namespace
