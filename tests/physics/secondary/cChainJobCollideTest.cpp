// The chain job's collision pass on hand-built buffers and shape objects.
#include "geometry/shape/KxGeomAABB.h"
#include "geometry/shape/KxGeomCapsule.h"
#include "geometry/shape/KxGeomSphere.h"
#include "physics/secondary/ChainJobTestSupport.h"

namespace {

KxGeomSphere sphereShape(const KxVector3& centre, f32 radius) {
    KxGeomSphere shape;
    shape.mSphere = {{centre.x, centre.y, centre.z}, radius};
    return shape;
}

KxGeomAABB boxShape(const KxVector3& low, const KxVector3& high) {
    KxGeomAABB shape;
    shape.mAABB = {low, high};
    return shape;
}

// Node 1 free at `at` with radius r, as a sphere or as a capsule toward the
// fixed node 0 at `tail`; collision on.
ChainRig nodeRig(const KxVector3& at, f32 radius, bool capsule, const KxVector3& tail = {}) {
    ChainRig rig(2, CHAIN_TYPE_SPRING);
    rig.mJob.mCollide = 1;
    rig.info(0).mFlag = CHAIN_NODE_FIXED;
    rig.place(0, tail);
    rig.place(1, at);
    rig.info(1).mRadius = radius;
    rig.info(1).mShape = capsule ? CHAIN_SHAPE_CAPSULES : 0;
    rig.link(1, 0, CHAIN_LINK_BEND, 1.0f);
    return rig;
}

TEST(ChainCollide, ASphereNodeIsPushedOutOfAColliderSphereAndGainsTheDisplacement) {
    ChainRig rig = nodeRig(chainVec(0.0f, 0.0f, 0.0f), 1.0f, false);
    KxGeomSphere shape = sphereShape(chainVec(1.5f, 0.0f, 0.0f), 1.0f);
    rig.collider(0, CHAIN_COLLIDER_SPHERE, &shape, 77);
    rig.mJob.collide();
    EXPECT_TRUE(near3(rig.work(1).mPos, chainVec(-0.5f, 0.0f, 0.0f)));
    EXPECT_EQ(rig.work(1).mPos.w, 0.0f);
    EXPECT_TRUE(near3(rig.work(1).mVelocity, chainVec(-0.5f, 0.0f, 0.0f)));
    EXPECT_EQ(rig.mJob.mContactAttr, 77u);
    // The fixed node never moves, even inside the collider.
    EXPECT_TRUE(near3(rig.work(0).mPos, chainVec(0.0f, 0.0f, 0.0f), 0.0f));
}

TEST(ChainCollide, TheColliderScaleWidensRadiiForCapsuleNodesOnly) {
    // A collider sphere of radius 1 at (2, 0, 0), scale (1, 2, 1); the node
    // has radius 0.5 and sits at the origin.
    struct Case {
        bool capsule;
        KxVector3 expected;
    };
    for (const Case& test : {Case{true, chainVec(-0.5f, 0.0f, 0.0f)}, Case{false, chainVec(0.0f, 0.0f, 0.0f)}}) {
        ChainRig rig = nodeRig(chainVec(0.0f, 0.0f, 0.0f), 0.5f, test.capsule, chainVec(0.0f, -1.0f, 0.0f));
        KxGeomSphere shape = sphereShape(chainVec(2.0f, 0.0f, 0.0f), 1.0f);
        rig.collider(0, CHAIN_COLLIDER_SPHERE, &shape);
        rig.mCol[0].mScale = chainVec(1.0f, 2.0f, 1.0f);
        rig.mJob.collide();
        EXPECT_TRUE(near3(rig.work(1).mPos, test.expected)) << (test.capsule ? "capsule" : "sphere");
    }
}

TEST(ChainCollide, ABoxIsScaledAndMovedButNeverTurnedAndAnOrientedBoxTurns) {
    // The box (-1, -1, -1)-(1, 1, 1), scale 2, frame turned and at (10, 0, 0):
    // its world box is (8, -2, -2)-(12, 2, 2); a node of radius 0.5 at x 7.75
    // is pushed back to 7.5 as a sphere and as a capsule alike.
    KxGeomAABB box = boxShape(chainVec(-1.0f, -1.0f, -1.0f), chainVec(1.0f, 1.0f, 1.0f));
    for (bool capsule : {false, true}) {
        ChainRig rig = nodeRig(chainVec(7.75f, 0.0f, 0.0f), 0.5f, capsule, chainVec(6.0f, 0.0f, 0.0f));
        rig.collider(0, CHAIN_COLLIDER_AABB, &box);
        rig.mCol[0].mScale = chainVec(2.0f, 2.0f, 2.0f);
        rig.mCol[0].mMatrix = KxMatrix44::rotationZ(0.3f);
        rig.mCol[0].mMatrix.m[3][0] = 10.0f;
        rig.mJob.collide();
        EXPECT_TRUE(near3(rig.work(1).mPos, chainVec(7.5f, 0.0f, 0.0f))) << capsule;
    }
    // The same corners as an oriented box turned 45 degrees about Z: the
    // node on the box's own X axis is pushed along that axis.
    const f32 c = std::cos(0.7853982f), s = std::sin(0.7853982f);
    const KxVector3 axis = chainVec(c, s, 0.0f);
    ChainRig rig = nodeRig(chainVec(10.0f, 0.0f, 0.0f) + axis * 1.25f, 0.5f, false);
    rig.collider(0, CHAIN_COLLIDER_OBB, &box);
    rig.mCol[0].mMatrix = KxMatrix44::rotationZ(0.7853982f);
    rig.mCol[0].mMatrix.m[3][0] = 10.0f;
    rig.mJob.collide();
    EXPECT_TRUE(near3(rig.work(1).mPos, chainVec(10.0f, 0.0f, 0.0f) + axis * 1.5f, 1e-5f));
}

TEST(ChainCollide, FrictionRemovesTheTangentialForceOnlyWhenTheNodeMovesIntoTheShape) {
    struct Case {
        KxVector3 velocity;
        KxVector3 expectedForce;
    };
    const Case cases[] = {
        {chainVec(1.0f, 0.0f, 0.0f), chainVec(1.0f, 0.5f, 0.0f)},   // d = 1: half the tangential part goes
        {chainVec(-1.0f, 0.0f, 0.0f), chainVec(1.0f, 1.0f, 0.0f)},  // d < 0: only the push
    };
    for (const Case& test : cases) {
        ChainRig rig = nodeRig(chainVec(0.0f, 0.0f, 0.0f), 1.0f, false);
        KxGeomSphere shape = sphereShape(chainVec(1.5f, 0.0f, 0.0f), 1.0f);
        rig.collider(0, CHAIN_COLLIDER_SPHERE, &shape);
        rig.info(1).mFriction = 0.5f;
        rig.work(1).mVelocity = test.velocity;
        rig.work(1).mForce = chainVec(1.0f, 1.0f, 0.0f);
        rig.mJob.collide();
        EXPECT_TRUE(near3(rig.work(1).mForce, test.expectedForce)) << test.velocity.x;
        EXPECT_TRUE(near3(rig.work(1).mPos, chainVec(-0.5f, 0.0f, 0.0f)));
    }
}

TEST(ChainCollide, FrictionReadsTheVelocityOrTheForceByNodeKindAndColliderType) {
    // Every collider overlaps the node from +X. The node moves into it
    // (velocity +X) while its force points away: friction acts only where the
    // pass reads the velocity.
    KxGeomSphere sphere = sphereShape(chainVec(1.5f, 0.0f, 0.0f), 1.0f);
    KxGeomCapsule capsule;
    capsule.mCapsule = {chainVec(1.5f, 0.0f, -1.0f), chainVec(1.5f, 0.0f, 1.0f), 1.0f};
    KxGeomAABB box = boxShape(chainVec(0.5f, -5.0f, -5.0f), chainVec(3.0f, 5.0f, 5.0f));
    struct Case {
        bool capsuleNode;
        u32 type;
        bool readsVelocity;
    };
    const Case cases[] = {
        {false, CHAIN_COLLIDER_SPHERE, true}, {false, CHAIN_COLLIDER_CAPSULE, true},
        {false, CHAIN_COLLIDER_AABB, false},  {false, CHAIN_COLLIDER_OBB, false},
        {true, CHAIN_COLLIDER_SPHERE, false}, {true, CHAIN_COLLIDER_CAPSULE, false},
        {true, CHAIN_COLLIDER_AABB, false},   {true, CHAIN_COLLIDER_OBB, true},
    };
    for (const Case& test : cases) {
        ChainRig rig = nodeRig(chainVec(0.0f, 0.0f, 0.0f), 1.0f, test.capsuleNode, chainVec(0.0f, -1.0f, 0.0f));
        KxGeometry* shape = test.type == CHAIN_COLLIDER_SPHERE    ? static_cast<KxGeometry*>(&sphere)
                            : test.type == CHAIN_COLLIDER_CAPSULE ? static_cast<KxGeometry*>(&capsule)
                                                                  : static_cast<KxGeometry*>(&box);
        rig.collider(0, test.type, shape);
        rig.info(1).mFriction = 0.5f;
        rig.work(1).mVelocity = chainVec(1.0f, 0.0f, 0.0f);
        rig.work(1).mForce = chainVec(-1.0f, 1.0f, 0.0f);
        rig.mJob.collide();
        const KxVector3 expected = test.readsVelocity ? chainVec(0.0f, 0.5f, 0.0f) : chainVec(-1.0f, 1.0f, 0.0f);
        EXPECT_TRUE(near3(rig.work(1).mForce, expected)) << test.capsuleNode << " " << test.type;
        EXPECT_LT(rig.work(1).mPos.x, 0.0f) << test.capsuleNode << " " << test.type;
    }
}

TEST(ChainCollide, TheLastContactsAttributeStaysAndCollisionOffChangesNothing) {
    ChainRig rig = nodeRig(chainVec(0.0f, 0.0f, 0.0f), 0.5f, false);
    KxGeomSphere far = sphereShape(chainVec(50.0f, 0.0f, 0.0f), 1.0f);
    KxGeomSphere near = sphereShape(chainVec(0.0f, 1.0f, 0.0f), 1.0f);
    KxGeomCapsule capsule;
    capsule.mCapsule = {chainVec(40.0f, 0.0f, 0.0f), chainVec(41.0f, 0.0f, 0.0f), 1.0f};
    rig.collider(0, CHAIN_COLLIDER_SPHERE, &far, 10);
    rig.collider(1, CHAIN_COLLIDER_CAPSULE, &capsule, 11);
    rig.collider(2, 7, &near, 12);  // no such type
    rig.collider(3, CHAIN_COLLIDER_SPHERE, &near, 13);

    rig.mJob.mCollide = 0;
    rig.mJob.mContactAttr = 5;
    rig.mJob.collide();
    EXPECT_TRUE(near3(rig.work(1).mPos, chainVec(0.0f, 0.0f, 0.0f), 0.0f));
    EXPECT_EQ(rig.mJob.mContactAttr, 5u);

    rig.mJob.mCollide = 1;
    rig.mJob.collide();
    EXPECT_EQ(rig.mJob.mContactAttr, 13u);
    EXPECT_TRUE(near3(rig.work(1).mPos, chainVec(0.0f, -0.5f, 0.0f)));
    rig.place(1, chainVec(0.0f, -20.0f, 0.0f));
    rig.mJob.collide();
    EXPECT_EQ(rig.mJob.mContactAttr, 13u);
}

TEST(ChainCollide, ACapsuleLinkIsTestedOnlyFromTheNodeWithTheHigherJointNumber) {
    ChainRig rig(2, CHAIN_TYPE_SPRING);
    rig.mJob.mCollide = 1;
    for (u32 i = 0; i < 2; ++i) {
        rig.info(i).mShape = CHAIN_SHAPE_CAPSULES;
        rig.info(i).mRadius = 0.5f;
        rig.work(i).mJointNo = i + 1;
    }
    rig.place(0, chainVec(-0.5f, 0.0f, 0.0f));
    rig.place(1, chainVec(0.5f, 0.0f, 0.0f));
    rig.link(0, 1, CHAIN_LINK_LOOSE, 1.0f);
    rig.link(1, 0, CHAIN_LINK_LOOSE, 1.0f);
    KxGeomSphere shape = sphereShape(chainVec(0.0f, 1.2f, 0.0f), 1.0f);
    rig.collider(0, CHAIN_COLLIDER_SPHERE, &shape);
    rig.info(1).mFriction = 1.0f;
    rig.work(1).mForce = chainVec(0.0f, 1.0f, 2.0f);
    rig.mJob.collide();
    EXPECT_TRUE(near3(rig.work(0).mPos, chainVec(-0.5f, 0.0f, 0.0f), 0.0f));
    EXPECT_TRUE(near3(rig.work(1).mPos, chainVec(0.5f, -0.3f, 0.0f)));
    // The friction change reaches the link's other end as well.
    EXPECT_TRUE(near3(rig.work(1).mForce, chainVec(0.0f, 1.0f, 0.0f)));
    EXPECT_TRUE(near3(rig.work(0).mForce, chainVec(0.0f, 0.0f, -2.0f)));
}

}  // namespace
