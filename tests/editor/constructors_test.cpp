// Doors, lifts and stairs made from Sectors of a small level, and aligned
// textures: the LineDefs, SideDefs and Sectors field by field.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <string>

#include "core/options.h"
#include "editor/dialogs/ask.h"
#include "editor/ops/constructors.h"
#include "editor/ops/objects.h"
#include "editor/session/session.h"
#include "editor_fixture.h"

using namespace edittest;

namespace {

// Three Sectors in a row, 0 | 1 | 2, each 128 high; Sector 1 is 32 wide.
// LineDef 2 runs between 0 and 1 (Sector 0 on its right), LineDef 5
// between 1 and 2 (Sector 1 on its right); 4 and 6 are Sector 1's walls.
//
//   7 ---- 6 -- 5 ---- 4
//   |  S0  | S1 |  S2  |
//   0 ---- 1 -- 2 ---- 3
const std::vector<Vertex> RowCorners = {{0, 0},     {128, 0},   {160, 0},   {288, 0},
                                        {288, 128}, {160, 128}, {128, 128}, {0, 128}};
const std::vector<Line> RowLines = {{0, 7, 0, -1}, {7, 6, 0, -1}, {6, 1, 0, 1}, {1, 0, 0, -1}, {6, 5, 1, -1},
                                    {5, 2, 1, 2},  {2, 1, 1, -1}, {5, 4, 2, -1}, {4, 3, 2, -1}, {3, 2, 2, -1}};

void Row(const std::vector<Line> &lines = RowLines)
{
    MakeLevel(RowCorners, lines, 3);
}

std::string Tex(const char *field)
{
    return std::string(field, strnlen(field, 8));
}

void SetTex(char *field, const char *name)
{
    std::memset(field, 0, 8);
    std::memcpy(field, name, strnlen(name, 8));
}

// The Sector on each side of a LineDef, first side first.
std::pair<int16_t, int16_t> Sides(int16_t n)
{
    const LineDef &ld = Lv().LineDefs[n];
    return {ld.sidedef1 >= 0 ? Lv().SideDefs[ld.sidedef1].sector : int16_t{-1},
            ld.sidedef2 >= 0 ? Lv().SideDefs[ld.sidedef2].sector : int16_t{-1}};
}

using ConstructorTest = OpTest;

TEST_F(ConstructorTest, DoorBetweenTwoSectors)
{
    Row();
    const OpResult made = MakeDoorFromSector(Lv(), 1, OpAnswer::None);
    EXPECT_TRUE(made.ok);
    EXPECT_FALSE(made.Asks());
    EXPECT_TRUE(made.notices.empty());
    // Both door sides face outward (their second side in the door).
    for (int16_t n : {2, 5}) {
        EXPECT_EQ(Lv().LineDefs[n].type, 1) << n;
        EXPECT_EQ(Lv().LineDefs[n].flags, 4) << n;
        EXPECT_EQ(Sides(n).second, 1) << n;
        EXPECT_EQ(Tex(Lv().SideDefs[Lv().LineDefs[n].sidedef1].tex1), Prefs.DefaultDoorFaceTexture) << n;
        EXPECT_EQ(Tex(Lv().SideDefs[Lv().LineDefs[n].sidedef2].tex3), "-") << n;
    }
    EXPECT_EQ(Sides(5).first, 2);
    EXPECT_EQ(Lv().LineDefs[5].start, 2);  // reversed
    EXPECT_EQ(Lv().LineDefs[2].start, 6);  // already right
    for (int16_t n : {4, 6}) {
        EXPECT_EQ(Lv().LineDefs[n].flags, 17) << n;
        const SideDef &sd = Lv().SideDefs[Lv().LineDefs[n].sidedef1];
        EXPECT_EQ(Tex(sd.tex3), Prefs.DefaultDoorTrackTexture);
        EXPECT_EQ(Tex(sd.tex1), "-");
        EXPECT_EQ(Tex(sd.tex2), "-");
    }
    EXPECT_EQ(Lv().Sectors[1].ceilh, Lv().Sectors[1].floorh);
    EXPECT_EQ(Modified(), 1);
    EXPECT_EQ(GeometryModified(), 1);
    EXPECT_EQ(BrokenReferences(), "");
}

TEST_F(ConstructorTest, DoorFaceTextures)
{
    struct Case {
        const char *upper, *normal, *upperafter;
    } const cases[] = {
        {"-", "PANEL", "PANEL"},
        {"UPPER", "PANEL", "UPPER"},
        {"-", "-", nullptr},  // the default door face
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.normal);
        Row();
        SideDef &front = Lv().SideDefs[Lv().LineDefs[2].sidedef1];
        SetTex(front.tex1, c.upper);
        SetTex(front.tex3, c.normal);
        SetTex(Lv().SideDefs[Lv().LineDefs[2].sidedef2].tex3, "INSIDE");
        MakeDoorFromSector(Lv(), 1, OpAnswer::None);
        EXPECT_EQ(Tex(Lv().SideDefs[Lv().LineDefs[2].sidedef1].tex1), c.upperafter ? c.upperafter : Prefs.DefaultDoorFaceTexture);
        EXPECT_EQ(Tex(Lv().SideDefs[Lv().LineDefs[2].sidedef1].tex3), "-");
        EXPECT_EQ(Tex(Lv().SideDefs[Lv().LineDefs[2].sidedef2].tex3), "-");
    }
}

