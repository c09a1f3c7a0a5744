// The GJK distance and sweep of boxes against a triangle.
#include <cfloat>
#include <cmath>

#include "core/support/RecordingAllocator.h"
#include "geometry/convex/KxCollisionGjk.h"
#include "geometry/shape/KxShapeValues.h"
#include "geometry/support/GeometryTestSupport.h"

namespace {

const KxAABB kUnitBox{vec(-1, -1, -1), vec(1, 1, 1)};

KxTriangle floorAt(f32 y) {
    return {vec(-8, y, -8), vec(8, y, -8), vec(0, y, 12)};
}

}  // namespace

TEST(BoxTriangleDrivers, ContactOverlappingAndApart) {
    KxCollisionGjk gjk;
    KxContact a, b;
    ASSERT_TRUE(gjk.getContact(kUnitBox, floorAt(0.7f), &a, &b));
    EXPECT_NEAR(-0.3f, a.separation, 0.001f);
    EXPECT_VEC_NEAR(vec(0, 1, 0), a.normal, 0.02f);
    EXPECT_TRUE(a.hit && b.hit);

    ASSERT_FALSE(gjk.getContact(kUnitBox, floorAt(1.2f), &a, &b));
    EXPECT_NEAR(0.2f, a.separation, 1e-5f);
    EXPECT_NEAR(0.2f, b.separation, 1e-5f);
    EXPECT_VEC_NEAR(vec(0, 1, 0), a.normal, 1e-5f);
    EXPECT_VEC_NEAR(vec(0, -1, 0), b.normal, 1e-5f);
    EXPECT_NEAR(1.0f, a.point.y, 1e-5f);
    EXPECT_NEAR(1.2f, b.point.y, 1e-5f);
    EXPECT_FALSE(a.hit || b.hit);

    // 0.05 apart lies within the 0.08 margin: touching, without records too.
    EXPECT_TRUE(gjk.getContact(kUnitBox, floorAt(1.05f), &a, &b));
    EXPECT_TRUE(gjk.getContact(kUnitBox, floorAt(1.05f), nullptr, nullptr));
    EXPECT_FALSE(gjk.getContact(kUnitBox, floorAt(1.2f), nullptr, nullptr));
}

TEST(BoxTriangleDrivers, OnlyAPenetrationWithRecordsAllocates) {
    cRecordingAllocator recording;
    cSlotOverride slot(KX_SLOT_COLLISION, &recording);
    KxCollisionGjk gjk;
    KxContact a, b;
    ASSERT_TRUE(gjk.getContact(kUnitBox, floorAt(0.7f), &a, &b));
    EXPECT_EQ(2u, recording.mAllocs);
    EXPECT_EQ(2u, recording.mFrees);
    ASSERT_TRUE(gjk.getContact(kUnitBox, floorAt(0.7f), nullptr, nullptr));
    ASSERT_FALSE(gjk.getContact(kUnitBox, floorAt(1.2f), &a, &b));
    EXPECT_EQ(2u, recording.mAllocs);
}

TEST(BoxTriangleDrivers, CentreOnTheTrianglesCentreAnswersFalseWithRecords) {
    // Kept on purpose: the search starts at v = 0, converges on one point and
    // the polytope cannot grow from it. Without records the overlap is true.
    const KxTriangle triangle{vec(-1, 0, 0), vec(1, 0, 0), vec(0, 0, 1)};
    KxVector3 centre;
    KxTriangle::getCenter(triangle, centre);
    // Half sizes of 1/16 keep the box's centre exactly the triangle's.
    const KxVector3 half = vec(0.0625f, 0.0625f, 0.0625f);
    const KxAABB box{centre - half, centre + half};
    KxCollisionGjk gjk;
    KxContact a, b;
    EXPECT_FALSE(gjk.getContact(box, triangle, &a, &b));
    EXPECT_TRUE(gjk.getContact(box, triangle, nullptr, nullptr));
}

TEST(BoxTriangleDrivers, SweepHitMissAndStartContact) {
    KxCollisionGjk gjk(1e-4f, 64, 0.001f, 0.001f);
    const KxTriangle wall{vec(4, -8, -8), vec(4, -8, 8), vec(4, 8, 0)};
    KxContact a, b;
    ASSERT_TRUE(gjk.sweep(kUnitBox, wall, vec(10, 0, 0), &a, &b, false));
    EXPECT_NEAR(0.292f, a.travel, 0.001f);  // a fraction of the motion
    EXPECT_VEC_NEAR(vec(1, 0, 0), a.normal, 1e-4f);
    EXPECT_VEC_NEAR(vec(-1, 0, 0), b.normal, 1e-4f);
    EXPECT_NEAR(3.92f, a.point.x, 0.01f);  // on the moved box
    EXPECT_NEAR(4.0f, b.point.x, 1e-4f);

    // A miss writes the miss record.
    a.hit = true;
    EXPECT_FALSE(gjk.sweep(kUnitBox, wall, vec(-10, 0, 0), &a, &b, false));
    EXPECT_EQ(1.0f, a.travel);
    EXPECT_FALSE(a.hit);
    EXPECT_VEC_EQ(vec(0, 0, 0), a.normal);

    // Touching at the start: zero records, or the contact when asked.
    ASSERT_TRUE(gjk.sweep(kUnitBox, floorAt(0.7f), vec(0, 1, 0), &a, &b, false));
    EXPECT_EQ(0.0f, a.travel);
    EXPECT_VEC_EQ(vec(0, 0, 0), a.normal);
    ASSERT_TRUE(gjk.sweep(kUnitBox, floorAt(0.7f), vec(0, 1, 0), &a, &b, true));
    EXPECT_NEAR(-0.3f, a.separation, 0.001f);
}

TEST(BoxTriangleDrivers, OrientedBoxAndNonFiniteInput) {
    // The unit box turned a quarter about y behaves as the axis-aligned one.
    const KxOBB box{rows({0, 0, -1, 0}, {0, 1, 0, 0}, {1, 0, 0, 0}, {0, 0, 0, 1}), vec(1, 1, 1)};
    KxCollisionGjk gjk(1e-4f, 64, 0.001f, 0.001f);
    KxContact a, b;
    ASSERT_TRUE(gjk.sweep(box, KxTriangle{vec(4, -8, -8), vec(4, -8, 8), vec(4, 8, 0)}, vec(10, 0, 0), &a, &b, false));
    EXPECT_NEAR(0.292f, a.travel, 0.001f);
    ASSERT_FALSE(gjk.getContact(box, floorAt(1.2f), &a, &b));
    EXPECT_NEAR(0.2f, a.separation, 1e-5f);

    EXPECT_FALSE(gjk.sweep(kUnitBox, floorAt(NAN), vec(0, 1, 0), &a, &b, true));
    EXPECT_FALSE(gjk.getContact(kUnitBox, floorAt(INFINITY), &a, &b));
}

TEST(BoxTriangleDrivers, RunningOutOfIterationsIsRecordedAndCounted) {
    KxCollisionGjk gjk;
    gjk.mMaxIteration = 1;
    const u64 before = KxCollisionGjk::exitCounter().get();
    KxContact a, b;
    gjk.getContact(kUnitBox, floorAt(1.2f), &a, &b);
    EXPECT_EQ(KxSolverEnd::Limit, gjk.mLastEnd);
    EXPECT_EQ(before + 1, KxCollisionGjk::exitCounter().get());
    gjk.mMaxIteration = 64;
    ASSERT_FALSE(gjk.getContact(kUnitBox, floorAt(1.2f), &a, &b));
    EXPECT_EQ(KxSolverEnd::Converged, gjk.mLastEnd);
}
