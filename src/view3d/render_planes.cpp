// Floors, ceilings and the sky.  The walls mark, column by column, the rows
// of each plane (one height, flat and light) that show; the marks become
// horizontal spans, each drawn with the flat at the depth of its row.
#include <algorithm>
#include <cmath>

#include "view3d/render.h"

namespace view3d {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr uint16_t kUnset = 0xFFFF;

} // namespace

int Renderer::FindPlane(double height, int flat, int light, bool sky)
{
    if (sky) {
        // One sky for all: it does not depend on height or light.
        height = 0;
        flat = -1;
        light = 0;
    }
    const uint64_t key = static_cast<uint64_t>(static_cast<uint16_t>(static_cast<int>(height))) << 48 |
                         static_cast<uint64_t>(static_cast<uint16_t>(flat + 2)) << 32 |
                         static_cast<uint64_t>(static_cast<uint16_t>(light)) << 16 | (sky ? 1u : 0u);
    auto it = planeByKey_.find(key);
    if (it != planeByKey_.end())
        return it->second;
    Plane p{height, flat, light, sky, width_, -1, planeRows_.size(), key};
    planeRows_.resize(planeRows_.size() + 2 * static_cast<std::size_t>(width_ + 2), kUnset);
    const int n = static_cast<int>(planes_.size());
    planes_.push_back(p);
    planeByKey_[key] = n;
    return n;
}

int Renderer::CheckPlane(int plane, int x1, int x2)
{
    Plane &p = planes_[plane];
    const int intrl = std::max(x1, p.minx), intrh = std::min(x2, p.maxx);
    const uint16_t *top = PlaneTop(p);
    int x = intrl;
    while (x <= intrh && top[x] == kUnset)
        x++;
    if (x > intrh) {
        // None of these columns is marked yet: the plane takes them.
        p.minx = std::min(p.minx, x1);
        p.maxx = std::max(p.maxx, x2);
        return plane;
    }
    // A column would be marked twice: the same plane again, for these.
    const Plane copy = p;
    Plane np{copy.height, copy.flat, copy.light, copy.sky, x1, x2, planeRows_.size(), copy.key};
    planeRows_.resize(planeRows_.size() + 2 * static_cast<std::size_t>(width_ + 2), kUnset);
    const int n = static_cast<int>(planes_.size());
    planes_.push_back(np);
    planeByKey_[copy.key] = n;
    return n;
}

void Renderer::DrawPlanes()
{
    spanStart_.resize(static_cast<std::size_t>(height_));
    for (const Plane &p : planes_) {
        if (p.minx > p.maxx)
            continue;
        if (p.sky) {
            const uint16_t *top = planeRows_.data() + p.arr + 1;
            const uint16_t *bottom = top + (width_ + 2);
            for (int x = p.minx; x <= p.maxx; x++)
                if (top[x] != kUnset && top[x] <= bottom[x])
                    DrawSkyColumn(x, top[x], bottom[x]);
            continue;
        }
        DrawPlane(p);
    }
}

void Renderer::DrawPlane(const Plane &p)
{
    // Rows of column x: top[x]..bottom[x]; an unmarked column has none.
    const uint16_t *top = planeRows_.data() + p.arr + 1;
    const uint16_t *bottom = top + (width_ + 2);
    auto rows = [&](int x, int *t, int *b) {
        if (x < p.minx || x > p.maxx || top[x] == kUnset) {
            *t = 1;
            *b = 0;
        } else {
            *t = top[x];
            *b = bottom[x];
        }
    };
    for (int x = p.minx; x <= p.maxx + 1; x++) {
        int t1, b1, t2, b2;
        rows(x - 1, &t1, &b1);
        rows(x, &t2, &b2);
        if (t1 > b1) {
            t1 = height_;
            b1 = -1;
        }
        if (t2 > b2) {
            t2 = height_;
            b2 = -1;
        }
        // Close the spans of the rows column x does not have, then open
        // those it newly has.
        for (; t1 < t2 && t1 <= b1; t1++)
            DrawSpan(p, t1, spanStart_[t1], x - 1);
        for (; b1 > b2 && b1 >= t1; b1--)
            DrawSpan(p, b1, spanStart_[b1], x - 1);
        for (; t2 < t1 && t2 <= b2; t2++)
            spanStart_[t2] = x;
        for (; b2 > b1 && b2 >= t2; b2--)
            spanStart_[b2] = x;
    }
}

void Renderer::DrawSpan(const Plane &p, int y, int x1, int x2)
{
    if (x1 > x2)
        return;
    uint8_t *dst = pixels_ + static_cast<std::ptrdiff_t>(y) * pitch_;
    if (p.flat < 0) {
        std::fill(dst + x1, dst + x2 + 1, 0);
        return;
    }
    const double dist = std::fabs(p.height - viewZ_) * rowSlope_[y];
    const int lightnum = std::clamp(p.light >> 4, 0, kLightLevels - 1);
    const double j = dist / 16;
    const uint8_t *cmap =
        gfx_.Colormap(planeLevel_[lightnum][j >= kPlaneLightSteps - 1 ? kPlaneLightSteps - 1 : static_cast<int>(j)]);
    const uint8_t *flat = gfx_.Flat(p.flat);
    // The map point at the centre of pixel x1, and the step to the next.
    const double lx = dist * colTan_[x1];
    const double wx = camX_ + cosA_ * dist - sinA_ * lx;
    const double wy = camY_ + sinA_ * dist + cosA_ * lx;
    const double step = dist / projX_;
    // Flat columns follow x, rows follow -y, in 32.32 fixed point (the
    // wrap of the whole part at 64 comes for free).
    constexpr double kOne = 4294967296.0;
    uint64_t xf = static_cast<uint64_t>(static_cast<int64_t>(std::floor(wx * kOne)));
    uint64_t yf = static_cast<uint64_t>(static_cast<int64_t>(std::floor(-wy * kOne)));
    const uint64_t xs = static_cast<uint64_t>(std::llround(sinA_ * step * kOne));
    const uint64_t ys = static_cast<uint64_t>(std::llround(cosA_ * step * kOne));
    for (int x = x1; x <= x2; x++) {
        dst[x] = cmap[flat[((yf >> 26) & 0xFC0) | ((xf >> 32) & 63)]];
        xf += xs;
        yf += ys;
    }
}

void Renderer::DrawSkyColumn(int x, int y1, int y2)
{
    const ViewLevel &L = *level_;
    if (L.skyTexture == 0) {
        uint8_t *dst = pixels_ + static_cast<std::ptrdiff_t>(y1) * pitch_ + x;
        for (int y = y1; y <= y2; y++, dst += pitch_)
            *dst = 0;
        return;
    }
    const Picture &sky = gfx_.Texture(L.skyTexture);
    // 1024 sky columns go round once; one sky row to a row of the game's
    // 200-row screen.
    const double turn = (camAngle_ + colAngle_[x]) / (2 * kPi);
    const int64_t col = static_cast<int64_t>(std::floor((turn - std::floor(turn)) * 1024));
    const uint8_t *src = sky.Column(static_cast<int>(col % sky.width));
    const double iscale = 160 / projY_;
    const uint8_t *cmap = gfx_.Colormap(0);
    uint8_t *dst = pixels_ + static_cast<std::ptrdiff_t>(y1) * pitch_ + x;
    for (int y = y1; y <= y2; y++, dst += pitch_) {
        const int row = static_cast<int>(std::floor(L.skyMid + (y + 0.5 - centerY_) * iscale));
        const int r = row % sky.height;
        *dst = cmap[src[r < 0 ? r + sky.height : r]];
    }
}

} // namespace view3d
