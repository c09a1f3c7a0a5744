// Vertical rays against boxes, the horizontal plane, spheres and capsules.
#include "geometry/contact/KxRayYTests.h"

#include "geometry/support/GeometryTestSupport.h"

using namespace KxCollision;

namespace {

struct RayYCase {
    const char* name;
    KxRayY ray;
    f32 t;
    KxVector3 point;
    KxVector3 normalB;  // the target's outward normal
    f32 travelB;
};

template <class Target, class Test>
void expectCases(const Target& target, Test test, std::initializer_list<RayYCase> cases) {
    for (const RayYCase& c : cases) {
        SCOPED_TRACE(c.name);
        f32 t = -1.0f;
        KxContact a, b;
        ASSERT_TRUE(test(c.ray, target, &t, &a, &b));
        EXPECT_NEAR(c.t, t, 1e-5f);
        EXPECT_NEAR(c.t, a.travel, 1e-5f);
        EXPECT_VEC_NEAR(c.point, a.point, 1e-5f);
        EXPECT_VEC_NEAR(c.point, b.point, 1e-5f);
        EXPECT_VEC_NEAR(c.normalB, b.normal, 1e-5f);
        EXPECT_VEC_NEAR(-c.normalB, a.normal, 1e-5f);
        EXPECT_NEAR(c.travelB, b.travel, 1e-5f);
        EXPECT_TRUE(a.hit && b.hit);
    }
}

}  // namespace

TEST(RayYTests, BoxesFromAboveInsideAndOnASideFace) {
    const KxAABB box{vec(-1, -1, -1), vec(1, 1, 1)};
    expectCases(box, intersectRayYAABB,
                {{"from above", {{0.5f, 3, 0}, -1}, 2.0f, vec(0.5f, 1, 0), vec(0, 1, 0), 0.0f},
                 {"inside: the bottom face", {{0, 0.5f, 0}, -1}, 1.5f, vec(0, -1, 0), vec(0, -1, 0), 0.0f},
                 {"on a side face", {{1, -3, 0}, 1}, 2.0f, vec(1, -1, 0), vec(0, -1, 0), 0.0f}});
    // Below the top face but outside, beside the box, or with dir 0: miss.
    EXPECT_FALSE(intersectRayYAABB({{0, -3, 0}, -1}, box, nullptr, nullptr, nullptr));
    EXPECT_FALSE(intersectRayYAABB({{1.01f, 3, 0}, -1}, box, nullptr, nullptr, nullptr));
    EXPECT_FALSE(intersectRayYAABB({{0, 3, 0}, 0}, box, nullptr, nullptr, nullptr));

    const KxOBB obb{rows({0, 1, 0, 0}, {-1, 0, 0, 0}, {0, 0, 1, 0}, {10, 0, 0, 1}), vec(2, 1, 1)};
    expectCases(obb, intersectRayYOBB, {{"oriented", {{10, -5, 0}, 1}, 3.0f, vec(10, -2, 0), vec(0, -1, 0), 0.0f}});
}

TEST(RayYTests, HorizontalPlane) {
    expectCases(KxPlaneXZ{0.0f}, intersectRayYPlaneXZ,
                {{"starting on it", {{1, 0, 2}, -1}, 0.0f, vec(1, 0, 2), vec(0, 1, 0), 0.0f},
                 {"from below, y = 1", {{0, -2, 0}, 1}, 2.0f, vec(0, 0, 0), vec(0, -1, 0), 2.0f}});
    EXPECT_FALSE(intersectRayYPlaneXZ({{0, 2, 0}, 1}, {0.0f}, nullptr, nullptr, nullptr));
    EXPECT_FALSE(intersectRayYPlaneXZ({{0, 2, 0}, 0.0005f}, {3.0f}, nullptr, nullptr, nullptr));
}

TEST(RayYTests, SpheresAndZeroDirection) {
    const KxSphere sphere{{0.6f, 1, 0}, 1};
    expectCases(sphere, intersectRayYSphere,
                {{"from above", {{0, 5, 0}, -1}, 3.2f, vec(0, 1.8f, 0), vec(-0.6f, 0.8f, 0), 0.0f},
                 {"inside: the far side", {{0.6f, 1, 0}, 1}, 1.0f, vec(0.6f, 2, 0), vec(0, 1, 0), 0.0f}});
    EXPECT_FALSE(intersectRayYSphere({{0, 5, 0}, 1}, sphere, nullptr, nullptr, nullptr));
    // A zero dir from inside would otherwise report a hit at its start.
    EXPECT_FALSE(intersectRayYSphere({{0.6f, 1, 0}, 0}, sphere, nullptr, nullptr, nullptr));
    EXPECT_FALSE(intersectRayYCapsule({{0, 1, 0}, 0}, {vec(0, 0, 0), vec(0, 2, 0), 0.5f}, nullptr, nullptr, nullptr));

    // The end step reports behind the start too (here the far root), recA
    // holding the outward normal.
    f32 t = 0.0f;
    KxContact recA, recB;
    ASSERT_TRUE(intersectRayYSphereEnd({{0.6f, 5, 0}, 1}, sphere, true, &t, &recA, &recB));
    EXPECT_FLOAT_EQ(-3.0f, t);
    EXPECT_VEC_NEAR(vec(0, 1, 0), recA.normal, 1e-6f);
    EXPECT_VEC_NEAR(vec(0, -1, 0), recB.normal, 1e-6f);
}

TEST(RayYTests, CapsulesAlongAcrossAndDegenerate) {
    const KxCapsule capsule{vec(0, 0, 0), vec(0, 2, 0), 0.5f};
    expectCases(capsule, intersectRayYCapsule,
                {{"down the axis", {{0, 5, 0}, -1}, 2.5f, vec(0, 2.5f, 0), vec(0, 1, 0), 2.0f},
                 {"inside: the far end", {{0, 1, 0}, -1}, 1.5f, vec(0, -0.5f, 0), vec(0, -1, 0), 0.0f}});
    // A tilted capsule crossed through its side.
    const KxCapsule tilted{vec(-2, 0, 0), vec(2, 0, 0), 0.5f};
    expectCases(tilted, intersectRayYCapsule,
                {{"side", {{1, 3, 0}, -1}, 2.5f, vec(1, 0.5f, 0), vec(0, 1, 0), 3.0f},
                 {"end sphere", {{2.3f, 3, 0}, -1}, 3.0f - 0.4f, vec(2.3f, 0.4f, 0), vec(0.6f, 0.8f, 0), 4.0f}});
    // Both cylinder roots beyond one end and the end sphere missed.
    EXPECT_FALSE(intersectRayYCapsule({{2.6f, 3, 0}, -1}, tilted, nullptr, nullptr, nullptr));
    // An axis shorter than about 0.000345 is the sphere at p0.
    f32 t = 0.0f;
    ASSERT_TRUE(intersectRayYCapsule({{0, 3, 0}, -1}, {vec(0, 0, 0), vec(0.0003f, 0, 0), 0.5f}, &t, nullptr, nullptr));
    EXPECT_FLOAT_EQ(2.5f, t);
}
