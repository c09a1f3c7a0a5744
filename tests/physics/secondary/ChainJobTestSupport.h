#pragma once
// Hand-built buffers of one chain for the chain job's passes: a chain record
// with its node records right after it, node states, parameters, a joint
// map that gives node i joint number i and joint index i, both joint sets
// and up to four colliders, all bound to one job.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "physics/secondary/ChainRotation.h"
#include "physics/secondary/cChainJob.h"

struct ChainRig {
    static constexpr u32 MAX_NODES = 8;
    static constexpr u32 MAX_COLLIDERS = 4;

    struct Block {
        ChainInfo mInfo;
        ChainNodeInfo mNodes[MAX_NODES];
    };

    ChainRig(u32 nodes, u8 type) {
        std::memset(&mBlock, 0, sizeof(mBlock));
        // Padding too: the tests compare these records byte for byte.
        std::memset(static_cast<void*>(mWork), 0, sizeof(mWork));
        std::memset(static_cast<void*>(mCol), 0, sizeof(mCol));
        std::memset(static_cast<void*>(mAttr), 0, sizeof(mAttr));
        std::memset(static_cast<void*>(mMotion), 0, sizeof(mMotion));
        std::memset(static_cast<void*>(mResult), 0, sizeof(mResult));
        mBlock.mInfo.mNodeNum = u8(nodes);
        mBlock.mInfo.mType = type;
        mBlock.mInfo.mNodeOffset = offsetof(Block, mNodes);
        mBlock.mInfo.mGravityScale = 1.0f;
        mBlock.mInfo.mTimeRate = 1.0f;
        mBlock.mInfo.mDampScale = 1.0f;
        std::memset(mMap, uJointAnimator::NO_JOINT, sizeof(mMap));
        for (u32 i = 0; i < MAX_NODES; ++i) {
            mMap[i] = u8(i);
            mBlock.mNodes[i].mJointNo = u16(i);
            mBlock.mNodes[i].mMass = 1.0f;
            mWork[i].mMatrix = KxMatrix44::identity();
            mWork[i].mJointNo = i;
            mMotion[i].mMatrix = KxMatrix44::identity();
            mResult[i].mMatrix = KxMatrix44::identity();
        }
        for (u32 k = 0; k < MAX_COLLIDERS; ++k) {
            mCol[k].mScale = {1.0f, 1.0f, 1.0f, 0.0f};
            mCol[k].mMatrix = KxMatrix44::identity();
        }
        rebind();
    }
    // A copy binds its own buffers.
    ChainRig(const ChainRig& other)
        : mBlock(other.mBlock),
          mParam(other.mParam),
          mJob(other.mJob) {
        std::memcpy(mWork, other.mWork, sizeof(mWork));
        std::memcpy(mMap, other.mMap, sizeof(mMap));
        std::memcpy(mMotion, other.mMotion, sizeof(mMotion));
        std::memcpy(mResult, other.mResult, sizeof(mResult));
        std::memcpy(mAttr, other.mAttr, sizeof(mAttr));
        std::memcpy(mCol, other.mCol, sizeof(mCol));
        std::memcpy(mShapes, other.mShapes, sizeof(mShapes));
        rebind();
    }
    ChainRig& operator=(const ChainRig&) = delete;

    void rebind() {
        mJob.bind(&mParam, &mBlock.mInfo, mWork);
        mJob.bindJoints(mMap, mMotion, mResult, MAX_NODES);
        mJob.bindColliders(mAttr, mCol, mShapes);
    }

    ChainNodeInfo& info(u32 i) { return mBlock.mNodes[i]; }
    ChainNodeWork& work(u32 i) { return mWork[i]; }
    // A link of node `from` toward `to`.
    void link(u32 from, u32 to, u32 type, f32 length, const KxVector3& dir = {}) {
        const u32 j = mBlock.mNodes[from].mLinkNum++;
        mWork[from].mLinkNode[j] = to;
        mWork[from].mLinkType[j] = type;
        mWork[from].mLinkLength[j] = length;
        mWork[from].mBendLength[j] = length;
        mWork[from].mLinkDir[j] = dir;
    }
    void place(u32 i, const KxVector3& p) {
        mWork[i].mPos = p;
        mWork[i].mMatrix.m[3][0] = p.x;
        mWork[i].mMatrix.m[3][1] = p.y;
        mWork[i].mMatrix.m[3][2] = p.z;
    }
    // Collider k with its shape object and attribute.
    void collider(u32 k, u32 type, KxGeometry* shape, u32 attr = 0) {
        mCol[k].mShapeType = type;
        mShapes[k] = shape;
        mAttr[k].mAttr = attr;
        if (k + 1 > mParam.mColInfoNum) mParam.mColInfoNum = k + 1;
    }

    alignas(16) Block mBlock;
    ChainNodeWork mWork[MAX_NODES] = {};
    cChainParam mParam;
    u8 mMap[256];
    uJointAnimator::JointPose mMotion[MAX_NODES] = {};
    uJointAnimator::JointPose mResult[MAX_NODES] = {};
    ChainColAttr mAttr[MAX_COLLIDERS] = {};
    ChainColInfo mCol[MAX_COLLIDERS] = {};
    KxGeometry* mShapes[MAX_COLLIDERS] = {};
    cChainJob mJob;
};

inline KxVector3 chainVec(f32 x, f32 y, f32 z) { return {x, y, z, 0.0f}; }

inline ::testing::AssertionResult near3(const KxVector3& a, const KxVector3& b, f32 tolerance = 1e-5f) {
    if (std::fabs(a.x - b.x) <= tolerance && std::fabs(a.y - b.y) <= tolerance && std::fabs(a.z - b.z) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ") vs (" << b.x << ", " << b.y
                                         << ", " << b.z << ")";
}

// The Euler angles of node i's direction to its parent (its first link) in
// the frame the limit pass measures it in, as the pass measures them.
inline KxVector3 limitAnglesOf(ChainRig& rig, u32 i) {
    const ChainNodeWork& node = rig.work(i);
    const u32 p = node.mLinkNode[0];
    const bool animated = (rig.work(p).mKind & 1u) != 0 || (rig.info(p).mFlag & CHAIN_NODE_POSITION_ONLY) != 0;
    const KxMatrix44& m = animated ? rig.mMotion[p].mMatrix : rig.work(p).mMatrix;
    KxVector3 u;
    EXPECT_TRUE(chainNormalize(rig.work(p).mPos - node.mPos, u));
    KxVector3 local;
    f32* out = &local.x;
    for (int j = 0; j < 3; ++j) {
        const f32 length = chainRowLength(m, j);
        out[j] = (m.m[j][0] * u.x + m.m[j][1] * u.y + m.m[j][2] * u.z) / length;
    }
    return chainQuatMatrix(chainArcRotation(node.mLinkDir[0], local)).toEulerZXY();
}
