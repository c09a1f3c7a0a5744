#include "fx/particle/generators/cParticleGeneratorClothPolygon.h"

#include <cmath>

#include "core/object/KxDefineClass.h"
#include "fx/effect/sEffect.h"
#include "fx/effect/uEffect.h"
#include "fx/particle/EffectCurveEval.h"
#include "fx/particle/generators/BillboardDraw.h"
#include "fx/particle/generators/cParticleGeneratorBillboard.h"
#include "render/device/cDraw.h"
#include "render/primitive/cPrim.h"

KX_DEFINE_CLASS(cParticleGeneratorClothPolygon, cParticleGeneratorPolygon, 0);

namespace {

constexpr u32 kClothKindDrawByte = 3;
constexpr u32 kClothKindValue = 12;
constexpr u32 kClothKindColorCurve = 66;
constexpr u32 kClothLitFlag = 1u << 7;
constexpr u32 kClothChanged = 1u << 12;
constexpr u32 kClothFadeOn = 1u << 6;
constexpr f32 kClothPi = 3.14159265f;

// The strand curves of the strand parameter block: their offset field,
// width, key size, curve bit and time slot.
struct cStrandCurveField {
    u32 mAt;
    bool mWide;
    u32 mKeySize;
    u32 mBit;
    u32 mTime;
};
constexpr cStrandCurveField kStrandCurves[] = {
    {132, false, cEffectCurve::FLOAT_KEY, cParticleStrandState::LENGTH_CURVE, cParticleStrandState::TIME_LENGTH},
    {136, true, cEffectCurve::VECTOR_KEY, cParticleStrandState::FORCE_A_CURVE, cParticleStrandState::TIME_FORCE_A},
    {140, true, cEffectCurve::VECTOR_KEY, cParticleStrandState::FORCE_B_CURVE, cParticleStrandState::TIME_FORCE_B},
    {134, false, cEffectCurve::FLOAT_KEY, cParticleStrandState::BIAS_CURVE, cParticleStrandState::TIME_BIAS},
};

u32 strandCurveOffset(const cEffectBlock& k, const cStrandCurveField& f) {
    const u32 at = CLOTH_KIND_STRAND_PARAMS + f.mAt;
    return f.mWide ? k.u32At(at) : k.u16At(at);
}

bool clothCurveSound(const cEffectBlock& k, u32 offset, u32 keySize) {
    return offset == 0 || k.curveAt(offset, keySize) != nullptr;
}

KxVector3 clothBlend(const KxVector3& p, const KxVector3& c, f32 f) {
    KxVector3 out = p + (c - p) * f;
    out.w = 0.0f;
    return out;
}

}  // namespace

u32 cParticleGeneratorClothPolygon::stateBytes() const {
    const u32 m = mDrawParam.u8At(CLOTH_KIND_STRANDS), n = mDrawParam.u8At(CLOTH_KIND_POINTS);
    return cParticleStrandTable::clothBytes(m, n);
}

bool cParticleGeneratorClothPolygon::bindListEntry(uEffect* owner, u32 index, u16 generatorNo) {
    if (!cParticleGenerator::bindListEntry(owner, index, generatorNo)) return false;
    const cEffectBlock& k = mDrawParam;
    const u32 m = k.u8At(CLOTH_KIND_STRANDS), n = k.u8At(CLOTH_KIND_POINTS);
    // One strand or one point leaves a cloth with no cell (and 1 / (M - 1)
    // infinite).
    if (m < 2 || n < 2) return false;
    if (!clothCurveSound(k, k.u16At(kClothKindColorCurve), cEffectCurve::COLOR_KEY) ||
        !clothCurveSound(k, k.u32At(CLOTH_KIND_ROTATION_CURVE), cEffectCurve::VECTOR_KEY) ||
        !clothCurveSound(k, k.u32At(CLOTH_KIND_SIZE_CURVE), cEffectCurve::FLOAT_KEY)) {
        return false;
    }
    for (const cStrandCurveField& f : kStrandCurves) {
        if (!clothCurveSound(k, strandCurveOffset(k, f), f.mKeySize)) return false;
    }
    // The stride is 16 bits: a record and kind data reaching 65,536 bytes is refused.
    return computeBufferLayout(sizeof(cClothRecord), kindDataBytes(m, n), NODE_FORM_ROTATION);
}

bool cParticleGeneratorClothPolygon::setupKindData() {
    const u32 m = mDrawParam.u8At(CLOTH_KIND_STRANDS), n = mDrawParam.u8At(CLOTH_KIND_POINTS);
    if (mpEffect != nullptr && !mpEffect->requireTempBuffer(scratchBytes(m, n))) return false;
    return prepareKindData(0);
}

