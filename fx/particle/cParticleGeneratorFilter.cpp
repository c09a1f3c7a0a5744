#include "fx/particle/cParticleGeneratorFilter.h"

#include <algorithm>
#include <cstring>

#include "app/unit/sUnit.h"
#include "core/object/KxDefineClass.h"
#include "fx/effect/rEffectList.h"
#include "fx/effect/sEffect.h"
#include "fx/effect/uEffect.h"
#include "fx/particle/ParticleKindRoutines.h"
#include "fx/particle/effectRandomTables.h"
#include "fx/particle/generators/BillboardRecords.h"
#include "fx/particle/generators/FilterParticleRules.h"
#include "fx/particle/generators/cParticleGeneratorBillboard.h"

KX_DEFINE_CLASS(cParticleGeneratorFilter, cParticleGenerator, 0);

namespace {

constexpr f32 kFilterGrowthFloor = 0.01f;
constexpr u32 kFilterCurveRuns = 1u << 17;
// Fade sub-block: its word's two-sided (16) and use-the-smaller (28) bits.
constexpr u32 kFadeTwoSided = 1u << 16;
constexpr u32 kFadeUseMin = 1u << 28;

// Blur fields.
constexpr u32 kBlurBlend = 0x60, kBlurSamples = 0x61, kBlurMode = 0x62, kBlurThreshold = 0x64, kBlurStart = 0x68;
constexpr u32 kBlurRect = 0x70, kBlurCenter = 0x90, kBlurOcclusion = 0x98;
// Colour-correction fields.
constexpr u32 kCorrectGamma = 0x70, kCorrectType = 0x80, kCorrectBlend = 0x81;
// God-rays fields.
constexpr u32 kRaysMaskRadius = 0x60, kRaysMaskWeight = 0x64, kRaysDecay = 0x68, kRaysThreshold = 0x6C;
constexpr u32 kRaysGamma = 0x70, kRaysShadowFactor = 0x74, kRaysShadowThreshold = 0x78;
constexpr u32 kRaysDirectionLength = 0x7C, kRaysDirection = 0x80, kRaysSelectors = 0xA0, kRaysSwitches = 0xA1;
constexpr u32 kRaysIterations = 0xA2, kRaysOcclusion = 0xA8;
constexpr u32 kRaysDecayFollows = 1u << 2;
// Bloom fields.
constexpr u32 kBloomDispersion = 0x70, kBloomThreshold = 0x74, kBloomCone = 0x78;

u32 slotOf(const cParticleNodeBase& p) { return (p.mFlags & cParticleNodeBase::FLAG_CURRENT_SLOT) != 0 ? 1 : 0; }
u32 otherOf(const cParticleNodeBase& p) { return (p.mFlags & cParticleNodeBase::FLAG_PREVIOUS_SLOT) != 0 ? 1 : 0; }

template <class T>
T lerp(const T& a, const T& b, f32 t) {
    return a + (b - a) * t;
}

// A request's parameter set starts zero-filled: the fields a mode does not
// write stay 0. The sets hold no textures yet, so clearing them is safe.
template <class Param>
void zeroParam(Param& param) {
    std::memset(static_cast<void*>(&param), 0, sizeof(param));
}

KxVector3 point3(const KxVector4& v) { return {v.x, v.y, v.z, 0.0f}; }

// The extra pair as the screen-edge fade, and the fade sub-block as the
// angle fade, of the parameter sets that name them alike (colour
// correction and bloom).
template <class Param>
void applyEdgeFade(Param& set, const cEffectBlock& k) {
    if ((k.u32At(FILTER_KIND_MODE) & FILTER_FLAG_EXTRA) == 0) return;
    set.mEdgeAttenuationEnable = true;
    set.mEdgeFadeWidth = f32(k.u16At(FILTER_KIND_EXTRA_FIRST));
    set.mEdgeFloor = k.f32At(FILTER_KIND_EXTRA_SECOND);
}
template <class Param>
void applyAngleFade(Param& set, const cParticleGeneratorFilter::cAngleFade& fade) {
    if (!fade.mOn) return;
    set.mLightDir = fade.mDirection;
    set.mAngleAttenuationEnable = true;
    set.mAngleBothSides = fade.mTwoSided;
    set.mAngleUseMin = fade.mUseMin;
}

}  // namespace

// ---- Binding and particles ----

bool cParticleGeneratorFilter::bindListEntry(uEffect* owner, u32 index, u16 generatorNo) {
    if (!cParticleGenerator::bindListEntry(owner, index, generatorNo)) return false;
    // Every mode field the builders read lies in the block.
    if (!mDrawParam.holds(0, FILTER_KIND_END)) return false;
    return computeBufferLayout(sizeof(cFilterParticle), 0, NODE_FORM_BASE);
}

