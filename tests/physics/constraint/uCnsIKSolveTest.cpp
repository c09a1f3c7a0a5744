// The IK solve on generated limbs: the bent and stretched two-bone chain,
// the three-bone chain reaching its target, the ground check against a
// registered triangle, the angle and effector limits, the default up vector,
// and the degenerate inputs that must leave every joint finite.
#include <gtest/gtest.h>

#include <cmath>

#include "physics/collision/GroundMeshSupport.h"
#include "physics/constraint/IKTestSupport.h"

namespace {

// A frame whose X axis lies at `degrees` about Z in the XY plane.
KxMatrix44 turned(f32 degrees) { return KxMatrix44::rotationZ(degrees * 0.017453292f); }

f32 angleOfX(const KxMatrix44& m) { return std::atan2(m.m[0][1], m.m[0][0]) / 0.017453292f; }

}  // namespace

TEST_F(IKTest, TheTwoBoneChainBendsOntoReachableTargetsAndStretchesTowardOthers) {
    struct Case {
        const char* name;
        KxVector3 target;
        bool reverse;
        KxVector3 knee;
        KxVector3 foot;
        u32 status;
    };
    const Case cases[] = {
        {"bent", ikVec(0, -10, 0), false, ikVec(0, -5, 8.660254f), ikVec(0, -10, 0), 0},
        {"reversed", ikVec(0, -10, 0), true, ikVec(0, -5, -8.660254f), ikVec(0, -10, 0), 0},
        {"out of reach", ikVec(0, -25, 0), false, ikVec(0, -10, 0), ikVec(0, -20, 0), uCnsIK::STATUS_OUT_OF_REACH},
        {"oblique", ikVec(0, -12, 6), false, ikVec(0, 0, 0), ikVec(0, -12, 6), 0},
    };
    for (const Case& c : cases) {
        uModel* leg = makeLeg();
        uCnsIK* unit = makeChain(leg, 3);
        unit->getJointInfo(1).mReverse = c.reverse;
        unit->setEffectorPos(c.target);
        update(leg);
        EXPECT_EQ(unit->getStatus(), c.status) << c.name;
        if (c.knee.x != 0 || c.knee.y != 0 || c.knee.z != 0) {
            EXPECT_TRUE(ikNear3(worldPosition(leg, 1), c.knee)) << c.name;
        }
        EXPECT_TRUE(ikNear3(worldPosition(leg, 2), c.foot)) << c.name;
        // The bones keep their lengths.
        EXPECT_NEAR((worldPosition(leg, 1) - worldPosition(leg, 0)).length(), 10.0f, 1e-4f) << c.name;
        EXPECT_NEAR((worldPosition(leg, 2) - worldPosition(leg, 1)).length(), 10.0f, 1e-4f) << c.name;
        EXPECT_TRUE(allFinite(leg)) << c.name;
    }
}

TEST_F(IKTest, TheThreeBoneChainReachesItsTargets) {
    rModel* limb = loadLimb("model\\limb3", {{0, -10, 0}, {0, -10, 0}, {0, -10, 0}});
    ASSERT_NE(limb, nullptr);
    for (const KxVector3& target : {ikVec(0, -20, 5), ikVec(0, -15, -10), ikVec(0, -25, 2)}) {
        uModel* model = makeUnit(limb);
        uCnsIK* unit = makeChain(model, 4);
        ASSERT_EQ(unit->mJointNum, 4);
        unit->setEffectorPos(target);
        update(model);
        EXPECT_TRUE(ikNear3(worldPosition(model, 3), target)) << target.y << " " << target.z;
        EXPECT_EQ(unit->getStatus() & uCnsIK::STATUS_OUT_OF_REACH, 0u);
        EXPECT_NEAR(unit->mHalfChainLength, 15.0f, 1e-5f);
        for (u32 j = 1; j < 4; ++j) {
            EXPECT_NEAR((worldPosition(model, j) - worldPosition(model, j - 1)).length(), 10.0f, 1e-4f) << j;
        }
    }
}

