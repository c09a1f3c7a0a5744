// The grass winds: wind values, directions and swings against the formulas,
// the swing model's target picks, shapes, bounds, scene kinds and parents.
#include <gtest/gtest.h>

#include <cmath>

#include "fx/grass/uGrassWind.h"

namespace {

constexpr f32 kPi = 3.14159265f;

void expectVector(const KxVector4& v, f32 x, f32 y, f32 z, f32 tolerance = 1e-3f) {
    EXPECT_NEAR(v.x, x, tolerance);
    EXPECT_NEAR(v.y, y, tolerance);
    EXPECT_NEAR(v.z, z, tolerance);
    EXPECT_EQ(v.w, 0.0f);
}

TEST(GrassWindTest, DefaultsKindsAndOrders) {
    uGrassWindDirection direction;
    uGrassWindPoint point;
    uGrassWindLine line;
    uGrassWindGlobal global;
    EXPECT_EQ(direction.mAmplification, 100.0f);
    EXPECT_EQ(direction.mDirection.z, 1.0f);
    EXPECT_EQ(point.mAttenuation, 100.0f);
    EXPECT_EQ(point.mParentNo, -1);
    EXPECT_EQ(line.mHeadAttenuation, 100.0f);
    EXPECT_EQ(line.mTailParentNo, -1);
    EXPECT_EQ(global.mPhaseAttenuation, 0.4f);
    const struct {
        uGrassWind* wind;
        u32 kind, type;
    } expect[] = {{&direction, 8, 1}, {&point, 7, 2}, {&line, 7, 4}, {&global, 7, 0}};
    for (const auto& e : expect) {
        s32 kind = 0, order = 0;
        e.wind->getSceneOrder(kind, order);
        EXPECT_EQ(u32(kind), e.kind) << e.wind->getName();
        EXPECT_EQ(order, 128) << e.wind->getName();
        EXPECT_EQ(e.wind->getWindType(), e.type) << e.wind->getName();
    }
    point.mPriority = 300;
    s32 kind = 0, order = 0;
    point.getSceneOrder(kind, order);
    EXPECT_EQ(order, 255 - 44) << "the priority's low byte";
}

TEST(GrassWindTest, TheDirectionWindFollowsItsWave) {
    uGrassWindDirection wind;
    wind.mElapsedPhase = 0.0f;
    expectVector(wind.getWind({3, 4, 1, 0}), 0, 0, 184.147f);
    expectVector(wind.getWind({0, 0, kPi / 2, 0}), 0, 0, 200.0f);
    expectVector(wind.getWind({0, 0, -kPi / 2, 0}), 0, 0, 0.0f);
    expectVector(wind.getWindDirection({5, 5, 5, 0}), 0, 0, 1);
    // Moving the world origin by v keeps the wave where it was in the world.
    const KxVector3 v{0, 0, 2.5f, 0};
    const KxVector4 before = wind.getWind({0, 0, 0.7f, 0});
    wind.addPosition(v, {});
    const KxVector4 after = wind.getWind({0, 0, 0.7f + 2.5f, 0});
    EXPECT_NEAR(after.z, before.z, 1e-3f);
    EXPECT_GE(wind.mElapsedPhase, 0.0f);
    EXPECT_LT(wind.mElapsedPhase, uGrassWind::TWO_PI);
    f32 sphere[4];
    EXPECT_FALSE(wind.getBoundingSphere(sphere));
    sScene::Box box;
    ASSERT_TRUE(wind.getBounds(box));
    EXPECT_EQ(box.minpos.x, -10000.0f);
    EXPECT_EQ(box.maxpos.z, 10000.0f);
    const KxVector4 base = wind.getShapeBase();
    EXPECT_EQ(base.z, 1.0f);
    EXPECT_EQ(base.w, 0.0f);
}

TEST(GrassWindTest, ThePointWindFallsOffToItsRadiusAndIsStillAtItsCentre) {
    uGrassWindPoint wind;
    wind.update();
    expectVector(wind.getWind({50, 0, 0, 0}), 36.881f, 0, 0);
    expectVector(wind.getWind({0, -50, 0, 0}), 0, -36.881f, 0);
    expectVector(wind.getWind({100.5f, 0, 0, 0}), 0, 0, 0, 0.0f);
    expectVector(wind.getWind({0, 0, 0, 0}), 0, 0, 0, 0.0f);
    expectVector(wind.getWindDirection({0, 0, 0, 0}), 0, 0, 0, 0.0f);
    expectVector(wind.getWindDirection({0, 3, 4, 0}), 0, 0.6f, 0.8f);
    // Moved, then placed again by update.
    wind.addPosition({10, 0, 0, 0}, {});
    wind.mAttenuation = 20.0f;
    wind.update();
    expectVector(wind.getWind({10, 0, 0, 0}), 0, 0, 0, 0.0f);
    const KxVector4 base = wind.getShapeBase();
    EXPECT_EQ(base.x, 10.0f);
    EXPECT_EQ(base.w, 20.0f);
    sScene::Box box;
    ASSERT_TRUE(wind.getBounds(box));
    EXPECT_EQ(box.minpos.x, -10.0f);
    EXPECT_EQ(box.maxpos.y, 20.0f);
    f32 sphere[4];
    ASSERT_TRUE(wind.getBoundingSphere(sphere));
    EXPECT_EQ(sphere[0], 10.0f);
    EXPECT_NEAR(sphere[3], 20.0f * std::sqrt(3.0f), 1e-4f);
    // The swing fades to nothing at the radius.
    const KxVector4 near = wind.getSwing({10, 0, 0, 0}, 0.3f);
    const KxVector4 full = wind.mParam.evaluate({10, 0, 0, 0}, 0.3f);
    EXPECT_EQ(near.x, full.x);
    const KxVector4 half = wind.getSwing({20, 0, 0, 0}, 0.3f);
    EXPECT_NEAR(half.x, 0.5f * wind.mParam.evaluate({20, 0, 0, 0}, 0.3f).x, 1e-6f);
    EXPECT_EQ(wind.getSwing({40, 0, 0, 0}, 0.3f).x, 0.0f);
    // Without a radius it blows nowhere, rather than dividing by it.
    wind.mAttenuation = 0.0f;
    expectVector(wind.getWind({15, 0, 0, 0}), 0, 0, 0, 0.0f);
    expectVector(wind.getWind({10, 0, 3, 0}), 0, 0, 0, 0.0f);
}

TEST(GrassWindTest, TheLineWindBlowsAroundItsSegment) {
    uGrassWindLine line;
    line.mTailPoint = line.mHeadPoint = {10, 0, 0, 0};
    line.mTailAttenuation = 60.0f;
    line.update();
    uGrassWindPoint point;
    point.mPoint = {10, 0, 0, 0};
    point.mAttenuation = 60.0f;
    point.update();
    for (const KxVector3& p : {KxVector3{40, 0, 0, 0}, KxVector3{10, 20, -5, 0}, KxVector3{-30, 0, 1, 0}}) {
        const KxVector4 expected = point.getWind(p);
        expectVector(line.getWind(p), expected.x, expected.y, expected.z, 1e-4f);
    }
    expectVector(line.getWind({10, 0, 0, 0}), 0, 0, 0, 0.0f);
    line.mTailAttenuation = line.mHeadAttenuation = 0.0f;
    line.update();
    // No radius: nothing, and no NaN.
    expectVector(line.getWind({10, 0, 0, 0}), 0, 0, 0, 0.0f);
    line.mTailAttenuation = 60.0f;
    line.mHeadAttenuation = 100.0f;

    line.mHeadPoint = {10, 100, 0, 0};
    line.mHeadAttenuation = 20.0f;
    line.update();
    const KxVector4 base = line.getShapeBase(), extent = line.getShapeExtent();
    EXPECT_EQ(base.x, 10.0f);
    EXPECT_EQ(base.w, 60.0f);
    EXPECT_EQ(extent.y, 100.0f);
    EXPECT_EQ(extent.w, -40.0f);
    sScene::Box box;
    ASSERT_TRUE(line.getBounds(box));
    EXPECT_EQ(box.minpos.y, -60.0f);
    EXPECT_EQ(box.maxpos.y, 120.0f);
    EXPECT_EQ(box.maxpos.x, 70.0f);
    // Halfway along, 10 from the axis: radius 40.
    const f32 k = (1.0f - 10.0f / 40.0f) * 100.0f * (std::sin(10.0f) + 1.0f);
    expectVector(line.getWind({20, 50, 0, 0}), k, 0, 0, 1e-3f);
    // Past the head the head's end and radius hold.
    expectVector(line.getWind({10, 130, 0, 0}), 0, 0, 0, 0.0f);
    expectVector(line.getWindDirection({20, 50, 0, 0}), 0, 0, 0, 0.0f);
}

TEST(GrassWindTest, SwingTargetsComeFromTheLogisticMapOncePerInterval) {
    uGrassWind::cSwingParameters swing;
    swing.mUseLogistic = true;
    swing.advance(0.05f, 1.0f, 1.0f);
    EXPECT_NEAR(swing.mPhaseSpeed, 0.989604f, 1e-6f);
    EXPECT_NEAR(swing.mPhaseSpeed2, 0.039204f, 1e-6f);
    EXPECT_NEAR(swing.mIntervalTimer, 0.05f, 1e-6f);
    EXPECT_NEAR(swing.mCurrentPhaseSpeed, 0.6f * 0.05f, 1e-7f) << "towards a higher target at 0.6";
    swing.mCurrentPhaseSpeed2 = 0.5f;
    swing.advance(0.05f, 1.0f, 1.0f);
    EXPECT_NEAR(swing.mCurrentPhaseSpeed2, 0.5f - 0.05f * 0.05f, 1e-7f) << "towards a lower one at 0.05";
    EXPECT_NEAR(swing.mPhaseSpeed, 0.989604f, 1e-6f) << "no pick inside the interval";

    swing.mIntervalTimer = 0.0f;
    const f32 state = swing.mLogisticState;
    swing.advance(3.0f, 2.0f, 1.0f);
    const f32 next = 3.96f * state * (1.0f - state);
    EXPECT_NEAR(swing.mLogisticState, next, 1e-6f) << "one pick for a three-second pause";
    EXPECT_NEAR(swing.mIntervalTimer, 2.0f, 1e-6f);
    EXPECT_EQ(swing.mCurrentPhaseSpeed, swing.mPhaseSpeed) << "a long frame snaps to the target";
    EXPECT_NEAR(swing.mMatrix[0].x, 2.0f * 1.1743f, 1e-6f);
    EXPECT_NEAR(swing.mMatrix[2].z, 2.0f * 1.4711f, 1e-6f);
    EXPECT_EQ(swing.mMatrix[3].x, swing.mSwingPhase[0]);

    uGrassWind::cSwingParameters random;
    random.mBasePhaseSpeed = 5.0f;
    random.mBasePhaseSpeed2 = -5.0f;
    random.advance(0.02f, 1.0f, 1.0f);
    EXPECT_EQ(random.mPhaseSpeed, 1.0f) << "targets are clamped to 0..1";
    EXPECT_EQ(random.mPhaseSpeed2, 0.0f);
}

TEST(GrassWindTest, TheSwingEvaluatesItsMatrix) {
    uGrassWind::cSwingParameters swing;
    swing.mSwingPhase[0] = 0.25f;
    swing.mSwingPhase[2] = 1.0f;
    swing.advance(0.0f, 1.0f, 1.0f);
    swing.mBias = 0.01f;
    const KxVector3 p{1, 2, 3, 0};
    const f32 vx = 1.1743f + 2 * 1.4711f + 3 * 1.6447f + 0.25f;
    const f32 vz = 1.6447f + 2 * 1.1743f + 3 * 1.4711f + 1.0f;
    const f32 x = std::cos(std::fmod(0.5f + vx, uGrassWind::TWO_PI)) * 0.1f - 0.01f;
    const KxVector4 v = swing.evaluate(p, 0.5f);
    EXPECT_NEAR(v.x, x, 1e-5f);
    EXPECT_NEAR(v.y, std::sin(x) * 0.1f, 1e-5f);
    EXPECT_NEAR(v.z, std::cos(vz) * 0.1f, 1e-5f);
}

TEST(GrassWindTest, MovesAdvanceTheWaveAndADeadParentEndsTheWind) {
    uGrassWindLine line;
    line.mDeltaTime = 2.0f;
    line.mPhase = 3.0f;
    line.move();
    EXPECT_NEAR(line.mElapsedPhase, 3.0f * 2.0f / 60.0f, 1e-6f);

    uGrassWindDirection parent;
    parent.setBeFlag(cUnit::BE_ALIVE);
    uGrassWindPoint point;
    point.setBeFlag(cUnit::BE_ALIVE);
    point.mpParent.set(&parent);
    point.mPoint = {1, 2, 3, 0};
    point.update();
    EXPECT_EQ(point.mpParent.get(), &parent);
    EXPECT_EQ(point.mCentre.y, 2.0f) << "a parent without a matrix leaves the point";
    point.addPosition({5, 0, 0, 0}, {});
    EXPECT_EQ(point.mPoint.x, 1.0f) << "a parented point does not move with the origin";
    parent.setBeFlag(cUnit::BE_DELETING);
    point.update();
    EXPECT_EQ(point.mpParent.get(), nullptr);
    EXPECT_EQ(point.getBeFlag(), u32(cUnit::BE_DELETE_REQUESTED));

    uGrassWindGlobal global;
    expectVector(global.getWind({1, 2, 3, 0}), 0, 0, 0, 0.0f);
    expectVector(global.getWindDirection({1, 2, 3, 0}), 0, 0, 0, 0.0f);
    sScene::Box box;
    EXPECT_FALSE(global.getBounds(box));
}

}  // namespace
