#include "fx/particle/generators/cParticleGeneratorPrimModel.h"

#include <cstring>

#include "core/object/KxDefineClass.h"
#include "fx/effect/rEffectAnim.h"
#include "fx/effect/rEffectList.h"
#include "fx/effect/uEffect.h"
#include "fx/particle/EffectCurveEval.h"
#include "fx/particle/ParticleKindRoutines.h"
#include "fx/particle/effectRandomTables.h"
#include "fx/particle/generators/BillboardRecords.h"
#include "fx/particle/generators/cParticleGeneratorBillboard.h"

KX_DEFINE_CLASS(cParticleGeneratorPrimModel, cParticleGenerator, 0);

namespace {

constexpr u32 kPrimDrawByte = 3;
constexpr u32 kPrimFadeFlagsAt = 2;
constexpr u32 kPrimColorMode = 64;
constexpr u32 kPrimColorCurveA = 66;
constexpr u32 kPrimColorPairA = 72;
constexpr u32 kPrimFadeBlock = 62;
constexpr u32 kPrimFadeOn = 1u << 6;
constexpr u32 kPrimViewFadeBits = 0xF0000000u;
// Where the four shape values start and change: {base, range} pairs.
constexpr u32 kPrimShapeStart[4] = {752, 760, 784, 792};
constexpr u32 kPrimShapeSpeed[4] = {768, 776, 800, 808};

const cParticlePatternFields kPrimPatternFields = [] {
    cParticlePatternFields f = billboardPatternFields(
        &cPrimModelRecord::mPattern, [](const cPrimModelRecord& r) { return &r.mPatternFrame[0]; },
        [](const cPrimModelRecord& r) { return &r.mPatternFrame[1]; }, &cPrimModelRecord::mPatternRandom);
    f.mAbsent = cParticlePatternFields::ABSENT_CLEAR;
    return f;
}();


const cEffectCurve* shapeCurve(const cEffectBlock& k, u32 n) {
    return k.curve(PRIM_KIND_SHAPE_CURVES + 2 * n, cEffectCurve::FLOAT_KEY);
}

KxVector3 motionDirection(const cParticleGenerator& g, const cParticleNodeBase& n) {
    return polygonUnitOrAsIs(g.getMotionRecord(n.mIndex)->mDirection);
}

void adjustOwnerColors(cParticleGenerator& g, cPrimModelRecord& p) {
    u32* const slots[2] = {p.mColors[0], p.mColors[1]};
    billboardAdjustOwnerColors(g, p, slots, 2);
}

}  // namespace

KxVector3 cPrimModelRecord::direction(u32 slot) const {
    KxVector3 d;
    std::memcpy(&d, reinterpret_cast<const u8*>(mKind4) + 16 * (slot & 1u), sizeof(d));
    return d;
}

void cPrimModelRecord::setDirection(u32 slot, const KxVector3& d) {
    std::memcpy(reinterpret_cast<u8*>(mKind4) + 16 * (slot & 1u), &d, sizeof(d));
}

bool cParticleGeneratorPrimModel::bindListEntry(uEffect* owner, u32 index, u16 generatorNo) {
    if (!cParticleGenerator::bindListEntry(owner, index, generatorNo)) return false;
    static constexpr u32 kCurves16[] = {kPrimColorCurveA, 0};
    static constexpr u32 kNone[] = {0};
    const cEffectBlock& k = mDrawParam;
    // Every curve and sub-block the block names must lie inside the list.
    if (!billboardKindBlockSound(k, kCurves16, kNone, 0)) return false;
    if (!kindCurveSound(k, k.u32At(PRIM_KIND_COLOR_CURVE_B), cEffectCurve::COLOR_KEY) ||
        !kindCurveSound(k, k.u32At(PRIM_KIND_ROTATION_CURVE), cEffectCurve::VECTOR_KEY) ||
        !kindCurveSound(k, k.u32At(PRIM_KIND_SCALE_CURVE), cEffectCurve::VECTOR_KEY)) {
        return false;
    }
    for (u32 n = 0; n < 4; ++n) {
        if (!kindCurveSound(k, k.u16At(PRIM_KIND_SHAPE_CURVES + 2 * n), cEffectCurve::FLOAT_KEY)) return false;
    }
    const u32 scrollAt = k.u32At(PRIM_KIND_UV_SCROLL);
    if (scrollAt != 0 && !k.holds(scrollAt, 64)) return false;
    return computeBufferLayout(sizeof(cPrimModelRecord), scrollAt != 0 ? cPrimModelRecord::SCROLL_BYTES : 0,
                               NODE_FORM_ROTATION);
}

