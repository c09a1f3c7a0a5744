#pragma once
// uCnsTinyIK: the light closed-form IK. A chain of three or four joints of a
// model bends so that its last joint (the effector) reaches a target; every
// mode lives in one attribute word. The unit hooks itself on the effector,
// so the model's joint update runs it once the whole chain is computed.
#include <optional>

#include "core/math/KxVector.h"
#include "physics/collision/cSegmentTriangleCache.h"
#include "physics/collision/sCollisionParam.h"
#include "physics/constraint/uConstraint.h"
#include "physics/static/sCollisionSbcInfo.h"

class rCnsTinyIK;

class uCnsTinyIK : public uConstraint {
    KX_DECLARE_CLASS(uCnsTinyIK)

public:
    using SolveCallback = void (*)(void* argument, uCnsTinyIK* constraint);

    static constexpr u32 JOINT_COUNT = 4;
    static constexpr u32 NO_JOINT = 255;
    // mAttr flag bits.
    static constexpr u32 ATTR_EFF_POS = 0x1;
    static constexpr u32 ATTR_MEASURE_TRANS = 0x2;
    static constexpr u32 ATTR_BEND_OTHER_SIDE = 0x4;
    static constexpr u32 ATTR_SWAP_FOLD = 0x8;
    static constexpr u32 ATTR_NO_RESIST = 0x10;
    static constexpr u32 ATTR_CHECK_GROUND = 0x100;
    static constexpr u32 ATTR_FIT_GROUND = 0x200;

    uCnsTinyIK();
    ~uCnsTinyIK() override;

    void buildPropertyList(KxPropertyList& list) override;
    void updateJoint(uModel::Joint* joint, uModel* model) override;
    void relink() override;
    void unlink() override;
    // Only an rCnsTinyIK (or derived) is taken.
    void setResourceParams(cResource* resource) override;
    cResource* getResource() override;
    void setResource(rCnsTinyIK* resource);

    // The signed axis of up x dir; 0 when either code names no axis.
    static u32 crossAxisCode(u32 dir, u32 up);
    // The closed-form two-bone positions of joints 1 and 2 from root R to
    // target T with bend direction N.
    static void twoBonePositions(const KxVector3& root, const KxVector3& target, const KxVector3& bend, f32 l1,
                                 f32 l2, bool otherSide, KxVector3* joint1, KxVector3* joint2);
    // The same with the solve's own d = T - R and |d|, which it has worked out already.
    static void twoBonePositions(const KxVector3& root, const KxVector3& target, const KxVector3& d, f32 dist,
                                 const KxVector3& bend, f32 l1, f32 l2, bool otherSide, KxVector3* joint1,
                                 KxVector3* joint2);
    // The polynomial slerp from the identity toward q at t (not normalised).
    static KxQuaternion approxSlerp(const KxQuaternion& q, f32 t);

    // The solves of a chain of 3 and of 4 joints (root first); nothing when
    // the unit is not on a model with that many joints.
    void solveTwoBone();
    void solveThreeBone();
    // The ground under the target: may lift it; mFitState (0, 1, 2).
    u32 checkGround(KxVector3& target);
    // Refills mGroundCache from the static bodies round the cache centre.
    void buildGroundCache();
    // Writes mSolvedPos into the chain's world matrices (bend-plane normal P).
    void applyPositions(u32 bones, uModel::Joint** joints, const KxVector3& planeNormal);
    // Blends the chain's local rotations back toward the animation by mBlendWeight.
    void blendRotations(u32 bones, uModel::Joint** joints);

    // The attribute word's fields, each masked to its width.
    u32 getAttr() const { return field(0, 12); }
    void setAttr(u32 value) { setField(0, 12, value); }
    u32 getIKDir() const { return field(12, 3); }
    void setIKDir(u32 value) { setAxisField(12, value); }
    u32 getIKUp() const { return field(15, 3); }
    void setIKUp(u32 value) { setAxisField(15, value); }
    u32 getFitDir() const { return field(18, 3); }
    void setFitDir(u32 value) { setAxisField(18, value); }
    u32 getFitUp() const { return field(21, 3); }
    void setFitUp(u32 value) { setAxisField(21, value); }
    u32 getBlendMode() const { return field(24, 1); }
    void setBlendMode(u32 value) { setField(24, 1, value); }
    u32 getJntRotMode() const { return field(25, 1); }
    void setJntRotMode(u32 value) { setField(25, 1, value); }
    u32 getEffRotMode() const { return field(26, 2); }
    void setEffRotMode(u32 value) { setField(26, 2, value); }
    u32 getFitMode() const { return field(28, 2); }
    void setFitMode(u32 value) { setField(28, 2, value); }
    u32 getFitBlendMode() const { return field(30, 2); }
    void setFitBlendMode(u32 value) { setField(30, 2, value); }
    u32 getBendAxisCode() const { return mAxisCodes & 7; }
    u32 getFitAxisCode() const { return mAxisCodes >> 3 & 7; }

