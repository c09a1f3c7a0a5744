#include "core/math/KxMatrix44.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

constexpr f32 kHalfPi = 1.5707964f;
constexpr f32 kTolerance = 2e-5f;

KxVector4 transform(const KxVector4& p, const KxMatrix44& m) {
    KxVector4 out;
    f32* o[4] = {&out.x, &out.y, &out.z, &out.w};
    const f32 in[4] = {p.x, p.y, p.z, p.w};
    for (int c = 0; c < 4; ++c) {
        *o[c] = in[0] * m.m[0][c] + in[1] * m.m[1][c] + in[2] * m.m[2][c] + in[3] * m.m[3][c];
    }
    return out;
}

void expectMatrixNear(const KxMatrix44& expected, const KxMatrix44& actual, f32 tolerance = kTolerance) {
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c)
            EXPECT_NEAR(expected.m[r][c], actual.m[r][c], tolerance) << "m" << r << c;
    }
}

struct RotationOrder {
    const char* name;
    KxMatrix44 (*build)(const KxVector3&);
    KxVector3 (KxMatrix44::*extract)() const;
    f32 KxVector3::*middle;  // the angle limited to +-pi/2
    f32 KxVector3::*last;    // the angle set to 0 at a pole
};

using M = KxMatrix44;
const RotationOrder kOrders[] = {
    {"XYZ", [](const KxVector3& a) { return M::rotationX(a.x) * M::rotationY(a.y) * M::rotationZ(a.z); },
     &M::toEulerXYZ, &KxVector3::y, &KxVector3::z},
    {"XZY", [](const KxVector3& a) { return M::rotationX(a.x) * M::rotationZ(a.z) * M::rotationY(a.y); },
     &M::toEulerXZY, &KxVector3::z, &KxVector3::y},
    {"YXZ", [](const KxVector3& a) { return M::rotationY(a.y) * M::rotationX(a.x) * M::rotationZ(a.z); },
     &M::toEulerYXZ, &KxVector3::x, &KxVector3::z},
    {"YZX", [](const KxVector3& a) { return M::rotationY(a.y) * M::rotationZ(a.z) * M::rotationX(a.x); },
     &M::toEulerYZX, &KxVector3::z, &KxVector3::x},
    {"ZXY", [](const KxVector3& a) { return M::rotationZ(a.z) * M::rotationX(a.x) * M::rotationY(a.y); },
     &M::toEulerZXY, &KxVector3::x, &KxVector3::y},
    {"ZYX", [](const KxVector3& a) { return M::rotationZ(a.z) * M::rotationY(a.y) * M::rotationX(a.x); },
     &M::toEulerZYX, &KxVector3::y, &KxVector3::x},
};

TEST(KxMatrix44Euler, AnglesSurviveBuildAndExtractInEveryOrder) {
    // First and last angles in (-pi, pi), the middle one in (-pi/2, pi/2).
    const f32 outer[] = {-3.1f, -1.2f, 0.0f, 0.4f, 2.9f};
    const f32 middle[] = {-1.5f, -0.7f, 0.0f, 0.3f, 1.5f};
    for (const RotationOrder& order : kOrders) {
        for (f32 first : outer) {
            for (f32 mid : middle) {
                KxVector3 angles{first, first, -first * 0.5f + 0.25f, 0.0f};
                angles.*order.middle = mid;
                const KxVector3 result = (order.build(angles).*order.extract)();
                SCOPED_TRACE(order.name);
                EXPECT_NEAR(angles.x, result.x, 1e-4f);
                EXPECT_NEAR(angles.y, result.y, 1e-4f);
                EXPECT_NEAR(angles.z, result.z, 1e-4f);
                EXPECT_EQ(0.0f, result.w);
            }
        }
    }
}

TEST(KxMatrix44Euler, PolesRebuildTheRotationWithTheLastAngleZero) {
    for (const RotationOrder& order : kOrders) {
        for (f32 pole : {kHalfPi, -kHalfPi}) {
            KxVector3 angles{0.6f, -0.9f, 1.1f, 0.0f};
            angles.*order.middle = pole;
            const KxMatrix44 input = order.build(angles);
            const KxVector3 result = (input.*order.extract)();
            SCOPED_TRACE(order.name);
            EXPECT_EQ(0.0f, result.*order.last);
            EXPECT_NEAR(pole, result.*order.middle, 1e-6f);
            expectMatrixNear(input, order.build(result));
        }
    }
}

TEST(KxMatrix44Euler, XyzPoleBranchIsTakenAtAndBeyondOne) {
    // +90 degrees about Y: m02 = -1, and x carries the rotations about X and Z.
    KxMatrix44 m = M::rotationX(0.5f) * M::rotationY(kHalfPi) * M::rotationZ(0.25f);
    ASSERT_EQ(-1.0f, m.m[0][2]);
    KxVector3 angles = m.toEulerXYZ();
    EXPECT_EQ(kHalfPi, angles.y);
    EXPECT_EQ(0.0f, angles.z);
    EXPECT_NEAR(0.5f - 0.25f, angles.x, 1e-6f);

    m.m[0][2] = 1.0000001f;
    angles = m.toEulerXYZ();
    EXPECT_EQ(-kHalfPi, angles.y);
    EXPECT_EQ(0.0f, angles.z);

    m.m[0][2] = std::numeric_limits<f32>::quiet_NaN();
    EXPECT_EQ(kHalfPi, m.toEulerXYZ().y);
}

