// Inside of the platform layer: the state every backend shares (framebuffer,
// palette, key queue, mouse) and the interface a backend implements.
#pragma once

#include <cstdint>
#include <deque>
#include <vector>

#include "platform/keys.h"

namespace plat::detail {

// A rectangle of framebuffer pixels, edges included.
struct Area {
    int x1, y1, x2, y2;
};

// The mouse as the program is told it: a position and the buttons held
// (`moved`: a state queued for a move after a change, not a change).
struct MouseState {
    int x, y, buttons;
    bool moved = false;
};

struct Shared {
    bool open = false;
    int width = 0, height = 0;
    std::vector<uint8_t> pixels;
    uint8_t palette[768] = {};
    uint32_t paletteVersion = 0;  // bumped by every palette change
    // What changed since the last present: a few rectangles, none
    // overlapping much (plat::ScreenChanged merges).
    static constexpr int MAX_CHANGED = 8;
    Area changed[MAX_CHANGED];
    int numChanged = 0;
    std::deque<BiosKey> keys;
    uint16_t lastKeyShift = 0;  // shift word of the key read last
    bool mousePresent = true;
    // The mouse the program is told (mouseX, mouseY, buttons), and the
    // button changes that came after it, oldest first, each where it
    // happened: each change is told to one read of the buttons before the
    // next is, so a press and a release between two reads are both seen.
    // The last state queued is the mouse as it is now.
    int mouseX = 0, mouseY = 0, buttons = 0;
    bool buttonsTold = true;  // `buttons` was given to a read
    std::deque<MouseState> laterButtons;
    int wheel = 0;  // wheel steps not yet taken (up positive)
    int minX = 0, maxX = 0, minY = 0, maxY = 0;
};

Shared &S();

// Keeps the mouse inside the range the program set.
void ClampMouse();

// The mouse as it is now: the last button change queued, else the state
// the program is told.
MouseState LatestMouse();
// The mouse moved to (x, y) (framebuffer pixels): at once when no change
// waits to be told, else queued behind the changes.
void MouseMovedTo(int x, int y);
// The held buttons became `buttons`: queued behind the changes not yet
// told (a long queue drops its oldest).
void MouseButtonsTo(int buttons);
// Forgets the button changes not yet told; the mouse is as it is now.
void ForgetButtonChanges();

// Takes the rectangles changed since the last call (at most
// Shared::MAX_CHANGED) into out; returns their number.
int TakeChanges(Area *out);

// The platform cannot go on: calls the end handler with the exit code.
// Returns only when none is installed.
void End(int code);

// For a backend's WaitKey: calls the idle hook (plat::SetIdleHook) when one
// is set and its time has come; IdleHookSet tells whether one is set.
void Idle();
bool IdleHookSet();

enum class Poll { Key, Mouse, Shift };

class Backend {
public:
    virtual ~Backend() = default;
    virtual bool Open(int width, int height) = 0;
    virtual void Close() = 0;
    // Shows what changed on the screen since the last present (nothing,
    // when nothing did).
    virtual void Present() = 0;
    // How the screen is shown ("" when it is not).
    virtual const char *RendererName() = 0;
    // Collects input into the shared state without waiting.
    virtual void Pump(Poll what) = 0;
    // Collects input until a key is queued.
    virtual void WaitKey() = 0;
    virtual uint16_t ShiftState() = 0;
    // Called after the shared mouse position was set by the program.
    virtual void MouseWarped() = 0;
    virtual uint32_t Millis() = 0;
    virtual void Delay(uint32_t ms) = 0;
    virtual void ToneStart(int hz) = 0;
    virtual void ToneStop() = 0;
};

// The active backend: the one named by ZOVEK_BACKEND, chosen at first use.
Backend &B();
void SetBackend(Backend *b);
Backend *MakeSdlBackend();
Backend *HeadlessBackend();

// Where the framebuffer goes in a window: the largest integer scale that
// fits, or, in a window smaller than the framebuffer, the largest size that
// keeps the aspect; centred.
struct Rect {
    int x, y, w, h;
};
Rect FitRect(int winw, int winh, int fbw, int fbh);
// The framebuffer pixel under a window point (clamped to the framebuffer).
void WindowToPixel(const Rect &r, int fbw, int fbh, int wx, int wy, int *px, int *py);
// The window scale for a framebuffer on a desktop: the largest integer
// factor whose window fits in 90% of the desktop, at least 1.
int ChooseScale(int fbw, int fbh, int deskw, int deskh);

// Writes 8-bit indexed pixels with a 6-bit palette as an RGB PNG.
bool WritePNG(const char *path, const uint8_t *pixels, int width, int height, const uint8_t rgb6[768]);

} // namespace plat::detail
