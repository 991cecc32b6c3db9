/*
 * Maps an object kind and a count to the word used in messages. Only a count of exactly 1 takes
 * the singular, so 0 and negative counts read as plural.
 */
#include "editor/ops/kind_word.h"

#include "core/kinds.h"

const char *KindWord(int16_t kind, int32_t n)
{
    const bool one = n == 1;
    switch (kind) {
    case KIND_THING: return one ? "Thing" : "Things";
    case KIND_LINEDEF: return one ? "LineDef" : "LineDefs";
    case KIND_SIDEDEF: return one ? "SideDef" : "SideDefs";
    case KIND_VERTEX: return one ? "Vertex" : "Vertices";
    case KIND_SECTOR: return one ? "Sector" : "Sectors";
    default: return one ? "object" : "objects";
    }
}
