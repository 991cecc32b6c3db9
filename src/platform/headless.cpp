// The headless backend: no window, no sound (tones are only counted), virtual
// time; input comes from an event script (the file named by ZOVEK_SCRIPT, or
// text fed by a test).
//
// Script format: one event per line; blank lines and lines starting with '#'
// are ignored; words are separated by spaces.
//
//   key NAME            a key press: "key a", "key ctrl+a", "key shift+tab",
//                       "key alt+x", "key f2", "key enter", "key esc",
//                       "key pgdn", "key kp8", "key plus".  Modifiers:
//                       shift (left), rshift, ctrl, alt, caps, num.
//                       "key capslock", "key scrolllock" and "key numlock"
//                       toggle the lock instead of queueing a key.
//   type TEXT           the keys that type TEXT (the rest of the line) on a
//                       US keyboard, one after the other
//   hold MODS           modifiers held from now on: "hold shift",
//                       "hold ctrl+alt", "hold none"
//   move X Y            the mouse moves to (X, Y) in framebuffer pixels
//   press BUTTON [X Y]  a mouse button goes down (left, right or middle),
//                       after moving to (X, Y) if given
//   release BUTTON [X Y]
//   click BUTTON X Y    move, then press and release at once (a quick
//                       click: the program is told both, one read of the
//                       buttons after the other)
//   wheel up|down [X Y] the mouse wheel turns one step (up: away from the
//                       user), after moving to (X, Y) if given
//   wait MS             nothing happens for MS milliseconds of virtual time
//   screenshot PATH     writes the framebuffer as a PNG file
//   mouse off|on        the mouse driver is absent / present
//   idle                nothing more happens, ever, and the program is not
//                       ended for want of input: it polls or waits (each
//                       poll, and each millisecond of a wait for a key,
//                       takes a millisecond of real time and of the clock)
//                       until something outside ends it -- for tests that
//                       stop the program with a signal
//
// Pacing: an event is handed to the program when it polls for input, and the
// next one only after the program has taken the last: a key once it has been
// read, a mouse change once the mouse has been read, a click once the
// program has been told its press and its release, a wheel step once the
// program has taken it (plat::MouseWheel), held modifiers once the
// shift state has been read, a wait once its time has passed.  (A program
// that polls 2000 times without taking an event gets the next one anyway.)
// A screenshot is
// taken at a keyboard poll, so it shows the screen after the program has
// dealt with everything before it and finished drawing.
//
// Time: every keyboard or mouse poll advances the clock by 1 ms and Delay by
// its argument; nothing really waits.
//
// The end: when the script has run out and the program waits for a key, or
// keeps polling for 5 seconds of virtual time with nothing to read, the
// backend says "headless: event script ended while waiting for input" and
// hands the end to the program (plat::SetEndHandler), which ends with exit
// code 3 (a bad script: exit code 2).  Without ZOVEK_SCRIPT the script
// counts as run out from the start.
#include "platform/headless.h"

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <fstream>
#include <sstream>
#include <unistd.h>

#include "platform/backend.h"
#include "platform/platform.h"

namespace plat {

namespace {

using detail::S;

enum class Ev { Key, Lock, Hold, Move, Press, Release, Click, Wheel, Wait, Screenshot, MouseOn, MouseOff, Idle };

struct Event {
    explicit Event(Ev t) : type(t) {}
    Ev type;
    int scancode = 0, keycode = 0;
    uint16_t mods = 0;
    int x = -1, y = -1, button = 0;
    int steps = 0;  // wheel: +1 up, -1 down
    uint32_t ms = 0;
    std::string path;
};

enum class Gate { None, KeyRead, MouseSeen, ButtonsTold, ShiftSeen, WheelTaken, Time };

constexpr int STUCK_POLLS = 2000;
constexpr int IDLE_POLLS = 5000;
// A wait that a key-waiting program passes goes by in steps of this many
// milliseconds when an idle hook is set (it sees the clock on the way).
constexpr uint32_t IDLE_STEP_MS = 100;

class Headless final : public detail::Backend {
public:
    std::deque<Event> script;
    bool scriptUsed = false;
    Gate gate = Gate::None;
    uint32_t gateTime = 0;
    int stuckPolls = 0, idlePolls = 0;
    bool mouseSeen = false, shiftSeen = false;
    bool keyPoll = false;
    uint32_t now = 0;
    uint16_t heldMods = 0, lockMods = 0;
    void (*endHandler)() = nullptr;
    bool endReported = false;
    bool idle = false;  // the script's "idle": no end for lack of input
    int tones = 0, lastTone = 0;

