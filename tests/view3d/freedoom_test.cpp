// Every level of freedoom1.wad and freedoom2.wad drawn from the level's own
// BSP at 640 x 480: from player 1's start, looking four ways, each pixel is
// drawn (no column or row left without a surface); from the places of many
// Things (some off the map or inside walls, where the game shows nothing
// either) the view draws what it can.  What SurfaceAt names at the middle
// is a surface of the level.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "support/paths.h"
#include "view3d/doom_things.h"
#include "view3d/view3d.h"
#include "view_fixture.h"
#include "wad/wads.h"

namespace {

std::string Freedoom2()
{
    const std::string one = testpaths::FreedoomWad();
    if (one.empty())
        return "";
    std::string two = one.substr(0, one.rfind('/') + 1) + "freedoom2.wad";
    std::FILE *f = std::fopen(two.c_str(), "rb");
    if (!f)
        return "";
    std::fclose(f);
    return two;
}

// The level markers of the master directory, in order.
std::vector<std::string> Levels()
{
    std::vector<std::string> names;
    for (MDirPtr m = MasterDir; m; m = m->next)
        if (IsLevelMarkerName(m->dir.name))
            names.emplace_back(m->dir.name, strnlen(m->dir.name, 8));
    return names;
}

void DrawEveryStart(const std::string &wad)
{
    viewtest::OpenWad(wad);
    view3d::ViewGraphics gfx;
    std::string error;
    ASSERT_TRUE(gfx.Load(&error)) << error;
    const std::vector<std::string> levels = Levels();
    EXPECT_GE(levels.size(), 32u);
    for (const std::string &name : levels) {
        view3d::LevelLook look;
        look.things = view3d::DoomThingLook;
        std::strcpy(look.skyTexture, view3d::DoomSkyTexture(name.c_str()));
        viewtest::LoadedLevel level;
        ASSERT_TRUE(viewtest::LoadLevel(gfx, name, look, &level)) << name;
        const Thing *start = level.Start();
        ASSERT_NE(start, nullptr) << name;
        view3d::View view(*level.level, gfx);
        // The start in four directions, and the places of every 16th Thing.
        std::vector<view3d::Camera> cams;
        for (int turn = 0; turn < 4; turn++) {
            cams.push_back(viewtest::StartCamera(*level.level, *start));
            cams.back().angle += 90 * turn;
        }
        for (std::size_t i = 0; i < level.lumps.things.size(); i += 16)
            cams.push_back(viewtest::StartCamera(*level.level, level.lumps.things[i]));
        for (std::size_t k = 0; k < cams.size(); k++) {
            const view3d::Camera &c = cams[k];
            // Drawn over two fillings: a pixel that keeps its filling in
            // both was not drawn.
            std::vector<uint8_t> a(640 * 480, 0), b(640 * 480, 255);
            view.Render(c, view3d::Frame{a.data(), 640, 480, 640, 1.0});
            int undrawn = 0;
            if (k < 4) {
                view.Render(c, view3d::Frame{b.data(), 640, 480, 640, 1.0});
                for (std::size_t i = 0; i < a.size(); i++)
                    undrawn += a[i] != b[i];
            }
            const view3d::Surface mid = view.SurfaceAt(c, 640, 480, 1.0, 320, 240);
            if (k < 4) {
                EXPECT_EQ(undrawn, 0) << name << " facing " << c.angle;
                EXPECT_NE(mid.kind, view3d::SurfaceKind::None) << name;
            }
            if (mid.kind == view3d::SurfaceKind::None) {
                continue;
            } else if (mid.kind == view3d::SurfaceKind::Thing) {
                EXPECT_LT(mid.thing, static_cast<int>(level.lumps.things.size()));
            } else {
                EXPECT_GE(mid.sector, 0) << name;
                EXPECT_LT(mid.sector, static_cast<int>(level.lumps.sectors.size())) << name;
            }
        }
    }
    viewtest::CloseWads();
}

TEST(FreedoomView, EveryLevelOfFreedoom1FromItsStart)
{
    if (testpaths::FreedoomWad().empty())
        GTEST_SKIP() << "freedoom1.wad is not installed";
    DrawEveryStart(testpaths::FreedoomWad());
}

TEST(FreedoomView, EveryLevelOfFreedoom2FromItsStart)
{
    if (Freedoom2().empty())
        GTEST_SKIP() << "freedoom2.wad is not installed";
    DrawEveryStart(Freedoom2());
}

} // namespace
