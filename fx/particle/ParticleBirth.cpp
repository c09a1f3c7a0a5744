// The birth of a particle by its motion kind, the generator's kind data and
// the per-particle initialisers the generator kinds call (rotation, vector
// pairs, growth, texture scrolling). The order of the draws is part of the
// behaviour: a restart from the same seed repeats the same particles.
#include <algorithm>
#include <cstring>
#include <iterator>
#include <numbers>

#include "core/memory/KxAllocator.h"
#include "core/memory/KxAllocatorSlots.h"
#include "fx/effect/EffectHelpers.h"
#include "fx/effect/EffectLanes.h"
#include "fx/effect/rEffectList.h"
#include "fx/effect/rEffectStrip.h"
#include "fx/effect/uEffect.h"
#include "fx/particle/EffectCurveEval.h"
#include "fx/particle/ParticleFadeFrames.h"
#include "fx/particle/ParticlePlainBirth.h"
#include "fx/particle/ParticleRotations.h"
#include "fx/particle/cEffectJoint.h"
#include "fx/particle/cParticleGenerator.h"
#include "fx/particle/cParticleSpawnInfo.h"

namespace {

// Motion block fields.
constexpr u32 kBirthMotionFlags = 0;
constexpr u32 kBirthMotionForceId = 4;
constexpr u32 kBirthMotionCollision = 6;
constexpr u32 kBirthMotionForceScale = 8;
constexpr u32 kBirthMotionAngles = 16;
constexpr u32 kBirthMotionSpeed = 40;
constexpr u32 kBirthMotionGravity = 48;
constexpr u32 kBirthMotionDirectionCurve = 56;
constexpr u32 kBirthMotionSpeedCurve = 58;
constexpr u32 kBirthMotionFallCurve = 60;
constexpr u32 kBirthMotionDamping = 64;
constexpr u32 kBirthMotionEaseWord = 64;
constexpr u32 kBirthMotionCountdownCurve = 66;
constexpr u32 kBirthMotionCountdown = 68;
constexpr u32 kBirthMotionFollowCountdown = 72;
constexpr u32 kBirthMotionGuidedDamping = 72;
constexpr u32 kBirthMotionKindFactors = 80;
constexpr u32 kBirthMotionPlaneAngles = 80;
constexpr u32 kBirthMotionPlaneSpin = 104;
constexpr u32 kBirthMotionDistance = 112;
constexpr u32 kBirthMotionShapeCurve = 112;
constexpr u32 kBirthMotionChainPoints = 120;
constexpr u32 kBirthMotionPathWord = 120;
constexpr u32 kBirthMotionPathPart = 122;
constexpr u32 kBirthMotionSubdivisions = 124;
constexpr u32 kBirthMotionOrbitRadius = 144;
constexpr u32 kBirthMotionOrbitRadiusSpeed = 152;
constexpr u32 kBirthMotionOrbitFlips = 164;
constexpr u32 kBirthMotionOrbitAngle = 168;
constexpr u32 kBirthMotionOrbitAngleSpeed = 176;
constexpr u32 kBirthMotionEaseSteps = 264;
constexpr u32 kBirthSimpleBit = 1u << 24;
// Collision block fields.
constexpr u32 kBirthCollisionSkip = 2;
constexpr u32 kBirthCollisionRadiusChange = 4;
constexpr u32 kBirthCollisionRadius = 8;
constexpr u32 kBirthCollisionRestitution = 16;
constexpr u32 kBirthCollisionBounces = 24;
// Common block: the direction blend, the placement and strip words.
constexpr u32 kBirthCommonBlend = 128;
constexpr u32 kBirthCommonPlacementWord = 120;
constexpr u32 kBirthCommonStripSurface = 124;
constexpr u32 kBirthSpawnCollision = 1u << 20;
// Aux block: the frames fade items.
constexpr u32 kBirthAuxFadeIn = 0;
constexpr u32 kBirthAuxHold = 4;
constexpr u32 kBirthAuxFadeOut = 8;
constexpr u32 kBirthAuxHoldWord = 12;
// Type block fields.
constexpr u32 kBirthTypeWord0 = 0;
constexpr u32 kBirthTypeFadeBlockBit = 1u << 22;
constexpr u32 kBirthTypeGrowth = 40;
constexpr u32 kBirthTypeGrowthRate = 48;
constexpr u32 kBirthTypeGrowthCurve = 58;
// Kind data: a header of eight floats, then the kind's tables.
constexpr u32 kBirthKindHeader = 32;
constexpr u32 kBirthChainHeader = 36 * 4;
constexpr u32 kBirthChainPoint = 12 * 4;
constexpr u32 kBirthFadeBlock = 48;
// Record and node bits.
constexpr u32 kBirthNodeLookAhead = 1u << 14;
constexpr u32 kBirthPlacementDirection = 1u << 24;
constexpr u32 kBirthPlacementPlaced = 1u << 25;
constexpr u32 kBirthFlags4Ranges = 1u << 27;
constexpr u32 kBirthCurveIntegerAngles = 1u << 8;
// The rotation flag byte (the type block's byte the manager copies at start).
constexpr u8 kBirthRotationSpin = 1u << 7;
constexpr u8 kBirthRotationSignedSpin = 1u << 0;
constexpr u8 kBirthRotationHalfTurn = 1u << 3;

bool birthIsZero(const KxVector3& v) { return v.x == 0.0f && v.y == 0.0f && v.z == 0.0f; }

KxVector3 birthVector(f32 x, f32 y, f32 z) { return {x, y, z, 0.0f}; }

// Three draws of the motion block's base-and-range triple at `at`.
KxVector3 birthDrawTriple(cParticleDrawSource& draw, const cEffectBlock& block, u32 at) {
    const f32 x = draw.real(block.f32At(at), block.f32At(at + 4));
    const f32 y = draw.real(block.f32At(at + 8), block.f32At(at + 12));
    const f32 z = draw.real(block.f32At(at + 16), block.f32At(at + 20));
    return birthVector(x, y, z);
}

KxVector3 birthDrawRanges(u32& counter, const f32* ranges, f32 sign = 1.0f) {
    const f32 x = effectRandomFloat(counter, ranges[0], ranges[1]) * sign;
    const f32 y = effectRandomFloat(counter, ranges[2], ranges[3]) * sign;
    const f32 z = effectRandomFloat(counter, ranges[4], ranges[5]) * sign;
    return birthVector(x, y, z);
}

void birthReadPair(f32 (&out)[2], const cEffectBlock& block, u32 at) {
    out[0] = block.f32At(at);
    out[1] = block.f32At(at + 4);
}

void birthReadPair(u16 (&out)[2], const cEffectBlock& block, u32 at) {
    out[0] = block.u16At(at);
    out[1] = block.u16At(at + 2);
}

}  // namespace

