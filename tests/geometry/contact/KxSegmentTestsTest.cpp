// Segments against boxes, spheres, capsules, the horizontal plane and
// triangles, and the segment disc crossing.
#include "geometry/contact/KxSegmentTests.h"

#include <cfloat>
#include <cmath>

#include "geometry/support/GeometryTestSupport.h"

using namespace KxCollision;

namespace {

struct SegmentCase {
    const char* name;
    KxLineSegment segment;
    f32 distance;
    KxVector3 point;
    KxVector3 segmentNormal;
    KxVector3 targetNormal;
    f32 targetTravel;
};

using SegmentTest = bool (*)(const KxLineSegment&, f32*, KxContact*, KxContact*);

void expectSegmentHit(const SegmentCase& c, bool hit, f32 distance, const KxContact& own, const KxContact& target) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(hit);
    EXPECT_NEAR(c.distance, distance, 1e-5f);
    EXPECT_NEAR(c.distance, own.travel, 1e-5f);
    EXPECT_VEC_NEAR(c.point, own.point, 1e-5f);
    EXPECT_VEC_NEAR(c.point, target.point, 1e-5f);
    EXPECT_VEC_NEAR(c.segmentNormal, own.normal, 1e-5f);
    EXPECT_VEC_NEAR(c.targetNormal, target.normal, 1e-5f);
    EXPECT_NEAR(c.targetTravel, target.travel, 1e-5f);
    EXPECT_TRUE(own.hit && target.hit);
}

bool noNaN(const KxContact& record, f32 distance) {
    return isFiniteVector(record.point) && isFiniteVector(record.normal) && !std::isnan(distance);
}

}  // namespace

TEST(SegmentTests, BoxEntryExitAndWhollyInside) {
    const KxAABB box{vec(0, 0, 0), vec(2, 2, 2)};
    const SegmentCase cases[] = {
        {"leaving: own normal is the face's outward one", {vec(1, 1, 1), vec(5, 1, 1)}, 1.0f, vec(2, 1, 1),
         vec(1, 0, 0), vec(-1, 0, 0), 0.0f},
        {"entering", {vec(1, 5, 1), vec(1, 1, 1)}, 3.0f, vec(1, 2, 1), vec(0, -1, 0), vec(0, 1, 0), 0.0f},
        {"ending exactly on a face", {vec(-2, 1, 1), vec(0, 1, 1)}, 2.0f, vec(0, 1, 1), vec(1, 0, 0),
         vec(-1, 0, 0), 0.0f},
    };
    for (const SegmentCase& c : cases) {
        f32 distance = 0.0f;
        KxContact own, target;
        expectSegmentHit(c, intersectSegmentAABB(c.segment, box, &distance, &own, &target), distance, own, target);
    }
    // Wholly inside: p1 at h, the segment's direction, the contact's separation.
    f32 distance = 0.0f;
    KxContact own, target;
    ASSERT_TRUE(intersectSegmentAABB({vec(0.5f, 1, 1), vec(1.5f, 1, 1)}, box, &distance, &own, &target));
    EXPECT_FLOAT_EQ(1.0f, distance);
    EXPECT_VEC_EQ(vec(1.5f, 1, 1), own.point);
    EXPECT_VEC_EQ(vec(1, 0, 0), own.normal);
    EXPECT_VEC_EQ(vec(-1, 0, 0), target.normal);
    EXPECT_LT(own.separation, 0.0f);
    EXPECT_EQ(own.separation, target.separation);
    EXPECT_FLOAT_EQ(1.0f, target.travel);

    EXPECT_FALSE(intersectSegmentAABB({vec(-2, 1, 1), vec(-0.001f, 1, 1)}, box, nullptr, nullptr, nullptr));
    // Zero length: outside misses, inside hits at its point with no NaN.
    EXPECT_FALSE(intersectSegmentAABB({vec(-1, 1, 1), vec(-1, 1, 1)}, box, nullptr, nullptr, nullptr));
    ASSERT_TRUE(intersectSegmentAABB({vec(1, 1, 1), vec(1, 1, 1)}, box, &distance, &own, &target));
    EXPECT_TRUE(noNaN(own, distance) && noNaN(target, distance));
}

TEST(SegmentTests, OrientedBoxAndItsPointPath) {
    const KxOBB box{rows({0, 1, 0, 0}, {-1, 0, 0, 0}, {0, 0, 1, 0}, {10, 0, 0, 1}), vec(2, 1, 1)};
    f32 distance = 0.0f;
    KxContact own, target;
    const SegmentCase c{"rotated", {vec(10, -5, 0), vec(10, 0, 0)}, 3.0f, vec(10, -2, 0), vec(0, 1, 0),
                        vec(0, -1, 0), 0.0f};
    expectSegmentHit(c, intersectSegmentOBB(c.segment, box, &distance, &own, &target), distance, own, target);
    // At most 0.001 squared in the box's frame: the point p0, inside or not.
    ASSERT_TRUE(intersectSegmentOBB({vec(10, 1.5f, 0), vec(10, 1.52f, 0)}, box, &distance, &own, &target));
    EXPECT_EQ(0.0f, distance);
    EXPECT_VEC_EQ(vec(10, 1.5f, 0), own.point);
    EXPECT_VEC_NEAR(-target.normal, own.normal, 1e-6f);
    EXPECT_FALSE(intersectSegmentOBB({vec(10, 2.5f, 0), vec(10, 2.45f, 0)}, box, nullptr, nullptr, nullptr));
}

