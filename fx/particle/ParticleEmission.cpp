// The generator's start, its emission state machine and the common birth
// of a particle (position and fade value).
#include <cmath>
#include <cstring>

#include "fx/effect/EffectHelpers.h"
#include "fx/effect/EffectWorldServices.h"
#include "fx/effect/rEffectList.h"
#include "fx/effect/rEffectStrip.h"
#include "fx/effect/uEffect.h"
#include "fx/particle/EffectCurveEval.h"
#include "fx/particle/ParticleBirthLoop.h"
#include "fx/particle/cEffectJoint.h"
#include "fx/particle/cParticleGenerator.h"
#include "fx/particle/cParticleSpawnInfo.h"

namespace {

// Common block fields.
constexpr u32 kEmitCommonMode = 48;
constexpr u32 kEmitCommonScale = 64;
constexpr u32 kEmitCommonPerFrame = 72;
constexpr u32 kEmitCommonCycles = 76;
constexpr u32 kEmitCommonWindow = 80;
constexpr u32 kEmitCommonPause = 84;
constexpr u32 kEmitCommonWindowGrowth = 88;
constexpr u32 kEmitCommonPauseGrowth = 92;
constexpr u32 kEmitCommonShapeType = 120;
constexpr u32 kEmitCommonDirectionMode = 121;
constexpr u32 kEmitCommonInterpolation = 123;
constexpr u32 kEmitCommonStripSurface = 124;
constexpr u32 kEmitCommonStripPick = 125;
constexpr u32 kEmitCommonStripPart = 126;
constexpr u32 kEmitCommonRates = 136;
constexpr u32 kEmitCommonShapeParam = 160;
constexpr u32 kEmitCommonLoopDelay = 172;
constexpr u32 kEmitCommonFlag4Value = 176;
constexpr u32 kEmitCommonRateCurve = 180;
constexpr u32 kEmitCommonShapeCurve = 182;
// Common words' bits.
constexpr u32 kEmitSerialByStepBit = 1u << 16;
constexpr u32 kEmitKeepDirectionBit = 1u << 10;
constexpr u32 kEmitSpawnCollision = 1u << 20;
constexpr u32 kEmitSpawnAlongNormal = 1u << 21;
constexpr u32 kEmitPlacementOnModel = 1u << 26;
constexpr u32 kEmitParamFullRate = 1u << 2;
constexpr u32 kEmitParamRedrawRate = 1u << 9;
// Type block fields.
constexpr u32 kEmitTypeHooks = 24;
constexpr u32 kEmitTypePair = 32;
// mState bits of the emission.
constexpr u32 kEmitStateRateCurve = 1u << 9;
constexpr u32 kEmitStateShapeCurve = 1u << 10;
constexpr u32 kEmitStateClearedByStep = (1u << 29) | (1u << 30);
// mFlags3 bits that start resets.
constexpr u16 kEmitFlags3Kept = 0x00FF;
// mFlags4 bits.
constexpr u32 kEmitFlags4Clear = 0xFFu | 1u << 26 | 1u << 27 | 1u << 28;
constexpr u32 kEmitFlags4Value = 1u << 24;
constexpr u32 kEmitFlags4Type = 1u << 28;
// Node flag bits of the position step.
constexpr u32 kEmitOpaqueWhite = 0xFFFFFFFFu;

u32 emitDrawInteger(u32& counter, u32 base, u32 range) {
    return effectDrawInteger(base, range, effectRandomInteger(counter));
}

const rEffectList::EntryState* emitEntryState(const void* entry) {
    return static_cast<const rEffectList::EntryState*>(entry);
}

cResource* emitEntryResource(const void* entry, u32 slot) {
    const rEffectList::EntryState* state = emitEntryState(entry);
    return state != nullptr ? state->mpResource[slot] : nullptr;
}

// v × rows 0-2 of m, plus row 3 when `translate`.
KxVector3 emitTransform(const KxVector3& v, const KxMatrix44& m, bool translate) {
    const f32 t = translate ? 1.0f : 0.0f;
    return {v.x * m.m[0][0] + v.y * m.m[1][0] + v.z * m.m[2][0] + t * m.m[3][0],
            v.x * m.m[0][1] + v.y * m.m[1][1] + v.z * m.m[2][1] + t * m.m[3][1],
            v.x * m.m[0][2] + v.y * m.m[1][2] + v.z * m.m[2][2] + t * m.m[3][2], 0.0f};
}

}  // namespace

