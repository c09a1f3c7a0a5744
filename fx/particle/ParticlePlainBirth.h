#pragma once
// The plain birth of the simple free-flight kinds and the motion steps it
// shares with the general birth, inline: the kinds whose births begin with
// it take it in their own birth, once for every particle of an emission
// step, as the general birth takes the two motion steps.
#include <cstddef>
#include <cstdint>

#include "fx/effect/EffectLanes.h"
#include "fx/particle/ParticleFadeFrames.h"
#include "fx/particle/cParticleGenerator.h"
#include "fx/particle/cParticleSpawnInfo.h"

// Record and node bits of the motion births.
inline constexpr u8 kBirthLifeCollision = 1u << 0;
inline constexpr u8 kBirthLifeNoCollision = 1u << 1;
inline constexpr u8 kBirthLifeGravityScaled = 1u << 2;
inline constexpr u8 kBirthLifeRadiusChanges = 1u << 4;
inline constexpr u32 kBirthNodeMoved = 0x180;
inline constexpr u32 kBirthKindRefresh = 1u << 29;

// Three draws of a base-and-range triple held in the birth table, built in
// one register: a vector stored in parts stalls the whole load of it that
// the direction step makes next.
[[gnu::always_inline]] inline KxVector3 birthDrawRanges(cParticleDrawSource& draw, const f32 (&ranges)[6]) {
    const f32 x = draw.real(ranges[0], ranges[1]);
    const f32 y = draw.real(ranges[2], ranges[3]);
    const f32 z = draw.real(ranges[4], ranges[5]);
    return effectLanesPoint(EffectLanes{x, y, z, 0.0f});
}

inline f32 cParticleGenerator::scaleBirthGravity(const cParticleMotionRecord* record, f32 gravity) const {
    // Called by the kind births after they fetched the table.
    const cParticleBirthTable& t = mBirthTable;
    const f32 yScale = (record->mLife & kBirthLifeGravityScaled) != 0 ? t.mJointScale.y : 1.0f;
    return gravity * t.mGravityCoef * yScale;
}

// Inlined into the motion birth and the plain birth.
[[gnu::always_inline]] inline void cParticleGenerator::initCommonMotion(cParticleMotionRecord* record,
                                                                      cParticleDrawSource& draw) {
    const cParticleBirthTable& t = birthTable();
    record->mLife &= 0x0F;
    if (t.mCollision) {
        record->mLife = u8((record->mLife | kBirthLifeCollision) & ~kBirthLifeNoCollision);
        record->mSkipFrames = t.mCollisionSkip;
        // Bounce counts above 255 keep their low byte.
        record->mBounces = u8(draw.integer(t.mBounces[0], t.mBounces[1]));
        record->mRestitution = record->mBounces != 0 ? draw.real(t.mRestitution[0], t.mRestitution[1]) : 0.0f;
        record->mRadius = t.mRadius;
        if (t.mRadiusChanges) record->mLife |= kBirthLifeRadiusChanges;
    } else {
        record->mLife = u8((record->mLife | kBirthLifeNoCollision) & ~kBirthLifeCollision);
        record->mBounces = record->mSkipFrames = 0;
        record->mRadius = record->mRestitution = 0.0f;
    }
    if ((t.mMotionFlags & 2u) == 0) record->mLife |= kBirthLifeGravityScaled;
    else record->mLife &= ~kBirthLifeGravityScaled;
    record->mForceId = t.mForceId;
    record->mForceScale = draw.real(t.mForceScale[0], t.mForceScale[1]);
}

