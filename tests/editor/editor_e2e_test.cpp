// The map editor in the real zovek program on freedoom1.wad, driven by
// headless event scripts: E1M1 in each mode at 640x480 and 1024x768, a
// Vertex dragged, saved, rebuilt, read back by python3-omg and played in
// chocolate-doom, edited and saved again (a .BAK); a new level; a room drawn
// in a new level and played; Save As cancelled; the level chooser.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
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

class EditorE2E : public HeadlessZovekTest {};

// Lit pixels in the map area of a screenshot (anything but black).
long MapPixels(const testpng::Image &img)
{
    long n = 0;
    for (int y = 20; y < img.height - 20; y++)
        for (int x = 0; x < img.width - 190; x++) {
            const uint8_t *p = img.At(x, y);
            n += (p[0] | p[1] | p[2]) != 0;
        }
    return n;
}

TEST_F(EditorE2E, EachModeAtTwoScreenSizes)
{
    for (const char *video : {"2", "4"}) {
        SCOPED_TRACE(video);
        std::string script = "wait 100\n";
        const char *modes[][2] = {{"v", "vertexes"}, {"l", "linedefs"}, {"s", "sectors"}, {"t", "things"}};
        for (const auto &m : modes)
            script += std::string("key ") + m[0] + "\nmove 300 250\nwait 300\nscreenshot " + ShotDir() + "/e1m1_" +
                      m[1] + "_" + video + ".png\n";
        script += "key f1\nwait 100\nscreenshot " + ShotDir() + "/e1m1_help_" + video + ".png\nkey esc\nkey esc\n";
        const Result r = Zovek("edit 1 1\nquit\n", script, std::string("-v ") + video);
        ASSERT_EQ(r.status, 0) << r.out;
        EXPECT_NE(r.out.find("Goodbye..."), std::string::npos) << r.out;
        const int width = video[0] == '2' ? 640 : 1024, height = video[0] == '2' ? 480 : 768;
        for (const auto &m : modes) {
            testpng::Image img;
            ASSERT_TRUE(testpng::Read(ShotDir() + "/e1m1_" + m[1] + "_" + video + ".png", &img)) << m[1];
            EXPECT_EQ(img.width, width);
            EXPECT_EQ(img.height, height);
            // The map: thousands of lit pixels, not a blank view.
            EXPECT_GT(MapPixels(img), 3000) << m[1];
        }
    }
}

// The end to end of one edit: Vertex 0 (reached with N, which puts the
// pointer on it) dragged 10 pixels right and 5 up at 1:8 moves by (80, 40).
TEST_F(EditorE2E, DragSaveRebuildPlayAndEditAgain)
{
    const std::string drag = "wait 100\nkey n\nwait 100\npress right 227 267\nwait 50\nmove 232 265\nwait 50\n"
                             "move 237 262\nwait 50\nrelease right 237 262\nwait 50\n";
    Result r = Zovek("edit 1 1\nquit\n", drag + "key f2\nkey enter\nkey y\nwait 100\nkey esc\n", "-pickupwait -1");
    ASSERT_EQ(r.status, 0) << r.out;
    ASSERT_TRUE(fs::exists(dir + "/E1M1.WAD")) << r.out;
    EXPECT_FALSE(fs::exists(dir + "/E1M1.BAK"));
    Result check = Python("editor/check_moved.py", Quote(wad) + " " + Quote(dir + "/E1M1.WAD") + " E1M1 80 40");
    EXPECT_EQ(check.status, 0) << check.out;

    const Result engine = Python("nodes/engine_check.py", Quote(wad) + " " + Quote(dir + "/E1M1.WAD") + " E1M1");
    if (engine.status != 77) {
        EXPECT_EQ(engine.status, 0) << engine.out;
    }

    // Again, on the saved patch: Q saves into it, the old file becomes the .BAK.
    r = Zovek("edit 1 1\nquit\n", drag + "key q\nkey enter\nkey y\nwait 100\n", "-pw E1M1.WAD -pickupwait -1");
    ASSERT_EQ(r.status, 0) << r.out;
    ASSERT_TRUE(fs::exists(dir + "/E1M1.BAK")) << r.out;
    check = Python("editor/check_moved.py", Quote(wad) + " " + Quote(dir + "/E1M1.BAK") + " E1M1 80 40");
    EXPECT_EQ(check.status, 0) << check.out;
    check = Python("editor/check_moved.py", Quote(wad) + " " + Quote(dir + "/E1M1.WAD") + " E1M1 160 80");
    EXPECT_EQ(check.status, 0) << check.out;
}

