#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>

#include "core/support/RecordingAllocator.h"
#include "geometry/convex/KxCollisionGjk.h"
#include "geometry/support/GeometryTestSupport.h"
#include "geometry/support/SupportShape.h"

namespace {

KxContact sentinel() {
    return {vec(7, 7, 7), vec(7, 7, 7), 7.0f, 7.0f, true};
}

TEST(KxConvexFrontEnd, OverlapAndClosestPointsOfSeparatedShapes) {
    KxCollisionGjk gjk;
    const auto a = supportSphere(0, 0, 0, 1);
    // The difference is widened by 0.08: a bare gap of 0.1 overlaps, 0.2 does not.
    EXPECT_TRUE(gjk.getContact(a, supportSphere(2.1f, 0, 0, 1), nullptr, nullptr));
    EXPECT_FALSE(gjk.getContact(a, supportSphere(2.2f, 0, 0, 1), nullptr, nullptr));

    KxContact ca = sentinel(), cb = sentinel();
    EXPECT_FALSE(gjk.getContact(a, supportSphere(3, 0, 0, 1), &ca, &cb));
    EXPECT_VEC_NEAR(vec(1, 0, 0), ca.point, 1e-4f);
    EXPECT_VEC_NEAR(vec(1, 0, 0), ca.normal, 1e-4f);
    EXPECT_NEAR(1.0f, ca.separation, 1e-4f);
    EXPECT_FALSE(ca.hit);
    EXPECT_EQ(0.0f, ca.travel);
    EXPECT_VEC_NEAR(vec(2, 0, 0), cb.point, 1e-4f);
    EXPECT_VEC_NEAR(vec(-1, 0, 0), cb.normal, 1e-4f);
    EXPECT_NEAR(1.0f, cb.separation, 1e-4f);

    const auto capsule = supportCapsule(vec(0, 0, 0), vec(0, 2, 0), 0.5f);
    EXPECT_FALSE(gjk.getContact(capsule, supportSphere(2, 1, 0, 1), &ca, nullptr));
    EXPECT_NEAR(0.5f, ca.separation, 0.002f);
    EXPECT_VEC_NEAR(vec(1, 0, 0), ca.normal, 1e-3f);
}

TEST(KxConvexFrontEnd, PenetrationAndItsBlocks) {
    cRecordingAllocator recording;
    cSlotOverride slot(KX_SLOT_COLLISION, &recording);
    KxCollisionGjk gjk;
    const auto a = supportSphere(0, 0, 0, 1);
    const auto b = supportSphere(1.5f, 0, 0, 1);
    EXPECT_TRUE(gjk.getContact(a, b, nullptr, nullptr));
    EXPECT_EQ(0u, recording.mAllocs);  // no records: no polytope

    KxContact ca = sentinel(), cb = sentinel();
    ASSERT_TRUE(gjk.getContact(a, b, &ca, &cb));
    EXPECT_NEAR(-0.5f, ca.separation, 0.01f);
    EXPECT_EQ(ca.separation, cb.separation);
    EXPECT_VEC_NEAR(vec(1, 0, 0), ca.normal, 0.05f);
    EXPECT_TRUE(ca.hit && cb.hit);
    EXPECT_EQ(2u, recording.mAllocs);
    EXPECT_EQ(recording.mAllocs, recording.mFrees);

    // A refused block: false, with the records' starting values.
    recording.mRefuse = true;
    ca = sentinel(), cb = sentinel();
    EXPECT_FALSE(gjk.getContact(a, b, &ca, &cb));
    EXPECT_EQ(FLT_MAX, ca.separation);
    EXPECT_FALSE(ca.hit || cb.hit);
    EXPECT_EQ(2u, recording.mFrees);  // nothing more was handed out
}

// Kept behaviour: the expansion needs a simplex that spans some volume.
TEST(KxConvexFrontEnd, FlatFinalSimplexMakesTheExpansionFail) {
    KxCollisionGjk gjk;
    KxContact ca = sentinel(), cb = sentinel();
    // Coincident centres: the first support makes no progress, one point stays.
    const auto a = supportSphere(0, 0, 0, 1);
    EXPECT_TRUE(gjk.getContact(a, supportSphere(0, 0, 0, 0.5f), nullptr, nullptr));
    EXPECT_FALSE(gjk.getContact(a, supportSphere(0, 0, 0, 0.5f), &ca, &cb));
    EXPECT_EQ(1u, gjk.mSimplex.mCount);
    EXPECT_EQ(FLT_MAX, ca.separation);
    // Capsule axis and sphere centre in the plane z = 0: the last triangle holds the origin in its plane.
    const auto capsule = supportCapsule(vec(0, 0, 0), vec(0, 2, 0), 0.5f);
    const auto sphere = supportSphere(1, 1.5f, 0, 1);
    EXPECT_TRUE(gjk.getContact(capsule, sphere, nullptr, nullptr));
    EXPECT_FALSE(gjk.getContact(capsule, sphere, &ca, &cb));
    EXPECT_FALSE(ca.hit);
}

TEST(KxConvexFrontEnd, Sweeps) {
    KxCollisionGjk gjk;
    const auto a = supportSphere(0, 0, 0, 1);
    const auto b = supportSphere(4, 0, 0, 1);
    KxContact ca = sentinel(), cb = sentinel();
    ASSERT_TRUE(gjk.sweep(a, b, vec(3, 0, 0), &ca, &cb, true));
    EXPECT_NEAR(0.64f, ca.travel, 1e-3f);
    EXPECT_VEC_NEAR(vec(2.92f, 0, 0), ca.point, 0.005f);
    EXPECT_VEC_NEAR(vec(3, 0, 0), cb.point, 0.005f);
    EXPECT_VEC_NEAR(vec(1, 0, 0), ca.normal, 1e-3f);
    EXPECT_VEC_NEAR(vec(-1, 0, 0), cb.normal, 1e-3f);
    EXPECT_TRUE(ca.hit && cb.hit);
    EXPECT_EQ(0.0f, ca.separation);

    // Both moving: B coming back halves the time.
    ASSERT_TRUE(gjk.sweepMoving(a, b, vec(1.5f, 0, 0), vec(-1.5f, 0, 0), &ca, &cb));
    EXPECT_NEAR(0.64f, ca.travel, 1e-3f);
    EXPECT_VEC_NEAR(vec(1.96f, 0, 0), ca.point, 0.005f);
    EXPECT_VEC_NEAR(vec(2.04f, 0, 0), cb.point, 0.005f);

    // A miss clears every field.
    ca = sentinel(), cb = sentinel();
    EXPECT_FALSE(gjk.sweep(a, b, vec(0, 3, 0), &ca, &cb, true));
    for (const KxContact* r : {&ca, &cb}) {
        EXPECT_VEC_EQ(vec(0, 0, 0), r->point);
        EXPECT_VEC_EQ(vec(0, 0, 0), r->normal);
        EXPECT_EQ(0.0f, r->separation);
        EXPECT_EQ(0.0f, r->travel);
        EXPECT_FALSE(r->hit);
    }

    // Touching at the start: t 0, the static contact records with the flag.
    const auto near = supportSphere(1.5f, 0, 0.1f, 1);
    ASSERT_TRUE(gjk.sweep(a, near, vec(3, 0, 0), &ca, &cb, true));
    EXPECT_EQ(0.0f, ca.travel);
    EXPECT_NEAR(-0.5f, ca.separation, 0.02f);
    EXPECT_TRUE(ca.hit);
    ASSERT_TRUE(gjk.sweep(a, near, vec(3, 0, 0), &ca, &cb, false));
    EXPECT_EQ(0.0f, ca.travel);
    EXPECT_EQ(0.0f, ca.separation);  // the cast's own record
    ASSERT_TRUE(gjk.sweepMoving(a, near, vec(3, 0, 0), vec(0, 0, 0), &ca, &cb));
    EXPECT_NEAR(-0.5f, ca.separation, 0.02f);
}

TEST(KxConvexFrontEnd, NonFiniteShapesAnswerFalse) {
    KxCollisionGjk gjk;
    const f32 nan = std::numeric_limits<f32>::quiet_NaN();
    KxContact ca = sentinel(), cb = sentinel();
    EXPECT_FALSE(gjk.getContact(supportSphere(nan, 0, 0, 1), supportSphere(0.5f, 0, 0, 1), &ca, &cb));
    EXPECT_EQ(7.0f, ca.separation);  // untouched
    EXPECT_FALSE(gjk.sweep(supportSphere(0, 0, 0, 1), supportSphere(4, 0, 0, 1), vec(nan, 0, 0), &ca, &cb, true));
}

}  // namespace
