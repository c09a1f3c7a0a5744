// A moving capsule against spheres, boxes, oriented boxes, capsules and
// triangles, through the capsule casts and, when degenerate, the sphere sweeps.
#include "geometry/contact/KxCapsuleSweeps.h"

#include <cfloat>
#include <cmath>

#include "geometry/contact/KxSphereSweeps.h"
#include "geometry/pair/KxBoxContacts.h"
#include "geometry/pair/KxRoundContacts.h"
#include "geometry/support/GeometryTestSupport.h"

using namespace KxCollision;

namespace {

const KxAABB kUnitBox{vec(-1, -1, -1), vec(1, 1, 1)};
const KxTriangle kFloor{vec(-8, 0, -8), vec(0, 0, 12), vec(8, 0, -8)};

}  // namespace

TEST(CapsuleSweeps, ShortMotionAgainstASphere) {
    // The motion is shorter than the cast's tolerance: the cast only picks
    // the axis point, the sphere sweep the time.
    const KxCapsule capsule{vec(0, 0, 0), vec(0, 2, 0), 0.5f};
    f32 distance = 0.0f;
    KxContact a, b;
    ASSERT_TRUE(sweepCapsuleSphere(capsule, {{0, 1.6f, 1.8f}, 1}, vec(0, 0, 0.7f), &distance, &a, &b));
    EXPECT_NEAR(0.3f, distance, 1e-5f);
    EXPECT_VEC_NEAR(vec(0, 1.6f, 0.8f), a.point, 1e-4f);
    EXPECT_VEC_NEAR(vec(0, 0, 1), a.normal, 1e-4f);
    // |m|^2 < 0.001 never hits unless touching.
    EXPECT_FALSE(sweepCapsuleSphere(capsule, {{0, 1.6f, 1.52f}, 1}, vec(0, 0, 0.03f), &distance, &a, &b));
    EXPECT_TRUE(sweepCapsuleSphere(capsule, {{0, 1.6f, 1.4f}, 1}, vec(0, 0, 0.03f), &distance, &a, &b));
    EXPECT_EQ(0.0f, distance);
}

TEST(CapsuleSweeps, ProperCapsuleAgainstEachTarget) {
    // Lying along z, moving +x onto the x = -1 face of each target.
    const KxCapsule capsule{vec(-3, 0, -0.5f), vec(-3, 0, 0.5f), 0.5f};
    const KxVector3 d = vec(4, 0, 0);
    const KxOBB turned{rows({0, 0, -1, 0}, {0, 1, 0, 0}, {1, 0, 0, 0}, {0, 0, 0, 1}), vec(1, 1, 1)};
    const KxTriangle wall{vec(-1, -8, -8), vec(-1, -8, 8), vec(-1, 8, 0)};
    const KxCapsule post{vec(0, -3, 0), vec(0, 3, 0), 1};
    struct Case {
        const char* name;
        bool hit;
        f32 distance;
        KxContact a;
    } cases[4];
    cases[0] = {"box", false, 0.0f, {}};
    cases[0].hit = sweepCapsuleAABB(capsule, kUnitBox, d, &cases[0].distance, &cases[0].a, nullptr);
    cases[1] = {"oriented box", false, 0.0f, {}};
    cases[1].hit = sweepCapsuleOBB(capsule, turned, d, &cases[1].distance, &cases[1].a, nullptr);
    cases[2] = {"triangle", false, 0.0f, {}};
    cases[2].hit = sweepCapsuleTriangle(capsule, wall, d, &cases[2].distance, &cases[2].a, nullptr);
    cases[3] = {"capsule", false, 0.0f, {}};
    cases[3].hit = sweepCapsuleCapsule(capsule, post, d, &cases[3].distance, &cases[3].a, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(c.hit);
        EXPECT_NEAR(1.5f, c.distance, 1e-4f);
        EXPECT_NEAR(-1.0f, c.a.point.x, 1e-4f);
        EXPECT_VEC_NEAR(vec(1, 0, 0), c.a.normal, 1e-4f);
    }
    EXPECT_FALSE(sweepCapsuleAABB(capsule, kUnitBox, vec(1, 0, 0), nullptr, nullptr, nullptr));
    EXPECT_FALSE(sweepCapsuleAABB(capsule, kUnitBox, vec(-4, 0, 0), nullptr, nullptr, nullptr));
    EXPECT_FALSE(sweepCapsuleTriangle({vec(NAN, 0, 0), vec(0, 0, 1), 0.5f}, kFloor, vec(0, -1, 0), nullptr, nullptr,
                                      nullptr));
}

