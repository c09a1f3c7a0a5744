// The leg solvers with a hinge axis and with a bend plane, driven through
// the joint adjustment from pose motions whose tracks carry the joint types.
#include "model/adjust/AdjustTestSupport.h"

namespace {

// First joint 1 under a root at the origin, bones of 0.45 along -Y, and a
// goal joint hanging 0.1 below the end joint.
const Offsets kLeg = {{0.1f, 1, 0}, {0, -0.45f, 0}, {0, -0.45f, 0}, {0, -0.1f, 0}};

Channels legChannels(u8 type, const std::array<float, 4>& firstTrans, const std::array<float, 4>& goal) {
    return {{1, firstTrans, {0, 0, 0, 1}, type}, {2, {0, -0.45f, 0, 0}}, {3, goal}, {4, {goal[0], goal[1] - 0.1f, goal[2], 0}}};
}

using LegSolverTest = AdjustTest;

TEST_F(LegSolverTest, HingeAxisBendsTowardTheTypesAxis) {
    struct Case {
        u8 type;
        KxVector3 middle;
    };
    // Types 29 to 34 carry the goal on joint 4, 23 to 28 and 35 to 40 on the end
    // joint; the opposite axis bends to the other side of the line to the target.
    const Case cases[] = {{23, vec(0.1f, 0.7545f, 0.3771f)},  {29, vec(0.1f, 0.7545f, 0.3771f)},
                          {35, vec(0.1f, 0.7545f, 0.3771f)},  {24, vec(0.1f, 0.6455f, -0.2771f)},
                          {30, vec(0.1f, 0.6455f, -0.2771f)}, {33, vec(0.4317f, 0.7f, 0.05f)},
                          {34, vec(-0.2317f, 0.7f, 0.05f)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.type));
        // A first-joint translation other than its offset plays no part.
        uModel* unit = limb(kLeg, legChannels(c.type, {0, 0.5f, 0, 0}, {0.1f, 0.4f, 0.1f, 0}));
        ASSERT_NE(unit, nullptr);
        unit->move();
        EXPECT_TRUE(near3(worldPosition(unit, 2), c.middle));
        EXPECT_TRUE(near3(worldPosition(unit, 3), vec(0.1f, 0.4f, 0.1f)));
        EXPECT_TRUE(near3(worldAxis(unit, 3, 1), vec(0, 1, 0)));
        EXPECT_TRUE(near3(unit->findJoint(1)->mTrans, vec(0.1f, 1, 0)));
        if (c.type == 23 || c.type == 29) {
            EXPECT_TRUE(nearQuat(unit->findJoint(2)->mQuat, {0.7370f, 0, 0, 0.6759f}));
            EXPECT_TRUE(nearQuat(unit->findJoint(3)->mQuat, {-0.3257f, 0, 0, 0.9455f}));
        }
        if (c.type == 29) {
            EXPECT_TRUE(near3(worldPosition(unit, 4), vec(0.1f, 0.3f, 0.1f)));
        }
    }
}

TEST_F(LegSolverTest, HingeAxisOutOfReachGivesAStraightLeg) {
    // The goal variant: the goal joint stays at its goal, detached from the leg.
    uModel* unit = limb(kLeg, legChannels(29, {0.1f, 1, 0, 0}, {0.1f, -0.5f, 0, 0}));
    ASSERT_NE(unit, nullptr);
    unit->move();
    EXPECT_TRUE(near3(worldPosition(unit, 2), vec(0.1f, 0.55f, 0)));
    EXPECT_TRUE(near3(worldPosition(unit, 3), vec(0.1f, 0.1f, 0)));
    EXPECT_TRUE(near3(worldPosition(unit, 4), vec(0.1f, -0.6f, 0)));
}

TEST_F(LegSolverTest, BendPlaneFollowsTheHingeVectorOrThePolePoint) {
    struct Case {
        u8 type;
        std::array<float, 4> firstTrans;
        KxVector3 middle;
    };
    // Types 7 and 10 mirror the frames, not the positions.
    const Case cases[] = {{7, {1, 0, 0, 0}, vec(0.1f, 0.6455f, -0.2771f)},
                          {10, {1, 0, 0, 0}, vec(0.1f, 0.6455f, -0.2771f)},
                          {7, {0, 0, 1, 0}, vec(0.4317f, 0.7f, 0.05f)},
                          {41, {0.1f, 1, 0.3f, 0}, vec(0.1f, 0.7545f, 0.3771f)},
                          {41, {0.2f, 1, 0, 0}, vec(0.4317f, 0.7f, 0.05f)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.type));
        uModel* unit = limb(kLeg, legChannels(c.type, c.firstTrans, {0.1f, 0.4f, 0.1f, 0}));
        ASSERT_NE(unit, nullptr);
        unit->move();
        EXPECT_TRUE(near3(worldPosition(unit, 2), c.middle));
        EXPECT_TRUE(near3(worldPosition(unit, 3), vec(0.1f, 0.4f, 0.1f)));
        EXPECT_TRUE(near3(unit->findJoint(1)->mTrans, vec(0.1f, 1, 0)));
        // The middle joint's local rotation is a pure turn about X.
        const KxQuaternion q = unit->findJoint(2)->mQuat;
        EXPECT_NEAR(std::fabs(q.x), 0.7370f, 2e-3f);
        EXPECT_NEAR(std::fabs(q.w), 0.6759f, 2e-3f);
    }
}

TEST_F(LegSolverTest, GoalsFollowTheUnitAndTheLoweredWaist) {
    // The unit turned a quarter about Y at (1, 0, 2), its waist lowered by
    // 0.1: model-space goals are seen through the lowered local matrix, and
    // the root is lowered by the same amount.
    uModel* unit = limb(kLeg, legChannels(7, {1, 0, 0, 0}, {0.1f, 0.4f, 0.1f, 0}));
    ASSERT_NE(unit, nullptr);
    unit->mPos = vec(1, 0, 2);
    unit->mQuat = {0, 0.7071068f, 0, 0.7071068f};
    unit->mWaistOffset = -0.1f;
    unit->move();
    EXPECT_FLOAT_EQ(unit->mWaistAdjust, 0.1f);
    // (x, y, z) in model space lies at (1 + z, y - 0.1, 2 - x) in the world.
    EXPECT_TRUE(near3(worldPosition(unit, 3), vec(1.1f, 0.3f, 1.9f), 1e-4f));
    EXPECT_TRUE(near3(worldPosition(unit, 1), vec(1, 0.9f, 1.9f), 1e-4f));
    EXPECT_TRUE(near3(worldPosition(unit, 2), vec(1 - 0.2771f, 0.5455f, 1.9f), 2e-3f));
}

}  // namespace
