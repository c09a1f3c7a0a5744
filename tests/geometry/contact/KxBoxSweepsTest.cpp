// Moving boxes against planes and triangles.
#include "geometry/contact/KxBoxSweeps.h"

#include <cfloat>
#include <cmath>
#include <cstring>
#include <random>

#include "geometry/convex/KxCollisionMpr.h"
#include "geometry/pair/KxBoxContacts.h"
#include "geometry/support/GeometryTestSupport.h"

using namespace KxCollision;

namespace {

const KxAABB kUnitBox{vec(-1, -1, -1), vec(1, 1, 1)};
const KxTriangle kWall{vec(4, -8, -8), vec(4, -8, 8), vec(4, 8, 0)};

}  // namespace

TEST(BoxSweeps, TriangleStopsAtTheMargin) {
    f32 distance = 0.0f;
    KxContact a, b;
    ASSERT_TRUE(sweepAABBTriangle(kUnitBox, kWall, vec(10, 0, 0), &distance, &a, &b, 1e-4f, 0.001f));
    EXPECT_NEAR(2.92f, distance, 0.01f);
    EXPECT_NEAR(2.92f, a.travel, 0.01f);
    EXPECT_VEC_NEAR(vec(1, 0, 0), a.normal, 1e-4f);
    EXPECT_EQ(0.0f, b.travel);
    EXPECT_TRUE(a.hit && b.hit);

    const KxOBB turned{rows({0, 0, -1, 0}, {0, 1, 0, 0}, {1, 0, 0, 0}, {0, 0, 0, 1}), vec(1, 1, 1)};
    ASSERT_TRUE(sweepOBBTriangle(turned, kWall, vec(10, 0, 0), &distance, &a, &b, 1e-4f, 0.001f));
    EXPECT_NEAR(2.92f, distance, 0.01f);

    // Beyond the motion, away, or without motion: no hit.
    EXPECT_FALSE(sweepAABBTriangle(kUnitBox, kWall, vec(2.5f, 0, 0), &distance, &a, &b, 1e-4f, 0.001f));
    EXPECT_FALSE(sweepAABBTriangle(kUnitBox, kWall, vec(-10, 0, 0), &distance, &a, &b, 1e-4f, 0.001f));
    EXPECT_FALSE(sweepAABBTriangle(kUnitBox, kWall, vec(0, 0, 0), &distance, &a, &b, 1e-4f, 0.001f));
}

TEST(BoxSweeps, TriangleStartContactAnswersTheStartTest) {
    const KxTriangle floor{vec(-8, 0.7f, -8), vec(8, 0.7f, -8), vec(0, 0.7f, 12)};
    f32 distance = -1.0f;
    KxContact a, b;
    ASSERT_TRUE(sweepAABBTriangle(kUnitBox, floor, vec(5, 0, 0), &distance, &a, &b, 1e-4f, 0.001f));
    EXPECT_EQ(0.0f, distance);
    EXPECT_LT(a.separation, 0.0f);
    // Within the margin but not touching: the start test's closest points at
    // separation 0.
    const KxTriangle near{vec(-8, 1.05f, -8), vec(8, 1.05f, -8), vec(0, 1.05f, 12)};
    distance = -1.0f;
    ASSERT_TRUE(sweepAABBTriangle(kUnitBox, near, vec(5, 0, 0), &distance, &a, &b, 1e-4f, 0.001f));
    EXPECT_EQ(0.0f, distance);
    EXPECT_EQ(0.0f, a.separation);
    EXPECT_NEAR(1.0f, a.point.y, 1e-5f);
    EXPECT_NEAR(1.05f, b.point.y, 1e-5f);
}

