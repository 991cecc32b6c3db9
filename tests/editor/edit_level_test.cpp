// The level chooser and the start of a level edit on a small WAD: the
// markers listed, the level preselected, a name that is no level's taken as
// a cancel, a level the WAD lacks refused on the console.
#include <cstdio>
#include <string>

#include "editor/edit/edit_level.h"
#include "editor/session/session.h"
#include "editor_screen.h"
#include "platform/headless.h"
#include "support/paths.h"
#include "support/wadbuilder.h"
#include "wad/wads.h"

using namespace edittest;

namespace {

class ChooseLevel : public EditorScreen {
protected:
    void SetUp() override
    {
        EditorScreen::SetUp();
        dir = testpaths::MakeTempDir();
        // Markers in no order, one of eight characters that names no level.
        static std::string path;
        path = wadbuilder::WadBuilder("IWAD")
                   .Level("E2M1")
                   .Level("E1M1")
                   .Marker("EXMYLONG")
                   .Add("E1M1DATA", "not a marker")
                   .Write(dir + "/CHOOSE.WAD");
        ::testing::internal::CaptureStdout();
        OpenMainWad(path.data());
        ::testing::internal::GetCapturedStdout();
    }
    void TearDown() override
    {
        CloseWadFiles();
        std::system(("rm -rf '" + dir + "'").c_str());
        EditorScreen::TearDown();
    }
    static void Script(const std::string &text)
    {
        std::string err;
        ASSERT_TRUE(plat::headless::Feed(text, &err)) << err;
    }
    std::string dir;
};

TEST_F(ChooseLevel, OnlyALevelsOwnNameIsAChoice)
{
    struct Case {
        int16_t episode, mission;
        const char *keys;
        int16_t e, m;
    } cases[] = {
        {0, 0, "key enter\n", 1, 1},            // E1M1 preselected
        {2, 0, "key enter\n", 2, 1},            // E2M1 preselected
        {1, 1, "key down\nkey enter\n", 2, 1},  // the list is sorted
        {0, 0, "type EX\nkey tab\nkey enter\n", 0, 0},  // "EXMYLONG": no level's name
        {1, 1, "key esc\n", 0, 0},
    };
    for (const Case &c : cases) {
        int16_t e = c.episode, m = c.mission;
        Script(c.keys);
        SelectLevel(&e, &m);
        EXPECT_EQ(e, c.e) << c.keys;
        EXPECT_EQ(m, c.m) << c.keys;
        EXPECT_TRUE(plat::headless::ScriptDone());
    }
}

TEST_F(ChooseLevel, ALevelTheWadLacksIsRefusedOnTheConsole)
{
    for (Bool create : {0, 1}) {
        ::testing::internal::CaptureStdout();
        EditLevel(1, 2, create);
        const std::string out = ::testing::internal::GetCapturedStdout();
        EXPECT_EQ(out, "[Level E1M2 is not in the open WAD files.]\n");
        EXPECT_EQ(Lv().Marker, nullptr);
    }
}

} // namespace
