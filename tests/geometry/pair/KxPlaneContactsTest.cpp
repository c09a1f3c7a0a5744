#include "geometry/pair/KxPlaneContacts.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>

#include "geometry/contact/KxSharedContact.h"
#include "geometry/support/GeometryTestSupport.h"

namespace {

using namespace KxCollision;

const KxPlane GROUND{{0, 1, 0}, 0};  // y = 0, normal +y
const KxVector3 UP = vec(0, 1, 0);
const KxVector3 DOWN = vec(0, -1, 0);

struct PlaneCase {
    const char* name;
    KxLineSegment segment;
    u8 mode;
    bool hit;
    KxVector3 point;
    KxVector3 normal;
    f32 separation;
    f32 distance;
};

TEST(KxPlaneContacts, SegmentAgainstPlaneInBothModes) {
    const KxLineSegment across{vec(0, -5, 0), vec(0, 1, 0)};  // 5 below to 1 above, L = 6
    const PlaneCase cases[] = {
        {"least push takes the upper end", across, PLANE_CONTACT_LEAST_PUSH, true, vec(0, 0, 0), DOWN, -1, 6},
        {"plain meets the crossing", across, PLANE_CONTACT_PLAIN, true, vec(0, 0, 0), UP, -5, 5},
        {"equal ends: the lower one", {vec(2, -1, 0), vec(2, 1, 0)}, PLANE_CONTACT_LEAST_PUSH, true, vec(2, 0, 0), UP, -1, 0},
        {"parallel at 0.0005", {vec(0, 0.0005f, 0), vec(3, 0.0005f, 0)}, PLANE_CONTACT_PLAIN, true, vec(0, 0.0005f, 0), UP, 0, 0},
        {"parallel above", {vec(1, 2, 0), vec(3, 2, 0)}, PLANE_CONTACT_PLAIN, false, vec(1, 0, 0), UP, 2, 0},
        {"parallel below", {vec(1, -2, 0), vec(3, -2, 0)}, PLANE_CONTACT_LEAST_PUSH, false, vec(1, 0, 0), DOWN, 2, 0},
        {"ending on it", {vec(0, 2, 0), vec(0, 0, 0)}, PLANE_CONTACT_PLAIN, true, vec(0, 0, 0), UP, 0, 2},
        {"ending on it, least push", {vec(0, 2, 0), vec(0, 0, 0)}, PLANE_CONTACT_LEAST_PUSH, true, vec(0, 0, 0), UP, 0, 2},
        {"moving away above", {vec(0, 1, 0), vec(0, 3, 0)}, PLANE_CONTACT_PLAIN, false, vec(0, 0, 0), UP, 1, 0},
        {"stopping short above", {vec(0, 3, 0), vec(0, 1, 0)}, PLANE_CONTACT_PLAIN, false, vec(0, 0, 0), UP, 1, 2},
        {"stopping short below", {vec(0, -3, 0), vec(0, -1, 0)}, PLANE_CONTACT_LEAST_PUSH, false, vec(0, 0, 0), DOWN, 1, 2},
        {"zero length on it", {vec(4, 0, 0), vec(4, 0, 0)}, PLANE_CONTACT_PLAIN, true, vec(4, 0, 0), UP, 0, 0},
        {"zero length off it", {vec(4, 3, 0), vec(4, 3, 0)}, PLANE_CONTACT_PLAIN, false, vec(4, 0, 0), UP, 3, 0},
    };
    for (const PlaneCase& c : cases) {
        SCOPED_TRACE(c.name);
        f32 d0 = NAN, d1 = NAN, distance = -99;
        KxContact record;
        record.travel = 7;
        EXPECT_EQ(c.hit, getContactPlaneSegment(GROUND, c.segment, d0, d1, &record, &distance, c.mode));
        EXPECT_FLOAT_EQ(c.segment.p0.y, d0);
        EXPECT_FLOAT_EQ(c.segment.p1.y, d1);
        EXPECT_EQ(c.hit, record.hit);
        EXPECT_VEC_NEAR(c.point, record.point, 1e-6f);
        EXPECT_VEC_NEAR(c.normal, record.normal, 0.0f);
        EXPECT_FLOAT_EQ(c.separation, record.separation);
        EXPECT_FLOAT_EQ(c.distance, distance);
        EXPECT_EQ(0.0f, record.travel);
    }
    f32 d0, d1;
    EXPECT_TRUE(getContactPlaneSegment(GROUND, across, d0, d1, nullptr, nullptr, PLANE_CONTACT_PLAIN));
}

TEST(KxPlaneContacts, SweepOfASegmentsStartAcrossThePlane) {
    f32 distance = -7;
    KxContact moving, plane;
    EXPECT_FALSE(sweepSegmentPlane({vec(0, 1, 0), vec(0, 3, 0)}, GROUND, &distance, &moving, &plane));
    EXPECT_EQ(-7.0f, distance);  // moving away: nothing written
    EXPECT_FALSE(sweepSegmentPlane({vec(0, 1, 0), vec(5, 1, 0)}, GROUND, &distance, &moving, &plane));
    EXPECT_EQ(FLT_MAX, distance);
    EXPECT_TRUE(sweepSegmentPlane({vec(0, 2, 0), vec(0, -2, 0)}, GROUND, &distance, &moving, &plane));
    EXPECT_FLOAT_EQ(2.0f, distance);
    EXPECT_VEC_EQ(vec(0, 0, 0), moving.point);
    EXPECT_VEC_EQ(DOWN, moving.normal);  // toward the plane from the start's side
    EXPECT_VEC_EQ(UP, plane.normal);
    EXPECT_FLOAT_EQ(2.0f, moving.travel);
    EXPECT_TRUE(moving.hit && plane.hit);
    EXPECT_TRUE(sweepSegmentPlane({vec(0, -2, 0), vec(0, 2, 0)}, GROUND, nullptr, &moving, nullptr));
    EXPECT_VEC_EQ(UP, moving.normal);
}

// In y = 0: U along x (length 2), V along z (length 1), corner0 at the origin.
KxRect3dCollision flatRect() {
    KxRect3dCollision rect;
    rect.mCorners[0] = vec(0, 0, 0);
    rect.mCorners[1] = vec(0, 0, 1);
    rect.mCorners[2] = vec(2, 0, 0);
    rect.mCorners[3] = vec(2, 0, 1);
    rect.mPlane = {0, 1, 0, 0};
    rect.mEdgeA = vec(2, 0, 0);
    rect.mEdgeB = vec(0, 0, 1);
    rect.mLengthA = 2;
    rect.mLengthB = 1;
    rect.mDirectionA = vec(1, 0, 0);
    rect.mDirectionB = vec(0, 0, 1);
    return rect;
}

// The same rectangle at height 1 as a horizontal one: A, B, C, D.
KxRect3dXZ flatRectXZ() {
    KxRect3dXZ rect;
    rect.mCorners[0] = {0, 0};
    rect.mCorners[1] = {0, 1};
    rect.mCorners[2] = {2, 0};
    rect.mCorners[3] = {2, 1};
    rect.mHeight = 1;
    return rect;
}

TEST(KxPlaneContacts, RectangleRegionCodes) {
    const KxRect3dCollision rect = flatRect();
    const KxRect3dXZ xz = flatRectXZ();
    struct Case {
        KxVector3 point;
        u32 code;
    };
    const Case cases[] = {
        {vec(1, 5, 0.5f), 0}, {vec(-1, 0, 0.5f), 1}, {vec(3, 0, 0.5f), 2}, {vec(1, 0, -1), 4},  {vec(1, 0, 2), 8},
        {vec(-1, 0, -1), 5},  {vec(3, 0, -1), 6},    {vec(-1, 0, 2), 9},   {vec(3, 0, 2), 10},  {vec(2, 0, 1), 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.code, getRectRegion(rect, c.point)) << c.point;
        EXPECT_EQ(c.code, getRectRegionXZ(xz, c.point)) << c.point;
    }
}

TEST(KxPlaneContacts, SegmentAgainstRectangles) {
    const KxRect3dCollision rect = flatRect();
    struct Case {
        const char* name;
        KxLineSegment segment;
        bool hit;
        KxVector3 point;
        KxVector3 normal;
        f32 separation;
        f32 distance;
    };
    const f32 r2 = std::sqrt(0.5f);
    const Case cases[] = {
        {"through the face", {vec(1, 1, 0.5f), vec(1, -1, 0.5f)}, true, vec(1, 0, 0.5f), UP, -1, 1},
        {"beyond edge 2", {vec(3, 1, 0.5f), vec(3, -1, 0.5f)}, false, vec(2, 0, 0.5f), vec(1, 0, 0), 1, 1},
        {"beyond corner 3", {vec(3, 1, 2), vec(3, -1, 2)}, false, vec(2, 0, 1), vec(r2, 0, r2), std::sqrt(2.0f), 1},
        {"crossing beyond edge 4", {vec(1, 1, -1.5f), vec(1, -1, 0.5f)}, false, vec(1, 0, 0), vec(0, -r2, -r2),
         std::sqrt(0.125f), 0.625f * std::sqrt(8.0f)},
        {"parallel above, outside", {vec(3, 0.5f, 0), vec(4, 0.5f, 0)}, false, vec(2, 0, 0), vec(1 / std::sqrt(1.25f), 0.5f / std::sqrt(1.25f), 0), std::sqrt(1.25f), 0},
        {"lying inside it", {vec(0.5f, 0, 0.5f), vec(1.5f, 0, 0.5f)}, true, vec(0.5f, 0, 0.5f), UP, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        f32 distance = -99;
        KxContact record;
        EXPECT_EQ(c.hit, getContactSegmentRect(c.segment, rect, distance, record));
        EXPECT_EQ(c.hit, record.hit);
        EXPECT_VEC_NEAR(c.point, record.point, 1e-5f);
        EXPECT_VEC_NEAR(c.normal, record.normal, 1e-5f);
        EXPECT_NEAR(c.separation, record.separation, 1e-5f);
        EXPECT_NEAR(c.distance, distance, 1e-5f);
    }
}

TEST(KxPlaneContacts, SegmentAgainstHorizontalRectangle) {
    const KxRect3dXZ rect = flatRectXZ();
    f32 distance = -99;
    KxContact record;
    // Least push: equal ends pick the lower; the distance is the crossing's.
    EXPECT_TRUE(getContactSegmentRectXZ({vec(1, 1.5f, 0.5f), vec(1, 0.5f, 0.5f)}, rect, distance, record));
    EXPECT_FLOAT_EQ(0.5f, distance);
    EXPECT_VEC_EQ(vec(1, 1, 0.5f), record.point);
    EXPECT_VEC_EQ(UP, record.normal);
    EXPECT_FLOAT_EQ(-0.5f, record.separation);
    // Beyond edge C-D: the edge's point and the gap to it.
    EXPECT_FALSE(getContactSegmentRectXZ({vec(3, 1.5f, 0.5f), vec(3, 0.5f, 0.5f)}, rect, distance, record));
    EXPECT_VEC_NEAR(vec(2, 1, 0.5f), record.point, 1e-6f);
    EXPECT_VEC_NEAR(vec(1, 0, 0), record.normal, 1e-6f);
    EXPECT_NEAR(1.0f, record.separation, 1e-6f);
    EXPECT_NEAR(0.5f, distance, 1e-6f);
    // Beyond corner A: the second edge (A-C) wins the tie.
    EXPECT_FALSE(getContactSegmentRectXZ({vec(-1, 2, -1), vec(-1, 0, -1)}, rect, distance, record));
    EXPECT_VEC_NEAR(vec(0, 1, 0), record.point, 1e-6f);
    EXPECT_NEAR(std::sqrt(2.0f), record.separation, 1e-6f);
}

TEST(KxPlaneContacts, SphereAndBoxPointContacts) {
    const KxSphere ball{{1, 1, 1}, 2};
    KxContact record;
    EXPECT_TRUE(getContactSpherePoint(ball, vec(1, 1, 1), &record));
    EXPECT_VEC_EQ(vec(1, 0, 0), record.normal);
    EXPECT_VEC_EQ(vec(3, 1, 1), record.point);
    EXPECT_FLOAT_EQ(-2.0f, record.separation);
    EXPECT_TRUE(getContactSpherePoint(ball, vec(1, 3, 1), &record));  // on the surface
    EXPECT_FLOAT_EQ(0.0f, record.separation);
    EXPECT_FALSE(getContactSpherePoint(ball, vec(1, 1, 5), &record));
    EXPECT_VEC_EQ(vec(0, 0, 1), record.normal);
    EXPECT_VEC_EQ(vec(1, 1, 3), record.point);
    EXPECT_FLOAT_EQ(2.0f, record.separation);
    EXPECT_FALSE(record.hit);

    const KxAABB box{vec(0, 0, 0), vec(1, 1, 1)};
    KxContact untouched;
    untouched.separation = 42;
    EXPECT_TRUE(getOutsideContactAABBPoint(box, vec(1, 0.5f, 0.5f), &untouched));
    EXPECT_EQ(42.0f, untouched.separation);
    EXPECT_FALSE(getOutsideContactAABBPoint(box, vec(3, 0.5f, 0.5f), &record));
    EXPECT_VEC_EQ(vec(1, 0.5f, 0.5f), record.point);
    EXPECT_VEC_EQ(vec(1, 0, 0), record.normal);
    EXPECT_FLOAT_EQ(2.0f, record.separation);
}

TEST(KxPlaneContacts, TriangleRegionsAndPlaneDirections) {
    const KxTriangle tri{vec(0, 0, 0), vec(1, 0, 0), vec(0, 1, 0)};
    int codes[2] = {-1, -1};
    EXPECT_EQ(getTriangleRegion(tri, vec(-1, -1, 0)), getTriangleRegions(codes, tri, vec(0.2f, 0.2f, 0), vec(-1, -1, 0)));
    EXPECT_EQ(TRIANGLE_FACE, codes[0]);
    EXPECT_EQ(TRIANGLE_CORNER_0, codes[1]);

    KxVector3 direction = vec(9, 9, 9);
    EXPECT_TRUE(getPlanePlaneDirection({{0, 1, 0}, 0}, {{1, 0, 0}, 3}, direction));
    EXPECT_VEC_EQ(vec(0, 0, -1), direction);
    EXPECT_TRUE(getPlanePlaneDirection({{0, 2, 0}, 0}, {{0, 0, 3}, 0}, direction));
    EXPECT_VEC_NEAR(vec(1, 0, 0), direction, 1e-6f);  // normalised
    direction = vec(9, 9, 9);
    EXPECT_FALSE(getPlanePlaneDirection({{0, 1, 0}, 0}, {{0, 1, 0}, 0}, direction));
    EXPECT_VEC_EQ(vec(9, 9, 9), direction);
    EXPECT_TRUE(getPlanePlaneDirection({{0, 1, 0}, 0}, {{0, -1, 0}, 2}, direction));  // opposite: the raw cross
    EXPECT_VEC_EQ(vec(0, 0, 0), direction);
    const f32 nan = std::numeric_limits<f32>::quiet_NaN();
    EXPECT_FALSE(getPlanePlaneDirection({{nan, 1, 0}, 0}, {{1, 0, 0}, 0}, direction));
}

}  // namespace
