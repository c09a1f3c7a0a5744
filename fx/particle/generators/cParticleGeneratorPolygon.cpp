#include "fx/particle/generators/cParticleGeneratorPolygon.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/object/KxDefineClass.h"
#include "fx/effect/rEffectAnim.h"
#include "fx/effect/rEffectList.h"
#include "fx/effect/uEffect.h"
#include "fx/particle/EffectCurveEval.h"
#include "fx/particle/ParticleKindRoutines.h"
#include "fx/particle/cEffectJoint.h"
#include "fx/particle/generators/cParticleGeneratorBillboard.h"

KX_DEFINE_CLASS(cParticleGeneratorPolygon, cParticleGenerator, 0);
KX_DEFINE_CLASS(cParticleGeneratorLitePolygon, cParticleGeneratorPolygon, 0);
KX_DEFINE_CLASS(cParticleGeneratorAxisPolygon, cParticleGeneratorPolygon, 0);

namespace {

constexpr u32 kPolygonKindFlags = 0;
constexpr u32 kPolygonKindDrawByte = 3;
constexpr u32 kPolygonKindColorCurve = 66;
constexpr u32 kPolygonKindColorMode = 64;
constexpr u32 kPolygonKindColorPair = 72;
constexpr u32 kPolygonKindFadeBlock = 62;
constexpr u32 kPolygonOwnerLightAsked = 1u << 11;
constexpr u32 kPolygonNoCurveMode = 1u << 27;
constexpr u32 kPolygonChanged = 1u << 12;
constexpr u32 kPolygonFadeOn = 1u << 6;

const cParticlePatternFields kPolygonPatternFields = [] {
    cParticlePatternFields f = billboardPatternFields(
        &cPolygonRecord::mPattern, [](const cPolygonRecord& r) { return &r.mPatternFrame[0]; },
        [](const cPolygonRecord& r) { return &r.mPatternFrame[1]; }, &cPolygonRecord::mPatternRandom);
    f.mAbsent = cParticlePatternFields::ABSENT_CLEAR;
    return f;
}();

u32 slotOf(const cParticleNodeBase& n) { return billboardCurrentSlot(n); }
u32 previousOf(const cParticleNodeBase& n) { return billboardPreviousSlot(n); }

// The offset a curve field names, when that curve lies inside the list.
bool polygonCurveSound(const cEffectBlock& k, u32 at, u32 keySize) { return kindCurveSound(k, k.u32At(at), keySize); }

}  // namespace

const rEffectAnim* polygonPatternImage(const cParticleGenerator& g) {
    return static_cast<const rEffectAnim*>(particleEntryResource(g.mpEntry, rEffectList::SLOT_ANIMATION));
}

bool particleStorePolygonPattern(cPolygonRecord& p, const rEffectAnim* anim, const cParticlePatternRequest& setup) {
    const bool flipU = (setup.mFlags & 1u << 8) != 0;
    const u8 flipV = (setup.mFlags & 1u << 9) != 0 ? 1 : 0;
    p.mFlipSign = flipU ? -1.0f : 1.0f;
    p.mFlipH = flipU ? 1 : 0;
    p.mFlipV = flipU ? u8(1 - flipV) : flipV;
    p.mUvScrollOffset = 0;
    return particleStorePattern(&p, anim, setup, kPolygonPatternFields);
}

// ---- Polygon ----

