// The 3D view on small levels whose pictures tell what was drawn: where the
// walls fall and how tall they are at each frame size, the pegging flags and
// offsets, the light maps by distance and by wall direction, floors,
// ceilings and the sky, sprites (their side, mirroring, hanging, clipping by
// nearer walls), see-through middle textures, what SurfaceAt names, and
// damaged BSP data and pictures.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "room_wad.h"
#include "textures/picture_builder.h"
#include "support/paths.h"
#include "view3d/view3d.h"
#include "view_fixture.h"
#include "wad/wads.h"

using namespace roomtest;
using view3d::Camera;
using view3d::SurfaceKind;

namespace {

class RoomView : public ::testing::Test {
protected:
    std::string dir;
    std::unique_ptr<view3d::ViewGraphics> gfx;
    view3d::LevelLumps lumps;
    std::unique_ptr<view3d::ViewLevel> level;
    std::unique_ptr<view3d::View> view;

    void SetUp() override { dir = testpaths::MakeTempDir(); }
    void TearDown() override
    {
        view.reset();
        level.reset();
        gfx.reset();
        viewtest::CloseWads();
        std::filesystem::remove_all(dir);
    }

    // Writes the corridor's WAD, opens it and prepares the level from it.
    void Open(const Corridor &c, Maps maps = Maps::Texels)
    {
        viewtest::OpenWad(MakeWad(c, maps).Write(dir + "/ROOMS.WAD"));
        gfx = std::make_unique<view3d::ViewGraphics>();
        std::string error;
        ASSERT_TRUE(gfx->Load(&error)) << error;
        ASSERT_TRUE(view3d::ReadLevelLumps(FindMasterDir(MasterDir, "E1M1"), &lumps, &error)) << error;
        Prepare();
    }
    bool frontsOnly = false;
    void Prepare()
    {
        view3d::LevelLook look;
        look.things = TestLook;
        look.frontsOnly = frontsOnly;
        level = std::make_unique<view3d::ViewLevel>(lumps.Source(), *gfx, look);
        view = std::make_unique<view3d::View>(*level, *gfx);
    }
    viewtest::Shot Look(const Camera &cam, int w = 640, int h = 480, double aspect = 1.0)
    {
        return viewtest::Draw(*view, cam, w, h, aspect);
    }
    static int Px(const viewtest::Shot &s, int x, int y) { return s.pixels[static_cast<std::size_t>(y) * s.width + x]; }
    view3d::Surface At(const Camera &cam, int x, int y, int w = 640, int h = 480)
    {
        return view->SurfaceAt(cam, w, h, 1.0, x, y);
    }
    // The rows of column x where the pixel is one of the wall's texels.
    static std::pair<int, int> WallRows(const viewtest::Shot &s, int x)
    {
        int first = -1, last = -1;
        for (int y = 0; y < s.height; y++)
            if (Px(s, x, y) >= WallTexel(0) && Px(s, x, y) <= WallTexel(127)) {
                if (first < 0)
                    first = y;
                last = y;
            }
        return {first, last};
    }
};

Camera Cam(double x, double y, double z, double angle)
{
    Camera c;
    c.x = x;
    c.y = y;
    c.z = z;
    c.angle = angle;
    return c;
}

// One room 1024 x 256; the eye 384 units from its east wall, half-way up.
Corridor OneRoom(int ceil = 128)
{
    Corridor c;
    c.y0 = -128;
    c.y1 = 128;
    Room r;
    r.x1 = 1024;
    r.ceil = ceil;
    c.rooms = {r};
    return c;
}
const Camera kFacingEastWall = Cam(640, 0, 64, 0);

TEST_F(RoomView, EastWallAtItsColumnsAndRowsWithTheTextureTopAtTheCeiling)
{
    Open(OneRoom());
    const viewtest::Shot s = Look(kFacingEastWall);
    // 128 high, 384 away, at 640 x 480 (a unit 1.2 times as tall as wide):
    // rows 176-303, the texture's rows in order from the ceiling down.
    for (int y = 176; y <= 303; y++)
        ASSERT_EQ(Px(s, 320, y), WallTexel(y - 176)) << "row " << y;
    EXPECT_EQ(Px(s, 320, 175), CEIL_TEXEL);
    EXPECT_GE(Px(s, 320, 304), FloorTexel(0, 0));
    // 256 wide from 384 away: columns 214-426 (90 degrees across 640).
    const int eastLine = 3;
    for (int x = 200; x < 440; x++) {
        const view3d::Surface at = At(kFacingEastWall, x, 240);
        EXPECT_EQ(at.kind, SurfaceKind::Middle) << x;
        EXPECT_EQ(at.linedef == eastLine, x >= 214 && x <= 426) << "column " << x << " linedef " << at.linedef;
    }
    // A closed room leaves no pixel undrawn (0 is no texel).
    for (uint8_t p : s.pixels)
        ASSERT_NE(p, 0);
}

TEST_F(RoomView, ProportionsOfTheGameAtEveryFrameSize)
{
    Open(OneRoom());
    struct Size {
        int w, h;
        double aspect;
    };
    // Square pixels keep 90 degrees across and stretch heights by 1.2; the
    // game's own 320 x 200 has pixels 1.2 times taller than wide.
    for (const Size sz : {Size{640, 480, 1.0}, Size{800, 600, 1.0}, Size{1024, 768, 1.0}, Size{320, 200, 1.2},
                          Size{641, 479, 1.0}}) {
        const viewtest::Shot s = Look(kFacingEastWall, sz.w, sz.h, sz.aspect);
        const double across = sz.w / 2.0 * 256 / 384;
        const double tall = across / 2 * 1.2 / sz.aspect;
        const auto [first, last] = WallRows(s, sz.w / 2);
        EXPECT_NEAR(last - first + 1, tall, 1.0) << sz.w << "x" << sz.h;
        EXPECT_NEAR((first + last + 1) / 2.0, sz.h / 2.0, 1.0) << "eye level at the middle";
        int cols = 0;
        for (int x = 0; x < sz.w; x++)
            cols += At(kFacingEastWall, x, sz.h / 2, sz.w, sz.h).linedef == 3;
        EXPECT_NEAR(cols, across, 1.0) << sz.w << "x" << sz.h;
    }
}

TEST_F(RoomView, PeggingAndOffsets)
{
    // A window: the next room's floor 32 higher and ceiling 32 lower, so
    // the line between them has a 32-high upper and lower wall.  The eye is
    // 384 away, so a texture row is a screen row.
    struct Case {
        const char *what;
        int16_t flags, yoff;
        int upperTop, upperBottom, lowerTop, lowerBottom;  // texture rows shown
    };
    const Case cases[] = {
        {"upper hangs from the ceiling behind, lower stands on the floor behind", 0, 0, 96, 127, 0, 31},
        {"upper unpegged: from the near ceiling", view3d::LINE_UPPER_UNPEGGED, 0, 0, 31, 0, 31},
        {"lower unpegged: as if from the near ceiling", view3d::LINE_LOWER_UNPEGGED, 0, 96, 127, 96, 127},
        {"y offset moves the texture up", 0, 10, 106, 127 + 10 - 128, 10, 41},
    };
    for (const Case &k : cases) {
        Corridor c;
        c.y0 = -128;
        c.y1 = 128;
        Room near, far;
        near.x1 = 640;
        far.x1 = 1024;
        far.floor = 32;
        far.ceil = 96;
        c.rooms = {near, far};
        c.innerFlags = k.flags;
        c.innerYoff = k.yoff;
        Open(c);
        const viewtest::Shot s = Look(Cam(256, 0, 64, 0));
        EXPECT_EQ(Px(s, 320, 176), WallTexel(k.upperTop)) << k.what;
        EXPECT_EQ(Px(s, 320, 207), WallTexel(k.upperBottom)) << k.what;
        EXPECT_EQ(Px(s, 320, 272), WallTexel(k.lowerTop)) << k.what;
        EXPECT_EQ(Px(s, 320, 303), WallTexel(k.lowerBottom)) << k.what;
        const view3d::Surface upper = At(Cam(256, 0, 64, 0), 320, 190);
        EXPECT_EQ(upper.kind, SurfaceKind::Upper);
        EXPECT_EQ(upper.linedef, 5);  // the line between the rooms
        EXPECT_EQ(upper.sector, 0);
        EXPECT_EQ(lumps.linedefs[5].sidedef2, upper.sidedef) << "the side facing the eye";
        EXPECT_EQ(At(Cam(256, 0, 64, 0), 320, 290).kind, SurfaceKind::Lower);
        const view3d::Surface through = At(Cam(256, 0, 64, 0), 320, 240);
        EXPECT_EQ(through.kind, SurfaceKind::Middle);
        EXPECT_EQ(through.sector, 1);
        TearDown();
        SetUp();
    }

    // One-sided walls: the texture's top at the ceiling, or with lower
    // unpegged its bottom on the floor; x offsets shift the columns.
    struct OneSided {
        int16_t flags, xoff;
        const char *wall;
        int row208, row303;  // texels at the wall's top and bottom rows
        int centreColumn;
    };
    for (const OneSided &k : {OneSided{0, 0, "WALL", WallTexel(0), WallTexel(95), -1},
                              OneSided{view3d::LINE_LOWER_UNPEGGED, 0, "WALL", WallTexel(32), WallTexel(127), -1},
                              OneSided{0, 5, "WALLX", WallxTexel(5), WallxTexel(5), WallxTexel(5)},
                              OneSided{0, -3, "WALLX", WallxTexel(61), WallxTexel(61), WallxTexel(61)}}) {
        Corridor c = OneRoom(96);
        c.wall = k.wall;
        c.wallFlags = k.flags;
        c.wallXoff = k.xoff;
        Open(c);
        const viewtest::Shot s = Look(kFacingEastWall);
        EXPECT_EQ(Px(s, 320, 208), k.row208) << k.wall << " flags " << k.flags;
        EXPECT_EQ(Px(s, 320, 303), k.row303) << k.wall << " flags " << k.flags;
        if (k.centreColumn >= 0) {  // the middle column sees 128 units along the wall
            EXPECT_EQ(Px(s, 320, 250), k.centreColumn);
        }
        TearDown();
        SetUp();
    }
}

TEST_F(RoomView, LightFadesWithDistanceAndWallDirection)
{
    // A square room; the eye in its middle, 512 from each wall.
    struct Case {
        const char *what;
        int light;
        double angle;
        int x, y;
        int map;
    };
    const Case cases[] = {
        // Walls 512 away: 2560 / 512 = 5 steps of depth, two of them a map.
        {"north-south wall, one level lighter", 160, 0, 320, 240, (15 - 11) * 4 - 2},
        {"east-west wall, one level darker", 160, 90, 320, 240, (15 - 9) * 4 - 2},
        {"full light", 255, 0, 320, 240, 0},
        {"no light", 0, 0, 320, 240, 31},
        // Floor rows: depth 64 * 384 / (rows below the middle).
        {"floor 102 away", 160, 0, 320, 479, 20 - 160 / 7 / 2},
        {"floor 406 away", 160, 0, 320, 300, 20 - 160 / 26 / 2},
    };
    for (const Case &k : cases) {
        Corridor c;
        c.y0 = -512;
        c.y1 = 512;
        Room r;
        r.x1 = 1024;
        r.light = k.light;
        c.rooms = {r};
        Open(c, Maps::Levels);
        const viewtest::Shot s = Look(Cam(512, 0, 64, k.angle));
        EXPECT_EQ(Px(s, k.x, k.y), k.map) << k.what;
        TearDown();
        SetUp();
    }
}

TEST_F(RoomView, FloorsFollowTheMapGrid)
{
    Open(OneRoom());
    // Down the middle column the floor lies on y = -20 (flat row 20) at
    // depth 64 * 384 / (rows below the middle) ahead of x = 640.
    const viewtest::Shot s = Look(Cam(640, -20, 64, 0));
    for (int y : {320, 336, 380, 479}) {
        const double depth = 64.0 * 384 / (y + 1 - 240.5);
        const int x = static_cast<int>(std::floor(640 + depth)) & 63;
        EXPECT_EQ(Px(s, 320, y), FloorTexel(x, 20)) << "row " << y;
    }
    // Turned to the north, the middle column runs along x = 650 (flat
    // column 10) and rows of the flat are -y.
    const viewtest::Shot n = Look(Cam(650, -100, 64, 90));
    for (int y : {360, 400, 479}) {
        const double depth = 64.0 * 384 / (y + 1 - 240.5);
        const int row = static_cast<int>(std::floor(-(-100 + depth))) & 63;
        EXPECT_EQ(Px(n, 320, y), FloorTexel(10, row)) << "row " << y;
    }
}

TEST_F(RoomView, SkyByViewAngleAtFullLightWithNoWallBetweenTwoSkies)
{
    Corridor c;
    c.y0 = -128;
    c.y1 = 128;
    Room near, far;
    near.x1 = 640;
    near.ceilflat = "F_SKY1";
    near.light = 0;
    far.x1 = 1024;
    far.ceil = 96;
    far.ceilflat = "F_SKY1";
    c.rooms = {near, far};
    // 1024 sky columns to a turn: the middle column at angle a shows column
    // a / 360 * 1024 of the 256-wide sky.
    struct Case {
        double angle;
        int column;
    };
    Open(c);
    for (const Case k : {Case{0, 0}, Case{30, 85}, Case{50, 142}, Case{100, 28}, Case{200, 56}, Case{300, 85}}) {
        const viewtest::Shot s = Look(Cam(256, 0, 64, k.angle));
        EXPECT_EQ(Px(s, 320, 20), SkyTexel(k.column)) << "angle " << k.angle;
    }
    // Facing east the far room's lower sky shows no upper wall, only sky.
    const viewtest::Shot s = Look(Cam(256, 0, 64, 0));
    for (int y = 0; y < 208; y++)
        ASSERT_GE(Px(s, 320, y), SkyTexel(0)) << "row " << y;
    EXPECT_EQ(At(Cam(256, 0, 64, 0), 320, 20).kind, SurfaceKind::Ceiling);
    TearDown();
    SetUp();
    // The sky is never dimmed.
    Open(c, Maps::Levels);
    EXPECT_EQ(Px(Look(Cam(256, 0, 64, 0)), 320, 20), 0);
}

// A room 0-1024 x -512-512 with Things in it; the eye 41 above the floor.
Corridor SpriteRoom(const std::vector<Thing> &things)
{
    Corridor c;
    c.y0 = -512;
    c.y1 = 512;
    Room r;
    r.x1 = 1024;
    c.rooms = {r};
    c.things = things;
    return c;
}
const Camera kEye = Cam(256, 0, 41, 0);

TEST_F(RoomView, SpritesShowTheSideThatFacesTheEye)
{
    // Seen from the west: facing west (180) shows rotation 1, the front.
    struct Case {
        int16_t type, angle;
        int x, texel;
    };
    const Case cases[] = {
        {1000, 180, 320, SPRITE_ROT_TEXEL + 0}, {1000, 135, 320, SPRITE_ROT_TEXEL + 1},
        {1000, 90, 320, SPRITE_ROT_TEXEL + 2},  {1000, 0, 320, SPRITE_ROT_TEXEL + 4},
        {1000, 270, 320, SPRITE_ROT_TEXEL + 6}, {1000, 225, 320, SPRITE_ROT_TEXEL + 7},
        // TSTCA2A8: rotation 2 as drawn, rotation 8 mirrored.
        {1002, 135, 316, SPRITE_LEFT},          {1002, 135, 324, SPRITE_RIGHT},
        {1002, 225, 316, SPRITE_RIGHT},         {1002, 225, 324, SPRITE_LEFT},
        {1002, 180, 316, SPRITE_ONE},
    };
    for (const Case &k : cases) {
        Open(SpriteRoom({{640, 0, k.angle, k.type, 7}}));
        const viewtest::Shot s = Look(kEye);
        // 16 wide and 32 high, 384 away: columns 314-326, rows 249-280.
        EXPECT_EQ(Px(s, k.x, 265), k.texel) << "type " << k.type << " angle " << k.angle;
        EXPECT_NE(Px(s, 313, 265), k.texel);
        EXPECT_EQ(Px(s, 314, 249), Px(s, 314, 265));
        EXPECT_NE(Px(s, 314, 248), Px(s, 314, 265));
        EXPECT_NE(Px(s, 314, 281), Px(s, 314, 265));
        const view3d::Surface at = At(kEye, k.x, 265);
        EXPECT_EQ(at.kind, SurfaceKind::Thing);
        EXPECT_EQ(at.thing, 0);
        TearDown();
        SetUp();
    }
    // Or always the front, when asked.
    frontsOnly = true;
    Open(SpriteRoom({{640, 0, 0, 1000, 7}}));
    EXPECT_EQ(Px(Look(kEye), 320, 265), SPRITE_ROT_TEXEL);
}

TEST_F(RoomView, SpritesHangLightAndSeeThrough)
{
    Open(SpriteRoom({{640, 0, 180, 1003, 7}, {640, 100, 180, 1001, 7}, {640, -100, 180, 1004, 7}}));
    const viewtest::Shot s = Look(kEye);
    // Hanging 48 below the ceiling at 128: map heights 80-112, rows 169-200.
    EXPECT_EQ(Px(s, 320, 169), SPRITE_ROT_TEXEL);
    EXPECT_EQ(Px(s, 320, 200), SPRITE_ROT_TEXEL);
    EXPECT_NE(Px(s, 320, 201), SPRITE_ROT_TEXEL);
    // TSTB's clear rows show the wall behind it, and SurfaceAt names that.
    const int holeX = static_cast<int>(320.5 - 100.0 / 384 * 320);
    EXPECT_EQ(Px(s, holeX, 252), SPRITE_HOLE_TEXEL);
    EXPECT_GE(Px(s, holeX, 259), WallTexel(0));
    EXPECT_LE(Px(s, holeX, 259), WallTexel(127));
    EXPECT_EQ(At(kEye, holeX, 252).kind, SurfaceKind::Thing);
    EXPECT_EQ(At(kEye, holeX, 259).kind, SurfaceKind::Middle);
    TearDown();
    SetUp();
    // Light: 384 away in light 160 (no wall direction for sprites), and
    // full light for bright frames.
    Corridor c = SpriteRoom({{640, 0, 180, 1000, 7}, {640, -100, 180, 1004, 7}});
    c.rooms[0].light = 160;
    Open(c, Maps::Levels);
    const viewtest::Shot l = Look(kEye);
    EXPECT_EQ(Px(l, 320, 265), 20 - 6 / 2);
    EXPECT_EQ(Px(l, static_cast<int>(320.5 + 100.0 / 384 * 320), 265), 0);
}

TEST_F(RoomView, SpritesAreCutByTheWallsInFront)
{
    // A step 16 high between the eye and a Thing 512 away: the Thing is seen
    // down to the line of sight over the step's far edge.
    Corridor c;
    c.y0 = -512;
    c.y1 = 512;
    Room near, step, far;
    near.x1 = 512;
    step.x1 = 576;
    step.floor = 16;
    step.floorflat = "FLOOR2";
    far.x1 = 1024;
    c.rooms = {near, step, far};
    c.things = {{640, 0, 180, 1000, 7}};
    Open(c);
    const Camera eye = Cam(128, 0, 41, 0);
    const viewtest::Shot s = Look(eye);
    EXPECT_EQ(Px(s, 320, 255), SPRITE_ROT_TEXEL);
    EXPECT_EQ(Px(s, 320, 263), FLOOR2_TEXEL);          // the step's top
    EXPECT_GE(Px(s, 320, 268), WallTexel(0));          // its lower wall
    EXPECT_EQ(At(eye, 320, 268).kind, SurfaceKind::Lower);
    EXPECT_EQ(At(eye, 320, 263).kind, SurfaceKind::Floor);
    EXPECT_EQ(At(eye, 320, 263).sector, 1);
}

TEST_F(RoomView, SeeThroughMiddleTextureOnceBetweenSpritesBehindAndInFront)
{
    Corridor c;
    c.y0 = -512;
    c.y1 = 512;
    Room near, far;
    near.x1 = 512;
    far.x1 = 1024;
    c.rooms = {near, far};
    c.middle = "GRATE";
    // Hanging Things: one behind the grate (772 away), one in front of it.
    c.things = {{900, 0, 180, 1003, 7}, {400, 150, 180, 1003, 7}};
    Open(c);
    const Camera eye = Cam(128, 0, 64, 0);
    const viewtest::Shot s = Look(eye);
    // The grate hangs from the ceiling 384 away: rows 176-191 bars, 192-223
    // clear, 224-239 bars, and nothing below (not repeated).
    EXPECT_EQ(Px(s, 300, 180), GRATE_TOP);
    EXPECT_EQ(Px(s, 300, 230), GRATE_BOTTOM);
    EXPECT_GE(Px(s, 300, 220), WallTexel(0));  // the far wall through it
    EXPECT_LE(Px(s, 300, 220), WallTexel(127));
    EXPECT_NE(Px(s, 300, 260), GRATE_TOP);
    EXPECT_NE(Px(s, 300, 260), GRATE_BOTTOM);
    // The Thing behind shows through the clear rows (map heights 80-112:
    // rows 216-232), the bars cover it.
    EXPECT_EQ(Px(s, 320, 220), SPRITE_ROT_TEXEL);
    EXPECT_EQ(Px(s, 320, 230), GRATE_BOTTOM);
    EXPECT_EQ(At(eye, 300, 230).kind, SurfaceKind::Middle);
    EXPECT_EQ(At(eye, 300, 230).linedef, 5);
    EXPECT_EQ(At(eye, 320, 220).kind, SurfaceKind::Thing);
    EXPECT_EQ(At(eye, 320, 220).thing, 0);
    // The Thing in front (seen a little from its side: rotation 2) covers
    // the grate.
    const int frontX = static_cast<int>(320.5 - 150.0 / 272 * 320);
    EXPECT_EQ(Px(s, frontX, 185), SPRITE_ROT_TEXEL + 1);
    EXPECT_EQ(Px(s, frontX + 20, 185), GRATE_TOP);
}

TEST_F(RoomView, DamagedBspDrawsLessButNeverReadsOutside)
{
    Open(OneRoom());
    const view3d::LevelLumps good = lumps;
    struct Damage {
        const char *what;
        void (*apply)(view3d::LevelLumps &);
        int sector;  // of the room, as far as the damage leaves it
    };
    const Damage damages[] = {
        {"seg names a missing Vertex", [](view3d::LevelLumps &l) { l.segs[0].start = 999; }, 0},
        {"seg names a missing LineDef", [](view3d::LevelLumps &l) { l.segs[1].linedef = -5; }, 0},
        {"seg on a side the LineDef lacks", [](view3d::LevelLumps &l) { l.segs[2].side = 1; }, 0},
        {"subsector past the segs", [](view3d::LevelLumps &l) { l.subsectors[0].firstseg = 60000; }, -1},
        {"subsector too long", [](view3d::LevelLumps &l) { l.subsectors[0].numsegs = 9999; }, 0},
        {"SideDef names a missing Sector", [](view3d::LevelLumps &l) { l.sidedefs[0].sector = 500; }, 0},
        {"LineDef names a missing SideDef", [](view3d::LevelLumps &l) { l.linedefs[3].sidedef1 = 400; }, 0},
        {"unknown texture and flat names",
         [](view3d::LevelLumps &l) {
             std::memcpy(l.sidedefs[3].tex3, "NOSUCH\0\0", 8);
             std::memcpy(l.sectors[0].floort, "NOFLAT\0\0", 8);
         }, 0},
        {"no subsectors at all", [](view3d::LevelLumps &l) { l.subsectors.clear(); }, -1},
        {"no Vertices at all", [](view3d::LevelLumps &l) { l.vertexes.clear(); }, -1},
    };
    for (const Damage &d : damages) {
        lumps = good;
        d.apply(lumps);
        Prepare();
        Look(kFacingEastWall);
        At(kFacingEastWall, 320, 240);
        EXPECT_EQ(level->SectorAt(640, 0), d.sector) << d.what;
    }
}

TEST_F(RoomView, NodesThatLoopOrNameNothingEndTheWalk)
{
    Corridor c;
    c.y0 = -128;
    c.y1 = 128;
    for (int x : {256, 512, 768, 1024}) {
        Room r;
        r.x1 = x;
        c.rooms.push_back(r);
    }
    Open(c);
    const view3d::LevelLumps good = lumps;
    ASSERT_EQ(lumps.nodes.size(), 3u);
    for (const uint16_t child : {uint16_t{2}, uint16_t{1}, uint16_t{77}, uint16_t{view3d::kSubsectorBit | 99}}) {
        lumps = good;
        lumps.nodes[1].child[0] = child;  // 2: the root; 1: itself
        Prepare();
        Look(Cam(100, 0, 64, 0));
        At(Cam(100, 0, 64, 0), 320, 240);
        EXPECT_EQ(level->SectorAt(100, 0), 0) << child;
        EXPECT_GE(level->SectorAt(900, 0), -1) << child;
    }
    // The whole, undamaged level: every room is reached from the west end.
    lumps = good;
    Prepare();
    for (int i = 0; i < 4; i++)
        EXPECT_EQ(level->SectorAt(128 + 256 * i, 0), i);
}

TEST_F(RoomView, FrameLeavesPixelsOutsideItsWidthAlone)
{
    Open(OneRoom());
    const int w = 320, h = 200;
    const viewtest::Shot same = Look(kFacingEastWall, w, h, 1.2);
    // Rows a multiple of 256 bytes apart are drawn by way of a copy.
    for (const int pitch : {400, 512}) {
        std::vector<uint8_t> buf(static_cast<std::size_t>(pitch) * h, 0);
        view->Render(kFacingEastWall, view3d::Frame{buf.data(), w, h, pitch, 1.2});
        for (int y = 0; y < h; y++)
            for (int x = 0; x < pitch; x++)
                ASSERT_EQ(buf[static_cast<std::size_t>(y) * pitch + x], x < w ? Px(same, x, y) : 0)
                    << x << "," << y << " pitch " << pitch;
    }
    const int pitch = 400;
    std::vector<uint8_t> buf(static_cast<std::size_t>(pitch) * h, 0);
    // Nothing is drawn into a frame that is not one.
    view->Render(kFacingEastWall, view3d::Frame{nullptr, w, h, pitch, 1.0});
    view->Render(kFacingEastWall, view3d::Frame{buf.data(), w, h, w - 1, 1.0});
    EXPECT_EQ(At(kFacingEastWall, -1, 10).kind, SurfaceKind::None);
    EXPECT_EQ(At(kFacingEastWall, 10, 480).kind, SurfaceKind::None);
}

TEST_F(RoomView, ReadLevelLumpsNeedsTheBsp)
{
    viewtest::OpenWad([&] {
        wadbuilder::WadBuilder w("IWAD");
        AddGraphics(w, Maps::Texels);
        w.Marker("E1M1").Add("THINGS", wadbuilder::Bytes(25, 0)).Add("LINEDEFS", wadbuilder::Bytes());
        return w.Write(dir + "/NOBSP.WAD");
    }());
    view3d::LevelLumps l;
    std::string error;
    EXPECT_FALSE(view3d::ReadLevelLumps(FindMasterDir(MasterDir, "E1M1"), &l, &error));
    EXPECT_EQ(error, "the level has no SIDEDEFS");
}

} // namespace

