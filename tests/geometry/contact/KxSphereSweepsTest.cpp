// A moving sphere against spheres, planes, boxes, oriented boxes, capsules
// and triangles.
#include "geometry/contact/KxSphereSweeps.h"

#include <cfloat>
#include <cmath>

#include "geometry/support/GeometryTestSupport.h"

using namespace KxCollision;

namespace {

KxSphere sphereAt(f32 x, f32 y, f32 z, f32 r) {
    return {{x, y, z}, r};
}

const KxAABB kUnitBox{vec(-1, -1, -1), vec(1, 1, 1)};

struct BoxCase {
    const char* name;
    KxSphere sphere;
    KxVector3 d;
    f32 distance;
    KxVector3 point;
    KxVector3 normal;
};

}  // namespace

TEST(SphereSweeps, BoxFaceEdgeAndCorner) {
    const BoxCase cases[] = {
        {"face", sphereAt(-4, 0.3f, 0, 0.5f), vec(6, 0, 0), 2.5f, vec(-1, 0.3f, 0), vec(1, 0, 0)},
        {"edge", sphereAt(-3, 1.3f, 0, 0.5f), vec(4, 0, 0), 1.6f, vec(-1, 1, 0), vec(0.8f, -0.6f, 0)},
        {"corner", sphereAt(-3, 1.3f, 1.3f, 0.5f), vec(4, 0, 0), 1.7354249f, vec(-1, 1, 1),
         vec(0.5291503f, -0.6f, -0.6f)},
    };
    for (const BoxCase& c : cases) {
        SCOPED_TRACE(c.name);
        f32 distance = -1.0f;
        KxContact a, b;
        ASSERT_TRUE(sweepSphereAABB(c.sphere, kUnitBox, c.d, &distance, &a, &b));
        EXPECT_NEAR(c.distance, distance, 1e-5f);
        EXPECT_NEAR(c.distance, a.travel, 1e-5f);
        EXPECT_VEC_NEAR(c.point, a.point, 1e-5f);
        EXPECT_VEC_NEAR(c.point, b.point, 1e-5f);
        EXPECT_VEC_NEAR(c.normal, a.normal, 1e-5f);
        EXPECT_VEC_NEAR(-c.normal, b.normal, 1e-5f);
        EXPECT_EQ(0.0f, b.travel);
        EXPECT_TRUE(a.hit && b.hit);
    }
    // The same corner approach stopping short of the corner sphere is no hit;
    // a sphere already touching is a start contact whatever the motion.
    EXPECT_FALSE(sweepSphereAABB(sphereAt(-3, 1.3f, 1.3f, 0.5f), kUnitBox, vec(1.7f, 0, 0), nullptr, nullptr,
                                 nullptr));
    f32 distance = -1.0f;
    EXPECT_TRUE(sweepSphereAABB(sphereAt(-1.2f, 0, 0, 0.5f), kUnitBox, vec(-5, 0, 0), &distance, nullptr, nullptr));
    EXPECT_EQ(0.0f, distance);
    // Moving away with the start 2r back inside the grown box.
    EXPECT_FALSE(sweepSphereAABB(sphereAt(-1.6f, 0, 0, 0.5f), kUnitBox, vec(-5, 0, 0), nullptr, nullptr, nullptr));
}

