// The kind parts of a 2D particle's step: pattern, factor, colours and
// scale, then the sprite's size and rotation, the strips' sizes and points
// and the model's frame, scale, rotation and texture scroll.
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "fx/effect2d/Effect2DRecords.h"
#include "fx/effect2d/Effect2DRoutines.h"
#include "fx/effect2d/Effect2DSpawnWord.h"
#include "fx/effect2d/cEffect2DEmitter.h"
#include "fx/effect2d/rEffect2D.h"
#include "fx/effect2d/uEffect2D.h"
#include "fx/particle/EffectCurveEval.h"

namespace {

using namespace nE2DSpawn;

// Records a step's walk asks for ahead of the one it advances, as
// cEffect2DEmitter::prefetchAhead; the steady sprite walk spends few
// instructions a record and asks further ahead to cover the memory's wait.
constexpr u32 kStepAhead = 16;
constexpr u32 kSteadyAhead = 128;

// The records of the steady sprite walk: a sprite and the motion block of
// type 2 after it, without a kind or fade block.
constexpr u32 kSteadyMotionAt = sizeof(cEffect2DSprite), kSteadyRecordBytes = kSteadyMotionAt + 64;

// The record kStepAhead records on, asked for whole. Three lines without a
// test: for a shorter record they are the next records', asked for early.
// An address past the pool's end is only asked for, never read.
[[gnu::always_inline]] inline void prefetchRecordAhead(const cEffect2DParticle* p, u64 aheadBytes, u32 recordSize,
                                                       bool longRecords) {
    const u8* record = reinterpret_cast<const u8*>(reinterpret_cast<uintptr_t>(p) + aheadBytes);
    __builtin_prefetch(record), __builtin_prefetch(record + 64), __builtin_prefetch(record + 128);
    if (longRecords)
        for (u32 at = 192; at < recordSize; at += 64) __builtin_prefetch(record + at);
}

// The steady walk's prefetchRecordAhead: the header and body of the record
// kSteadyAhead records on, and its still step. A still sprite's step reads
// neither its body nor its motion block, but the draw after the step reads
// its body. Still steps lie in slot order as the records do.
[[gnu::always_inline]] inline void prefetchSteadyAhead(const cEffect2DParticle* p,
                                                       const cEffect2DEmitter::StillStep* stillSteps) {
    const u8* record = reinterpret_cast<const u8*>(reinterpret_cast<uintptr_t>(p) + u64(kSteadyAhead) * kSteadyRecordBytes);
    __builtin_prefetch(record), __builtin_prefetch(record + 64);
    const uintptr_t step = reinterpret_cast<uintptr_t>(stillSteps) + (u64(p->mSlot) + kSteadyAhead) * sizeof *stillSteps;
    __builtin_prefetch(reinterpret_cast<const void*>(step));
}

}  // namespace

// A walk's next particle: past a live one, counted, or the one after a
// freed one.
[[gnu::always_inline]] inline cEffect2DParticle* cEffect2DEmitter::keepOrFree(cEffect2DParticle* p, bool alive,
                                                                           u16& live, u32 recordSize) {
    if (__builtin_expect(!alive, 0)) return freeParticle(p);
    ++live;
    return effect2DFollowLink(p, recordSize);
}