bool cParticleGeneratorPolygon::bindPolygon(uEffect* owner, u32 index, u16 generatorNo, u32 recordBytes,
                                            bool scroll) {
    if (!cParticleGenerator::bindListEntry(owner, index, generatorNo)) return false;
    static constexpr u32 kCurves16[] = {kPolygonKindColorCurve, 0};
    static constexpr u32 kNone[] = {0};
    const cEffectBlock& k = mDrawParam;
    // Every curve and sub-block the kind block names must lie inside the list.
    if (!billboardKindBlockSound(k, kCurves16, kNone, 0)) return false;
    if (!polygonCurveSound(k, POLYGON_KIND_ROTATION_CURVE, cEffectCurve::VECTOR_KEY) ||
        !polygonCurveSound(k, POLYGON_KIND_WIDTH_CURVE, cEffectCurve::FLOAT_KEY) ||
        !polygonCurveSound(k, POLYGON_KIND_HEIGHT_CURVE, cEffectCurve::FLOAT_KEY) ||
        !polygonCurveSound(k, POLYGON_KIND_AXIS_CURVE, cEffectCurve::VECTOR_KEY)) {
        return false;
    }
    const u32 scrollAt = k.u32At(POLYGON_KIND_UV_SCROLL);
    if (scrollAt != 0 && !k.holds(scrollAt, 64)) return false;
    const bool reserve = scroll && scrollAt != 0;
    return computeBufferLayout(recordBytes, reserve ? cPolygonRecord::SCROLL_BYTES : 0, NODE_FORM_ROTATION);
}

bool cParticleGeneratorPolygon::bindListEntry(uEffect* owner, u32 index, u16 generatorNo) {
    return bindPolygon(owner, index, generatorNo, sizeof(cPolygonRecord), true);
}

void cParticleGeneratorPolygon::startPolygon() {
    applyAxisWord(mDrawParam.u32At(POLYGON_KIND_MODE));
    mFlags4 = (mFlags4 & ~0xFFu) | mDrawParam.u8At(kPolygonKindColorMode);
    mColorA1 = mDrawParam.u32At(kPolygonKindColorPair);
    mColorB1 = mDrawParam.u32At(kPolygonKindColorPair + 4);
    mpColorKeys1 =
        mDrawParam.holds(kPolygonKindColorPair, 8) ? mDrawParam.data() + kPolygonKindColorPair : nullptr;
}

bool polygonFadeOn(const cParticleGenerator& g) { return (g.mDrawParam.u32At(kPolygonKindFlags) & 1u) != 0; }

void polygonStartOwnerLight(cParticleGenerator& g) {
    if (g.ownerHasLight() && (g.mFrameFlags & kPolygonOwnerLightAsked) != 0) g.mFrameFlags |= kPolygonOwnerLightFlag;
    else g.mFrameFlags &= ~kPolygonOwnerLightFlag;
}

void cParticleGeneratorPolygon::start() {
    cParticleGenerator::start();
    startPolygon();
    mDrawType = u8(polygonFadeOn(*this) ? POLYGON_DRAW_QUADS_FADED : POLYGON_DRAW_QUADS);
    polygonStartOwnerLight(*this);
}

KxMatrix44 cParticleGeneratorPolygon::currentMatrix(const cPolygonRecord& p) const {
    KxMatrix44 m;
    const u32 c = slotOf(p);
    buildParticleMatrix(m, p.mFlags & 0xFFFFu, p.mRotation[c], p.direction(c), p.mGrowth[c]);
    return m;
}

void cParticleGeneratorPolygon::storeFadeDirection(const cPolygonRecord& p) {
    const cEffectBlock fade = mDrawParam.sub(kPolygonKindFadeBlock);
    if (mExtra48Bytes == 0 || mpBuffer == nullptr || !fade.holds(0, sizeof(cParticleFadeParams))) return;
    KxVector4 directions[3];
    particleFadeDirection(directions, fade.data(), currentMatrix(p));
    std::memcpy(static_cast<u8*>(mpBuffer) + mExtra48Offset + u32(p.mIndex) * mExtra48Bytes, directions,
                sizeof(directions));
}

// Width or height at birth: from the curve (clamped at 0, a rate drawn
// when the curve is evaluated once) or the start range and a rate.
void polygonInitExtent(cParticleGenerator& g, cPolygonRecord& p, u32 curveAt, u32 rangeAt, u32 rateAt,
                       u32 curveFlag, u32 rateFlag, f32 (&slots)[2], f32& rate) {
    const cEffectBlock& k = g.mDrawParam;
    u32& counter = g.mRandomCounter2;
    const f32 r = effectRandomFloat(counter);
    const cEffectCurve* curve = k.curve32(curveAt, cEffectCurve::FLOAT_KEY);
    f32 value;
    if (curve != nullptr) {
        value = std::max(particleEvalCurve(curve, g.curveTime(curve, p.mAge), r), 0.0f);
        if (!curve->isEvaluatedOnce()) {
            p.mMode |= curveFlag;
            slots[0] = slots[1] = value;
            rate = r;
            return;
        }
    } else {
        value = r * k.f32At(rangeAt + 4) + k.f32At(rangeAt);
    }
    rate = effectRandomFloat(counter) * k.f32At(rateAt + 4) + k.f32At(rateAt);
    if (rate != 0.0f) p.mMode |= rateFlag;
    slots[0] = slots[1] = value;
}

