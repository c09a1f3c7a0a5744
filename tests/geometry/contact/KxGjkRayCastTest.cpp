#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "geometry/contact/KxGjkRayCast.h"
#include "geometry/shape/KxGeomAABB.h"
#include "geometry/shape/KxGeomOBB.h"
#include "geometry/shape/KxGeomSphere.h"
#include "geometry/support/GeometryTestSupport.h"

namespace {

KxGeomSphere sphereAt(const KxVector3& centre, f32 r) {
    KxGeomSphere s;
    s.mSphere = {kxToFloat3(centre), r};
    return s;
}

// A record that a miss must leave as it was.
KxContact sentinel() {
    return {vec(7, 7, 7), vec(7, 7, 7), 7.0f, 7.0f, false};
}

void expectSentinel(const KxContact& c) {
    EXPECT_VEC_EQ(vec(7, 7, 7), c.point);
    EXPECT_EQ(7.0f, c.travel);
    EXPECT_FALSE(c.hit);
}

TEST(KxGjkRayCast, GenericPairOfSpheres) {
    struct Case {
        const char* what;
        KxVector3 centreB;
        KxVector3 r;
        bool hit;
        f32 lambda;
        KxVector3 normalA;
    };
    const Case cases[] = {
        {"towards A", vec(4, 0, 0), vec(-3, 0, 0), true, 0.64f, vec(1, 0, 0)},
        {"touching at the start", vec(1.5f, 0, 0), vec(-3, 0, 0), true, 0.0f, vec(0, 0, 0)},
        {"overlapping, moving away", vec(1.5f, 0, 0), vec(3, 0, 0), true, 0.0f, vec(0, 0, 0)},
        {"moving away", vec(4, 0, 0), vec(3, 0, 0), false, 0, {}},
        {"passing by", vec(4, 3, 0), vec(-8, 0, 0), false, 0, {}},
        {"stopping short", vec(4, 0, 0), vec(-1, 0, 0), false, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const KxGeomSphere a = sphereAt(vec(0, 0, 0), 1.0f);
        const KxGeomSphere b = sphereAt(c.centreB, 1.0f);
        KxSupportPair<> pair(&a, &b);
        KxCollisionGjk gjk;
        KxContact recordA = sentinel();
        KxContact recordB = sentinel();
        ASSERT_EQ(c.hit, gjk.cast(pair, c.r, gjk.mSimplex, &recordA, &recordB));
        if (!c.hit) {
            expectSentinel(recordA);
            expectSentinel(recordB);
            EXPECT_EQ(KxSolverEnd::Missed, gjk.mLastEnd);
            continue;
        }
        EXPECT_EQ(KxSolverEnd::Converged, gjk.mLastEnd);
        EXPECT_NEAR(c.lambda, recordA.travel, 1e-5f);
        EXPECT_EQ(recordA.travel, recordB.travel);
        EXPECT_VEC_NEAR(c.normalA, recordA.normal, 1e-5f);
        EXPECT_VEC_NEAR(-c.normalA, recordB.normal, 1e-5f);
        EXPECT_VEC_EQ(vec(0, 0, 0), recordA.point);
        EXPECT_EQ(0.0f, recordA.separation);
        EXPECT_TRUE(recordA.hit && recordB.hit);
    }
}

// The motion that reaches contact at exactly lambda 1 is the negated
// Minkowski point the cast meets; a hair shorter misses.
TEST(KxGjkRayCast, LambdaOneHitsAndJustBeyondMisses) {
    const KxGeomSphere a = sphereAt(vec(0, 0, 0), 1.0f);
    const KxGeomSphere b = sphereAt(vec(4, 0, 0), 1.0f);
    KxSupportPair<> pair(&a, &b);
    KxVector3 p;
    pair.getSupport(p, vec(1, 0, 0));
    KxCollisionGjk gjk;
    KxContact record;
    ASSERT_TRUE(gjk.cast(pair, p, gjk.mSimplex, &record, nullptr));
    EXPECT_EQ(1.0f, record.travel);
    record = sentinel();
    EXPECT_FALSE(gjk.cast(pair, p * 0.999f, gjk.mSimplex, &record, nullptr));
    expectSentinel(record);
}

// A motion below the tolerance still moves the shapes: only the first
// search direction is +x. A capsule moving 0.8 toward a sphere 0.5 away is
// met (the cast with r replaced by +x would miss it).
TEST(KxGjkRayCast, ShortMotionKeepsItsDirection) {
    const KxCapsule capsule{vec(0, 0, 0), vec(0, 2, 0), 0.5f};
    const KxSphere sphere{{2, 0, 0}, 1.0f};
    KxSupportPairCapsuleSphere pair(&capsule, &sphere);
    KxCollisionGjk gjk(0.75f, 64, 0.001f, 0.001f);
    KxContact record;
    ASSERT_TRUE(gjk.rayCast(pair, vec(-0.8f, 0, 0), gjk.mSimplex, &record, nullptr));
    EXPECT_GT(record.travel, 0.0f);
    EXPECT_LE(record.travel, 1.0f);
    EXPECT_FALSE(gjk.rayCast(pair, vec(0.8f, 0, 0), gjk.mSimplex, &record, nullptr));

    KxSupportPairCapsuleCapsule capsules(&capsule, &capsule);
    KxCollisionGjk::Simplex stack;
    gjk.resetStackSimplex(stack);
    EXPECT_TRUE(gjk.castCapsuleCapsule(capsules, vec(0.1f, 0, 0), stack, &record, nullptr));
    EXPECT_EQ(0.0f, record.travel);
}

TEST(KxGjkRayCast, IterationCapsEndAsHitsAndAreCounted) {
    KxGeomAABB a;
    a.mAABB = {vec(-1, -1, -1), vec(1, 1, 1)};
    KxGeomOBB b;
    const f32 c = std::sqrt(0.5f);
    b.mOBB.coord = rows({c, c, 0, 0}, {-c, c, 0, 0}, {0, 0, 1, 0}, {5, 1.3f, 0.7f, 1});
    b.mOBB.extent = vec(1, 0.5f, 2);
    KxSupportPair<> pair(&a, &b);
    const KxVector3 r = vec(-4, -0.5f, 0.2f);

    KxCollisionGjk full;
    KxContact converged;
    ASSERT_TRUE(full.cast(pair, r, full.mSimplex, &converged, nullptr));
    EXPECT_EQ(KxSolverEnd::Converged, full.mLastEnd);

    struct Case {
        u32 cap;
        bool atZero;  // a cap of 0 answers at once with lambda 0
    };
    for (const Case& k : {Case{0, true}, Case{1, false}}) {
        SCOPED_TRACE(k.cap);
        KxCollisionGjk capped(0.002f, k.cap, 0.001f, 0.001f);
        const u64 before = KxCollisionGjk::exitCounter().get();
        KxContact record;
        ASSERT_TRUE(capped.cast(pair, r, capped.mSimplex, &record, nullptr));
        EXPECT_EQ(KxSolverEnd::Limit, capped.mLastEnd);
        EXPECT_EQ(before + 1, KxCollisionGjk::exitCounter().get());
        if (k.atZero) {
            EXPECT_EQ(0.0f, record.travel);
        } else {
            EXPECT_LE(record.travel, converged.travel);
        }
    }
}

TEST(KxGjkRayCast, NonFiniteInputIsAMiss) {
    const f32 nan = std::numeric_limits<f32>::quiet_NaN();
    const f32 inf = std::numeric_limits<f32>::infinity();
    struct Case {
        KxVector3 centreB;
        f32 radiusB;
        KxVector3 r;
    };
    const Case cases[] = {
        {vec(4, 0, 0), 1.0f, vec(nan, 0, 0)},
        {vec(4, 0, 0), inf, vec(-3, 0, 0)},
        {vec(nan, 0, 0), 1.0f, vec(-3, 0, 0)},
    };
    for (const Case& c : cases) {
        const KxGeomSphere a = sphereAt(vec(0, 0, 0), 1.0f);
        const KxGeomSphere b = sphereAt(c.centreB, c.radiusB);
        KxSupportPair<> pair(&a, &b);
        KxCollisionGjk gjk;
        KxContact record = sentinel();
        EXPECT_FALSE(gjk.cast(pair, c.r, gjk.mSimplex, &record, nullptr));
        EXPECT_EQ(KxSolverEnd::NonFinite, gjk.mLastEnd);
        expectSentinel(record);
    }
}

}  // namespace