namespace {

// Stores a key only when its bits change. Most steps copy a key onto the
// equal one in the other slot, and storing it anyway would dirty the
// record's line, to be written back on every step for nothing.
template <class T>
[[gnu::always_inline]] inline void storeKey(T& key, T value) {
    static_assert(sizeof(T) == sizeof(u32));
    if (std::bit_cast<u32>(key) != std::bit_cast<u32>(value)) key = value;
}

// Both slots of each of the sprite's keys but its position hold the same
// bits.
bool bodyKeysEqual(const cEffect2DSprite& p) {
    const auto same = [](const auto& keys) { return std::bit_cast<u32>(keys[0]) == std::bit_cast<u32>(keys[1]); };
    return same(p.mFactor) && same(p.mPatternTime) && same(p.mColor) && same(p.mScaleX) && same(p.mScaleY) &&
           same(p.mRotation);
}


// Model frame flags.
constexpr u16 FRAME_LOOP = 0x2, FRAME_BACKWARDS = 0x4, FRAME_DIE = 0x8;

u32 secondColorCurveAt(u32 kind) {
    return kind == 1 ? u32(nE2D::K1_COLOR_B_CURVE) : kind == 2 ? u32(nE2D::K2_COLOR_B_CURVE) : u32(nE2D::K3_COLOR_B_CURVE);
}

// A sprite keeps its scale rate beside the pool, a strip in its record.
f32& scaleRate(cEffect2DSprite&, cEffect2DCurveKeep& keep) { return keep.mScaleRate; }
f32& scaleRate(cEffect2DStrip& p, cEffect2DCurveKeep&) { return p.mScaleRate; }

u32 stripBlockAt(u32 kind) {
    return kind == 1 ? u32(nE2D::K1_STRIP_BLOCK) : kind == 2 ? u32(nE2D::K2_STRIP_BLOCK) : u32(nE2D::K3_STRIP_BLOCK);
}

bool hasSecondColor(u32 kind, const cEffectBlock& particle) {
    if (kind == 1) return (particle.u32At(nE2D::K1_SECOND) & 0xF) != 0;
    return (particle.u32At(nE2D::stripWordAt(kind)) >> 16 & 0xF) != 0;
}

}  // namespace

void cEffect2DEmitter::unitLine(u32 n, KxVector2* out) {
    for (u32 i = 0; i < n; ++i) out[i] = {n > 1 ? 2.0f * f32(i) / f32(n - 1) - 1.0f : 0.0f, 0.0f};
}

bool cEffect2DEmitter::updateShared(cEffect2DParticle& p) {
    switch (mKind) {
        case 0: return updateCommon(static_cast<cEffect2DSprite&>(p), p.current(), p.previous());
        case 1:
        case 2:
        case 3: return updateCommon(static_cast<cEffect2DStrip&>(p), p.current(), p.previous());
        case 4: {
            auto& model = static_cast<cEffect2DModel&>(p);
            const u32 c = p.current(), pr = p.previous();
            updateFactor(p, model.mFactor, c, pr);
            model.mColor[c] = stepColor(p, false, model.mColor[pr]);
            return true;
        }
        default: return true;
    }
}

// Inlined with the kinds' updates below (and the colour step and the
// common part): they run for every live particle of every step, and most
// take the plain key copy.
[[gnu::always_inline]] inline void cEffect2DEmitter::updateFactor(cEffect2DParticle& p, s32* keys, u32 c, u32 pr) {
    const cEffectCurve* curve = (p.mSpawnWord & SW_FACTOR_CURVE) != 0
                                    ? mRecord[nE2D::WORD_PARTICLE].curve(nE2D::PA_FACTOR_CURVE, cEffectCurve::FLOAT_KEY)
                                    : nullptr;
    keys[c] = curve != nullptr ? effect2DFixed8(std::clamp(stepCurve(curve, p, curveKeep(p).mFactorBlend), 0.0f, 127.0f))
                               : keys[pr];
}

// A colour key: the curve again with its kept colour and weight, faded
// when the curve or the life factor changed it; else the previous key.
[[gnu::always_inline]] inline u32 cEffect2DEmitter::stepColor(cEffect2DParticle& p, bool second, u32 previous) {
    const u32 bit = second ? SW_COLOR1_CURVE : SW_COLOR0_CURVE;
    if ((p.mSpawnWord & bit) == 0 && (p.mFlags & cEffect2DParticle::LIFE_CHANGED) == 0) return previous;
    // Looked up past the test: most keys are the previous ones.
    cEffect2DCurveKeep& keep = curveKeep(p);
    u32* base = keep.mBaseColor;
    const u32* weight = keep.mColorWeight;
    const cEffectBlock& particle = mRecord[nE2D::WORD_PARTICLE];
    const u32 n = second ? 1 : 0;
    bool changed = (p.mFlags & cEffect2DParticle::LIFE_CHANGED) != 0;
    if ((p.mSpawnWord & bit) != 0) {
        const cEffectCurve* curve = second ? particle.curve32(secondColorCurveAt(mKind), cEffectCurve::COLOR_KEY)
                                           : particle.curve(nE2D::PA_COLOR_CURVE, cEffectCurve::COLOR_KEY);
        if (curve != nullptr) {
            u8 bytes[4];
            particleEvalColorCurve(bytes, curve, curveTime(curve->getTimeSource(), &p), weight[n]);
            std::memcpy(&base[n], bytes, 4);
            changed = true;
        }
    }
    return changed ? fadeColorByType(base[n], p.mLifeFactor) : previous;
}