// Width or height per update; false ends the particle.
bool polygonStepExtent(const cParticleGenerator& g, cPolygonRecord& p, const cEffectCurve* curve, u32 curveFlag,
                       u32 rateFlag, f32 (&slots)[2], f32 rate) {
    const u32 c = slotOf(p);
    if ((p.mMode & curveFlag) != 0) {
        if (curve != nullptr) slots[c] = std::max(particleEvalCurve(curve, g.curveTime(curve, p.mAge), rate), 0.0f);
        p.mFlags |= kPolygonChanged;
    } else if ((p.mMode & rateFlag) != 0) {
        const f32 v = slots[previousOf(p)] + rate;
        if (!(v > 0.0f)) return false;
        slots[c] = v;
        p.mFlags |= kPolygonChanged;
    }
    return true;
}

KxVector3 polygonVelocityDirection(const cParticleGenerator& g, const cParticleNodeBase& n) {
    return polygonUnitOrAsIs(g.getMotionRecord(n.mIndex)->mDirection);
}

bool cParticleGeneratorPolygon::initPolygon(cPolygonRecord& p, cParticleSpawnInfo* spawn, bool lite) {
    if (!cParticleGenerator::initParticle(&p, spawn)) return false;
    const cEffectBlock& k = mDrawParam;
    cParticlePatternRequest pattern;
    initParticlePattern(&p, pattern);
    const bool noPattern = particleStorePolygonPattern(p, polygonPatternImage(*this), pattern);
    const u32 scrollAt = k.u32At(POLYGON_KIND_UV_SCROLL);
    if (!lite && noPattern && scrollAt != 0 && mNodeStride >= sizeof(cPolygonRecord) + cPolygonRecord::SCROLL_BYTES) {
        const u32 area = mNodeStride - cPolygonRecord::SCROLL_BYTES;
        initParticleUvScroll(&p, scrollAt, area);
        p.mUvScrollOffset = u16(area);
    }
    billboardDrawFlags(p) = billboardDrawFlags(k.u8At(kPolygonKindDrawByte), pattern.mFlags);
    billboardGeneratorFlags(p) = mFrameFlags;
    initParticleFactor(&p);
    if (lite) {
        pickColor1(p.mBaseColor);
    } else {
        p.mBaseColor = billboardInitColor(*this, &p, p.mColorBlend, kPolygonKindColorCurve, POLYGON_MODE_COLOR_CURVE,
                                          false);
    }
    p.mColor[0] = p.mColor[1] = billboardEmitFade(*this, p.mBaseColor, spawn->mFadeValue);
    initParticleGrowth(&p, 0.0f);
    const cKindRanges rotation(k, POLYGON_KIND_ROTATION), speed(k, POLYGON_KIND_ROTATION_SPEED);
    initParticleRotation(&p, rotation.v, speed.v, k.u32At(POLYGON_KIND_ROTATION_CURVE));
    if (lite) {
        p.mWidth[0] = p.mWidth[1] =
            effectRandomFloat(mRandomCounter2) * k.f32At(POLYGON_KIND_WIDTH + 4) + k.f32At(POLYGON_KIND_WIDTH);
        p.mHeight[0] = p.mHeight[1] =
            effectRandomFloat(mRandomCounter2) * k.f32At(POLYGON_KIND_HEIGHT + 4) + k.f32At(POLYGON_KIND_HEIGHT);
        p.mWidthRate = p.mHeightRate = 0.0f;
    } else {
        polygonInitExtent(*this, p, POLYGON_KIND_WIDTH_CURVE, POLYGON_KIND_WIDTH, POLYGON_KIND_WIDTH_RATE,
                          POLYGON_MODE_WIDTH_CURVE, POLYGON_MODE_WIDTH_RATE, p.mWidth, p.mWidthRate);
        polygonInitExtent(*this, p, POLYGON_KIND_HEIGHT_CURVE, POLYGON_KIND_HEIGHT, POLYGON_KIND_HEIGHT_RATE,
                          POLYGON_MODE_HEIGHT_CURVE, POLYGON_MODE_HEIGHT_RATE, p.mHeight, p.mHeightRate);
    }
    const KxVector3 direction = polygonVelocityDirection(*this, p);
    p.setDirection(0, direction);
    p.setDirection(1, direction);
    if (!lite) storeFadeDirection(p);
    billboardAdjustOwnerColor(*this, p);
    pickTexturePattern(&p);
    return (p.mFlags & cParticleNodeBase::FLAG_IN_USE) != 0;
}

