#include <gtest/gtest.h>

#include "core/property/KxPropertyList.h"
#include "physics/rigid/PhysicsWorld.h"

using nPhysics::RigidBody;
using nPhysics::System;

namespace {

struct BodyHookLog : RigidBody::StateListener {
    u32 sleeps = 0;
    u32 wakes = 0;
    u32 callbackSleeps = 0;
    u32 callbackWakes = 0;
    void onSleep(RigidBody&) override { ++sleeps; }
    void onWake(RigidBody&) override { ++wakes; }
};

void attachBodyHooks(RigidBody& body, BodyHookLog& log) {
    body.setStateListener(&log);
    body.setStateCallbacks(
        &log, [](void* user) { ++static_cast<BodyHookLog*>(user)->callbackSleeps; },
        [](void* user, nPhysics::FlagRecord*) { ++static_cast<BodyHookLog*>(user)->callbackWakes; });
}

}  // namespace

TEST(nPhysicsRigidBody, DampingIsAFactorPerStep) {
    PhysicsWorld world;
    RigidBody& body = world.system().body(0);
    const struct {
        f32 d;
        f32 factor;
    } cases[] = {{1.0f, 0.0f}, {0.5f, 0.98851f}, {1e-8f, 1.0f}, {0.0f, 1.0f}, {0.9f, 0.962351f}};
    for (const auto& c : cases) {
        body.setLinearDamping(c.d);
        body.setAngularDamping(c.d);
        EXPECT_NEAR(body.mpMotion->mMotionLimits.z, c.factor, 1e-5f) << c.d;
        EXPECT_NEAR(body.mpMotion->mMotionLimits.w, c.factor, 1e-5f) << c.d;
    }
}

TEST(nPhysicsRigidBody, ResetGivesAFreeBodyThatMeetsEveryOther) {
    PhysicsWorld world;
    System& system = world.system();
    RigidBody& body = system.body(7);
    body.mpSolverBody->mPosition = {1, 2, 3, 0};
    body.mpFlags->mFlags = 0x10;
    body.setLinearDamping(0.5f);
    body.setFilter({{9, 1, 0, 0}, {0, 1, 0, 0}});
    body.reset();
    const nPhysics::CollisionFilter& filter = *body.mpFilter;
    EXPECT_EQ(filter.mGroups[0], 7u) << "its own owner";
    EXPECT_EQ(filter.mGroups[2] & filter.mMasks[2], 0xFFFFFFFFu);
    EXPECT_EQ(filter.mGroups[3] & filter.mMasks[3], 0xFFFFFFFFu);
    EXPECT_NE(system.filter(8).mGroups[0], filter.mGroups[0]);
    EXPECT_EQ(body.mpSolverBody->mPosition.x, 0.0f);
    EXPECT_EQ(body.mpSolverBody->mOrientation.w, 1.0f);
    EXPECT_EQ(body.mpRequested->mOrientation.w, 1.0f);
    EXPECT_EQ(body.mpFlags->mFlags, 0u);
    // 100 km/h in centimetres a second, per step.
    EXPECT_NEAR(body.mpMotion->mMotionLimits.x, 46.296297f, 1e-4f);
    EXPECT_NEAR(body.mpMotion->mMotionLimits.y, 178.02359f / 60.0f, 1e-5f);
    EXPECT_EQ(body.mpMotion->mMotionLimits.z, 1.0f);
    EXPECT_EQ(body.mpMotion->mMaterial.y, 2.0f);
    EXPECT_FLOAT_EQ(body.mpMotion->mMaterial.z, 1.6f);
    EXPECT_EQ(body.mpLocalShapes->mTypeMask, 0x7FFFFFFFu);
    EXPECT_EQ(body.mpLocalShapes->mAttributeMask, 0x3FFFFFFFu);
}

TEST(nPhysicsRigidBody, AFifthForceOfAStepIsDropped) {
    PhysicsWorld world;
    RigidBody& body = world.system().body(0);
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(body.addForce({1, 0, 0, 2}));
    EXPECT_FALSE(body.addForce({9, 0, 0, 2}));
    for (const KxVector4& slot : body.mpForceSlots->mForces) EXPECT_EQ(slot.x, 1.0f);
    EXPECT_TRUE(body.addTorque({0, 1, 0, 1})) << "torques have slots of their own";
}

TEST(nPhysicsRigidBody, SleepAndWakeCallTheirHooksOnce) {
    PhysicsWorld world;
    RigidBody& body = world.system().body(0);
    BodyHookLog log;
    attachBodyHooks(body, log);
    body.mpSolverBody->mLinearVelocity = {3, 0, 0, 0};
    body.mpFlags->mFlags = 0x1000000;
    body.wake();
    EXPECT_EQ(log.wakes, 0u) << "an awake body is not woken";
    body.sleep();
    body.sleep();
    EXPECT_EQ(log.sleeps, 1u);
    EXPECT_EQ(log.callbackSleeps, 1u);
    EXPECT_EQ(body.mpSolverBody->mLinearVelocity.x, 0.0f);
    body.mpMotion->setRestCount(50);
    body.wake();
    EXPECT_EQ(log.wakes, 1u);
    EXPECT_EQ(log.callbackWakes, 1u);
    EXPECT_EQ(body.mpFlags->mFlags, 0u) << "asleep and at rest both cleared";
    EXPECT_EQ(body.mpMotion->restCount(), 0u);

    body.mpFlags->mApplied = 0x8000;
    body.mpFlags->mFlags = 0x10;
    body.wake();
    EXPECT_EQ(body.mpFlags->mFlags, 0x10u) << "an applied 0x8000 keeps it asleep";
    EXPECT_EQ(log.wakes, 1u);
    body.mpFlags->mApplied = 0x10;
    body.mpFlags->mFlags = 0;
    body.sleep();
    EXPECT_EQ(log.sleeps, 1u) << "asleep in the applied copy";
}

