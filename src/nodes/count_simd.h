// What counting segs against a candidate's line shares: the vector types
// (eight 32-bit lanes; four doubles), loading eight entries of the segs'
// arrays, and the cost rule with the least cost a candidate can still
// reach.  For src/nodes only.
#pragma once

#include <cstdint>
#include <cstring>

#include "nodes/candidates.h"

namespace nodebuild {

using v8i = int32_t __attribute__((vector_size(32)));
using v4i = int32_t __attribute__((vector_size(16)));
using v4d = double __attribute__((vector_size(32)));
using v8s = int16_t __attribute__((vector_size(16)));
using v8c = int8_t __attribute__((vector_size(8)));
// The helpers below are always inlined, so no vector crosses a call.
#pragma GCC diagnostic ignored "-Wpsabi"

#define ZV_INLINE inline __attribute__((always_inline))

// Eight entries, widened to 32 bits.
// Whether the wide vector counting is used: the processor has AVX2 and the
// build was not asked to be portable.
inline bool UseAvx2(bool portable)
{
    if (portable)
        return false;
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2");
}

ZV_INLINE v8i Load8(const int16_t *p)
{
    v8s v;
    std::memcpy(&v, p, sizeof v);
    return __builtin_convertvector(v, v8i);
}

ZV_INLINE v8i Load8(const int8_t *p)
{
    v8c v;
    std::memcpy(&v, p, sizeof v);
    return __builtin_convertvector(v, v8i);
}

ZV_INLINE int32_t Sum8(v8i v)
{
    return v[0] + v[1] + v[2] + v[3] + v[4] + v[5] + v[6] + v[7];
}

ZV_INLINE bool AnyLane(v8i v)
{
    const v4i lo = __builtin_shufflevector(v, v, 0, 1, 2, 3), hi = __builtin_shufflevector(v, v, 4, 5, 6, 7);
    const v4i o = lo | hi;
    return (o[0] | o[1] | o[2] | o[3]) != 0;
}

ZV_INLINE v4d HalfToDouble(v8i v, int half)
{
    const v4i h = half ? __builtin_shufflevector(v, v, 4, 5, 6, 7) : __builtin_shufflevector(v, v, 0, 1, 2, 3);
    return __builtin_convertvector(h, v4d);
}

ZV_INLINE int64_t Cost(int32_t right, int32_t left, int32_t splits, int32_t factor)
{
    return (right > left ? right : left) + static_cast<int64_t>(factor) * splits;
}

// The least cost a candidate can still reach: each side keeps what it has,
// and the n segs, the split ones counted twice, are shared between the two
// sides (a diagonal candidate's penalty is a split of no seg).
ZV_INLINE int64_t LeastCost(int32_t right, int32_t left, int32_t splits, int32_t diagonal, int32_t n,
                            int32_t factor)
{
    const int32_t half = (n + splits - diagonal + 1) / 2;
    const int32_t most = right > left ? right : left;
    return (most > half ? most : half) + static_cast<int64_t>(factor) * splits;
}

// Whether candidate i lies on the same ends as the candidate before it,
// either way round (the two sides of a LineDef, or pieces of them cut at
// the same point).  Then every other seg lies on the same side of both, or
// on swapped sides, and crosses both at bit for bit the same point: the two
// cost the same, and the earlier one wins the tie.  (Only for vectors whose
// negation fits 16 bits.)
ZV_INLINE bool SameLineAsBefore(const SegData &L, int32_t i)
{
    const size_t k = static_cast<size_t>(i), p = k - 1;
    // (Without branches: the outcome is hard to foresee.)
    const int32_t dx = L.ex[k] - L.sx[k], dy = L.ey[k] - L.sy[k];
    const int fits = int{dx > -32768} & int{dx < 32768} & int{dy > -32768} & int{dy < 32768};
    const int reversed = int{L.sx[k] == L.ex[p]} & int{L.sy[k] == L.ey[p]} & int{L.ex[k] == L.sx[p]} & int{L.ey[k] == L.sy[p]};
    const int same = int{L.sx[k] == L.sx[p]} & int{L.sy[k] == L.sy[p]} & int{L.ex[k] == L.ex[p]} & int{L.ey[k] == L.ey[p]};
    return (fits & (reversed | same)) != 0;
}

} // namespace nodebuild