TEST(BoxSweeps, PlaneStopsShortAlongTheMotion) {
    const KxPlane plane{{0, 0, 1}, 4};  // z = -4
    f32 distance = -1.0f;
    KxContact a, b;
    ASSERT_TRUE(sweepAABBPlane(kUnitBox, plane, vec(0, 0, -8), &distance, &a, &b));
    EXPECT_EQ(-1.0f, distance);  // only a start contact writes it
    EXPECT_VEC_NEAR(vec(-1, -1, -3.999f), a.point, 1e-5f);
    EXPECT_VEC_EQ(vec(0, 0, -1), a.normal);
    EXPECT_FLOAT_EQ(3.0f, a.travel);
    EXPECT_VEC_EQ(vec(0, 0, 1), b.normal);
    EXPECT_EQ(0.0f, b.travel);

    // Parallel, short of the plane, or already straddling it.
    EXPECT_FALSE(sweepAABBPlane(kUnitBox, plane, vec(8, 0, 0.00001f), &distance, &a, &b));
    EXPECT_FALSE(sweepAABBPlane(kUnitBox, plane, vec(0, 0, -2), &distance, &a, &b));
    EXPECT_TRUE(sweepAABBPlaneXZ(kUnitBox, 0.5f, vec(0, 5, 0), &distance, &a, &b));
    EXPECT_EQ(0.0f, distance);
    // A tilted plane: the sphere stand-in has the box's extent along it.
    const f32 s = std::sqrt(0.5f);
    ASSERT_TRUE(sweepAABBPlane(kUnitBox, {{s, s, 0}, 5}, vec(-8, 0, 0), &distance, &a, &b));
    EXPECT_NEAR((5.0f - 2.0f * s) / s, a.travel, 1e-4f);
    EXPECT_FALSE(sweepAABBPlane(kUnitBox, {{0, 0, NAN}, 4}, vec(0, 0, -8), &distance, &a, &b));
}

TEST(BoxSweeps, PortalSweepsOfBothBoxKinds) {
    // Every target's near face lies at x = 4: the box travels 3 along +x.
    const KxOBB turnedBox{rows({0, 0, -1, 0}, {0, 1, 0, 0}, {1, 0, 0, 0}, {0, 0, 0, 1}), vec(1, 1, 1)};
    const KxAABB targetBox{vec(4, -1, -1), vec(6, 1, 1)};
    const KxOBB targetOBB{rows({0, 1, 0, 0}, {-1, 0, 0, 0}, {0, 0, 1, 0}, {5, 0, 0, 1}), vec(1, 1, 1)};
    const KxCapsule targetCapsule{vec(5, -2, 0), vec(5, 2, 0), 1};
    const KxSphere targetSphere{{5, 0, 0}, 1};
    const KxVector3 d = vec(6, 0, 0);
    struct Case {
        const char* name;
        bool hit;
        KxContact a, b;
    } cases[7] = {};
    f32 distance = -1.0f;
    auto run = [&](Case& c, const char* name, auto sweep) {
        c.name = name;
        c.hit = sweep(&c.a, &c.b);
    };
    run(cases[0], "AABB-AABB", [&](KxContact* a, KxContact* b) { return sweepAABBAABB(kUnitBox, targetBox, d, &distance, a, b); });
    run(cases[1], "AABB-capsule",
        [&](KxContact* a, KxContact* b) { return sweepAABBCapsule(kUnitBox, targetCapsule, d, &distance, a, b); });
    run(cases[2], "AABB-OBB", [&](KxContact* a, KxContact* b) { return sweepAABBOBB(kUnitBox, targetOBB, d, &distance, a, b); });
    run(cases[3], "AABB-sphere",
        [&](KxContact* a, KxContact* b) { return sweepAABBSphere(kUnitBox, targetSphere, d, &distance, a, b); });
    run(cases[4], "OBB-AABB", [&](KxContact* a, KxContact* b) { return sweepOBBAABB(turnedBox, targetBox, d, &distance, a, b); });
    run(cases[5], "OBB-capsule",
        [&](KxContact* a, KxContact* b) { return sweepOBBCapsule(turnedBox, targetCapsule, d, &distance, a, b); });
    run(cases[6], "OBB-sphere",
        [&](KxContact* a, KxContact* b) { return sweepOBBSphere(turnedBox, targetSphere, d, &distance, a, b); });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(c.hit);
        EXPECT_NEAR(3.0f, c.a.travel, 1e-4f);
        EXPECT_VEC_NEAR(vec(1, 0, 0), c.a.normal, 1e-3f);
        EXPECT_VEC_NEAR(vec(-1, 0, 0), c.b.normal, 1e-3f);
        EXPECT_NEAR(4.0f, c.b.point.x, 1e-3f);
        EXPECT_EQ(0.0f, c.b.travel);
        EXPECT_TRUE(c.a.hit && c.b.hit);
    }
    // Kept on purpose: a portal hit leaves distance out unwritten.
    EXPECT_EQ(-1.0f, distance);
}

