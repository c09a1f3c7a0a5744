#include <gtest/gtest.h>

#include <cstdio>

#include "core/system/KxErrorReporter.h"
#include "physics/rigid/PhysicsWorld.h"
#include "physics/rigid/nPhysicsPhantom.h"
#include "physics/rigid/nPhysicsRequestList.h"

TEST(nPhysicsPhantom, ACountdownReachingZeroDisablesOnTheNextStepAfterItsCallback) {
    nPhysics::Phantom phantom;
    u32 postSteps = 0;
    phantom.mpUserData = &postSteps;
    phantom.mOnPostStep = [](void* user) { ++*static_cast<u32*>(user); };
    phantom.mEnabled = 1;
    phantom.mFlags = nPhysics::Phantom::COUNTDOWN_RUNS;
    phantom.mCountdown = 1;
    const struct {
        u32 mCountdown;
        u8 mEnabled;
        u32 mPostSteps;
    } steps[] = {{0, 1, 1}, {0, 0, 2}};
    for (const auto& step : steps) {
        phantom.finishStep();
        EXPECT_EQ(phantom.mCountdown, step.mCountdown);
        EXPECT_EQ(phantom.mEnabled, step.mEnabled);
        EXPECT_EQ(postSteps, step.mPostSteps) << "the callback runs on the disabling step too";
    }
    nPhysics::Phantom quiet;
    quiet.mEnabled = 1;
    quiet.mOnPostStep = [](void*) { FAIL() << "no user data: no callback"; };
    quiet.finishStep();
    EXPECT_EQ(quiet.mEnabled, 1) << "without the flag the countdown does not run";
}

TEST(nPhysicsPhantom, APendingShapeIsTakenOnceWithoutItsEdgeFlags) {
    nPhysics::Phantom phantom;
    phantom.mShape.mEdgeFlags = 6;
    nPhysics::ShapeSlot shape;
    shape.setSphere(KxSphere{{1, 2, 3}, 4});
    shape.mWord = 9;
    shape.mEdgeFlags = 1;
    phantom.setPendingShape(shape);
    EXPECT_EQ(phantom.mShape.mKind, nPhysics::nShapeKind::NONE) << "not before the requests are applied";
    phantom.applyPendingShape();
    EXPECT_EQ(phantom.mShape.mKind, nPhysics::nShapeKind::SPHERE);
    EXPECT_EQ(phantom.mShape.mWord, 9u);
    EXPECT_EQ(phantom.mShape.mEdgeFlags, 6u);
    EXPECT_EQ(phantom.mPending, 0);
    phantom.mShape.mKind = nPhysics::nShapeKind::NONE;
    phantom.applyPendingShape();
    EXPECT_EQ(phantom.mShape.mKind, nPhysics::nShapeKind::NONE) << "taken once";
}

TEST(nPhysicsPhantomDeathTest, APhantomStillInAListEndsTheProgramWhenDestroyed) {
    kxSetFatalErrorCallback([](const char* message, void*) { std::fputs(message, stderr); }, nullptr);
    const nPhysics::LinkNode::Link links[] = {nPhysics::LinkNode::LIVE, nPhysics::LinkNode::REMOVE};
    for (const nPhysics::LinkNode::Link link : links) {
        nPhysics::RequestList list{link};
        auto* phantom = new nPhysics::Phantom;
        ASSERT_TRUE(list.append(phantom->mLink));
        EXPECT_DEATH(delete phantom, "phantom destroyed while still in") << link;
        list.drain([](nPhysics::LinkNode&) {});
        delete phantom;  // out of the list it goes quietly
    }
}

TEST(nPhysicsPhantom, APhantomOutlivingItsSystemIsNoLongerListed) {
    nPhysics::Phantom listed;
    nPhysics::Phantom waiting;
    {
        PhysicsWorld world;
        ASSERT_TRUE(world.system().addPhantom(listed));
        world.system().applyRequests();
        ASSERT_TRUE(world.system().holdsPhantom(listed));
        ASSERT_TRUE(world.system().removePhantom(listed));
        ASSERT_TRUE(world.system().addPhantom(waiting));
    }
    EXPECT_FALSE(listed.mLink.queued());
    EXPECT_FALSE(waiting.mLink.queued());
}
