// The graphics layer.
#include "gfx/gfx.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "core/memory.h"
#include "core/options.h"
#include "gfx/mouse.h"
#include "platform/platform.h"
#include "wad/wads.h"

// Shared by the whole graphics layer: InitGfx sets GfxMode and the screen extent after opening the
// screen, TermGfx clears GfxMode, and the mouse code keeps the pointer fields here.
ScreenState Scr;

void SetPointerPosition(int x, int y)
{
    // Coordinates are cut to 16 bits, like every position kept in Scr.
    Scr.PointerX = static_cast<int16_t>(x);
    Scr.PointerY = static_cast<int16_t>(y);
}

namespace {

// The first InitGfx installs the user driver and reports failure with the driver and mode
// settings; later calls reopen the screen with the numbers the first initgraph wrote back.
bool firsttime = true;
// DETECT makes the first initgraph ask DetectVGA256 for the mode; initgraph then overwrites both
// variables with the numbers in use.
int gdriver = DETECT;
int gmode = 0;

// Positions remembered between calls.
int16_t textLastX = 0, textLastY = 0;                     // DrawScreenText
// Each call stores y + 10, so a later call with a negative y lands one text line lower.
int16_t centerLastY = 0, centerLastX1 = 0, centerLastX2 = 0;  // CenterScreenText
int16_t buttonLastY0 = 0, buttonLastX0 = 0, buttonLastX1 = 0; // the button texts

// Includes the terminating zero, so at most 119 characters are shown.
constexpr std::size_t TEXT_MAX = 120;

// Palette entries of the sixteen logical colours in the game's palette.
const int DoomColors[16] = {0, 199, 223, 203, 159, 175, 102, 21, 15, 200, 224, 208, 160, 176, 144, 255};

// The entries in use: DoomColors, or for a main WAD that carries the other
// game's palette (as freedoom1.wad does) the entries nearest to the standard
// colours, since DoomColors would show pink boxes and brown "white" text there.
int ColorMap[16] = {0, 199, 223, 203, 159, 175, 102, 21, 15, 200, 224, 208, 160, 176, 144, 255};

// The sixteen standard PC colours, 8 bits per component.
const uint8_t StandardColors[16][3] = {
    {0, 0, 0},       {0, 0, 170},    {0, 170, 0},    {0, 170, 170},   {170, 0, 0},    {170, 0, 170},
    {170, 85, 0},    {170, 170, 170}, {85, 85, 85},   {85, 85, 255},   {85, 255, 85},  {85, 255, 255},
    {255, 85, 85},   {255, 85, 255},  {255, 255, 85}, {255, 255, 255},
};

// The first ten entries of the other game's palette, by which it is known.
const uint8_t OtherGamePaletteStart[30] = {0,  0,  0,  31, 23, 11, 23, 15, 7,  75, 75, 75, 255, 255, 255,
                                           27, 27, 27, 19, 19, 19, 11, 11, 11, 7,  7,  7,  47,  55,  31};

// Chosen from palette 0 only: unless its first ten entries match the table exactly, DoomColors is
// restored. Otherwise each standard colour takes the palette entry with the least squared RGB
// distance.
void ChooseColorMap(const uint8_t *pal8)
{
    if (std::memcmp(pal8, OtherGamePaletteStart, sizeof OtherGamePaletteStart) != 0) {
        std::memcpy(ColorMap, DoomColors, sizeof ColorMap);
        return;
    }
    for (int c = 0; c < 16; c++) {
        // -1 marks "nothing yet", so entry 0 is always taken first; the strict < keeps the lowest
        // index on ties.
        long best = -1;
        for (int i = 0; i < 256; i++) {
            long d = 0;
            for (int k = 0; k < 3; k++) {
                const long e = static_cast<long>(pal8[3 * i + k]) - StandardColors[c][k];
                d += e * e;
            }
            if (best < 0 || d < best) {
                best = d;
                ColorMap[c] = i;
            }
        }
    }
}

// vsnprintf always terminates and cuts longer text at TEXT_MAX - 1 characters.
void Format(char *buf, const char *msg, va_list args) { std::vsnprintf(buf, TEXT_MAX, msg, args); }

// A label shown as it stands, but for "%%", which shows one '%'.
void Literal(char *buf, const char *text)
{
    // "50%%" becomes "50%": the first '%' is copied and the second skipped; a lone '%' is copied
    // as is.
    std::size_t n = 0;
    for (const char *p = text; *p && n + 1 < TEXT_MAX; p++) {
        buf[n++] = *p;
        if (p[0] == '%' && p[1] == '%')
            p++;
    }
    buf[n] = '\0';
}

// A negative argument reuses the value from the previous call. With x1 = 100, x2 = 300 and a text
// 40 pixels wide, the text starts at 200 - 20 = 180.
void CenterText(int x1, int x2, int y, const char *text)
{
    if (y < 0)
        y = centerLastY;
    if (x1 < 0)
        x1 = centerLastX1;
    if (x2 < 0)
        x2 = centerLastX2;
    outtextxy(x1 + (x2 - x1) / 2 - textwidth(text) / 2, y, text);
    centerLastY = static_cast<int16_t>(y + 10);
    centerLastX1 = static_cast<int16_t>(x1);
    centerLastX2 = static_cast<int16_t>(x2);
}

// A face with bottom and right edges in one colour and top and left edges
// in the other; inner lines only when wide and high enough.
void Face(int xs, int ys, int xe, int ye, int fill, int dark, int light, bool inner)
{
    // The fill stays inside the border lines, so they are not overdrawn.
    setfillstyle(SOLID_FILL, TranslateToDoomColor(fill));
    bar(xs + 1, ys + 1, xe - 1, ye - 1);
    SetColor(dark);
    line(xs, ye, xe, ye);
    line(xe, ys, xe, ye);
    if (inner && xe - xs > 20 && ye - ys > 20) {
        line(xs + 1, ye - 1, xe - 1, ye - 1);
        line(xe - 1, ys + 1, xe - 1, ye - 1);
        SetColor(light);
        line(xs + 1, ys + 1, xs + 1, ye - 1);
        line(xs + 1, ys + 1, xe - 1, ys + 1);
    }
    // The light edges are drawn after the dark ones, so the corner pixels at top right and bottom
    // left end up light. The drawing colour is left at the light colour; callers set their own
    // afterwards.
    SetColor(light);
    line(xs, ys, xe, ys);
    line(xs, ys, xs, ye);
}

// On a fatal error the message must be readable: graphics end first, a
// second after the last picture.
void LeaveGraphicsOnError()
{
    // Acts only while GfxMode is nonzero.
    if (Scr.GfxMode) {
        plat::Delay(1000);
        TermGfx();
    }
}

void ButtonFace(int ys, int xs, int xe, int height, int pressed)
{
    // Pressed 1 swaps the edge colours so the face looks sunken; no inner lines are drawn at this
    // height.
    Face(xs, ys, xe, ys + height, LIGHTGRAY, pressed == 1 ? WHITE : DARKGRAY, pressed == 1 ? DARKGRAY : WHITE,
         false);
}

} // namespace

