// The 3D view: the frame set-up, the light tables, and the steps of a frame
// in order.
#include "view3d/view3d.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

#include "view3d/render.h"

namespace view3d {

namespace {

constexpr double kPi = 3.14159265358979323846;

// The game's screen is 320x200 shown at 4:3: a unit is 1.2 times as tall on
// the screen as it is wide.
constexpr double kGameStretch = 1.2;

} // namespace

Camera CameraAt(const ViewLevel &level, double x, double y, double angle, double eyeheight)
{
    Camera c;
    c.x = x;
    c.y = y;
    c.angle = angle;
    const int sector = level.SectorAt(x, y);
    if (sector < 0) {
        c.z = eyeheight;
        return c;
    }
    const ViewLevel::Sec &s = level.sectors[sector];
    c.z = std::min(s.floor + eyeheight, s.ceil - 4);
    return c;
}

Renderer::Renderer(const ViewLevel &level, ViewGraphics &gfx) : level_(&level), gfx_(gfx)
{
    // Walls: light level i starts at map (15 - i) * 4 near the eye and gets
    // one map brighter for every two steps of 1/depth (the game's scale,
    // 160 / depth, in sixteenths).  Planes: by depth in steps of 16 units.
    for (int i = 0; i < kLightLevels; i++) {
        const int startmap = (kLightLevels - 1 - i) * 2 * 32 / kLightLevels;
        for (int j = 0; j < kWallLightSteps; j++)
            wallLevel_[i][j] = static_cast<uint8_t>(std::clamp(startmap - j / 2, 0, 31));
        for (int j = 0; j < kPlaneLightSteps; j++) {
            const int scale = 160 / (j + 1);
            planeLevel_[i][j] = static_cast<uint8_t>(std::clamp(startmap - scale / 2, 0, 31));
        }
    }
}

void Renderer::Setup(const Camera &camera, int width, int height, double pixelAspect, int xlo, int xhi)
{
    width_ = width;
    height_ = height;
    xlo_ = xlo;
    xhi_ = xhi;
    // As in the game, the middle column and row of the screen (from 0) lie
    // on the view axis: pixel centres are half a pixel right of and below
    // it.  Floors and ceilings are looked up half a row further down.
    centerX_ = width / 2 + 0.5;
    // The horizon moves by whole rows, so that it never lies on a row's
    // centre (where a floor would be infinitely far).
    const double horizon = std::isfinite(camera.horizon) ? std::clamp(camera.horizon, -4.0, 4.0) : 0;
    centerY_ = height / 2 + 0.5 + std::round(horizon * height);
    projX_ = width / 2.0;  // 90 degrees across
    projY_ = projX_ * kGameStretch / (pixelAspect > 0 ? pixelAspect : 1.0);
    if (tableW_ != width || tableH_ != height || tableProjY_ != projY_ || tableCenterY_ != centerY_) {
        tableW_ = width;
        tableH_ = height;
        tableProjY_ = projY_;
        tableCenterY_ = centerY_;
        colTan_.resize(static_cast<std::size_t>(width));
        colAngle_.resize(static_cast<std::size_t>(width));
        for (int x = 0; x < width; x++) {
            colTan_[x] = (centerX_ - (x + 0.5)) / projX_;
            colAngle_[x] = std::atan(colTan_[x]);
        }
        rowSlope_.resize(static_cast<std::size_t>(height));
        for (int y = 0; y < height; y++)
            rowSlope_[y] = projY_ / std::fabs(y + 1 - centerY_);
    }

    // A camera far off the map (or not a number) stays where fixed-point
    // texture coordinates still hold.
    auto held = [](double v) { return v > -1e6 && v < 1e6 ? v : v >= 1e6 ? 1e6 : -1e6; };
    camX_ = held(camera.x);
    camY_ = held(camera.y);
    viewZ_ = held(camera.z);
    camAngle_ = std::isfinite(camera.angle) ? std::fmod(camera.angle, 360) * kPi / 180 : 0;
    cosA_ = std::cos(camAngle_);
    sinA_ = std::sin(camAngle_);

    // Columns outside xlo..xhi count as taken by solid walls.
    solid_.clear();
    solid_.push_back({INT_MIN / 2, xlo - 1});
    solid_.push_back({xhi + 1, INT_MAX / 2});
    ceilingClip_.assign(static_cast<std::size_t>(width), -1);
    floorClip_.assign(static_cast<std::size_t>(width), height);
    drawSegs_.clear();
    openings_.clear();
    maskCols_.clear();
    planes_.clear();
    planeRows_.clear();
    planeByKey_.clear();
    sprites_.clear();
    nodeStamp_.resize(level_->nodes.size(), 0);
    sectorStamp_.resize(level_->sectors.size(), 0);
    if (++stamp_ == 0) {
        // The counter wrapped: forget every stamp.
        std::fill(nodeStamp_.begin(), nodeStamp_.end(), 0);
        std::fill(sectorStamp_.begin(), sectorStamp_.end(), 0);
        stamp_ = 1;
    }
}

void Renderer::Render(const Camera &camera, const Frame &frame)
{
    if (frame.pixels == nullptr || frame.width <= 0 || frame.height <= 0 || frame.pitch < frame.width)
        return;
    picking_ = false;
    // Walls are drawn down columns: rows a multiple of 256 bytes apart keep
    // landing in the same few cache sets (a 1024-wide frame takes twice as
    // long).  Such a frame is drawn in a copy with longer rows.
    const bool staged = frame.pitch % 256 == 0;
    const std::size_t w = static_cast<std::size_t>(frame.width);
    if (staged) {
        pitch_ = frame.pitch + 64;
        staging_.resize(static_cast<std::size_t>(pitch_) * frame.height);
        for (std::size_t y = 0; y < static_cast<std::size_t>(frame.height); y++)
            std::memcpy(&staging_[y * pitch_], frame.pixels + y * frame.pitch, w);
        pixels_ = staging_.data();
    } else {
        pixels_ = frame.pixels;
        pitch_ = frame.pitch;
    }
    Setup(camera, frame.width, frame.height, frame.pixelAspect, 0, frame.width - 1);
    WalkBsp();
    DrawPlanes();
    DrawMasked();
    if (staged)
        for (std::size_t y = 0; y < static_cast<std::size_t>(frame.height); y++)
            std::memcpy(frame.pixels + y * frame.pitch, &staging_[y * pitch_], w);
}

Surface Renderer::Pick(const Camera &camera, int width, int height, double pixelAspect, int x, int y)
{
    if (width <= 0 || height <= 0 || x < 0 || x >= width || y < 0 || y >= height)
        return Surface();
    scratch_.resize(static_cast<std::size_t>(width) * height);
    picking_ = true;
    pickX_ = x;
    pickY_ = y;
    pick_ = Surface();
    pixels_ = scratch_.data();
    pitch_ = width;
    Setup(camera, width, height, pixelAspect, x, x);
    WalkBsp();
    DrawMasked();
    picking_ = false;
    return pick_;
}

View::View(const ViewLevel &level, ViewGraphics &gfx) : r_(std::make_unique<Renderer>(level, gfx)) {}

View::~View() = default;

void View::SetLevel(const ViewLevel &level)
{
    r_->SetLevel(level);
}

void View::Render(const Camera &camera, const Frame &frame)
{
    r_->Render(camera, frame);
}

Surface View::SurfaceAt(const Camera &camera, int width, int height, double pixelAspect, int x, int y)
{
    return r_->Pick(camera, width, height, pixelAspect, x, y);
}

} // namespace view3d
