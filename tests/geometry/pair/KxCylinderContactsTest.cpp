#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>

#include "geometry/pair/KxCylinderContacts.h"
#include "geometry/support/GeometryTestSupport.h"

namespace {

using namespace KxCollision;

const KxCylinder kUpright{vec(0, 0, 0), vec(0, 4, 0), 1.0f};

struct Expected {
    bool hit;
    KxVector3 point;
    KxVector3 normal;
    f32 separation;
};

void expectRecord(const Expected& e, bool hit, const KxContact& r) {
    EXPECT_EQ(e.hit, hit);
    EXPECT_EQ(e.hit, r.hit);
    EXPECT_VEC_NEAR(e.point, r.point, 1e-4f);
    EXPECT_VEC_NEAR(e.normal, r.normal, 1e-4f);
    EXPECT_NEAR(e.separation, r.separation, 1e-4f);
    EXPECT_EQ(0.0f, r.travel);
}

TEST(KxCylinderContacts, PointsOnEveryRegion) {
    struct Case {
        KxVector3 p;
        Expected e;
    };
    const Case cases[] = {
        {vec(0.5f, 2, 0), {true, vec(1, 2, 0), vec(1, 0, 0), -0.5f}},          // inside, nearer the side
        {vec(0.5f, 3.9f, 0), {true, vec(0.5f, 4, 0), vec(0, 1, 0), -0.1f}},    // inside, nearer the top
        {vec(0.5f, 0.2f, 0), {true, vec(0.5f, 0, 0), vec(0, -1, 0), -0.2f}},   // inside, nearer the bottom
        {vec(0.5f, 3.9995f, 0), {false, vec(0.5f, 4, 0), vec(0, -1, 0), 0.0005f}},  // the band under the top
        {vec(2, 5, 0), {false, vec(1, 4, 0), vec(1, 1, 0).normalized(), std::sqrt(2.0f)}},  // the rim
        {vec(0.3f, -2, 0), {false, vec(0.3f, 0, 0), vec(0, -1, 0), 2.0f}},     // below the bottom face
        {vec(3, 1, 0), {false, vec(1, 1, 0), vec(1, 0, 0), 2.0f}},             // beside
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.p);
        KxContact r{};
        expectRecord(c.e, getContactCylinderPoint(kUpright, c.p, r), r);
    }
    // A radius other than 1: a point above the face within the radius stays over the face.
    KxContact r{};
    getContactCylinderPoint({vec(0, 0, 0), vec(0, 4, 0), 2.0f}, vec(0.5f, 5, 0), r);
    EXPECT_VEC_NEAR(vec(0.5f, 4, 0), r.point, 1e-5f);
    EXPECT_NEAR(1.0f, r.separation, 1e-5f);
}

TEST(KxCylinderContacts, SpheresAndCapsules) {
    KxContact rc, rs;
    ASSERT_TRUE(getContactCylinderSphere(kUpright, {{1.5f, 2, 0}, 1.0f}, &rc, &rs));
    EXPECT_NEAR(-0.5f, rc.separation, 1e-5f);
    EXPECT_VEC_NEAR(vec(1, 2, 0), rc.point, 1e-5f);
    EXPECT_VEC_NEAR(vec(0.5f, 2, 0), rs.point, 1e-5f);
    EXPECT_VEC_NEAR(vec(-1, 0, 0), rs.normal, 1e-5f);
    EXPECT_TRUE(rs.hit);
    EXPECT_FALSE(getContactCylinderSphere(kUpright, {{3, 2, 0}, 1.0f}, &rc, nullptr));
    EXPECT_NEAR(1.0f, rc.separation, 1e-5f);

    // A capsule lying across above the top: 0.5 clear of the face.
    ASSERT_FALSE(getContactCylinderCapsule(kUpright, {vec(0.5f, 4.75f, -2), vec(0.5f, 4.75f, 2), 0.25f}, &rc, &rs));
    EXPECT_NEAR(0.5f, rc.separation, 1e-5f);
    EXPECT_VEC_NEAR(vec(0, 1, 0), rc.normal, 1e-5f);
    EXPECT_VEC_NEAR(vec(0.5f, 4.5f, 0), rs.point, 1e-5f);
    EXPECT_TRUE(getContactCylinderCapsule(kUpright, {vec(0.5f, 4.2f, -2), vec(0.5f, 4.2f, 2), 0.25f}, &rc, &rs));
}

