#include "geometry/pair/KxBoxHits.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <random>

#include "geometry/support/GeometryTestSupport.h"

namespace {

using namespace KxCollision;

const KxAABB BOX2{vec(0, 0, 0), vec(2, 2, 2)};
const KxAABB UNIT{vec(0, 0, 0), vec(1, 1, 1)};

// Axes x -> -z, y -> y, z -> x, centred at (0, 0, 5), half sizes (2, 1, 1):
// the world box spans x in [-1, 1], y in [-1, 1], z in [3, 7].
const KxOBB TURNED{rows({0, 0, -1, 0}, {0, 1, 0, 0}, {1, 0, 0, 0}, {0, 0, 5, 1}), vec(2, 1, 1)};

TEST(KxBoxHits, SlabTestsReportTheEntryDistance) {
    struct Case {
        const char* name;
        bool hit;
        f32 t;
        bool expectedHit;
        f32 expectedT;
    };
    f32 t[10] = {};
    const Case cases[] = {
        {"ray from outside", intersectAABBRay(BOX2, {vec(-1, 1, 1), vec(1, 0, 0)}, &t[0]), t[0], true, 1},
        {"ray from inside", intersectAABBRay(BOX2, {vec(1, 1, 1), vec(1, 0, 0)}, &t[1]), t[1], true, -1},
        {"line behind its origin", intersectAABBLine(BOX2, {vec(3, 1, 1), vec(1, 0, 0)}, &t[2]), t[2], true, -3},
        {"segment into the box", intersectAABBSegment(BOX2, {vec(-1, 1, 1), vec(0.5f, 1, 1)}, &t[3]), t[3], true, 1},
        {"segment from inside", intersectAABBSegment(BOX2, {vec(1, 1, 1), vec(5, 1, 1)}, &t[4]), t[4], true, -1},
        {"zero segment inside", intersectAABBSegment(BOX2, {vec(1, 1, 1), vec(1, 1, 1)}, &t[5]), t[5], true, 0},
        {"zero segment on a face", intersectAABBSegment(BOX2, {vec(2, 1, 1), vec(2, 1, 1)}, &t[6]), t[6], true, 0},
        {"segment along a face", intersectAABBSegment(BOX2, {vec(2, 1, -1), vec(2, 1, 3)}, &t[7]), t[7], true, 1},
        {"diagonal ray", intersectAABBRay(BOX2, {vec(-1, -1, -1), vec(0.6f, 0.8f, 0)}, &t[8]), t[8], false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.expectedHit, c.hit);
        if (c.expectedHit) {
            EXPECT_NEAR(c.expectedT, c.t, 1e-6f);
        }
    }
}

TEST(KxBoxHits, SlabTestsReject) {
    EXPECT_FALSE(isHitAABBRay(BOX2, {vec(3, 1, 1), vec(1, 0, 0)}));              // pointing away
    EXPECT_TRUE(isHitAABBLine(BOX2, {vec(3, 1, 1), vec(1, 0, 0)}));              // a line reaches back
    EXPECT_FALSE(isHitAABBSegment(BOX2, {vec(-3, 1, 1), vec(-1, 1, 1)}));        // short of the box
    EXPECT_FALSE(isHitAABBSegment(BOX2, {vec(3, 1, 1), vec(5, 1, 1)}));          // beyond it
    EXPECT_FALSE(isHitAABBSegment(BOX2, {vec(2.001f, 1, -1), vec(2.001f, 1, 3)}));  // along, outside the face
    EXPECT_FALSE(isHitAABBSegment(BOX2, {vec(3, 3, 3), vec(3, 3, 3)}));          // a point outside
    EXPECT_FALSE(isHitAABBLine(BOX2, {vec(-1, 3, 1), vec(1, 0, 0)}));
    EXPECT_TRUE(isHitAABBLine(BOX2, {vec(-1, 2, 1), vec(1, 0, 0)}));             // along the top face
}

TEST(KxBoxHits, SegmentDistanceTakesTheNearestFeature) {
    struct Case {
        const char* name;
        KxLineSegment segment;
        f32 distanceSq;
        f32 along;
    };
    const Case cases[] = {
        {"edge at z = 1 wins the tie", {vec(2, 0.5f, 3), vec(2, 0.5f, -3)}, 1, 2},
        {"both above the top face", {vec(0.5f, 3, 0.5f), vec(0.5f, 2, 0.5f)}, 1, 1},
        {"p0 nearer the face", {vec(0.5f, 2, 0.5f), vec(0.7f, 4, 0.5f)}, 1, 0},
        {"both in one edge region", {vec(2, 2, 0.2f), vec(3, 2, 0.8f)}, 2, 0},
        {"both in one corner region", {vec(2, 2, 2), vec(3, 3, 3)}, 3, 0},
        {"crossing the box", {vec(-1, 0.5f, 0.5f), vec(2, 0.5f, 0.5f)}, 0, 1},
        // nearest to the edge x = 1, z = 1 at s = 11/13 of the way
        {"face region to edge region", {vec(0.5f, 0.5f, 3), vec(2, 0.5f, 2)}, 325.0f / 169.0f,
         11.0f / 13.0f * std::sqrt(3.25f)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        f32 along = -99;
        EXPECT_NEAR(c.distanceSq, getDistanceSqAABBSegmentEx(UNIT, c.segment, along), 1e-5f);
        EXPECT_NEAR(c.along, along, 1e-5f);
        EXPECT_NEAR(c.distanceSq, getDistanceSqAABBSegment(UNIT, c.segment), 1e-5f);
    }
}

// The box's distance at many even steps along the segment: an upper bound
// on the true distance, above it by at most half a step's length.
f32 sampledBoxSegmentDistance(const KxAABB& box, const KxLineSegment& segment, u32 steps) {
    f32 best = FLT_MAX;
    for (u32 i = 0; i <= steps; ++i) {
        const f32 s = f32(i) / f32(steps);
        best = std::fmin(best, getDistanceSqAABBPoint(box, segment.p0 + (segment.p1 - segment.p0) * s));
    }
    return std::sqrt(best);
}

// Boxes of mixed shapes with segments passing by them in every direction,
// most of them missing the box by little: the region cases (face to edge,
// edge to edge across a corner) where a nearest feature is easy to miss.
TEST(KxBoxHits, SegmentDistanceMatchesABruteForceReference) {
    std::mt19937 engine(1652026);
    std::uniform_real_distribution<f32> unit(-1.0f, 1.0f);
    std::uniform_real_distribution<f32> size(0.05f, 2.0f);
    constexpr u32 kSteps = 4000;
    u32 touching = 0;
    for (int i = 0; i < 1500; ++i) {
        const KxVector3 lo = vec(unit(engine), unit(engine), unit(engine));
        const KxAABB box{lo, lo + vec(size(engine), size(engine), size(engine))};
        const KxVector3 centre = (box.minpos + box.maxpos) * 0.5f;
        const KxVector3 p0 = centre + vec(unit(engine), unit(engine), unit(engine)) * 3.0f;
        const KxVector3 p1 = centre + vec(unit(engine), unit(engine), unit(engine)) * 3.0f;
        const KxLineSegment segment{p0, p1};
        const f32 length = (p1 - p0).length();
        const f32 reference = sampledBoxSegmentDistance(box, segment, kSteps);
        const f32 slack = 0.5f * length / kSteps + 1e-4f;
        f32 along = -99;
        const f32 exact = std::sqrt(getDistanceSqAABBSegmentEx(box, segment, along));
        SCOPED_TRACE(i);
        ASSERT_LE(exact, reference + 1e-4f);
        ASSERT_GE(exact, reference - slack);
        ASSERT_GE(along, -length - 1e-4f);
        ASSERT_LE(along, length + 1e-4f);
        if (exact > 0.0f) {
            // The reported point along the segment is at the reported distance.
            const KxVector3 at = p0 + (p1 - p0) * (along / length);
            ASSERT_NEAR(std::sqrt(getDistanceSqAABBPoint(box, at)), exact, 1e-4f);
        } else {
            ++touching;
        }
        // A capsule a little wider than the reference reaches the box, one a
        // little narrower than the exact distance does not.
        ASSERT_TRUE(isHitAABBCapsule(box, {p0, p1, reference + 1e-3f}));
        if (exact > slack + 2e-3f) {
            ASSERT_FALSE(isHitAABBCapsule(box, {p0, p1, exact - 1e-3f}));
        }
    }
    EXPECT_GT(touching, 50u) << "the cases include crossings";
    EXPECT_LT(touching, 1450u) << "the cases include misses";
}

TEST(KxBoxHits, PointRayAndLineDistances) {
    KxVector3 closest;
    EXPECT_FLOAT_EQ(5.0f, getClosestPointAABB(UNIT, vec(3, 0.5f, -1), closest));
    EXPECT_VEC_EQ(vec(1, 0.5f, 0), closest);
    EXPECT_FLOAT_EQ(0.0f, getDistanceSqAABBPoint(UNIT, vec(1, 1, 1)));

    f32 along = -99;
    EXPECT_FLOAT_EQ(0.0f, getDistanceSqAABBRay(UNIT, {vec(0.5f, 0.5f, 0.5f), vec(0, 1, 0)}, &along));
    EXPECT_FLOAT_EQ(-0.5f, along);
    EXPECT_FLOAT_EQ(4.0f, getDistanceSqAABBRay(UNIT, {vec(0.5f, 3, 0.5f), vec(0, 1, 0)}, &along));  // face
    EXPECT_FLOAT_EQ(0.0f, along);
    EXPECT_NEAR(2.0f, getDistanceSqAABBRay(UNIT, {vec(2, 2, -3), vec(0, 0, 1)}, &along), 1e-5f);  // edge

    f32 t = -99;
    EXPECT_FLOAT_EQ(0.0f, getDistanceSqAABBLine(UNIT, {vec(0.5f, 0.5f, 5), vec(0, 0, 1)}, t));
    EXPECT_FLOAT_EQ(-5.0f, t);
    EXPECT_NEAR(2.0f, getDistanceSqAABBLine(UNIT, {vec(2, 2, 5), vec(0, 0, 1)}, t), 1e-5f);
}

TEST(KxBoxHits, BoxPlaneAndSphereTestsAreInclusive) {
    const KxAABB cube{vec(-1, -1, -1), vec(1, 1, 1)};
    EXPECT_TRUE(isHitAABBPlane(cube, {{0, 1, 0}, -1}));
    EXPECT_FALSE(isHitAABBPlane(cube, {{0, 1, 0}, -1.0001f}));
    EXPECT_TRUE(isHitAABBPlane(cube, {{0, -1, 0}, -1}));  // the bottom face
    EXPECT_TRUE(isHitAABBSphere(cube, {{3, 0, 0}, 2}));
    EXPECT_FALSE(isHitAABBSphere(cube, {{2, 2, 0}, 1.41f}));
    EXPECT_TRUE(isHitAABBCapsule(cube, {vec(3, -5, 0), vec(3, 5, 0), 2}));
    EXPECT_FALSE(isHitAABBCapsule(cube, {vec(3, -5, 0), vec(3, 5, 0), 1.9f}));
    EXPECT_TRUE(isHitAABBCapsule(cube, {vec(0, 3, 0), vec(0, 3, 0), 2}));  // degenerate: a sphere
    EXPECT_FALSE(isHitAABBCapsule(cube, {vec(0, 3, 0), vec(0, 3, 0), 1.9f}));
}

TEST(KxBoxHits, OrientedBoxesAreTestedInTheirFrame) {
    EXPECT_TRUE(isHitOBBSphere(TURNED, {{0, 0, 7.5f}, 0.6f}));
    EXPECT_FALSE(isHitOBBSphere(TURNED, {{0, 0, 7.5f}, 0.45f}));
    EXPECT_TRUE(isHitSphereOBB({{0, 0, 7.5f}, 0.6f}, TURNED));
    EXPECT_TRUE(isHitOBBPoint(TURNED, vec(1, -1, 3)));  // a corner: inclusive
    EXPECT_FALSE(isHitOBBPoint(TURNED, vec(1.01f, 0, 5)));
    EXPECT_TRUE(isHitOBBSegment(TURNED, {vec(0, 0, 0), vec(0, 0, 3)}));
    EXPECT_FALSE(isHitOBBSegment(TURNED, {vec(0, 0, 0), vec(0, 0, 2.9f)}));
    EXPECT_TRUE(isHitOBBRay(TURNED, {vec(0, 0, 0), vec(0, 0, 1)}));
    EXPECT_FALSE(isHitOBBRay(TURNED, {vec(0, 0, 0), vec(0, 0, -1)}));
    EXPECT_TRUE(isHitOBBLine(TURNED, {vec(0, 0, 0), vec(0, 0, -1)}));
    EXPECT_FALSE(isHitOBBLine(TURNED, {vec(0, 1.5f, 0), vec(0, 0, -1)}));
    EXPECT_TRUE(isHitOBBPlane(TURNED, {{0, 0, 1}, -7}));  // the far face z = 7
    EXPECT_FALSE(isHitOBBPlane(TURNED, {{0, 0, 1}, -7.01f}));
    EXPECT_TRUE(isHitCapsuleOBB({vec(-5, 0, 7.5f), vec(5, 0, 7.5f), 0.5f}, TURNED));
    EXPECT_FALSE(isHitOBBCapsule(TURNED, {vec(-5, 0, 7.5f), vec(5, 0, 7.5f), 0.45f}));
}

TEST(KxBoxHits, ZeroDirectionsInTheFrameAreTheirPoint) {
    EXPECT_TRUE(isHitOBBLine(TURNED, {vec(0, 0, 5), vec(0, 0, 0)}));
    EXPECT_FALSE(isHitOBBLine(TURNED, {vec(0, 0, 0), vec(0, 0, 0)}));
    EXPECT_TRUE(isHitOBBRay(TURNED, {vec(0, 0, 5), vec(0, 0, 0)}));
    EXPECT_FALSE(isHitOBBRay(TURNED, {vec(0, 0, 0), vec(0, 0, 0)}));
}

TEST(KxBoxHits, FrameRadiusScaleAndSingularMatrices) {
    // Axes of length 2: the frame halves lengths, so radii are scaled by 0.5.
    const KxOBB doubled{rows({2, 0, 0, 0}, {0, 2, 0, 0}, {0, 0, 2, 0}, {0, 0, 0, 1}), vec(1, 1, 1)};
    EXPECT_FLOAT_EQ(0.5f, getOBBFrame(doubled).radiusScale);
    EXPECT_TRUE(isHitOBBSphere(doubled, {{3, 0, 0}, 1}));  // frame: centre 1.5, radius 0.5
    EXPECT_FALSE(isHitOBBSphere(doubled, {{3.1f, 0, 0}, 1}));
    // Determinant 0: the identity frame, so the box {-e, e} at the origin.
    const KxOBB flat{rows({1, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 1, 0}, {9, 9, 9, 1}), vec(1, 1, 1)};
    EXPECT_TRUE(isHitOBBPoint(flat, vec(0.5f, 0.5f, 0.5f)));
    EXPECT_FALSE(isHitOBBPoint(flat, vec(9, 9, 9)));
    // A capsule that is degenerate in the world is a sphere before or after the transform.
    const KxCapsule dot{vec(0, 0, 7.5f), vec(0, 0, 7.5f), 0.6f};
    EXPECT_TRUE(isHitCapsuleOBB(dot, TURNED));
    EXPECT_TRUE(isHitOBBCapsule(TURNED, dot));
}

}  // namespace
