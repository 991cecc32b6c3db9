// The shell on main WADs of each game: EDIT and CREATE take numbers or a
// level's name, episodes and maps as far as the main WAD goes; the option
// `game` on the command line and in the configuration file.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "shell/run_zovek.h"
#include "support/paths.h"
#include "support/wadbuilder.h"

using wadbuilder::WadBuilder;

namespace {

class GamesShellTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir = testpaths::MakeTempDir();
        WadBuilder("IWAD").Add("M_HTIC", "title").Level("E1M1").Level("E5M9").Write(dir + "/HERETIC.WAD");
        WadBuilder("IWAD").Add("M_DOOM", "title").Level("E1M1").Level("E4M1").Write(dir + "/DOOM.WAD");
        WadBuilder("IWAD").Add("M_DOOM", "title").Level("MAP01").Level("MAP02").Write(dir + "/DOOM2.WAD");
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    struct Case {
        std::string input, says;
    };
    // Runs the commands on a main WAD; each must print its answer after its
    // prompt, in order.
    void Expect(const std::vector<std::string> &args, const std::vector<Case> &cases)
    {
        std::string input;
        for (const Case &c : cases)
            input += c.input + "\n";
        const runzovek::Result r = runzovek::Run(dir, args, input);
        EXPECT_EQ(r.exitcode, 0) << r.out;
        std::size_t at = 0;
        for (const Case &c : cases) {
            const std::size_t found = r.out.find("[? for help]> \n" + c.says, at);
            ASSERT_NE(found, std::string::npos) << c.input << " should say " << c.says << "\n" << r.out;
            at = found + 1;
        }
    }
    std::string dir;
};

// The answers that show how a level argument was read, without entering
// the editor: a level that is not there is named.
TEST_F(GamesShellTest, EditAndCreateTakeTheLevelsOfTheGame)
{
    Expect({"-w", "HERETIC.WAD"},
           {
               {"edit 6", "[Invalid game episode number (6).]\n"},
               {"edit 5 2", "[Level E5M2 is not in the open WAD files.]\n"},
               {"e e5m2", "[Level E5M2 is not in the open WAD files.]\n"},
               {"e e6m1", "[Invalid game episode number (E6M1).]\n"},
               {"c map01", "[Level MAP01 is not in the open WAD files.]\n"},
               {"e map33", "[Invalid game level number (MAP33).]\n"},
               {"e map1", "[Invalid game episode number (MAP1).]\n"},
               {"e e1m1x", "[Invalid game episode number (E1M1X).]\n"},
               {"e 1 10", "[Invalid game level number (10).]\n"},
           });
    Expect({"-w", "DOOM.WAD"},
           {
               {"edit 4 2", "[Level E4M2 is not in the open WAD files.]\n"},
               {"edit 5", "[Invalid game episode number (5).]\n"},
               {"create e5m1", "[Invalid game episode number (E5M1).]\n"},
           });
    Expect({"-w", "DOOM2.WAD"},
           {
               {"edit 5", "[Level MAP05 is not in the open WAD files.]\n"},
               {"edit 7 3", "[Level MAP07 is not in the open WAD files.]\n"},
               {"c map09", "[Level MAP09 is not in the open WAD files.]\n"},
               {"e 33", "[Invalid game level number (33).]\n"},
               {"e 0", "[Invalid game level number (0).]\n"},
               {"e x", "[Invalid game level number (X).]\n"},
               {"e map33", "[Invalid game level number (MAP33).]\n"},
               {"e e1m2", "[Level E1M2 is not in the open WAD files.]\n"},
               {"e e4m1", "[Invalid game episode number (E4M1).]\n"},
           });
}

// The option names the game whatever the main WAD holds; a name it does not
// know is fatal before any WAD file is opened.
TEST_F(GamesShellTest, TheGameOption)
{
    Expect({"-w", "HERETIC.WAD", "-game", "doom2"}, {{"edit 5", "[Level MAP05 is not in the open WAD files.]\n"}});
    wadbuilder::WriteFile(dir + "/G.INI", wadbuilder::ToBytes("game = DOOM2\n"));
    Expect({"-config", "G.INI", "-w", "HERETIC.WAD"}, {{"edit 5", "[Level MAP05 is not in the open WAD files.]\n"}});
    Expect({"-w", "DOOM2.WAD", "-game", "heretic"}, {{"edit 4", "[Invalid game episode number (4).]\n"}});

    runzovek::Result r = runzovek::Run(dir, {"-w", "DOOM2.WAD", "-game", "doom3"}, "quit\n");
    EXPECT_EQ(r.exitcode, 5) << r.out;
    EXPECT_NE(r.out.find("Game: doom3.\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("Program Error: *** invalid value for option game: \"doom3\" ***"), std::string::npos)
        << r.out;
    EXPECT_EQ(r.out.find("Loading"), std::string::npos) << r.out;
    wadbuilder::WriteFile(dir + "/BAD.INI", wadbuilder::ToBytes("game = hexen\n"));
    r = runzovek::Run(dir, {"-config", "BAD.INI", "-w", "DOOM2.WAD"}, "quit\n");
    EXPECT_EQ(r.exitcode, 5) << r.out;
    EXPECT_NE(r.out.find("invalid value for option game: \"hexen\""), std::string::npos) << r.out;
}

} // namespace
