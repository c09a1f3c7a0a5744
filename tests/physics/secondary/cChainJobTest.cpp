// The chain job object and its force and collider passes on hand-built buffers.
#include <cstring>

#include "core/property/KxPropertyList.h"
#include "physics/MatrixCompare.h"
#include "physics/chain/uCnsChain.h"
#include "physics/secondary/ChainJobTestSupport.h"
#include "physics/secondary/ChainRotation.h"

namespace {

TEST(ChainJobObject, AFreshJobIsEmptyWithBehaviour4AndAnswersAsCoprocessorObject) {
    cChainJob job;
    EXPECT_EQ(job.getBehavior(), 4u);
    EXPECT_EQ(job.getSizeLS(), 0u);
    for (u32 k = 0; k < 8; ++k) {
        EXPECT_EQ(job.getInputBuffer(k), nullptr) << k;
        EXPECT_EQ(job.getOutputBuffer(k), nullptr) << k;
    }
    for (u32 k = 0; k < CoprocessorObject::ENTRY_NUM; ++k) EXPECT_EQ(job.getEntry(k).mpData, nullptr);
    int data = 0;
    job.getBuffer(8).mpData = &data;
    EXPECT_EQ(job.getOutputBuffer(0), &data);
    EXPECT_EQ(job.getInputBuffer(8), &data);
    EXPECT_EQ(job.getDTI(), &CoprocessorObject::DTI);
    EXPECT_TRUE(CoprocessorObject::DTI.isAbstract());
    EXPECT_EQ(CoprocessorObject::DTI.newInstance(), nullptr);

    KxPropertyList list;
    job.buildPropertyList(list);
    ASSERT_EQ(list.count(), 2u);
    EXPECT_STREQ(list.get(0)->mName, "mBehavior");
    EXPECT_EQ(list.get(0)->mAttr & 0xFFFFu, u32(KX_PROP_TYPE_U32));
    EXPECT_STREQ(list.get(1)->mName, "mSizeLS");
    EXPECT_EQ(list.get(1)->mAttr & 0x1FFFFu, 0x10006u);
    job.setBehavior(7);
    EXPECT_EQ(job.getBehavior(), 7u);
}

TEST(ChainJobObject, TheChainConstraintOwnsAJobWithBehaviour1) {
    auto* unit = static_cast<uCnsChain*>(uCnsChain::DTI.newInstance());
    ASSERT_NE(unit, nullptr);
    EXPECT_EQ(unit->getChainJob().getBehavior(), 1u);
    EXPECT_EQ(unit->getChainJob().getDTI(), &CoprocessorObject::DTI);
    kxDelete(unit);
}

// ---- Spring pass ----

// Node 0 fixed at the origin; node 1 free on the Y axis at `distance` below,
// linked to node 0 with rest length 1, spring 1, no gravity.
struct SpringCase {
    const char* name;
    u32 type;
    f32 distance;
    f32 expectedY;  // of node 1's force
};

TEST(ChainSpringForce, LooseLinksHaveADeadBandAndOnlyTheExcessCounts) {
    const SpringCase cases[] = {
        {"loose stretched within the band", CHAIN_LINK_LOOSE, 1.1f, 0.0f},
        {"loose stretched past the band", CHAIN_LINK_LOOSE, 1.5f, 0.3f},
        {"loose compressed within the band", CHAIN_LINK_LOOSE, 0.9f, 0.0f},
        {"loose compressed past the band", CHAIN_LINK_LOOSE, 0.5f, -0.3f},
        {"plain stretched", CHAIN_LINK_PLAIN, 1.1f, 0.1f},
        {"plain at the same position", CHAIN_LINK_PLAIN, 0.0f, 0.0f},
        {"loose at the same position", CHAIN_LINK_LOOSE, 0.0f, 0.0f},
    };
    for (const SpringCase& test : cases) {
        ChainRig rig(2, CHAIN_TYPE_SPRING);
        rig.mParam.mLooseRange = 0.2f;
        rig.info(0).mFlag = CHAIN_NODE_FIXED;
        rig.info(1).mSpring = 1.0f;
        rig.place(1, chainVec(0.0f, -test.distance, 0.0f));
        rig.link(1, 0, test.type, 1.0f, chainVec(0.0f, 1.0f, 0.0f));
        rig.work(0).mForce = chainVec(5.0f, 5.0f, 5.0f);
        rig.mJob.calcSpringForce();
        EXPECT_TRUE(near3(rig.work(1).mForce, chainVec(0.0f, test.expectedY, 0.0f))) << test.name;
        EXPECT_EQ(rig.work(1).mForce.w, 0.0f);
        // A fixed node keeps its force.
        EXPECT_TRUE(near3(rig.work(0).mForce, chainVec(5.0f, 5.0f, 5.0f), 0.0f));
    }
}

TEST(ChainSpringForce, GravityDampingBendAndExternalForceAddUp) {
    ChainRig rig(2, CHAIN_TYPE_SPRING);
    rig.info(0).mFlag = CHAIN_NODE_FIXED;
    rig.mParam.mGravity = 1.0f;
    rig.mBlock.mInfo.mGravityScale = 0.5f;
    rig.mParam.mBendRegistRatio = 2.0f;
    rig.info(1).mMass = 2.0f;
    rig.info(1).mBend = 0.5f;
    rig.info(1).mLinkDamp = 0.5f;
    // At rest length, so only the bend pull, damping and the rest remain;
    // the rest direction (1, 0, 0) turned by node 0's frame (a quarter turn
    // about Z) points along Y: the bend target is (0, -1, 0).
    rig.work(0).mMatrix = KxMatrix44::rotationZ(1.5707964f);
    rig.place(1, chainVec(1.0f, 0.0f, 0.0f));
    rig.link(1, 0, CHAIN_LINK_BEND, 1.0f, chainVec(1.0f, 0.0f, 0.0f));
    rig.work(1).mVelocity = chainVec(0.0f, 0.0f, 2.0f);
    rig.work(1).mExtForce = chainVec(0.0f, 0.0f, 0.25f);
    rig.mJob.calcSpringForce();
    // gravity (0, -1, 0); bend (p - pos) = (-1, -1, 0) times 1; damping
    // -(0, 0, 2) times 0.5; external (0, 0, 0.25).
    EXPECT_TRUE(near3(rig.work(1).mForce, chainVec(-1.0f, -2.0f, -0.75f)));
}

TEST(ChainSpringForce, LinksOutsideTheChainAreSkipped) {
    ChainRig rig(2, CHAIN_TYPE_SPRING);
    rig.mParam.mGravity = 1.0f;
    rig.info(0).mFlag = CHAIN_NODE_FIXED;
    rig.info(1).mSpring = 1.0f;
    rig.place(1, chainVec(0.0f, -3.0f, 0.0f));
    rig.link(1, 5, CHAIN_LINK_PLAIN, 1.0f);  // past the chain's two nodes
    rig.mJob.calcSpringForce();
    EXPECT_TRUE(near3(rig.work(1).mForce, chainVec(0.0f, -1.0f, 0.0f), 0.0f));
    // More than four links: none of them counts.
    rig.work(1).mLinkNode[0] = 0;
    rig.info(1).mLinkNum = 5;
    rig.mJob.calcSpringForce();
    EXPECT_TRUE(near3(rig.work(1).mForce, chainVec(0.0f, -1.0f, 0.0f), 0.0f));
}

// ---- Follow pass ----

TEST(ChainFollowForce, ThePullFallsOffWithTheDistanceFromTheFixedNodes) {
    ChainRig rig(3, CHAIN_TYPE_FOLLOW);
    rig.info(0).mFlag = CHAIN_NODE_FIXED;
    for (u32 i = 0; i < 3; ++i) rig.mMotion[i].mMatrix.m[3][1] = -f32(i);
    rig.place(1, chainVec(1.0f, -1.0f, 0.0f));
    rig.place(2, chainVec(0.0f, -2.0f, 1.0f));
    rig.info(2).mLooseness = 0.5f;
    rig.work(2).mExtForce = chainVec(0.0f, 0.0f, 0.125f);
    rig.mJob.calcFollowForce();
    // R = 2; weights 1 - 1 x (0.9090909 / 2) and 1 - 2 x (0.9090909 / 2).
    const f32 w1 = 1.0f - 0.45454545f;
    const f32 w2 = 1.0f - 0.9090909f;
    EXPECT_TRUE(near3(rig.work(1).mForce, chainVec(-w1, 0.0f, 0.0f)));
    EXPECT_TRUE(near3(rig.work(2).mForce, chainVec(0.0f, 0.0f, -0.5f * w2 + 0.125f)));
}

TEST(ChainFollowForce, TheOwnersMovementIsAppliedWhenAskedFor) {
    ChainRig rig(2, CHAIN_TYPE_FOLLOW);
    rig.info(0).mFlag = CHAIN_NODE_FIXED;
    rig.mMotion[1].mMatrix.m[3][0] = 1.0f;
    rig.place(1, chainVec(1.0f, 0.0f, 0.0f));
    rig.info(1).mSpring = 0.5f;
    rig.info(1).mMass = 2.0f;
    rig.mParam.mMoveDelta = chainVec(1.0f, 2.0f, 3.0f);
    rig.mParam.mTransApplyWorld = 1;
    rig.mJob.calcFollowForce();
    // Node 1 is the farthest: weight 1 - 1/1.1; o = delta x 2 x 0.5.
    const f32 w = 1.0f - 0.9090909f;
    EXPECT_TRUE(near3(rig.work(1).mForce, chainVec(w, 2.0f * w, 3.0f * w)));
}

TEST(ChainFollowForce, NoAnchorGivesGravityOnlyAndAPoseOnTheAnchorGivesFullWeight) {
    // No fixed node: gravity and external force only.
    ChainRig loose(2, CHAIN_TYPE_FOLLOW);
    loose.mParam.mGravity = 2.0f;
    loose.mMotion[1].mMatrix.m[3][0] = 5.0f;
    loose.work(0).mExtForce = chainVec(0.5f, 0.0f, 0.0f);
    loose.mJob.calcFollowForce();
    EXPECT_TRUE(near3(loose.work(0).mForce, chainVec(0.5f, -2.0f, 0.0f), 0.0f));
    EXPECT_TRUE(near3(loose.work(1).mForce, chainVec(0.0f, -2.0f, 0.0f), 0.0f));

    // Every animated position on the centroid (R2 = 0): weight 1.
    ChainRig flat(2, CHAIN_TYPE_FOLLOW);
    flat.info(0).mFlag = CHAIN_NODE_FIXED;
    flat.place(1, chainVec(0.0f, -4.0f, 0.0f));
    flat.mJob.calcFollowForce();
    EXPECT_TRUE(near3(flat.work(1).mForce, chainVec(0.0f, 4.0f, 0.0f), 0.0f));
    for (const ChainNodeWork& node : flat.mWork) EXPECT_FALSE(std::isnan(node.mForce.y));
}

TEST(ChainFollowForce, ANodeWithoutAJointIsLeftAlone) {
    ChainRig rig(3, CHAIN_TYPE_FOLLOW);
    rig.info(0).mFlag = CHAIN_NODE_FIXED;
    rig.mMotion[1].mMatrix.m[3][1] = -1.0f;
    rig.info(2).mJointNo = 300;  // past the map
    rig.mMap[1] = uJointAnimator::NO_JOINT;
    rig.work(1).mForce = chainVec(7.0f, 7.0f, 7.0f);
    rig.work(2).mForce = chainVec(8.0f, 8.0f, 8.0f);
    rig.mJob.calcFollowForce();
    EXPECT_TRUE(near3(rig.work(1).mForce, chainVec(7.0f, 7.0f, 7.0f), 0.0f));
    EXPECT_TRUE(near3(rig.work(2).mForce, chainVec(8.0f, 8.0f, 8.0f), 0.0f));
    // A map entry past the joint sets counts as no joint either.
    rig.mMap[1] = 200;
    rig.mJob.calcFollowForce();
    EXPECT_TRUE(near3(rig.work(1).mForce, chainVec(7.0f, 7.0f, 7.0f), 0.0f));
}

// ---- Moving colliders ----

TEST(ChainMoveColliders, AMovingColliderSweepsFromItsPreviousToItsCurrentPose) {
    ChainRig rig(1, CHAIN_TYPE_SPRING);
    rig.mParam.mColInfoNum = 2;
    for (ChainColInfo& col : rig.mCol) {
        col.mPrevQuat = {0.0f, 0.0f, 0.0f, 1.0f};
        col.mQuat = {0.0f, 0.0f, std::sin(0.7853982f), std::cos(0.7853982f)};  // a quarter turn about Z
        col.mMoveRateStep = 0.5f;
        col.mMoveStep = chainVec(1.0f, 0.0f, 0.0f);
    }
    rig.mCol[0].mFlag = CHAIN_COLLIDER_MOVING;
    rig.mJob.moveColliders();
    EXPECT_TRUE(sameMatrix(rig.mCol[0].mMatrix, KxMatrix44::identity(), 0.0f)) << "switched off";

    rig.mJob.mMoveCollider = 1;
    rig.mJob.moveColliders();
    KxMatrix44 half = KxMatrix44::rotationZ(0.7853982f);
    half.m[3][0] = 1.0f;
    EXPECT_TRUE(sameMatrix(rig.mCol[0].mMatrix, half, 1e-6f));
    EXPECT_EQ(rig.mCol[0].mMoveRate, 0.5f);
    rig.mJob.moveColliders();
    KxMatrix44 full = KxMatrix44::rotationZ(1.5707964f);
    full.m[3][0] = 2.0f;
    EXPECT_TRUE(sameMatrix(rig.mCol[0].mMatrix, full, 1e-6f));
    // Collider 1 does not move.
    EXPECT_TRUE(sameMatrix(rig.mCol[1].mMatrix, KxMatrix44::identity(), 0.0f));
    EXPECT_EQ(rig.mCol[1].mMoveRate, 0.0f);
}

// ---- Rotation operations ----

TEST(ChainRotationOps, ArcSlerpAndTheProjectivePoint) {
    // A quarter turn from X to Y; the antiparallel branch is a half turn.
    const KxQuaternion q = chainArcRotation(chainVec(1.0f, 0.0f, 0.0f), chainVec(0.0f, 1.0f, 0.0f));
    EXPECT_TRUE(sameMatrix(chainQuatMatrix(q), KxMatrix44::rotationZ(1.5707964f), 1e-6f));
    const KxQuaternion half = chainArcRotation(chainVec(0.0f, 0.0f, 1.0f), chainVec(0.0f, 0.0f, -1.0f));
    EXPECT_EQ(half.w, CHAIN_HALF_TURN_W);
    // Z has |x| < 0.01: the auxiliary axis is X, the turn axis Z x X = Y.
    EXPECT_TRUE(near3(chainVec(half.x, half.y, half.z), chainVec(0.0f, 1.0f, 0.0f), 0.0f));
    const KxVector3 turned = chainRotateVector(chainVec(0.0f, 0.0f, 1.0f), chainQuatMatrix(half));
    EXPECT_TRUE(near3(turned, chainVec(0.0f, 0.0f, -1.0f), 1e-6f));

    // Nearly equal rotations take the linear weights.
    const KxQuaternion a{0.0f, 0.0f, 0.0f, 1.0f};
    const KxQuaternion s = chainSlerp(a, a, 0.25f);
    EXPECT_EQ(s.w, 1.0f);
    // The opposite sign of the same rotation blends to it, not through zero.
    const KxQuaternion b{0.0f, 0.0f, -std::sin(0.5f), -std::cos(0.5f)};
    const KxQuaternion mid = chainSlerp(a, b, 0.5f);
    EXPECT_NEAR(std::fabs(mid.w), std::cos(0.25f), 1e-6f);

    KxMatrix44 m = KxMatrix44::identity();
    m.m[3][0] = 1.0f;
    m.m[3][3] = 2.0f;
    EXPECT_TRUE(near3(chainProjectPoint(chainVec(1.0f, 2.0f, 3.0f), m), chainVec(1.0f, 1.0f, 1.5f), 0.0f));
    m.m[3][3] = 0.0f;
    EXPECT_TRUE(near3(chainProjectPoint(chainVec(1.0f, 2.0f, 3.0f), m), chainVec(0.0f, 0.0f, 0.0f), 0.0f));
}

}  // namespace