// ---- The birth table ----

void cParticleGenerator::buildBirthTable() {
    cParticleBirthTable& t = mBirthTable;
    const cEffectBlock& m = mMotionParam;
    t.mMotionFlags = m.u32At(kBirthMotionFlags);
    t.mForceId = m.u8At(kBirthMotionForceId);
    birthReadPair(t.mForceScale, m, kBirthMotionForceScale);
    for (u32 i = 0; i < 3; ++i) {
        t.mAngles[2 * i] = m.f32At(kBirthMotionAngles + 8 * i);
        t.mAngles[2 * i + 1] = m.f32At(kBirthMotionAngles + 8 * i + 4);
    }
    birthReadPair(t.mSpeed, m, kBirthMotionSpeed);
    birthReadPair(t.mDamping, m, kBirthMotionDamping);
    birthReadPair(t.mGravity, m, kBirthMotionGravity);
    birthReadPair(t.mFollowCountdown, m, kBirthMotionFollowCountdown);
    t.mpDirectionCurve = m.curve(kBirthMotionDirectionCurve, cEffectCurve::VECTOR_KEY);
    t.mpSpeedCurve = m.curve(kBirthMotionSpeedCurve, cEffectCurve::FLOAT_KEY);
    t.mpFallCurve = m.curve(kBirthMotionFallCurve, cEffectCurve::FLOAT_KEY);
    const cEffectBlock collision = mpChildBlock != nullptr ? m.sub(kBirthMotionCollision) : cEffectBlock();
    t.mCollision = collision.isValid();
    t.mCollisionSkip = collision.u8At(kBirthCollisionSkip);
    birthReadPair(t.mBounces, collision, kBirthCollisionBounces);
    birthReadPair(t.mRestitution, collision, kBirthCollisionRestitution);
    t.mRadius = collision.f32At(kBirthCollisionRadius);
    t.mRadiusChanges = collision.f32At(kBirthCollisionRadiusChange) != 0.0f;
    birthReadPair(t.mBlend, mParam, kBirthCommonBlend);
    t.mPlacementWord = mParam.u32At(kBirthCommonPlacementWord);
    t.mStripSurfaceWord = mParam.u32At(kBirthCommonStripSurface);
    t.mEmitStrip = particleEntryStrip(mpEntry, rEffectList::SLOT_EMIT_STRIP) != nullptr;
    birthReadPair(t.mFadeIn, mAuxParam, kBirthAuxFadeIn);
    birthReadPair(t.mHold, mAuxParam, kBirthAuxHold);
    birthReadPair(t.mFadeOut, mAuxParam, kBirthAuxFadeOut);
    t.mHoldWord = mAuxParam.u32At(kBirthAuxHoldWord);
    t.mpHoldCurve = mAuxParam.curveAt(t.mHoldWord & 0xFFFEu, cEffectCurve::INT_KEY);
    birthReadPair(t.mGrowth, mDrawParam, kBirthTypeGrowth);
    birthReadPair(t.mGrowthRate, mDrawParam, kBirthTypeGrowthRate);
    t.mpGrowthCurve = mDrawParam.curve(kBirthTypeGrowthCurve, cEffectCurve::FLOAT_KEY);
    buildDrawBirthFields(t);
    buildFixedDraws(t);
    effectAxisVector(t.mAxis, mFlags3 >> 4 & 0xFu);
    t.mpJointWorld = &jointWorld();
    t.mJointScale = jointScaleVector();
    std::memcpy(&t.mJointPos, t.mpJointWorld->m[3], sizeof(t.mJointPos));
    t.mJointPos.w = 0.0f;
    t.mAxisScaled = {t.mAxis.x * t.mJointScale.x, t.mAxis.y * t.mJointScale.y, t.mAxis.z * t.mJointScale.z, 0.0f};
    t.mAxisTurned = particleRowsRotate(t.mAxisScaled, *t.mpJointWorld);
    t.mJointPerFrame = mpJoint != nullptr && (mpJoint->mFlags & cEffectJoint::FLAG_PER_FRAME) != 0;
    t.mGravityCoef = mpEffect != nullptr ? mpEffect->mGravityCoef : 1.0f;
    t.mLifeFrameVolume = mpEffect != nullptr ? mpEffect->getLifeFrameVolume() : 2;
    const u32 kind = getMotionKind();
    t.mPlainBirth = mShapeType == 0 && (mFlags2 & 0xFFu) == 0 && mDirectionMode == 0 && !t.mEmitStrip &&
                    (t.mPlacementWord & kBirthSpawnCollision) == 0 && (kind == 9 || kind == 10);
    buildPlainTemplate(t);
}

