// The checker, the constructors and the shapes on the levels of
// freedoom1.wad: what the checker finds on every level, its repairs saved and
// checked by python3-omg; a door, a lift, stairs, a pillar and a polygon
// Sector made on E1M3, saved, checked field by field and played in
// chocolate-doom.  ZOVEK_ENGINE_ALL=1 plays every saved level.

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <set>
#include <sstream>

#include "core/options.h"
#include "editor/edit/save_level.h"
#include "editor/ops/checker.h"
#include "editor/ops/constructors.h"
#include "editor/dialogs/misc_menu.h"
#include "editor/ops/move.h"
#include "editor/ops/objects.h"
#include "editor/ops/shapes.h"
#include "editor/ops/surgery.h"
#include "editor/session/prefs.h"
#include "editor/session/session.h"
#include "editor_fixture.h"
#include "gfx/gfx.h"
#include "level/level_refs.h"
#include "platform/headless.h"
#include "shell/zovek.h"
#include "support/paths.h"
#include "support/run.h"
#include "support/wadbuilder.h"
#include "wad/wads.h"

using namespace edittest;

namespace {

using testrun::Quote;
using testrun::Result;
using testrun::RunShell;

bool AllLevels()
{
    const char *all = std::getenv("ZOVEK_ENGINE_ALL");
    return all && *all == '1';
}

class FreedoomCheckerTest : public OpTest {
protected:
    void SetUp() override
    {
        OpTest::SetUp();
        if (testpaths::FreedoomWad().empty())
            GTEST_SKIP() << "freedoom1.wad not installed";
        dir = testpaths::MakeTempDir();
        static char wadname[512];
        std::snprintf(wadname, sizeof wadname, "%s", testpaths::FreedoomWad().c_str());
        OpenMainWad(wadname);
        ReadWTextureNames();
        ReadFTextureNames();
    }
    void TearDown() override
    {
        if (!dir.empty()) {
            Lv().Forget();
            ForgetWTextureNames();
            ForgetFTextureNames();
            CloseWadFiles();
            Lv().Marker = nullptr;
            (void)std::system(("rm -rf " + Quote(dir)).c_str());
        }
        OpTest::TearDown();
    }
    // Saves the level as the editor does in Expert mode (nodes rebuilt) into
    // dir/<name>.WAD; returns the "ok" line check_levels.py prints for it.
    std::string Save(const std::string &name)
    {
        Opt.Expert = 1;
        EXPECT_EQ(SaveLevelData((dir + "/" + name + ".WAD").c_str()), 1);
        Opt.Expert = 0;
        std::ostringstream line;
        line << name << ": ok " << Lv().NumLineDefs << " " << Lv().NumSideDefs << " " << Lv().NumSectors;
        return line.str();
    }
    // One WAD of the saved levels.
    std::string Combine(const std::vector<std::string> &names)
    {
        wadbuilder::WadBuilder all("PWAD");
        for (const std::string &name : names) {
            const wadbuilder::ParsedWad w = wadbuilder::ReadWad(dir + "/" + name + ".WAD");
            EXPECT_TRUE(w.ok) << name;
            for (const wadbuilder::WadEntry &e : w.entries)
                all.Add(e.name, e.data);
        }
        return all.Write(dir + "/EDITED.WAD");
    }
    Result Script(const std::string &script, const std::string &args)
    {
        return RunShell("/usr/bin/python3 " + Quote(testpaths::SourceDir() + "/tests/" + script) + " " + args);
    }
    // Plays the levels in chocolate-doom; false when the engine is missing.
    bool Play(const std::string &wad, const std::string &levels)
    {
        const Result engine =
            Script("nodes/engine_check.py", Quote(testpaths::FreedoomWad()) + " " + Quote(wad) + " " + levels);
        if (engine.status == 77)
            return false;
        EXPECT_EQ(engine.status, 0) << engine.out;
        RecordProperty("engine", engine.out);
        return true;
    }
    std::string dir;
};

// The checker on every level: what each check finds, then every repair
// accepted (Expert mode).  No check may find a fault that would make the
// program read out of range after the repairs, and no repair may open a
// Sector.  The table goes to checker_freedoom1.txt beside the test program.
TEST_F(FreedoomCheckerTest, TheCheckerOnEveryLevel)
{
    std::ostringstream table;
    table << "level  linedefs refs open overlap | dup  im  2S- 2S+ vert side sect | missing names | open after\n";
    std::vector<std::string> repaired, expect;
    int levels = 0;
    for (int16_t e = 1; e <= 4; e++)
        for (int16_t m = 1; m <= 9; m++) {
            ReadLevelData(Lv(), e, m);
            levels++;
            char name[16];
            std::snprintf(name, sizeof name, "E%dM%d", e, m);
            const size_t refs = ReferenceFaults(Lv()).size(), open = FindOpenSectors(Lv()).size();
            const size_t overlap = FindOverlappingLineDefs(Lv()).size();
            const size_t missing = FindMissingTextures(Lv()).size(), names = FindBadTextureNames(Lv()).size();
            const int16_t linedefs = Lv().NumLineDefs;

            const RepairCounts counts = RepairCrossReferences(Lv(), Yes);
            EXPECT_TRUE(ReferenceFaults(Lv()).empty()) << name;
            int32_t made = 0;
            for (int16_t r = 0; r < NUM_REPAIRS; r++) {
                EXPECT_EQ(counts.repaired[r], counts.found[r]) << name << " " << r;
                EXPECT_TRUE(CollectRepair(Lv(), r).empty()) << name << " " << r;
                made += counts.repaired[r];
            }
            const size_t openafter = FindOpenSectors(Lv()).size();
            EXPECT_LE(openafter, open) << name;
            EXPECT_EQ(BrokenReferences(), "") << name;

            char row[200];
            std::snprintf(row, sizeof row, "%-6s %8d %4zu %4zu %7zu | %3d %3d %3d %3d %4d %4d %4d | %7zu %5zu | %4zu\n",
                          name, linedefs, refs, open, overlap, counts.found[0], counts.found[1], counts.found[2],
                          counts.found[3], counts.found[4], counts.found[5], counts.found[6], missing, names,
                          openafter);
            table << row;
            if (made > 0) {
                repaired.push_back(name);
                expect.push_back(Save(name));
            }
            Lv().Forget();
        }
    EXPECT_EQ(levels, 36);
    std::printf("%s", table.str().c_str());
    std::ofstream(testpaths::ZovekBin() + "-checker_freedoom1.txt") << table.str();
    RecordProperty("levels_repaired", static_cast<int>(repaired.size()));
    if (repaired.empty())
        return;

    const std::string edited = Combine(repaired);
    const Result check = Script("editor/check_levels.py", Quote(edited));
    EXPECT_EQ(check.status, 0) << check.out;
    for (const std::string &line : expect)
        EXPECT_NE(check.out.find(line), std::string::npos) << line << "\n" << check.out;

    // One repaired level plays here, all of them with ZOVEK_ENGINE_ALL=1.
    std::string levelnames = repaired.front();
    if (AllLevels())
        for (size_t k = 1; k < repaired.size(); k++)
            levelnames += " " + repaired[k];
    if (!Play(edited, levelnames))
        GTEST_SKIP() << "chocolate-doom not installed";
}

// ---------------------------------------------------------------- E1M3

std::vector<int16_t> LinesOf(int16_t s)
{
    std::vector<int16_t> lines;
    for (int16_t n = 0; n < Lv().NumLineDefs; n++)
        if (SideSector(Lv(), Lv().LineDefs[n].sidedef1) == s || SideSector(Lv(), Lv().LineDefs[n].sidedef2) == s)
            lines.push_back(n);
    return lines;
}

std::set<int16_t> Neighbours(int16_t s)
{
    std::set<int16_t> around;
    for (int16_t n : LinesOf(s)) {
        const int16_t a = SideSector(Lv(), Lv().LineDefs[n].sidedef1), b = SideSector(Lv(), Lv().LineDefs[n].sidedef2);
        if (a >= 0 && b >= 0)
            around.insert(a == s ? b : a);
    }
    around.erase(s);
    return around;
}

// The Sectors that hold a Thing.
std::set<int16_t> WithThings()
{
    std::set<int16_t> with;
    for (int32_t t = 0; t < Lv().NumThings; t++)
        with.insert(GetCurObject(Lv(), KIND_SECTOR, Lv().Things[t].xpos, Lv().Things[t].ypos, Lv().Things[t].xpos, Lv().Things[t].ypos));
    return with;
}

// No tag, no special, no LineDef with an action.
bool Plain(int16_t s)
{
    if (Lv().Sectors[s].tag || Lv().Sectors[s].special)
        return false;
    for (int16_t n : LinesOf(s))
        if (Lv().LineDefs[n].type || Lv().LineDefs[n].tag)
            return false;
    return true;
}

int TwoSidedCount(int16_t s)
{
    int k = 0;
    for (int16_t n : LinesOf(s))
        k += Lv().LineDefs[n].sidedef2 >= 0 ? 1 : 0;
    return k;
}

// The level's Sectors that an edit may use: plain, without Things, away
// from what is taken.
struct Picker {
    std::set<int16_t> taken = WithThings();
    bool Free(int16_t s) const
    {
        if (taken.count(s) || !Plain(s))
            return false;
        for (int16_t t : Neighbours(s))
            if (taken.count(t))
                return false;
        return true;
    }
    void Take(int16_t s)
    {
        taken.insert(s);
        for (int16_t t : Neighbours(s))
            taken.insert(t);
    }
};

std::string Field(const char *name, const char *field)
{
    return std::string(" ") + name + "=" + std::string(field, strnlen(field, 8));
}

// The expectation lines of check_fields.py for every LineDef, SideDef and
// Sector that differs from the snapshot (or is new).
std::string Changes(const std::string &level, const Snapshot &before)
{
    std::ostringstream out;
    for (int16_t n = 0; n < Lv().NumLineDefs; n++) {
        if (n < static_cast<int16_t>(before.linedefs.size()) &&
            std::memcmp(&before.linedefs[static_cast<size_t>(n)], &Lv().LineDefs[n], sizeof(LineDef)) == 0)
            continue;
        const LineDef &ld = Lv().LineDefs[n];
        out << level << " linedef " << n << " a=" << Lv().Vertexes[ld.start].x << "," << Lv().Vertexes[ld.start].y
            << " b=" << Lv().Vertexes[ld.end].x << "," << Lv().Vertexes[ld.end].y << " flags=" << static_cast<uint16_t>(ld.flags)
            << " action=" << static_cast<uint16_t>(ld.type) << " tag=" << static_cast<uint16_t>(ld.tag)
            << " front=" << ld.sidedef1 << " back=" << ld.sidedef2 << "\n";
    }
    for (int16_t n = 0; n < Lv().NumSideDefs; n++) {
        if (n < static_cast<int16_t>(before.sidedefs.size()) &&
            std::memcmp(&before.sidedefs[static_cast<size_t>(n)], &Lv().SideDefs[n], sizeof(SideDef)) == 0)
            continue;
        const SideDef &sd = Lv().SideDefs[n];
        out << level << " sidedef " << n << " off_x=" << sd.xoff << " off_y=" << sd.yoff << Field("tx_up", sd.tex1)
            << Field("tx_low", sd.tex2) << Field("tx_mid", sd.tex3) << " sector=" << sd.sector << "\n";
    }
    for (int16_t n = 0; n < Lv().NumSectors; n++) {
        if (n < static_cast<int16_t>(before.sectors.size()) &&
            std::memcmp(&before.sectors[static_cast<size_t>(n)], &Lv().Sectors[n], sizeof(Sector)) == 0)
            continue;
        const Sector &s = Lv().Sectors[n];
        out << level << " sector " << n << " z_floor=" << s.floorh << " z_ceil=" << s.ceilh
            << Field("tx_floor", s.floort) << Field("tx_ceil", s.ceilt) << " light=" << static_cast<uint16_t>(s.light)
            << " type=" << static_cast<uint16_t>(s.special) << " tag=" << static_cast<uint16_t>(s.tag) << "\n";
    }
    return out.str();
}

// A square around (x, y) of half-side r that no LineDef crosses or touches.
bool Clear(int32_t x, int32_t y, int32_t r)
{
    for (int32_t n = 0; n < Lv().NumLineDefs; n++) {
        const Vertex &a = Lv().Vertexes[Lv().LineDefs[n].start], &b = Lv().Vertexes[Lv().LineDefs[n].end];
        const int32_t x0 = std::min(a.x, b.x), x1 = std::max(a.x, b.x), y0 = std::min(a.y, b.y), y1 = std::max(a.y, b.y);
        if (x1 >= x - r && x0 <= x + r && y1 >= y - r && y0 <= y + r)
            return false;  // its bounding box meets the square: too close
    }
    for (int32_t t = 0; t < Lv().NumThings; t++)
        if (std::abs(Lv().Things[t].xpos - x) <= r + 32 && std::abs(Lv().Things[t].ypos - y) <= r + 32)
            return false;
    return true;
}

TEST_F(FreedoomCheckerTest, DoorLiftStairsAndShapesOnE1M3)
{
    // The defaults of the run command's configuration: textures freedoom1 has.
    ParseConfigFileOptions((testpaths::SourceDir() + "/scripts/freedoom1.ini").c_str());
    UseGameDefaultTextures();  // as the start-up does once the options are read
    EXPECT_TRUE(MissingDefaultTextures().empty());

    ReadLevelData(Lv(), 1, 3);
    StartHistory();
    const Snapshot original = TakeSnapshot();
    const size_t openbefore = FindOpenSectors(Lv()).size();
    Picker pick;
    for (int32_t t = 0; t < Lv().NumThings; t++)
        if (Lv().Things[t].type == 1)
            pick.Take(GetCurObject(Lv(), KIND_SECTOR, Lv().Things[t].xpos, Lv().Things[t].ypos, Lv().Things[t].xpos, Lv().Things[t].ypos));

    // A door: a plain Sector with two two-sided LineDefs into two other Sectors.
    int16_t door = -1;
    for (int16_t s = 0; s < Lv().NumSectors && door < 0; s++)
        if (pick.Free(s) && TwoSidedCount(s) == 2 && Neighbours(s).size() == 2 &&
            LinesOf(s).size() > 2 && Lv().Sectors[s].ceilh > Lv().Sectors[s].floorh)
            door = s;
    ASSERT_GE(door, 0);
    pick.Take(door);
    SelPtr sel = ListOf({door});
    const OpResult door_made = RunMiscOperation(Lv(), KIND_SECTOR, &sel, 3, OpAnswer::None);
    ForgetSelection(&sel);
    EXPECT_TRUE(door_made.ok && door_made.notices.empty() && !door_made.Asks());
    EXPECT_EQ(Lv().Sectors[door].ceilh, Lv().Sectors[door].floorh);
    for (int16_t n : LinesOf(door)) {
        const LineDef &ld = Lv().LineDefs[n];
        if (ld.sidedef2 >= 0) {
            EXPECT_EQ(ld.type, 1);
            EXPECT_EQ(ld.flags, 4);
            EXPECT_EQ(SideSector(Lv(), ld.sidedef2), door);
            EXPECT_NE(std::string(Lv().SideDefs[ld.sidedef1].tex1, strnlen(Lv().SideDefs[ld.sidedef1].tex1, 8)), "-");
        } else {
            EXPECT_EQ(ld.flags, 17);
            EXPECT_EQ(std::string(Lv().SideDefs[ld.sidedef1].tex3, strnlen(Lv().SideDefs[ld.sidedef1].tex3, 8)), "DOORTRAK");
        }
    }

    // A lift whose highest neighbour is above it, and whose ceiling is high enough.
    int16_t lift = -1, highest = -32768;
    for (int16_t s = 0; s < Lv().NumSectors && lift < 0; s++) {
        if (!pick.Free(s) || Neighbours(s).empty())
            continue;
        int16_t top = -32768;
        for (int16_t t : Neighbours(s))
            top = std::max(top, Lv().Sectors[t].floorh);
        if (top > Lv().Sectors[s].floorh && top + 64 <= Lv().Sectors[s].ceilh) {
            lift = s;
            highest = top;
        }
    }
    ASSERT_GE(lift, 0);
    pick.Take(lift);
    const int16_t tag = FindFreeTag(Lv());
    sel = ListOf({lift});
    const OpResult lift_made = RunMiscOperation(Lv(), KIND_SECTOR, &sel, 4, OpAnswer::None);
    ForgetSelection(&sel);
    EXPECT_TRUE(lift_made.ok && lift_made.notices.empty());
    EXPECT_EQ(Lv().Sectors[lift].floorh, highest);
    EXPECT_EQ(Lv().Sectors[lift].tag, tag);
    for (int16_t n : LinesOf(lift))
        if (Lv().LineDefs[n].sidedef2 >= 0) {
            EXPECT_EQ(Lv().LineDefs[n].tag, tag);
            EXPECT_TRUE(Lv().LineDefs[n].type == 62 || Lv().LineDefs[n].type == 88);
        }

    // Stairs of three Sectors in a row, chosen in that order, through the
    // menu's operation with the default step height: the one chosen last,
    // at the front of the selection, is the first step.
    std::vector<int16_t> chain;
    for (int16_t a = 0; a < Lv().NumSectors && chain.empty(); a++) {
        if (!pick.Free(a))
            continue;
        for (int16_t b : Neighbours(a)) {
            if (!pick.Free(b))
                continue;
            for (int16_t c : Neighbours(b))
                if (c != a && pick.Free(c) && !Neighbours(a).count(c)) {
                    const int16_t low = std::min({Lv().Sectors[a].floorh, Lv().Sectors[b].floorh, Lv().Sectors[c].floorh, int16_t{999}});
                    if (std::min({Lv().Sectors[a].ceilh, Lv().Sectors[b].ceilh, Lv().Sectors[c].ceilh}) >= low + 2 * 16 + 64)
                        chain = {a, b, c};
                }
            if (!chain.empty())
                break;
        }
    }
    ASSERT_EQ(chain.size(), 3u);
    const int16_t low = std::min({Lv().Sectors[chain[0]].floorh, Lv().Sectors[chain[1]].floorh, Lv().Sectors[chain[2]].floorh,
                                  int16_t{999}});
    plat::headless::Select();
    Opt.VideoMode = 2;
    InitGfx();
    plat::headless::PushKey(0x1C0D);  // Enter: the default step height
    sel = nullptr;
    for (int16_t s : chain)
        SelectObject(&sel, s);  // the most recent at the front, as the editor does
    EXPECT_TRUE(RunMiscOperation(Lv(), KIND_SECTOR, &sel, 5, OpAnswer::None).ok);
    ForgetSelection(&sel);
    TermGfx();
    EXPECT_EQ(Lv().Sectors[chain[1]].floorh, low + Prefs.DefaultStairHeight);
    EXPECT_EQ(Lv().Sectors[chain[0]].floorh, low + 2 * Prefs.DefaultStairHeight);

    // A 64 x 64 pillar in an open part of a Sector, and an octagon as a new
    // Sector beyond the map.
    int16_t room = -1, px = 0, py = 0;
    for (int16_t s = 0; s < Lv().NumSectors && room < 0; s++) {
        if (!pick.Free(s))
            continue;
        int16_t x, y;
        GetObjectCoords(Lv(), KIND_SECTOR, s, &x, &y);
        if (GetCurObject(Lv(), KIND_SECTOR, x, y, x, y) == s && Clear(x, y, 64)) {
            room = s;
            px = x;
            py = y;
        }
    }
    ASSERT_GE(room, 0);
    const int16_t sectors = Lv().NumSectors;
    ASSERT_TRUE(InsertRectangle(Lv(), px, py, 64, 64).ok);
    EXPECT_EQ(Lv().NumSectors, sectors);
    EXPECT_EQ(GetCurObject(Lv(), KIND_SECTOR, px, py, px, py), -1);
    const int16_t ox = static_cast<int16_t>(Lv().MapMaxX + 512), oy = static_cast<int16_t>((Lv().MapMinY + Lv().MapMaxY) / 2);
    ASSERT_EQ(GetCurObject(Lv(), KIND_SECTOR, ox, oy, ox, oy), -1);
    ASSERT_TRUE(InsertPolygon(Lv(), ox, oy, 8, 128).ok);
    EXPECT_EQ(Lv().NumSectors, sectors + 1);
    EXPECT_EQ(GetCurObject(Lv(), KIND_SECTOR, ox, oy, ox, oy), sectors);

    EXPECT_TRUE(ReferenceFaults(Lv()).empty());
    EXPECT_EQ(FindOpenSectors(Lv()).size(), openbefore);
    EXPECT_EQ(BrokenReferences(), "");
    EXPECT_EQ(Modified(), 1);
    EXPECT_EQ(GeometryModified(), 1);
    const std::string expected = Changes("E1M3", original);
    std::ofstream(dir + "/expected.txt") << expected;
    std::ofstream(testpaths::ZovekBin() + "-edits_E1M3.txt") << expected;
    const std::string ok = Save("E1M3");

    // python3-omg: every changed field as expected, everything else as in
    // freedoom1.wad; the level sound; chocolate-doom plays it.
    const std::string wad = Combine({"E1M3"});
    const Result fields = Script("editor/check_fields.py", Quote(testpaths::FreedoomWad()) + " " + Quote(wad) +
                                                                      " " + Quote(dir + "/expected.txt"));
    EXPECT_EQ(fields.status, 0) << fields.out;
    EXPECT_NE(fields.out.find("E1M3: "), std::string::npos) << fields.out;
    RecordProperty("fields", fields.out);
    const Result check = Script("editor/check_levels.py", Quote(wad));
    EXPECT_EQ(check.status, 0) << check.out;
    EXPECT_NE(check.out.find(ok), std::string::npos) << check.out;
    if (!Play(wad, "E1M3"))
        GTEST_SKIP() << "chocolate-doom not installed";
}

} // namespace
