#pragma once
// The per-particle arithmetic of the screen-filter, light and model
// kinds: the filter particle's range, weight and filter vector by filter
// type (blur, colour correction, god rays, bloom), the light particle's
// unit mode, and the texture offsets of a model particle's layers.
#include "core/math/KxVector.h"
#include "fx/particle/cParticleGenerator.h"

class cEffectBlock;
class rEffectAnim;

// The record of a screen-filter particle: three slot pairs and the colour
// of the kind's colour curve. Motion flags (mMode) bit 0 takes the filter
// colour from mFilterColor, bit 1 the intensity from mFactor.
struct alignas(16) cFilterParticle : cParticleNodeBase {
    struct Range {
        f32 mStart;
        f32 mEnd;
        f32 mExtra;
        f32 mZero;
    };
    Range mFilterRange[2];
    KxVector4 mFilterVector[2];
    f32 mFilterWeight[2];
    u32 mFilterColor;  // RGBA8, red in the low byte
    u16 mFilterColorBlend;  // the colour curve's random blend, 0-256
};
static_assert(sizeof(cFilterParticle) == 208);

// The light particle's fields its light unit receives.
struct alignas(16) cLightParticle : cParticleNodeBase {
    u8 mLightType;  // 1 spot light, others point light
    u8 mLightUnitSwitch;
    u32 mLightUnitMode;  // 72 or 66
    f32 mLightUnitValue;
};

// What the model kind's layer offsets read of its particle. The UV-scroll
// records (32 bytes: slot 0 then slot 1 offsets) lie in the record at the
// given offsets; the extra layers' 32 bytes apart.
struct alignas(16) cModelParticle : cParticleNodeBase {
    cParticlePatternState mPattern;
    f32 mPatternFrame[2];
    u32 mLayerPatternMask;  // bits 0-3
    u16 mUvScrollOffset;    // 0: no scrolling
    u16 mExtraUvScrollOffset;
    u32 mLayerConfig;  // bits 8-9 extra layer count, 10-11 main layer position
};

// Up to four (u, v) layer offsets.
struct cLayerUvList {
    f32 mUv[4][2];
    u32 mCount = 0;
};

// A block colour split into a chroma of at most 1 and an intensity, either
// part taken from the particle when its motion flags ask.
KxVector4 particleFilterResolveColor(const cFilterParticle& p, const KxVector4& color);
KxVector4 particleFilterBlurVector(const cFilterParticle& p, const cEffectBlock& block, f32 t);
KxVector4 particleFilterColorCorrectionVector(const cFilterParticle& p, const cEffectBlock& block, f32 t);
KxVector4 particleFilterGodRaysVector(const cFilterParticle& p, const cEffectBlock& block, f32 t);
KxVector4 particleFilterBloomVector(const cFilterParticle& p, const cEffectBlock& block, f32 t);
// The growing range (block bit 9) of the current slot, and its weight.
void particleFilterAdvanceRange(cFilterParticle& p, const cEffectBlock& block, f32 t);
void particleFilterInitBlur(cFilterParticle& p, const cEffectBlock& block, f32 t);
void particleFilterInitColorCorrection(cFilterParticle& p, const cEffectBlock& block, f32 t);
void particleFilterInitGodRays(cFilterParticle& p, const cEffectBlock& block, f32 t);
void particleFilterInitBloom(cFilterParticle& p, const cEffectBlock& block, f32 t);
void particleFilterUpdateBlur(cFilterParticle& p, const cEffectBlock& block, f32 t);
void particleFilterUpdateColorCorrection(cFilterParticle& p, const cEffectBlock& block, f32 t);
void particleFilterUpdateGodRays(cFilterParticle& p, const cEffectBlock& block, f32 t);
void particleFilterUpdateBloom(cFilterParticle& p, const cEffectBlock& block, f32 t);

void particleInitLightUnitMode(cLightParticle& p, const cEffectBlock& block);

// The fields the layer offsets read, wherever a record keeps them; the
// scroll offsets count from the node.
struct cLayerUvSource {
    const cParticleNodeBase* mpNode;  // its slots and motion flag bit 4 (current slot only)
    const cParticlePatternState* mpPattern;
    const f32* mpPatternFrame;  // one per slot
    u32 mLayerPatternMask;
    u16 mUvScrollOffset;
    u16 mExtraUvScrollOffset;
    u32 mLayerConfig;
};

// Appends the particle's layer offsets to `list` (the caller empties it):
// four pattern offsets without scrolling, else the main and extra layers'.
void particleCollectLayerUvs(const cLayerUvSource& p, cLayerUvList& list, const rEffectAnim* anim, f32 blend);
inline void particleCollectLayerUvs(const cModelParticle& p, cLayerUvList& list, const rEffectAnim* anim, f32 blend) {
    particleCollectLayerUvs(cLayerUvSource{&p, &p.mPattern, p.mPatternFrame, p.mLayerPatternMask, p.mUvScrollOffset,
                                           p.mExtraUvScrollOffset, p.mLayerConfig},
                            list, anim, blend);
}
// A scroll record's offset of `slot` plus `base`, wrapped into -1 .. 1.
void particleLayerUvCurrent(const f32* record, u32 slot, const f32 (&base)[2], f32 (&out)[2]);

// The blend of a previous and a current value, a + (b - a) t, as the kinds
// that drive units write them at the sub-frame.
inline f32 particleLerp(f32 a, f32 b, f32 t) { return a + (b - a) * t; }
inline KxVector3 particleLerp(const KxVector3& a, const KxVector3& b, f32 t) {
    return {particleLerp(a.x, b.x, t), particleLerp(a.y, b.y, t), particleLerp(a.z, b.z, t), 0.0f};
}
// `v` normalised when it is at least 2^-23 long, else as it is.
inline KxVector3 particleUnitOrAsIs(const KxVector3& v) {
    constexpr f32 kUnitMinLength = 1.0f / 8388608.0f;
    const f32 length = v.length();
    return length >= kUnitMinLength ? KxVector3{v.x / length, v.y / length, v.z / length, 0.0f} : v;
}
// `v` through the rotation rows of a particle matrix (row vector times M).
inline KxVector3 particleTurn(const KxMatrix44& m, const KxVector3& v) {
    return {v.x * m.m[0][0] + v.y * m.m[1][0] + v.z * m.m[2][0], v.x * m.m[0][1] + v.y * m.m[1][1] + v.z * m.m[2][1],
            v.x * m.m[0][2] + v.y * m.m[1][2] + v.z * m.m[2][2], 0.0f};
}
