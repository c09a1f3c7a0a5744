#include "physics/fbik/FbikRotation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "model/animated/MotionMath.h"

#include "tests/physics/MatrixCompare.h"

namespace {

void expectQuat(const KxQuaternion& q, f32 x, f32 y, f32 z, f32 w, f32 tolerance) {
    EXPECT_NEAR(q.x, x, tolerance);
    EXPECT_NEAR(q.y, y, tolerance);
    EXPECT_NEAR(q.z, z, tolerance);
    EXPECT_NEAR(q.w, w, tolerance);
}

const f32 S45 = std::sin(0.78539816f);

template <class T>
bool sameBits(const T& a, const T& b) {
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

}  // namespace

TEST(FbikRotationTest, SlerpFromIdentityFollowsTheApproximation) {
    // Not exact even for the identity.
    expectQuat(fbikSlerpFromIdentity({0, 0, 0, 1}, 0.3f), 0, 0, 0, 1.000038f, 2e-6f);
    expectQuat(fbikSlerpFromIdentity({0, 0, S45, S45}, 0.5f), 0, 0, 0.3827f, 0.9239f, 1e-4f);
    // The ends: t 0 the identity, t 1 the rotation itself.
    expectQuat(fbikSlerpFromIdentity({0, 0, S45, S45}, 0.0f), 0, 0, 0, 1, 1e-5f);
    expectQuat(fbikSlerpFromIdentity({0, 0, S45, S45}, 1.0f), 0, 0, S45, S45, 1e-5f);
}

TEST(FbikRotationTest, SlerpFromIdentityTakesTheShorterArcForANegativeW) {
    const KxQuaternion q{0.0f, 0.6f, 0.0f, 0.8f};
    const KxQuaternion a = fbikSlerpFromIdentity(q, 0.4f);
    const KxQuaternion b = fbikSlerpFromIdentity({-q.x, -q.y, -q.z, -q.w}, 0.4f);
    expectQuat(b, a.x, a.y, a.z, a.w, 1e-6f);
    EXPECT_GT(b.w, 0.9f);
}

TEST(FbikRotationTest, QuaternionBetweenCases) {
    struct Case {
        KxVector3 from, to;
        f32 t;
        KxQuaternion expected;
        f32 tolerance;
    } cases[] = {
        // Opposite along X: the half-turn branch picks Y, so the axis is Z; the
        // negative w of the full turn flips the sign.
        {{1, 0, 0}, {-1, 0, 0}, 1.0f, {0, 0, -1, 0}, 1e-5f},
        // Opposite along Z: the axis is Z x X = Y.
        {{0, 0, 1}, {0, 0, -1}, 1.0f, {0, -1, 0, 0}, 1e-5f},
        // A quarter turn X to Y, halved: an eighth turn about Z.
        {{2, 0, 0}, {0, 5, 0}, 0.5f, {0, 0, std::sin(0.39269908f), std::cos(0.39269908f)}, 1e-4f},
        // Parallel directions stay the identity within the approximation.
        {{0, 3, 0}, {0, 1, 0}, 0.7f, {0, 0, 0, 1}, 1e-4f},
        // t 0 is the identity for any directions.
        {{1, 2, 3}, {-3, 1, 0}, 0.0f, {0, 0, 0, 1}, 1e-5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from.x << "," << c.from.y << "," << c.from.z << " t " << c.t);
        const KxQuaternion q = fbikQuaternionBetween(c.from, c.to, c.t);
        expectQuat(q, c.expected.x, c.expected.y, c.expected.z, c.expected.w, c.tolerance);
    }
}

TEST(FbikRotationTest, QuaternionBetweenAZeroOrNonFiniteDirectionIsExactlyTheIdentity) {
    const KxVector3 bad[] = {{0, 0, 0}, {NAN, 0, 0}, {INFINITY, 1, 0}};
    for (const KxVector3& v : bad) {
        for (f32 t : {0.0f, 0.5f, 1.0f}) {
            for (const KxQuaternion& q : {fbikQuaternionBetween(v, {0, 1, 0}, t), fbikQuaternionBetween({0, 1, 0}, v, t)}) {
                EXPECT_EQ(q.x, 0.0f);
                EXPECT_EQ(q.y, 0.0f);
                EXPECT_EQ(q.z, 0.0f);
                EXPECT_EQ(q.w, 1.0f);
            }
        }
    }
    // A tiny but finite direction still has a direction.
    EXPECT_GT(fbikQuaternionBetween({1e-6f, 0, 0}, {0, 1, 0}, 1.0f).z, 0.7f);
}

TEST(FbikRotationTest, RotateAboutPivot) {
    const KxVector3 pivot{1, 2, 3};
    const KxVector3 same = fbikRotateAboutPivot(pivot, pivot, {0, 0.6f, 0, 0.8f});
    EXPECT_EQ(same.x, 1.0f);
    EXPECT_EQ(same.y, 2.0f);
    EXPECT_EQ(same.z, 3.0f);
    const KxVector3 p = fbikRotateAboutPivot({5, 6, 7}, pivot, {0, 0, 0, 1});
    EXPECT_FLOAT_EQ(p.x, 5.0f);
    EXPECT_FLOAT_EQ(p.y, 6.0f);
    EXPECT_FLOAT_EQ(p.z, 7.0f);
    EXPECT_EQ(p.w, 0.0f);
    // An unnormalised quarter turn about Z (scaled by 3) turns X into Y about the pivot.
    const KxVector3 r = fbikRotateAboutPivot({2, 2, 3}, pivot, {0, 0, 3 * S45, 3 * S45});
    EXPECT_NEAR(r.x, 1.0f, 1e-5f);
    EXPECT_NEAR(r.y, 3.0f, 1e-5f);
    EXPECT_NEAR(r.z, 3.0f, 1e-5f);
    EXPECT_EQ(r.w, 0.0f);
}

TEST(FbikRotationTest, RotationBetweenMatrix) {
    // X onto Y, the whole way: a quarter turn about Z in row-vector form.
    const KxMatrix44 m = fbikRotationBetween({3, 0, 0}, {0, 2, 0}, 1.0f);
    EXPECT_TRUE(sameMatrix(m, KxMatrix44::rotationZ(1.5707964f)));
    // Halfway.
    EXPECT_TRUE(sameMatrix(fbikRotationBetween({1, 0, 0}, {0, 1, 0}, 0.5f), KxMatrix44::rotationZ(0.78539816f)));
    // Degenerate: zero, parallel and opposite directions give the identity.
    const KxMatrix44 id = KxMatrix44::identity();
    EXPECT_TRUE(sameMatrix(fbikRotationBetween({0, 0, 0}, {0, 1, 0}, 1.0f), id, 0.0f));
    EXPECT_TRUE(sameMatrix(fbikRotationBetween({0, 1, 0}, {0, 4, 0}, 1.0f), id, 0.0f));
    EXPECT_TRUE(sameMatrix(fbikRotationBetween({0, 1, 0}, {0, -1, 0}, 1.0f), id, 0.0f));
}

// The batches take four jobs to a group of lanes: each job, wherever it
// lands, gets what it gets alone, to the bit; six jobs span two groups.
TEST(FbikRotationTest, BatchedJobsGetTheirOwnResultsToTheBit) {
    struct Arc {
        KxVector3 from, to;
        f32 t0, t1;
    } arcs[] = {{{1, 2, 3}, {-3, 1, 0.5f}, 0.3f, 0.7f}, {{1, 0, 0}, {-1, 0, 0}, 1.0f, 0.5f},
                {{0, 0, 0}, {0, 1, 0}, 0.5f, 0.5f},     {{0, 5, 0}, {0.2f, 5, 0.1f}, 0.05f, 0.9f},
                {{NAN, 0, 0}, {0, 1, 0}, 1.0f, 1.0f},    {{1e-6f, 0, 0}, {0, 0, -2}, 0.25f, 1.0f}};
    FbikArcBatch arcBatch;
    for (const Arc& a : arcs) arcBatch.add(a.from, a.to, a.t0, a.t1);
    arcBatch.run();
    FbikTurnBatch turnBatch;
    FbikTurnTotals totals;
    KxQuaternion expected[6];
    for (u32 j = 0; j < 6; ++j) {
        SCOPED_TRACE(j);
        const Arc& a = arcs[j];
        EXPECT_TRUE(sameBits(arcBatch.result(j, 0), fbikQuaternionBetween(a.from, a.to, a.t0)));
        EXPECT_TRUE(sameBits(arcBatch.result(j, 1), fbikQuaternionBetween(a.from, a.to, a.t1)));
        turnBatch.add({a.t0, a.t1, 0, 1}, a.to, a.from);
        expected[j] = nMotionMath::kIdentity;
    }
    turnBatch.run();
    for (u32 j = 0; j < 6; ++j) {
        const Arc& a = arcs[j];
        EXPECT_TRUE(sameBits(turnBatch.result(j), fbikRotateAboutPivot(a.to, a.from, {a.t0, a.t1, 0, 1}))) << j;
    }
    // The totals against the scalar product, over three steps.
    for (u32 step = 0; step < 3; ++step) {
        for (u32 j = 0; j < 6; ++j) {
            const KxQuaternion turn{0.1f * f32(j), -0.2f * f32(step), 0.3f, 0.9f};
            totals.stage(j, turn);
            expected[j] = nMotionMath::multiply(turn, expected[j]);
        }
        totals.multiplyIn();
    }
    for (u32 j = 0; j < 6; ++j) EXPECT_TRUE(sameBits(totals.total(j), expected[j])) << j;
}
