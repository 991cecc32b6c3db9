// The graphics layer: video mode, palette, the drawing primitives and
// widgets every screen is made of.  The map view (its scale, origin and the
// map/screen conversions) is the editor's.
#pragma once

#include <cstdint>

#include "gfx/bgi.h"
#include "core/core.h"

// Logical colours: the sixteen standard colours, mapped onto the game
// palette by TranslateToDoomColor.
constexpr int BLACK = 0;
constexpr int BLUE = 1;
constexpr int GREEN = 2;
constexpr int CYAN = 3;
constexpr int RED = 4;
constexpr int MAGENTA = 5;
constexpr int BROWN = 6;
constexpr int LIGHTGRAY = 7;
constexpr int DARKGRAY = 8;
constexpr int LIGHTBLUE = 9;
constexpr int LIGHTGREEN = 10;
constexpr int LIGHTCYAN = 11;
constexpr int LIGHTRED = 12;
constexpr int LIGHTMAGENTA = 13;
constexpr int YELLOW = 14;
constexpr int WHITE = 15;

// The screen and the pointer, in one object.
struct ScreenState {
    // 0 in text mode; the VideoMode option in force while graphics are on.
    int16_t GfxMode = 0;
    // Largest pixel coordinates of the screen.
    int16_t ScrMaxX = 0, ScrMaxY = 0;
    // The pointer position in screen pixels, as the menus and the editor
    // last read it.
    int16_t PointerX = 0, PointerY = 0;
    // A mouse answered the detection call.
    Bool UseMouse = 0;
    // The pointer is painted on the screen.
    Bool MouseVisible = 0;
    // The next MouseMoved repaints even if nothing changed.
    Bool ForceShow = 0;
    // Where and with which shift state the pointer was last painted.
    int16_t OldPointerX = 0, OldPointerY = 0;
    int16_t OldShifts = 0;
};
extern ScreenState Scr;

// Sets where the pointer is (Scr.PointerX, Scr.PointerY) for the menus and
// the editor; the mouse is moved separately (SetMouseCoords).
void SetPointerPosition(int x, int y);

void InitGfx();
void TermGfx();
int DetectVGA256();
int SwitchToVGA256();
int SwitchToVGA16();
void ClearScreen();
void SetColor(int color);
int TranslateToDoomColor(int color);
void SetDoomPalette(int playpalnum);

void DrawScreenLine(int Xstart, int Ystart, int Xend, int Yend);
void DrawScreenBox(int Xstart, int Ystart, int Xend, int Yend);
void DrawScreenBox3D(int Xstart, int Ystart, int Xend, int Yend);
void DrawScreenBoxHollow(int Xstart, int Ystart, int Xend, int Yend);
void DrawScreenRect(int x1, int y1, int x2, int y2, int Color);
void DrawScreenMeter(int Xstart, int Ystart, int Xend, int Yend, float value);
// Text is formatted into 120 characters (longer text is cut).
void DrawScreenText(int Xstart, int Ystart, const char *msg, ...) __attribute__((format(printf, 3, 4)));
void CenterScreenText(int x1, int x2, int y, const char *msg, ...) __attribute__((format(printf, 4, 5)));
void BoxScreenText(int x1, int y1, int x2, int y2, int BColor, int Color, const char *msg, ...)
    __attribute__((format(printf, 7, 8)));
void DrawButton(int Xstart, int Ystart, int Xend, int Yend, int Pressed);
void DrawSetButton(int Xend, int Yend, int Pressed);
// Button labels: "%%" shows a '%'; any other '%' is shown as it stands.
void DrawButtonText(int Ystart, int Xstart, int Xend, int Pressed, int Color, const char *Text);
void DrawButtonText2(int Ystart, int Xstart, int Xend, int Pressed, int Color, const char *Text1,
                     const char *Text2);
