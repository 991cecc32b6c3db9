// Flipping, joining, merging and splitting, and their refusals.

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/options.h"
#include "editor/dialogs/ask.h"
#include "editor/ops/objects.h"
#include "editor/ops/surgery.h"
#include "editor/session/session.h"
#include "editor_fixture.h"

using namespace edittest;

namespace {

class SurgeryTest : public OpTest {};

std::vector<int16_t> Ends(int16_t linedef)
{
    return {Lv().LineDefs[linedef].start, Lv().LineDefs[linedef].end};
}

int16_t SectorOfSide(int16_t sidedef)
{
    return sidedef < 0 ? int16_t{-1} : Lv().SideDefs[sidedef].sector;
}

std::string Tex(const char *field)
{
    return std::string(field, strnlen(field, 8));
}

TEST_F(SurgeryTest, FreeTags)
{
    MakeLevel({{0, 0}, {64, 0}}, {{0, 1, 0, -1}, {1, 0, 0, -1}}, 2);
    EXPECT_EQ(FindFreeTag(Lv()), 1);
    Lv().LineDefs[0].tag = 1;
    Lv().LineDefs[1].tag = 2;
    Lv().Sectors[1].tag = 3;
    Lv().Sectors[0].tag = -5;
    EXPECT_EQ(FindFreeTag(Lv()), 4);
}

TEST_F(SurgeryTest, FlippingTwiceRestoresAndOneSidedLineDefsKeepTheirSide)
{
    MakeLevel({{0, 0}, {64, 0}, {64, 64}}, {{0, 1, 0, 1}, {1, 2, 0, -1}, {2, 0, -1, -1}}, 2);
    Lv().LineDefs[2].sidedef2 = 0;  // damaged: a second side without a first
    const Snapshot before = TakeSnapshot();
    for (Bool swap : {0, 1}) {
        SelPtr list = ListOf({0, 1});
        FlipLineDefs(Lv(), list, swap);
        EXPECT_EQ(Ends(0), swap ? (std::vector<int16_t>{1, 0}) : (std::vector<int16_t>{0, 1}));
        EXPECT_EQ(Lv().LineDefs[0].sidedef1, 1);
        EXPECT_EQ(Lv().LineDefs[0].sidedef2, 0);
        EXPECT_EQ(Lv().LineDefs[1].sidedef1, 2);  // one-sided: its SideDef stays first
        EXPECT_EQ(Lv().LineDefs[1].sidedef2, -1);
        EXPECT_EQ(Ends(1), swap ? (std::vector<int16_t>{2, 1}) : (std::vector<int16_t>{1, 2}));
        FlipLineDefs(Lv(), list, swap);
        EXPECT_TRUE(TakeSnapshot() == before);
        ForgetSelection(&list);
    }
    EXPECT_EQ(GeometryModified(), 1);
    SelPtr damaged = ListOf({2});
    FlipLineDefs(Lv(), damaged, 0);
    EXPECT_EQ(Lv().LineDefs[2].sidedef1, 0);
    EXPECT_EQ(Lv().LineDefs[2].sidedef2, -1);
    ForgetSelection(&damaged);
}

// A path of LineDefs 0->1->2->3->4 along x (SideDef n on LineDef n), and
// LineDef 4: 5 -> 2 making Vertex 2 the end of two LineDefs.
void MakeChain()
{
    MakeLevel({{0, 0}, {64, 0}, {128, 0}, {192, 0}, {256, 0}, {128, 64}},
              {{0, 1, 0, -1}, {1, 2, 0, -1}, {2, 3, 0, -1}, {3, 4, 0, -1}, {5, 2, 0, -1}}, 1);
}

TEST_F(SurgeryTest, DeletingVerticesJoinsTheirLineDefs)
{
    MakeChain();
    SelPtr list = ListOf({2, 1, 3});  // 2 fails; 1 and 3 are joined
    const OpResult joined = DeleteVerticesJoinLineDefs(Lv(), list);
    EXPECT_EQ(joined.count, 2);
    EXPECT_EQ(Notices(joined), std::vector<std::string>{"Cannot delete Vertex #2 and join the LineDefs / "
                                                        "The Vertex must be the start of one LineDef and the end of "
                                                        "another one"});
    // Vertex 1 went (the list's 3 became 2, and then went too).
    EXPECT_EQ(Numbers(list), (std::vector<int16_t>{2, 1, 2}));
    ForgetSelection(&list);
    ASSERT_EQ(Lv().NumVertexes, 4);
    ASSERT_EQ(Lv().NumLineDefs, 3);
    EXPECT_EQ(Ends(0), (std::vector<int16_t>{0, 1}));  // runs to (128, 0) now
    EXPECT_EQ(Lv().Vertexes[1].x, 128);
    EXPECT_EQ(Ends(1), (std::vector<int16_t>{1, 2}));  // runs to (256, 0)
    EXPECT_EQ(Lv().Vertexes[2].x, 256);
    EXPECT_EQ(Lv().LineDefs[1].sidedef1, 1);                // the joined LineDef keeps its SideDef
    EXPECT_EQ(Lv().SideDefs[1].xoff, 2);
    EXPECT_EQ(Lv().NumSideDefs, 3);
    EXPECT_EQ(BrokenReferences(), "");
    EXPECT_EQ(GeometryModified(), 1);
}

TEST_F(SurgeryTest, JoiningRefusesALineDefOfNoLength)
{
    // 0 -> 1 -> 0, and 2 -> 3 -> 4 where Vertex 4 lies on Vertex 2.
    MakeLevel({{0, 0}, {64, 0}, {0, 64}, {64, 64}, {0, 64}}, {{0, 1, 0, -1}, {1, 0, 0, -1}, {2, 3, 0, -1}, {3, 4, 0, -1}},
              1);
    const Snapshot before = TakeSnapshot();
    SelPtr list = ListOf({1, 3});
    const OpResult joined = DeleteVerticesJoinLineDefs(Lv(), list);
    EXPECT_EQ(joined.count, 0);
    ForgetSelection(&list);
    EXPECT_TRUE(TakeSnapshot() == before);
    // One notice for each Vertex, in list order.
    ASSERT_EQ(joined.notices.size(), 2u);
    EXPECT_EQ(Notices(joined)[1], "Cannot delete Vertex #3 and join the LineDefs / The joined LineDef would have no length");
    EXPECT_EQ(Modified(), 0);
}

// Vertices 0..12 along x; LineDefs 9->12, 12->4, 9->0, 1->12, 5->6.
void MakeMergeLevel()
{
    std::vector<Vertex> v;
    for (int16_t n = 0; n < 13; n++)
        v.push_back({static_cast<int16_t>(64 * n), static_cast<int16_t>(n % 2 * 64)});
    MakeLevel(v, {{9, 12, 0, -1}, {12, 4, 0, -1}, {9, 0, 0, -1}, {1, 12, 0, -1}, {5, 6, 0, -1}}, 1);
}

TEST_F(SurgeryTest, MergingVertices)
{
    const struct {
        std::initializer_list<int16_t> list;  // front first: the one that stays
        std::vector<std::vector<int16_t>> ends;  // of the remaining LineDefs
        int16_t keptx;                           // x of the Vertex that stayed
        int16_t kept;                            // its number afterwards
    } cases[] = {
        {{4, 9, 12}, {{4, 0}, {1, 4}, {5, 6}}, 256, 4},
        {{12, 4, 9}, {{10, 0}, {1, 10}, {4, 5}}, 768, 10},  // 12 drops below the deleted 4 and 9
    };
    for (const auto &k : cases) {
        MakeMergeLevel();
        SelPtr list = ListOf(k.list);
        EXPECT_TRUE(MergeVertices(Lv(), &list).ok);
        EXPECT_EQ(list, nullptr);
        ASSERT_EQ(Lv().NumVertexes, 11);
        ASSERT_EQ(Lv().NumLineDefs, 3);  // 9->12 and 12->4 went
        for (int16_t n = 0; n < 3; n++)
            EXPECT_EQ(Ends(n), k.ends[static_cast<size_t>(n)]) << "LineDef " << n;
        EXPECT_EQ(Lv().Vertexes[k.kept].x, k.keptx);
        EXPECT_EQ(Lv().NumSideDefs, 3);
        EXPECT_EQ(BrokenReferences(), "");
    }
}

TEST_F(SurgeryTest, MergingRefusals)
{
    MakeMergeLevel();
    SelPtr one = ListOf({4});
    OpResult r = MergeVertices(Lv(), &one);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(one, nullptr);
    EXPECT_EQ(Notices(r), std::vector<std::string>{"You must select at least two vertices / "});
    // Vertex 0 lies where Vertex 4 is: merging 9 into 4 would make LineDef 2 (9 -> 0) of no length.
    Lv().Vertexes[0] = Lv().Vertexes[4];
    const Snapshot before = TakeSnapshot();
    SelPtr list = ListOf({4, 9});
    r = MergeVertices(Lv(), &list);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(list, nullptr);
    EXPECT_TRUE(TakeSnapshot() == before);
    EXPECT_EQ(Notices(r), std::vector<std::string>{"Cannot merge the Vertices into Vertex #4 / "
                                                   "LineDef #2 would join two Vertices at one point"});
}

TEST_F(SurgeryTest, VerticesDraggedOntoOthersAreMerged)
{
    // Vertex 0 was dragged onto Vertex 3; LineDefs 0 -> 1 and 1 -> 2, 2 -> 3.
    auto make = [] {
        MakeLevel({{100, 100}, {0, 0}, {64, 0}, {100, 100}, {300, 300}},
                  {{0, 1, 0, -1}, {1, 2, 0, -1}, {2, 3, 0, -1}}, 1);
    };
    make();
    const Snapshot before = TakeSnapshot();
    SelPtr list = ListOf({0, 4});
    // The question first, nothing changed; no merges nothing.
    EXPECT_EQ(Question(CheckMergedVertices(Lv(), &list, OpAnswer::None)),
              "Some Vertices occupy the same position / Do you want to merge them into one?");
    EXPECT_TRUE(TakeSnapshot() == before);
    EXPECT_EQ(CheckMergedVertices(Lv(), &list, OpAnswer::No).count, 1);
    EXPECT_TRUE(TakeSnapshot() == before);
    EXPECT_EQ(Numbers(list), (std::vector<int16_t>{0, 4}));

    EXPECT_EQ(CheckMergedVertices(Lv(), &list, OpAnswer::Yes).count, 1);
    // 0 merged into 3, which is now 2; the list's 4 is now 3.
    EXPECT_EQ(Numbers(list), (std::vector<int16_t>{2, 3}));
    ASSERT_EQ(Lv().NumVertexes, 4);
    EXPECT_EQ(Lv().Vertexes[2].x, 100);
    EXPECT_EQ(Ends(0), (std::vector<int16_t>{2, 0}));
    EXPECT_EQ(BrokenReferences(), "");
    ForgetSelection(&list);

    // Nothing on top of anything: no question, count 0; in Expert mode the
    // screen's asking answers yes without a dialog.
    SelPtr alone = ListOf({3});
    const OpResult none = CheckMergedVertices(Lv(), &alone, OpAnswer::None);
    EXPECT_FALSE(none.Asks());
    EXPECT_EQ(none.count, 0);
    make();
    Opt.Expert = 1;
    SelPtr dragged = ListOf({0});
    EXPECT_EQ(RunAsking([&](OpAnswer answer) { return CheckMergedVertices(Lv(), &dragged, answer); }).count, 1);
    EXPECT_EQ(Lv().NumVertexes, 4);
    ForgetSelection(&alone);
    ForgetSelection(&dragged);
}

// Merges found through the index of positions are those of a scan of every
// Vertex for each listed one, in the same order: on levels whose Vertices
// crowd onto a few points (chains of three and more, listed Vertices on
// listed ones, numbers listed twice or out of range, merges refused), the
// level, the list and the result come out the same.
Bool ScanEveryVertex(SelPtr *list)
{
    Bool result = 0;
    SelPtr next;
    for (SelPtr cur = *list; cur; cur = next) {
        next = cur->next;
        const int16_t r = cur->objnum;
        if (r < 0 || r >= Lv().NumVertexes)
            continue;
        int16_t v = 0;
        while (v < Lv().NumVertexes && (v == r || Lv().Vertexes[v].x != Lv().Vertexes[r].x || Lv().Vertexes[v].y != Lv().Vertexes[r].y))
            v++;
        if (v == Lv().NumVertexes)
            continue;
        result = 1;
        SelPtr pair = ListOf({v, r});
        if (!MergeVertices(Lv(), &pair).ok)
            return result;
        SelPtr *link = list;
        while (*link != cur)
            link = &(*link)->next;
        *link = cur->next;
        cur->next = nullptr;
        ForgetSelection(&cur);
        for (SelPtr n = *list; n; n = n->next)
            if (n->objnum > r)
                n->objnum--;
        if (v > r)
            v--;
        if (!IsSelected(*list, v))
            SelectObject(list, v);
    }
    return result;
}

TEST_F(SurgeryTest, MergesAfterADragAreThoseOfAScanOfEveryVertex)
{
    Opt.Expert = 1;
    uint32_t seed = 12345;
    auto rnd = [&](uint32_t n) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) % n;
    };
    int merged = 0, refused = 0;
    for (int round = 0; round < 300; round++) {
        // 12 to 40 Vertices on 3 to 8 points, LineDefs between random ones.
        const uint32_t count = 12 + rnd(29), points = 3 + rnd(6);
        std::vector<Vertex> vertexes;
        for (uint32_t k = 0; k < count; k++) {
            const auto p = static_cast<int16_t>(rnd(points));
            vertexes.push_back({static_cast<int16_t>(64 * p), static_cast<int16_t>(-32 * p)});
        }
        std::vector<Line> lines;
        for (uint32_t k = 0; k < count; k++) {
            const auto a = static_cast<int16_t>(rnd(count)), b = static_cast<int16_t>(rnd(count));
            if (a != b)  // some of no length, between Vertices on one point
                lines.push_back({a, b, 0, -1});
        }
        MakeLevel(vertexes, lines, 1);
        std::vector<int16_t> listed;
        for (uint32_t k = rnd(count) + 1; k > 0; k--)
            listed.push_back(static_cast<int16_t>(rnd(count + 2)));  // some past the last
        const Snapshot start = TakeSnapshot();
        SelPtr a = nullptr, b = nullptr;
        for (int16_t n : listed) {
            SelectObject(&a, n);
            SelectObject(&b, n);
        }
        const Bool want = ScanEveryVertex(&a);
        const Snapshot expected = TakeSnapshot();
        RestoreSnapshot(start);
        const OpResult got = CheckMergedVertices(Lv(), &b, OpAnswer::Yes);
        SCOPED_TRACE(round);
        EXPECT_EQ(got.count, want);
        EXPECT_TRUE(TakeSnapshot() == expected);
        EXPECT_EQ(Numbers(b), Numbers(a));
        merged += Lv().NumVertexes < static_cast<int16_t>(count);
        refused += !got.notices.empty();
        ForgetSelection(&a);
        ForgetSelection(&b);
    }
    // The rounds did merge, and some merges were refused.
    EXPECT_GT(merged, 100);
    EXPECT_GT(refused, 10);
}