u32 cParticleDrawSource::integer(u32 base, u32 range) { return effectDrawInteger(base, range, integer()); }

// ---- Start ----

void cParticleGenerator::start() {
    cParticleManager::start();
    mRandomScale = effectRandomFloat(mRandomCounter, mParam.f32At(kEmitCommonScale), mParam.f32At(kEmitCommonScale + 4));
    mRandomRate3.x = effectRandomFloat(mRandomCounter, mParam.f32At(kEmitCommonRates), mParam.f32At(kEmitCommonRates + 4));
    mRandomRate3.y =
        effectRandomFloat(mRandomCounter, mParam.f32At(kEmitCommonRates + 8), mParam.f32At(kEmitCommonRates + 12));
    mRandomRate3.z =
        effectRandomFloat(mRandomCounter, mParam.f32At(kEmitCommonRates + 16), mParam.f32At(kEmitCommonRates + 20));
    const bool mirrored = mpJoint != nullptr && (mpJoint->mFlags & cEffectJoint::FLAG_MIRRORED) != 0;
    mNodeInitWord = mirrored ? NODE_MIRRORED : 0;
    mShapeParam = mParam.u16At(kEmitCommonShapeParam);
    mShapeType = mParam.u8At(kEmitCommonShapeType);
    mDirectionMode = mParam.u8At(kEmitCommonDirectionMode);
    const u32 mode = mParam.u32At(kEmitCommonMode);
    mFlags2 = (mFlags2 & ~0xFFFFu) | mParam.u8At(kEmitCommonInterpolation) | (mode & 0xFu) << 12 |
              (mode >> 4 & 0xFu) << 8;
    mFlags4 &= ~kEmitFlags4Type;
    mUniformScale = 1.0f;
    mFrameFlags = 0;
    mFlags3 = u16((mFlags3 & kEmitFlags3Kept) | FLAGS3_PREVIOUS_FRAME);
    mPatternBase = mPatternRange = 0;
    setupAttachJoint();
    if (mParam.u16At(kEmitCommonShapeCurve) != 0) mState |= kEmitStateShapeCurve;
    mColorA1 = mColorB1 = mColorA2 = mColorB2 = kEmitOpaqueWhite;
    mFlags4 &= ~kEmitFlags4Clear;
    mpColorKeys1 = mpColorKeys2 = nullptr;
    mStretchRate = 0.01f;
    mTypePair[0] = 1.0f;
    mTypePair[1] = 0.0f;
    mpTypePair = nullptr;
    if (mDrawParam) startTypeBlock();
    const u32 motionWord = mMotionParam.u32At(4);
    mFlags3 = u16((mFlags3 & ~0xFFu) | (motionWord >> 12 & 0xFu) | (motionWord >> 8 & 0xFu) << 4);
    if ((mMotionParam.u8At(0) & 0x10u) != 0) mNodeFlagTemplate |= 1u << 9;
    if (mpKindData != nullptr) randomizeKindData();
    if (mParam.u16At(kEmitCommonRateCurve) != 0) {
        mState |= kEmitStateRateCurve;
        mRateCurveArg = u16(effectRandomInteger(mRandomCounter));
    }
    mFlags4 &= ~(kEmitFlags4Value | FLAGS4_SERIAL_BY_STEP);
    if (mParam.f32At(kEmitCommonFlag4Value) != 0.0f) mFlags4 |= kEmitFlags4Value;
    if ((mParam.u32At(kEmitCommonShapeType) & kEmitSerialByStepBit) != 0) mFlags4 |= FLAGS4_SERIAL_BY_STEP;
}

