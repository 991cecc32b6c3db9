// The real zovek program on Freedoom's two main WADs, chosen as Doom II and
// Doom by their lumps, driven by headless event scripts: MAP01 of
// freedoom2.wad edited, saved as MAP01.WAD, read back by python3-omg and
// played in chocolate-doom, saved as another MAPxx, played from the editor,
// rescued and recovered under its MAPxx name; and a room built on
// freedoom1.wad with no configuration file, whose textures and flats the
// WAD has, with Doom's names on the Thing panel.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "support/paths.h"
#include "support/png_read.h"
#include "support/run.h"
#include "support/wadbuilder.h"

namespace {

using testrun::Quote;
using testrun::ReadText;
using testrun::Result;
using testrun::RunShell;

namespace fs = std::filesystem;

class GamesE2E : public ::testing::Test {
protected:
    void SetUp() override { dir = testpaths::MakeTempDir(); }
    void TearDown() override
    {
        if (!HasFailure())
            fs::remove_all(dir);
    }
    // Runs zovek in dir on a main WAD with shell input and an event script,
    // no configuration file; extra words (options, variables) as given.
    Result Zovek(const std::string &wad, const std::string &input, const std::string &script,
                 const std::string &options = "", const std::string &env = "")
    {
        wadbuilder::WriteFile(dir + "/events", wadbuilder::ToBytes(script));
        wadbuilder::WriteFile(dir + "/input", wadbuilder::ToBytes(input));
        return RunShell("cd " + Quote(dir) + " && XDG_STATE_HOME=" + Quote(dir + "/state") + " " + env +
                        " ZOVEK_BACKEND=headless ZOVEK_SCRIPT=events " + Quote(testpaths::ZovekBin()) + " -w " +
                        Quote(wad) + " " + options + " <input");
    }
    static Result Python(const std::string &script, const std::string &args)
    {
        return RunShell("/usr/bin/python3 " + Quote(testpaths::SourceDir() + "/tests/" + script) + " " + args);
    }
    // Plays the levels of file in chocolate-doom (skipped when it is not
    // installed).
    static void ExpectPlays(const std::string &iwad, const std::string &file, const std::string &levels)
    {
        const Result engine = Python("nodes/engine_check.py", Quote(iwad) + " " + Quote(file) + " " + levels);
        if (engine.status != 77) {
            EXPECT_EQ(engine.status, 0) << engine.out;
        }
    }
    static std::string ShotDir()
    {
        const fs::path d = fs::path(testpaths::ZovekBin()).parent_path() / "screens";
        fs::create_directories(d);
        return d.string();
    }
    std::vector<std::string> Files(const std::string &sub, const std::string &prefix) const
    {
        std::vector<std::string> out;
        if (fs::exists(dir + sub))
            for (const auto &e : fs::directory_iterator(dir + sub))
                if (e.path().filename().string().rfind(prefix, 0) == 0)
                    out.push_back(e.path().filename().string());
        return out;
    }
    std::string dir;
};

// Vertex 0 of MAP01 (reached with N, which puts the pointer on it) dragged
// 10 pixels right and 5 up at 1:8: a move of (80, 40).
const char Drag[] = "wait 100\nkey n\nwait 100\npress right 227 267\nwait 50\nmove 232 265\nwait 50\n"
                    "move 237 262\nwait 50\nrelease right 237 262\nwait 50\n";

TEST_F(GamesE2E, Freedoom2Map01EditedSavedAndPlayed)
{
    const std::string wad = testpaths::Freedoom2Wad();
    if (wad.empty())
        GTEST_SKIP() << "freedoom2.wad is not installed";
    const std::string named = ShotDir() + "/map01_save_name.png";
    Result r = Zovek(wad, "e map01\nquit\n",
                     std::string(Drag) + "key f2\nwait 50\nscreenshot " + named + "\nkey enter\nkey y\nwait 100\nkey esc\n",
                     "-pickupwait -1");
    ASSERT_EQ(r.status, 0) << r.out;
    ASSERT_TRUE(fs::exists(dir + "/MAP01.WAD")) << r.out;
    EXPECT_TRUE(fs::exists(named));
    Result check = Python("editor/check_moved.py", Quote(wad) + " " + Quote(dir + "/MAP01.WAD") + " MAP01 80 40");
    EXPECT_EQ(check.status, 0) << check.out;
    check = Python("editor/check_levels.py", Quote(dir + "/MAP01.WAD"));
    EXPECT_EQ(check.status, 0) << check.out;
    ExpectPlays(wad, dir + "/MAP01.WAD", "MAP01");

    // EDIT alone offers MAP01 first; F3 saves it as MAP02 (Down in the
    // chooser), into MAP01.WAD, now the level's own file.
    r = Zovek(wad, "edit\nquit\n",
              "wait 50\nkey enter\n" + std::string(Drag) +
                  "key f3\nkey down\nkey enter\nkey enter\nkey y\nwait 100\nkey esc\n",
              "-pickupwait -1 -pw MAP01.WAD");
    ASSERT_EQ(r.status, 0) << r.out;
    const wadbuilder::ParsedWad w = wadbuilder::ReadWad(dir + "/MAP01.WAD");
    ASSERT_TRUE(w.ok) << r.out;
    ASSERT_EQ(w.entries.size(), 11u);
    EXPECT_EQ(w.entries[0].name, "MAP02");
    // MAP01's LineDefs (freedoom2.wad's MAP02 has other ones).
    std::vector<int32_t> linedefs;
    std::string level;
    for (const wadbuilder::WadEntry &e : wadbuilder::ReadWad(wad).entries) {
        if (e.name.rfind("MAP", 0) == 0)
            level = e.name;
        else if (e.name == "LINEDEFS" && (level == "MAP01" || level == "MAP02"))
            linedefs.push_back(e.size);
    }
    ASSERT_EQ(linedefs.size(), 2u);
    ASSERT_NE(linedefs[0], linedefs[1]);
    EXPECT_EQ(w.entries[2].size, linedefs[0]);
    EXPECT_TRUE(fs::exists(dir + "/MAP01.BAK"));
    // The level was MAP01 moved once and then again.
    check = Python("editor/check_moved.py", Quote(wad) + " " + Quote(dir + "/MAP01.BAK") + " MAP01 80 40");
    EXPECT_EQ(check.status, 0) << check.out;
    ExpectPlays(wad, dir + "/MAP01.WAD", "MAP02");
}

// F7 on MAP01: the engine for Doom II warps with the map number alone.
TEST_F(GamesE2E, Freedoom2PlaysFromTheEditorWithWarpN)
{
    const std::string wad = testpaths::Freedoom2Wad();
    if (wad.empty())
        GTEST_SKIP() << "freedoom2.wad is not installed";
    const std::string play = dir + "/play";
    const std::string engine = testpaths::SourceDir() + "/tests/editor/play_engine.py";
    const Result r = Zovek(wad, "edit 30\nquit\n", "wait 100\nkey f7\nwait 100\nkey esc\n", "",
                           "ZOVEK_ENGINE=" + Quote(engine) + " PLAY_OUT=" + Quote(play));
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_NE(r.out.find("Playing MAP30 with " + engine), std::string::npos) << r.out;
    std::vector<std::string> args;
    std::istringstream in(ReadText(play + "/args.txt"));
    for (std::string a; std::getline(in, a);)
        args.push_back(a);
    ASSERT_EQ(args.size(), 6u) << r.out;
    EXPECT_EQ(fs::path(args[3]).filename(), "MAP30.wad");
    EXPECT_EQ((std::vector<std::string>(args.begin() + 4, args.end())), (std::vector<std::string>{"-warp", "30"}));
    const wadbuilder::ParsedWad w = wadbuilder::ReadWad(play + "/played.wad");
    ASSERT_TRUE(w.ok);
    EXPECT_EQ(w.entries[0].name, "MAP30");
    const std::string out = ReadText(play + "/engine.txt");
    if (!out.empty()) {
        EXPECT_NE(out.find("timed 140 gametics"), std::string::npos) << out;
    }
}

// Unsaved changes when the program ends (here: the event script runs out)
// are rescued beside the file a save would write, and kept as the level's
// recovery file, both under the MAPxx name: MAP07 with one Thing more.
TEST_F(GamesE2E, Freedoom2RescueAndRecoveryNameTheMap)
{
    const std::string wad = testpaths::Freedoom2Wad();
    if (wad.empty())
        GTEST_SKIP() << "freedoom2.wad is not installed";
    const Result r = Zovek(wad, "edit 7\nquit\n", "wait 100\nkey t\nmove 300 250\nwait 50\nkey insert\nwait 50\n",
                           "-pickupwait -1");
    EXPECT_EQ(r.status, 3) << r.out;
    const std::vector<std::string> rescue = Files("", "MAP07-RESCUE-");
    ASSERT_EQ(rescue.size(), 1u) << r.out;
    EXPECT_NE(r.out.find(rescue[0]), std::string::npos) << r.out;
    // The recovery file (the lock file beside it is no recovery).
    std::vector<std::string> recovery = Files("/state/zovek", "MAP07-freedoom2-");
    std::erase_if(recovery, [](const std::string &f) { return !f.ends_with(".wad"); });
    ASSERT_EQ(recovery.size(), 1u) << r.out;

    int32_t things = -1;
    for (const wadbuilder::WadEntry &e : wadbuilder::ReadWad(wad).entries)
        if (things == -2 && e.name == "THINGS")
            things = e.size;
        else if (e.name == "MAP07")
            things = -2;
    ASSERT_GT(things, 0);
    for (const std::string &file : {dir + "/" + rescue[0], dir + "/state/zovek/" + recovery[0]}) {
        const wadbuilder::ParsedWad w = wadbuilder::ReadWad(file);
        ASSERT_TRUE(w.ok) << file;
        ASSERT_EQ(w.entries.size(), 11u) << file;
        EXPECT_EQ(w.entries[0].name, "MAP07") << file;
        EXPECT_EQ(w.entries[1].size, things + 10) << file;
    }
}

// freedoom1.wad with no configuration file: CREATE 1 1, a room of four
// Vertices, its LineDefs and Sector, a new Thing (Doom's Former Human,
// shown so on the panel) made a player start, saved with a rebuild.  The
// saved level names only textures and flats of freedoom1.wad, and plays.
TEST_F(GamesE2E, Freedoom1RoomWithoutConfiguration)
{
    const std::string wad = testpaths::FreedoomWad();
    if (wad.empty())
        GTEST_SKIP() << "freedoom1.wad is not installed";
    const int corners[4][2] = {{259, 224}, {579, 224}, {579, 544}, {259, 544}};
    std::string script = "wait 100\n";
    for (const auto &c : corners)
        script += "move " + std::to_string(c[0]) + " " + std::to_string(c[1]) + "\nwait 50\nkey insert\nwait 50\n";
    for (const auto &c : corners)
        script += "move " + std::to_string(c[0]) + " " + std::to_string(c[1]) + "\nwait 50\nkey m\nwait 50\n";
    const std::string shots = ShotDir() + "/doom_room_";
    script += "key shift+insert\nwait 50\nkey insert\nwait 50\nkey t\nmove 419 384\nwait 50\nkey insert\nwait 50\n"
              "screenshot " + shots + "new_thing.png\n"
              "key enter\ntype 1\ntype 1\ntype 1\nwait 50\nscreenshot " + shots + "player_start.png\n"
              "key f2\nkey enter\nkey y\nwait 100\nkey esc\n";
    const Result r = Zovek(wad, "create 1 1\nquit\n", script, "-v 4 -z 2 -pickupwait -1");
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_NE(r.out.find("Warning: Configuration file not found (ZOVEK.INI)"), std::string::npos) << r.out;
    ASSERT_TRUE(fs::exists(dir + "/E1M1.WAD")) << r.out;
    for (const char *shot : {"new_thing", "player_start"}) {
        testpng::Image img;
        ASSERT_TRUE(testpng::Read(shots + shot + ".png", &img)) << shot;
        EXPECT_EQ(img.width, 1024);
    }
    Result check = Python("editor/check_room.py", Quote(dir + "/E1M1.WAD") + " E1M1 STARTAN3 FLOOR4_8 CEIL3_5");
    EXPECT_EQ(check.status, 0) << check.out;
    check = Python("editor/check_textures.py", Quote(wad) + " " + Quote(dir + "/E1M1.WAD") + " E1M1");
    EXPECT_EQ(check.status, 0) << check.out;
    check = Python("editor/check_levels.py", Quote(dir + "/E1M1.WAD"));
    EXPECT_EQ(check.status, 0) << check.out;
    ExpectPlays(wad, dir + "/E1M1.WAD", "E1M1");
}

} // namespace