template <class Particle>
[[gnu::always_inline]] inline bool cEffect2DEmitter::updateCommon(Particle& p, u32 c, u32 pr) {
    const cEffectBlock& particle = mRecord[nE2D::WORD_PARTICLE];
    // Sprites are kind 0.
    if (std::is_same_v<Particle, cEffect2DSprite> || mKind <= 2) {
        f32 frame = p.mPatternTime[pr];
        bool alive = true;
        const cEffectCurve* curve =
            (p.mSpawnWord & SW_PATTERN_CURVE) != 0 ? particle.curve(nE2D::PA_FRAME_CURVE, cEffectCurve::FLOAT_KEY) : nullptr;
        if (curve != nullptr && (particle.u32At(nE2D::PA_MODE) & 0x10000) == 0) {
            frame = std::clamp(stepCurve(curve, p, 0.0f), 0.0f, std::max(0.0f, particle.f32At(nE2D::PA_FRAME_BOUND)));
        } else {
            const f32 speed = curve != nullptr ? std::max(0.0f, stepCurve(curve, p, 0.0f)) : p.mFrameSpeed;
            alive = particleAdvancePattern(p.mPatternState, p.mFrameLast, speed, frame);
        }
        storeKey(p.mPatternTime[c], frame);
        if (!alive) return false;
    }
    updateFactor(p, p.mFactor, c, pr);
    if constexpr (sizeof(p.mColor[0]) == sizeof(u32)) {
        storeKey(p.mColor[c], stepColor(p, false, p.mColor[pr]));
    } else {
        p.mColor[c][0] = stepColor(p, false, p.mColor[pr][0]);
        p.mColor[c][1] = hasSecondColor(mKind, particle) ? stepColor(p, true, p.mColor[pr][1]) : p.mColor[c][0];
    }
    if ((p.mSpawnWord & SW_SCALE_CURVE) != 0) {
        if (const cEffectCurve* curve = particle.curve(nE2D::PA_SCALE_CURVE, cEffectCurve::FLOAT_KEY))
            p.mScale = std::max(0.0f, stepCurve(curve, p, curveKeep(p).mScaleBlend));
    } else if ((p.mSpawnWord & SW_SCALE_RATE) != 0) {
        f32& rate = scaleRate(p, curveKeep(p));
        p.mScale += rate;
        rate *= particle.f32At(nE2D::PA_SCALE_DECAY);
        // Shrunk to nothing (or no number): the particle is over.
        if (!(p.mScale > 0.0f)) return false;
    }
    return true;
}

[[gnu::always_inline]] inline bool cEffect2DEmitter::updateSprite(cEffect2DSprite& p, u32 c, u32 pr) {
    const cEffectBlock& particle = mRecord[nE2D::WORD_PARTICLE];
    if ((p.mSpawnWord & SW_SIZE_CURVE) != 0) {
        if (const cEffectCurve* curve = particle.curve32(nE2D::K0_SIZE_CURVE, cEffectCurve::VECTOR2_KEY)) {
            f32 size[2];
            particleEvalVector2Curve(size, curve, curveTime(curve->getTimeSource(), &p), curveKeep(p).mSizeBlend);
            p.mWidth = size[0], p.mHeight = size[1];
        }
    } else if ((p.mSpawnWord & SW_SIZE_RATE) != 0) {
        const cEffect2DCurveKeep& keep = curveKeep(p);
        p.mWidth += keep.mSizeRate[0], p.mHeight += keep.mSizeRate[1];
        if (!(p.mWidth > 0.0f) || !(p.mHeight > 0.0f)) return false;
    }
    storeKey(p.mScaleX[c], p.mWidth * p.mScale), storeKey(p.mScaleY[c], p.mHeight * p.mScale);
    if ((p.mSpawnWord & SW_ROTATION_CURVE) != 0) {
        const cEffectCurve* curve = particle.curve32(nE2D::K0_ROTATION_CURVE, cEffectCurve::FLOAT_KEY);
        storeKey(p.mRotation[c], curve != nullptr ? stepCurve(curve, p, curveKeep(p).mRotationBlend) : p.mRotation[pr]);
    } else if ((p.mSpawnWord & SW_SPIN) != 0) {
        f32& spin = curveKeep(p).mSpin;
        storeKey(p.mRotation[c], p.mRotation[pr] + spin);
        spin *= particle.f32At(nE2D::K0_SPIN_DECAY);
    } else {
        storeKey(p.mRotation[c], p.mRotation[pr]);
    }
    return true;
}

