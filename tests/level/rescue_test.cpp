// The rescue of a changed level on a fatal error: a level of freedoom1.wad
// is loaded and changed, the memory budget runs out, and the rescue file
// beside the output file holds the level as it was in memory (read back
// byte by byte and by python3-omg), with empty BSP lumps.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <unistd.h>
#include <vector>

#include "core/memory.h"
#include "editor/session/changes.h"
#include "editor/session/session.h"
#include "level/levels.h"
#include "level/swapmem.h"
#include "level_test_util.h"
#include "support/paths.h"
#include "support/wadbuilder.h"
#include "wad/wads.h"

using namespace leveltest;
namespace fs = std::filesystem;

namespace {

class RescueTest : public LevelStoreTest {
protected:
    void SetUp() override
    {
        if (testpaths::FreedoomWad().empty())
            GTEST_SKIP() << "freedoom1.wad is not installed";
        LevelStoreTest::SetUp();
        // The test's level, lent as the editor lends the level it edits:
        // a fatal error rescues its changes.
        lend.emplace(level);
        oldcwd = fs::current_path();
        // A level of the main WAD is rescued beside "E1M1.WAD": here.
        fs::current_path(tmpdir);
        std::snprintf(mainwad, sizeof mainwad, "%s", testpaths::FreedoomWad().c_str());
        testing::internal::CaptureStdout();
        OpenMainWad(mainwad);
        testing::internal::GetCapturedStdout();
    }
    void TearDown() override
    {
        if (oldcwd.empty())
            return;
        fs::current_path(oldcwd);
        CloseWadFiles();
        lend.reset();
        LevelStoreTest::TearDown();
    }

    Level level;
    std::optional<EditedLevel> lend;

    // Reads E1M1 and changes it: a Thing turned and moved, a Sector lit.
    void LoadAndChange()
    {
        ReadLevelData(Lv(), 1, 1);
        Ses().history.Reset();
        Transaction change(Ses(), "turn, move and light");
        Lv().Things[0].angle = static_cast<int16_t>(Lv().Things[0].angle + 90);
        Lv().Things[0].xpos = static_cast<int16_t>(Lv().Things[0].xpos + 8);
        Lv().Sectors[0].light = 96;
    }

    // The files in dir whose names end in "-RESCUE-XXXXXX.WAD".
    static std::vector<std::string> RescueFiles(const std::string &dir, const std::string &stem)
    {
        std::vector<std::string> found;
        for (const auto &e : fs::directory_iterator(dir)) {
            const std::string name = e.path().filename().string();
            if (name.size() == stem.size() + 18 && name.rfind(stem + "-RESCUE-", 0) == 0 &&
                name.substr(name.size() - 4) == ".WAD")
                found.push_back(e.path().string());
        }
        return found;
    }

    static std::string Name8(const char *name)
    {
        return std::string(name, strnlen(name, 8));
    }

