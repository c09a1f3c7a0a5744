#pragma once
// KxVariable: the value of a "variable" property, a kind word and one 32-bit
// value of that kind (unsigned, signed or float). The eight bytes are the
// stored form, little-endian.
#include <bit>

#include "platform/types.h"

struct KxVariable {
    enum Kind : u32 {
        KIND_UNSIGNED = 0,
        KIND_SIGNED = 1,
        KIND_FLOAT = 2,
    };

    u32 mKind = KIND_UNSIGNED;
    u32 mBits = 0;

    static constexpr KxVariable ofUnsigned(u32 value) { return {KIND_UNSIGNED, value}; }
    static constexpr KxVariable ofSigned(s32 value) { return {KIND_SIGNED, static_cast<u32>(value)}; }
    static constexpr KxVariable ofFloat(f32 value) { return {KIND_FLOAT, std::bit_cast<u32>(value)}; }

    constexpr f32 asFloat() const { return std::bit_cast<f32>(mBits); }
    constexpr s32 asSigned() const { return static_cast<s32>(mBits); }
    // The value as a 32-bit integer: a float truncated toward zero (0 where
    // it has no integer, saturated beyond the range), any other kind's bits
    // as they are.
    constexpr u32 integerView() const {
        if (mKind != KIND_FLOAT) return mBits;
        const f32 f = asFloat();
        if (!(f == f)) return 0;
        if (f >= 2147483648.0f) return 0x7FFFFFFFu;
        if (f < -2147483648.0f) return 0x80000000u;
        return static_cast<u32>(static_cast<s32>(f));
    }
    friend constexpr bool operator==(const KxVariable&, const KxVariable&) = default;
};

static_assert(sizeof(KxVariable) == 8, "a variable is stored in eight bytes");
