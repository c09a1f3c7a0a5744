// Per-particle draw state the kinds read: the texture pattern and its
// frame step, the 8.8 factor, the world vectors of the 48-byte items, the
// pattern pick of a new particle, and the generator's sort key.
#include <cmath>
#include <cstring>

#include "fx/effect/rEffectList.h"
#include "fx/effect/uEffect.h"
#include "fx/gpuparticle/sGpuParticleContext.h"
#include "fx/particle/EffectCurveEval.h"
#include "fx/particle/cEffectJoint.h"
#include "fx/particle/cParticleGenerator.h"
#include "render/device/cDraw.h"

namespace {

// Type block fields.
constexpr u32 kDrawTypeFactorCurve = 56;
constexpr u32 kDrawTypePatternWord = 64;
constexpr u32 kDrawTypePatternCurve = 68;
constexpr u32 kDrawTypePatternFlags = 80;
constexpr u32 kDrawTypePatternIndex = 82;
constexpr u32 kDrawTypeStartFrame = 84;
constexpr u32 kDrawTypeRate = 88;
constexpr u32 kDrawTypeLargestFrame = 92;
constexpr u32 kDrawTypePriority = 20;
constexpr u32 kDrawTypeLightWord = 24;
constexpr u32 kDrawTypeConstantBlock = 60;
// Draw constant block fields.
constexpr u32 kDrawConstantLow = 8;
constexpr u32 kDrawConstantHigh = 12;
constexpr u32 kDrawConstantCurve = 28;
// The list extra block's flag word and bounds-block offset.
constexpr u32 kDrawExtraFlags = 4;
constexpr u32 kDrawExtraBounds = 8;
// Node bits.
constexpr u32 kDrawModeFactorCurve = cParticleGenerator::NODE_FACTOR_CURVE;
constexpr u32 kDrawModePatternCurve = cParticleGenerator::NODE_PATTERN_CURVE;
constexpr u32 kDrawNodeStopPattern = cParticleGenerator::NODE_STOPS_PATTERN;
constexpr u32 kDrawFlags4Ranges = 1u << 27;
constexpr u32 kDrawKindPrimitiveSorted = 15;
constexpr f32 kDrawLastFrameFraction = 0.99999f;

f32 drawClampFrame(f32 v, f32 largest) { return v < 0.0f ? 0.0f : (v > largest ? largest : v); }

// The curve of a per-life pattern or factor: one whose value changes with age.
bool drawCurvePerLife(const cEffectCurve* curve) { return curve != nullptr && !curve->isEvaluatedOnce(); }

}  // namespace

bool particlePatternStep(cParticlePatternState& s) {
    if ((s.mFlags & cParticlePatternState::RUNNING) == 0) return true;
    const bool loop = (s.mFlags & cParticlePatternState::LOOP) != 0;
    const bool endAtEnd = (s.mFlags & cParticlePatternState::END_AT_END) != 0;
    const f32 count = f32(s.mFrameCount);
    if ((s.mFlags & cParticlePatternState::BACKWARDS) != 0) {
        s.mFrame -= s.mRate;
        if (s.mFrame >= 0.0f) return true;
        if (loop) {
            // A rate above the count wraps as often as it takes to stay inside.
            s.mFrame = count > 0.0f ? s.mFrame - std::floor(s.mFrame / count) * count : 0.0f;
            return true;
        }
        s.mFrame = 0.0f;
        return !endAtEnd;
    }
    s.mFrame += s.mRate;
    if (s.mFrame < count) return true;
    if (loop) {
        s.mFrame = count > 0.0f ? s.mFrame - std::floor(s.mFrame / count) * count : 0.0f;
        return true;
    }
    s.mFrame = f32(s.mLastFrame) + kDrawLastFrameFraction;
    return !endAtEnd;
}

// ---- Pattern and factor ----

void cParticleGenerator::buildDrawBirthFields(cParticleBirthTable& t) const {
    t.mPatternFlags = mDrawParam.u16At(kDrawTypePatternFlags);
    t.mpFactorCurve = particleFactorCurve();
    t.mpAnimation = particleEntryResource(mpEntry, rEffectList::SLOT_ANIMATION);
}

