#pragma once
// The plain birth of the simple free-flight kinds and the motion steps it
// shares with the general birth, inline: the kinds whose births begin with
// it take it in their own birth, once for every particle of an emission
// step, as the general birth takes the two motion steps.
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

[[gnu::always_inline]] inline bool cParticleGenerator::plainBirth(cParticleNodeBase* node, cParticleSpawnInfo* spawn) {
    const cParticleBirthTable& t = mBirthTable;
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
