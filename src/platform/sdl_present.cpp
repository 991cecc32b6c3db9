// The presenters of the sdl backend: the window's surface, or an SDL
// renderer with a streaming texture.
#include "platform/sdl_present.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <ctime>

namespace plat::detail {

namespace {

// ceil(v * out / in): the first output pixel whose source is v or beyond.
int FirstOut(int v, int out, int in) { return static_cast<int>((static_cast<long>(v) * out + in - 1) / in); }

// Writes one pixel of BPP bytes from a value already in the target's format: 4 and 2 bytes are
// copied in the machine's byte order through memcpy, which needs no alignment of p, and 3 bytes
// are stored low byte first.
template <int BPP>
inline void Put(uint8_t *p, uint32_t v)
{
    if constexpr (BPP == 4) {
        std::memcpy(p, &v, 4);
    } else if constexpr (BPP == 2) {
        const uint16_t w = static_cast<uint16_t>(v);
        std::memcpy(p, &w, 2);
    } else {
        p[0] = static_cast<uint8_t>(v);
        p[1] = static_cast<uint8_t>(v >> 8);
        p[2] = static_cast<uint8_t>(v >> 16);
    }
}

// One output row: the output columns x1..x2 (relative to the place) of the
// source row src.
template <int BPP>
void Row(const uint8_t *src, const int *cols, bool identity, int x1, int x2, uint8_t *out, const uint32_t lut[256])
{
    // With identity the output column is also the source column, so the cols lookup is skipped;
    // otherwise cols maps each output column to its source column. out already points at column
    // x1's pixel.
    if (identity) {
        for (int x = x1; x <= x2; x++, out += BPP)
            Put<BPP>(out, lut[src[x]]);
    } else {
        for (int x = x1; x <= x2; x++, out += BPP)
            Put<BPP>(out, lut[src[cols[x]]]);
    }
}

using Clock = std::chrono::steady_clock;

// CPU seconds used so far by all threads of the process, so work SDL does on its own threads is
// counted too.
double ProcessCpu()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// SDL's index of the render driver with exactly this name, or -1 if there is none; a driver whose
// info cannot be read is skipped.
int RendererIndex(const std::string &name)
{
    const int n = SDL_GetNumRenderDrivers();
    for (int i = 0; i < n; i++) {
        SDL_RendererInfo info;
        if (SDL_GetRenderDriverInfo(i, &info) == 0 && name == info.name)
            return i;
    }
    return -1;
}

// The window's own surface: the changed rectangles are written into it and
// sent to the display alone.
class SurfacePresenter final : public Presenter {
public:
    explicit SurfacePresenter(SDL_Window *window) : window_(window) {}

    const char *Name() const override { return "surface"; }

    // The surface's size in pixels, which may exceed the window's size in points; the window size
    // is used only when no surface can be had.
    void OutputSize(int *w, int *h) override
    {
        if (SDL_Surface *s = SDL_GetWindowSurface(window_)) {
            *w = s->w;
            *h = s->h;
        } else {
            SDL_GetWindowSize(window_, w, h);
        }
    }