void cParticleGeneratorPrimModel::start() {
    cParticleGenerator::start();
    const cEffectBlock& k = mDrawParam;
    const u32 flags = k.u32At(PRIM_KIND_FLAGS);
    // Rotation order and direction axis type; the plane axis stays.
    applyAxisWord((mFlags2 >> 20 & 0xFu) | (flags >> 8 & 0xFu) << 4 | (flags >> 12 & 0xFu) << 8);
    mDrawType = u8((k.u8At(kPrimFadeFlagsAt) & 1u) != 0 ? PRIM_DRAW_FADED : PRIM_DRAW_UNFADED);
    mStretchRate = k.f32At(PRIM_KIND_STRETCH);
    mPrimitiveKindNo = u8(flags & 0xFu);
    mProjectionFlag = k.u8At(PRIM_KIND_PROJECTION);
    mFlags4 = (mFlags4 & ~0xFFu) | k.u8At(kPrimColorMode);
    mColorA1 = k.u32At(kPrimColorPairA);
    mColorB1 = k.u32At(kPrimColorPairA + 4);
    mpColorKeys1 = k.holds(kPrimColorPairA, 8) ? k.data() + kPrimColorPairA : nullptr;
    if ((flags >> 16 & 0xFu) != 0) {
        mColorA2 = k.u32At(PRIM_KIND_COLOR_PAIR_B);
        mColorB2 = k.u32At(PRIM_KIND_COLOR_PAIR_B + 4);
        mpColorKeys2 = k.holds(PRIM_KIND_COLOR_PAIR_B, 8) ? k.data() + PRIM_KIND_COLOR_PAIR_B : nullptr;
    }
}

u32 cParticleGeneratorPrimModel::scratchBytes() const {
    const cEffectBlock& k = mDrawParam;
    const s32 c = s32(k.u16At(PRIM_KIND_LAST_SEGMENT)) - s32(k.u16At(PRIM_KIND_FIRST_SEGMENT));
    // A range that draws nothing needs nothing.
    if (c < 0) return 0;
    const u32 flags = k.u32At(PRIM_KIND_FLAGS);
    u32 size = u32(c + 2) * 32;
    if ((flags & 0xFu) == PRIM_TEXTURED_SPHERE && mProjectionFlag != 0) size += (u32(c) * 16 + 47) & ~15u;
    if ((flags & kPrimViewFadeBits) != 0) size += (u32(c) * 8 + 31) & ~15u;
    return size;
}

bool cParticleGeneratorPrimModel::setupKindData() {
    if (mpEffect != nullptr && !mpEffect->requireTempBuffer(scratchBytes())) return false;
    return prepareKindData(0);
}

void cParticleGeneratorPrimModel::storeFadeDirection(const cPrimModelRecord& p) {
    const cEffectBlock fade = mDrawParam.sub(kPrimFadeBlock);
    if (mExtra48Bytes == 0 || mpBuffer == nullptr) return;
    const u32 c = billboardCurrentSlot(p);
    KxMatrix44 m;
    buildParticleMatrix(m, p.mFlags & 0xFFFFu, p.mRotation[c], p.direction(c), p.mGrowth[c]);
    KxVector4 directions[3];
    const u8 none[sizeof(cParticleFadeParams)] = {};
    particleFadeDirection(directions, fade.holds(0, sizeof(none)) ? fade.data() : none, m);
    std::memcpy(static_cast<u8*>(mpBuffer) + mExtra48Offset + u32(p.mIndex) * mExtra48Bytes, directions,
                sizeof(directions));
}

void cParticleGeneratorPrimModel::initShapeValues(cPrimModelRecord& p) {
    const cEffectBlock& k = mDrawParam;
    u32& counter = mRandomCounter2;
    for (u32 n = 0; n < 4; ++n) {
        const f32 base = k.f32At(kPrimShapeStart[n]), range = k.f32At(kPrimShapeStart[n] + 4);
        const f32 speedBase = k.f32At(kPrimShapeSpeed[n]), speedRange = k.f32At(kPrimShapeSpeed[n] + 4);
        f32 value;
        if (const cEffectCurve* curve = shapeCurve(k, n)) {
            const f32 r = effectRandomFloat(counter);
            value = particleEvalCurve(curve, curveTime(curve, p.mAge), r);
            if (!curve->isEvaluatedOnce()) {
                p.mMode |= PRIM_MODE_SHAPE_CURVE << n;
                p.mShapeSpeed[n] = r;
            } else {
                p.mShapeSpeed[n] = effectRandomFloat(counter) * speedRange + speedBase;
            }
        } else {
            value = effectRandomFloat(counter) * range + base;
            p.mShapeSpeed[n] = effectRandomFloat(counter) * speedRange + speedBase;
        }
        p.mShape[0][n] = p.mShape[1][n] = value;
    }
}

