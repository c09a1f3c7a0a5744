#include "geometry/pair/KxTriangleDistance.h"

#include <gtest/gtest.h>

#include "geometry/contact/KxSharedContact.h"
#include "geometry/support/GeometryTestSupport.h"

namespace {

const KxTriangle UNIT{vec(0, 0, 0), vec(1, 0, 0), vec(0, 1, 0)};
const KxTriangle BIG{vec(0, 0, 0), vec(10, 0, 0), vec(0, 10, 0)};

// Both region routines, the dividing one and the one without division, give
// one code for every point, on the edge lines included.
TEST(KxTriangleDistance, BarycentricAndDivisionFreeRegionsAgree) {
    struct Case {
        const char* name;
        KxVector3 point;
        u32 code;
    };
    const Case cases[] = {
        {"inside", vec(0.25f, 0.25f, 0), 0},
        {"on edge p0-p1", vec(0.5f, 0, 0), 0},
        {"corner p1 itself", vec(1, 0, 0), 0},
        {"above the face", vec(0.2f, 0.2f, 5), 0},
        {"beyond edge p0-p1", vec(0.5f, -1, 0), 1},
        {"beyond edge p2-p0", vec(-1, 0.5f, 0), 2},
        {"near corner p0", vec(-1, -1, 0), 3},
        {"beyond edge p1-p2", vec(2, 2, 0), 4},
        {"near corner p1", vec(2, -0.5f, 0), 5},
        {"near corner p2", vec(-0.5f, 2, 0), 6},
        {"far to the side of edge p1-p2 but beyond both edges at p2", vec(-0.1f, 30, 0), 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        f32 w0 = -7, w1 = -7, w2 = -7;
        EXPECT_EQ(c.code, KxCollision::getBarycentricRegion(UNIT, c.point, &w0, &w1, &w2));
        EXPECT_EQ(static_cast<int>(c.code), KxCollision::getTriangleRegion(UNIT, c.point));
        EXPECT_NEAR(1.0f, w0 + w1 + w2, 1e-6f);
    }
    f32 w0 = 0, w1 = 0, w2 = 0;
    KxCollision::getBarycentricRegion(UNIT, vec(0.25f, 0.5f, 0), &w0, &w1, &w2);
    EXPECT_FLOAT_EQ(0.25f, w0);
    EXPECT_FLOAT_EQ(0.25f, w1);
    EXPECT_FLOAT_EQ(0.5f, w2);
}

TEST(KxTriangleDistance, ZeroAreaTriangleRegionNeedsNoDivision) {
    const KxTriangle flat{vec(0, 0, 0), vec(1, 0, 0), vec(2, 0, 0)};
    const KxTriangle point{vec(1, 1, 1), vec(1, 1, 1), vec(1, 1, 1)};
    for (const KxTriangle& t : {flat, point}) {
        for (const KxVector3& p : {vec(0.5f, 1, 0), vec(-3, 0, 0), vec(1, 1, 1)}) {
            f32 w0 = -7, w1 = -7, w2 = -7;
            const u32 code = KxCollision::getBarycentricRegion(t, p, &w0, &w1, &w2);
            EXPECT_EQ(static_cast<u32>(KxCollision::getTriangleRegion(t, p)), code);
            EXPECT_EQ(1.0f, w0);
            EXPECT_EQ(0.0f, w1);
            EXPECT_EQ(0.0f, w2);
        }
    }
}

TEST(KxTriangleDistance, PointDistanceByRegion) {
    struct Case {
        const char* name;
        KxVector3 point;
        f32 distanceSq;
    };
    const Case cases[] = {
        {"above the face", vec(2, 2, 3), 9},
        {"below edge p0-p1", vec(5, -2, 1), 5},
        {"beside edge p2-p0", vec(-3, 4, 0), 9},
        {"beyond edge p1-p2", vec(6, 6, 0), 2},
        {"near corner p0", vec(-1, -2, 0), 5},
        {"near corner p1", vec(12, -1, 0), 5},
        {"near corner p2", vec(-1, 12, 2), 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(c.distanceSq, KxCollision::getDistanceSqTrianglePoint(BIG, c.point), 1e-4f);
    }
}

TEST(KxTriangleDistance, SegmentDistanceCases) {
    struct Case {
        const char* name;
        KxVector3 s0, s1;
        f32 distanceSq;
        f32 s;
    };
    const Case cases[] = {
        {"both ends above the face: the nearer end", vec(2, 2, 1), vec(2, 2, 3), 1, 0},
        {"nearer end is p1", vec(2, 2, 3), vec(2, 2, 1), 1, 2},
        {"crossing the face", vec(2, 2, 1), vec(2, 2, -3), 0, 1},
        {"crossing just outside, within the edge tolerance", vec(2, -0.0005f, 1), vec(2, -0.0005f, -1), 0, 1},
        {"crossing outside: nearest edge", vec(2, -3, 1), vec(2, -3, -1), 9, 1},
        {"lying in the plane inside", vec(1, 1, 0), vec(3, 1, 0), 0, 0},
        {"outside beyond edge p1-p2", vec(8, 8, 0), vec(9, 9, 0), 18, 0},
        {"zero length above the face", vec(3, 3, 2), vec(3, 3, 2), 4, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        f32 s = -7.0f;
        EXPECT_NEAR(c.distanceSq, KxCollision::getDistanceSqTriangleSegment(BIG, {c.s0, c.s1}, &s), 1e-4f);
        EXPECT_NEAR(c.s, s, 1e-5f);
    }
}

// A triangle without area has no normal: both distances fall back to its
// edges and stay finite.
TEST(KxTriangleDistance, ZeroAreaTriangleUsesItsEdges) {
    const KxTriangle flat{vec(0, 0, 0), vec(1, 0, 0), vec(2, 0, 0)};
    EXPECT_FLOAT_EQ(4.0f, KxCollision::getDistanceSqTrianglePoint(flat, vec(1, 2, 0)));
    EXPECT_FLOAT_EQ(1.0f, KxCollision::getDistanceSqTrianglePoint(flat, vec(3, 0, 0)));
    f32 s = -7.0f;
    EXPECT_FLOAT_EQ(1.0f, KxCollision::getDistanceSqTriangleSegment(flat, {vec(1.5f, 1, -1), vec(1.5f, 1, 1)}, &s));
    EXPECT_FLOAT_EQ(1.0f, s);
    const KxTriangle dot{vec(1, 1, 1), vec(1, 1, 1), vec(1, 1, 1)};
    EXPECT_FLOAT_EQ(3.0f, KxCollision::getDistanceSqTrianglePoint(dot, vec(0, 0, 0)));
}

}  // namespace