void cParticleGeneratorFilter::start() {
    cParticleGenerator::start();
    mDrawType = DRAW_NONE;
}

void cParticleGeneratorFilter::translate(const KxVector3& v) {
    cParticleGenerator::translate(v);
    translateParticles(v);
}

namespace {

void filterInitMode(cFilterParticle& p, const cEffectBlock& k, u32 mode, f32 intensity) {
    switch (mode) {
        case FILTER_MODE_BLUR: particleFilterInitBlur(p, k, intensity); break;
        case FILTER_MODE_COLOR_CORRECT: particleFilterInitColorCorrection(p, k, intensity); break;
        case FILTER_MODE_GOD_RAYS: particleFilterInitGodRays(p, k, intensity); break;
        case FILTER_MODE_BLOOM: particleFilterInitBloom(p, k, intensity); break;
        default: break;
    }
}

void filterUpdateMode(cFilterParticle& p, const cEffectBlock& k, u32 mode, f32 intensity) {
    switch (mode) {
        case FILTER_MODE_BLUR: particleFilterUpdateBlur(p, k, intensity); break;
        case FILTER_MODE_COLOR_CORRECT: particleFilterUpdateColorCorrection(p, k, intensity); break;
        case FILTER_MODE_GOD_RAYS: particleFilterUpdateGodRays(p, k, intensity); break;
        case FILTER_MODE_BLOOM: particleFilterUpdateBloom(p, k, intensity); break;
        default: break;
    }
}

}  // namespace

bool cParticleGeneratorFilter::initParticle(cParticleNodeBase* node, cParticleSpawnInfo* spawn) {
    auto& p = *static_cast<cFilterParticle*>(node);
    if (!cParticleGenerator::initParticle(&p, spawn)) return false;
    initParticleFactor(&p);
    if (const cEffectCurve* curve = mDrawParam.curve(FILTER_KIND_COLOR_CURVE, cEffectCurve::COLOR_KEY)) {
        p.mFilterColorBlend = billboardCurveBlend(effectRandomInteger(mRandomCounter2));
        p.mFilterColor = billboardCurveColor(curve, curveTime(curve, p.mAge), p.mFilterColorBlend);
        if (!curve->isEvaluatedOnce()) p.mMode |= kFilterCurveRuns;
    }
    initParticleGrowth(&p, kFilterGrowthFloor);
    filterInitMode(p, mDrawParam, getFilterMode(), spawn != nullptr ? spawn->mFadeValue : 1.0f);
    if (const u8* fade = billboardBirthFadeParams(*this)) {
        KxVector4 directions[3];
        particleFadeDirection(directions, fade, mMatrix);
        std::memcpy(static_cast<u8*>(mpBuffer) + mExtra48Offset + u32(p.mIndex) * mExtra48Bytes, directions,
                    sizeof(directions));
    }
    return (p.mFlags & cParticleNodeBase::FLAG_IN_USE) != 0;
}

bool cParticleGeneratorFilter::updateParticle(cFilterParticle& p) {
    updateParticleFactor(&p);
    if ((p.mMode & kFilterCurveRuns) != 0) {
        if (const cEffectCurve* curve = mDrawParam.curve(FILTER_KIND_COLOR_CURVE, cEffectCurve::COLOR_KEY)) {
            p.mFilterColor = billboardCurveColor(curve, curveTime(curve, p.mAge), p.mFilterColorBlend);
        }
    }
    if ((p.mMode & (NODE_GROWTH_RATE | NODE_GROWTH_CURVE)) != 0 && !updateParticleGrowth(&p, kFilterGrowthFloor)) {
        return false;
    }
    filterUpdateMode(p, mDrawParam, getFilterMode(), getFadeValue(&p));
    return true;
}

bool cParticleGeneratorFilter::updateParticles() {
    const bool kept = billboardUpdateWith(*this, true, [this](cParticleNodeBase* n) {
        return updateParticle(*static_cast<cFilterParticle*>(n));
    });
    if (!kept) return false;
    if (mExtra48Bytes != 0 && mpLiveHead != nullptr) transformParticlePositions();
    return true;
}

// ---- Requests ----

bool cParticleGeneratorFilter::isQueueing() const {
    const uEffect* owner = mpEffect;
    if (owner == nullptr || owner->getBeFlag() != cUnit::BE_ALIVE || !owner->getDraw() || !owner->isShown()) {
        return false;
    }
    sUnit* units = sUnit::getInstance();
    if (units == nullptr || owner->getMoveLine() >= units->getMoveLineNum() ||
        !units->getMoveLine(owner->getMoveLine()).isDrawn()) {
        return false;
    }
    return (mState & STATE_VISIBLE) != 0;
}

