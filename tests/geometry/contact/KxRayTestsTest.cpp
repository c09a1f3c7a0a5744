// Ray casts against boxes, spheres, capsules, planes and triangles, and the
// disc crossings.
#include "geometry/contact/KxRayTests.h"

#include <cfloat>
#include <cmath>

#include "geometry/support/GeometryTestSupport.h"

using namespace KxCollision;

namespace {

struct RayCase {
    const char* name;
    KxRay ray;
    f32 t;
    KxVector3 point;
    KxVector3 targetNormal;
};

void expectPair(const RayCase& c, bool hit, f32 t, const KxContact& rayRecord, const KxContact& target) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(hit);
    EXPECT_NEAR(c.t, t, 1e-5f);
    EXPECT_VEC_NEAR(c.point, rayRecord.point, 1e-5f);
    EXPECT_VEC_NEAR(c.point, target.point, 1e-5f);
    EXPECT_VEC_NEAR(c.targetNormal, target.normal, 1e-5f);
    EXPECT_VEC_NEAR(-c.targetNormal, rayRecord.normal, 1e-5f);
    EXPECT_NEAR(c.t, rayRecord.travel, 1e-5f);
    EXPECT_EQ(0.0f, rayRecord.separation);
    EXPECT_TRUE(rayRecord.hit && target.hit);
}

}  // namespace

// The box's record holds the outward normal of the face met, from outside and
// from inside alike.
TEST(RayTests, BoxFacesCarryOutwardNormals) {
    const KxAABB box{vec(-1, -1, -1), vec(1, 1, 1)};
    const RayCase cases[] = {
        {"from above", {vec(0.5f, 3, 0.25f), vec(0, -1, 0)}, 2.0f, vec(0.5f, 1, 0.25f), vec(0, 1, 0)},
        {"from inside leaves through +x", {vec(0, 0, 0), vec(2, 0, 0)}, 0.5f, vec(1, 0, 0), vec(1, 0, 0)},
        {"on a face pointing in counts as inside", {vec(-1, 0, 0), vec(1, 0, 0)}, 2.0f, vec(1, 0, 0), vec(1, 0, 0)},
        {"edge takes the earlier axis", {vec(-3, -3, 0), vec(1, 1, 0)}, 2.0f, vec(-1, -1, 0), vec(-1, 0, 0)},
    };
    for (const RayCase& c : cases) {
        f32 t = -1.0f;
        KxContact rayRecord, boxRecord;
        const bool hit = intersectRayAABB(c.ray, box, &t, &rayRecord, &boxRecord);
        expectPair(c, hit, t, rayRecord, boxRecord);
        EXPECT_EQ(0.0f, boxRecord.travel);
    }
    // A zero direction component never takes that axis's face; a ray beside
    // the box or pointing away misses.
    EXPECT_FALSE(intersectRayAABB({vec(-3, 1.5f, 0), vec(1, 0, 0)}, box, nullptr, nullptr, nullptr));
    EXPECT_FALSE(intersectRayAABB({vec(0, 3, 0), vec(0, 1, 0)}, box, nullptr, nullptr, nullptr));
    EXPECT_FALSE(intersectRayAABB({vec(0, 3, 0), vec(0, 0, 0)}, box, nullptr, nullptr, nullptr));
    EXPECT_FALSE(intersectRayAABB({vec(NAN, 3, 0), vec(0, -1, 0)}, box, nullptr, nullptr, nullptr));
}

TEST(RayTests, OrientedBoxWorksInItsFrame) {
    KxOBB box{rows({0, 1, 0, 0}, {-1, 0, 0, 0}, {0, 0, 1, 0}, {10, 0, 0, 1}), vec(2, 1, 1)};
    f32 t = 0.0f;
    KxContact rayRecord, boxRecord;
    const RayCase c{"rotated", {vec(10, -5, 0), vec(0, 1, 0)}, 3.0f, vec(10, -2, 0), vec(0, -1, 0)};
    expectPair(c, intersectRayOBB(c.ray, box, &t, &rayRecord, &boxRecord), t, rayRecord, boxRecord);
    // A singular matrix tests the ray untransformed, and maps the records back.
    box.coord = rows({0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 1});
    ASSERT_TRUE(intersectRayOBB({vec(0, -5, 0), vec(0, 1, 0)}, box, &t, &rayRecord, &boxRecord));
    EXPECT_FLOAT_EQ(4.0f, t);
    EXPECT_VEC_EQ(vec(0, 0, 0), boxRecord.point);
}

