#include <algorithm>
#include <cstddef>
#include <cstring>

#include "core/object/KxDefineClass.h"
#include "fx/effect/sEffect.h"
#include "fx/effect/uEffect.h"
#include "fx/particle/EffectCurveEval.h"
#include "fx/particle/generators/BillboardDraw.h"
#include "fx/particle/generators/cParticleGeneratorBillboard.h"
#include "render/device/cDraw.h"
#include "render/primitive/cPrim.h"

KX_DEFINE_CLASS(cParticleGeneratorBillboardStrip, cParticleGeneratorBillboard, 0);

namespace {

constexpr u32 kStripKindColorCurve = 66;
constexpr u32 kStripKindKindValue = 12;
constexpr u32 kStripKindRotationCurve = 664;
constexpr u32 kStripKindType = 672;
constexpr u32 kStripKindCount = 673;
constexpr u32 kStripKindMode = 674;
constexpr u32 kStripKindPeak = 675;
constexpr u32 kStripKindColorCurveB = 676;
constexpr u32 kStripKindColorPairB = 680;
constexpr u32 kStripKindSubSprites = 688;
constexpr u32 kStripKindStateWord46 = 752;
constexpr u32 kStripKindStateWord1 = 800;
constexpr u32 kStripKindLightAt = 668;
constexpr u32 kStripPointScratchBytes = 64;
constexpr u32 kStripClipPoints = 1u << 17;

const cParticlePatternFields kStripPatternFields = billboardPatternFields(
    &cBillboardStripRecord::mPattern, [](const cBillboardStripRecord& r) { return &r.mShape[0][3]; }, [](const cBillboardStripRecord& r) { return &r.mShape[1][3]; },
    &cBillboardStripRecord::mPatternRandom);

u32 stripGradientModeOf(const cEffectBlock& k) { return k.u8At(kStripKindMode) & 0xFu; }

cEffectBlock stripPathBlock(const cEffectBlock& k) { return k.view(cParticleGeneratorBillboardStrip::PATH_BLOCK_AT); }

bool stripStepRecord(cParticleGeneratorBillboardStrip& g, cBillboardStripRecord* p) {
    cParticleNodeBase* node = p;
    const u32 c = billboardCurrentSlot(*node);
    if ((node->mFlags & cParticleNodeBase::FLAG_EMITTED) != 0) {
        if (!g.updateParticlePattern(node, p->mPattern, p->mPatternRandom)) return false;
        p->mShape[c][3] = p->mPattern.mFrame;
    }
    g.updateParticleFactor(node);
    const cEffectBlock& k = g.mDrawParam;
    const u32 curves[2] = {kStripKindColorCurve, kStripKindColorCurveB};
    const u32 flags[2] = {BILLBOARD_MODE_COLOR_CURVE, BILLBOARD_MODE_COLOR_CURVE_B};
    for (u32 i = 0; i < 2; ++i) {
        if ((node->mMode & flags[i]) == 0) continue;
        const cEffectCurve* curve = i == 0 ? k.curve(curves[i], cEffectCurve::COLOR_KEY)
                                           : k.curve32(curves[i], cEffectCurve::COLOR_KEY);
        if (curve != nullptr) p->mBaseColor[i] = billboardCurveColor(curve, g.curveTime(curve, node->mAge), p->mColorBlend[i]);
    }
    p->mColorPairSlot[c][0] = billboardFadedColor(g, node, p->mBaseColor[0]);
    p->mColorPairSlot[c][1] = stripGradientModeOf(k) != 0 ? billboardFadedColor(g, node, p->mBaseColor[1])
                              : (node->mFlags & 1u << 6) != 0 ? p->mColorPairSlot[c][0]
                                                              : p->mBaseColor[1];
    if (!billboardStepShape(g, node, {&p->mShape, &p->mRotationSpeed, &p->mValueRate}, false,
                            billboardRotationDamping(g))) return false;
    return g.updateParticlePath(p, stripPathBlock(k)) != 0;
}

}  // namespace