TEST(KxMatrix44Euler, SetAndAppendFollowTheElementaryProduct) {
    const KxVector3 angles{0.3f, -1.1f, 2.0f, 0.0f};
    const KxVector3 translation{4.0f, -5.0f, 6.0f, 0.0f};
    KxMatrix44 expected = M::rotationX(angles.x) * M::rotationY(angles.y) * M::rotationZ(angles.z);
    expected.m[3][0] = 4.0f;
    expected.m[3][1] = -5.0f;
    expected.m[3][2] = 6.0f;
    KxMatrix44 set;
    set.setRotationEulerXYZ(angles, translation);
    expectMatrixNear(expected, set, 1e-6f);

    // A projective column 3 must come through untouched.
    KxMatrix44 base = M::rotationZ(0.7f);
    base.m[0][3] = 0.5f;
    base.m[2][3] = -2.0f;
    base.m[3][0] = 1.0f;
    KxMatrix44 appended = base;
    appended.appendEulerXYZ(angles, translation);
    expectMatrixNear(base * expected, appended);
    for (int r = 0; r < 4; ++r)
        EXPECT_EQ(base.m[r][3], appended.m[r][3]);
}

KxMatrix44 scaledRotation(f32 angle, f32 sx, f32 sy, f32 sz, const KxVector3& at) {
    KxMatrix44 m = M::rotationY(angle);
    const f32 scale[3] = {sx, sy, sz};
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c)
            m.m[r][c] *= scale[r];
    }
    m.m[3][0] = at.x;
    m.m[3][1] = at.y;
    m.m[3][2] = at.z;
    return m;
}

TEST(KxMatrix44Blend, EndsGiveTheInputsAndTheMiddleKeepsAxesOrthogonal) {
    const KxMatrix44 a = scaledRotation(0.4f, 2.0f, 3.0f, 0.5f, {1.0f, 2.0f, 3.0f, 0.0f});
    const KxMatrix44 b = scaledRotation(-1.0f, 1.0f, 1.0f, 4.0f, {-1.0f, 0.0f, 5.0f, 0.0f});
    KxMatrix44 out;
    out.blend(a, b, 1.0f);
    expectMatrixNear(a, out);
    out.blend(a, b, 0.0f);
    expectMatrixNear(b, out);

    out.blend(a, b, 0.5f);
    const KxVector4 rows[3] = {{out.m[0][0], out.m[0][1], out.m[0][2], 0},
                               {out.m[1][0], out.m[1][1], out.m[1][2], 0},
                               {out.m[2][0], out.m[2][1], out.m[2][2], 0}};
    EXPECT_NEAR(0.0f, rows[0].dot(rows[1]), 1e-5f);
    EXPECT_NEAR(0.0f, rows[0].dot(rows[2]), 1e-5f);
    EXPECT_NEAR(0.0f, rows[1].dot(rows[2]), 1e-5f);
    EXPECT_NEAR(1.5f, rows[0].length(), 1e-5f);
    EXPECT_NEAR(2.0f, rows[1].length(), 1e-5f);
    EXPECT_NEAR(2.25f, rows[2].length(), 1e-5f);
    EXPECT_NEAR(0.0f, out.m[3][0], 1e-6f);
    EXPECT_NEAR(1.0f, out.m[3][1], 1e-6f);
    EXPECT_NEAR(4.0f, out.m[3][2], 1e-6f);
}

TEST(KxMatrix44Blend, BlendsIntoItsOwnInputAndRebuildsTheMiddleAxis) {
    // A mirrored basis comes back with row 1 reversed; row 0's w survives.
    KxMatrix44 m = KxMatrix44::identity();
    m.m[1][1] = -1.0f;
    m.m[0][3] = 0.5f;
    const KxMatrix44 target = m;
    m.blend(target, m, 0.25f);
    EXPECT_NEAR(1.0f, m.m[1][1], 1e-6f);
    EXPECT_NEAR(0.5f, m.m[0][3], 1e-6f);
    EXPECT_NEAR(1.0f, m.m[0][0], 1e-6f);
    EXPECT_EQ(0.0f, m.m[1][3]);
    EXPECT_EQ(0.0f, m.m[2][3]);
}

