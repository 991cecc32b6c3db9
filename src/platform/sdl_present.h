// How the sdl backend's frames reach its window.  A presenter shows the
// parts of the 8-bit framebuffer that changed, with the palette applied,
// scaled to its place in the window (FitRect, nearest pixel).
//
//   "surface"   the pixels are written into the window's own surface and
//               only the changed rectangles are sent to the display
//   other names SDL's renderers ("software", "opengl", "opengles2"): the
//               changed rectangles go into a texture, which is drawn over
//               the whole window at every present
//
// Which one is fastest depends on the machine: an OpenGL that draws in
// software (Mesa's llvmpipe, as under Xvfb) costs several times the
// surface's work; a graphics card scales for nothing.  The backend measures
// them at its first window (MeasurePresenter) unless one is named.
#pragma once

#include <SDL.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/backend.h"

namespace plat::detail {

// Places the framebuffer in an output and writes areas of it there.
class Scaler {
public:
    // The framebuffer fbw x fbh in an output outw x outh (FitRect).
    void Fit(int outw, int outh, int fbw, int fbh);
    const Rect &Place() const { return fit_; }
    // Writes the framebuffer area a (edges included) to the output pixels
    // it covers; the output pixel (x, y) lies at out + (y - oy) * pitch +
    // (x - ox) * bpp.  bpp is 2, 3 or 4 (lut gives each palette index's
    // pixel value).  Returns the output rectangle written (w 0 when the
    // area covers no output pixel, as when shrinking).
    SDL_Rect Blit(const uint8_t *pixels, const Area &a, uint8_t *out, int pitch, int ox, int oy, int bpp,
                  const uint32_t lut[256]) const;

private:
    Rect fit_{0, 0, 0, 0};
    int fbw_ = 0, fbh_ = 0;
    std::vector<int> cols_, rows_;  // source column and row of each output one
};

class Presenter {
public:
    virtual ~Presenter() = default;
    virtual const char *Name() const = 0;
    // The window's size in pixels.
    virtual void OutputSize(int *w, int *h) = 0;
    // Shows the areas of the framebuffer; `full` repaints the whole window
    // (its border too), `recolour` says that rgb changed since the last call.
    // rgb holds each palette entry as 0xRRGGBB.
    virtual void Show(const uint8_t *pixels, int fbw, int fbh, const uint32_t rgb[256], bool recolour,
                      const Area *areas, int n, bool full) = 0;
};

// The presenter of that name on the window, or null when it cannot be had.
std::unique_ptr<Presenter> MakePresenter(SDL_Window *window, const std::string &name, int fbw, int fbh);
// "surface", then the renderers SDL has that a graphics card may run.
std::vector<std::string> PresenterCandidates();
// "surface" or the name of a renderer SDL has.
bool IsPresenterName(const std::string &name);
// The window must be made for OpenGL (or the renderer makes it anew).
bool WantsOpenGL(const std::string &name);
// What one present of a whole changed frame costs: the larger of the time
// it takes and the process's cpu time, the least of a few, in seconds.
double MeasurePresenter(Presenter &p, int fbw, int fbh);

} // namespace plat::detail