TEST(SegmentTests, SphereEntryExitInsideAndZeroLength) {
    const KxSphere sphere{{0, 0, 0}, 1};
    const SegmentCase cases[] = {
        {"entering", {vec(-3, 0, 0), vec(3, 0, 0)}, 2.0f, vec(-1, 0, 0), vec(1, 0, 0), vec(-1, 0, 0), 2.0f},
        {"leaving: own normal points in", {vec(0, 0, 0), vec(0, 3, 0)}, 1.0f, vec(0, 1, 0), vec(0, -1, 0),
         vec(0, 1, 0), 1.0f},
    };
    for (const SegmentCase& c : cases) {
        f32 distance = 0.0f;
        KxContact own, target;
        expectSegmentHit(c, intersectSegmentSphere(c.segment, sphere, &distance, &own, &target), distance, own,
                         target);
    }
    f32 distance = 0.0f;
    KxContact own, target;
    ASSERT_TRUE(intersectSegmentSphere({vec(0, 0, 0), vec(0.5f, 0, 0)}, sphere, &distance, &own, &target));
    EXPECT_FLOAT_EQ(0.5f, distance);
    EXPECT_FLOAT_EQ(-0.5f, own.separation);
    EXPECT_VEC_EQ(vec(1, 0, 0), own.normal);
    EXPECT_FALSE(intersectSegmentSphere({vec(-3, 0, 0), vec(-1.5f, 0, 0)}, sphere, nullptr, nullptr, nullptr));
    // Zero length: outside misses; inside hits at the point with no NaN.
    EXPECT_FALSE(intersectSegmentSphere({vec(3, 0, 0), vec(3, 0, 0)}, sphere, &distance, &own, &target));
    ASSERT_TRUE(intersectSegmentSphere({vec(0.5f, 0, 0), vec(0.5f, 0, 0)}, sphere, &distance, &own, &target));
    EXPECT_TRUE(noNaN(own, distance) && noNaN(target, distance));
}

TEST(SegmentTests, CapsuleWallEndsAndStartInside) {
    const KxCapsule capsule{vec(0, 0, 0), vec(0, 2, 0), 1};
    const SegmentCase cases[] = {
        {"wall", {vec(3, 1, 0), vec(-3, 1, 0)}, 2.0f, vec(1, 1, 0), vec(-1, 0, 0), vec(1, 0, 0), 1.0f},
        {"top end sphere", {vec(0, 5, 0.5f), vec(0, -5, 0.5f)}, 5.0f - (2.0f + std::sqrt(0.75f)),
         vec(0, 2 + std::sqrt(0.75f), 0.5f), -vec(0, std::sqrt(0.75f), 0.5f), vec(0, std::sqrt(0.75f), 0.5f),
         0.0f},
        {"slanted onto the top", {vec(3, 2.5f, 0), vec(-3, 2.5f, 0)}, 3.0f - std::sqrt(0.75f),
         vec(std::sqrt(0.75f), 2.5f, 0), vec(-std::sqrt(0.75f), -0.5f, 0), vec(std::sqrt(0.75f), 0.5f, 0), 2.0f},
    };
    for (const SegmentCase& c : cases) {
        f32 distance = 0.0f;
        KxContact own, target;
        expectSegmentHit(c, intersectSegmentCapsule(c.segment, capsule, &distance, &own, &target), distance, own,
                         target);
    }
    // The wall's bounds 0 and h are included; an end sphere met at J = h is not.
    EXPECT_TRUE(intersectSegmentCapsule({vec(3, 1, 0), vec(1, 1, 0)}, capsule, nullptr, nullptr, nullptr));
    EXPECT_FALSE(intersectSegmentCapsule({vec(0, 5, 0), vec(0, 3, 0)}, capsule, nullptr, nullptr, nullptr));
    EXPECT_FALSE(intersectSegmentCapsule({vec(3, 1, 0), vec(1.5f, 1, 0)}, capsule, nullptr, nullptr, nullptr));
    // Starting inside: the capsule-segment contact, mirrored for the segment.
    KxContact own, target;
    f32 distance = -1.0f;
    ASSERT_TRUE(intersectSegmentCapsule({vec(0.5f, 1, 0), vec(3, 1, 0)}, capsule, &distance, &own, &target));
    EXPECT_VEC_EQ(target.point, own.point);
    EXPECT_VEC_EQ(-target.normal, own.normal);
    EXPECT_EQ(target.separation, own.separation);
    EXPECT_EQ(0.0f, own.travel);
    // Zero length outside misses without NaN.
    EXPECT_FALSE(intersectSegmentCapsule({vec(3, 1, 0), vec(3, 1, 0)}, capsule, nullptr, nullptr, nullptr));
}

