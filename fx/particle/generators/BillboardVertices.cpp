#include "fx/particle/generators/BillboardVertices.h"

#include "fx/particle/ParticleTruncate.h"

cBillboardCornerTexels billboardCornerTexels(u16 x0, u16 y0, u16 w, u16 h, u32 drawFlags) {
    u16 left = x0, right = u16(x0 + w), top = y0, bottom = u16(y0 + h);
    if ((drawFlags & kBillboardFlipU) != 0) {
        left = u16(x0 + w - 1);
        right = u16(x0 - 1);
    }
    if ((drawFlags & kBillboardFlipV) != 0) {
        top = u16(y0 + h - 1);
        bottom = u16(y0 - 1);
    }
    if ((drawFlags & kBillboardSwap) != 0) {
        return {{u16(right - 1), right, left, u16(left + 1)}, {top, bottom, top, bottom}};
    }
    return {{left, right, left, right}, {top, top, bottom, bottom}};
}

cBillboardCornerOffsets billboardCornerOffsets(s32 w, s32 h, bool pivot, s32 px, s32 py) {
    // Arithmetic shifts: rounding toward minus infinity.
    if (pivot) return {(-px) >> 2, (w - px) >> 2, -((-py) >> 2), -((h - py) >> 2)};
    return {-(w >> 3), w >> 3, h >> 3, -(h >> 3)};
}

cBillboardCornerOffsets sizeBillboardCornerOffsets(f32 sw, f32 sh, f32 rw, f32 rh, bool pivot) {
    if (pivot) {
        return {particleTruncate(-sw), particleTruncate(rw - sw), particleTruncate(sh), -particleTruncate(rh - sh)};
    }
    const s32 right = particleTruncate(rw) >> 1;
    const s32 top = particleTruncate(rh) >> 1;
    return {-right, right, top, -top};
}

namespace {

template <class Vertex, class Offset>
void billboardFillCorners(Vertex (&out)[4], const Vertex& common, const cBillboardCornerTexels& texels,
                          const cBillboardCornerOffsets& corners) {
    for (u32 i = 0; i < 4; ++i) {
        out[i] = common;
        out[i].mU = texels.mU[i];
        out[i].mV = texels.mV[i];
        const s32 x = (i & 1u) != 0 ? corners.mRight : corners.mLeft;
        const s32 y = (i & 2u) != 0 ? corners.mBottom : corners.mTop;
        out[i].mCornerX = Offset(x);
        out[i].mCornerY = Offset(y);
    }
}

}  // namespace

void billboardFillQuad(cBillboardVertex (&out)[4], const cBillboardVertex& common, const cBillboardCornerTexels& texels,
                       const cBillboardCornerOffsets& corners) {
    billboardFillCorners<cBillboardVertex, s8>(out, common, texels, corners);
}

void billboardFillQuad(cSizeBillboardVertex (&out)[4], const cSizeBillboardVertex& common,
                       const cBillboardCornerTexels& texels, const cBillboardCornerOffsets& corners) {
    billboardFillCorners<cSizeBillboardVertex, s16>(out, common, texels, corners);
}

namespace {

// The fields both quad layouts share, the same in all four vertices.
template <class Vertex>
Vertex billboardCommonVertex(const cBillboardQuadInput& in) {
    Vertex common{};
    common.mPosition[0] = in.mPosition.x;
    common.mPosition[1] = in.mPosition.y;
    common.mPosition[2] = in.mPosition.z;
    common.mColor = in.mColor;
    common.mKindValue = billboardPackKindValue(in.mKindValue);
    common.mFactor = u16(in.mFactor);
    return common;
}

cBillboardCornerTexels billboardInputTexels(const cBillboardQuadInput& in) {
    return billboardCornerTexels(in.mRect[0], in.mRect[1], in.mRect[2], in.mRect[3], in.mDrawFlags);
}

}  // namespace

void billboardBuildQuad(cBillboardVertex (&out)[4], const cBillboardQuadInput& in, bool pivot, s32 px, s32 py) {
    cBillboardVertex common = billboardCommonVertex<cBillboardVertex>(in);
    common.mSize = billboardPackSize(in.mSize);
    common.mRotation = billboardPackRotation12(in.mRotation);
    common.mVertexValue = billboardPackVertexValue(in.mVertexValue);
    common.mPattern = billboardPackPattern(in.mPattern);
    billboardFillQuad(out, common, billboardInputTexels(in),
                      billboardCornerOffsets(in.mRect[2], in.mRect[3], pivot, px, py));
}

void sizeBillboardBuildQuad(cSizeBillboardVertex (&out)[4], const cBillboardQuadInput& in, f32 sw, f32 sh, f32 rw,
                            f32 rh, bool pivot) {
    cSizeBillboardVertex common = billboardCommonVertex<cSizeBillboardVertex>(in);
    common.mRotation = billboardPackRotation16(in.mRotation);
    common.mPattern = s16(s32(in.mPattern) - 128);
    billboardFillQuad(out, common, billboardInputTexels(in), sizeBillboardCornerOffsets(sw, sh, rw, rh, pivot));
}


u64 billboardQuadStateWord(u32 drawFlags, u32 generatorFlags, u32 recordIndex, bool billboardLayout) {
    constexpr u32 kLayoutBit = 1u << 22;
    constexpr u32 kOwnerLightBit = 1u << 27;
    const u32 high = billboardLayout ? generatorFlags | kLayoutBit : generatorFlags & ~kLayoutBit;
    const u32 primitiveClass = (high & kOwnerLightBit) != 0 ? 20u : 4u;
    const u32 low = (drawFlags & ~0x03FF001Fu) | (recordIndex & 0x3FFu) << 16 | primitiveClass;
    return u64(low) | u64(high) << 32;
}

u32 billboardDrawType(bool fade, u32 kindWord24) {
    const bool gpu = (kindWord24 >> 4 & 0xFu) != 0;
    if (gpu) return fade ? BILLBOARD_DRAW_GPU_FADED : BILLBOARD_DRAW_GPU;
    return fade ? BILLBOARD_DRAW_QUADS_FADED : BILLBOARD_DRAW_QUADS;
}