    u32 getJointNo(u32 index) const { return index < JOINT_COUNT ? mJointNo[index] : NO_JOINT; }
    // An index of 4 or more does nothing; otherwise stores and relinks.
    void setJointNo(u32 value, u32 index);
    // The chain's joints counted as the joint update does (0 to 4).
    u32 countChain(uModel::Joint** joints) const;
    // The cache this unit reads: the one of mpCashShareIK while that unit lives on a model.
    uCnsTinyIK* getCacheOwner();
    void setCashShareIK(KxObject* object);

    u32 mAttrWord = 0;
    u8 mJointNo[JOINT_COUNT] = {NO_JOINT, NO_JOINT, NO_JOINT, NO_JOINT};
    f32 m3BonePullResist = 1.0f;
    f32 m3BonePushResist = 1.0f;
    u32 mCollisionMode = 0;
    f32 mGroundOffset = 10.0f;
    f32 mGroundBlendDist = 10.0f;
    f32 mCheckGroundLengthUpper = 100.0f;
    f32 mCheckGroundLengthLower = 100.0f;
    sCollision::Param mCollisionParam{0x7FFFFFFF, 0x3FFFFFFF, 0, 0, 10, nullptr, true, 1, 0, true};
    u32 mCashTargetJntNo = 255;
    f32 mCashRange = 100.0f;
    KxVector3 mEffPos;
    KxVector3 mSolvedPos[JOINT_COUNT];
    KxVector3 mGroundHitNormal{0.0f, 1.0f, 0.0f};
    cSegmentTriangleCache mGroundCache;
    sCollision::TriangleInfo mLastGroundHit;
    // mLastGroundHit holds a hit (the near-last query has something to try first).
    bool mHasLastGroundHit = false;
    f32 mBoneLength[JOINT_COUNT - 1] = {};
    f32 mGroundHeight = 0.0f;
    u32 mFitState = 0;
    f32 mGroundLevel = 0.0f;
    f32 mFitBlendRate = 0.0f;
    void* mSolveCallbackArg = nullptr;
    SolveCallback mSolveCallback = nullptr;
    u32 mAxisCodes = 1 | 1 << 3;
    // Solves run (a test's view of a skipped solve).
    u32 mSolveCount = 0;

private:
    u32 field(u32 shift, u32 width) const { return mAttrWord >> shift & ((1u << width) - 1); }
    void setField(u32 shift, u32 width, u32 value) {
        const u32 mask = ((1u << width) - 1) << shift;
        mAttrWord = (mAttrWord & ~mask) | (value << shift & mask);
    }
    void setAxisField(u32 shift, u32 value) {
        setField(shift, 3, value);
        updateAxisCodes();
    }
    void updateAxisCodes();
    // What both solves share: the target, the reach and the bend plane.
    struct SolveFrame {
        KxVector3 root, target, d, bend, normal, plane;
        f32 dist = 0.0f;
        f32 scale = 1.0f;
    };
    // The solve of a counted chain of 2 or 3 bones.
    void solveBones(u32 bones, uModel::Joint** joints);
    // None for a solve that leaves the pose as animated; made only when
    // solving, not cleared first for the early returns.
    std::optional<SolveFrame> beginSolve(u32 bones, uModel::Joint** joints);
    void solveThreeBonePositions(uModel::Joint** joints, const SolveFrame& frame);
    KxVector3 carriedLastBone(uModel::Joint** joints, const SolveFrame& frame) const;
    void finishSolve(u32 bones, uModel::Joint** joints, const SolveFrame& frame);
    bool queryGround(const KxLineSegment& segment, sCollision::TriangleInfo& hit);
    void fitEffector(u32 bones, uModel::Joint** joints, const KxVector3& planeNormal, const KxMatrix44& entry,
                     f32 s);
    f32 modelScale() const;
    // The ground check of a target at (x, y, z) with the model scale s the
    // solve has read already: the target's height, lifted onto the ground
    // when below it. By value, so the solve's target stays in registers
    // rather than being stored, written in part and read back whole.
    f32 groundedY(f32 x, f32 y, f32 z, f32 s);
    // The public step with the model scale s the solve has read already.
    void applyPositions(u32 bones, uModel::Joint** joints, const KxVector3& planeNormal, f32 s);

    // Property access.
    cResource* getResourceValue() { return getResource(); }
    void setResourceValue(cResource* resource) { setResourceParams(resource); }
    u32 getJointNoValue(u32 index) const { return getJointNo(index); }
    void setJointNoValue(u32 value, u32 index) { setJointNo(value, index); }
    u32 getJointNoCount() const { return JOINT_COUNT; }
    void resizeNothing(u32) {}
    KxObject* getCashShareValue() const;

    rCnsTinyIK* mpResource = nullptr;
    // The ground check's hit, kept between checks so that each one does not
    // construct a fresh record; only the position and normal are read.
    sCollision::TriangleInfo mGroundQueryHit;
    cUnitRef mCashShareIK;
};