TEST_F(ConstructorTest, DoorsThatAskOrAreRefused)
{
    // Three door sides: the question first, nothing changed; no keeps the
    // level as it was.
    std::vector<Line> three = RowLines;
    three[4] = {6, 5, 1, 0};
    Row(three);
    Snapshot before = TakeSnapshot();
    for (OpAnswer answer : {OpAnswer::None, OpAnswer::No}) {
        const OpResult r = MakeDoorFromSector(Lv(), 1, answer);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(Question(r), answer == OpAnswer::None ? "The door will have more than two sides. / "
                                                          "Do you still want to create it?"
                                                        : "");
        EXPECT_TRUE(TakeSnapshot() == before);
        EXPECT_EQ(Modified(), 0);
    }
    // In Expert mode the screen answers yes without a dialog.
    Opt.Expert = 1;
    EXPECT_TRUE(RunAsking([](OpAnswer answer) { return MakeDoorFromSector(Lv(), 1, answer); }).ok);
    EXPECT_EQ(Lv().Sectors[1].ceilh, Lv().Sectors[1].floorh);
    Opt.Expert = 0;

    // One door side only.
    std::vector<Line> one = RowLines;
    one[5] = {5, 2, 1, -1};
    Row(one);
    StartHistory();
    before = TakeSnapshot();
    const OpResult refused = MakeDoorFromSector(Lv(), 1, OpAnswer::Yes);
    EXPECT_FALSE(refused.ok);
    EXPECT_EQ(Notices(refused), (std::vector<std::string>{"The door must be connected to two other Sectors. / "}));
    EXPECT_TRUE(refused.notices[0].beep);
    EXPECT_TRUE(TakeSnapshot() == before);
    EXPECT_EQ(Modified(), 0);
}

// A lift at 32 between floors 0 and 64.
void LiftRow()
{
    Row();
    Lv().Sectors[0].floorh = 0;
    Lv().Sectors[1].floorh = 32;
    Lv().Sectors[2].floorh = 64;
}