int DetectVGA256()
{
    // Mode 1 is never accepted, here or in the prompt below.
    if (Opt.VideoMode == 0 || Opt.VideoMode == 2 || Opt.VideoMode == 3 || Opt.VideoMode == 4)
        return Opt.VideoMode;
    for (;;) {
        plat::ConsolePrintf("\nThe VIDEO MODE setting in RIXA.INI is either invalid or set to ASK.  Please\n");
        plat::ConsolePrintf("select which video mode you wish to use RIX in? \n\n");
        plat::ConsolePrintf("Which video mode would you like to use? \n");
        plat::ConsolePrintf("  0) 320x200x256 (Use this ONLY for viewing sprites)\n");
        plat::ConsolePrintf("  1) 640x400x256 (This mode is not supported)\n");
        plat::ConsolePrintf("  2) 640x480x256\n");
        plat::ConsolePrintf("  3) 800x600x256\n");
        plat::ConsolePrintf("  4) 1024x768x256\n\n>");
        plat::ConsoleFlush();
        char answer[80];
        // At the end of input no valid answer can come: the mode stays
        // invalid and graphics fail with the driver message.
        if (!plat::ConsoleReadLine(answer, sizeof answer))
            return -1;
        int mode;
        // %d reads only a leading number, so "3x" counts as 3.
        if (std::sscanf(answer, "%d", &mode) == 1 && mode >= 0 && mode != 1 && mode <= 4)
            return mode;
    }
}

int SwitchToVGA256() { return 1; }
int SwitchToVGA16() { return 1; }

