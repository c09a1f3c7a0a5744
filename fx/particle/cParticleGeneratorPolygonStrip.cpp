#include "fx/particle/cParticleGeneratorPolygonStrip.h"

#include <algorithm>

#include "core/object/KxDefineClass.h"
#include "fx/effect/EffectHelpers.h"
#include "fx/effect/uEffect.h"
#include "fx/particle/effectRandomTables.h"
#include "fx/particle/generators/BillboardDraw.h"
#include "fx/particle/generators/BillboardVertices.h"
#include "fx/particle/generators/PolygonStripPrims.h"
#include "fx/particle/generators/cParticleGeneratorBillboard.h"
#include "render/primitive/cPrim.h"

KX_DEFINE_CLASS(cParticleGeneratorPolygonStrip, cParticleGenerator, 0);

namespace {

// Motion bits of the particle's mode word (the billboard kinds' numbering).
constexpr u32 kStripHeadCurve = BILLBOARD_MODE_COLOR_CURVE;
constexpr u32 kStripTailCurve = BILLBOARD_MODE_COLOR_CURVE_B;
constexpr u32 kStripWidthRate = BILLBOARD_MODE_WIDTH_RATE;
constexpr u32 kStripWidthCurve = BILLBOARD_MODE_WIDTH_CURVE;
// Flag word: colours fade by the fade value; the width changed this update.
constexpr u32 kStripFadeByValue = 1u << 6;
constexpr u32 kStripWidthChanged = 1u << 12;
// The view fade switch: bit 0 of the 16-bit flags at byte 2.
constexpr u32 kStripFadeFlags = 2;
constexpr f32 kStripNormalizeMin = 1.1920929e-7f;
// High draw-flag bit 22: the renderer reads the quads through the layout of
// 4.12 texture coordinates, which the strip vertex carries.
constexpr u64 kStripLayoutBit = 1ull << 54;

const cParticlePatternFields& stripPatternFields() {
    static const cParticlePatternFields fields = [] {
        static const cPolygonStripRecord probe{};
        const auto at = [](const void* field) {
            return u16(static_cast<const u8*>(field) - reinterpret_cast<const u8*>(&probe));
        };
        return cParticlePatternFields{at(&probe.mPattern), {at(&probe.mPatternFrame[0]), at(&probe.mPatternFrame[1])},
                                      -1};
    }();
    return fields;
}

KxVector3 stripDirection(const KxVector3& d) {
    const f32 length = d.length();
    return length >= kStripNormalizeMin ? d * (1.0f / length) : d;
}

// The pattern flags (bits 8, 9 and 12) back from the draw word's flips.
u32 stripPatternFlags(u64 drawWord) {
    return u32(drawWord >> 26 & 1u) << 8 | u32(drawWord >> 27 & 1u) << 9 | u32(drawWord >> 28 & 1u) << 12;
}

}  // namespace

// ---- Binding and set-up ----

bool cParticleGeneratorPolygonStrip::bindListEntry(uEffect* owner, u32 index, u16 generatorNo) {
    if (!cParticleGenerator::bindListEntry(owner, index, generatorNo)) return false;
    // Every field up to the width rate range lies in the block; a history
    // of no entries would have the first push write outside the record.
    const u32 n = getHistoryLength();
    if (!mDrawParam.holds(0, POLYGON_STRIP_END) || n == 0) return false;
    const u32 curves16[] = {POLYGON_STRIP_HEAD_CURVE, POLYGON_STRIP_TAIL_CURVE, POLYGON_STRIP_WIDTH_CURVE, 0};
    static constexpr u32 kNone[] = {0};
    if (!billboardKindBlockSound(mDrawParam, curves16, kNone, 0)) return false;
    return computeBufferLayout(cPolygonStripRecord::BYTES, cPolygonStripRecord::HISTORY_ENTRY_BYTES * n,
                               NODE_FORM_BASE);
}

u32 cParticleGeneratorPolygonStrip::stripAreaBytes() const {
    return polygonStripAreaBytes(getHistoryLength(), getSteps(), getSplit());
}

bool cParticleGeneratorPolygonStrip::setupKindData() {
    // The owner flags a slice too small for the area.
    if (mpEffect == nullptr || !mpEffect->requireTempBuffer(stripAreaBytes())) return false;
    return prepareKindData(0);
}