TEST_F(ConstructorTest, LiftStartsUpLevelWithItsHighestNeighbour)
{
    LiftRow();
    Lv().LineDefs[0].tag = 1;  // the first free tag is 2
    EXPECT_TRUE(MakeLiftFromSector(Lv(), 1).notices.empty());
    EXPECT_EQ(Lv().Sectors[1].floorh, 64);
    EXPECT_EQ(Lv().Sectors[1].tag, 2);
    // Toward the low neighbour: type 62, facing out, no lower texture on the lift side.
    EXPECT_EQ(Lv().LineDefs[2].type, 62);
    EXPECT_EQ(Lv().LineDefs[2].tag, 2);
    EXPECT_EQ(Lv().LineDefs[2].flags, 4);
    EXPECT_EQ(Sides(2), std::make_pair(int16_t{0}, int16_t{1}));
    EXPECT_EQ(Tex(Lv().SideDefs[Lv().LineDefs[2].sidedef1].tex2), "SHAWN2");
    EXPECT_EQ(Tex(Lv().SideDefs[Lv().LineDefs[2].sidedef2].tex2), "-");
    // Toward the high neighbour: walked over (88), its front in the lift, "SHAWN2" on both sides.
    EXPECT_EQ(Lv().LineDefs[5].type, 88);
    EXPECT_EQ(Lv().LineDefs[5].tag, 2);
    EXPECT_EQ(Sides(5), std::make_pair(int16_t{1}, int16_t{2}));
    EXPECT_EQ(Tex(Lv().SideDefs[Lv().LineDefs[5].sidedef1].tex2), "SHAWN2");
    EXPECT_EQ(Tex(Lv().SideDefs[Lv().LineDefs[5].sidedef2].tex2), "SHAWN2");
    for (int16_t n : {4, 6}) {
        EXPECT_EQ(Lv().LineDefs[n].flags, 1);
        EXPECT_EQ(Tex(Lv().SideDefs[Lv().LineDefs[n].sidedef1].tex3), "WALL");  // it had one
    }
    EXPECT_EQ(Modified(), 1);
    EXPECT_EQ(BrokenReferences(), "");

    // A wall without texture gets the default; a lift side's other lower texture stays.
    LiftRow();
    SetTex(Lv().SideDefs[Lv().LineDefs[4].sidedef1].tex3, "-");
    SetTex(Lv().SideDefs[Lv().LineDefs[5].sidedef1].tex2, "LOWER");
    SetTex(Lv().SideDefs[Lv().LineDefs[5].sidedef1].tex3, "-");
    MakeLiftFromSector(Lv(), 1);
    EXPECT_EQ(Tex(Lv().SideDefs[Lv().LineDefs[4].sidedef1].tex3), Prefs.DefaultWallTexture);
    EXPECT_EQ(Tex(Lv().SideDefs[Lv().LineDefs[5].sidedef1].tex2), "LOWER");
}

TEST_F(ConstructorTest, LiftKeepsItsTagAndNeverRisesAboveItsCeiling)
{
    LiftRow();
    Lv().Sectors[1].tag = 7;
    MakeLiftFromSector(Lv(), 1);
    EXPECT_EQ(Lv().Sectors[1].tag, 7);
    EXPECT_EQ(Lv().LineDefs[2].tag, 7);
    EXPECT_EQ(Lv().LineDefs[5].tag, 7);

    struct Case {
        const char *what;
        std::function<void()> level;
        int16_t sector;
        std::string notice;
    } const cases[] = {
        {"a ceiling below the high floor", [] { LiftRow(); Lv().Sectors[1].ceilh = 48; }, 1,
         "The lift would rise above its ceiling / Its ceiling (48) is below the highest floor next to it (64)"},
        {"no neighbour",
         [] {
             MakeLevel({{0, 0}, {0, 64}, {64, 64}, {64, 0}}, {{0, 1, 0, -1}, {1, 2, 0, -1}, {2, 3, 0, -1}, {3, 0, 0, -1}},
                       1);
         },
         0, "The lift must be connected to at least one other Sector. / "},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        c.level();
        StartHistory();
        const Snapshot before = TakeSnapshot();
        const OpResult r = MakeLiftFromSector(Lv(), c.sector);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(Notices(r), std::vector<std::string>{c.notice});
        EXPECT_TRUE(TakeSnapshot() == before);
        EXPECT_EQ(Modified(), 0);
    }
    // A ceiling level with the high floor is high enough.
    LiftRow();
    Lv().Sectors[1].ceilh = 64;
    MakeLiftFromSector(Lv(), 1);
    EXPECT_EQ(Lv().Sectors[1].floorh, 64);
}

