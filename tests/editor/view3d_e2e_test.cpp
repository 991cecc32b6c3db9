// The 3D view, Find/Change and Print in the real zovek program on
// freedoom1.wad, driven by headless event scripts: a wall's texture chosen
// in the view of E1M1, saved, read back by python3-omg (that SideDef alone
// changed) and played in chocolate-doom; every LineDef with a texture found
// and changed, saved (exactly those SideDefs changed), undone and saved
// again (the level as it was, the same file byte for byte); the map of E1M5
// printed from the editor and from the shell.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>

#include "support/headless_zovek.h"
#include "support/paths.h"
#include "support/png_read.h"
#include "support/run.h"
#include "support/wadbuilder.h"

namespace {

using testrun::Quote;
using testrun::Result;
using testrun::RunShell;

namespace fs = std::filesystem;

class View3DE2E : public HeadlessZovekTest {
protected:
    // The lines of omg_diff.py's report after its "== NAME" line: how the
    // level of a file differs from that of BASE.WAD (E1M1 saved unchanged
    // first by the script).
    std::vector<std::string> Differences(const std::string &file)
    {
        const Result r = Python("editor/omg_diff.py", Quote(dir + "/BASE.WAD") + " " + Quote(file));
        EXPECT_EQ(r.status, 0) << r.out;
        std::vector<std::string> lines;
        std::istringstream in(r.out);
        std::string line;
        while (std::getline(in, line))
            if (!line.empty() && line.rfind("== ", 0) != 0)
                lines.push_back(line);
        return lines;
    }
    // Script lines that save the level as it was loaded, as BASE.WAD.
    const std::string SaveBase = "key f2\ntype BASE\nkey enter\nwait 100\n";
};

// From player 1's start the cross lies on a wall; Enter, a texture, F6,
// F2: the saved level differs from E1M1 in that SideDef's texture alone,
// and it plays.
TEST_F(View3DE2E, AWallTexturedInTheViewIsSavedAndPlays)
{
    const std::string shots = ShotDir();
    const std::string script = "wait 100\n" + SaveBase + "key shift+f6\nwait 50\nscreenshot " + shots +
                               "/view3d_e1m1_start.png\nkey enter\nwait 20\ntype STARTAN3\nwait 20\n"
                               "screenshot " + shots + "/view3d_e1m1_chooser.png\nkey enter\nwait 20\n"
                               "screenshot " + shots + "/view3d_e1m1_changed.png\n"
                               "key f6\nwait 50\nkey f2\ntype EDITED\nkey enter\nwait 100\nkey esc\n";
    const Result r = Zovek("edit 1 1\nquit\n", script);
    ASSERT_EQ(r.status, 0) << r.out;
    ASSERT_TRUE(fs::exists(dir + "/EDITED.WAD")) << r.out;
    const std::vector<std::string> diff = Differences(dir + "/EDITED.WAD");
    ASSERT_EQ(diff.size(), 1u) << ::testing::PrintToString(diff);
    std::istringstream words(diff[0]);
    std::string lump, index, field, before, after;
    words >> lump >> index >> field >> before >> after;
    EXPECT_EQ(lump, "SIDEDEFS");
    EXPECT_TRUE(field == "upper" || field == "middle" || field == "lower") << field;
    EXPECT_EQ(after, "STARTAN3");
    EXPECT_NE(before, "STARTAN3");

    const Result engine = Python("nodes/engine_check.py", Quote(wad) + " " + Quote(dir + "/EDITED.WAD") + " E1M1");
    if (engine.status != 77) {
        EXPECT_EQ(engine.status, 0) << engine.out;
    }
    // The view: the level drawn above the panel, not a blank screen.
    testpng::Image img;
    ASSERT_TRUE(testpng::Read(shots + "/view3d_e1m1_start.png", &img));
    EXPECT_EQ(img.width, 640);
    long lit = 0;
    for (int y = 0; y < 430; y++)
        for (int x = 0; x < 640; x++)
            lit += (img.At(x, y)[0] | img.At(x, y)[1] | img.At(x, y)[2]) > 24;
    EXPECT_GT(lit, 640 * 430 / 2);
}

// F4 in LineDefs mode finds every LineDef with METAL2 on a side and
// changes it to STARTAN3: the save differs from E1M1 in those SideDef
// fields alone.  Ctrl+Z, and a save under another name: E1M1 as it was.
TEST_F(View3DE2E, FindChangeSavedAndUndone)
{
    const std::string shots = ShotDir();
    const std::string script =
        "wait 100\n" + SaveBase + "key l\nwait 20\nkey f4\nwait 20\nscreenshot " + shots +
        "/find_change_menu.png\nkey 3\ntype METAL2\nkey enter\nwait 50\nscreenshot " + shots +
        "/find_change_found.png\nkey 1\ntype STARTAN3\nkey enter\nwait 50\nscreenshot " + shots +
        "/find_change_changed.png\nkey f2\ntype EDITED\nkey enter\nwait 100\n"
        "key ctrl+z\nwait 20\nkey f2\ntype UNDONE\nkey enter\nwait 100\nkey esc\n";
    const Result r = Zovek("edit 1 1\nquit\n", script, "-pickupwait -1");
    ASSERT_EQ(r.status, 0) << r.out;
    ASSERT_TRUE(fs::exists(dir + "/EDITED.WAD")) << r.out;
    ASSERT_TRUE(fs::exists(dir + "/UNDONE.WAD")) << r.out;

    // Every METAL2 of the level's SideDefs became STARTAN3, nothing else.
    const Result count = RunShell("/usr/bin/python3 -c " +
                                  Quote("import omg, omg.mapedit, sys\n"
                                        "m = omg.mapedit.MapEditor(omg.WAD(sys.argv[1]).maps[\"E1M1\"])\n"
                                        "print(sum((s.tx_up == \"METAL2\") + (s.tx_mid == \"METAL2\") + "
                                        "(s.tx_low == \"METAL2\") for s in m.sidedefs))\n") +
                                  " " + Quote(wad));
    ASSERT_EQ(count.status, 0) << count.out;
    const int parts = std::stoi(count.out);
    ASSERT_GT(parts, 10);
    const std::vector<std::string> diff = Differences(dir + "/EDITED.WAD");
    EXPECT_EQ(static_cast<int>(diff.size()), parts);
    for (const std::string &line : diff) {
        std::istringstream words(line);
        std::string lump, index, field, before, after;
        words >> lump >> index >> field >> before >> after;
        EXPECT_EQ(lump, "SIDEDEFS") << line;
        EXPECT_EQ(before, "METAL2") << line;
        EXPECT_EQ(after, "STARTAN3") << line;
    }
    EXPECT_TRUE(Differences(dir + "/UNDONE.WAD").empty());
    // Byte for byte: the undone level saves to the very file of the level
    // as it was loaded (nodes, REJECT and BLOCKMAP built alike).
    EXPECT_TRUE(wadbuilder::ReadFile(dir + "/UNDONE.WAD") == wadbuilder::ReadFile(dir + "/BASE.WAD"));
    EXPECT_FALSE(wadbuilder::ReadFile(dir + "/EDITED.WAD") == wadbuilder::ReadFile(dir + "/BASE.WAD"));
}

// File / Print in Sectors mode: 1600 pixels wide on white; the shell's
// PRINT: 1024 wide, Things mode, black.
TEST_F(View3DE2E, TheMapOfE1M5Printed)
{
    const std::string shots = ShotDir();
    const std::string script = "wait 100\nkey s\nwait 20\nkey alt+f\nkey p\nwait 20\nscreenshot " + shots +
                               "/print_width.png\ntype 1600\nkey enter\nwait 20\nscreenshot " + shots +
                               "/print_background.png\nkey 1\ntype E1M5MAP.PNG\nkey enter\nwait 50\nscreenshot " +
                               shots + "/print_done.png\nkey esc\n";
    const Result r = Zovek("edit 1 5\nprint e1m5 shell.png 1024 t black\nquit\n", script);
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_NE(r.out.find("Printing the map of E1M5 to \"SHELL.PNG\"."), std::string::npos) << r.out;
    testpng::Image map, shell;
    ASSERT_TRUE(testpng::Read(dir + "/E1M5MAP.PNG", &map)) << r.out;
    ASSERT_TRUE(testpng::Read(dir + "/SHELL.PNG", &shell)) << r.out;
    fs::copy_file(dir + "/E1M5MAP.PNG", shots + "/print_e1m5_sectors_white.png", fs::copy_options::overwrite_existing);
    fs::copy_file(dir + "/SHELL.PNG", shots + "/print_e1m5_things_black.png", fs::copy_options::overwrite_existing);
    EXPECT_EQ(map.width, 1600);
    EXPECT_EQ(shell.width, 1024);
    // E1M5 is wider than tall.
    EXPECT_GT(map.height, 600);
    EXPECT_LT(map.height, 1200);
    auto count = [](const testpng::Image &img, bool dark) {
        long n = 0;
        for (int i = 0; i < img.width * img.height; i++) {
            const uint8_t *p = &img.rgb[static_cast<std::size_t>(i) * 3];
            n += dark ? (p[0] + p[1] + p[2] < 3 * 128) : (p[0] + p[1] + p[2] > 3 * 128);
        }
        return n;
    };
    // White with thousands of dark pixels of lines; black with light ones.
    const uint8_t *corner = map.At(map.width - 1, map.height - 1);
    EXPECT_EQ(corner[0] + corner[1] + corner[2], 3 * 255);
    EXPECT_GT(count(map, true), 20000);
    EXPECT_GT(count(shell, false), 5000);
    EXPECT_EQ(shell.At(0, shell.height - 1)[0], 0);
}

} // namespace
