// The BSP walk and the walls: segs front to back, each drawn in the columns
// that no nearer solid wall has taken, marking the floor and ceiling rows
// around its walls.
#include <algorithm>
#include <cmath>

#include "view3d/render.h"

namespace view3d {

namespace {

constexpr double kPi = 3.14159265358979323846;
// Half the horizontal field of view, 45 degrees, used by BoxVisible.
constexpr double kHalfFov = kPi / 4;
// Segs are cut to at least this depth ahead of the eye, so projecting never divides by zero or by
// a negative depth.
constexpr double kNear = 1e-4;

// An angle brought into [0, 2 pi).
double Wrap(double a)
{
    a = std::fmod(a, 2 * kPi);
    return a < 0 ? a + 2 * kPi : a;
}

// The two corners that bound a box as seen from each of the nine places
// around it (left to right as seen from there): indexes of x, y, x, y into
// top, bottom, left, right.
constexpr int kBoxCorners[12][4] = {
    {3, 0, 2, 1}, {3, 0, 2, 0}, {3, 1, 2, 0}, {0, 0, 0, 0}, {2, 0, 2, 1}, {0, 0, 0, 0},
    {3, 1, 3, 0}, {0, 0, 0, 0}, {2, 0, 3, 1}, {2, 1, 3, 1}, {2, 1, 3, 0}, {0, 0, 0, 0},
};

// Remainder in 0..n-1 for a positive n: Mod(-1, 128) is 127, for texture columns left of the
// texture's start.
int Mod(int a, int n)
{
    const int m = a % n;
    return m < 0 ? m + n : m;
}

} // namespace

// Visits subsectors front to back: it descends on the eye's side of each node, pushing the far
// sides, then pops the stack and goes down the first far child whose box BoxVisible passes; it
// stops once solid_ holds a single range.
void Renderer::WalkBsp()
{
    const ViewLevel &L = *level_;
    // kNoRoot marks a level with no tree, which draws nothing.
    uint32_t n = L.root;
    if (n == ViewLevel::kNoRoot)
        return;
    stack_.clear();
    for (;;) {
        // Down the near sides to a subsector; a node met twice (a tree that
        // loops) ends the descent.
        bool reached = true;
        while (!(n & kSubsectorBit)) {
            // An out-of-range node index, or a node already stamped this frame, stops the descent
            // without rendering, so each node is visited at most once per frame.
            if (n >= L.nodes.size() || nodeStamp_[n] == stamp_) {
                reached = false;
                break;
            }
            nodeStamp_[n] = stamp_;
            const ViewLevel::Node &node = L.nodes[n];
            // Side 0 is the child on the node's front; the eye's own side is taken first.
            const int side = ViewLevel::OnFront(node, camX_, camY_) ? 0 : 1;
            stack_.push_back({n, side});
            n = node.child[side];
        }
        if (reached) {
            // The subsector index with the flag bit cleared; an index out of range is skipped.
            const uint32_t s = n & ~static_cast<uint32_t>(kSubsectorBit);
            if (s < L.subs.size())
                RenderSubsector(static_cast<int>(s));
        }
        // Back up to the nearest far side that may show.
        bool more = false;
        while (!stack_.empty()) {
            const Pending p = stack_.back();
            stack_.pop_back();
            if (solid_.size() == 1) {
                stack_.clear();
                break;  // every column is taken
            }
            const ViewLevel::Node &node = L.nodes[p.node];
            // Only the far child, side ^ 1, is still to visit; its bounding box decides whether to
            // go down it.
            if (BoxVisible(node.box[p.side ^ 1])) {
                n = node.child[p.side ^ 1];
                more = true;
                break;
            }
        }
        if (!more)
            return;
    }
}

// Finds the two corners that bound the box as seen from the eye, turns their angles into screen
// columns, and checks those columns against the solid ranges.
bool Renderer::BoxVisible(const double box[4]) const
{
    // boxx is 0, 1 or 2 for an eye left of, within or right of the box, boxy likewise for above,
    // within or below: an eye left of the box and within its height gives pos 4.
    const int boxx = camX_ <= box[BOX_LEFT] ? 0 : camX_ < box[BOX_RIGHT] ? 1 : 2;
    const int boxy = camY_ >= box[BOX_TOP] ? 0 : camY_ > box[BOX_BOTTOM] ? 1 : 2;
    const int pos = boxy * 4 + boxx;
    if (pos == 5)
        return true;  // the eye is inside
    const int *c = kBoxCorners[pos];
    // Angles to the two bounding corners, relative to the view direction.
    double a1 = std::atan2(box[c[1]] - camY_, box[c[0]] - camX_) - camAngle_;
    double a2 = std::atan2(box[c[3]] - camY_, box[c[2]] - camX_) - camAngle_;
    // span is the angle between the corners; 180 degrees or more means the box surrounds the eye
    // and counts as visible.
    const double span = Wrap(a1 - a2);
    if (span >= kPi)
        return true;
    // Clip the span to the field of view (angles relative to the view axis,
    // positive to the left).
    double t1 = Wrap(a1 + kHalfFov);
    // t1 measures a1 from the right edge of view; over 90 degrees the left corner is outside, and
    // it is clamped to the left edge unless the whole span is out too.
    if (t1 > 2 * kHalfFov) {
        if (t1 - 2 * kHalfFov >= span)
            return false;  // all beyond the left edge
        a1 = kHalfFov;
    } else {
        a1 = t1 - kHalfFov;
    }
    double t2 = Wrap(kHalfFov - a2);
    // t2 measures a2 from the left edge towards the right, giving the same test for the right
    // edge.
    if (t2 > 2 * kHalfFov) {
        if (t2 - 2 * kHalfFov >= span)
            return false;  // all beyond the right edge
        a2 = -kHalfFov;
    } else {
        a2 = kHalfFov - t2;
    }
    // Its columns, one more on each side for rounding; visible when any of
    // them is not taken.
    const int x1 = RowAt(centerX_ - std::tan(a1) * projX_) - 1;
    const int x2 = RowAt(centerX_ - std::tan(a2) * projX_);
    // ClipWall keeps the ranges sorted, so the first one reaching x1 decides: if it covers x1..x2
    // the box is hidden, otherwise some column is free.
    for (const Range &r : solid_) {
        if (r.last < x1)
            continue;
        return !(r.first <= x1 && r.last >= x2);
    }
    // No range reaches x1, so these columns are all free.
    return true;
}

// Picks the sector's floor and ceiling planes into floorPlane_ and ceilPlane_ for StoreWallRange,
// adds the sector's Things on its first visit this frame, then sends each seg of the subsector to
// AddSeg.
void Renderer::RenderSubsector(int sub)
{
    const ViewLevel &L = *level_;
    const ViewLevel::Sub &s = L.subs[sub];
    if (s.sector < 0)
        return;
    const ViewLevel::Sec &sec = L.sectors[s.sector];
    // A floor at or above the eye, or a ceiling at or below it that is not sky, cannot be seen; -1
    // then stands for no plane.
    floorPlane_ = sec.floor < viewZ_ ? FindPlane(sec.floor, sec.floorflat, sec.light, sec.skyfloor) : -1;
    ceilPlane_ = sec.ceil > viewZ_ || sec.skyceil ? FindPlane(sec.ceil, sec.ceilflat, sec.light, sec.skyceil) : -1;
    // A sector split over several subsectors has its Things added only once per frame.
    if (sectorStamp_[s.sector] != stamp_) {
        sectorStamp_[s.sector] = stamp_;
        AddSprites(s.sector);
    }
    for (int k = s.first; k < s.first + s.count; k++)
        AddSeg(L.segs[k]);
}

// Clips a seg to the view, projects its ends to screen columns, sets cur_ for the interpolation
// StoreWallRange uses, and hands the columns to ClipWall.
void Renderer::AddSeg(const ViewLevel::Seg &seg)
{
    // A seg with no side has nothing to draw.
    if (seg.side < 0)
        return;
    // Only the side facing the eye is drawn.
    const double ex = seg.x2 - seg.x1, ey = seg.y2 - seg.y1;
    // The cross product is zero or positive when the eye is behind the seg or on its line.
    if (ex * (camY_ - seg.y1) - ey * (camX_ - seg.x1) >= 0)
        return;

    // Into view space: z ahead, l to the left.
    const double dx1 = seg.x1 - camX_, dy1 = seg.y1 - camY_;
    const double dx2 = seg.x2 - camX_, dy2 = seg.y2 - camY_;
    // Rotation by the camera angle: z along the view direction, l to its left.
    const double z1 = dx1 * cosA_ + dy1 * sinA_, l1 = -dx1 * sinA_ + dy1 * cosA_;
    const double z2 = dx2 * cosA_ + dy2 * sinA_, l2 = -dx2 * sinA_ + dy2 * cosA_;

    // Cut to the field of view, widened by a column on each side so that
    // the outermost columns (sampled at its very edge) are not lost to
    // rounding, and to just in front of the eye.
    const double k = (centerX_ + 1) / projX_;
    double t0 = 0, t1 = 1;
    // Each row holds both ends' signed distance from one clip plane, left, right and near;
    // nonnegative means inside.
    const double f[3][2] = {{k * z1 - l1, k * z2 - l2}, {k * z1 + l1, k * z2 + l2}, {z1 - kNear, z2 - kNear}};
    for (const auto &p : f) {
        // Both ends outside one plane hide the seg; with one outside, t0 or t1 moves to where the
        // value crosses zero, so values -1 and 3 give 0.25.
        if (p[0] < 0 && p[1] < 0)
            return;
        if (p[0] < 0)
            t0 = std::max(t0, p[0] / (p[0] - p[1]));
        else if (p[1] < 0)
            t1 = std::min(t1, p[0] / (p[0] - p[1]));
    }
    if (t0 >= t1)
        return;
    const double za = z1 + (z2 - z1) * t0, la = l1 + (l2 - l1) * t0;
    const double zb = z1 + (z2 - z1) * t1, lb = l1 + (l2 - l1) * t1;
    if (za <= 0 || zb <= 0)
        return;
    // Screen x grows to the right while l grows to the left, hence the minus.
    const double sxa = centerX_ - la / za * projX_;
    const double sxb = centerX_ - lb / zb * projX_;
    // Ends projecting to the same x, or in reverse order, leave no columns.
    if (sxb - sxa < 1e-9)
        return;
    // Columns from the one at sxa to the one before sxb, clamped to the screen.
    const int xa = std::max(RowAt(sxa), 0);
    const int xb = std::min(RowAt(sxb) - 1, width_ - 1);
    if (xa > xb)
        return;

    const ViewLevel &L = *level_;
    const ViewLevel::Sec &front = L.sectors[seg.front];
    bool solid = false;
    // No back sector: a one-sided line, always solid.
    if (seg.back < 0) {
        solid = true;
    } else {
        const ViewLevel::Sec &back = L.sectors[seg.back];
        // A back floor at or above the front ceiling, or a back ceiling at or below the front
        // floor, leaves no gap to see through.
        if (back.ceil <= front.floor || back.floor >= front.ceil) {
            solid = true;  // a closed door
        } else if (back.ceil == front.ceil && back.floor == front.floor && back.ceilflat == front.ceilflat &&
                   back.floorflat == front.floorflat && back.skyceil == front.skyceil &&
                   back.skyfloor == front.skyfloor && back.light == front.light &&
                   L.sides[seg.side].middle == 0) {
            return;  // nothing to see: a line only for actions
        }
    }

    // 1/z and u/z are linear across the screen.
    const ViewLevel::Side &side = L.sides[seg.side];
    // ubase is the texture u at the seg's start; ua and ub are u at the cut ends, t0 and t1 along
    // the seg's length.
    const double ubase = seg.offset + side.xoff;
    const double ua = ubase + t0 * seg.length, ub = ubase + t1 * seg.length;
    cur_.seg = &seg;
    cur_.sx1 = sxa;
    cur_.iz1 = 1 / za;
    // Steps per screen pixel: StoreWallRange adds s steps to the start values, and u/z divided by
    // 1/z gives u.
    cur_.izstep = (1 / zb - 1 / za) / (sxb - sxa);
    cur_.uz1 = ua / za;
    cur_.uzstep = (ub / zb - ua / za) / (sxb - sxa);
    ClipWall(xa, xb, solid);
}

// Draws the parts of first..last that no solid range covers, left to right; a solid seg then
// merges its whole range into solid_, which stays sorted with no two ranges touching.
void Renderer::ClipWall(int first, int last, bool solid)
{
    // The parts of first..last that no solid range covers.
    int start = first;
    for (const Range &r : solid_) {
        // Ranges ending before the uncovered start are passed; the first range starting beyond
        // last ends the scan.
        if (r.last < start)
            continue;
        if (r.first > last)
            break;
        if (r.first > start)
            StoreWallRange(start, r.first - 1);
        start = r.last + 1;
        if (start > last)
            break;
    }
    if (start <= last)
        StoreWallRange(start, last);  // the part before the next solid range
    // Only solid segs take columns; two-sided openings leave them free for segs behind.
    if (!solid)
        return;
    // Merge first..last into the solid ranges.
    std::size_t i = 0;
    // With ranges 0..10 and 20..30 and a seg 5..25, i stops at 0 and j takes both, leaving 0..30;
    // the minus and plus one also join a range that merely touches.
    while (i < solid_.size() && solid_[i].last < first - 1)
        i++;
    std::size_t j = i;
    int nf = first, nl = last;
    while (j < solid_.size() && solid_[j].first <= last + 1) {
        nf = std::min(nf, solid_[j].first);
        nl = std::max(nl, solid_[j].last);
        j++;
    }
    solid_.erase(solid_.begin() + static_cast<std::ptrdiff_t>(i), solid_.begin() + static_cast<std::ptrdiff_t>(j));
    solid_.insert(solid_.begin() + static_cast<std::ptrdiff_t>(i), Range{nf, nl});
}

// Picks the colormap for light level lightnum at depth z; the index grows as z shrinks and is
// capped at kWallLightSteps - 1, so z 256 gives index 10.
const uint8_t *Renderer::WallColormap(int lightnum, double z) const
{
    const double scale = 2560 / z;  // the game's 160 / depth in sixteenths
    const int j = scale >= kWallLightSteps - 1 ? kWallLightSteps - 1 : static_cast<int>(scale);
    return gfx_.Colormap(wallLevel_[lightnum][j]);
}

// Draws the current seg over x1..x2, columns no solid range covers: it marks ceiling and floor
// rows, draws the upper, lower or one-sided middle texture, narrows ceilingClip_ and floorClip_,
// and records a DrawSeg for the sprite and masked passes.
void Renderer::StoreWallRange(int x1, int x2)
{
    const ViewLevel &L = *level_;
    const ViewLevel::Seg &seg = *cur_.seg;
    const ViewLevel::Side &side = L.sides[seg.side];
    const ViewLevel::Sec &front = L.sectors[seg.front];
    const ViewLevel::Sec *back = seg.back >= 0 ? &L.sectors[seg.back] : nullptr;

    DrawSeg ds;
    ds.seg = &seg;
    ds.x1 = x1;
    ds.x2 = x2;
    ds.sx1 = cur_.sx1;
    ds.iz1 = cur_.iz1;
    ds.izstep = cur_.izstep;
    // The farthest and nearest 1/z over these columns, for DrawSprite's depth test.
    const double iza = ds.IzAt(x1), izb = ds.IzAt(x2);
    ds.izlow = std::min(iza, izb);
    ds.izhigh = std::max(iza, izb);

    // Heights relative to the eye, positive above it.
    double worldtop = front.ceil - viewZ_;
    const double worldbottom = front.floor - viewZ_;
    double worldhigh = 0, worldlow = 0;
    int midtex = 0, toptex = 0, bottomtex = 0;
    double midmid = 0, topmid = 0, bottommid = 0;
    bool masked = false, markfloor, markceiling;

    if (back == nullptr) {
        midtex = side.middle;
        markfloor = markceiling = true;
        if (midtex) {
            const double vtop =
                seg.flags & LINE_LOWER_UNPEGGED ? front.floor + gfx_.Texture(midtex).height : front.ceil;
            midmid = vtop - viewZ_ + side.yoff;
        }
        // A one-sided wall hides everything behind it; infinite bsil and tsil make both
        // silhouettes cut any sprite, and kClipAll keeps the openings below from being saved.
        ds.silhouette = SIL_TOP | SIL_BOTTOM;
        ds.topclip = ds.bottomclip = kClipAll;
        ds.bsil = HUGE_VAL;
        ds.tsil = -HUGE_VAL;
    } else {
        // A front floor above the back floor hides what is below front.floor; a back floor above
        // the eye gets an infinite bsil, so the cut always applies.
        if (front.floor > back->floor) {
            ds.silhouette = SIL_BOTTOM;
            ds.bsil = front.floor;
        } else if (back->floor > viewZ_) {
            ds.silhouette = SIL_BOTTOM;
            ds.bsil = HUGE_VAL;
        }
        // The same for the ceiling side: a lower front ceiling, or a back ceiling below the eye.
        if (front.ceil < back->ceil) {
            ds.silhouette |= SIL_TOP;
            ds.tsil = front.ceil;
        } else if (back->ceil < viewZ_) {
            ds.silhouette |= SIL_TOP;
            ds.tsil = -HUGE_VAL;
        }
        // With no opening the seg cuts sprites fully, like a solid wall.
        if (back->ceil <= front.floor) {
            ds.bottomclip = kClipAll;
            ds.bsil = HUGE_VAL;
            ds.silhouette |= SIL_BOTTOM;
        }
        if (back->floor >= front.ceil) {
            ds.topclip = kClipAll;
            ds.tsil = -HUGE_VAL;
            ds.silhouette |= SIL_TOP;
        }
        worldhigh = back->ceil - viewZ_;
        worldlow = back->floor - viewZ_;
        // Two skies meet: no upper wall between them.
        if (front.skyceil && back->skyceil)
            worldtop = worldhigh;
        // A plane is marked here only where the two sides differ in height, flat, sky or light.
        markfloor = worldlow != worldbottom || back->floorflat != front.floorflat ||
                    back->skyfloor != front.skyfloor || back->light != front.light;
        markceiling = worldhigh != worldtop || back->ceilflat != front.ceilflat ||
                      back->skyceil != front.skyceil || back->light != front.light;
        if (back->ceil <= front.floor || back->floor >= front.ceil)
            markceiling = markfloor = true;  // a closed door
        // The upper texture shows only where the back ceiling is lower; unpegged its top is at the
        // front ceiling, otherwise its bottom rests on the back ceiling.
        if (worldhigh < worldtop && side.upper) {
            toptex = side.upper;
            topmid = seg.flags & LINE_UPPER_UNPEGGED ? worldtop
                                                     : back->ceil + gfx_.Texture(toptex).height - viewZ_;
            topmid += side.yoff;
        }
        // The lower texture shows only where the back floor is higher; unpegged it is aligned from
        // the front ceiling, otherwise its top is at the back floor.
        if (worldlow > worldbottom && side.lower) {
            bottomtex = side.lower;
            bottommid = (seg.flags & LINE_LOWER_UNPEGGED ? worldtop : worldlow) + side.yoff;
        }
        // Two-sided middle textures are drawn later; maskCols_ gets one slot per column for their
        // texture columns.
        if (side.middle) {
            masked = true;
            ds.maskcol = static_cast<int>(maskCols_.size());
            maskCols_.resize(maskCols_.size() + static_cast<std::size_t>(x2 - x1 + 1));
        }
    }
    // Planes the eye is not on the right side of are never seen.
    if (front.floor >= viewZ_ || floorPlane_ < 0)
        markfloor = false;
    if ((front.ceil <= viewZ_ && !front.skyceil) || ceilPlane_ < 0)
        markceiling = false;
    // CheckPlane returns a fresh plane when columns of x1..x2 are already marked, so the index is
    // stored back.
    if (markceiling)
        ceilPlane_ = CheckPlane(ceilPlane_, x1, x2);
    if (markfloor)
        floorPlane_ = CheckPlane(floorPlane_, x1, x2);

    const int lightnum = std::clamp((front.light >> 4) + seg.axis, 0, kLightLevels - 1);
    const Picture *mid = midtex ? &gfx_.Texture(midtex) : nullptr;
    const Picture *top = toptex ? &gfx_.Texture(toptex) : nullptr;
    const Picture *bot = bottomtex ? &gfx_.Texture(bottomtex) : nullptr;
    const Surface wall{SurfaceKind::None, seg.side, seg.linedef, seg.front, -1};
    Surface what = wall;

    for (int x = x1; x <= x2; x++) {
        // s is the distance from the seg's projected start to this pixel's centre.
        const double s = x + 0.5 - cur_.sx1;
        const double iz = cur_.iz1 + s * cur_.izstep;
        const double z = 1 / iz;
        const double yscale = projY_ * iz;
        // The rows still open in this column lie strictly between cc and fc.
        const int cc = ceilingClip_[x], fc = floorClip_[x];
        // yl..yh are the rows between the front ceiling and floor, limited to the open rows.
        const int yl = std::max(RowAt(centerY_ - worldtop * yscale), cc + 1);
        const int yh = std::min(RowAt(centerY_ - worldbottom * yscale) - 1, fc - 1);

        if (markceiling) {
            // Ceiling rows run from the top of the opening to just above the wall, never past the
            // floor clip.
            const int b = std::min(yl - 1, fc - 1);
            if (cc + 1 <= b) {
                const Plane &p = planes_[ceilPlane_];
                PlaneTop(p)[x] = static_cast<uint16_t>(cc + 1);
                PlaneBottom(p)[x] = static_cast<uint16_t>(b);
                Hit(x, cc + 1, b, {SurfaceKind::Ceiling, -1, -1, seg.front, -1});
            }
        }
        if (markfloor) {
            // Floor rows run from just below the wall to the bottom of the opening, never above
            // the ceiling clip.
            const int t = std::max(yh + 1, cc + 1);
            if (t <= fc - 1) {
                const Plane &p = planes_[floorPlane_];
                PlaneTop(p)[x] = static_cast<uint16_t>(t);
                PlaneBottom(p)[x] = static_cast<uint16_t>(fc - 1);
                Hit(x, t, fc - 1, {SurfaceKind::Floor, -1, -1, seg.front, -1});
            }
        }

        // u/z interpolated, times z, gives a perspective-correct texture column.
        const int texcol = static_cast<int>(std::floor((cur_.uz1 + s * cur_.uzstep) * z));
        const double vstep = 1 / yscale;
        // The colormap is fetched only when some texture is drawn.
        const uint8_t *cmap = midtex || toptex || bottomtex ? WallColormap(lightnum, z) : nullptr;
        if (back == nullptr) {
            if (mid && yl <= yh) {
                // v at row yl is the texture's offset plus yl's distance below the centre row in
                // rows of vstep.
                DrawWallColumn(x, yl, yh, *mid, texcol, midmid + (yl + 0.5 - centerY_) * vstep, vstep, cmap);
                what.kind = SurfaceKind::Middle;
                Hit(x, yl, yh, what);
            }
            // A one-sided wall closes the column to everything behind.
            ceilingClip_[x] = height_;
            floorClip_[x] = -1;
            continue;
        }
        if (top) {
            // m is the last row of the upper wall, down to the back ceiling's screen row; the
            // ceiling clip moves to it.
            const int m = std::min(RowAt(centerY_ - worldhigh * yscale) - 1, fc - 1);
            if (m >= yl) {
                DrawWallColumn(x, yl, m, *top, texcol, topmid + (yl + 0.5 - centerY_) * vstep, vstep, cmap);
                what.kind = SurfaceKind::Upper;
                Hit(x, yl, m, what);
                ceilingClip_[x] = m;
            } else {
                ceilingClip_[x] = yl - 1;
            }
        } else if (markceiling) {
            ceilingClip_[x] = yl - 1;
        }
        if (bot) {
            // The lower wall starts at the back floor's screen row, never above the new ceiling
            // clip.
            const int m = std::max(RowAt(centerY_ - worldlow * yscale), ceilingClip_[x] + 1);
            if (m <= yh) {
                DrawWallColumn(x, m, yh, *bot, texcol, bottommid + (m + 0.5 - centerY_) * vstep, vstep, cmap);
                what.kind = SurfaceKind::Lower;
                Hit(x, m, yh, what);
                floorClip_[x] = m;
            } else {
                floorClip_[x] = yh + 1;
            }
        } else if (markfloor) {
            floorClip_[x] = yh + 1;
        }
        // The texture column is kept for DrawMaskedSegRange.
        if (masked)
            maskCols_[ds.maskcol + x - x1] = texcol;
    }

    // What the seg hides of the sprites behind it.
    if (((ds.silhouette & SIL_TOP) || masked) && ds.topclip == kClipNone) {
        // Saves the clip rows as they stand after this seg, one per column, the one at topclip
        // being for x1.
        ds.topclip = static_cast<int>(openings_.size());
        for (int x = x1; x <= x2; x++)
            openings_.push_back(static_cast<int16_t>(ceilingClip_[x]));
    }
    if (((ds.silhouette & SIL_BOTTOM) || masked) && ds.bottomclip == kClipNone) {
        ds.bottomclip = static_cast<int>(openings_.size());
        for (int x = x1; x <= x2; x++)
            openings_.push_back(static_cast<int16_t>(floorClip_[x]));
    }
    // A masked seg has to cut sprites behind it by its saved clips even without a height step;
    // infinite tsil and bsil make those silhouettes always apply.
    if (masked && !(ds.silhouette & SIL_TOP)) {
        ds.silhouette |= SIL_TOP;
        ds.tsil = -HUGE_VAL;
    }
    if (masked && !(ds.silhouette & SIL_BOTTOM)) {
        ds.silhouette |= SIL_BOTTOM;
        ds.bsil = HUGE_VAL;
    }
    drawSegs_.push_back(ds);
}

// Draws rows y1..y2 of column x from texture column texcol, wrapped, starting at row v1 and
// stepping vstep per pixel, repeating the texture down the column.
void Renderer::DrawWallColumn(int x, int y1, int y2, const Picture &tex, int texcol, double v1, double vstep,
                              const uint8_t *cmap)
{
    const int h = tex.height;
    const uint8_t *src = tex.Column(Mod(texcol, tex.width));
    uint8_t *dst = pixels_ + static_cast<std::ptrdiff_t>(y1) * pitch_ + x;
    int count = y2 - y1 + 1;
    // The test holds for powers of two: 128 & 127 is 0.
    if ((h & (h - 1)) == 0) {
        // A power of two high: rows wrap by mask, in 16.16 fixed point.
        const unsigned mask = static_cast<unsigned>(h - 1);
        // A negative v1 wraps through the casts and the mask still gives the right row: -1.0 makes
        // frac >> 16 equal 0xFFFF, masked to h - 1.
        uint32_t frac = static_cast<uint32_t>(static_cast<int64_t>(std::floor(v1 * 65536)));
        const uint32_t step = static_cast<uint32_t>(static_cast<int64_t>(vstep * 65536));
        while (count-- > 0) {
            *dst = cmap[src[(frac >> 16) & mask]];
            dst += pitch_;
            frac += step;
        }
        return;
    }
    // hf is the texture height in 16.16 and frac is kept in [0, hf): height 72 and v1 -1 start at
    // row 71.
    const int64_t hf = static_cast<int64_t>(h) << 16;
    int64_t frac = static_cast<int64_t>(std::floor(v1 * 65536)) % hf;
    if (frac < 0)
        frac += hf;
    // With the step reduced mod hf, one subtraction per pixel keeps frac in range.
    const int64_t step = static_cast<int64_t>(vstep * 65536) % hf;
    while (count-- > 0) {
        *dst = cmap[src[frac >> 16]];
        dst += pitch_;
        frac += step;
        if (frac >= hf)
            frac -= hf;
    }
}

} // namespace view3d
