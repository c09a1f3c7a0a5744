#pragma once
// The sprites of a strip billboard: one camera-facing sprite per strip
// point and a fixed number of evenly spaced sub-sprites in every gap, with
// the colour running from colour A to colour B by the strip's gradient
// shape; and the blend of a particle's sprite parameters to the draw
// instant. The strip builder turns each sprite into one billboard quad.
#include "core/math/KxVector.h"
#include "fx/particle/generators/BillboardVertices.h"

// A particle's sprite parameters at the draw instant.
struct cStripSpriteParams {
    f32 mSize;
    f32 mRotation;
    f32 mVertexValue;
    f32 mFrame;
    u32 mColorA;
    u32 mColorB;
    s32 mFactor;
    s32 mPriority;   // the batch key; 32767 asks for a depth key per sprite
    s32 mKindValue;
};

// One slot (previous or current) of a particle's sprite values.
struct cStripSpriteSlot {
    u32 mColorA;
    u32 mColorB;
    s32 mFactor;
    f32 mShape[4];  // size, rotation, vertex value, pattern frame
};

// Blends the colours by k/256 with their alphas scaled by fade/256, then
// the factor by k and the shape by f; false, with nothing else written,
// when both alphas come out 0. Priority and kind value are the caller's.
bool stripSpriteParamsBlend(cStripSpriteParams& out, const cStripSpriteSlot& p, const cStripSpriteSlot& c, f32 f, s32 k,
                            s32 fade);

// The gradient weight (0..1) of strip point j of 0..n by mode and peak q.
f32 stripGradientWeight(u32 mode, u32 j, u32 n, u32 q);
// The colour of strip point j: A towards B by the weight (A in mode 0).
u32 stripGradientColor(u32 mode, u32 j, u32 n, u32 q, u32 colorA, u32 colorB);

// Calls emit(point, colour) for every sprite of the m points in order: the
// point's sprite, then (before the last point) `sub` sub-sprites at t / (sub
// + 1) of the gap, blended between the neighbours' colours. Sprites whose
// alpha is 0 are left out.
template <class Emit>
void stripForEachSprite(const KxVector4* points, u32 m, u32 mode, u32 q, u32 sub, u32 colorA, u32 colorB,
                        const Emit& emit) {
    if (m == 0) return;
    const u32 n = m - 1;
    const f32 step = 1.0f / f32(sub + 1);
    u32 color = stripGradientColor(mode, 0, n, q, colorA, colorB);
    for (u32 j = 0; j <= n; ++j) {
        const KxVector4& at = points[j];
        if ((color >> 24) != 0) emit(KxVector3{at.x, at.y, at.z, 0.0f}, color);
        if (j == n) break;
        const u32 next = stripGradientColor(mode, j + 1, n, q, colorA, colorB);
        const KxVector4& to = points[j + 1];
        for (u32 t = 1; t <= sub; ++t) {
            const f32 u = f32(t) * step;
            const u32 blended = billboardBlendColor(color, next, s32(u * 256.0f), 256);
            if ((blended >> 24) == 0) continue;
            emit(KxVector3{(1.0f - u) * at.x + u * to.x, (1.0f - u) * at.y + u * to.y, (1.0f - u) * at.z + u * to.z,
                           0.0f},
                 blended);
        }
        color = next;
    }
}
