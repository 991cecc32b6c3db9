// The shell's VIEW command in a real SDL window under Xvfb, driven by X
// key events (tests/textures/view_sdl.sh): the window shows the sorted
// sprite list and the preview exactly as the headless screen does for the
// same keys, typing a name moves the list, and Esc closes the window and
// returns to the shell prompt.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "support/paths.h"
#include "support/png_read.h"
#include "support/run.h"

namespace {

using testrun::HaveTool;
using testrun::ReadText;

// Pixels that differ between two screenshots below the top 20 rows (where
// each backend has its pointer), or -1 when the sizes differ.
long Differences(const testpng::Image &a, const testpng::Image &b)
{
    if (a.width != b.width || a.height != b.height)
        return -1;
    long n = 0;
    for (int y = 20; y < a.height; y++)
        for (int x = 0; x < a.width; x++)
            n += std::memcmp(a.At(x, y), b.At(x, y), 3) != 0;
    return n;
}

TEST(ViewCommandSdl, SpriteViewerInARealWindowReturnsToTheShell)
{
    const std::string wad = testpaths::FreedoomWad();
    if (wad.empty())
        GTEST_SKIP() << "freedoom1.wad is not installed";
    for (const char *tool : {"xvfb-run", "xdotool", "import"})
        ASSERT_TRUE(HaveTool(tool)) << tool << " is missing: run scripts/setup.sh";

    const std::string dir = testpaths::MakeTempDir();
    const std::string zovek = testpaths::ZovekBin();
    const std::string script = testpaths::SourceDir() + "/tests/textures/view_sdl.sh";
    const std::string run = "cd " + dir + " && " + testpaths::XvfbRun("1024x768x24") + " sh " + script + " " + zovek +
                            " " + wad + " " + dir + " 2>" + dir + "/xvfb.txt";
    ASSERT_EQ(std::system(run.c_str()), 0) << ReadText(dir + "/xvfb.txt") << ReadText(dir + "/console.txt");

    // The shell came back after VIEW: a prompt after the graphics message,
    // then the answer to Q.  The window was gone before that.
    const std::string console = ReadText(dir + "/console.txt");
    const std::size_t gfx = console.find("Switching to graphics mode...");
    ASSERT_NE(gfx, std::string::npos) << console;
    const std::size_t prompt = console.find("[? for help]> ", gfx);
    ASSERT_NE(prompt, std::string::npos) << console;
    EXPECT_NE(console.find("Goodbye...", prompt), std::string::npos) << console;
    EXPECT_EQ(ReadText(dir + "/windows.txt"), "");

    // The same keys on the headless screen give the reference pictures.
    {
        std::ofstream events(dir + "/events.txt");
        events << "wait 300\nscreenshot " << dir << "/ref_list.png\n"
               << "type trooa1\nwait 300\nscreenshot " << dir << "/ref_typed.png\nkey esc\n";
    }
    const std::string ref = "cd " + dir + " && printf 'VIEW\\nQ\\n' | ZOVEK_BACKEND=headless ZOVEK_SCRIPT=" + dir +
                            "/events.txt " + zovek + " -w " + wad + " >/dev/null 2>&1";
    ASSERT_EQ(std::system(ref.c_str()), 0);

    for (const char *shot : {"list", "typed"}) {
        testpng::Image sdl, headless;
        ASSERT_TRUE(testpng::Read(dir + "/" + shot + ".png", &sdl)) << shot;
        ASSERT_TRUE(testpng::Read(dir + "/ref_" + shot + ".png", &headless)) << shot;
        EXPECT_EQ(Differences(sdl, headless), 0) << shot << ": see " << dir;
    }
    // The typed name moved the list: the two pictures differ in the list
    // and the preview.
    testpng::Image list, typed;
    ASSERT_TRUE(testpng::Read(dir + "/list.png", &list));
    ASSERT_TRUE(testpng::Read(dir + "/typed.png", &typed));
    EXPECT_GT(Differences(list, typed), 1000);

    if (!HasFailure())
        std::filesystem::remove_all(dir);
}

} // namespace