TEST(SphereSweeps, SphereTargetEndsAndPointSpheres) {
    f32 distance = 0.0f;
    KxContact a, b;
    ASSERT_TRUE(sweepSphereSphere(sphereAt(0, 0, 0, 1), sphereAt(6, 0.8f, 0, 1), vec(10, 0, 0), &distance, &a, &b));
    EXPECT_NEAR(4.1669697f, distance, 1e-5f);
    EXPECT_VEC_NEAR(vec(5.0834849f, 0.4f, 0), a.point, 1e-5f);
    EXPECT_VEC_NEAR(vec(5.0834849f, 0.4f, 0), b.point, 1e-5f);
    EXPECT_VEC_NEAR(vec(0.9165151f, 0.4f, 0), a.normal, 1e-5f);
    EXPECT_VEC_NEAR(vec(-0.9165151f, -0.4f, 0), b.normal, 1e-5f);
    // An exact touch at the end is no hit, though the distance is written.
    distance = 0.0f;
    EXPECT_FALSE(sweepSphereSphere(sphereAt(0, 0, 0, 1), sphereAt(6, 0, 0, 1), vec(4, 0, 0), &distance, &a, &b));
    EXPECT_FLOAT_EQ(4.0f, distance);
    // Touching exactly at the start is a start contact.
    distance = -1.0f;
    EXPECT_TRUE(sweepSphereSphere(sphereAt(0, 0, 0, 1), sphereAt(2, 0, 0, 1), vec(4, 0, 0), &distance, &a, &b));
    EXPECT_EQ(0.0f, distance);
    // Two point spheres meet without a direction between their centres.
    ASSERT_TRUE(sweepSphereSphere(sphereAt(0, 0, 0, 0), sphereAt(3, 0, 0, 0), vec(5, 0, 0), &distance, &a, &b));
    EXPECT_FLOAT_EQ(3.0f, distance);
    EXPECT_TRUE(isFiniteVector(a.point) && isFiniteVector(b.point));
}

TEST(SphereSweeps, PlanesBothFacesParallelAndTouching) {
    const KxPlane ground{{0, 1, 0}, 0};
    f32 distance = 0.0f;
    KxContact a, b;
    // From behind: the back face, B's normal toward the sphere.
    ASSERT_TRUE(sweepSpherePlane(sphereAt(0, -3, 0, 1), ground, vec(0, 4, 0), &distance, &a, &b));
    EXPECT_FLOAT_EQ(2.0f, distance);
    EXPECT_VEC_NEAR(vec(0, 0, 0), a.point, 1e-6f);
    EXPECT_VEC_EQ(vec(0, 1, 0), a.normal);
    EXPECT_VEC_EQ(vec(0, -1, 0), b.normal);
    // A touch at the end of the motion is a hit for a plane.
    EXPECT_TRUE(sweepSpherePlane(sphereAt(0, 3, 0, 1), ground, vec(0, -2, 0), &distance, &a, &b));
    // Exactly touching at the start: not a start contact, a hit at 0.
    ASSERT_TRUE(sweepSpherePlane(sphereAt(0, 1, 0, 1), ground, vec(0, -2, 0), &distance, &a, &b));
    EXPECT_EQ(0.0f, distance);
    EXPECT_EQ(0.0f, a.separation);
    // Parallel motion clears the records.
    a.hit = true, a.travel = 5;
    EXPECT_FALSE(sweepSpherePlane(sphereAt(0, 3, 0, 1), ground, vec(4, 0.00005f, 0), &distance, &a, &b));
    EXPECT_FALSE(a.hit);
    EXPECT_EQ(0.0f, a.travel);

    // The horizontal plane: the exact touch is a start contact whose records
    // carry hit false; a flat motion misses leaving the records alone.
    const KxPlaneXZ floor{0};
    distance = -1.0f;
    EXPECT_TRUE(sweepSpherePlaneXZ(sphereAt(0, 1, 0, 1), floor, vec(0, -2, 0), &distance, &a, &b));
    EXPECT_EQ(0.0f, distance);
    EXPECT_FALSE(a.hit);
    a.travel = 7;
    EXPECT_FALSE(sweepSpherePlaneXZ(sphereAt(0, 3, 0, 1), floor, vec(5, 0.0005f, 0), &distance, &a, &b));
    EXPECT_EQ(7.0f, a.travel);
    ASSERT_TRUE(sweepSpherePlaneXZ(sphereAt(1, 3, 0, 1), floor, vec(2, -4, 0), &distance, &a, &b));
    EXPECT_NEAR(std::sqrt(20.0f) * 0.5f, distance, 1e-5f);
    EXPECT_VEC_NEAR(vec(2, 0, 0), a.point, 1e-6f);
    EXPECT_VEC_EQ(vec(0, -1, 0), a.normal);
}