bool cParticleGeneratorPrimModel::initParticle(cParticleNodeBase* node, cParticleSpawnInfo* spawn) {
    auto& p = *static_cast<cPrimModelRecord*>(node);
    if (!cParticleGenerator::initParticle(&p, spawn)) return false;
    const cEffectBlock& k = mDrawParam;
    p.mGradientBand = k.u16At(PRIM_KIND_ORIENT);
    p.mGradientMode = k.u16At(PRIM_KIND_GRADIENT_MODE) & 0xFu;
    cParticlePatternRequest pattern;
    initParticlePattern(&p, pattern);
    const auto* anim = static_cast<const rEffectAnim*>(particleEntryResource(mpEntry, rEffectList::SLOT_ANIMATION));
    p.mUvScrollOffset = 0;
    const bool noPattern = particleStorePattern(&p, anim, pattern, kPrimPatternFields);
    const u32 scrollAt = k.u32At(PRIM_KIND_UV_SCROLL);
    if (noPattern && scrollAt != 0 && mNodeStride >= sizeof(cPrimModelRecord) + cPrimModelRecord::SCROLL_BYTES) {
        const u32 area = mNodeStride - cPrimModelRecord::SCROLL_BYTES;
        initParticleUvScroll(&p, scrollAt, area);
        p.mUvScrollOffset = u16(area);
    }
    billboardDrawFlags(p) = billboardDrawFlags(k.u8At(kPrimDrawByte), pattern.mFlags);
    billboardGeneratorFlags(p) = mFrameFlags;
    initParticleFactor(&p);
    const f32 fade = spawn->mFadeValue;
    p.mBaseColor[0] = billboardInitColor(*this, &p, p.mColorBlend[0], kPrimColorCurveA, PRIM_MODE_COLOR_CURVE_A, false);
    const u32 a = billboardEmitFade(*this, p.mBaseColor[0], fade);
    u32 b = a;
    p.mColorBlend[1] = 0;
    if (p.mGradientMode != 0) {
        if (const cEffectCurve* curve = k.curve32(PRIM_KIND_COLOR_CURVE_B, cEffectCurve::COLOR_KEY)) {
            p.mColorBlend[1] = billboardCurveBlend(effectRandomInteger(mRandomCounter2));
            p.mBaseColor[1] = billboardCurveColor(curve, curveTime(curve, p.mAge), p.mColorBlend[1]);
            if (!curve->isEvaluatedOnce()) p.mMode |= PRIM_MODE_COLOR_CURVE_B;
        } else {
            pickColor2(p.mBaseColor[1]);
        }
        b = billboardEmitFade(*this, p.mBaseColor[1], fade);
    } else {
        p.mBaseColor[1] = p.mBaseColor[0];
    }
    for (u32 s = 0; s < 2; ++s) p.mColors[s][0] = a, p.mColors[s][1] = b;
    initParticleGrowth(&p, 0.0f);
    const cKindRanges scale(k, PRIM_KIND_SCALE), scaleSpeed(k, PRIM_KIND_SCALE_SPEED);
    KxVector3 value{}, speed{};
    // Sets the vector curve's mode bit (23) when the curve runs over the life.
    initVectorPair(&p, value, speed, scale.v, scaleSpeed.v, k.u32At(PRIM_KIND_SCALE_CURVE));
    value.w = speed.w = 0.0f;
    if ((p.mMode & NODE_MIRRORED) != 0) {
        value.x = -value.x;
        if ((p.mMode & NODE_VECTOR_CURVE) == 0) speed.x = -speed.x;
    }
    p.mScale[0] = p.mScale[1] = value;
    p.mScaleSpeed = speed;
    const cKindRanges rotation(k, PRIM_KIND_ROTATION), rotationSpeed(k, PRIM_KIND_ROTATION_SPEED);
    initParticleRotation(&p, rotation.v, rotationSpeed.v, k.u32At(PRIM_KIND_ROTATION_CURVE));
    initShapeValues(p);
    const KxVector3 direction = motionDirection(*this, p);
    p.setDirection(0, direction);
    p.setDirection(1, direction);
    storeFadeDirection(p);
    adjustOwnerColors(*this, p);
    pickTexturePattern(&p);
    return (p.mFlags & cParticleNodeBase::FLAG_IN_USE) != 0;
}

