#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/math/KxCubicCurve.h"
#include "core/math/KxEaseCurve.h"
#include "core/math/KxHermiteCurve.h"
#include "core/math/KxLogisticWave.h"
#include "core/math/KxSinTable.h"

namespace {

TEST(KxEaseCurve, ThirdsGiveTheLineAndZerosTheCube) {
    const KxEaseCurve line{1.0f / 3.0f, 2.0f / 3.0f};
    const KxEaseCurve cube{0.0f, 0.0f};
    for (f32 x : {0.0f, 0.1f, 0.5f, 0.77f, 1.0f}) {
        EXPECT_EQ(x, line.evaluate(x));
        EXPECT_NEAR(x * x * x, cube.evaluate(x), 1e-7f);
    }
    EXPECT_EQ(8.0f, cube.evaluate(2.0f));  // not clamped
    for (const KxEaseCurve& curve : {KxEaseCurve{0.9f, -0.4f}, KxEaseCurve{2.0f, 1.5f}}) {
        EXPECT_EQ(0.0f, curve.evaluate(0.0f));
        EXPECT_NEAR(1.0f, curve.evaluate(1.0f), 1e-6f);
    }
}

KxHermiteCurve hermite(std::initializer_list<f32> keys, std::initializer_list<f32> values) {
    KxHermiteCurve curve;
    int i = 0;
    for (f32 k : keys)
        curve.key[i++] = k;
    for (; i < KxHermiteCurve::KEY_COUNT; ++i)
        curve.key[i] = 1.0f;
    i = 0;
    for (f32 v : values)
        curve.value[i++] = v;
    return curve;
}

TEST(KxHermiteCurve, SingleSegmentFromZeroToOneIsTheIdentity) {
    const KxHermiteCurve curve = hermite({0.0f, 1.0f}, {0.0f, 1.0f, 0.5f});
    for (f32 x : {0.1f, 0.3f, 0.5f, 0.9f})
        EXPECT_NEAR(x, curve.evaluate(x), 1e-6f);
    EXPECT_EQ(1.0f, curve.evaluate(1.0f));
    EXPECT_EQ(1.0f, curve.evaluate(7.0f));  // the first key at 1.0, not a later one
}

TEST(KxHermiteCurve, PassesThroughItsKeysAndHoldsItsEnds) {
    const KxHermiteCurve curve = hermite({0.2f, 0.4f, 0.6f, 1.0f}, {0.7f, 0.1f, 0.3f, 0.9f});
    EXPECT_EQ(0.7f, curve.evaluate(0.2f));
    EXPECT_EQ(0.7f, curve.evaluate(-3.0f));
    EXPECT_EQ(0.7f, curve.evaluate(std::numeric_limits<f32>::quiet_NaN()));
    EXPECT_NEAR(0.1f, curve.evaluate(0.4f), 1e-6f);
    EXPECT_NEAR(0.3f, curve.evaluate(0.6f), 1e-6f);
    EXPECT_EQ(0.9f, curve.evaluate(1.0f));
    // Smooth across a key: the slopes on either side agree.
    const f32 h = 1e-3f;
    const f32 leftSlope = (curve.evaluate(0.4f) - curve.evaluate(0.4f - h)) / h;
    const f32 rightSlope = (curve.evaluate(0.4f + h) - curve.evaluate(0.4f)) / h;
    EXPECT_NEAR(-1.0f, leftSlope, 0.05f);
    EXPECT_NEAR(leftSlope, rightSlope, 0.05f);
}

TEST(KxHermiteCurve, InterpolatedValuesAreClamped) {
    EXPECT_EQ(1.0f, hermite({0.0f, 0.5f, 1.0f}, {0.0f, 1.5f, 0.0f}).evaluate(0.5f));
    EXPECT_EQ(0.0f, hermite({0.0f, 0.5f, 1.0f}, {1.0f, -0.5f, 1.0f}).evaluate(0.5f));
}

TEST(KxHermiteCurve, CurvesWithoutAnEndKeyOrWithDoubleKeysStayDefined) {
    KxHermiteCurve open;
    for (int i = 0; i < KxHermiteCurve::KEY_COUNT; ++i) {
        open.key[i] = 0.1f * static_cast<f32>(i);
        open.value[i] = 0.05f * static_cast<f32>(i);
    }
    EXPECT_EQ(open.value[7], open.evaluate(0.9f));
    EXPECT_EQ(open.value[7], open.evaluate(5.0f));

    // Two keys at 0.5: the segment after them takes its own rise as slope.
    const KxHermiteCurve doubled = hermite({0.0f, 0.5f, 0.5f, 1.0f}, {0.0f, 0.2f, 0.6f, 1.0f});
    EXPECT_NEAR(0.8f, doubled.evaluate(0.75f), 1e-6f);
}

TEST(KxCubicCurve, FourValuesGiveTheLagrangeCoefficients) {
    KxCubicCurve curve;
    kxCurveThroughFourValues(curve, 0.0f, 1.0f, 0.0f, 1.0f);
    const KxVector4& c = curve.coefficient(0);
    EXPECT_EQ(0.0f, c.x);
    EXPECT_NEAR(10.0f / 3.0f, c.y, 1e-6f);
    EXPECT_NEAR(-3.0f, c.z, 1e-6f);
    EXPECT_NEAR(2.0f / 3.0f, c.w, 1e-6f);
    const f32 expected[4] = {0.0f, 1.0f, 0.0f, 1.0f};
    for (int t = 0; t < 4; ++t)
        EXPECT_NEAR(expected[t], curve.evaluateScalar(static_cast<f32>(t)), 1e-5f);
}

TEST(KxCubicCurve, VectorFormsPassThroughTheirPoints) {
    const KxVector4 p[4] = {{1, 2, 3, 4}, {-1, 0, 5, 2}, {2, 2, 2, 2}, {0, -3, 1, 8}};
    KxCubicCurve curve;
    kxCurveThroughFourVectors(curve, p[0], p[1], p[2], p[3]);
    for (int t = 0; t < 4; ++t) {
        const KxVector4 v = curve.evaluate(static_cast<f32>(t));
        EXPECT_NEAR(p[t].x, v.x, 1e-5f);
        EXPECT_NEAR(p[t].y, v.y, 1e-5f);
        EXPECT_NEAR(p[t].z, v.z, 1e-5f);
        EXPECT_NEAR(p[t].w, v.w, 1e-5f);
    }
    // The three-component form ignores w and leaves every coefficient's w at 0.
    kxCurveThroughFourPoints(curve, {1, 2, 3, 9}, {-1, 0, 5, 9}, {2, 2, 2, 9}, {0, -3, 1, 9});
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(0.0f, curve.coefficient(k).w);
    EXPECT_NEAR(-3.0f, curve.evaluate(3.0f).y, 1e-5f);
}

TEST(KxLogisticWave, AmplitudeStepsOnlyWhenThePhaseWraps) {
    KxLogisticWave wave{0.5f, 3.9f, 0.0f, 0.25f};
    EXPECT_EQ(0.5f, wave.update(1.0f));
    EXPECT_EQ(kxSinTable[2048] * 0.5f, wave.update(1.0f));
    EXPECT_EQ(-0.5f, wave.update(1.0f));
    EXPECT_EQ(0.0f, wave.update(1.0f));  // phase exactly 1.0 is index 0 and no wrap
    EXPECT_EQ(1.0f, wave.mPhase);
    EXPECT_EQ(0.5f, wave.mAmplitude);
    const f32 stepped = 0.5f * 3.9f * 0.5f;
    EXPECT_EQ(stepped, wave.update(1.0f));
    EXPECT_EQ(0.25f, wave.mPhase);

    KxLogisticWave backwards{0.5f, 2.0f, 0.0f, -1.0f};
    backwards.update(1.0f);
    EXPECT_EQ(1.0f, backwards.mPhase);
    EXPECT_EQ(0.5f, backwards.mAmplitude);  // 0.5 * 2 * 0.5
    backwards.update(0.25f);
    EXPECT_EQ(0.75f, backwards.mPhase);
}

}  // namespace