bool cParticleGeneratorBillboardStrip::bindListEntry(uEffect* owner, u32 index, u16 generatorNo) {
    static constexpr u32 kCurves16[] = {kStripKindColorCurve, 0};
    static constexpr u32 kCurves32[] = {kStripKindRotationCurve, kStripKindColorCurveB, 0};
    if (!cParticleGenerator::bindListEntry(owner, index, generatorNo) ||
        !billboardKindBlockSound(mDrawParam, kCurves16, kCurves32, kStripKindLightAt)) {
        return false;
    }
    const u32 type = mDrawParam.u8At(kStripKindType), count = mDrawParam.u8At(kStripKindCount);
    if (!computeBufferLayout(sizeof(cBillboardStripRecord), calcExtraBufferSize(count, type, 4), NODE_FORM_PATH)) {
        return false;
    }
    return bindParticlePath(type | count << 8);
}

void cParticleGeneratorBillboardStrip::start() {
    cParticleGenerator::start();
    const u32 type = mDrawParam.u8At(kStripKindType);
    const u32 at = type == 1 ? kStripKindStateWord1 : type == 4 || type == 6 ? kStripKindStateWord46 : 0;
    if (at != 0) applyAxisWord(mDrawParam.u32At(at));
    const bool fade = (mDrawParam.u32At(0) & 1u) != 0;
    mDrawType = u8(fade ? BILLBOARD_DRAW_STRIPS_FADED : BILLBOARD_DRAW_STRIPS);
    startColorsAndLight(false);
    if (stripGradientModeOf(mDrawParam) != 0) {
        mColorA2 = mDrawParam.u32At(kStripKindColorPairB);
        mColorB2 = mDrawParam.u32At(kStripKindColorPairB + 4);
        mpColorKeys2 = mDrawParam.holds(kStripKindColorPairB, 8) ? mDrawParam.data() + kStripKindColorPairB : nullptr;
    }
}

bool cParticleGeneratorBillboardStrip::setupKindData() {
    if (mpEffect != nullptr && !mpEffect->requireTempBuffer(u32(mDrawParam.u8At(kStripKindCount)) << 6)) return false;
    return prepareLightData();
}

void cParticleGeneratorBillboardStrip::translate(const KxVector3& v) {
    cParticleGenerator::translate(v);
    translateStripParticles(v);
}

void cParticleGeneratorBillboardStrip::refreshParticles() {
    cParticleGenerator::refreshParticles();
    reseedStripHistory(stripPathBlock(mDrawParam), true);
}

namespace {

// Both colours of the strip, A and B, go through the owner's hook.
void stripAdjustOwnerColors(cParticleGenerator& g, cBillboardStripRecord& p) {
    u32* const slots[2] = {p.mColorPairSlot[0], p.mColorPairSlot[1]};
    billboardAdjustOwnerColors(g, p, slots, 2);
}

}  // namespace

