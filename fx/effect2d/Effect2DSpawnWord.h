#pragma once
// The bits of a 2D particle's spawn word, which the spawn sets for every
// quantity the step evaluates again from a curve or advances by a rate.
// Some bits mean different things for different kinds; the names say whose.
#include "fx/effect2d/cEffect2DParticle.h"
#include "fx/particle/cEffectCurve.h"
#include "platform/types.h"

namespace nE2DSpawn {

inline constexpr u32 SW_MODEL_FIRST_STEP = 0x1;  // kind 4: the birth step keeps the frame
inline constexpr u32 SW_MODEL_ANIMATING = 0x2;
inline constexpr u32 SW_SCALE_RATE = 0x10;
inline constexpr u32 SW_SIZE_RATE = 0x20;  // sprite sizes, spread rates, model scale rates
inline constexpr u32 SW_SPIN = 0x40;
inline constexpr u32 SW_LENGTH_RATE = 0x80;
inline constexpr u32 SW_SCROLL_U = 0x100;
inline constexpr u32 SW_SCROLL_V = 0x200;
inline constexpr u32 SW_SIZE1_RATE = 0x400;  // kind 1's size rate; kind 4's angular speeds
inline constexpr u32 SW_MODEL_SPIN = 0x400;
inline constexpr u32 SW_SIZE2_RATE = 0x800;
inline constexpr u32 SW_FACTOR_CURVE = 0x1000;
inline constexpr u32 SW_COLOR0_CURVE = 0x2000;
inline constexpr u32 SW_COLOR1_CURVE = 0x4000;
inline constexpr u32 SW_PATTERN_CURVE = 0x8000;
inline constexpr u32 SW_SCALE_CURVE = 0x10000;
inline constexpr u32 SW_SIZE_CURVE = 0x20000;  // sprite size, strip spread
inline constexpr u32 SW_ROTATION_CURVE = 0x40000;
inline constexpr u32 SW_LENGTH_CURVE = 0x80000;
inline constexpr u32 SW_FADE_CURVE = 0x100000;
inline constexpr u32 SW_ANGLE_CURVE = 0x200000;
inline constexpr u32 SW_SPEED_CURVE = 0x400000;
inline constexpr u32 SW_OFFSET_CURVE = 0x800000;
inline constexpr u32 SW_SCROLL_U_CURVE = 0x1000000;
inline constexpr u32 SW_SCROLL_V_CURVE = 0x2000000;
inline constexpr u32 SW_SIZE1_CURVE = 0x4000000;  // kind 1's size curve; kind 4's scale curve
inline constexpr u32 SW_MODEL_SCALE_CURVE = 0x4000000;
inline constexpr u32 SW_SIZE2_CURVE = 0x8000000;  // kind 1's second size; kind 4's rotation curve
inline constexpr u32 SW_MODEL_ROTATION_CURVE = 0x8000000;

// The shortest vector that is normalised (2^-23).
inline constexpr f32 SHORTEST = 1.0f / 8388608.0f;

inline bool reEvaluated(const cEffectCurve* curve) { return curve != nullptr && !curve->isEvaluatedOnce(); }

// A field of a particle record's blocks, `offset` bytes from its start.
template <class T>
T& recordField(cEffect2DParticle& p, u32 offset) {
    return *reinterpret_cast<T*>(p.bytes() + offset);
}

}  // namespace nE2DSpawn
