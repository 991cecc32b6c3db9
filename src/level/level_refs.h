// References between the level arrays, read defensively: in a damaged level a
// Vertex, SideDef or Sector number may be out of range, and such a number
// counts as absent.
#pragma once

#include <cstdint>

#include "level/levels.h"

inline bool IsVertexNum(const Level &level, int32_t n) { return n >= 0 && n < level.NumVertexes; }
inline bool IsLineDefNum(const Level &level, int32_t n) { return n >= 0 && n < level.NumLineDefs; }
inline bool IsSideDefNum(const Level &level, int32_t n) { return n >= 0 && n < level.NumSideDefs; }
inline bool IsSectorNum(const Level &level, int32_t n) { return n >= 0 && n < level.NumSectors; }

// The Sector that SideDef sd faces, or -1 when the SideDef or its Sector is absent.
inline int16_t SideSector(const Level &level, int32_t sd)
{
    if (!IsSideDefNum(level, sd))
        return -1;
    const int16_t s = level.SideDefs[sd].sector;
    return IsSectorNum(level, s) ? s : int16_t{-1};
}

// True when a and b are one Vertex number, or two Vertices that exist and lie
// at one point.
inline bool SamePoint(const Level &level, int32_t a, int32_t b)
{
    return a == b || (IsVertexNum(level, a) && IsVertexNum(level, b) && level.Vertexes[a].x == level.Vertexes[b].x &&
                      level.Vertexes[a].y == level.Vertexes[b].y);
}

// True when both ends of LineDef n are Vertices that exist.
inline bool HasVertices(const Level &level, int32_t n)
{
    return IsVertexNum(level, level.LineDefs[n].start) && IsVertexNum(level, level.LineDefs[n].end);
}

// The most objects of one kind a level can hold (counts are 16-bit).
constexpr int32_t MAX_OBJECTS_OF_A_KIND = 32767;