void cParticleGenerator::buildFixedDraws(cParticleBirthTable& t) const {
    // A zero range times any draw (all of them above 0) is that zero.
    const f32 anyDraw = effectRandomTables.mFloat[0];
    t.mGrowthFixed = t.mGrowth[1] == 0.0f && t.mGrowthRate[1] == 0.0f;
    t.mGrowthDrawn = t.mGrowth[0] + t.mGrowth[1] * anyDraw;
    t.mGrowthRateDrawn = t.mGrowthRate[0] + t.mGrowthRate[1] * anyDraw;
    t.mFactorFixed = mTypePair[1] == 0.0f;
    t.mFactorDrawn = mTypePair[0] + mTypePair[1] * anyDraw;
    t.mFactorDrawn88 = particleFactorFixed(t.mFactorDrawn);
}

void cParticleGenerator::buildPlainTemplate(cParticleBirthTable& t) {
    t.mPlainTemplate = t.mPlainBirth && !t.mCollision;
    if (!t.mPlainTemplate) return;
    const bool gravityScaled = (t.mMotionFlags & 2u) == 0;
    const u8 bytes[4] = {u8(kBirthLifeNoCollision | (gravityScaled ? kBirthLifeGravityScaled : 0)), 0, 0, t.mForceId};
    std::memcpy(&t.mPlainRecordWord, bytes, sizeof(bytes));
    t.mPlainMotionFlags = t.mJointPerFrame || (mKindFlags & kBirthKindRefresh) != 0 ? 0x100 : 0;
    t.mPlainGravityScale = gravityScaled ? t.mJointScale.y : 1.0f;
    t.mPlainNodeFlags = mNodeFlagTemplate | kBirthNodeMoved;
    // The direction shortcut's own test, every drawn angle being a zero.
    const bool zeroAngles = std::all_of(std::begin(t.mAngles), std::end(t.mAngles), [](f32 v) { return v == 0.0f; });
    const bool mirrored = (mNodeInitWord & NODE_MIRRORED) != 0;
    t.mPlainFixedDirection = zeroAngles && (mNodeFlagTemplate & cParticleNodeBase::FLAG_HAS_DIRECTION) == 0 &&
                             !(mirrored && (mFlags3 >> 4 & 0xFu) <= 1);
    t.mPlainDirection = (mNodeFlagTemplate & cParticleNodeBase::FLAG_LOCAL_DIRECTION) != 0 ? t.mAxisScaled
                                                                                         : t.mAxisTurned;
    t.mPlainFourth = getMotionKind() == 9;
    t.mPlainFixedMotion = t.mPlainFixedDirection && t.mForceScale[1] == 0.0f && t.mSpeed[1] == 0.0f &&
                          t.mDamping[1] == 0.0f && t.mGravity[1] == 0.0f;
    // Any counter: every draw of a zero range gives its base.
    if (t.mPlainFixedMotion) {
        t.mPlainMotion = drawPlainMotion(0, t.mPlainDirection);
        cParticleRowBits lifeRow;
        EffectLanes speedRow;
        plainRecordRows(t.mPlainRecordWord, t.mPlainMotion, lifeRow, speedRow);
        std::memcpy(t.mPlainLifeRow, &lifeRow, sizeof(lifeRow));
        std::memcpy(t.mPlainSpeedRow, &speedRow, sizeof(speedRow));
    }
    const u32 mode = getFadeMode();
    t.mPlainFixedFade = (mode == 1 || mode == 2) && t.mFadeIn[1] == 0 && t.mHold[1] == 0 && t.mFadeOut[1] == 0 &&
                        t.mpHoldCurve == nullptr;
    if (!t.mPlainFixedFade) return;
    cParticleFadeFrames item{};
    setFadeFrames(item, t.mFadeIn[0], t.mHold[0], t.mFadeOut[0]);
    enterFadeFrames(item);
    if ((mKindFlags & KIND_SQUARE_FADE) != 0) item.mValue *= item.mValue;
    std::memcpy(t.mPlainFadeItem, &item, sizeof(item));
    t.mPlainFadeValue = item.mValue;
}

// ---- Kind data ----

