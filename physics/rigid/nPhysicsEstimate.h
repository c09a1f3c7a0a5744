#pragma once
// Stand-ins for the processor's approximate reciprocal instructions: the
// exact value cut to a few mantissa bits, so every machine gets the same bits.
// Each caller keeps the precision its results were settled with.
#include <bit>

#include "platform/types.h"

namespace nPhysics {

// value with only its top mantissaBits (at most 23) mantissa bits kept.
inline f32 cutMantissa(f32 value, u32 mantissaBits) {
    const u32 dropped = (1u << (23 - mantissaBits)) - 1u;
    return std::bit_cast<f32>(std::bit_cast<u32>(value) & ~dropped);
}

// 1 / x to mantissaBits, without refinement.
inline f32 reciprocalEstimate(f32 x, u32 mantissaBits) { return cutMantissa(1.0f / x, mantissaBits); }

}  // namespace nPhysics