u32 cParticleGenerator::drawPatternFlips(u32 flags) {
    if ((flags & 1u << 11) != 0 && (effectRandomInteger(mRandomCounter2) & 1u) != 0) flags |= 1u << 9;
    if ((flags & 1u << 4) != 0 && (effectRandomInteger(mRandomCounter2) & 1u) != 0) flags |= 1u << 2;
    if ((flags & 1u << 10) != 0 && (effectRandomInteger(mRandomCounter2) & 1u) != 0) flags |= 1u << 8;
    return flags;
}

void cParticleGenerator::initPatternOfAnimation(cParticleNodeBase* node, cParticlePatternRequest& out, u32 flags) {
    const u32 startBase = mDrawParam.u16At(kDrawTypeStartFrame);
    const u32 startRange = mDrawParam.u16At(kDrawTypeStartFrame + 2);
    const cEffectCurve* curve = mDrawParam.curve(kDrawTypePatternCurve, cEffectCurve::FLOAT_KEY);
    if (curve == nullptr || (mFlags4 & kDrawFlags4Ranges) != 0) {
        out.mStartFrame = f32(effectDrawInteger(startBase, startRange, effectRandomInteger(mRandomCounter2)));
        out.mRate = mDrawParam.f32At(kDrawTypeRate);
    } else {
        const f32 r = effectRandomFloat(mRandomCounter2);
        out.mCurveRandom = r;
        const f32 v = particleEvalCurve(curve, curveTime(curve, node->mAge), r);
        if ((mDrawParam.u32At(kDrawTypePatternWord) & 1u << 8) != 0) {
            out.mStartFrame = f32(effectDrawInteger(startBase, startRange, effectRandomInteger(mRandomCounter2)));
            out.mRate = v > 0.0f ? v : 0.0f;
            if (drawCurvePerLife(curve)) {
                node->mMode |= kDrawModePatternCurve;
                flags |= 1u;
            }
        } else {
            out.mStartFrame = drawClampFrame(v, mDrawParam.f32At(kDrawTypeLargestFrame));
            out.mRate = mDrawParam.f32At(kDrawTypeRate);
            if (drawCurvePerLife(curve)) {
                node->mMode |= kDrawModePatternCurve;
                flags |= 1u | 1u << 15;
            }
        }
    }
    out.mFlags = u16(flags);
    out.mPattern = effectDrawInteger(mDrawParam.u8At(kDrawTypePatternIndex), mDrawParam.u8At(kDrawTypePatternIndex + 1),
                                     mDrawParam.u8At(kDrawTypePatternIndex + 1) != 0 ? effectRandomInteger(mRandomCounter2) : 0);
}

const cEffectCurve* cParticleGenerator::particlePatternCurve() const {
    return mDrawParam.curve(kDrawTypePatternCurve, cEffectCurve::FLOAT_KEY);
}

const cEffectCurve* cParticleGenerator::particleFactorCurve() const {
    return mDrawParam.curve(kDrawTypeFactorCurve, cEffectCurve::FLOAT_KEY);
}

u32 cParticleGenerator::interpolatePatternFrame(const cParticlePatternState& state, const f32 (&keys)[2],
                                                f32 fraction) {
    return particlePatternFrameForDraw(state, keys[0], keys[1], fraction);
}

bool cParticleGenerator::updateParticlePattern(cParticleNodeBase* node, cParticlePatternState& state, f32 r) {
    return updateParticlePattern(node, state, r, particlePatternCurve());
}

bool cParticleGenerator::stepParticlePattern(cParticleNodeBase* node, cParticlePatternState& state, f32 r,
                                             const cEffectCurve* curve) {
    if ((node->mFlags & kDrawNodeStopPattern) != 0) {
        node->mMode &= ~kDrawModePatternCurve;
        state.mFlags &= ~cParticlePatternState::RUNNING;
    }
    if ((node->mMode & kDrawModePatternCurve) != 0 && curve != nullptr) {
        const f32 v = particleEvalCurve(curve, curveTime(curve, node->mAge), r);
        if ((mDrawParam.u32At(kDrawTypePatternWord) & 1u << 8) != 0) {
            state.mRate = v > 0.0f ? v : 0.0f;
            return particlePatternStep(state);
        }
        const f32 f = drawClampFrame(v, mDrawParam.f32At(kDrawTypeLargestFrame));
        const f32 count = f32(state.mFrameCount);
        if ((state.mFlags & cParticlePatternState::LOOP) != 0) {
            state.mFrame = f >= count ? f - count : f;
            return true;
        }
        if (f >= count) {
            state.mFrame = f32(state.mLastFrame) + kDrawLastFrameFraction;
            return (state.mFlags & cParticlePatternState::END_AT_END) == 0;
        }
        state.mFrame = f;
        return true;
    }
    return particlePatternStep(state);
}