// The path's arc-length samples: the segments times the subdivisions,
// rounded up to four; past the buffer limit when the data asks for more.
u64 cParticleGenerator::pathSampleCount(const rEffectStrip* path) const {
    const u32 word = mMotionParam.u32At(kBirthMotionPathWord);
    const u64 vertices = path != nullptr ? path->getPartVertexNum(mMotionParam.u16At(kBirthMotionPathPart)) : 0;
    const u64 loop = (word & 1u << 11) != 0 ? 1 : 0;
    const u64 segments = vertices + loop > 0 ? vertices - 1 + loop : 0;
    const u64 subdivisions = mMotionParam.u32At(kBirthMotionSubdivisions);
    if (segments != 0 && subdivisions > BUFFER_SIZE_MAX / segments) return u64(BUFFER_SIZE_MAX) + 1;
    return (segments * subdivisions + 3) & ~u64(3);
}

u32 cParticleGenerator::kindDataBytes(u32 kind) const {
    switch (kind) {
        case 3: {
            const rEffectStrip* path = particleEntryStrip(mpEntry, rEffectList::SLOT_PATH_STRIP);
            const u32 word = mMotionParam.u32At(kBirthMotionPathWord);
            const u64 vertices = path != nullptr ? path->getPartVertexNum(mMotionParam.u16At(kBirthMotionPathPart)) : 0;
            const u64 samples = pathSampleCount(path);
            if (samples > BUFFER_SIZE_MAX) return BUFFER_SIZE_MAX + 1;
            const bool perOwner = (word & 1u << 14) != 0 && mpEffect != nullptr && mpEffect->getParent() != nullptr &&
                                  (mpEffect->getFlags2() & uBaseEffect::FLAG2_PARENT_MODEL) != 0;
            const u64 total = kBirthKindHeader + samples * 4 + (perOwner ? vertices * 16 : 0);
            // A table past the buffer limit is refused like a failed allocation.
            return total <= BUFFER_SIZE_MAX ? u32(total) : BUFFER_SIZE_MAX + 1;
        }
        case 4:
            return kBirthKindHeader + kBirthChainHeader + kBirthChainPoint * mMotionParam.u8At(kBirthMotionChainPoints);
        case 5:
        case 6:
            return kBirthKindHeader;
        default:
            return 0;
    }
}

bool cParticleGenerator::prepareKindData(u32 extra) {
    mpChildBlock = nullptr;
    const u32 kind = getDeclaredMotionKind();
    if (kind == 5 && mMotionParam.u32At(kBirthMotionShapeCurve) == 0) return false;
    if (kind <= 8) mpChildBlock = mMotionParam.sub(kBirthMotionCollision).data();
    if ((kind == 1 || kind == 2 || kind == 8) && (mMotionParam.u32At(kBirthMotionFlags) & kBirthSimpleBit) != 0) {
        const u32 simple = kind == 1 ? 9 : kind == 2 ? 10 : 11;
        mKindFlags = (mKindFlags & ~0xF00000u) | simple << 20;
    }
    const u32 kindBytes = kindDataBytes(kind);
    const bool fade = (mDrawParam.u32At(kBirthTypeWord0) & kBirthTypeFadeBlockBit) != 0;
    const u64 total = u64(extra) + kindBytes + (fade ? kBirthFadeBlock : 0);
    releaseOwnBuffer();
    if (total == 0) return true;
    void* block = total <= BUFFER_SIZE_MAX ? kxAllocatorOf(&cParticleGenerator::DTI)->alloc(total, 16) : nullptr;
    if (block == nullptr) {
        mOwnBufferSize = 0;
        return false;
    }
    std::memset(block, 0, total);
    mpOwnBuffer = static_cast<u8*>(block);
    mOwnBufferSize = u32(total);
    // The fade direction is filled in by the fade pass's own change.
    mpFadeBlock = fade ? mpOwnBuffer : nullptr;
    mpKindData = kindBytes != 0 ? mpOwnBuffer + (fade ? kBirthFadeBlock : 0) : nullptr;
    if (mpKindData != nullptr) randomizeKindData();
    return true;
}

void cParticleGenerator::randomizeKindData() {
    if (mpKindData == nullptr) return;
    auto* header = reinterpret_cast<f32*>(mpKindData);
    for (u32 i = 0; i < 4; ++i) {
        const u32 at = kBirthMotionKindFactors + 8 * i;
        header[4 + i] = effectRandomFloat(mRandomCounter, mMotionParam.f32At(at), mMotionParam.f32At(at + 4));
    }
    for (u32 i = 0; i < 3; ++i) header[i] = header[7] * header[4 + i];
    header[3] = 0.0f;
}

// ---- Birth by motion kind ----

void cParticleGenerator::initParticleMotion(cParticleNodeBase* node, cParticleMotionRecord* record,
                                            cParticleSpawnInfo* spawn) {
    cParticleDrawSource draw(mRandomCounter, spawn);
    initCommonMotion(record, draw);
    const u32 kind = getMotionKind();
    switch (kind) {
        case 0: initLocalMotion(node, record, spawn, draw); break;
        case 1:
        case 2:
        case 8: initBallisticMotion(node, record, draw, kind); break;
        case 3:
        case 4:
        case 5:
        case 6: initGuidedMotion(node, record, spawn, draw, kind); break;
        case 7:
            // The record is left to the owning effect's custom birth.
            if (mpEffect != nullptr) mpEffect->customInitHook(this, node, record, spawn, spawn->mFadeValue);
            break;
        case 9:
        case 10:
        case 11: initSimpleMotion(node, record, draw, kind); break;
        default: break;
    }
}

