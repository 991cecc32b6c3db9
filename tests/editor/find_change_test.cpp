// Find/Change and Repeat last find: the search of every field on a small
// level, the change of the found field (a texture only where it was), and
// the commands on freedoom1.wad's E1M1 with their dialogs: every match
// selected, the first current, the change one step that undo takes back
// byte for byte, the next match and the wrap to the first.
#include <cstring>
#include <set>

#include "editor/dialogs/find_change.h"
#include "editor/edit/loop.h"
#include "editor/history/undo.h"
#include "editor/session/changes.h"
#include "editor/session/session.h"
#include "editor/view/mapview.h"
#include "editor_screen.h"
#include "level/levels.h"
#include "platform/headless.h"
#include "platform/platform.h"

using namespace edittest;

namespace {

void SetName(char *field, const char *name)
{
    std::memset(field, 0, 8);
    std::memcpy(field, name, std::min<std::size_t>(8, std::strlen(name)));
}

FindQuery Query(FindField f, int16_t number, const char *name = "")
{
    FindQuery q;
    q.field = f;
    q.number = number;
    std::snprintf(q.name, sizeof q.name, "%s", name);
    return q;
}

std::string Name(const char *field)
{
    return std::string(field, strnlen(field, 8));
}

// TwoRooms with fields to find: LineDef 2 is the two-sided one between the
// rooms; its second side holds "BIGNAME8" (all eight characters) as the
// upper texture.
class FindTest : public OpTest {
protected:
    void SetUp() override
    {
        OpTest::SetUp();
        TwoRooms();
        for (int16_t n = 0; n < Lv().NumSideDefs; n++) {
            SetName(Lv().SideDefs[n].tex1, "-");
            SetName(Lv().SideDefs[n].tex2, "-");
            SetName(Lv().SideDefs[n].tex3, n % 2 ? "STARTAN3" : "brick");
        }
        const LineDef &shared = Lv().LineDefs[2];
        SetName(Lv().SideDefs[shared.sidedef2].tex1, "BIGNAME8");
        SetName(Lv().SideDefs[shared.sidedef2].tex2, "STARTAN3");
        Lv().LineDefs[1].type = 1;
        Lv().LineDefs[1].tag = 7;
        Lv().LineDefs[5].tag = 7;
        Lv().Sectors[1].light = 144;
        Lv().Sectors[1].special = 9;
        Lv().Sectors[0].tag = 7;
        SetName(Lv().Sectors[0].floort, "FLAT1");
        SetName(Lv().Sectors[1].floort, "FLOOR4_8");
        SetName(Lv().Sectors[1].ceilt, "F_SKY1");
        Lv().Things[1].type = 2001;
    }
};

TEST_F(FindTest, EachFieldFindsItsObjects)
{
    // Which LineDefs show which texture (either side, any part).
    std::vector<int16_t> starts, bricks, bignames;
    for (int16_t n = 0; n < Lv().NumLineDefs; n++) {
        bool start = false, brick = false, big = false;
        for (int16_t sd : {Lv().LineDefs[n].sidedef1, Lv().LineDefs[n].sidedef2}) {
            if (sd < 0)
                continue;
            for (const char *t : {Lv().SideDefs[sd].tex1, Lv().SideDefs[sd].tex2, Lv().SideDefs[sd].tex3}) {
                start |= Name(t) == "STARTAN3";
                brick |= Name(t) == "brick";
                big |= Name(t) == "BIGNAME8";
            }
        }
        if (start)
            starts.push_back(n);
        if (brick)
            bricks.push_back(n);
        if (big)
            bignames.push_back(n);
    }
    ASSERT_FALSE(starts.empty());
    ASSERT_FALSE(bricks.empty());
    struct Case {
        FindQuery q;
        std::vector<int16_t> want;
    } cases[] = {
        {Query(FindField::ThingType, 2001), {1}},
        {Query(FindField::ThingType, 9999), {}},
        {Query(FindField::LineDefType, 1), {1}},
        {Query(FindField::LineDefTag, 7), {1, 5}},
        {Query(FindField::LineDefTexture, 0, "startan3"), starts},  // without regard to case
        {Query(FindField::LineDefTexture, 0, "BRICK"), bricks},
        {Query(FindField::LineDefTexture, 0, "BIGNAME8"), {2}},  // a name of all eight characters
        {Query(FindField::LineDefTexture, 0, "BIGNAME"), {}},    // a shorter name is another
        {Query(FindField::SectorType, 9), {1}},
        {Query(FindField::SectorTag, 7), {0}},
        {Query(FindField::SectorFloor, 0, "FLOOR4_8"), {1}},
        {Query(FindField::SectorCeiling, 0, "F_SKY1"), {1}},
        {Query(FindField::SectorLight, 144), {1}},
    };
    EXPECT_EQ(bignames, std::vector<int16_t>{2});
    for (const Case &c : cases)
        EXPECT_EQ(FindMatches(Lv(), c.q), c.want) << FindValueText(c.q);
}

// The texture is replaced only in the parts that held it; a LineDef listed
// twice, and a SideDef that two listed LineDefs share, are changed once.
TEST_F(FindTest, AChangedTextureReplacesOnlyThePartsThatHeldIt)
{
    const LineDef shared = Lv().LineDefs[2];
    const Snapshot before = TakeSnapshot();
    SelPtr list = ListOf({2, 2, 0});
    const int32_t changed = ChangeFound(Lv(), Query(FindField::LineDefTexture, 0, "STARTAN3"), list, 0, "AASHITTY");
    ForgetSelection(&list);
    const SideDef &back = Lv().SideDefs[shared.sidedef2];
    EXPECT_EQ(Name(back.tex1), "BIGNAME8");  // another name stays
    EXPECT_EQ(Name(back.tex2), "AASHITTY");  // the lower part held it
    // LineDef 0 shows STARTAN3 only when its first SideDef is odd.
    const bool zero = Name(before.sidedefs[Lv().LineDefs[0].sidedef1].tex3) == "STARTAN3";
    EXPECT_EQ(changed, zero ? 2 : 1);
    EXPECT_TRUE(Modified());
    // Every field that differs held STARTAN3 and holds AASHITTY now, and
    // belongs to a listed LineDef.
    int fields = 0;
    for (int16_t n = 0; n < Lv().NumSideDefs; n++)
        for (auto f : {&SideDef::tex1, &SideDef::tex2, &SideDef::tex3})
            if (Name(Lv().SideDefs[n].*f) != Name(before.sidedefs[n].*f)) {
                fields++;
                EXPECT_EQ(Name(before.sidedefs[n].*f), "STARTAN3") << n;
                EXPECT_EQ(Name(Lv().SideDefs[n].*f), "AASHITTY") << n;
                EXPECT_TRUE(n == shared.sidedef1 || n == shared.sidedef2 || n == Lv().LineDefs[0].sidedef1) << n;
            }
    EXPECT_GE(fields, 2);

    // LineDef 5 takes LineDef 2's second side as its first: the part changed
    // through LineDef 2 no longer holds the name.
    Lv().LineDefs[5].sidedef1 = shared.sidedef2;
    SetName(Lv().SideDefs[shared.sidedef2].tex1, "STARTAN3");
    list = ListOf({5, 2});
    EXPECT_EQ(ChangeFound(Lv(), Query(FindField::LineDefTexture, 0, "STARTAN3"), list, 0, "ZZZ"), 1);
    ForgetSelection(&list);
    EXPECT_EQ(Name(Lv().SideDefs[shared.sidedef2].tex1), "ZZZ");
}

TEST_F(FindTest, NumbersAndFlatsAreSetOutright)
{
    SelPtr list = ListOf({0, 1, 40});  // 40 names no Sector: left out
    EXPECT_EQ(ChangeFound(Lv(), Query(FindField::SectorLight, 144), list, 200, ""), 2);
    EXPECT_EQ(Lv().Sectors[0].light, 200);
    EXPECT_EQ(Lv().Sectors[1].light, 200);
    EXPECT_EQ(ChangeFound(Lv(), Query(FindField::SectorFloor, 0, "FLAT1"), list, 0, "NUKAGE1"), 2);
    EXPECT_EQ(Name(Lv().Sectors[0].floort), "NUKAGE1");
    EXPECT_EQ(Name(Lv().Sectors[1].floort), "NUKAGE1");
    // Objects that already hold the value do not count as changed.
    EXPECT_EQ(ChangeFound(Lv(), Query(FindField::SectorLight, 144), list, 200, ""), 0);
    ForgetSelection(&list);
    StartHistory();
    list = ListOf({1});
    EXPECT_EQ(ChangeFound(Lv(), Query(FindField::ThingType, 2001), list, 3004, ""), 1);
    EXPECT_EQ(Lv().Things[1].type, 3004);
    EXPECT_TRUE(Modified());
    ForgetSelection(&list);
}

// The commands with their dialogs, on E1M1 of freedoom1.wad.
class FindChangeScreen : public EditorScreen {
protected:
    void SetUp() override
    {
        EditorScreen::SetUp();
        if (!LoadFreedoom(1, 1))
            GTEST_SKIP() << "freedoom1.wad not installed";
        ReadWTextureNames();
        ReadFTextureNames();
        StartEdit(1, 1);
    }
    void TearDown() override
    {
        ForgetWTextureNames();
        ForgetFTextureNames();
        EditorScreen::TearDown();
    }
    static void Script(const std::string &text)
    {
        std::string err;
        ASSERT_TRUE(plat::headless::Feed(text, &err)) << err;
    }
    static std::set<int16_t> Selection()
    {
        std::set<int16_t> s;
        for (SelPtr p = Ses().Selected; p; p = p->next)
            s.insert(p->objnum);
        return s;
    }
};

TEST_F(FindChangeScreen, FindSelectsEveryMatchAndTheChangeIsOneStep)
{
    Prefs.EditMode = KIND_LINEDEF;
    const Snapshot original = TakeSnapshot();
    const std::vector<int16_t> want = FindMatches(Lv(), Query(FindField::LineDefTexture, 0, "METAL2"));
    ASSERT_GT(want.size(), 10u);
    // F4, "Find by texture", the chooser: METAL2; then the follow-up menu:
    // "Change their texture to...", the chooser: STARTAN3.
    const int steps = Ses().history.Steps();
    Script("key 3\ntype METAL2\nkey enter\nkey 1\ntype STARTAN3\nkey enter\n");
    Key(0x3E00);
    EXPECT_TRUE(plat::headless::ScriptDone());
    EXPECT_EQ(Selection(), std::set<int16_t>(want.begin(), want.end()));
    EXPECT_EQ(Ses().Edit.CurObject, want.front());
    EXPECT_EQ(Ses().history.Steps(), steps + 1);
    EXPECT_TRUE(FindMatches(Lv(), Query(FindField::LineDefTexture, 0, "METAL2")).empty());
    EXPECT_EQ(FindMatches(Lv(), Query(FindField::LineDefTexture, 0, "STARTAN3")).size() >= want.size(), true);
    // Only SideDefs changed, and in them only METAL2 became STARTAN3.
    Snapshot after = TakeSnapshot();
    const std::vector<SideDef> sides = after.sidedefs;
    after.sidedefs = original.sidedefs;
    EXPECT_TRUE(after == original);
    after.sidedefs = sides;
    for (std::size_t n = 0; n < after.sidedefs.size(); n++) {
        const SideDef &a = after.sidedefs[n], &b = original.sidedefs[n];
        EXPECT_EQ(std::memcmp(&a, &b, 4), 0);
        EXPECT_EQ(a.sector, b.sector);
        for (auto f : {&SideDef::tex1, &SideDef::tex2, &SideDef::tex3})
            if (Name(a.*f) != Name(b.*f)) {
                EXPECT_EQ(Name(b.*f), "METAL2");
                EXPECT_EQ(Name(a.*f), "STARTAN3");
            }
    }
    // Undo gives the level back byte for byte.
    Key(26, plat::SHIFT_CTRL);
    EXPECT_TRUE(TakeSnapshot() == original);
    EXPECT_FALSE(Modified());
    Shot("find_change_undone");
}

TEST_F(FindChangeScreen, RepeatGoesToTheNextMatchAndRoundToTheFirst)
{
    Prefs.EditMode = KIND_SECTOR;
    const int16_t light = Lv().Sectors[0].light;
    const std::vector<int16_t> want = FindMatches(Lv(), Query(FindField::SectorLight, light));
    ASSERT_GE(want.size(), 3u);
    // F4, "Find by light level", the number (the current Sector's), then
    // "Keep them selected".
    Ses().Edit.CurObject = 0;
    Script("key 5\nkey enter\nkey 2\n");
    Key(0x3E00);
    EXPECT_TRUE(plat::headless::ScriptDone());
    EXPECT_EQ(Ses().Edit.CurObject, want[0]);
    EXPECT_EQ(Selection().size(), want.size());
    for (std::size_t k = 1; k <= want.size(); k++) {
        Key(0x5700, plat::SHIFT_LEFT);
        EXPECT_EQ(Ses().Edit.CurObject, want[k % want.size()]) << k;
    }
    EXPECT_NE(std::string(StatusMessage()).find("Sector " + std::to_string(want[0]) + ": 1 of "), std::string::npos)
        << StatusMessage();
    // Another mode has no find to repeat.
    Prefs.EditMode = KIND_THING;
    const int beeps = Beeps();
    Key(0x5700, plat::SHIFT_LEFT);
    EXPECT_EQ(Beeps() - beeps, 1);
}

// A value nothing has: a beep and the status line says so; the selection
// stays as it was.  F4 again later changes the field of what is selected
// by hand.
TEST_F(FindChangeScreen, NoMatchLeavesTheSelectionAndALaterChangeUsesIt)
{
    Prefs.EditMode = KIND_SECTOR;
    SelectObject(&Ses().Selected, 3);
    Ses().Edit.CurObject = 3;
    int beeps = Beeps();
    Script("key 2\ntype 32000\nkey enter\n");  // "Find by tag": 32000
    Key(0x3E00);
    EXPECT_EQ(Beeps() - beeps, 1);
    EXPECT_EQ(std::string(StatusMessage()), "None with tag 32000");
    EXPECT_EQ(Selection(), std::set<int16_t>{3});
    // The menu now offers the change of that field for the one selected.
    const int16_t oldtag = Lv().Sectors[3].tag;
    Script("key 6\ntype 77\nkey enter\n");
    Key(0x3E00);
    EXPECT_TRUE(plat::headless::ScriptDone());
    EXPECT_EQ(Lv().Sectors[3].tag, 77);
    Key(26, plat::SHIFT_CTRL);
    EXPECT_EQ(Lv().Sectors[3].tag, oldtag);
    // Vertices have nothing to find.
    Prefs.EditMode = KIND_VERTEX;
    beeps = Beeps();
    Key(0x3E00);
    EXPECT_EQ(Beeps() - beeps, 1);
}

} // namespace