void cParticleGenerator::initParticleFactorByCurve(cParticleNodeBase* node, const cEffectCurve* curve) {
    const f32 r = effectRandomFloat(mRandomCounter2);
    const f32 v = drawClampFrame(particleEvalCurve(curve, curveTime(curve, node->mAge), r), 127.0f);
    node->mFactorRandom = r;
    if (drawCurvePerLife(curve)) node->mMode |= kDrawModeFactorCurve;
    node->mFactor88[0] = node->mFactor88[1] = particleFactorFixed(v);
    node->mFactor = v;
}

void cParticleGenerator::updateParticleFactor(cParticleNodeBase* node) {
    updateParticleFactor(node, particleFactorCurve());
}

void cParticleGenerator::followFactorCurve(cParticleNodeBase* node, const cEffectCurve& curve) {
    node->mFactor = drawClampFrame(particleEvalCurve(&curve, curveTime(&curve, node->mAge), node->mFactorRandom), 127.0f);
}

void cParticleGenerator::transformParticlePositions() {
    if (mExtra48Bytes == 0 || mpBuffer == nullptr) return;
    const KxMatrix44& joint = jointWorld();
    for (cParticleNodeBase* node = mpLiveHead; node != nullptr; node = node->mpNext) {
        auto* item = reinterpret_cast<KxVector4*>(static_cast<u8*>(mpBuffer) + mExtra48Offset +
                                                  u32(node->mIndex) * mExtra48Bytes);
        const KxVector4 v = item[0];
        const u32 slot = (node->mFlags & cParticleNodeBase::FLAG_CURRENT_SLOT) != 0 ? 1 : 0;
        item[1 + slot] = {v.x * joint.m[0][0] + v.y * joint.m[1][0] + v.z * joint.m[2][0],
                          v.x * joint.m[0][1] + v.y * joint.m[1][1] + v.z * joint.m[2][1],
                          v.x * joint.m[0][2] + v.y * joint.m[1][2] + v.z * joint.m[2][2], 0.0f};
    }
}

bool cParticleGenerator::getSynchroBounds(cParticleSynchroBounds& out) const {
    const KxVector3 pos = mpEffect != nullptr ? mpEffect->mPos : KxVector3{};
    if (mpEffect != nullptr && (mpEffect->getFlags2() & uBaseEffect::FLAG2_BOUNDARY_TESTS) != 0) {
        const auto* list = static_cast<const rEffectList*>(mpEffect->getEffectList());
        const cEffectBlock extra = list != nullptr ? list->getListExtraBlock() : cEffectBlock();
        const u32 flags = extra.u32At(kDrawExtraFlags);
        const cEffectBlock bounds = extra.sub(kDrawExtraBounds);
        if (!bounds || (flags & 0xF00000u) == 0) return false;
        if ((flags & 1u << 20) != 0) {
            out.mCentre = pos;
            out.mRadius = bounds.f32At(32);
            out.mHasSphere = 1;
        }
        if ((flags & 1u << 21) != 0) {
            out.mBoxMin = pos + KxVector3{bounds.f32At(0), bounds.f32At(4), bounds.f32At(8), 0.0f};
            out.mBoxMax = pos + KxVector3{bounds.f32At(16), bounds.f32At(20), bounds.f32At(24), 0.0f};
            out.mBoxMin.w = out.mBoxMax.w = 0.0f;
            out.mHasBox = 1;
        }
        if ((flags & 1u << 22) != 0) {
            out.mCentre = pos;
            out.mDistanceLimit = bounds.f32At(36);
            out.mHasDistance = 1;
        }
    } else {
        const u8 tests = getBoundsTests();
        if (tests == 0) return false;
        const KxVector3 joint = mpJoint != nullptr ? mpJoint->getPosition() : KxVector3{};
        const f32 scale = mpJoint != nullptr ? mpJoint->mMaxScale : 1.0f;
        if ((tests & BOUNDS_SPHERE) != 0) {
            out.mCentre = joint;
            out.mRadius = scale * mBoundsRadius;
            out.mHasSphere = 1;
        }
        if ((tests & BOUNDS_BOX) != 0) {
            out.mBoxMin = joint + mBoundsMin * scale;
            out.mBoxMax = joint + mBoundsMax * scale;
            out.mBoxMin.w = out.mBoxMax.w = 0.0f;
            out.mHasBox = 1;
        }
        if ((tests & BOUNDS_DISTANCE) != 0) {
            out.mCentre = joint;
            out.mDistanceLimit = mCullDistanceSq;
            out.mHasDistance = 1;
        }
    }
    out.mBoundaryType = u8(mpEffect != nullptr ? mpEffect->getBoundaryType() : 0);
    return true;
}