void cParticleGenerator::initLocalMotion(cParticleNodeBase* node, cParticleMotionRecord* record,
                                         cParticleSpawnInfo* spawn, cParticleDrawSource& draw) {
    record->setLocalOffset(spawn->mLocalOffset);
    cParticlePlacement placement = spawn->mPlacement;
    placement.mWord &= ~(kBirthPlacementDirection | kBirthPlacementPlaced);
    if ((node->mFlags & (cParticleNodeBase::FLAG_HAS_DIRECTION | cParticleNodeBase::FLAG_PLACED)) == 0) {
        record->setLocalPlacement(placement);
        return;
    }
    const f32 g = draw.real(birthTable().mBlend[0], birthTable().mBlend[1]);
    if ((node->mFlags & cParticleNodeBase::FLAG_HAS_DIRECTION) != 0) placement.mWord |= kBirthPlacementDirection;
    if ((node->mFlags & cParticleNodeBase::FLAG_PLACED) != 0) placement.mWord |= kBirthPlacementPlaced;
    record->setLocalPlacement(placement);
    record->mDirection.x *= g;
    record->mDirection.y *= g;
    record->mDirection.z *= g;
}


f32 cParticleGenerator::drawMotionSpeed(const cParticleNodeBase* node, cParticleMotionRecord* record, f32 g) {
    const cParticleBirthTable& t = birthTable();
    const cEffectCurve* curve = t.mpSpeedCurve;
    if (curve == nullptr) return t.mSpeed[0] + t.mSpeed[1] * g;
    record->mSpeedCurveFactor = g;
    if (!curve->isEvaluatedOnce()) record->mMotionFlags |= 0x40;
    return particleEvalCurve(curve, curveTime(curve, node->mAge), g);
}

void cParticleGenerator::initBallisticMotion(cParticleNodeBase* node, cParticleMotionRecord* record,
                                             cParticleDrawSource& draw, u32 kind) {
    const cParticleBirthTable& t = birthTable();
    KxVector3 base = record->mDirection;
    record->mMotionFlags = 0;
    if (t.mJointPerFrame || (mKindFlags & kBirthKindRefresh) != 0) {
        const u8 flags = u8(t.mMotionFlags);
        record->mMotionFlags = 0x100;
        if ((flags & 0x28u) != 0) record->mMotionFlags |= 0x200;
        if ((flags & 0x20u) != 0) {
            record->mMotionFlags |= 0x400;
            record->mCountdown = u16(draw.integer(t.mFollowCountdown[0], t.mFollowCountdown[1]));
        }
    }
    KxVector3 angles;
    u32 directionFlags = node->mFlags;
    const cEffectCurve* curve = t.mpDirectionCurve;
    if (curve != nullptr) {
        angles = drawCurveVector(node, record, draw, *curve);
        if (!curve->isEvaluatedOnce()) {
            record->mMotionFlags |= (curve->header() & kBirthCurveIntegerAngles) != 0 ? 0x30 : 0x10;
        }
        // The curve gives the angles in joint space from no base.
        base = KxVector3{};
        directionFlags = 0;
    } else {
        angles = birthDrawRanges(draw, t.mAngles);
    }
    KxVector3 direction;
    calcParticleDirection(direction, angles, base, directionFlags);
    const f32 g = draw.real();
    const f32 f = draw.real();
    const f32 h = draw.real();
    record->mSpeed = drawMotionSpeed(node, record, g);
    record->mDamping = t.mDamping[0] + t.mDamping[1] * f;
    record->mGravity = scaleBirthGravity(record, t.mGravity[0] + t.mGravity[1] * h);
    record->mFallSpeed = 0.0f;
    if (const cEffectCurve* fall = t.mpFallCurve) {
        record->mGravityCurveFactor = draw.real();
        record->mFallSpeed =
            particleEvalCurve(fall, curveTime(fall, node->mAge), record->mGravityCurveFactor) * t.mJointScale.y;
        if (!fall->isEvaluatedOnce()) record->mMotionFlags |= 0x80;
    }
    record->mVelocity = direction * record->mSpeed;
    record->mVelocity.w = 0.0f;
    if (kind == 1) {
        record->mFourth = direction * record->mDamping;
        record->mFourth.w = 0.0f;
    }
    node->mFlags |= kBirthNodeMoved;
    record->mDirection = direction;
    if (kind == 8) initOrbitMotion(node, record, draw);
}


bool cParticleGenerator::initPlainParticle(cParticleNodeBase* node, cParticleSpawnInfo* spawn) {
    return plainBirth(node, spawn);
}

