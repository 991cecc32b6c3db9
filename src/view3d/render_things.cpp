// Things and see-through middle textures.  After the walls and planes,
// sprites are drawn from the farthest to the nearest, each cut by the walls
// in front of it; the middle textures of two-sided lines behind a sprite are
// drawn just before it, the rest at the end.
#include <algorithm>
#include <cmath>

#include "view3d/render.h"

namespace view3d {

namespace {

constexpr double kPi = 3.14159265358979323846;
// Nearer than this a sprite is not drawn.
constexpr double kMinSpriteZ = 4;

// Remainder in 0..n-1 even for a negative a, for a positive n: Mod(-3, 64) is 61.
int Mod(int a, int n)
{
    const int m = a % n;
    return m < 0 ? m + n : m;
}

} // namespace

// Turns each Thing listed for the sector into a VisSprite in view space and appends it to
// sprites_; RenderSubsector calls it once per sector per frame.
void Renderer::AddSprites(int sector)
{
    const ViewLevel &L = *level_;
    const ViewLevel::Sec &sec = L.sectors[sector];
    for (int i : L.sectorThings[sector]) {
        const ViewLevel::Thng &t = L.things[i];
        const double trx = t.x - camX_, try_ = t.y - camY_;
        // tz is the depth along the view direction; Things behind the eye get a negative tz and
        // are dropped by the next test, before any division by tz.
        const double tz = trx * cosA_ + try_ * sinA_;
        if (tz < kMinSpriteZ)
            continue;
        const double tx = trx * sinA_ - try_ * cosA_;  // to the right
        // A quick cull of Things more than four times as far to the side as ahead, about 76
        // degrees off the axis; the exact columns are clipped below.
        if (std::fabs(tx) > 4 * tz)
            continue;
        // Which of its eight sides the Thing shows: 1 when it faces the eye.
        const double toThing = std::atan2(try_, trx) * 180 / kPi;
        // Worked case: a Thing facing the eye has t.angle equal to toThing + 180, so a is 22.5 and
        // a / 45 gives 0, hence rotation 1.
        double a = std::fmod(toThing - t.angle + 202.5, 360);
        if (a < 0)
            a += 360;
        // frontsOnly forces rotation 1; otherwise a in [0, 360) gives 1..8, and the min keeps a
        // value rounded up to 360 at 8.
        const int rot = L.frontsOnly ? 1 : std::min(static_cast<int>(a / 45), 7) + 1;
        SpriteView sv = gfx_.Sprite(t.look.sprite, t.look.frame, rot);
        // A sprite with no picture for this frame and rotation is skipped.
        if (sv.picture == nullptr)
            continue;
        const Picture &pic = *sv.picture;
        // xscale is screen pixels per map unit at this depth; leftoffset is the map distance from
        // the picture's left edge to the Thing's position.
        const double xscale = projX_ / tz;
        const double sxl = centerX_ + (tx - pic.leftoffset) * xscale;
        const double sxr = sxl + pic.width * xscale;
        VisSprite v;
        // Columns from the left edge to the one before the right edge, clipped to xlo_..xhi_; a
        // sprite wholly outside gives x1 > x2 and is skipped.
        v.x1 = std::max(RowAt(sxl), xlo_);
        v.x2 = std::min(RowAt(sxr) - 1, xhi_);
        if (v.x1 > v.x2)
            continue;
        // iz is 1/depth; it is the sort key and is compared with the drawsegs' 1/z in DrawSprite.
        v.iz = 1 / tz;
        v.sxl = sxl;
        v.gx = t.x;
        v.gy = t.y;
        // A hanging Thing's base sits its height below the ceiling, any other stands on the floor;
        // gzt, the picture top, is topoffset above that.
        v.gz = t.look.hangs ? sec.ceil - t.look.height : sec.floor;
        v.gzt = v.gz + pic.topoffset;
        v.pic = &pic;
        v.flip = sv.flip;
        v.thing = t.index;
        // Bright Things use colormap 0; the others index the wall light table by 2560/tz, so at tz
        // 128 the index is 20, capped at kWallLightSteps - 1.
        if (t.look.bright) {
            v.cmap = gfx_.Colormap(0);
        } else {
            const int lightnum = std::clamp(sec.light >> 4, 0, kLightLevels - 1);
            const double scale = 2560 / tz;
            const int j = scale >= kWallLightSteps - 1 ? kWallLightSteps - 1 : static_cast<int>(scale);
            v.cmap = gfx_.Colormap(wallLevel_[lightnum][j]);
        }
        sprites_.push_back(v);
    }
}

void Renderer::DrawMasked()
{
    // Ascending iz means farthest first; stable_sort keeps Things at equal depth in the order they
    // were added.
    std::stable_sort(sprites_.begin(), sprites_.end(),
                     [](const VisSprite &a, const VisSprite &b) { return a.iz < b.iz; });
    // The clip arrays are indexed by screen column; DrawSprite resets them over each sprite's
    // columns.
    clipTop_.resize(static_cast<std::size_t>(width_));
    clipBottom_.resize(static_cast<std::size_t>(width_));
    for (const VisSprite &s : sprites_)
        DrawSprite(s);
    // The middle textures no sprite has drawn yet, far ones first.
    for (auto ds = drawSegs_.rbegin(); ds != drawSegs_.rend(); ++ds)
        if (ds->maskcol >= 0)
            DrawMaskedSegRange(*ds, ds->x1, ds->x2);
}

// Builds the sprite's clip window column by column from the drawsegs, then draws each column
// through it; clipTop_ -1 and clipBottom_ height_ leave a column unclipped.
void Renderer::DrawSprite(const VisSprite &spr)
{
    for (int x = spr.x1; x <= spr.x2; x++) {
        clipTop_[x] = -1;
        clipBottom_[x] = height_;
    }
    // Segs from the farthest: those behind the sprite only get their middle
    // texture drawn here; those in front cut it.
    for (auto it = drawSegs_.rbegin(); it != drawSegs_.rend(); ++it) {
        DrawSeg &ds = *it;
        // Skips segs outside the sprite's columns and segs that neither hide anything nor hold a
        // middle texture.
        if (ds.x1 > spr.x2 || ds.x2 < spr.x1 || (ds.silhouette == 0 && ds.maskcol < 0))
            continue;
        const int r1 = std::max(ds.x1, spr.x1), r2 = std::min(ds.x2, spr.x2);
        const ViewLevel::Seg &seg = *ds.seg;
        // The same cross product AddSeg tests the eye with, so frontside means the sprite stands
        // on the side of the seg that the eye sees.
        const bool frontside =
            (seg.x2 - seg.x1) * (spr.gy - seg.y1) - (seg.y2 - seg.y1) * (spr.gx - seg.x1) < 0;
        // The seg is behind the sprite when even its nearest point is farther, or when part is
        // farther and the sprite is on the eye's side; then it cannot cut the sprite, and its
        // middle texture is drawn now so the sprite covers it.
        if (ds.izhigh < spr.iz || (ds.izlow < spr.iz && frontside)) {
            if (ds.maskcol >= 0)
                DrawMaskedSegRange(ds, r1, r2);
            continue;
        }
        uint8_t sil = ds.silhouette;
        // A bottom silhouette cuts only sprites whose base is below bsil, a top one only those
        // whose top is above tsil: a Thing at height 32 behind a step with bsil 24 keeps its feet.
        if (spr.gz >= ds.bsil)
            sil &= static_cast<uint8_t>(~SIL_BOTTOM);
        if (spr.gzt <= ds.tsil)
            sil &= static_cast<uint8_t>(~SIL_TOP);
        // Keeps the tightest clip over all segs in front: the smallest bottom row and the largest
        // top row.
        if (sil & SIL_BOTTOM)
            for (int x = r1; x <= r2; x++)
                clipBottom_[x] = std::min(clipBottom_[x], ClipBottomAt(ds, x));
        if (sil & SIL_TOP)
            for (int x = r1; x <= r2; x++)
                clipTop_[x] = std::max(clipTop_[x], ClipTopAt(ds, x));
    }

    const Picture &pic = *spr.pic;
    // tz recovers the depth, yscale is pixels per map unit vertically, and ytop is the screen y of
    // the picture's top.
    const double tz = 1 / spr.iz;
    const double yscale = projY_ * spr.iz;
    const double ytop = centerY_ - (spr.gzt - viewZ_) * yscale;
    const Surface what{SurfaceKind::Thing, -1, -1, -1, spr.thing};
    for (int x = spr.x1; x <= spr.x2; x++) {
        // Picture column under the pixel centre: its pixel offset from sxl times map units per
        // pixel, then clamped to the picture's columns.
        int col = static_cast<int>(std::floor((x + 0.5 - spr.sxl) * tz / projX_));
        col = std::clamp(col, 0, pic.width - 1);
        if (spr.flip)
            col = pic.width - 1 - col;
        DrawMaskedColumn(x, pic, col, ytop, yscale, clipTop_[x], clipBottom_[x], spr.cmap, what);
    }
}

// Draws a two-sided seg's middle texture over x1..x2 from the texture columns StoreWallRange
// saved; each drawn column becomes kMaskDone, so a range already drawn before a sprite is not
// drawn again at the end.
void Renderer::DrawMaskedSegRange(DrawSeg &ds, int x1, int x2)
{
    const ViewLevel &L = *level_;
    const ViewLevel::Seg &seg = *ds.seg;
    const ViewLevel::Side &side = L.sides[seg.side];
    const ViewLevel::Sec &front = L.sectors[seg.front];
    const ViewLevel::Sec &back = L.sectors[seg.back];
    const Picture &tex = gfx_.Texture(side.middle);
    // The texture hangs from the lower ceiling, or stands on the higher
    // floor when lower unpegged; it is not repeated up or down.
    const double top = seg.flags & LINE_LOWER_UNPEGGED ? std::max(front.floor, back.floor) + tex.height
                                                       : std::min(front.ceil, back.ceil);
    // texmid is the texture top's height above the eye, moved by yoff; centerY_ - texmid * yscale
    // is its screen row.
    const double texmid = top - viewZ_ + side.yoff;
    // seg.axis shifts the sector's light level before the clamp.
    const int lightnum = std::clamp((front.light >> 4) + seg.axis, 0, kLightLevels - 1);
    const Surface what{SurfaceKind::Middle, seg.side, seg.linedef, seg.front, -1};
    for (int x = x1; x <= x2; x++) {
        // maskCols_ holds one entry per seg column, the entry at ds.maskcol being for column
        // ds.x1.
        int32_t &col = maskCols_[ds.maskcol + x - ds.x1];
        if (col == kMaskDone)
            continue;
        const double iz = ds.IzAt(x);
        const double yscale = projY_ * iz;
        DrawMaskedColumn(x, tex, Mod(col, tex.width), centerY_ - texmid * yscale, yscale, ClipTopAt(ds, x),
                         ClipBottomAt(ds, x), WallColormap(lightnum, 1 / iz), what);
        col = kMaskDone;
    }
}

// Draws only the opaque runs of a picture column, as start row and length pairs between
// runStart[col] and runStart[col + 1], so the gaps stay see-through; rows are kept strictly
// between cliptop and clipbottom.
void Renderer::DrawMaskedColumn(int x, const Picture &pic, int col, double ytop, double yscale, int cliptop,
                                int clipbottom, const uint8_t *cmap, const Surface &what)
{
    const uint8_t *src = pic.Column(col);
    const double vstep = 1 / yscale;
    for (uint32_t k = pic.runStart[col]; k < pic.runStart[col + 1]; k += 2) {
        const int r0 = pic.runs[k], n = pic.runs[k + 1];
        const int y1 = std::max(RowAt(ytop + r0 * yscale), cliptop + 1);
        const int y2 = std::min(RowAt(ytop + (r0 + n) * yscale) - 1, clipbottom - 1);
        if (y1 > y2)
            continue;
        uint8_t *dst = pixels_ + static_cast<std::ptrdiff_t>(y1) * pitch_ + x;
        // v is the picture row at the centre of pixel y1; the clamp keeps rounding from reading a
        // row outside this run.
        double v = (y1 + 0.5 - ytop) * vstep;
        for (int y = y1; y <= y2; y++, dst += pitch_, v += vstep) {
            const int r = std::clamp(static_cast<int>(v), r0, r0 + n - 1);
            *dst = cmap[src[r]];
        }
        // Hit is told which surface now covers rows y1..y2 of this column.
        Hit(x, y1, y2, what);
    }
}

} // namespace view3d
