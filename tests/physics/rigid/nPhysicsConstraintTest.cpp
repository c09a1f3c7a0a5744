#include <gtest/gtest.h>

#include <cmath>

#include "physics/rigid/PhysicsWorld.h"
#include "physics/rigid/nPhysicsConstraint.h"
#include "physics/rigid/nPhysicsJointKernels.h"

namespace nPhysics::Constraint {

namespace {

System::InitParam constraintPoolOf(u32 joints) {
    System::InitParam param;
    param.mJointMax = joints;
    return param;
}

// The kind and row count of each class's blocks, and the blocks it takes.
template <class Joint>
void expectJointBlocks(PhysicsWorld& world, u32 kind, u32 pointKind, u32 blocks) {
    Joint* joint = Joint::create();
    ASSERT_NE(joint, nullptr);
    EXPECT_EQ(joint->mJointKind, kind);
    EXPECT_EQ(world.system().jointPool().activeNum(), blocks) << kind;
    EXPECT_EQ(joint->mpRows->kind(), pointKind);
    EXPECT_EQ(joint->mpRows->rowCount(), 3u);
    kxDelete(joint);
    EXPECT_EQ(world.system().jointPool().activeNum(), 0u) << "blocks given back, kind " << kind;
}

}  // namespace

TEST(nPhysicsConstraint, EachClassTakesItsBlocks) {
    PhysicsWorld world;
    expectJointBlocks<BallJoint>(world, 0, 0, 1);
    expectJointBlocks<Axis>(world, 1, 1, 1);
    expectJointBlocks<ConeTwist>(world, 2, 0, 2);
    expectJointBlocks<Hinge>(world, 3, 0, 2);
    expectJointBlocks<Muscle>(world, 5, 5, 1);
    expectJointBlocks<Motor>(world, 6, 6, 1);
    ConeTwist* cone = ConeTwist::create();
    EXPECT_EQ(cone->mpAngularRows->kind(), 2u);
    kxDelete(cone);
}

TEST(nPhysicsConstraint, AnEmptyPoolGivesKindSevenAndNoBlock) {
    PhysicsWorld world(2, constraintPoolOf(1));
    BallJoint* first = BallJoint::create();
    BallJoint* none = BallJoint::create();
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(none->mJointKind, NO_BLOCK_KIND);
    EXPECT_EQ(none->mpRows, nullptr);
    none->setFlags(0x3);
    EXPECT_EQ(none->getFlags(), 0u);
    RigidBody& body = world.activeBody();
    EXPECT_FALSE(none->setBodies(body, nullptr));
    EXPECT_FALSE(none->setAnchors({}, {}));
    EXPECT_FALSE(none->pushAnchorA({}));
    kxDelete(none);
    kxDelete(first);

    // The angular block is the one missing: the point block goes back too.
    Hinge* half = Hinge::create();
    ASSERT_NE(half, nullptr);
    EXPECT_EQ(half->mJointKind, NO_BLOCK_KIND);
    EXPECT_EQ(half->mpRows, nullptr);
    EXPECT_EQ(half->mpAngularRows, nullptr);
    EXPECT_EQ(world.system().jointPool().activeNum(), 0u);
    EXPECT_FALSE(half->setBodies(body, nullptr));
    kxDelete(half);
    EXPECT_EQ(world.system().jointPool().activeNum(), 0u);
}

TEST(nPhysicsConstraint, FlagsAndBodiesReachBlocksAndEntries) {
    PhysicsWorld world;
    System& system = world.system();
    RigidBody& a = world.activeBody();
    RigidBody& b = world.activeBody();
    BallJoint* ball = BallJoint::create();
    ConeTwist* cone = ConeTwist::create();
    ball->setFlags(0x10);
    cone->setFlags(0x21);
    ASSERT_TRUE(cone->setBodies(a, &b));
    ASSERT_TRUE(ball->setBodies(a, nullptr));
    EXPECT_EQ(cone->getFlags(), 0x21u);
    for (const JointRows* block : {cone->mpRows, cone->mpAngularRows}) {
        EXPECT_EQ(block->mJointFlags, 0x21u);
        const JointEntry& entry = system.jointEntry(system.jointPool().positionOf(block->mHandle));
        EXPECT_EQ(entry.mFlags, 0x21u);
        EXPECT_EQ(entry.mSlotA, a.mHandle);
        EXPECT_EQ(entry.mSlotB, b.mHandle);
    }
    // Releasing the first block moves entries; the lookups follow them.
    kxDelete(ball);
    cone->setFlags(0x2);
    const JointEntry& moved = system.jointEntry(system.jointPool().positionOf(cone->mpAngularRows->mHandle));
    EXPECT_EQ(moved.mFlags, 0x2u);
    EXPECT_EQ(cone->mpBodyA, &a);
    EXPECT_EQ(cone->mpBodyB, &b);
    kxDelete(cone);

    Motor* motor = Motor::create();
    ASSERT_TRUE(motor->setBodies(a, nullptr));
    const JointEntry& worldEntry = system.jointEntry(system.jointPool().positionOf(motor->mpRows->mHandle));
    EXPECT_EQ(worldEntry.mSlotB, system.bodyMax()) << "the static world's fixed slot";
    kxDelete(motor);
}

TEST(nPhysicsConstraint, SettersRefuseAxesAndFramesWithoutDirection) {
    PhysicsWorld world;
    Hinge* hinge = Hinge::create();
    Axis* axis = Axis::create();
    Muscle* muscle = Muscle::create();
    EXPECT_FALSE(hinge->setAxes({}, {0, 0, 1, 0}));
    EXPECT_TRUE(hinge->setAxes({0, 0, 2, 0}, {0, 0, 1, 0}));
    EXPECT_EQ(hinge->mpAngularRows->mJointParam0.z, 1.0f) << "made unit";
    EXPECT_FALSE(axis->setAxes({1, 0, 0, 0}, {3, 0, 0, 0})) << "second axis along the slide";
    ASSERT_TRUE(axis->setAxes({2, 0, 0, 0}, {1, 1, 0, 0}));
    EXPECT_EQ(axis->mpRows->mJointParam6.x, 0.0f) << "made perpendicular";
    EXPECT_EQ(axis->mpRows->mJointParam6.y, 1.0f);
    EXPECT_FALSE(muscle->setTarget({}));
    EXPECT_EQ(muscle->mpRows->jointParam2().w, 1.0f) << "the target starts as no turn";
    kxDelete(hinge);
    kxDelete(axis);
    kxDelete(muscle);
}

// The game side's values and commands come out of the builders as rows.
TEST(nPhysicsConstraint, ConfiguredJointsBuildTheirRows) {
    PhysicsWorld world;
    System& system = world.system();
    Axis* slider = Axis::create();
    ASSERT_TRUE(slider->setAxes({1, 0, 0, 0}, {0, 1, 0, 0}));
    ASSERT_TRUE(slider->setLimits(-1.0f, 2.0f));
    ASSERT_TRUE(slider->setSpring(3.0f, 0.0f, {}));
    Motor* motor = Motor::create();
    ASSERT_TRUE(motor->setAxes({0, 0, 1, 0}, {0, 0, 1, 0}));
    ASSERT_TRUE(motor->setDrive(-1.0f, 4.0f, 0.0f));
    ASSERT_TRUE(motor->pushDrive(0.5f));
    ASSERT_TRUE(motor->pushUpperBound(6.0f));
    ASSERT_TRUE(slider->pushPreload(0.25f));
    world.frame();
    EXPECT_EQ(system.droppedCommandNum(), 0u);

    SolverBody a, b;
    a.mOrientation = b.mOrientation = {0.0f, 0.0f, 0.0f, 1.0f};
    b.mPosition = {3.0f, 0.0f, 0.0f, 0.0f};  // slide -3, past the lower limit
    f32 positionError[4], velocityError[4];
    jointRowBuilder(1)(*slider->mpRows, a, b, positionError, velocityError);
    EXPECT_EQ(slider->mpRows->rowCount(), 4u);
    EXPECT_EQ(slider->mpRows->mRows[0].mLowerBound, 0.0f);
    EXPECT_EQ(positionError[0], -1.0f);
    EXPECT_EQ(slider->mpRows->mRows[3].mUpperBound, 0.25f + 9.0f) << "preload by command, spring 3 x 3";
    jointRowBuilder(6)(*motor->mpRows, a, b, positionError, velocityError);
    EXPECT_EQ(motor->mpRows->mRows[2].mLowerBound, -1.0f);
    EXPECT_EQ(motor->mpRows->mRows[2].mUpperBound, 6.0f);
    EXPECT_EQ(positionError[2], 0.5f);
    kxDelete(slider);
    kxDelete(motor);
}

TEST(nPhysicsConstraint, TheSystemInstallsTheJointKernels) {
    PhysicsWorld world;
    const JointKernels point = setJointKernels(JointRowFamily::point, 1, {});
    const JointKernels angular = setJointKernels(JointRowFamily::angular, 2, {});
    EXPECT_EQ(point.mPrepare, prepareJointLinearFixedB);
    EXPECT_EQ(point.mSolve, solveJointLinearFixedB);
    EXPECT_EQ(angular.mPrepare, prepareJointAngularFixedA);
    EXPECT_EQ(angular.mSolve, solveJointAngularFixedA);
    setJointKernels(JointRowFamily::point, 1, point);
    setJointKernels(JointRowFamily::angular, 2, angular);
}

}  // namespace nPhysics::Constraint