void cParticleGeneratorFilter::postUpdate() {
    if (mpLiveHead == nullptr || !isQueueing()) return;
    switch (getFilterMode()) {
        case FILTER_MODE_BLUR: queueBlur(); break;
        case FILTER_MODE_COLOR_CORRECT: queueColorCorrect(); break;
        case FILTER_MODE_GOD_RAYS: queueGodRays(); break;
        case FILTER_MODE_BLOOM: queueBloom(); break;
        default: break;
    }
}

void cParticleGeneratorFilter::fillHead(cMultiFilterEntryHead& head) const {
    head.mViewMask = mpEffect->getFilterDrawView();
    head.mOrderKey0 = mDrawParam.u16At(FILTER_KIND_PRIORITY);
    head.mSourceId[0] = mpEffect->getSerial();
    head.mSourceId[1] = mGeneratorNo;
    for (u32 v = 0; v < cMultiFilterEntryHead::VIEW_NUM; ++v) head.mViewWeight[v] = mpEffect->getTransparency(v);
}

void cParticleGeneratorFilter::beginParticle(cMultiFilterEntryHead& head, const cFilterParticle& p) const {
    s32 frame = -1;
    if (mFadeItemBytes >= sizeof(cParticleFadeFrames) && mpBuffer != nullptr) {
        cParticleFadeFrames item;
        std::memcpy(&item, getFadeItem(p.mIndex), sizeof(item));
        frame = remainingLifeFrames(item);
    }
    head.mOrderKey1 = u32(frame);
    head.mSourceId[2] = p.mIndex;
}

cParticleGeneratorFilter::cBlended cParticleGeneratorFilter::blend(const cFilterParticle& p) {
    const u32 c = slotOf(p), q = otherOf(p);
    const f32 t = mSubFrame;
    cBlended b;
    b.mPosition = lerp(p.mPos[q], p.mPos[c], t);
    const cFilterParticle::Range &w0 = p.mFilterRange[q], &w1 = p.mFilterRange[c];
    b.mWindow = {lerp(w0.mStart, w1.mStart, t), lerp(w0.mEnd, w1.mEnd, t), lerp(w0.mExtra, w1.mExtra, t), 0.0f};
    b.mIntensity = lerp(p.mFilterWeight[q], p.mFilterWeight[c], t);
    b.mGrowth = lerp(p.mGrowth[q], p.mGrowth[c], t);
    // Every effect class hands the colour back as it is.
    mpEffect->filterVectorHook(this, p.mIndex, lerp(p.mFilterVector[q], p.mFilterVector[c], t), b.mColor);
    return b;
}

cParticleGeneratorFilter::cAngleFade cParticleGeneratorFilter::angleFade(const cFilterParticle& p) const {
    const cEffectBlock fade = mDrawParam.sub(FILTER_KIND_FADE);
    if (mExtra48Bytes == 0 || mpBuffer == nullptr || !fade.holds(0, sizeof(cParticleFadeParams))) return {};
    cParticleFadeDirection block;
    std::memcpy(&block, static_cast<const u8*>(mpBuffer) + mExtra48Offset + u32(p.mIndex) * mExtra48Bytes,
                sizeof(block));
    const u32 word = fade.u32At(0);
    return {true, point3(particleBlendFadeDirection(block, slotOf(p), mSubFrame)), (word & kFadeTwoSided) != 0,
            (word & kFadeUseMin) != 0};
}

template <class Build>
void cParticleGeneratorFilter::forEachParticle(cMultiFilterEntryHead& head, const Build& build) {
    fillHead(head);
    for (cParticleNodeBase* node = mpLiveHead; node != nullptr; node = node->mpNext) {
        const auto& p = *static_cast<const cFilterParticle*>(node);
        beginParticle(head, p);
        build(p, blend(p));
    }
}