    void Reset()
    {
        idle = false;
        script.clear();
        scriptUsed = false;
        gate = Gate::None;
        stuckPolls = idlePolls = 0;
        now = 0;
        heldMods = lockMods = 0;
        tones = lastTone = 0;
        endReported = false;
        S().keys.clear();
        S().lastKeyShift = 0;
        S().laterButtons.clear();
        S().buttonsTold = true;
        S().mouseX = S().mouseY = S().buttons = 0;
        S().wheel = 0;
        S().mousePresent = true;
    }

    bool Open(int, int) override { return true; }
    void Close() override {}
    // Nothing to show: what changed is forgotten.
    void Present() override
    {
        detail::Area a[detail::Shared::MAX_CHANGED];
        detail::TakeChanges(a);
    }
    const char *RendererName() override { return "headless"; }

    void Pump(detail::Poll what) override
    {
        if (what != detail::Poll::Shift)
            now++;
        if (idle) {
            if (what != detail::Poll::Shift)
                usleep(1000);
            return;
        }
        // A key's modifiers stay in the shift word until the program polls
        // the keyboard or the mouse again.
        if (what != detail::Poll::Shift)
            S().lastKeyShift = 0;
        keyPoll = what == detail::Poll::Key;
        Advance();
        if (what == detail::Poll::Mouse)
            mouseSeen = true;
        if (what == detail::Poll::Shift)
            shiftSeen = true;
    }

    void WaitKey() override
    {
        while (S().keys.empty()) {
            // Idle (also when the script turned idle in this wait): the clock
            // goes on as fast as the real one, as while polling.
            if (idle) {
                usleep(1000);
                now++;
                detail::Idle();
                continue;
            }
            // The program waits on the keyboard alone: pending waits pass at
            // once (in steps, with an idle hook to call on the way) and mouse
            // and modifier changes need not be seen.
            if (gate == Gate::Time && now < gateTime) {
                if (detail::IdleHookSet()) {
                    now = std::min(gateTime, now + IDLE_STEP_MS);
                    detail::Idle();
                    continue;
                }
                now = gateTime;
            }
            if (gate == Gate::MouseSeen || gate == Gate::ButtonsTold || gate == Gate::ShiftSeen ||
                gate == Gate::WheelTaken)
                gate = Gate::None;
            if (script.empty() && gate == Gate::None) {
                End();
                continue;
            }
            keyPoll = true;
            Advance();
        }
    }

    uint16_t ShiftState() override
    {
        Pump(detail::Poll::Shift);
        return static_cast<uint16_t>(ShiftWord(heldMods | lockMods) | S().lastKeyShift);
    }

    void MouseWarped() override {}
    uint32_t Millis() override { return now; }
    void Delay(uint32_t ms) override { now += ms; }
    void ToneStart(int hz) override
    {
        tones++;
        lastTone = hz;
    }
    void ToneStop() override {}

    void End()
    {
        if (!endHandler) {
            if (!endReported)
                ConsolePrintf("headless: event script ended while waiting for input\n");
            endReported = true;
            detail::End(headless::SCRIPT_END_EXIT);
        } else {
            endHandler();
        }
        // Going on gets Esc, which leaves every dialog.
        S().keys.push_back({0x011B, 0});
    }

private:
    bool GateOpen()
    {
        switch (gate) {
        case Gate::None: return true;
        case Gate::KeyRead: return S().keys.empty();
        case Gate::MouseSeen: return mouseSeen;
        case Gate::ButtonsTold: return S().buttonsTold && S().laterButtons.empty();
        case Gate::ShiftSeen: return shiftSeen;
        case Gate::WheelTaken: return S().wheel == 0;
        case Gate::Time: return now >= gateTime;
        }
        return true;
    }

