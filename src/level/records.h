// The records of a level, as they lie in its WAD lumps.
#pragma once

#include <bit>
#include <cstdint>

#pragma pack(push, 1)
struct Thing {
    int16_t xpos;
    int16_t ypos;
    int16_t angle;
    int16_t type;
    int16_t when;
};
using TPtr = Thing *;

struct LineDef {
    int16_t start;
    int16_t end;
    int16_t flags;
    int16_t type;
    int16_t tag;
    int16_t sidedef1;
    int16_t sidedef2;
};
using LDPtr = LineDef *;

struct SideDef {
    int16_t xoff;
    int16_t yoff;
    char tex1[8];
    char tex2[8];
    char tex3[8];
    int16_t sector;
};
using SDPtr = SideDef *;

struct Vertex {
    int16_t x;
    int16_t y;
};
using VPtr = Vertex *;

struct Sector {
    int16_t floorh;
    int16_t ceilh;
    char floort[8];
    char ceilt[8];
    int16_t light;
    int16_t special;
    int16_t tag;
};
using SPtr = Sector *;
#pragma pack(pop)

// Records are read from and written to WAD files as they lie in memory.
static_assert(std::endian::native == std::endian::little);
static_assert(sizeof(Thing) == 10);
static_assert(sizeof(LineDef) == 14);
static_assert(sizeof(SideDef) == 30);
static_assert(sizeof(Vertex) == 4);
static_assert(sizeof(Sector) == 26);