void cParticleGeneratorFilter::queueBlur() {
    sEffect* effects = sEffect::getInstance();
    if (effects == nullptr) return;
    const cEffectBlock& k = mDrawParam;
    const u32 flags = k.u32At(FILTER_KIND_MODE);
    uMultiBlurFilter::Entry request;
    cRadialBlurParam& b = request.mBlock;
    zeroParam(b);
    b.mMode = k.u8At(kBlurMode);
    b.mSamples = u8(filterParticleSamples(k.u8At(kBlurSamples), mpEffect->getFilterVolume()));
    b.mBlendStateType = k.u8At(kBlurBlend);
    b.mBrightThreshold = k.f32At(kBlurThreshold);
    b.mBlurStart = k.f32At(kBlurStart);
    const bool world = b.mMode == 1 || b.mMode == 2;
    if (world) {
        b.mStartZ = k.f32At(FILTER_KIND_WINDOW), b.mEndZ = k.f32At(FILTER_KIND_WINDOW + 4);
    } else {
        b.mCenter = {k.f32At(kBlurCenter), k.f32At(kBlurCenter + 4), 0.0f, 0.0f};
        b.mStartW = k.f32At(kBlurRect), b.mEndW = k.f32At(kBlurRect + 4);
        b.mStartH = k.f32At(kBlurRect + 8), b.mEndH = k.f32At(kBlurRect + 12);
    }
    if ((flags & FILTER_FLAG_EXTRA) != 0) {
        b.mFlags |= cRadialBlurParam::FLAG_SCREEN_EDGE;
        b.mScreenEdgeFadeWidth = f32(k.u16At(FILTER_KIND_EXTRA_FIRST));
        b.mScreenEdgeFloor = k.f32At(FILTER_KIND_EXTRA_SECOND);
    }
    if ((flags & FILTER_FLAG_OCCLUSION) != 0) {
        b.mFlags |= cRadialBlurParam::FLAG_OCCLUSION_ALPHA;
        b.mOcclusionSphereRadius = k.f32At(FILTER_KIND_OCCLUSION_RADIUS);
    }
    const bool width = (flags & FILTER_FLAG_OCCLUSION) != 0 && (flags & FILTER_FLAG_OCCLUSION_WIDTH) != 0;
    if (width) b.mFlags |= cRadialBlurParam::FLAG_OCCLUSION_WIDTH;
    b.mOcclusionBlurWidthOffset = width ? k.f32At(kBlurOcclusion) : 0.0f;
    b.mOcclusionBlurWidthScale = width ? k.f32At(kBlurOcclusion + 4) : 1.0f;
    cResource* texture = particleEntryResource(mpEntry, rEffectList::SLOT_TEXTURE0);
    forEachParticle(request.mHead, [&](const cFilterParticle& p, const cBlended& v) {
        if (world) {
            b.mWPos = v.mPosition;
            b.mStartZ = v.mWindow.mStart, b.mEndZ = v.mWindow.mEnd;
            if (const cAngleFade fade = angleFade(p); fade.mOn) {
                b.mAngleAttenuationDir = fade.mDirection;
                b.mUseAngleAttenuation = true;
                b.mAngleAttenuationTwoSided = fade.mTwoSided;
                b.mAngleAttenuationUseMin = fade.mUseMin;
            }
        }
        b.mBlurWidth = v.mWindow.mExtra;
        // The blur strength after the rectangle's end.
        b.mMaskScale = v.mGrowth;
        b.mColor = v.mColor;
        effects->requestMultiBlur(request, texture);
    });
}

void cParticleGeneratorFilter::queueColorCorrect() {
    sEffect* effects = sEffect::getInstance();
    if (effects == nullptr) return;
    const cEffectBlock& k = mDrawParam;
    // The set's defaults: every corrector on, of type 0.
    uMultiColorCorrectFilter::Entry request;
    cColorCorrectParam& c = request.mBlock;
    applyEdgeFade(c, k);
    const u32 type = k.u8At(kCorrectType), amount = k.u8At(kCorrectBlend);
    forEachParticle(request.mHead, [&](const cFilterParticle& p, const cBlended& v) {
        const f32 rgb[3] = {v.mColor.x, v.mColor.y, v.mColor.z};
        const cFilterParticleCorrection correction = filterParticleCorrection(type, amount, v.mIntensity, rgb);
        for (u32 i = 0; i < correction.mCount; ++i) {
            cCorrectorParam& corrector = c.mCorrectors[i];
            corrector.mType = correction.mType[i];
            const f32* f = correction.mFactor[i];
            corrector.mFactor = {f[0], f[1], f[2], 0.0f};
        }
        c.mPos = v.mPosition;
        const f32 i = v.mIntensity;
        c.mGamma = {1.0f + (k.f32At(kCorrectGamma) - 1.0f) * i, 1.0f + (k.f32At(kCorrectGamma + 4) - 1.0f) * i,
                    1.0f + (k.f32At(kCorrectGamma + 8) - 1.0f) * i, 0.0f};
        c.setDistanceFade(v.mWindow.mStart, v.mWindow.mEnd);
        applyAngleFade(c, angleFade(p));
        effects->requestMultiColorCorrect(request);
    });
}

