#include "geometry/pair/KxTriangleContacts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

#include "geometry/pair/KxTriangleDistance.h"
#include "geometry/pair/KxTriangleHits.h"
#include "geometry/pair/KxTriangleTriangle.h"
#include "geometry/shape/KxMatrixOps.h"
#include "geometry/support/GeometryTestSupport.h"
#include "geometry/pair/KxTriangleContactsReference.h"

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

TEST(KxTriangleContacts, PointsBeyondAnObtuseCornerMeasureToTheNearestFeature) {
    // The signs of the barycentric weights name a corner or an edge that is
    // not the nearest beyond a corner over 90 degrees.
    const KxTriangle obtuse{vec(0, 0, 0), vec(1, 0, 0), vec(-1, 1, 0)};
    const KxTriangle sliver{vec(0, 0, 0), vec(1, 0, 0), vec(2, 0.01f, 0)};
    const f32 h = 0.7071068f;
    struct Case {
        const KxTriangle& t;
        KxVector3 p;
        KxVector3 point;
        KxVector3 normal;
        f32 separation;
    } cases[] = {
        {obtuse, vec(-1, -0.2f, 0), vec(-0.4f, 0.4f, 0), vec(-h, -h, 0), 0.8485281f},    // edge p2-p0
        {obtuse, vec(-0.3f, -0.1f, 0), vec(-0.1f, 0.1f, 0), vec(-h, -h, 0), 0.2828427f},  // edge p2-p0
        {obtuse, vec(-0.1f, -0.3f, 0), vec(0, 0, 0), vec(-0.3162278f, -0.9486833f, 0), 0.3162278f},  // corner p0
        {obtuse, vec(-2, 0.5f, 0), vec(-1, 1, 0), vec(-0.8944272f, -0.4472136f, 0), 1.1180340f},   // corner p2
        {obtuse, vec(0.5f, -0.5f, 0), vec(0.5f, 0, 0), vec(0, -1, 0), 0.5f},                      // edge p0-p1
        {sliver, vec(1, 1, 0), vec(1.0049749f, 0.0050249f, 0), vec(-0.0049999f, 0.9999875f, 0), 0.9949876f},
    };
    for (const Case& c : cases) {
        KxContact r;
        EXPECT_FALSE(getContactTrianglePoint(c.t, c.p, &r)) << c.p;
        EXPECT_VEC_NEAR(c.point, r.point, 1e-5f);
        EXPECT_VEC_NEAR(c.normal, r.normal, 1e-5f);
        EXPECT_NEAR(c.separation, r.separation, 1e-5f);
    }
    // A sphere of radius 0.9 there overlaps the triangle by 0.05.
    KxContact t, s;
    EXPECT_TRUE(getContactSphereTriangle(obtuse, {{-1, -0.2f, 0}, 0.9f}, &t, &s));
    EXPECT_NEAR(0.8485281f - 0.9f, s.separation, 1e-5f);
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

// The least distance of the triangle to the box's faces as twelve triangles.
f32 bruteForceDistance(const KxTriangle& triangle, const KxAABB& box) {
    KxVector3 c[8];
    for (int i = 0; i < 8; ++i) {
        c[i] = vec(i & 1 ? box.maxpos.x : box.minpos.x, i & 2 ? box.maxpos.y : box.minpos.y,
                   i & 4 ? box.maxpos.z : box.minpos.z);
    }
    const int faces[6][4] = {{0, 2, 6, 4}, {1, 3, 7, 5}, {0, 1, 5, 4}, {2, 3, 7, 6}, {0, 1, 3, 2}, {4, 5, 7, 6}};
    f32 best = 3.4e38f;
    for (const auto& f : faces) {
        for (const KxTriangle& face : {KxTriangle{c[f[0]], c[f[1]], c[f[2]]}, KxTriangle{c[f[0]], c[f[2]], c[f[3]]}}) {
            KxContact a, b;
            getClosestTriangleTriangle(face, triangle, &a, &b);
            best = std::min(best, (b.point - a.point).length());
        }
    }
    return best;
}

// The records of an apart pair: not a hit, the points on their shapes and
// the separation their distance, no further apart than the brute force.
void expectApartRecords(const KxTriangle& triangle, const KxAABB& box, f32 bruteForce) {
    KxContact t, b;
    EXPECT_FALSE(getContactAABBTriangle(triangle, box, &t, &b));
    EXPECT_FALSE(t.hit || b.hit);
    EXPECT_EQ(t.separation, b.separation);
    EXPECT_LE(t.separation, bruteForce + 1e-5f);
    EXPECT_NEAR((b.point - t.point).length(), t.separation, 1e-5f);
    EXPECT_NEAR(0.0f, getDistanceSqTrianglePoint(triangle, t.point), 1e-9f);
    EXPECT_VEC_NEAR(b.point, vec(std::clamp(b.point.x, box.minpos.x, box.maxpos.x),
                                 std::clamp(b.point.y, box.minpos.y, box.maxpos.y),
                                 std::clamp(b.point.z, box.minpos.z, box.maxpos.z)), 1e-6f);
    EXPECT_VEC_NEAR(-t.normal, b.normal, 1e-6f);
}

TEST(KxTriangleContacts, ApartBoxAndTriangleMeasureTheirTrueDistance) {
    // Off the face by corner p2's region, yet nearest by another edge.
    const KxAABB box{vec(-2.42139554f, -2.56342983f, -0.117912054f), vec(-0.442805529f, -0.337175727f, 2.08964419f)};
    const KxTriangle triangle{vec(-2.46390676f, -1.58103514f, 0.230431676f),
                              vec(-3.11082268f, -1.93461645f, -1.65305829f),
                              vec(-2.60514855f, -1.94634831f, -0.582392454f)};
    const f32 bruteForce = bruteForceDistance(triangle, box);
    EXPECT_NEAR(0.0425f, bruteForce, 1e-3f);
    expectApartRecords(triangle, box, bruteForce);
    KxContact t, b;
    getClosestTriangleAABB(triangle, box, &t, &b);
    EXPECT_NEAR(bruteForce, t.separation, 1e-5f);
    // Straddling the plane beside the face, on which its plane point falls.
    const KxAABB straddling{vec(0.0972771049f, -0.384795457f, 0.0249264836f),
                            vec(2.05333996f, -0.0717892349f, 1.46485591f)};
    const KxTriangle beside{vec(0.566159129f, -0.457864761f, 0.838638067f),
                            vec(0.071737051f, -0.935165882f, -0.149514794f),
                            vec(0.715656042f, -0.504152834f, -0.680156112f)};
    const f32 gap = bruteForceDistance(beside, straddling);
    EXPECT_NEAR(0.0731f, gap, 1e-3f);
    expectApartRecords(beside, straddling, gap);
    EXPECT_FALSE(getClosestTriangleAABB(beside, straddling, &t, &b));
    EXPECT_NEAR(gap, t.separation, 1e-5f);
    EXPECT_NEAR(gap, (b.point - t.point).length(), 1e-5f);

    std::mt19937 random(20261217);
    const auto in = [&](f32 lo, f32 hi) { return std::uniform_real_distribution<f32>(lo, hi)(random); };
    const auto point = [&](f32 lo, f32 hi) { return vec(in(lo, hi), in(lo, hi), in(lo, hi)); };
    // On a half-unit grid edges tie and run parallel to the box's faces: the
    // nearest edge must win whichever edge is measured first.
    const auto grid = [&](f32 lo, f32 hi) {
        const KxVector3 p = point(lo, hi);
        return vec(std::round(2 * p.x) / 2, std::round(2 * p.y) / 2, std::round(2 * p.z) / 2);
    };
    // The apart pairs of `pairs` drawn boxes and triangles, each checked.
    const auto checkApart = [&](auto draw, int pairs, f32 halfLo, f32 spread) {
        int apart = 0;
        for (int i = 0; i < pairs; ++i) {
            const KxVector3 c = draw(-1.5f, 1.5f), h = draw(halfLo, 1.2f);
            const KxVector3 at = draw(-spread, spread);
            const KxTriangle tri{at + draw(-1.5f, 1.5f), at + draw(-1.5f, 1.5f), at + draw(-1.5f, 1.5f)};
            const KxAABB aabb{c - h, c + h};
            if (!getTrianglePlane(tri).valid) {
                continue;
            }
            const f32 distance = bruteForceDistance(tri, aabb);
            if (distance > 0.001f && !isHitAABBTriangle(tri, aabb)) {
                ++apart;
                SCOPED_TRACE(i);
                expectApartRecords(tri, aabb, distance);
                KxContact t, b;
                getContactAABBTriangle(tri, aabb, &t, &b);
                EXPECT_NEAR(distance, t.separation, 1e-5f);
            }
        }
        return apart;
    };
    EXPECT_GT(checkApart(point, 3000, 0.3f, 2.5f), 2000);
    EXPECT_GT(checkApart(grid, 2000, 0.5f, 3.0f), 500);
}

// Against the routine that measures every feature: the same answer, the
// same separation and, off the half-unit grid where equally near features
// tie, the same points and normals. Continuous, wide-range (scaled by up to
// 1e3 either way) and grid pairs, overlapping and apart.
TEST(KxTriangleContacts, BoxTriangleContactMatchesTheFullMeasure) {
    std::mt19937 random(7);
    const auto in = [&](f32 lo, f32 hi) { return std::uniform_real_distribution<f32>(lo, hi)(random); };
    int overlapping = 0, differing = 0, ties = 0;
    for (int form = 0; form < 3; ++form) {
        for (int i = 0; i < 4000; ++i) {
            const f32 scale = form == 1 ? std::pow(10.0f, in(-3.0f, 3.0f)) : 1.0f;
            const auto draw = [&](f32 lo, f32 hi) {
                const KxVector3 p = vec(in(lo, hi), in(lo, hi), in(lo, hi)) * scale;
                return form == 2 ? vec(std::round(2 * p.x) / 2, std::round(2 * p.y) / 2, std::round(2 * p.z) / 2) : p;
            };
            const KxVector3 c = draw(-1.5f, 1.5f), h = draw(0.3f, 1.2f), at = draw(-2.5f, 2.5f);
            const KxTriangle tri{at + draw(-1.5f, 1.5f), at + draw(-1.5f, 1.5f), at + draw(-1.5f, 1.5f)};
            const KxAABB box{c - h, c + h};
            KxContact t, b, refT, refB;
            const bool hit = getContactAABBTriangle(tri, box, &t, &b);
            const bool refHit = KxTriangleContactsReference::getContactAABBTriangle(tri, box, &refT, &refB);
            const f32 tolerance = 1e-5f * scale * std::max(1.0f, std::fabs(refT.separation / scale));
            // The full measure can take a straddled plane's corner for the
            // closest points (a few pairs per thousand, mostly pushed-out
            // ones); such pairs are counted, and the fast answer checked on
            // its own: apart, against the brute force; overlapping, as a
            // lesser depth.
            if (std::fabs(t.separation - refT.separation) > 1e-3f * scale && std::fabs(t.separation) > tolerance) {
                ++differing;
                if (hit) {
                    EXPECT_GT(t.separation, refT.separation);
                } else {
                    EXPECT_NEAR(bruteForceDistance(tri, box), t.separation, tolerance);
                }
                EXPECT_NEAR(std::fabs(t.separation), (b.point - t.point).length(), tolerance);
                continue;
            }
            SCOPED_TRACE(testing::Message() << "form " << form << " pair " << i);
            if (std::fabs(t.separation) <= tolerance || std::fabs(refT.separation) <= tolerance) {
                continue;  // touching: rounding decides either answer
            }
            overlapping += hit ? 1 : 0;
            ASSERT_EQ(refHit, hit);
            EXPECT_EQ(hit, t.hit && b.hit);
            EXPECT_NEAR(refT.separation, t.separation, tolerance);
            EXPECT_EQ(t.separation, b.separation);
            // Every answer is a pair of points on the shapes at the measured
            // distance; off the grid it is the reference's pair, unless two
            // features lie equally near within rounding (counted).
            EXPECT_NEAR(std::fabs(t.separation), (b.point - t.point).length(), tolerance);
            // (The face test's fixed allowance lets both take a point just off
            // a small triangle.)
            EXPECT_LE(std::sqrt(getDistanceSqTrianglePoint(tri, t.point)),
                      std::sqrt(getDistanceSqTrianglePoint(tri, refT.point)) + tolerance);
            EXPECT_VEC_NEAR(b.point, vec(std::clamp(b.point.x, box.minpos.x, box.maxpos.x),
                                         std::clamp(b.point.y, box.minpos.y, box.maxpos.y),
                                         std::clamp(b.point.z, box.minpos.z, box.maxpos.z)), tolerance);
            EXPECT_VEC_NEAR(-b.normal, t.normal, 1e-6f);
            const f32 turn = 1e-4f * std::max(1.0f, 1e-2f * scale / std::fabs(refT.separation));
            if (form != 2 && ((refT.point - t.point).length() > 10 * tolerance ||
                              (refB.point - b.point).length() > 10 * tolerance ||
                              (refB.normal - b.normal).length() > turn)) {
                ++ties;
            }
        }
    }
    EXPECT_LT(ties, 40);
    EXPECT_GT(overlapping, 1000);
    EXPECT_LT(differing, 60);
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