bool cParticleGeneratorBillboardStrip::initParticle(cParticleNodeBase* node, cParticleSpawnInfo* spawn) {
    if (!billboardBeginBirth(*this, node, spawn, kStripPatternFields)) return false;
    auto* p = static_cast<cBillboardStripRecord*>(node);
    const cEffectBlock& k = mDrawParam;
    const u32 mode = stripGradientModeOf(k);
    p->mStripInfo = k.u8At(kStripKindType) | u32(k.u8At(kStripKindCount)) << 8 | u32(k.u8At(kStripKindPeak)) << 16 |
                    mode << 24 | 1u << 30;
    p->mStripSubSprites = k.u8At(kStripKindSubSprites);
    p->mBaseColor[0] =
        billboardInitColor(*this, node, p->mColorBlend[0], kStripKindColorCurve, BILLBOARD_MODE_COLOR_CURVE, false);
    const u32 fadedA = billboardEmitFade(*this, p->mBaseColor[0], spawn->mFadeValue);
    p->mColorPairSlot[0][0] = p->mColorPairSlot[1][0] = fadedA;
    if (mode != 0) {
        const cEffectCurve* curveB = k.curve32(kStripKindColorCurveB, cEffectCurve::COLOR_KEY);
        if (curveB != nullptr) {
            p->mColorBlend[1] = billboardCurveBlend(effectRandomInteger(mRandomCounter2));
            p->mBaseColor[1] = billboardCurveColor(curveB, curveTime(curveB, node->mAge), p->mColorBlend[1]);
            if (!curveB->isEvaluatedOnce()) node->mMode |= BILLBOARD_MODE_COLOR_CURVE_B;
        } else {
            pickColor2(p->mBaseColor[1]);
        }
        p->mColorPairSlot[0][1] = p->mColorPairSlot[1][1] = billboardEmitFade(*this, p->mBaseColor[1], spawn->mFadeValue);
    } else {
        p->mBaseColor[1] = p->mBaseColor[0];
        p->mColorPairSlot[0][1] = p->mColorPairSlot[1][1] = fadedA;
    }
    const cBirth& b = birth();
    billboardFillShape(*this, node, {&p->mShape, &p->mRotationSpeed, &p->mValueRate}, b.mShape);
    initParticlePath(p, stripPathBlock(k), spawn);
    stripAdjustOwnerColors(*this, *p);
    finishBirth(node, b.mpFadeParams);
    return (node->mFlags & cParticleNodeBase::FLAG_IN_USE) != 0;
}

bool cParticleGeneratorBillboardStrip::updateParticles() {
    // The path step may reach the owner's hook or the other links of a
    // chain: its own pass, after every particle moved and faded.
    const bool kept = billboardUpdateWith(*this, false, [this](cParticleNodeBase* n) {
        auto* p = static_cast<cBillboardStripRecord*>(n);
        if (!stripStepRecord(*this, p)) return false;
        stripAdjustOwnerColors(*this, *p);
        return true;
    });
    if (!kept) return false;
    if (mpLiveHead != nullptr) transformParticlePositions();
    return true;
}

// ---- Drawing ----

u8* cParticleGeneratorBillboardStrip::drawScratch(const cDraw& draw) const {
    const sEffect* effects = sEffect::getInstance();
    const u32 bytes = u32(mDrawParam.u8At(kStripKindCount)) * kStripPointScratchBytes;
    return effects != nullptr && bytes != 0 ? effects->getTempBuffer(draw.mThreadIndex, bytes) : nullptr;
}

void cParticleGeneratorBillboardStrip::draw(cDraw& draw) {
    const s32 viewFactor = billboardViewFactor(*this);
    if (mDrawType == BILLBOARD_DRAW_STRIPS) drawStrips(draw, viewFactor, drawScratch(draw));
    else if (mDrawType == BILLBOARD_DRAW_STRIPS_FADED) drawStripsFaded(draw, viewFactor, drawScratch(draw));
}

void cParticleGeneratorBillboardStrip::drawStrips(cDraw& draw, s32 viewFactor, u8* scratch) {
    drawStripLoop(draw, viewFactor, scratch, false);
}

void cParticleGeneratorBillboardStrip::drawStripsFaded(cDraw& draw, s32 viewFactor, u8* scratch) {
    drawStripLoop(draw, viewFactor, scratch, true);
}

bool cParticleGeneratorBillboardStrip::interpolateSpriteParams(const cBillboardStripRecord& p, cStripSpriteParams& out,
                                                               f32 f, s32 k, s32 fade) {
    const u32 c = billboardCurrentSlot(p), q = billboardPreviousSlot(p);
    cStripSpriteSlot slots[2];
    for (u32 i = 0; i < 2; ++i) {
        const u32 s = i == 0 ? q : c;
        slots[i].mColorA = p.mColorPairSlot[s][0];
        slots[i].mColorB = p.mColorPairSlot[s][1];
        slots[i].mFactor = s32(p.mFactor88[s]);
        std::memcpy(slots[i].mShape, p.mShape[s], sizeof(slots[i].mShape));
    }
    return stripSpriteParamsBlend(out, slots[0], slots[1], f, k, fade);
}