void cParticleGenerator::setupAttachJoint() {
    mAttachJoint = 0;
    const bool strip = emitEntryResource(mpEntry, rEffectList::SLOT_EMIT_STRIP) != nullptr ||
                       emitEntryResource(mpEntry, rEffectList::SLOT_PATH_STRIP) != nullptr;
    if (!strip) return;
    s32 joint = mpJoint != nullptr ? mpJoint->mParentJointNo : -1;
    if (joint < 0 && mpEffect != nullptr) joint = mpEffect->mParentNo;
    mAttachJoint = joint >= 0 ? u16(joint) : 0;
}

void cParticleGenerator::startTypeBlock() {
    const u32 hooks = mDrawParam.u32At(kEmitTypeHooks);
    if ((hooks & 1u << 16) != 0) mFlags3 |= FLAGS3_FREE_ON_DESTROY;
    if ((hooks & 1u << 18) != 0) mFlags4 |= kEmitFlags4Type;
    if ((mDrawFlags & 1u << 18) != 0) mFlags3 |= FLAGS3_ROTATE_FIRST;
    if ((mDrawFlags & 1u << 20) != 0) mFlags3 |= FLAGS3_WORLD_BASIS;
    if ((mDrawFlags & 1u << 21) != 0) mFlags3 |= FLAGS3_WORLD_BASIS | FLAGS3_FACING_ROTATION;
    if (mLightValue != 0) mFrameFlags |= 1u << 7;
    const bool omit = mpEffect != nullptr && (mpEffect->mMode & uBaseEffect::MODE_TEXTURE_OMIT) != 0;
    if (!omit && emitEntryResource(mpEntry, rEffectList::SLOT_TEXTURE0 + 2) != nullptr) mFrameFlags |= 1u << 16;
    mFrameFlags |= effectDrawFlags(mpEffect != nullptr ? mpEffect->mMode : 0, mDrawParam.data(),
                                   mDrawParam.getAvailable());
    mTypePair[0] = mDrawParam.f32At(kEmitTypePair);
    mTypePair[1] = mDrawParam.f32At(kEmitTypePair + 4);
    mpTypePair = mDrawParam.holds(kEmitTypePair, 8) ? mDrawParam.data() + kEmitTypePair : nullptr;
    mFlags2 = (mFlags2 & ~0x0FFF0000u) | 4u << 16 | 6u << 20 | 6u << 24;
}

void cParticleGenerator::applyAxisWord(u32 word) {
    mFlags2 = (mFlags2 & ~0x0FFF0000u) | (word >> 4 & 0xFu) << 16 | (word & 0xFu) << 20 | (word >> 8 & 0xFu) << 24;
    if ((word >> 8 & 0xFu) != 6) mNodeFlagTemplate |= NODE_DIRECTION_AXIS;
}

// ---- Emission ----

bool cParticleGenerator::emitStep() {
    mFlags3 ^= FLAGS3_CURRENT_FRAME | FLAGS3_PREVIOUS_FRAME;
    updateTransform();
    const u32 n = getEmitMode() == EMIT_SINGLE ? countSingleEmission() : countEmission();
    if (mpKindData != nullptr) updateKindData(false);
    if (n > 0) emitParticles(n);
    rotateFadeDirection();
    mNodeFlag13Stamped = false;
    updateParticles();
    if (!mNodeFlag13Stamped) {
        for (cParticleNodeBase* node = mpLiveHead; node != nullptr; node = node->mpNext) stampNodeFlag13(node);
    }
    mState &= ~kEmitStateClearedByStep;
    if (mLiveCount == 0 && (mState & STATE_FINISHING) != 0 && (mState & STATE_UPDATING) != 0) {
        stopVibrationAndSound();
        mState &= ~(STATE_ACTIVE | STATE_VISIBLE | STATE_UPDATING);
        return false;
    }
    return true;
}

void cParticleGenerator::emitParticles(u32 count) {
    buildBirthTable();
    mBirthTableHeld = true;
    prepareBirths();
    emitBirths(count);
    mBirthTableHeld = false;
    ++mEmitStepCount;
}

void cParticleGenerator::emitBirths(u32 count) {
    runBirthLoop(count,
                 [this](cParticleNodeBase* node, cParticleSpawnInfo* spawn) { return initParticle(node, spawn); });
}