// Order matters: SetDoomPalette picks ColorMap before setbkcolor translates BLACK, the screen
// extent is read only after initgraph, and OpenMouse runs last because it reads that extent.
void InitGfx()
{
    plat::ConsolePrintf("Switching to graphics mode...\n");
    plat::ConsoleFlush();
    RegisterCleanUp(CLEANUP_SCREEN, LeaveGraphicsOnError);
    if (firsttime) {
        int errorcode = -1;
        // A negative VideoMode leaves errorcode at -1, so no driver is tried and the error is
        // reported.
        if (Opt.VideoMode >= 0) {
            installuserdriver("svga256", DetectVGA256);
            initgraph(&gdriver, &gmode, "");
            errorcode = graphresult();
        }
        if (errorcode != grOk)
            ProgError("Your BGI driver (%s) or video mode (%i) is not supported by RIX/h!", Opt.BGIDriver, Opt.VideoMode);
    } else {
        initgraph(&gdriver, &gmode, "");
        int errorcode = graphresult();
        if (errorcode != grOk)
            ProgError("graphics error: %s", grapherrormsg(errorcode));
    }
    SetDoomPalette(0);
    Scr.GfxMode = Opt.VideoMode;
    setlinestyle(SOLID_LINE, 0, NORM_WIDTH);
    setbkcolor(TranslateToDoomColor(BLACK));
    settextstyle(DEFAULT_FONT, HORIZ_DIR, 1);
    firsttime = false;
    Scr.ScrMaxX = static_cast<int16_t>(getmaxx());
    Scr.ScrMaxY = static_cast<int16_t>(getmaxy());
    OpenMouse();
}

// The window closes whenever graphics are on, also in mode 0 (where GfxMode
// stays 0 although graphics are on).
void TermGfx()
{
    // GfxMode alone misses mode 0, hence the screen check.
    if (Scr.GfxMode != 0 || plat::ScreenIsOpen()) {
        closegraph();
        Scr.GfxMode = 0;
    }
}

void ClearScreen() { cleardevice(); }

// Values outside 0-15 pass through as raw palette indices, so 200 stays 200.
int TranslateToDoomColor(int color) { return color >= 0 && color < 16 ? ColorMap[color] : color; }

void SetColor(int color) { setcolor(TranslateToDoomColor(color)); }

void SetDoomPalette(int playpalnum)
{
    // Only palettes 0 to 13 are accepted; others change nothing.
    if (playpalnum < 0 || playpalnum > 13)
        return;
    MDirPtr dir = FindMasterDir(MasterDir, "PLAYPAL");
    // A lump too short for the palette asked for is treated as absent.
    if (!dir || dir->dir.size < 0 || static_cast<long>(dir->dir.size) < 768L * (playpalnum + 1)) {
        std::memcpy(ColorMap, DoomColors, sizeof ColorMap);
        return;
    }
    auto *dpal = static_cast<uint8_t *>(GetFarMemory(768));
    BasicWadSeek(dir->wadfile, dir->dir.start);
    // Palettes are read in sequence, each over the last, so the buffer ends with the one asked
    // for.
    for (int n = 0; n <= playpalnum; n++) {
        BasicWadRead(dir->wadfile, dpal, 768L);
        if (n == 0)
            ChooseColorMap(dpal);
    }
    for (int i = 0; i < 768; i++)
        dpal[i] /= 4;
    plat::ScreenSetPalette(dpal);
    FreeFarMemory(dpal);
}

void DrawScreenLine(int Xstart, int Ystart, int Xend, int Yend) { line(Xstart, Ystart, Xend, Yend); }

void DrawScreenBox(int Xstart, int Ystart, int Xend, int Yend)
{
    // getcolor already returns a palette index, so it is not translated again.
    setfillstyle(SOLID_FILL, getcolor());
    bar(Xstart, Ystart, Xend, Yend);
}

void DrawScreenBox3D(int Xstart, int Ystart, int Xend, int Yend)
{
    Face(Xstart, Ystart, Xend, Yend, LIGHTGRAY, DARKGRAY, WHITE, true);
    SetColor(BLACK);
}

void DrawScreenBoxHollow(int Xstart, int Ystart, int Xend, int Yend)
{
    Face(Xstart, Ystart, Xend, Yend, BLACK, WHITE, DARKGRAY, true);
    SetColor(WHITE);
}

void DrawScreenRect(int x1, int y1, int x2, int y2, int Color)
{
    int old = getcolor();
    SetColor(Color);
    line(x1, y1, x2, y1);
    line(x1, y2, x2, y2);
    line(x1, y1, x1, y2);
    line(x2, y1, x2, y2);
    // setcolor, not SetColor: old is already a palette index.
    setcolor(old);
}

void DrawScreenMeter(int Xstart, int Ystart, int Xend, int Yend, float value)
{
    if (value < 0.0f)
        value = 0.0f;
    if (value > 1.0f)
        value = 1.0f;
    // With Xstart 0, Xend 102 and value 0.5, split is 1 + 50 = 51; the split column is drawn
    // black, then green. At value 0 one green column still shows.
    int split = Xstart + 1 + static_cast<int>(static_cast<float>(Xend - Xstart - 2) * value);
    setfillstyle(SOLID_FILL, TranslateToDoomColor(BLACK));
    bar(split, Ystart + 1, Xend - 1, Yend - 1);
    setfillstyle(SOLID_FILL, TranslateToDoomColor(LIGHTGREEN));
    bar(Xstart + 1, Ystart + 1, split, Yend - 1);
}