// Inlined into the motion birth and the plain birth.
[[gnu::always_inline]] inline void cParticleGenerator::initSimpleMotion(cParticleNodeBase* node,
                                                                      cParticleMotionRecord* record,
                                                                      cParticleDrawSource& draw, u32 kind) {
    const cParticleBirthTable& t = birthTable();
    record->mMotionFlags = t.mJointPerFrame || (mKindFlags & kBirthKindRefresh) != 0 ? 0x100 : 0;
    const KxVector3 angles = birthDrawRanges(draw, t.mAngles);
    const f32 speed = draw.real(t.mSpeed[0], t.mSpeed[1]);
    const f32 damping = draw.real(t.mDamping[0], t.mDamping[1]);
    const f32 gravity = draw.real(t.mGravity[0], t.mGravity[1]);
    KxVector3 direction;
    calcParticleDirection(direction, angles, record->mDirection, node->mFlags);
    record->mSpeed = speed;
    record->mDamping = damping;
    record->mGravity = scaleBirthGravity(record, gravity);
    record->mFallSpeed = 0.0f;
    // In lanes, each as its scalar product, w 0: whole stores.
    const EffectLanes lanes = effectLanesOf(direction);
    record->mVelocity = effectLanesPoint(lanes * effectLanesSplat(speed));
    if (kind == 9) record->mFourth = effectLanesPoint(lanes * effectLanesSplat(damping));
    node->mFlags |= kBirthNodeMoved;
    record->mDirection = direction;
    if (kind == 11) initOrbitMotion(node, record, draw);
}

// The drawn motion of a plain birth from the draws after `counter` (the
// angles' three left to the caller), along `direction`.
[[gnu::always_inline]] inline cParticlePlainMotion cParticleGenerator::drawPlainMotion(u32 counter,
                                                                                     const KxVector3& direction) const {
    constexpr u32 mask = cEffectRandomTables::MASK;
    const f32* draws = effectRandomTables.mFloat;
    const cParticleBirthTable& t = mBirthTable;
    cParticlePlainMotion m;
    m.mForceScale = t.mForceScale[0] + t.mForceScale[1] * draws[(counter + 1) & mask];
    m.mSpeed = t.mSpeed[0] + t.mSpeed[1] * draws[(counter + 5) & mask];
    m.mDamping = t.mDamping[0] + t.mDamping[1] * draws[(counter + 6) & mask];
    const f32 gravity = t.mGravity[0] + t.mGravity[1] * draws[(counter + 7) & mask];
    m.mGravity = gravity * t.mGravityCoef * t.mPlainGravityScale;
    m.mDirection = direction;
    // In lanes, each as its scalar product, w 0: whole stores.
    const EffectLanes lanes = effectLanesOf(direction);
    m.mVelocity = effectLanesPoint(lanes * effectLanesSplat(m.mSpeed));
    m.mFourth = effectLanesPoint(lanes * effectLanesSplat(m.mDamping));
    return m;
}

// The record's rows of a plain birth of `motion`: the byte word `word`
// with the force scale, then the speed, damping, gravity and fall speed 0.
using cParticleRowBits = u32 __attribute__((vector_size(16)));
[[gnu::always_inline]] inline void plainRecordRows(u32 word, const cParticlePlainMotion& motion,
                                                 cParticleRowBits& lifeRow, EffectLanes& speedRow) {
    u32 forceBits;
    std::memcpy(&forceBits, &motion.mForceScale, sizeof(forceBits));
    lifeRow = cParticleRowBits{word, forceBits, 0u, 0u};
    speedRow = EffectLanes{motion.mSpeed, motion.mDamping, motion.mGravity, 0.0f};
}

// The direction of a plain birth whose angles are drawn; a blended turn
// draws from the counter itself, which `next` is on entry and after.
inline KxVector3 cParticleGenerator::drawPlainDirection(u32 counter, u32& next, u32 flags) {
    constexpr u32 mask = cEffectRandomTables::MASK;
    const f32* draws = effectRandomTables.mFloat;
    const cParticleBirthTable& t = mBirthTable;
    const f32 x = t.mAngles[0] + t.mAngles[1] * draws[(counter + 2) & mask];
    const f32 y = t.mAngles[2] + t.mAngles[3] * draws[(counter + 3) & mask];
    const f32 z = t.mAngles[4] + t.mAngles[5] * draws[(counter + 4) & mask];
    mRandomCounter = next;
    KxVector3 direction;
    calcParticleDirection(direction, effectLanesPoint(EffectLanes{x, y, z, 0.0f}), KxVector3{}, flags);
    next = mRandomCounter;
    return direction;
}

