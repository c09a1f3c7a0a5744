// The kind parts of a spawn: pattern, factor, colours, scale and the kind's
// own sizes (sprites) or strip word and points (strips).
#include <algorithm>
#include <cstring>

#include "fx/effect/EffectHelpers.h"
#include "fx/effect/rEffectAnim.h"
#include "fx/effect2d/Effect2DRecords.h"
#include "fx/effect2d/Effect2DRoutines.h"
#include "fx/effect2d/Effect2DSpawnWord.h"
#include "fx/effect2d/cEffect2DEmitter.h"
#include "fx/effect2d/rEffect2D.h"
#include "fx/particle/EffectCurveEval.h"
#include "fx/particle/effectRandomTables.h"

namespace {

using namespace nE2DSpawn;



// What kinds 0-2 share: pattern, factor, colour and scale, in draw order.
struct cSharedParts {
    u32 mPatternState = 0;
    u32 mFrameLast = 0;
    f32 mFrame = 0.0f, mFrameSpeed = 0.0f;
    s32 mFactor = 0;
    u32 mColor[2] = {};
    f32 mScale = 0.0f, mScaleRate = 0.0f;
    u32 mKept[2][2] = {};  // per colour: before the fade, weight
    f32 mFactorBlend = 0.0f, mScaleBlend = 0.0f;
};

}  // namespace

u32 cEffect2DEmitter::spawnColor(cEffect2DParticle& p, u32 curveAt, bool second, u32 flag, u32* kept) {
    const cEffectBlock& particle = mRecord[nE2D::WORD_PARTICLE];
    const cEffectCurve* curve =
        curveAt == nE2D::PA_COLOR_CURVE ? particle.curve(curveAt, cEffectCurve::COLOR_KEY) : particle.curve32(curveAt, cEffectCurve::COLOR_KEY);
    u32 color;
    if (curve != nullptr) {
        u32 w = drawInteger() & 0xFF;
        if (w == 0) w = 256;
        if (kept != nullptr) kept[1] = w;
        u8 bytes[4];
        particleEvalColorCurve(bytes, curve, 0, w);
        std::memcpy(&color, bytes, 4);
        if (reEvaluated(curve)) {
            p.mSpawnWord |= flag;
            p.mFlags |= second ? cEffect2DParticle::COLOR1_CURVE : cEffect2DParticle::COLOR0_CURVE;
        }
    } else {
        color = second ? pickColor1() : pickColor0();
    }
    if (kept != nullptr) kept[0] = color;
    return mFadeType >= 1 && mFadeType <= 8 ? fadeColorByType(color, p.mLifeFactor) : color;
}

