// The object operations on the levels of freedoom1.wad: edits saved with the
// editor's save, read back by python3-omg and played in chocolate-doom; and
// Sector splits between many pairs of Vertices on every level.

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <sstream>

#include "core/options.h"
#include "editor/edit/save_level.h"
#include "editor/ops/objects.h"
#include "editor/ops/surgery.h"
#include "editor/session/session.h"
#include "editor_fixture.h"
#include "save/save.h"
#include "support/paths.h"
#include "support/run.h"
#include "support/wadbuilder.h"
#include "wad/wads.h"

using namespace edittest;

namespace {

using testrun::Quote;
using testrun::Result;
using testrun::RunShell;

// Runs the editor's object operations on real freedoom1.wad levels and checks the results from
// outside the editor. The fixture opens the main WAD and makes a temporary directory, and Save
// writes the current level into it. Free helpers pick geometry to edit: a crossing test, the
// LineDefs of a Sector, a Vertex's use count, and a four-sided Sector with a usable diagonal. The
// first test edits four levels, saves each, joins the files into one PWAD and hands it to
// check_levels.py and engine_check.py. The second tries 64 random splits on each level and
// restores a snapshot after every split that is made.
class FreedoomEditTest : public OpTest {
protected:
    // The skip comes before the directory is made, so a skipped test leaves dir empty and TearDown
    // removes nothing. The name is copied into a static buffer, so the pointer handed to
    // OpenMainWad stays valid for the rest of the run; snprintf cuts names longer than 511
    // characters.
    void SetUp() override
    {
        OpTest::SetUp();
        if (testpaths::FreedoomWad().empty())
            GTEST_SKIP() << "freedoom1.wad not installed";
        dir = testpaths::MakeTempDir();
        static char wadname[512];
        std::snprintf(wadname, sizeof wadname, "%s", testpaths::FreedoomWad().c_str());
        OpenMainWad(wadname);
    }
    // The level is forgotten before the WAD files close, and the temporary directory is removed
    // only if SetUp made it.
    void TearDown() override
    {
        Lv().Forget();
        CloseWadFiles();
        Lv().Marker = nullptr;
        if (!dir.empty())
            (void)std::system(("rm -rf " + Quote(dir)).c_str());
        OpTest::TearDown();
    }
    // Saves the level as the editor does in Expert mode (no question, nodes
    // rebuilt) into dir/<name>.WAD; returns the "ok" line the check should print.
    std::string Save(const std::string &name)
    {
        // Expert is set only around the save and reset afterwards, so later operations in the test
        // run with it off.
        Opt.Expert = 1;
        SaveLevelData((dir + "/" + name + ".WAD").c_str());
        Opt.Expert = 0;
        // The counts are read after the save, in the form "E1M1: ok <linedefs> <sidedefs>
        // <sectors>", and the test looks for this exact text in check_levels.py's output.
        std::ostringstream line;
        line << name << ": ok " << Lv().NumLineDefs << " " << Lv().NumSideDefs << " " << Lv().NumSectors;
        return line.str();
    }
    std::string dir;
};

// Twice the signed area of triangle a-b-p: positive when p lies left of a→b, negative when right,
// zero when on the line. For a=(0,0), b=(10,0), p=(0,5) it is 10*5 - 0*0 = 50. The 64-bit products
// keep differences of 16-bit coordinates from overflowing.
int64_t Cross(const Vertex &a, const Vertex &b, const Vertex &p)
{
    return int64_t{b.x - a.x} * (p.y - a.y) - int64_t{b.y - a.y} * (p.x - a.x);
}

// True when segment a-b crosses a LineDef that does not touch Vertex va or vb.
bool CrossesALineDef(int16_t va, int16_t vb)
{
    const Vertex a = Lv().Vertexes[va], b = Lv().Vertexes[vb];
    for (int32_t n = 0; n < Lv().NumLineDefs; n++) {
        const LineDef &ld = Lv().LineDefs[n];
        // A LineDef that shares an end with the segment always touches it there, so it is not
        // counted.
        if (ld.start == va || ld.start == vb || ld.end == va || ld.end == vb)
            continue;
        const Vertex c = Lv().Vertexes[ld.start], d = Lv().Vertexes[ld.end];
        const int64_t c1 = Cross(a, b, c), c2 = Cross(a, b, d), c3 = Cross(c, d, a), c4 = Cross(c, d, b);
        // Each segment's ends must lie on opposite sides of the other's line, or on it; the
        // inclusive tests make touching count as crossing.
        if (((c1 <= 0 && c2 >= 0) || (c1 >= 0 && c2 <= 0)) && ((c3 <= 0 && c4 >= 0) || (c3 >= 0 && c4 <= 0)))
            return true;
    }
    return false;
}

// A LineDef with both sides in s is listed once.
std::vector<int16_t> LineDefsOf(int16_t s)
{
    std::vector<int16_t> lines;
    for (int16_t n = 0; n < Lv().NumLineDefs; n++) {
        const LineDef &ld = Lv().LineDefs[n];
        if ((ld.sidedef1 >= 0 && Lv().SideDefs[ld.sidedef1].sector == s) ||
            (ld.sidedef2 >= 0 && Lv().SideDefs[ld.sidedef2].sector == s))
            lines.push_back(n);
    }
    return lines;
}

// Counts each end separately, so v is used once for every LineDef that starts or ends there.
int UsesOf(int16_t v)
{
    int uses = 0;
    for (int32_t n = 0; n < Lv().NumLineDefs; n++)
        uses += (Lv().LineDefs[n].start == v) + (Lv().LineDefs[n].end == v);
    return uses;
}

// An ordinary four-sided Sector, no side shorter than 64, and two opposite corners of it that a
// straight LineDef can join.
bool PickSplit(int16_t *sector, int16_t *v1, int16_t *v2)
{
    for (int16_t s = 0; s < Lv().NumSectors; s++) {
        // Tagged or special Sectors are left alone so the split cannot disturb an action.
        if (Lv().Sectors[s].tag || Lv().Sectors[s].special)
            continue;
        const std::vector<int16_t> lines = LineDefsOf(s);
        if (lines.size() != 4)
            continue;
        std::vector<int16_t> corners;
        bool plain = true;
        for (int16_t n : lines) {
            const Vertex &p = Lv().Vertexes[Lv().LineDefs[n].start], &q = Lv().Vertexes[Lv().LineDefs[n].end];
            plain = plain && Lv().LineDefs[n].type == 0 && std::hypot(p.x - q.x, p.y - q.y) >= 64;
            for (int16_t v : {Lv().LineDefs[n].start, Lv().LineDefs[n].end})
                if (std::find(corners.begin(), corners.end(), v) == corners.end())
                    corners.push_back(v);
        }
        // All four LineDefs must have no action and be at least 64 long, and they must have
        // exactly four distinct corners, which makes the Sector a simple quadrilateral.
        if (!plain || corners.size() != 4)
            continue;
        for (int16_t a : corners)
            for (int16_t b : corners) {
                // A pair joined by one of the four LineDefs is a side, not a diagonal, and a
                // corner paired with itself is skipped.
                bool joined = a == b;
                for (int16_t n : lines)
                    joined = joined || (Lv().LineDefs[n].start == a && Lv().LineDefs[n].end == b) ||
                             (Lv().LineDefs[n].start == b && Lv().LineDefs[n].end == a);
                const double len = std::hypot(Lv().Vertexes[a].x - Lv().Vertexes[b].x, Lv().Vertexes[a].y - Lv().Vertexes[b].y);
                // The diagonal must be at least 64 long and cross no other LineDef, and
                // GetCurObject over the box between the two corners must find s. The first pair
                // that passes wins; both orders of each pair are tried.
                if (joined || len < 64 || CrossesALineDef(a, b) ||
                    GetCurObject(Lv(), KIND_SECTOR, Lv().Vertexes[a].x, Lv().Vertexes[a].y, Lv().Vertexes[b].x, Lv().Vertexes[b].y) != s)
                    continue;
                *sector = s;
                *v1 = a;
                *v2 = b;
                return true;
            }
    }
    return false;
}

TEST_F(FreedoomEditTest, EditsOfRealLevelsSaveSoundlyAndPlay)
{
    std::vector<std::string> expect;

    // E1M1: a Sector split between two of its corners.
    ReadLevelData(Lv(), 1, 1);
    StartHistory();
    int16_t s, v1, v2;
    ASSERT_TRUE(PickSplit(&s, &v1, &v2));
    const int16_t sectors = Lv().NumSectors, linedefs = Lv().NumLineDefs, sidedefs = Lv().NumSideDefs;
    const OpResult divided = SplitSector(Lv(), v1, v2);
    ASSERT_TRUE(divided.ok) << (divided.notices.empty() ? "" : divided.notices[0].line1);
    EXPECT_EQ(Lv().NumSectors, sectors + 1);
    EXPECT_EQ(Lv().NumLineDefs, linedefs + 1);
    // A split adds one Sector, one two-sided LineDef and its two SideDefs; the new LineDef and
    // Sector take the first free indices, linedefs and sectors.
    EXPECT_EQ(Lv().NumSideDefs, sidedefs + 2);
    {
        const LineDef &ld = Lv().LineDefs[linedefs];
        EXPECT_EQ(Lv().SideDefs[ld.sidedef1].sector, s);
        EXPECT_EQ(Lv().SideDefs[ld.sidedef2].sector, sectors);
        // Just off the new LineDef's midpoint, on either side.
        const Vertex &a = Lv().Vertexes[v1], &b = Lv().Vertexes[v2];
        const double len = std::hypot(b.x - a.x, b.y - a.y);
        const int32_t mx = (a.x + b.x) / 2, my = (a.y + b.y) / 2;
        // (ox, oy) is the right-hand normal of v1→v2 scaled to 4 map units. For a=(0,0),
        // b=(100,0): ox=0, oy=lround(4*-100/100)=-4, so the probe at (50,-4) is on the front side,
        // which must stay in s, and (50,4) is in the new Sector.
        const auto ox = static_cast<int32_t>(std::lround(4 * (b.y - a.y) / len));
        const auto oy = static_cast<int32_t>(std::lround(4 * (a.x - b.x) / len));
        EXPECT_EQ(GetCurObject(Lv(), KIND_SECTOR, mx + ox, my + oy, mx + ox, my + oy), s);
        EXPECT_EQ(GetCurObject(Lv(), KIND_SECTOR, mx - ox, my - oy, mx - ox, my - oy), sectors);
    }
    EXPECT_EQ(BrokenReferences(), "");
    expect.push_back(Save("E1M1"));
    Lv().Forget();

    // E1M2: a wall split, saved, then joined again: the level is back byte for byte.
    ReadLevelData(Lv(), 1, 2);
    StartHistory();
    int16_t wall = -1;
    // The first one-sided LineDef with no action and at least 128 long is chosen, so both halves
    // stay long after the split.
    for (int16_t n = 0; n < Lv().NumLineDefs && wall < 0; n++) {
        const LineDef &ld = Lv().LineDefs[n];
        const double len = std::hypot(Lv().Vertexes[ld.end].x - Lv().Vertexes[ld.start].x, Lv().Vertexes[ld.end].y - Lv().Vertexes[ld.start].y);
        if (ld.sidedef2 < 0 && ld.type == 0 && len >= 128)
            wall = n;
    }
    ASSERT_GE(wall, 0);
    const Snapshot original = TakeSnapshot();
    SelPtr split = ListOf({wall});
    ASSERT_EQ(SplitLineDefs(Lv(), split).count, 1);
    ForgetSelection(&split);
    EXPECT_EQ(BrokenReferences(), "");
    expect.push_back(Save("E1M2"));
    // The test relies on the Vertex the split added being the last one. Deleting it and joining
    // the halves must give a snapshot equal to the one taken before the split.
    SelPtr joint = ListOf({static_cast<int16_t>(Lv().NumVertexes - 1)});
    EXPECT_EQ(DeleteVerticesJoinLineDefs(Lv(), joint).count, 1);
    ForgetSelection(&joint);
    EXPECT_TRUE(TakeSnapshot() == original);
    Lv().Forget();

    // E1M3: the two ends of a short wall between two plain corners merged.
    ReadLevelData(Lv(), 1, 3);
    StartHistory();
    int16_t a = -1, b = -1, gone = -1;
    for (int16_t n = 0; n < Lv().NumLineDefs && gone < 0; n++) {
        const LineDef &ld = Lv().LineDefs[n];
        const double len = std::hypot(Lv().Vertexes[ld.end].x - Lv().Vertexes[ld.start].x, Lv().Vertexes[ld.end].y - Lv().Vertexes[ld.start].y);
        // Only a short one-sided wall with no action qualifies, and each of its ends must be used
        // by exactly two LineDefs.
        if (ld.sidedef2 >= 0 || ld.type != 0 || len < 8 || len > 48 || UsesOf(ld.start) != 2 || UsesOf(ld.end) != 2)
            continue;
        // The other LineDef at the end must reach the start without crossing anything.
        int16_t far = -1;
        // Because the end is used twice, exactly one other LineDef matches, and far becomes its
        // opposite end.
        for (int16_t m = 0; m < Lv().NumLineDefs; m++)
            if (m != n && (Lv().LineDefs[m].start == ld.end || Lv().LineDefs[m].end == ld.end))
                far = Lv().LineDefs[m].start == ld.end ? Lv().LineDefs[m].end : Lv().LineDefs[m].start;
        // After the merge that LineDef runs from a to far, so the new segment must not cross
        // anything and must not fold back onto a.
        if (far < 0 || far == ld.start || UsesOf(far) < 2 || CrossesALineDef(ld.start, far))
            continue;
        a = ld.start;
        b = ld.end;
        gone = n;
    }
    ASSERT_GE(gone, 0);
    const int16_t vertexes3 = Lv().NumVertexes, linedefs3 = Lv().NumLineDefs, sidedefs3 = Lv().NumSideDefs;
    SelPtr pair = ListOf({a, b});
    ASSERT_TRUE(MergeVertices(Lv(), &pair).ok);
    EXPECT_EQ(Lv().NumVertexes, vertexes3 - 1);
    EXPECT_EQ(Lv().NumLineDefs, linedefs3 - 1);
    // The merge removes one Vertex, the short wall and that wall's only SideDef.
    EXPECT_EQ(Lv().NumSideDefs, sidedefs3 - 1);
    // Deleting b shifts higher Vertex indices down by one: with a=10 and b=7, the merged Vertex is
    // 9. It keeps two uses, its old neighbour and far.
    EXPECT_EQ(UsesOf(b < a ? static_cast<int16_t>(a - 1) : a), 2);
    EXPECT_EQ(BrokenReferences(), "");
    expect.push_back(Save("E1M3"));
    Lv().Forget();

    // E1M6: a Sector deleted with its SideDefs.  Its LineDefs, now with a
    // first side only, are made plain walls as the level checker would.
    ReadLevelData(Lv(), 1, 6);
    StartHistory();
    int16_t victim = -1;
    std::vector<int16_t> around;
    for (int16_t t = 0; t < Lv().NumSectors && victim < 0; t++) {
        around = LineDefsOf(t);
        // The Sector must lie only on back sides of LineDefs with no action or tag. Every front
        // side must belong to another Sector, so deleting it leaves each LineDef a front side.
        bool inner = around.size() >= 3 && !Lv().Sectors[t].tag && !Lv().Sectors[t].special;
        for (int16_t n : around)
            inner = inner && Lv().LineDefs[n].sidedef1 >= 0 && Lv().SideDefs[Lv().LineDefs[n].sidedef1].sector != t &&
                    Lv().LineDefs[n].type == 0 && Lv().LineDefs[n].tag == 0;
        for (int32_t k = 0; k < Lv().NumThings && inner; k++)
            if (Lv().Things[k].type >= 1 && Lv().Things[k].type <= 4)
                inner = GetCurObject(Lv(), KIND_SECTOR, Lv().Things[k].xpos, Lv().Things[k].ypos, Lv().Things[k].xpos, Lv().Things[k].ypos) != t;
        if (inner)
            victim = t;
    }
    ASSERT_GE(victim, 0);
    const int16_t sectors4 = Lv().NumSectors, sidedefs4 = Lv().NumSideDefs;
    EXPECT_EQ(DeleteObject(Lv(), KIND_SECTOR, victim), 1);
    EXPECT_EQ(Lv().NumSectors, sectors4 - 1);
    // One SideDef goes per bounding LineDef, because each LineDef has only its back side in the
    // victim.
    EXPECT_EQ(Lv().NumSideDefs, sidedefs4 - static_cast<int16_t>(around.size()));
    for (int16_t n : around) {
        LineDef &ld = Lv().LineDefs[n];
        EXPECT_EQ(ld.sidedef2, -1);
        // In Doom flags, 1 marks a line impassable and 4 marks it two-sided: the line becomes a
        // solid one-sided wall.
        ld.flags = static_cast<int16_t>((ld.flags & ~4) | 1);
        SideDef &sd = Lv().SideDefs[ld.sidedef1];
        // An empty middle texture would leave the new wall undrawn, so the lower texture is used,
        // or the upper one when the lower is also "-".
        if (sd.tex3[0] == '-')
            std::memcpy(sd.tex3, sd.tex2[0] != '-' ? sd.tex2 : sd.tex1, 8);
    }
    EXPECT_EQ(BrokenReferences(), "");
    expect.push_back(Save("E1M6"));
    Lv().Forget();

    // One WAD with the four saved levels, read back by python3-omg.
    wadbuilder::WadBuilder all("PWAD");
    for (const char *name : {"E1M1", "E1M2", "E1M3", "E1M6"}) {
        const wadbuilder::ParsedWad w = wadbuilder::ReadWad(dir + "/" + name + ".WAD");
        ASSERT_TRUE(w.ok) << name;
        // Eleven entries are the level marker followed by the ten lumps of a Doom-format level.
        ASSERT_EQ(w.entries.size(), 11u) << name;
        for (const wadbuilder::WadEntry &e : w.entries)
            all.Add(e.name, e.data);
    }
    const std::string edited = all.Write(dir + "/EDITED.WAD");
    const Result check = RunShell("/usr/bin/python3 " + Quote(testpaths::SourceDir() + "/tests/editor/check_levels.py") +
                                 " " + Quote(edited));
    EXPECT_EQ(check.status, 0) << check.out;
    for (const std::string &line : expect)
        EXPECT_NE(check.out.find(line), std::string::npos) << line << "\n" << check.out;
    // Beyond each level's own line, the script's summary must report all four levels sound.
    EXPECT_NE(check.out.find("edit check: 4 levels sound, 0 broken"), std::string::npos) << check.out;

    // The engine plays two of them (all four with ZOVEK_ENGINE_ALL=1).
    const char *allruns = std::getenv("ZOVEK_ENGINE_ALL");
    const std::string levels = allruns && *allruns == '1' ? "E1M1 E1M2 E1M3 E1M6" : "E1M1 E1M6";
    const Result engine = RunShell("/usr/bin/python3 " + Quote(testpaths::SourceDir() + "/tests/nodes/engine_check.py") +
                                  " " + Quote(testpaths::FreedoomWad()) + " " + Quote(edited) + " " + levels);
    // Status 77 means engine_check.py could not run the engine, and the test is then skipped.
    if (engine.status == 77)
        GTEST_SKIP() << engine.out;
    EXPECT_EQ(engine.status, 0) << engine.out;
}

// Sector splits between many pairs of Vertices on every level: each ends,
// and a split that is made keeps every reference sound.
TEST_F(FreedoomEditTest, SectorSplitsEndOnEveryLevel)
{
    // The fixed seed makes every run try the same pairs.
    std::mt19937 rng(12);
    double slowest = 0;
    int made = 0, refused = 0, levels = 0;
    for (int16_t e = 1; e <= 4; e++)
        for (int16_t m = 1; m <= 9; m++) {
            ReadLevelData(Lv(), e, m);
            levels++;
            // The Vertices on the boundary of each Sector.
            std::vector<std::vector<int16_t>> boundary(static_cast<size_t>(Lv().NumSectors));
            for (int32_t n = 0; n < Lv().NumLineDefs; n++)
                for (int16_t sd : {Lv().LineDefs[n].sidedef1, Lv().LineDefs[n].sidedef2})
                    if (sd >= 0)
                        for (int16_t v : {Lv().LineDefs[n].start, Lv().LineDefs[n].end})
                            boundary[static_cast<size_t>(Lv().SideDefs[sd].sector)].push_back(v);
            const Snapshot before = TakeSnapshot();
            for (int pair = 0; pair < 64; pair++) {
                auto pick = [&](size_t sector) {
                    const std::vector<int16_t> &b = boundary[sector];
                    return b[std::uniform_int_distribution<size_t>(0, b.size() - 1)(rng)];
                };
                auto sector = [&] { return std::uniform_int_distribution<size_t>(0, boundary.size() - 1)(rng); };
                size_t s1 = sector();
                // The first Sector must have at least three boundary entries.
                while (boundary[s1].size() < 3)
                    s1 = sector();
                const int16_t a = pick(s1);
                // Every sixth pair (pair 5, 11, …) draws the second Vertex from a random Sector,
                // which usually makes a split that must be refused.
                int16_t b = pick(pair % 6 == 5 ? sector() : s1);
                const int16_t sectors = Lv().NumSectors, linedefs = Lv().NumLineDefs, sidedefs = Lv().NumSideDefs;
                // History restarts before each try, and a refused split must leave Modified() at
                // 0.
                StartHistory();
                const auto t0 = std::chrono::steady_clock::now();
                const bool ok = SplitSector(Lv(), a, b).ok;
                // Only the slowest single call is kept, and it is recorded in microseconds.
                slowest = std::max(slowest, std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
                if (ok) {
                    made++;
                    ASSERT_EQ(Lv().NumSectors, sectors + 1);
                    ASSERT_EQ(Lv().NumLineDefs, linedefs + 1);
                    ASSERT_EQ(Lv().NumSideDefs, sidedefs + 2);
                    ASSERT_EQ(BrokenReferences(), "") << "E" << e << "M" << m << " " << a << "-" << b;
                    // Restoring the snapshot makes every try start from the unedited level, so the
                    // boundary lists still match it.
                    RestoreSnapshot(before);
                } else {
                    refused++;
                    ASSERT_EQ(Modified(), 0);
                    ASSERT_EQ(Lv().NumSectors, sectors);
                    ASSERT_EQ(Lv().NumLineDefs, linedefs);
                }
            }
            Lv().Forget();
        }
    EXPECT_EQ(levels, 36);
    // Out of 36 × 64 = 2304 tries, more than 100 splits must be made and more than 10 refused.
    EXPECT_GT(made, 100);
    EXPECT_GT(refused, 10);
    RecordProperty("splits_made", made);
    RecordProperty("splits_refused", refused);
    RecordProperty("slowest_split_us", static_cast<int>(slowest * 1e6));
}

} // namespace
