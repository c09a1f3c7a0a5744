#include "geometry/contact/KxFrustum.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "geometry/support/GeometryTestSupport.h"

namespace {

constexpr f32 HALF_PI = 1.5707964f;

void expectPlane(const KxVector4& expected, const KxVector4& actual) {
    EXPECT_NEAR(expected.x, actual.x, 1e-6f);
    EXPECT_NEAR(expected.y, actual.y, 1e-6f);
    EXPECT_NEAR(expected.z, actual.z, 1e-6f);
    EXPECT_NEAR(expected.w, actual.w, 1e-5f);
}

KxOBB cubeAt(f32 x, f32 y, f32 z) {
    KxOBB box{KxMatrix44::identity(), vec(1, 1, 1)};
    box.coord.m[3][0] = x, box.coord.m[3][1] = y, box.coord.m[3][2] = z;
    return box;
}

TEST(KxFrustum, PerspectivePlanes) {
    const KxFrustum frustum(HALF_PI, 2, 1, 10);
    expectPlane({0, 0.7071068f, -0.7071068f, 0}, frustum.getPlane(0));
    expectPlane({0, -0.7071068f, -0.7071068f, 0}, frustum.getPlane(1));
    expectPlane({0.4472136f, 0, -0.8944272f, 0}, frustum.getPlane(2));
    expectPlane({-0.4472136f, 0, -0.8944272f, 0}, frustum.getPlane(3));
    expectPlane({0, 0, -1, -1}, frustum.getPlane(4));
    expectPlane({0, 0, 1, 10}, frustum.getPlane(5));
    EXPECT_TRUE(frustum.hasFarPlane());
    const KxFrustum open(HALF_PI, 2, 1);
    EXPECT_FALSE(open.hasFarPlane());
    expectPlane({0, 0, 1, 1}, open.getPlane(5));  // the far slot sits at near
}

TEST(KxFrustum, SpheresTouchingFromOutsideAreRejected) {
    const KxFrustum frustum(HALF_PI, 2, 1, 10);
    struct Case {
        KxSphere sphere;
        bool hit;
    };
    const Case cases[] = {
        {{{0, 0, -11}, 1}, false},   {{{0, 0, -10.5f}, 1}, true}, {{{12, 0, -5}, 1}, true},
        {{{13, 0, -5}, 1}, false},   {{{0, 0, 0}, 1}, false},     {{{0, 0, -5}, 1}, true},
        {{{0, 8, -5}, 1}, false},    {{{0, 0, 0}, 1.01f}, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.hit, frustum.isHitSphere(c.sphere)) << c.sphere.pos.x << " " << c.sphere.pos.y << " " << c.sphere.pos.z;
    }
    // The far plane is tested even without one: it then sits at near.
    EXPECT_FALSE(KxFrustum(HALF_PI, 2, 1).isHitSphere({{0, 0, -5}, 1}));
}

TEST(KxFrustum, BoxesTouchingFromOutsideAreAccepted) {
    const KxFrustum frustum(HALF_PI, 2, 1, 10);
    EXPECT_TRUE(frustum.isHitOBB(cubeAt(0, 0, -11)));  // the sum is exactly 0
    EXPECT_FALSE(frustum.isHitOBB(cubeAt(0, 0, -12)));
    EXPECT_TRUE(frustum.isHitOBB(cubeAt(0, 0, -5)));
    EXPECT_FALSE(frustum.isHitOBB(cubeAt(0, 0, 1)));    // behind the near plane
    EXPECT_FALSE(frustum.isHitOBB(cubeAt(0, 10, -5)));  // above the top
    const KxFrustum open(HALF_PI, 2, 1);
    EXPECT_TRUE(open.isHitOBB(cubeAt(0, 0, -1000)));
    EXPECT_FALSE(open.isHitOBB(cubeAt(0, 0, 3)));
    // Turned 45 degrees about z, the cube reaches further toward the right
    // plane than when aligned: the plane is taken into the box's frame.
    KxOBB turned{KxMatrix44::rotationZ(0.7853982f), vec(1, 1, 1)};
    turned.coord.m[3][0] = 13.2f, turned.coord.m[3][2] = -5;
    EXPECT_TRUE(frustum.isHitOBB(turned));
    EXPECT_FALSE(frustum.isHitOBB(cubeAt(13.2f, 0, -5)));
}

TEST(KxFrustum, TransformMovesThePlanes) {
    KxFrustum frustum(HALF_PI, 2, 1, 10);
    KxMatrix44 move = KxMatrix44::identity();
    move.m[3][2] = -5;  // five units along -z
    frustum.transform(move);
    expectPlane({0, 0, -1, -6}, frustum.getPlane(4));
    expectPlane({0, 0, 1, 15}, frustum.getPlane(5));
    EXPECT_TRUE(frustum.isHitSphere({{0, 0, -10}, 1}));
    EXPECT_FALSE(frustum.isHitSphere({{0, 0, -5}, 1}));  // the eye is now at z = -5

    // A quarter turn about y takes -z to -x: the frustum now looks along -x.
    KxFrustum turned(HALF_PI, 2, 1, 10);
    turned.transform(KxMatrix44::rotationY(HALF_PI));
    const bool alongMinusX = turned.isHitSphere({{-5, 0, 0}, 1});
    const bool alongPlusX = turned.isHitSphere({{5, 0, 0}, 1});
    EXPECT_NE(alongMinusX, alongPlusX);

    KxFrustum kept(HALF_PI, 2, 1, 10);
    KxMatrix44 singular = KxMatrix44::identity();
    singular.m[1][1] = 0;
    kept.transform(singular);
    const KxFrustum original(HALF_PI, 2, 1, 10);
    for (int i = 0; i < KxFrustum::PLANE_COUNT; ++i) {
        expectPlane(original.getPlane(i), kept.getPlane(i));
    }
    // Without a far plane its slot is not moved.
    KxFrustum open(HALF_PI, 2, 1);
    open.transform(move);
    expectPlane({0, 0, 1, 1}, open.getPlane(5));
}

TEST(KxFrustum, SixPlanesAndNaNPlanes) {
    const f32 nan = std::numeric_limits<f32>::quiet_NaN();
    const KxVector4 box[6] = {{0, 1, 0, 1}, {0, -1, 0, 1}, {1, 0, 0, 1}, {-1, 0, 0, 1}, {0, 0, 1, 1}, {0, 0, -1, 1}};
    const KxFrustum cube(box);
    EXPECT_TRUE(cube.hasFarPlane());
    EXPECT_TRUE(cube.isHitSphere({{0, 0, 0}, 0.1f}));
    EXPECT_FALSE(cube.isHitSphere({{0, 0, 3}, 1}));
    EXPECT_FALSE(cube.isHitOBB(cubeAt(0, 0, 3.1f)));
    const KxVector4 broken[6] = {{nan, nan, nan, nan}, {nan, 0, 0, 0}, {0, 0, 0, nan},
                                 {nan, 1, 0, 0},       {0, 0, nan, 0}, {nan, nan, nan, nan}};
    const KxFrustum nanFrustum(broken);
    EXPECT_TRUE(nanFrustum.isHitSphere({{0, 0, 0}, 1}));
    EXPECT_TRUE(nanFrustum.isHitOBB(cubeAt(0, 0, 0)));
    KxFrustum moved(box);
    KxMatrix44 nanMatrix = KxMatrix44::identity();
    nanMatrix.m[0][0] = nan;
    moved.transform(nanMatrix);  // not a number: the identity
    expectPlane(box[0], moved.getPlane(0));
}

}  // namespace