void cParticleGenerator::rotateFadeDirection() {
    if (mpFadeBlock == nullptr) return;
    const KxVector3 local = *reinterpret_cast<const KxVector3*>(mpFadeBlock);
    const KxMatrix44& joint = jointWorld();
    const u32 slot = 1 + ((mFlags3 & FLAGS3_CURRENT_FRAME) != 0 ? 1 : 0);
    *reinterpret_cast<KxVector3*>(mpFadeBlock + 16 * slot) = emitTransform(local, joint, false);
}

u16 cParticleGenerator::drawStartDelay() const {
    const u16 delay = mpJoint != nullptr ? mpJoint->mStartDelay : 0;
    const f32 coef = mpEffect != nullptr ? mpEffect->mWaitFrameCoef : 1.0f;
    // The coefficient is truncated before the product (1.9 counts as 1); the
    // product is kept in 16 bits, and a coefficient past them counts as 0.
    const s32 whole = coef > -65536.0f && coef < 65536.0f ? s32(coef) : 0;
    return u16(u32(whole) * delay);
}

void cParticleGenerator::armEmission() {
    mFrame = 0;
    mEmitCount = mEmitStepCount = 0;
    mEmitWait = drawStartDelay();
    mEmitState = 1;
}

bool cParticleGenerator::waitStartDelay() {
    if ((mState & STATE_UPDATING) == 0) return false;
    if (mEmitWait > 0) {
        --mEmitWait;
        return false;
    }
    startVibrationAndSound();
    return true;
}

void cParticleGenerator::armLoopDelay() {
    mEmitWait = u16(emitDrawInteger(mRandomCounter, mParam.u16At(kEmitCommonLoopDelay),
                                    mParam.u16At(kEmitCommonLoopDelay + 2)));
    mEmitState = 1;
    ++mFrame;
}

u32 cParticleGenerator::countSingleEmission() {
    switch (mEmitState) {
        case 0:
            armEmission();
            [[fallthrough]];
        case 1:
            if (!waitStartDelay()) return 0;
            mEmitState = 3;
            [[fallthrough]];
        case 3:
            finish(false);
            ++mFrame;
            return 1;
        case 5:
            ++mFrame;
            return 0;
        case 6:
            armLoopDelay();
            return 0;
        default:
            return 0;
    }
}

u16 cParticleGenerator::drawCycleLength(u32 baseAt, f32 growth, f32& accumulated) {
    const u32 base = mParam.u16At(baseAt);
    const u32 range = mParam.u16At(baseAt + 2);
    if (growth == 0.0f) return u16(emitDrawInteger(mRandomCounter, base, range));
    // Truncated as a float, so that a huge or undefined growth from the
    // data clamps instead of leaving the integer range.
    const f32 t = std::trunc(f32(base) + accumulated);
    if (!(t >= f32(base))) return u16(base);
    if (t > f32(base + range)) return u16(base + range);
    // The growth stops accumulating once the length is clamped.
    accumulated += growth;
    return u16(u32(t));
}

void cParticleGenerator::endEmissionCycle() {
    if (mCyclesLeft > 0 && --mCyclesLeft == 0) {
        finish(false);
        return;
    }
    mEmitState = 2;
}