namespace {

// Pattern number, frames and speed of kinds 0-2; factor, colour, scale.
void spawnShared(cEffect2DEmitter& e, cEffect2DParticle& p, cSharedParts& out, bool secondColor, u32 secondCurveAt,
                 const cEffectBlock& particle, u32& random) {
    const u32 mode = particle.u32At(nE2D::PA_MODE);
    if (e.mKind <= 2) {
        const u32 pattern = effectDrawInteger(particle.u8At(nE2D::PA_PATTERN), particle.u8At(nE2D::PA_PATTERN + 1),
                                              effectRandomInteger(random));
        const auto* anim = e.mpEntryState != nullptr ? static_cast<const rEffectAnim*>(e.mpEntryState->mpResource) : nullptr;
        // The table holds no count: its body bounds the pattern, and an
        // empty pattern counts as one frame.
        const u32 frames = std::max(1u, anim != nullptr ? anim->getFrameNum(pattern) : 1u);
        const cEffectCurve* curve = particle.curve(nE2D::PA_FRAME_CURVE, cEffectCurve::FLOAT_KEY);
        const u32 start = effectDrawInteger(particle.u8At(nE2D::PA_START_FRAME), particle.u8At(nE2D::PA_START_FRAME + 1),
                                            effectRandomInteger(random));
        out.mFrame = f32(start);
        out.mFrameSpeed = particle.f32At(nE2D::PA_FRAME_SPEED);
        if (curve != nullptr) {
            const f32 value = particleEvalCurve(curve, 0, effectRandomFloat(random));
            if ((mode & 0x10000) != 0) {
                out.mFrameSpeed = std::max(0.0f, value);
            } else {
                out.mFrame = std::clamp(value, 0.0f, std::max(0.0f, particle.f32At(nE2D::PA_FRAME_BOUND)));
            }
            if (reEvaluated(curve)) p.mSpawnWord |= SW_PATTERN_CURVE;
        }
        out.mFrameSpeed = std::fmod(out.mFrameSpeed, f32(frames));
        out.mPatternState = (effectPickAnimFlags(particle.u32At(nE2D::PA_PATTERN_FLAGS), random) & 0xFFFF) | pattern << 16;
        out.mFrameLast = frames - 1;
    }
    const cEffectCurve* factorCurve = particle.curve(nE2D::PA_FACTOR_CURVE, cEffectCurve::FLOAT_KEY);
    out.mFactorBlend = effectRandomFloat(random);
    const f32 factor = factorCurve != nullptr ? std::clamp(particleEvalCurve(factorCurve, 0, out.mFactorBlend), 0.0f, 127.0f)
                                              : particle.f32At(nE2D::PA_FACTOR) + out.mFactorBlend * particle.f32At(nE2D::PA_FACTOR + 4);
    out.mFactor = effect2DFixed8(factor);
    if (reEvaluated(factorCurve)) p.mSpawnWord |= SW_FACTOR_CURVE;
    out.mColor[0] = e.spawnColor(p, nE2D::PA_COLOR_CURVE, false, SW_COLOR0_CURVE, out.mKept[0]);
    if (secondColor) {
        out.mColor[1] = e.spawnColor(p, secondCurveAt, true, SW_COLOR1_CURVE, out.mKept[1]);
    } else {
        out.mColor[1] = out.mColor[0];
        out.mKept[1][0] = out.mKept[0][0], out.mKept[1][1] = out.mKept[0][1];
    }
    const cEffectCurve* scaleCurve = particle.curve(nE2D::PA_SCALE_CURVE, cEffectCurve::FLOAT_KEY);
    out.mScaleBlend = effectRandomFloat(random);
    out.mScale = scaleCurve != nullptr ? std::max(0.0f, particleEvalCurve(scaleCurve, 0, out.mScaleBlend))
                                       : particle.f32At(nE2D::PA_SCALE) + out.mScaleBlend * particle.f32At(nE2D::PA_SCALE + 4);
    if (reEvaluated(scaleCurve)) p.mSpawnWord |= SW_SCALE_CURVE;
    out.mScaleRate = particle.f32At(nE2D::PA_SCALE_RATE) + effectRandomFloat(random) * particle.f32At(nE2D::PA_SCALE_RATE + 4);
    if (out.mScaleRate != 0.0f) p.mSpawnWord |= SW_SCALE_RATE;
}

void keepShared(cEffect2DCurveKeep& keep, const cSharedParts& shared) {
    for (u32 c = 0; c < 2; ++c) keep.mBaseColor[c] = shared.mKept[c][0], keep.mColorWeight[c] = shared.mKept[c][1];
    keep.mFactorBlend = shared.mFactorBlend, keep.mScaleBlend = shared.mScaleBlend;
}

}  // namespace

