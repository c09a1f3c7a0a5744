#include "geometry/shape/KxCollision.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "geometry/pair/KxPushOuts.h"
#include "geometry/pair/KxRoundContacts.h"
#include "geometry/shape/KxGeomAABB.h"
#include "geometry/shape/KxGeomCapsule.h"
#include "geometry/shape/KxGeomCylinder.h"
#include "geometry/shape/KxGeomLineSegment.h"
#include "geometry/shape/KxGeomLinear.h"
#include "geometry/shape/KxGeomPlane.h"
#include "geometry/shape/KxGeomSphere.h"
#include "geometry/shape/KxGeomTriangle.h"
#include "geometry/shape/KxRayYPlane.h"
#include "geometry/support/GeometryTestSupport.h"

namespace {

using namespace KxCollision;

KxContact sentinel() {
    return {vec(7, 7, 7), vec(7, 7, 7), 7.0f, 7.0f, true};
}

bool sameRecord(const KxContact& a, const KxContact& b) {
    return std::memcmp(&a.point, &b.point, sizeof a.point) == 0 &&
           std::memcmp(&a.normal, &b.normal, sizeof a.normal) == 0 && a.separation == b.separation &&
           a.travel == b.travel && a.hit == b.hit;
}

bool isSentinel(const KxContact& c) {
    return sameRecord(c, sentinel());
}

KxGeomSphere sphere(f32 x, f32 y, f32 z, f32 r) {
    KxGeomSphere s;
    s.mSphere = {{x, y, z}, r};
    return s;
}

KxGeomAABB box(const KxVector3& minpos, const KxVector3& maxpos) {
    KxGeomAABB b;
    b.mAABB = {minpos, maxpos};
    return b;
}

KxGeomCapsule capsule(const KxVector3& p0, const KxVector3& p1, f32 r) {
    KxGeomCapsule c;
    c.mCapsule = {p0, p1, r};
    return c;
}

TEST(KxCollisionDispatch, OrderAndUnservedTargetsDecide) {
    const KxGeomSphere ball = sphere(0, 0, 0, 1);
    KxGeomCylinder cylinder;
    cylinder.mCylinder = {vec(0, -1, 0), vec(0, 1, 0), 1.0f};
    // A cylinder as B is never served; as A its own slot answers.
    EXPECT_FALSE(isHit(ball, cylinder));
    EXPECT_TRUE(isHit(cylinder, ball));

    KxGeomPlane plane;
    plane.mPlane = {{0, 1, 0}, 0.5f};
    EXPECT_FALSE(isHit(plane, ball));
    EXPECT_TRUE(isHit(ball, plane));
    KxGeomPlaneXZ ground;
    ground.mPlaneXZ = {-1.0f};
    EXPECT_TRUE(isHit(sphere(0, 2, 0, 1), ground));
    EXPECT_FALSE(isHit(sphere(0, 2.01f, 0, 1), ground));

    // B of an unserved type code writes nothing.
    KxContact out = sentinel();
    const KxVector3 motion = vec(1, 0, 0);
    for (u32 code : {0u, 9u, 12u, 17u, 18u, 21u, 40u}) {
        KxGeomSphere other = sphere(0.5f, 0, 0, 1);
        other.mType = code;
        EXPECT_FALSE(isHit(ball, other)) << code;
        EXPECT_FALSE(getContact(ball, other, &out)) << code;
        EXPECT_FALSE(push(ball, other, &out)) << code;
        EXPECT_FALSE(sweep(ball, other, motion, &out)) << code;
        EXPECT_FALSE(sweepMoving(ball, other, motion, motion, &out, &out)) << code;
        EXPECT_TRUE(isSentinel(out)) << code;
    }
}

TEST(KxCollisionDispatch, LinearShapesGiveThinRecordsAndCastThemselves) {
    KxGeomRay ray;
    ray.mRay = {vec(-3, 0, 0), vec(1, 0, 0)};
    const KxGeomAABB cube = box(vec(-1, -1, -1), vec(1, 1, 1));
    KxContact out = sentinel();
    ASSERT_TRUE(getContact(ray, cube, &out));
    EXPECT_NEAR(2.0f, out.travel, 1e-5f);
    EXPECT_TRUE(out.hit);
    EXPECT_VEC_EQ(vec(0, 0, 0), out.point);
    EXPECT_VEC_EQ(vec(0, 0, 0), out.normal);
    EXPECT_EQ(0.0f, out.separation);

    // A segment as B changes places: the motion plays no part.
    KxGeomLineSegment segment;
    segment.mLineSegment = {vec(-5, 0, 0), vec(5, 0, 0)};
    const KxGeomSphere ball = sphere(0, 0, 0, 1);
    KxContact slow, fast;
    ASSERT_TRUE(sweep(ball, segment, vec(0, 1, 0), &slow));
    ASSERT_TRUE(sweep(ball, segment, vec(0, 0, 100), &fast));
    EXPECT_TRUE(sameRecord(slow, fast));
    EXPECT_NEAR(4.0f, slow.travel, 1e-4f);
    // Two linear shapes have no cast.
    EXPECT_FALSE(sweep(ray, segment, vec(1, 0, 0), &out));

    // Linear against linear: true only when they meet.
    KxGeomLine line;
    line.mLine = {vec(0, -3, 0), vec(0, 1, 0)};
    EXPECT_TRUE(getContact(segment, line, &out));
    EXPECT_NEAR(5.0f, out.travel, 1e-5f);
    line.mLine.from = vec(0, -3, 0.5f);
    EXPECT_FALSE(getContact(segment, line, &out));
    EXPECT_FALSE(out.hit);
}

TEST(KxCollisionDispatch, SolidSweepsPushesAndMovingSweeps) {
    KxContact out = sentinel();
    ASSERT_TRUE(sweep(box(vec(-1, -1, -1), vec(1, 1, 1)), sphere(5, 0, 0, 1), vec(6, 0, 0), &out));
    EXPECT_NEAR(3.0f, out.travel, 1e-4f);
    EXPECT_VEC_NEAR(vec(1, 0, 0), out.normal, 1e-3f);

    // A swept sphere as B pushes as a capsule without touching out.
    const KxGeomCapsule standing = capsule(vec(0, 0, 0), vec(0, 2, 0), 0.5f);
    KxGeomLineSweptSphere swept;
    swept.mCapsule = {vec(0.9f, 0, 0), vec(0.9f, 2, 0), 0.5f};
    out = sentinel();
    EXPECT_TRUE(push(standing, swept, &out));
    EXPECT_TRUE(isSentinel(out));
    const KxGeomCapsule sameAsCapsule = capsule(vec(0.9f, 0, 0), vec(0.9f, 2, 0), 0.5f);
    ASSERT_TRUE(push(standing, sameAsCapsule, &out));
    EXPECT_NEAR(-0.1f, out.separation, 1e-5f);

    // A swept sphere as B moves its p0 sphere by p1 - p0, whatever the
    // motion argument says.
    swept.mCapsule = {vec(10, 1, 0), vec(4, 1, 0), 1.0f};
    KxContact a, b;
    ASSERT_TRUE(sweepMoving(sphere(0, 0, 0, 1), swept, vec(4, 0, 0), vec(0, 0, 0), &a, &b));
    EXPECT_NEAR(0.8267949f, a.travel, 1e-5f);

    // Its own sweeps ignore the motion too.
    ASSERT_TRUE(sweep(swept, box(vec(-1, -1, -1), vec(6, 1, 1)), vec(0, 50, 0), &out));
    EXPECT_NEAR(3.0f, out.travel, 1e-4f);
}

TEST(KxCollisionDispatch, MotionsWhoseLengthOverflowsMeetNothing) {
    KxGeomPlane floor;
    floor.mPlane = {{0, 1, 0}, 5.0f};
    KxContact out;
    EXPECT_TRUE(sweep(box(vec(-1, -1, -1), vec(1, 1, 1)), floor, vec(0, -10, 0), &out));
    // |d|^2 overflows the float range although d is finite.
    EXPECT_FALSE(sweep(box(vec(-1, -1, -1), vec(1, 1, 1)), floor, vec(0, -1e20f, 0), &out));
    EXPECT_FALSE(sweep(sphere(0, 0, 0, 1), floor, vec(0, -1e20f, 0), &out));
    EXPECT_FALSE(out.hit);
}

TEST(KxCollisionDispatch, VerticalRayAgainstPlanesAndBoxes) {
    KxContact ray, plane;
    f32 s = 0.0f;
    const KxPlane ground{{0, 1, 0}, 0.0f};
    ASSERT_TRUE(sweepRayYPlane({{0, 10, 0}, -1.0f}, ground, &s, &ray, &plane));
    EXPECT_EQ(10.0f, s);
    EXPECT_VEC_EQ(vec(0, 0, 0), ray.point);
    EXPECT_VEC_EQ(vec(0, -1, 0), ray.normal);
    EXPECT_VEC_EQ(vec(0, 1, 0), plane.normal);
    EXPECT_TRUE(ray.hit);
    EXPECT_FALSE(sweepRayYPlane({{0, 10, 0}, 1.0f}, ground, &s, nullptr, nullptr));
    EXPECT_FALSE(sweepRayYPlane({{0, 10, 0}, -1.0f}, {{1, 0, 0}, 0.0f}, &s, nullptr, nullptr));
    ASSERT_TRUE(sweepRayYPlane({{0, 10, 0}, -2.0f}, ground, &s, &ray, nullptr));
    EXPECT_EQ(5.0f, s);
    EXPECT_EQ(5.0f, ray.travel);

    KxGeomRayY down;
    down.mRayY = {{0, 3, 0}, -1.0f};
    const KxGeomAABB cube = box(vec(-1, -1, -1), vec(1, 1, 1));
    EXPECT_TRUE(isHit(down, cube));
    down.mRayY.dir = 1.0f;
    EXPECT_FALSE(isHit(down, cube));
    down.mRayY.from = {0, 1, 0};
    EXPECT_TRUE(isHit(down, cube));
    down.mRayY.from = {1.5f, 0, 0};
    EXPECT_FALSE(isHit(down, cube));
}

}  // namespace