u32 cParticleGenerator::countEmission() {
    switch (mEmitState) {
        case 0:
            armEmission();
            setLodCounters(0, 0);
            [[fallthrough]];
        case 1:
            if (!waitStartDelay()) return 0;
            mCyclesLeft = u16(emitDrawInteger(mRandomCounter, mParam.u16At(kEmitCommonCycles),
                                              mParam.u16At(kEmitCommonCycles + 2)));
            mEmitState = 2;
            [[fallthrough]];
        case 2:
            mEmitWait = drawCycleLength(kEmitCommonWindow, mParam.f32At(kEmitCommonWindowGrowth), mWindowGrowth);
            if ((mState & kEmitStateRateCurve) != 0 && (mParamFlags & kEmitParamRedrawRate) != 0) {
                mRateCurveArg = u16(effectRandomInteger(mRandomCounter));
            }
            mEmitState = 3;
            [[fallthrough]];
        case 3: {
            if ((mState & STATE_UPDATING) == 0) return 0;
            u32 c = 0;
            const cEffectCurve* rate = mParam.curve(kEmitCommonRateCurve, cEffectCurve::INT_KEY);
            if ((mState & kEmitStateRateCurve) != 0 && rate != nullptr) {
                c = u32(particleEvalIntCurve(rate, ownCurveTime(rate), mRateCurveArg));
            } else if ((mState & kEmitStateRateCurve) == 0) {
                c = emitDrawInteger(mRandomCounter, mParam.u16At(kEmitCommonPerFrame),
                                    mParam.u16At(kEmitCommonPerFrame + 2));
            }
            if ((mParamFlags & kEmitParamFullRate) == 0) c = thinEmission(c);
            // A window of 0 frames would run for 65,536: it is taken as one frame.
            if (mEmitWait > 0) --mEmitWait;
            if (mEmitWait == 0) {
                const u16 pause = drawCycleLength(kEmitCommonPause, mParam.f32At(kEmitCommonPauseGrowth), mPauseGrowth);
                mEmitWait = pause;
                if (pause > 0) mEmitState = 4;
                else endEmissionCycle();
            }
            ++mFrame;
            return c;
        }
        case 4:
            if ((mState & STATE_UPDATING) == 0) return 0;
            if (--mEmitWait == 0) endEmissionCycle();
            ++mFrame;
            return 0;
        case 5:
            ++mFrame;
            return 0;
        case 6:
            armLoopDelay();
            return 0;
        default:
            return 0;
    }
}

void cParticleGenerator::setLodCounters(u32 skip, u32 carry) {
    mFlags4 = (mFlags4 & ~0x00FFFF00u) | (skip & 0xFFu) << 8 | (carry & 0xFFu) << 16;
}

u32 cParticleGenerator::thinEmission(u32 c) {
    const u32 level = getParticleVolume();
    if (level >= 2) return c;
    const u32 skip = getLodSkip();
    const u32 carry = getLodCarry();
    if (skip > 0) {
        setLodCounters(skip - 1, carry);
        return 0;
    }
    // Level 0 keeps a quarter, level 1 a half; the remainder is carried.
    const u32 shift = level == 0 ? 2 : 1;
    const u32 divisor = 1u << shift;
    if (c >= divisor) {
        if (carry > 0) {
            setLodCounters(skip, 0);
            return (c >> shift) + carry;
        }
        setLodCounters(skip, c & (divisor - 1));
        return c >> shift;
    }
    if (c == 0) return 0;
    setLodCounters(level == 0 ? 3 - c : 1, carry);
    return 1;
}

bool cParticleGenerator::isVisible(const cDraw& draw) {
    return cParticleManager::isVisible(draw) && mpLiveHead != nullptr;
}

// ---- Birth ----

KxVector3 cParticleGenerator::jointScaleVector() const {
    return mpJoint != nullptr ? mpJoint->mWorldScale : KxVector3{1.0f, 1.0f, 1.0f, 0.0f};
}

