#include "geometry/pair/KxBoxBox.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>

#include "geometry/pair/KxOBBContacts.h"
#include "geometry/support/GeometryTestSupport.h"

namespace {

using namespace KxCollision;

constexpr f32 H = 0.70710678f;

KxOBB cube(f32 x, f32 y, f32 z, f32 e) {
    return {rows({1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {x, y, z, 1}), vec(e, e, e)};
}

TEST(KxBoxBox, IdenticalCubesChooseAsThirdFace) {
    KxContact a, b;
    u32 code = 0;
    EXPECT_TRUE(testOBBOBB(cube(0, 0, 0, 1), cube(0, 0, 0, 1), a, b, false, true, &code));
    EXPECT_EQ(3u, code);
    EXPECT_FLOAT_EQ(-2.0f, a.separation);
    EXPECT_VEC_EQ(vec(0, 0, 1), a.normal);
    EXPECT_TRUE(a.hit && b.hit);
}

TEST(KxBoxBox, BooleanModeOnlyClearsHit) {
    KxContact a, b;
    a = {vec(1, 2, 3), vec(0, 1, 0), 4.0f, 5.0f, true};
    b = a;
    EXPECT_TRUE(testOBBOBB(cube(0, 0, 0, 1), cube(1, 1, 0, 1), a, b, true, false));
    for (const KxContact* r : {&a, &b}) {
        EXPECT_VEC_EQ(vec(1, 2, 3), r->point);
        EXPECT_VEC_EQ(vec(0, 1, 0), r->normal);
        EXPECT_EQ(4.0f, r->separation);
        EXPECT_EQ(5.0f, r->travel);
        EXPECT_FALSE(r->hit);
    }
    EXPECT_FALSE(testOBBOBB(cube(0, 0, 0, 1), cube(3, 0, 0, 1), a, b, true, false));
    EXPECT_TRUE(isHitOBBOBB(cube(0, 0, 0, 1), cube(2, 0, 0, 1)));  // touching
    EXPECT_FALSE(isHitOBBOBB(cube(0, 0, 0, 1), cube(2.001f, 0, 0, 1)));
    EXPECT_TRUE(isHitAABBOBB({vec(-1, -1, -1), vec(1, 1, 1)}, cube(1.5f, 0, 0, 1)));
    EXPECT_FALSE(isHitOBBAABB(cube(3.5f, 0, 0, 1), {vec(-1, -1, -1), vec(1, 1, 1)}));
}

TEST(KxBoxBox, FaceContactTakesTheDeepestClippedVertex) {
    KxContact a, b;
    EXPECT_TRUE(getContactOBBOBB(cube(0, 0, 0, 1), cube(0.5f, 1.8f, 0, 1), &a, &b));
    EXPECT_NEAR(-0.2f, a.separation, 1e-6f);
    EXPECT_VEC_EQ(vec(0, 1, 0), a.normal);
    EXPECT_VEC_EQ(vec(0, -1, 0), b.normal);
    EXPECT_VEC_NEAR(vec(1, 0.8f, 1), b.point, 1e-6f);
    EXPECT_VEC_NEAR(vec(1, 1, 1), a.point, 1e-6f);
    EXPECT_EQ(a.separation, b.separation);
    EXPECT_EQ(0.0f, a.travel);
    // Face to face: overlapping with separation 0.
    EXPECT_TRUE(getContactOBBOBB(cube(0, 0, 0, 1), cube(0, 2, 0, 1), &a, &b));
    EXPECT_EQ(0.0f, a.separation);
    EXPECT_TRUE(b.hit);
    // A corner of a turned box dips 0.1142 into the +X face; the AABB form agrees.
    const KxOBB diamond{rows({H, H, 0, 0}, {-H, H, 0, 0}, {0, 0, 1, 0}, {2.3f, 0, 0, 1}), vec(1, 1, 1)};
    EXPECT_TRUE(getContactOBBOBB(cube(0, 0, 0, 1), diamond, &a, &b));
    EXPECT_NEAR(1.0f + 1.4142135f - 2.3f, -a.separation, 1e-5f);
    EXPECT_VEC_NEAR(vec(1, 0, 0), a.normal, 1e-6f);
    EXPECT_NEAR(1.0f, a.point.x, 1e-5f);
    EXPECT_NEAR(0.0f, a.point.y, 1e-5f);
    EXPECT_NEAR(2.3f - 1.4142135f, b.point.x, 1e-5f);
    KxContact boxA;
    EXPECT_TRUE(getContactAABBOBB({vec(-1, -1, -1), vec(1, 1, 1)}, diamond, &boxA, nullptr));
    EXPECT_VEC_EQ(a.point, boxA.point);
    EXPECT_EQ(a.separation, boxA.separation);
}

TEST(KxBoxBox, CrossedEdgesGiveAnEdgeContact) {
    // A turned about Y and B turned about X: a ridge along y above a keel along x.
    const KxOBB a{rows({H, 0, -H, 0}, {0, 1, 0, 0}, {H, 0, H, 0}, {0, 0, 0, 1}), vec(1, 1, 1)};
    const KxOBB b{rows({1, 0, 0, 0}, {0, H, H, 0}, {0, -H, H, 0}, {0, 0, 2.7284271f, 1}), vec(1, 1, 1)};
    KxContact ra, rb;
    u32 code = 0;
    EXPECT_TRUE(testOBBOBB(a, b, ra, rb, false, true, &code));
    EXPECT_GE(code, 7u);
    EXPECT_NEAR(-0.1f, ra.separation, 1e-5f);
    EXPECT_VEC_NEAR(vec(0, 0, 1), ra.normal, 1e-5f);
    EXPECT_VEC_NEAR(vec(0, 0, 1.4142135f), ra.point, 1e-5f);
    EXPECT_VEC_NEAR(vec(0, 0, 1.3142135f), rb.point, 1e-5f);
}

TEST(KxBoxBox, SeparatedBoxesReportTheGapBetweenTheirPoints) {
    const KxOBB diamond{rows({H, H, 0, 0}, {-H, H, 0, 0}, {0, 0, 1, 0}, {4, 0.3f, 0, 1}), vec(1, 1, 1)};
    const struct {
        KxOBB a, b;
    } cases[] = {{cube(0, 0, 0, 1), cube(3, 0.5f, 0, 1)}, {cube(0, 0, 0, 1), diamond}, {cube(0, 0, 0, 1), cube(3, 3, 3, 1)}};
    for (const auto& c : cases) {
        KxContact a, b;
        EXPECT_FALSE(getContactOBBOBB(c.a, c.b, &a, &b));
        EXPECT_FALSE(a.hit || b.hit);
        EXPECT_GT(a.separation, 0.0f);
        EXPECT_NEAR((b.point - a.point).length(), a.separation, 1e-5f);
        EXPECT_GT(a.normal.dot(b.point - a.point), 0.0f);
        EXPECT_VEC_NEAR(-a.normal, b.normal, 1e-6f);
    }
}

TEST(KxBoxBox, ClipKeepsTheInsideAndNeverOverrunsItsBuffer) {
    const KxVector3 quad[4] = {vec(-1, -1, 0), vec(1, -1, 0), vec(1, 1, 0), vec(-1, 1, 0)};
    KxVector3 out[OBB_CLIP_VERTICES];
    f32 distances[OBB_CLIP_DISTANCES];
    u32 count = 99;
    const f32 cut[4] = {-1, 0, 0, 0};  // keeps x <= 0
    EXPECT_TRUE(clipPolygonPlane(cut, quad, 4, out, distances, count, OBB_CLIP_VERTICES));
    EXPECT_EQ(4u, count);
    for (u32 i = 0; i < count; ++i) {
        EXPECT_LE(out[i].x, 0.0f);
        EXPECT_GE(distances[i], 0.0f);
    }
    const f32 away[4] = {1, 0, 0, -5};
    EXPECT_FALSE(clipPolygonPlane(away, quad, 4, out, distances, count, OBB_CLIP_VERTICES));
    EXPECT_EQ(0u, count);
    EXPECT_FALSE(clipPolygonPlane(cut, quad, 0, out, distances, count, OBB_CLIP_VERTICES));
    // A capacity of 2 keeps two vertices and writes nothing more.
    KxVector3 small[3] = {vec(7, 7, 7), vec(7, 7, 7), vec(7, 7, 7)};
    const f32 keepAll[4] = {0, 0, 1, 1};
    EXPECT_TRUE(clipPolygonPlane(keepAll, quad, 4, small, distances, count, 2));
    EXPECT_EQ(2u, count);
    EXPECT_VEC_EQ(vec(7, 7, 7), small[2]);
}

TEST(KxBoxBox, NonFiniteBoxesNeverHit) {
    const f32 nan = std::nanf("");
    KxContact a, b;
    EXPECT_FALSE(isHitOBBOBB(cube(nan, 0, 0, 1), cube(0, 0, 0, 1)));
    EXPECT_FALSE(getContactOBBOBB(cube(0, 0, 0, nan), cube(0, 0, 0, 1), &a, &b));
    EXPECT_FALSE(getContactOBBOBB(cube(0, 0, 0, 1), cube(INFINITY, 0, 0, 1), &a, &b));
}

}  // namespace