bool cParticleGeneratorPolygon::initParticle(cParticleNodeBase* node, cParticleSpawnInfo* spawn) {
    return initPolygon(*static_cast<cPolygonRecord*>(node), spawn, false);
}

bool cParticleGeneratorPolygon::stepPolygon(cPolygonRecord& p, bool lite) {
    const u32 c = slotOf(p);
    // A scroll state exists only without a pattern image.
    if (!lite && p.mUvScrollOffset != 0) {
        updateParticleUvScroll(&p, mDrawParam.u32At(POLYGON_KIND_UV_SCROLL), p.mUvScrollOffset);
    } else {
        if (!updateParticlePattern(&p, p.mPattern, p.mPatternRandom)) return false;
        p.mPatternFrame[c] = p.mPattern.mFrame;
    }
    updateParticleFactor(&p);
    if (!lite && (p.mMode & POLYGON_MODE_COLOR_CURVE) != 0) {
        if (const cEffectCurve* curve = mDrawParam.curve(kPolygonKindColorCurve, cEffectCurve::COLOR_KEY)) {
            p.mBaseColor = billboardCurveColor(curve, curveTime(curve, p.mAge), p.mColorBlend);
        }
    }
    p.mColor[c] = (p.mFlags & kPolygonFadeOn) != 0 ? billboardFadedColor(*this, &p, p.mBaseColor) : p.mBaseColor;
    if ((p.mMode & (NODE_GROWTH_RATE | NODE_GROWTH_CURVE)) != 0) {
        if (!updateParticleGrowth(&p, 0.0f)) return false;
        p.mFlags |= kPolygonChanged;
    }
    if ((p.mMode & (NODE_SPIN | NODE_ROTATION_CURVE)) != 0) {
        updateParticleRotation(&p, mDrawParam.u32At(POLYGON_KIND_ROTATION_CURVE),
                               mDrawParam.f32At(POLYGON_KIND_DAMPING));
        p.mFlags |= kPolygonChanged;
    }
    if (!lite) {
        const cEffectBlock& k = mDrawParam;
        if (!polygonStepExtent(*this, p, k.curve32(POLYGON_KIND_WIDTH_CURVE, cEffectCurve::FLOAT_KEY),
                               POLYGON_MODE_WIDTH_CURVE, POLYGON_MODE_WIDTH_RATE, p.mWidth, p.mWidthRate) ||
            !polygonStepExtent(*this, p, k.curve32(POLYGON_KIND_HEIGHT_CURVE, cEffectCurve::FLOAT_KEY),
                               POLYGON_MODE_HEIGHT_CURVE, POLYGON_MODE_HEIGHT_RATE, p.mHeight, p.mHeightRate)) {
            return false;
        }
    }
    p.setDirection(c, polygonVelocityDirection(*this, p));
    if (isFollowing()) {
        p.setDirection(previousOf(p), p.direction(c));
        p.mFlags |= kPolygonChanged;
    }
    return true;
}

