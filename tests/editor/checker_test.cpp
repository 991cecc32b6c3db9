// The level checker's cores on small levels: the faults each check finds,
// in order, and the repairs of the cross-reference check.

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "core/options.h"
#include "editor/dialogs/ask.h"
#include "editor/ops/checker.h"
#include "editor/session/session.h"
#include "editor_fixture.h"

using namespace edittest;

namespace {

// Two squares side by side: Sector 0 (x 0..128) and Sector 1 (x 128..256),
// with equal floors; LineDef 2 runs between them (down x = 128, Sector 0 on
// its right).
//
//   3 ---- 2 ---- 5
//   |  S0  |  S1  |
//   0 ---- 1 ---- 4
const std::vector<Vertex> SquareCorners = {{0, 0}, {128, 0}, {128, 128}, {0, 128}, {256, 0}, {256, 128}};
const std::vector<Line> SquareLines = {{0, 3, 0, -1}, {3, 2, 0, -1}, {2, 1, 0, 1}, {1, 0, 0, -1},
                                       {2, 5, 1, -1}, {5, 4, 1, -1}, {4, 1, 1, -1}};

// Clears all eight bytes of the name field, then copies at most eight characters, so "-" leaves
// '-' followed by seven zero bytes, while an eight-character name fills the field with no
// terminator.
void SetName(char *field, const char *name)
{
    std::memset(field, 0, 8);
    std::memcpy(field, name, strnlen(name, 8));
}

// Gives one string per fault, with the two text lines joined by " / ", or the first line alone
// when the second is empty, so each test can compare a fault list against plain strings.
std::vector<std::string> Lines(const std::vector<CheckFault> &faults)
{
    std::vector<std::string> v;
    for (const CheckFault &f : faults)
        v.push_back(f.line2.empty() ? f.line1 : f.line1 + " / " + f.line2);
    return v;
}

// Saves the edit mode at SetUp and restores it at TearDown, and forgets the selection, so a test
// that switches modes or selects objects leaves neither behind for the next test.
class CheckerTest : public OpTest {
protected:
    void SetUp() override
    {
        OpTest::SetUp();
        editmode = Prefs.EditMode;
    }
    void TearDown() override
    {
        ForgetSelection(&Ses().Selected);
        Prefs.EditMode = editmode;
        OpTest::TearDown();
    }
    // Extra LineDefs are appended after the seven of the squares, so the first one is LineDef 7.
    // Passing 3 for sectors gives a Sector 2 that no SideDef uses. Setting Sector 1's floor to 0
    // gives the equal floors the layout comment describes.
    static void TwoSquares(const std::vector<Line> &extra = {}, int16_t sectors = 2)
    {
        std::vector<Line> lines = SquareLines;
        lines.insert(lines.end(), extra.begin(), extra.end());
        MakeLevel(SquareCorners, lines, sectors);
        Lv().Sectors[1].floorh = 0;
    }
    // Holds the edit mode saved by SetUp until TearDown puts it back.
    int16_t editmode = 0;
};

TEST_F(CheckerTest, ReferenceFaultsAreFoundFirstAndStopEveryRepair)
{
    // Each case damages the two squares in one way and names the first fault expected and the
    // object that fault points at. When only one end of a LineDef is missing, the fault points at
    // the end that exists: LineDef 3 runs from Vertex 1, so the case reports KIND_VERTEX 1. When
    // neither end exists, it points at the LineDef itself. In the last case LineDef 6 ends at
    // Vertex 6, one past the six Vertices, and its start is Vertex 4. This LineDef fault comes
    // before the damaged SideDef's.
    struct Case {
        const char *what;
        std::function<void()> damage;
        std::string line;
        int16_t objtype, objnum;
    } const cases[] = {
        {"an end that does not exist", [] { Lv().LineDefs[3].end = 99; },
         "ERROR: LineDef #3 uses a Vertex that does not exist (#99)", KIND_VERTEX, 1},
        {"no end that exists", [] { Lv().LineDefs[0].start = -5; Lv().LineDefs[0].end = 77; },
         "ERROR: LineDef #0 uses a Vertex that does not exist (#-5)", KIND_LINEDEF, 0},
        {"no first side", [] { Lv().LineDefs[1].sidedef1 = -1; }, "ERROR: LineDef #1 has no first SideDef!", KIND_LINEDEF, 1},
        {"a second side beyond the array", [] { Lv().LineDefs[2].sidedef2 = 40; },
         "ERROR: LineDef #2 uses a SideDef that does not exist (#40)", KIND_LINEDEF, 2},
        {"a first side below -1", [] { Lv().LineDefs[5].sidedef1 = -3; },
         "ERROR: LineDef #5 uses a SideDef that does not exist (#-3)", KIND_LINEDEF, 5},
        {"one side twice", [] { Lv().LineDefs[2].sidedef2 = Lv().LineDefs[2].sidedef1; },
         "ERROR: LineDef #2 uses the same SideDef twice (#2)", KIND_LINEDEF, 2},
        {"one Vertex twice", [] { Lv().LineDefs[4].end = Lv().LineDefs[4].start; },
         "ERROR: LineDef #4 uses the same Vertex twice (#2)", KIND_LINEDEF, 4},
        {"two Vertices at one place", [] { Lv().Vertexes[5] = Lv().Vertexes[2]; },
         "ERROR: LineDef #4 has no length / Its Vertices #2 and #5 lie at the same place", KIND_LINEDEF, 4},
        {"a Sector that does not exist", [] { Lv().SideDefs[4].sector = 9; },
         "ERROR: SideDef #4 uses a Sector that does not exist (#9)", KIND_SIDEDEF, 4},
        {"LineDefs before SideDefs", [] { Lv().SideDefs[0].sector = -2; Lv().LineDefs[6].end = 6; },
         "ERROR: LineDef #6 uses a Vertex that does not exist (#6)", KIND_VERTEX, 4},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Every repair class has work to do, but none may run.
        TwoSquares({{3, 2, 0, -1}}, 3);
        // Clearing LineDef 0's flags makes a wall lacking its flag. Together with the duplicate of
        // LineDef 1 and the unused Sector 2, this means the repairs have real work to do here.
        Lv().LineDefs[0].flags = 0;
        c.damage();
        // The snapshot taken before the repair shows that the repair call changes nothing while a
        // reference fault stands.
        const Snapshot before = TakeSnapshot();
        const std::vector<CheckFault> faults = ReferenceFaults(Lv());
        ASSERT_FALSE(faults.empty());
        EXPECT_EQ(Lines(faults).front(), c.line);
        EXPECT_EQ(faults.front().objtype, c.objtype);
        EXPECT_EQ(faults.front().objnum, c.objnum);
        // Every reference fault is fatal, unlike the open-sector and texture faults, which carry
        // 0.
        EXPECT_EQ(faults.front().fatal, 1);

        // Yes accepts every question, so a repair count of zero can only come from the reference
        // fault blocking the repairs, not from a declined question.
        const RepairCounts counts = RepairCrossReferences(Lv(), Yes);
        for (int r = 0; r < NUM_REPAIRS; r++)
            EXPECT_EQ(counts.repaired[r], 0) << r;
        EXPECT_TRUE(TakeSnapshot() == before);
        // The other checks read the damaged level without leaving the arrays.
        FindOpenSectors(Lv());
        FindMissingTextures(Lv());
        FindBadTextureNames(Lv());
        FindOverlappingLineDefs(Lv());
        // The results are not checked; these calls only have to return on the damaged level.
        for (int16_t r = 0; r < NUM_REPAIRS; r++)
            CollectRepair(Lv(), r);
    }
    TwoSquares();
    // The undamaged squares have no reference faults, so each fault above comes from its own
    // damage.
    EXPECT_TRUE(ReferenceFaults(Lv()).empty());
}

TEST_F(CheckerTest, OpenSectorsAreReportedAtTheLooseVertices)
{
    TwoSquares();
    // Each Sector of the intact squares has, at every Vertex, one SideDef ending there and one
    // starting there.
    EXPECT_TRUE(FindOpenSectors(Lv()).empty());

    // A two-sided LineDef with Sector 0 on both sides marks both its ends both ways.
    TwoSquares({{0, 2, 0, 0}});
    EXPECT_TRUE(FindOpenSectors(Lv()).empty());

    // Without LineDef 3 (1 -> 0) Sector 0 is open at Vertices 0 and 1.
    std::vector<Line> open = SquareLines;
    // This drops LineDef {1, 0}, Sector 0's wall from Vertex 1 to Vertex 0. After that no Sector 0
    // SideDef ends at Vertex 0, and none starts at Vertex 1, because LineDef 2 ends at Vertex 1 on
    // Sector 0's side.
    open.erase(open.begin() + 3);
    MakeLevel(SquareCorners, open, 2);
    const std::vector<CheckFault> faults = FindOpenSectors(Lv());
    EXPECT_EQ(Lines(faults), (std::vector<std::string>{
                                 "Sector #0 is not closed! / There is no SideDef ending at Vertex #0",
                                 "Sector #0 is not closed! / There is no SideDef starting at Vertex #1",
                             }));
    ASSERT_EQ(faults.size(), 2u);
    EXPECT_EQ(faults[0].objtype, KIND_VERTEX);
    EXPECT_EQ(faults[1].objnum, 1);
    // Open Sectors are reported as non-fatal, and each fault points at the loose Vertex.
    EXPECT_EQ(faults[1].fatal, 0);
}

// Only a LineDef that a lower one between the same Vertices covers (the same
// Sectors on the same sides, no other action) is deleted; the others are
// reported, and no repair leaves a Sector open.
TEST_F(CheckerTest, DuplicateLineDefsGoOnlyWhenRedundant)
{
    // The first entry replaces LineDef 2 and is the lower of the pair; the second becomes LineDef
    // 7. It counts as redundant only when every Sector it faces is faced on the same side by
    // LineDef 2. So {1, 2, 1, 0} is LineDef 2 reversed with its sides swapped. In "back to back"
    // the copy faces Sector 1, which the lower one does not.
    struct Case {
        const char *what;
        std::vector<Line> lines;  // in place of LineDef 2, then extra ones
        std::function<void()> adjust;
        bool deleted;
    } const cases[] = {
        {"a copy", {{2, 1, 0, 1}, {2, 1, 0, 1}}, [] {}, true},
        {"drawn the other way", {{2, 1, 0, 1}, {1, 2, 1, 0}}, [] {}, true},
        {"one side of the lower", {{2, 1, 0, 1}, {1, 2, 1, -1}}, [] {}, true},
        {"a copy with the same action", {{2, 1, 0, 1}, {2, 1, 0, 1}},
         [] { Lv().LineDefs[2].type = Lv().LineDefs[7].type = 11; Lv().LineDefs[2].tag = Lv().LineDefs[7].tag = 3; }, true},
        {"back to back walls of two Sectors", {{2, 1, 0, -1}, {1, 2, 1, -1}}, [] {}, false},
        {"two sides over one", {{2, 1, 0, -1}, {2, 1, 0, 1}}, [] {}, false},
        {"a copy with an action", {{2, 1, 0, 1}, {2, 1, 0, 1}}, [] { Lv().LineDefs[7].type = 1; }, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<Line> lines = SquareLines;
        lines[2] = c.lines[0];
        lines.insert(lines.end(), c.lines.begin() + 1, c.lines.end());
        MakeLevel(SquareCorners, lines, 2);
        Lv().Sectors[1].floorh = 0;
        c.adjust();
        // Every layout is closed before the repair, so an open Sector afterwards would have to
        // come from the repair.
        ASSERT_TRUE(FindOpenSectors(Lv()).empty());
        // Only LineDef 7 can be listed, since the lower LineDef of a pair is the one kept.
        EXPECT_EQ(CollectRepair(Lv(), REPAIR_DUPLICATE_LINEDEFS), c.deleted ? std::vector<int16_t>{7} : std::vector<int16_t>{});
        const std::vector<CheckFault> others = FindOverlappingLineDefs(Lv());
        // A kept duplicate is reported instead, as exactly one fault.
        EXPECT_EQ(others.size(), c.deleted ? 0u : 1u);
        if (!c.deleted) {
            EXPECT_EQ(Lines(others)[0], "LineDef #7 joins the same Vertices as LineDef #2 / "
                                        "It faces other Sectors or has another action: not deleted");
        }

        const RepairCounts counts = RepairCrossReferences(Lv(), Yes);
        EXPECT_EQ(counts.repaired[REPAIR_DUPLICATE_LINEDEFS], c.deleted ? 1 : 0);
        // Eight LineDefs, the seven of the squares plus LineDef 7, fall to seven only when the
        // copy is deleted.
        EXPECT_EQ(Lv().NumLineDefs, c.deleted ? 7 : 8);
        EXPECT_TRUE(FindOpenSectors(Lv()).empty());
        EXPECT_EQ(BrokenReferences(), "");
        EXPECT_EQ(Lv().LineDefs[2].start, c.lines[0].start);  // the lower one stays
    }
}

// Adds Vertex 6 far from the squares and LineDef 7 over LineDef 1, and builds three Sectors.
// LineDef 0 then loses its flags, LineDef 3 gets 1 | 4, and the two-sided LineDef 2 gets 0. The
// unused SideDef is a copy of SideDef 0 appended through the snapshot, so no LineDef refers to it.
// The returned snapshot is the level before any repair.
Snapshot EveryRepairClass()
{
    // A copy of LineDef 1, walls without their impassable bit or with the
    // two-sided bit, a two-sided LineDef without it, and a Vertex, a SideDef
    // and a Sector that nothing uses.
    std::vector<Line> lines = SquareLines;
    lines.push_back({3, 2, 0, -1});
    std::vector<Vertex> corners = SquareCorners;
    corners.push_back({500, 500});
    MakeLevel(corners, lines, 3);
    Lv().Sectors[1].floorh = 0;
    Lv().LineDefs[0].flags = 0;
    Lv().LineDefs[3].flags = 1 | 4;
    Lv().LineDefs[2].flags = 0;
    Snapshot s = TakeSnapshot();
    s.sidedefs.push_back(s.sidedefs[0]);
    RestoreSnapshot(s);
    return s;
}

TEST_F(CheckerTest, RepairsAskInTheirOrderAndChangeNothingWhenDeclined)
{
    const Snapshot before = EveryRepairClass();
    std::vector<std::string> questions;
    // Makes an answerer that records each question's two lines and gives the fixed answer. It
    // holds questions by reference, so it must not outlive this test.
    auto record = [&](bool answer) {
        return [&questions, answer](const OpResult &q) {
            questions.push_back(Question(q));
            return answer;
        };
    };
    RepairCounts counts = RepairCrossReferences(Lv(), record(false));
    EXPECT_TRUE(TakeSnapshot() == before);
    // With every question declined, neither the level nor the modified count changes.
    EXPECT_EQ(Modified(), 0);
    ASSERT_EQ(questions.size(), static_cast<size_t>(NUM_REPAIRS));
    for (int16_t r = 0; r < NUM_REPAIRS; r++) {
        EXPECT_EQ(counts.found[r], 1) << r;
        EXPECT_EQ(counts.repaired[r], 0) << r;
        // Each class asks once, in class order, with the two lines RepairQuestion gives for that
        // class.
        EXPECT_EQ(questions[static_cast<size_t>(r)], std::string(RepairQuestion(r, 0)) + " / " + RepairQuestion(r, 1));
    }
    EXPECT_EQ(questions[0], "There are multiple LineDefs between the same Vertices / "
                            "Do you want to delete the redundant LineDefs?");
    EXPECT_EQ(questions[6], "Some Sectors are not bound to any SideDef / Do you want to delete these unused Sectors?");

    // Yes to all, and in Expert mode the screen's asking answers without a
    // dialog: the same repairs.
    for (Bool expert : {0, 1}) {
        RestoreSnapshot(before);
        questions.clear();
        // Expert mode is switched on only around the call and reset before any EXPECT, so later
        // tests run without it.
        Opt.Expert = expert;
        counts = expert ? RepairCrossReferences(Lv(), AskOpQuestion) : RepairCrossReferences(Lv(), record(true));
        Opt.Expert = 0;
        // In Expert mode AskOpQuestion answers without a dialog, so the recorder hears nothing.
        EXPECT_EQ(questions.size(), expert ? 0u : 7u);
        for (int16_t r = 0; r < NUM_REPAIRS; r++) {
            EXPECT_EQ(counts.repaired[r], 1) << r;
            EXPECT_TRUE(CollectRepair(Lv(), r).empty()) << r;
        }
        EXPECT_EQ(Lv().NumLineDefs, 7);
        EXPECT_EQ(Lv().NumVertexes, 6);
        // The squares have eight SideDefs, six one-sided and two on LineDef 2. LineDef 7's SideDef
        // and the appended copy make ten, and the repairs remove both to leave eight.
        EXPECT_EQ(Lv().NumSideDefs, 8);
        EXPECT_EQ(Lv().NumSectors, 2);
        EXPECT_EQ(Lv().LineDefs[0].flags, 1);
        // The repaired walls end with flags 1 and the two-sided LineDef with 4, whichever wrong
        // value they started with.
        EXPECT_EQ(Lv().LineDefs[3].flags, 1);
        EXPECT_EQ(Lv().LineDefs[2].flags, 4);
        EXPECT_EQ(Modified(), 1);
        EXPECT_EQ(BrokenReferences(), "");
        EXPECT_TRUE(FindOpenSectors(Lv()).empty());
    }
}

// After the repairs the editor's selection names the objects it named, by
// their new numbers, and nothing that is gone.
TEST_F(CheckerTest, TheSelectionFollowsTheRepairs)
{
    // The selection is made in the given mode, and after lists the numbers once the repairs have
    // run. With a Vertex at index 2 that nothing uses, {5, 2, 6} becomes {4, 5}. With LineDef 0
    // copied to index 1, the copy is deleted and {1, 4, 7} becomes {3, 6}. With Sector 1 unused,
    // {2, 1, 0} becomes {1, 0}.
    struct Case {
        const char *what;
        int16_t mode;
        std::function<void()> level;
        std::vector<int16_t> selected, after;
    } const cases[] = {
        {"an unused Vertex in the middle", KIND_VERTEX,
         [] {
             // Vertex 2 is unused; the squares use the others.
             std::vector<Vertex> corners = SquareCorners;
             corners.insert(corners.begin() + 2, Vertex{999, 999});
             std::vector<Line> lines = SquareLines;
             for (Line &l : lines) {
                 // The inserted Vertex shifts every index from 2 upward, so each reference is
                 // raised by one to keep naming the same corner.
                 l.start = static_cast<int16_t>(l.start >= 2 ? l.start + 1 : l.start);
                 l.end = static_cast<int16_t>(l.end >= 2 ? l.end + 1 : l.end);
             }
             MakeLevel(corners, lines, 2);
         },
         {5, 2, 6}, {4, 5}},
        {"a redundant LineDef in the middle", KIND_LINEDEF,
         [] {
             std::vector<Line> lines = SquareLines;
             lines.insert(lines.begin() + 1, lines[0]);
             MakeLevel(SquareCorners, lines, 2);
         },
         {1, 4, 7}, {3, 6}},
        {"an unused Sector in the middle", KIND_SECTOR,
         [] {
             std::vector<Line> lines = SquareLines;
             // Sector 1's SideDefs are moved to Sector 2, which leaves Sector 1 unused between two
             // used Sectors.
             for (Line &l : lines)
                 for (int16_t *s : {&l.right, &l.left})
                     if (*s == 1)
                         *s = 2;
             MakeLevel(SquareCorners, lines, 3);
         },
         {2, 1, 0}, {1, 0}},
        {"Things are left alone", KIND_THING, [] { TwoSquares({}, 3); }, {0, 3}, {0, 3}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        c.level();
        Prefs.EditMode = c.mode;
        ForgetSelection(&Ses().Selected);
        for (auto it = c.selected.rbegin(); it != c.selected.rend(); ++it)
            SelectObject(&Ses().Selected, *it);
        RepairCrossReferences(Lv(), Yes);
        // The expected list is in the order Numbers gives for the selection.
        EXPECT_EQ(Numbers(Ses().Selected), c.after);
        EXPECT_EQ(BrokenReferences(), "");
    }
}

TEST_F(CheckerTest, MissingTexturesAndLowCeilings)
{
    const std::string sd2upper = "Error in first SideDef of Linedef #2: / SideDef #2 has no upper texture";
    const std::string sd2lower = "Error in first SideDef of Linedef #2: / SideDef #2 has no lower texture";
    const std::string braindamaged = " / You probaly used a brain-damaged editor to do that...";
    // When Sector 1's ceiling is lowered to 96, SideDef 2, on Sector 0's side of LineDef 2, shows
    // an upper wall and needs an upper texture unless Sector 1's ceiling is the sky. Raising
    // Sector 1's floor to 24 needs a lower texture even under the sky. A ceiling at -8 also leaves
    // SideDef 3 facing a lower ceiling across LineDef 2.
    struct Case {
        const char *what;
        std::function<void()> change;
        std::vector<std::string> faults;
    } const cases[] = {
        {"nothing missing", [] {}, {}},
        {"no ceiling flat", [] { SetName(Lv().Sectors[0].ceilt, "-"); },
         {"Error: Sector #0 has no ceiling texture" + braindamaged}},
        {"a ceiling flat that only starts with '-'", [] { SetName(Lv().Sectors[0].ceilt, "-X"); }, {}},
        {"no floor flat", [] { SetName(Lv().Sectors[1].floort, "-"); },
         {"Error: Sector #1 has no floor texture" + braindamaged}},
        {"a ceiling below the floor", [] { Lv().Sectors[0].ceilh = -8; },
         {"Error: Sector #0 has its ceiling lower than its floor / "
          "The textures will never be displayed if you cannot go there",
          "Error in second SideDef of Linedef #2: / SideDef #3 has no upper texture"}},
        {"a wall without its texture", [] { SetName(Lv().SideDefs[0].tex3, "-"); },
         {"Error in one-sided Linedef #0: / SideDef #0 has no normal texture"}},
        {"an upper texture missing", [] { Lv().Sectors[1].ceilh = 96; }, {sd2upper}},
        {"no upper texture needed under the sky", [] { Lv().Sectors[1].ceilh = 96; SetName(Lv().Sectors[1].ceilt, "F_SKY1"); },
         {}},
        {"a lower texture missing", [] { Lv().Sectors[1].floorh = 24; }, {sd2lower}},
        {"a lower texture missing under the sky too",
         [] { Lv().Sectors[1].floorh = 24; SetName(Lv().Sectors[0].ceilt, "F_SKY1"); SetName(Lv().Sectors[1].floort, "F_SKY1"); },
         {sd2lower}},
        {"the second side's textures", [] { Lv().Sectors[0].ceilh = 96; Lv().Sectors[0].floorh = 24; },
         {"Error in second SideDef of Linedef #2: / SideDef #3 has no upper texture",
          "Error in second SideDef of Linedef #2: / SideDef #3 has no lower texture"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        TwoSquares();
        c.change();
        const std::vector<CheckFault> faults = FindMissingTextures(Lv());
        EXPECT_EQ(Lines(faults), c.faults);
        // None of these faults is fatal.
        for (const CheckFault &f : faults)
            EXPECT_EQ(f.fatal, 0);
    }
}

TEST_F(CheckerTest, TextureNamesAreLookedUpInAnyCase)
{
    char dash[] = "-", startan[] = "STARTAN3", wall[] = "WALL", ceil[] = "CEIL", floor[] = "FLOOR";
    char *walls[] = {dash, startan, wall};
    char *flats[] = {ceil, floor};
    // The global texture lists are saved here and put back at the end. The checks between use only
    // EXPECT, so the restoring lines always run.
    const int16_t nw = TexNames.NumWTexture, nf = TexNames.NumFTexture;
    char **w = TexNames.WTexture, **f = TexNames.FTexture;
    TexNames.WTexture = walls;
    TexNames.NumWTexture = 3;
    TexNames.FTexture = flats;
    TexNames.NumFTexture = 2;

    // Names match regardless of case.
    EXPECT_EQ(IsTextureNameInList("startan3", walls, 3), 1);
    // A shorter name does not match a longer one it begins.
    EXPECT_EQ(IsTextureNameInList("STARTAN", walls, 3), 0);
    EXPECT_EQ(IsTextureNameInList("StarTan3X", walls, 3), 1);  // 8 characters compared
    EXPECT_EQ(IsTextureNameInList("-", walls, 3), 1);
    // "-" is found only because it is an entry of the wall list.
    EXPECT_EQ(IsTextureNameInList("-", flats, 2), 0);

    TwoSquares();
    EXPECT_TRUE(FindBadTextureNames(Lv()).empty());
    SetName(Lv().SideDefs[0].tex3, "wall");
    SetName(Lv().Sectors[1].floort, "floor");
    // Lowercase names on the level are accepted too.
    EXPECT_TRUE(FindBadTextureNames(Lv()).empty());
    SetName(Lv().Sectors[0].ceilt, "BOGUS");
    // This field has no terminator, and the fault text still shows exactly eight characters.
    std::memcpy(Lv().SideDefs[1].tex1, "ABCDEFGH", 8);  // all 8 characters used
    SetName(Lv().SideDefs[5].tex2, "-");
    SetName(Lv().SideDefs[5].tex3, "NOWALL");
    // The Sector's fault comes before the SideDefs' faults. The "-" upper texture of SideDef 5 is
    // not reported as a bad name.
    EXPECT_EQ(Lines(FindBadTextureNames(Lv())),
              (std::vector<std::string>{
                  "Invalid ceiling texture in Sector #0 / The name \"BOGUS\" is not a floor/ceiling texture",
                  "Invalid upper texture in SideDef #1 / The name \"ABCDEFGH\" is not a wall texture",
                  "Invalid normal texture in SideDef #5 / The name \"NOWALL\" is not a wall texture",
              }));
    EXPECT_EQ(FindBadTextureNames(Lv())[1].objtype, KIND_SIDEDEF);

    TexNames.WTexture = w;
    TexNames.NumWTexture = nw;
    TexNames.FTexture = f;
    TexNames.NumFTexture = nf;
}

} // namespace
