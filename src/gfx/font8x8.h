// The 8x8 text font in IBM PC code page 437 order: 8 rows per character,
// top row first, most significant bit the leftmost pixel.
#pragma once

#include <cstdint>

extern const uint8_t Font8x8[256][8];