[[gnu::always_inline]] inline bool cParticleGenerator::placeParticle(cParticleNodeBase* node,
                                                                   cParticleMotionRecord* record,
                                                                   cParticleSpawnInfo* spawn) {
    const cParticleBirthTable& t = birthTable();
    KxVector3 offset{};
    bool flagOffset = false;
    if (mShapeType != 0) {
        commonShapeOffset(offset, node->mSerial, spawn->mpGroupCounter);
        flagOffset = true;
    }
    const KxMatrix44& joint = *t.mpJointWorld;
    // The row from the table, where it was stored whole long before: one
    // built here leaves the vector in parts that its whole load waits on.
    const KxVector3 jointPos = t.mJointPos;
    const KxVector3 scale = t.mJointScale;
    if ((mFlags2 & 0xFFu) != 0) {
        const u32 interpolation = mFlags2 & 0xFFu;
        const KxVector3 ref = interpolation == 1 ? (mpJoint != nullptr ? mpJoint->mPrevPos : jointPos)
                                                 : KxVector3{mpJoint != nullptr ? mpJoint->mWorld2.m[3][0] : 0.0f,
                                                             mpJoint != nullptr ? mpJoint->mWorld2.m[3][1] : 0.0f,
                                                             mpJoint != nullptr ? mpJoint->mWorld2.m[3][2] : 0.0f, 0.0f};
        const KxVector3 back = (ref - jointPos) * spawn->mSubFrame;
        offset.x += scale.x != 0.0f ? back.x / scale.x : 0.0f;
        offset.y += scale.y != 0.0f ? back.y / scale.y : 0.0f;
        offset.z += scale.z != 0.0f ? back.z / scale.z : 0.0f;
        flagOffset = true;
    }
    KxVector3 direction{};
    bool hasDirection = false;
    if (mDirectionMode != 0) {
        getFacingDirection(direction, offset);
        hasDirection = true;
    }
    // The offset's parts are read only when it moves the particle: the
    // vector was stored whole, and part loads of it wait for that store.
    KxVector3 position = jointPos;
    if (flagOffset) {
        const KxVector3 scaled{offset.x * scale.x, offset.y * scale.y, offset.z * scale.z, 0.0f};
        position = emitTransform(scaled, joint, true);
    }
    bool placed = false;
    if (t.mEmitStrip) {
        spawn->mLocalOffset = offset;
        KxVector3 stripPosition{};
        KxVector3 stripDirection{};
        placed = placeOnStrip(spawn, stripPosition, stripDirection, node->mSerial);
        if (placed) {
            position = stripPosition;
        } else {
            const KxVector3 s{stripPosition.x * scale.x, stripPosition.y * scale.y, stripPosition.z * scale.z, 0.0f};
            position = emitTransform(s, joint, true);
        }
        if ((t.mStripSurfaceWord & kEmitKeepDirectionBit) == 0) {
            direction = stripDirection;
            hasDirection = true;
        } else if (placed && hasDirection) {
            direction = emitTransform(direction, joint, false);
        } else if (!placed && mDirectionMode != 0) {
            getFacingDirection(direction, stripPosition);
            hasDirection = true;
        }
    } else {
        const u32 placement = t.mPlacementWord;
        if ((placement & kEmitSpawnCollision) != 0) {
            KxVector3 tested = direction;
            if (!spawnCollisionTest(position, offset, tested, hasDirection)) return false;
            const bool alongNormal = (placement & kEmitSpawnAlongNormal) != 0;
            if (alongNormal || hasDirection) direction = tested;
            hasDirection = hasDirection || alongNormal;
        }
        spawn->mLocalOffset = offset;
    }
    node->mPos[0] = node->mPos[1] = position;
    // One whole store: the motion birth loads the direction whole.
    KxVector3 recordDirection = hasDirection ? direction : KxVector3{};
    recordDirection.w = 0.0f;
    record->mDirection = recordDirection;
    u32 flags = mNodeFlagTemplate;
    if (hasDirection) flags |= cParticleNodeBase::FLAG_HAS_DIRECTION | (placed ? cParticleNodeBase::FLAG_PLACED : 0u);
    node->mFlags = (node->mFlags & ~0xFFFFu) | flags;
    return true;
}

bool cParticleGenerator::initParticlePosition(cParticleNodeBase* node, cParticleMotionRecord* record,
                                              cParticleSpawnInfo* spawn) {
    return placeParticle(node, record, spawn);
}

bool cParticleGenerator::initParticle(cParticleNodeBase* node, cParticleSpawnInfo* spawn) {
    if (mBirthTableHeld && mBirthTable.mPlainBirth) return initPlainParticle(node, spawn);
    cParticleMotionRecord* record = getMotionRecord(node->mIndex);
    if (!placeParticle(node, record, spawn)) return false;
    initParticleMotion(node, record, spawn);
    initFadeValue(node, spawn);
    return true;
}

bool cParticleGenerator::placeOnStrip(cParticleSpawnInfo* spawn, KxVector3& position, KxVector3& direction,
                                      u32 serial) {
    position = direction = KxVector3{};
    const rEffectStrip* strip = particleEntryStrip(mpEntry, rEffectList::SLOT_EMIT_STRIP);
    const u32 surface = mParam.u8At(kEmitCommonStripSurface);
    if (strip == nullptr || surface > 4) return false;
    // A part without elements places nothing (its counts would divide by 0).
    bool picked = false;
    if (surface == 0) picked = pickStripVertex(*strip, spawn, serial);
    else if (surface <= 3) picked = pickStripSegment(*strip, spawn, serial);
    else picked = pickStripTriangle(*strip, spawn, serial);
    if (!picked) return false;
    return sampleStrip(*strip, surface, spawn->mPlacement, spawn->mLocalOffset, position, direction);
}

