#include "fx/particle/ParticleKindMath.h"

#include <algorithm>
#include <cmath>

#include "fx/effect/cEffectBlock.h"
#include "fx/effect/rEffectAnim.h"
#include "fx/particle/ParticleClothMesh.h"

namespace {

constexpr u32 kFilterFlagsAt = 64;
constexpr u32 kFilterGrows = 1u << 9;
constexpr u32 kFilterRangeAt = 80;
constexpr u32 kFilterRangeChangeAt = 88;
constexpr u32 kBlurFlagsAt = 96;
constexpr u32 kBlurFades = 1u << 24;
constexpr u32 kBlurWeightsW = 1u << 25;
constexpr u32 kBlurWeightsExtra = 1u << 26;
constexpr u32 kBlurExtraAt = 108;
constexpr u32 kBlurColorAt = 128;
constexpr u32 kCorrectionColorAt = 96;
constexpr u32 kCorrectionModeAt = 128;
constexpr u32 kGodRaysColorAt = 144;
constexpr u32 kBloomColorAt = 96;
constexpr f32 kByteUnit = 0.003921569f;

constexpr u32 kLightFlagsAt = 64;
constexpr u32 kLightTypeAt = 68;

u32 currentSlot(const cParticleNodeBase& p) { return (p.mFlags & cParticleNodeBase::FLAG_CURRENT_SLOT) != 0 ? 1 : 0; }
u32 previousSlot(const cParticleNodeBase& p) {
    return (p.mFlags & cParticleNodeBase::FLAG_PREVIOUS_SLOT) != 0 ? 1 : 0;
}

KxVector4 blockColor(const cEffectBlock& block, u32 at) {
    return {block.f32At(at), block.f32At(at + 4), block.f32At(at + 8), block.f32At(at + 12)};
}

// The largest of x, 1, y and z.
f32 intensityOf(const KxVector4& v) { return std::max(std::max(std::max(v.x, 1.0f), v.y), v.z); }

// v.xyz divided by its intensity m when m > 1.
f32 splitIntensity(KxVector4& v) {
    const f32 m = intensityOf(v);
    if (m > 1.0f) {
        const f32 inverse = 1.0f / m;
        v.x *= inverse, v.y *= inverse, v.z *= inverse;
    }
    return m;
}

// God rays and bloom: chroma and intensity both faded by t.
KxVector4 fadedRule(const cFilterParticle& p, const KxVector4& color, f32 t) {
    KxVector4 v = particleFilterResolveColor(p, color);
    const f32 m = splitIntensity(v);
    const f32 k = (m - 1.0f) * t + 1.0f;
    return {v.x * t * k, v.y * t * k, v.z * t * k, v.w * t};
}

void initRanges(cFilterParticle& p, const cEffectBlock& block, f32 t) {
    for (cFilterParticle::Range& r : p.mFilterRange) {
        r = {block.f32At(kFilterRangeAt), block.f32At(kFilterRangeAt + 4), 0.0f, 0.0f};
    }
    p.mFilterWeight[0] = p.mFilterWeight[1] = t;
}

f32 blurExtra(const cEffectBlock& block, f32 t) {
    const f32 extra = block.f32At(kBlurExtraAt);
    return (block.u32At(kBlurFlagsAt) & kBlurWeightsExtra) != 0 ? extra * t : extra;
}

}  // namespace

KxVector4 particleFilterResolveColor(const cFilterParticle& p, const KxVector4& color) {
    constexpr u32 kOwnColor = 1u << 0, kOwnIntensity = 1u << 1;
    if ((p.mMode & (kOwnColor | kOwnIntensity)) == 0) return color;
    KxVector4 v = color;
    f32 m = splitIntensity(v);
    if ((p.mMode & kOwnIntensity) != 0) m = p.mFactor;
    if ((p.mMode & kOwnColor) != 0) {
        const u32 c = p.mFilterColor;
        v = {f32(c & 0xFFu) * kByteUnit, f32(c >> 8 & 0xFFu) * kByteUnit, f32(c >> 16 & 0xFFu) * kByteUnit,
             f32(c >> 24) * kByteUnit};
    }
    return {v.x * m, v.y * m, v.z * m, v.w};
}

KxVector4 particleFilterBlurVector(const cFilterParticle& p, const cEffectBlock& block, f32 t) {
    KxVector4 v = particleFilterResolveColor(p, blockColor(block, kBlurColorAt));
    f32 m = splitIntensity(v);
    const u32 flags = block.u32At(kBlurFlagsAt);
    if ((flags & kBlurFades) != 0) {
        // Fade target 0 fades the colour toward 1, others toward 0.
        if ((flags & 0xFFu) == 0) {
            v.x = 1.0f - (1.0f - v.x) * t, v.y = 1.0f - (1.0f - v.y) * t, v.z = 1.0f - (1.0f - v.z) * t;
        } else {
            v.x *= t, v.y *= t, v.z *= t;
        }
        m = (m - 1.0f) * t + 1.0f;
    }
    const f32 w = (flags & kBlurWeightsW) != 0 ? v.w * t : v.w;
    return {v.x * m, v.y * m, v.z * m, w};
}

