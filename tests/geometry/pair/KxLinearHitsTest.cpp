#include "geometry/pair/KxLinearHits.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <functional>
#include <tuple>

#include "geometry/support/GeometryTestSupport.h"

namespace {

using namespace KxCollision;

constexpr f32 TOUCH = KX_GEOM_EPSILON;  // 2^-23, what every hit slot passes
constexpr f32 Q = 1.0f / 4096.0f;       // 2^-12: an offset (Q, Q) from a point is 2^-23 squared

KxSphere sphere(f32 x, f32 y, f32 z, f32 r) {
    return {{x, y, z}, r};
}

// Every pair of linear shapes (and a point) along x at the origin against a
// second one along z, offset by (0, dy, dz): at squared distance dy^2 (a
// point: dy^2 + dz^2). Each shape's reach covers the meeting point x = 0.
struct LinearPair {
    const char* name;
    std::function<bool(f32 dy, f32 dz, f32 tol)> hit;
    bool isPoint = false;
    bool readsTol = true;
};

const LinearPair LINEAR_PAIRS[] = {
    {"line-line", [](f32 y, f32 z, f32 t) { return isHitLineLine({vec(-1, 0, 0), vec(1, 0, 0)}, {vec(0, y, z - 1), vec(0, 0, 1)}, t); }},
    {"line-segment", [](f32 y, f32 z, f32 t) { return isHitLineSegment({vec(-1, 0, 0), vec(1, 0, 0)}, {vec(0, y, z - 1), vec(0, y, z + 1)}, t); }},
    {"line-ray", [](f32 y, f32 z, f32 t) { return isHitLineRay({vec(-1, 0, 0), vec(1, 0, 0)}, {vec(0, y, z - 1), vec(0, 0, 1)}, t); }},
    {"line-point", [](f32 y, f32 z, f32 t) { return isHitLinePoint({vec(-1, 0, 0), vec(1, 0, 0)}, vec(0, y, z), t); }, true},
    {"segment-segment", [](f32 y, f32 z, f32 t) { return isHitSegmentSegment({vec(-1, 0, 0), vec(1, 0, 0)}, {vec(0, y, z - 1), vec(0, y, z + 1)}, t); }},
    {"segment-line", [](f32 y, f32 z, f32 t) { return isHitSegmentLine({vec(-1, 0, 0), vec(1, 0, 0)}, {vec(0, y, z - 1), vec(0, 0, 1)}, t); }},
    {"segment-ray", [](f32 y, f32 z, f32 t) { return isHitSegmentRay({vec(-1, 0, 0), vec(1, 0, 0)}, {vec(0, y, z - 1), vec(0, 0, 1)}, t); }, false, false},
    {"segment-point", [](f32 y, f32 z, f32 t) { return isHitSegmentPoint({vec(-1, 0, 0), vec(1, 0, 0)}, vec(0, y, z), t); }, true},
    {"ray-ray", [](f32 y, f32 z, f32 t) { return isHitRayRay({vec(-1, 0, 0), vec(1, 0, 0)}, {vec(0, y, z - 1), vec(0, 0, 1)}, t); }},
    {"ray-line", [](f32 y, f32 z, f32 t) { return isHitRayLine({vec(-1, 0, 0), vec(1, 0, 0)}, {vec(0, y, z - 1), vec(0, 0, 1)}, t); }},
    {"ray-segment", [](f32 y, f32 z, f32 t) { return isHitRaySegment({vec(-1, 0, 0), vec(1, 0, 0)}, {vec(0, y, z - 1), vec(0, y, z + 1)}, t); }},
    {"ray-point", [](f32 y, f32 z, f32 t) { return isHitRayPoint({vec(-1, 0, 0), vec(1, 0, 0)}, vec(0, y, z), t); }, true},
};

TEST(KxLinearHits, LinearShapesHitStrictlyBelowTheTolerance) {
    for (const LinearPair& pair : LINEAR_PAIRS) {
        SCOPED_TRACE(pair.name);
        EXPECT_TRUE(pair.hit(0, 0, TOUCH));
        EXPECT_TRUE(pair.hit(Q, 0, TOUCH));  // 2^-24
        EXPECT_FALSE(pair.hit(0.5f, 0, TOUCH));
        if (pair.readsTol) {
            EXPECT_FALSE(pair.hit(Q, 0, Q * Q));  // distance equal to the tolerance
        }
        if (pair.isPoint) {
            EXPECT_FALSE(pair.hit(Q, Q, TOUCH));  // exactly 2^-23
        }
    }
}

TEST(KxLinearHits, ParallelShapesExactly2ToMinus23ApartDoNotHit) {
    const KxVector3 x = vec(1, 0, 0);
    for (const auto& [dy, dz, hit] : {std::tuple{Q, Q, false}, std::tuple{Q, 0.0f, true}}) {
        SCOPED_TRACE(dz);
        EXPECT_EQ(hit, isHitLineLine({vec(0, 0, 0), x}, {vec(3, dy, dz), x}, TOUCH));
        EXPECT_EQ(hit, isHitSegmentSegment({vec(0, 0, 0), vec(2, 0, 0)}, {vec(1, dy, dz), vec(3, dy, dz)}, TOUCH));
        EXPECT_EQ(hit, isHitRayRay({vec(0, 0, 0), x}, {vec(1, dy, dz), x}, TOUCH));
        EXPECT_EQ(hit, isHitLineSegment({vec(0, 0, 0), x}, {vec(1, dy, dz), vec(3, dy, dz)}, TOUCH));
    }
}

TEST(KxLinearHits, SegmentRayIgnoresItsToleranceButRaySegmentReadsIt) {
    const KxLineSegment segment{vec(-1, 0, 0), vec(1, 0, 0)};
    const KxRay ray{vec(0, 0.5f, -1), vec(0, 0, 1)};
    EXPECT_FALSE(isHitSegmentRay(segment, ray, 1.0f));  // compared with 2^-23 whatever it is given
    EXPECT_TRUE(isHitRaySegment(ray, segment, 1.0f));
}

TEST(KxLinearHits, RaysReachOnlyForward) {
    const KxRay ray{vec(0, 0, 0), vec(1, 0, 0)};
    EXPECT_FALSE(isHitRayPoint(ray, vec(-0.01f, 0, 0), TOUCH));
    EXPECT_TRUE(isHitRayPoint(ray, vec(5, 0, 0), TOUCH));
    EXPECT_TRUE(isHitSegmentPoint({vec(0, 0, 0), vec(2, 0, 0)}, vec(2, 0, 0), TOUCH));  // an end point
}

TEST(KxLinearHits, RadiusTestsCountTouchingAsHit) {
    struct Case {
        const char* name;
        bool hit;
        bool expected;
    };
    const KxCapsule capsule{vec(0, 0, 0), vec(0, 4, 0), 1};
    const Case cases[] = {
        {"spheres rA + rB apart", isHitSphereSphere(sphere(0, 0, 0, 1), sphere(3, 0, 0, 2)), true},
        {"spheres just apart", isHitSphereSphere(sphere(0, 0, 0, 1), sphere(3.001f, 0, 0, 2)), false},
        {"point on the surface", isHitSpherePoint(sphere(1, 1, 1, 2), vec(1, 3, 1)), true},
        {"point outside", isHitSpherePoint(sphere(1, 1, 1, 2), vec(1, 3.001f, 1)), false},
        {"line tangent", isHitSphereLine(sphere(0, 2, 0, 2), {vec(-5, 0, 0), vec(1, 0, 0)}), true},
        {"segment short of it", isHitSphereSegment(sphere(0, 0, 0, 1), {vec(2, 0, 0), vec(5, 0, 0)}), false},
        {"segment end on it", isHitSphereSegment(sphere(0, 0, 0, 1), {vec(1, 0, 0), vec(5, 0, 0)}), true},
        {"ray away from it", isHitSphereRay(sphere(0, 0, 0, 1), {vec(2, 0, 0), vec(1, 0, 0)}), false},
        {"ray toward it", isHitSphereRay(sphere(0, 0, 0, 1), {vec(2, 0, 0), vec(-1, 0, 0)}), true},
        {"capsule side point", isHitCapsulePoint(capsule, vec(1, 2, 0)), true},
        {"capsule beyond the cap", isHitCapsulePoint(capsule, vec(0, 5.01f, 0)), false},
        {"capsule-sphere touching", isHitCapsuleSphere(capsule, sphere(3, 2, 0, 2)), true},
        {"capsule-line", isHitCapsuleLine(capsule, {vec(1, -9, 0), vec(0, 1, 0)}), true},
        {"capsule-segment apart", isHitCapsuleSegment(capsule, {vec(1.5f, 0, 0), vec(1.5f, 4, 0)}), false},
        {"capsule-ray behind", isHitCapsuleRay(capsule, {vec(0, 6, 0), vec(0, 1, 0)}), false},
        {"capsules rA + rB apart", isHitCapsuleCapsule(capsule, {vec(3, 0, 0), vec(3, 4, 0), 2}), true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.expected, c.hit) << c.name;
    }
}

TEST(KxLinearHits, ZeroLengthSegmentsAndDirectionsAreTheirPoint) {
    const KxSphere ball = sphere(0, 0, 0, 1);
    EXPECT_TRUE(isHitSphereSegment(ball, {vec(0.5f, 0, 0), vec(0.5f, 0, 0)}));
    EXPECT_FALSE(isHitSphereSegment(ball, {vec(1.5f, 0, 0), vec(1.5f, 0, 0)}));
    EXPECT_TRUE(isHitSphereLine(ball, {vec(0, 0.5f, 0), vec(0, 0, 0)}));
    EXPECT_FALSE(isHitSphereLine(ball, {vec(0, 1.5f, 0), vec(0, 0, 0)}));
    EXPECT_TRUE(isHitSphereRay(ball, {vec(0, 0, 0.5f), vec(0, 0, 0)}));
    EXPECT_FALSE(isHitSphereRay(ball, {vec(0, 0, 1.5f), vec(0, 0, 0)}));
    const KxPlane ground{{0, 1, 0}, 0};
    EXPECT_TRUE(isHitRayPlane({vec(3, 0, 0), vec(0, 0, 0)}, ground));
    EXPECT_FALSE(isHitRayPlane({vec(3, 1, 0), vec(0, 0, 0)}, ground));
}

TEST(KxLinearHits, DegenerateCapsulesAreSpheresWhicheverSide) {
    const KxCapsule dot{vec(3, 0, 0), vec(3, 0, 0), 1};
    const KxCapsule rod{vec(0, -5, 0), vec(0, 5, 0), 2};
    EXPECT_TRUE(isHitCapsuleCapsule(dot, rod));
    EXPECT_TRUE(isHitCapsuleCapsule(rod, dot));
    const KxCapsule far{vec(3.01f, 0, 0), vec(3.01f, 0, 0), 1};
    EXPECT_FALSE(isHitCapsuleCapsule(far, rod));
    EXPECT_FALSE(isHitCapsuleCapsule(rod, far));
    EXPECT_TRUE(isHitCapsuleCapsule(dot, {vec(0, 0, 0), vec(0, 0, 0), 2}));   // two spheres, touching
    EXPECT_FALSE(isHitCapsuleCapsule(far, {vec(0, 0, 0), vec(0, 0, 0), 2}));
}

TEST(KxLinearHits, PlaneCrossings) {
    const KxPlane ground{{0, 1, 0}, -1};  // y = 1
    EXPECT_TRUE(isHitLinePlane({vec(0, 1, 0), vec(1, 0, 0)}, ground));    // lying in it
    EXPECT_FALSE(isHitLinePlane({vec(0, 2, 0), vec(1, 0, 0)}, ground));   // parallel off it
    EXPECT_FALSE(isHitSegmentPlane({vec(0, 1, 0), vec(5, 1, 0)}, ground));  // lying in it: parallel
    EXPECT_FALSE(isHitRayPlane({vec(0, 1, 0), vec(1, 0, 0)}, ground));
    EXPECT_TRUE(isHitSegmentPlane({vec(0, 3, 0), vec(0, 1, 0)}, ground));   // ends on it
    EXPECT_FALSE(isHitSegmentPlane({vec(0, 3, 0), vec(0, 1.001f, 0)}, ground));
    EXPECT_FALSE(isHitRayPlane({vec(0, 3, 0), vec(0, 1, 0)}, ground));      // pointing away
    EXPECT_TRUE(isHitRayPlane({vec(0, 3, 0), vec(0, -1, 0)}, ground));

    f32 t = 0;
    EXPECT_TRUE(intersectLinePlane({vec(0, 4, 0), vec(0, 1, 0)}, ground, t));
    EXPECT_FLOAT_EQ(-3.0f, t);  // a line reaches behind its origin
    EXPECT_TRUE(intersectLinePlane({vec(0, 1, 0), vec(1, 0, 0)}, ground, t));
    EXPECT_EQ(FLT_MAX, t);
    EXPECT_FALSE(intersectRayPlane({vec(0, 4, 0), vec(0, 1, 0)}, ground, t));
    EXPECT_FLOAT_EQ(-3.0f, t);
    EXPECT_FALSE(intersectRayPlane({vec(0, 4, 0), vec(1, 0, 0)}, ground, t));
    EXPECT_EQ(3.4028235e38f, t);
}

TEST(KxLinearHits, VerticalRayHasNoUpperBound) {
    const KxPlane floor{{0, 1, 0}, 100};  // y = -100
    EXPECT_TRUE(isHitRayYPlane({{0, 0, 0}, -0.5f}, floor));
    EXPECT_FALSE(isHitRayYPlane({{0, 0, 0}, 0.5f}, floor));  // behind
    EXPECT_FALSE(isHitRayYPlane({{0, 0, 0}, 0.0f}, floor));
    EXPECT_FALSE(isHitRayYPlane({{0, 0, 0}, -1.0f}, {{1, 0, 0}, 0}));  // a vertical plane
}

TEST(KxLinearHits, CapsulePlaneIsOneSidedUnlessDegenerate) {
    const KxPlane ground{{0, 1, 0}, 0};
    struct Case {
        const char* name;
        KxCapsule capsule;
        bool hit;
    };
    const Case cases[] = {
        {"wholly above", {vec(0, 2, 0), vec(0, 5, 0), 1}, false},
        {"wholly below", {vec(0, -10, 0), vec(0, -7, 0), 1}, true},
        {"crossing", {vec(0, -1, 0), vec(0, 1, 0), 0.1f}, true},
        {"above within r", {vec(0, 0.9f, 0), vec(0, 3, 0), 1}, true},
        {"lying flat above", {vec(0, 1.5f, 0), vec(4, 1.5f, 0), 1}, false},
        {"lying flat deep below", {vec(0, -9, 0), vec(4, -9, 0), 1}, true},
        {"falling toward it", {vec(0, 5, 0), vec(0, 1.5f, 0), 1}, false},
        {"degenerate deep below", {vec(0, -3, 0), vec(0, -3, 0), 1}, false},
        {"degenerate within r below", {vec(0, -1, 0), vec(0, -1, 0), 1}, true},
        {"degenerate above", {vec(0, 1.1f, 0), vec(0, 1.1f, 0), 1}, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.hit, isHitCapsulePlane(c.capsule, ground)) << c.name;
    }
}

}  // namespace
