#pragma once
// The buffers of the chain simulation, as the chain units build them and the
// chain job's passes read them. ChainInfo, ChainNodeInfo and ChainColAttr are
// resource records: their byte offsets are fixed and asserted below. Vectors
// are four floats; the passes write w 0 wherever they write a vector3.
#include <cstddef>

#include "core/math/KxMatrix44.h"
#include "platform/types.h"

class KxGeometry;

// The chain parameter block (the chain units' "mCP"), the job's input 0.
struct cChainParam {
    u32 mChainInfoNum = 0;
    u32 mColInfoNum = 0;
    f32 mStepTime = 0.0f;
    f32 mSubStepTime = 0.0f;
    f32 mGravity = 0.0f;
    f32 mSpeedDump = 0.0f;
    u32 mSolve = 0;
    u8 mTransApplyWorld = 0;
    u8 mExforceFlag = 0;
    u8 mExforceApplyWorld = 0;
    u8 mRandomDumpingFlag = 0;
    f32 mMotionBlendRatio = 0.0f;
    KxVector3 mRandomExforce;
    KxVector3 mConstantExforce;
    f32 mRandomForceStep = 0.0f;
    f32 mRandomForcePhase = 0.0f;
    f32 mRandomForceTimer = 0.0f;
    f32 mTimeScale = 0.0f;
    f32 mLooseRange = 0.0f;
    f32 mBendRegistRatio = 0.0f;
    u32 mStabilizeCount = 0;
    KxVector3 mPrevOwnerPos;
    KxVector3 mMoveDelta;
    KxMatrix44 mOwnerRot;
};

// Chain kinds with a force pass.
inline constexpr u8 CHAIN_TYPE_SPRING = 1;
inline constexpr u8 CHAIN_TYPE_FOLLOW = 2;

// One chain, 32 bytes; its node records start mNodeOffset bytes after it.
struct ChainInfo {
    u8 mNodeNum;
    u8 mType;
    u8 mUnused2[2];
    u32 mNodeOffset;
    u8 mUnused8[8];
    f32 mGravityScale;
    f32 mTimeRate;
    f32 mDampScale;
    u8 mUnused28[4];
};
static_assert(sizeof(ChainInfo) == 32);
static_assert(offsetof(ChainInfo, mNodeNum) == 0 && offsetof(ChainInfo, mType) == 1);
static_assert(offsetof(ChainInfo, mNodeOffset) == 4 && offsetof(ChainInfo, mGravityScale) == 16);
static_assert(offsetof(ChainInfo, mTimeRate) == 20 && offsetof(ChainInfo, mDampScale) == 24);

inline constexpr u32 CHAIN_MAX_LINKS = 4;
// ChainNodeInfo::mFlag bits.
inline constexpr u8 CHAIN_NODE_FIXED = 1u << 0;
inline constexpr u8 CHAIN_NODE_POSITION_ONLY = 1u << 2;
// ChainNodeInfo::mShape: capsules along the links.
inline constexpr u8 CHAIN_SHAPE_CAPSULES = 2;

// One node of a chain, 92 bytes.
struct ChainNodeInfo {
    u8 mFlag;
    u8 mUnused1[3];
    u16 mJointNo;
    u8 mLinkNum;
    u8 mUnused7[9];
    f32 mAngleMin[3];
    f32 mSpring;
    f32 mAngleMax[3];
    f32 mLinkDamp;
    f32 mMass;
    u8 mAngleLimit;
    u8 mShape;
    u8 mUnused54[2];
    f32 mRadius;
    f32 mDamp;
    u8 mLinkJointNo[CHAIN_MAX_LINKS];
    f32 mFriction;
    f32 mLooseness;
    f32 mBend;
    u8 mUnused80[12];
};
static_assert(sizeof(ChainNodeInfo) == 92);
static_assert(offsetof(ChainNodeInfo, mFlag) == 0 && offsetof(ChainNodeInfo, mJointNo) == 4);
static_assert(offsetof(ChainNodeInfo, mLinkNum) == 6 && offsetof(ChainNodeInfo, mAngleMin) == 16);
static_assert(offsetof(ChainNodeInfo, mSpring) == 28 && offsetof(ChainNodeInfo, mAngleMax) == 32);
static_assert(offsetof(ChainNodeInfo, mLinkDamp) == 44 && offsetof(ChainNodeInfo, mMass) == 48);
static_assert(offsetof(ChainNodeInfo, mAngleLimit) == 52 && offsetof(ChainNodeInfo, mShape) == 53);
static_assert(offsetof(ChainNodeInfo, mRadius) == 56 && offsetof(ChainNodeInfo, mDamp) == 60);
static_assert(offsetof(ChainNodeInfo, mLinkJointNo) == 64 && offsetof(ChainNodeInfo, mFriction) == 68);
static_assert(offsetof(ChainNodeInfo, mLooseness) == 72 && offsetof(ChainNodeInfo, mBend) == 76);

