// A test fixture that runs the real zovek program on freedoom1.wad in a
// temporary directory, with shell input on its standard input and a
// headless event script, and runs the tests' python3-omg scripts.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/paths.h"
#include "support/run.h"
#include "support/wadbuilder.h"

class HeadlessZovekTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        wad = testpaths::FreedoomWad();
        if (wad.empty())
            GTEST_SKIP() << "freedoom1.wad is not installed";
        dir = testpaths::MakeTempDir();
    }
    void TearDown() override
    {
        if (!dir.empty() && !HasFailure())
            std::filesystem::remove_all(dir);
    }
    // Runs zovek in dir on freedoom1.wad with shell input and an event
    // script; extra options after the WAD.  The configuration is the run
    // command's for freedoom1.wad (default textures the WAD has), unless the
    // options name another.
    testrun::Result Zovek(const std::string &input, const std::string &script, const std::string &options = "")
    {
        using testrun::Quote;
        wadbuilder::WriteFile(dir + "/events", wadbuilder::ToBytes(script));
        wadbuilder::WriteFile(dir + "/input", wadbuilder::ToBytes(input));
        const std::string config = options.find("-config") == std::string::npos
                                       ? "-config " + Quote(testpaths::SourceDir() + "/scripts/freedoom1.ini") + " "
                                       : "";
        return testrun::RunShell("cd " + Quote(dir) + " && XDG_STATE_HOME=" + Quote(dir + "/state") +
                                 " ZOVEK_BACKEND=headless ZOVEK_SCRIPT=events " + Quote(testpaths::ZovekBin()) +
                                 " -w " + Quote(wad) + " " + config + options + " <input");
    }
    // Runs one of the tests' python scripts (a path under tests/).
    testrun::Result Python(const std::string &script, const std::string &args)
    {
        return testrun::RunShell("/usr/bin/python3 " + testrun::Quote(testpaths::SourceDir() + "/tests/" + script) +
                                 " " + args);
    }
    // Where the tests put the screenshots and pictures meant to be looked at.
    static std::string ShotDir()
    {
        const std::filesystem::path d = std::filesystem::path(testpaths::ZovekBin()).parent_path() / "screens";
        std::filesystem::create_directories(d);
        return d.string();
    }
    std::string wad, dir;
};