TEST_F(IKTest, TheGroundCheckMovesTheTargetOntoARegisteredTriangle) {
    GroundMeshWorld world;
    ASSERT_GE(world.addBody({{ikVec(-50, 0, -50), ikVec(0, 0, 50), ikVec(50, 0, -50)}}), 0);
    struct Case {
        const char* name;
        KxVector3 target;
        s32 result;
        f32 distance;
        f32 y;
    };
    const Case cases[] = {
        {"within heel height", ikVec(0, 13, 0), 2, 3.0f, 13.0f},
        {"at heel offset", ikVec(0, 10, 0), 1, 0.0f, 10.0f},
        {"below the ground", ikVec(0, -5, 0), 1, 0.0f, 10.0f},
        {"above heel height", ikVec(0, 25, 0), 0, 15.0f, 25.0f},
        {"no ground", ikVec(500, 10, 0), 0, 1e8f, 10.0f},
    };
    for (const Case& c : cases) {
        uCnsIK* unit = makeIK();
        KxVector3 target = c.target;
        EXPECT_EQ(unit->checkGround(target, unit->mGroundHit), c.result) << c.name;
        EXPECT_NEAR(unit->mGroundDistance, c.distance, c.distance * 1e-6f) << c.name;
        EXPECT_EQ(target.y, c.y) << c.name;
        EXPECT_EQ(target.x, c.target.x) << c.name;
        if (c.result != 0) {
            EXPECT_TRUE(ikNear3(unit->mGroundNormal, ikVec(0, 1, 0))) << c.name;
        }
    }
    // In the solve a grounded target sets bits 0 and 2.
    uModel* leg = makeLeg();
    uCnsIK* unit = makeChain(leg, 3);
    unit->mCollisionEnable = true;
    unit->mHeelOffset = 0.0f;
    unit->mHeelHeight = 0.0f;
    leg->mPos = ikVec(0, 15, 0);
    unit->setEffectorPos(ikVec(0, 3, 5));
    update(leg);
    EXPECT_EQ(unit->getStatus() & 5u, 0u);
    unit->setEffectorPos(ikVec(0, -1, 5));
    update(leg);
    EXPECT_EQ(unit->getStatus() & 5u, 5u);
    EXPECT_TRUE(ikNear3(worldPosition(leg, 2), ikVec(0, 0, 5)));
}

TEST_F(IKTest, TheAngleLimitHoldsTheXAxisInsideItsRange) {
    uCnsIK* unit = makeIK();
    const KxMatrix44 ref = KxMatrix44::identity();
    struct Case {
        const char* name;
        f32 at, min, max;
        bool withState;
        bool changed;
        f32 result;
    };
    const Case cases[] = {
        {"full turn", 150.0f, -180.0f, 180.0f, false, false, 150.0f},
        {"equal bounds", 100.0f, 30.0f, 30.0f, false, true, 30.0f},
        {"inside", 10.0f, -30.0f, 60.0f, false, false, 10.0f},
        {"nearer the min", -100.0f, -30.0f, 60.0f, false, true, -30.0f},
        {"empty state takes the max", -100.0f, -30.0f, 60.0f, true, true, 60.0f},
        {"more than half a turn", 200.0f, -120.0f, 120.0f, false, true, -120.0f},
        {"half a turn", 80.0f, -180.0f, 0.0f, false, true, 0.0f},
    };
    for (const Case& c : cases) {
        KxMatrix44 m = turned(c.at);
        KxVector3 state;
        EXPECT_EQ(unit->limitAngle(m, ref, c.min, c.max, c.withState ? &state : nullptr), c.changed) << c.name;
        EXPECT_NEAR(angleOfX(m), c.result, 1e-3f) << c.name;
    }
    // An X axis along the reference's Z is left alone.
    KxMatrix44 up = KxMatrix44::rotationY(-1.5707964f);
    EXPECT_FALSE(unit->limitAngle(up, ref, 10.0f, 20.0f, nullptr));

    // The effector limit raises a short distance to distMin even above distMax.
    KxMatrix44 out;
    KxVector3 toTarget = ikVec(5, 0, 0);
    KxVector3 target = ikVec(5, 0, 0);
    unit->limitEffector(out, toTarget, target, ikVec(0, 0, 1), nullptr, ref, -90, 90, -180, 180, 20, 10);
    EXPECT_TRUE(ikNear3(target, ikVec(20, 0, 0)));
    EXPECT_TRUE(ikNear3(toTarget, ikVec(20, 0, 0)));
    // A pitch beyond its range is brought onto the bound (a positive pitch points along -Z).
    toTarget = ikVec(10, 0, -10);
    target = toTarget;
    unit->limitEffector(out, toTarget, target, ikVec(0, 0, 1), nullptr, ref, -30, 30, -180, 180, 0, 100);
    EXPECT_NEAR(std::atan2(-out.m[0][2], out.m[0][0]), 30.0f * 0.017453292f, 1e-4f);
}