    // Fetched anew each call because SDL may replace the window surface after a resize; a changed
    // pointer, size or format is caught below.
    void Show(const uint8_t *pixels, int fbw, int fbh, const uint32_t rgb[256], bool recolour, const Area *areas,
              int n, bool full) override
    {
        SDL_Surface *s = SDL_GetWindowSurface(window_);
        if (!s)
            return;
        const int bpp = s->format->BytesPerPixel;
        // Put and Row handle only 2, 3 and 4 bytes per pixel.
        if (bpp < 2 || bpp > 4)
            return;
        // A new surface (the window was resized) is painted whole.
        if (s != surface_ || s->w != w_ || s->h != h_ || s->format->format != format_) {
            surface_ = s;
            w_ = s->w;
            h_ = s->h;
            format_ = s->format->format;
            recolour = true;
            full = true;
        }
        // lut_ turns a palette index straight into this surface's pixel value, so it is rebuilt
        // only on a new palette or a new surface.
        if (recolour)
            for (int i = 0; i < 256; i++)
                lut_[i] = SDL_MapRGB(s->format, static_cast<uint8_t>(rgb[i] >> 16), static_cast<uint8_t>(rgb[i] >> 8),
                                     static_cast<uint8_t>(rgb[i]));
        // Cheap when nothing changed: Scaler::Fit returns early if the fit and framebuffer size
        // are the same as last time.
        scaler_.Fit(s->w, s->h, fbw, fbh);
        // Clears the bars around the scaled picture, which Blit never writes.
        if (full)
            SDL_FillRect(s, nullptr, SDL_MapRGB(s->format, 0, 0, 0));
        if (SDL_MUSTLOCK(s) && SDL_LockSurface(s) != 0)
            return;
        uint8_t *out = static_cast<uint8_t *>(s->pixels);
        SDL_Rect rects[Shared::MAX_CHANGED];
        int m = 0;
        if (full || recolour) {
            // A new palette changes the colour of every pixel.
            rects[m++] = scaler_.Blit(pixels, Area{0, 0, fbw - 1, fbh - 1}, out, s->pitch, 0, 0, bpp, lut_);
        } else {
            // Areas that map to no output pixel are left out, and at most MAX_CHANGED rectangles
            // are sent.
            for (int i = 0; i < n && m < Shared::MAX_CHANGED; i++) {
                const SDL_Rect r = scaler_.Blit(pixels, areas[i], out, s->pitch, 0, 0, bpp, lut_);
                if (r.w > 0 && r.h > 0)
                    rects[m++] = r;
            }
        }
        if (SDL_MUSTLOCK(s))
            SDL_UnlockSurface(s);
        // A full paint also touched the bars, so the whole window is sent, not just the picture.
        if (full)
            SDL_UpdateWindowSurface(window_);
        else if (m > 0 && rects[0].w > 0)
            SDL_UpdateWindowSurfaceRects(window_, rects, m);
    }

private:
    SDL_Window *window_;
    SDL_Surface *surface_ = nullptr;
    int w_ = 0, h_ = 0;
    uint32_t format_ = 0;
    uint32_t lut_[256] = {};
    Scaler scaler_;
};

// An SDL renderer: the changed rectangles go into a texture of the
// framebuffer's size, which is drawn scaled over the window.
class RendererPresenter final : public Presenter {
public:
    // Takes ownership of both handles; the destructor frees the texture before the renderer that
    // made it.
    RendererPresenter(SDL_Renderer *renderer, SDL_Texture *texture, const char *name)
        : renderer_(renderer), texture_(texture), name_(name)
    {
    }
    ~RendererPresenter() override
    {
        SDL_DestroyTexture(texture_);
        SDL_DestroyRenderer(renderer_);
    }

    const char *Name() const override { return name_.c_str(); }

    void OutputSize(int *w, int *h) override { SDL_GetRendererOutputSize(renderer_, w, h); }

