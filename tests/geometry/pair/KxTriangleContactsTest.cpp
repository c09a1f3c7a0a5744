#include "geometry/pair/KxTriangleContacts.h"

#include <gtest/gtest.h>

#include <cmath>

#include "geometry/shape/KxMatrixOps.h"
#include "geometry/support/GeometryTestSupport.h"

namespace {

using namespace KxCollision;

const KxTriangle RIGHT{vec(0, 0, 0), vec(1, 0, 0), vec(0, 1, 0)};
const KxTriangle WIDE{vec(-5, -5, 0.9f), vec(5, -5, 0.9f), vec(0, 5, 0.9f)};
const KxAABB CUBE{vec(-1, -1, -1), vec(1, 1, 1)};

TEST(KxTriangleContacts, PointsOnTheFaceEdgesAndCorners) {
    struct Case {
        KxVector3 p;
        bool on;
        KxVector3 point;
        KxVector3 normal;
        f32 separation;
    } cases[] = {
        {vec(2, -1, 0), false, vec(1, 0, 0), vec(0.7071068f, -0.7071068f, 0), 1.4142135f},
        {vec(0.2f, 0.2f, 0.0009f), true, vec(0.2f, 0.2f, 0.0009f), vec(0, 0, 1), 0.0f},
        {vec(0.2f, 0.2f, 0.5f), false, vec(0.2f, 0.2f, 0), vec(0, 0, 1), 0.5f},
        {vec(0.2f, 0.2f, -0.5f), false, vec(0.2f, 0.2f, 0), vec(0, 0, -1), 0.5f},
        {vec(0.5f, -0.03f, 0), true, vec(0.5f, 0, 0), vec(0, 0, 1), 0.0f},  // on edge p0-p1
        {vec(0.5f, -0.04f, 0), false, vec(0.5f, 0, 0), vec(0, -1, 0), 0.04f},
        {vec(-0.5f, 0.5f, 0), false, vec(0, 0.5f, 0), vec(-1, 0, 0), 0.5f},  // beyond edge p2-p0
        {vec(-1, -1, 0), false, vec(0, 0, 0), vec(-0.7071068f, -0.7071068f, 0), 1.4142135f},
        {vec(0, 1.02f, 0), true, vec(0, 1, 0), vec(0, 0, 1), 0.0f},  // at corner p2
    };
    for (const Case& c : cases) {
        KxContact r;
        EXPECT_EQ(c.on, getContactTrianglePoint(RIGHT, c.p, &r)) << c.p;
        EXPECT_EQ(c.on, r.hit);
        EXPECT_VEC_NEAR(c.point, r.point, 1e-6f);
        EXPECT_VEC_NEAR(c.normal, r.normal, 1e-6f);
        EXPECT_NEAR(c.separation, r.separation, 1e-6f);
        EXPECT_EQ(0.0f, r.travel);
    }
    KxContact r;
    EXPECT_FALSE(getContactTrianglePoint(RIGHT, vec(0.2f, 0.2f, 0.0011f), &r));
}

TEST(KxTriangleContacts, SpheresTouchWithinAGapOf0001) {
    struct Case {
        f32 gap;
        bool touch;
    } cases[] = {{0.0f, true}, {0.0009f, true}, {0.0011f, false}, {-0.2f, true}};
    for (const Case& c : cases) {
        const KxSphere sphere{{0.5f, -(0.5f + c.gap), 0}, 0.5f};  // beside edge p0-p1
        KxContact t, s;
        EXPECT_EQ(c.touch, getContactSphereTriangle(RIGHT, sphere, &t, &s)) << c.gap;
        EXPECT_NEAR(c.gap, t.separation, 1e-6f);
        EXPECT_EQ(t.separation, s.separation);
        EXPECT_EQ(c.touch, s.hit);
        EXPECT_VEC_EQ(-t.normal, s.normal);
        if (c.gap > 0.1f) {
            EXPECT_VEC_NEAR(vec(0.5f, 0, 0), t.point, 1e-6f);
        }
    }
}

TEST(KxTriangleContacts, BoxThroughAWideTriangleIsPushedAlongTheNormal) {
    KxContact t, b;
    EXPECT_TRUE(getContactAABBTriangle(WIDE, CUBE, &t, &b));
    EXPECT_NEAR(-0.1f, t.separation, 1e-6f);
    EXPECT_VEC_NEAR(vec(-1, -1, 0.9f), t.point, 1e-6f);
    EXPECT_VEC_NEAR(vec(0, 0, -1), t.normal, 1e-6f);
    EXPECT_VEC_NEAR(vec(-1, -1, 1), b.point, 1e-6f);
    EXPECT_VEC_NEAR(vec(0, 0, 1), b.normal, 1e-6f);
    EXPECT_TRUE(t.hit && b.hit);
    EXPECT_EQ(t.separation, b.separation);
}

TEST(KxTriangleContacts, BoxTouchingOrApartFromATriangle) {
    KxContact t, b;
    const KxTriangle onTop{vec(-5, -5, 1), vec(5, -5, 1), vec(0, 5, 1)};
    EXPECT_TRUE(getContactAABBTriangle(onTop, CUBE, &t, &b));
    EXPECT_EQ(0.0f, t.separation);
    EXPECT_TRUE(b.hit);
    const KxTriangle above{vec(-5, -5, 1.5f), vec(5, -5, 1.5f), vec(0, 5, 1.5f)};
    EXPECT_FALSE(getContactAABBTriangle(above, CUBE, &t, &b));
    EXPECT_FLOAT_EQ(0.5f, t.separation);
    EXPECT_FALSE(t.hit || b.hit);
    // Beside the box, nearest by the edge p0-p1: the box's closest point and the edge's.
    const KxTriangle beside{vec(3, -2, 0), vec(3, 2, 0), vec(5, 0, 0)};
    EXPECT_FALSE(getContactAABBTriangle(beside, CUBE, &t, &b));
    EXPECT_FLOAT_EQ(2.0f, b.separation);
    EXPECT_VEC_NEAR(vec(1, 0, 0), b.normal, 1e-6f);
    EXPECT_NEAR(3.0f, t.point.x, 1e-6f);
    EXPECT_NEAR(1.0f, b.point.x, 1e-6f);
}

TEST(KxTriangleContacts, OrientedBoxGivesTheFrameRecordsTakenBack) {
    const f32 h = 0.70710678f;
    const KxOBB box{rows({h, h, 0, 0}, {-h, h, 0, 0}, {0, 0, 1, 0}, {2, 3, 4, 1}), vec(1, 1, 1)};
    const KxTriangle world{kxTransformPoint(WIDE.p0, box.coord), kxTransformPoint(WIDE.p1, box.coord),
                           kxTransformPoint(WIDE.p2, box.coord)};
    KxContact t, b, lt, lb;
    EXPECT_TRUE(getContactOBBTriangle(world, box, &t, &b));
    getContactAABBTriangle(WIDE, CUBE, &lt, &lb);
    EXPECT_VEC_NEAR(kxTransformPoint(lt.point, box.coord), t.point, 1e-5f);
    EXPECT_VEC_NEAR(kxTransformPoint(lb.point, box.coord), b.point, 1e-5f);
    EXPECT_VEC_NEAR(kxTransformDirection(lb.normal, box.coord), b.normal, 1e-5f);
    EXPECT_NEAR(lt.separation, t.separation, 1e-5f);
}

TEST(KxTriangleContacts, ZeroAreaAndNonFiniteTrianglesReportNothing) {
    const KxTriangle flat{vec(0, 0, 0), vec(1, 0, 0), vec(2, 0, 0)};
    const f32 nan = std::nanf("");
    const KxTriangle broken{vec(nan, 0, 0), vec(1, 0, 0), vec(0, 1, 0)};
    const KxOBB unit{rows({1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}), vec(1, 1, 1)};
    for (const KxTriangle& tri : {flat, broken}) {
        KxContact t, b;
        t.separation = b.separation = 42.0f;
        EXPECT_FALSE(getContactAABBTriangle(tri, CUBE, &t, &b));
        EXPECT_FALSE(getClosestTriangleAABB(tri, CUBE, &t, &b));
        EXPECT_FALSE(getContactOBBTriangle(tri, unit, &t, &b));
        EXPECT_FALSE(getContactSphereTriangle(tri, {{0.5f, 0, 0}, 1}, &t, &b));
        EXPECT_FALSE(getContactTrianglePoint(tri, vec(0.5f, 0, 0), &t));
        EXPECT_EQ(42.0f, t.separation);
        EXPECT_EQ(42.0f, b.separation);
    }
    KxContact t;
    EXPECT_FALSE(getContactTrianglePoint(RIGHT, vec(nan, 0, 0), &t));
    EXPECT_FALSE(getContactSphereTriangle(RIGHT, {{0.2f, 0.2f, 0}, nan}, &t, nullptr));
}

}  // namespace
