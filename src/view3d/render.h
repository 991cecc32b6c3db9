// Inside of the 3D view: the renderer's state for one frame and its steps
// (the BSP walk and the walls, the floors and ceilings, the sprites and the
// see-through middle textures).  Only view3d's own files include this.
#pragma once

#include <cmath>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "view3d/view3d.h"

namespace view3d {

// Light: the game's 16 light levels, faded with distance over 32 maps.
constexpr int kLightLevels = 16;
constexpr int kWallLightSteps = 48;
constexpr int kPlaneLightSteps = 128;

// The first screen row at or below a screen y (rows are sampled at their
// centres); huge values (a wall edge almost at the eye) are held in range.
inline int RowAt(double y)
{
    if (y < -1e6)
        y = -1e6;
    else if (y > 1e6)
        y = 1e6;
    return static_cast<int>(std::ceil(y - 0.5));
}

class Renderer {
public:
    Renderer(const ViewLevel &level, ViewGraphics &gfx);
    void SetLevel(const ViewLevel &level) { level_ = &level; }
    void Render(const Camera &camera, const Frame &frame);
    Surface Pick(const Camera &camera, int width, int height, double pixelAspect, int x, int y);

private:
    // Silhouette bits of a drawn seg: which of its edges hide what lies
    // behind them.
    static constexpr uint8_t SIL_BOTTOM = 1, SIL_TOP = 2;
    // Clip arrays of a drawn seg: an offset into openings_, or one of these.
    static constexpr int kClipNone = -1, kClipAll = -2;
    static constexpr int32_t kMaskDone = INT32_MAX;

    struct Range {
        int first, last;
    };
    struct DrawSeg {
        const ViewLevel::Seg *seg;
        int x1, x2;
        double sx1, iz1, izstep;  // 1/depth at screen x: iz1 + (x + 0.5 - sx1) * izstep
        double izlow, izhigh;     // over x1..x2
        uint8_t silhouette = 0;
        double bsil = 0, tsil = 0;  // heights that decide whether the edges hide a sprite
        int topclip = kClipNone, bottomclip = kClipNone;
        int maskcol = -1;  // masked texture columns in maskcols_, per x from x1
        double IzAt(int x) const { return iz1 + (x + 0.5 - sx1) * izstep; }
    };
    struct Plane {
        double height;
        int flat;  // -1: none (drawn black)
        int light;
        bool sky;
        int minx, maxx;
        std::size_t arr;  // top rows at planeRows_[arr + x + 1], bottom rows after W + 2 more
        uint64_t key;     // height, flat, light and sky together
    };
    struct VisSprite {
        int x1, x2;
        double iz;         // 1 / depth
        double sxl;        // screen x of the picture's left edge
        double gx, gy;     // map position
        double gz, gzt;    // map heights of its bottom and top
        const Picture *pic;
        bool flip;
        const uint8_t *cmap;
        int thing;
    };

    // Frame set-up: sizes, tables, the camera, empty clip lists.
    void Setup(const Camera &camera, int width, int height, double pixelAspect, int xlo, int xhi);

    // BSP walk and walls (render_walls.cpp).
    void WalkBsp();
    bool BoxVisible(const double box[4]) const;
    void RenderSubsector(int sub);
    void AddSeg(const ViewLevel::Seg &seg);
    void ClipWall(int first, int last, bool solid);
    void StoreWallRange(int x1, int x2);
    void DrawWallColumn(int x, int y1, int y2, const Picture &tex, int texcol, double v1, double vstep,
                        const uint8_t *cmap);
    const uint8_t *WallColormap(int lightnum, double z) const;

    // Floors, ceilings and the sky (render_planes.cpp).
    int FindPlane(double height, int flat, int light, bool sky);
    int CheckPlane(int plane, int x1, int x2);
    uint16_t *PlaneTop(const Plane &p) { return planeRows_.data() + p.arr + 1; }
    uint16_t *PlaneBottom(const Plane &p) { return planeRows_.data() + p.arr + 1 + (width_ + 2); }
    void DrawPlanes();
    void DrawPlane(const Plane &p);
    void DrawSpan(const Plane &p, int y, int x1, int x2);
    void DrawSkyColumn(int x, int y1, int y2);

