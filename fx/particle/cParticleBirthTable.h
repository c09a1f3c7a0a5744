#pragma once
// cParticleBirthTable: the list-block fields, curves and joint values every
// birth of a frame reads, fetched through the bounded block reads once per
// emission step and then read plainly by each birth. A field outside its
// block holds 0 (or no curve), as its bounded read answers, so a birth from
// the table is the birth from the blocks.
#include "core/math/KxMatrix44.h"
#include "core/math/KxVector.h"
#include "platform/types.h"

class cEffectCurve;
class cResource;

// The drawn motion of a plain birth: its direction, force scale, speed,
// damping, gravity, and their velocity and fourth vector.
struct cParticlePlainMotion {
    KxVector3 mDirection{};
    KxVector3 mVelocity{};
    KxVector3 mFourth{};
    f32 mForceScale = 0.0f;
    f32 mSpeed = 0.0f;
    f32 mDamping = 0.0f;
    f32 mGravity = 0.0f;
};

struct cParticleBirthTable {
    // Motion block.
    u32 mMotionFlags = 0;
    u8 mForceId = 0;
    f32 mForceScale[2] = {};
    f32 mAngles[6] = {};
    f32 mSpeed[2] = {};
    f32 mDamping[2] = {};
    f32 mGravity[2] = {};
    u16 mFollowCountdown[2] = {};
    const cEffectCurve* mpDirectionCurve = nullptr;
    const cEffectCurve* mpSpeedCurve = nullptr;
    const cEffectCurve* mpFallCurve = nullptr;
    // The motion block's collision block, when the kind has one.
    bool mCollision = false;
    bool mRadiusChanges = false;
    u8 mCollisionSkip = 0;
    u16 mBounces[2] = {};
    f32 mRestitution[2] = {};
    f32 mRadius = 0.0f;
    // Common block.
    f32 mBlend[2] = {};
    u32 mPlacementWord = 0;
    u32 mStripSurfaceWord = 0;
    bool mEmitStrip = false;
    // Aux block: the frames fade items.
    u16 mFadeIn[2] = {};
    u16 mHold[2] = {};
    u16 mFadeOut[2] = {};
    u32 mHoldWord = 0;
    const cEffectCurve* mpHoldCurve = nullptr;
    // Type block: growth.
    f32 mGrowth[2] = {};
    f32 mGrowthRate[2] = {};
    const cEffectCurve* mpGrowthCurve = nullptr;
    // The drawn growth and rate, and the factor of the type pair with its
    // 8.8 form, when their ranges are zero: every birth draws them alike.
    bool mGrowthFixed = false;
    bool mFactorFixed = false;
    f32 mGrowthDrawn = 0.0f;
    f32 mGrowthRateDrawn = 0.0f;
    f32 mFactorDrawn = 0.0f;
    u32 mFactorDrawn88 = 0;
    // Type block: pattern flags and factor curve; the entry's animation.
    u16 mPatternFlags = 0;
    const cEffectCurve* mpFactorCurve = nullptr;
    cResource* mpAnimation = nullptr;
    // The direction axis of the axis type (`mFlags3` bits 4-7).
    KxVector3 mAxis{};
    // Joint and owner.
    const KxMatrix44* mpJointWorld = nullptr;
    KxVector3 mJointScale{1.0f, 1.0f, 1.0f, 0.0f};
    // The joint's position row (w 0): a birth without an offset is placed there.
    KxVector3 mJointPos{};
    // The unturned direction of every birth without angles or blend: the
    // axis times the joint scale, and that turned through the joint.
    KxVector3 mAxisScaled{};
    KxVector3 mAxisTurned{};
    bool mJointPerFrame = false;
    f32 mGravityCoef = 1.0f;
    u32 mLifeFrameVolume = 2;
    // Every birth of the step is placed at the joint row (no shape, sub-frame
    // interpolation, facing, strip or spawn test) and moves by a simple
    // free-flight kind (9, 10): the combined birth gives it.
    bool mPlainBirth = false;
    // What every plain birth of the step without collision writes alike, on
    // the generator's own counter: the record's byte word (life, bounces,
    // skip frames, force id), the motion flags, the gravity's Y scale and
    // the node's low flags. A draw of a zero range is its base whatever it
    // draws, so zero angles give every birth the same direction, and fade
    // counts of zero ranges without a hold curve the same fade item; with
    // zero motion ranges too, the same motion.
    bool mPlainTemplate = false;
    bool mPlainFixedDirection = false;
    bool mPlainFixedMotion = false;
    bool mPlainFixedFade = false;
    bool mPlainFourth = false;
    u16 mPlainMotionFlags = 0;
    u32 mPlainRecordWord = 0;
    u32 mPlainNodeFlags = 0;
    f32 mPlainGravityScale = 1.0f;
    f32 mPlainFadeValue = 1.0f;
    KxVector3 mPlainDirection{};
    cParticlePlainMotion mPlainMotion;
    // The record's two rows of the fixed motion as a birth stores them: the
    // byte word and force scale; the speed, damping, gravity and fall speed.
    alignas(16) u32 mPlainLifeRow[4] = {};
    alignas(16) f32 mPlainSpeedRow[4] = {};
    u32 mPlainFadeItem[4] = {};
};