void cParticleGeneratorPolygonStrip::start() {
    cParticleGenerator::start();
    applyAxisWord(mDrawParam.u16At(POLYGON_STRIP_ORIENTATION));
    mDrawType = (mDrawParam.u16At(kStripFadeFlags) & 1u) != 0 ? DRAW_FADED : DRAW_PLAIN;
    billboardCopyColorPair(*this);
    if (getTailMode() != 0) {
        mColorA2 = mDrawParam.u32At(POLYGON_STRIP_TAIL_PAIR);
        mColorB2 = mDrawParam.u32At(POLYGON_STRIP_TAIL_PAIR + 4);
        mpColorKeys2 = mDrawParam.data() + POLYGON_STRIP_TAIL_PAIR;
    }
}

f32 cParticleGeneratorPolygonStrip::ownerTimeRate() const {
    return mpEffect != nullptr ? mpEffect->mDeltaTimeRate : 1.0f;
}

// ---- History ----

void cParticleGeneratorPolygonStrip::computeEdgesOf(cPolygonStripRecord& p, u32 slot) const {
    const KxVector3 d = stripDirection(getMotionRecord(p.mIndex)->mDirection);
    const KxVector3 rotation{p.mRotation[slot].x, p.mRotation[slot].y, p.mRotation[slot].z, 0.0f};
    KxMatrix44 m;
    buildParticleMatrix(m, p.mFlags & 0xFFFFu, rotation, d, p.mGrowth[slot]);
    KxVector3 a;
    effectAxisVector(a, mFlags2 >> 20 & 0xFu);
    KxVector4 t{};
    for (u32 i = 0; i < 3; ++i) (&t.x)[i] = a.x * m.m[0][i] + a.y * m.m[1][i] + a.z * m.m[2][i];
    const KxVector3& at = p.mPos[slot];
    p.mEdges[slot] = polygonStripEdgesAt({at.x, at.y, at.z, 0.0f}, t, p.mWidth[slot], p.mPivot);
}

void cParticleGeneratorPolygonStrip::fillHistory(cPolygonStripRecord& p) {
    const u32 c = currentOf(p);
    computeEdgesOf(p, c);
    p.mEdges[previousOf(p)] = p.mEdges[c];
    polygonStripFillHistory(p.history(getHistoryLength()), p.mEdges[c]);
    p.mFill = 0;
    const u32 range = mDrawParam.u16At(POLYGON_STRIP_FREEZE_RANGE);
    const u32 extra = range != 0 ? effectRandomInteger(mRandomCounter2) % (range + 1) : 0;
    p.mFreezeCountdown = u16(mDrawParam.u16At(POLYGON_STRIP_FREEZE) + extra);
}

void cParticleGeneratorPolygonStrip::pushHistory(cPolygonStripRecord& p) {
    if (mpEffect != nullptr && (mpEffect->mMode & uBaseEffect::MODE_CHAIN_RESET) != 0) fillHistory(p);
    const u32 c = currentOf(p);
    computeEdgesOf(p, c);
    if (isFollowing()) computeEdgesOf(p, previousOf(p));
    if (!polygonStripPushHistory(p.history(getHistoryLength()), p.mEdges[c], p.mFill, p.mFreezeCountdown)) return;
    // Frozen: no interpolation from now on, and the motion stops moving it.
    p.mEdges[previousOf(p)] = p.mEdges[c];
    p.mFlags2 |= cPolygonStripRecord::FLAG2_FROZEN;
    getMotionRecord(p.mIndex)->mLife &= u8(~3u);
}

// ---- Particles ----

void cParticleGeneratorPolygonStrip::adjustOwnerColors(cPolygonStripRecord& p) {
    if (!billboardOwnerColorHooked(*this)) return;
    const u32 c = currentOf(p);
    u32 colors[2] = {p.mHeadColor[c], p.mTailColor[c]};
    u32 factor = p.mFactor88[c];
    mpEffect->adjustParticleColors(this, colors, 2, &factor);
    for (u32 s = 0; s < 2; ++s) {
        p.mHeadColor[s] = colors[0], p.mTailColor[s] = colors[1];
        p.mFactor88[s] = factor;
    }
}

