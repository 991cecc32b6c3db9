// The 3D view: draws a level from a camera the way the game engine does.
//
// A walk of the level's BSP from front to back finds the segs in view;
// each covers the screen columns that no solid wall nearer to the camera has
// taken, and draws its upper, middle and lower wall parts (with the pegging
// flags and offsets of its LineDef and SideDef) in those columns.  The rows
// above and below its walls are marked as the ceiling and floor of its
// Sector; they are drawn afterwards as rows of the flats (or the sky).  Last
// come the Things' sprites and the see-through middle textures of two-sided
// lines, far ones first, each cut by the walls in front of it.  Light comes
// from COLORMAP: the Sector's light, faded by distance, lighter on walls
// running north-south and darker on walls running east-west.
//
// The game's view is 320x200 pixels shown at 4:3 with a 90 degree field of
// view across.  A frame of any size keeps the field across and those
// proportions: with square pixels (640x480, 800x600, 1024x768) a world unit
// is 1.2 times as tall on the screen as it is wide.  The same frame is drawn
// on every backend; nothing here touches the screen.
#pragma once

#include <cstdint>
#include <memory>

#include "view3d/view_graphics.h"
#include "view3d/view_level.h"

namespace view3d {

struct Camera {
    double x = 0, y = 0;
    double z = 41;      // height of the eye on the map
    double angle = 90;  // direction of view in degrees: 0 east, 90 north
    // Looking up or down as the game's look keys do, by moving the horizon:
    // the fraction of the frame's height by which it lies below the middle
    // (positive: looking up).  The view stays upright.
    double horizon = 0;
};

// The game's eye height above the floor.
constexpr double kEyeHeight = 41;

// A camera at a map point, its eye at eyeheight above the floor there (and
// at least 4 below the ceiling, as the game keeps it).
Camera CameraAt(const ViewLevel &level, double x, double y, double angle, double eyeheight = kEyeHeight);

// The frame to draw into: width x height palette indexes, rows pitch bytes
// apart.  pixelAspect is how much taller than wide a pixel is shown: 1 for
// square pixels, 1.2 for the game's own 320x200 screen.
struct Frame {
    uint8_t *pixels = nullptr;
    int width = 0, height = 0, pitch = 0;
    double pixelAspect = 1.0;
};

enum class SurfaceKind : uint8_t { None, Upper, Middle, Lower, Floor, Ceiling, Thing };

// What lies at a point of the view.  For a wall part: its SideDef, LineDef
// and the Sector on that side; for a floor or ceiling (the sky included):
// its Sector; for a Thing: its number in the level's source.
struct Surface {
    SurfaceKind kind = SurfaceKind::None;
    int sidedef = -1, linedef = -1, sector = -1, thing = -1;
    bool operator==(const Surface &) const = default;
};

class Renderer;

class View {
public:
    // The level and the graphics must outlive the view (or the next
    // SetLevel); the graphics are filled as pictures are first drawn.
    View(const ViewLevel &level, ViewGraphics &gfx);
    ~View();
    View(const View &) = delete;
    View &operator=(const View &) = delete;

    // Takes another level (after an edit).
    void SetLevel(const ViewLevel &level);

    void Render(const Camera &camera, const Frame &frame);

    // The surface drawn at pixel (x, y) of a frame of that size from that
    // camera; only that pixel's column is drawn, into the view's own memory.
    Surface SurfaceAt(const Camera &camera, int width, int height, double pixelAspect, int x, int y);

private:
    std::unique_ptr<Renderer> r_;
};

} // namespace view3d