TEST_F(SurgeryTest, SplittingLineDefs)
{
    MakeLevel({{0, 0}, {100, 0}, {0, 8}, {8, 8}}, {{0, 1, 0, 1}, {2, 3, 0, -1}}, 2);
    Lv().LineDefs[0].type = 46;
    Lv().LineDefs[0].tag = 5;
    std::memcpy(Lv().SideDefs[1].tex1, "UPPER", 5);
    SelPtr list = ListOf({0});
    EXPECT_EQ(SplitLineDefs(Lv(), list).count, 1);
    ForgetSelection(&list);
    ASSERT_EQ(Lv().NumVertexes, 5);
    EXPECT_EQ(Lv().Vertexes[4].x, 48);  // midpoint 50, rounded down to 8
    EXPECT_EQ(Lv().Vertexes[4].y, 0);
    ASSERT_EQ(Lv().NumLineDefs, 3);
    EXPECT_EQ(Ends(0), (std::vector<int16_t>{0, 4}));
    EXPECT_EQ(Ends(2), (std::vector<int16_t>{4, 1}));
    EXPECT_EQ((std::vector<int16_t>{Lv().LineDefs[2].flags, Lv().LineDefs[2].type, Lv().LineDefs[2].tag}),
              (std::vector<int16_t>{4, 46, 5}));
    ASSERT_EQ(Lv().NumSideDefs, 5);
    EXPECT_EQ(Lv().LineDefs[2].sidedef1, 3);
    EXPECT_EQ(Lv().LineDefs[2].sidedef2, 4);
    EXPECT_EQ(Lv().SideDefs[3].sector, 0);
    EXPECT_EQ(Lv().SideDefs[4].sector, 1);
    EXPECT_EQ(Tex(Lv().SideDefs[4].tex1), "UPPER");
    EXPECT_EQ(GeometryModified(), 1);

    // LineDef 1 is too short: its midpoint rounds onto its start.  Nothing is split.
    const Snapshot before = TakeSnapshot();
    SelPtr both = ListOf({0, 1});
    const OpResult split = SplitLineDefs(Lv(), both);
    EXPECT_FALSE(split.ok);
    EXPECT_EQ(split.count, 0);
    ForgetSelection(&both);
    EXPECT_TRUE(TakeSnapshot() == before);
    EXPECT_EQ(Notices(split), (std::vector<std::string>{"Cannot split LineDef #1 / It is too short: one half would have no length"}));
}

