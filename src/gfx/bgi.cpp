// The BGI-style raster on the 8-bit framebuffer.
#include "gfx/bgi.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "gfx/font8x8.h"
#include "platform/platform.h"

namespace {

// The only driver number there is: installuserdriver returns it, initgraph puts it in place of
// DETECT, and initgraph refuses any other driver with grInvalidDriver.
constexpr int USER_DRIVER = 10;

// The one drawing state that every function here reads and changes. The viewport is kept in screen
// coordinates, and the clip rectangle is derived from it and from the target by UpdateClip.
struct Raster {
    uint8_t *pixels = nullptr;
    int width = 0, height = 0;
    // With right and bottom at -1 and no pixels, the clip rectangle stays empty, so nothing is
    // plotted before SetTarget gives a target.
    viewporttype view{0, 0, -1, -1, 1};
    // Clip rectangle in screen coordinates (inclusive).
    int cx1 = 0, cy1 = 0, cx2 = -1, cy2 = -1;
    int color = 255, bkcolor = 0;
    int fillpattern = SOLID_FILL, fillcolor = 255;
    int thickness = NORM_WIDTH, writemode = COPY_PUT;
    int charsize = 1;
    // The last initgraph failure, kept until graphresult reads it and sets it back to grOk.
    int result = grOk;
    // Set when initgraph opened the platform screen, so that closegraph, or the next initgraph,
    // closes it again.
    bool ownsScreen = false;
    bool screen = false;  // the pixels are the platform screen's
    // Chooses the mode when initgraph is given DETECT; set by installuserdriver.
    int (*detect)() = nullptr;
};

Raster R;

// The screen pixels in the rectangle (screen coordinates, edges included)
// may have changed: the part inside the clip rectangle is shown at the next
// present.
inline void Changed(int x1, int y1, int x2, int y2)
{
    // Only a target that is the platform screen reports its changes. The rectangle is cut to the
    // clip rectangle because nothing outside it can have been drawn.
    if (!R.screen)
        return;
    x1 = std::max(x1, R.cx1);
    y1 = std::max(y1, R.cy1);
    x2 = std::min(x2, R.cx2);
    y2 = std::min(y2, R.cy2);
    if (x1 <= x2 && y1 <= y2)
        plat::ScreenChanged(x1, y1, x2, y2);
}

// Must run after every change of viewport or target. Example: a clipping viewport from 600 to 700
// on a target 640 wide gives cx1 600 and cx2 639. Without pixels, cx2 and cy2 become -1, so every
// test in Plot, Span and line fails.
void UpdateClip()
{
    if (R.view.clip) {
        R.cx1 = std::max(R.view.left, 0);
        R.cy1 = std::max(R.view.top, 0);
        R.cx2 = std::min(R.view.right, R.width - 1);
        R.cy2 = std::min(R.view.bottom, R.height - 1);
    } else {
        R.cx1 = 0;
        R.cy1 = 0;
        R.cx2 = R.width - 1;
        R.cy2 = R.height - 1;
    }
    if (!R.pixels) {
        R.cx2 = -1;
        R.cy2 = -1;
    }
}

// Back to the defaults: the viewport is the whole target, colour 255 on background 0, solid fill,
// thin lines, copy mode and text size 1.
void ResetState()
{
    R.view = {0, 0, R.width - 1, R.height - 1, 1};
    R.color = 255;
    R.bkcolor = 0;
    R.fillpattern = SOLID_FILL;
    R.fillcolor = 255;
    R.thickness = NORM_WIDTH;
    R.writemode = COPY_PUT;
    R.charsize = 1;
    UpdateClip();
}

// Plots in screen coordinates, clipped.
inline void Plot(int x, int y, uint8_t c, bool xorMode)
{
    // Callers may pass any coordinates, because the clip test comes first. With no target the clip
    // rectangle is empty, so the pixel array is never touched.
    if (x < R.cx1 || x > R.cx2 || y < R.cy1 || y > R.cy2)
        return;
    uint8_t &p = R.pixels[static_cast<std::size_t>(y) * R.width + x];
    p = xorMode ? static_cast<uint8_t>(p ^ c) : c;
}

// Horizontal span in screen coordinates, clipped, copy mode.
void Span(int x1, int x2, int y, uint8_t c)
{
    // Always copies the colour, whatever the write mode.
    if (y < R.cy1 || y > R.cy2)
        return;
    x1 = std::max(x1, R.cx1);
    x2 = std::min(x2, R.cx2);
    if (x1 > x2)
        return;
    std::memset(R.pixels + static_cast<std::size_t>(y) * R.width + x1, c, x2 - x1 + 1);
}

// Fills a rectangle in screen coordinates, clipped.
void Fill(int x1, int y1, int x2, int y2, uint8_t c)
{
    // The corners may come in any order. Only y is clipped here; Span clips x and Changed clips
    // the reported rectangle.
    if (x1 > x2)
        std::swap(x1, x2);
    if (y1 > y2)
        std::swap(y1, y2);
    y1 = std::max(y1, R.cy1);
    y2 = std::min(y2, R.cy2);
    for (int y = y1; y <= y2; y++)
        Span(x1, x2, y, c);
    Changed(x1, y1, x2, y2);
}

// EMPTY_FILL fills in the background colour instead of the fill colour.
uint8_t FillColor()
{
    return static_cast<uint8_t>(R.fillpattern == EMPTY_FILL ? R.bkcolor : R.fillcolor);
}

} // namespace

