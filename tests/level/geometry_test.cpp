// Geometry of the map: angles, lengths, rotation, and LineDefs in a box.
#include <gtest/gtest.h>

#include <cmath>

#include "editor/session/session.h"
#include "level/geometry.h"
#include "support/node_levels.h"

using namespace nodetest;

namespace {

TEST(Geometry, AnglesDistancesAndRotation)
{
    struct A {
        int dx, dy;
        unsigned angle;
    } angles[] = {{1, 0, 0}, {0, 1, 16384}, {-1, 0, 32768}, {0, -1, 49153}, {-1, -1, 40961}, {1, 1, 8192},
                  {0, 0, 0}};
    for (const A &a : angles)
        EXPECT_EQ(ComputeAngle(a.dx, a.dy), a.angle) << a.dx << "," << a.dy;
    EXPECT_EQ(ComputeDist(3, 4), 5u);
    EXPECT_EQ(ComputeDist(1, 1), 1u);
    EXPECT_EQ(ComputeDist(-6, -8), 10u);
    EXPECT_EQ(ComputeDist(65535, 65535), 92680u);  // beyond 16 bits

    int16_t x = 100, y = 0;
    RotateAndScaleCoords(&x, &y, M_PI / 2, 1.0);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 100);
    x = 10, y = 10;
    RotateAndScaleCoords(&x, &y, 0.0, 2.0);
    EXPECT_EQ(x, 20);
    EXPECT_EQ(y, 20);
    x = -3, y = 0;  // trunc(-3 + 0.5) = -2: rounding is not symmetric
    RotateAndScaleCoords(&x, &y, 0.0, 1.0);
    EXPECT_EQ(x, -2);
}

TEST(IsLineDefInsideTest, Cases)
{
    // Box (0, 0)-(127, 127).
    struct Case {
        Vertex a, b;
        bool inside;
    } const cases[] = {
        {{10, 10}, {500, 500}, true},     // start inside
        {{-50, 60}, {200, 60}, true},     // through, both ends outside
        {{-50, 200}, {200, -50}, true},   // diagonal through the box
        {{-50, 300}, {300, 200}, false},  // passes above
        {{127, 127}, {300, 300}, true},   // touches the corner
        {{128, -10}, {128, 300}, false},  // just right of the box
        {{-10, 127}, {300, 127}, true},   // along the top edge
    };
    for (const Case &k : cases) {
        MakeLevel({k.a, k.b}, {{0, 1, 0, -1}}, 1);
        EXPECT_EQ(IsLineDefInside(Lv(), 0, 0, 0, 127, 127) != 0, k.inside) << k.a.x << "," << k.a.y;
        ClearLevel();
    }
}

} // namespace
