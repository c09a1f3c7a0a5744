#pragma once
// cEffectJoint: one joint record of an effect, the frame that every
// generator on the same list joint follows. It reads its local position and
// rotation, random scale, optional spin with damping, optional scale,
// position and rotation curves and start delay from the list's joint block,
// keeps its own random counter and frame counter, and hands the owning
// effect the local transform from which the effect builds the world matrix.
// The records live in the effect's work block (zero-filled, then init).
#include "core/math/KxMatrix44.h"
#include "fx/effect/cEffectBlock.h"

class uEffect;

class cEffectJoint {
public:
    // Kind word bits.
    enum Kind : u32 {
        KIND_ACTIVE = 1u << 0,
        KIND_MOVING = 1u << 1,
        KIND_SCALE_CURVE = 1u << 4,
        KIND_POSITION_CURVE = 1u << 5,
        KIND_ROTATION_CURVE = 1u << 6,
        KIND_CURVES = KIND_SCALE_CURVE | KIND_POSITION_CURVE | KIND_ROTATION_CURVE,
    };
    // Flag word bits.
    enum Flag : u16 {
        FLAG_DELAY_MASK = 0xF,
        FLAG_SLOT_B = 1u << 4,
        FLAG_SLOT_A = 1u << 5,
        FLAG_SECOND_FRAME = 1u << 6,
        FLAG_PER_FRAME = 1u << 7,
        FLAG_SYMMETRIC = 1u << 8,
        FLAG_WORD1_BIT1 = 1u << 9,
        FLAG_MIRRORED = 1u << 10,
        FLAG_SCALE_POSITION = 1u << 11,
        FLAG_FACE_CAMERA = 1u << 12,
        FLAG_AIM_CAMERA = 1u << 13,
    };
    enum Delay : u16 { DELAY_NEW = 0, DELAY_WAITING = 1, DELAY_RUNNING = 2 };
    // Block word 0 bit 3: the joint follows a parent.
    static constexpr u32 BLOCK_FOLLOWS_PARENT = 1u << 3;

    // Binds list joint `jointNo` of the owner's list into array slot `slot`.
    void init(uEffect* owner, u16 jointNo, u16 slot);
    // The same for the unit generator's joint block of the list header.
    void initUnit(uEffect* owner);
    // Marks the curves and spin the block names and allocates their state;
    // false only when the allocation fails.
    bool allocExtras();
    void releaseExtras();
    void initSeed();
    void start();
    // Per frame step: the spin, then (after the owner's displacement) the delay.
    void stepSpin();
    void stepDelay();
    // The local rotation (four rows) and position; the first two also set
    // the world scale.
    void buildTransform(KxMatrix44& rotation, KxVector3& position);
    void buildAnimatedTransform(KxMatrix44& rotation, KxVector3& position, f32 fraction);
    void buildSecondTransform(KxMatrix44& rotation, KxVector3& position) const;
    // Whether the owner builds the matrix with buildAnimatedTransform.
    bool isAnimated() const { return mpCurveWeights != nullptr || mpSpin != nullptr || (mKind & 0xF0u) != 0; }
    // A vector curve at the owner's sub-frame time with this joint's frames.
    void evalVectorCurveSubFrame(KxVector4& out, const cEffectCurve* curve, const f32* weights) const;

    KxVector3 getPosition() const { return {mWorld.m[3][0], mWorld.m[3][1], mWorld.m[3][2], 0.0f}; }
    u32 getDelayState() const { return mFlags & FLAG_DELAY_MASK; }
    u32 getRotationOrder() const { return mKind >> 8 & 0xFu; }
    u32 getSecondRotationOrder() const { return mKind >> 12 & 0xFu; }
    u32 getRotationMode() const { return mKind >> 16 & 0xFu; }
    u32 getScaleMode() const { return mKind >> 20 & 0xFu; }
    u32 getSecondRotationMode() const { return mKind >> 24 & 0xFu; }
    u32 getSecondScaleMode() const { return mKind >> 28; }
    bool followsParent() const { return (mBlock.u32At(0) & BLOCK_FOLLOWS_PARENT) != 0; }
    // The angles of spin slot A or B and the angular speed; null without a spin block.
    const KxVector4* getSpin() const { return mpSpin; }
    const KxVector4* getCurveWeights() const { return mpCurveWeights; }

    KxMatrix44 mWorld = KxMatrix44::identity();
    KxMatrix44 mWorld2 = KxMatrix44::identity();
    KxVector3 mLocalPos{};
    s32 mParentJointNo = -1;
    KxQuaternion mLocalRot{0.0f, 0.0f, 0.0f, 1.0f};
    KxVector3 mSecondPos{};
    s32 mSecondParentJointNo = -1;
    KxQuaternion mSecondRot{0.0f, 0.0f, 0.0f, 1.0f};
    KxVector3 mPrevPos{};
    KxVector3 mDisplacement{};
    KxVector3 mWorldScale{1.0f, 1.0f, 1.0f, 0.0f};
    KxVector3 mScaleFactors{1.0f, 1.0f, 1.0f, 0.0f};
    f32 mMaxScale = 1.0f;
    uEffect* mpOwner = nullptr;
    cEffectBlock mBlock;
    u16 mJointNo = 0;
    u16 mSlot = 0;
    u32 mKind = 0;
    u16 mFlags = 0;
    u16 mRandomSeed = 0;
    u32 mRandomCounter = 0;
    u32 mFrame = 0;
    u16 mStartDelay = 0;
    u16 mDelayCountdown = 0;
    u32 mExtrasSize = 0;

private:
    void bind(uEffect* owner, const cEffectBlock& block);
    // At start: the scale factors and the curve weights.
    void startScaleAndWeights();
    // The world scale from the scale factors and the owner's mScale.
    void applyOwnerScale(const KxVector3& factors);
    // The rotation of Euler angles in `order`, y and z negated when mirrored.
    static void anglesToMatrix(KxMatrix44& out, KxVector3 angles, u32 order, bool mirrored);
    static void quaternionToMatrix(KxMatrix44& out, const KxQuaternion& q, u32 order, bool mirrored);

    u8* mpExtras = nullptr;
    KxVector4* mpCurveWeights = nullptr;  // position weights, then rotation weights
    KxVector4* mpSpin = nullptr;          // slot A, slot B, angular speed
};

// Turns rows 0-2 of `m` so that its Z axis points at `target` with `up` as
// the up direction, keeping each row's length and row 3.
void effectAimMatrix(KxMatrix44& m, const KxVector3& target, const KxVector3& up);
