// The graphics layer: video mode, palette, map/screen conversions, the
// drawing primitives and widgets every screen is made of, and a few geometry
// helpers.  Map y grows upward, screen y downward.
#pragma once

#include <cstdint>

#include "gfx/bgi.h"
#include "shell/zovek.h"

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

// 0 in text mode; the VideoMode option in force while graphics are on.
extern int16_t GfxMode;
// Largest pixel coordinates of the screen.
extern int16_t ScrMaxX, ScrMaxY;
// Centre of the map area (the screen less the 18-pixel menu bar and the
// 185-pixel panel column).
extern int16_t ScrCenterX, ScrCenterY;
// Screen pixels per map unit.
extern float Scale;
// The map point shown at (ScrCenterX, ScrCenterY).
extern int16_t OrigX, OrigY;
// The pointer position in screen pixels, kept by the editor.
extern int16_t PointerX, PointerY;

void InitGfx();
void TermGfx();
int DetectVGA256();
int SwitchToVGA256();
int SwitchToVGA16();
void ClearScreen();
void SetColor(int color);
int TranslateToDoomColor(int color);
void SetDoomPalette(int playpalnum);

// The differences are taken in 16 bits (they wrap), then scaled and
// truncated toward zero.
inline int MapToScreenX(int x)
{
    return ScrCenterX + static_cast<int>(static_cast<float>(static_cast<int16_t>(x - OrigX)) * Scale);
}
inline int MapToScreenY(int y)
{
    return ScrCenterY + static_cast<int>(static_cast<float>(static_cast<int16_t>(OrigY - y)) * Scale);
}
// The 19 is one more than the map viewport's top (18): both are as meant.
inline int ScreenToMapX(int x)
{
    return OrigX + static_cast<int>(static_cast<float>(x - ScrCenterX) / Scale);
}
inline int ScreenToMapY(int y)
{
    return OrigY + static_cast<int>(static_cast<float>(ScrCenterY - y + 19) / Scale);
}

void DrawMapLine(int mapXstart, int mapYstart, int mapXend, int mapYend);
void DrawMapCircle(int mapXcenter, int mapYcenter, int mapRadius);
void DrawMapVector(int mapXstart, int mapYstart, int mapXend, int mapYend);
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

// Binary angle: 65536 units per turn, 0 = east, 16384 = north.
uint16_t ComputeAngle(int dx, int dy);
// Rounded length (not cut to 16 bits: a vector between two far corners of a
// map is longer than 65535).
unsigned ComputeDist(int dx, int dy);
// Rotates (counter-clockwise, radians) about the map origin and scales.
void RotateAndScaleCoords(int16_t *x, int16_t *y, double angle, double scale);
