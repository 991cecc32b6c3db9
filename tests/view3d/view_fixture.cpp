/*
 * Helpers for the 3D view tests. GameThings filters Things by skill and player flags before
 * handing them to the game's looks. OpenWad keeps a heap copy of each WAD name until CloseWads
 * closes the files and frees the copies. LoadLevel reads a level's lumps from the master directory
 * and builds a ViewLevel over them. Draw renders into a zeroed buffer, and WritePng expands its
 * palette indexes to RGB.
 */
#include "view_fixture.h"

#include <png.h>

#include <cstdlib>
#include <cstring>

#include "view3d/doom_things.h"
#include "wad/wads.h"

namespace viewtest {

namespace {
// The list is a function-local static, so it exists before any use; it holds every name OpenWad
// allocated.
std::vector<char *> &Names()
{
    static std::vector<char *> names;
    return names;
}
} // namespace

view3d::ThingLooks GameThings(bool monsters)
{
    return [monsters](const Thing &t) {
        // Skill 3 shows the Things with bit 2; bit 16 marks Things only of
        // games of more players.
        if (!(t.when & 2) || (t.when & 16) || (!monsters && view3d::IsDoomMonster(t.type)))
            return view3d::ThingLook();
        return view3d::DoomThingLook(t);
    };
}

void OpenWad(const std::string &path)
{
    // The name outlives this call because WAD records may keep the pointer; the buffer is five
    // bytes longer than the path.
    char *name = static_cast<char *>(std::malloc(path.size() + 5));
    std::strcpy(name, path.c_str());
    Names().push_back(name);
    OpenMainWad(name);
}

void CloseWads()
{
    // Files are closed before their names are freed, since open records may still point at those
    // names.
    CloseWadFiles();
    for (char *n : Names())
        std::free(n);
    Names().clear();
}

const Thing *LoadedLevel::Start(int type) const
{
    for (const Thing &t : lumps.things)
        if (t.type == type)
            return &t;
    return nullptr;
}

bool LoadLevel(view3d::ViewGraphics &gfx, const std::string &name, const view3d::LevelLook &look, LoadedLevel *out)
{
    MDirPtr marker = FindMasterDir(MasterDir, name.c_str());
    std::string error;
    if (marker == nullptr || !view3d::ReadLevelLumps(marker, &out->lumps, &error))
        return false;
    out->level = std::make_unique<view3d::ViewLevel>(out->lumps.Source(), gfx, look);
    return true;
}

view3d::Camera StartCamera(const view3d::ViewLevel &level, const Thing &start)
{
    // Integer division rounds down to a multiple of 45: an angle of 100 gives 100 / 45 * 45 = 90.
    return view3d::CameraAt(level, start.xpos, start.ypos, start.angle / 45 * 45);
}

Shot Draw(view3d::View &view, const view3d::Camera &camera, int width, int height, double aspect)
{
    Shot s;
    s.width = width;
    s.height = height;
    s.pixels.assign(static_cast<std::size_t>(width) * height, 0);
    view3d::Frame f;
    f.pixels = s.pixels.data();
    f.width = width;
    f.height = height;
    // Pitch equals width, so rows are packed with no gap and pixel (x, y) lies at y * width + x.
    f.pitch = width;
    f.pixelAspect = aspect;
    view.Render(camera, f);
    return s;
}

bool WritePng(const std::string &path, const uint8_t *pixels, int width, int height, const uint8_t *palette)
{
    std::vector<uint8_t> rgb(static_cast<std::size_t>(width) * height * 3);
    for (std::size_t i = 0; i < static_cast<std::size_t>(width) * height; i++)
        std::memcpy(&rgb[i * 3], palette + 3 * pixels[i], 3);
    png_image img{};
    img.version = PNG_IMAGE_VERSION;
    img.width = static_cast<png_uint_32>(width);
    img.height = static_cast<png_uint_32>(height);
    img.format = PNG_FORMAT_RGB;
    // A row stride of zero lets libpng derive it from the width and format; a failed write returns
    // false.
    const bool ok = png_image_write_to_file(&img, path.c_str(), 0, rgb.data(), 0, nullptr) != 0;
    png_image_free(&img);
    return ok;
}

} // namespace viewtest