void cParticleGeneratorBillboardStrip::drawStripLoop(cDraw& draw, s32 viewFactor, u8* scratch, bool faded) {
    if (scratch == nullptr) return;
    cBillboardFade fade;
    s32 key = 0;
    u32 level = 0;
    cPrim* prim = billboardBeginWalk(*this, draw, viewFactor, faded, fade, key, level);
    if (prim == nullptr) return;
    cStripSpriteParams params{};
    params.mPriority = key;
    params.mKindValue = mDrawParam.s32At(kStripKindKindValue);
    const f32 f = mSubFrame;
    const s32 k = s32(mSubFrame256);
    const u32 n = mDrawParam.u8At(kStripKindCount);
    auto* points = reinterpret_cast<KxVector4*>(scratch);
    for (const cParticleNodeBase* node = mpLiveHead; node != nullptr; node = node->mpNext) {
        if (!billboardSlotDrawn(node->mIndex, level)) continue;
        const auto& p = *static_cast<const cBillboardStripRecord*>(node);
        const u32 c = billboardCurrentSlot(p), q = billboardPreviousSlot(p);
        const KxVector3 position = p.mPos[q] + (p.mPos[c] - p.mPos[q]) * f;
        s32 scale = viewFactor;
        if (faded) {
            scale = billboardParticleFade(*this, fade, p, position, viewFactor);
            if (scale == 0) continue;
        }
        if (!interpolateSpriteParams(p, params, f, k, scale)) continue;
        // The sprites read the points as packed 16-byte vectors.
        u32 count = n;
        if ((mDrawFlags & kStripClipPoints) != 0) {
            count = interpolateAndClip16(node, points, n);
            if (count == 0) continue;
        } else if (interpolateHistoryPoints16(node, points, n) == 0) {
            continue;
        }
        if (faded && fade.mRecord) billboardFadeRecord(*prim, fade, position);
        const u32 frame = particlePatternFrameForDraw(p.mPattern, p.mShape[q][3], p.mShape[c][3], f);
        u16 rect[4];
        if (!billboardPatternRect(*this, p.mPattern.mPattern, frame, rect)) continue;
        u64 packed;
        std::memcpy(&packed, rect, sizeof(packed));
        particleBuildStripSprites(p, *prim, points, count, packed, params);
    }
}

void particleBuildStripSprites(const cBillboardStripRecord& p, cPrim& prim, const KxVector4* points, u32 count,
                               u64 rect, const cStripSpriteParams& params) {
    u16 r[4];
    std::memcpy(r, &rect, sizeof(r));
    cBillboardQuadInput in;
    in.mKindValue = params.mKindValue;
    in.mFactor = params.mFactor;
    in.mSize = params.mSize;
    in.mRotation = params.mRotation;
    in.mVertexValue = params.mVertexValue;
    in.mPattern = billboardPatternNumber(p);
    std::memcpy(in.mRect, r, sizeof(r));
    in.mDrawFlags = billboardDrawFlags(p);
    const u64 state = billboardQuadStateWord(in.mDrawFlags, billboardGeneratorFlags(p), prim.mRecordIndex, true);
    stripForEachSprite(points, count, p.getGradientMode(), p.getPeak(), p.mStripSubSprites, params.mColorA,
                       params.mColorB, [&](const KxVector3& at, u32 color) {
                           in.mPosition = at;
                           in.mColor = color;
                           cBillboardVertex quad[4];
                           billboardBuildQuad(quad, in, false, 0, 0);
                           billboardAddQuad(prim, quad, state, params.mPriority, at);
                       });
}