namespace bgi {

// A null target also makes the size 0. Whether the target is the screen is decided by comparing
// the pointer with the platform's pixels. Every drawing setting is reset.
void SetTarget(uint8_t *pixels, int width, int height)
{
    R.pixels = pixels;
    R.width = pixels ? width : 0;
    R.height = pixels ? height : 0;
    R.screen = pixels && pixels == plat::ScreenPixels();
    ResetState();
}

// The background colour and the text size are not part of the saved state, so RestoreState leaves
// them as they are.
DrawState SaveState()
{
    return {R.view, R.color, R.fillpattern, R.fillcolor, R.thickness, R.writemode};
}

void RestoreState(const DrawState &s)
{
    R.view = s.view;
    R.color = s.color;
    R.fillpattern = s.fillpattern;
    R.fillcolor = s.fillcolor;
    R.thickness = s.thickness;
    R.writemode = s.writemode;
    UpdateClip();
}

} // namespace bgi

// The driver name is ignored; only the detect function is kept.
int installuserdriver(const char *, int (*detect)())
{
    R.detect = detect;
    return USER_DRIVER;
}

void initgraph(int *graphdriver, int *graphmode, const char *)
{
    // Without a detect function, DETECT gives mode 2.
    if (*graphdriver == DETECT) {
        *graphdriver = USER_DRIVER;
        *graphmode = R.detect ? R.detect() : 2;
    }
    // Modes 0 to 4 index these sizes.
    static const int sizes[][2] = {{320, 200}, {640, 400}, {640, 480}, {800, 600}, {1024, 768}};
    if (*graphdriver != USER_DRIVER) {
        R.result = grInvalidDriver;
        return;
    }
    if (*graphmode < 0 || *graphmode > 4) {
        R.result = grInvalidMode;
        return;
    }
    // A screen opened by an earlier initgraph is closed first, and that also drops the target.
    if (R.ownsScreen)
        closegraph();
    if (!plat::ScreenOpen(sizes[*graphmode][0], sizes[*graphmode][1])) {
        R.result = grNotDetected;
        return;
    }
    R.ownsScreen = true;
    // The screen becomes the target with default settings, then is cleared to background 0.
    bgi::SetTarget(plat::ScreenPixels(), plat::ScreenWidth(), plat::ScreenHeight());
    cleardevice();
    R.result = grOk;
}

// Reading the result also clears it, so a second call gives grOk.
int graphresult()
{
    int r = R.result;
    R.result = grOk;
    return r;
}

const char *grapherrormsg(int errorcode)
{
    switch (errorcode) {
    case grOk: return "No error";
    case grNoInitGraph: return "(BGI) graphics not installed";
    case grNotDetected: return "Graphics hardware not detected";
    case grFileNotFound: return "Device driver file not found";
    case grInvalidDriver: return "Invalid device driver file";
    case grNoLoadMem: return "Not enough memory to load driver";
    case grInvalidMode: return "Invalid graphics mode for selected driver";
    default: return "Graphics error";
    }
}

void closegraph()
{
    if (R.ownsScreen) {
        plat::ScreenClose();
        R.ownsScreen = false;
    }
    bgi::SetTarget(nullptr, 0, 0);
}

// Both are -1 while there is no target.
int getmaxx() { return R.width - 1; }
int getmaxy() { return R.height - 1; }

