#pragma once
// cEffectCurve: a curve block of effect list data, read in place: a u32
// header (key count in bits 0-7, single colour bit 9, time source 24-26,
// interpolation 27-29, loop 30, evaluated-once 31) and the keys, each a u32
// time then the form's values. A curve is handed out only when its keys lie
// inside the data and their times rise strictly, so the evaluators trust it.
#include <cstring>

#include "platform/types.h"

class cEffectCurve {
public:
    // Key sizes of the six forms.
    static constexpr u32 FLOAT_KEY = 12;
    static constexpr u32 COLOR_KEY = 12;
    static constexpr u32 VECTOR2_KEY = 20;
    static constexpr u32 VECTOR_KEY = 28;
    static constexpr u32 ANGLE_KEY = 28;
    static constexpr u32 INT_KEY = 8;

    static constexpr u32 SINGLE_COLOR = 1u << 9;
    static constexpr u32 LOOP = 1u << 30;
    static constexpr u32 ONCE = 1u << 31;

    // Interpolation types (4-7: none).
    static constexpr u32 LINEAR = 0;
    static constexpr u32 SMOOTH = 1;
    static constexpr u32 CUBIC = 2;
    static constexpr u32 STEP = 3;

    // The curve at `bytes` when its header and keys of `keySize` bytes fit
    // in `available` bytes and the times rise strictly; null otherwise.
    static const cEffectCurve* at(const u8* bytes, u64 available, u32 keySize);
    // Whether `count` keys of `keySize` bytes rise strictly in time.
    static bool keysRise(const u8* keys, u32 count, u32 keySize);

    u32 header() const { return word(0); }
    u32 getKeyCount() const { return header() & 0xFF; }
    u32 getTimeSource() const { return (header() >> 24) & 7; }
    u32 getInterpolation() const { return (header() >> 27) & 7; }
    bool isLoop() const { return (header() & LOOP) != 0; }
    bool isSingleColor() const { return (header() & SINGLE_COLOR) != 0; }
    bool isEvaluatedOnce() const { return (header() & ONCE) != 0; }
    const u8* keys() const { return reinterpret_cast<const u8*>(this) + 4; }

    cEffectCurve() = delete;

private:
    u32 word(u32 at) const {
        u32 value;
        std::memcpy(&value, reinterpret_cast<const u8*>(this) + at, 4);
        return value;
    }
};