bool cParticleGenerator::isTessellated() const { return mpEffect != nullptr && mpEffect->mTessEnable != 0; }

// ---- Frame services ----

u32 cParticleGenerator::pointLightType() const {
    const u32 type = mDrawParam.u32At(kDrawTypeLightWord) >> 8 & 0xFu;
    return type < 3 ? type : 1;
}

u32 cParticleGenerator::calcDrawDepth(const cDraw& draw) const {
    // The drawing thread's slot of a GPU particle context takes the colour filter.
    f32 constants[6];
    sGpuParticle::cThreadSlot* slot = mpGpuContext != nullptr ? mpGpuContext->slotOf(draw) : nullptr;
    if (slot != nullptr && copyDrawConstants(constants)) {
        slot->mFilterFactor0 = constants[0];
        slot->mFilterFactor1 = constants[1];
        std::memcpy(&slot->mFilterMode, &constants[2], 4);
        for (u32 i = 0; i < 3; ++i) slot->mFilterWeights[i] = constants[3 + i];
    }
    if (mPrimitiveKind == kDrawKindPrimitiveSorted) return 0;
    if ((mDrawFlags & 2u) != 0) return 32766u - mDrawParam.u16At(kDrawTypePriority);
    const KxVector3 p = drawReferencePoint(draw);
    const f32* v = draw.getViewMatrix();
    const f32 depth = -(p.x * v[2] + p.y * v[6] + p.z * v[10] + v[14]);
    s32 clamped = std::isnan(depth) ? 0 : (depth < 0.0f ? 0 : (depth > 32767.0f ? 0x7FFF : s32(depth)));
    s32 key = 0x7FFF - clamped;
    key += (mpEffect != nullptr ? mpEffect->mDrawDepthBias : 0) >> 12;
    if (key >= 0x7FFF) key = 0x7FFE;
    if (key < 0) key = 0;
    return u32(key);
}

void cParticleGenerator::refreshDrawConstants() {
    const u32 block = mDrawParam.u32At(kDrawTypeConstantBlock) & 0xFFFFu;
    if (block == 0 || !mDrawParam.holds(block, kDrawConstantCurve + 4) || mpEffect == nullptr) return;
    const cEffectCurve* curve = mDrawParam.curve32(block + kDrawConstantCurve, cEffectCurve::FLOAT_KEY);
    cResource* resource = mpEffect->getEffectList();
    if (curve == nullptr || resource == nullptr || !resource->isKindOf(&rEffectList::DTI)) return;
    const u32 t = prevOwnCurveTime(curve);
    f32 low = particleEvalCurve(curve, t, 0.0f);
    low = std::isnan(low) || low < 0.0f ? 0.0f : (low > 1.0f ? 1.0f : low);
    f32 high = particleEvalCurve(curve, t, 1.0f);
    high = std::isnan(high) || high < low ? low : (high > 1.0f ? 1.0f : high);
    auto* list = static_cast<rEffectList*>(resource);
    const u64 at = u64(mDrawParam.getOffset()) + block;
    list->storeBodyF32(at + kDrawConstantLow, low);
    list->storeBodyF32(at + kDrawConstantHigh, high);
}