void cEffect2DEmitter::spawnSprite(cEffect2DSprite& p) {
    const cEffectBlock& particle = mRecord[nE2D::WORD_PARTICLE];
    cSharedParts shared;
    spawnShared(*this, p, shared, false, 0, particle, mRandom);
    p.mPatternState = shared.mPatternState, p.mFrameLast = u16(shared.mFrameLast);
    p.mPatternTime[0] = p.mPatternTime[1] = shared.mFrame;
    p.mFrameSpeed = shared.mFrameSpeed;
    p.mFactor[0] = p.mFactor[1] = shared.mFactor;
    p.mColor[0] = p.mColor[1] = shared.mColor[0];
    p.mScale = shared.mScale;
    cEffect2DCurveKeep& keep = curveKeep(p);
    keepShared(keep, shared);
    keep.mScaleRate = shared.mScaleRate;
    keep.mSizeBlend[0] = keep.mSizeBlend[1] = keep.mRotationBlend = 0.0f;
    const cEffectCurve* sizeCurve = particle.curve32(nE2D::K0_SIZE_CURVE, cEffectCurve::VECTOR2_KEY);
    if (sizeCurve != nullptr) {
        keep.mSizeBlend[0] = drawFloat();
        keep.mSizeBlend[1] = drawFloat();
        f32 size[2];
        particleEvalVector2Curve(size, sizeCurve, 0, keep.mSizeBlend);
        p.mWidth = size[0], p.mHeight = size[1];
        keep.mSizeRate[0] = keep.mSizeRate[1] = 0.0f;
        if (reEvaluated(sizeCurve)) p.mSpawnWord |= SW_SIZE_CURVE;
    } else {
        p.mWidth = drawRange(particle, nE2D::K0_WIDTH);
        keep.mSizeRate[0] = drawRange(particle, nE2D::K0_WIDTH_RATE);
        p.mHeight = drawRange(particle, nE2D::K0_HEIGHT);
        keep.mSizeRate[1] = drawRange(particle, nE2D::K0_HEIGHT_RATE);
        if (keep.mSizeRate[0] != 0.0f || keep.mSizeRate[1] != 0.0f) p.mSpawnWord |= SW_SIZE_RATE;
    }
    p.mScaleX[0] = p.mScaleX[1] = p.mWidth * p.mScale;
    p.mScaleY[0] = p.mScaleY[1] = p.mHeight * p.mScale;
    const cEffectCurve* rotationCurve = particle.curve32(nE2D::K0_ROTATION_CURVE, cEffectCurve::FLOAT_KEY);
    if (rotationCurve != nullptr) keep.mRotationBlend = drawFloat();
    const f32 rotation = rotationCurve != nullptr ? particleEvalCurve(rotationCurve, 0, keep.mRotationBlend) : drawRange(particle, nE2D::K0_ROTATION);
    if (reEvaluated(rotationCurve)) p.mSpawnWord |= SW_ROTATION_CURVE;
    p.mRotation[0] = p.mRotation[1] = rotation;
    keep.mSpin = drawRange(particle, nE2D::K0_SPIN);
    if (particle.u32At(nE2D::K0_SPIN_SIGN) != 0 && (drawInteger() & 1) != 0) keep.mSpin = -keep.mSpin;
    if (keep.mSpin != 0.0f) p.mSpawnWord |= SW_SPIN;
}

void cEffect2DEmitter::spawnStrip(cEffect2DStrip& p) {
    const cEffectBlock& particle = mRecord[nE2D::WORD_PARTICLE];
    const u32 word = particle.u32At(nE2D::stripWordAt(mKind));
    p.mStripMode = u8(word & 0xF);
    p.mPointNum = u8(word >> 8);
    const bool second = mKind == 1 ? (particle.u32At(nE2D::K1_SECOND) & 0xF) != 0 : (word >> 16 & 0xF) != 0;
    const u32 secondCurve = mKind == 1 ? u32(nE2D::K1_COLOR_B_CURVE) : mKind == 2 ? u32(nE2D::K2_COLOR_B_CURVE) : u32(nE2D::K3_COLOR_B_CURVE);
    cSharedParts shared;
    spawnShared(*this, p, shared, second, secondCurve, particle, mRandom);
    p.mPatternState = shared.mPatternState, p.mFrameLast = u16(shared.mFrameLast);
    p.mPatternTime[0] = p.mPatternTime[1] = shared.mFrame;
    p.mFrameSpeed = shared.mFrameSpeed;
    p.mFactor[0] = p.mFactor[1] = shared.mFactor;
    for (u32 k = 0; k < 2; ++k) p.mColor[k][0] = shared.mColor[0], p.mColor[k][1] = shared.mColor[1];
    p.mScale = shared.mScale, p.mScaleRate = shared.mScaleRate;
    keepShared(curveKeep(p), shared);
    if (mKind == 1) {
        const f32 size = drawRange(particle, nE2D::K1_SIZE);
        p.mSizeRate = drawRange(particle, nE2D::K1_SIZE_RATE);
        p.mWidth[0] = p.mWidth[1] = size * p.mScale;
        const bool secondSize = (particle.u32At(nE2D::K1_SECOND) >> 4 & 0xF) != 0;
        const f32 size2 = secondSize ? drawRange(particle, nE2D::K1_SIZE2) : size;
        p.mSize2Rate = secondSize ? drawRange(particle, nE2D::K1_SIZE2_RATE) : p.mSizeRate;
        p.mWidth2[0] = p.mWidth2[1] = size2 * p.mScale;
        p.mSize = size, p.mSize2 = size2;
        // Size curves are read at blend 0: the record keeps no blend for them.
        if (reEvaluated(particle.curve32(nE2D::K1_SIZE_CURVE, cEffectCurve::FLOAT_KEY))) p.mSpawnWord |= SW_SIZE1_CURVE;
        if (secondSize && reEvaluated(particle.curve32(nE2D::K1_SIZE2_CURVE, cEffectCurve::FLOAT_KEY)))
            p.mSpawnWord |= SW_SIZE2_CURVE;
        if (p.mSizeRate != 0.0f) p.mSpawnWord |= SW_SIZE1_RATE;
        if (p.mSize2Rate != 0.0f) p.mSpawnWord |= SW_SIZE2_RATE;
    }
    if (mKindAt == 0 || p.mPointNum == 0) return;
    // Trails start with every point at the spawn position; placed modes
    // start from their block's values.
    KxVector2* points0 = points(p, 0);
    KxVector2* points1 = points(p, 1);
    if (p.mStripMode != 1 && p.mStripMode != 2) {
        // The trail's history (after the two key arrays) starts there too.
        KxVector2* history = points(p, 2);
        for (u32 i = 0; i < p.mPointNum; ++i) points0[i] = points1[i] = history[i] = {p.mPos[0][0], p.mPos[0][1]};
        return;
    }
    const u32 blockAt = mKind == 1 ? u32(nE2D::K1_STRIP_BLOCK) : mKind == 2 ? u32(nE2D::K2_STRIP_BLOCK) : u32(nE2D::K3_STRIP_BLOCK);
    if (p.mStripMode == 1) {
        spawnSpreadValues(p, particle, blockAt);
    } else {
        spawnLineValues(p, particle, blockAt);
    }
}

