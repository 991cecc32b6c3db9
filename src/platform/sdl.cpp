// The sdl backend: a window showing the framebuffer scaled up with its aspect
// kept, keyboard events as BIOS codes, the mouse in framebuffer pixels and
// the tone as a square wave.
//
// The framebuffer is presented when the program polls for input or delays,
// at most about 60 times a second, and only what the drawing marked as
// changed (plat::ScreenChanged) is converted and sent (all of it after a
// palette change, an expose or a resize).  Nothing changed, nothing is done.
// A program that polls in a tight loop with nothing happening sleeps a
// little at each poll after a short burst, and longer the longer nothing
// happens, so an idle editor costs next to nothing.
//
// How frames reach the window (sdl_present.h) is measured at the first
// window: the window's own surface against the renderers SDL has that a
// graphics card may run; the fastest is kept for the run.
//
// A pointer that leaves the window stays on the window's edge where it left
// (and follows along that edge while it is outside), so that the editor's
// edge scrolling goes on however fast it was moved out; when the window
// loses the keyboard with the pointer outside, the pointer steps one pixel
// back in from the edge and the scrolling stops.
//
// Every button press and release is queued (see plat::MouseGet), so a quick
// click whose press and release arrive in one poll is still one click.
//
// Environment: ZOVEK_SCALE forces the window scale (1-8); ZOVEK_RENDERER
// names how frames are shown ("surface", "software", "opengl", ...), else
// SDL_RENDER_DRIVER does, else the measure decides.
#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/backend.h"
#include "platform/platform.h"
#include "platform/sdl_present.h"

namespace plat::detail {

Rect FitRect(int winw, int winh, int fbw, int fbh)
{
    Rect r{0, 0, fbw, fbh};
    if (fbw <= 0 || fbh <= 0 || winw <= 0 || winh <= 0)
        return r;
    int scale = std::min(winw / fbw, winh / fbh);
    if (scale >= 1) {
        r.w = fbw * scale;
        r.h = fbh * scale;
    } else if (static_cast<long>(winw) * fbh <= static_cast<long>(winh) * fbw) {
        r.w = winw;
        r.h = static_cast<int>(static_cast<long>(winw) * fbh / fbw);
    } else {
        r.h = winh;
        r.w = static_cast<int>(static_cast<long>(winh) * fbw / fbh);
    }
    r.x = (winw - r.w) / 2;
    r.y = (winh - r.h) / 2;
    return r;
}

void WindowToPixel(const Rect &r, int fbw, int fbh, int wx, int wy, int *px, int *py)
{
    long x = r.w > 0 ? static_cast<long>(wx - r.x) * fbw / r.w : 0;
    long y = r.h > 0 ? static_cast<long>(wy - r.y) * fbh / r.h : 0;
    if (wx < r.x)
        x = 0;
    if (wy < r.y)
        y = 0;
    *px = static_cast<int>(std::clamp<long>(x, 0, fbw - 1));
    *py = static_cast<int>(std::clamp<long>(y, 0, fbh - 1));
}

int ChooseScale(int fbw, int fbh, int deskw, int deskh)
{
    if (fbw <= 0 || fbh <= 0)
        return 1;
    int s = std::min(deskw * 9 / 10 / fbw, deskh * 9 / 10 / fbh);
    return std::max(s, 1);
}

namespace {

constexpr uint32_t FRAME_MS = 16;
// Polls with nothing happening before the first sleep; the sleep grows to
// IDLE_SLEEP_MS once nothing has happened for IDLE_AFTER_MS.
constexpr int BUSY_POLLS = 50;
constexpr uint32_t IDLE_AFTER_MS = 500;
constexpr uint32_t IDLE_SLEEP_MS = 10;

class Sdl final : public Backend {
public:
    bool Open(int width, int height) override
    {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            ConsolePrintf("SDL: cannot start video: %s\n", SDL_GetError());
            return false;
        }
        int scale = 1;
        SDL_Rect desk;
        if (SDL_GetDisplayUsableBounds(0, &desk) == 0)
            scale = ChooseScale(width, height, desk.w, desk.h);
        if (const char *s = std::getenv("ZOVEK_SCALE"); s && std::atoi(s) >= 1 && std::atoi(s) <= 8)
            scale = std::atoi(s);
        SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
        const std::string named = NamedRenderer();
        const bool measure = named.empty() && chosen_.empty();
        const std::string want = !named.empty() ? named : chosen_;
        bool gl = WantsOpenGL(want);
        if (measure)
            for (const std::string &c : PresenterCandidates())
                gl = gl || WantsOpenGL(c);
        window_ = SDL_CreateWindow("ZOVEK", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width * scale,
                                   height * scale, SDL_WINDOW_RESIZABLE | (gl ? SDL_WINDOW_OPENGL : 0));
        if (!window_ && gl) {
            // No OpenGL here at all.
            gl = false;
            window_ = SDL_CreateWindow("ZOVEK", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width * scale,
                                       height * scale, SDL_WINDOW_RESIZABLE);
        }
        if (window_) {
            if (measure)
                presenter_ = Fastest(width, height, gl);
            else
                presenter_ = MakePresenter(window_, want, width, height);
            // Whatever was named, a window that shows something.
            for (const char *fallback : {"surface", "software"})
                if (!presenter_)
                    presenter_ = MakePresenter(window_, fallback, width, height);
        }
        if (!presenter_) {
            ConsolePrintf("SDL: cannot open a %dx%d window: %s\n", width, height, SDL_GetError());
            Close();
            return false;
        }
        SDL_ShowCursor(SDL_DISABLE);
        width_ = width;
        height_ = height;
        shownPalette_ = ~0u;
        exposed_ = true;
        lastPresent_ = 0;
        // The mouse starts in the middle of the window.
        ForgetButtonChanges();
        S().mouseX = width / 2;
        S().mouseY = height / 2;
        return true;
    }

