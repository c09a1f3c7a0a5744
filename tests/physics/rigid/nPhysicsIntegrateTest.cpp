#include <gtest/gtest.h>

#include <cmath>

#include "physics/rigid/nPhysicsBodyRecords.h"
#include "physics/rigid/nPhysicsSolverRecords.h"

namespace nPhysics {

namespace {

// The defaults at 60 steps per second.
IntegrationParam integrateParam() {
    return {{std::pow(0.9f, 1.0f / 60.0f), 100.0f, std::pow(0.95f, 1.0f / 60.0f), 0.01f},
            {0.0025f, 0.000001f, 0.5f, 0.1f}};
}

struct IntegratedBody {
    SolverBody mBody;
    MotionRecord mMotion;
    u32 mFlags = 0;

    explicit IntegratedBody(s32 level = 0) {
        mBody.mOrientation = {0.0f, 0.0f, 0.0f, 1.0f};
        mBody.setLevel(level);
        mMotion.mMotionLimits = {100.0f, 10.0f, 1.0f, 1.0f};
    }
    void step(const VelocityDelta& delta = {}) { mBody.integrate(delta, mMotion, mFlags, integrateParam()); }
};

TEST(nPhysicsIntegrate, BodiesThatAreNotSimulatedKeepPoseAndVelocity) {
    for (const u32 flag : {nBodyFlag::ASLEEP, nBodyFlag::KEYFRAMED, nBodyFlag::STATIC, nBodyFlag::EXCLUDED}) {
        IntegratedBody body;
        body.mFlags = flag;
        body.mBody.mLinearVelocity.x = 2.0f;
        body.step({{1.0f, 1.0f, 1.0f, 0.0f}, {1.0f, 0.0f, 0.0f, 0.0f}});
        EXPECT_EQ(body.mBody.mLinearVelocity.x, 2.0f) << flag;
        EXPECT_EQ(body.mBody.mLinearVelocity.y, 0.0f) << flag;
        EXPECT_EQ(body.mBody.mPosition.x, 0.0f) << flag;
        EXPECT_EQ(body.mBody.mOrientation.w, 1.0f) << flag;
        EXPECT_EQ(body.mFlags, flag) << flag;
    }
}

TEST(nPhysicsIntegrate, VelocitiesAreDampedSlowedAndClamped) {
    struct Case {
        const char* mWhat;
        f32 mSpeed;
        f32 mDamping;
        f32 mExpected;
    };
    const f32 slow = std::pow(0.9f, 1.0f / 60.0f);
    const Case cases[] = {
        {"slow: the further factor", 5.0f, 1.0f, 5.0f * 0.9982455f},
        {"slow, own damping first", 5.0f, 0.5f, 2.5f * slow},
        {"at the slow threshold", 10.0f, 1.0f, 10.0f},
        {"past the speed limit", 150.0f, 1.0f, 100.0f},
    };
    for (const Case& c : cases) {
        IntegratedBody body;
        body.mMotion.mMotionLimits.z = c.mDamping;
        body.mBody.mLinearVelocity.x = c.mSpeed;
        body.step();
        EXPECT_NEAR(body.mBody.mLinearVelocity.x, c.mExpected, 1e-4f * c.mExpected) << c.mWhat;
        EXPECT_NEAR(body.mBody.mPosition.x, c.mExpected, 1e-4f * c.mExpected) << c.mWhat;
        EXPECT_EQ(body.mBody.level(), 0) << "the spare lane keeps the level";
    }
    IntegratedBody undamped;
    undamped.mFlags = nBodyFlag::NO_DAMPING | nBodyFlag::AT_REST;
    undamped.mBody.mLinearVelocity.x = 500.0f;
    undamped.step();
    EXPECT_EQ(undamped.mBody.mLinearVelocity.x, 500.0f);
    EXPECT_EQ(undamped.mFlags & nBodyFlag::AT_REST, 0u);
}

TEST(nPhysicsIntegrate, TheRestWatchStartsCountsAndRestarts) {
    IntegratedBody body;
    body.mFlags = nBodyFlag::TOUCHED_STATIC;
    body.step();
    EXPECT_NE(body.mFlags & nBodyFlag::MAY_REST, 0u);
    EXPECT_NE(body.mFlags & nBodyFlag::AT_REST, 0u) << "the first slow step records the pose";
    EXPECT_EQ(body.mMotion.restCount(), 0u);
    body.step();
    body.step();
    EXPECT_EQ(body.mMotion.restCount(), 2u);

    struct Case {
        const char* mWhat;
        KxVector4 mPosition;
        KxVector4 mOrientation;
        bool mCounts;
    };
    const Case cases[] = {
        {"within the drift limit", {0.5f, 0.49f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f, 1.0f}, true},
        {"exactly at the drift limit", {0.5f, 0.5f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f, 1.0f}, false},
        {"turned past the orientation limit", {}, {0.0f, 0.995f, 0.0f, 0.0998749f}, false},
        {"turned to the far side", {}, {0.0f, 0.0f, 0.0f, -1.0f}, true},
    };
    for (const Case& c : cases) {
        IntegratedBody resting = body;
        resting.mBody.mPosition = c.mPosition;
        resting.mBody.mOrientation = c.mOrientation;
        resting.step();
        EXPECT_EQ(resting.mMotion.restCount(), c.mCounts ? 3u : 0u) << c.mWhat;
        EXPECT_EQ((resting.mFlags & nBodyFlag::AT_REST) != 0, c.mCounts) << c.mWhat;
        EXPECT_EQ((resting.mFlags & nBodyFlag::TOUCHED_STATIC) != 0, c.mCounts) << "cleared with the watch";
    }

    IntegratedBody moving = body;
    moving.mBody.mLinearVelocity.x = 0.06f;  // 0.0036 >= 0.0025
    moving.step();
    EXPECT_EQ(moving.mFlags & nBodyFlag::AT_REST, 0u);
}

TEST(nPhysicsIntegrate, ABodyWithoutALevelNeverStartsTheRestWatch) {
    IntegratedBody body(SOLVER_NO_LEVEL);
    body.mFlags = nBodyFlag::MAY_REST;
    for (u32 i = 0; i < 5; ++i) body.step();
    EXPECT_EQ(body.mFlags & (nBodyFlag::MAY_REST | nBodyFlag::AT_REST), 0u);
    EXPECT_EQ(body.mMotion.restCount(), 0u);
}

TEST(nPhysicsIntegrate, TheOrientationTurnsByTheAngularVelocity) {
    IntegratedBody still;
    still.mBody.mOrientation = {0.0f, 0.0f, 0.0f, 2.0f};
    still.step();
    EXPECT_FLOAT_EQ(still.mBody.mOrientation.w, 1.0f) << "only normalised";

    IntegratedBody turning;
    turning.mBody.mAngularVelocity.y = 0.01f;
    for (u32 i = 0; i < 100; ++i) turning.step();
    // About y by about one radian (slowed a little each step).
    const f32 angle = 2.0f * std::atan2(turning.mBody.mOrientation.y, turning.mBody.mOrientation.w);
    EXPECT_NEAR(angle, 0.01f * 100.0f, 0.05f);
    EXPECT_NEAR(turning.mBody.mOrientation.x, 0.0f, 1e-6f);
}

TEST(nPhysicsForceSlots, ForcesActForTheirStepsAndShareFreeSlots) {
    struct Case {
        const char* mWhat;
        f32 mSteps[2];
        u32 mAdded;
        f32 mTaken[5];
    };
    const Case cases[] = {
        {"three and a half steps", {3.5f, 0.0f}, 1, {1.0f, 1.0f, 1.0f, 0.5f, 0.0f}},
        {"t = 0 acts once", {0.0f, 0.0f}, 1, {1.0f, 0.0f, 0.0f, 0.0f, 0.0f}},
        {"a negative t acts once", {-2.0f, 0.0f}, 1, {1.0f, 0.0f, 0.0f, 0.0f, 0.0f}},
        {"two with t = 0 share a slot, the second wins", {0.0f, 0.0f}, 2, {2.0f, 0.0f, 0.0f, 0.0f, 0.0f}},
        {"two with steps add", {2.0f, 1.0f}, 2, {3.0f, 1.0f, 0.0f, 0.0f, 0.0f}},
    };
    for (const Case& c : cases) {
        for (const bool torque : {false, true}) {
            ForceSlots slots;
            for (u32 i = 0; i < c.mAdded; ++i) {
                const KxVector4 value{f32(i + 1), 0.0f, 0.0f, c.mSteps[i]};
                EXPECT_TRUE(torque ? slots.addTorque(value) : slots.addForce(value)) << c.mWhat;
            }
            for (u32 step = 0; step < 5; ++step) {
                const KxVector4 sum = torque ? slots.takeTorque() : slots.takeForce();
                EXPECT_FLOAT_EQ(sum.x, c.mTaken[step]) << c.mWhat << " step " << step;
            }
            EXPECT_EQ((torque ? slots.takeForce() : slots.takeTorque()).x, 0.0f) << "the groups are apart";
        }
    }
    ForceSlots full;
    for (u32 i = 0; i < 4; ++i) EXPECT_TRUE(full.addForce({1.0f, 0.0f, 0.0f, 2.0f}));
    EXPECT_FALSE(full.addForce({5.0f, 0.0f, 0.0f, 2.0f}));
    EXPECT_EQ(full.takeForce().x, 4.0f);
}

TEST(nPhysicsBodyShapeList, TheWorldListTakesTheUnionOfItsShapesBounds) {
    BodyShapeList local;
    local.mShapes[0].setSphere({{1.0f, 0.0f, 0.0f}, 1.0f});
    local.mShapes[1].setSphere({{-4.0f, 0.0f, 0.0f}, 2.0f});
    local.mTypeMask = 7;
    KxMatrix44 frame = KxMatrix44::identity();
    frame.m[3][1] = 10.0f;
    for (const u32 count : {0u, 1u, 2u, 9u}) {
        local.mShapeNum = count;
        BodyShapeList world;
        EXPECT_EQ(&local.toWorld(world, frame), &world);
        EXPECT_EQ(world.mShapeNum, count);
        EXPECT_EQ(world.mTypeMask, 7u);
        EXPECT_FLOAT_EQ(world.mShapes[0].getSphere().y, 10.0f) << count;
        const bool both = count >= 2;
        EXPECT_FLOAT_EQ(world.mBoundsMin.x, both ? -6.0f : 0.0f) << count;
        EXPECT_FLOAT_EQ(world.mBoundsMax.x, 2.0f) << count;
        EXPECT_FLOAT_EQ(world.mBoundsMax.y, both ? 12.0f : 11.0f) << count;
    }
}

}  // namespace

}  // namespace nPhysics
