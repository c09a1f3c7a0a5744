#pragma once
// 16-byte constants that vector code loads directly. All are constants,
// complete before any code runs, so static objects may read them while they
// are built. Values are given as the bits of their lanes, so they are exact.
#include <bit>

#include "core/math/KxVector.h"

// Four 32-bit lanes x, y, z, w as vector code sees them: masks, integers and
// float bit patterns alike.
struct alignas(16) KxVectorLanes {
    u32 mLane[4] = {};

    constexpr KxVector4 asVector4() const { return std::bit_cast<KxVector4>(*this); }
};

static_assert(sizeof(KxVectorLanes) == 16 && alignof(KxVectorLanes) == 16);

// A vector whose four lanes hold the float with these bits.
constexpr KxVector4 kxSplatBits(u32 bits) {
    const f32 value = std::bit_cast<f32>(bits);
    return {value, value, value, value};
}

// Broadcast constants: the same float in all four lanes.
inline constexpr KxVector4 KX_SPLAT_ZERO = kxSplatBits(0x00000000);
inline constexpr KxVector4 KX_SPLAT_ONE = kxSplatBits(0x3F800000);
inline constexpr KxVector4 KX_SPLAT_MINUS_ONE = kxSplatBits(0xBF800000);
inline constexpr KxVector4 KX_SPLAT_HALF = kxSplatBits(0x3F000000);
inline constexpr KxVector4 KX_SPLAT_TENTH = kxSplatBits(0x3DCCCCCD);
inline constexpr KxVector4 KX_SPLAT_MINUS_TENTH = kxSplatBits(0xBDCCCCCD);
inline constexpr KxVector4 KX_SPLAT_EPSILON = kxSplatBits(0x34000000);       // 2^-23
inline constexpr KxVector4 KX_SPLAT_THOUSANDTH = kxSplatBits(0x3A83126F);
inline constexpr KxVector4 KX_SPLAT_BELOW_ONE = kxSplatBits(0x3F7FFFFE);     // 1 - 2^-23
inline constexpr KxVector4 KX_SPLAT_U16_MAX = kxSplatBits(0x477FFF00);       // 65535
inline constexpr KxVector4 KX_SPLAT_U16_STEP = kxSplatBits(0x37800080);      // 1 / 65535