namespace {

TEST(PictureDecoding, DamagedPicturesDecodeToLess)
{
    pictest::Grid g(3, 4, 40);
    g.at(1, 2) = pictest::CLEAR;
    const wadbuilder::Bytes good = pictest::MakePicture(g, 1, 2);
    view3d::Picture p;
    ASSERT_TRUE(view3d::DecodePicture(good.data(), good.size(), &p));
    EXPECT_EQ(p.width, 3);
    EXPECT_EQ(p.height, 4);
    EXPECT_EQ(p.leftoffset, 1);
    EXPECT_EQ(p.topoffset, 2);
    EXPECT_EQ(p.MaskColumn(1)[2], 0);
    EXPECT_EQ(p.Column(1)[3], 40);
    // Column 1 as runs: rows 0-1 and row 3.
    ASSERT_EQ(p.runStart[2] - p.runStart[1], 4u);
    EXPECT_EQ(p.runs[p.runStart[1] + 2], 3);

    struct Damage {
        const char *what;
        void (*apply)(wadbuilder::Bytes &);
        bool decodes;
        int opaque;  // opaque pixels left
    };
    const Damage damages[] = {
        {"cut inside the header", [](wadbuilder::Bytes &b) { b.resize(6); }, false, 0},
        {"no width", [](wadbuilder::Bytes &b) { pictest::PutLE16(b, 0, 0); }, false, 0},
        {"a negative height", [](wadbuilder::Bytes &b) { pictest::PutLE16(b, 2, -4); }, false, 0},
        {"a column offset beyond the lump", [](wadbuilder::Bytes &b) { pictest::PutLE32(b, 12, 100000); }, true, 8},
        {"a negative column offset", [](wadbuilder::Bytes &b) { pictest::PutLE32(b, 12, -8); }, true, 8},
        {"the lump ends inside the last post", [](wadbuilder::Bytes &b) { b.resize(b.size() - 4); }, true, 7},
        {"the column table cut", [](wadbuilder::Bytes &b) { b.resize(14); }, true, 0},
        {"posts below the picture",
         [](wadbuilder::Bytes &b) { b[GetLE32(b.data() + 8)] = 200; }, true, 7},
    };
    for (const Damage &d : damages) {
        wadbuilder::Bytes b = good;
        d.apply(b);
        view3d::Picture q;
        EXPECT_EQ(view3d::DecodePicture(b.data(), b.size(), &q), d.decodes) << d.what;
        if (!d.decodes)
            continue;
        int opaque = 0;
        for (uint8_t m : q.mask)
            opaque += m;
        EXPECT_EQ(opaque, d.opaque) << d.what;
    }
}

} // namespace