// The whole target is cleared, whatever the viewport.
void cleardevice()
{
    if (!R.pixels)
        return;
    std::memset(R.pixels, R.bkcolor, static_cast<std::size_t>(R.width) * R.height);
    if (R.screen)
        plat::ScreenChanged(0, 0, R.width - 1, R.height - 1);
}

// Cut to the target, whether or not the viewport clips.
void clearviewport()
{
    if (!R.pixels)
        return;
    // Cleared to the background colour within the viewport (and the screen).
    int x1 = std::max(R.view.left, 0), y1 = std::max(R.view.top, 0);
    int x2 = std::min(R.view.right, R.width - 1), y2 = std::min(R.view.bottom, R.height - 1);
    for (int y = y1; y <= y2; y++)
        if (x1 <= x2)
            std::memset(R.pixels + static_cast<std::size_t>(y) * R.width + x1, R.bkcolor, x2 - x1 + 1);
    if (R.screen && x1 <= x2 && y1 <= y2)
        plat::ScreenChanged(x1, y1, x2, y2);
}

// The coordinates are screen coordinates; drawing calls add left and top to their own.
void setviewport(int left, int top, int right, int bottom, int clip)
{
    R.view = {left, top, right, bottom, clip};
    UpdateClip();
}

void getviewsettings(viewporttype *vp) { *vp = R.view; }

// Colours keep their low 8 bits: 0x1FF becomes 255.
void setcolor(int color) { R.color = color & 0xFF; }
int getcolor() { return R.color; }
void setbkcolor(int color) { R.bkcolor = color & 0xFF; }
int getbkcolor() { return R.bkcolor; }

// Only the thickness is used: any value but THICK_WIDTH draws thin lines.
void setlinestyle(int, unsigned, int thickness)
{
    R.thickness = thickness == THICK_WIDTH ? THICK_WIDTH : NORM_WIDTH;
}

// Only line honours XOR_PUT; every other mode is treated as copy.
void setwritemode(int mode) { R.writemode = mode == XOR_PUT ? XOR_PUT : COPY_PUT; }

void setfillstyle(int pattern, int color)
{
    R.fillpattern = pattern;
    R.fillcolor = color & 0xFF;
}

// The line is walked along its major axis; the minor coordinate of step i is
// the exact rounded value b0 + i * dminor / dmajor, so the part of a long line
// that lies inside the clip rectangle is computed without walking the rest.
void line(int x1, int y1, int x2, int y2)
{
    if (!R.pixels)
        return;
    const bool xorMode = R.writemode == XOR_PUT;
    const uint8_t c = static_cast<uint8_t>(R.color);
    const bool thick = R.thickness == THICK_WIDTH;
    // 64-bit sums keep the viewport offset and the differences from overflowing.
    const int64_t ax = int64_t(x1) + R.view.left, ay = int64_t(y1) + R.view.top;
    const int64_t bx = int64_t(x2) + R.view.left, by = int64_t(y2) + R.view.top;
    const int64_t dx = bx - ax, dy = by - ay;
    const bool xMajor = std::llabs(dx) >= std::llabs(dy);
    // Major axis a, minor axis b.
    const int64_t a0 = xMajor ? ax : ay, b0 = xMajor ? ay : ax;
    const int64_t da = xMajor ? dx : dy, db = xMajor ? dy : dx;
    const int64_t n = std::llabs(da);
    const int sa = da < 0 ? -1 : 1;
    const int64_t amin = xMajor ? R.cx1 : R.cy1, amax = xMajor ? R.cx2 : R.cy2;
    const int64_t bmin = xMajor ? R.cy1 : R.cx1, bmax = xMajor ? R.cy2 : R.cx2;
    const int64_t pad = thick ? 1 : 0;
    // Steps whose major coordinate lies in the clip range.
    int64_t lo, hi;
    // Only the steps whose major coordinate falls in the clip range are walked. Example: a0 -100,
    // sa 1, clip 0 to 639, n 1000 gives lo 100 and hi 739.
    if (sa > 0) {
        lo = amin - a0;
        hi = amax - a0;
    } else {
        lo = a0 - amax;
        hi = a0 - amin;
    }
    lo = std::max<int64_t>(lo, 0);
    hi = std::min<int64_t>(hi, n);
    if (lo > hi)
        return;
    const int64_t absdb = std::llabs(db);
    const int sb = db < 0 ? -1 : 1;
    // The minor offset of step i, rounded to nearest. Example: absdb 3, n 10, i 5 gives (30 + 10)
    // / 20 = 2. With n 0 the line is a single point.
    auto offset = [&](int64_t i) { return n ? (2 * i * absdb + n) / (2 * n) : 0; };
    {
        // The steps drawn lie between the first and the last; the thick
        // line's extra pixels beside them.
        const int64_t a1 = a0 + sa * lo, a2 = a0 + sa * hi;
        // The offset grows with i, so the two end steps bound the minor range of every step drawn.
        // When that range misses the clip rectangle entirely, nothing is drawn or reported.
        const int64_t b1 = b0 + sb * offset(lo), b2 = b0 + sb * offset(hi);
        const int64_t amn = std::min(a1, a2), amx = std::max(a1, a2);
        const int64_t bmn = std::max(std::min(b1, b2) - pad, bmin), bmx = std::min(std::max(b1, b2) + pad, bmax);
        if (bmn > bmx)
            return;
        if (xMajor)
            Changed(int(amn), int(bmn), int(amx), int(bmx));
        else
            Changed(int(bmn), int(amn), int(bmx), int(amx));
    }
    for (int64_t i = lo; i <= hi; i++) {
        int64_t off = offset(i);
        int64_t b = b0 + sb * off;
        // A step may still lie one pixel outside the clip range and put a thick line's neighbour
        // pixel inside it.
        if (b < bmin - pad || b > bmax + pad)
            continue;
        int64_t a = a0 + sa * i;
        // A thick line adds one pixel on each side along the minor axis.
        for (int64_t k = -pad; k <= pad; k++) {
            int64_t bb = b + k;
            if (bb < bmin || bb > bmax)
                continue;
            if (xMajor)
                Plot(int(a), int(bb), c, xorMode);
            else
                Plot(int(bb), int(a), c, xorMode);
        }
    }
}