bool cParticleGeneratorPrimModel::moveParticle(cPrimModelRecord& p) {
    const cEffectBlock& k = mDrawParam;
    const u32 c = billboardCurrentSlot(p), q = billboardPreviousSlot(p);
    const u32 entryFlags = p.mFlags;
    if ((p.mFlags & cParticleNodeBase::FLAG_EMITTED) != 0) {
        // The pattern animation runs (state bit 27).
        if (!updateParticlePattern(&p, p.mPattern, p.mPatternRandom)) return false;
        p.mPatternFrame[c] = p.mPattern.mFrame;
    } else if (p.mUvScrollOffset != 0) {
        updateParticleUvScroll(&p, k.u32At(PRIM_KIND_UV_SCROLL), p.mUvScrollOffset);
    }
    updateParticleFactor(&p);
    if ((p.mMode & PRIM_MODE_COLOR_CURVE_A) != 0) {
        if (const cEffectCurve* curve = k.curve(kPrimColorCurveA, cEffectCurve::COLOR_KEY)) {
            p.mBaseColor[0] = billboardCurveColor(curve, curveTime(curve, p.mAge), p.mColorBlend[0]);
        }
    }
    if ((p.mMode & PRIM_MODE_COLOR_CURVE_B) != 0) {
        if (const cEffectCurve* curve = k.curve32(PRIM_KIND_COLOR_CURVE_B, cEffectCurve::COLOR_KEY)) {
            p.mBaseColor[1] = billboardCurveColor(curve, curveTime(curve, p.mAge), p.mColorBlend[1]);
        }
    }
    if ((entryFlags & kPrimFadeOn) != 0) {
        const u32 a = billboardFadedColor(*this, &p, p.mBaseColor[0]);
        p.mColors[c][0] = a;
        p.mColors[c][1] = p.mGradientMode != 0 ? billboardFadedColor(*this, &p, p.mBaseColor[1]) : a;
    } else {
        p.mColors[c][0] = p.mBaseColor[0];
        p.mColors[c][1] = p.mBaseColor[1];
    }
    if ((p.mMode & (NODE_GROWTH_RATE | NODE_GROWTH_CURVE)) != 0 && !updateParticleGrowth(&p, 0.0f)) return false;
    if ((p.mMode & NODE_VECTOR_CURVE) != 0) {
        if (const cEffectCurve* curve = k.curve32(PRIM_KIND_SCALE_CURVE, cEffectCurve::VECTOR_KEY)) {
            KxVector4 v{};
            particleEvalVectorCurve(&v, curve, curveTime(curve, p.mAge), &p.mScaleSpeed.x);
            p.mScale[c] = {v.x, v.y, v.z, 0.0f};
        }
    } else {
        p.mScale[c] = p.mScale[q] + p.mScaleSpeed;
        p.mScale[c].w = 0.0f;
    }
    if ((p.mMode & (NODE_SPIN | NODE_ROTATION_CURVE)) != 0) {
        updateParticleRotation(&p, k.u32At(PRIM_KIND_ROTATION_CURVE), k.f32At(PRIM_KIND_DAMPING));
    }
    for (u32 n = 0; n < 4; ++n) {
        if ((p.mMode & PRIM_MODE_SHAPE_CURVE << n) != 0) {
            if (const cEffectCurve* curve = shapeCurve(k, n)) {
                p.mShape[c][n] = particleEvalCurve(curve, curveTime(curve, p.mAge), p.mShapeSpeed[n]);
            }
        } else {
            p.mShape[c][n] = p.mShape[q][n] + p.mShapeSpeed[n];
        }
    }
    p.setDirection(c, motionDirection(*this, p));
    if (isFollowing()) p.setDirection(q, p.direction(c));
    return true;
}

void cParticleGeneratorPrimModel::updateFadeDirections() {
    for (cParticleNodeBase* node = mpLiveHead; node != nullptr; node = node->mpNext) {
        const auto& p = *static_cast<const cPrimModelRecord*>(node);
        const u32 c = billboardCurrentSlot(p);
        KxMatrix44 m;
        buildParticleMatrixScaled(m, p.mFlags & 0xFFFFu, p.mRotation[c], p.direction(c), p.mScale[c] * p.mGrowth[c]);
        auto* block = reinterpret_cast<cParticleFadeDirection*>(static_cast<u8*>(mpBuffer) + mExtra48Offset +
                                                                u32(p.mIndex) * mExtra48Bytes);
        const KxVector4 l = block->mLocal;
        KxVector4& world = block->mWorld[c];
        for (u32 i = 0; i < 3; ++i) (&world.x)[i] = l.x * m.m[0][i] + l.y * m.m[1][i] + l.z * m.m[2][i];
        world.w = 0.0f;
    }
}

bool cParticleGeneratorPrimModel::updateParticles() {
    if (!billboardUpdateWith(*this, true, [this](cParticleNodeBase* n) {
            auto& p = *static_cast<cPrimModelRecord*>(n);
            if (!moveParticle(p)) return false;
            adjustOwnerColors(*this, p);
            return true;
        })) {
        return false;
    }
    if (mExtra48Bytes != 0 && mpBuffer != nullptr && mpLiveHead != nullptr) updateFadeDirections();
    return true;
}