bool cEffect2DEmitter::updateStrip(cEffect2DStrip& p) {
    if (mKind == 1) {
        const cEffectBlock& particle = mRecord[nE2D::WORD_PARTICLE];
        const u32 c = p.current();
        const bool secondSize = (particle.u32At(nE2D::K1_SECOND) >> 4 & 0xF) != 0;
        if (!stepSize(p, p.mSize, p.mSizeRate, nE2D::K1_SIZE_CURVE, SW_SIZE1_CURVE, SW_SIZE1_RATE)) return false;
        if (secondSize && !stepSize(p, p.mSize2, p.mSize2Rate, nE2D::K1_SIZE2_CURVE, SW_SIZE2_CURVE, SW_SIZE2_RATE))
            return false;
        p.mWidth[c] = p.mSize * p.mScale;
        p.mWidth2[c] = (secondSize ? p.mSize2 : p.mSize) * p.mScale;
    }
    return updateStripPoints(p, stripBlockAt(mKind));
}

bool cEffect2DEmitter::stepSize(cEffect2DStrip& p, f32& size, f32 rate, u32 curveAt, u32 curveBit, u32 rateBit) {
    if ((p.mSpawnWord & curveBit) != 0) {
        if (const cEffectCurve* curve = mRecord[nE2D::WORD_PARTICLE].curve32(curveAt, cEffectCurve::FLOAT_KEY))
            size = stepCurve(curve, p, 0.0f);
        return true;
    }
    if ((p.mSpawnWord & rateBit) == 0) return true;
    size += rate;
    return size > 0.0f;
}

// Turns by the angle's curve or its angular speed, the speed decaying.
void cEffect2DEmitter::stepStripAngle(cEffect2DStrip& p, f32* angle, u32 curveAt, u32 decayAt) {
    const cEffectBlock& particle = mRecord[nE2D::WORD_PARTICLE];
    if ((p.mSpawnWord & SW_ROTATION_CURVE) != 0) {
        if (const cEffectCurve* curve = particle.curve32(curveAt, cEffectCurve::FLOAT_KEY)) angle[0] = stepCurve(curve, p, 0.0f);
    } else if ((p.mSpawnWord & SW_SPIN) != 0) {
        angle[0] += angle[1];
        angle[1] *= particle.f32At(decayAt);
    }
}

bool cEffect2DEmitter::updateStripPoints(cEffect2DStrip& p, u32 blockAt) {
    const u32 n = p.mPointNum;
    if (mKindAt == 0 || n == 0) return true;
    const cEffectBlock& particle = mRecord[nE2D::WORD_PARTICLE];
    f32* v = stripValues(p);
    const u32 c = p.current();
    if (p.mStripMode == 1) {
        if ((p.mSpawnWord & SW_SIZE_CURVE) != 0) {
            if (const cEffectCurve* curve = particle.curve32(blockAt + nE2D::ST_SPREAD_CURVE, cEffectCurve::VECTOR2_KEY)) {
                f32 value[2];
                particleEvalVector2Curve(value, curve, curveTime(curve->getTimeSource(), &p), &v[6]);
                v[0] = value[0], v[2] = value[1];
            }
        } else if ((p.mSpawnWord & SW_SIZE_RATE) != 0) {
            v[0] += v[1], v[2] += v[3];
        }
        stepStripAngle(p, &v[4], blockAt + nE2D::ST_ANGLE_CURVE, blockAt + nE2D::ST_SPIN_DECAY);
        KxVector2 source[256];
        unitLine(n, source);
        placeSpreadPoints(p, source, false);
        return true;
    }
    if (p.mStripMode == 2) {
        if ((p.mSpawnWord & SW_LENGTH_CURVE) != 0) {
            if (const cEffectCurve* curve = particle.curve32(blockAt + nE2D::ST_LINE_LENGTH_CURVE, cEffectCurve::FLOAT_KEY))
                v[0] = stepCurve(curve, p, 0.0f);
        } else if ((p.mSpawnWord & SW_LENGTH_RATE) != 0) {
            v[0] += v[1];
        }
        if (!(v[0] > 0.0f)) return false;
        stepStripAngle(p, &v[2], blockAt + nE2D::ST_LINE_ANGLE_CURVE, blockAt + nE2D::ST_LINE_SPIN_DECAY);
        placeLinePoints(p, false);
        return true;
    }
    // A trail: the last n positions, newest first, kept relative to the
    // particle's current position.
    KxVector2* history = points(p, 2);
    std::memmove(history + 1, history, 8 * (n - 1));
    history[0] = {p.mPos[c][0], p.mPos[c][1]};
    KxVector2* out = points(p, c);
    for (u32 i = 0; i < n; ++i) out[i] = {history[i].x - p.mPos[c][0], history[i].y - p.mPos[c][1]};
    return true;
}

