// The map editor in a real SDL window under Xvfb, driven by X events
// (tests/editor/edit_sdl.sh): a Vertex dragged with the right button and
// saved with F2 moves exactly as in the headless run; a pointer thrown out
// of the window keeps the map scrolling; the wheel zooms; Esc with unsaved
// changes asks first; the window closes when the editor is left.  Ten quick
// clicks (tests/editor/clicks_sdl.sh) insert ten Things.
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

// Pixels that differ in the map area of two screenshots.
long MapDifferences(const std::string &a, const std::string &b)
{
    testpng::Image x, y;
    if (!testpng::Read(a, &x) || !testpng::Read(b, &y) || x.width != y.width || x.height != y.height)
        return -1;
    long n = 0;
    for (int row = 20; row < x.height - 20; row++)
        for (int col = 0; col < x.width - 190; col++)
            n += std::memcmp(x.At(col, row), y.At(col, row), 3) != 0;
    return n;
}

TEST(EditSdl, DragSaveScrollAndZoomInARealWindow)
{
    const std::string wad = testpaths::FreedoomWad();
    if (wad.empty())
        GTEST_SKIP() << "freedoom1.wad is not installed";
    for (const char *tool : {"xvfb-run", "xdotool", "import"})
        ASSERT_TRUE(HaveTool(tool)) << tool << " is missing: run scripts/setup.sh";

    const std::string dir = testpaths::MakeTempDir();
    const std::string script = testpaths::SourceDir() + "/tests/editor/edit_sdl.sh";
    const std::string run = "cd " + dir + " && " + testpaths::XvfbRun("1024x768x24") + " sh " + script + " " +
                            testpaths::ZovekBin() + " " + wad + " " + dir + " 2>" + dir + "/xvfb.txt";
    ASSERT_EQ(std::system(run.c_str()), 0) << ReadText(dir + "/xvfb.txt") << ReadText(dir + "/console.txt");

    const std::string check = "/usr/bin/python3 " + testpaths::SourceDir() + "/tests/editor/check_moved.py " + wad +
                              " " + dir + "/E1M1.WAD E1M1 80 40 >" + dir + "/moved.txt 2>&1";
    EXPECT_EQ(std::system(check.c_str()), 0) << ReadText(dir + "/moved.txt");

    // The map scrolled while the pointer was outside, and zoomed.
    EXPECT_GT(MapDifferences(dir + "/saved.png", dir + "/outside.png"), 1000);
    EXPECT_GT(MapDifferences(dir + "/outside.png", dir + "/wheel.png"), 1000);
    EXPECT_GT(MapDifferences(dir + "/played.png", dir + "/question.png"), 1000);
    // Back from the game on the same view; the engine got the level.
    EXPECT_LT(MapDifferences(dir + "/wheel.png", dir + "/played.png"), 300);
    const std::string engine = ReadText(dir + "/engine.txt");
    EXPECT_NE(engine.find("-iwad " + wad + " -file "), std::string::npos) << engine;
    EXPECT_NE(engine.find("/E1M1.wad -warp 1 1"), std::string::npos) << engine;

    const std::string console = ReadText(dir + "/console.txt");
    EXPECT_NE(console.find("Goodbye..."), std::string::npos) << console;
    EXPECT_EQ(ReadText(dir + "/windows.txt"), "");

    // The pictures stay beside the other screenshots for a look.
    const std::filesystem::path shots = std::filesystem::path(testpaths::ZovekBin()).parent_path() / "screens";
    std::filesystem::create_directories(shots);
    for (const char *name : {"start", "dragged", "saved", "outside", "wheel", "played", "question"})
        std::filesystem::copy_file(dir + "/" + name + ".png", shots / (std::string("sdl_edit_") + name + ".png"),
                                   std::filesystem::copy_options::overwrite_existing);
    if (!HasFailure())
        std::filesystem::remove_all(dir);
}

// Ten Shift+clicks, each a press and a release sent back to back by
// xdotool, insert ten Things, each where it was clicked.
TEST(EditSdl, TenQuickClicksInsertTenThings)
{
    const std::string wad = testpaths::FreedoomWad();
    if (wad.empty())
        GTEST_SKIP() << "freedoom1.wad is not installed";
    for (const char *tool : {"xvfb-run", "xdotool", "import"})
        ASSERT_TRUE(HaveTool(tool)) << tool << " is missing: run scripts/setup.sh";

    const std::string dir = testpaths::MakeTempDir();
    const std::string script = testpaths::SourceDir() + "/tests/editor/clicks_sdl.sh";
    const std::string run = "cd " + dir + " && " + testpaths::XvfbRun("1024x768x24") + " sh " + script + " " +
                            testpaths::ZovekBin() + " " + wad + " " + dir + " 2>" + dir + "/xvfb.txt";
    ASSERT_EQ(std::system(run.c_str()), 0) << ReadText(dir + "/xvfb.txt") << ReadText(dir + "/console.txt");

    const std::string check = "/usr/bin/python3 " + testpaths::SourceDir() + "/tests/editor/check_things.py " +
                              wad + " " + dir + "/E1M1.WAD E1M1 10 >" + dir + "/things.txt 2>&1";
    EXPECT_EQ(std::system(check.c_str()), 0) << ReadText(dir + "/things.txt");

    const std::filesystem::path shots = std::filesystem::path(testpaths::ZovekBin()).parent_path() / "screens";
    std::filesystem::create_directories(shots);
    std::filesystem::copy_file(dir + "/clicked.png", shots / "sdl_clicks.png",
                               std::filesystem::copy_options::overwrite_existing);
    if (!HasFailure())
        std::filesystem::remove_all(dir);
}

} // namespace
