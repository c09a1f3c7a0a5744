// The model-space goal limb solvers and the two-bone limb solvers, driven
// through the joint adjustment from pose motions whose tracks carry the
// joint types, goals and pole vectors.
#include "model/adjust/AdjustTestSupport.h"
#include "model/animated/MotionMath.h"

namespace {

using LimbSolverTest = AdjustTest;

f32 turnAboutX(const KxQuaternion& q) { return 2.0f * std::atan2(q.x, q.w) * 57.29578f; }

TEST_F(LimbSolverTest, ModelGoalBendsTowardThePoleOnEitherSide) {
    struct Case {
        u8 type;
        f32 side;  // +1: bones along -X, -1: mirrored along +X
    };
    for (const Case& c : {Case{43, 1.0f}, Case{42, -1.0f}}) {
        SCOPED_TRACE(int(c.type));
        const f32 s = c.side;
        uModel* unit = limb({{0.1f * s, 1, 0}, {-0.45f * s, 0, 0}, {-0.4f * s, 0, 0}},
                            {{1, {0, 0, 1, 0}, {0, 0, 0, 1}, c.type}, {3, {0.1f * s, 0.3f, 0.1f, 0}}});
        ASSERT_NE(unit, nullptr);
        unit->move();
        EXPECT_TRUE(near3(worldPosition(unit, 2), vec(0.1f * s, 0.6535f, 0.2871f)));
        EXPECT_TRUE(near3(worldPosition(unit, 3), vec(0.1f * s, 0.3f, 0.1f)));
        EXPECT_TRUE(near3(unit->findJoint(3)->mTrans, vec(-0.4f * s, 0, 0)));
        EXPECT_TRUE(near3(unit->findJoint(1)->mTrans, vec(0.1f * s, 1, 0)));
        if (c.type == 43) {
            EXPECT_TRUE(nearQuat(unit->findJoint(2)->mQuat, {0, 0, 0.5559f, 0.8312f}));
        }
    }
}

TEST_F(LimbSolverTest, ModelGoalOutOfReachLiesStraightTowardTheTarget) {
    uModel* unit = limb({{0.1f, 1, 0}, {-0.45f, 0, 0}, {-0.4f, 0, 0}},
                        {{1, {0, 0, 1, 0}, {0, 0, 0, 1}, 43}, {3, {0.1f, -1, 0.1f, 0}}});
    ASSERT_NE(unit, nullptr);
    unit->move();
    EXPECT_TRUE(near3(worldPosition(unit, 2), vec(0.1f, 0.5506f, 0.0225f)));
    EXPECT_TRUE(nearQuat(unit->findJoint(2)->mQuat, {0, 0, 0, 1}));
    EXPECT_TRUE(near3(worldPosition(unit, 3), vec(0.1f, 0.1511f, 0.0424f)));
}

TEST_F(LimbSolverTest, UpperPairPlacesTheThirdJointAndSharesTheBend) {
    uModel* unit = limb({{0.1f, 1, 0}, {0, -0.3f, 0}, {0, -0.3f, 0}, {0, -0.2f, 0}},
                        {{1, {1, 0, 0, 0}, {0, 0, 0, 1}, 11}, {4, {0.1f, 0.35f, 0.1f, 0}}});
    ASSERT_NE(unit, nullptr);
    unit->move();
    EXPECT_TRUE(near3(worldPosition(unit, 3), vec(0.1f, 0.407f, -0.0917f)));
    EXPECT_NEAR(distance(worldPosition(unit, 3), vec(0.1f, 1, 0)), 0.6f, 1e-4f);
    EXPECT_TRUE(near3(worldPosition(unit, 1), vec(0.1f, 0.9591f, -0.2831f)));
    EXPECT_NEAR(turnAboutX(unit->findJoint(2)->mQuat), 28.78f, 0.05f);
    EXPECT_TRUE(near3(worldPosition(unit, 4), vec(0.1f, 0.35f, 0.1f)));
    EXPECT_TRUE(near3(unit->findJoint(4)->mTrans, vec(0, -0.2f, 0)));
}

TEST_F(LimbSolverTest, LowerPairMovesABendPastFiftyDegreesToTheThirdJoint) {
    const Offsets lower = {{0.1f, 1, 0}, {0, -0.4f, 0}, {0, -0.3f, 0}, {0, -0.15f, 0}};
    uModel* unit = limb(lower, {{1, {1, 0, 0, 0}, {0, 0, 0, 1}, 13}, {4, {0.1f, 0.4f, 0.1f, 0}}});
    ASSERT_NE(unit, nullptr);
    unit->move();
    EXPECT_NEAR(turnAboutX(unit->findJoint(2)->mQuat), 61.64f, 0.05f);
    EXPECT_NEAR(turnAboutX(unit->findJoint(3)->mQuat), 36.87f, 0.05f);
    EXPECT_TRUE(near3(worldPosition(unit, 2), vec(0.1f, 0.6858f, -0.2476f)));
    EXPECT_TRUE(near3(worldPosition(unit, 3), vec(0.1f, 0.4744f, -0.0303f)));
    EXPECT_TRUE(near3(worldPosition(unit, 4), vec(0.1f, 0.4f, 0.1f)));
    EXPECT_TRUE(near3(unit->findJoint(4)->mTrans, vec(0, -0.15f, 0)));

    // A gentle bend stays with the middle joint.
    uModel* gentle = limb(lower, {{1, {1, 0, 0, 0}, {0, 0, 0, 1}, 13}, {4, {0.1f, 0.2f, 0.1f, 0}}});
    ASSERT_NE(gentle, nullptr);
    gentle->move();
    EXPECT_TRUE(nearQuat(gentle->findJoint(3)->mQuat, {0, 0, 0, 1}, 1e-4f));
    EXPECT_TRUE(near3(worldPosition(gentle, 4), vec(0.1f, 0.2f, 0.1f)));
}

// Offsets of a two-bone limb along -X x side, under joint 0 (the chain parent).
Offsets xLimb(f32 side, f32 lower = 0.4f) { return {{0.1f, 1, 0}, {-0.5f * side, 0, 0}, {-lower * side, 0, 0}}; }

TEST_F(LimbSolverTest, TwoBoneLimbsReachTheGoalWithTheirBoneLengths) {
    // Goals relative to the chain parent (at the origin); the end joint takes
    // the goal rotation. Odd types below 44 and even ones from 44 on pass +1.
    const KxQuaternion goalTurn{0, 0.2588f, 0, 0.9659f};
    const KxVector3 goal = vec(0.5f, 0.6f, 0.3f);
    for (u8 type : {5, 6, 21, 22, 44, 45, 46, 47}) {
        SCOPED_TRACE(int(type));
        const f32 side = ((type & 1) != 0) == (type < 44) ? 1.0f : -1.0f;
        uModel* unit = limb(xLimb(side), {{1, {0, 0, 1, 0}, {0, 0, 0, 1}, type},
                                          {3, {goal.x, goal.y, goal.z, 0}, {goalTurn.x, goalTurn.y, goalTurn.z, goalTurn.w}}});
        ASSERT_NE(unit, nullptr);
        unit->move();
        const KxVector3 middle = worldPosition(unit, 2);
        EXPECT_NEAR(distance(middle, vec(0.1f, 1, 0)), 0.5f, 1e-4f);
        EXPECT_NEAR(distance(worldPosition(unit, 3), middle), 0.4f, 1e-4f);
        EXPECT_TRUE(near3(worldPosition(unit, 3), goal, 1e-4f));
        EXPECT_TRUE(near3(worldAxis(unit, 3, 0), vec(0.866f, 0, -0.5f)));
        if (type == 46 || type == 47) {
            // With the cross pole the middle joint leaves the line toward the pole (+Z).
            const KxVector3 along = (goal - vec(0.1f, 1, 0)).normalized();
            const KxVector3 offLine = middle - vec(0.1f, 1, 0) - along * along.dot(middle - vec(0.1f, 1, 0));
            EXPECT_GT(offLine.z, 0.0f);
        }
    }
}

TEST_F(LimbSolverTest, TwoBoneLimbOutOfReachLiesStraight) {
    uModel* unit = limb(xLimb(1.0f), {{1, {0, 0, 1, 0}, {0, 0, 0, 1}, 5}, {3, {2.1f, 1, 0, 0}}});
    ASSERT_NE(unit, nullptr);
    unit->move();
    EXPECT_TRUE(near3(worldPosition(unit, 2), vec(0.6f, 1, 0), 1e-4f));
    EXPECT_TRUE(near3(worldPosition(unit, 3), vec(1.0f, 1, 0), 1e-4f));
    EXPECT_TRUE(near3(unit->findJoint(3)->mTrans, vec(-0.4f, 0, 0), 1e-5f));
}

TEST_F(LimbSolverTest, ScaledLimbDoublesTheFirstTurn) {
    // A goal 0.8 from the chain parent: the base and scaled forms aim at the same point.
    const Channels base = {{1, {0, 0, 1, 0}, {0, 0, 0, 1}, 5}, {3, {0.48f, 0.64f, 0, 0}}};
    Channels scaled = base;
    scaled[0].jointType = 17;
    uModel* once = limb(xLimb(1.0f, 0.8f), base);
    uModel* twice = limb(xLimb(1.0f, 0.8f), scaled);
    ASSERT_NE(once, nullptr);
    ASSERT_NE(twice, nullptr);
    once->move();
    twice->move();
    const KxQuaternion q = once->findJoint(1)->mQuat;
    const KxQuaternion doubled = nMotionMath::multiply(q, q);
    const KxQuaternion written = twice->findJoint(1)->mQuat;
    EXPECT_TRUE(nearQuat(written, doubled, 1e-4f) || nearQuat(written, nMotionMath::negated(doubled), 1e-4f));
    EXPECT_TRUE(near3(worldPosition(twice, 2), worldPosition(once, 2), 1e-4f));
    EXPECT_TRUE(near3(worldPosition(twice, 3), vec(0.48f, 0.64f, 0), 1e-4f));

    // Type 18 (sign -1) leaves the end joint turning with the middle joint.
    scaled[0].jointType = 18;
    scaled[1].rotation = {0, 0.2588f, 0, 0.9659f};
    uModel* mirrored = limb(xLimb(-1.0f, 0.8f), scaled);
    ASSERT_NE(mirrored, nullptr);
    mirrored->move();
    EXPECT_TRUE(nearQuat(mirrored->findJoint(3)->mQuat, {0, 0, 0, 1}, 1e-4f));
    EXPECT_TRUE(near3(worldPosition(mirrored, 3), vec(0.48f, 0.64f, 0), 1e-4f));
}

TEST_F(LimbSolverTest, RollJointTakesTheBend) {
    uModel* unit = limb({{0.1f, 1, 0}, {-0.5f, 0, 0}, {-0.2f, 0, 0}, {-0.4f, 0, 0}},
                        {{1, {0, 0, 1, 0}, {0, 0, 0, 1}, 15}, {4, {0.5f, 0.6f, 0.3f, 0}}});
    ASSERT_NE(unit, nullptr);
    unit->move();
    const uModel::Joint& roll = *unit->findJoint(3);
    EXPECT_TRUE(near3(roll.mTrans, vec(0, 0, 0), 1e-5f));
    EXPECT_NEAR(roll.mQuat.x, 0.0f, 1e-5f);
    EXPECT_NEAR(roll.mQuat.z, 0.0f, 1e-5f);
    EXPECT_GT(std::fabs(roll.mQuat.y), 0.1f);
    EXPECT_NEAR(distance(worldPosition(unit, 2), vec(0.1f, 1, 0)), 0.5f, 1e-4f);
    EXPECT_TRUE(near3(worldPosition(unit, 4), vec(0.5f, 0.6f, 0.3f), 1e-4f));
}

TEST_F(LimbSolverTest, ContactLegPutsTheContactJointOnTheGoal) {
    const Offsets leg = {{0.1f, 1, 0}, {0, -0.45f, 0}, {0, -0.45f, 0}, {0, -0.05f, 0.05f}};
    for (u8 type : {3, 4}) {
        SCOPED_TRACE(int(type));
        uModel* unit = limb(leg, {{1, {1, 0, 0, 0}, {0, 0, 0, 1}, type}, {3, {0.1f, 0.3f, 0.1f, 0}}});
        ASSERT_NE(unit, nullptr);
        unit->move();
        const KxVector3 knee = worldPosition(unit, 2);
        const KxVector3 ankle = worldPosition(unit, 3);
        EXPECT_TRUE(near3(worldPosition(unit, 4), vec(0.1f, 0.3f, 0.1f), 1e-4f));
        EXPECT_TRUE(near3(worldAxis(unit, 4, 1), vec(0, 1, 0), 1e-4f));
        EXPECT_NEAR(distance(ankle, worldPosition(unit, 4)), 0.0707f, 1e-4f);
        EXPECT_NEAR(distance(knee, vec(0.1f, 1, 0)), 0.45f, 1e-4f);
        EXPECT_NEAR(distance(knee, ankle), 0.45f, 1e-4f);
    }
}

// The pose the layers wrote, and what the adjustment left of it.
struct Pose {
    KxQuaternion quat;
    KxVector3 trans;
};
std::vector<Pose> poseOf(uModel* unit) {
    std::vector<Pose> pose;
    for (u32 i = 0; i < unit->getJointNum(); ++i) pose.push_back({unit->getJoint(i)->mQuat, unit->getJoint(i)->mTrans});
    return pose;
}
::testing::AssertionResult unchanged(const std::vector<Pose>& before, uModel* unit) {
    for (u32 i = 0; i < before.size(); ++i) {
        const uModel::Joint& joint = *unit->getJoint(i);
        if (!nearQuat(joint.mQuat, before[i].quat, 0.0f) || !near3(joint.mTrans, before[i].trans, 0.0f)) {
            return ::testing::AssertionFailure() << "joint " << i << " changed";
        }
    }
    return ::testing::AssertionSuccess();
}

TEST_F(LimbSolverTest, MissingOrDegenerateChainsChangeNoJoint) {
    const Offsets leg = {{0.1f, 1, 0}, {0, -0.45f, 0}, {0, -0.45f, 0}, {0, -0.1f, 0}};
    struct Case {
        const char* what;
        Offsets offsets;
        std::array<float, 4> pole;
        std::array<float, 4> goal;  // on joints 3 and 4
        std::vector<u8> types;
    };
    const Case cases[] = {
        // Joint number 3 (and 4) maps to no joint.
        {"missing joint", {{0.1f, 1, 0}, {0, -0.45f, 0}}, {1, 0, 0, 0}, {0.1f, 0.4f, 0.1f, 0},
         {3, 5, 7, 11, 13, 15, 17, 23, 29, 41, 43}},
        // An upper bone of length 0.
        {"zero bone", {{0.1f, 1, 0}, {0, 0, 0}, {0, -0.45f, 0}, {0, -0.1f, 0}}, {1, 0, 0, 0}, {0.1f, 0.4f, 0.1f, 0},
         {3, 5, 7, 13, 15, 17, 23, 29, 41, 43}},
        // A pole along the limb line, or a hinge axis along the upper bone:
        // no bend plane.
        {"parallel pole", leg, {0, 1, 0, 0}, {0.1f, 0.4f, 0, 0}, {3, 5, 7, 11, 13, 15, 25, 31, 43}},
        {"goal at the start", leg, {1, 0, 0, 0}, {0.1f, 1, 0, 0}, {5, 7, 11, 13, 15, 23, 41, 43}},
    };
    for (const Case& c : cases) {
        for (u8 type : c.types) {
            SCOPED_TRACE(std::string(c.what) + " type " + std::to_string(type));
            uModel* unit = limb(c.offsets, {{1, c.pole, {0, 0, 0, 1}, type}, {3, c.goal}, {4, c.goal}});
            ASSERT_NE(unit, nullptr);
            unit->updateMotion();
            const std::vector<Pose> before = poseOf(unit);
            unit->updateLocalMatrix();
            EXPECT_TRUE(unchanged(before, unit));
        }
    }
}

}  // namespace