// Fills in the fill colour with no outline; the coordinates are relative to the viewport.
void bar(int left, int top, int right, int bottom)
{
    if (!R.pixels)
        return;
    Fill(left + R.view.left, top + R.view.top, right + R.view.left, bottom + R.view.top, FillColor());
}

// Midpoint circle, walked twice: first every outline point's row is filled
// out to it in the fill colour, then the outline is drawn over the rows.
void pieslice(int x, int y, int, int, int radius)
{
    // The angles are ignored, so the slice is always the whole circle. A negative radius draws
    // nothing; radius 0 draws one pixel.
    if (!R.pixels || radius < 0)
        return;
    const int cx = x + R.view.left, cy = y + R.view.top;
    const uint8_t oc = static_cast<uint8_t>(R.color), fc = FillColor();
    Changed(cx - radius, cy - radius, cx + radius, cy + radius);
    for (int pass = 0; pass < 2; pass++) {
        // Trace for radius 2: (2,0) with err -1, then py 1 and err 2; (2,1), then py 2, px 1 and
        // err 5, and the loop ends.
        int px = radius, py = 0, err = 1 - radius;
        while (px >= py) {
            if (pass == 0) {
                Span(cx - px, cx + px, cy + py, fc);
                Span(cx - px, cx + px, cy - py, fc);
                Span(cx - py, cx + py, cy + px, fc);
                Span(cx - py, cx + py, cy - px, fc);
            } else {
                // The outline is plotted in copy mode over the filled rows, in the current colour.
                const int pts[8][2] = {{px, py}, {-px, py}, {px, -py}, {-px, -py},
                                       {py, px}, {-py, px}, {py, -px}, {-py, -px}};
                for (auto &pt : pts)
                    Plot(cx + pt[0], cy + pt[1], oc, false);
            }
            py++;
            if (err < 0) {
                err += 2 * py + 1;
            } else {
                px--;
                err += 2 * (py - px) + 1;
            }
        }
    }
}

// Ignores the write mode; the colour keeps its low 8 bits.
void putpixel(int x, int y, int color)
{
    if (!R.pixels)
        return;
    x += R.view.left;
    y += R.view.top;
    Plot(x, y, static_cast<uint8_t>(color), false);
    Changed(x, y, x, y);
}

