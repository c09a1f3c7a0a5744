#include "geometry/pair/KxBoxFeatures.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <vector>

#include "geometry/support/GeometryTestSupport.h"

namespace {

// lo = (1, 2, 3), hi = (4, 5, 6): every coordinate tells its axis and end.
const KxAABB BOX{vec(1, 2, 3), vec(4, 5, 6)};
const KxAABB UNIT_BOX{vec(0, 0, 0), vec(1, 1, 1)};

TEST(KxBoxFeatures, RegionCodes) {
    struct Case {
        KxVector3 point;
        u32 code;
    };
    const Case cases[] = {
        {vec(2, 3, 4), 0},  {vec(0, 3, 4), 1},  {vec(9, 3, 4), 2},  {vec(2, 0, 4), 4},  {vec(2, 9, 4), 8},
        {vec(2, 3, 0), 16}, {vec(2, 3, 9), 32}, {vec(0, 0, 4), 5},  {vec(9, 3, 9), 34}, {vec(0, 9, 0), 25},
        {vec(9, 9, 9), 42}, {vec(1, 5, 3), 0},  // on the bounds: no bit
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.code, KxCollision::getAABBRegion(BOX, c.point)) << c.point;
    }
}

TEST(KxBoxFeatures, EdgesOfEdgeCodesRunFromLoToHi) {
    struct Case {
        u32 code;
        KxVector3 p0, p1;
    };
    const Case cases[] = {
        {5, vec(1, 2, 3), vec(1, 2, 6)},   {10, vec(4, 5, 3), vec(4, 5, 6)}, {17, vec(1, 2, 3), vec(1, 5, 3)},
        {34, vec(4, 2, 6), vec(4, 5, 6)},  {36, vec(1, 2, 6), vec(4, 2, 6)}, {24, vec(1, 5, 3), vec(4, 5, 3)},
        {9, vec(1, 5, 3), vec(1, 5, 6)},   {40, vec(1, 5, 6), vec(4, 5, 6)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        KxLineSegment edge;
        ASSERT_TRUE(KxCollision::getAABBEdge(edge, BOX, c.code));
        EXPECT_VEC_EQ(c.p0, edge.p0);
        EXPECT_VEC_EQ(c.p1, edge.p1);
    }
    KxLineSegment untouched{vec(7, 7, 7), vec(7, 7, 7)};
    for (u32 code : {0u, 1u, 3u, 21u, 42u, 12u, 48u, 64u, 0xFFFFFFFFu}) {
        EXPECT_FALSE(KxCollision::getAABBEdge(untouched, BOX, code)) << code;
    }
    EXPECT_VEC_EQ(vec(7, 7, 7), untouched.p0);
}

TEST(KxBoxFeatures, FaceCornersAndCorners) {
    KxVector3 c[4];
    ASSERT_TRUE(KxCollision::getAABBFaceCorners(c[0], c[1], c[2], c[3], BOX, 1));
    EXPECT_VEC_EQ(vec(1, 2, 3), c[0]);
    EXPECT_VEC_EQ(vec(1, 2, 6), c[1]);
    EXPECT_VEC_EQ(vec(1, 5, 6), c[2]);
    EXPECT_VEC_EQ(vec(1, 5, 3), c[3]);
    ASSERT_TRUE(KxCollision::getAABBFaceCorners(c[0], c[1], c[2], c[3], BOX, 32));
    EXPECT_VEC_EQ(vec(1, 5, 6), c[0]);
    EXPECT_VEC_EQ(vec(4, 5, 6), c[1]);
    EXPECT_VEC_EQ(vec(4, 2, 6), c[2]);
    EXPECT_VEC_EQ(vec(1, 2, 6), c[3]);
    // Every face's corners lie on that face and go round it: each step changes one coordinate.
    for (u32 face : {1u, 2u, 4u, 8u, 16u, 32u}) {
        ASSERT_TRUE(KxCollision::getAABBFaceCorners(c[0], c[1], c[2], c[3], BOX, face));
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(face, KxCollision::getAABBRegion(BOX, c[i] + (c[i] - vec(2.5f, 3.5f, 4.5f)) * 0.01f) & face);
            const KxVector3 step = c[(i + 1) % 4] - c[i];
            EXPECT_EQ(1, (step.x != 0) + (step.y != 0) + (step.z != 0)) << face;
        }
    }
    EXPECT_FALSE(KxCollision::getAABBFaceCorners(c[0], c[1], c[2], c[3], BOX, 5));

    KxVector3 corner;
    ASSERT_TRUE(KxCollision::getAABBCorner(corner, BOX, 21));
    EXPECT_VEC_EQ(vec(1, 2, 3), corner);
    ASSERT_TRUE(KxCollision::getAABBCorner(corner, BOX, 42));
    EXPECT_VEC_EQ(vec(4, 5, 6), corner);
    ASSERT_TRUE(KxCollision::getAABBCorner(corner, BOX, 2 | 4 | 32));
    EXPECT_VEC_EQ(vec(4, 2, 6), corner);
    EXPECT_FALSE(KxCollision::getAABBCorner(corner, BOX, 5));
    EXPECT_FALSE(KxCollision::getAABBCorner(corner, BOX, 63));
}