bool cEffect2DEmitter::updateModel(cEffect2DModel& p) {
    const cEffectBlock& particle = mRecord[nE2D::WORD_PARTICLE];
    const u32 c = p.current(), pr = p.previous();
    if (!updateModelFrame(p)) return false;
    const cEffectCurve* scaleCurve =
        (p.mSpawnWord & SW_SIZE1_CURVE) != 0 ? particle.curve32(nE2D::K4_SCALE_CURVE, cEffectCurve::VECTOR_KEY) : nullptr;
    KxVector4 v;
    if (scaleCurve != nullptr) {
        particleEvalVectorCurve(&v, scaleCurve, curveTime(scaleCurve->getTimeSource(), &p), curveKeep(p).mModelScaleBlend);
        p.mScale[c][0] = v.x, p.mScale[c][1] = v.y, p.mScale[c][2] = v.z;
    } else {
        for (u32 a = 0; a < 3; ++a) p.mScale[c][a] = p.mScale[pr][a] + p.mScaleRate[a];
    }
    p.mScale[c][3] = p.mScale[pr][3];
    const cEffectCurve* rotationCurve =
        (p.mSpawnWord & SW_SIZE2_CURVE) != 0 ? particle.curve32(nE2D::K4_ROTATION_CURVE, cEffectCurve::VECTOR_KEY) : nullptr;
    if (rotationCurve != nullptr) {
        particleEvalVectorCurve(&v, rotationCurve, curveTime(rotationCurve->getTimeSource(), &p), curveKeep(p).mModelRotationBlend);
        p.mRotation[c][0] = v.x, p.mRotation[c][1] = v.y, p.mRotation[c][2] = v.z;
    } else if ((p.mSpawnWord & SW_SIZE1_RATE) != 0) {
        const f32 decay = particle.f32At(nE2D::K4_SPIN_DECAY);
        for (u32 a = 0; a < 3; ++a) {
            p.mRotation[c][a] = p.mRotation[pr][a] + p.mSpin[a];
            p.mSpin[a] *= decay;
        }
    } else {
        std::memcpy(p.mRotation[c], p.mRotation[pr], sizeof p.mRotation[c]);
    }
    if (p.mScrollAt != 0) updateScroll(p);
    return true;
}