    // What omg_rescue.py prints for the level in memory, written as a rescue.
    static std::string ExpectedOmgReading(const char *marker)
    {
        std::string out;
        char line[200];
        const int32_t sizes[10] = {Lv().NumThings * 10, Lv().NumLineDefs * 14, Lv().NumSideDefs * 30, Lv().NumVertexes * 4, 0, 0, 0,
                                   Lv().NumSectors * 26, 0, 0};
        out += std::string("LUMP ") + marker + " 0\n";
        for (int k = 0; k < 10; k++)
            out += std::string("LUMP ") + LevelLumpNames[k] + " " + std::to_string(sizes[k]) + "\n";
        for (int i = 0; i < Lv().NumThings; i++) {
            const Thing &t = Lv().Things[i];
            std::snprintf(line, sizeof line, "THING %d %d %d %d %d\n", t.xpos, t.ypos, t.angle, t.type, t.when);
            out += line;
        }
        for (int i = 0; i < Lv().NumLineDefs; i++) {
            const LineDef &l = Lv().LineDefs[i];
            std::snprintf(line, sizeof line, "LINEDEF %d %d %d %d %d %d %d\n", l.start, l.end, l.flags, l.type,
                          l.tag, static_cast<uint16_t>(l.sidedef1), static_cast<uint16_t>(l.sidedef2));
            out += line;
        }
        for (int i = 0; i < Lv().NumSideDefs; i++) {
            const SideDef &s = Lv().SideDefs[i];
            std::snprintf(line, sizeof line, "SIDEDEF %d %d %s %s %s %d\n", s.xoff, s.yoff, Name8(s.tex1).c_str(),
                          Name8(s.tex2).c_str(), Name8(s.tex3).c_str(), s.sector);
            out += line;
        }
        for (int i = 0; i < Lv().NumVertexes; i++) {
            std::snprintf(line, sizeof line, "VERTEX %d %d\n", Lv().Vertexes[i].x, Lv().Vertexes[i].y);
            out += line;
        }
        for (int i = 0; i < Lv().NumSectors; i++) {
            const Sector &s = Lv().Sectors[i];
            std::snprintf(line, sizeof line, "SECTOR %d %d %s %s %d %d %d\n", s.floorh, s.ceilh,
                          Name8(s.floort).c_str(), Name8(s.ceilt).c_str(), s.light, s.special, s.tag);
            out += line;
        }
        return out;
    }

    static std::string Run(const std::string &cmd)
    {
        std::string out;
        FILE *p = popen(cmd.c_str(), "r");
        if (!p)
            return out;
        char buf[65536];
        for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;)
            out.append(buf, n);
        pclose(p);
        return out;
    }

    fs::path oldcwd;
    char mainwad[512] = {};
};

// Out of memory with the level's arrays swapped out (the rescue reads them
// from the swap files) and with them all in memory: each fatal error leaves
// one new rescue file, never over the earlier one, and says its name after
// the fatal message.
TEST_F(RescueTest, FatalErrorWritesTheChangedLevelBesideTheOutputFile)
{
    LoadAndChange();
    const std::string expected = ExpectedOmgReading("E1M1");
    struct Case {
        const char *name;
        bool allneeded;
    } cases[] = {{"arrays swapped out", false}, {"arrays in memory", true}};
    std::vector<std::string> before;
    wadbuilder::Bytes firstfile;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FATAL(
            {
                if (!c.allneeded) {
                    FreeSomeMemory();
                    for (int16_t kind : {KIND_THING, KIND_LINEDEF, KIND_SIDEDEF, KIND_VERTEX, KIND_SECTOR})
                        if (!Lv().Store(kind)->SwappedOut())
                            std::exit(1);
                }
                SetMemoryBudget(MemoryInUse() + 4096);
                GetFarMemory(1 << 22);
            },
            "Program Error: \\*\\*\\* out of memory \\(cannot allocate 4194304 far bytes\\) \\*\\*\\*\n+"
            "The unsaved changes to E1M1 were written to \"E1M1-RESCUE-[A-Z0-9]{6}\\.WAD\"\\.\n"
            "Load it with -file and save the level: the save builds its nodes\\.");
        const std::vector<std::string> files = RescueFiles(".", "E1M1");
        ASSERT_EQ(files.size(), before.size() + 1);
        EXPECT_TRUE(SwapFiles().empty());  // the swap files went, after the rescue read them
        std::string made;
        for (const std::string &f : files) {
            if (std::find(before.begin(), before.end(), f) == before.end())
                made = f;
        }
        if (!firstfile.empty()) {
            EXPECT_EQ(wadbuilder::ReadFile(before[0]), firstfile);  // the earlier rescue untouched
        }
        before = files;
        if (firstfile.empty())
            firstfile = wadbuilder::ReadFile(made);

        // Byte by byte: the arrays as they are in memory, and empty BSP lumps.
        const wadbuilder::ParsedWad w = wadbuilder::ReadWad(made);
        ASSERT_TRUE(w.ok);
        EXPECT_EQ(w.type, "PWAD");
        ASSERT_EQ(w.entries.size(), 11u);
        EXPECT_EQ(w.entries[0].name, "E1M1");
        EXPECT_EQ(w.entries[0].size, 0);
        const struct {
            const void *data;
            std::size_t size;
        } arrays[10] = {{Lv().Things.data(), Lv().NumThings * sizeof(Thing)},       {Lv().LineDefs.data(), Lv().NumLineDefs * sizeof(LineDef)},
                        {Lv().SideDefs.data(), Lv().NumSideDefs * sizeof(SideDef)}, {Lv().Vertexes.data(), Lv().NumVertexes * sizeof(Vertex)},
                        {nullptr, 0}, {nullptr, 0}, {nullptr, 0},   {Lv().Sectors.data(), Lv().NumSectors * sizeof(Sector)},
                        {nullptr, 0}, {nullptr, 0}};
        for (int k = 0; k < 10; k++) {
            const wadbuilder::WadEntry &e = w.entries[static_cast<std::size_t>(k) + 1];
            EXPECT_EQ(e.name, LevelLumpNames[k]);
            ASSERT_EQ(e.data.size(), arrays[k].size) << e.name;
            if (arrays[k].size) {
                EXPECT_EQ(std::memcmp(e.data.data(), arrays[k].data, arrays[k].size), 0) << e.name;
            }
        }
        // An independent reader sees the changed level.
        const std::string omg = Run("/usr/bin/python3 " + testpaths::SourceDir() + "/tests/level/omg_rescue.py '" +
                                    made + "' E1M1");
        EXPECT_EQ(omg, expected);
    }
}