TEST(RayTests, SphereEntryExitAndGraze) {
    const KxSphere sphere{{5, 0.6f, 0}, 1};
    const RayCase cases[] = {
        {"entry", {vec(0, 0, 0), vec(1, 0, 0)}, 4.2f, vec(4.2f, 0, 0), vec(-0.8f, -0.6f, 0)},
        {"from inside, exit", {vec(5, 0.6f, 0), vec(0, 1, 0)}, 1.0f, vec(5, 1.6f, 0), vec(0, 1, 0)},
        {"graze hits the closest point", {vec(0, 1.6f, 0), vec(1, 0, 0)}, 5.0f, vec(5, 1.6f, 0), vec(0, 1, 0)},
    };
    for (const RayCase& c : cases) {
        f32 t = 0.0f;
        KxContact rayRecord, sphereRecord;
        expectPair(c, intersectRaySphere(c.ray, sphere, &t, &rayRecord, &sphereRecord), t, rayRecord, sphereRecord);
    }
    EXPECT_FALSE(intersectRaySphere({vec(10, 0.6f, 0), vec(1, 0, 0)}, sphere, nullptr, nullptr, nullptr));
    EXPECT_FALSE(intersectRaySphere({vec(0, 2, 0), vec(1, 0, 0)}, sphere, nullptr, nullptr, nullptr));
}

TEST(RayTests, CapsuleWallEndsAndDegenerate) {
    const KxCapsule capsule{vec(0, 0, 0), vec(0, 2, 0), 0.5f};
    struct Case {
        RayCase c;
        f32 axial;
    } cases[] = {
        // Along the axis the record travels 0, not the axial position 2: that
        // path writes no position.
        {{"down the axis", {vec(0, 6, 0), vec(0, -1, 0)}, 3.5f, vec(0, 2.5f, 0), vec(0, 1, 0)}, 0.0f},
        {{"inside along the axis", {vec(0, 1, 0), vec(0, 1, 0)}, 1.5f, vec(0, 2.5f, 0), vec(0, 1, 0)}, 0.0f},
        {{"wall", {vec(-3, 1, 0), vec(1, 0, 0)}, 2.5f, vec(-0.5f, 1, 0), vec(-1, 0, 0)}, 1.0f},
        {{"slanted onto the top sphere", {vec(-3, 2, 0), vec(1, 0, 0)}, 2.5f, vec(-0.5f, 2, 0), vec(-1, 0, 0)}, 2.0f},
        {{"inside, leaving through the wall", {vec(0, 1, 0), vec(0, 0, 1)}, 0.5f, vec(0, 1, 0.5f), vec(0, 0, 1)},
         1.0f},
    };
    for (const Case& k : cases) {
        f32 t = 0.0f;
        KxContact rayRecord, capsuleRecord;
        expectPair(k.c, intersectRayCapsule(k.c.ray, capsule, &t, &rayRecord, &capsuleRecord), t, rayRecord,
                   capsuleRecord);
        EXPECT_NEAR(k.axial, capsuleRecord.travel, 1e-5f) << k.c.name;
    }
    // Along the axis but beyond the far end: the end-sphere parameter is negative.
    EXPECT_FALSE(intersectRayCapsule({vec(0, 6, 0), vec(0, 1, 0)}, capsule, nullptr, nullptr, nullptr));
    EXPECT_FALSE(intersectRayCapsule({vec(-3, 1, 0.6f), vec(1, 0, 0)}, capsule, nullptr, nullptr, nullptr));

    // A degenerate capsule answers exactly as the sphere.
    const KxRay ray{vec(-3, 0.2f, 0), vec(1, 0, 0)};
    f32 tc = 0.0f, ts = 0.0f;
    KxContact rc, rs;
    ASSERT_TRUE(intersectRayCapsule(ray, {vec(0, 0, 0), vec(0, 0, 0), 0.5f}, &tc, &rc, nullptr));
    ASSERT_TRUE(intersectRaySphere(ray, {{0, 0, 0}, 0.5f}, &ts, &rs, nullptr));
    EXPECT_EQ(ts, tc);
    EXPECT_VEC_EQ(rs.normal, rc.normal);
}