bool cEffect2DEmitter::updateModelFrame(cEffect2DModel& p) {
    const cEffectBlock& particle = mRecord[nE2D::WORD_PARTICLE];
    // The frames a curve may give; the model's own bound applies again in
    // the frame look-up.
    const f32 last = std::max(0.0f, particle.f32At(nE2D::K4_FRAME_BOUND));
    const cEffectCurve* curve =
        (p.mSpawnWord & SW_PATTERN_CURVE) != 0 ? particle.curve(nE2D::PA_FRAME_CURVE, cEffectCurve::FLOAT_KEY) : nullptr;
    if ((p.mSpawnWord & SW_MODEL_ANIMATING) != 0) {
        if ((p.mSpawnWord & SW_MODEL_FIRST_STEP) != 0) {
            p.mSpawnWord &= ~SW_MODEL_FIRST_STEP;
        } else {
            const f32 speed = curve != nullptr ? std::max(0.0f, stepCurve(curve, p, 0.0f)) : p.mFrameSpeed;
            const bool back = (p.mFrameFlags & FRAME_BACKWARDS) != 0;
            f32 frame = back ? p.mFrame - speed : p.mFrame + speed;
            if (!(frame >= 0.0f && frame <= last)) {
                if ((p.mFrameFlags & FRAME_LOOP) != 0) {
                    const f32 span = last + 1.0f;
                    frame = std::fmod(frame, span);
                    if (!(frame >= 0.0f)) frame = frame < 0.0f ? frame + span : 0.0f;
                } else if ((p.mFrameFlags & FRAME_DIE) != 0) {
                    return false;
                } else {
                    frame = back || !(frame > 0.0f) ? 0.0f : last;
                    p.mSpawnWord &= ~SW_MODEL_ANIMATING;
                }
            }
            if (back && frame - std::floor(frame) > 0.1f) frame = std::ceil(frame);
            if (frame > last) frame = 0.0f;
            p.mFrame = frame;
        }
    } else if (curve != nullptr) {
        p.mFrame = std::clamp(stepCurve(curve, p, 0.0f), 0.0f, last);
    }
    p.mFrameIndex = effect2DModelFrameIndex(mpEntryState != nullptr ? mpEntryState->mpResource : nullptr, p.mFrame);
    return true;
}

void cEffect2DEmitter::updateScroll(cEffect2DModel& p) {
    const cEffectBlock& particle = mRecord[nE2D::WORD_PARTICLE];
    const u32 block = particle.u32At(nE2D::K4_SCROLL);
    f32* scroll = reinterpret_cast<f32*>(p.bytes() + p.mScrollAt);
    const u32 curveAt[2] = {nE2D::SC_U_CURVE, nE2D::SC_V_CURVE};
    const u32 addAt[2] = {nE2D::SC_U_ADD, nE2D::SC_V_ADD};
    for (u32 a = 0; a < 2; ++a) {
        const cEffectCurve* curve = (p.mSpawnWord & (SW_SCROLL_U_CURVE << a)) != 0
                                        ? particle.curveAt(particle.u32At(block + curveAt[a]), cEffectCurve::FLOAT_KEY)
                                        : nullptr;
        if (curve != nullptr) {
            const f32 value = stepCurve(curve, p, scroll[5 + a]);
            scroll[a] = particle.u32At(block + addAt[a]) != 0 ? scroll[a] + value : value;
        } else if ((p.mSpawnWord & (SW_SCROLL_U << a)) != 0) {
            scroll[a] += scroll[2 + a];
            scroll[2 + a] *= scroll[4];
        }
        // Offsets stay near the texture: whole turns of 2 are dropped.
        if (scroll[a] > 2.0f) scroll[a] -= 2.0f;
        if (scroll[a] < -2.0f) scroll[a] += 2.0f;
    }
}

// Inlined into the walk, which knows the slots.
[[gnu::always_inline]] inline void cEffect2DEmitter::advanceKeys(cEffect2DParticle& p, u32 c) {
    p.mFlags = (p.mFlags ^ (cEffect2DParticle::CURRENT_SLOT | cEffect2DParticle::PREVIOUS_SLOT)) & ~0xFFFFu;
    p.mPos[c][0] = p.mPos[1 - c][0], p.mPos[c][1] = p.mPos[1 - c][1];
    ++p.mAge;
}

// Motion and fade, the shared and the kind's own parts, then the owner's
// hook; false ends the particle.
// Inlined into the walk: it runs for every live particle of every step.
template <u32 Kind, bool Steady>
[[gnu::always_inline]] inline bool cEffect2DEmitter::updateParticleOf(cEffect2DParticle& p, u32 c, u32 pr) {
    // The key slots (c and pr as advanceKeys left them) hold still for the
    // rest of the step; only the owner's motion hook could move them.
    bool moved = (Steady || (mMotionType == 2 && mMotionAt != 0)) && moveSteadily(p, c);
    if (!moved) {
        moved = moveParticle(p);
        c = p.current(), pr = p.previous();
    }
    if (!moved || (mFadeAt != 0 && !fadeParticle(p))) {
        p.mFlags |= cEffect2DParticle::DEAD;
        return false;
    }
    if constexpr (Kind == 0) {
        auto& sprite = static_cast<cEffect2DSprite&>(p);
        if (!updateCommon(sprite, c, pr) || !updateSprite(sprite, c, pr)) return false;
    } else if constexpr (Kind >= 1 && Kind <= 3) {
        auto& strip = static_cast<cEffect2DStrip&>(p);
        if (!updateCommon(strip, c, pr) || !updateStrip(strip)) return false;
    } else if constexpr (Kind == 4) {
        if (!updateShared(p) || !updateModel(static_cast<cEffect2DModel&>(p))) return false;
    }
    if constexpr (!Steady) {
        if (hooked()) mpOwner->customParticle(*this, p, hookKeys(p));
    }
    return true;
}

