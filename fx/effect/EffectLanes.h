#pragma once
// Four f32 lanes as the compiler's own vector type, for the per-particle
// matrix and corner sums: one instruction per lane-wise operation, where
// the compilers split KxVector4 arithmetic into pairs and singles. Each
// lane is rounded as the scalar operation on it, so sums written lane-wise
// in the scalar order give the same bits.
#include <cstring>

#include "core/math/KxMatrix44.h"
#include "core/math/KxVector.h"

using EffectLanes = f32 __attribute__((vector_size(16)));

inline EffectLanes effectLanesSplat(f32 s) { return EffectLanes{s, s, s, s}; }

inline EffectLanes effectLanesOfRow(const KxMatrix44& m, int row) {
    EffectLanes v;
    std::memcpy(&v, m.m[row], sizeof v);
    return v;
}

inline void effectLanesStoreRow(KxMatrix44& m, int row, const EffectLanes& v) {
    std::memcpy(m.m[row], &v, sizeof v);
}

// The lanes with w +0, in the register: an element store into a vector
// that is read whole next stalls the read until the stores land.
inline EffectLanes effectLanesClearW(const EffectLanes& v) {
    using Bits = u32 __attribute__((vector_size(16)));
    Bits bits;
    std::memcpy(&bits, &v, sizeof bits);
    bits &= Bits{~0u, ~0u, ~0u, 0u};
    EffectLanes out;
    std::memcpy(&out, &bits, sizeof out);
    return out;
}

// x, y and z of the lanes, w 0.
inline KxVector3 effectLanesPoint(const EffectLanes& v) {
    const EffectLanes cleared = effectLanesClearW(v);
    KxVector3 out;
    std::memcpy(static_cast<void*>(&out), &cleared, sizeof out);  // KxVector3 is four floats
    return out;
}

// The four floats of v as lanes.
inline EffectLanes effectLanesOf(const KxVector3& v) {
    EffectLanes out;
    std::memcpy(&out, static_cast<const void*>(&v), sizeof out);
    return out;
}

// x, y and z of v with w 1, as a matrix's translation row; moved as bits.
inline EffectLanes effectLanesTranslation(const KxVector3& v) {
    using Bits = u32 __attribute__((vector_size(16)));
    Bits bits;
    std::memcpy(&bits, static_cast<const void*>(&v), sizeof bits);
    bits = (bits & Bits{~0u, ~0u, ~0u, 0u}) | Bits{0u, 0u, 0u, 0x3F800000u};  // 1.0f
    EffectLanes out;
    std::memcpy(&out, &bits, sizeof out);
    return out;
}