// The table's template for the record, node and fade item, the draws taken
// from one read of the counter: the stores of a birth may alias the
// generator, so every input is read before the first of them.
[[gnu::always_inline]] inline bool cParticleGenerator::templateBirth(cParticleNodeBase* node,
                                                                   cParticleSpawnInfo* spawn) {
    const cParticleBirthTable& t = mBirthTable;
    const u32 counter = mRandomCounter;
    const u32 oldFlags = node->mFlags;
    cParticleMotionRecord* record = getMotionRecord(node->mIndex);
    u8* fadeItem = getFadeItem(node->mIndex);
    u32 next = counter + 7;
    cParticlePlainMotion m;
    // The byte word, force scale, radius and restitution, then the speed,
    // damping, gravity and fall speed: two whole rows in lanes. The life
    // byte's bit 3 is the one bit a birth keeps, and no step ever sets it on
    // a buffer that starts zeroed: the word is the table's alone, stored
    // without a load of the record's cold line.
    cParticleRowBits lifeRow;
    EffectLanes speedRow;
    if (t.mPlainFixedMotion) {
        m = t.mPlainMotion;
        std::memcpy(&lifeRow, t.mPlainLifeRow, sizeof(lifeRow));
        std::memcpy(&speedRow, t.mPlainSpeedRow, sizeof(speedRow));
    } else {
        const KxVector3 direction = t.mPlainFixedDirection
                                        ? t.mPlainDirection
                                        : drawPlainDirection(counter, next, (oldFlags & ~0xFFFFu) | mNodeFlagTemplate);
        m = drawPlainMotion(counter, direction);
        plainRecordRows(t.mPlainRecordWord, m, lifeRow, speedRow);
    }
    const bool fourth = t.mPlainFourth;
    const bool fixedFade = t.mPlainFixedFade;
    const u16 motionFlags = t.mPlainMotionFlags;
    const u32 nodeFlags = (oldFlags & ~0xFFFFu) | t.mPlainNodeFlags;
    const KxVector3 jointPos = t.mJointPos;
    u32 fade[4];
    std::memcpy(fade, t.mPlainFadeItem, sizeof(fade));
    const f32 fadeValue = t.mPlainFadeValue;
    u8* bytes = reinterpret_cast<u8*>(record);
    std::memcpy(bytes + offsetof(cParticleMotionRecord, mLife), &lifeRow, sizeof(lifeRow));
    std::memcpy(bytes + offsetof(cParticleMotionRecord, mSpeed), &speedRow, sizeof(speedRow));
    record->mMotionFlags = motionFlags;
    record->mVelocity = m.mVelocity;
    if (fourth) record->mFourth = m.mFourth;
    record->mDirection = m.mDirection;
    node->mPos[0] = node->mPos[1] = jointPos;
    node->mFlags = nodeFlags;
    spawn->mLocalOffset = KxVector3{};
    if (fixedFade) {
        std::memcpy(fadeItem, fade, sizeof(fade));
        mRandomCounter = next + 3;
        spawn->mFadeValue = fadeValue;
    } else {
        mRandomCounter = next;
        spawn->mFadeValue = beginFadeItem(node);
    }
    return true;
}

[[gnu::always_inline]] inline bool cParticleGenerator::plainBirth(cParticleNodeBase* node, cParticleSpawnInfo* spawn) {
    const cParticleBirthTable& t = mBirthTable;
    if (t.mPlainTemplate && spawn->mpGroupCounter == nullptr) return templateBirth(node, spawn);
    cParticleMotionRecord* record = getMotionRecord(node->mIndex);
    // What the placement leaves without an offset, a direction or a strip.
    spawn->mLocalOffset = KxVector3{};
    node->mPos[0] = node->mPos[1] = t.mJointPos;
    record->mDirection = KxVector3{};
    node->mFlags = (node->mFlags & ~0xFFFFu) | mNodeFlagTemplate;
    cParticleDrawSource draw(mRandomCounter, spawn);
    initCommonMotion(record, draw);
    initSimpleMotion(node, record, draw, getMotionKind());
    spawn->mFadeValue = beginFadeItem(node);
    return true;
}

// The common birth with the plain birth inline.
[[gnu::always_inline]] inline bool cParticleGenerator::initCommonParticleInline(cParticleNodeBase* node,
                                                                              cParticleSpawnInfo* spawn) {
    return mBirthTableHeld && mBirthTable.mPlainBirth ? plainBirth(node, spawn)
                                                      : cParticleGenerator::initParticle(node, spawn);
}