template <u32 Kind, bool Steady>
u16 cEffect2DEmitter::stepLiveOf() {
    u16 live = 0;
    // prefetchAhead over whole records, from locals: the walk's stores to
    // the records would make it load the emitter's fields again.
    // Records lie in slot order, so the one ahead is a fixed distance on.
    const u32 recordSize = mRecordSize;
    const u64 aheadBytes = u64(kStepAhead) * recordSize;
    const bool longRecords = recordSize > 192;
    for (cEffect2DParticle* p = mpLiveHead; p != nullptr;) {
        prefetchRecordAhead(p, aheadBytes, recordSize, longRecords);
        const auto stepOne = [this](cEffect2DParticle& q, u32 c, u32 pr) __attribute__((always_inline)) {
            advanceKeys(q, c);
            return updateParticleOf<Kind, Steady>(q, c, pr);
        };
        // Both slot bits flip: the slots current and previous after the
        // step are the complements of the ones before it.
        const u32 slots = p->mFlags >> 17 & 3;
        bool alive;
        if constexpr (Kind == 0) {
            // Sprites take the slots as constants, a body for each way
            // they lie: every key access is then at a fixed offset.
            switch (slots) {
                case 1: alive = stepOne(*p, 0, 1); break;
                case 2: alive = stepOne(*p, 1, 0); break;
                case 0: alive = stepOne(*p, 1, 1); break;
                default: alive = stepOne(*p, 0, 0); break;
            }
        } else {
            alive = stepOne(*p, (slots & 1) ^ 1, (slots >> 1) ^ 1);
        }
        p = keepOrFree(p, alive, live, recordSize);
    }
    return live;
}

// The general step of a sprite the steady walk has advanced; out of line,
// as few particles take it.
template <u32 C, u32 Pr>
[[gnu::noinline]] bool cEffect2DEmitter::stepSpriteGenerally(cEffect2DParticle& p) {
    return updateParticleOf<0, true>(p, C, Pr);
}

// updateParticleOf<0, true> without a fade block, for a particle whose
// spawn word asks for no curve nor scale rate and whose pattern does not
// run: the pattern time, factor and colour keys are the previous ones.
template <u32 C, u32 Pr>
[[gnu::always_inline]] inline bool cEffect2DEmitter::stepSteadySprite(cEffect2DSprite& p, cEffect2DCurveKeep* keeps,
                                                                      f32 spinDecay) {
    constexpr u32 general =
        SW_PATTERN_CURVE | SW_FACTOR_CURVE | SW_COLOR0_CURVE | SW_SCALE_CURVE | SW_SCALE_RATE | SW_SIZE_CURVE | SW_ROTATION_CURVE;
    advanceKeys(p, C);
    // A particle the steady move does not take is left as it was.
    if (((p.mSpawnWord & general) | (p.mPatternState & 1)) != 0 || !moveSteadilyAt(p, C, kSteadyMotionAt))
        return stepSpriteGenerally<C, Pr>(p);
    storeKey(p.mPatternTime[C], p.mPatternTime[Pr]);
    p.mFactor[C] = p.mFactor[Pr];
    storeKey(p.mColor[C], p.mColor[Pr]);
    if ((p.mSpawnWord & SW_SIZE_RATE) != 0) {
        const cEffect2DCurveKeep& keep = keeps[p.mSlot];
        p.mWidth += keep.mSizeRate[0], p.mHeight += keep.mSizeRate[1];
        if (!(p.mWidth > 0.0f) || !(p.mHeight > 0.0f)) return false;
    }
    storeKey(p.mScaleX[C], p.mWidth * p.mScale), storeKey(p.mScaleY[C], p.mHeight * p.mScale);
    if ((p.mSpawnWord & SW_SPIN) != 0) {
        f32& spin = keeps[p.mSlot].mSpin;
        storeKey(p.mRotation[C], p.mRotation[Pr] + spin);
        // Without a decay the spin keeps its bits and its line stays clean.
        storeKey(spin, spin * spinDecay);
    } else {
        storeKey(p.mRotation[C], p.mRotation[Pr]);
    }
    if ((p.mSpawnWord & (SW_SIZE_RATE | SW_SPIN)) == 0 && bodyKeysEqual(p)) {
        p.mFlags |= cEffect2DParticle::BODY_STILL;
        keepStillStep(p);
    }
    return true;
}

