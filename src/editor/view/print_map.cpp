// Print: the map drawn by the map view's own drawing into a picture of its
// own (a view of the level scaled to show the whole map), written as a PNG
// file.
#include "editor/view/print_map.h"

#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "catalog/names.h"
#include "editor/session/session.h"
#include "editor/view/mapview.h"
#include "gfx/bgi.h"
#include "gfx/gfx.h"
#include "gfx/mouse.h"
#include "level/game.h"
#include "level/swapmem.h"
#include "platform/platform.h"
#include "ui/menus.h"
#include "wad/wads.h"

namespace {

struct Bounds {
    int32_t minx = 0, miny = 0, maxx = 0, maxy = 0;
    bool any = false;
    // The first point sets both corners. Later points only widen the box, so the defaults of 0
    // never count as a point.
    void Add(int32_t x, int32_t y)
    {
        if (!any) {
            minx = maxx = x;
            miny = maxy = y;
            any = true;
            return;
        }
        minx = std::min(minx, x);
        maxx = std::max(maxx, x);
        miny = std::min(miny, y);
        maxy = std::max(maxy, y);
    }
};

// Everything drawn: the Vertices and the Things.
Bounds MapBounds(const Level &level)
{
    Bounds b;
    for (int32_t n = 0; n < level.NumVertexes; n++)
        b.Add(level.Vertexes[n].x, level.Vertexes[n].y);
    for (int32_t n = 0; n < level.NumThings; n++)
        b.Add(level.Things[n].xpos, level.Things[n].ypos);
    // A level with neither Vertices nor Things gets the box of the single point (0, 0).
    if (!b.any)
        b.Add(0, 0);
    return b;
}

// The picture's border: 1/40 of the width, but never below 16 pixels. A width of 2048 gives 51.
int32_t Margin(int32_t width) { return std::max<int32_t>(16, width / 40); }

// Screen pixels per map unit that fit the map into width x height.
float FitScale(const Bounds &b, int32_t width, int32_t height)
{
    const int32_t m = Margin(width);
    // Each span is at least 1, so a flat or single-point map divides safely. For a width of 2048
    // and a span of 4000, sx is (2048 - 102) / 4000 = 0.4865.
    const double sx = (width - 2.0 * m) / std::max<int32_t>(1, b.maxx - b.minx);
    const double sy = (height - 2.0 * m) / std::max<int32_t>(1, b.maxy - b.miny);
    // The smaller of the two scales fits both directions. It never goes below 1e-6.
    return static_cast<float>(std::max(1e-6, std::min(sx, sy)));
}

// The colours of the picture: the game palette as the screen shows it, and
// on a white background each of the sixteen colours darkened so that it
// shows on paper (white becomes black, the light colours their dark ones).
void PictureColours(bool white, uint8_t rgb[768])
{
    std::memset(rgb, 0, 768);
    MDirPtr pal = FindMasterDir(MasterDir, "PLAYPAL");
    // The first 768 bytes of PLAYPAL are the screen's palette. Without it, or with a shorter lump,
    // every entry stays black.
    if (pal && pal->dir.size >= 768) {
        BasicWadSeek(pal->wadfile, pal->dir.start);
        BasicWadRead(pal->wadfile, rgb, 768);
    }
    if (!white)
        return;
    static const uint8_t onWhite[16][3] = {
        {255, 255, 255},  // black: the background
        {0, 0, 170},    {0, 130, 0},   {0, 130, 130}, {170, 0, 0},   {150, 0, 150}, {140, 80, 0},
        {80, 80, 80},     // light grey
        {150, 150, 150},  // dark grey
        {40, 40, 220},  {0, 150, 0},   {0, 150, 150}, {210, 0, 0},   {190, 0, 190},
        {180, 130, 0},    // yellow
        {0, 0, 0},        // white
    };
    // Later colours win where two share a palette entry; black, the
    // background, is set last.
    for (int c = 15; c >= 0; c--)
        std::memcpy(&rgb[3 * TranslateToDoomColor(c)], onWhite[c], 3);
}

bool WritePng(std::FILE *file, const std::vector<uint8_t> &pixels, int32_t width, int32_t height,
              const uint8_t rgb[768])
{
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    std::vector<png_byte> row(static_cast<std::size_t>(width) * 3);
    // libpng jumps back here on an error. The structures are freed and the write reports failure.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int32_t y = 0; y < height; y++) {
        // The pixels are palette indices, one byte each. Each becomes its three RGB bytes from
        // rgb.
        const uint8_t *src = &pixels[static_cast<std::size_t>(y) * width];
        for (int32_t x = 0; x < width; x++)
            std::memcpy(&row[static_cast<std::size_t>(x) * 3], &rgb[3 * src[x]], 3);
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

// The screen's drawing state, kept while the picture borrows the drawing.
struct ViewState {
    // The centre and the drawing state are captured at construction. The destructor puts them back
    // and points drawing at the screen again, or at nothing when no screen is open.
    int16_t cx = Prefs.ScrCenterX, cy = Prefs.ScrCenterY;
    bgi::DrawState draw = bgi::SaveState();
    ~ViewState()
    {
        Prefs.ScrCenterX = cx;
        Prefs.ScrCenterY = cy;
        if (plat::ScreenIsOpen())
            bgi::SetTarget(plat::ScreenPixels(), plat::ScreenWidth(), plat::ScreenHeight());
        else
            bgi::SetTarget(nullptr, 0, 0);
        bgi::RestoreState(draw);
    }
};

std::string LevelTitle(const Level &level)
{
    // The marker's name has up to 8 bytes and the ninth stays 0. A level with no marker gives an
    // empty title.
    char name[9] = "";
    if (level.Marker)
        std::memcpy(name, level.Marker->dir.name, 8);
    return name;
}

} // namespace

int32_t PrintHeight(const Level &level, int32_t width)
{
    const Bounds b = MapBounds(level);
    const int32_t m = Margin(width);
    const double w = std::max<int32_t>(1, b.maxx - b.minx), h = std::max<int32_t>(1, b.maxy - b.miny);
    // The height keeps the map's proportions within the same margins. A width of 2048 and a map of
    // 4000 by 2000 give 102 + 1946 x 0.5 = 1075, rounded up and limited to 1..PRINT_MAX_SIZE.
    const double height = 2.0 * m + (width - 2.0 * m) * h / w;
    return static_cast<int32_t>(std::clamp(std::ceil(height), 1.0, static_cast<double>(PRINT_MAX_SIZE)));
}

Bool PrintMap(const EditSession &s, const char *path, const PrintOptions &options, std::string *error)
{
    const int32_t width = options.width;
    if (width < PRINT_MIN_WIDTH || width > PRINT_MAX_SIZE) {
        *error = "The width must lie between " + std::to_string(PRINT_MIN_WIDTH) + " and " +
                 std::to_string(PRINT_MAX_SIZE) + " pixels.";
        return 0;
    }
    const std::string target = ResolveAnyCase(path);
    // A path that names an open WAD file is refused, whether as given or as resolved by case.
    if (IsWadFileOpen(path) || IsWadFileOpen(target.c_str())) {
        *error = "\"" + std::string(path) + "\" is an open WAD file.";
        return 0;
    }
    const Level &level = *s.level;
    const int32_t height = PrintHeight(level, width);
    const Bounds b = MapBounds(level);
    // Every pixel starts as the palette index of black, the background, which PictureColours turns
    // white for paper.
    std::vector<uint8_t> pixels(static_cast<std::size_t>(width) * height, static_cast<uint8_t>(TranslateToDoomColor(BLACK)));
    {
        // The block's end restores the screen's centre, target and drawing state before the file
        // is written, including on an early leave.
        ViewState keep;
        // The picture's session shares the level but has its own scale and origin. The edited view
        // is left unchanged.
        EditSession picture;
        picture.level = s.level;
        picture.Scale = FitScale(b, width, height);
        SetViewOrigin(picture, (b.minx + b.maxx) / 2, (b.miny + b.maxy) / 2);
        // Moving the screen centre to the picture's centre makes MapToScreenX/Y place the bounds'
        // midpoint there.
        Prefs.ScrCenterX = static_cast<int16_t>(width / 2);
        Prefs.ScrCenterY = static_cast<int16_t>(height / 2);
        bgi::SetTarget(pixels.data(), width, height);
        setviewport(0, 0, width - 1, height - 1, 1);
        setlinestyle(SOLID_LINE, 0, NORM_WIDTH);
        // The full drawing of the chosen mode (quick is 0), with no grid and no highlights.
        DrawMapObjects(picture, options.mode, 0);
        SetColor(WHITE);
        const std::string title = LevelTitle(level);
        if (!title.empty())
            outtextxy(4, 4, (title + "  " + GetEditModeName(options.mode)).c_str());
    }
    uint8_t rgb[768];
    PictureColours(options.white, rgb);

    std::string why;
    // The PNG is written to a replacement file. It is discarded when encoding fails and put in
    // target's place only by CommitReplacementFile.
    std::FILE *file = OpenReplacementFile(target.c_str(), &why);
    if (!file) {
        *error = "Cannot write \"" + std::string(path) + "\"" + (why.empty() ? "" : " (" + why + ")") + ".";
        return 0;
    }
    if (!WritePng(file, pixels, width, height, rgb)) {
        DiscardReplacementFile(file);
        *error = "Cannot write \"" + std::string(path) + "\" (the picture could not be encoded).";
        return 0;
    }
    std::string commit;
    if (!CommitReplacementFile(file, target.c_str(), &commit)) {
        *error = commit;
        return 0;
    }
    return 1;
}

namespace {

int32_t lastWidth = 2048;

} // namespace

void PrintCommand(EditSession &s)
{
    // The redraw is asked for first, so that every way out, including an escape, redraws the map
    // over the dialogs.
    s.Edit.RedrawMap = 1;
    char prompt[80];
    std::snprintf(prompt, sizeof prompt, "Width of the picture in pixels (%d to %d):", PRINT_MIN_WIDTH,
                  PRINT_MAX_SIZE);
    const int16_t width = InputIntegerValueWithPrompt(-1, -1, PRINT_MIN_WIDTH, PRINT_MAX_SIZE,
                                                      static_cast<int16_t>(lastWidth), prompt);
    if (width == INPUT_ESCAPED)
        return;
    const int16_t bg = DisplayMenu(-1, -1, "Background of the picture", "White", "Black", nullptr);
    // A menu result below 1 ends the command without printing.
    if (bg < 1)
        return;
    const bool white = bg == 1;
    char name[256];
    // The default name is the level's marker plus ".PNG", or "MAP.PNG" when the level has no
    // marker.
    std::snprintf(name, sizeof name, "%s.PNG", LevelTitle(*s.level).empty() ? "MAP" : LevelTitle(*s.level).c_str());
    InputFileName(-1, -1, "Name of the PNG file to write:", 255, name);
    if (!name[0])
        return;
    // The width is kept as the next default only once every prompt has been answered.
    lastWidth = width;
    PrintOptions options;
    options.mode = Prefs.EditMode;
    options.width = width;
    options.white = white;
    std::string error;
    HideMousePointer();
    if (!PrintMap(s, name, options, &error)) {
        Beep();
        Notify(-1, -1, "The map could not be printed:", error.c_str());
        return;
    }
    ShowStatusMessage("%s printed", name);
}

Bool PrintLevel(int16_t episode, int16_t mission, const char *path, const PrintOptions &options, std::string *error)
{
    const std::string level = LevelMarkerName(episode, mission);
    // Checking the marker first gives a clear message for a level the WADs lack, before any
    // reading.
    if (!FindMasterDir(MasterDir, level.c_str())) {
        *error = "Level " + level + " is not in the open WAD files.";
        return 0;
    }
    // The level is read for the print alone; a level the loader refuses is
    // said, not fatal.
    EditSession session;
    Level printed;
    // The print's own session and Level last until the function returns, and the edited session's
    // level is left as it is.
    SessionScope printing(session);
    EditedLevel lend(printed, false);
    if (!TryReadLevelData(printed, episode, mission, error))
        return 0;
    // The palette's entries for the sixteen colours.
    SetDoomPalette(0);
    return PrintMap(session, path, options, error);
}