u32 cParticleGenerator::pickStripIndex(u32 serial, u32 count) {
    const u8 pick = mParam.u8At(kEmitCommonStripPick);
    if ((pick & 1u) != 0) return serial % count;
    if ((pick & 2u) != 0) return count - serial % count - 1;
    return effectRandomInteger(mRandomCounter) % count;
}

void cParticleGenerator::storeStripPick(cParticleSpawnInfo* spawn, u32 part, u32 element, u32 count, bool closed) {
    const bool onModel = (mParam.u8At(kEmitCommonStripPick) & 1u << 6) != 0 && mpEffect != nullptr &&
                         mpEffect->getParent() != nullptr &&
                         (mpEffect->getFlags2() & uBaseEffect::FLAG2_PARENT_MODEL) != 0;
    spawn->mPlacement.mWord = (part & 0xFFFFu) | (onModel ? kEmitPlacementOnModel : 0u) | (closed ? 1u << 27 : 0u);
    spawn->mPlacement.mElement = u16(element);
    spawn->mPlacement.mCount = u16(count);
}

bool cParticleGenerator::pickStripVertex(const rEffectStrip& strip, cParticleSpawnInfo* spawn, u32 serial) {
    u32 part = mParam.u16At(kEmitCommonStripPart);
    if ((mParam.u8At(kEmitCommonStripPick) & 1u << 5) != 0) {
        if (strip.mPartsNum == 0) return false;
        part = effectRandomInteger(mRandomCounter) % strip.mPartsNum;
    }
    const u32 count = strip.getPartVertexNum(part);
    if (count == 0 || count > 0xFFFF) return false;
    storeStripPick(spawn, part, pickStripIndex(serial, count), count, false);
    return true;
}

bool cParticleGenerator::pickStripSegment(const rEffectStrip& strip, cParticleSpawnInfo* spawn, u32 serial) {
    const u8 pick = mParam.u8At(kEmitCommonStripPick);
    const bool closed = (pick & 1u << 3) != 0;
    const bool anyPart = (pick & 1u << 5) != 0;
    const u32 slots = mParam.u16At(kEmitCommonShapeParam);
    const u32 open = closed ? 0 : 1;
    u32 part = mParam.u16At(kEmitCommonStripPart);
    u32 count = strip.getPartVertexNum(part);
    u32 segment = 0;
    f32 fraction = 0.0f;
    if (slots > 0) {
        const u32 a = pickStripIndex(serial, slots);
        f32 h = -1.0f;
        if (anyPart) {
            const f32 l = f32(a) * f32(strip.mPartsNum) / f32(slots);
            part = u32(l);
            count = strip.getPartVertexNum(part);
            h = f32(count > open ? count - open : 0) * (l - f32(part));
        } else if (closed) {
            h = f32(count) * f32(a) / f32(slots);
        } else if (a + 1 < slots) {
            h = f32(a) * f32(count > 0 ? count - 1 : 0) / f32(slots - 1);
        }
        if (count == 0) return false;
        if (h < 0.0f) {
            segment = count - 1;
        } else {
            segment = u32(h);
            fraction = h - f32(segment);
        }
    } else {
        if (anyPart && strip.mPartsNum > 0) {
            part = effectRandomInteger(mRandomCounter) % strip.mPartsNum;
            count = strip.getPartVertexNum(part);
        }
        if (count <= open) return false;
        segment = pickStripIndex(serial, count - open);
        fraction = (pick & 1u << 4) != 0 ? 0.5f : effectRandomFloat(mRandomCounter);
    }
    if (count > 0xFFFF) return false;
    // Rounding never takes the segment past the last vertex.
    storeStripPick(spawn, part, segment < count ? segment : count - 1, count, closed);
    spawn->mPlacement.mWeight1 = fraction;
    return true;
}

