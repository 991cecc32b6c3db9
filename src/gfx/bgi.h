// The BGI-style raster: the graphics library's operations, done in software
// on the 8-bit framebuffer of the platform screen.  Colours are palette
// indices 0-255.  Coordinates are relative to the current viewport and
// clipped to it when its clip flag is set (always to the screen).
//
// Without an open screen (and no target set with bgi::SetTarget) every
// drawing operation does nothing, so code that draws while the program is in
// text mode is harmless.
#pragma once

#include <cstdint>

// Driver and mode numbers for initgraph.
constexpr int DETECT = 0;
// Result codes of graphresult.
constexpr int grOk = 0;
constexpr int grNoInitGraph = -1;
constexpr int grNotDetected = -2;
constexpr int grFileNotFound = -3;
constexpr int grInvalidDriver = -4;
constexpr int grNoLoadMem = -5;
constexpr int grError = -11;
constexpr int grInvalidMode = -10;
// Write modes (setwritemode: lines only) and putimage operations.
constexpr int COPY_PUT = 0;
constexpr int XOR_PUT = 1;
constexpr int OR_PUT = 2;
constexpr int AND_PUT = 3;
constexpr int NOT_PUT = 4;
// Line styles and widths.
constexpr int SOLID_LINE = 0;
constexpr int NORM_WIDTH = 1;
constexpr int THICK_WIDTH = 3;
// Fill patterns: EMPTY_FILL fills with the background colour; every other
// pattern is drawn solid in the fill colour.
constexpr int EMPTY_FILL = 0;
constexpr int SOLID_FILL = 1;
// Text.
constexpr int DEFAULT_FONT = 0;
constexpr int HORIZ_DIR = 0;

struct viewporttype {
    int left, top, right, bottom, clip;
};

// Registers the user driver; its detection routine returns the mode number
// that auto-detection (driver DETECT) uses.  Returns the driver number.
int installuserdriver(const char *name, int (*detect)());
// Opens the screen for the driver and mode (DETECT asks the user driver's
// routine) and writes both numbers back.  Modes: 0 = 320x200, 1 = 640x400,
// 2 = 640x480, 3 = 800x600, 4 = 1024x768.  The path is ignored.
void initgraph(int *graphdriver, int *graphmode, const char *pathtodriver);
// The result of the last operation that can fail; reading it resets it.
int graphresult();
const char *grapherrormsg(int errorcode);
void closegraph();

int getmaxx();
int getmaxy();
void cleardevice();
void clearviewport();
void setviewport(int left, int top, int right, int bottom, int clip);
void getviewsettings(viewporttype *vp);

void setcolor(int color);
int getcolor();
void setbkcolor(int color);
int getbkcolor();
void setlinestyle(int linestyle, unsigned upattern, int thickness);
void setwritemode(int mode);
void setfillstyle(int pattern, int color);

// Both end points are drawn.  In XOR_PUT mode every pixel of the line is
// inverted exactly once, so the same line drawn twice leaves no trace.
void line(int x1, int y1, int x2, int y2);
// Filled rectangle, both corners included, no outline; fill colour.
void bar(int left, int top, int right, int bottom);
// Filled disc of the given radius: interior in the fill colour, outline in
// the drawing colour.  The program only draws full turns (0 to 360); other
// angles draw the full disc too.
void pieslice(int x, int y, int stangle, int endangle, int radius);
void putpixel(int x, int y, int color);
int getpixel(int x, int y);

void settextstyle(int font, int direction, int charsize);
// Text anchored at its top-left corner in the drawing colour (only the set
// pixels of each glyph are drawn).
void outtextxy(int x, int y, const char *textstring);
int textwidth(const char *textstring);
int textheight(const char *textstring);

// Images: two 16-bit words, width - 1 and height - 1, then one byte per
// pixel, rows top to bottom.
unsigned imagesize(int left, int top, int right, int bottom);
// Saves the rectangle (pixels beyond the screen read as 0).
void getimage(int left, int top, int right, int bottom, void *bitmap);
// Puts an image with its top-left corner at (left, top), clipped.
void putimage(int left, int top, const void *bitmap, int op);

namespace bgi {
// Draws into a caller's buffer instead of the screen (null: into nothing).
void SetTarget(uint8_t *pixels, int width, int height);
// The whole drawing state, for code that must draw in screen coordinates and
// copy mode without disturbing its callers (the mouse pointer).
struct DrawState {
    viewporttype view;
    int color, fillpattern, fillcolor, thickness, writemode;
};
DrawState SaveState();
void RestoreState(const DrawState &s);
} // namespace bgi
