// The screen, keyboard, mouse, time and sound services of the platform layer:
// the backend-independent part, which dispatches to the active backend.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "platform/backend.h"
#include "platform/platform.h"

namespace plat::detail {

// One Shared state for the whole process, created on first use. The backends and the plat
// functions below all read and write it.
Shared &S()
{
    static Shared shared;
    return shared;
}

namespace {
Backend *active = nullptr;

void (*IdleHook)() = nullptr;
bool InIdleHook = false;
uint32_t LastIdle = 0;
constexpr uint32_t IDLE_EVERY_MS = 50;
}

// The unsigned difference stays correct when Millis wraps. InIdleHook keeps the hook from
// re-entering itself. LastIdle is taken after the hook returns, so even a slow hook is followed by
// a full interval before its next run.
void Idle()
{
    if (!IdleHook || InIdleHook)
        return;
    const uint32_t now = B().Millis();
    if (now - LastIdle < IDLE_EVERY_MS)
        return;
    InIdleHook = true;
    IdleHook();
    InIdleHook = false;
    LastIdle = B().Millis();
}

bool IdleHookSet() { return IdleHook != nullptr; }

// The backend is chosen once, on first use. Any ZOVEK_BACKEND value other than "headless" gives
// the SDL backend, and SetBackend can replace the choice later.
Backend &B()
{
    if (!active) {
        const char *name = std::getenv("ZOVEK_BACKEND");
        if (name && std::strcmp(name, "headless") == 0)
            active = HeadlessBackend();
        else
            active = MakeSdlBackend();
    }
    return *active;
}

// An open screen is closed on the old backend before switching, otherwise Shared would report a
// screen the new backend never opened.
void SetBackend(Backend *b)
{
    if (active && active != b && S().open) {
        active->Close();
        S().open = false;
    }
    active = b;
}

// std::max keeps the upper bound at or above the lower one, which std::clamp requires.
void ClampMouse()
{
    Shared &s = S();
    s.mouseX = std::clamp(s.mouseX, s.minX, std::max(s.minX, s.maxX));
    s.mouseY = std::clamp(s.mouseY, s.minY, std::max(s.minY, s.maxY));
}

namespace {

// More button changes than a program that reads the mouse at all leaves
// untold; beyond it the oldest go.
constexpr std::size_t MAX_BUTTON_CHANGES = 64;

// Rectangles closer than this (the pixels a merge adds) become one.
constexpr long MERGE_SLACK = 1024;

// Edges are inclusive, so 0,0 to 9,9 is 10 * 10 = 100 pixels.
long AreaOf(const Area &a) { return long(a.x2 - a.x1 + 1) * (a.y2 - a.y1 + 1); }

Area Union(const Area &a, const Area &b)
{
    return {std::min(a.x1, b.x1), std::min(a.y1, b.y1), std::max(a.x2, b.x2), std::max(a.y2, b.y2)};
}

bool Contains(const Area &outer, const Area &inner)
{
    return outer.x1 <= inner.x1 && outer.y1 <= inner.y1 && outer.x2 >= inner.x2 && outer.y2 >= inner.y2;
}

// The pixels a merge of a and b adds to them (negative where they overlap).
long MergeCost(const Area &a, const Area &b) { return AreaOf(Union(a, b)) - AreaOf(a) - AreaOf(b); }

} // namespace

// The state the program will end up seeing: the newest queued change, or the current state when
// nothing waits.
MouseState LatestMouse()
{
    const Shared &s = S();
    return s.laterButtons.empty() ? MouseState{s.mouseX, s.mouseY, s.buttons} : s.laterButtons.back();
}

namespace {

// At MAX_BUTTON_CHANGES entries the oldest is dropped, so a program that never reads the buttons
// keeps the queue bounded.
void Queue(const MouseState &m)
{
    Shared &s = S();
    if (s.laterButtons.size() >= MAX_BUTTON_CHANGES)
        s.laterButtons.pop_front();
    s.laterButtons.push_back(m);
}

} // namespace

// With nothing queued and the last change already told, the position moves at once. If the newest
// queued entry is a move, it is updated in place. Otherwise a move entry is queued, so the unread
// button change keeps the position it happened at.
void MouseMovedTo(int x, int y)
{
    Shared &s = S();
    if (s.laterButtons.empty() && s.buttonsTold) {
        s.mouseX = x;
        s.mouseY = y;
        ClampMouse();
    } else if (!s.laterButtons.empty() && s.laterButtons.back().moved) {
        s.laterButtons.back().x = x;
        s.laterButtons.back().y = y;
    } else {
        // The change waiting keeps the position it happened at.
        Queue({x, y, LatestMouse().buttons, true});
    }
}

// A change is stored directly only when the previous one was told. Otherwise it turns a trailing
// move entry into a change at that position, or is queued. A press followed by a release, both
// unread, becomes two entries.
void MouseButtonsTo(int buttons)
{
    Shared &s = S();
    const MouseState now = LatestMouse();
    if (buttons == now.buttons)
        return;
    if (s.laterButtons.empty() && s.buttonsTold) {
        s.buttons = buttons;
        s.buttonsTold = false;
    } else if (!s.laterButtons.empty() && s.laterButtons.back().moved) {
        s.laterButtons.back().buttons = buttons;
        s.laterButtons.back().moved = false;
    } else {
        Queue({now.x, now.y, buttons});
    }
}

// Collapses all waiting changes into the latest state and marks it told.
void ForgetButtonChanges()
{
    Shared &s = S();
    const MouseState now = LatestMouse();
    s.laterButtons.clear();
    s.mouseX = now.x;
    s.mouseY = now.y;
    s.buttons = now.buttons;
    s.buttonsTold = true;
    ClampMouse();
}

// out must hold MAX_CHANGED areas. ScreenChanged never lists more than that.
int TakeChanges(Area *out)
{
    Shared &s = S();
    const int n = s.numChanged;
    std::copy(s.changed, s.changed + n, out);
    s.numChanged = 0;
    return n;
}

} // namespace plat::detail