// A square Sector 0 (0,0)-(256,256), drawn clockwise, Vertices 0..3 from
// the origin, with two pillars (one-sided rings facing out into Sector 0):
// one near (192, 192), one near (48, 48).
void MakeSquareWithPillars()
{
    MakeLevel({{0, 0}, {0, 256}, {256, 256}, {256, 0},
               {176, 176}, {208, 176}, {208, 208}, {176, 208},
               {32, 32}, {64, 32}, {64, 64}, {32, 64}},
              {{0, 1, 0, -1}, {1, 2, 0, -1}, {2, 3, 0, -1}, {3, 0, 0, -1},
               {4, 5, 0, -1}, {5, 6, 0, -1}, {6, 7, 0, -1}, {7, 4, 0, -1},
               {8, 9, 0, -1}, {9, 10, 0, -1}, {10, 11, 0, -1}, {11, 8, 0, -1}},
              1);
    Lv().Sectors[0].tag = 6;
    Lv().Sectors[0].light = 200;
}

TEST_F(SurgeryTest, SplittingASquareSector)
{
    MakeSquareWithPillars();
    const OpResult split = SplitSector(Lv(), 1, 3);
    EXPECT_TRUE(split.ok);
    EXPECT_TRUE(split.notices.empty());
    ASSERT_EQ(Lv().NumSectors, 2);
    EXPECT_EQ(std::memcmp(&Lv().Sectors[1], &Lv().Sectors[0], sizeof(Sector)), 0);
    ASSERT_EQ(Lv().NumLineDefs, 13);
    const LineDef &ld = Lv().LineDefs[12];
    EXPECT_EQ((std::vector<int16_t>{ld.start, ld.end, ld.flags, ld.type, ld.tag}), (std::vector<int16_t>{1, 3, 4, 0, 0}));
    EXPECT_EQ(SectorOfSide(ld.sidedef1), 0);
    EXPECT_EQ(SectorOfSide(ld.sidedef2), 1);
    for (int16_t sd : {ld.sidedef1, ld.sidedef2})
        for (const char *tex : {Lv().SideDefs[sd].tex1, Lv().SideDefs[sd].tex2, Lv().SideDefs[sd].tex3})
            EXPECT_EQ(Tex(tex), "-");
    // The walk from Vertex 1 went over the top and right sides: they and the
    // pillar in that part face the new Sector 1; the rest stay with 0.
    const int16_t expect[12] = {0, 1, 1, 0, 1, 1, 1, 1, 0, 0, 0, 0};
    for (int16_t n = 0; n < 12; n++)
        EXPECT_EQ(SectorOfSide(Lv().LineDefs[n].sidedef1), expect[n]) << "LineDef " << n;
    EXPECT_EQ(GetCurObject(Lv(), KIND_SECTOR, 220, 100, 220, 100), 1);
    EXPECT_EQ(GetCurObject(Lv(), KIND_SECTOR, 100, 20, 100, 20), 0);
    EXPECT_EQ(BrokenReferences(), "");
    EXPECT_EQ(GeometryModified(), 1);
}

