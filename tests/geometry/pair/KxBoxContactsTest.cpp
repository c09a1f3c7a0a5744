#include "geometry/pair/KxBoxContacts.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>

#include "geometry/support/GeometryTestSupport.h"

namespace {

using namespace KxCollision;

KxAABB box(f32 lo, f32 hi) {
    return {vec(lo, lo, lo), vec(hi, hi, hi)};
}

// Both records of a pair: opposite normals, the same separation and hit, travel 0.
void expectMirrored(const KxContact& a, const KxContact& b) {
    EXPECT_VEC_EQ(-a.normal, b.normal);
    EXPECT_EQ(a.separation, b.separation);
    EXPECT_EQ(a.hit, b.hit);
    EXPECT_EQ(0.0f, a.travel);
    EXPECT_EQ(0.0f, b.travel);
}

TEST(KxBoxContacts, OverlapIntervalReportsDepthSideAndDegenerateCases) {
    struct Case {
        f32 a, b, c, d;
        u32 result;
        f32 separation;
        u8 side;
    } cases[] = {
        {0, 3, 2, 4, INTERVALS_OVERLAP, -1, 1},
        {5, 6, 1, 2, INTERVALS_APART, 3, 0},
        {0, 1, 1, 2, INTERVALS_APART, 0, 1},  // touching counts as apart
        {1, 3, 0, 2, INTERVALS_OVERLAP, -1, 0},  // equal pushes: side 0
    };
    for (const Case& c : cases) {
        f32 separation = 99.0f;
        u8 side = 9;
        EXPECT_EQ(c.result, overlapInterval(c.a, c.b, c.c, c.d, separation, side)) << c.a << " " << c.c;
        EXPECT_FLOAT_EQ(c.separation, separation);
        EXPECT_EQ(c.side, side);
    }
    f32 separation = 99.0f;
    u8 side = 9;
    EXPECT_EQ(INTERVALS_DEGENERATE, overlapInterval(0, 1, 0, 1, separation, side));
    EXPECT_EQ(INTERVALS_DEGENERATE, overlapInterval(2, 2, 5, 5, separation, side));
    EXPECT_EQ(99.0f, separation);
    EXPECT_EQ(9, side);
}

TEST(KxBoxContacts, BoxPairsInsideTouchingAndApart) {
    KxContact a, b;
    EXPECT_TRUE(getContactAABBAABB(box(0, 2), box(0.5f, 1.5f), &a, &b));
    EXPECT_VEC_EQ(vec(0, 0, -1), a.normal);
    EXPECT_FLOAT_EQ(-1.5f, a.separation);
    EXPECT_VEC_EQ(vec(0.5f, 1.5f, 0), a.point);
    EXPECT_VEC_EQ(vec(0.5f, 1.5f, 1.5f), b.point);
    expectMirrored(a, b);

    EXPECT_TRUE(getContactAABBAABB(box(0, 1), {vec(1, 0, 0), vec(2, 1, 1)}, &a, &b));
    EXPECT_EQ(0.0f, a.separation);
    EXPECT_TRUE(b.hit);

    // Apart along X only: the gap along the face normal.
    EXPECT_FALSE(getContactAABBAABB(box(0, 1), {vec(3, 0.5f, 0.5f), vec(4, 2, 2)}, &a, &b));
    EXPECT_VEC_EQ(vec(1, 0, 0), a.normal);
    EXPECT_FLOAT_EQ(2.0f, a.separation);
    EXPECT_FLOAT_EQ(2.0f, b.point.x - a.point.x);
    expectMirrored(a, b);

    // Apart along X and Y: the nearest parallel edges.
    EXPECT_FALSE(getContactAABBAABB(box(0, 1), {vec(2, 2, 0), vec(3, 3, 1)}, &a, &b));
    EXPECT_NEAR(1.4142135f, a.separation, 1e-6f);
    EXPECT_VEC_NEAR(vec(0.7071068f, 0.7071068f, 0), a.normal, 1e-6f);
    EXPECT_VEC_EQ(vec(1, 1, 0), a.point);
    EXPECT_VEC_EQ(vec(2, 2, 0), b.point);
    expectMirrored(a, b);

    // Apart on every axis: the nearest corners.
    EXPECT_FALSE(getContactAABBAABB(box(0, 1), box(2, 3), &a, &b));
    EXPECT_NEAR(std::sqrt(3.0f), a.separation, 1e-6f);
    EXPECT_VEC_EQ(vec(1, 1, 1), a.point);
    EXPECT_VEC_EQ(vec(2, 2, 2), b.point);
}

TEST(KxBoxContacts, EqualDepthsPreferZAndTheMinusSide) {
    KxContact a;
    EXPECT_TRUE(getContactAABBAABB(box(0, 2), box(0, 2), &a, nullptr));
    EXPECT_VEC_EQ(vec(0, 0, -1), a.normal);  // + must be strictly deeper
    EXPECT_FLOAT_EQ(-2.0f, a.separation);
    EXPECT_TRUE(getContactAABBAABB(box(0, 2), box(1, 3), &a, nullptr));
    EXPECT_VEC_EQ(vec(0, 0, 1), a.normal);
    EXPECT_FLOAT_EQ(-1.0f, a.separation);
    // Shallower along +Y than any other side.
    EXPECT_TRUE(getContactAABBAABB(box(0, 2), {vec(-1, 1.5f, -1), vec(3, 4, 3)}, &a, nullptr));
    EXPECT_VEC_EQ(vec(0, 1, 0), a.normal);
    EXPECT_FLOAT_EQ(-0.5f, a.separation);
}

TEST(KxBoxContacts, PointsInsideOnAndNearTheFaces) {
    const KxAABB b = box(0, 2);
    struct Case {
        KxVector3 p;
        bool hit;
        KxVector3 normal;
        f32 separation;
        KxVector3 point;
    } cases[] = {
        {vec(2.0001f, 1, 1), true, vec(1, 0, 0), 1e-4f, vec(2, 1, 1)},
        {vec(2.0005f, 1, 1), false, vec(1, 0, 0), 5e-4f, vec(2, 1, 1)},
        {vec(1.5f, 1, 1.9f), true, vec(0, 0, 1), -0.1f, vec(1.5f, 1, 2)},
        {vec(1, 1, 1), true, vec(0, 0, 1), -1.0f, vec(1, 1, 2)},  // centre: +Z
        {vec(2, 1, 1), true, vec(1, 0, 0), 0.0f, vec(2, 1, 1)},    // on a face
        {vec(0.5f, 0.2f, 1), true, vec(0, -1, 0), -0.2f, vec(0.5f, 0, 1)},
    };
    for (const Case& c : cases) {
        KxContact r;
        EXPECT_EQ(c.hit, getContactAABBPoint(b, c.p, &r)) << c.p;
        EXPECT_EQ(c.hit, r.hit);
        EXPECT_VEC_NEAR(c.normal, r.normal, 1e-6f);
        EXPECT_NEAR(c.separation, r.separation, 2e-6f);
        EXPECT_VEC_NEAR(c.point, r.point, 1e-6f);
        EXPECT_EQ(c.hit, getContactAABBPoint(b, c.p, nullptr));
    }
}

TEST(KxBoxContacts, PlaneContactsTakeTheShallowerSide) {
    KxContact boxRecord, planeRecord;
    EXPECT_TRUE(getContactAABBPlane(box(-1, 1), {{0, 1, 0}, -0.5f}, &boxRecord, &planeRecord));
    EXPECT_VEC_EQ(vec(-1, 1, -1), boxRecord.point);
    EXPECT_VEC_EQ(vec(0, 1, 0), boxRecord.normal);
    EXPECT_FLOAT_EQ(-0.5f, boxRecord.separation);
    EXPECT_VEC_EQ(vec(-1, 0.5f, -1), planeRecord.point);
    expectMirrored(boxRecord, planeRecord);
    // Wholly above y = -3: the low corner and the gap, no hit.
    EXPECT_FALSE(getContactAABBPlane(box(-1, 1), {{0, 1, 0}, 3.0f}, &boxRecord, &planeRecord));
    EXPECT_VEC_EQ(vec(-1, -1, -1), boxRecord.point);
    EXPECT_VEC_EQ(vec(0, -1, 0), boxRecord.normal);
    EXPECT_FLOAT_EQ(2.0f, boxRecord.separation);
    // The horizontal form agrees with the general one.
    KxContact xzBox, xzPlane;
    EXPECT_TRUE(getContactAABBPlaneXZ(box(-1, 1), {-0.5f}, &xzBox, &xzPlane));
    getContactAABBPlane(box(-1, 1), {{0, 1, 0}, -0.5f}, &boxRecord, &planeRecord);
    EXPECT_VEC_EQ(boxRecord.point, xzBox.point);
    EXPECT_VEC_EQ(planeRecord.point, xzPlane.point);
    EXPECT_EQ(boxRecord.separation, xzBox.separation);
}

TEST(KxBoxContacts, SegmentThroughTheBoxIsPushedOutAlongTheFaceAxis) {
    KxContact r;
    f32 t = -1.0f;
    EXPECT_TRUE(getContactAABBSegment(box(0, 2), {vec(-1, 1, 1), vec(3, 1, 1)}, &r, &t));
    EXPECT_VEC_EQ(vec(0, 0, 1), r.normal);
    EXPECT_FLOAT_EQ(-1.0f, r.separation);
    EXPECT_TRUE(r.hit);
    EXPECT_NEAR(2.0f, r.point.z, 1e-6f);  // on the box surface
    // Beside the box: the gap to the nearest face, and the distance along it.
    EXPECT_FALSE(getContactAABBSegment(box(0, 2), {vec(-1, 3, 1), vec(3, 3, 1)}, &r, &t));
    EXPECT_FLOAT_EQ(1.0f, r.separation);
    EXPECT_VEC_EQ(vec(0, 1, 0), r.normal);
    // A zero-length segment is its point.
    EXPECT_TRUE(getContactAABBSegment(box(0, 2), {vec(1, 1, 1.9f), vec(1, 1, 1.9f)}, &r, &t));
    EXPECT_EQ(0.0f, t);
    EXPECT_NEAR(-0.1f, r.separation, 1e-6f);
}

TEST(KxBoxContacts, SpheresTouchingABoxHitCapsulesDoNot) {
    KxContact s, b;
    EXPECT_TRUE(getContactSphereAABB({{3, 1, 1}, 1.0f}, box(0, 2), &s, &b));
    EXPECT_EQ(0.0f, s.separation);
    EXPECT_VEC_EQ(vec(2, 1, 1), s.point);
    EXPECT_VEC_EQ(vec(2, 1, 1), b.point);
    expectMirrored(b, s);
    KxContact cb, cc;
    EXPECT_FALSE(getContactAABBCapsule(box(0, 2), {vec(3, 0, 1), vec(3, 2, 1), 1.0f}, &cb, &cc));
    EXPECT_EQ(0.0f, cb.separation);
    EXPECT_TRUE(getContactAABBCapsule(box(0, 2), {vec(2.5f, 0, 1), vec(2.5f, 2, 1), 1.0f}, &cb, &cc));
    EXPECT_FLOAT_EQ(-0.5f, cb.separation);
    EXPECT_VEC_EQ(vec(1, 0, 0), cb.normal);
    EXPECT_NEAR(1.5f, cc.point.x, 1e-6f);  // deepest point of the capsule
    expectMirrored(cb, cc);
}

TEST(KxBoxContacts, LinesAndRaysBesideAndThroughTheBox) {
    KxContact r;
    f32 t = 0.0f;
    EXPECT_FALSE(getContactAABBLine(box(0, 2), {vec(-5, 3, 1), vec(1, 0, 0)}, &r, &t));
    EXPECT_FLOAT_EQ(1.0f, r.separation);
    EXPECT_TRUE(getContactAABBRay(box(0, 2), {vec(-5, 1, 1), vec(1, 0, 0)}, &r, &t));
    EXPECT_FLOAT_EQ(5.0f, t);
    EXPECT_FALSE(getContactAABBRay(box(0, 2), {vec(-5, 1, 1), vec(-1, 0, 0)}, nullptr, &t));
}

TEST(KxBoxContacts, NonFiniteInputNeverReportsAHit) {
    const f32 nan = std::nanf("");
    KxContact a, b;
    EXPECT_FALSE(getContactAABBPoint(box(0, 2), vec(nan, 1, 1), &a));
    EXPECT_FALSE(getContactSphereAABB({{1, 1, 1}, nan}, box(0, 2), &a, &b));
    EXPECT_FALSE(getContactAABBSegment(box(0, 2), {vec(nan, 1, 1), vec(3, 1, 1)}, &a, nullptr));
    EXPECT_FALSE(getContactAABBPlane(box(0, 2), {{nan, 1, 0}, 0}, &a, &b));
}

}  // namespace

namespace {

using namespace KxCollision;

// Boxes with minpos above maxpos: any answer, but finite and no fault.
TEST(KxBoxContacts, EmptyBoxesGiveFiniteRecords) {
    const KxAABB empty{vec(1, 1, 1), vec(-1, -1, -1)};
    const KxAABB solid{vec(-0.5f, -0.5f, -0.5f), vec(0.5f, 0.5f, 0.5f)};
    KxContact a, b;
    getContactAABBAABB(empty, solid, &a, &b);
    EXPECT_TRUE(isFiniteVector(a.point) && isFiniteVector(b.point));
    getContactAABBAABB(solid, empty, &a, &b);
    EXPECT_TRUE(isFiniteVector(a.point));
    getContactAABBSegment(empty, {vec(-2, 0, 0), vec(2, 0, 0)}, &a, nullptr);
    getContactAABBCapsule(empty, {vec(-2, 0, 0), vec(2, 0, 0), 0.5f}, &a, &b);
    getContactSphereAABB({{0, 0, 0}, 1}, empty, &a, &b);
    getContactAABBPlane(empty, {{0, 1, 0}, 0}, &a, &b);
    EXPECT_TRUE(std::isfinite(a.separation));
}

}  // namespace
