#include "geometry/pair/KxTriangleHits.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>

#include "geometry/support/GeometryTestSupport.h"

namespace {

using namespace KxCollision;

// Right triangle in z = 0 with unit legs along x and y; normal +z.
const KxTriangle UNIT_TRI{vec(0, 0, 0), vec(1, 0, 0), vec(0, 1, 0)};
const KxTriangle BIG_TRI{vec(0, 0, 0), vec(2, 0, 0), vec(0, 2, 0)};
const KxTriangle SLIVER{vec(0, 0, 0), vec(1, 0, 0), vec(2, 0, 0)};  // zero area

TEST(KxTriangleHits, PointInsideTestAndPlaneTolerance) {
    struct Case {
        const char* name;
        KxVector3 point;
        bool hit;
    };
    const Case cases[] = {
        {"inside", vec(0.25f, 0.25f, 0), true},
        {"on an edge", vec(0.5f, 0, 0), true},
        {"a corner", vec(1, 0, 0), true},
        {"0.005 outside a unit edge", vec(0.5f, -0.005f, 0), true},
        {"0.02 outside", vec(0.5f, -0.02f, 0), false},
        {"0.0005 above", vec(0.25f, 0.25f, 0.0005f), true},
        {"0.002 above", vec(0.25f, 0.25f, 0.002f), false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.hit, isHitTrianglePoint(UNIT_TRI, c.point, true, 0.001f)) << c.name;
    }
    EXPECT_TRUE(isHitTrianglePoint(UNIT_TRI, vec(0.25f, 0.25f, 0.002f), false, 0.001f));  // no plane check
}

// The lane form of the inside test answers as the scalar one, edge by
// edge: a grid of points round triangles of either winding and a sloped
// one, points on the slack's border, and points that are not numbers.
TEST(KxTriangleHits, InsideTestByLanesAnswersAsTheScalarOne) {
    const KxTriangle triangles[] = {
        UNIT_TRI,
        {vec(0, 0, 0), vec(0, 1, 0), vec(1, 0, 0)},
        {vec(-5, -0.45f, -5), vec(0, 0.55f, 5), vec(5, -0.45f, -5)},
    };
    u32 inside = 0, outside = 0;
    for (const KxTriangle& t : triangles) {
        const KxVector3 n = (t.p1 - t.p0).cross(t.p2 - t.p0).normalized();
        for (s32 i = -12; i <= 12; ++i) {
            for (s32 j = -12; j <= 12; ++j) {
                const KxVector3 x = t.p0 + (t.p1 - t.p0) * (f32(i) / 8.0f) + (t.p2 - t.p0) * (f32(j) / 8.0f);
                const bool scalar = isInsideTriangle(t, n, x);
                EXPECT_EQ(scalar, isInsideTriangleByLanes(t, n, x)) << i << ", " << j;
                (scalar ? inside : outside) += 1;
            }
        }
    }
    EXPECT_GT(inside, 0u);
    EXPECT_GT(outside, 0u);
    const KxVector3 n = vec(0, 0, 1);
    for (const KxVector3& x : {vec(0.5f, -0.01f, 0), vec(0.5f, -0.0100001f, 0), vec(NAN, 0.25f, 0),
                               vec(0.25f, 0.25f, INFINITY)}) {
        EXPECT_EQ(isInsideTriangle(UNIT_TRI, n, x), isInsideTriangleByLanes(UNIT_TRI, n, x)) << x.x << ", " << x.y;
    }
}

TEST(KxTriangleHits, LineAndRayCrossings) {
    KxVector3 point;
    f32 t = -1;
    EXPECT_TRUE(intersectLineTriangle(UNIT_TRI, {vec(1, 0, 5), vec(0, 0, 1)}, point, t));  // through a vertex
    EXPECT_VEC_NEAR(vec(1, 0, 0), point, 1e-6f);
    EXPECT_FLOAT_EQ(-5.0f, t);
    EXPECT_FALSE(intersectLineTriangle(UNIT_TRI, {vec(0.1f, 0.1f, 0), vec(1, 0, 0)}, point, t));  // in the plane
    EXPECT_EQ(FLT_MAX, t);
    EXPECT_FALSE(isHitLineTriangle(UNIT_TRI, {vec(0.1f, 0.1f, 1), vec(1, 0, 0)}));
    EXPECT_FALSE(isHitRayTriangle(UNIT_TRI, {vec(0.2f, 0.2f, -1), vec(0, 0, -1)}));  // far side, away
    EXPECT_TRUE(isHitRayTriangle(UNIT_TRI, {vec(0.2f, 0.2f, -1), vec(0, 0, 1)}));
    EXPECT_TRUE(intersectRayTriangle(UNIT_TRI, {vec(0.2f, 0.2f, 0), vec(0, 0, 1)}, point, t));  // on the plane
    EXPECT_EQ(0.0f, t);
    EXPECT_FALSE(isHitRayTriangle(UNIT_TRI, {vec(0.9f, 0.9f, 1), vec(0, 0, -1)}));  // beside it
    // A zero direction is its point.
    EXPECT_TRUE(isHitRayTriangle(UNIT_TRI, {vec(0.2f, 0.2f, 0), vec(0, 0, 0)}));
    EXPECT_FALSE(isHitLineTriangle(UNIT_TRI, {vec(0.2f, 0.2f, 1), vec(0, 0, 0)}));
}

TEST(KxTriangleHits, SegmentCrossingsAndCoplanarSegments) {
    struct Case {
        const char* name;
        KxLineSegment segment;
        bool hit;
        KxVector3 point;
        f32 t;
    };
    const Case cases[] = {
        {"through the face", {vec(0.5f, 0.5f, 1), vec(0.5f, 0.5f, -1)}, true, vec(0.5f, 0.5f, 0), 1},
        {"ending on it", {vec(0.5f, 0.5f, 2), vec(0.5f, 0.5f, 0)}, true, vec(0.5f, 0.5f, 0), 2},
        {"ending short", {vec(0.5f, 0.5f, 2), vec(0.5f, 0.5f, 0.01f)}, false, {}, 0},
        {"coplanar across an edge", {vec(1, -1, 0), vec(1, 1, 0)}, true, vec(1, 0, 0), 1},
        {"coplanar inside", {vec(0.2f, 0.2f, 0), vec(0.4f, 0.4f, 0)}, true, vec(0.2f, 0.2f, 0), 0},
        {"coplanar outside", {vec(3, 3, 0), vec(4, 3, 0)}, false, {}, 0},
        {"parallel off the plane", {vec(0.2f, 0.2f, 0.002f), vec(0.4f, 0.4f, 0.002f)}, false, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KxVector3 point;
        f32 t = -1;
        EXPECT_EQ(c.hit, intersectSegmentTriangle(BIG_TRI, c.segment, point, t));
        if (c.hit) {
            EXPECT_VEC_NEAR(c.point, point, 1e-5f);
            EXPECT_NEAR(c.t, t, 1e-5f);
        }
    }
}

TEST(KxTriangleHits, VerticalRayFillsBothRecords) {
    f32 t = -1;
    KxContact ray, tri;
    EXPECT_TRUE(intersectRayYTriangle({{0.25f, 4, 0.25f}, -2}, {vec(0, 0, 0), vec(0, 0, 1), vec(1, 0, 0)}, &t, &ray, &tri));
    EXPECT_FLOAT_EQ(2.0f, t);  // in units of dir
    EXPECT_VEC_EQ(vec(0.25f, 0, 0.25f), ray.point);
    EXPECT_VEC_NEAR(vec(0, -1, 0), ray.normal, 1e-6f);  // toward the triangle from the ray's side
    EXPECT_VEC_NEAR(vec(0, 1, 0), tri.normal, 1e-6f);
    EXPECT_TRUE(ray.hit && tri.hit);
    EXPECT_FLOAT_EQ(2.0f, tri.travel);
    const KxTriangle flat{vec(0, 0, 0), vec(0, 0, 1), vec(1, 0, 0)};
    EXPECT_TRUE(isHitRayYTriangle({{0.5f, 1, 0}, -1}, flat));     // x, z on an edge
    EXPECT_FALSE(isHitRayYTriangle({{0.25f, -1, 0.25f}, -1}, flat));  // below, pointing down
    EXPECT_FALSE(isHitRayYTriangle({{0.75f, 1, 0.75f}, -1}, flat));   // outside in XZ
}

TEST(KxTriangleHits, SpheresAndCapsulesWithinTheSlack) {
    EXPECT_TRUE(isHitSphereTriangle(UNIT_TRI, {{0.25f, 0.25f, 1.0004f}, 1}));  // 0.0008 within 0.001
    EXPECT_FALSE(isHitSphereTriangle(UNIT_TRI, {{0.25f, 0.25f, 1.01f}, 1}));
    EXPECT_TRUE(isHitCapsuleTriangle(UNIT_TRI, {vec(-1, 0.5f, 0.5f), vec(2, 0.5f, 0.5f), 0.5f}));
    EXPECT_FALSE(isHitCapsuleTriangle(UNIT_TRI, {vec(-1, 0.5f, 0.6f), vec(2, 0.5f, 0.6f), 0.5f}));
    // Squared length 0.0005: the sphere at p0, whatever p1 says.
    const f32 d = 0.02236068f;
    EXPECT_TRUE(isHitCapsuleTriangle(UNIT_TRI, {vec(0.2f, 0.2f, 0.5f), vec(0.2f, 0.2f, 0.5f - d), 0.5f}));
    EXPECT_FALSE(isHitCapsuleTriangle(UNIT_TRI, {vec(0.2f, 0.2f, 0.51f + d), vec(0.2f, 0.2f, 0.51f), 0.5f}));
}

TEST(KxTriangleHits, BoxesBySeparatingAxes) {
    const KxAABB unit{vec(0, 0, 0), vec(1, 1, 1)};
    const KxAABB centred{vec(-0.5f, -0.5f, -0.5f), vec(0.5f, 0.5f, 0.5f)};
    struct Case {
        const char* name;
        KxTriangle triangle;
        KxAABB box;
        bool hit;
    };
    const Case cases[] = {
        {"lying on the top face", {vec(0, 0, 1), vec(1, 0, 1), vec(0, 1, 1)}, unit, true},
        {"touching one corner", {vec(1, 1, 1), vec(3, 1, 1), vec(1, 3, 1)}, unit, true},
        {"just above", {vec(0, 0, 1.01f), vec(1, 0, 1.01f), vec(0, 1, 1.01f)}, unit, false},
        {"through the box", {vec(-2, -2, 0.5f), vec(3, -2, 0.5f), vec(0.5f, 3, 0.5f)}, unit, true},
        {"separated by a cross axis only", {vec(1.2f, 0, 0), vec(0, 1.2f, 0), vec(2, 2, 0.3f)}, centred, false},
        {"its edge through the box", {vec(0.9f, 0, 0), vec(0, 0.9f, 0), vec(2, 2, 0.3f)}, centred, true},
        {"box bounds apart", {vec(2, 0, 0), vec(3, 0, 0), vec(2, 1, 0)}, unit, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.hit, isHitAABBTriangle(c.triangle, c.box)) << c.name;
    }
    // The same box turned a quarter about y and moved to x = 10.
    KxOBB turned{KxMatrix44::rotationY(1.5707964f), vec(0.5f, 0.5f, 0.5f)};
    turned.coord.m[3][0] = 10;
    EXPECT_TRUE(isHitOBBTriangle({vec(9, 0, -2), vec(11, 0, -2), vec(10, 0, 2)}, turned));
    EXPECT_FALSE(isHitOBBTriangle({vec(9, 0.6f, -2), vec(11, 0.6f, -2), vec(10, 0.6f, 2)}, turned));
}

TEST(KxTriangleHits, TrianglePairs) {
    const KxTriangle vertical{vec(0.2f, 0.2f, -1), vec(0.2f, 0.2f, 1), vec(0.3f, 0.25f, 0)};
    struct Case {
        const char* name;
        KxTriangle a, b;
        bool hit;
    };
    const Case cases[] = {
        {"crossing", UNIT_TRI, {vec(0.2f, -0.5f, -1), vec(0.2f, -0.5f, 1), vec(0.2f, 2, 0)}, true},
        {"crossing, other order", {vec(0.2f, -0.5f, -1), vec(0.2f, -0.5f, 1), vec(0.2f, 2, 0)}, UNIT_TRI, true},
        {"parallel planes 0.01 apart", UNIT_TRI, {vec(0, 0, 0.01f), vec(1, 0, 0.01f), vec(0, 1, 0.01f)}, false},
        {"coplanar overlapping", UNIT_TRI, {vec(0.5f, 0.5f, 0), vec(-0.5f, 0.5f, 0), vec(0.5f, -0.5f, 0)}, true},
        {"coplanar, normals opposed", UNIT_TRI, {vec(0.5f, 0.5f, 0), vec(0.5f, -0.5f, 0), vec(-0.5f, 0.5f, 0)}, true},
        {"coplanar apart", UNIT_TRI, {vec(2, 2, 0), vec(3, 2, 0), vec(2, 3, 0)}, false},
        {"small inside a large one", {vec(0.1f, 0.1f, 0), vec(0.2f, 0.1f, 0), vec(0.1f, 0.2f, 0)}, BIG_TRI, true},
        {"large around a small one", BIG_TRI, {vec(0.1f, 0.1f, 0), vec(0.2f, 0.1f, 0), vec(0.1f, 0.2f, 0)}, true},
        {"B's corner on A's face", UNIT_TRI, {vec(0.25f, 0.25f, 0), vec(0, 0, 1), vec(1, 1, 1)}, true},
        {"B above A", UNIT_TRI, {vec(0.25f, 0.25f, 0.1f), vec(0, 0, 1), vec(1, 1, 1)}, false},
        {"crossing the plane beside A", UNIT_TRI, {vec(2, 2, -1), vec(2, 2, 1), vec(3, 2, 0)}, false},
        {"B piercing A's interior", UNIT_TRI, vertical, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.hit, isHitTriangleTriangle(c.a, c.b)) << c.name;
    }
}

TEST(KxTriangleHits, ZeroAreaTrianglesNeverHit) {
    KxVector3 point;
    f32 t = -1;
    EXPECT_FALSE(isHitTrianglePoint(SLIVER, vec(0.5f, 0, 0), true, 0.001f));
    EXPECT_FALSE(intersectLineTriangle(SLIVER, {vec(0.5f, 0, 1), vec(0, 0, -1)}, point, t));
    EXPECT_FALSE(intersectRayTriangle(SLIVER, {vec(0.5f, 0, 1), vec(0, 0, -1)}, point, t));
    EXPECT_FALSE(intersectSegmentTriangle(SLIVER, {vec(0.5f, 0, 1), vec(0.5f, 0, -1)}, point, t));
    EXPECT_FALSE(isHitRayYTriangle({{0.5f, 1, 0}, -1}, SLIVER));
    EXPECT_FALSE(isHitSphereTriangle(SLIVER, {{0.5f, 0, 0}, 1}));
    EXPECT_FALSE(isHitCapsuleTriangle(SLIVER, {vec(0, 0, 0), vec(1, 0, 0), 1}));
    EXPECT_FALSE(isHitAABBTriangle(SLIVER, {vec(0, -1, -1), vec(1, 1, 1)}));
    EXPECT_FALSE(isHitTriangleTriangle(SLIVER, UNIT_TRI));
    EXPECT_FALSE(isHitTriangleTriangle(UNIT_TRI, SLIVER));
    // A small but valid triangle (cross product 1e-6 long) still hits.
    const KxTriangle tiny{vec(0, 0, 0), vec(1e-3f, 0, 0), vec(0, 1e-3f, 0)};
    EXPECT_TRUE(isHitTrianglePoint(tiny, vec(2e-4f, 2e-4f, 0), true, 0.001f));
}

}  // namespace
