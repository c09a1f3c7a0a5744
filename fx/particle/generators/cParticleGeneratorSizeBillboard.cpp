#include <algorithm>
#include <cstddef>

#include "core/object/KxDefineClass.h"
#include "fx/particle/EffectCurveEval.h"
#include "fx/particle/generators/BillboardDraw.h"
#include "fx/particle/generators/cParticleGeneratorBillboard.h"

KX_DEFINE_CLASS(cParticleGeneratorSizeBillboard, cParticleGeneratorBillboard, 0);

namespace {

constexpr u32 kSizeKindColorCurve = 66;
constexpr u32 kSizeKindRotation = 624;
constexpr u32 kSizeKindWidth = 640;
constexpr u32 kSizeKindWidthRate = 648;
constexpr u32 kSizeKindHeight = 656;
constexpr u32 kSizeKindHeightRate = 664;
constexpr u32 kSizeKindWidthFactor = 672;
constexpr u32 kSizeKindHeightFactor = 676;
constexpr u32 kSizeKindDamping = 680;
constexpr u32 kSizeKindSignWord = 684;
constexpr u32 kSizeKindRotationCurve = 692;
constexpr u32 kSizeKindWidthCurve = 696;
constexpr u32 kSizeKindHeightCurve = 700;
constexpr u32 kSizeKindLightAt = 688;

const cParticlePatternFields kSizePatternFields = billboardPatternFields(
    &cSizeBillboardRecord::mPattern, [](const cSizeBillboardRecord& r) { return &r.mFrame[0]; }, [](const cSizeBillboardRecord& r) { return &r.mFrame[1]; },
    &cSizeBillboardRecord::mPatternRandom);

// One side (width or height) of a new particle: the raw value and the rate
// (or the curve's random input).
struct cSizeSideFields {
    u32 mBaseAt;
    u32 mRateAt;
    u32 mCurveAt;
    u32 mCurveFlag;
    u32 mRateFlag;
};
constexpr cSizeSideFields kSizeWidthSide{kSizeKindWidth, kSizeKindWidthRate, kSizeKindWidthCurve,
                                         BILLBOARD_MODE_WIDTH_CURVE, BILLBOARD_MODE_WIDTH_RATE};
constexpr cSizeSideFields kSizeHeightSide{kSizeKindHeight, kSizeKindHeightRate, kSizeKindHeightCurve,
                                          BILLBOARD_MODE_HEIGHT_CURVE, BILLBOARD_MODE_HEIGHT_RATE};

f32 sizeInitSide(cParticleGenerator& g, cParticleNodeBase* node, const cSizeSideFields& side, f32& rate) {
    const cEffectBlock& k = g.mDrawParam;
    const cEffectCurve* curve = k.curve32(side.mCurveAt, cEffectCurve::FLOAT_KEY);
    f32 raw;
    if (curve != nullptr) {
        const f32 r = effectRandomFloat(g.mRandomCounter2);
        raw = std::max(0.0f, particleEvalCurve(curve, g.curveTime(curve, node->mAge), r));
        if (!curve->isEvaluatedOnce()) {
            node->mMode |= side.mCurveFlag;
            rate = r;
            return raw;
        }
    } else {
        raw = effectRandomFloat(g.mRandomCounter2, k.f32At(side.mBaseAt), k.f32At(side.mBaseAt + 4));
    }
    rate = effectRandomFloat(g.mRandomCounter2, k.f32At(side.mRateAt), k.f32At(side.mRateAt + 4));
    if (rate != 0.0f) node->mMode |= side.mRateFlag;
    return raw;
}

// The current raw and scaled value of a side; false when a rate took it to 0 or below.
bool sizeUpdateSide(cParticleGenerator& g, cSizeBillboardRecord* p, const cSizeSideFields& side, u32 index,
                    f32 factor, f32 rate) {
    const u32 c = billboardCurrentSlot(*p), q = billboardPreviousSlot(*p);
    const u32 raw = cSizeBillboardRecord::SIZE_RAW_W + index;
    if ((p->mMode & side.mCurveFlag) != 0) {
        const cEffectCurve* curve = g.mDrawParam.curve32(side.mCurveAt, cEffectCurve::FLOAT_KEY);
        if (curve == nullptr) return true;
        const f32 v = std::max(0.0f, particleEvalCurve(curve, g.curveTime(curve, p->mAge), rate));
        p->mSize[c][raw] = v, p->mSize[c][index] = v * factor;
    } else if ((p->mMode & side.mRateFlag) != 0) {
        const f32 v = p->mSize[q][raw] + rate;
        if (!(v > 0.0f)) return false;
        p->mSize[c][raw] = v, p->mSize[c][index] = factor * v;
    }
    return true;
}

bool sizeStepRecord(cParticleGeneratorSizeBillboard& g, cSizeBillboardRecord* p) {
    cParticleNodeBase* node = p;
    const u32 c = billboardCurrentSlot(*node), q = billboardPreviousSlot(*node);
    if (!g.updateParticlePattern(node, p->mPattern, p->mPatternRandom)) return false;
    p->mFrame[c] = p->mPattern.mFrame;
    g.updateParticleFactor(node);
    if ((node->mMode & BILLBOARD_MODE_COLOR_CURVE) != 0) {
        if (const cEffectCurve* curve = g.mDrawParam.curve(kSizeKindColorCurve, cEffectCurve::COLOR_KEY)) {
            p->mBaseColor = billboardCurveColor(curve, g.curveTime(curve, node->mAge), p->mColorBlend);
        }
    }
    p->mColor[c] = billboardFadedColor(g, node, p->mBaseColor);
    if ((node->mMode & (cParticleGenerator::NODE_GROWTH_RATE | cParticleGenerator::NODE_GROWTH_CURVE)) != 0 &&
        !g.updateParticleGrowth(node, 0.0f)) {
        return false;
    }
    billboardUpdateRotation(g, node, p->mRotation[q], p->mRotation[c], p->mRotationSpeed, kSizeKindRotationCurve,
                            g.mDrawParam.f32At(kSizeKindDamping));
    for (u32 i = 0; i < 4; ++i) p->mSize[c][i] = p->mSize[q][i];
    return sizeUpdateSide(g, p, kSizeWidthSide, 0, g.mDrawParam.f32At(kSizeKindWidthFactor), p->mWidthRate) &&
           sizeUpdateSide(g, p, kSizeHeightSide, 1, g.mDrawParam.f32At(kSizeKindHeightFactor), p->mHeightRate);
}

}  // namespace