namespace plat {

using detail::B;
using detail::S;

// A screen already open is closed first. The new framebuffer is zeroed and marked changed as a
// whole, so the first present draws all of it, and the mouse range resets to the screen.
bool ScreenOpen(int width, int height)
{
    if (width <= 0 || height <= 0)
        return false;
    if (S().open)
        ScreenClose();
    if (!B().Open(width, height))
        return false;
    detail::Shared &s = S();
    s.open = true;
    s.width = width;
    s.height = height;
    s.pixels.assign(static_cast<std::size_t>(width) * height, 0);
    s.changed[0] = {0, 0, width - 1, height - 1};
    s.numChanged = 1;
    s.minX = 0;
    s.maxX = width - 1;
    s.minY = 0;
    s.maxY = height - 1;
    detail::ClampMouse();
    return true;
}

// Pending changes are dropped and the pixel memory freed. The palette is kept.
void ScreenClose()
{
    if (!S().open)
        return;
    B().Close();
    detail::Shared &s = S();
    s.open = false;
    s.width = s.height = 0;
    s.numChanged = 0;
    s.pixels.clear();
    s.pixels.shrink_to_fit();
}

bool ScreenIsOpen() { return S().open; }
int ScreenWidth() { return S().width; }
int ScreenHeight() { return S().height; }
// Returns nullptr while no screen is open.
uint8_t *ScreenPixels() { return S().open ? S().pixels.data() : nullptr; }

void ScreenSetPalette(const uint8_t rgb6[768])
{
    for (int i = 0; i < 768; i++)
        S().palette[i] = rgb6[i] & 63;
    // The version counts palette changes, so a change can be noticed by comparing versions.
    S().paletteVersion++;
}

void ScreenGetPalette(uint8_t rgb6[768]) { std::memcpy(rgb6, S().palette, 768); }

void ScreenChanged(int x1, int y1, int x2, int y2)
{
    detail::Shared &s = S();
    if (!s.open)
        return;
    // Corners may come in either order and are clipped: (-5, 3, 10, 1) on a 320 by 200 screen
    // becomes 0,1 to 10,3. A rectangle wholly off screen ends with x1 > x2 or y1 > y2 and is
    // dropped.
    detail::Area a{std::max(std::min(x1, x2), 0), std::max(std::min(y1, y2), 0),
                   std::min(std::max(x1, x2), s.width - 1), std::min(std::max(y1, y2), s.height - 1)};
    if (a.x1 > a.x2 || a.y1 > a.y2)
        return;
    for (int i = 0; i < s.numChanged; i++)
        if (detail::Contains(s.changed[i], a))
            return;
    // Joined to the rectangle it costs least to join, when that is cheap or
    // there is no room for another; a grown rectangle takes in the others it
    // now comes close to.
    int best = -1;
    long bestCost = 0;
    // Cost is the pixels a union adds. Joining 0,0-9,9 with 10,0-19,9 costs 0, while joining it
    // with 100,100-109,109 costs 110 * 110 - 200 = 11900.
    for (int i = 0; i < s.numChanged; i++) {
        const long cost = detail::MergeCost(s.changed[i], a);
        if (best < 0 || cost < bestCost)
            best = i, bestCost = cost;
    }
    // A new entry is added only when the list is empty, or when the cheapest join costs over
    // MERGE_SLACK and there is room. When the list is full, the rectangle is joined however costly
    // that is.
    if (best < 0 || (bestCost > detail::MERGE_SLACK && s.numChanged < detail::Shared::MAX_CHANGED)) {
        s.changed[s.numChanged++] = a;
        return;
    }
    s.changed[best] = detail::Union(s.changed[best], a);
    // Each other rectangle now within MERGE_SLACK of the grown one is absorbed, and the last entry
    // moves into the freed slot. best follows if it was that last entry. The scan restarts because
    // the grown rectangle may now be close to rectangles already passed.
    for (int i = 0; i < s.numChanged;) {
        if (i != best && detail::MergeCost(s.changed[i], s.changed[best]) <= detail::MERGE_SLACK) {
            s.changed[best] = detail::Union(s.changed[best], s.changed[i]);
            s.changed[i] = s.changed[--s.numChanged];
            if (best == s.numChanged)
                best = i;
            i = 0;
        } else {
            i++;
        }
    }
}

void ScreenPresent()
{
    if (S().open)
        B().Present();
}

const char *ScreenRenderer() { return S().open ? B().RendererName() : ""; }

bool ScreenSavePNG(const char *path)
{
    if (!S().open)
        return false;
    return detail::WritePNG(path, S().pixels.data(), S().width, S().height, S().palette);
}

// Events are pumped first so that a key typed since the last call is seen. The idle hook runs only
// when no key waits.
bool KeyWaiting()
{
    B().Pump(detail::Poll::Key);
    if (!S().keys.empty())
        return true;
    detail::Idle();
    return false;
}

void SetIdleHook(void (*hook)())
{
    detail::IdleHook = hook;
    // Setting a hook starts the interval, so the first call comes at least IDLE_EVERY_MS later.
    detail::LastIdle = hook ? B().Millis() : 0;
}

uint16_t ReadKey()
{
    if (S().keys.empty())
        B().WaitKey();
    // The front of the queue is read after WaitKey, which is relied on to queue a key before it
    // returns. The key's shift word is kept as lastKeyShift.
    BiosKey k = S().keys.front();
    S().keys.pop_front();
    S().lastKeyShift = k.shift;
    return k.code;
}

uint16_t ShiftState() { return B().ShiftState(); }

bool MousePresent() { return S().mousePresent; }

void MouseGet(int *x, int *y, int *buttons)
{
    B().Pump(detail::Poll::Mouse);
    detail::Shared &s = S();
    // Only a read that asks for buttons, after the previous change was told, takes the next queued
    // change along with the position it happened at.
    if (buttons && s.buttonsTold && !s.laterButtons.empty()) {
        const detail::MouseState next = s.laterButtons.front();
        s.laterButtons.pop_front();
        s.mouseX = next.x;
        s.mouseY = next.y;
        s.buttons = next.buttons;
        s.buttonsTold = false;
    }
    detail::ClampMouse();
    if (x)
        *x = s.mouseX;
    if (y)
        *y = s.mouseY;
    if (buttons) {
        *buttons = s.buttons;
        // Marks this state told, so the next read that asks for buttons may take the next change.
        s.buttonsTold = true;
    }
}

void MouseSet(int x, int y)
{
    // The pointer is put here, also for the button changes still to come.
    detail::Shared &s = S();
    s.mouseX = x;
    s.mouseY = y;
    detail::ClampMouse();
    // Queued changes are moved too, so an unread click does not put the pointer back.
    for (detail::MouseState &m : s.laterButtons)
        m.x = s.mouseX, m.y = s.mouseY;
    B().MouseWarped();
}

void MouseSetRangeX(int minx, int maxx)
{
    S().minX = std::min(minx, maxx);
    S().maxX = std::max(minx, maxx);
    detail::ClampMouse();
}

void MouseSetRangeY(int miny, int maxy)
{
    S().minY = std::min(miny, maxy);
    S().maxY = std::max(miny, maxy);
    detail::ClampMouse();
}

int MouseWheel()
{
    // Events are pumped first, so wheel steps up to this moment are counted.
    B().Pump(detail::Poll::Mouse);
    const int steps = S().wheel;
    S().wheel = 0;
    return steps;
}

uint32_t Millis() { return B().Millis(); }
void Delay(uint32_t ms) { B().Delay(ms); }
void ToneStart(int hz) { B().ToneStart(hz); }
void ToneStop() { B().ToneStop(); }

} // namespace plat