TEST_F(SurgeryTest, SectorSplitRefusals)
{
    MakeSquareWithPillars();
    InsertObject(Lv(), KIND_VERTEX, -1, 128, 128);  // 12: alone in the room
    InsertObject(Lv(), KIND_VERTEX, -1, 0, 256);    // 13: on top of Vertex 1
    InsertObject(Lv(), KIND_VERTEX, -1, 400, 0);    // 14, 15: outside the room
    InsertObject(Lv(), KIND_VERTEX, -1, 400, 64);
    StartHistory();
    const struct {
        int16_t v1, v2;
        const char *notice;
    } cases[] = {
        {0, 4, "Vertex #4 is not on the same Sector (#0) as Vertex #0 / "},  // a pillar is not on the outer ring
        {12, 3, "Cannot find a closed path from Vertex #12 to Vertex #3 / "
                "There is no SideDef starting from Vertex #12 on Sector #0"},
        {1, 1, "Cannot split a Sector between Vertex #1 and Vertex #1 / The new LineDef would have no length"},
        {1, 13, "Cannot split a Sector between Vertex #1 and Vertex #13 / The new LineDef would have no length"},
        {1, 99, "Cannot split a Sector between Vertex #1 and Vertex #99 / There is no such Vertex"},
        {14, 15, "There is no Sector between Vertex #14 and Vertex #15 / "},
    };
    const Snapshot before = TakeSnapshot();
    for (const auto &k : cases) {
        const OpResult r = SplitSector(Lv(), k.v1, k.v2);
        EXPECT_FALSE(r.ok) << k.v1 << "-" << k.v2;
        EXPECT_EQ(Notices(r), (std::vector<std::string>{k.notice}));
    }
    // An open Sector: the top wall has no side on it.
    Lv().LineDefs[1].sidedef1 = -1;
    const OpResult open = SplitSector(Lv(), 0, 2);
    EXPECT_FALSE(open.ok);
    EXPECT_EQ(Notices(open), (std::vector<std::string>{"Cannot find a closed path from Vertex #0 to Vertex #2 / "
                                                 "Check if Sector #0 is closed (cannot go past Vertex #1)"}));
    Lv().LineDefs[1].sidedef1 = 1;
    EXPECT_TRUE(TakeSnapshot() == before);
    EXPECT_EQ(Modified(), 0);
}