TEST(KxCylinderContacts, Segments) {
    struct Case {
        KxLineSegment s;
        Expected e;
        f32 distance;
    };
    const Case cases[] = {
        // Crossing the top face from inside: the end face needs the smaller push.
        {{vec(0.2f, 3.5f, 0), vec(0.2f, 5, 0)}, {true, vec(0.2f, 4, 0), vec(0, 1, 0), -0.5f}, 0.0f},
        // Above the top face: the face under p0.
        {{vec(0.5f, 5, 0), vec(0.5f, 6, 0)}, {false, vec(0.5f, 4, 0), vec(0, 1, 0), 1.0f}, 0.0f},
        // Perpendicular to the axis: its point closest to the axis.
        {{vec(0.5f, 4.5f, -2), vec(0.5f, 4.5f, 2)}, {false, vec(0.5f, 4, 0), vec(0, 1, 0), 0.5f}, 2.0f},
        // Beside the side, slanted.
        {{vec(2, 1, 0), vec(3, 3, 0)}, {false, vec(1, 1, 0), vec(1, 0, 0), 1.0f}, 0.0f},
        // Stopping 0.02 short of the top face: apart, though within the disc crossing's length tolerance.
        {{vec(0.5f, 5, 0), vec(0.5f, 4.02f, 0)}, {false, vec(0.5f, 4, 0), vec(0, 1, 0), 0.02f}, 0.98f},
        // Passing over the rim: nearest a rim point that neither the end points nor the point nearest the axis give.
        {{vec(1.6f, 5, -1), vec(1.2f, 4.2f, 1)},
         {false, vec(0.879668f, 4, 0.475587f), vec(0.704027f, 0.599557f, 0.380628f), 0.545040f},
         1.843683f},
        {{vec(2, 4.8f, -1), vec(0.8f, 4.4f, 1)},
         {false, vec(0.676689f, 4, 0.736269f), vec(0.350531f, 0.855375f, 0.381394f), 0.485960f},
         2.273680f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.s.p0 << " " << c.s.p1);
        KxContact r{};
        f32 distance = -1.0f;
        expectRecord(c.e, getContactCylinderSegment(kUpright, c.s, &r, &distance), r);
        EXPECT_NEAR(c.distance, distance, 1e-4f);
    }
    // Through the side, crossing exactly on the axis: a unit normal across it, never zero.
    KxContact r{};
    ASSERT_TRUE(getContactCylinderSegment(kUpright, {vec(-2, 1, 0), vec(2, 3, 0)}, &r, nullptr));
    EXPECT_NEAR(1.0f, r.normal.length(), 1e-4f);
    ASSERT_TRUE(getContactCylinderSegment(kUpright, {vec(0, -1, 0), vec(0, 3, 0)}, &r, nullptr));
    EXPECT_TRUE(isFiniteVector(r.point) && isFiniteVector(r.normal));
}

TEST(KxCylinderContacts, SegmentInsideThatMissesTheDiscThroughTheAxisPointStillHits) {
    // Found by the random comparison: 0.51 deep, reported apart.
    const KxCylinder slanted{vec(-0.181557238f, -0.0849369168f, -0.679687679f),
                             vec(-0.804147124f, 0.800236344f, -0.0253727436f), 0.995146155f};
    const KxLineSegment through{vec(-0.652325869f, 0.417035818f, -0.198662102f),
                                vec(-0.95731616f, -0.0767142773f, -0.0659621358f)};
    KxContact r{};
    EXPECT_TRUE(getContactCylinderSegment(slanted, through, &r, nullptr));
    EXPECT_TRUE(r.hit);
    EXPECT_LT(r.separation, 0.0f);
}

TEST(KxCylinderContacts, LinesAndRays) {
    KxContact r{};
    f32 distance = -1.0f;
    // A line crossing the axis in the disc's plane: the point on the axis, zero normal, -r.
    ASSERT_TRUE(getContactCylinderLine(kUpright, {vec(-3, 2, 0), vec(1, 0, 0)}, &r, &distance));
    EXPECT_NEAR(-1.0f, r.separation, 1e-5f);
    EXPECT_VEC_NEAR(vec(0, 0, 0), r.normal, 1e-6f);
    EXPECT_VEC_NEAR(vec(0, 2, 0), r.point, 1e-5f);
    EXPECT_NEAR(3.0f, distance, 1e-5f);
    EXPECT_FALSE(getContactCylinderLine(kUpright, {vec(-3, 2, 2), vec(1, 0, 0)}, &r, &distance));
    EXPECT_NEAR(1.0f, r.separation, 1e-5f);

    // A ray from inside along the axis direction: the side contact at the disc crossing.
    ASSERT_TRUE(getContactCylinderRay(kUpright, {vec(0.5f, 2, 0), vec(0, 1, 0)}, &r, &distance));
    EXPECT_VEC_NEAR(vec(1, 4, 0), r.point, 1e-4f);
    EXPECT_NEAR(-0.5f, r.separation, 1e-4f);
    EXPECT_NEAR(2.0f, distance, 1e-4f);
    // Parallel to the axis from outside above: finite, with the contact of its closest point.
    ASSERT_TRUE(getContactCylinderRay(kUpright, {vec(0.5f, 6, 0), vec(0, -1, 0)}, &r, &distance));
    EXPECT_TRUE(isFiniteVector(r.point) && isFiniteVector(r.normal) && std::isfinite(distance));
    EXPECT_TRUE(r.hit);
    // Passing beside: no hit.
    EXPECT_FALSE(getContactCylinderRay(kUpright, {vec(-3, 2, 2), vec(1, 0, 0)}, &r, &distance));
    EXPECT_NEAR(1.0f, r.separation, 1e-4f);
}

}  // namespace
