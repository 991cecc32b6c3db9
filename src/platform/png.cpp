// PNG output of the framebuffer (libpng).
#include <png.h>

#include <cstdio>
#include <vector>

#include "platform/backend.h"

namespace plat::detail {

// Writes an 8-bit RGB PNG, expanding each palette index through rgb6 one row at a time, so the
// file holds the colours shown rather than the indices. Returns false when the file cannot be
// opened, when libpng fails, or when closing the file fails.
bool WritePNG(const char *path, const uint8_t *pixels, int width, int height, const uint8_t rgb6[768])
{
    std::FILE *f = std::fopen(path, "wb");
    if (!f)
        return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        std::fclose(f);
        return false;
    }
    // The row buffer lives outside the setjmp scope so that a libpng error
    // leaves nothing behind.
    std::vector<png_byte> row(static_cast<std::size_t>(width) * 3);
    // libpng reports errors by a longjmp back to this point. The handler frees both libpng
    // structures and closes the file.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(f);
        return false;
    }
    png_init_io(png, f);
    png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < height; y++) {
        const uint8_t *src = pixels + static_cast<std::size_t>(y) * width;
        for (int x = 0; x < width; x++) {
            for (int c = 0; c < 3; c++) {
                // The & 63 drops any bits above the 6-bit range. The shift widens 6 bits to 8 by
                // repeating the top bits: 63 gives 252 | 3 = 255, 32 gives 128 | 2 = 130, and 0
                // stays 0.
                uint8_t v = rgb6[src[x] * 3 + c] & 63;
                row[x * 3 + c] = static_cast<png_byte>(v << 2 | v >> 4);
            }
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return std::fclose(f) == 0;
}

} // namespace plat::detail