// CREATE: an empty level whose save builds its own (empty) BSP data rather
// than copying E1M1's, and says that the game cannot load a level without
// LineDefs; the status line names the file it was saved to.
TEST_F(EditorE2E, ANewLevelIsSavedWithItsOwnNodes)
{
    const std::string shot = ShotDir() + "/create_saved.png";
    const Result r = Zovek("create 1 1\nquit\n",
                           "wait 50\nkey f2\ntype NEWONE\nkey enter\nkey y\nwait 100\nscreenshot " + shot +
                               // the notice that the game cannot load a level without LineDefs
                               "\nkey enter\nkey esc\n");
    ASSERT_EQ(r.status, 0) << r.out;
    const wadbuilder::ParsedWad w = wadbuilder::ReadWad(dir + "/NEWONE.WAD");
    ASSERT_TRUE(w.ok);
    ASSERT_EQ(w.entries.size(), 11u);
    EXPECT_EQ(w.entries[0].name, "E1M1");
    for (const wadbuilder::WadEntry &e : w.entries)
        if (e.name == "SEGS" || e.name == "NODES" || e.name == "LINEDEFS" || e.name == "THINGS") {
            EXPECT_EQ(e.data.size(), 0u) << e.name;
        }
    EXPECT_TRUE(fs::exists(shot));

    // A room saved with the rebuild declined: the BSP data, REJECT and
    // BLOCKMAP are written empty, not copied from the E1M1 it replaces.
    const Result room = Zovek("create 1 1\nquit\n", "wait 50\nkey f9\nkey enter\nkey enter\nkey enter\nwait 50\n"
                                                   "key f2\ntype ROOM\nkey enter\nkey n\nwait 100\nkey esc\n");
    ASSERT_EQ(room.status, 0) << room.out;
    const wadbuilder::ParsedWad rw = wadbuilder::ReadWad(dir + "/ROOM.WAD");
    ASSERT_TRUE(rw.ok) << room.out;
    ASSERT_EQ(rw.entries.size(), 11u);
    for (const wadbuilder::WadEntry &e : rw.entries)
        if (e.name == "SEGS" || e.name == "SSECTORS" || e.name == "NODES" || e.name == "REJECT" ||
            e.name == "BLOCKMAP") {
            EXPECT_EQ(e.data.size(), 0u) << e.name;
        } else if (e.name == "LINEDEFS" || e.name == "VERTEXES") {
            EXPECT_EQ(e.data.size(), e.name == "LINEDEFS" ? 4 * 14u : 4 * 4u) << e.name;
        }
}