bool cParticleGenerator::pickStripTriangle(const rEffectStrip& strip, cParticleSpawnInfo* spawn, u32 serial) {
    const u8 pick = mParam.u8At(kEmitCommonStripPick);
    u32 part = mParam.u16At(kEmitCommonStripPart);
    if ((pick & 1u << 5) != 0 && strip.mPartsNum > 0) {
        const u32 drawn = effectRandomInteger(mRandomCounter) % strip.mPartsNum;
        if (strip.getPartTriangleNum(drawn) != 0) part = drawn;
    }
    const u32 count = strip.getPartTriangleNum(part);
    if (count == 0 || count > 0xFFFF) return false;
    storeStripPick(spawn, part, pickStripIndex(serial, count), count, false);
    if ((pick & 1u << 4) != 0) {
        spawn->mPlacement.mWeight1 = spawn->mPlacement.mWeight2 = 1.0f / 3.0f;
    } else {
        spawn->mPlacement.mWeight1 = effectRandomFloat(mRandomCounter);
        spawn->mPlacement.mWeight2 = (1.0f - spawn->mPlacement.mWeight1) * effectRandomFloat(mRandomCounter);
    }
    return true;
}

const cEffectStripModel* cParticleGenerator::placementModel(const cParticlePlacement& placement) const {
    if ((placement.mWord & kEmitPlacementOnModel) == 0 || mpEffect == nullptr) return nullptr;
    const uCoord* parent = mpEffect->getParent();
    if (parent == nullptr || uEffect::sWorldServices.stripModelOf == nullptr) return nullptr;
    return uEffect::sWorldServices.stripModelOf(parent);
}

bool cParticleGenerator::sampleStrip(const rEffectStrip& strip, u32 surface, const cParticlePlacement& placement,
                                     const KxVector3& offset, KxVector3& position, KxVector3& normal) const {
    const KxVector4 scale{mRandomRate3.x, mRandomRate3.y, mRandomRate3.z, 0.0f};
    const u32 part = placement.mWord & 0xFFFFu;
    const u32 e = placement.mElement;
    const u32 c = placement.mCount;
    const f32 t = placement.mWeight1;
    const bool closed = (placement.mWord & 1u << 27) != 0;
    // On the owner's parent model the sample is in world space, the offset
    // carried through the model; otherwise in strip space plus the offset.
    const cEffectStripModel* model = placementModel(placement);
    const KxVector4 o = model != nullptr ? KxVector4{offset.x, offset.y, offset.z, 0.0f} : KxVector4{};
    const u32 joint = mAttachJoint;
    KxVector4 p{};
    KxVector4 n{};
    if (surface == 0) {
        strip.vertexPoint(&p, &n, part, e, scale, model, joint, o);
    } else if (surface == 1 || (surface == 2 && !closed && (e + 1) % c >= (e + 2) % c)) {
        const u32 indices[2] = {e, (e + 1) % c};
        strip.linearPoint(&p, &n, part, indices, t, scale, model, joint, o);
    } else if (surface == 2) {
        const u32 indices[3] = {e, (e + 1) % c, (e + 2) % c};
        strip.hermitePoint(&p, &n, part, indices, t, scale, model, joint, o);
    } else if (surface == 3) {
        u32 k = 1;
        if (!closed) k = e == 0 ? 0 : (e + 2 == c ? 2 : 1);
        // The window of four around the segment, wrapped on a closed strip.
        u32 indices[4];
        for (u32 i = 0; i < 4; ++i) indices[i] = (e + c + i - k) % c;
        strip.cubicPoint(&p, &n, part, indices, k, t, scale, model, joint, o);
    } else {
        const f32 weights[3] = {placement.mWeight1, placement.mWeight2, 1.0f - placement.mWeight1 - placement.mWeight2};
        strip.trianglePoint(&p, &n, part, e, weights, scale, model, joint, o);
    }
    normal = {n.x, n.y, n.z, 0.0f};
    if (model != nullptr) {
        position = {p.x, p.y, p.z, 0.0f};
        return true;
    }
    position = {p.x + offset.x, p.y + offset.y, p.z + offset.z, 0.0f};
    return false;
}