void cParticleGenerator::initOrbitMotion(cParticleNodeBase* node, cParticleMotionRecord* record,
                                         cParticleDrawSource& draw) {
    const cEffectBlock& m = mMotionParam;
    const KxVector3 plane = birthDrawTriple(draw, m, kBirthMotionPlaneAngles);
    KxVector3 spin = birthDrawTriple(draw, m, kBirthMotionPlaneSpin);
    f32 radius = draw.real(m.f32At(kBirthMotionOrbitRadius), m.f32At(kBirthMotionOrbitRadius + 4));
    f32 radiusSpeed = draw.real(m.f32At(kBirthMotionOrbitRadiusSpeed), m.f32At(kBirthMotionOrbitRadiusSpeed + 4));
    f32 angle = draw.real(m.f32At(kBirthMotionOrbitAngle), m.f32At(kBirthMotionOrbitAngle + 4));
    f32 angleSpeed = draw.real(m.f32At(kBirthMotionOrbitAngleSpeed), m.f32At(kBirthMotionOrbitAngleSpeed + 4));
    const u32 s = draw.integer();
    const u32 flips = m.u32At(kBirthMotionOrbitFlips) & s;
    if ((flips & 1u) != 0) spin = -spin;
    if ((flips & 2u) != 0) radiusSpeed = -radiusSpeed;
    if ((flips & 4u) != 0) angleSpeed = -angleSpeed;
    record->mFourth = node->current();
    record->mAngles = plane;
    record->mTail = spin;
    record->mTail.w = 0.0f;
    record->mOrbitRadius = radius;
    record->mOrbitRadiusSpeed = radiusSpeed;
    record->mOrbitAngle = angle;
    record->mOrbitAngleSpeed = angleSpeed;
    // The orbit offset joins the motion of the orbit kinds; until then the
    // particle is born on its base position.
}

KxVector3 cParticleGenerator::drawCurveVector(const cParticleNodeBase* node, cParticleMotionRecord* record,
                                              cParticleDrawSource& draw, const cEffectCurve& curve) {
    KxVector4 out{};
    const u32 time = curveTime(&curve, node->mAge);
    if ((curve.header() & kBirthCurveIntegerAngles) != 0) {
        // Integer angles keep their draws' bits in the factors; x is drawn first.
        const u32 randoms[3] = {draw.integer(), draw.integer(), draw.integer()};
        std::memcpy(record->mCurveFactors, randoms, sizeof(randoms));
        particleEvalAngleCurve(&out, &curve, time, randoms);
    } else {
        for (f32& factor : record->mCurveFactors) factor = draw.real();
        particleEvalVectorCurve(&out, &curve, time, record->mCurveFactors);
    }
    return birthVector(out.x, out.y, out.z);
}

void cParticleGenerator::drawGuidedTarget(cParticleNodeBase* node, cParticleMotionRecord* record,
                                          cParticleDrawSource& draw, KxVector3& value) {
    const cParticleBirthTable& t = birthTable();
    const cEffectCurve* curve = t.mpDirectionCurve;
    if (curve == nullptr) {
        value = birthDrawRanges(draw, t.mAngles);
        if (!birthIsZero(value)) record->mMotionFlags |= 0x2;
        return;
    }
    value = drawCurveVector(node, record, draw, *curve);
    if (!curve->isEvaluatedOnce()) {
        record->mMotionFlags |= (curve->header() & kBirthCurveIntegerAngles) != 0 ? 0x32 : 0x12;
    } else if (!birthIsZero(value)) {
        record->mMotionFlags |= 0x2;
    }
}

void cParticleGenerator::drawGuidedCountdown(cParticleMotionRecord* record, cParticleDrawSource& draw) {
    const u32 n = draw.integer();
    if (const cEffectCurve* curve = mMotionParam.curve(kBirthMotionCountdownCurve, cEffectCurve::INT_KEY)) {
        record->mCountdown = u16(particleEvalIntCurve(curve, ownCurveTime(curve), n));
        return;
    }
    const u32 base = mMotionParam.u16At(kBirthMotionCountdown);
    const u32 range = mMotionParam.u16At(kBirthMotionCountdown + 2);
    record->mCountdown = u16(range != 0 ? base + n % (range + 1) : base);
}

void cParticleGenerator::initGuidedMotion(cParticleNodeBase* node, cParticleMotionRecord* record,
                                          cParticleSpawnInfo* spawn, cParticleDrawSource& draw, u32 kind) {
    const cEffectBlock& m = mMotionParam;
    record->mMotionFlags = 0x1;
    KxVector3 target;
    if (kind == 5) {
        record->mVelocity = spawn->mLocalOffset;
        record->setGuidedPlacement(spawn->mPlacement);
        drawGuidedTarget(node, record, draw, target);
        record->mAngles = target;
        record->mTail = birthVector(draw.real(), draw.real(), draw.real());
        // The shape curve places the particle with the position routines.
        drawGuidedCountdown(record, draw);
        return;
    }
    const f32 g = draw.real();
    const f32 f = draw.real();
    const f32 h = draw.real();
    record->mSpeed = drawMotionSpeed(node, record, g);
    record->mDamping = m.f32At(kBirthMotionGuidedDamping) + m.f32At(kBirthMotionGuidedDamping + 4) * f;
    record->mDistance[0] = record->mDistance[1] =
        m.f32At(kBirthMotionDistance) + m.f32At(kBirthMotionDistance + 4) * h;
    if (kind == 4) {
        record->mVelocity = spawn->mLocalOffset;
        drawGuidedTarget(node, record, draw, target);
        record->mFourth = target;
        drawGuidedCountdown(record, draw);
        return;
    }
    if (kind == 3) {
        record->pathParam()[0] = record->pathParam()[1] = 0.0f;
        const u32 ease = m.u32At(kBirthMotionEaseWord);
        if ((ease & (3u << 11)) != 0) {
            const f32 t = draw.real();
            const u16 steps = u16(m.u16At(kBirthMotionEaseSteps) + u32(f32(m.u16At(kBirthMotionEaseSteps + 2)) * t));
            record->setEaseSteps(steps);
            if (steps != 0) {
                record->setEaseStep(0);
                record->mMotionFlags |= (ease & 1u << 11) != 0 ? 0x800 : 0x1000;
                const f32 total = pathLength();
                // A start distance before the path's start counts as 0.
                const f32 step = f32(steps) * record->mDistance[0] / total;
                if (record->mDistance[0] < total && step > 0.0f) record->setEaseStep(u16(u32(step)));
            }
        }
    }
    record->mVelocity = spawn->mLocalOffset;
    record->setGuidedPlacement(spawn->mPlacement);
    drawGuidedTarget(node, record, draw, target);
    record->mAngles = target;
    drawGuidedCountdown(record, draw);
    // The guided positions (strip path, chain, axis) come with the position
    // routines; the particle stays where the position step put it, so the
    // look-ahead finds no movement and keeps the direction.
    if ((node->mFlags & kBirthNodeLookAhead) != 0) node->mFlags |= kBirthNodeMoved;
}