bool cParticleGeneratorPolygonStrip::initParticle(cParticleNodeBase* node, cParticleSpawnInfo* spawn) {
    auto& p = *static_cast<cPolygonStripRecord*>(node);
    if (!cParticleGenerator::initParticle(&p, spawn)) return false;
    const cEffectBlock& k = mDrawParam;
    const u32 tailMode = getTailMode();
    const f32 intensity = spawn != nullptr ? spawn->mFadeValue : 1.0f;
    p.mStripWord = polygonStripWord(getHistoryLength(), k.u8At(POLYGON_STRIP_BYTE), tailMode);
    p.mPivot = k.f32At(POLYGON_STRIP_PIVOT);
    cParticlePatternRequest pattern;
    initParticlePattern(&p, pattern);
    particleStorePattern(&p, billboardPatternImage(*this), pattern, stripPatternFields());
    p.setDrawWord(u64(billboardDrawFlags(k.u8At(3), pattern.mFlags)) | u64(mFrameFlags) << 32);
    initParticleFactor(&p);
    p.mHeadSource = billboardInitColor(*this, &p, p.mHeadBlend, POLYGON_STRIP_HEAD_CURVE, kStripHeadCurve, false);
    p.mHeadColor[0] = p.mHeadColor[1] = billboardEmitFade(*this, p.mHeadSource, intensity);
    if (tailMode != 0) {
        p.mTailSource = billboardInitColor(*this, &p, p.mTailBlend, POLYGON_STRIP_TAIL_CURVE, kStripTailCurve, true);
        p.mTailColor[0] = p.mTailColor[1] = billboardEmitFade(*this, p.mTailSource, intensity);
    } else {
        p.mTailSource = p.mHeadSource;
        p.mTailColor[0] = p.mTailColor[1] = p.mHeadColor[currentOf(p)];
    }
    initParticleGrowth(&p, 0.0f);
    KxVector3 rotation, speed;
    const cKindRanges rotationRanges(k, POLYGON_STRIP_ROTATION), speedRanges(k, POLYGON_STRIP_ROTATION_SPEED);
    initRotationPair(&p, rotation, speed, rotationRanges.v, speedRanges.v, k.u16At(POLYGON_STRIP_ROTATION_CURVE));
    p.mRotation[0] = p.mRotation[1] = {rotation.x, rotation.y, rotation.z, 0.0f};
    p.mRotationSpeed = {speed.x, speed.y, speed.z, 0.0f};
    const auto rateDraw = [&] {
        p.mWidthRate = effectRandomFloat(mRandomCounter2) * k.f32At(POLYGON_STRIP_WIDTH_RATE + 4) +
                       k.f32At(POLYGON_STRIP_WIDTH_RATE);
        if (p.mWidthRate != 0.0f) p.mMode |= kStripWidthRate;
    };
    f32 width;
    if (const cEffectCurve* curve = k.curve(POLYGON_STRIP_WIDTH_CURVE, cEffectCurve::FLOAT_KEY)) {
        const f32 r = effectRandomFloat(mRandomCounter2);
        width = std::max(particleEvalCurve(curve, curveTime(curve, p.mAge), r), 0.0f);
        if (!curve->isEvaluatedOnce()) {
            p.mMode |= kStripWidthCurve;
            p.mWidthRate = r;
        } else {
            rateDraw();
        }
    } else {
        width = effectRandomFloat(mRandomCounter2) * k.f32At(POLYGON_STRIP_WIDTH + 4) + k.f32At(POLYGON_STRIP_WIDTH);
        rateDraw();
    }
    p.mWidth[0] = p.mWidth[1] = width;
    fillHistory(p);
    adjustOwnerColors(p);
    billboardFinishBirth(*this, &p, billboardBirthFadeParams(*this));
    return (p.mFlags & cParticleNodeBase::FLAG_IN_USE) != 0;
}