TEST_F(IKTest, WithoutTargetsTheUpVectorStandsBesideTheChain) {
    uModel* leg = makeLeg();
    uCnsIK* unit = makeChain(leg, 3);
    // Nothing set: the target is the effector itself, (0, -20, 0).
    update(leg);
    EXPECT_TRUE(ikNear3(unit->mUpVectorPos, ikVec(0, -10, 100), 1e-3f));
    const KxVector3 target = ikVec(0, -10, 5);
    unit->setEffectorPos(target);
    update(leg);
    const KxVector3 z0 = ikVec(-1, 0, 0);  // the root frame's Z axis
    const KxVector3 side = unit->mUpVectorPos - target * 0.5f;
    EXPECT_NEAR(side.length(), 100.0f, 1e-3f);
    EXPECT_NEAR(side.dot(z0), 0.0f, 1e-3f);
    EXPECT_NEAR(side.dot(target), 0.0f, 1e-3f);

    // A target along the root's Z axis gives no side: the up vector stays and the chain is not solved.
    const KxVector3 before = unit->mUpVectorPos;
    unit->setEffectorPos(ikVec(-12, 0, 0));
    update(leg);
    EXPECT_TRUE(ikNear3(unit->mUpVectorPos, before));
    EXPECT_TRUE(ikNear3(worldPosition(leg, 2), ikVec(0, -20, 0)));
}

TEST_F(IKTest, EveryAxisPairSolvesAlikeWithItsRowsNormalisedOrTakenAsTheyAre) {
    // Unit rows: with the scale used, the frames are the rows themselves,
    // signed and reordered for the pair; without it, they are built by cross
    // products. Both give one solve.
    u32 solved = 0;
    for (s32 dir = 0; dir < uCnsIK::AXIS_CODES; ++dir) {
        for (s32 up = 0; up < uCnsIK::AXIS_CODES; ++up) {
            if (dir % 3 == up % 3) continue;
            uModel* legs[2] = {makeLeg(), makeLeg()};
            uCnsIK* units[2] = {makeChain(legs[0], 3), makeChain(legs[1], 3)};
            for (u32 k = 0; k < 2; ++k) {
                // A turned hip, so that no row lies along a world axis.
                legs[k]->findJoint(0)->mQuat = KxQuaternion{0.1825742f, 0.3651484f, 0.0f, 0.9128709f};
                units[k]->mDir = dir;
                units[k]->mUp = up;
                units[k]->mUseScale = k == 0;
                units[k]->setEffectorPos(ikVec(2, -12, 6));
                update(legs[k]);
            }
            ASSERT_EQ(units[0]->mSolved, units[1]->mSolved) << dir << " " << up;
            solved += units[0]->mSolved ? 1 : 0;
            for (u32 j = 0; j < 3; ++j) {
                EXPECT_TRUE(sameRows(legs[0]->findJoint(j)->mWorldMatrix, legs[1]->findJoint(j)->mWorldMatrix, 1e-4f))
                    << "Dir " << dir << " Up " << up << " joint " << j;
            }
        }
    }
    EXPECT_GT(solved, 0u);
}