KxVector4 particleFilterColorCorrectionVector(const cFilterParticle& p, const cEffectBlock& block, f32 t) {
    const u32 mode = block.u8At(kCorrectionModeAt);
    if (mode == 0) return {0.5f, 0.5f, 0.5f, 0.0f};
    KxVector4 v = blockColor(block, kCorrectionColorAt);
    v.w = 0.0f;
    v = particleFilterResolveColor(p, v);
    const f32 m = splitIntensity(v);
    // Every mode fades toward its neutral value: 0, 0.5 (2-5) or 1 (8, 9).
    const f32 neutral = mode >= 2 && mode <= 5 ? 0.5f : mode == 8 || mode == 9 ? 1.0f : 0.0f;
    v.x = (v.x - neutral) * t + neutral, v.y = (v.y - neutral) * t + neutral, v.z = (v.z - neutral) * t + neutral;
    const f32 k = (m - 1.0f) * t + 1.0f;
    return {v.x * k, v.y * k, v.z * k, 0.0f};
}

KxVector4 particleFilterGodRaysVector(const cFilterParticle& p, const cEffectBlock& block, f32 t) {
    return fadedRule(p, blockColor(block, kGodRaysColorAt), t);
}

KxVector4 particleFilterBloomVector(const cFilterParticle& p, const cEffectBlock& block, f32 t) {
    return fadedRule(p, blockColor(block, kBloomColorAt), t);
}

void particleFilterAdvanceRange(cFilterParticle& p, const cEffectBlock& block, f32 t) {
    const u32 c = currentSlot(p), q = previousSlot(p);
    if ((block.u32At(kFilterFlagsAt) & kFilterGrows) != 0) {
        cFilterParticle::Range& r = p.mFilterRange[c];
        const cFilterParticle::Range& before = p.mFilterRange[q];
        r.mStart = std::max(before.mStart + block.f32At(kFilterRangeChangeAt), 0.0f);
        r.mEnd = std::max(before.mEnd + block.f32At(kFilterRangeChangeAt + 4), r.mStart);
    }
    p.mFilterWeight[c] = t;
}

void particleFilterInitBlur(cFilterParticle& p, const cEffectBlock& block, f32 t) {
    initRanges(p, block, t);
    p.mFilterRange[0].mExtra = p.mFilterRange[1].mExtra = blurExtra(block, t);
    p.mFilterVector[0] = p.mFilterVector[1] = particleFilterBlurVector(p, block, t);
}

void particleFilterInitColorCorrection(cFilterParticle& p, const cEffectBlock& block, f32 t) {
    initRanges(p, block, t);
    p.mFilterVector[0] = p.mFilterVector[1] = particleFilterColorCorrectionVector(p, block, t);
}

void particleFilterInitGodRays(cFilterParticle& p, const cEffectBlock& block, f32 t) {
    initRanges(p, block, t);
    p.mFilterVector[0] = p.mFilterVector[1] = particleFilterGodRaysVector(p, block, t);
}

void particleFilterInitBloom(cFilterParticle& p, const cEffectBlock& block, f32 t) {
    initRanges(p, block, t);
    p.mFilterVector[0] = p.mFilterVector[1] = particleFilterBloomVector(p, block, t);
}

void particleFilterUpdateBlur(cFilterParticle& p, const cEffectBlock& block, f32 t) {
    particleFilterAdvanceRange(p, block, t);
    const u32 c = currentSlot(p);
    if ((block.u32At(kBlurFlagsAt) & kBlurWeightsExtra) != 0) p.mFilterRange[c].mExtra = blurExtra(block, t);
    p.mFilterVector[c] = particleFilterBlurVector(p, block, t);
}

void particleFilterUpdateColorCorrection(cFilterParticle& p, const cEffectBlock& block, f32 t) {
    particleFilterAdvanceRange(p, block, t);
    p.mFilterVector[currentSlot(p)] = particleFilterColorCorrectionVector(p, block, t);
}

void particleFilterUpdateGodRays(cFilterParticle& p, const cEffectBlock& block, f32 t) {
    particleFilterAdvanceRange(p, block, t);
    p.mFilterVector[currentSlot(p)] = particleFilterGodRaysVector(p, block, t);
}