TEST(CapsuleSweeps, DegenerateCapsulesAreSpheres) {
    const KxCapsule point{vec(-3, 0.2f, 0.1f), vec(-3, 0.2f, 0.1f), 0.5f};
    const KxSphere sphere{{-3, 0.2f, 0.1f}, 0.5f};
    const KxVector3 d = vec(4, 0, 0);
    const KxCapsule post{vec(0, -3, 0), vec(0, 3, 0), 1};
    const KxCapsule dot{vec(0, 0, 0), vec(0, 0, 0), 1};
    const KxSphere dotSphere{{0, 0, 0}, 1};
    const KxTriangle wall{vec(-1, -8, -8), vec(-1, -8, 8), vec(-1, 8, 0)};
    f32 dc = 0.0f, ds = 0.0f;
    KxContact ca, cb, sa, sb;
    auto expectSame = [&](bool capsuleHit, bool sphereHit) {
        ASSERT_TRUE(capsuleHit);
        ASSERT_EQ(sphereHit, capsuleHit);
        EXPECT_EQ(ds, dc);
        EXPECT_VEC_EQ(sa.point, ca.point);
        EXPECT_VEC_EQ(sa.normal, ca.normal);
        EXPECT_VEC_EQ(sb.normal, cb.normal);
        EXPECT_EQ(sb.travel, cb.travel);
    };
    expectSame(sweepCapsuleAABB(point, kUnitBox, d, &dc, &ca, &cb), sweepSphereAABB(sphere, kUnitBox, d, &ds, &sa, &sb));
    expectSame(sweepCapsuleCapsule(point, post, d, &dc, &ca, &cb), sweepSphereCapsule(sphere, post, d, &ds, &sa, &sb));
    expectSame(sweepCapsuleCapsule(point, dot, d, &dc, &ca, &cb),
               sweepSphereSphere(sphere, dotSphere, d, &ds, &sa, &sb));
    expectSame(sweepCapsuleTriangle(point, wall, d, &dc, &ca, &cb),
               sweepSphereTriangle(sphere, wall, d, &ds, &sa, &sb));
    // A proper capsule against a zero-length one meets its sphere.
    const KxCapsule capsule{vec(-3, 0, -0.5f), vec(-3, 0, 0.5f), 0.5f};
    ASSERT_TRUE(sweepCapsuleCapsule(capsule, dot, d, &dc, &ca, nullptr));
    EXPECT_NEAR(1.5f, dc, 1e-4f);
}

TEST(CapsuleSweeps, CapsuleEndingInTheBoxHitsThoughTheCastsPointPassesBy) {
    // The cast stops short where the axis point nearest the box is another
    // than the one that meets it, and that point's sphere passes by.
    const KxAABB box{vec(-0.394799f, -0.243951f, -0.193932f), vec(0.353121f, 0.459981f, 0.74497f)};
    const KxCapsule capsule{vec(0.664088f, 1.89081f, 0.158955f), vec(0.847838f, 1.33322f, -0.640367f), 0.468826f};
    const KxVector3 d = vec(-1.19321f, -1.11747f, -0.288789f);
    ASSERT_TRUE(getContactAABBCapsule(box, {capsule.p0 + d, capsule.p1 + d, capsule.r}, nullptr, nullptr));
    f32 distance = -1.0f;
    KxContact a, b;
    ASSERT_TRUE(sweepCapsuleAABB(capsule, box, d, &distance, &a, &b));
    EXPECT_GT(distance, 0.0f);
    EXPECT_LE(distance, d.length());
    EXPECT_TRUE(a.hit && b.hit);
}

TEST(CapsuleSweeps, SphereIsMetAtTheFirstTouchOfAnyAxisPoint) {
    // Found by the random comparison with a double-precision sweep: the cast
    // stopped short at an axis point other than the one that meets the
    // sphere first, whose sphere then met it late or passed by.
    struct Case {
        const char* name;
        KxCapsule capsule;
        KxSphere sphere;
        KxVector3 motion;
        f32 distance;
    } cases[] = {
        {"late by 0.76",
         {vec(-0.00250405073f, -0.641078115f, 0.0779112577f), vec(-0.799812913f, 0.99961257f, -0.188433528f),
          0.23728475f},
         {{-1.00964355f, -1.97541642f, 1.84009457f}, 0.714069068f},
         vec(0.121854246f, -3.42104006f, 3.30389929f),
         2.11785679f},
        {"missed",
         {vec(0.756413817f, 0.233288169f, -0.948400855f), vec(-0.436315596f, -0.618842363f, 0.70868361f),
          0.394999474f},
         {{1.25314713f, -1.03501987f, -1.48819351f}, 0.336238116f},
         vec(0.80728209f, -1.9172318f, -2.71001601f),
         0.992698406f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        f32 distance = -1.0f;
        KxContact a, b;
        ASSERT_TRUE(sweepCapsuleSphere(c.capsule, c.sphere, c.motion, &distance, &a, &b));
        EXPECT_NEAR(c.distance, distance, 1e-4f);
        EXPECT_TRUE(a.hit && b.hit);
        // At that travel the capsule touches the sphere.
        const KxVector3 shift = c.motion.normalized() * distance;
        KxContact touch;
        getContactCapsuleSphere({c.capsule.p0 + shift, c.capsule.p1 + shift, c.capsule.r}, c.sphere, &touch, nullptr);
        EXPECT_NEAR(0.0f, touch.separation, 1e-4f);
        EXPECT_NEAR(c.sphere.r, (a.point - kxToVector3(c.sphere.pos)).length(), 1e-4f);
    }
}
