// What the program needs of the machine: console, screen, keyboard, mouse,
// time, sound and a few file services.  Everything else is portable code.
//
// The backend is chosen at run time with the environment variable
// ZOVEK_BACKEND ("sdl", the default, or "headless").  The headless backend
// reads its input from the event script named by ZOVEK_SCRIPT (format: top
// of platform/headless.cpp); tests drive it in-process through
// platform/headless.h.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

namespace plat {

// ---------------------------------------------------------------- console
// Text attribute: the PC text-mode attribute byte (low nibble foreground,
// high nibble background); 7 is light grey on black.
void ConsoleSetAttr(int attr);
// Writes text to standard output in the current attribute.  A "\n\r" pair
// is written as a plain "\n".  On a terminal the attribute becomes an ANSI
// colour sequence; on a pipe or file the text is written plain.
void ConsoleWrite(const char *text, std::size_t len);
void ConsolePrintf(const char *fmt, ...) __attribute__((format(printf, 1, 2)));
void ConsoleFlush();
// Reads one line of input (without its line end) into buf; false at end of
// input.  Longer lines are cut to size-1 characters (the rest is dropped).
bool ConsoleReadLine(char *buf, std::size_t size);
// Reads one key without echo (a character on a pipe); -1 at end of input.
int ConsoleReadKey();
// True when standard output is a terminal (listings then pause per screen).
bool ConsoleIsTerminal();

// ----------------------------------------------------------------- screen
// Opens the 8-bit indexed framebuffer (and the window, on the sdl backend).
bool ScreenOpen(int width, int height);
void ScreenClose();
bool ScreenIsOpen();
int ScreenWidth();
int ScreenHeight();
// width * height bytes, row after row.
uint8_t *ScreenPixels();
// 256 entries of red, green, blue with 6-bit components (0..63), as the
// VGA DAC takes them.
void ScreenSetPalette(const uint8_t rgb6[768]);
void ScreenGetPalette(uint8_t rgb6[768]);
// Marks a rectangle of the framebuffer (edges included; clipped to it) as
// changed.  A present shows only what was marked (and all of it after a
// palette change, or when the window needs it), so whatever writes to
// ScreenPixels() marks what it wrote: the raster does it for every drawing
// operation.
void ScreenChanged(int x1, int y1, int x2, int y2);
// Shows what changed on the framebuffer now (the input and delay calls
// present on their own, at most about 60 times a second).  Nothing changed,
// nothing is done.
void ScreenPresent();
// How the screen is shown: "headless", or on the sdl backend "surface" (the
// pixels written into the window's own surface) or the name of the SDL
// renderer ("software", "opengl", ...); "" when no screen is open.
const char *ScreenRenderer();
// Writes the framebuffer with the palette applied as a PNG file.
bool ScreenSavePNG(const char *path);

// --------------------------------------------------------------- keyboard
// Shift-state bits of the BIOS keyboard flag word.
constexpr uint16_t SHIFT_RIGHT = 0x01;
constexpr uint16_t SHIFT_LEFT = 0x02;
constexpr uint16_t SHIFT_CTRL = 0x04;
constexpr uint16_t SHIFT_ALT = 0x08;
constexpr uint16_t SHIFT_SCROLL = 0x10;
constexpr uint16_t SHIFT_CAPS = 0x40;

bool KeyWaiting();
// The next key as a BIOS code: scan code in the high byte, ASCII in the low
// byte.  Waits for one.
uint16_t ReadKey();
uint16_t ShiftState();
// A function called while the program waits for a key: in ReadKey as it
// waits, and when KeyWaiting finds none (a loop that polls for keys), at
// most about every 50 ms of Millis(), never from within itself.  It must
// read no keys.  nullptr: none.
void SetIdleHook(void (*hook)());

// ------------------------------------------------------------------ mouse
constexpr int MOUSE_LEFT = 1;
constexpr int MOUSE_RIGHT = 2;
constexpr int MOUSE_MIDDLE = 4;

bool MousePresent();
// The position and the buttons held.  Every change of the buttons is told:
// when the buttons changed more than once since the last read that asked
// for them (a quick click: a press and a release), each read that asks for
// them (buttons not null) is told the next change, with the position it
// happened at.  A read of the position alone takes no change.
void MouseGet(int *x, int *y, int *buttons);
void MouseSet(int x, int y);
void MouseSetRangeX(int minx, int maxx);
void MouseSetRangeY(int miny, int maxy);
// Wheel steps turned since the last call (up, away from the user, counts
// positive); the count starts again from 0.
int MouseWheel();

// ---------------------------------------------------------- time and sound
uint32_t Millis();
void Delay(uint32_t ms);
void ToneStart(int hz);
void ToneStop();

// --------------------------------------------------------------- the end
// When the platform cannot go on (the event script has run out or cannot be
// read, a key is awaited without a window) it says why on the console and
// calls the end handler with the exit code (headless::SCRIPT_END_EXIT,
// headless::SCRIPT_ERROR_EXIT, or 5).  The program's top installs it; it
// must not return.  Without one the platform goes on as if Esc were typed,
// which leaves every dialog.
void SetEndHandler(void (*handler)(int code));

// ------------------------------------------------------------------ files
// Creates a new, unique temporary file (mkstemp-style) whose base name begins
// with prefix, in the temporary directory; stores its path in name (which
// holds namesize bytes) and returns it open for binary writing, or null.
std::FILE *CreateTempFile(const char *prefix, char *name, std::size_t namesize);
// Modification time of a file as seconds since the epoch; false if absent.
bool FileModTime(const char *name, int64_t *when);
// Creates a new directory only the user may enter (mode 0700, mkdtemp: the
// name chosen and the directory made in one step) whose name begins with
// prefix, in the temporary directory ($TMPDIR, or /tmp); its path goes to
// name.  False (errno set) when none could be made.
bool MakeTempDir(const char *prefix, char *name, std::size_t namesize);

// ---------------------------------------------------------------- programs
// The file of a program: the name itself when it holds a '/', else the
// first executable file of that name in a directory of PATH; "" when there
// is none.
std::string FindProgram(const char *name);
// Runs a program with the argument vector argv (null-terminated; argv[0]
// is the program, looked up on PATH when it holds no '/'), no shell in
// between, its standard input from /dev/null, and waits for it to end.
// False when it could not be started (*error says why); otherwise its exit
// status goes to *exitcode (128 + the signal when a signal ended it).
// The program runs in a process group of its own, so that it can be ended
// with everything it started.
bool RunProgram(const char *const argv[], int *exitcode, std::string *error);
// Ends the program that RunProgram waits for and everything in its process
// group: SIGTERM, then SIGKILL to what is still there after a second.  For a
// signal handler (only system calls); nothing when no program runs.
void EndRunningProgram();

} // namespace plat