TEST_F(SurgeryTest, BoundaryWalksEnd)
{
    // A dangling two-sided LineDef 0 with Sector 0 on both sides, from the
    // corner (0, 256) into the room: a walk that follows the lowest number
    // would go back and forth over it for ever.
    MakeLevel({{0, 0}, {0, 256}, {256, 256}, {256, 0}, {64, 192}},
              {{1, 4, 0, 0}, {0, 1, 0, -1}, {1, 2, 0, -1}, {2, 3, 0, -1}, {3, 0, 0, -1}}, 1);
    EXPECT_TRUE(SplitSector(Lv(), 0, 2).ok);
    EXPECT_EQ(Lv().NumSectors, 2);
    EXPECT_EQ(SectorOfSide(Lv().LineDefs[1].sidedef1), 1);
    EXPECT_EQ(SectorOfSide(Lv().LineDefs[2].sidedef1), 1);
    EXPECT_EQ(SectorOfSide(Lv().LineDefs[3].sidedef1), 0);
    EXPECT_EQ(BrokenReferences(), "");

    // Two squares of one Sector touching at a corner (128, 128); at that
    // corner the lowest-numbered LineDef leads around the second square and
    // back, again and again for a walk without memory.
    MakeLevel({{128, 128}, {128, 256}, {256, 256}, {256, 128}, {0, 0}, {0, 128}, {128, 0}},
              {{0, 1, 0, -1}, {1, 2, 0, -1}, {2, 3, 0, -1}, {3, 0, 0, -1},
               {4, 5, 0, -1}, {5, 0, 0, -1}, {0, 6, 0, -1}, {6, 4, 0, -1}},
              1);
    EXPECT_TRUE(SplitSector(Lv(), 5, 6).ok);
    // The square beyond the corner lies on the new Sector's side.
    for (int16_t n : {0, 1, 2, 3, 5, 6})
        EXPECT_EQ(SectorOfSide(Lv().LineDefs[n].sidedef1), 1) << n;
    for (int16_t n : {4, 7})
        EXPECT_EQ(SectorOfSide(Lv().LineDefs[n].sidedef1), 0) << n;
    EXPECT_EQ(BrokenReferences(), "");
}