void particleFilterUpdateBloom(cFilterParticle& p, const cEffectBlock& block, f32 t) {
    particleFilterAdvanceRange(p, block, t);
    p.mFilterVector[currentSlot(p)] = particleFilterBloomVector(p, block, t);
}

void particleInitLightUnitMode(cLightParticle& p, const cEffectBlock& block) {
    constexpr u32 kSwitchedOn = 1u << 4, kMode66 = 1u << 1;
    p.mLightType = u8(block.u32At(kLightTypeAt) >> 8 & 0xFu);
    const u32 flags = block.u32At(kLightFlagsAt);
    if ((flags & kSwitchedOn) != 0) {
        p.mLightUnitMode = 72;
        p.mLightUnitValue = 1.0f;
        p.mLightUnitSwitch = 1;
        return;
    }
    p.mLightUnitSwitch = 0;
    p.mLightUnitValue = 0.0f;
    p.mLightUnitMode = (flags & kMode66) != 0 ? 66 : 72;
}

void particleLayerUvCurrent(const f32* record, u32 slot, const f32 (&base)[2], f32 (&out)[2]) {
    const f32* at = record + 2 * (slot & 1u);
    for (u32 k = 0; k < 2; ++k) {
        const f32 o = at[k] + base[k];
        if (!(o >= -1.0f)) out[k] = 1.0f - std::trunc(o) + o;
        else if (o > 1.0f) out[k] = o - (std::trunc(o) + 1.0f);
        else out[k] = o;
    }
}

namespace {

// The pattern offset d: the drawn frame's texture position less frame 0's.
bool layerPatternOffset(const cLayerUvSource& p, const rEffectAnim* anim, f32 blend, f32 (&d)[2]) {
    d[0] = d[1] = 0.0f;
    if (anim == nullptr || (p.mLayerPatternMask & 0xFu) == 0) return false;
    const u32 c = currentSlot(*p.mpNode), q = previousSlot(*p.mpNode);
    rEffectAnim::Frame frame, first;
    const cParticlePatternState& pattern = *p.mpPattern;
    const u32 n = particlePatternFrameForDraw(pattern, p.mpPatternFrame[q], p.mpPatternFrame[c], blend);
    if (!anim->getFrame(pattern.mPattern, n, frame) || !anim->getFrame(pattern.mPattern, 0, first)) return false;
    d[0] = frame.mLeft - first.mLeft;
    d[1] = frame.mTop - first.mTop;
    return true;
}

void appendUv(cLayerUvList& list, const f32 (&uv)[2]) {
    if (list.mCount >= 4) return;
    list.mUv[list.mCount][0] = uv[0];
    list.mUv[list.mCount][1] = uv[1];
    ++list.mCount;
}

}  // namespace

void particleCollectLayerUvs(const cLayerUvSource& p, cLayerUvList& list, const rEffectAnim* anim, f32 blend) {
    f32 d[2];
    const bool patterned = layerPatternOffset(p, anim, blend, d);
    f32 base[4][2] = {};
    for (u32 i = 0; i < 4; ++i) {
        if (patterned && (p.mLayerPatternMask >> i & 1u) != 0) base[i][0] = d[0], base[i][1] = d[1];
    }
    if (p.mUvScrollOffset == 0) {
        for (const auto& b : base) appendUv(list, b);
        return;
    }
    const auto* bytes = reinterpret_cast<const u8*>(p.mpNode);
    const auto* main = reinterpret_cast<const f32*>(bytes + p.mUvScrollOffset);
    const auto extra = [&](u32 i) { return reinterpret_cast<const f32*>(bytes + p.mExtraUvScrollOffset + 32 * i); };
    const u32 c = currentSlot(*p.mpNode);
    const bool currentOnly = (p.mpNode->mMode & 1u << 4) != 0;
    const auto offset = [&](const f32* record, const f32 (&b)[2]) {
        f32 out[2];
        if (currentOnly) particleLayerUvCurrent(record, c, b, out);
        else particleUvScrollOffset(record, out, c, blend, b);
        appendUv(list, out);
    };
    const u32 e = p.mLayerConfig >> 8 & 3u;
    u32 k = p.mLayerConfig >> 10 & 3u;
    if (k > 0 && e == 0) return;
    // A main position past the extra layers names a record the particle does
    // not have: the main layer takes the last position instead.
    k = std::min(k, e);
    if (k == 0) {
        offset(main, base[0]);
        for (u32 i = 0; i < e; ++i) offset(extra(i), base[i + 1]);
        return;
    }
    offset(extra(k - 1), base[0]);
    for (u32 i = 0; i < e; ++i) offset(i == k - 1 ? main : extra(i), base[i + 1]);
}