TEST(SphereSweeps, CapsuleTargetAndItsDegenerateForm) {
    const KxCapsule capsule{vec(0, 0, 0), vec(0, 2, 0), 1};
    f32 distance = 0.0f;
    KxContact a, b;
    ASSERT_TRUE(sweepSphereCapsule(sphereAt(0, 6, 0, 0.5f), capsule, vec(0, -6, 0), &distance, &a, &b));
    EXPECT_NEAR(2.5f, distance, 1e-5f);
    EXPECT_VEC_NEAR(vec(0, 3, 0), a.point, 1e-5f);
    EXPECT_VEC_NEAR(vec(0, 3, 0), b.point, 1e-5f);
    EXPECT_VEC_NEAR(vec(0, -1, 0), a.normal, 1e-5f);
    EXPECT_NEAR(2.0f, b.travel, 1e-5f);
    // An axis of zero length is the sphere at p0.
    const KxCapsule dot{vec(0, 0, 0), vec(0, 0.0001f, 0), 1};
    KxContact sa, sb;
    f32 sphereDistance = 0.0f;
    ASSERT_TRUE(sweepSphereCapsule(sphereAt(0, 6, 0, 0.5f), dot, vec(0, -6, 0), &distance, &a, &b));
    ASSERT_TRUE(sweepSphereSphere(sphereAt(0, 6, 0, 0.5f), sphereAt(0, 0, 0, 1), vec(0, -6, 0), &sphereDistance,
                                  &sa, &sb));
    EXPECT_EQ(sphereDistance, distance);
    EXPECT_VEC_EQ(sa.point, a.point);
    // A short motion answers the resting contact.
    EXPECT_FALSE(sweepSphereCapsule(sphereAt(3, 1, 0, 0.5f), capsule, vec(-0.01f, 0, 0), &distance, &a, &b));
    EXPECT_EQ(0.0f, distance);
}

TEST(SphereSweeps, OBBMatchesTheBoxInItsFrame) {
    // A box turned a quarter about y and moved to (10, 0, 0).
    const KxOBB box{rows({0, 0, -1, 0}, {0, 1, 0, 0}, {1, 0, 0, 0}, {10, 0, 0, 1}), vec(1, 1, 1)};
    f32 distance = 0.0f;
    KxContact a, b;
    ASSERT_TRUE(sweepSphereOBB(sphereAt(6, 0.3f, 0, 0.5f), box, vec(6, 0, 0), &distance, &a, &b));
    EXPECT_NEAR(2.5f, distance, 1e-5f);
    EXPECT_VEC_NEAR(vec(9, 0.3f, 0), a.point, 1e-5f);
    EXPECT_VEC_NEAR(vec(1, 0, 0), a.normal, 1e-5f);
    // A singular frame is the box about the origin.
    const KxOBB flat{KxMatrix44{}, vec(1, 1, 1)};
    ASSERT_TRUE(sweepSphereOBB(sphereAt(-4, 0.3f, 0, 0.5f), flat, vec(6, 0, 0), &distance, &a, &b));
    EXPECT_NEAR(2.5f, distance, 1e-5f);
}