// Mode 1: v = spread x, its rate, spread y, its rate, angle, angular speed
// and the spread curve's two blends, kept for its re-evaluation. The angle
// curve has no kept blend, so it is read at blend 0 here and in the update.
void cEffect2DEmitter::spawnSpreadValues(cEffect2DStrip& p, const cEffectBlock& particle, u32 blockAt) {
    f32* v = stripValues(p);
    if (const cEffectCurve* spread = particle.curve32(blockAt + nE2D::ST_SPREAD_CURVE, cEffectCurve::VECTOR2_KEY)) {
        v[6] = drawFloat(), v[7] = drawFloat();
        f32 value[2];
        particleEvalVector2Curve(value, spread, 0, &v[6]);
        v[0] = value[0], v[2] = value[1], v[1] = v[3] = 0.0f;
        if (reEvaluated(spread)) p.mSpawnWord |= SW_SIZE_CURVE;
    } else {
        v[0] = drawRange(particle, blockAt + nE2D::ST_SPREAD_X), v[1] = drawRange(particle, blockAt + nE2D::ST_SPREAD_X_RATE);
        v[2] = drawRange(particle, blockAt + nE2D::ST_SPREAD_Y), v[3] = drawRange(particle, blockAt + nE2D::ST_SPREAD_Y_RATE);
        v[6] = v[7] = 0.0f;
        if (v[1] != 0.0f || v[3] != 0.0f) p.mSpawnWord |= SW_SIZE_RATE;
    }
    v[4] = stripAngle(p, particle, blockAt + nE2D::ST_ANGLE_CURVE, blockAt + nE2D::ST_ANGLE);
    v[5] = stripSpin(p, particle, blockAt + nE2D::ST_SPIN, blockAt + nE2D::ST_SPIN_SIGN);
    // The source is the unit line from -1 to 1 along x, evenly spaced.
    KxVector2 source[256];
    unitLine(p.mPointNum, source);
    placeSpreadPoints(p, source, true);
}

// Mode 2: v = length, its rate, angle, angular speed; both curves are read
// at blend 0 (the block keeps no blend for them).
void cEffect2DEmitter::spawnLineValues(cEffect2DStrip& p, const cEffectBlock& particle, u32 blockAt) {
    f32* v = stripValues(p);
    if (const cEffectCurve* length = particle.curve32(blockAt + nE2D::ST_LINE_LENGTH_CURVE, cEffectCurve::FLOAT_KEY)) {
        v[0] = curveValue(length, 0.0f), v[1] = 0.0f;
        if (reEvaluated(length)) p.mSpawnWord |= SW_LENGTH_CURVE;
    } else {
        v[0] = drawRange(particle, blockAt + nE2D::ST_LINE_LENGTH), v[1] = drawRange(particle, blockAt + nE2D::ST_LINE_LENGTH_RATE);
        if (v[1] != 0.0f) p.mSpawnWord |= SW_LENGTH_RATE;
    }
    v[2] = stripAngle(p, particle, blockAt + nE2D::ST_LINE_ANGLE_CURVE, blockAt + nE2D::ST_LINE_ANGLE);
    v[3] = stripSpin(p, particle, blockAt + nE2D::ST_LINE_SPIN, blockAt + nE2D::ST_LINE_SPIN_SIGN);
    placeLinePoints(p, true);
}

