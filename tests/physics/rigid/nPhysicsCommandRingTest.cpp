#include <gtest/gtest.h>

#include <cstring>
#include <thread>

#include "physics/rigid/PhysicsWorld.h"

using nPhysics::CommandHeader;
using nPhysics::System;

namespace {

struct VectorCommand {
    CommandHeader mHeader;
    f32 mLanes[4];
};

bool ringPushBare(System& system, u32 kind, u32 handle) {
    const CommandHeader header{kind, handle};
    return system.pushCommand(&header, sizeof(header));
}

u32 ringUnread(const System& system) {
    const nPhysics::CommandRing& ring = system.commandRing(0);
    return ring.mWrite.load() - ring.mRead.load();
}

bool ringSameVector(const KxVector4& a, const KxVector4& b) {
    return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w;
}

// The full ring of one job thread takes a record only after it was applied.
void checkFullRingOn(System& system, nPhysics::RigidBody& body) {
    body.mpRequested->mPosition = {5.0f, 6.0f, 7.0f, 0.0f};
    for (u32 i = 0; i < 4096 / 8; ++i) ASSERT_TRUE(ringPushBare(system, nPhysics::nCommand::TAKE_POSITION, body.mHandle));
    EXPECT_EQ(ringUnread(system), 4096u);
    EXPECT_EQ(body.mpSolverBody->mPosition.x, 0.0f) << "nothing applied yet";
    ASSERT_TRUE(ringPushBare(system, nPhysics::nCommand::TAKE_ORIENTATION, body.mHandle));
    EXPECT_EQ(ringUnread(system), 8u) << "the full ring was applied, then the record written";
    EXPECT_EQ(body.mpSolverBody->mPosition.x, 5.0f);
    EXPECT_EQ(system.droppedCommandNum(), 0u);
}

}  // namespace

TEST(nPhysicsCommandRing, ARecordAtTheEndOfTheDataContinuesAtItsStart) {
    PhysicsWorld world;
    System& system = world.system();
    nPhysics::RigidBody& body = world.activeBody();
    // 12 + 510 x 8 bytes bring the write position to data offset 4092; the
    // joint value names no joint and the kind 99 records mean nothing.
    const struct {
        CommandHeader mHeader;
        f32 mValue;
    } odd{{nPhysics::nCommand::JOINT_PARAM2_X, 100000}, 1.0f};
    system.pushCommand(&odd, sizeof(odd));
    for (u32 i = 0; i < 510; ++i) ringPushBare(system, 99, 0);
    system.applyCommands(0);
    ASSERT_EQ(system.commandRing(0).mWrite.load() & 0xFFF, 4092u);
    const VectorCommand force{{nPhysics::nCommand::ADD_FORCE, body.mHandle}, {1.0f, 2.0f, 3.0f, 4.0f}};
    ASSERT_TRUE(system.pushCommand(&force, sizeof(force)));
    const nPhysics::CommandRing& ring = system.commandRing(0);
    EXPECT_EQ(std::memcmp(ring.mData + 4092, &force, 4), 0);
    EXPECT_EQ(std::memcmp(ring.mData, reinterpret_cast<const u8*>(&force) + 4, sizeof(force) - 4), 0);
    system.applyCommands(0);
    EXPECT_TRUE(ringSameVector(body.mpForceSlots->mForces[0], {1.0f, 2.0f, 3.0f, 4.0f}));
}

TEST(nPhysicsCommandRing, AFullRingIsAppliedBeforeItTakesMore) {
    for (const PhysicsMachine& machine : kPhysicsMachines) {
        PhysicsWorld world(machine.mProcessors);
        checkFullRingOn(world.system(), world.activeBody());
    }
}

TEST(nPhysicsCommandRing, ThreadsThatAreNoJobThreadsAreDropped) {
    PhysicsWorld world;
    System& system = world.system();
    bool pushed = true;
    std::thread other([&] { pushed = ringPushBare(system, nPhysics::nCommand::TAKE_STATE, 0); });
    other.join();
    EXPECT_FALSE(pushed);
    EXPECT_EQ(system.droppedCommandNum(), 1u);
    const u8 huge[4100] = {};
    EXPECT_FALSE(system.pushCommand(huge, sizeof(huge)));
    EXPECT_EQ(system.droppedCommandNum(), 2u);
}

TEST(nPhysicsCommandRing, EachKindReachesItsRecord) {
    PhysicsWorld world;
    System& system = world.system();
    nPhysics::RigidBody& body = world.activeBody();
    nPhysics::RigidBody* parked = system.acquireBody();
    parked->requestPark();
    nPhysics::JointRows& joint = *system.acquireJoint();
    const nPhysics::PoseState wanted{{1, 2, 3, 0}, {0, 0, 1, 0}, {4, 5, 6, 0}, {7, 8, 9, 0}};
    body.setRequestedState(wanted);
    body.pushForce({1, 0, 0, 2});
    body.pushTorque({0, 1, 0, 3});
    // Arm (0, 0, 1) from the requested position: torque (0, 0, 1) x (1, 0, 0) = (0, 1, 0).
    body.pushForceAt({1, 0, 0, 5}, {1, 2, 4, 0});
    const struct {
        u32 kind;
        f32 value[3];
        u32 bytes;
    } jointCommands[] = {{11, {0.5f}, 4}, {12, {1.5f}, 4}, {13, {2.5f}, 4}, {14, {3, 4, 5}, 12}, {15, {6.5f}, 4}};
    for (const auto& c : jointCommands) {
        struct {
            CommandHeader mHeader;
            f32 mValue[3];
        } record{{c.kind, joint.mHandle}, {c.value[0], c.value[1], c.value[2]}};
        system.pushCommand(&record, 8 + c.bytes);
    }
    ringPushBare(system, 77, body.mHandle);                              // unknown: skipped
    ringPushBare(system, nPhysics::nCommand::TAKE_STATE, 100000);        // no such body
    system.shiftOrigin({10, 0, 0, 0}, {});
    system.applyRequests();

    const nPhysics::SolverBody& row = *body.mpSolverBody;
    EXPECT_TRUE(ringSameVector(row.mPosition, {11, 2, 3, 0}));
    EXPECT_TRUE(ringSameVector(row.mOrientation, {0, 0, 1, 0}));
    EXPECT_EQ(row.mLinearVelocity.z, 6.0f);
    EXPECT_EQ(row.mAngularVelocity.x, 7.0f);
    EXPECT_TRUE(ringSameVector(body.mpPoseStart->mLinearVelocity, {4, 5, 6, 0}));
    EXPECT_EQ(body.mpRequested->mPosition.x, 11.0f);
    EXPECT_EQ(parked->mpSolverBody->mPosition.x, 10.0f) << "parked bodies move with the origin";
    const nPhysics::ForceSlots& slots = *body.mpForceSlots;
    EXPECT_TRUE(ringSameVector(slots.mForces[0], {1, 0, 0, 2}));
    EXPECT_TRUE(ringSameVector(slots.mForces[1], {1, 0, 0, 5}));
    EXPECT_TRUE(ringSameVector(slots.mTorques[0], {0, 1, 0, 3}));
    EXPECT_TRUE(ringSameVector(slots.mTorques[1], {0, 1, 0, 5}));
    EXPECT_TRUE(ringSameVector(joint.mOffsetA, {0.5f, 1.5f, 2.5f, 0.0f}));
    EXPECT_TRUE(ringSameVector(joint.mJointParam0, {3, 4, 5, 0}));
    EXPECT_EQ(joint.mJointParam5.w, 6.5f);
    EXPECT_EQ(ringUnread(system), 0u);
}