// A room from nothing at 1024x768 and 1:2: CREATE E1M1, four Vertices inserted at
// the pointer, marked clockwise, closed into LineDefs by Shift+Insert, a
// Sector by Insert, a player start inserted in Things mode and given its
// type, saved with a rebuild.  python3-omg reads the room with the
// configuration's textures, its BSP data is sound, and it plays.
TEST_F(EditorE2E, ARoomFromNothing)
{
    // At 1:2 the square is 640 map units wide.
    const int corners[4][2] = {{259, 224}, {579, 224}, {579, 544}, {259, 544}};
    std::string script = "wait 100\n";
    for (const auto &c : corners)
        script += "move " + std::to_string(c[0]) + " " + std::to_string(c[1]) + "\nwait 50\nkey insert\nwait 50\n";
    for (const auto &c : corners)
        script += "move " + std::to_string(c[0]) + " " + std::to_string(c[1]) + "\nwait 50\nkey m\nwait 50\n";
    const std::string shots = ShotDir() + "/room_";
    script += "screenshot " + shots + "drawing.png\nkey shift+insert\nwait 50\nscreenshot " + shots +
              "outline.png\nkey insert\nwait 50\nkey t\nmove 419 384\nwait 50\nkey insert\nwait 50\n"
              "key enter\ntype 1\ntype 1\ntype 1\nwait 50\nscreenshot " + shots + "finished.png\n"
              "key f2\nkey enter\nkey y\nwait 100\nkey esc\n";
    const Result r = Zovek("create 1 1\nquit\n", script, "-v 4 -z 2 -pickupwait -1");
    ASSERT_EQ(r.status, 0) << r.out;
    ASSERT_TRUE(fs::exists(dir + "/E1M1.WAD")) << r.out;
    for (const char *shot : {"drawing", "outline", "finished"}) {
        testpng::Image img;
        ASSERT_TRUE(testpng::Read(shots + shot + ".png", &img)) << shot;
        EXPECT_EQ(img.width, 1024);
        EXPECT_EQ(img.height, 768);
    }
    Result check = Python("editor/check_room.py", Quote(dir + "/E1M1.WAD") + " E1M1 STARTAN3 FLOOR4_8 CEIL3_5");
    EXPECT_EQ(check.status, 0) << check.out;
    check = Python("editor/check_levels.py", Quote(dir + "/E1M1.WAD"));
    EXPECT_EQ(check.status, 0) << check.out;
    const Result engine = Python("nodes/engine_check.py", Quote(wad) + " " + Quote(dir + "/E1M1.WAD") + " E1M1");
    if (engine.status != 77) {
        EXPECT_EQ(engine.status, 0) << engine.out;
    }
}

// Save As with the level choice cancelled saves nothing and moves nothing
// aside; EDIT without a level asks for one, E2 preselects E2M1; Esc there
// returns to the shell.
TEST_F(EditorE2E, SaveAsCancelledAndTheLevelChooser)
{
    Result r = Zovek("edit 1 1\nquit\n", "wait 50\nkey f3\nkey esc\nwait 50\nkey esc\n");
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_FALSE(fs::exists(dir + "/E1M1.WAD"));

    // F3 to E1M2: the file (E1M1.WAD by default) holds the level as E1M2.
    r = Zovek("edit 1 1\nquit\n", "wait 50\nkey f3\nkey down\nkey enter\nkey enter\nkey y\nwait 100\nkey esc\n");
    ASSERT_EQ(r.status, 0) << r.out;
    wadbuilder::ParsedWad w = wadbuilder::ReadWad(dir + "/E1M1.WAD");
    ASSERT_TRUE(w.ok) << r.out;
    EXPECT_EQ(w.entries[0].name, "E1M2");

    r = Zovek("edit 2\nquit\n", "wait 50\nkey enter\nwait 50\nkey f2\nkey enter\nkey y\nwait 100\nkey esc\n");
    ASSERT_EQ(r.status, 0) << r.out;
    w = wadbuilder::ReadWad(dir + "/E2M1.WAD");
    ASSERT_TRUE(w.ok) << r.out;
    EXPECT_EQ(w.entries[0].name, "E2M1");

    r = Zovek("edit\nquit\n", "wait 50\nkey esc\n");
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_NE(r.out.find("Goodbye..."), std::string::npos);
}

} // namespace

// With Heretic's defaults, which name textures freedoom1.wad lacks (the
// game named by the option, not the WAD's), the first edit of a run tells
// the user so and waits for a key; the second edit of the same run does
// not.
TEST_F(EditorE2E, MissingDefaultTexturesAreToldOncePerRun)
{
    const std::string empty = dir + "/empty.ini";
    wadbuilder::WriteFile(empty, wadbuilder::ToBytes("# nothing set\n"));
    const std::string opts = "-config " + Quote(empty) + " -game heretic";
    // One key for the notice, one to leave each edit.
    Result r = Zovek("edit 1 1\nedit 1 2\nquit\n", "wait 50\nkey esc\nwait 50\nkey esc\nwait 50\nkey esc\n", opts);
    EXPECT_EQ(r.status, 0) << r.out;
    // Without the key for the notice the script runs out in the second edit.
    r = Zovek("edit 1 1\nedit 1 2\nquit\n", "wait 50\nkey esc\nwait 50\nkey esc\n", opts);
    EXPECT_EQ(r.status, 3) << r.out;
}