f32 cEffect2DEmitter::stripAngle(cEffect2DStrip& p, const cEffectBlock& particle, u32 curveAt, u32 rangeAt) {
    const cEffectCurve* curve = particle.curve32(curveAt, cEffectCurve::FLOAT_KEY);
    if (curve == nullptr) return drawRange(particle, rangeAt);
    if (reEvaluated(curve)) p.mSpawnWord |= SW_ROTATION_CURVE;
    return curveValue(curve, 0.0f);
}

f32 cEffect2DEmitter::stripSpin(cEffect2DStrip& p, const cEffectBlock& particle, u32 rangeAt, u32 signAt) {
    f32 spin = drawRange(particle, rangeAt);
    if (particle.u32At(signAt) != 0 && (drawInteger() & 1) != 0) spin = -spin;
    if (spin != 0.0f) p.mSpawnWord |= SW_SPIN;
    return spin;
}

void cEffect2DEmitter::spawnModel(cEffect2DModel& p) {
    const cEffectBlock& particle = mRecord[nE2D::WORD_PARTICLE];
    p.mFrameFlags = u16(particle.u16At(nE2D::K4_FRAME_FLAGS));
    if ((p.mFrameFlags & 0x10) != 0 && (drawInteger() & 1) != 0) p.mFrameFlags |= 0x4;  // random backwards
    p.mValue = particle.u32At(nE2D::K4_VALUE);
    p.mDrawParam = particle.s32At(nE2D::K4_DRAW_PARAM);
    p.mModelWord = particle.u16At(nE2D::K4_FLAGS);
    p.mFrame = f32(drawRange16(particle, nE2D::K4_START_FRAME));
    p.mFrameSpeed = particle.f32At(nE2D::K4_FRAME_SPEED);
    // Animating models skip the frame step of their birth step.
    if ((p.mFrameFlags & 0x1) != 0) p.mSpawnWord |= SW_MODEL_ANIMATING | SW_MODEL_FIRST_STEP;
    if (const cEffectCurve* curve = particle.curve(nE2D::PA_FRAME_CURVE, cEffectCurve::FLOAT_KEY)) {
        const f32 value = curveValue(curve, drawFloat());
        if ((particle.u32At(nE2D::PA_MODE) & 0x10000) != 0) {
            p.mFrameSpeed = std::max(0.0f, value);
        } else {
            p.mFrame = std::clamp(value, 0.0f, std::max(0.0f, particle.f32At(nE2D::K4_FRAME_BOUND)));
        }
        if (reEvaluated(curve)) p.mSpawnWord |= SW_PATTERN_CURVE;
    }
    p.mFrameIndex = effect2DModelFrameIndex(mpEntryState != nullptr ? mpEntryState->mpResource : nullptr, p.mFrame);
    const cEffectCurve* factorCurve = particle.curve(nE2D::PA_FACTOR_CURVE, cEffectCurve::FLOAT_KEY);
    cEffect2DCurveKeep& keep = curveKeep(p);
    keep.mFactorBlend = factorCurve != nullptr ? drawFloat() : 0.0f;
    p.mFactor[0] = p.mFactor[1] = effect2DFixed8(
        factorCurve != nullptr ? std::clamp(curveValue(factorCurve, keep.mFactorBlend), 0.0f, 127.0f) : drawRange(particle, nE2D::PA_FACTOR));
    if (reEvaluated(factorCurve)) p.mSpawnWord |= SW_FACTOR_CURVE;
    u32 kept[2] = {};
    p.mColor[0] = p.mColor[1] = spawnColor(p, nE2D::PA_COLOR_CURVE, false, SW_COLOR0_CURVE, kept);
    keep.mBaseColor[0] = kept[0], keep.mColorWeight[0] = kept[1];
    const f32 common = drawRange(particle, nE2D::PA_SCALE);
    if (const cEffectCurve* curve = particle.curve32(nE2D::K4_SCALE_CURVE, cEffectCurve::VECTOR_KEY)) {
        for (f32& blend : keep.mModelScaleBlend) blend = drawFloat();
        KxVector4 scale;
        particleEvalVectorCurve(&scale, curve, 0, keep.mModelScaleBlend);
        p.mScale[0][0] = scale.x, p.mScale[0][1] = scale.y, p.mScale[0][2] = scale.z;
        if (reEvaluated(curve)) p.mSpawnWord |= SW_MODEL_SCALE_CURVE;
    } else {
        for (u32 a = 0; a < 3; ++a) p.mScale[0][a] = drawRange(particle, nE2D::K4_SCALE + 8 * a);
        for (u32 a = 0; a < 3; ++a) p.mScaleRate[a] = drawRange(particle, nE2D::K4_SCALE_RATE + 8 * a);
        if (p.mScaleRate[0] != 0.0f || p.mScaleRate[1] != 0.0f || p.mScaleRate[2] != 0.0f) p.mSpawnWord |= SW_SIZE_RATE;
    }
    p.mScale[0][3] = common;
    if (const cEffectCurve* curve = particle.curve32(nE2D::K4_ROTATION_CURVE, cEffectCurve::VECTOR_KEY)) {
        for (f32& blend : keep.mModelRotationBlend) blend = drawFloat();
        KxVector4 rotation;
        particleEvalVectorCurve(&rotation, curve, 0, keep.mModelRotationBlend);
        p.mRotation[0][0] = rotation.x, p.mRotation[0][1] = rotation.y, p.mRotation[0][2] = rotation.z;
        if (reEvaluated(curve)) p.mSpawnWord |= SW_MODEL_ROTATION_CURVE;
    } else {
        for (u32 a = 0; a < 3; ++a) p.mRotation[0][a] = drawRange(particle, nE2D::K4_ROTATION + 8 * a);
        if ((p.mModelWord & 0x20) != 0) {
            for (u32 a = 0; a < 3; ++a) {
                p.mSpin[a] = drawRange(particle, nE2D::K4_SPIN + 8 * a);
                if ((p.mModelWord & 0x40) != 0 && (drawInteger() & 1) != 0) p.mSpin[a] = -p.mSpin[a];
            }
            p.mSpawnWord |= SW_MODEL_SPIN;
        }
    }
    std::memcpy(p.mScale[1], p.mScale[0], sizeof p.mScale[0]);
    std::memcpy(p.mRotation[1], p.mRotation[0], sizeof p.mRotation[0]);
    p.mScrollAt = mKindAt;
    if (mKindAt != 0) spawnScroll(p);
}