f32 cParticleGenerator::pathLength() const {
    if (mpKindData == nullptr || mOwnBufferSize == 0) return 0.0f;
    const u32 tableStart = u32(mpKindData - mpOwnBuffer) + kBirthKindHeader;
    const u64 samples = pathSampleCount(particleEntryStrip(mpEntry, rEffectList::SLOT_PATH_STRIP));
    if (samples == 0 || tableStart + samples * 4 > mOwnBufferSize) return 0.0f;
    return reinterpret_cast<const f32*>(mpKindData + kBirthKindHeader)[samples - 1];
}

// ---- Per-particle initialisers ----

void cParticleGenerator::drawRotation(cParticleNodeBase* node, KxVector3& angles, KxVector3& speeds,
                                      const f32* angleRanges, const f32* speedRanges, u32 curveOffset,
                                      bool rangesAlways, bool halfTurn) {
    u32& counter = mRandomCounter2;
    const f32 r1 = effectRandomFloat(counter);
    const f32 r2 = effectRandomFloat(counter);
    const f32 r3 = effectRandomFloat(counter);
    const bool ranges = rangesAlways && (mFlags4 & kBirthFlags4Ranges) != 0;
    const cEffectCurve* curve =
        curveOffset != 0 && !ranges ? mDrawParam.curveAt(curveOffset, cEffectCurve::VECTOR_KEY) : nullptr;
    bool spin = true;
    if (curve != nullptr) {
        // The first draw is the z factor.
        const f32 factors[3] = {r3, r2, r1};
        KxVector4 out{};
        particleEvalVectorCurve(&out, curve, curveTime(curve, node->mAge), factors);
        angles = birthVector(out.x, out.y, out.z);
        if (!curve->isEvaluatedOnce()) {
            speeds = birthVector(r3, r2, r1);
            node->mMode |= NODE_ROTATION_CURVE;
            spin = false;
        }
    } else {
        angles = birthVector(angleRanges[0] + angleRanges[1] * r1, angleRanges[2] + angleRanges[3] * r2,
                             angleRanges[4] + angleRanges[5] * r3);
    }
    const bool spins = spin && (mTypeExtra & kBirthRotationSpin) != 0;
    if (spin) {
        speeds = KxVector3{};
        if (spins) {
            f32 sign = 1.0f;
            if ((mTypeExtra & kBirthRotationSignedSpin) != 0 && (effectRandomInteger(counter) & 1u) != 0) sign = -1.0f;
            speeds = birthDrawRanges(counter, speedRanges, sign);
            node->mMode |= NODE_SPIN;
        }
    }
    if (halfTurn && (mTypeExtra & kBirthRotationHalfTurn) != 0 && (effectRandomInteger(counter) & 1u) != 0) {
        angles.y += std::numbers::pi_v<f32>;
    }
    if ((mFlags3 & FLAGS3_FACING_ROTATION) != 0) {
        KxVector3 facing;
        calcInitialRotation(facing, *node);
        angles = angles + facing;
    }
    if ((mNodeInitWord & NODE_MIRRORED) != 0) {
        angles.y = -angles.y;
        angles.z = -angles.z;
        if (spins) {
            speeds.y = -speeds.y;
            speeds.z = -speeds.z;
        }
    }
    angles.w = speeds.w = 0.0f;
}

void cParticleGenerator::initParticleRotation(cParticleRotationNode* node, const f32* angleRanges,
                                              const f32* speedRanges, u32 curveOffset) {
    KxVector3 angles;
    KxVector3 speeds;
    drawRotation(node, angles, speeds, angleRanges, speedRanges, curveOffset, false, true);
    node->mRotation[0] = node->mRotation[1] = angles;
    node->mAngularSpeed[0] = speeds.x;
    node->mAngularSpeed[1] = speeds.y;
    node->mAngularSpeed[2] = speeds.z;
}