    void Close() override
    {
        presenter_.reset();
        if (window_)
            SDL_DestroyWindow(window_);
        window_ = nullptr;
        outside_ = false;
        // Clicks not yet taken were meant for this window.
        ForgetButtonChanges();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    void Present() override
    {
        if (!presenter_ || !S().open)
            return;
        const Shared &s = S();
        Area areas[Shared::MAX_CHANGED];
        const int n = TakeChanges(areas);
        const bool recolour = shownPalette_ != s.paletteVersion;
        if (n == 0 && !recolour && !exposed_)
            return;
        if (recolour) {
            for (int i = 0; i < 256; i++) {
                auto c8 = [&](int k) {
                    uint32_t v = s.palette[i * 3 + k] & 63;
                    return v << 2 | v >> 4;
                };
                rgb_[i] = c8(0) << 16 | c8(1) << 8 | c8(2);
            }
            shownPalette_ = s.paletteVersion;
        }
        presenter_->Show(s.pixels.data(), width_, height_, rgb_, recolour, areas, n, exposed_);
        exposed_ = false;
        lastPresent_ = SDL_GetTicks();
    }

    const char *RendererName() override { return presenter_ ? presenter_->Name() : ""; }

    void Pump(Poll what) override
    {
        if (!window_) {
            return;
        }
        bool any = Drain();
        if (outside_)
            FollowOutside();
        if (what == Poll::Shift)
            return;
        if (SDL_GetTicks() - lastPresent_ >= FRAME_MS)
            Present();
        if (any) {
            emptyPolls_ = 0;
            lastEvent_ = SDL_GetTicks();
        } else if (++emptyPolls_ > BUSY_POLLS) {
            SDL_Delay(SDL_GetTicks() - lastEvent_ >= IDLE_AFTER_MS ? IDLE_SLEEP_MS : 1);
        }
    }

    void WaitKey() override
    {
        if (!window_) {
            // No window: nothing can type into us.  Ends rather than hangs.
            ConsolePrintf("sdl: a key was awaited without a window\n");
            End(5);
            S().keys.push_back({0x011B, 0});  // going on: Esc
            return;
        }
        while (S().keys.empty()) {
            if (SDL_GetTicks() - lastPresent_ >= FRAME_MS)
                Present();
            // Polled, not SDL_WaitEventTimeout: that sends its wake-up
            // message over a second X connection, and after the window was
            // closed and opened again (F7) it was seen to go to a window
            // no longer there; Xlib ends the process on that error.
            SDL_Event ev;
            if (SDL_PollEvent(&ev)) {
                Handle(ev);
                lastEvent_ = SDL_GetTicks();
            } else {
                SDL_Delay(SDL_GetTicks() - lastEvent_ >= IDLE_AFTER_MS ? IDLE_SLEEP_MS : 2);
            }
            if (S().keys.empty())
                Idle();
        }
        emptyPolls_ = 0;
    }

    uint16_t ShiftState() override
    {
        if (window_)
            Drain();
        return ShiftWord(static_cast<uint16_t>(SDL_GetModState()));
    }

    void MouseWarped() override
    {
        if (!window_ || !(SDL_GetWindowFlags(window_) & SDL_WINDOW_INPUT_FOCUS))
            return;
        Rect r = Fit();
        int wx = r.x + static_cast<int>((static_cast<long>(S().mouseX) * 2 + 1) * r.w / (2L * width_));
        int wy = r.y + static_cast<int>((static_cast<long>(S().mouseY) * 2 + 1) * r.h / (2L * height_));
        SDL_WarpMouseInWindow(window_, wx, wy);
        // The warp's own motion event would land on the same pixel; drop it
        // so that a later clamp or move is not undone.
        SDL_PumpEvents();
        SDL_FlushEvent(SDL_MOUSEMOTION);
    }

    uint32_t Millis() override
    {
        using namespace std::chrono;
        return static_cast<uint32_t>(duration_cast<milliseconds>(steady_clock::now() - start_).count());
    }

    void Delay(uint32_t ms) override
    {
        if (!window_) {
            std::this_thread::sleep_for(std::chrono::milliseconds(ms));
            return;
        }
        const uint32_t end = Millis() + ms;
        for (;;) {
            Drain();
            if (SDL_GetTicks() - lastPresent_ >= FRAME_MS)
                Present();
            uint32_t t = Millis();
            if (t >= end)
                break;
            SDL_Delay(std::min<uint32_t>(end - t, 5));
        }
    }

    void ToneStart(int hz) override
    {
        if (hz <= 0) {
            ToneStop();
            return;
        }
        if (!audioTried_) {
            audioTried_ = true;
            OpenAudio();
        }
        toneHz_.store(hz);
        if (audio_)
            SDL_PauseAudioDevice(audio_, 0);
    }

    void ToneStop() override { toneHz_.store(0); }

private:
    SDL_Window *window_ = nullptr;
    std::unique_ptr<Presenter> presenter_;
    // The presenter the measure at the first window chose, kept for the run.
    std::string chosen_;
    int width_ = 0, height_ = 0;
    uint32_t rgb_[256] = {};
    uint32_t shownPalette_ = ~0u;
    uint32_t lastPresent_ = 0;
    uint32_t lastEvent_ = 0;
    bool exposed_ = true;
    bool outside_ = false;  // the pointer has left the window
    int emptyPolls_ = 0;
    std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
    SDL_AudioDeviceID audio_ = 0;
    bool audioTried_ = false;
    std::atomic<int> toneHz_{0};
    int audioRate_ = 44100;
    double phase_ = 0;

    // The presenter the user named (ZOVEK_RENDERER, else SDL's own
    // SDL_RENDER_DRIVER); "" for none.  A name this machine has not is
    // said once and left to the measure.
    std::string NamedRenderer()
    {
        const char *var = "ZOVEK_RENDERER";
        const char *name = std::getenv(var);
        if (!name || !*name) {
            var = "SDL_RENDER_DRIVER";
            name = std::getenv(var);
        }
        if (!name || !*name)
            return "";
        if (IsPresenterName(name))
            return name;
        if (!badNameSaid_) {
            badNameSaid_ = true;
            std::string known;
            for (const std::string &c : PresenterCandidates())
                known += (known.empty() ? "" : ", ") + c;
            ConsolePrintf("%s: no renderer \"%s\" here (%s, software); the fastest is taken\n", var, name,
                          known.c_str());
        }
        return "";
    }
    bool badNameSaid_ = false;

    // Times a few presents of a whole frame with each candidate and keeps
    // the cheapest (remembered for the later windows of the run); the
    // OpenGL ones only on a window made for OpenGL.
    std::unique_ptr<Presenter> Fastest(int width, int height, bool gl)
    {
        std::unique_ptr<Presenter> best;
        double bestCost = 0;
        for (const std::string &name : PresenterCandidates()) {
            if (WantsOpenGL(name) && !gl)
                continue;
            std::unique_ptr<Presenter> p = MakePresenter(window_, name, width, height);
            if (!p)
                continue;
            const double cost = MeasurePresenter(*p, width, height);
            if (!best || cost < bestCost) {
                best = std::move(p);
                bestCost = cost;
            }
        }
        if (best)
            chosen_ = best->Name();
        return best;
    }

    Rect Fit()
    {
        int w = 0, h = 0;
        if (presenter_)
            presenter_->OutputSize(&w, &h);
        return FitRect(w, h, width_, height_);
    }

    // The pointer outside the window: the nearest point of the window's edge.
    void FollowOutside()
    {
        int gx, gy, wx, wy;
        SDL_GetGlobalMouseState(&gx, &gy);
        SDL_GetWindowPosition(window_, &wx, &wy);
        MapMouse(gx - wx, gy - wy);
    }

    // One pixel in from any edge the pointer sits on.
    void StepInFromEdge()
    {
        const Shared &sh = S();
        MouseState m = LatestMouse();
        if (m.x <= sh.minX)
            m.x = sh.minX + 1;
        else if (m.x >= sh.maxX)
            m.x = sh.maxX - 1;
        if (m.y <= sh.minY)
            m.y = sh.minY + 1;
        else if (m.y >= sh.maxY)
            m.y = sh.maxY - 1;
        MouseMovedTo(std::clamp(m.x, sh.minX, std::max(sh.minX, sh.maxX)),
                     std::clamp(m.y, sh.minY, std::max(sh.minY, sh.maxY)));
    }

    // Handles the queued events; true if there were any.
    bool Drain()
    {
        bool any = false;
        SDL_Event ev;
        while (SDL_PollEvent(&ev)) {
            Handle(ev);
            any = true;
        }
        return any;
    }

    void MapMouse(int wx, int wy)
    {
        // Mouse events come in window points; the output may have more
        // pixels than points (high-density displays).
        int ww, wh, ow = 0, oh = 0;
        SDL_GetWindowSize(window_, &ww, &wh);
        if (presenter_)
            presenter_->OutputSize(&ow, &oh);
        if (ww > 0 && wh > 0) {
            wx = static_cast<int>(static_cast<long>(wx) * ow / ww);
            wy = static_cast<int>(static_cast<long>(wy) * oh / wh);
        }
        int px, py;
        WindowToPixel(Fit(), width_, height_, wx, wy, &px, &py);
        const Shared &sh = S();
        MouseMovedTo(std::clamp(px, sh.minX, std::max(sh.minX, sh.maxX)),
                     std::clamp(py, sh.minY, std::max(sh.minY, sh.maxY)));
    }

    void Handle(const SDL_Event &ev)
    {
        switch (ev.type) {
        case SDL_KEYDOWN: {
            BiosKey k;
            if (TranslateKey(ev.key.keysym.scancode, ev.key.keysym.sym, ev.key.keysym.mod, &k))
                S().keys.push_back(k);
            break;
        }
        case SDL_MOUSEMOTION:
            MapMouse(ev.motion.x, ev.motion.y);
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            int bit = ev.button.button == SDL_BUTTON_LEFT    ? MOUSE_LEFT
                      : ev.button.button == SDL_BUTTON_RIGHT ? MOUSE_RIGHT
                      : ev.button.button == SDL_BUTTON_MIDDLE ? MOUSE_MIDDLE
                                                              : 0;
            MapMouse(ev.button.x, ev.button.y);
            const int held = LatestMouse().buttons;
            MouseButtonsTo(ev.type == SDL_MOUSEBUTTONDOWN ? held | bit : held & ~bit);
            break;
        }
        case SDL_MOUSEWHEEL: {
            const int steps = ev.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -ev.wheel.y : ev.wheel.y;
            S().wheel += steps;
            break;
        }
        case SDL_WINDOWEVENT:
            if (ev.window.windowID != SDL_GetWindowID(window_))
                break;
            if (ev.window.event == SDL_WINDOWEVENT_EXPOSED || ev.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
                exposed_ = true;
            if (ev.window.event == SDL_WINDOWEVENT_ENTER)
                outside_ = false;
            if (ev.window.event == SDL_WINDOWEVENT_LEAVE) {
                outside_ = true;
                FollowOutside();
            }
            if (ev.window.event == SDL_WINDOWEVENT_FOCUS_LOST && outside_) {
                outside_ = false;
                StepInFromEdge();
            }
            break;
        case SDL_QUIT:
            // Closing the window is Esc: every dialog and the editor leave on it.
            S().keys.push_back({0x011B, 0});
            break;
        default:
            break;
        }
    }

    static void AudioCallback(void *self, Uint8 *stream, int len)
    {
        static_cast<Sdl *>(self)->Fill(reinterpret_cast<int16_t *>(stream), len / 2);
    }

    void Fill(int16_t *out, int n)
    {
        const int hz = toneHz_.load();
        for (int i = 0; i < n; i++) {
            if (hz <= 0) {
                out[i] = 0;
                continue;
            }
            out[i] = phase_ < 0.5 ? 6000 : -6000;
            phase_ += static_cast<double>(hz) / audioRate_;
            if (phase_ >= 1.0)
                phase_ -= 1.0;
        }
    }

    void OpenAudio()
    {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
            return;  // no sound here: the tone stays silent
        SDL_AudioSpec want{}, have{};
        want.freq = 44100;
        want.format = AUDIO_S16SYS;
        want.channels = 1;
        want.samples = 512;
        want.callback = AudioCallback;
        want.userdata = this;
        audio_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
        if (audio_)
            audioRate_ = have.freq;
    }
};

} // namespace

Backend *MakeSdlBackend()
{
    // Never destroyed: the audio thread may still call into it at exit.
    static Sdl *sdl = new Sdl;
    return sdl;
}

} // namespace plat::detail