void cParticleGeneratorClothPolygon::start() {
    cParticleGenerator::start();
    startPolygon();
    mDrawType = u8(polygonFadeOn(*this) ? CLOTH_DRAW_MESH_FADED : CLOTH_DRAW_MESH);
    polygonStartOwnerLight(*this);
}

void cParticleGeneratorClothPolygon::translate(const KxVector3& v) {
    cParticleGenerator::translate(v);
    translateParticles(v);
    for (cParticleNodeBase* node = mpLiveHead; node != nullptr; node = node->mpNext) {
        particleClothShiftAnchors(strandState(*static_cast<cClothRecord*>(node)), v);
    }
}

cParticleClothFrame cParticleGeneratorClothPolygon::edgeFrame(const KxMatrix44& m, f32 width, f32 archWidth) const {
    KxMatrix44 e;
    calcEdgeFrame(e, m, width, archWidth);
    const auto row = [&](u32 r) { return KxVector3{e.m[r][0], e.m[r][1], e.m[r][2], 0.0f}; };
    return {row(0), row(1), row(3)};
}

void cParticleGeneratorClothPolygon::refreshStrandCurveTimes(cClothRecord& p, cParticleStrandState& state) const {
    for (const cStrandCurveField& f : kStrandCurves) {
        if ((state.mStrandFlags & f.mBit) == 0) continue;
        const cEffectCurve* curve = mDrawParam.curveAt(strandCurveOffset(mDrawParam, f), f.mKeySize);
        if (curve != nullptr) state.mCurveTimes[f.mTime] = u16(curveTime(curve, p.mAge));
    }
}

void cParticleGeneratorClothPolygon::copyIntoDrawBuffer(cClothRecord& p, u32 buffer) {
    cParticleStrandState& state = strandState(p);
    for (u32 s = 0; s < p.clothStrands(); ++s) {
        const KxVector3* points = cParticleStrandTable::strandPoints(state, s);
        if (points == nullptr) return;
        KxVector3* out = drawBuffer(p, s, buffer);
        for (u32 j = 0; j < p.clothPoints(); ++j) out[j] = points[j];
    }
}

bool cParticleGeneratorClothPolygon::initParticle(cParticleNodeBase* node, cParticleSpawnInfo* spawn) {
    auto& p = *static_cast<cClothRecord*>(node);
    if (!cParticleGenerator::initParticle(&p, spawn)) return false;
    const cEffectBlock& k = mDrawParam;
    const u32 m = k.u8At(CLOTH_KIND_STRANDS), n = k.u8At(CLOTH_KIND_POINTS);
    p.setCloth(u8(m), u8(n), u16(32 * m * n));
    cParticlePatternRequest pattern;
    initParticlePattern(&p, pattern);
    particleStorePolygonPattern(p, polygonPatternImage(*this), pattern);
    billboardDrawFlags(p) = billboardDrawFlags(k.u8At(kClothKindDrawByte), pattern.mFlags);
    billboardGeneratorFlags(p) = mFrameFlags;
    initParticleFactor(&p);
    p.mBaseColor = billboardInitColor(*this, &p, p.mColorBlend, kClothKindColorCurve, POLYGON_MODE_COLOR_CURVE, false);
    p.mColor[0] = p.mColor[1] = billboardEmitFade(*this, p.mBaseColor, spawn->mFadeValue);
    initParticleGrowth(&p, 0.0f);
    f32 rotation[6], speed[6];
    for (u32 i = 0; i < 6; ++i) {
        rotation[i] = k.f32At(POLYGON_KIND_ROTATION + 4 * i);
        speed[i] = k.f32At(POLYGON_KIND_ROTATION_SPEED + 4 * i);
    }
    initParticleRotation(&p, rotation, speed, k.u32At(CLOTH_KIND_ROTATION_CURVE));
    polygonInitExtent(*this, p, CLOTH_KIND_SIZE_CURVE, CLOTH_KIND_SIZE, CLOTH_KIND_SIZE_RATE,
                      POLYGON_MODE_WIDTH_CURVE, POLYGON_MODE_WIDTH_RATE, p.mWidth, p.mWidthRate);
    p.mHeight[0] = p.mHeight[1] = p.mHeightRate = 0.0f;
    const KxVector3 direction = polygonVelocityDirection(*this, p);
    p.setDirection(0, direction);
    p.setDirection(1, direction);
    const KxMatrix44 matrix = currentMatrix(p);
    storeFadeDirection(p);
    billboardAdjustOwnerColor(*this, p);

    cParticleStrandState& state = strandState(p);
    state.mStrandFlags = cParticleStrandState::FORM_CLOTH << 12 | n << 16;
    cParticleStrandTable& table = cParticleStrandTable::of(state);
    table.mStrandCount = u8(m);
    table.mStrandStride = u16(32 * n + 16);
    table.mArchWidth = effectRandomFloat(mRandomCounter2) * k.f32At(CLOTH_KIND_ARCH_WIDTH + 4) +
                       k.f32At(CLOTH_KIND_ARCH_WIDTH);
    table.mInvStrandSpan = 1.0f / f32(m - 1);
    table.mBow = k.f32At(CLOTH_KIND_BOW);
    const u32 arches = k.u8At(CLOTH_KIND_ARCH_COUNT);
    table.mArchStep = arches != 0 ? kClothPi / f32(arches + 1) : 0.0f;
    table.mFlutter = k.u8At(CLOTH_KIND_FLUTTER);
    for (const cStrandCurveField& f : kStrandCurves) {
        if (strandCurveOffset(k, f) != 0) state.mStrandFlags |= f.mBit;
    }
    refreshStrandCurveTimes(p, state);
    const u32 c = billboardCurrentSlot(p);
    particleClothPlaceAnchors(state, p.mPos[c], edgeFrame(matrix, p.mWidth[c], table.mArchWidth));
    setupStrand(&state, k.view(CLOTH_KIND_STRAND_PARAMS), p.mPos[c], direction, p.mFlags, stateBytes());
    copyIntoDrawBuffer(p, 0);
    copyIntoDrawBuffer(p, 1);
    pickTexturePattern(&p);
    return (p.mFlags & cParticleNodeBase::FLAG_IN_USE) != 0;
}