TEST(BoxSweeps, PortalStartContactShortMotionAndMiss) {
    const KxSphere sphere{{5, 0, 0}, 1};
    f32 distance = -1.0f;
    KxContact a, b;
    // Overlapping at the start: distance 0 and the start test's records,
    // the sphere's record going to the target.
    ASSERT_TRUE(sweepAABBSphere(kUnitBox, {{1.5f, 0, 0}, 1}, vec(6, 0, 0), &distance, &a, &b));
    EXPECT_EQ(0.0f, distance);
    EXPECT_VEC_NEAR(vec(1, 0, 0), a.normal, 1e-5f);
    EXPECT_VEC_NEAR(vec(-1, 0, 0), b.normal, 1e-5f);
    EXPECT_FALSE(sweepAABBSphere(kUnitBox, sphere, vec(0, 0, 0), &distance, &a, &b));
    EXPECT_FALSE(sweepAABBSphere(kUnitBox, sphere, vec(2.5f, 0, 0), &distance, &a, &b));
    EXPECT_FALSE(sweepAABBSphere(kUnitBox, sphere, vec(-6, 0, 0), &distance, &a, &b));
    EXPECT_FALSE(sweepOBBSphere({KxMatrix44::identity(), vec(1, 1, NAN)}, sphere, vec(6, 0, 0), &distance, &a, &b));
}

// The portal box sweeps skip the portal solver for pairs whose swept bounds
// stay apart; on random pairs, near and far, they answer exactly as the
// solver itself (after the start test).
TEST(BoxSweeps, PortalSweepsAnswerAsTheSolverOnRandomPairs) {
    std::mt19937 random(20261217);
    const auto in = [&](f32 lo, f32 hi) { return std::uniform_real_distribution<f32>(lo, hi)(random); };
    const auto point = [&](f32 lo, f32 hi) { return vec(in(lo, hi), in(lo, hi), in(lo, hi)); };
    const auto same = [](const KxContact& x, const KxContact& y) {
        return std::memcmp(&x.point, &y.point, 12) == 0 && std::memcmp(&x.normal, &y.normal, 12) == 0 &&
               x.separation == y.separation && x.travel == y.travel && x.hit == y.hit;
    };
    int hits = 0, misses = 0;
    for (int i = 0; i < 3000; ++i) {
        const KxVector3 c = point(-1, 1), h = point(0.1f, 1.5f);
        const KxAABB box{c - h, c + h};
        const KxVector3 p = point(-5, 5);
        const f32 r = in(0.05f, 1.5f);
        const KxVector3 d = (p - c) * in(0.2f, 1.6f) + point(-1.5f, 1.5f);
        // The start test, the sweep, and the solver on the same pair.
        auto check = [&](const auto& target, bool startsTouching, bool swept) {
            if (startsTouching || !(d.dot(d) >= KX_GEOM_EPSILON)) {
                return;
            }
            KxCollisionMpr mpr;
            KxContact portalA, portalB;
            const bool expected = mpr.sweep(box, target, d, KxVector3{}, portalA, portalB);
            (expected ? hits : misses) += 1;
            ASSERT_EQ(expected, swept) << i;
        };
        const KxSphere sphere{{p.x, p.y, p.z}, r};
        const KxCapsule capsule{p, p + point(-1, 1), r};
        const KxAABB target{p - h * 0.5f, p + h};
        KxContact a, b;
        const bool sphereStarts = getContactSphereAABB(sphere, box, nullptr, nullptr);
        const bool sphereHit = sweepAABBSphere(box, sphere, d, nullptr, &a, &b);
        check(sphere, sphereStarts, sphereHit);
        KxCollisionMpr mpr;
        KxContact portalA, portalB;
        if (!sphereStarts && sphereHit && mpr.sweep(box, sphere, d, KxVector3{}, portalA, portalB)) {
            portalA.travel *= d.length();
            portalB.travel = 0.0f;
            EXPECT_TRUE(same(portalA, a) && same(portalB, b)) << i;
        }
        check(capsule, getContactAABBCapsule(box, capsule, nullptr, nullptr),
              sweepAABBCapsule(box, capsule, d, nullptr, &a, &b));
        check(target, getContactAABBAABB(box, target, nullptr, nullptr), sweepAABBAABB(box, target, d, nullptr, &a, &b));
    }
    EXPECT_GT(hits, 1000);
    EXPECT_GT(misses, 1000);
}
