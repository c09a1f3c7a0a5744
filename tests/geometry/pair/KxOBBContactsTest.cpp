#include "geometry/pair/KxOBBContacts.h"

#include <gtest/gtest.h>

#include <cmath>

#include "geometry/pair/KxBoxContacts.h"
#include "geometry/shape/KxMatrixOps.h"
#include "geometry/support/GeometryTestSupport.h"

namespace {

using namespace KxCollision;

constexpr f32 H = 0.70710678f;

KxOBB cube(f32 x, f32 y, f32 z, f32 e) {
    return {rows({1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {x, y, z, 1}), vec(e, e, e)};
}

// Turned 45 degrees about Z, centred at (3, 1, -2), half sizes (1, 2, 0.5).
const KxOBB TURNED{rows({H, H, 0, 0}, {-H, H, 0, 0}, {0, 0, 1, 0}, {3, 1, -2, 1}), vec(1, 2, 0.5f)};

TEST(KxOBBContacts, LinearShapesBesideABoxReportTheGap) {
    const KxOBB box = cube(5, 0, 0, 1);
    KxContact r;
    f32 t = 0.0f;
    EXPECT_FALSE(getContactOBBLine(box, {vec(5, 3, 2), vec(0, -1, 0)}, &r, &t));
    EXPECT_FLOAT_EQ(1.0f, r.separation);
    EXPECT_VEC_NEAR(vec(0, 0, 1), r.normal, 1e-6f);  // from the box toward the line
    EXPECT_FALSE(getContactOBBRay(box, {vec(5, 3, 2), vec(0, -1, 0)}, &r, &t));
    EXPECT_FLOAT_EQ(1.0f, r.separation);
    EXPECT_FALSE(getContactOBBSegment(box, {vec(5, 3, 2), vec(5, -3, 2)}, &r, &t));
    EXPECT_FLOAT_EQ(1.0f, r.separation);
    EXPECT_GE(t, 2.0f);  // anywhere along the face
    EXPECT_LE(t, 4.0f);
}

TEST(KxOBBContacts, RotatedBoxRecordsAreTheFrameRecordsTakenBack) {
    const KxMatrix44 inverse = kxInverseOrIdentity(TURNED.coord);
    const KxAABB local{-TURNED.extent, TURNED.extent};
    const KxSphere sphere{{5, 1, -2}, 0.6f};
    const KxSphere localSphere{kxToFloat3(kxTransformPoint(kxToVector3(sphere.pos), inverse)), sphere.r};
    KxContact box, ball, localBox, localBall;
    const bool hit = getContactOBBSphere(TURNED, sphere, &box, &ball);
    EXPECT_EQ(getContactSphereAABB(localSphere, local, &localBall, &localBox), hit);
    EXPECT_VEC_NEAR(kxTransformPoint(localBox.point, TURNED.coord), box.point, 1e-5f);
    EXPECT_VEC_NEAR(kxTransformDirection(localBox.normal, TURNED.coord), box.normal, 1e-6f);
    EXPECT_VEC_NEAR(kxTransformPoint(localBall.point, TURNED.coord), ball.point, 1e-5f);
    EXPECT_EQ(localBox.separation, box.separation);
    // A point outside: a world normal of unit length from the surface toward it.
    KxContact p;
    EXPECT_FALSE(getContactOBBPoint(TURNED, vec(6, 4, -2), &p));
    EXPECT_NEAR(1.0f, p.normal.length(), 1e-6f);
    EXPECT_GT(p.normal.dot(vec(6, 4, -2) - p.point), 0.0f);
    EXPECT_NEAR((vec(6, 4, -2) - p.point).length(), p.separation, 1e-5f);
    // The closest point agrees with the point contact's.
    KxVector3 closest;
    EXPECT_NEAR(p.separation * p.separation, getClosestPointOBB(TURNED, vec(6, 4, -2), closest), 1e-4f);
    EXPECT_VEC_NEAR(p.point, closest, 1e-5f);
}

TEST(KxOBBContacts, SingularMatrixUsesTheIdentityFrame) {
    const KxOBB flat{rows({1, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 1, 0}, {9, 9, 9, 1}), vec(1, 1, 1)};
    KxContact r;
    EXPECT_TRUE(getContactOBBPoint(flat, vec(0.5f, 0.5f, 0.5f), &r));
    EXPECT_TRUE(isFiniteVector(r.point));
    EXPECT_TRUE(isFiniteVector(r.normal));
}

TEST(KxOBBContacts, RotatedBoxAgainstAPlaneUsesItsExtremeCorners) {
    const KxOBB diamond{rows({H, H, 0, 0}, {-H, H, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}), vec(1, 1, 1)};
    KxContact box, plane;
    EXPECT_TRUE(getContactOBBPlane(diamond, {{0, 1, 0}, -1.0f}, &box, &plane));  // y = 1
    EXPECT_VEC_NEAR(vec(0, 1.4142135f, -1), box.point, 1e-5f);  // local z component 0 takes -extent
    EXPECT_VEC_EQ(vec(0, 1, 0), box.normal);
    EXPECT_NEAR(-0.4142135f, box.separation, 1e-6f);
    EXPECT_VEC_NEAR(vec(0, 1, -1), plane.point, 1e-5f);
    KxContact xz;
    EXPECT_TRUE(getContactOBBPlaneXZ(diamond, {-1.0f}, &xz, nullptr));
    EXPECT_VEC_EQ(box.point, xz.point);
    // Well above the plane y = -5: the low corner and the gap.
    EXPECT_FALSE(getContactOBBPlane(diamond, {{0, 1, 0}, 5.0f}, &box, &plane));
    EXPECT_NEAR(5.0f - 1.4142135f, box.separation, 1e-5f);
    EXPECT_VEC_EQ(vec(0, -1, 0), box.normal);
}

TEST(KxOBBContacts, LinesRaysAndPointsAgainstPlanes) {
    const KxPlane ground{{0, 1, 0}, 0.0f};
    KxContact r;
    f32 t = 9.0f;
    EXPECT_TRUE(getContactLinePlane({vec(0, -0.5f, 0), vec(1, 0, 0)}, ground, &t, &r));
    EXPECT_EQ(0.0f, t);
    EXPECT_EQ(0.0f, r.separation);
    EXPECT_FALSE(getContactLinePlane({vec(0, 0.5f, 0), vec(1, 0, 0)}, ground, &t, &r));
    EXPECT_FLOAT_EQ(0.5f, r.separation);
    EXPECT_VEC_EQ(vec(0, 0, 0), r.point);
    EXPECT_TRUE(getContactLinePlane({vec(0, 2, 0), vec(0, -1, 0)}, ground, &t, &r));
    EXPECT_FLOAT_EQ(2.0f, t);
    EXPECT_FLOAT_EQ(2.0f, r.travel);
    EXPECT_FALSE(r.hit);
    // A ray below the plane pointing away: the foot of its origin.
    EXPECT_FALSE(getContactRayPlane({vec(1, -2, 0), vec(0, -1, 0)}, ground, &t, &r));
    EXPECT_EQ(0.0f, t);
    EXPECT_VEC_EQ(vec(1, 0, 0), r.point);
    EXPECT_FLOAT_EQ(2.0f, r.separation);
    EXPECT_TRUE(getContactRayPlane({vec(1, -2, 0), vec(0, 1, 0)}, ground, &t, &r));
    EXPECT_FLOAT_EQ(2.0f, t);
    // Points: within 0.001 of the plane, the normal toward the point.
    EXPECT_TRUE(getContactPlanePoint(ground, vec(0, 0.0009f, 0), &r));
    EXPECT_FALSE(getContactPlanePoint(ground, vec(0, -0.5f, 0), &r));
    EXPECT_VEC_EQ(vec(0, -1, 0), r.normal);
    EXPECT_FLOAT_EQ(0.5f, r.separation);
    EXPECT_FALSE(getContactPlaneXZPoint({-1.0f}, vec(3, 3, 3), &r));
    EXPECT_VEC_EQ(vec(3, 1, 3), r.point);
}

TEST(KxOBBContacts, SegmentsAgainstAHorizontalPlane) {
    const KxPlaneXZ plane{-1.0f};  // y = 1
    struct Case {
        KxLineSegment s;
        bool hit;
        f32 distance;
        f32 separation;
        KxVector3 normal;
    } cases[] = {
        {{vec(0, 0.8f, 0), vec(0, 1.8f, 0)}, true, 0.0f, -0.2f, vec(0, 1, 0)},   // lower end nearer
        {{vec(0, 1.8f, 0), vec(0, 0.8f, 0)}, true, 1.0f, -0.2f, vec(0, 1, 0)},   // now the far end
        {{vec(0, 1, 0), vec(4, 1, 0)}, true, 0.0f, 0.0f, vec(0, 1, 0)},          // lying in the plane
        {{vec(0, 2, 0), vec(4, 2, 0)}, false, 0.0f, 1.0f, vec(0, 1, 0)},         // level above
        {{vec(0, 2, 0), vec(0, 3, 0)}, false, 0.0f, 1.0f, vec(0, 1, 0)},         // wholly above
        {{vec(0, -2, 0), vec(0, -1, 0)}, false, 1.0f, 2.0f, vec(0, -1, 0)},      // wholly below
        {{vec(0, 1, 0), vec(0, 3, 0)}, true, 0.0f, 0.0f, vec(0, 1, 0)},          // an end touches
    };
    for (const Case& c : cases) {
        KxContact r;
        f32 distance = -1.0f;
        EXPECT_EQ(c.hit, getContactSegmentPlaneXZ(c.s, plane, &distance, &r)) << c.s.p0 << c.s.p1;
        EXPECT_NEAR(c.distance, distance, 1e-6f);
        EXPECT_NEAR(c.separation, r.separation, 1e-6f);
        EXPECT_VEC_NEAR(c.normal, r.normal, 0.0f);
        EXPECT_EQ(c.hit, r.hit);
    }
}

}  // namespace