TEST_F(SurgeryTest, TheWalkedSideIsTheOneReassigned)
{
    // Two rooms of Sector 0 side by side, LineDef 0 between them a leftover
    // with Sector 0 on both sides.  Split the left room from (0, 256) to
    // (256, 0): the walk goes right along the top and down LineDef 0 by its
    // second side, the one that faces the left room.
    MakeLevel({{0, 0}, {0, 256}, {256, 256}, {512, 256}, {512, 0}, {256, 0}},
              {{5, 2, 0, 0}, {0, 1, 0, -1}, {1, 2, 0, -1}, {2, 3, 0, -1}, {3, 4, 0, -1}, {4, 5, 0, -1}, {5, 0, 0, -1}},
              1);
    EXPECT_TRUE(SplitSector(Lv(), 1, 5).ok);
    EXPECT_EQ(SectorOfSide(Lv().LineDefs[0].sidedef2), 1);
    EXPECT_EQ(SectorOfSide(Lv().LineDefs[0].sidedef1), 0);  // the right room stays whole
    for (int16_t n : {3, 4, 5})
        EXPECT_EQ(SectorOfSide(Lv().LineDefs[n].sidedef1), 0) << n;
    EXPECT_EQ(SectorOfSide(Lv().LineDefs[2].sidedef1), 1);
    EXPECT_EQ(GetCurObject(Lv(), KIND_SECTOR, 400, 128, 400, 128), 0);
}