TEST(nPhysicsRigidBody, RequestsMoveBodiesThroughThePool) {
    PhysicsWorld world;
    System& system = world.system();
    RigidBody* body = system.acquireBody();
    RigidBody* other = system.acquireBody();
    body->setPendingFlags(0x80, 0x40);
    body->mpFlags->mFlags = 0x40;
    EXPECT_TRUE(body->requestPark());
    EXPECT_FALSE(body->requestPark()) << "queued once";
    system.applyRequests();
    EXPECT_TRUE(system.bodyPool().isParked(body->mHandle));
    EXPECT_EQ(system.activeBodyNum(), 1u);
    EXPECT_EQ(body->mpFlags->mFlags, 0x80u);
    EXPECT_EQ(body->mpFlags->mApplied, 0x80u);
    EXPECT_EQ(body->mpFlags->mPendingSet, 0u);

    body->requestActivate();
    other->setRequestedPosition({4, 0, 0, 0});
    system.applyRequests();
    EXPECT_TRUE(system.bodyPool().isActive(body->mHandle));
    EXPECT_EQ(other->mpSolverBody->mPosition.x, 4.0f);

    other->requestRemove();
    system.applyRequests();
    EXPECT_EQ(system.activeBodyNum(), 1u);
    EXPECT_EQ(system.bodyList().count(), 1u);
    EXPECT_EQ(other->mpSolverBody->mPosition.x, 0.0f) << "removal resets the body";
    EXPECT_FALSE(system.bodyPool().isActive(other->mHandle));
    EXPECT_EQ(system.bodyPool().freeNum(), 99u) << "its slot is free again";
}

TEST(nPhysicsRigidBody, TheGameSideWritesTheBodysRecords) {
    PhysicsWorld world;
    RigidBody& body = world.system().body(3);
    body.setMass(4.0f);
    EXPECT_EQ(body.mpMotion->mMaterial.w, 0.25f);
    body.setMass(0.0f);
    EXPECT_EQ(body.mpMotion->mMaterial.w, 0.0f) << "no mass: immovable";
    body.setMaterial(0.5f, 1.0f, 0.75f);
    EXPECT_EQ(body.mpMotion->mMaterial.x, 0.5f);
    EXPECT_EQ(body.mpMotion->mMaterial.z, 0.75f);
    body.setLocalInverseInertia({1, 0, 0, 0}, {0, 2, 0, 0}, {0, 0, 3, 0});
    EXPECT_EQ(body.mpMotion->mLocalInvInertia[2].z, 3.0f);
}

TEST(nPhysicsRigidBody, MassListsItsTwoFields) {
    nPhysics::Mass* mass = kxNew<nPhysics::Mass>();
    ASSERT_NE(mass, nullptr);
    EXPECT_EQ(mass->mMass, 0.0f);
    KxPropertyList list;
    mass->buildPropertyList(list);
    EXPECT_NE(list.find(KX_PROP_TYPE_F32, "mMass"), nullptr);
    EXPECT_NE(list.find(KX_PROP_TYPE_F32, "mInverseMass"), nullptr);
    kxDelete(mass);
    nPhysics::Material* material = kxNew<nPhysics::Material>();
    ASSERT_NE(material, nullptr);
    EXPECT_EQ(material->mStickingFriction, 2.0f);
    kxDelete(material);
}

TEST(nPhysicsRigidBody, LocalShapesTakeUpToFourAndRefuseMore) {
    PhysicsWorld world;
    RigidBody& body = world.system().body(3);
    nPhysics::ShapeSlot shapes[5];
    for (u32 i = 0; i < 5; ++i) shapes[i].setSphere(KxSphere{{f32(i), 0, 0}, 1.0f});
    const struct {
        u32 count;
        bool taken;
        u32 shapeNum;
    } cases[] = {{2, true, 2}, {4, true, 4}, {5, false, 4}, {0, true, 0}, {5, false, 0}};
    for (const auto& c : cases) {
        EXPECT_EQ(body.setLocalShapes(shapes, c.count), c.taken) << c.count;
        EXPECT_EQ(body.mpLocalShapes->mShapeNum, c.shapeNum) << c.count;
    }
    body.setLocalShapes(shapes, 4);
    EXPECT_FLOAT_EQ(body.mpLocalShapes->mShapes[3].mData[0].x, 3.0f);
    body.mpFlags->mFlags = 0x10;
    body.setSwept(true);
    EXPECT_EQ(body.mpFlags->mFlags, 0x10u | nPhysics::nBodyFlag::SWEPT);
    body.setSwept(false);
    EXPECT_EQ(body.mpFlags->mFlags, 0x10u);
}