// The node records of a chain.
inline const ChainNodeInfo* chainNodes(const ChainInfo& chain) {
    return reinterpret_cast<const ChainNodeInfo*>(reinterpret_cast<const u8*>(&chain) + chain.mNodeOffset);
}

// ChainNodeWork::mLinkType values (every other value is a plain link).
inline constexpr u32 CHAIN_LINK_BEND = 4;   // toward the parent side
inline constexpr u32 CHAIN_LINK_LOOSE = 8;  // same depth
inline constexpr u32 CHAIN_LINK_PLAIN = 16;
// ChainNodeWork::mKind values.
inline constexpr u32 CHAIN_KIND_INNER = 0;
inline constexpr u32 CHAIN_KIND_ROOT = 1;
inline constexpr u32 CHAIN_KIND_TIP = 2;

// The simulated state of one node, in node order.
struct ChainNodeWork {
    KxMatrix44 mMatrix;  // rows 0 to 2 the frame, row 3 the position (w 1)
    KxQuaternion mQuat;  // the last correction the write-back gave the joint
    KxVector3 mVelocity;
    KxVector3 mPos;
    KxVector3 mPrevPos;
    KxVector3 mForce;
    KxVector3 mExtForce;
    KxVector3 mRandomForce;
    KxVector3 mLinkDir[CHAIN_MAX_LINKS];  // rest directions toward the targets
    f32 mLinkLength[CHAIN_MAX_LINKS];
    f32 mBendLength[CHAIN_MAX_LINKS];
    u32 mLinkNode[CHAIN_MAX_LINKS];
    u32 mLinkType[CHAIN_MAX_LINKS];
    u32 mKind;
    u32 mJointNo;
};

// ChainColInfo::mShapeType values.
inline constexpr u32 CHAIN_COLLIDER_SPHERE = 0;
inline constexpr u32 CHAIN_COLLIDER_CAPSULE = 1;
inline constexpr u32 CHAIN_COLLIDER_AABB = 2;
inline constexpr u32 CHAIN_COLLIDER_OBB = 3;
// ChainColInfo::mFlag: a moving collider.
inline constexpr u32 CHAIN_COLLIDER_MOVING = 1u << 0;

// One collider; the fields after mpShape are the chain unit's own.
struct ChainColInfo {
    u32 mFlag;
    u32 mShapeType;
    KxVector3 mScale;
    KxMatrix44 mMatrix;
    KxQuaternion mQuat;      // orientation at interpolation parameter 1
    KxQuaternion mPrevQuat;  // at parameter 0
    KxVector3 mMovePos;
    f32 mMoveRate;
    f32 mMoveRateStep;
    KxVector3 mMoveStep;
    KxGeometry* mpShape;
    KxMatrix44 mTargetMatrix;
    KxQuaternion mLastQuat;
    KxVector3 mPos;
    KxVector3 mLastPos;
};

// One collider description of the collision resource, 64 bytes.
struct ChainColAttr {
    u32 mFlag;
    u16 mJointNo;
    u16 mJointNo2;
    u8 mShapeType;
    u8 mUnused9[7];
    f32 mPos0[3];
    u32 mAttr;
    f32 mPos1[3];
    f32 mRadius;
    f32 mAngle[3];
    u8 mUnused60[4];
};
static_assert(sizeof(ChainColAttr) == 64);
static_assert(offsetof(ChainColAttr, mFlag) == 0 && offsetof(ChainColAttr, mJointNo) == 4);
static_assert(offsetof(ChainColAttr, mJointNo2) == 6 && offsetof(ChainColAttr, mShapeType) == 8);
static_assert(offsetof(ChainColAttr, mPos0) == 16 && offsetof(ChainColAttr, mAttr) == 28);
static_assert(offsetof(ChainColAttr, mPos1) == 32 && offsetof(ChainColAttr, mRadius) == 44);
static_assert(offsetof(ChainColAttr, mAngle) == 48);