    void Advance()
    {
        for (;;) {
            if (!GateOpen()) {
                if (++stuckPolls <= STUCK_POLLS)
                    return;
            }
            gate = Gate::None;
            stuckPolls = 0;
            if (script.empty()) {
                if (scriptUsed && S().keys.empty() && ++idlePolls > IDLE_POLLS)
                    End();
                return;
            }
            // Screenshots wait for a keyboard poll, where the program has
            // finished drawing and looks for its next input.
            if (script.front().type == Ev::Screenshot && !keyPoll)
                return;
            idlePolls = 0;
            Event e = std::move(script.front());
            script.pop_front();
            Apply(e);
        }
    }

    void Apply(const Event &e)
    {
        switch (e.type) {
        case Ev::Key: {
            BiosKey k;
            if (TranslateKey(e.scancode, e.keycode, e.mods | heldMods | lockMods, &k))
                S().keys.push_back(k);
            gate = Gate::KeyRead;
            break;
        }
        case Ev::Lock:
            lockMods ^= e.mods;
            shiftSeen = false;
            gate = Gate::ShiftSeen;
            break;
        case Ev::Hold:
            heldMods = e.mods;
            shiftSeen = false;
            gate = Gate::ShiftSeen;
            break;
        case Ev::Move:
        case Ev::Press:
        case Ev::Release:
        case Ev::Click: {
            if (e.x >= 0)
                detail::MouseMovedTo(e.x, e.y);
            const int held = detail::LatestMouse().buttons;
            if (e.type == Ev::Press || e.type == Ev::Click)
                detail::MouseButtonsTo(held | e.button);
            if (e.type == Ev::Release || e.type == Ev::Click)
                detail::MouseButtonsTo(held & ~e.button);
            mouseSeen = false;
            gate = e.type == Ev::Click ? Gate::ButtonsTold : Gate::MouseSeen;
            break;
        }
        case Ev::Wheel:
            if (e.x >= 0)
                detail::MouseMovedTo(e.x, e.y);
            S().wheel += e.steps;
            gate = Gate::WheelTaken;
            break;
        case Ev::Wait:
            gateTime = now + e.ms;
            gate = Gate::Time;
            break;
        case Ev::Screenshot:
            if (!ScreenSavePNG(e.path.c_str()))
                ConsolePrintf("headless: cannot write screenshot %s\n", e.path.c_str());
            break;
        case Ev::MouseOn:
        case Ev::MouseOff:
            S().mousePresent = e.type == Ev::MouseOn;
            break;
        case Ev::Idle:
            idle = true;
            break;
        }
    }
};

Headless &H()
{
    static Headless *h = new Headless;
    static bool started = false;
    if (!started) {
        started = true;
        if (const char *path = std::getenv("ZOVEK_SCRIPT"); path && *path) {
            std::string err;
            if (!headless::LoadScript(path, &err)) {
                ConsolePrintf("headless: %s: %s\n", path, err.c_str());
                detail::End(headless::SCRIPT_ERROR_EXIT);
                h->scriptUsed = true;  // going on: as a script that has run out
            }
        } else {
            // No script at all is a script that has already run out; a test
            // that drives the backend in-process resets this.
            h->scriptUsed = true;
        }
    }
    return *h;
}

bool ParseMods(const std::string &word, uint16_t *mods)
{
    *mods = 0;
    if (word == "none")
        return true;
    std::stringstream ss(word);
    std::string m;
    while (std::getline(ss, m, '+')) {
        if (m == "shift" || m == "lshift")
            *mods |= KMOD_LSHIFT;
        else if (m == "rshift")
            *mods |= KMOD_RSHIFT;
        else if (m == "ctrl")
            *mods |= KMOD_LCTRL;
        else if (m == "alt")
            *mods |= KMOD_LALT;
        else
            return false;
    }
    return true;
}

int ParseButton(const std::string &word)
{
    if (word == "left")
        return MOUSE_LEFT;
    if (word == "right")
        return MOUSE_RIGHT;
    if (word == "middle")
        return MOUSE_MIDDLE;
    return 0;
}

bool ParseInt(const std::string &word, long lo, long hi, long *out)
{
    if (word.empty())
        return false;
    char *end = nullptr;
    long v = std::strtol(word.c_str(), &end, 10);
    if (*end || v < lo || v > hi)
        return false;
    *out = v;
    return true;
}

// Parses one line into events; false with a reason on a bad line.
bool ParseLine(const std::string &line, std::vector<Event> *out, std::string *why)
{
    std::size_t start = line.find_first_not_of(" \t\r");
    if (start == std::string::npos || line[start] == '#')
        return true;
    std::string body = line.substr(start);
    while (!body.empty() && (body.back() == '\r' || body.back() == ' ' || body.back() == '\t'))
        body.pop_back();
    std::istringstream ss(body);
    std::string cmd;
    ss >> cmd;
    std::vector<std::string> args;
    for (std::string w; ss >> w;)
        args.push_back(w);
    auto bad = [&](const std::string &m) {
        *why = m;
        return false;
    };
    if (cmd == "key") {
        if (args.size() != 1)
            return bad("key needs one key name");
        Event e{Ev::Key};
        if (!ParseKeyName(args[0], &e.scancode, &e.keycode, &e.mods))
            return bad("unknown key \"" + args[0] + "\"");
        if (e.scancode == SDL_SCANCODE_CAPSLOCK || e.scancode == SDL_SCANCODE_SCROLLLOCK ||
            e.scancode == SDL_SCANCODE_NUMLOCKCLEAR) {
            e.type = Ev::Lock;
            e.mods = e.scancode == SDL_SCANCODE_CAPSLOCK     ? KMOD_CAPS
                     : e.scancode == SDL_SCANCODE_SCROLLLOCK ? KMOD_SCROLL
                                                             : KMOD_NUM;
        } else {
            BiosKey k;
            if (!TranslateKey(e.scancode, e.keycode, e.mods, &k))
                return bad("\"" + args[0] + "\" gives no key code");
        }
        out->push_back(e);
    } else if (cmd == "type") {
        std::size_t at = body.find("type") + 4;
        if (at < body.size() && body[at] == ' ')
            at++;
        std::string text = body.substr(at);
        if (text.empty())
            return bad("type needs text");
        for (char c : text) {
            Event e{Ev::Key};
            if (!CharToKey(c, &e.scancode, &e.keycode, &e.mods))
                return bad(std::string("cannot type '") + c + "'");
            out->push_back(e);
        }
    } else if (cmd == "hold") {
        Event e{Ev::Hold};
        if (args.size() != 1 || !ParseMods(args[0], &e.mods))
            return bad("hold needs modifiers (shift, rshift, ctrl, alt joined by '+') or none");
        out->push_back(e);
    } else if (cmd == "move" || cmd == "press" || cmd == "release" || cmd == "click") {
        std::size_t first = cmd == "move" ? 0 : 1;
        int button = 0;
        if (first) {
            if (args.empty() || !(button = ParseButton(args[0])))
                return bad(cmd + " needs a button: left, right or middle");
        }
        long x = -1, y = -1;
        bool needXY = cmd == "move" || cmd == "click";
        if (args.size() == first + 2) {
            if (!ParseInt(args[first], 0, 65535, &x) || !ParseInt(args[first + 1], 0, 65535, &y))
                return bad("bad coordinates");
        } else if (args.size() != first || needXY) {
            return bad(cmd + (needXY ? " needs X and Y" : " takes X and Y or nothing more"));
        }
        Event e{cmd == "move"      ? Ev::Move
                : cmd == "release" ? Ev::Release
                : cmd == "click"   ? Ev::Click
                                   : Ev::Press};
        e.x = static_cast<int>(x);
        e.y = static_cast<int>(y);
        e.button = button;
        out->push_back(e);
    } else if (cmd == "wheel") {
        Event e{Ev::Wheel};
        if (args.empty() || (args[0] != "up" && args[0] != "down"))
            return bad("wheel needs up or down");
        e.steps = args[0] == "up" ? 1 : -1;
        if (args.size() == 3) {
            long x, y;
            if (!ParseInt(args[1], 0, 65535, &x) || !ParseInt(args[2], 0, 65535, &y))
                return bad("bad coordinates");
            e.x = static_cast<int>(x);
            e.y = static_cast<int>(y);
        } else if (args.size() != 1) {
            return bad("wheel takes X and Y or nothing more");
        }
        out->push_back(e);
    } else if (cmd == "wait") {
        long ms;
        if (args.size() != 1 || !ParseInt(args[0], 0, 86400000, &ms))
            return bad("wait needs milliseconds");
        Event e{Ev::Wait};
        e.ms = static_cast<uint32_t>(ms);
        out->push_back(e);
    } else if (cmd == "screenshot") {
        std::size_t at = body.find("screenshot") + 10;
        std::size_t p = body.find_first_not_of(" \t", at);
        if (p == std::string::npos)
            return bad("screenshot needs a file name");
        Event e{Ev::Screenshot};
        e.path = body.substr(p);
        out->push_back(e);
    } else if (cmd == "mouse") {
        if (args.size() != 1 || (args[0] != "on" && args[0] != "off"))
            return bad("mouse needs on or off");
        out->push_back(Event(args[0] == "on" ? Ev::MouseOn : Ev::MouseOff));
    } else if (cmd == "idle") {
        if (!args.empty())
            return bad("idle takes nothing more");
        out->push_back(Event(Ev::Idle));
    } else {
        return bad("unknown event \"" + cmd + "\"");
    }
    return true;
}

} // namespace

namespace detail {
Backend *HeadlessBackend() { return &H(); }
} // namespace detail

namespace headless {

void Select()
{
    detail::SetBackend(&H());
    H().Reset();
}

void Reset() { H().Reset(); }

bool Feed(const std::string &text, std::string *err)
{
    std::vector<Event> events;
    std::istringstream in(text);
    std::string line;
    int n = 0;
    while (std::getline(in, line)) {
        n++;
        std::string why;
        if (!ParseLine(line, &events, &why)) {
            if (err)
                *err = "line " + std::to_string(n) + ": " + why;
            return false;
        }
    }
    Headless &h = H();
    for (Event &e : events)
        h.script.push_back(std::move(e));
    h.scriptUsed = true;
    return true;
}

bool LoadScript(const char *path, std::string *err)
{
    std::ifstream f(path);
    if (!f) {
        if (err)
            *err = "cannot read the event script";
        return false;
    }
    std::stringstream ss;
    ss << f.rdbuf();
    return Feed(ss.str(), err);
}

bool ScriptDone() { return H().script.empty(); }

int TonesStarted() { return H().tones; }
int LastToneHz() { return H().lastTone; }

void PushKey(uint16_t code, uint16_t shift) { S().keys.push_back({code, shift}); }

void SetMouse(int x, int y, int buttons)
{
    detail::ForgetButtonChanges();
    S().mouseX = x;
    S().mouseY = y;
    S().buttons = buttons;
    detail::ClampMouse();
}

void SetHeldShift(uint16_t shift)
{
    uint16_t m = 0;
    if (shift & SHIFT_LEFT)
        m |= KMOD_LSHIFT;
    if (shift & SHIFT_RIGHT)
        m |= KMOD_RSHIFT;
    if (shift & SHIFT_CTRL)
        m |= KMOD_LCTRL;
    if (shift & SHIFT_ALT)
        m |= KMOD_LALT;
    H().heldMods = m;
    uint16_t locks = 0;
    if (shift & SHIFT_CAPS)
        locks |= KMOD_CAPS;
    if (shift & SHIFT_SCROLL)
        locks |= KMOD_SCROLL;
    H().lockMods = static_cast<uint16_t>((H().lockMods & KMOD_NUM) | locks);
}

void SetMousePresent(bool present) { S().mousePresent = present; }

void SetScriptEndHandler(void (*handler)()) { H().endHandler = handler; }

} // namespace headless

} // namespace plat