// Tests the target's edges, not the clip rectangle; outside the target it reads 0.
int getpixel(int x, int y)
{
    x += R.view.left;
    y += R.view.top;
    if (!R.pixels || x < 0 || y < 0 || x >= R.width || y >= R.height)
        return 0;
    return R.pixels[static_cast<std::size_t>(y) * R.width + x];
}

// A size below 1 becomes 1; the font and direction are ignored.
void settextstyle(int, int, int charsize) { R.charsize = charsize >= 1 ? charsize : 1; }

// Each glyph is 8 by 8 scaled by s, with its top left at x, y. Glyphs wholly right of the clip
// rectangle end the loop, those wholly left are skipped, and Plot cuts the rest.
void outtextxy(int x, int y, const char *textstring)
{
    if (!R.pixels)
        return;
    const uint8_t c = static_cast<uint8_t>(R.color);
    const int s = R.charsize;
    int px = x + R.view.left;
    const int py = y + R.view.top;
    Changed(px, py, px + static_cast<int>(std::strlen(textstring)) * 8 * s - 1, py + 8 * s - 1);
    for (const unsigned char *t = reinterpret_cast<const unsigned char *>(textstring); *t; t++, px += 8 * s) {
        if (px > R.cx2)
            break;
        if (px + 8 * s <= R.cx1)
            continue;
        const uint8_t *g = Font8x8[*t];
        for (int row = 0; row < 8; row++)
            for (int col = 0; col < 8; col++)
                if (g[row] & (0x80 >> col))
                    for (int sy = 0; sy < s; sy++)
                        for (int sx = 0; sx < s; sx++)
                            Plot(px + col * s + sx, py + row * s + sy, c, false);
    }
}

// Example: "E1M1" at size 2 is 4 * 8 * 2 = 64 pixels.
int textwidth(const char *textstring)
{
    return static_cast<int>(std::strlen(textstring)) * 8 * R.charsize;
}

int textheight(const char *) { return 8 * R.charsize; }

// A 4-byte header plus one byte per pixel; a 10 by 10 area takes 104 bytes.
unsigned imagesize(int left, int top, int right, int bottom)
{
    unsigned w = static_cast<unsigned>(std::abs(right - left)) + 1;
    unsigned h = static_cast<unsigned>(std::abs(bottom - top)) + 1;
    return 4 + w * h;
}

// The header holds width - 1 and height - 1 as little-endian 16-bit values. Pixels are read
// relative to the viewport, and those off the target read as 0.
void getimage(int left, int top, int right, int bottom, void *bitmap)
{
    if (left > right)
        std::swap(left, right);
    if (top > bottom)
        std::swap(top, bottom);
    const int w = right - left + 1, h = bottom - top + 1;
    uint8_t *out = static_cast<uint8_t *>(bitmap);
    out[0] = static_cast<uint8_t>((w - 1) & 0xFF);
    out[1] = static_cast<uint8_t>((w - 1) >> 8);
    out[2] = static_cast<uint8_t>((h - 1) & 0xFF);
    out[3] = static_cast<uint8_t>((h - 1) >> 8);
    out += 4;
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++)
            *out++ = static_cast<uint8_t>(getpixel(left + x, top + y));
}

// Rows and columns outside the clip rectangle are skipped. NOT_PUT writes the image inverted
// without reading the pixel; an unknown op copies.
void putimage(int left, int top, const void *bitmap, int op)
{
    if (!R.pixels)
        return;
    const uint8_t *in = static_cast<const uint8_t *>(bitmap);
    const int w = (in[0] | in[1] << 8) + 1, h = (in[2] | in[3] << 8) + 1;
    in += 4;
    const int x0 = left + R.view.left, y0 = top + R.view.top;
    Changed(x0, y0, x0 + w - 1, y0 + h - 1);
    for (int y = 0; y < h; y++) {
        const int sy = y0 + y;
        if (sy < R.cy1 || sy > R.cy2)
            continue;
        for (int x = 0; x < w; x++) {
            const int sx = x0 + x;
            if (sx < R.cx1 || sx > R.cx2)
                continue;
            uint8_t &p = R.pixels[static_cast<std::size_t>(sy) * R.width + sx];
            const uint8_t v = in[y * w + x];
            switch (op) {
            case XOR_PUT: p ^= v; break;
            case OR_PUT: p |= v; break;
            case AND_PUT: p &= v; break;
            case NOT_PUT: p = static_cast<uint8_t>(~v); break;
            default: p = v; break;
            }
        }
    }
}
