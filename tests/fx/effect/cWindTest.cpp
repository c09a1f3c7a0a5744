#include <gtest/gtest.h>

#include "core/math/KxLogisticWave.h"
#include "core/property/KxPropertyList.h"
#include "fx/effect/cWind.h"

namespace {

void expectNear(const KxVector3& v, f32 x, f32 y, f32 z, f32 tolerance = 1e-4f) {
    EXPECT_NEAR(v.x, x, tolerance);
    EXPECT_NEAR(v.y, y, tolerance);
    EXPECT_NEAR(v.z, z, tolerance);
    EXPECT_EQ(v.w, 0.0f);
}

struct WindCase {
    KxVector3 mBase;
    f32 mPitch, mYaw, mSpeed;
    f32 x, y, z;
};

TEST(cWind, AnglesAndSpeedTurnIntoTheFrameOfTheBaseDirection) {
    const WindCase cases[] = {
        {{0, 0, 1, 0}, 0, 0, 35, 0, 0, 35},
        {{0, 0, 1, 0}, 90, 0, 1, 0, -1, 0},
        {{0, 0, 1, 0}, 30, 60, 1, 0.8660f, -0.25f, 0.4330f},
        {{1, 0, 0, 0}, 30, 60, 1, 0.4330f, -0.25f, -0.8660f},
        {{0, 0, 1, 0}, 22.5f, -22.5f, 40, -15.3073f, -14.1421f, 34.1421f},
        // Opposite to +Z: the half turn about +Y.
        {{0, 0, -1, 0}, 0, 0, 1, 0, 0, -1},
    };
    for (const WindCase& c : cases) {
        cWind wind;
        wind.mBaseDir = c.mBase;
        expectNear(wind.windFor(c.mPitch, c.mYaw, c.mSpeed), c.x, c.y, c.z);
    }
}

TEST(cWind, EvaluateStepsTheThreeOscillatorsAndKeepsTheVector) {
    cWind wind;
    // Amplitude 0.5 at a quarter turn reads 0.5; the yaw wave reads -0.5.
    wind.mPitch = {0.5f, 3.96f, 0.25f, 0.0f};
    wind.mYaw = {0.5f, 3.96f, 0.75f, 0.0f};
    wind.mSpeed = {0.99f, 3.96f, 0.25f, 0.0f};
    wind.mSpeedRange = {35.0f, 5.0f};
    const KxVector3 v = wind.evaluate(1.0f);
    const KxVector3 expected = wind.windFor(22.5f, -22.5f, 0.99f * 5.0f + 35.0f);
    expectNear(v, expected.x, expected.y, expected.z);
    expectNear(wind.getWindDir(), expected.normalized().x, expected.normalized().y, expected.normalized().z);
    expectNear(cWind().getWindDir(), 0, 0, 0);
}

TEST(kxOscillatorStep, WrapsOnlyPastTheEndsWithOneLogisticStep) {
    KxLogisticWave exact{0.5f, 4.0f, 0.5f, 0.5f};
    EXPECT_EQ(kxOscillatorStep(exact, 1.0f), 0.0f);  // index 4096 mod 4096
    EXPECT_EQ(exact.mPhase, 1.0f);
    EXPECT_EQ(exact.mAmplitude, 0.5f);

    KxLogisticWave yaw{0.1f, 3.96f, 0.25f, -0.01f};
    kxOscillatorStep(yaw, 50.0f);  // 0.25 - 0.5 = -0.25
    EXPECT_FLOAT_EQ(yaw.mPhase, 0.75f);
    EXPECT_FLOAT_EQ(yaw.mAmplitude, 0.1f * 3.96f * 0.9f);
    // The new amplitude scales the sine of the new phase.
    EXPECT_NEAR(kxOscillatorStep(yaw, 0.0f), -yaw.mAmplitude, 1e-6f);
}

TEST(cWind, PropertiesClampAndConvertRanges) {
    cWind wind;
    KxPropertyList list;
    wind.buildPropertyList(list);
    struct Clamp {
        const char* mName;
        f32 mIn, mStored;
    };
    const Clamp clamps[] = {
        {"mDirPitchAmpValue", 0.0f, 0.01f}, {"mDirPitchAmpValue", 1.5f, 0.99f}, {"mDirPitchAmpValue", 0.5f, 0.5f},
        {"mSpeedAmpRate", 3.0f, 3.57f},     {"mSpeedAmpRate", 5.0f, 4.0f},      {"mSpeedAmpRate", 3.8f, 3.8f},
        {"mDirYawCycleAdd", -7.0f, -7.0f},
    };
    for (const Clamp& c : clamps) {
        KxProperty* property = list.findByName(c.mName);
        ASSERT_NE(property, nullptr) << c.mName;
        property->setF32(c.mIn);
        EXPECT_FLOAT_EQ(property->getF32(), c.mStored) << c.mName << " " << c.mIn;
    }
    KxProperty* speed = list.findByName("mSpeedParam");
    ASSERT_NE(speed, nullptr);
    EXPECT_EQ(speed->getType(), KX_PROP_TYPE_RANGEF);
    cWind::Range range{};
    speed->getRangeF(range);
    EXPECT_EQ(range.mMin, 30.0f);
    EXPECT_EQ(range.mLength, 10.0f);
    speed->setEaseCurve(cWind::Range{10.0f, -4.0f});
    EXPECT_EQ(wind.mSpeedRange.mCentre, 8.0f);
    speed->getRangeF(range);
    EXPECT_EQ(range.mMin, 6.0f);
    EXPECT_EQ(range.mLength, 4.0f);
    KxProperty* windDir = list.findByName("mWindDir");
    ASSERT_NE(windDir, nullptr);
    EXPECT_EQ(windDir->mSetter, nullptr);
}

}  // namespace