TEST(KxBoxFeatures, FeatureEdgesByCodeKind) {
    KxLineSegment edges[4];
    EXPECT_EQ(4u, KxCollision::getAABBFeatureEdges(edges, BOX, 16));
    for (int i = 0; i < 4; ++i) {
        EXPECT_VEC_EQ(edges[i].p1, edges[(i + 1) % 4].p0);  // a closed loop
    }
    EXPECT_EQ(1u, KxCollision::getAABBFeatureEdges(edges, BOX, 5));
    EXPECT_VEC_EQ(vec(1, 2, 3), edges[0].p0);
    EXPECT_VEC_EQ(vec(1, 2, 6), edges[0].p1);
    ASSERT_EQ(3u, KxCollision::getAABBFeatureEdges(edges, BOX, 42));
    EXPECT_VEC_EQ(vec(4, 5, 6), edges[0].p0);
    EXPECT_VEC_EQ(vec(1, 5, 6), edges[0].p1);  // x changes first
    EXPECT_VEC_EQ(vec(4, 2, 6), edges[1].p1);
    EXPECT_VEC_EQ(vec(4, 5, 3), edges[2].p1);
    EXPECT_EQ(0u, KxCollision::getAABBFeatureEdges(edges, BOX, 0));
    EXPECT_EQ(0u, KxCollision::getAABBFeatureEdges(edges, BOX, 3));
}

std::vector<u32> selectedEdges(u32 F) {
    u8 mask[KxCollision::AABB_EDGE_COUNT];
    KxCollision::getAABBEdgeMask(mask, F);
    std::vector<u32> selected;
    for (u32 i = 0; i < KxCollision::AABB_EDGE_COUNT; ++i) {
        if (mask[i] != 0) {
            selected.push_back(i);
        }
    }
    return selected;
}

TEST(KxBoxFeatures, EdgeMasksAndNumbering) {
    EXPECT_EQ((std::vector<u32>{0, 4, 8, 9}), selectedEdges(8));
    EXPECT_EQ((std::vector<u32>{4, 5, 6, 7}), selectedEdges(16));
    EXPECT_EQ((std::vector<u32>{3, 7, 8, 11}), selectedEdges(1));
    EXPECT_EQ(12u, selectedEdges(0).size());
    EXPECT_EQ((std::vector<u32>{0, 1, 2, 3, 4, 5, 6, 7}), selectedEdges(48));

    u8 all[KxCollision::AABB_EDGE_COUNT];
    KxCollision::getAABBEdgeMask(all, 0);
    // Each numbered edge lies on the sides the mask puts it on: its mid
    // point, pushed outwards, has exactly those sides' bits.
    const u32 sidesOfEdge[12] = {8 | 32, 2 | 32, 4 | 32, 1 | 32, 8 | 16, 2 | 16,
                                 4 | 16, 1 | 16, 1 | 8,  2 | 8,  2 | 4,  1 | 4};
    for (u32 i = 0; i < 12; ++i) {
        KxLineSegment edge;
        ASSERT_TRUE(KxCollision::getAABBEdgeByIndex(BOX, edge, all, i));
        const KxVector3 mid = (edge.p0 + edge.p1) * 0.5f;
        EXPECT_EQ(sidesOfEdge[i], KxCollision::getAABBRegion(BOX, mid + (mid - vec(2.5f, 3.5f, 4.5f)) * 0.01f)) << i;
    }
    KxLineSegment edge;
    ASSERT_TRUE(KxCollision::getAABBEdgeByIndex(BOX, edge, all, 0));
    EXPECT_VEC_EQ(vec(1, 5, 6), edge.p0);
    EXPECT_VEC_EQ(vec(4, 5, 6), edge.p1);
    u8 top[KxCollision::AABB_EDGE_COUNT];
    KxCollision::getAABBEdgeMask(top, 8);
    EXPECT_FALSE(KxCollision::getAABBEdgeByIndex(BOX, edge, top, 1));
    EXPECT_FALSE(KxCollision::getAABBEdgeByIndex(BOX, edge, all, 12));
    EXPECT_FALSE(KxCollision::getAABBEdgeByIndex(BOX, edge, all, 0xFFFFFFFFu));
}