TEST(KxMatrix44View, LookAtPutsTheTargetOnTheViewAxis) {
    const KxVector3 eye{1.0f, 2.0f, 3.0f, 0.0f};
    const KxVector3 target{1.0f, 2.0f, 8.0f, 0.0f};
    const KxVector3 up{0.0f, 1.0f, 0.0f, 0.0f};
    KxMatrix44 lh;
    lh.setLookAtLH(eye, target, up);
    KxMatrix44 rh;
    rh.setLookAtRH(eye, target, up);
    const KxVector4 eyePoint{eye.x, eye.y, eye.z, 1.0f};
    const KxVector4 targetPoint{target.x, target.y, target.z, 1.0f};
    const KxVector4 abovePoint{1.0f, 3.0f, 3.0f, 1.0f};
    for (const KxMatrix44* m : {&lh, &rh}) {
        const KxVector4 e = transform(eyePoint, *m);
        EXPECT_NEAR(0.0f, e.x, 1e-6f);
        EXPECT_NEAR(0.0f, e.y, 1e-6f);
        EXPECT_NEAR(0.0f, e.z, 1e-6f);
        EXPECT_NEAR(1.0f, transform(abovePoint, *m).y, 1e-6f);
        EXPECT_EQ(1.0f, m->m[3][3]);
        EXPECT_EQ(0.0f, m->m[0][3]);
    }
    EXPECT_NEAR(5.0f, transform(targetPoint, lh).z, 1e-6f);
    EXPECT_NEAR(-5.0f, transform(targetPoint, rh).z, 1e-6f);
}

void expectFinite(const KxMatrix44& m) {
    for (const auto& row : m.m) {
        for (f32 v : row)
            EXPECT_TRUE(std::isfinite(v));
    }
}

TEST(KxMatrix44View, DegenerateLookAtStaysFinite) {
    const KxVector3 eye{0.0f, 0.0f, 0.0f, 0.0f};
    const KxVector3 above{0.0f, 4.0f, 0.0f, 0.0f};
    const KxVector3 up{0.0f, 1.0f, 0.0f, 0.0f};
    KxMatrix44 m;
    m.setLookAtLH(eye, above, up);  // up along the view
    expectFinite(m);
    m.setLookAtRH(eye, eye, up);  // no view direction
    expectFinite(m);
}

// Depth after the projection's divide, for a point on the view axis.
f32 projectedDepth(const KxMatrix44& m, f32 z) {
    const KxVector4 p = transform({0.0f, 0.0f, z, 1.0f}, m);
    return p.z / p.w;
}

TEST(KxMatrix44Projection, NearAndFarPlanesMapToZeroAndOne) {
    const f32 n = 0.5f;
    const f32 f = 100.0f;
    KxMatrix44 m;
    m.setOrthoLH(4.0f, 2.0f, n, f);
    EXPECT_NEAR(0.0f, projectedDepth(m, n), 1e-6f);
    EXPECT_NEAR(1.0f, projectedDepth(m, f), 1e-6f);
    EXPECT_EQ(0.5f, m.m[0][0]);
    EXPECT_EQ(1.0f, m.m[1][1]);
    m.setOrthoRH(4.0f, 2.0f, n, f);
    EXPECT_NEAR(0.0f, projectedDepth(m, -n), 1e-6f);
    EXPECT_NEAR(1.0f, projectedDepth(m, -f), 1e-6f);

    m.setPerspectiveFovLH(n, f, kHalfPi, 2.0f);
    EXPECT_NEAR(1.0f, m.m[1][1], 1e-6f);
    EXPECT_NEAR(0.5f, m.m[0][0], 1e-6f);
    EXPECT_EQ(0.0f, m.m[3][3]);
    EXPECT_NEAR(0.0f, projectedDepth(m, n), 1e-6f);
    EXPECT_NEAR(1.0f, projectedDepth(m, f), 1e-6f);
    m.setPerspectiveFovRH(n, f, kHalfPi, 2.0f);
    EXPECT_EQ(-1.0f, m.m[2][3]);
    EXPECT_NEAR(0.0f, projectedDepth(m, -n), 1e-6f);
    EXPECT_NEAR(1.0f, projectedDepth(m, -f), 1e-6f);

    m.setPerspectiveLH(2.0f, 1.0f, n, f);
    EXPECT_EQ(0.5f, m.m[0][0]);
    EXPECT_EQ(1.0f, m.m[1][1]);
    EXPECT_NEAR(0.0f, projectedDepth(m, n), 1e-6f);
    EXPECT_NEAR(1.0f, projectedDepth(m, f), 1e-6f);
    m.setPerspectiveRH(2.0f, 1.0f, n, f);
    EXPECT_NEAR(0.0f, projectedDepth(m, -n), 1e-6f);
    EXPECT_NEAR(1.0f, projectedDepth(m, -f), 1e-6f);
}

TEST(KxMatrix44Reflection, MirrorsPointsAboutTheScaledPlane) {
    KxMatrix44 m;
    m.setReflection({0.0f, 2.0f, 0.0f, -4.0f});  // y = 2, normal not unit
    const KxVector4 p = transform({1.0f, 5.0f, 3.0f, 1.0f}, m);
    EXPECT_NEAR(1.0f, p.x, 1e-6f);
    EXPECT_NEAR(-1.0f, p.y, 1e-6f);
    EXPECT_NEAR(3.0f, p.z, 1e-6f);
    EXPECT_EQ(1.0f, p.w);

    m.setReflection({0.0f, 0.0f, 0.0f, 1.0f});
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c)
            EXPECT_EQ(r == c ? 1.0f : 0.0f, m.m[r][c]);
    }
    EXPECT_FALSE(std::isfinite(m.m[3][0]));
}

}  // namespace
