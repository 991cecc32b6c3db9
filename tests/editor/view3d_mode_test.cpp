// The editor's 3D view on freedoom1.wad: the BSP our node builder makes for
// the view draws what the level's own BSP draws; the BSP is built again
// only when the geometry changed; the camera's keys; the edits of the
// surface under the cross, each one step that undo takes back from the
// view; F6 from the map and back, centred where the camera stood.
#include <cmath>
#include <cstring>
#include <filesystem>

#include "editor/dialogs/view3d_mode.h"
#include "editor/edit/loop.h"
#include "editor/history/undo.h"
#include "editor/session/changes.h"
#include "editor/session/session.h"
#include "editor/view/mapview.h"
#include "editor/view/view3d_level.h"
#include "editor_screen.h"
#include "gfx/gfx.h"
#include "level/game.h"
#include "level/levels.h"
#include "platform/headless.h"
#include "platform/platform.h"
#include "support/paths.h"
#include "wad/wads.h"

using namespace edittest;

namespace {

constexpr uint16_t SHIFT = plat::SHIFT_LEFT, CTRL = plat::SHIFT_CTRL;
constexpr uint16_t UP = 0x4800, DOWN = 0x5000, LEFT = 0x4B00, RIGHT = 0x4D00, PGUP = 0x4900, PGDN = 0x5100,
                   HOME = 0x4700, F6 = 0x4000, ENTER = 0x1C0D, INS = 0x5200, DEL = 0x5300;

std::string Name(const char *field) { return std::string(field, strnlen(field, 8)); }

class View3D : public EditorScreen {
protected:
    void SetUp() override
    {
        EditorScreen::SetUp();
        if (!LoadFreedoom(1, 1))
            GTEST_SKIP() << "freedoom1.wad not installed";
        // freedoom1.wad is a Doom main WAD: Doom's Things and skies.
        game_ = CurrentGame();
        SetCurrentGame(GAME_DOOM);
        ReadWTextureNames();
        ReadFTextureNames();
        StartEdit(1, 1);
    }
    void TearDown() override
    {
        SetCurrentGame(game_);
        ForgetWTextureNames();
        ForgetFTextureNames();
        EditorScreen::TearDown();
    }
    static void Script(const std::string &text)
    {
        std::string err;
        ASSERT_TRUE(plat::headless::Feed(text, &err)) << err;
    }
    static const Thing &Start()
    {
        for (int16_t n = 0; n < Lv().NumThings; n++)
            if (Lv().Things[n].type == 1)
                return Lv().Things[n];
        return Lv().Things[0];
    }
    Game game_ = GAME_HERETIC;
    // Turns the camera until the cross is on a surface of the kind (false
    // when no direction shows one).
    static bool Aim(View3DMode &mode, view3d::SurfaceKind kind)
    {
        for (int k = 0; k < 48; k++) {
            mode.Draw();
            if (mode.Current().kind == kind)
                return true;
            mode.Key(LEFT, 0);
        }
        return false;
    }
};

// From player 1's start and from other places, looking all around: the
// view of our BSP and the view of the level's own BSP show the same walls,
// floors and ceilings (the trees split the segs at other points, so a few
// pixels along edges may differ: under 1% here, where a seg's side or
// offset taken wrongly changes half the picture).
TEST_F(View3D, OurBspDrawsWhatTheLevelsOwnBspDraws)
{
    LevelInView ours(Lv());
    std::string error;
    ASSERT_TRUE(ours.Open(&error)) << error;
    ASSERT_TRUE(ours.Update(&error)) << error;
    // Every side of every LineDef is in the segs, the Vertices are the
    // level's followed by the split points.
    const LevelInView::Bsp &bsp = ours.Tree();
    ASSERT_GE(bsp.vertexes.size(), static_cast<std::size_t>(Lv().NumVertexes));
    EXPECT_EQ(std::memcmp(bsp.vertexes.data(), Lv().Vertexes, Lv().NumVertexes * sizeof(Vertex)), 0);
    std::vector<int> sides(static_cast<std::size_t>(Lv().NumLineDefs) * 2, 0);
    for (const view3d::BspSeg &s : bsp.segs) {
        ASSERT_TRUE(s.linedef >= 0 && s.linedef < Lv().NumLineDefs && (s.side == 0 || s.side == 1));
        sides[static_cast<std::size_t>(s.linedef) * 2 + s.side]++;
    }
    for (int16_t n = 0; n < Lv().NumLineDefs; n++) {
        EXPECT_EQ(sides[n * 2] > 0, Lv().LineDefs[n].sidedef1 >= 0) << n;
        EXPECT_EQ(sides[n * 2 + 1] > 0, Lv().LineDefs[n].sidedef2 >= 0) << n;
    }
    ASSERT_FALSE(bsp.nodes.empty());

    view3d::LevelLumps lumps;
    ASSERT_TRUE(view3d::ReadLevelLumps(FindMasterDir(MasterDir, "E1M1"), &lumps, &error)) << error;
    const view3d::ViewLevel theirs(lumps.Source(), ours.Graphics(), LookOfLevel("E1M1"));
    view3d::View a(ours.Level(), ours.Graphics()), b(theirs, ours.Graphics());
    const int w = 320, h = 200;
    std::vector<uint8_t> pa(w * h), pb(w * h);
    const Thing &start = Start();
    const double places[][2] = {{double(start.xpos), double(start.ypos)},
                                {double(Lv().Things[Lv().NumThings / 3].xpos), double(Lv().Things[Lv().NumThings / 3].ypos)},
                                {double(Lv().Things[2 * Lv().NumThings / 3].xpos), double(Lv().Things[2 * Lv().NumThings / 3].ypos)}};
    for (const auto &p : places)
        for (int angle = 0; angle < 360; angle += 45) {
            const view3d::Camera cam = view3d::CameraAt(ours.Level(), p[0], p[1], angle);
            a.Render(cam, {pa.data(), w, h, w, 1.2});
            b.Render(cam, {pb.data(), w, h, w, 1.2});
            int differ = 0;
            for (int i = 0; i < w * h; i++)
                differ += pa[i] != pb[i];
            EXPECT_LT(differ, w * h / 50) << p[0] << "," << p[1] << " angle " << angle;
        }
}

// A texture or a height changes no geometry: the level is prepared again
// from the tree it has.  A moved Vertex builds the tree anew.
TEST_F(View3D, TheTreeIsBuiltAgainOnlyWhenTheGeometryChanged)
{
    LevelInView view(Lv());
    std::string error;
    ASSERT_TRUE(view.Open(&error) && view.Update(&error)) << error;
    EXPECT_EQ(view.Builds(), 1);
    std::memcpy(Lv().SideDefs[0].tex3, "STARTAN3", 8);
    Lv().Sectors[0].floorh = static_cast<int16_t>(Lv().Sectors[0].floorh + 8);
    ASSERT_TRUE(view.Update(&error));
    EXPECT_EQ(view.Builds(), 1);
    EXPECT_EQ(view.Level().sectors[0].floor, Lv().Sectors[0].floorh);
    Lv().Vertexes[0].x = static_cast<int16_t>(Lv().Vertexes[0].x + 8);
    ASSERT_TRUE(view.Update(&error));
    EXPECT_EQ(view.Builds(), 2);
    EXPECT_EQ(view.Tree().vertexes[0].x, Lv().Vertexes[0].x);
    Lv().SideDefs[1].sector = Lv().SideDefs[2].sector == Lv().SideDefs[1].sector ? Lv().SideDefs[1].sector : Lv().SideDefs[2].sector;
    ASSERT_TRUE(view.Update(&error));
    EXPECT_GE(view.Builds(), 2);
}

TEST_F(View3D, TheCameraKeys)
{
    View3DMode mode(Ses());
    std::string error;
    ASSERT_TRUE(mode.Open(&error)) << error;
    const Thing &start = Start();
    ASSERT_TRUE(mode.PlaceAtPlayerStart());
    EXPECT_EQ(mode.Camera().x, start.xpos);
    EXPECT_EQ(mode.Camera().angle, start.angle);
    const int sector = mode.Level().Level().SectorAt(start.xpos, start.ypos);
    ASSERT_GE(sector, 0);
    const double floor = mode.Level().Level().sectors[sector].floor;
    EXPECT_EQ(mode.Camera().z, floor + 41);

    mode.PlaceCamera(start.xpos, start.ypos, 0);  // facing east
    struct Case {
        uint16_t key, shift;
        double dx, dy, dangle;
    } cases[] = {
        {UP, 0, 16, 0, 0},       {'w', 0, 16, 0, 0},  {DOWN, SHIFT, -4, 0, 0}, {'s', 0, -16, 0, 0},
        {'.', 0, 0, -16, 0},     {',', 0, 0, 16, 0},  {LEFT, 0, 0, 0, 7.5},   {'d', SHIFT, 0, 0, -1},
        {RIGHT, 0, 0, 0, -7.5},  {'a', 0, 0, 0, 7.5},
    };
    for (const Case &c : cases) {
        mode.PlaceCamera(start.xpos, start.ypos, 0);
        EXPECT_TRUE(mode.Key(c.key, c.shift));
        EXPECT_NEAR(mode.Camera().x, start.xpos + c.dx, 1e-9) << std::hex << c.key;
        EXPECT_NEAR(mode.Camera().y, start.ypos + c.dy, 1e-9) << std::hex << c.key;
        EXPECT_NEAR(mode.Camera().angle, std::fmod(c.dangle + 360, 360), 1e-9) << std::hex << c.key;
    }
    // The eye: up by 8 (Shift: 1), never above 4 below the ceiling, Home
    // puts it back at 41.
    mode.PlaceCamera(start.xpos, start.ypos, 90);
    mode.Key(PGUP, 0);
    EXPECT_EQ(mode.Camera().z, floor + 49);
    mode.Key(PGDN, SHIFT);
    EXPECT_EQ(mode.Camera().z, floor + 48);
    const double ceil = mode.Level().Level().sectors[sector].ceil;
    for (int k = 0; k < 100; k++)
        mode.Key(PGUP, 0);
    EXPECT_EQ(mode.Camera().z, ceil - 4);
    // Looking up and down moves the horizon, within its bounds; Home puts
    // the eye back at 41 and looks straight ahead.
    mode.Key(INS, 0);
    EXPECT_NEAR(mode.Camera().horizon, 0.05, 1e-9);
    mode.Key(DEL, SHIFT);
    EXPECT_NEAR(mode.Camera().horizon, 0.04, 1e-9);
    for (int k = 0; k < 100; k++)
        mode.Key(DEL, 0);
    EXPECT_NEAR(mode.Camera().horizon, -0.6, 1e-9);
    mode.Key(HOME, 0);
    EXPECT_EQ(mode.Camera().z, floor + 41);
    EXPECT_EQ(mode.Camera().horizon, 0);
    // A mouse drag to the right turns right, up the screen looks up; the
    // wheel walks.
    mode.Drag(40, -mode.ViewHeight() / 10);
    EXPECT_NEAR(mode.Camera().angle, 80, 1e-9);
    EXPECT_NEAR(mode.Camera().horizon, static_cast<double>(mode.ViewHeight() / 10) / mode.ViewHeight(), 1e-9);
    mode.Wheel(1);
    EXPECT_NEAR(mode.Camera().y, start.ypos + 32 * std::sin(80 * M_PI / 180), 1e-9);
    EXPECT_FALSE(mode.Key(F6, 0));
    EXPECT_FALSE(mode.Key(27, 0));
}

// Enter on a wall: the wall texture chooser, and the chosen texture in that
// part of that SideDef -- one step, which Ctrl+Z in the view undoes.
TEST_F(View3D, ATextureChosenForTheWallUnderTheCross)
{
    View3DMode mode(Ses());
    std::string error;
    ASSERT_TRUE(mode.Open(&error)) << error;
    ASSERT_TRUE(mode.PlaceAtPlayerStart());
    ASSERT_TRUE(Aim(mode, view3d::SurfaceKind::Middle));
    const view3d::Surface wall = mode.Current();
    const std::string before = Name(Lv().SideDefs[wall.sidedef].tex3);
    const char *pick = before == "STARTAN3" ? "BROWN1" : "STARTAN3";
    EXPECT_NE(mode.StatusLine().find("SideDef " + std::to_string(wall.sidedef) + "): middle texture " + before),
              std::string::npos)
        << mode.StatusLine();
    const int steps = Ses().history.Steps();
    Script(std::string("type ") + pick + "\nkey enter\n");
    mode.Key(ENTER, 0);
    EXPECT_TRUE(plat::headless::ScriptDone());
    EXPECT_EQ(Name(Lv().SideDefs[wall.sidedef].tex3), pick);
    EXPECT_EQ(Ses().history.Steps(), steps + 1);
    EXPECT_TRUE(Modified());
    mode.Draw();
    EXPECT_NE(mode.StatusLine().find(std::string("middle texture ") + pick), std::string::npos) << mode.StatusLine();
    Shot("view3d_texture_chosen");
    // Esc in the chooser changes nothing.
    Script("key esc\n");
    mode.Key(ENTER, 0);
    EXPECT_EQ(Ses().history.Steps(), steps + 1);
    mode.Key(26, CTRL);
    EXPECT_EQ(Name(Lv().SideDefs[wall.sidedef].tex3), before);
    EXPECT_EQ(mode.StatusLine().rfind("Undo: texture ", 0), 0u) << mode.StatusLine();
    mode.Key(25, CTRL);
    EXPECT_EQ(Name(Lv().SideDefs[wall.sidedef].tex3), pick);
}

// + and - on a floor or a ceiling: by 8, with Shift by 1, each one step;
// on a wall they refuse.
TEST_F(View3D, FloorsAndCeilingsRaisedAndLowered)
{
    View3DMode mode(Ses());
    std::string error;
    ASSERT_TRUE(mode.Open(&error)) << error;
    ASSERT_TRUE(mode.PlaceAtPlayerStart());
    // Looking down brings the floor under the cross.
    for (int k = 0; k < 6; k++)
        mode.Key(DEL, 0);
    mode.Draw();
    ASSERT_EQ(mode.Current().kind, view3d::SurfaceKind::Floor) << mode.StatusLine();
    Shot("view3d_looking_down");
    const view3d::Surface s = mode.Current();
    const bool isFloor = s.kind == view3d::SurfaceKind::Floor;
    auto height = [&] { return isFloor ? Lv().Sectors[s.sector].floorh : Lv().Sectors[s.sector].ceilh; };
    const int16_t h0 = height();
    const int steps = Ses().history.Steps();
    mode.Key('=', 0);
    EXPECT_EQ(height(), h0 + 8);
    mode.Key('+', SHIFT);
    EXPECT_EQ(height(), h0 + 9);
    mode.Key('-', 0);
    EXPECT_EQ(height(), h0 + 1);
    EXPECT_EQ(Ses().history.Steps(), steps + 3);
    mode.Key(26, CTRL);
    mode.Key(26, CTRL);
    mode.Key(26, CTRL);
    EXPECT_EQ(height(), h0);

    mode.Key(HOME, 0);
    ASSERT_TRUE(Aim(mode, view3d::SurfaceKind::Middle));
    const int beeps = Beeps();
    const Snapshot before = TakeSnapshot();
    mode.Key('=', 0);
    EXPECT_EQ(Beeps() - beeps, 1);
    EXPECT_TRUE(TakeSnapshot() == before);
    EXPECT_EQ(mode.StatusLine(), "Point the cross at a floor or a ceiling to raise or lower it");
}

// A level without LineDefs (a new one) opens in the view: nothing to draw,
// so the view is black (not what the screen showed before), and nothing is
// under the cross.
TEST_F(View3D, AnEmptyLevelShowsBlack)
{
    ClearLevel();
    View3DMode mode(Ses());
    std::string error;
    ASSERT_TRUE(mode.Open(&error)) << error;
    mode.PlaceCamera(0, 0, 90);
    std::memset(plat::ScreenPixels(), TranslateToDoomColor(WHITE), plat::ScreenWidth() * plat::ScreenHeight());
    mode.Draw();
    int lit = 0;
    for (int y = 0; y < mode.ViewHeight(); y++)
        for (int x = 0; x < mode.ViewWidth(); x++)
            lit += (std::abs(x - mode.ViewWidth() / 2) > 8 || std::abs(y - mode.ViewHeight() / 2) > 8) &&
                   Px(x, y) != TranslateToDoomColor(BLACK);
    EXPECT_EQ(lit, 0);
    EXPECT_EQ(mode.StatusLine(), "Nothing under the cross");
    const int beeps = Beeps();
    mode.Key(ENTER, 0);
    mode.Key('=', 0);
    EXPECT_EQ(Beeps() - beeps, 2);
}

// F6 from the map: the camera on the map point under the pointer, facing
// north; a drag 40 pixels to the right turns it 10 degrees right, two steps
// forward; F6 again: the map centred where the camera went.  Shift+F6: the
// camera at player 1's start.  Nothing of the level changes, and no step.
TEST_F(View3D, F6FromTheMapAndBack)
{
    const Thing &start = Start();
    Ses().Scale = 1.0f;
    CenterMapAroundCoords(start.xpos, start.ypos);
    const int px = Prefs.ScrCenterX, py = OriginRow();
    Script("move " + std::to_string(px) + " " + std::to_string(py) + "\nwait 5\nscreenshot " +
           (std::filesystem::path(testpaths::ZovekBin()).parent_path() / "screens" / "view3d_e1m1_f6.png").string() +
           "\npress left 319 239\nwait 20\nmove 359 239\nwait 20\nrelease left 319 239\nwait 20\n"
           "key w\nkey w\nkey f6\n");
    const Snapshot before = TakeSnapshot();
    Key(F6);
    EXPECT_TRUE(plat::headless::ScriptDone());
    EXPECT_EQ(Ses().OrigX, start.xpos + std::lround(32 * std::cos(80 * M_PI / 180)));
    EXPECT_EQ(Ses().OrigY, start.ypos + std::lround(32 * std::sin(80 * M_PI / 180)));
    EXPECT_TRUE(TakeSnapshot() == before);
    EXPECT_EQ(Ses().history.Steps(), 0);
    EXPECT_FALSE(LevelChangeOpen());

    Script("key esc\n");
    CenterMapAroundCoords(0, 0);
    Key(0x5900, SHIFT);
    EXPECT_EQ(Ses().OrigX, start.xpos);
    EXPECT_EQ(Ses().OrigY, start.ypos);
}

} // namespace