TEST_F(SurgeryTest, SplittingLineDefsAndTheirSector)
{
    MakeSquareWithPillars();
    EXPECT_TRUE(SplitLineDefsAndSector(Lv(), 0, 2).ok);  // left and right walls
    ASSERT_EQ(Lv().NumVertexes, 14);
    EXPECT_EQ(Lv().Vertexes[12].y, 128);  // on LineDef 2
    EXPECT_EQ(Lv().Vertexes[13].y, 128);  // on LineDef 0
    EXPECT_EQ(Lv().Vertexes[13].x, 0);
    ASSERT_EQ(Lv().NumSectors, 2);
    const LineDef &ld = Lv().LineDefs[Lv().NumLineDefs - 1];
    EXPECT_EQ(Ends(static_cast<int16_t>(Lv().NumLineDefs - 1)), (std::vector<int16_t>{13, 12}));
    EXPECT_EQ(SectorOfSide(ld.sidedef1), 0);
    EXPECT_EQ(SectorOfSide(ld.sidedef2), 1);
    EXPECT_EQ(GetCurObject(Lv(), KIND_SECTOR, 100, 200, 100, 200), 1);
    EXPECT_EQ(GetCurObject(Lv(), KIND_SECTOR, 100, 100, 100, 100), 0);
    EXPECT_EQ(SectorOfSide(Lv().LineDefs[4].sidedef1), 1);  // the upper pillar
    EXPECT_EQ(SectorOfSide(Lv().LineDefs[8].sidedef1), 0);  // the lower one
    EXPECT_EQ(BrokenReferences(), "");
}