void cParticleGeneratorPolygon::updateFadeDirections() {
    for (cParticleNodeBase* node = mpLiveHead; node != nullptr; node = node->mpNext) {
        const auto& p = *static_cast<const cPolygonRecord*>(node);
        const KxMatrix44 m = currentMatrix(p);
        auto* block = reinterpret_cast<cParticleFadeDirection*>(static_cast<u8*>(mpBuffer) + mExtra48Offset +
                                                                u32(p.mIndex) * mExtra48Bytes);
        const KxVector4 l = block->mLocal;
        KxVector4& world = block->mWorld[slotOf(p)];
        for (u32 i = 0; i < 3; ++i) (&world.x)[i] = l.x * m.m[0][i] + l.y * m.m[1][i] + l.z * m.m[2][i];
        world.w = 0.0f;
    }
}

bool cParticleGeneratorPolygon::updateParticles() {
    if (!billboardUpdateWith(*this, true, [this](cParticleNodeBase* n) {
            auto& p = *static_cast<cPolygonRecord*>(n);
            if (!stepPolygon(p, false)) return false;
            billboardAdjustOwnerColor(*this, p);
            return true;
        })) {
        return false;
    }
    if (mExtra48Bytes != 0 && mpBuffer != nullptr && mpLiveHead != nullptr) updateFadeDirections();
    return true;
}

void cParticleGeneratorPolygon::refreshParticles() { refreshDirections(); }

void cParticleGeneratorPolygon::calcEdgeFrame(KxMatrix44& out, const KxMatrix44& frame, f32 w, f32 d) const {
    const auto row = [&](u32 r, f32 s) {
        return KxVector3{frame.m[r][0] * s, frame.m[r][1] * s, frame.m[r][2] * s, 0.0f};
    };
    KxVector3 start{}, end{}, axis{};
    switch (planeAxis()) {
        case 0: start = row(1, -w), end = row(1, w), axis = row(0, 1.0f); break;
        case 1: start = row(1, w), end = row(1, -w), axis = row(0, -1.0f); break;
        case 2: start = row(0, w), end = row(0, -w), axis = row(1, 1.0f); break;
        case 3: start = row(0, -w), end = row(0, w), axis = row(1, -1.0f); break;
        case 4:
        case 6: start = row(0, -w), end = row(0, w), axis = row(2, 1.0f); break;
        case 5: start = row(0, w), end = row(0, -w), axis = row(2, -1.0f); break;
        default: break;
    }
    const KxVector3 rows[4] = {start, end, axis, axis * d};
    for (u32 r = 0; r < 4; ++r) {
        out.m[r][0] = rows[r].x, out.m[r][1] = rows[r].y, out.m[r][2] = rows[r].z, out.m[r][3] = 0.0f;
    }
}

cParticleQuadParams cParticleGeneratorPolygon::quadParams() const {
    const cEffectBlock& k = mDrawParam;
    cParticleQuadParams params{};
    for (u32 i = 0; i < 4; ++i) params.mCornerScale[i] = k.f32At(POLYGON_KIND_CORNER_SCALE + 4 * i);
    params.mPivotOffset[0] = k.s32At(96);
    params.mPivotOffset[1] = k.s32At(100);
    params.mMode = particleQuadMode(k.u32At(POLYGON_KIND_MODE));
    params.mSubdivDistance = k.u32At(POLYGON_KIND_SUBDIV_DISTANCE);
    return params;
}

void cParticleGeneratorPolygon::initAdhesionState(cPolygonRecord& p) const {
    constexpr u32 kAdhesionFlagsAt = 753;
    constexpr u8 kProjectNext = 1, kProjectNextFlagged = 17, kProjectEveryStep = 1u << 4;
    p.mAdhesionCount = 0;
    p.mAdhesionState = (mDrawParam.u8At(kAdhesionFlagsAt) & 1u) != 0 ? kProjectNextFlagged : kProjectNext;
    const bool turning = p.mAngularSpeed[0] != 0.0f || p.mAngularSpeed[1] != 0.0f || p.mAngularSpeed[2] != 0.0f;
    if ((p.mMode & NODE_SPIN) != 0 && turning) p.mAdhesionState |= kProjectEveryStep;
}

// ---- LitePolygon ----

