// Spheres and capsules swept against rectangles in space and horizontal
// rectangles, with their region codes.
#include "geometry/contact/KxRectSweeps.h"

#include <cfloat>
#include <cmath>

#include "geometry/support/GeometryTestSupport.h"

using namespace KxCollision;

namespace {

// x -1..1, z -1..1 at height 0.
KxRect3dXZ squareXZ() {
    KxRect3dXZ rect;
    rect.mCorners[0] = {-1, -1};
    rect.mCorners[1] = {-1, 1};
    rect.mCorners[2] = {1, -1};
    rect.mCorners[3] = {1, 1};
    rect.mHeight = 0;
    return rect;
}

// The same square in space, facing +y.
KxRect3dCollision squareInSpace() {
    KxRect3dCollision rect;
    rect.set(vec(0, 1, 0), vec(0, 0, 0), {2, 2});
    return rect;
}

}  // namespace

TEST(RectSweeps, SphereFaceEdgeAndCornerRegions) {
    struct Case {
        const char* name;
        KxSphere sphere;
        u32 region;
        KxVector3 point;
        KxVector3 normal;
        f32 travel;
    };
    const f32 corner = 3.0f - std::sqrt(0.25f - 0.18f);  // 0.3 beyond both edges
    const Case cases[] = {
        {"face", {{0.5f, 3, 0.2f}, 0.5f}, 0, vec(0.5f, 0, 0.2f), vec(0, -1, 0), 2.5f},
        {"edge corner0-corner2", {{0.5f, 3, -1.4f}, 0.5f}, 4, vec(0.5f, 0, -1), vec(0, -0.6f, 0.8f), 2.7f},
        {"corner 3", {{1.3f, 3, 1.3f}, 0.5f}, 10, vec(1, 0, 1), vec(-0.3f, -std::sqrt(0.07f), -0.3f) * 2.0f,
         corner},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (int form = 0; form < 2; ++form) {
            KxContact contact;
            u32 region = 99;
            const bool hit = form == 0 ? sweepSphereRect3dXZ(c.sphere, squareXZ(), vec(0, -6, 0), contact, region, true)
                                       : sweepSphereRect3dCollision(c.sphere, squareInSpace(), vec(0, -6, 0), contact,
                                                                    region, true);
            ASSERT_TRUE(hit);
            EXPECT_EQ(c.region, region);
            EXPECT_VEC_NEAR(c.point, contact.point, 1e-5f);
            EXPECT_VEC_NEAR(c.normal, contact.normal, 1e-5f);
            EXPECT_NEAR(c.travel, contact.travel, 1e-5f);
        }
    }
}

TEST(RectSweeps, SphereOneSidedStartOverlapAndScaledPlane) {
    KxContact contact;
    u32 region = 99;
    // Moving away from the front, or toward the face from behind.
    EXPECT_FALSE(sweepSphereRect3dXZ({{0, 3, 0}, 0.5f}, squareXZ(), vec(0, 6, 0), contact, region, true));
    EXPECT_FALSE(sweepSphereRect3dXZ({{0, -3, 0}, 0.5f}, squareXZ(), vec(0, 6, 0), contact, region, true));
    EXPECT_TRUE(sweepSphereRect3dXZ({{0, -3, 0}, 0.5f}, squareXZ(), vec(0, 6, 0), contact, region, false));
    // Already over an edge: a resting contact at the centre, negative gap.
    ASSERT_TRUE(sweepSphereRect3dXZ({{1.2f, 0.1f, 0}, 0.5f}, squareXZ(), vec(0, -1, 0), contact, region, true));
    EXPECT_EQ(2u, region);
    EXPECT_VEC_NEAR(vec(1.2f, 0.1f, 0), contact.point, 1e-5f);
    EXPECT_LT(contact.separation, 0.0f);
    EXPECT_LT(contact.normal.x, 0.0f);  // toward the edge
    EXPECT_EQ(0.0f, contact.travel);
    // A plane normal of length 2 is used as the unit one.
    KxRect3dCollision scaled = squareInSpace();
    scaled.mPlane = scaled.mPlane * 2.0f;
    ASSERT_TRUE(sweepSphereRect3dCollision({{0.5f, 3, 0.2f}, 0.5f}, scaled, vec(0, -6, 0), contact, region, true));
    EXPECT_NEAR(2.5f, contact.travel, 1e-5f);
    EXPECT_VEC_NEAR(vec(0.5f, 0, 0.2f), contact.point, 1e-5f);
}

