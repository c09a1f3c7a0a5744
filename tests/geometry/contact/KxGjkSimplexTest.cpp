#include <gtest/gtest.h>

#include "geometry/contact/KxSupportPair.h"
#include "geometry/convex/KxCollisionGjk.h"
#include "geometry/shape/KxGeomSphere.h"
#include "geometry/support/GeometryTestSupport.h"

namespace {

using Simplex = KxCollisionGjk::Simplex;

// A simplex of the points, each its own A support and B at the origin.
Simplex simplexOf(std::initializer_list<KxVector3> points) {
    Simplex s;
    for (const KxVector3& p : points) {
        EXPECT_TRUE(KxCollisionGjk::addVertex(s, p, p, vec(0, 0, 0)));
    }
    return s;
}

TEST(KxGjkSimplex, AddVertexRejectsWhatAddsNothing) {
    struct Case {
        const char* what;
        std::initializer_list<KxVector3> simplex;
        KxVector3 offered;
        bool accepted;
    };
    const Case cases[] = {
        {"empty", {}, vec(0, 0, 0), true},
        {"one, within in every component", {vec(1, 1, 1)}, vec(1.0009f, 0.9991f, 1.0f), false},
        {"one, off in a single component", {vec(1, 1, 1)}, vec(1.0f, 1.0f, 1.0015f), true},
        // The segment case compares a squared distance with the tolerance.
        {"segment, squared distance below", {vec(0, 0, 0), vec(1, 0, 0)}, vec(0.5f, 0.03f, 0), false},
        {"segment, squared distance above", {vec(0, 0, 0), vec(1, 0, 0)}, vec(0.5f, 0.04f, 0), true},
        {"triangle, near the plane", {vec(0, 0, 0), vec(1, 0, 0), vec(0, 1, 0)}, vec(0.3f, 0.3f, 0.0009f), false},
        {"triangle, off the plane", {vec(0, 0, 0), vec(1, 0, 0), vec(0, 1, 0)}, vec(5, 5, 0.0011f), true},
        {"full", {vec(0, 0, 0), vec(1, 0, 0), vec(0, 1, 0), vec(0, 0, 1)}, vec(7, 7, 7), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Simplex s = simplexOf(c.simplex);
        const Simplex before = s;
        s.mDirty = 0;
        EXPECT_EQ(c.accepted, KxCollisionGjk::addVertex(s, c.offered, vec(9, 9, 9), vec(8, 8, 8)));
        EXPECT_EQ(1, s.mDirty);
        EXPECT_VEC_EQ(c.offered, s.mLastPoint);
        EXPECT_EQ(before.mCount + (c.accepted ? 1u : 0u), s.mCount);
        if (c.accepted) {
            EXPECT_VEC_EQ(vec(9, 9, 9), s.mSupportA[s.mCount - 1]);
            EXPECT_VEC_EQ(vec(8, 8, 8), s.mSupportB[s.mCount - 1]);
        }
    }
}

TEST(KxGjkSimplex, SolveFindsTheClosestFeatureAndKeepsItsVertices) {
    struct Case {
        const char* what;
        std::initializer_list<KxVector3> simplex;
        KxVector3 v;
        std::initializer_list<KxVector3> kept;  // in order
    };
    const Case cases[] = {
        {"one vertex", {vec(2, 0, 0)}, vec(2, 0, 0), {vec(2, 0, 0)}},
        {"segment, before a", {vec(1, 0, 0), vec(3, 0, 0)}, vec(1, 0, 0), {vec(1, 0, 0)}},
        {"segment, beyond b", {vec(3, 0, 0), vec(1, 0, 0)}, vec(1, 0, 0), {vec(1, 0, 0)}},
        {"segment, inside", {vec(-1, 1, 0), vec(1, 1, 0)}, vec(0, 1, 0), {vec(-1, 1, 0), vec(1, 1, 0)}},
        {"face", {vec(-1, -1, 1), vec(1, -1, 1), vec(0, 2, 1)}, vec(0, 0, 1),
         {vec(-1, -1, 1), vec(1, -1, 1), vec(0, 2, 1)}},
        {"vertex c", {vec(3, 1, 0), vec(3, -1, 0), vec(1, 0, 0)}, vec(1, 0, 0), {vec(1, 0, 0)}},
        {"edge ac", {vec(1, -1, 0), vec(3, 0, 0), vec(1, 1, 0)}, vec(1, 0, 0), {vec(1, -1, 0), vec(1, 1, 0)}},
        {"edge bc, in order", {vec(5, 0, 0), vec(1, -1, 0), vec(1, 1, 0)}, vec(1, 0, 0),
         {vec(1, -1, 0), vec(1, 1, 0)}},
        {"tetrahedron around the origin", {vec(0, 0, 2), vec(2, 0, -1), vec(-1, 1.7f, -1), vec(-1, -1.7f, -1)},
         vec(0, 0, 0), {vec(0, 0, 2), vec(2, 0, -1), vec(-1, 1.7f, -1), vec(-1, -1.7f, -1)}},
        {"tetrahedron, origin beyond face w1 w3 w2",
         {vec(0, 0, 9), vec(-1, -1, 1), vec(0, 2, 1), vec(1, -1, 1)}, vec(0, 0, 1),
         {vec(-1, -1, 1), vec(1, -1, 1), vec(0, 2, 1)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Simplex s = simplexOf(c.simplex);
        KxVector3 v;
        ASSERT_TRUE(KxCollisionGjk::solveSimplex(s, v));
        EXPECT_VEC_NEAR(c.v, v, 1e-6f);
        EXPECT_VEC_NEAR(c.v, s.mClosest, 1e-6f);
        ASSERT_EQ(c.kept.size(), s.mCount);
        u32 i = 0;
        for (const KxVector3& k : c.kept) {
            EXPECT_VEC_EQ(k, s.mVertex[i]);
            EXPECT_VEC_EQ(k, s.mSupportA[i]);  // the support points move with their vertex
            ++i;
        }
        EXPECT_EQ(0, s.mDirty);
        EXPECT_EQ(1, s.mValid);
    }
}

TEST(KxGjkSimplex, SolveOfAnEmptySimplexFailsAndACleanOneAnswersItsCache) {
    Simplex s;
    KxVector3 v = vec(5, 5, 5);
    EXPECT_FALSE(KxCollisionGjk::solveSimplex(s, v));
    EXPECT_FALSE(KxCollisionGjk::solveSimplex(s, v));
    s = simplexOf({vec(0, 3, 0)});
    ASSERT_TRUE(KxCollisionGjk::solveSimplex(s, v));
    v = vec(0, 0, 0);
    EXPECT_TRUE(KxCollisionGjk::solveSimplex(s, v));  // the cache keeps the answer true
    EXPECT_VEC_EQ(vec(0, 3, 0), v);
}

// Unit spheres 1.5 apart (depth 0.5): the origin lies on the segment of the
// first two supports, which the margin makes uneven in the support points.
TEST(KxGjkSimplex, SegmentOfOverlappingSpheresReachesTheOrigin) {
    Simplex s;
    KxCollisionGjk::addVertex(s, vec(0.58f, 0, 0), vec(1, 0, 0), vec(0.5f, 0, 0));
    KxCollisionGjk::addVertex(s, vec(-3.58f, 0, 0), vec(-1, 0, 0), vec(2.5f, 0, 0));
    KxVector3 v;
    ASSERT_TRUE(KxCollisionGjk::solveSimplex(s, v));
    EXPECT_VEC_NEAR(vec(0, 0, 0), v, 1e-6f);
    EXPECT_EQ(2u, s.mCount);

    // The same pair through the generic support pair.
    KxGeomSphere a;
    KxGeomSphere b;
    a.mSphere = {{0, 0, 0}, 1.0f};
    b.mSphere = {{1.5f, 0, 0}, 1.0f};
    KxSupportPair<> pair(&a, &b);
    KxVector3 w;
    pair.getSupport(w, vec(1, 0, 0));
    EXPECT_VEC_NEAR(vec(0.58f, 0, 0), w, 1e-6f);
    EXPECT_VEC_EQ(vec(1, 0, 0), pair.mSupportA);
    EXPECT_VEC_EQ(vec(0.5f, 0, 0), pair.mSupportB);
}

}  // namespace