TEST_F(IKTest, DegenerateChainsKeepTheirAnimatedPoseAndStayFinite) {
    rModel* zeroBone = loadLimb("model\\zero", {{0, 0, 0}, {0, -10, 0}});
    ASSERT_NE(zeroBone, nullptr);
    struct Case {
        const char* name;
        bool zeroBoneModel;
        KxVector3 target;
        s32 dir, up;
        f32 rootScale;
        bool solved;
    };
    const Case cases[] = {
        {"zero-length bone", true, ikVec(0, -5, 3), 4, 2, 1.0f, false},
        {"target at the root", false, ikVec(0, 0, 0), 4, 2, 1.0f, false},
        {"scale-0 parent", false, ikVec(0, -5, 3), 4, 2, 0.0f, false},
        {"axis code outside 0-5", false, ikVec(0, -5, 3), 7, 2, 1.0f, false},
        {"negative axis code", false, ikVec(0, -5, 3), 4, -1, 1.0f, false},
        {"parallel Dir and Up", false, ikVec(0, -5, 3), 4, 1, 1.0f, false},
    };
    for (const Case& c : cases) {
        rModel* resource = c.zeroBoneModel ? zeroBone : (makeLeg(), mpLeg);
        uModel* plain = makeUnit(resource);
        uModel* model = makeUnit(resource);
        plain->findJoint(0)->mScale = ikVec(c.rootScale, c.rootScale, c.rootScale);
        model->findJoint(0)->mScale = ikVec(c.rootScale, c.rootScale, c.rootScale);
        uCnsIK* unit = makeChain(model, 3);
        unit->mDir = c.dir;
        unit->mUp = c.up;
        unit->setEffectorPos(c.target);
        update(plain);
        update(model);
        EXPECT_TRUE(allFinite(model)) << c.name;
        if (!c.solved) {
            for (u32 j = 0; j < 3; ++j) {
                EXPECT_TRUE(sameRows(model->findJoint(j)->mWorldMatrix, plain->findJoint(j)->mWorldMatrix))
                    << c.name << " joint " << j;
            }
        }
    }
}

TEST_F(IKTest, TheCentreReferenceJointGivesItsWorldPosition) {
    uModel* leg = makeLeg();
    leg->mPos = ikVec(5, 0, 0);
    uCnsIK* unit = makeChain(leg, 3);
    unit->mEffectorControl = uCnsIK::CONTROL_CENTER;
    unit->mCenterRefJntNo = 1;
    unit->mTransScale = ikVec(0, 0, 0);
    unit->mCenterPosOffset = ikVec(0, 0, 2);
    update(leg);
    // The knee at rest is at (5, -10, 0) in the world; (0, -10, 0) is its local translation.
    EXPECT_TRUE(ikNear3(unit->mEffectorPos, ikVec(5, -10, 2)));
    unit->mCenterRefJntNo = -1;
    update(leg);
    EXPECT_TRUE(ikNear3(unit->mEffectorPos, ikVec(5, 0, 2)));
}