bool cParticleGeneratorPolygonStrip::updateParticle(cPolygonStripRecord& p) {
    const u32 c = currentOf(p), q = previousOf(p);
    const cEffectBlock& k = mDrawParam;
    if ((p.mFlags & cParticleNodeBase::FLAG_EMITTED) != 0) {
        if (!updateParticlePattern(&p, p.mPattern, 0.0f)) return false;
        p.mPatternFrame[c] = p.mPattern.mFrame;
    }
    updateParticleFactor(&p);
    if ((p.mMode & kStripHeadCurve) != 0) {
        if (const cEffectCurve* curve = k.curve(POLYGON_STRIP_HEAD_CURVE, cEffectCurve::COLOR_KEY)) {
            p.mHeadSource = billboardCurveColor(curve, curveTime(curve, p.mAge), p.mHeadBlend);
        }
    }
    if ((p.mMode & kStripTailCurve) != 0) {
        if (const cEffectCurve* curve = k.curve(POLYGON_STRIP_TAIL_CURVE, cEffectCurve::COLOR_KEY)) {
            p.mTailSource = billboardCurveColor(curve, curveTime(curve, p.mAge), p.mTailBlend);
        }
    }
    const bool tail = getTailMode() != 0;
    if ((p.mFlags & kStripFadeByValue) != 0) {
        const f32 v = getFadeValue(&p);
        p.mHeadColor[c] = billboardEmitFade(*this, p.mHeadSource, v);
        p.mTailColor[c] = tail ? billboardEmitFade(*this, p.mTailSource, v) : p.mHeadColor[c];
    } else {
        p.mHeadColor[c] = p.mHeadSource;
        p.mTailColor[c] = tail ? p.mTailSource : p.mHeadColor[c];
    }
    if ((p.mMode & (NODE_GROWTH_RATE | NODE_GROWTH_CURVE)) != 0 && !updateParticleGrowth(&p, 0.0f)) return false;
    if ((p.mMode & (NODE_SPIN | NODE_ROTATION_CURVE)) != 0) {
        KxVector3 current{}, previous{p.mRotation[q].x, p.mRotation[q].y, p.mRotation[q].z, 0.0f};
        updateRotationVector(&p, current, previous, &p.mRotationSpeed.x, k.u16At(POLYGON_STRIP_ROTATION_CURVE),
                             k.f32At(POLYGON_STRIP_DAMPING));
        p.mRotation[c] = {current.x, current.y, current.z, 0.0f};
    }
    if ((p.mMode & kStripWidthCurve) != 0) {
        const cEffectCurve* curve = k.curve(POLYGON_STRIP_WIDTH_CURVE, cEffectCurve::FLOAT_KEY);
        p.mWidth[c] = curve != nullptr ? std::max(particleEvalCurve(curve, curveTime(curve, p.mAge), p.mWidthRate), 0.0f)
                                       : p.mWidth[q];
        p.mFlags |= kStripWidthChanged;
    } else if ((p.mMode & kStripWidthRate) != 0) {
        const f32 w = p.mWidth[q] + p.mWidthRate;
        if (!(w > 0.0f)) return false;
        p.mWidth[c] = w;
    } else {
        p.mWidth[c] = p.mWidth[q];
    }
    // A frozen strip keeps the history it has.
    if (!p.frozen()) pushHistory(p);
    return true;
}

bool cParticleGeneratorPolygonStrip::updateParticles() {
    // pushHistory reads the owner's flags and the colour hook the owner's
    // hook: a pass of its own after every particle moved and faded.
    const bool kept = billboardUpdateWith(*this, false, [this](cParticleNodeBase* n) {
        auto& p = *static_cast<cPolygonStripRecord*>(n);
        if (!updateParticle(p)) return false;
        adjustOwnerColors(p);
        return true;
    });
    if (!kept) return false;
    if (mExtra48Bytes != 0 && mpLiveHead != nullptr) transformParticlePositions();
    return true;
}

void cParticleGeneratorPolygonStrip::postUpdate() {
    const u32 n = getHistoryLength();
    const bool thinning = isFollowing() && ownerTimeRate() > 1.0f;
    const u32 steps = mpEffect != nullptr ? u32(mpEffect->mStepIndex) + 1 : 1;
    const u32 carried = thinning ? std::min(n, steps) : 0;
    for (cParticleNodeBase* node = mpLiveHead; node != nullptr; node = node->mpNext) {
        auto& p = *static_cast<cPolygonStripRecord*>(node);
        polygonStripBlendHead(p.history(n), p.mEdges[previousOf(p)], p.mEdges[currentOf(p)], mSubFrame, carried);
    }
}

void cParticleGeneratorPolygonStrip::refreshParticles() {
    // The base leaves frozen particles in place: their motion is stopped.
    cParticleGenerator::refreshParticles();
    if ((mState & STATE_UPDATING) == 0) return;
    for (cParticleNodeBase* node = mpLiveHead; node != nullptr; node = node->mpNext) {
        auto& p = *static_cast<cPolygonStripRecord*>(node);
        if (p.frozen()) continue;
        computePreviousEdges(p);
        computeEdges(p);
    }
}