bool cParticleGeneratorClothPolygon::stepCloth(cClothRecord& p) {
    const cEffectBlock& k = mDrawParam;
    const u32 c = billboardCurrentSlot(p);
    if (!updateParticlePattern(&p, p.mPattern, p.mPatternRandom)) return false;
    p.mPatternFrame[c] = p.mPattern.mFrame;
    updateParticleFactor(&p);
    if ((p.mMode & POLYGON_MODE_COLOR_CURVE) != 0) {
        if (const cEffectCurve* curve = k.curve(kClothKindColorCurve, cEffectCurve::COLOR_KEY)) {
            p.mBaseColor = billboardCurveColor(curve, curveTime(curve, p.mAge), p.mColorBlend);
        }
    }
    p.mColor[c] = (p.mFlags & kClothFadeOn) != 0 ? billboardFadedColor(*this, &p, p.mBaseColor) : p.mBaseColor;
    if ((p.mMode & (NODE_GROWTH_RATE | NODE_GROWTH_CURVE)) != 0) {
        if (!updateParticleGrowth(&p, 0.0f)) return false;
        p.mFlags |= kClothChanged;
    }
    if ((p.mMode & (NODE_SPIN | NODE_ROTATION_CURVE)) != 0) {
        updateParticleRotation(&p, k.u32At(CLOTH_KIND_ROTATION_CURVE), k.f32At(CLOTH_KIND_DAMPING));
        p.mFlags |= kClothChanged;
    }
    if (!polygonStepExtent(*this, p, k.curve32(CLOTH_KIND_SIZE_CURVE, cEffectCurve::FLOAT_KEY),
                           POLYGON_MODE_WIDTH_CURVE, POLYGON_MODE_WIDTH_RATE, p.mWidth, p.mWidthRate)) {
        return false;
    }
    const KxVector3 direction = polygonVelocityDirection(*this, p);
    p.setDirection(c, direction);
    if (isFollowing()) {
        p.setDirection(billboardPreviousSlot(p), direction);
        p.mFlags |= kClothChanged;
    }
    const KxMatrix44 matrix = currentMatrix(p);
    cParticleStrandState& state = strandState(p);
    refreshStrandCurveTimes(p, state);
    const cParticleClothFrame frame = edgeFrame(matrix, p.mWidth[c], cParticleStrandTable::of(state).mArchWidth);
    const bool reset = mpEffect != nullptr && (mpEffect->mMode & uBaseEffect::MODE_CHAIN_RESET) != 0;
    particleClothMoveAnchors(state, p.mPos[c], frame, reset);
    stepStrand(&state, mDrawParam.view(CLOTH_KIND_STRAND_PARAMS), p.mPos[c], direction, p.mFlags & 0xFFFFu,
               stateBytes());
    copyIntoDrawBuffer(p, c);
    return true;
}

bool cParticleGeneratorClothPolygon::updateParticles() {
    if (!billboardUpdateWith(*this, true, [this](cParticleNodeBase* n) {
            auto& p = *static_cast<cClothRecord*>(n);
            if (!stepCloth(p)) return false;
            billboardAdjustOwnerColor(*this, p);
            return true;
        })) {
        return false;
    }
    if (mExtra48Bytes != 0 && mpBuffer != nullptr && mpLiveHead != nullptr) updateFadeDirections();
    return true;
}

// ---- Draw ----