void cParticleGeneratorFilter::queueGodRays() {
    sEffect* effects = sEffect::getInstance();
    if (effects == nullptr) return;
    const cEffectBlock& k = mDrawParam;
    const u32 flags = k.u32At(FILTER_KIND_MODE);
    uMultiGodRaysFilter::Entry request;
    cGodRaysParam& g = request.mBlock;
    zeroParam(g);
    const u32 switches = k.u8At(kRaysSwitches);
    g.mFlags = filterParticleGodRaysFlags(k.u8At(kRaysSelectors), switches, k.u8At(kRaysIterations));
    const bool point = g.has(cGodRaysParam::FLAG_USE_POINT);
    if ((flags & FILTER_FLAG_EXTRA) != 0) {
        g.mFlags |= cGodRaysParam::FLAG_EDGE;
        g.mEdgeFadeWidth = f32(k.u16At(FILTER_KIND_EXTRA_FIRST));
        g.mEdgeFloor = k.f32At(FILTER_KIND_EXTRA_SECOND);
    }
    if ((flags & FILTER_FLAG_OCCLUSION) != 0) {
        g.mFlags |= cGodRaysParam::FLAG_OCCLUSION_ALPHA;
        g.mOcclusionSphereRadius = k.f32At(FILTER_KIND_OCCLUSION_RADIUS);
    }
    const bool width = (flags & FILTER_FLAG_OCCLUSION_WIDTH) != 0;
    if (width) g.mFlags |= cGodRaysParam::FLAG_OCCLUSION_WIDTH;
    g.mOcclusionBlurWidthOffset = width ? k.f32At(kRaysOcclusion) : 0.0f;
    g.mOcclusionBlurWidthScale = width ? k.f32At(kRaysOcclusion + 4) : 1.0f;
    g.mMaskRadius = k.f32At(kRaysMaskRadius);
    g.mMaskWeight = k.f32At(kRaysMaskWeight);
    g.mThreshold = k.f32At(kRaysThreshold);
    g.mGamma = k.f32At(kRaysGamma);
    g.mShadowThreshold = k.f32At(kRaysShadowThreshold);
    if (!point) {
        g.mDirectionLength = k.f32At(kRaysDirectionLength);
        g.mDirection = {k.f32At(kRaysDirection), k.f32At(kRaysDirection + 4), k.f32At(kRaysDirection + 8), 0.0f};
    }
    forEachParticle(request.mHead, [&](const cFilterParticle& p, const cBlended& v) {
        if (point) {
            g.mPoint = v.mPosition;
            g.mStartZ = v.mWindow.mStart, g.mEndZ = v.mWindow.mEnd;
            if (const cAngleFade fade = angleFade(p); fade.mOn) {
                g.mLightDir = fade.mDirection;
                g.setFlag(cGodRaysParam::FLAG_ANGLE, true);
                g.setFlag(cGodRaysParam::FLAG_ANGLE_BOTH_SIDES, fade.mTwoSided);
                g.setFlag(cGodRaysParam::FLAG_ANGLE_USE_MIN, fade.mUseMin);
            }
        }
        g.mColor = v.mColor;
        g.mDecay = k.f32At(kRaysDecay) * ((switches & kRaysDecayFollows) != 0 ? v.mIntensity : 1.0f);
        g.mScale = std::clamp(v.mGrowth, 0.0f, 1.0f);
        g.mShadowFactor = v.mIntensity * k.f32At(kRaysShadowFactor);
        effects->requestMultiGodRays(request);
    });
}

void cParticleGeneratorFilter::queueBloom() {
    sEffect* effects = sEffect::getInstance();
    if (effects == nullptr) return;
    const cEffectBlock& k = mDrawParam;
    // The set's defaults first: white, dispersion 8, threshold 1, no stencil.
    uMultiBloomFilter::Entry request;
    cBloomParam& b = request.mBlock;
    b.mBloomDispersion = k.f32At(kBloomDispersion);
    b.mBloomThrethold = k.f32At(kBloomThreshold);
    b.mConeFilter = (k.u8At(kBloomCone) & 1u) != 0;
    applyEdgeFade(b, k);
    forEachParticle(request.mHead, [&](const cFilterParticle& p, const cBlended& v) {
        b.setDistanceFade(v.mWindow.mStart, v.mWindow.mEnd);
        b.mPos = v.mPosition;
        const f32 a = v.mColor.w;
        b.mBloomColor = {v.mColor.x * a, v.mColor.y * a, v.mColor.z * a, 0.0f};
        applyAngleFade(b, angleFade(p));
        effects->requestMultiBloom(request);
    });
}