// Distinct step textures, so that risers and sides can be told apart.
class StairsTest : public OpTest {
protected:
    void SetUp() override
    {
        OpTest::SetUp();
        saved = Prefs;
        std::snprintf(Prefs.DefaultStairFaceTexture, sizeof Prefs.DefaultStairFaceTexture, "FACE");
        std::snprintf(Prefs.DefaultStairSideTexture, sizeof Prefs.DefaultStairSideTexture, "SIDE");
    }
    void TearDown() override
    {
        Prefs = saved;
        OpTest::TearDown();
    }
    EditorPrefs saved;
};

TEST_F(StairsTest, StairsRiseFromTheLowestFloorInListOrder)
{
    Row();
    Lv().Sectors[0].floorh = 0;
    Lv().Sectors[1].floorh = 40;
    Lv().Sectors[2].floorh = 8;
    SelPtr steps = ListOf({0, 1, 2});
    EXPECT_EQ(BuildStairs(Lv(), steps, 16).count, 4);
    ForgetSelection(&steps);
    EXPECT_EQ(Lv().Sectors[0].floorh, 0);
    EXPECT_EQ(Lv().Sectors[1].floorh, 16);
    EXPECT_EQ(Lv().Sectors[2].floorh, 32);
    // Each riser's front faces the lower step and shows the step face.
    for (int16_t n : {2, 5}) {
        const LineDef &ld = Lv().LineDefs[n];
        EXPECT_EQ(ld.flags, 4);
        EXPECT_EQ(Sides(n), n == 2 ? std::make_pair(int16_t{0}, int16_t{1}) : std::make_pair(int16_t{1}, int16_t{2}));
        const SideDef &front = Lv().SideDefs[ld.sidedef1], &back = Lv().SideDefs[ld.sidedef2];
        EXPECT_EQ(Tex(front.tex2), "FACE");
        EXPECT_EQ(Tex(front.tex1) + Tex(front.tex3) + Tex(back.tex1) + Tex(back.tex2) + Tex(back.tex3), "-----");
    }
    // The walls are left alone.
    EXPECT_EQ(Lv().LineDefs[4].flags, 1);
    EXPECT_EQ(Tex(Lv().SideDefs[Lv().LineDefs[4].sidedef1].tex3), "WALL");
    EXPECT_EQ(Modified(), 1);
    // LineDef 5 was turned for the first step and back for the second:
    // every LineDef is as it was, the nodes still fit.
    EXPECT_EQ(GeometryModified(), 0);
    EXPECT_EQ(BrokenReferences(), "");
}

// Steps 1, 0, 2 with a LineDef 10 between Sectors 0 and 2: it is first a side
// of step 0 and then the riser of step 2; LineDef 5 (between 1 and 2) stays
// a side of step 2, facing away from it.
TEST_F(StairsTest, ALineDefBetweenConsecutiveStepsEndsAsARiser)
{
    std::vector<Line> lines = RowLines;
    lines.push_back({7, 3, 0, 2});
    Row(lines);
    SelPtr steps = ListOf({1, 0, 2});
    EXPECT_EQ(BuildStairs(Lv(), steps, 8).count, 4);
    ForgetSelection(&steps);
    EXPECT_EQ(Lv().Sectors[1].floorh, 8);
    EXPECT_EQ(Lv().Sectors[0].floorh, 8);
    EXPECT_EQ(Lv().Sectors[2].floorh, 16);
    EXPECT_EQ(Sides(10), std::make_pair(int16_t{0}, int16_t{2}));
    EXPECT_EQ(Lv().LineDefs[10].start, 7);
    EXPECT_EQ(Tex(Lv().SideDefs[Lv().LineDefs[10].sidedef1].tex2), "FACE");
    EXPECT_EQ(Sides(5), std::make_pair(int16_t{1}, int16_t{2}));
    EXPECT_EQ(Tex(Lv().SideDefs[Lv().LineDefs[5].sidedef1].tex2), "SIDE");
    EXPECT_EQ(Sides(2), std::make_pair(int16_t{1}, int16_t{0}));
    EXPECT_EQ(Tex(Lv().SideDefs[Lv().LineDefs[2].sidedef1].tex2), "FACE");
}