TEST(SegmentTests, HorizontalPlane) {
    f32 distance = 0.0f;
    KxContact own, target;
    ASSERT_TRUE(intersectSegmentPlaneXZ({vec(0, 3, 0), vec(0, -1, 0)}, {0.0f}, &distance, &own, &target));
    EXPECT_FLOAT_EQ(3.0f, distance);
    EXPECT_VEC_EQ(vec(0, 0, 0), own.point);
    EXPECT_VEC_EQ(vec(0, 1, 0), target.normal);
    EXPECT_FLOAT_EQ(3.0f, target.travel);
    // From below; the plane y = -2.
    ASSERT_TRUE(intersectSegmentPlaneXZ({vec(0, -4, 0), vec(0, 0, 0)}, {2.0f}, &distance, &own, &target));
    EXPECT_FLOAT_EQ(2.0f, distance);
    EXPECT_VEC_EQ(vec(0, -1, 0), target.normal);
    EXPECT_FALSE(intersectSegmentPlaneXZ({vec(0, 0, 0), vec(5, 0.0009f, 0)}, {0.0f}, nullptr, nullptr, nullptr));
    EXPECT_FALSE(intersectSegmentPlaneXZ({vec(0, 3, 0), vec(0, 1, 0)}, {0.0f}, nullptr, nullptr, nullptr));
}

TEST(SegmentTests, TriangleCrossingAndInPlane) {
    const KxTriangle triangle{vec(0, 0, 0), vec(4, 0, 0), vec(0, 4, 0)};
    const SegmentCase cases[] = {
        {"crossing from above", {vec(1, 1, 2), vec(1, 1, -2)}, 2.0f, vec(1, 1, 0), vec(0, 0, -1), vec(0, 0, 1),
         0.0f},
        {"in the plane, over an edge", {vec(1, -1, 0), vec(1, 1, 0)}, 1.0f, vec(1, 0, 0), vec(0, 1, 0),
         vec(0, -1, 0), 0.0f},
        {"in the plane, in over the edge p2-p0", {vec(-1, 1, 0), vec(1, 1, 0)}, 1.0f, vec(0, 1, 0), vec(1, 0, 0),
         vec(-1, 0, 0), 0.0f},
    };
    for (const SegmentCase& c : cases) {
        f32 distance = 0.0f;
        KxContact own, target;
        expectSegmentHit(c, intersectSegmentTriangle(c.segment, triangle, &distance, &own, &target), distance, own,
                         target);
    }
    // In the plane wholly inside crosses no edge, though edge p0-p1 runs
    // parallel 1 away with both parameters in range; off the plane by more than
    // 0.001 misses; crossing the plane outside writes the records.
    f32 distance = 0.0f;
    KxContact own, target;
    EXPECT_FALSE(intersectSegmentTriangle({vec(1, 1, 0), vec(1.5f, 1, 0)}, triangle, &distance, &own, &target));
    EXPECT_EQ(FLT_MAX, distance);
    EXPECT_FALSE(own.hit || target.hit);
    EXPECT_FALSE(intersectSegmentTriangle({vec(1, -1, 0.002f), vec(1, 1, 0.002f)}, triangle, nullptr, nullptr,
                                          nullptr));
    EXPECT_FALSE(intersectSegmentTriangle({vec(5, 5, 1), vec(5, 5, -1)}, triangle, nullptr, &own, nullptr));
    EXPECT_VEC_EQ(vec(5, 5, 0), own.point);
    // Zero length in the plane misses with no NaN.
    EXPECT_FALSE(intersectSegmentTriangle({vec(1, 1, 0), vec(1, 1, 0)}, triangle, &distance, &own, &target));
    EXPECT_TRUE(noNaN(own, 0.0f) && noNaN(target, 0.0f));
}

TEST(SegmentTests, DiscCrossingTolerance) {
    const KxPlane plane{{0, 1, 0}, 0};
    f32 t = 0.0f;
    KxVector3 point;
    EXPECT_TRUE(getSegmentDiscCrossing({vec(0, 2, 0), vec(0, -2, 0)}, plane, vec(0, 0, 0), 1, &t, &point, 0.0f));
    EXPECT_FLOAT_EQ(2.0f, t);
    // Ending 0.01 short of the plane: only the looser tolerance reaches it.
    const KxLineSegment shortOne{vec(0, 2, 0), vec(0, 0.01f, 0)};
    EXPECT_FALSE(isSegmentCrossingDisc(shortOne, plane, vec(0, 0, 0), 1));
    EXPECT_TRUE(getSegmentDiscCrossing(shortOne, plane, vec(0, 0, 0), 1, &t, &point, 0.1f));
    // Parallel and zero length fail with t FLT_MAX, the point finite.
    EXPECT_FALSE(getSegmentDiscCrossing({vec(0, 1, 0), vec(1, 1, 0)}, plane, vec(0, 0, 0), 1, &t, &point, 0.1f));
    EXPECT_EQ(FLT_MAX, t);
    EXPECT_FALSE(getSegmentDiscCrossing({vec(0, 0, 0), vec(0, 0, 0)}, plane, vec(0, 0, 0), 1, &t, &point, 0.1f));
    EXPECT_TRUE(isFiniteVector(point));
}