void DrawScreenText(int Xstart, int Ystart, const char *msg, ...)
{
    char temp[TEXT_MAX];
    va_list args;
    va_start(args, msg);
    Format(temp, msg, args);
    va_end(args);
    // Negative coordinates continue where the previous call left off, ten pixels lower.
    if (Xstart < 0)
        Xstart = textLastX;
    if (Ystart < 0)
        Ystart = textLastY;
    outtextxy(Xstart, Ystart, temp);
    textLastX = static_cast<int16_t>(Xstart);
    textLastY = static_cast<int16_t>(Ystart + 10);
}

void CenterScreenText(int x1, int x2, int y, const char *msg, ...)
{
    char temp[TEXT_MAX];
    va_list args;
    va_start(args, msg);
    Format(temp, msg, args);
    va_end(args);
    CenterText(x1, x2, y, temp);
}

void BoxScreenText(int x1, int y1, int x2, int y2, int BColor, int Color, const char *msg, ...)
{
    char temp[TEXT_MAX];
    va_list args;
    va_start(args, msg);
    Format(temp, msg, args);
    va_end(args);
    SetColor(BColor);
    DrawScreenBox(x1, y1, x2, y2);
    SetColor(Color);
    // Centred both ways inside the box; no position is remembered.
    outtextxy(x1 + (x2 - x1) / 2 - textwidth(temp) / 2, y1 + (y2 - y1) / 2 - textheight(temp) / 2, temp);
}

void DrawButton(int Xstart, int Ystart, int Xend, int Yend, int Pressed)
{
    Face(Xstart, Ystart, Xend, Yend, LIGHTGRAY, Pressed == 1 ? WHITE : DARKGRAY, Pressed == 1 ? DARKGRAY : WHITE,
         true);
    SetColor(BLACK);
}

void DrawSetButton(int Xend, int Yend, int Pressed)
{
    // A 32 x 12 button whose bottom-right corner is the given point.
    DrawButton(Xend - 32, Yend - 12, Xend, Yend, Pressed);
    SetColor(YELLOW);
    outtextxy(Xend - 27, Yend - 9, "SET");
    SetColor(BLACK);
}

void DrawButtonText(int Ystart, int Xstart, int Xend, int Pressed, int Color, const char *Text)
{
    // A negative Ystart stacks the button 15 below the previous button's top, sharing its edge
    // row: after one at 100, the next goes to 115.
    if (Ystart < 0)
        Ystart = buttonLastY0 + 15;
    if (Xstart < 0)
        Xstart = buttonLastX0;
    if (Xend < 0)
        Xend = buttonLastX1;
    ButtonFace(Ystart, Xstart, Xend, 15, Pressed);
    SetColor(Color);
    char temp[TEXT_MAX];
    // Labels are not format strings; only "%%" is collapsed.
    Literal(temp, Text);
    CenterText(Xstart + 2, Xend - 2, Ystart + 4, temp);
    buttonLastY0 = static_cast<int16_t>(Ystart);
    buttonLastX0 = static_cast<int16_t>(Xstart);
    buttonLastX1 = static_cast<int16_t>(Xend);
}

void DrawButtonText2(int Ystart, int Xstart, int Xend, int Pressed, int Color, const char *Text1,
                     const char *Text2)
{
    // The step of 27 is measured from whichever button came last, one- or two-line: after a
    // single-line button at 100 this one goes to 127.
    if (Ystart < 0)
        Ystart = buttonLastY0 + 27;
    if (Xstart < 0)
        Xstart = buttonLastX0;
    if (Xend < 0)
        Xend = buttonLastX1;
    ButtonFace(Ystart, Xstart, Xend, 26, Pressed);
    SetColor(Color);
    char temp[TEXT_MAX];
    Literal(temp, Text1);
    CenterText(Xstart + 2, Xend - 2, Ystart + 4, temp);
    Literal(temp, Text2);
    // The second line sits 10 pixels below the first, matching the 10-pixel line step used
    // elsewhere.
    CenterText(Xstart + 2, Xend - 2, Ystart + 14, temp);
    buttonLastY0 = static_cast<int16_t>(Ystart);
    buttonLastX0 = static_cast<int16_t>(Xstart);
    buttonLastX1 = static_cast<int16_t>(Xend);
}