TEST(KxBoxFeatures, DistanceOfLinesAndRaysToChosenEdges) {
    f32 t = -7.0f;
    const KxLine vertical{vec(2, 2, 0.5f), vec(0, 0, 1)};
    EXPECT_FLOAT_EQ(2.0f, KxCollision::getDistanceSqAABBEdgesLine(UNIT_BOX, vertical, 48, &t));
    EXPECT_FLOAT_EQ(0.5f, t);
    // With every edge allowed the vertical edge 9 is as near, but only a
    // strictly smaller distance replaces the best: edge 0 keeps its t.
    t = -7.0f;
    EXPECT_FLOAT_EQ(2.0f, KxCollision::getDistanceSqAABBEdgesLine(UNIT_BOX, vertical, 0, &t));
    EXPECT_FLOAT_EQ(0.5f, t);

    const KxRay ray{vec(3, 0.5f, 2), vec(-1, 0, 0)};
    // The ray's own selection: its origin's region (2 | 32) and the sign bit of its direction (1).
    EXPECT_FLOAT_EQ(1.0f, KxCollision::getDistanceSqAABBEdgesRay(UNIT_BOX, ray, 2 | 32 | 1, &t));
    EXPECT_FLOAT_EQ(2.0f, t);

    // A line along an edge meets it at distance 0.
    EXPECT_FLOAT_EQ(0.0f, KxCollision::getDistanceSqAABBEdgesLine(UNIT_BOX, {vec(0, 0, -5), vec(0, 0, 1)}, 1, &t));
}

u32 section(const KxOBB& box, const KxPlane& plane, KxLineSegment (&segments)[6]) {
    return KxCollision::getOBBPlaneSection(box, plane, segments);
}

TEST(KxBoxFeatures, OBBPlaneSections) {
    const KxOBB cube{KxMatrix44::identity(), vec(1, 1, 1)};
    KxLineSegment segments[6];

    ASSERT_EQ(4u, section(cube, {{0, 1, 0}, 0}, segments));
    for (int i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(0.0f, segments[i].p0.y);
        EXPECT_FLOAT_EQ(0.0f, segments[i].p1.y);
        EXPECT_FLOAT_EQ(2.0f, (segments[i].p1 - segments[i].p0).length());  // sides of the 2 x 2 square
    }

    EXPECT_EQ(0u, section(cube, {{0, 1, 0}, -5}, segments));

    // x + y + z = 3 touches only the corner (1, 1, 1): three faces, each a point.
    ASSERT_EQ(3u, section(cube, {{1, 1, 1}, -3}, segments));
    for (int i = 0; i < 3; ++i) {
        EXPECT_VEC_NEAR(vec(1, 1, 1), segments[i].p0, 1e-6f);
        EXPECT_VEC_NEAR(vec(1, 1, 1), segments[i].p1, 1e-6f);
    }

    // A diagonal cut through the centre of a turned, moved cube: a hexagon,
    // one segment on each face, every point on the plane.
    KxOBB turned{KxMatrix44::rotationY(0.3f), vec(1, 1, 1)};
    turned.coord.m[3][0] = 5;
    const f32 n = 1.0f / std::sqrt(3.0f);
    const KxPlane tilted{{n, n, n}, -n * 5};
    ASSERT_EQ(6u, section(turned, tilted, segments));
    for (const KxLineSegment& s : segments) {
        for (const KxVector3& p : {s.p0, s.p1}) {
            EXPECT_NEAR(0.0f, kxToVector3(tilted.normal).dot(p) + tilted.dist, 1e-4f);
        }
    }
}

}  // namespace
