#include "geometry/contact/KxSharedContact.h"

#include <gtest/gtest.h>

#include <cmath>

#include "geometry/support/GeometryTestSupport.h"

namespace {

TEST(KxSharedContact, AxisPositionIsClampedToTheAxis) {
    const KxLineSegment axis{vec(0, 0, 0), vec(0, 2, 0)};
    struct Case {
        KxVector3 point;
        f32 position;
    };
    const Case cases[] = {
        {vec(5, 1.5f, 0), 1.5f}, {vec(0, 7, 1), 2.0f}, {vec(0, -3, 0), 0.0f}, {vec(1, 2, 0), 2.0f}};
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(c.position, KxLineSegment::getAxisPosition(axis, c.point)) << c.point;
    }
    EXPECT_EQ(0.0f, KxLineSegment::getAxisPosition({vec(1, 1, 1), vec(1, 1, 1)}, vec(5, 5, 5)));
}

TEST(KxSharedContact, RaySphereEndChoosesNearOrFar) {
    struct Case {
        const char* name;
        KxRay ray;
        KxSphere sphere;
        bool far;
        f32 t;
        KxVector3 point;
        KxVector3 normal;
    };
    const KxSphere ahead{{3, 0, 0}, 1};
    const Case cases[] = {
        {"near", {vec(0, 0, 0), vec(1, 0, 0)}, ahead, false, 2, vec(2, 0, 0), vec(-1, 0, 0)},
        {"far", {vec(0, 0, 0), vec(1, 0, 0)}, ahead, true, 4, vec(4, 0, 0), vec(1, 0, 0)},
        {"behind the start: still found", {vec(6, 0, 0), vec(1, 0, 0)}, ahead, false, -4, vec(2, 0, 0),
         vec(-1, 0, 0)},
        {"start inside, near is negative", {vec(3, 0, 0), vec(1, 0, 0)}, ahead, false, -1, vec(2, 0, 0),
         vec(-1, 0, 0)},
        {"start inside, far is positive", {vec(3, 0, 0), vec(1, 0, 0)}, ahead, true, 1, vec(4, 0, 0),
         vec(1, 0, 0)},
        {"grazing: one point", {vec(0, 1, 0), vec(1, 0, 0)}, ahead, true, 3, vec(3, 1, 0), vec(0, 1, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        f32 t = -7.0f;
        KxContact a, b;
        ASSERT_TRUE(KxCollision::intersectRaySphereEnd(c.ray, c.sphere, c.far, &t, &a, &b));
        EXPECT_NEAR(c.t, t, 1e-5f);
        EXPECT_VEC_NEAR(c.point, a.point, 1e-5f);
        EXPECT_VEC_NEAR(c.normal, a.normal, 1e-5f);
        EXPECT_EQ(0.0f, a.separation);
        EXPECT_NEAR(c.t, a.travel, 1e-5f);
        EXPECT_TRUE(a.hit);
        EXPECT_VEC_NEAR(c.point, b.point, 1e-5f);
        EXPECT_VEC_NEAR(-c.normal, b.normal, 1e-5f);
        EXPECT_EQ(0.0f, b.travel);
        EXPECT_TRUE(b.hit);
        EXPECT_TRUE(KxCollision::intersectRaySphereEnd(c.ray, c.sphere, c.far, nullptr, nullptr, nullptr));
    }
}

TEST(KxSharedContact, RaySphereEndMissesWriteNothing) {
    const KxSphere sphere{{3, 0, 0}, 1};
    const KxRay misses[] = {
        {vec(0, 2, 0), vec(1, 0, 0)},        // the line passes by
        {vec(3, 0, 0), vec(0, 0, 0)},        // no direction
        {vec(NAN, 0, 0), vec(1, 0, 0)},      // not a number
        {vec(0, 0, 0), vec(INFINITY, 0, 0)}, // infinite direction
    };
    for (const KxRay& ray : misses) {
        f32 t = -7.0f;
        KxContact record;
        record.travel = 5.0f;
        EXPECT_FALSE(KxCollision::intersectRaySphereEnd(ray, sphere, false, &t, &record, nullptr)) << ray.from;
        EXPECT_EQ(-7.0f, t);
        EXPECT_EQ(5.0f, record.travel);
    }
}

TEST(KxSharedContact, CylinderBoxHoldsTheCapsuleOfTheSameValue) {
    KxAABB box;
    KxCylinder::getAABB({vec(1, 5, -2), vec(-1, 2, 4), 0.5f}, box);
    EXPECT_VEC_EQ(vec(-1.5f, 1.5f, -2.5f), box.minpos);
    EXPECT_VEC_EQ(vec(1.5f, 5.5f, 4.5f), box.maxpos);
    KxCylinder::getAABB({vec(1, 1, 1), vec(1, 1, 1), 2}, box);  // a cube of half size r
    EXPECT_VEC_EQ(vec(-1, -1, -1), box.minpos);
    EXPECT_VEC_EQ(vec(3, 3, 3), box.maxpos);
}

TEST(KxSharedContact, TriangleCentreIsTheCircumcentre) {
    struct Case {
        const char* name;
        KxTriangle triangle;
        KxVector3 centre;
        f32 radius;
    };
    const Case cases[] = {
        {"right angle at p0", {vec(0, 0, 0), vec(4, 0, 0), vec(0, 2, 0)}, vec(2, 1, 0), 2.2360680f},
        {"obtuse: the centre lies outside", {vec(0, 0, 0), vec(4, 0, 0), vec(1, 1, 0)}, vec(2, -1, 0), 2.2360680f},
        {"in a vertical plane", {vec(1, 1, 1), vec(3, 1, 1), vec(1, 1, 5)}, vec(2, 1, 3), std::sqrt(5.0f)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KxVector3 centre{9, 9, 9, 9};
        KxTriangle::getCenter(c.triangle, centre);
        EXPECT_VEC_NEAR(c.centre, centre, 1e-5f);
        KxSphere sphere;
        KxTriangle::getBoundingSphere(c.triangle, sphere);
        EXPECT_VEC_NEAR(c.centre, kxToVector3(sphere.pos), 1e-5f);
        EXPECT_NEAR(c.radius, sphere.r, 1e-5f);
    }
}

// A degenerate triangle has no circumcentre: the centre falls back to the
// midpoint of p0-p1, and the sphere still holds every corner.
TEST(KxSharedContact, DegenerateTriangleSphereEnclosesItsCorners) {
    const KxTriangle triangles[] = {
        {vec(0, 0, 0), vec(1, 0, 0), vec(2, 0, 0)},
        {vec(0, 0, 0), vec(0, 0, 0), vec(0, 3, 0)},
        {vec(2, 2, 2), vec(2, 2, 2), vec(2, 2, 2)},
        {vec(0, 0, 0), vec(1, 0, 0), vec(2, 1e-6f, 0)},  // nearly collinear: parallel bisectors
    };
    for (const KxTriangle& t : triangles) {
        SCOPED_TRACE(testing::Message() << t.p0 << t.p1 << t.p2);
        KxSphere sphere;
        KxTriangle::getBoundingSphere(t, sphere);
        const KxVector3 centre = kxToVector3(sphere.pos);
        EXPECT_TRUE(isFiniteVector(centre) && std::isfinite(sphere.r));
        for (const KxVector3& p : {t.p0, t.p1, t.p2}) {
            EXPECT_LE((p - centre).length(), sphere.r * (1 + 1e-6f));
        }
    }
    KxVector3 centre;
    KxTriangle::getCenter(triangles[0], centre);
    EXPECT_VEC_EQ(vec(0.5f, 0, 0), centre);
}

}  // namespace
