// Moving boxes against planes and triangles.
#include "geometry/contact/KxBoxSweeps.h"

#include <cfloat>
#include <cmath>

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
