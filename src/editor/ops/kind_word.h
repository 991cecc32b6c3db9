// The words of object kinds in messages and labels.
#pragma once

#include <cstdint>

// "Thing" or "Things" (n != 1) for an object kind, likewise LineDef,
// SideDef, Vertex / Vertices, Sector; "object(s)" for another kind.
const char *KindWord(int16_t kind, int32_t n);
