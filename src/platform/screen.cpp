// The screen, keyboard, mouse, time and sound services of the platform layer:
// the backend-independent part, which dispatches to the active backend.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "platform/backend.h"
#include "platform/platform.h"

namespace plat::detail {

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

void SetBackend(Backend *b)
{
    if (active && active != b && S().open) {
        active->Close();
        S().open = false;
    }
    active = b;
}

void ClampMouse()
{
    Shared &s = S();
    s.mouseX = std::clamp(s.mouseX, s.minX, std::max(s.minX, s.maxX));
    s.mouseY = std::clamp(s.mouseY, s.minY, std::max(s.minY, s.maxY));
}

} // namespace plat::detail

namespace plat {

using detail::B;
using detail::S;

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
    s.minX = 0;
    s.maxX = width - 1;
    s.minY = 0;
    s.maxY = height - 1;
    detail::ClampMouse();
    return true;
}

void ScreenClose()
{
    if (!S().open)
        return;
    B().Close();
    detail::Shared &s = S();
    s.open = false;
    s.width = s.height = 0;
    s.pixels.clear();
    s.pixels.shrink_to_fit();
}

bool ScreenIsOpen() { return S().open; }
int ScreenWidth() { return S().width; }
int ScreenHeight() { return S().height; }
uint8_t *ScreenPixels() { return S().open ? S().pixels.data() : nullptr; }

void ScreenSetPalette(const uint8_t rgb6[768])
{
    for (int i = 0; i < 768; i++)
        S().palette[i] = rgb6[i] & 63;
    S().paletteVersion++;
}

void ScreenGetPalette(uint8_t rgb6[768]) { std::memcpy(rgb6, S().palette, 768); }

void ScreenPresent()
{
    if (S().open)
        B().Present(true);
}

bool ScreenSavePNG(const char *path)
{
    if (!S().open)
        return false;
    return detail::WritePNG(path, S().pixels.data(), S().width, S().height, S().palette);
}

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
    detail::LastIdle = hook ? B().Millis() : 0;
}

uint16_t ReadKey()
{
    if (S().keys.empty())
        B().WaitKey();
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
    detail::ClampMouse();
    if (x)
        *x = S().mouseX;
    if (y)
        *y = S().mouseY;
    if (buttons)
        *buttons = S().buttons;
}

void MouseSet(int x, int y)
{
    S().mouseX = x;
    S().mouseY = y;
    detail::ClampMouse();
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