bool cParticleGeneratorLitePolygon::bindListEntry(uEffect* owner, u32 index, u16 generatorNo) {
    return bindPolygon(owner, index, generatorNo, sizeof(cPolygonRecord), false);
}

void cParticleGeneratorLitePolygon::start() {
    cParticleGenerator::start();
    startPolygon();
    mDrawType = POLYGON_DRAW_QUADS;
    mFlags4 |= kPolygonNoCurveMode;
}

bool cParticleGeneratorLitePolygon::initParticle(cParticleNodeBase* node, cParticleSpawnInfo* spawn) {
    return initPolygon(*static_cast<cPolygonRecord*>(node), spawn, true);
}

bool cParticleGeneratorLitePolygon::updateParticles() {
    return billboardUpdateWith(*this, true, [this](cParticleNodeBase* n) {
        auto& p = *static_cast<cPolygonRecord*>(n);
        if (!stepPolygon(p, true)) return false;
        billboardAdjustOwnerColor(*this, p);
        return true;
    });
}

// ---- AxisPolygon ----

bool cParticleGeneratorAxisPolygon::bindListEntry(uEffect* owner, u32 index, u16 generatorNo) {
    return bindPolygon(owner, index, generatorNo, sizeof(cAxisPolygonRecord), true);
}

void cParticleGeneratorAxisPolygon::start() {
    cParticleGenerator::start();
    startPolygon();
    mDrawType = u8(polygonFadeOn(*this) ? POLYGON_DRAW_AXIS_QUADS_FADED : POLYGON_DRAW_AXIS_QUADS);
    polygonStartOwnerLight(*this);
}

bool cParticleGeneratorAxisPolygon::initParticle(cParticleNodeBase* node, cParticleSpawnInfo* spawn) {
    auto& p = *static_cast<cAxisPolygonRecord*>(node);
    if (!initPolygon(p, spawn, false)) return false;
    const cKindRanges axis(mDrawParam, POLYGON_KIND_AXIS), speed(mDrawParam, POLYGON_KIND_AXIS_SPEED);
    const u32 curveAt = mDrawParam.u32At(POLYGON_KIND_AXIS_CURVE);
    KxVector3 a{}, v{};
    // Sets the axis curve's motion flag (23) when the curve runs over the life.
    initVectorPair(&p, a, v, axis.v, speed.v, curveAt);
    a.w = v.w = 0.0f;
    if ((p.mMode & NODE_MIRRORED) != 0) {
        a.x = -a.x;
        if ((p.mMode & POLYGON_MODE_AXIS_CURVE) == 0) v.x = -v.x;
    }
    p.mAxis[0] = p.mAxis[1] = a;
    p.mAxisSpeed = v;
    return (p.mFlags & cParticleNodeBase::FLAG_IN_USE) != 0;
}

bool cParticleGeneratorAxisPolygon::updateParticles() {
    const cEffectCurve* curve = mDrawParam.curveAt(mDrawParam.u32At(POLYGON_KIND_AXIS_CURVE), cEffectCurve::VECTOR_KEY);
    if (!billboardUpdateWith(*this, true, [this, curve](cParticleNodeBase* n) {
            auto& p = *static_cast<cAxisPolygonRecord*>(n);
            if (!stepPolygon(p, false)) return false;
            const u32 c = slotOf(p);
            if ((p.mMode & POLYGON_MODE_AXIS_CURVE) != 0 && curve != nullptr) {
                KxVector4 v{};
                particleEvalVectorCurve(&v, curve, curveTime(curve, p.mAge), &p.mAxisSpeed.x);
                p.mAxis[c] = {v.x, v.y, v.z, 0.0f};
            } else if ((p.mMode & POLYGON_MODE_AXIS_CURVE) == 0) {
                p.mAxis[c] = p.mAxis[previousOf(p)] + p.mAxisSpeed;
                p.mAxis[c].w = 0.0f;
            }
            billboardAdjustOwnerColor(*this, p);
            return true;
        })) {
        return false;
    }
    if (mExtra48Bytes != 0 && mpBuffer != nullptr && mpLiveHead != nullptr) updateFadeDirections();
    return true;
}