    void Show(const uint8_t *pixels, int fbw, int fbh, const uint32_t rgb[256], bool recolour, const Area *areas,
              int n, bool full) override
    {
        // The texture is ARGB8888, so each colour gets an opaque alpha byte.
        uint32_t lut[256];
        for (int i = 0; i < 256; i++)
            lut[i] = 0xFF000000u | rgb[i];
        // The texture keeps what it was given: a new palette recolours all.
        const Area all{0, 0, fbw - 1, fbh - 1};
        if (recolour || full) {
            areas = &all;
            n = 1;
        }
        // A one-to-one scaler: fitting fbw×fbh into itself gives scale 1 at (0,0). Blit gets ox,oy
        // = a.x1,a.y1 because the locked memory starts at the area's corner; for an area at
        // (10,5), output row 5 column 10 lands at out.
        same_.Fit(fbw, fbh, fbw, fbh);
        for (int i = 0; i < n; i++) {
            const Area &a = areas[i];
            SDL_Rect r{a.x1, a.y1, a.x2 - a.x1 + 1, a.y2 - a.y1 + 1};
            void *out;
            int pitch;
            // An area whose texture lock fails keeps its old texture contents.
            if (SDL_LockTexture(texture_, &r, &out, &pitch) != 0)
                continue;
            same_.Blit(pixels, a, static_cast<uint8_t *>(out), pitch, a.x1, a.y1, 4, lut);
            SDL_UnlockTexture(texture_);
        }
        int w, h;
        SDL_GetRendererOutputSize(renderer_, &w, &h);
        const Rect fit = FitRect(w, h, fbw, fbh);
        const SDL_Rect d{fit.x, fit.y, fit.w, fit.h};
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        // The whole window is cleared and the texture drawn again every call, since SDL treats the
        // back buffer as undefined after a present.
        SDL_RenderClear(renderer_);
        SDL_RenderCopy(renderer_, texture_, nullptr, &d);
        SDL_RenderPresent(renderer_);
    }

private:
    SDL_Renderer *renderer_;
    SDL_Texture *texture_;
    std::string name_;
    Scaler same_;
};

} // namespace

// Precomputes the source column and row of every output pixel of the fit as floor(x·fbw/fit.w).
// For example, 320 columns shown 960 wide give cols 0,0,0,1,1,1,…; a non-integer fit from FitRect
// spreads the repeats unevenly.
void Scaler::Fit(int outw, int outh, int fbw, int fbh)
{
    const Rect fit = FitRect(outw, outh, fbw, fbh);
    if (fit.x == fit_.x && fit.y == fit_.y && fit.w == fit_.w && fit.h == fit_.h && fbw == fbw_ && fbh == fbh_)
        return;
    fit_ = fit;
    fbw_ = fbw;
    fbh_ = fbh;
    cols_.resize(static_cast<std::size_t>(std::max(fit.w, 0)));
    rows_.resize(static_cast<std::size_t>(std::max(fit.h, 0)));
    for (int x = 0; x < fit.w; x++)
        cols_[x] = static_cast<int>(static_cast<long>(x) * fbw / fit.w);
    for (int y = 0; y < fit.h; y++)
        rows_[y] = static_cast<int>(static_cast<long>(y) * fbh / fit.h);
}

// Writes the scaled pixels of area a into out, whose first byte is output point (ox,oy), and
// returns the output rectangle written, or an empty one. Fit must have been called first.
SDL_Rect Scaler::Blit(const uint8_t *pixels, const Area &a, uint8_t *out, int pitch, int ox, int oy, int bpp,
                      const uint32_t lut[256]) const
{
    SDL_Rect none{0, 0, 0, 0};
    if (fit_.w <= 0 || fit_.h <= 0 || fbw_ <= 0 || fbh_ <= 0)
        return none;
    const int sx1 = std::max(a.x1, 0), sy1 = std::max(a.y1, 0);
    const int sx2 = std::min(a.x2, fbw_ - 1), sy2 = std::min(a.y2, fbh_ - 1);
    if (sx1 > sx2 || sy1 > sy2)
        return none;
    // The output pixels whose source lies in the area.
    const int x1 = FirstOut(sx1, fit_.w, fbw_), x2 = FirstOut(sx2 + 1, fit_.w, fbw_) - 1;
    const int y1 = FirstOut(sy1, fit_.h, fbh_), y2 = FirstOut(sy2 + 1, fit_.h, fbh_) - 1;
    if (x1 > x2 || y1 > y2)
        return none;
    // Equal widths mean cols_[x] == x.
    const bool identity = fit_.w == fbw_;
    const std::size_t bytes = static_cast<std::size_t>(x2 - x1 + 1) * bpp;
    int lastRow = -1;
    const uint8_t *last = nullptr;
    for (int y = y1; y <= y2; y++) {
        uint8_t *row = out + static_cast<long>(fit_.y + y - oy) * pitch + static_cast<long>(fit_.x + x1 - ox) * bpp;
        const int sy = rows_[y];
        // Output rows that come from the same source row as the row above are copied from it
        // rather than looked up again.
        if (sy == lastRow) {
            std::memcpy(row, last, bytes);
            continue;
        }
        const uint8_t *src = pixels + static_cast<long>(sy) * fbw_;
        switch (bpp) {
        case 4: Row<4>(src, cols_.data(), identity, x1, x2, row, lut); break;
        case 3: Row<3>(src, cols_.data(), identity, x1, x2, row, lut); break;
        default: Row<2>(src, cols_.data(), identity, x1, x2, row, lut); break;
        }
        lastRow = sy;
        last = row;
    }
    return {fit_.x + x1, fit_.y + y1, x2 - x1 + 1, y2 - y1 + 1};
}

// Returns nullptr on every failure, so the caller can try another name.
std::unique_ptr<Presenter> MakePresenter(SDL_Window *window, const std::string &name, int fbw, int fbh)
{
    // Only 2 to 4 bytes per pixel can be written by the Blit used in SurfacePresenter::Show.
    if (name == "surface") {
        // The window's own pixels, not a texture that SDL would draw them
        // through (unless the user asks SDL for that).
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        SDL_Surface *s = SDL_GetWindowSurface(window);
        if (!s || s->format->BytesPerPixel < 2 || s->format->BytesPerPixel > 4)
            return nullptr;
        return std::make_unique<SurfacePresenter>(window);
    }
    const int index = RendererIndex(name);
    if (index < 0)
        return nullptr;
    // The software renderer draws into the window surface, so that surface should not itself go
    // through a texture.
    if (name == "software")
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    SDL_Renderer *renderer = SDL_CreateRenderer(window, index, 0);
    if (!renderer)
        return nullptr;
    SDL_Texture *texture =
        SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, fbw, fbh);
    if (!texture) {
        SDL_DestroyRenderer(renderer);
        return nullptr;
    }
    // The presenter keeps its own copy of the name.
    return std::make_unique<RendererPresenter>(renderer, texture, name.c_str());
}