    // Sprites and masked middle textures (render_things.cpp).
    void AddSprites(int sector);
    void DrawMasked();
    void DrawSprite(const VisSprite &spr);
    void DrawMaskedSegRange(DrawSeg &ds, int x1, int x2);
    void DrawMaskedColumn(int x, const Picture &pic, int col, double ytop, double yscale, int cliptop,
                          int clipbottom, const uint8_t *cmap, const Surface &what);
    int ClipTopAt(const DrawSeg &ds, int x) const
    {
        return ds.topclip == kClipAll ? height_ : ds.topclip == kClipNone ? -1 : openings_[ds.topclip + x - ds.x1];
    }
    int ClipBottomAt(const DrawSeg &ds, int x) const
    {
        return ds.bottomclip == kClipAll ? -1
                                         : ds.bottomclip == kClipNone ? height_ : openings_[ds.bottomclip + x - ds.x1];
    }

    // Picking: what is drawn over the picked pixel, last drawn wins.
    void Hit(int x, int y1, int y2, const Surface &what)
    {
        if (picking_ && x == pickX_ && pickY_ >= y1 && pickY_ <= y2)
            pick_ = what;
    }

    const ViewLevel *level_;
    ViewGraphics &gfx_;

    // The frame.
    uint8_t *pixels_ = nullptr;
    int width_ = 0, height_ = 0, pitch_ = 0;
    int xlo_ = 0, xhi_ = 0;  // the columns drawn
    double centerX_ = 0, centerY_ = 0, projX_ = 0, projY_ = 0;
    // Tables of the frame's size: per column the tangent of its ray to the
    // left of the view axis and its angle; per row the depth of a plane one
    // unit above or below the eye.
    std::vector<double> colTan_, colAngle_, rowSlope_;
    int tableW_ = 0, tableH_ = 0;
    double tableProjY_ = 0, tableCenterY_ = 0;

    // The camera.
    double camX_ = 0, camY_ = 0, viewZ_ = 0, camAngle_ = 0, cosA_ = 1, sinA_ = 0;

    // Light maps by light level and distance step.
    uint8_t wallLevel_[kLightLevels][kWallLightSteps];
    uint8_t planeLevel_[kLightLevels][kPlaneLightSteps];

    // Clipping.
    std::vector<Range> solid_;
    std::vector<int> ceilingClip_, floorClip_;
    std::vector<DrawSeg> drawSegs_;
    std::vector<int16_t> openings_;
    std::vector<int32_t> maskCols_;

    // The seg being added: its sides and its mapping onto the columns.
    struct SegView {
        const ViewLevel::Seg *seg = nullptr;
        double sx1 = 0, iz1 = 0, izstep = 0, uz1 = 0, uzstep = 0;
    } cur_;
    int floorPlane_ = -1, ceilPlane_ = -1;

    // Planes.
    std::vector<Plane> planes_;
    std::vector<uint16_t> planeRows_;
    std::unordered_map<uint64_t, int> planeByKey_;
    std::vector<int> spanStart_;

    // Sprites.
    std::vector<VisSprite> sprites_;
    std::vector<int> clipTop_, clipBottom_;

    // Walk state.
    std::vector<uint32_t> nodeStamp_, sectorStamp_;
    uint32_t stamp_ = 0;
    struct Pending {
        uint32_t node;
        int side;
    };
    std::vector<Pending> stack_;

    // Picking.
    bool picking_ = false;
    int pickX_ = -1, pickY_ = -1;
    Surface pick_;
    std::vector<uint8_t> scratch_;
    std::vector<uint8_t> staging_;  // a frame drawn with longer rows
};

} // namespace view3d