TEST_F(IKTest, TheEffectorTargetComesFromTheTargetJointUnlessTheUserSetOneOrBothTargetsShareIt) {
    uModel* other = makeLeg();
    other->mPos = ikVec(0, 0, 3);
    update(other);
    struct Case {
        const char* name;
        bool userTarget;
        bool shared;
        KxVector3 foot;
    };
    const Case cases[] = {
        {"target joint", false, false, ikVec(0, -10, 3)},
        {"the user's value wins over control and target", true, false, ikVec(0, -12, 2)},
        {"a shared target joint is not read", false, true, ikVec(0, -15, 1)},
    };
    for (const Case& c : cases) {
        uModel* leg = makeLeg();
        uCnsIK* unit = makeChain(leg, 3);
        unit->setEffectorTargetModel(other);
        unit->mEffectorTargetModelEnable = true;
        unit->mEffectorTargetJointNo = 1;
        unit->mEffectorPos = ikVec(0, -15, 1);
        if (c.userTarget) {
            unit->setEffectorPos(ikVec(0, -12, 2));
            unit->mEffectorControl = uCnsIK::CONTROL_OFFSET;
        }
        if (c.shared) {
            unit->setUpVectorTargetModel(other);
            unit->mUpVectorTargetModelEnable = true;
            unit->mUpVectorTargetJointNo = 1;
        }
        EXPECT_EQ(unit->getDependJointNum(), c.shared ? 2u : 1u) << c.name;
        update(leg);
        EXPECT_TRUE(ikNear3(unit->mEffectorPos, c.foot)) << c.name;
        EXPECT_TRUE(ikNear3(worldPosition(leg, 2), c.foot)) << c.name;
    }
}

TEST_F(IKTest, FarFromItsTargetTheThreeBoneRootTakesTheDistanceRatio) {
    rModel* limb = loadLimb("model\\limb3", {{0, -10, 0}, {0, -10, 0}, {0, -10, 0}});
    ASSERT_NE(limb, nullptr);
    uModel* model = makeUnit(limb);
    uCnsIK* unit = makeChain(model, 4);
    unit->setEffectorPos(ikVec(0, -10, 10));
    update(model);
    // d = 10 sqrt 2, the effector 22.4 from the target (more than half the chain):
    // the root turns half-way between the two extreme solutions.
    const f32 d = std::sqrt(200.0f);
    const f32 aA = std::acos((100.0f + 200.0f - 400.0f) / (2.0f * d * 10.0f));
    const f32 aB = std::acos((400.0f + 200.0f - 100.0f) / (2.0f * d * 20.0f));
    const KxMatrix44& bend = unit->getJointInfo(0).mBend;
    EXPECT_NEAR(std::atan2(bend.m[0][1], bend.m[0][0]), 0.5f * (aA + aB), 1e-4f);
    EXPECT_TRUE(allFinite(model));
}

TEST_F(IKTest, AKeptChainWritesIntoTheJointsItsModelRebuilt) {
    uModel* leg = makeLeg();
    uCnsIK* unit = makeChain(leg, 3);
    unit->setEffectorPos(ikVec(0, -10, 0));
    update(leg);
    ASSERT_TRUE(ikNear3(worldPosition(leg, 2), ikVec(0, -10, 0)));

    // The model frees its joints and builds new ones. Before the unit links
    // to them again, a direct write of the effector's child keeps its bone
    // from the new knee, wherever that stands.
    rModel* resource = leg->getModel();
    leg->setModel(nullptr);
    leg->setModel(resource);
    uModel::Joint& knee = *leg->findJoint(1);
    uModel::Joint& foot = *leg->findJoint(2);
    knee.mWorldMatrix = KxMatrix44::identity();
    knee.mWorldMatrix.m[3][0] = 3.0f;
    foot.mWorldMatrix = KxMatrix44::identity();
    foot.mWorldMatrix.m[3][0] = 3.0f;
    foot.mWorldMatrix.m[3][1] = -4.0f;
    unit->getJointInfo(2).mCnsJoint.updateJoint(&foot, leg);
    EXPECT_TRUE(ikNear3(worldPosition(leg, 2), ikVec(3, -10, 0)));

    // Linked again, the chain solves on the new joints.
    unit->relink();
    unit->setEffectorPos(ikVec(0, -12, 6));
    update(leg);
    EXPECT_TRUE(ikNear3(worldPosition(leg, 2), ikVec(0, -12, 6)));
    EXPECT_NEAR((worldPosition(leg, 1) - worldPosition(leg, 0)).length(), 10.0f, 1e-4f);
    EXPECT_NEAR((worldPosition(leg, 2) - worldPosition(leg, 1)).length(), 10.0f, 1e-4f);
    EXPECT_TRUE(allFinite(leg));
}