TEST_F(ConstructorTest, StairsStartAt999AtMostAndStayInRange)
{
    Row();
    Lv().Sectors[0].floorh = 1000;
    Lv().Sectors[1].floorh = 1100;
    Lv().Sectors[2].floorh = 1200;
    SelPtr steps = ListOf({0, 1, 2});
    EXPECT_EQ(BuildStairs(Lv(), steps, 16).count, 4);
    EXPECT_EQ(Lv().Sectors[0].floorh, 1000);
    EXPECT_EQ(Lv().Sectors[1].floorh, 1015);
    EXPECT_EQ(Lv().Sectors[2].floorh, 1031);
    ForgetSelection(&steps);

    // Refused: two Sectors (a notice at (10, 100) without a beep), no step
    // height, and a top step past 32767 (1700 steps of 20 from 0).
    struct Case {
        int16_t sectors, stepdif;
        std::string notice;
    } const cases[] = {
        {2, 16, "You must select at least 3 sectors to create stairs. / "},
        {3, 0, ""},
        {1700, 20, "Cannot make the stairs / The top step would be at 33980, above 32767"},
        {1700, 19, ""},  // 32281: made
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.sectors);
        MakeLevel({}, {}, c.sectors);
        StartHistory();
        const Snapshot before = TakeSnapshot();
        for (int16_t s = static_cast<int16_t>(c.sectors - 1); s >= 0; s--)
            SelectObject(&steps, s);
        const OpResult made = BuildStairs(Lv(), steps, c.stepdif);
        ForgetSelection(&steps);
        if (c.stepdif == 19) {
            EXPECT_TRUE(made.ok);
            EXPECT_EQ(made.count, c.sectors + 1);
            continue;
        }
        EXPECT_FALSE(made.ok);
        EXPECT_EQ(Notices(made), c.notice.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.notice});
        if (c.sectors == 2) {
            EXPECT_EQ(made.notices[0].x0, 10);
            EXPECT_EQ(made.notices[0].y0, 100);
            EXPECT_FALSE(made.notices[0].beep);
        }
        EXPECT_TRUE(TakeSnapshot() == before);
        EXPECT_EQ(Modified(), 0);
    }
}

TEST_F(ConstructorTest, TextureReferenceHeightsAndAlignment)
{
    Row();
    Lv().Sectors[0].ceilh = 128;
    Lv().Sectors[1].ceilh = 96;
    Lv().Sectors[2].ceilh = 296;
    // One-sided: its own ceiling; into a lower ceiling above its floor: that ceiling.
    EXPECT_EQ(GetTextureRefHeight(Lv(), Lv().LineDefs[0].sidedef1), 128);
    EXPECT_EQ(GetTextureRefHeight(Lv(), Lv().LineDefs[2].sidedef1), 96);
    EXPECT_EQ(GetTextureRefHeight(Lv(), Lv().LineDefs[5].sidedef2), 96);
    EXPECT_EQ(GetTextureRefHeight(Lv(), Lv().LineDefs[5].sidedef1), 96);
    Lv().Sectors[1].ceilh = Lv().Sectors[0].floorh;  // not above the floor: ignored
    EXPECT_EQ(GetTextureRefHeight(Lv(), Lv().LineDefs[2].sidedef1), 128);
    EXPECT_EQ(GetTextureRefHeight(Lv(), -1), 0);

    struct Case {
        int16_t other, yoff;
    } const cases[] = {{96, 32}, {296, -40}, {128, 0}};
    for (const Case &c : cases) {
        Lv().Sectors[2].ceilh = c.other;
        const int16_t ref = Lv().LineDefs[0].sidedef1, other = Lv().LineDefs[8].sidedef1;
        Lv().SideDefs[ref].yoff = 7;
        SelPtr list = ListOf({ref, other});
        StartHistory();
        AlignTextures(Lv(), &list);
        EXPECT_EQ(list, nullptr);
        EXPECT_EQ(Lv().SideDefs[ref].yoff, 0);
        EXPECT_EQ(Lv().SideDefs[other].yoff, c.yoff) << c.other;
        EXPECT_EQ(Modified(), 1);
    }
    SelPtr none = nullptr;
    StartHistory();
    AlignTextures(Lv(), &none);
    EXPECT_EQ(Modified(), 0);
}

} // namespace
