// Reads a PNG file back as 8-bit RGB (for checking screenshots).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace testpng {

struct Image {
    int width = 0, height = 0;
    std::vector<uint8_t> rgb;  // width * height * 3
    const uint8_t *At(int x, int y) const { return &rgb[(static_cast<std::size_t>(y) * width + x) * 3]; }
};

// False when the file is missing or not a PNG.
bool Read(const std::string &path, Image *out);

} // namespace testpng