void cParticleGenerator::initRotationPair(cParticleNodeBase* node, KxVector3& angles, KxVector3& speeds,
                                          const f32* angleRanges, const f32* speedRanges, u32 curveOffset) {
    drawRotation(node, angles, speeds, angleRanges, speedRanges, curveOffset, true, false);
}

void cParticleGenerator::initVectorPair(cParticleNodeBase* node, KxVector3& value, KxVector3& rate,
                                        const f32* valueRanges, const f32* rateRanges, u32 curveOffset) {
    u32& counter = mRandomCounter2;
    const cEffectCurve* curve = curveOffset != 0 ? mDrawParam.curveAt(curveOffset, cEffectCurve::VECTOR_KEY) : nullptr;
    if (curve == nullptr) {
        value = birthDrawRanges(counter, valueRanges);
        rate = birthDrawRanges(counter, rateRanges);
        return;
    }
    const f32 first = effectRandomFloat(counter);
    const f32 second = effectRandomFloat(counter);
    const f32 third = effectRandomFloat(counter);
    const f32 factors[3] = {third, second, first};
    KxVector4 out{};
    particleEvalVectorCurve(&out, curve, curveTime(curve, node->mAge), factors);
    value = birthVector(out.x, out.y, out.z);
    if (curve->isEvaluatedOnce()) {
        rate = birthDrawRanges(counter, rateRanges);
        return;
    }
    rate = birthVector(third, second, first);
    node->mMode |= NODE_VECTOR_CURVE;
}

f32 cParticleGenerator::initParticleGrowthByCurve(cParticleNodeBase* node, f32 floor, const cEffectCurve* curve) {
    u32& counter = mRandomCounter2;
    const cParticleBirthTable& t = birthTable();
    const f32 r = effectRandomFloat(counter);
    const f32 value = std::max(particleEvalCurve(curve, curveTime(curve, node->mAge), r), floor);
    f32 rate = r;
    if (!curve->isEvaluatedOnce()) {
        node->mMode |= NODE_GROWTH_CURVE;
    } else {
        rate = effectRandomFloat(counter, t.mGrowthRate[0], t.mGrowthRate[1]);
        if (rate != 0.0f) node->mMode |= NODE_GROWTH_RATE;
    }
    node->mGrowth[0] = node->mGrowth[1] = value;
    node->mGrowthRate = rate;
    return value;
}

bool cParticleGenerator::initParticleUvScroll(cParticleNodeBase* node, u32 blockOffset, u32 areaOffset) {
    constexpr u32 kScrollAreaBytes = 32;
    // An area past the node's stride is not written.
    if (u64(areaOffset) + kScrollAreaBytes > mNodeStride) return false;
    auto* area = reinterpret_cast<f32*>(reinterpret_cast<u8*>(node) + areaOffset);
    u32& counter = mRandomCounter2;
    const u8* typeData = mDrawParam.data();
    if (typeData == nullptr || !mDrawParam.holds(u64(blockOffset), 64)) return false;
    const cEffectBlock& t = mDrawParam;
    bool stepCurve = false;
    f32 offsets[2] = {0.0f, 0.0f};
    f32 speeds[2] = {0.0f, 0.0f};
    for (u32 axis = 0; axis < 2; ++axis) {
        const u32 b = blockOffset;
        const f32 r = effectRandomFloat(counter);
        const f32 base = t.f32At(b + 8 * axis);
        const f32 range = t.f32At(b + 8 * axis + 4);
        const f32 speedBase = t.f32At(b + 16 + 8 * axis);
        const f32 speedRange = t.f32At(b + 16 + 8 * axis + 4);
        const bool speedFlag = t.u32At(b + 56 + 4 * axis) != 0;
        const cEffectCurve* curve = t.curve32(b + 48 + 4 * axis, cEffectCurve::FLOAT_KEY);
        const u32 stepBit = axis == 0 ? NODE_SCROLL_U : NODE_SCROLL_V;
        if (curve == nullptr) {
            offsets[axis] = base + range * r;
            speeds[axis] = effectRandomFloat(counter, speedBase, speedRange);
        } else if (!curve->isEvaluatedOnce()) {
            const f32 e = particleEvalCurve(curve, curveTime(curve, node->mAge), r);
            speeds[axis] = r;
            node->mMode |= axis == 0 ? NODE_SCROLL_U_CURVE : NODE_SCROLL_V_CURVE;
            offsets[axis] = speedFlag ? effectRandomFloat(counter, base, range) : e;
            if (curve->getInterpolation() == cEffectCurve::STEP) stepCurve = true;
            continue;
        } else if (speedFlag) {
            const f32 e = particleEvalCurve(curve, curveTime(curve, node->mAge), r);
            offsets[axis] = effectRandomFloat(counter, base, range);
            speeds[axis] = e;
        } else {
            offsets[axis] = particleEvalCurve(curve, curveTime(curve, node->mAge), r);
            speeds[axis] = effectRandomFloat(counter, speedBase, speedRange);
        }
        if (speeds[axis] != 0.0f) node->mMode |= stepBit;
    }
    area[0] = area[2] = offsets[0];
    area[1] = area[3] = offsets[1];
    area[4] = speeds[0];
    area[5] = speeds[1];
    area[7] = t.f32At(blockOffset + 32);
    return stepCurve;
}