// "surface" comes first, then SDL's accelerated drivers in SDL's order.
std::vector<std::string> PresenterCandidates()
{
    std::vector<std::string> names{"surface"};
    const int n = SDL_GetNumRenderDrivers();
    for (int i = 0; i < n; i++) {
        SDL_RendererInfo info;
        // SDL's software renderer does the surface's work and a copy of the
        // whole window more: never the faster.
        if (SDL_GetRenderDriverInfo(i, &info) == 0 && (info.flags & SDL_RENDERER_ACCELERATED))
            names.emplace_back(info.name);
    }
    return names;
}

bool IsPresenterName(const std::string &name) { return name == "surface" || RendererIndex(name) >= 0; }

// A prefix test, so "opengl" and any driver name beginning with it, such as "opengles2", count.
bool WantsOpenGL(const std::string &name) { return name.rfind("opengl", 0) == 0; }

// The cost of one whole frame, in seconds, with a black-to-white grey palette. The first Show,
// with recolour and full set, builds tables and surfaces and is not timed. Then four frames are
// timed, each without recolour, and each is charged the larger of CPU time and wall time. The
// smallest of those is returned, so one slow run caused by other programs does not count against a
// presenter.
double MeasurePresenter(Presenter &p, int fbw, int fbh)
{
    const std::vector<uint8_t> frame(static_cast<std::size_t>(fbw) * fbh, 0);
    uint32_t rgb[256];
    for (int i = 0; i < 256; i++)
        rgb[i] = static_cast<uint32_t>(i) * 0x010101u;
    const Area all{0, 0, fbw - 1, fbh - 1};
    p.Show(frame.data(), fbw, fbh, rgb, true, &all, 1, true);  // the first one sets up
    double best = 1e9;
    for (int i = 0; i < 4; i++) {
        const auto t0 = Clock::now();
        const double c0 = ProcessCpu();
        p.Show(frame.data(), fbw, fbh, rgb, false, &all, 1, false);
        const double cpu = ProcessCpu() - c0;
        const double wall = std::chrono::duration<double>(Clock::now() - t0).count();
        best = std::min(best, std::max(cpu, wall));
    }
    return best;
}

} // namespace plat::detail
