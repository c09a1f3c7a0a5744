#include "fx/particle/generators/PolygonQuads.h"

#include <cmath>
#include <utility>

#include "fx/effect/EffectHelpers.h"
#include "fx/particle/ParticleRotations.h"

namespace {

constexpr u32 kFlipU = 1u << 8;
constexpr u32 kFlipV = 1u << 9;
constexpr f32 kMinUnitLength = 1.1920929e-7f;

// Too short a vector is kept as it is: plane axes past 6 and degenerate
// corners give zero normals and tangents, packed unnormalised.
KxVector3 unitOrAsIs(KxVector3 v) {
    v.w = 0.0f;
    const f32 length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    return length < kMinUnitLength ? v : v * (1.0f / length);
}

struct TexRect {
    f32 left, top, right, bottom;
};

TexRect textureRect(const cParticleQuadInput& in) {
    TexRect r{0.0f, 0.0f, 1.0f, 1.0f};
    if (in.mpFrame != nullptr) r = {in.mpFrame->mLeftU, in.mpFrame->mTopV, in.mpFrame->mRightU, in.mpFrame->mBottomV};
    else if (in.mpScroll != nullptr) r = {in.mpScroll[0], in.mpScroll[1], in.mpScroll[0] + 1.0f, in.mpScroll[1] + 1.0f};
    if ((in.mPatternFlags & kFlipU) != 0) std::swap(r.left, r.right);
    if ((in.mPatternFlags & kFlipV) != 0) std::swap(r.top, r.bottom);
    return r;
}

void packVector(s8 (&out)[3], const KxVector3& v) {
    out[0] = polygonPackUnit(v.x);
    out[1] = polygonPackUnit(v.y);
    out[2] = polygonPackUnit(v.z);
}

}  // namespace

void particleBuildQuadCorners(cParticleQuadCorners& out, const cParticleQuadInput& in, const KxMatrix44& matrix,
                              const cParticleQuadParams& params) {
    KxVector3 positions[4];
    const KxVector2 pivot{f32(params.mPivotOffset[0]), f32(params.mPivotOffset[1])};
    KxVector2 frameSize{};
    if (in.mpFrame != nullptr) frameSize = {f32(in.mpFrame->mWidth), f32(in.mpFrame->mHeight)};
    effectQuadCorners(positions, params.pivotType(), in.mPlaneAxis, pivot, params.mCornerScale, matrix, in.mWidth,
                      in.mHeight, in.mpFrame != nullptr ? &frameSize : nullptr, in.mPatternFlags);
    const TexRect r = textureRect(in);
    const f32 u[4] = {r.left, r.right, r.left, r.right};
    const f32 v[4] = {r.top, r.top, r.bottom, r.bottom};
    for (u32 k = 0; k < 4; ++k) {
        cParticleQuadCorner& c = out.mCorner[k];
        c.mPosition = positions[k];
        c.mPosition.w = 0.0f;
        c.mColor = params.mColor;
        c.mFactor = u16(in.mFactor);
        c.mU = u[k];
        c.mV = v[k];
    }
    if (!in.mLit) return;
    cParticleQuadCorner& c0 = out.mCorner[0];
    KxVector3 axis;
    effectAxisVector(axis, in.mPlaneAxis);
    c0.mNormal = unitOrAsIs(particleRowsRotate(axis, matrix));
    c0.mTangent = unitOrAsIs(out.mCorner[1].mPosition - c0.mPosition) * in.mFlipSign;
    c0.mTangent.w = 0.0f;
    c0.mHandedness = in.mFlipV;
}

void particleWriteQuadVertices(cPolygonVertex* out, const cParticleQuadCorners& corners, s32 kindValue,
                               u32 patternNumber, bool lit) {
    const cParticleQuadCorner& c0 = corners.mCorner[0];
    for (u32 k = 0; k < 4; ++k) {
        const cParticleQuadCorner& c = corners.mCorner[k];
        cPolygonVertex& o = out[k];
        o.mPosition[0] = c.mPosition.x;
        o.mPosition[1] = c.mPosition.y;
        o.mPosition[2] = c.mPosition.z;
        o.mColor = c.mColor;
        o.mU = polygonPackTexCoord(c.mU);
        o.mV = polygonPackTexCoord(c.mV);
        o.mKindValue = billboardPackKindValue(kindValue);
        o.mFactor = c.mFactor;
        if (lit) {
            packVector(o.mNormal, c0.mNormal);
            o.mHandedness = c0.mHandedness;
            packVector(o.mTangent, c0.mTangent);
        }
        o.mPattern = billboardPackPattern(patternNumber);
    }
}

u64 polygonQuadStateWord(u32 drawFlags, u32 generatorFlags, u32 recordIndex) {
    constexpr u32 kOwnerLightBits = 1u << 11 | 1u << 27;
    const u32 primitiveClass = (generatorFlags & kOwnerLightBits) == kOwnerLightBits ? 19u : 3u;
    const u32 low = (drawFlags & ~0x03FF001Fu) | (recordIndex & 0x3FFu) << 16 | primitiveClass;
    return u64(low) | u64(generatorFlags) << 32;
}