TEST(RayTests, PlanesAndTriangles) {
    const KxPlane plane{{0, 1, 0}, -1};  // y = 1
    f32 t = 0.0f;
    KxContact rayRecord, planeRecord;
    ASSERT_TRUE(intersectRayPlane({vec(0, -1, 0), vec(0, 2, 0)}, plane, &t, &rayRecord, &planeRecord));
    EXPECT_FLOAT_EQ(1.0f, t);
    EXPECT_VEC_EQ(vec(0, -1, 0), planeRecord.normal);  // the side the ray starts on
    EXPECT_FLOAT_EQ(1.0f, planeRecord.travel);
    // Parallel never hits, even lying in the plane; behind misses.
    EXPECT_FALSE(intersectRayPlane({vec(0, 1, 0), vec(1, 0, 0)}, plane, &t, nullptr, nullptr));
    EXPECT_FALSE(intersectRayPlane({vec(0, 3, 0), vec(0, 1, 0)}, plane, &t, nullptr, nullptr));

    ASSERT_TRUE(intersectRayPlaneXZ({vec(1, 3, 2), vec(0, -1, 0)}, {0.0f}, &t, &rayRecord, &planeRecord));
    EXPECT_FLOAT_EQ(3.0f, t);
    EXPECT_VEC_EQ(vec(1, 0, 2), rayRecord.point);
    EXPECT_FALSE(intersectRayPlaneXZ({vec(1, 3, 2), vec(1, -0.0009f, 0)}, {0.0f}, &t, nullptr, nullptr));

    const KxTriangle triangle{vec(0, 0, 0), vec(4, 0, 0), vec(0, 4, 0)};
    ASSERT_TRUE(intersectRayTriangle({vec(1, 1, 2), vec(0, 0, -1)}, triangle, &t, &rayRecord, &planeRecord));
    EXPECT_FLOAT_EQ(2.0f, t);
    EXPECT_VEC_EQ(vec(0, 0, 1), planeRecord.normal);
    // Just outside an edge, within 0.01 of the edge test, still hits; farther
    // out misses but the records are written.
    EXPECT_TRUE(intersectRayTriangle({vec(1, -0.002f, -2), vec(0, 0, 1)}, triangle, &t, nullptr, nullptr));
    planeRecord.clear();
    EXPECT_FALSE(intersectRayTriangle({vec(1, -0.1f, -2), vec(0, 0, 1)}, triangle, &t, nullptr, &planeRecord));
    EXPECT_VEC_EQ(vec(0, 0, -1), planeRecord.normal);
    EXPECT_FALSE(intersectRayTriangle({vec(1, 1, 2), vec(1, 0, 0)}, triangle, &t, nullptr, nullptr));
}

TEST(RayTests, DiscCrossings) {
    const KxPlane plane{{0, 1, 0}, 0};
    f32 t = 0.0f;
    KxVector3 point;
    EXPECT_TRUE(getRayDiscCrossing({vec(0.5f, 2, 0), vec(0, -1, 0)}, plane, vec(0, 0, 0), 1, &t, &point));
    EXPECT_FLOAT_EQ(2.0f, t);
    EXPECT_VEC_EQ(vec(0.5f, 0, 0), point);
    // On the rim is not strictly within; behind the start fails but is written.
    EXPECT_FALSE(isRayCrossingDisc({vec(1, 2, 0), vec(0, -1, 0)}, plane, vec(0, 0, 0), 1));
    EXPECT_FALSE(getRayDiscCrossing({vec(0, 2, 0), vec(0, 1, 0)}, plane, vec(0, 0, 0), 1, &t, &point));
    EXPECT_FLOAT_EQ(-2.0f, t);
    EXPECT_FALSE(getRayDiscCrossing({vec(0, 2, 0), vec(1, 0, 0)}, plane, vec(0, 0, 0), 1, &t, &point));
    EXPECT_EQ(FLT_MAX, t);
    // Exactly 1e-5 is not parallel.
    EXPECT_TRUE(isRayCrossingDisc({vec(0, 1e-5f, 0), vec(1, -1e-5f, 0)}, plane, vec(1, 0, 0), 0.5f));
}