// A level of a patch is rescued beside the patch; when that cannot be done
// (the patch's directory is gone) the user is told so, after the fatal
// message.  Without changes nothing is rescued.
TEST_F(RescueTest, BesideThePatchOrToldWhyNot)
{
    fs::create_directory("maps");
    wadbuilder::WadBuilder patch("PWAD");
    patch.Add("E1M1", wadbuilder::Bytes{});
    {
        const wadbuilder::ParsedWad main = wadbuilder::ReadWad(mainwad);
        std::size_t at = 0;
        while (at < main.entries.size() && main.entries[at].name != "E1M1")
            at++;
        for (int k = 1; k <= 10; k++)
            patch.Add(main.entries[at + static_cast<std::size_t>(k)].name,
                      main.entries[at + static_cast<std::size_t>(k)].data);
    }
    patch.Write("maps/MYLEVEL.WAD");
    static char name[] = "maps/MYLEVEL.WAD";
    testing::internal::CaptureStdout();
    OpenPatchWad(name);
    testing::internal::GetCapturedStdout();
    LoadAndChange();

    EXPECT_FATAL(
        {
            SetMemoryBudget(MemoryInUse() + 4096);
            GetFarMemory(1 << 22);
        },
        "The unsaved changes to E1M1 were written to \"maps/MYLEVEL-RESCUE-[A-Z0-9]{6}\\.WAD\"");
    EXPECT_EQ(RescueFiles("maps", "MYLEVEL").size(), 1u);
    EXPECT_TRUE(RescueFiles(".", "E1M1").empty());

    Ses().history.Reset();  // the level as its file holds it: nothing to rescue
    EXPECT_FATAL(ProgError("no changes"), "Program Error: \\*\\*\\* no changes \\*\\*\\*\n*$");
    EXPECT_EQ(RescueFiles("maps", "MYLEVEL").size(), 1u);

    Ses().history.Reset(true);
    fs::remove_all("maps");  // the patch stays open
    EXPECT_FATAL(ProgError("the disk went away"),
                 "Program Error: \\*\\*\\* the disk went away \\*\\*\\*\n+"
                 "The unsaved changes to E1M1 could not be rescued: \"maps/MYLEVEL-RESCUE-XXXXXX\\.WAD\" could "
                 "not be created \\(No such file or directory\\)\\.");
}

} // namespace
