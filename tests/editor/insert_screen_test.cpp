// The Insert command in the editor loop, driven by keys and the mouse: a
// room drawn from nothing (Vertices by Shift+click, closed by Shift+Insert,
// a Sector by Insert, a Thing by a click with both buttons), a LineDef by
// its Vertices, lines drawn mark by mark.
#include <filesystem>
#include <string>

#include "core/options.h"
#include "editor/edit/loop.h"
#include "editor/session/session.h"
#include "editor/view/mapview.h"
#include "editor_screen.h"
#include "gfx/gfx.h"
#include "platform/headless.h"
#include "support/paths.h"

using namespace edittest;

namespace {

class InsertScreen : public EditorScreen {
protected:
    void SetUp() override
    {
        EditorScreen::SetUp();
        Prefs.EditMode = KIND_VERTEX;
    }
    // An empty level whose view (1:1) is centred on map point (0, 0), on a
    // 1024x768 screen with the game's palette when freedoom1.wad is there.
    void EmptyLevel()
    {
        OpenScreen(4);
        LoadFreedoom(1, 1);
        ClearLevel();
        Lv().MapMinX = Lv().MapMinY = -256;
        Lv().MapMaxX = Lv().MapMaxY = 256;
    }
    static int X(int x) { return Prefs.ScrCenterX + x - (Lv().MapMinX + Lv().MapMaxX) / 2; }
    static int Y(int y) { return OriginRow() + (Lv().MapMinY + Lv().MapMaxY) / 2 - y; }
    static std::string Click(int x, int y) { return Move(X(x), Y(y)) + Press("left", X(x), Y(y)) + Release("left", X(x), Y(y)); }
    static std::string ShiftClick(int x, int y) { return "hold shift\n" + Click(x, y) + "hold none\n"; }
    static std::string ShotPath(const std::string &name)
    {
        const std::filesystem::path dir = std::filesystem::path(testpaths::ZovekBin()).parent_path() / "screens";
        std::filesystem::create_directories(dir);
        return (dir / (name + ".png")).string();
    }
    static void Script(const std::string &text)
    {
        std::string err;
        ASSERT_TRUE(plat::headless::Feed(text, &err)) << err;
    }
};

// Whether map point (x, y) lies to the right of LineDef l (where its first
// SideDef looks).
bool OnRight(int16_t l, int x, int y)
{
    const Vertex &s = Lv().Vertexes[Lv().LineDefs[l].start], &e = Lv().Vertexes[Lv().LineDefs[l].end];
    return static_cast<long>(e.x - s.x) * (y - s.y) - static_cast<long>(e.y - s.y) * (x - s.x) < 0;
}

// A room from nothing at 1024x768, its corners clicked counter-clockwise:
// four Vertices by Shift+click, marked by clicks, closed by Shift+Insert,
// a Sector by Insert (its sides look into it all the same), and in Things
// mode a Thing by a click with both buttons, made a player start.
TEST_F(InsertScreen, ARoomFromNothing)
{
    EmptyLevel();
    const int corners[4][2] = {{-128, 128}, {-128, -128}, {128, -128}, {128, 128}};
    std::string script;
    for (const auto &c : corners)
        script += ShiftClick(c[0], c[1]);
    for (const auto &c : corners)
        script += Click(c[0], c[1]);
    // Each run of the loop is a new edit: the outline and its Sector in one.
    script += "screenshot " + ShotPath("insert_room_marked") + "\nkey shift+insert\nwait 20\nscreenshot " +
              ShotPath("insert_room_outline") + "\nkey insert\nwait 20\n";
    EXPECT_FALSE(Run(script));
    ASSERT_EQ(Lv().NumVertexes, 4);
    for (int k = 0; k < 4; k++) {
        EXPECT_EQ(Lv().Vertexes[k].x, corners[k][0]);
        EXPECT_EQ(Lv().Vertexes[k].y, corners[k][1]);
    }
    EXPECT_EQ(Prefs.EditMode, KIND_SECTOR);
    ASSERT_EQ(Lv().NumLineDefs, 4);
    ASSERT_EQ(Lv().NumSectors, 1);
    EXPECT_EQ(Ses().Edit.CurObject, 0);
    EXPECT_EQ(Numbers(Ses().Selected), std::vector<int16_t>{0});
    for (int16_t l = 0; l < 4; l++) {
        EXPECT_EQ(Lv().LineDefs[l].sidedef1, l);
        EXPECT_TRUE(OnRight(l, 0, 0)) << l;
    }
    EXPECT_EQ(GeometryModified(), 1);

    // Nothing is current in Things mode, so the left button's mark only
    // beeps; with the right one down too, a key is read and dropped, then
    // the Thing is inserted at the pointer.
    const int beeps = Beeps();
    EXPECT_FALSE(Run("key t\n" + Move(X(3), Y(-5)) + Press("left", X(3), Y(-5)) + Press("right", X(3), Y(-5)) +
                     "key x\nwait 20\n" + Release("right", X(3), Y(-5)) + Release("left", X(3), Y(-5)) +
                     "key enter\ntype 1\ntype 1\ntype 1\nwait 20\n"));
    EXPECT_EQ(Beeps() - beeps, 1);
    ASSERT_EQ(Lv().NumThings, 1);
    EXPECT_EQ(Lv().Things[0].xpos, 3);
    EXPECT_EQ(Lv().Things[0].ypos, -5);
    EXPECT_EQ(Lv().Things[0].type, 1);
    EXPECT_EQ(BrokenReferences(), "");
    Shot("insert_room_finished");
}

// A Shift+click sends Insert without the Shift: three marked Vertices are
// joined, never closed.
TEST_F(InsertScreen, AShiftClickNeverCloses)
{
    MakeLevel({{0, 0}, {0, 128}, {128, 128}}, {}, 0);
    EXPECT_FALSE(Run(Click(0, 0) + Click(0, 128) + Click(128, 128) + ShiftClick(200, 0)));
    EXPECT_EQ(Lv().NumLineDefs, 2);
    EXPECT_EQ(Lv().NumVertexes, 3);
    EXPECT_EQ(Prefs.EditMode, KIND_LINEDEF);
}

// In LineDefs mode Insert asks for the new LineDef's Vertices: Esc, or two
// Vertices at one point, leave the level as it was.
TEST_F(InsertScreen, ANewLineDefByItsVertices)
{
    struct Case {
        const char *keys;
        int16_t linedefs, start, end;
        size_t notices;
    } cases[] = {
        {"type 0\nkey enter\ntype 2\nkey enter\n", 2, 0, 2, 0},
        {"key enter\nkey enter\n", 2, 0, 1, 0},  // a copy of the current one's ends
        {"key esc\n", 1, -1, -1, 0},
        {"type 0\nkey enter\ntype 3\nkey enter\n", 1, -1, -1, 1},  // 3 lies on 0
        {"type 1\nkey enter\ntype 1\nkey enter\n", 1, -1, -1, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.keys);
        MakeLevel({{0, 0}, {0, 128}, {128, 128}, {0, 0}}, {{0, 1, -1, -1}}, 0);
        StartEdit(1, 1);
        Prefs.EditMode = KIND_LINEDEF;
        Ses().Edit.CurObject = 0;
        notices.clear();
        Script(c.keys);
        Key(0x5200);
        EXPECT_EQ(Text((Scr.ScrMaxX - 25 - 8 * 43) / 2 + 10, (Scr.ScrMaxY - 75) / 2 + 8, 43, WHITE),
                  "Choose the two vertices for the new LineDef");
        EXPECT_TRUE(plat::headless::ScriptDone());
        ASSERT_EQ(Lv().NumLineDefs, c.linedefs);
        if (c.start >= 0) {
            EXPECT_EQ(Lv().LineDefs[1].start, c.start);
            EXPECT_EQ(Lv().LineDefs[1].end, c.end);
            EXPECT_EQ(Ses().Edit.CurObject, 1);
            EXPECT_EQ(GeometryModified(), 1);
        } else {
            EXPECT_EQ(Ses().Edit.CurObject, -1);
            EXPECT_EQ(Modified(), 0);
            EXPECT_EQ(GeometryModified(), 0);
        }
        EXPECT_EQ(notices.size(), c.notices);
    }
}

// Insert on LineDefs that do not close: the question is on the screen
// (after a beep) before anything changes; N leaves the level as it was, Y
// makes the Sector; in Expert mode it is made without the question.
TEST_F(InsertScreen, AnOpenOutlineAsksBeforeItsSector)
{
    const struct {
        const char *keys;
        Bool expert;
        int16_t sectors;
        int beeps;
    } cases[] = {
        {"type n\n", 0, 0, 1},
        {"type y\n", 0, 1, 1},
        {"", 1, 1, 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.keys);
        MakeLevel({{0, 0}, {0, 128}, {128, 128}}, {{0, 1, -1, -1}, {1, 2, -1, -1}}, 0);
        StartEdit(1, 1);
        Prefs.EditMode = KIND_LINEDEF;
        SelectObject(&Ses().Selected, 0);
        SelectObject(&Ses().Selected, 1);
        const Snapshot before = TakeSnapshot();
        Opt.Expert = c.expert;
        Script(c.keys);
        const int beeps = Beeps();
        Key(0x5200);
        Opt.Expert = 0;
        EXPECT_TRUE(plat::headless::ScriptDone());
        EXPECT_EQ(Beeps() - beeps, c.beeps);
        if (!c.expert) {
            const int x = (Scr.ScrMaxX - 22 - 8 * 46) / 2, y = (Scr.ScrMaxY - 53) / 2;
            EXPECT_EQ(Text(x + 10, y + 8, 36, WHITE), "WARNING:  This sector is not closed!");
            EXPECT_EQ(Text(x + 10, y + 18, 42, WHITE), "          Do you wish to create it anyway?");
        }
        EXPECT_EQ(Lv().NumSectors, c.sectors);
        if (c.sectors == 0) {
            EXPECT_TRUE(TakeSnapshot() == before);
            EXPECT_EQ(Prefs.EditMode, KIND_LINEDEF);
        } else {
            EXPECT_EQ(Prefs.EditMode, KIND_SECTOR);
            EXPECT_EQ(BrokenReferences(), "");
        }
        EXPECT_TRUE(notices.empty());
        ForgetSelection(&Ses().Selected);
    }
}

// Line drawing with the mouse: Backspace, then a Shift+click puts a Vertex
// at the pointer (it becomes current, the end of the line stays selected)
// and a click marks it, which draws the line on to it.
TEST_F(InsertScreen, LinesDrawnMarkByMark)
{
    EmptyLevel();
    const int points[4][2] = {{-200, 0}, {-64, 128}, {64, -128}, {200, 0}};
    std::string script = "key backspace\nwait 20\n";
    for (const auto &p : points)
        script += ShiftClick(p[0], p[1]) + Click(p[0] + 40, p[1] + 40);  // the click marks the current Vertex
    EXPECT_FALSE(Run(script));
    EXPECT_EQ(Prefs.EditMode, KIND_VERTEX);
    ASSERT_EQ(Lv().NumVertexes, 4);
    ASSERT_EQ(Lv().NumLineDefs, 3);
    for (int16_t l = 0; l < 3; l++) {
        EXPECT_EQ(Lv().LineDefs[l].start, l);
        EXPECT_EQ(Lv().LineDefs[l].end, l + 1);
    }
    EXPECT_EQ(Numbers(Ses().Selected), std::vector<int16_t>{3});
    EXPECT_EQ(Ses().Edit.CurObject, 3);
    Shot("insert_line_drawing");
    // Marking the end again lifts the pen: the next Vertex starts anew.
    EXPECT_FALSE(Run("key m\n" + ShiftClick(0, 200) + "key m\n"));
    EXPECT_EQ(Lv().NumLineDefs, 3);
    EXPECT_EQ(Numbers(Ses().Selected), std::vector<int16_t>{4});
}

} // namespace
