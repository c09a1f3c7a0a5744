#pragma once
// Small pieces of arithmetic the shadow, region and shaft units share: the
// guarded normalisation, the receivers' texture matrix, the finite write of
// a matrix into a constant block and the receivers' PCF option word.
#include <cmath>

#include "core/math/KxMatrix44.h"
#include "core/math/KxVector.h"
#include "fx/shadow/ShadowShaderSlots.h"

namespace nShadowMath {

// Float epsilon: shorter vectors are left as they are.
constexpr f32 kShadowMathShortest = 1.1920929e-7f;

inline KxVector3 normalisedOrSame(const KxVector3& v) {
    const f32 length = v.length();
    return length < kShadowMathShortest ? v : v * (1.0f / length);
}

// (x, y, z, w) to (0.5 x + 0.5 w, y * ys + w * yw, z, w).
inline KxMatrix44 textureMatrix(f32 ys, f32 yw) {
    KxMatrix44 t = KxMatrix44::identity();
    t.m[0][0] = 0.5f;
    t.m[3][0] = 0.5f;
    t.m[1][1] = ys;
    t.m[3][1] = yw;
    return t;
}

// Non-finite values never reach a constant block.
inline void writeFiniteMatrix(f32* block, const KxMatrix44& m) {
    for (u32 r = 0; r < 4; ++r) {
        for (u32 c = 0; c < 4; ++c) block[4 * r + c] = std::isfinite(m.m[r][c]) ? m.m[r][c] : 0.0f;
    }
}

// The filter word of a depth map: PCF type 1 or 2 picks its variant, higher
// types the option's default; variance maps and type 0 filter nothing.
inline u32 pcfVariant(u32 mapType, u32 pcfType) {
    using namespace nShadowShader;
    if (mapType != 0 || pcfType == 0) return kSpotPcfVariant[0];
    return pcfType <= 2 ? kSpotPcfVariant[pcfType] : kReceiverOption[3];
}

}  // namespace nShadowMath
