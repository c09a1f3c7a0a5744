#include <gtest/gtest.h>

#include <cmath>

#include "geometry/pair/KxSimplexSupport.h"
#include "geometry/pair/KxTriangleTriangle.h"
#include "geometry/support/GeometryTestSupport.h"

namespace {

using Simplex = KxCollisionGjk::Simplex;

// A simplex whose A supports are the points and whose B supports are the
// points shifted by `shift`.
Simplex simplexOf(std::initializer_list<KxVector3> points, const KxVector3& shift = vec(0, 0, 0)) {
    Simplex s;
    for (const KxVector3& p : points) {
        s.mVertex[s.mCount] = p;
        s.mSupportA[s.mCount] = p;
        s.mSupportB[s.mCount] = p + shift;
        ++s.mCount;
    }
    return s;
}

bool solve4(Simplex& s, KxVector3& v) {
    const KxVector3* w = s.mVertex;
    const KxVector3 a = w[0], b = w[1], c = w[2], d = w[3];
    return KxCollisionGjk::solveTetrahedron(s, v, a, b, c, d);
}

TEST(KxSimplexSupport, TetrahedronAroundTheOriginWritesNothing) {
    Simplex s = simplexOf({vec(0, 0, 2), vec(2, 0, -1), vec(-1, 1.7f, -1), vec(-1, -1.7f, -1)});
    KxVector3 v = vec(5, 5, 5);
    EXPECT_FALSE(solve4(s, v));
    EXPECT_VEC_EQ(vec(5, 5, 5), v);
    EXPECT_EQ(4u, s.mCount);
    EXPECT_VEC_EQ(vec(0, 0, 2), s.mVertex[0]);
}

TEST(KxSimplexSupport, TetrahedronReducesToTheNearestFeature) {
    struct Case {
        const char* what;
        std::initializer_list<KxVector3> tetrahedron;
        KxVector3 v;
        std::initializer_list<KxVector3> kept;
    };
    const Case cases[] = {
        {"one face, its interior", {vec(-1, -1, 1), vec(1, -1, 1), vec(0, 2, 1), vec(0, 0, 9)}, vec(0, 0, 1),
         {vec(-1, -1, 1), vec(1, -1, 1), vec(0, 2, 1)}},
        // Nearest to the middle of face (a, c, d)'s edge c-d.
        {"edge y-z", {vec(0, 5, 5), vec(3, 3, 3), vec(-1, 1, 0), vec(1, 1, 0)}, vec(0, 1, 0),
         {vec(-1, 1, 0), vec(1, 1, 0)}},
        {"vertex", {vec(1, 1, 1), vec(4, 1, 1), vec(1, 4, 1), vec(1, 1, 4)}, vec(1, 1, 1), {vec(1, 1, 1)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Simplex s = simplexOf(c.tetrahedron, vec(0, 1, 0));
        KxVector3 v;
        ASSERT_TRUE(solve4(s, v));
        EXPECT_VEC_NEAR(c.v, v, 1e-6f);
        // Which face of a shared edge wins is not fixed, so neither is the order.
        ASSERT_EQ(c.kept.size(), s.mCount);
        for (const KxVector3& k : c.kept) {
            bool found = false;
            for (u32 i = 0; i < s.mCount; ++i) {
                const KxVector3 d = s.mVertex[i] - k;
                const KxVector3 e = s.mSupportB[i] - (k + vec(0, 1, 0));
                found = found || (d.dot(d) == 0.0f && e.dot(e) == 0.0f);
            }
            EXPECT_TRUE(found) << k;
        }
    }
}

TEST(KxSimplexSupport, OriginOnAFacePlaneCountsAsOutside) {
    const Simplex s;
    const KxVector3 x = vec(-1, -1, 0), y = vec(1, -1, 0), z = vec(0, 2, 0);
    EXPECT_TRUE(KxCollisionGjk::isOriginOutsideFace(s, x, y, z, vec(0, 0, 1)));
    EXPECT_TRUE(KxCollisionGjk::isOriginOutsideFace(s, x + vec(0, 0, 1), y + vec(0, 0, 1), z + vec(0, 0, 1),
                                                    vec(0, 0, 5)));
    EXPECT_FALSE(KxCollisionGjk::isOriginOutsideFace(s, x + vec(0, 0, 1), y + vec(0, 0, 1), z + vec(0, 0, 1),
                                                     vec(0, 0, -5)));
}

TEST(KxSimplexSupport, ClosestPointsByCount) {
    struct Case {
        const char* what;
        Simplex simplex;
        KxVector3 pointA;
        KxVector3 pointB;
    };
    Simplex coincidentB = simplexOf({vec(0, 0, 0), vec(4, 0, 0)});
    coincidentB.mSupportB[0] = coincidentB.mSupportB[1] = vec(1, 2, 0);
    Simplex bothShort = simplexOf({vec(1, 1, 1), vec(1, 1, 1)});
    bothShort.mSupportB[1] = vec(3, 3, 3);
    bothShort.mSupportB[0] = vec(3, 3, 3);
    Simplex crossing = simplexOf({vec(0, 0, 0), vec(2, 0, 0)});
    crossing.mSupportB[0] = vec(1, -1, 1);
    crossing.mSupportB[1] = vec(1, 1, 1);
    const Case cases[] = {
        {"empty", Simplex{}, vec(0, 0, 0), vec(0, 0, 0)},
        {"one", simplexOf({vec(1, 2, 3)}, vec(0, 0, 1)), vec(1, 2, 3), vec(1, 2, 4)},
        {"two, both proper", crossing, vec(1, 0, 0), vec(1, 0, 1)},
        {"two, B's points coincide", coincidentB, vec(1, 0, 0), vec(1, 2, 0)},
        {"two, neither proper", bothShort, vec(1, 1, 1), vec(3, 3, 3)},
        {"three", simplexOf({vec(0, 0, 0), vec(1, 0, 0), vec(0, 1, 0)}, vec(0, 0, 2)), vec(0, 0, 0), vec(0, 0, 2)},
        {"four", simplexOf({vec(0, 0, 0), vec(1, 0, 0), vec(0, 1, 0), vec(0, 0, -1)}, vec(0, 0, 3)), vec(0, 0, 0),
         vec(0, 0, 2)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        KxVector3 pointA, pointB, toB, toA;
        const KxVector3 offset = vec(10, 0, 0);
        const KxVector3& result =
            KxCollisionGjk::getClosestPoints(c.simplex, pointA, pointB, toB, toA, offset, offset);
        const KxVector3 shift = c.simplex.mCount == 0 ? vec(0, 0, 0) : offset;
        EXPECT_VEC_NEAR(c.pointA + shift, pointA, 1e-5f);
        EXPECT_VEC_NEAR(c.pointB + shift, pointB, 1e-5f);
        EXPECT_VEC_NEAR(c.pointB - c.pointA, toB, 1e-5f);
        EXPECT_VEC_NEAR(c.pointA - c.pointB, toA, 1e-5f);
        EXPECT_EQ(&toA, &result);
    }
}

TEST(KxTriangleTriangle, ClosestPoints) {
    struct Case {
        const char* what;
        KxTriangle a;
        KxTriangle b;
        bool hit;
        f32 separation;
        KxVector3 pointA;
        KxVector3 pointB;
    };
    const KxTriangle ground{vec(-4, 0, -4), vec(4, 0, -4), vec(0, 0, 4)};
    const Case cases[] = {
        {"edges crossing", {vec(-1, -1, -4), vec(1, 1, -4), vec(0, 1, 2)}, ground, true, 0.0f, {}, {}},
        // No edge pair meets: A's edges pierce B's face.
        {"piercing the face", {vec(-1, -1, 0), vec(1, -1, 0), vec(0, 1, 0)}, ground, true, 0.0f, {}, {}},
        // A corner over B's face is strictly nearer than any edge pair.
        {"corner over the face", {vec(0, 1, 0), vec(9, 3, 9), vec(-9, 3, 9)}, ground, false, 1.0f,
         vec(0, 1, 0), vec(0, 0, 0)},
        // A's zero-length edge acts as a point; B has no defect, so A's
        // corners are still tested against B's face.
        {"A with a zero-length edge", {vec(0, 2, 0), vec(0, 2, 0), vec(1, 3, 0)}, ground, false, 2.0f,
         vec(0, 2, 0), vec(0, 0, 0)},
        {"coplanar, apart", {vec(5, 0, 0), vec(7, 0, 0), vec(6, 0, 2)}, {vec(0, 0, 0), vec(3, 0, 0), vec(0, 0, 3)},
         false, 2.0f, vec(5, 0, 0), vec(3, 0, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        KxContact recordA;
        KxContact recordB;
        EXPECT_EQ(c.hit, KxCollision::getClosestTriangleTriangle(c.a, c.b, &recordA, &recordB));
        EXPECT_NEAR(c.separation, recordA.separation, 1e-5f);
        EXPECT_EQ(recordA.separation, recordB.separation);
        EXPECT_GE(recordA.separation, 0.0f);
        if (!c.hit) {
            EXPECT_VEC_NEAR(c.pointA, recordA.point, 1e-5f);
            EXPECT_VEC_NEAR(c.pointB, recordB.point, 1e-5f);
            EXPECT_VEC_NEAR((c.pointB - c.pointA).normalized(), recordA.normal, 1e-5f);
            EXPECT_VEC_NEAR(-recordA.normal, recordB.normal, 0.0f);
        }
    }
}

// Apart pairs that once came out further than their nearest features (the
// distances are those of the exact features in double precision): a corner
// within the point contact's edge tolerance of B's edge counted as touching
// it, and two nearly parallel edges took the parallel form's approximate pair.
TEST(KxTriangleTriangle, ApartPairsMeasureTheirNearestFeatures) {
    struct Case {
        const char* what;
        KxTriangle a;
        KxTriangle b;
        f32 distance;
    };
    const Case cases[] = {
        {"corner near an edge",
         {vec(-0.17030555f, -0.240231574f, -0.0689094663f), vec(0.0116200307f, -0.240231574f, -0.0689094663f),
          vec(0.0116200307f, 0.688687444f, -0.0689094663f)},
         {vec(-0.233059168f, 0.512498856f, -1.27721906f), vec(0.0925593376f, 0.748547792f, 0.434423685f),
          vec(-0.803631067f, -0.683992147f, 1.07234907f)},
         0.0125414f},
        {"nearly parallel edges",
         {vec(-0.0577042103f, 0.0270302296f, -0.686453223f), vec(-0.568430781f, 0.58311379f, -1.15566802f),
          vec(0.323068619f, -0.627341986f, -1.26010036f)},
         {vec(-0.103388786f, 0.191157132f, -0.646817267f), vec(-0.619672954f, 0.747692883f, -1.10833955f),
          vec(0.549166441f, -0.49440524f, -0.0622655749f)},
         0.137596f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        KxContact recordA;
        KxContact recordB;
        EXPECT_FALSE(KxCollision::getClosestTriangleTriangle(c.a, c.b, &recordA, &recordB));
        EXPECT_NEAR(c.distance, recordA.separation, 2e-6f);
        EXPECT_NEAR(recordA.separation, (recordB.point - recordA.point).length(), 1e-6f);
    }
}

TEST(KxTriangleTriangle, Defects) {
    struct Case {
        const char* what;
        KxTriangle t;
        u8 all;
        u8 first;
    };
    const Case cases[] = {
        {"usable", {vec(0, 0, 0), vec(1, 0, 0), vec(0, 1, 0)}, 0, 0},
        {"huge", {vec(0, 0, 0), vec(600000, 0, 0), vec(0, 600000, 0)}, 1, 1},
        {"zero edge", {vec(0, 0, 0), vec(0, 0, 0), vec(0, 1, 0)}, 2 | 4 | 16, 2},
        {"straight", {vec(0, 0, 0), vec(1, 0, 0), vec(2, 0, 0)}, 8 | 4 | 16, 8},
        {"small area", {vec(0, 0, 0), vec(0.001f, 0, 0), vec(0, 0.001f, 0)}, 4, 4},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.all, KxCollision::getTriangleDefects(c.t, false)) << c.what;
        EXPECT_EQ(c.first, KxCollision::getTriangleDefects(c.t, true)) << c.what;
    }
}

}  // namespace
