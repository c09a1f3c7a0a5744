#include "geometry/pair/KxPushOuts.h"

#include <gtest/gtest.h>

#include "geometry/pair/KxMovingSweeps.h"
#include "geometry/support/GeometryTestSupport.h"

namespace {

using namespace KxCollision;

KxSphere sphere(f32 x, f32 y, f32 z, f32 r) {
    return {{x, y, z}, r};
}

const KxAABB UNIT_BOX{vec(-1, -1, -1), vec(1, 1, 1)};

void expectPushed(const KxContact& record, f32 length) {
    EXPECT_NEAR(-length, record.separation, 1e-5f);
    EXPECT_EQ(0.0f, record.travel);
    EXPECT_TRUE(record.hit);
}

TEST(KxPushOuts, OverlappingSpheresMoveBApartHorizontally) {
    KxContact a, b;
    ASSERT_TRUE(pushSphereSphere(sphere(0, 0, 0, 1), sphere(1.2f, 0, 0.9f, 1), &a, &b));
    EXPECT_VEC_NEAR(vec(0.8f, 0, 0.6f), a.point, 1e-5f);
    EXPECT_VEC_NEAR(vec(0.8f, 0, 0.6f), a.normal, 1e-5f);
    EXPECT_VEC_NEAR(vec(0.4f, 0, 0.3f), b.point, 1e-5f);
    EXPECT_VEC_NEAR(vec(-0.8f, 0, -0.6f), b.normal, 1e-5f);
    expectPushed(a, 0.5f);
    expectPushed(b, 0.5f);

    // Stacked, and concentric: no horizontal direction, so along +X.
    ASSERT_TRUE(pushSphereSphere(sphere(0, 0, 0, 1), sphere(0, 1.5f, 0, 1), &a, &b));
    expectPushed(a, 1.3228757f);
    EXPECT_VEC_NEAR(vec(0.6614378f, 0.75f, 0), a.point, 1e-5f);
    EXPECT_VEC_NEAR(vec(-0.6614378f, 0.75f, 0), b.point, 1e-5f);
    EXPECT_VEC_NEAR(vec(1, 0, 0), a.normal, 1e-6f);
    ASSERT_TRUE(pushSphereSphere(sphere(0, 0, 0, 1), sphere(0, 0, 0, 1), &a, nullptr));
    EXPECT_VEC_NEAR(vec(1, 0, 0), a.normal, 1e-6f);
    expectPushed(a, 2.0f);
}

TEST(KxPushOuts, SphereOverABoxLeavesThroughTheNearestSideFace) {
    KxContact box, ball;
    ASSERT_TRUE(pushAABBSphere(UNIT_BOX, sphere(0.3f, 1.2f, 0.1f, 0.5f), &box, &ball));
    expectPushed(box, 1.1582576f);
    EXPECT_VEC_NEAR(vec(0.3f, 1, 0.1f), box.point, 1e-5f);
    EXPECT_VEC_NEAR(vec(1, 0, 0), box.normal, 1e-6f);
    EXPECT_VEC_NEAR(vec(-0.8582576f, 1, 0.1f), ball.point, 1e-5f);
    EXPECT_VEC_NEAR(vec(-1, 0, 0), ball.normal, 1e-6f);
    // Equally deep behind +X and +Z: the tie goes through Z.
    ASSERT_TRUE(pushAABBSphere(UNIT_BOX, sphere(0.8f, 0, 0.8f, 0.5f), &box, &ball));
    EXPECT_VEC_NEAR(vec(0, 0, 1), box.normal, 1e-6f);
    expectPushed(ball, 0.7f);
    // Apart: the plain contact.
    EXPECT_FALSE(pushAABBSphere(UNIT_BOX, sphere(3, 0, 0, 0.5f), &box, &ball));
    EXPECT_FALSE(ball.hit);
    EXPECT_NEAR(1.5f, ball.separation, 1e-5f);
}

TEST(KxPushOuts, PushFaceOfAPointInsideAndOutside) {
    KxContact record;
    EXPECT_TRUE(getPushFaceAABBPoint(UNIT_BOX, vec(-0.7f, 0.9f, 0.2f), &record));
    EXPECT_VEC_NEAR(vec(-1, 0, 0), record.normal, 1e-6f);
    EXPECT_VEC_NEAR(vec(-1, 0.9f, 0.2f), record.point, 1e-6f);
    EXPECT_NEAR(-0.3f, record.separation, 1e-6f);
    EXPECT_FALSE(getPushFaceAABBPoint(UNIT_BOX, vec(0, 3, 0), &record));
    EXPECT_FALSE(record.hit);
    EXPECT_NEAR(2.0f, record.separation, 1e-6f);
}

TEST(KxPushOuts, CapsulesArePushedSidewaysNeverUp) {
    KxContact a, b;
    // Standing side by side, 0.1 deep: the contact is horizontal already.
    const KxCapsule left{vec(0, 0, 0), vec(0, 2, 0), 0.5f};
    ASSERT_TRUE(pushCapsuleCapsule(left, {vec(0.9f, 0, 0), vec(0.9f, 2, 0), 0.5f}, &a, &b));
    EXPECT_VEC_NEAR(vec(1, 0, 0), a.normal, 1e-5f);
    EXPECT_NEAR(-0.1f, a.separation, 1e-5f);
    // Lying across a horizontal capsule: sideways, perpendicular to its axis.
    const KxCapsule lower{vec(-2, 0, 0), vec(2, 0, 0), 0.5f};
    ASSERT_TRUE(pushCapsuleCapsule(lower, {vec(0.3f, 0.8f, -2), vec(0.3f, 0.8f, 2), 0.5f}, &a, &b));
    EXPECT_EQ(0.0f, a.normal.y);
    EXPECT_NEAR(0.0f, a.normal.x, 1e-5f);
    EXPECT_NEAR(1.0f, std::fabs(a.normal.z), 1e-5f);
    EXPECT_TRUE(a.hit && b.hit);
    EXPECT_LT(a.separation, 0.0f);
    EXPECT_VEC_NEAR(-a.normal, b.normal, 1e-6f);
    // A capsule of zero length is the sphere at p0, also against a box.
    KxContact viaSphere;
    ASSERT_TRUE(pushCapsuleAABB({vec(0.3f, 1.2f, 0.1f), vec(0.3f, 1.2f, 0.1f), 0.5f}, UNIT_BOX, &a, &b));
    ASSERT_TRUE(pushAABBSphere(UNIT_BOX, sphere(0.3f, 1.2f, 0.1f, 0.5f), nullptr, &viaSphere));
    EXPECT_VEC_EQ(viaSphere.point, a.point);
    EXPECT_EQ(viaSphere.separation, a.separation);
}

TEST(KxPushOuts, CapsuleAgainstBoxesAndSpheresEndsClear) {
    KxContact moved, stay;
    const KxCapsule lying{vec(-0.5f, 1.2f, 0.2f), vec(0.5f, 1.2f, 0.2f), 0.5f};
    ASSERT_TRUE(pushCapsuleAABB(lying, UNIT_BOX, &moved, &stay));
    EXPECT_EQ(0.0f, stay.normal.y);
    expectPushed(moved, -stay.separation);
    const KxVector3 out = stay.normal * -stay.separation;
    const KxCapsule after{lying.p0 + out, lying.p1 + out, lying.r * 0.999f};
    EXPECT_FALSE(pushCapsuleAABB(after, UNIT_BOX, nullptr, nullptr));

    KxOBB box{rows({1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}), vec(1, 1, 1)};
    ASSERT_TRUE(pushCapsuleOBB(lying, box, &moved, &stay));
    EXPECT_EQ(0.0f, stay.normal.y);
    EXPECT_LT(stay.separation, 0.0f);

    ASSERT_TRUE(pushCapsuleSphere({vec(-1, 0, 0), vec(1, 0, 0), 0.5f}, sphere(0.2f, 0.7f, 0, 0.5f), &stay, &moved));
    EXPECT_EQ(0.0f, stay.normal.y);
    EXPECT_NEAR(1.0f, std::fabs(stay.normal.z), 1e-5f);
}

TEST(KxPushOuts, OBBSphereLeavesAcrossTheNearestEdgeOrOnOutward) {
    const KxOBB box{rows({1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}), vec(1, 1, 1)};
    KxContact boxRecord, ball;
    ASSERT_TRUE(pushOBBSphere(box, sphere(0.7f, 0.5f, 0.1f, 0.5f), &boxRecord, &ball));
    EXPECT_VEC_NEAR(vec(1, 0, 0), boxRecord.normal, 1e-4f);
    expectPushed(ball, 0.8f);
    // The centre beside the box, the surface 0.2 inside: out by 0.2, not
    // through the box.
    ASSERT_TRUE(pushOBBSphere(box, sphere(1.3f, 0, 0, 0.5f), &boxRecord, &ball));
    EXPECT_VEC_NEAR(vec(1, 0, 0), boxRecord.normal, 1e-4f);
    expectPushed(ball, 0.2f);
}

TEST(KxPushOuts, FallbackDirectionIsHorizontalAndPerpendicular) {
    const KxCapsule capsule{vec(-1, 0, 0), vec(1, 0, 0), 0.5f};
    EXPECT_VEC_NEAR(vec(0, 0, -1), getPushDirectionCapsule(capsule, capsule.p1 - capsule.p0, vec(0, 1, 0)), 1e-6f);
    // A point on a standing axis: the perpendicular of the axis and X.
    const KxCapsule standing{vec(0, 0, 0), vec(0, 2, 0), 0.5f};
    EXPECT_VEC_NEAR(vec(1, 0, 0), getPushDirectionCapsule(standing, standing.p1 - standing.p0, vec(0, 1, 0)), 1e-6f);
}

TEST(KxMovingSweeps, SpheresMeetAtTheFractionOfFirstTouch) {
    KxContact a, b;
    f32 f = -1.0f;
    ASSERT_TRUE(sweepMovingSphereSphere(sphere(0, 0, 0, 1), sphere(10, 1, 0, 1), vec(4, 0, 0), vec(-6, 0, 0), &f, &a,
                                        &b));
    EXPECT_NEAR(0.8267949f, f, 1e-5f);
    EXPECT_NEAR(0.8267949f, a.travel, 1e-5f);
    EXPECT_VEC_NEAR(vec(4.1732051f, 0.5f, 0), a.point, 1e-4f);
    EXPECT_VEC_NEAR(vec(4.1732051f, 0.5f, 0), b.point, 1e-4f);
    EXPECT_VEC_NEAR(vec(-0.8660254f, -0.5f, 0), a.normal, 1e-5f);
    EXPECT_VEC_NEAR(-a.normal, b.normal, 1e-6f);
    EXPECT_TRUE(a.hit && b.hit);
}

TEST(KxMovingSweeps, SpherePairsThatNeverMeetOrBarelyMove) {
    KxContact a, b;
    a.hit = b.hit = true;
    // Same velocity; and a relative motion across the line between them.
    EXPECT_FALSE(sweepMovingSphereSphere(sphere(0, 0, 0, 1), sphere(3, 0, 0, 1), vec(1, 0, 0), vec(1, 0, 0), nullptr,
                                         &a, &b));
    EXPECT_FALSE(a.hit || b.hit);
    EXPECT_FALSE(sweepMovingSphereSphere(sphere(0, 0, 0, 1), sphere(3, 0, 0, 1), vec(0, 0, 1), vec(0, 0, -1), nullptr,
                                         &a, &b));
    // One sphere still: the single sweep, whose travel is a distance.
    f32 f = 0.0f;
    ASSERT_TRUE(sweepMovingSphereSphere(sphere(0, 0, 0, 1), sphere(5, 0, 0, 1), vec(10, 0, 0), vec(0.01f, 0, 0), &f,
                                        &a, &b));
    EXPECT_NEAR(3.0f, f, 1e-4f);
    EXPECT_NEAR(3.0f, a.travel, 1e-4f);
    // Already overlapping: the static contact at f 0.
    ASSERT_TRUE(sweepMovingSphereSphere(sphere(0, 0, 0, 1), sphere(1.5f, 0, 0, 1), vec(1, 0, 0), vec(-1, 0, 0), &f,
                                        &a, &b));
    EXPECT_EQ(0.0f, f);
    EXPECT_NEAR(-0.5f, a.separation, 1e-6f);
}

TEST(KxMovingSweeps, CapsuleAndSphereInBothOrders) {
    const KxCapsule capsule{vec(0, 0, 0), vec(0, 2, 0), 0.5f};
    const KxSphere ball = sphere(2.5f, 1, 0, 0.5f);
    KxContact c, s;
    f32 f = 0.0f;
    ASSERT_TRUE(sweepMovingCapsuleSphere(capsule, ball, vec(1, 0, 0), vec(-1, 0, 0), &f, &c, &s));
    EXPECT_NEAR(0.75f, f, 1e-5f);
    EXPECT_NEAR(0.75f, c.travel, 1e-5f);
    EXPECT_VEC_NEAR(vec(1.25f, 1, 0), c.point, 1e-5f);
    EXPECT_VEC_NEAR(vec(1.25f, 1, 0), s.point, 1e-5f);
    EXPECT_VEC_NEAR(vec(1, 0, 0), c.normal, 1e-5f);
    KxContact s2, c2;
    ASSERT_TRUE(sweepMovingSphereCapsule(ball, capsule, vec(-1, 0, 0), vec(1, 0, 0), &f, &s2, &c2));
    EXPECT_NEAR(0.75f, f, 1e-5f);
    EXPECT_VEC_NEAR(c.normal, c2.normal, 1e-5f);
    EXPECT_VEC_NEAR(s.point, s2.point, 1e-5f);
    EXPECT_FALSE(sweepMovingCapsuleSphere(capsule, ball, vec(0, 0, 1), vec(0, 0, 1), &f, &c, &s));
    EXPECT_FALSE(c.hit || s.hit);
}

TEST(KxMovingSweeps, CapsulesCastTheirRelativeMotion) {
    const KxCapsule a{vec(0, 0, 0), vec(0, 2, 0), 0.5f};
    const KxCapsule b{vec(3, 0, 0), vec(3, 2, 0), 0.5f};
    KxContact ra, rb;
    f32 f = -1.0f;
    ASSERT_TRUE(sweepMovingCapsuleCapsule(a, b, vec(2, 0, 0), vec(-2, 0, 0), &f, &ra, &rb));
    // The cast stops within its tolerance (and the 0.08 margin) before the
    // touch at 0.5.
    EXPECT_GT(f, 0.4f);
    EXPECT_LE(f, 0.5f);
    EXPECT_EQ(f, ra.travel);
    EXPECT_VEC_NEAR(vec(1, 0, 0), ra.normal, 1e-4f);
    EXPECT_EQ(0.0f, ra.separation);
    // Barely moving: the static contact with f 0.
    EXPECT_FALSE(sweepMovingCapsuleCapsule(a, b, vec(0, 0, 0), vec(0, 0, 0), &f, &ra, &rb));
    EXPECT_EQ(0.0f, f);
    EXPECT_NEAR(2.0f, ra.separation, 1e-5f);
    // Parallel motions: no contact.
    EXPECT_FALSE(sweepMovingCapsuleCapsule(a, b, vec(0, 0, 1), vec(0, 0, 1), &f, &ra, &rb));
}

}  // namespace
