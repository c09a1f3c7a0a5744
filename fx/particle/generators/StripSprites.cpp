#include "fx/particle/generators/StripSprites.h"

bool stripSpriteParamsBlend(cStripSpriteParams& out, const cStripSpriteSlot& p, const cStripSpriteSlot& c, f32 f, s32 k,
                            s32 fade) {
    const u32 a = billboardBlendColor(p.mColorA, c.mColorA, k, fade);
    const u32 b = billboardBlendColor(p.mColorB, c.mColorB, k, fade);
    if ((a >> 24) == 0 && (b >> 24) == 0) return false;
    out.mColorA = a;
    out.mColorB = b;
    out.mFactor = billboardBlendFixed(p.mFactor, c.mFactor, k);
    f32* shape[4] = {&out.mSize, &out.mRotation, &out.mVertexValue, &out.mFrame};
    for (u32 i = 0; i < 4; ++i) *shape[i] = p.mShape[i] + (c.mShape[i] - p.mShape[i]) * f;
    return true;
}

f32 stripGradientWeight(u32 mode, u32 j, u32 n, u32 q) {
    if (j == 0) return 0.0f;
    switch (mode) {
        case 1:
            return j >= n ? 1.0f : f32(j) / f32(n);
        case 2:
            if (j == n) return 0.0f;
            if (j < q) return f32(j) / f32(q);
            if (j == q) return 1.0f;
            return f32(n - j) / f32(n - q);
        case 3:
            return j <= q ? 0.0f : f32(j - q) / f32(n - q);
        case 4:
            return j < q ? f32(j) / f32(q) : 1.0f;
        default:
            return 1.0f;
    }
}

u32 stripGradientColor(u32 mode, u32 j, u32 n, u32 q, u32 colorA, u32 colorB) {
    if (mode == 0) return colorA;
    const s32 w = s32(stripGradientWeight(mode, j, n, q) * 256.0f);
    return billboardBlendColor(colorA, colorB, w, 256);
}