bool cParticleGeneratorSizeBillboard::bindListEntry(uEffect* owner, u32 index, u16 generatorNo) {
    static constexpr u32 kCurves16[] = {kSizeKindColorCurve, 0};
    static constexpr u32 kCurves32[] = {kSizeKindRotationCurve, kSizeKindWidthCurve, kSizeKindHeightCurve, 0};
    return cParticleGenerator::bindListEntry(owner, index, generatorNo) &&
           billboardKindBlockSound(mDrawParam, kCurves16, kCurves32, kSizeKindLightAt) &&
           computeBufferLayout(sizeof(cSizeBillboardRecord), 0, NODE_FORM_BASE);
}

void cParticleGeneratorSizeBillboard::start() {
    cParticleGenerator::start();
    const bool fade = (mDrawParam.u32At(0) & 1u) != 0;
    mDrawType = u8(fade ? BILLBOARD_DRAW_SIZE_QUADS_FADED : BILLBOARD_DRAW_SIZE_QUADS);
    startColorsAndLight(true);
}

void cParticleGeneratorSizeBillboard::draw(cDraw& draw) {
    billboardAttachOwnerLight(*this, draw);
    const s32 viewFactor = billboardViewFactor(*this);
    if (mDrawType == BILLBOARD_DRAW_SIZE_QUADS) drawQuads(draw, viewFactor);
    else if (mDrawType == BILLBOARD_DRAW_SIZE_QUADS_FADED) drawQuadsFaded(draw, viewFactor);
}

bool cParticleGeneratorSizeBillboard::initParticle(cParticleNodeBase* node, cParticleSpawnInfo* spawn) {
    if (!billboardBeginBirth(*this, node, spawn, kSizePatternFields)) return false;
    auto* p = static_cast<cSizeBillboardRecord*>(node);
    p->mBaseColor =
        billboardInitColor(*this, node, p->mColorBlend, kSizeKindColorCurve, BILLBOARD_MODE_COLOR_CURVE, false);
    p->mColor[0] = p->mColor[1] = billboardEmitFade(*this, p->mBaseColor, spawn->mFadeValue);
    // The growth stays a multiplier of the size for drawing.
    initParticleGrowth(node, 0.0f);
    f32 rotation = 0.0f, speed = 0.0f;
    billboardInitRotation(*this, node, kSizeKindRotation, kSizeKindRotationCurve,
                          (mDrawParam.u32At(kSizeKindSignWord) & 1u) != 0, rotation, speed);
    p->mRotation[0] = p->mRotation[1] = rotation;
    p->mRotationSpeed = speed;
    const f32 w = sizeInitSide(*this, node, kSizeWidthSide, p->mWidthRate);
    const f32 h = sizeInitSide(*this, node, kSizeHeightSide, p->mHeightRate);
    const f32 slot[4] = {w * mDrawParam.f32At(kSizeKindWidthFactor), h * mDrawParam.f32At(kSizeKindHeightFactor), w, h};
    for (u32 i = 0; i < 4; ++i) p->mSize[0][i] = p->mSize[1][i] = slot[i];
    billboardAdjustOwnerColor(*this, *p);
    finishBirth(node, birth().mpFadeParams);
    return (node->mFlags & cParticleNodeBase::FLAG_IN_USE) != 0;
}

bool cParticleGeneratorSizeBillboard::updateParticles() {
    const bool kept = billboardUpdateWith(*this, true, [this](cParticleNodeBase* n) {
        auto* p = static_cast<cSizeBillboardRecord*>(n);
        if (!sizeStepRecord(*this, p)) return false;
        billboardAdjustOwnerColor(*this, *p);
        return true;
    });
    if (!kept) return false;
    if (mpLiveHead != nullptr) transformParticlePositions();
    return true;
}
