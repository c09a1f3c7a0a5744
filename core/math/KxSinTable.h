#pragma once
// One period of the sine in 4,096 single-precision entries, built before any
// other start-up code runs and read without locks from then on.
#include <array>
#include <bit>

#include "platform/types.h"

inline constexpr u32 KX_SIN_TABLE_SIZE = 4096;

// Entry i is sin(2 pi i / 4096); entry i + 1024 (mod 4096) is the cosine.
extern const std::array<f32, KX_SIN_TABLE_SIZE> kxSinTable;

// The table index of a phase in turns: phase * 4096 rounded to the nearest
// integer (ties to even), modulo 4096. Adding 1.5 * 2^23 leaves the rounded
// value in the low mantissa bits, which also wraps negative phases.
inline u32 kxSinTableIndex(f32 turns) {
    return std::bit_cast<u32>(turns * 4096.0f + 12582912.0f) & (KX_SIN_TABLE_SIZE - 1);
}