// Kept when the sprite turns still: nothing changes its motion block until
// a step other than the steady walk's clears BODY_STILL.
void cEffect2DEmitter::keepStillStep(const cEffect2DParticle& p) const {
    const StepPair step = steadyStep(p.bytes() + kSteadyMotionAt);
    std::memcpy(mpStillSteps[p.mSlot], &step, sizeof step);
}

// What advanceKeys and the steady move do to a still sprite of flags
// `flags`, without reading its body or motion block, where every other
// store of the step would store nothing (its motion block's decay and
// gravity stay as the step that found it still tested them, and its
// velocities as its still step holds them). False, with nothing done, when
// its age starts over and its first steps are due again.
[[gnu::always_inline]] inline bool cEffect2DEmitter::moveStillSprite(cEffect2DParticle& p, u32 flags,
                                                                      const StillStep* steps) {
    const u32 age = p.mAge + 1;
    if (age <= 1) return false;
    const u32 from = flags >> 17 & 1;
    StepPair step;
    std::memcpy(&step, steps[p.mSlot], sizeof step);
    placeBy(p, from, from ^ 1, step);
    p.mAge = age;
    p.mFlags = ((flags ^ (cEffect2DParticle::CURRENT_SLOT | cEffect2DParticle::PREVIOUS_SLOT)) & ~0xFFFFu) |
               cEffect2DParticle::HAS_DIRECTION | cEffect2DParticle::BODY_STILL;
    return true;
}

u16 cEffect2DEmitter::stepSteadySprites() {
    u16 live = 0;
    cEffect2DCurveKeep* const keeps = mpCurveKeeps;
    // Nothing a steady walk calls writes the particle record.
    const f32 spinDecay = mRecord[nE2D::WORD_PARTICLE].f32At(nE2D::K0_SPIN_DECAY);
    const StillStep* const stillSteps = mpStillSteps;
    for (cEffect2DParticle* p = mpLiveHead; p != nullptr;) {
        prefetchSteadyAhead(p, stillSteps);
        const u32 flags = p->mFlags;
        bool alive = true;
        if ((flags & cEffect2DParticle::BODY_STILL) == 0 || !moveStillSprite(*p, flags, stillSteps)) {
            auto& sprite = static_cast<cEffect2DSprite&>(*p);
            switch (flags >> 17 & 3) {
                case 1: alive = stepSteadySprite<0, 1>(sprite, keeps, spinDecay); break;
                case 2: alive = stepSteadySprite<1, 0>(sprite, keeps, spinDecay); break;
                case 0: alive = stepSteadySprite<1, 1>(sprite, keeps, spinDecay); break;
                default: alive = stepSteadySprite<0, 0>(sprite, keeps, spinDecay); break;
            }
        }
        p = keepOrFree(p, alive, live, kSteadyRecordBytes);
    }
    return live;
}

u16 cEffect2DEmitter::stepLive() {
    switch (mKind) {
        // Without the owner's hooks nothing the walk calls changes the
        // motion type or block: a walk of type 2 moves tests neither.
        case 0:
            if (mMotionType != 2 || mMotionAt == 0 || hooked()) return stepLiveOf<0>();
            // Without a fade block the records are laid out as the steady
            // sprite walk takes them.
            return mFadeAt == 0 && mMotionAt == kSteadyMotionAt && mRecordSize == kSteadyRecordBytes
                       ? stepSteadySprites()
                       : stepLiveOf<0, true>();
        case 1: return stepLiveOf<1>();
        case 2: return stepLiveOf<2>();
        case 3: return stepLiveOf<3>();
        case 4: return stepLiveOf<4>();
        default: return stepLiveOf<5>();
    }
}
