// Geometry of the map.
#include "level/geometry.h"

#include <cmath>
#include <initializer_list>

#include "level/level_refs.h"
#include "level/levels.h"
#include "level/swapmem.h"

uint16_t ComputeAngle(int dx, int dy)
{
    // 10430.37835 is 32768/π, turning radians into binary angle units, and +0.5 rounds: (0,1)
    // gives 16384; (-1,0) gives 32768.5, cut to 32768; negative angles wrap through the uint16
    // cast.
    double a = std::atan2(static_cast<double>(dy), static_cast<double>(dx)) * 10430.37835 + 0.5;
    return static_cast<uint16_t>(static_cast<int32_t>(a));
}

unsigned ComputeDist(int dx, int dy)
{
    // Rounds to nearest: (3, 4) gives 5.
    return static_cast<unsigned>(std::hypot(static_cast<double>(dx), static_cast<double>(dy)) + 0.5);
}

// The results are cut to 16 bits explicitly (two's complement wrap).
void RotateAndScaleCoords(int16_t *x, int16_t *y, double angle, double scale)
{
    // Works in polar form: the radius is scaled and the angle shifted, then both are turned back
    // into x and y.
    double r = std::hypot(static_cast<double>(*x), static_cast<double>(*y));
    double a = std::atan2(static_cast<double>(*y), static_cast<double>(*x)) + angle;
    auto cut = [](double v) {
        // Clamping to the int32 range keeps the double-to-int conversion defined; the uint16 cast
        // then keeps the low 16 bits.
        v = std::fmax(std::fmin(v, 2147483647.0), -2147483648.0);
        return static_cast<int16_t>(static_cast<uint16_t>(static_cast<int32_t>(v)));
    };
    *x = cut(r * scale * std::cos(a) + 0.5);
    *y = cut(r * scale * std::sin(a) + 0.5);
}

bool LineDefMeetsBox(const Level &level, int32_t n, int64_t x0, int64_t y0, int64_t x1, int64_t y1)
{
    if (!HasVertices(level, n))
        return false;
    const LineDef &ld = level.LineDefs[n];
    // Products are taken in 64 bits: coordinates 65535 units apart would
    // overflow 32.
    const int64_t sx = level.Vertexes[ld.start].x, sy = level.Vertexes[ld.start].y;
    const int64_t ex = level.Vertexes[ld.end].x, ey = level.Vertexes[ld.end].y;
    // An end point inside the box settles it at once.
    if (sx >= x0 && sx <= x1 && sy >= y0 && sy <= y1)
        return true;
    if (ex >= x0 && ex <= x1 && ey >= y0 && ey <= y1)
        return true;
    for (int64_t yb : {y0, y1}) {
        // The ends lie on opposite sides of the horizontal edge, so ey != sy and the division is
        // safe; (0,0)-(10,10) meets y = 5 at x = 0 + 10*5/10 = 5, truncated toward zero.
        if ((sy > yb) != (ey > yb)) {
            const int64_t x = sx + (ex - sx) * (yb - sy) / (ey - sy);
            if (x >= x0 && x <= x1)
                return true;
        }
    }
    for (int64_t xb : {x0, x1}) {
        // The same test against the vertical edges, with x and y swapped.
        if ((sx > xb) != (ex > xb)) {
            const int64_t y = sy + (ey - sy) * (xb - sx) / (ex - sx);
            if (y >= y0 && y <= y1)
                return true;
        }
    }
    return false;
}

Bool IsLineDefInside(const Level &level, int16_t ldnum, int32_t x0, int32_t y0, int32_t x1, int32_t y1)
{
    // IsLineDefNum must come first, because HasVertices indexes LineDefs[n] without a range check.
    return IsLineDefNum(level, ldnum) && LineDefMeetsBox(level, ldnum, x0, y0, x1, y1) ? 1 : 0;
}