void cParticleGeneratorClothPolygon::buildClothPoints(const cClothRecord& p, u8* scratch,
                                                      const KxMatrix44& matrix) const {
    const u32 c = billboardCurrentSlot(p), q = billboardPreviousSlot(p);
    const f32 t = mSubFrame;
    auto& state = const_cast<cParticleGeneratorClothPolygon*>(this)->strandState(const_cast<cClothRecord&>(p));
    const f32 width = p.mWidth[q] + (p.mWidth[c] - p.mWidth[q]) * t;
    const cParticleClothFrame frame = edgeFrame(matrix, width, cParticleStrandTable::of(state).mArchWidth);
    const KxVector3 position = clothBlend(p.mPos[q], p.mPos[c], t);
    auto* out = reinterpret_cast<KxVector3*>(scratch);
    const u32 n = p.clothPoints();
    for (u32 s = 0; s < p.clothStrands(); ++s) {
        const KxVector3 anchor = particleClothAnchor(state, s, position, frame);
        const KxVector3* older = drawBuffer(p, s, q);
        const KxVector3* newer = drawBuffer(p, s, c);
        for (u32 j = 0; j < n; ++j) out[s * n + j] = anchor + clothBlend(older[j], newer[j], t);
    }
}

void cParticleGeneratorClothPolygon::drawMesh(cDraw& draw, s32 viewFactor, u8* scratch, bool faded) {
    if (scratch == nullptr) return;
    cBillboardFade fade;
    s32 key = 0;
    u32 level = 0;
    cPrim* prim = billboardBeginWalk(*this, draw, viewFactor, faded, fade, key, level);
    if (prim == nullptr) return;
    const rEffectAnim* anim = polygonPatternImage(*this);
    cClothDrawParams params;
    params.mDepthKey = key;
    params.mKindValue = mDrawParam.s32At(kClothKindValue);
    params.mBlend = mSubFrame;
    params.mBlendFixed = s32(mSubFrame256);
    params.mLit = (mFrameFlags & kClothLitFlag) != 0;
    const f32 f = mSubFrame;
    for (const cParticleNodeBase* node = mpLiveHead; node != nullptr; node = node->mpNext) {
        if (!billboardSlotDrawn(node->mIndex, level)) continue;
        const auto& p = *static_cast<const cClothRecord*>(node);
        const u32 c = billboardCurrentSlot(p), q = billboardPreviousSlot(p);
        const KxVector3 position = clothBlend(p.mPos[q], p.mPos[c], f);
        const s32 alphaScale = faded ? billboardParticleFade(*this, fade, p, position, viewFactor) : viewFactor;
        if (alphaScale == 0) continue;
        params.mColor = billboardBlendColor(p.mColor[q], p.mColor[c], params.mBlendFixed, alphaScale);
        if ((params.mColor >> 24) == 0) continue;
        cParticlePatternFrameRecord frame;
        bool framed = false;
        if (anim != nullptr &&
            !particlePatternEntryForDraw(anim, p.mPattern, p.mPatternFrame[q], p.mPatternFrame[c], f, frame, framed)) {
            continue;
        }
        if (faded && fade.mRecord) billboardFadeRecord(*prim, fade, position);
        KxMatrix44 matrix;
        buildParticleMatrix(matrix, p.mFlags & 0xFFFFu, clothBlend(p.mRotation[q], p.mRotation[c], f),
                            clothBlend(p.direction(q), p.direction(c), f), p.mGrowth[q] + (p.mGrowth[c] - p.mGrowth[q]) * f);
        buildClothPoints(p, scratch, matrix);
        particleClothBuildMesh(p, *prim, scratch, framed ? &frame : nullptr, params);
    }
}

void cParticleGeneratorClothPolygon::drawCloth(cDraw& draw, s32 viewFactor, u8* scratch) {
    drawMesh(draw, viewFactor, scratch, false);
}

void cParticleGeneratorClothPolygon::drawClothFaded(cDraw& draw, s32 viewFactor, u8* scratch) {
    drawMesh(draw, viewFactor, scratch, true);
}

void cParticleGeneratorClothPolygon::draw(cDraw& draw) {
    polygonAttachOwnerLight(*this, draw);
    if (mDrawType != CLOTH_DRAW_MESH && mDrawType != CLOTH_DRAW_MESH_FADED) return;
    const sEffect* effects = sEffect::getInstance();
    const u32 bytes = scratchBytes(mDrawParam.u8At(CLOTH_KIND_STRANDS), mDrawParam.u8At(CLOTH_KIND_POINTS));
    u8* scratch = effects != nullptr ? effects->getTempBuffer(draw.mThreadIndex, bytes) : nullptr;
    const s32 viewFactor = billboardViewFactor(*this);
    if (mDrawType == CLOTH_DRAW_MESH) drawCloth(draw, viewFactor, scratch);
    else drawClothFaded(draw, viewFactor, scratch);
}
