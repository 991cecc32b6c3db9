// References between the level arrays, read defensively: in a damaged level a
// Vertex, SideDef or Sector number may be out of range, and such a number
// counts as absent.  Callers declare the arrays they read (ObjectsNeeded).
#pragma once

#include <cstdint>

#include "level/levels.h"

inline bool IsVertexNum(int32_t n) { return n >= 0 && n < NumVertexes; }
inline bool IsLineDefNum(int32_t n) { return n >= 0 && n < NumLineDefs; }
inline bool IsSideDefNum(int32_t n) { return n >= 0 && n < NumSideDefs; }
inline bool IsSectorNum(int32_t n) { return n >= 0 && n < NumSectors; }

// The Sector that SideDef sd faces, or -1 when the SideDef or its Sector is absent.
inline int16_t SideSector(int32_t sd)
{
    if (!IsSideDefNum(sd))
        return -1;
    const int16_t s = SideDefs[sd].sector;
    return IsSectorNum(s) ? s : int16_t{-1};
}

// True when a and b are one Vertex number, or two Vertices that exist and lie
// at one point.
inline bool SamePoint(int32_t a, int32_t b)
{
    return a == b || (IsVertexNum(a) && IsVertexNum(b) && Vertexes[a].x == Vertexes[b].x &&
                      Vertexes[a].y == Vertexes[b].y);
}

// True when both ends of LineDef n are Vertices that exist.
inline bool HasVertices(int32_t n)
{
    return IsVertexNum(LineDefs[n].start) && IsVertexNum(LineDefs[n].end);
}

// The most objects of one kind a level can hold (counts are 16-bit).
constexpr int32_t MAX_OBJECTS_OF_A_KIND = 32767;
