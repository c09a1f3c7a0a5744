#include "geometry/pair/KxRoundContacts.h"

#include <gtest/gtest.h>

#include <cmath>

#include "geometry/support/GeometryTestSupport.h"

namespace {

using namespace KxCollision;

TEST(KxRoundContacts, CrossingCapsulesReportTheirClosestAxisPoints) {
    KxContact a, b;
    EXPECT_TRUE(getContactCapsuleCapsule({vec(0, 0, 0), vec(0, 2, 0), 0.5f}, {vec(0.8f, 1, -1), vec(0.8f, 1, 1), 0.5f},
                                         &a, &b));
    EXPECT_NEAR(-0.2f, a.separation, 1e-6f);
    EXPECT_VEC_NEAR(vec(0.5f, 1, 0), a.point, 1e-6f);
    EXPECT_VEC_NEAR(vec(1, 0, 0), a.normal, 1e-6f);
    EXPECT_VEC_NEAR(vec(0.3f, 1, 0), b.point, 1e-6f);
    EXPECT_VEC_EQ(-a.normal, b.normal);
    EXPECT_TRUE(b.hit);
    // Axes that meet: the normal is (u x X) x u of the first capsule.
    EXPECT_TRUE(getContactCapsuleCapsule({vec(0, 0, 0), vec(0, 2, 0), 0.5f}, {vec(0, 1, -1), vec(0, 1, 1), 0.5f}, &a,
                                         &b));
    EXPECT_VEC_NEAR(vec(1, 0, 0), a.normal, 1e-6f);
    EXPECT_FLOAT_EQ(-1.0f, a.separation);
}

TEST(KxRoundContacts, CentresOnTheAxisOrLineGetAFinitePerpendicularNormal) {
    KxContact r, s;
    const KxCapsule capsule{vec(0, 0, 0), vec(0, 2, 0), 0.5f};
    EXPECT_TRUE(getContactCapsuleSphere(capsule, {{0, 1, 0}, 0.25f}, &r, &s));
    EXPECT_VEC_NEAR(vec(1, 0, 0), r.normal, 1e-6f);
    EXPECT_FLOAT_EQ(-0.75f, r.separation);
    EXPECT_TRUE(getContactCapsulePoint(capsule, vec(0, 1, 0), &r));
    EXPECT_VEC_NEAR(vec(1, 0, 0), r.normal, 1e-6f);
    // Spheres centred on a line, a ray and a segment; the X axis picks Y as reference.
    const KxSphere sphere{{1, 0, 0}, 0.5f};
    EXPECT_TRUE(getContactSphereLine(sphere, {vec(0, 0, 0), vec(1, 0, 0)}, &r, nullptr));
    EXPECT_TRUE(isFiniteVector(r.normal));
    EXPECT_VEC_NEAR(vec(0, 1, 0), r.normal, 1e-6f);
    EXPECT_FLOAT_EQ(-0.5f, r.separation);
    EXPECT_TRUE(getContactSphereRay(sphere, {vec(0, 0, 0), vec(1, 0, 0)}, &r, nullptr));
    EXPECT_TRUE(isFiniteVector(r.normal));
    EXPECT_TRUE(getContactSphereSegment(sphere, {vec(0, 0, 0), vec(2, 0, 0)}, &r, nullptr));
    EXPECT_TRUE(isFiniteVector(r.normal));
    EXPECT_FLOAT_EQ(-0.5f, r.separation);
}

TEST(KxRoundContacts, SpherePairsAndPlanes) {
    KxContact a, b;
    EXPECT_TRUE(getContactSphereSphere({{0, 0, 0}, 1}, {{2, 0, 0}, 1}, &a, &b));  // touching
    EXPECT_EQ(0.0f, a.separation);
    EXPECT_VEC_EQ(vec(1, 0, 0), a.point);
    EXPECT_VEC_EQ(vec(1, 0, 0), b.point);
    EXPECT_TRUE(getContactSphereSphere({{0, 0, 0}, 1}, {{0, 0, 0}, 1}, &a, &b));
    EXPECT_VEC_EQ(vec(1, 0, 0), a.normal);
    EXPECT_FLOAT_EQ(-2.0f, a.separation);
    // Touching a plane is not a hit; the plane is two-sided.
    EXPECT_FALSE(getContactSpherePlane({{0, 2, 0}, 1}, {{0, 1, 0}, -1}, &a, &b));
    EXPECT_EQ(0.0f, a.separation);
    EXPECT_VEC_EQ(vec(0, 1, 0), a.point);
    EXPECT_VEC_EQ(vec(0, -1, 0), a.normal);
    EXPECT_TRUE(getContactSpherePlane({{0, 0.5f, 0}, 1}, {{0, 1, 0}, -1}, &a, &b));
    EXPECT_VEC_EQ(vec(0, 1, 0), a.normal);  // centre below: contact from below
    EXPECT_FLOAT_EQ(-0.5f, a.separation);
    EXPECT_VEC_EQ(vec(0, 1, 0), b.point);
    KxContact xz;
    getContactSpherePlaneXZ({{0, 0.5f, 0}, 1}, {-1}, &xz, nullptr);
    EXPECT_VEC_EQ(a.point, xz.point);
}

TEST(KxRoundContacts, CapsuleAgainstLinearShapesAndPlanes) {
    const KxCapsule capsule{vec(0, 0, 0), vec(0, 2, 0), 0.5f};
    KxContact r;
    r.travel = 7.0f;
    f32 t = 0.0f;
    EXPECT_FALSE(getContactCapsuleLine(capsule, {vec(1, 1, -5), vec(0, 0, 1)}, &r, &t));
    EXPECT_FLOAT_EQ(0.5f, r.separation);
    EXPECT_FLOAT_EQ(5.0f, t);
    EXPECT_EQ(7.0f, r.travel);  // the line form writes no travel
    EXPECT_TRUE(getContactCapsuleRay(capsule, {vec(0.4f, 1, -5), vec(0, 0, 1)}, &r, &t));
    EXPECT_FLOAT_EQ(5.0f, t);
    EXPECT_TRUE(getContactCapsuleSegment(capsule, {vec(0.5f, 3, 0), vec(0.5f, -3, 0)}, &r, &t));
    EXPECT_EQ(0.0f, r.separation);
    EXPECT_TRUE(r.hit);
    KxContact c, p;
    EXPECT_TRUE(getContactCapsulePlane(capsule, {{0, 1, 0}, -0.2f}, &c, &p));
    EXPECT_FLOAT_EQ(-0.7f, c.separation);
    EXPECT_VEC_EQ(-p.normal, c.normal);
}

TEST(KxRoundContacts, SphereAgainstRectangleFaceEdgeAndCorner) {
    KxRect3dCollision rect;
    rect.set(vec(0, 1, 0), vec(0, 0, 0), {2.0f, 2.0f});
    KxContact r;
    u32 code = 99;
    EXPECT_TRUE(getContactSphereRect({{0, 0.5f, 0}, 1}, rect, r, code));
    EXPECT_EQ(0u, code);
    EXPECT_FLOAT_EQ(-0.5f, r.separation);
    EXPECT_FALSE(getContactSphereRect({{0, 3, 0}, 1}, rect, r, code));
    // Beside an edge and beyond a corner: the swollen edge or corner decides.
    EXPECT_TRUE(getContactSphereRect({{1.5f, 0.5f, 0}, 1}, rect, r, code));
    EXPECT_NE(0u, code);
    EXPECT_FALSE(getContactSphereRect({{1.8f, 0.5f, 1.8f}, 1}, rect, r, code));
    EXPECT_TRUE(code == 5 || code == 6 || code == 9 || code == 10) << code;
}

}  // namespace

namespace {

using namespace KxCollision;

TEST(KxRoundContacts, NonFiniteInputNeverReportsAHit) {
    const f32 nan = std::nanf("");
    KxContact a, b;
    EXPECT_FALSE(getContactSphereSphere({{nan, 0, 0}, 1}, {{0, 0, 0}, 1}, &a, &b));
    EXPECT_FALSE(getContactSpherePlane({{0, 0, 0}, nan}, {{0, 1, 0}, 0}, &a, &b));
    EXPECT_FALSE(getContactCapsuleCapsule({vec(0, 0, 0), vec(0, 2, 0), nan}, {vec(0, 0, 0), vec(1, 0, 0), 1}, &a, &b));
    EXPECT_FALSE(getContactCapsuleSphere({vec(0, 0, 0), vec(0, 2, 0), 1}, {{nan, 0, 0}, 1}, &a, &b));
    EXPECT_FALSE(getContactCapsulePoint({vec(0, 0, 0), vec(0, 2, 0), 1}, vec(0, nan, 0), &a));
    EXPECT_FALSE(getContactSphereSegment({{0, 0, 0}, 1}, {vec(nan, 0, 0), vec(1, 0, 0)}, &a, nullptr));
}

}  // namespace