// The scroll part of the kind block: offsets u, v, speeds u, v, the decay
// and the two curve blends.
void cEffect2DEmitter::spawnScroll(cEffect2DModel& p) {
    const cEffectBlock& particle = mRecord[nE2D::WORD_PARTICLE];
    const u32 block = particle.u32At(nE2D::K4_SCROLL);
    f32* scroll = reinterpret_cast<f32*>(p.bytes() + mKindAt);
    const u32 curveAt[2] = {nE2D::SC_U_CURVE, nE2D::SC_V_CURVE};
    const u32 addAt[2] = {nE2D::SC_U_ADD, nE2D::SC_V_ADD};
    const u32 curveBits[2] = {SW_SCROLL_U_CURVE, SW_SCROLL_V_CURVE};
    const u32 speedBits[2] = {SW_SCROLL_U, SW_SCROLL_V};
    for (u32 a = 0; a < 2; ++a) {
        const cEffectCurve* curve = particle.curveAt(particle.u32At(block + curveAt[a]), cEffectCurve::FLOAT_KEY);
        const bool add = curve == nullptr || particle.u32At(block + addAt[a]) != 0;
        scroll[a] = add ? drawRange(particle, block + nE2D::SC_OFFSET_U + 8 * a) : 0.0f;
        if (curve != nullptr) {
            scroll[5 + a] = drawFloat();
            scroll[a] += curveValue(curve, scroll[5 + a]);
            if (reEvaluated(curve)) p.mSpawnWord |= curveBits[a];
        }
        scroll[2 + a] = drawRange(particle, block + nE2D::SC_SPEED_U + 8 * a);
        if (scroll[2 + a] != 0.0f) p.mSpawnWord |= speedBits[a];
    }
    scroll[4] = particle.f32At(block + nE2D::SC_DECAY);
}
