/*
 * Reads a PNG through libpng's simplified API, converting it to packed 8-bit RGB.
 */
#include "support/png_read.h"

#include <png.h>

namespace testpng {

bool Read(const std::string &path, Image *out)
{
    png_image img{};
    img.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&img, path.c_str()))
        return false;
    // Set after the header is read, so PNG_IMAGE_SIZE gives width × height × 3 and stride 0 means
    // packed rows.
    img.format = PNG_FORMAT_RGB;
    out->width = static_cast<int>(img.width);
    out->height = static_cast<int>(img.height);
    out->rgb.assign(PNG_IMAGE_SIZE(img), 0);
    if (!png_image_finish_read(&img, nullptr, out->rgb.data(), 0, nullptr)) {
        png_image_free(&img);
        return false;
    }
    return true;
}

} // namespace testpng