TEST(RectSweeps, CapsuleRestingContactsAndSweeps) {
    // Lying across the square 0.3 above it: a resting contact.
    const KxCapsule across{vec(-2, 0.3f, 0), vec(2, 0.3f, 0), 0.5f};
    KxContact contact;
    u32 region = 99;
    ASSERT_TRUE(sweepCapsuleRect3dXZ(across, squareXZ(), vec(0, -1, 0), contact, region, true));
    EXPECT_NEAR(-0.2f, contact.separation, 1e-5f);
    EXPECT_VEC_NEAR(vec(0, -1, 0), contact.normal, 1e-6f);
    EXPECT_EQ(0u, region);
    // The rectangle in space also needs the axis to touch it: swept instead,
    // here from the axis end, which already overlaps the plane over the face.
    const KxCapsule over{vec(-0.5f, 0.3f, 0), vec(0.5f, 0.3f, 0), 0.5f};
    region = 99;
    ASSERT_TRUE(sweepCapsuleRect3dCollision(over, squareInSpace(), vec(0, -1, 0), contact, region, true));
    EXPECT_EQ(0u, region);
    EXPECT_EQ(0.0f, contact.travel);
    // Falling onto the face from above.
    const KxCapsule high{vec(-0.5f, 3, 0.2f), vec(0.5f, 3, 0.2f), 0.5f};
    for (int form = 0; form < 2; ++form) {
        region = 99;
        const bool hit = form == 0 ? sweepCapsuleRect3dXZ(high, squareXZ(), vec(0, -6, 0), contact, region, true)
                                   : sweepCapsuleRect3dCollision(high, squareInSpace(), vec(0, -6, 0), contact, region,
                                                                 true);
        ASSERT_TRUE(hit);
        EXPECT_EQ(0u, region);
        EXPECT_NEAR(2.5f, contact.travel, 1e-4f);
        EXPECT_NEAR(0.0f, contact.point.y, 1e-5f);
    }
    // A capsule of zero length is its sphere; moving away is false at once.
    const KxCapsule point{vec(0.5f, 3, -1.4f), vec(0.5f, 3, -1.4f), 0.5f};
    ASSERT_TRUE(sweepCapsuleRect3dXZ(point, squareXZ(), vec(0, -6, 0), contact, region, true));
    EXPECT_EQ(4u, region);
    EXPECT_NEAR(2.7f, contact.travel, 1e-5f);
    EXPECT_FALSE(sweepCapsuleRect3dXZ(high, squareXZ(), vec(0, 6, 0), contact, region, true));
    EXPECT_FALSE(sweepCapsuleRect3dXZ({vec(NAN, 3, 0), vec(0, 3, 0), 0.5f}, squareXZ(), vec(0, -6, 0), contact,
                                      region, true));
}

TEST(RectSweeps, CapsuleRectangleClosestPoints) {
    f32 s = -1.0f;
    KxContact contact;
    // An axis crossing the face inside touches with separation 0.
    EXPECT_TRUE(getContactCapsuleRect3dXZ({vec(0.2f, -1, 0), vec(0.2f, 3, 0), 0.5f}, squareXZ(), s, contact));
    EXPECT_EQ(0.0f, contact.separation);
    EXPECT_NEAR(1.0f, s, 1e-5f);
    // An axis beside the edge: the edge point, the normal toward the axis.
    EXPECT_FALSE(getContactCapsuleRect3dCollision({vec(2, -1, 0), vec(2, 1, 0), 0.5f}, squareInSpace(), s, contact));
    EXPECT_NEAR(1.0f, contact.separation, 1e-5f);
    EXPECT_VEC_NEAR(vec(1, 0, 0), contact.point, 1e-5f);
    EXPECT_VEC_NEAR(vec(1, 0, 0), contact.normal, 1e-5f);
    EXPECT_NEAR(1.0f, s, 1e-5f);
}
