// Object kinds: the five level arrays and the lumps of a level, also used as
// the editor's edit modes; and the number of no object.
#pragma once

#include <cstdint>

constexpr int16_t KIND_THING = 1;
constexpr int16_t KIND_LINEDEF = 2;
constexpr int16_t KIND_SIDEDEF = 3;
constexpr int16_t KIND_VERTEX = 4;
constexpr int16_t KIND_SEG = 5;
constexpr int16_t KIND_SSECTOR = 6;
constexpr int16_t KIND_NODE = 7;
constexpr int16_t KIND_SECTOR = 8;
constexpr int16_t KIND_REJECT = 9;
constexpr int16_t KIND_BLOCKMAP = 10;

constexpr int16_t NO_OBJECT = -1;