TEST(SphereSweeps, TriangleFaceEdgeAndParallel) {
    const KxTriangle triangle{vec(0, 0, 0), vec(4, 0, 0), vec(0, 4, 0)};
    f32 distance = 0.0f;
    KxContact a, b;
    // Past the face, onto edge p0-p1.
    ASSERT_TRUE(sweepSphereTriangle(sphereAt(2, -0.3f, 2, 0.5f), triangle, vec(0, 0, -4), &distance, &a, &b));
    EXPECT_NEAR(1.6f, distance, 1e-5f);
    EXPECT_VEC_NEAR(vec(2, 0, 0), a.point, 1e-5f);
    EXPECT_VEC_NEAR(vec(0, 0.6f, -0.8f), a.normal, 1e-5f);
    EXPECT_VEC_NEAR(vec(0, -0.6f, 0.8f), b.normal, 1e-5f);
    // Onto the face.
    ASSERT_TRUE(sweepSphereTriangle(sphereAt(1, 1, 2, 0.5f), triangle, vec(0, 0, -4), &distance, &a, &b));
    EXPECT_NEAR(1.5f, distance, 1e-5f);
    EXPECT_VEC_NEAR(vec(1, 1, 0), a.point, 1e-5f);
    // Parallel to the plane: never, not even the edges.
    EXPECT_FALSE(sweepSphereTriangle(sphereAt(-2, 1, 2, 0.5f), triangle, vec(6, 0, 0), &distance, &a, &b));
}

// Beyond the obtuse corner p0 the region names the corner and its edge
// p0-p1, yet edge p2-p0 passes nearer: 0.8485 from the path, 1.0198 to p0.
TEST(SphereSweeps, TriangleBeyondAnObtuseCornerMeetsTheNearerEdge) {
    const KxTriangle triangle{vec(0, 0, 0), vec(1, 0, 0), vec(-1, 1, 0)};
    f32 distance = 0.0f;
    KxContact a, b;
    ASSERT_TRUE(sweepSphereTriangle(sphereAt(-1, -0.2f, 2, 0.9f), triangle, vec(0, 0, -4), &distance, &a, &b));
    EXPECT_NEAR(1.7f, distance, 1e-5f);  // the centre 0.3 above the plane
    EXPECT_VEC_NEAR(vec(-0.4f, 0.4f, 0), a.point, 1e-5f);
    EXPECT_VEC_NEAR(-a.normal, b.normal, 1e-6f);
    EXPECT_TRUE(a.hit && b.hit);
}

TEST(SphereSweeps, MeshTriangleInnerEdges) {
    const KxTriangle triangle{vec(0, 0, 0), vec(4, 0, 0), vec(0, 4, 0)};
    const KxVector3 n = vec(0, 0, 1);
    KxContact contact;
    // Beyond edge p0-p1 by 0.3: swept when the edge is open, not when inner.
    EXPECT_TRUE(
        sweepSphereTriangleEx(sphereAt(2, -0.3f, 2, 0.5f), triangle, n, vec(0, 0, -4), contact, true, true, true));
    EXPECT_NEAR(1.6f, contact.travel, 1e-5f);
    EXPECT_FALSE(
        sweepSphereTriangleEx(sphereAt(2, -0.3f, 2, 0.5f), triangle, n, vec(0, 0, -4), contact, false, true, true));
    // Within sqrt(0.001) of an inner edge still counts.
    EXPECT_TRUE(
        sweepSphereTriangleEx(sphereAt(2, -0.02f, 2, 0.5f), triangle, n, vec(0, 0, -4), contact, false, true, true));
}

TEST(SphereSweeps, NonFiniteInputMisses) {
    const f32 nan = NAN;
    const KxVector3 d = vec(6, 0, 0);
    EXPECT_FALSE(sweepSphereAABB(sphereAt(nan, 0, 0, 1), kUnitBox, d, nullptr, nullptr, nullptr));
    EXPECT_FALSE(sweepSphereSphere(sphereAt(-4, 0, 0, 1), sphereAt(0, 0, 0, 1), vec(INFINITY, 0, 0), nullptr,
                                   nullptr, nullptr));
    EXPECT_FALSE(sweepSpherePlane(sphereAt(0, 3, 0, 1), {{0, nan, 0}, 0}, vec(0, -4, 0), nullptr, nullptr, nullptr));
    EXPECT_FALSE(sweepSphereTriangle(sphereAt(0, 0, 2, 1), {vec(0, 0, 0), vec(nan, 0, 0), vec(0, 1, 0)},
                                     vec(0, 0, -4), nullptr, nullptr, nullptr));
}