TEST_F(SurgeryTest, AFailedLineDefAndSectorSplitLeavesTheLevelAsItWas)
{
    MakeSquareWithPillars();
    StartHistory();
    const Snapshot before = TakeSnapshot();
    // The outer wall and a pillar's wall both border Sector 0, but no path
    // along the Sector joins them.
    const OpResult r = SplitLineDefsAndSector(Lv(), 0, 8);
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(TakeSnapshot() == before);
    EXPECT_EQ(Modified(), 0);
    EXPECT_EQ(GeometryModified(), 0);
    EXPECT_EQ(Notices(r), (std::vector<std::string>{"Vertex #12 is not on the same Sector (#0) as Vertex #13 / "}));
    // Not adjacent to a common Sector; the same LineDef twice.
    MakeLevel({{0, 0}, {0, 64}, {64, 64}, {64, 0}}, {{0, 1, 0, -1}, {2, 3, 1, -1}}, 2);
    const OpResult apart = SplitLineDefsAndSector(Lv(), 0, 1), same = SplitLineDefsAndSector(Lv(), 1, 1);
    EXPECT_FALSE(apart.ok);
    EXPECT_FALSE(same.ok);
    EXPECT_EQ(Notices(apart), (std::vector<std::string>{"LineDefs #0 and #1 are not adjacent to the same Sector / "}));
    EXPECT_EQ(Notices(same), (std::vector<std::string>{"LineDefs #1 and #1 are not adjacent to the same Sector / "
                                                       "Select two different LineDefs"}));
    EXPECT_EQ(Lv().NumVertexes, 4);
}

TEST_F(SurgeryTest, OppositeSectors)
{
    // Room 0 beside room 1; LineDef 7 is a lone wall far away.
    MakeLevel({{0, 0}, {0, 128}, {128, 128}, {128, 0}, {256, 128}, {256, 0}, {1000, 0}, {1000, 64}},
              {{0, 1, 0, -1}, {1, 2, 0, -1}, {2, 3, 0, 1}, {3, 0, 0, -1}, {2, 4, 1, -1}, {4, 5, 1, -1}, {5, 3, 1, -1},
               {6, 7, 0, -1}},
              2);
    const struct {
        int16_t linedef;
        Bool firstside;
        int16_t sector;
    } cases[] = {
        {0, 1, 0},   // from the left wall across room 0: the shared LineDef's side in room 0
        {0, 0, -1},  // nothing beyond, to the left
        {2, 1, 0},
        {2, 0, 1},
        {7, 1, -1},
        {7, 0, -1},
        {99, 1, -1},
    };
    for (const auto &k : cases)
        EXPECT_EQ(GetOppositeSector(Lv(), k.linedef, k.firstside), k.sector) << k.linedef << "/" << k.firstside;
}

TEST_F(SurgeryTest, OperationsThatWouldPassTheLimitAreRefused)
{
    MakeSquareWithPillars();
    std::vector<Sector> many(32767, Lv().Sectors[0]);
    const Snapshot s = TakeSnapshot();
    SetArrays(s.things, s.linedefs, s.sidedefs, s.vertexes, many);
    const Snapshot before = TakeSnapshot();
    const OpResult split = SplitSector(Lv(), 1, 3);
    SelPtr sector = ListOf({0});
    const OpResult copied = CopyObjects(Lv(), KIND_SECTOR, sector);
    ForgetSelection(&sector);
    EXPECT_TRUE(TakeSnapshot() == before);
    for (const OpResult &r : {split, copied}) {
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(Notices(r), (std::vector<std::string>{"The level would have more than 32767 Sectors / Nothing was changed"}));
        EXPECT_TRUE(r.notices[0].beep);
    }
    EXPECT_EQ(Modified(), 0);
}

} // namespace