void cParticleGeneratorPolygonStrip::translate(const KxVector3& v) {
    cParticleGenerator::translate(v);
    const KxVector4 move{v.x, v.y, v.z, 0.0f};
    const u32 n = getHistoryLength();
    for (cParticleNodeBase* node = mpLiveHead; node != nullptr; node = node->mpNext) {
        auto& p = *static_cast<cPolygonStripRecord*>(node);
        for (u32 s = 0; s < 2; ++s) {
            p.mPos[s] = p.mPos[s] + KxVector3{v.x, v.y, v.z, 0.0f};
            p.mEdges[s].mLeft = p.mEdges[s].mLeft + move;
            p.mEdges[s].mRight = p.mEdges[s].mRight + move;
        }
        polygonStripTranslateHistory(p.history(n), move);
    }
}

// ---- Drawing ----

void cParticleGeneratorPolygonStrip::draw(cDraw& draw) {
    const s32 viewFactor = billboardViewFactor(*this);
    if (mDrawType == DRAW_PLAIN) drawPlain(draw, viewFactor);
    else if (mDrawType == DRAW_FADED) drawFaded(draw, viewFactor);
}

u32 cParticleGeneratorPolygonStrip::gatherStripPoints(cPolygonStripRecord& p, const cPolygonStripArea& area) const {
    const u32 n = getHistoryLength();
    const cPolygonStripRing ring = p.history(n);
    const cPolygonStripHistory history{reinterpret_cast<const f32(*)[4]>(ring.mLeft),
                                       reinterpret_cast<const f32(*)[4]>(ring.mRight), n, p.mFill};
    return polygonStripGather(history, p.frozen() ? 0.0f : mSubFrame, ownerTimeRate() > 1.0f, mUniformScale, area);
}

cPolygonStripTexCorners cParticleGeneratorPolygonStrip::getTexRect(const cPolygonStripRecord& p) const {
    cPolygonStripTexRect rect;
    if ((p.mFlags & cParticleNodeBase::FLAG_EMITTED) != 0) {
        rect = polygonStripPatternRect(billboardPatternImage(*this), p.mPattern, p.mPatternFrame[previousOf(p)],
                                       p.mPatternFrame[currentOf(p)], mSubFrame);
    }
    return polygonStripTexCorners(rect, stripPatternFlags(p.drawWord()));
}

void cParticleGeneratorPolygonStrip::drawStrips(cDraw& draw, s32 viewFactor, bool faded) {
    u8* base = mpEffect != nullptr ? mpEffect->getDrawTempBuffer() : nullptr;
    if (base == nullptr || mpEffect->getRequiredTempBuffer() < stripAreaBytes()) return;
    cBillboardFade fade;
    s32 key = 0;
    u32 level = 0;
    cPrim* prim = billboardBeginWalk(*this, draw, viewFactor, faded, fade, key, level);
    if (prim == nullptr) return;
    const cPolygonStripArea area = polygonStripArea(base, getHistoryLength(), getSteps());
    cPolygonStripDrawFrame frame;
    frame.mDepth = key;
    frame.mVertexWord = mDrawParam.u32At(POLYGON_STRIP_VERTEX_WORD);
    frame.mSplit = getSplit();
    cPolygonStripPrimSink sink(*prim, frame, reinterpret_cast<cPolygonStripCorner*>(area.mRecords));
    const s32 w = s32(mSubFrame256);
    for (cParticleNodeBase* node = mpLiveHead; node != nullptr; node = node->mpNext) {
        if (!billboardSlotDrawn(node->mIndex, level)) continue;
        auto& p = *static_cast<cPolygonStripRecord*>(node);
        const u32 c = currentOf(p), q = previousOf(p);
        const KxVector3 at = p.mPos[q] + (p.mPos[c] - p.mPos[q]) * mSubFrame;
        const s32 g = faded ? billboardParticleFade(*this, fade, p, at, viewFactor) : viewFactor;
        if (g == 0) continue;
        const u32 head = billboardBlendColor(p.mHeadColor[q], p.mHeadColor[c], w, g);
        const u32 tail = billboardBlendColor(p.mTailColor[q], p.mTailColor[c], w, g);
        if ((head >> 24) == 0 && (tail >> 24) == 0) continue;
        if (faded && fade.mRecord) billboardFadeRecord(*prim, fade, at);
        frame.mDrawWord = p.drawWord() | kStripLayoutBit;
        frame.mFactor = u32(billboardBlendFixed(s32(p.mFactor88[q]), s32(p.mFactor88[c]), w));
        frame.mPattern = billboardPatternNumber(p);
        const u32 n = gatherStripPoints(p, area);
        if (n < 2) continue;
        polygonStripWalk(area, n, head, tail, getTexRect(p), sink);
    }
}
