#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/support/RecordingAllocator.h"
#include "geometry/contact/KxCollisionEpa.h"
#include "geometry/contact/KxSupportPair.h"
#include "geometry/support/GeometryTestSupport.h"

namespace {

using Simplex = KxCollisionGjk::Simplex;
using SpherePair = KxSupportPair<KxSphere, KxSphere>;

// The simplex of the pair's supports along the directions (normalised).
template <class Pair>
Simplex simplexAlong(Pair& pair, std::initializer_list<KxVector3> directions) {
    Simplex s;
    for (const KxVector3& d : directions) {
        KxVector3 w;
        pair.getSupport(w, d.normalized());
        EXPECT_TRUE(KxCollisionGjk::addVertex(s, w, pair.mSupportA, pair.mSupportB));
    }
    return s;
}

// Counts like cRecordingAllocator and refuses from the given allocation on.
class cRefusingAllocator : public cRecordingAllocator {
public:
    explicit cRefusingAllocator(u32 firstRefused) : mFirstRefused(firstRefused) {}
    void* allocEx(u64 size, u32 alignment, u32 tag, u32 info) override {
        mRefuse = mAllocs + 1 >= mFirstRefused;
        return cRecordingAllocator::allocEx(size, alignment, tag, info);
    }

private:
    u32 mFirstRefused;
};

TEST(KxCollisionEpa, ContainsOriginIsStrict) {
    const KxVector3 t[4] = {vec(0, 0, 2), vec(2, 0, -1), vec(-1, 1.7f, -1), vec(-1, -1.7f, -1)};
    EXPECT_TRUE(KxCollisionEpa::containsOrigin(t[0], t[1], t[2], t[3]));
    const KxVector3 up = vec(0, 0, 3);
    EXPECT_FALSE(KxCollisionEpa::containsOrigin(t[0] + up, t[1] + up, t[2] + up, t[3] + up));
    // The origin on the plane of the face t1 t2 t3.
    const KxVector3 lift = vec(0, 0, 1);
    EXPECT_FALSE(KxCollisionEpa::containsOrigin(t[0] + lift, t[1] + lift, t[2] + lift, t[3] + lift));

    struct Case {
        KxVector3 d;
        bool same;
    };
    const KxVector3 a = vec(-1, -1, 1);
    const KxVector3 b = vec(1, -1, 1);
    const KxVector3 c = vec(0, 2, 1);
    for (const Case& k : {Case{vec(0, 0, -4), true}, Case{vec(0, 0, 4), false}, Case{vec(3, 3, 1), false}}) {
        EXPECT_EQ(k.same, KxCollisionEpa::isOnOriginSide(a, b, c, k.d)) << k.d;
    }
}

TEST(KxCollisionEpa, BoxIntoTriangle) {
    cRecordingAllocator recording;
    cSlotOverride slot(KX_SLOT_COLLISION, &recording);
    const KxAABB box{vec(-1, -1, -1), vec(1, 1, 1)};
    const KxTriangle triangle{vec(-8, 0.6f, -8), vec(8, 0.6f, -8), vec(0, 0.6f, 12)};
    KxSupportPairAABBTriangle pair(&box, &triangle);
    const Simplex s = simplexAlong(pair, {vec(-1, -1, -1), vec(-1, 1, -1), vec(0, 1, 0), vec(1, 1, 0)});
    KxContact recordA;
    KxContact recordB;
    {
        KxCollisionEpa epa(0.001f);
        ASSERT_TRUE(epa.computePenetration(pair, s, &recordA, &recordB));
        EXPECT_EQ(KxSolverEnd::Converged, epa.mEnd);
    }
    EXPECT_NEAR(-0.4f, recordA.separation, 0.001f);
    EXPECT_EQ(recordA.separation, recordB.separation);
    EXPECT_VEC_NEAR(vec(0, 1, 0), recordA.normal, 0.01f);
    EXPECT_VEC_NEAR(vec(0, -1, 0), recordB.normal, 0.01f);
    EXPECT_NEAR(1.0f, recordA.point.y, 0.001f);
    EXPECT_NEAR(0.6f, recordB.point.y, 0.001f);
    EXPECT_EQ(0.0f, recordA.travel);
    EXPECT_TRUE(recordA.hit && recordB.hit);
    EXPECT_LE(recording.mAllocs, 2u);
    EXPECT_EQ(recording.mAllocs, recording.mFrees);
    EXPECT_EQ(16u, recording.mLastAlignment);
}

// Unit spheres 1.5 apart: every simplex size builds a tetrahedron around the
// origin and finds the depth 0.5 along +x.
TEST(KxCollisionEpa, StartsFromTwoThreeOrFourVertices) {
    const KxSphere a{{0, 0, 0}, 1.0f};
    const KxSphere b{{1.5f, 0, 0}, 1.0f};
    SpherePair pair(&a, &b);
    const std::initializer_list<KxVector3> starts[] = {
        {vec(1, 0, 0), vec(-1, 0, 0)},
        {vec(0, 1, 0), vec(0, -1, 1), vec(0, -1, -1)},
        {vec(1, 0, 0), vec(-1, 1, 1), vec(-1, -1, 1), vec(-1, 0, -1)},
    };
    for (const auto& start : starts) {
        SCOPED_TRACE(start.size());
        const Simplex s = simplexAlong(pair, start);
        KxCollisionEpa epa(0.001f);
        KxContact recordA;
        KxContact recordB;
        ASSERT_TRUE(epa.computePenetration(pair, s, &recordA, &recordB));
        // Within the facets' reach on a sphere: the tolerance 0.001 of the
        // boundary leaves the face tilted by up to sqrt(0.002 / 2.08).
        EXPECT_NEAR(-0.5f, recordA.separation, 0.005f);
        EXPECT_VEC_NEAR(vec(1, 0, 0), recordA.normal, 0.05f);
        EXPECT_VEC_NEAR(vec(1, 0, 0), recordA.point, 0.05f);
        EXPECT_VEC_NEAR(vec(0.5f, 0, 0), recordB.point, 0.05f);
    }
}

// Tolerance 0 never stops on the boundary test: the expansion must end
// inside its capacities, with the depth of the face it kept.
TEST(KxCollisionEpa, ZeroToleranceEndsInsideTheCapacities) {
    const KxSphere a{{0, 0, 0}, 1.0f};
    const KxSphere b{{1.5f, 0.2f, 0.1f}, 1.0f};
    SpherePair pair(&a, &b);
    const Simplex s = simplexAlong(pair, {vec(-1, -1, -1), vec(-1, -1, 1), vec(0, 1, 0), vec(1, 0, 0)});
    KxCollisionEpa epa(0.0f);
    KxContact recordA;
    KxContact recordB;
    ASSERT_TRUE(epa.computePenetration(pair, s, &recordA, &recordB));
    EXPECT_NE(KxSolverEnd::NonFinite, epa.mEnd);
    EXPECT_LE(epa.mVertexNum, KxCollisionEpa::VERTEX_CAPACITY);
    EXPECT_NEAR(-0.483425f, recordA.separation, 0.001f);
    EXPECT_VEC_NEAR(vec(1.5f, 0.2f, 0.1f).normalized(), recordA.normal, 0.01f);
}

// A test pair whose support grows with every call never meets the
// boundary: the expansion must stop at a capacity, answer from the face it
// kept and count the exit.
struct cGrowingPair {
    KxVector3 mSupportA;
    KxVector3 mSupportB;
    u32 mCalls = 0;

    KxVector3& getSupport(KxVector3& w, const KxVector3& d) {
        mSupportA = d * (1.0f + 0.01f * static_cast<f32>(mCalls++));
        w = mSupportA;
        return w;
    }
};

TEST(KxCollisionEpa, RunningOutOfRoomEndsWithTheKeptFace) {
    cGrowingPair pair;
    const Simplex s = simplexAlong(pair, {vec(1, 1, 1), vec(1, -1, -1), vec(-1, 1, -1), vec(-1, -1, 1)});
    KxCollisionEpa epa(0.001f);
    const u64 before = KxCollisionEpa::exitCounter().get();
    KxContact recordA;
    KxContact recordB;
    ASSERT_TRUE(epa.computePenetration(pair, s, &recordA, &recordB));
    EXPECT_EQ(KxSolverEnd::Capacity, epa.mEnd);
    EXPECT_EQ(before + 1, KxCollisionEpa::exitCounter().get());
    EXPECT_LE(epa.mVertexNum, KxCollisionEpa::VERTEX_CAPACITY);
    EXPECT_TRUE(std::isfinite(recordA.separation));
    EXPECT_TRUE(isFiniteVector(recordA.normal));
}

TEST(KxCollisionEpa, NonFiniteSupportsFail) {
    const KxSphere a{{0, 0, 0}, 1.0f};
    const KxSphere b{{1.5f, 0, 0}, 1.0f};
    SpherePair pair(&a, &b);
    const Simplex s = simplexAlong(pair, {vec(-1, -1, -1), vec(-1, -1, 1), vec(0, 1, 0), vec(1, 0, 0)});
    const KxSphere broken{{1.5f, 0, 0}, std::numeric_limits<f32>::infinity()};
    SpherePair brokenPair(&a, &broken);
    KxCollisionEpa epa(0.001f);
    KxContact record{vec(7, 7, 7), vec(7, 7, 7), 7.0f, 7.0f, false};
    EXPECT_FALSE(epa.computePenetration(brokenPair, s, &record, &record));
    EXPECT_EQ(KxSolverEnd::NonFinite, epa.mEnd);
    EXPECT_EQ(7.0f, record.separation);
}

// Apart by 0.05, inside the margin: A's normal still points toward B.
TEST(KxCollisionEpa, WithinTheMarginTheNormalsFaceEachOther) {
    const KxSphere a{{0, 0, 0}, 1.0f};
    const KxSphere b{{2.05f, 0, 0}, 1.0f};
    SpherePair pair(&a, &b);
    const Simplex s = simplexAlong(pair, {vec(1, 0, 0), vec(-1, 1, 1), vec(-1, -1, 1), vec(-1, 0, -1)});
    KxCollisionEpa epa(0.001f);
    KxContact recordA;
    KxContact recordB;
    ASSERT_TRUE(epa.computePenetration(pair, s, &recordA, &recordB));
    // The polytope's facets tilt the interpolated points a little.
    EXPECT_VEC_NEAR(vec(1, 0, 0), recordA.normal, 0.05f);
    EXPECT_VEC_NEAR(vec(-1, 0, 0), recordB.normal, 0.05f);
    EXPECT_NEAR(-0.05f, recordA.separation, 0.005f);
}

TEST(KxCollisionEpa, FailuresLeaveTheRecordsUntouched) {
    const KxSphere a{{0, 0, 0}, 1.0f};
    const KxSphere b{{1.5f, 0, 0}, 1.0f};
    SpherePair pair(&a, &b);
    const Simplex good = simplexAlong(pair, {vec(-1, -1, -1), vec(-1, -1, 1), vec(0, 1, 0), vec(1, 0, 0)});
    struct Case {
        const char* what;
        Simplex simplex;
        u32 firstRefused;  // 0: the allocator never refuses
        u32 allocs;
    };
    Simplex one;
    KxCollisionGjk::addVertex(one, vec(1, 0, 0), vec(1, 0, 0), vec(0, 0, 0));
    Simplex apart = good;
    for (KxVector3& w : apart.mVertex) {
        w = w + vec(0, 0, 9);
    }
    const Case cases[] = {
        {"one vertex", one, 0, 2},
        {"no tetrahedron around the origin", apart, 0, 2},
        {"vertex block refused", good, 1, 1},
        {"face block refused", good, 2, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        cRefusingAllocator allocator(c.firstRefused == 0 ? 1000 : c.firstRefused);
        cSlotOverride slot(KX_SLOT_COLLISION, &allocator);
        KxContact recordA{vec(7, 7, 7), vec(7, 7, 7), 7.0f, 7.0f, false};
        KxContact recordB = recordA;
        {
            KxCollisionEpa epa(0.001f);
            EXPECT_FALSE(epa.computePenetration(pair, c.simplex, &recordA, &recordB));
        }
        EXPECT_VEC_EQ(vec(7, 7, 7), recordA.point);
        EXPECT_EQ(7.0f, recordB.separation);
        EXPECT_EQ(c.allocs, allocator.mAllocs);
        EXPECT_EQ(c.allocs - (c.firstRefused == 0 ? 0 : 1), allocator.mFrees);
    }
}

// The horizon seen from a point beyond face 0 is one closed loop: the new
// faces (edge end, edge start, new vertex) share their side edges in turn.
TEST(KxCollisionEpa, HorizonIsOneClosedLoop) {
    const KxSphere a{{0, 0, 0}, 1.0f};
    SpherePair pair(&a, &a);
    const KxVector3 t[4] = {vec(0, 0, 2), vec(2, 0, -1), vec(-1, 1.7f, -1), vec(-1, -1.7f, -1)};
    Simplex s;
    for (const KxVector3& w : t) {
        KxCollisionGjk::addVertex(s, w, w, vec(0, 0, 0));
    }
    struct Case {
        KxVector3 p;
        u32 seen;  // faces visible besides face 0
    };
    for (const Case& c : {Case{vec(0.56f, 0.97f, 0.15f), 0}, Case{vec(30, 3, 1), 1}}) {
        SCOPED_TRACE(c.p);
        KxCollisionEpa epa(0.001f);
        Simplex one;
        KxCollisionGjk::addVertex(one, vec(1, 0, 0), vec(1, 0, 0), vec(0, 0, 0));
        KxContact record;
        ASSERT_FALSE(epa.computePenetration(pair, one, &record, &record));  // only to get the blocks
        ASSERT_TRUE(epa.buildPolytope(pair, s));
        KxCollisionEpa::Face* face0 = epa.mpActiveFace[0];
        face0->mObsolete = 1;
        for (u32 e = 0; e < 3; ++e) {
            epa.findHorizon(face0, e, c.p);
        }
        u32 obsolete = 0;
        for (u32 i = 1; i < epa.mActiveFaceNum; ++i) {
            obsolete += epa.mpActiveFace[i]->mObsolete;
        }
        EXPECT_EQ(c.seen, obsolete);
        ASSERT_GE(epa.mHorizonNum, 3u);
        for (u32 i = 0; i < epa.mHorizonNum; ++i) {
            const KxCollisionEpa::HorizonEdge& h = epa.mHorizon[i];
            const KxCollisionEpa::HorizonEdge& next = epa.mHorizon[(i + 1) % epa.mHorizonNum];
            EXPECT_EQ(0, h.mpFace->mObsolete);
            EXPECT_EQ(h.mpFace->mIndex[h.mEdge], next.mpFace->mIndex[(next.mEdge + 1) % 3]) << i;
        }
    }
}

TEST(KxCollisionEpa, AddFaceRefusesFlatFacesAndAnEmptyPool) {
    cRecordingAllocator recording;
    cSlotOverride slot(KX_SLOT_COLLISION, &recording);
    const KxSphere a{{0, 0, 0}, 1.0f};
    SpherePair pair(&a, &a);
    KxCollisionEpa epa(0.001f);
    // A one-vertex simplex fails after the blocks exist, leaving an empty context.
    Simplex one;
    KxCollisionGjk::addVertex(one, vec(1, 0, 0), vec(1, 0, 0), vec(0, 0, 0));
    KxContact record;
    ASSERT_FALSE(epa.computePenetration(pair, one, &record, &record));
    ASSERT_NE(nullptr, epa.mpVertex);
    epa.addSupportVertex(pair, vec(1, 0, 0));
    epa.addSupportVertex(pair, vec(0, 1, 0));
    epa.addSupportVertex(pair, vec(2, 0, 0) * 0.5f);
    EXPECT_EQ(nullptr, epa.addFace(0, 1, 2));  // vertex 2 repeats vertex 0
    epa.addSupportVertex(pair, vec(0, 0, 1));
    const KxCollisionEpa::Face* face = epa.addFace(0, 1, 3);
    ASSERT_NE(nullptr, face);
    EXPECT_NEAR(2.08f / std::sqrt(3.0f), std::sqrt(face->mDistSq), 1e-5f);
    EXPECT_TRUE(face->mFacesAway);
    for (u32 i = 1; i < KxCollisionEpa::FACE_CAPACITY; ++i) {
        ASSERT_NE(nullptr, epa.addFace(0, 1, 3));
    }
    EXPECT_EQ(nullptr, epa.addFace(0, 1, 3));
    EXPECT_TRUE(epa.mOutOfRoom);
}

}  // namespace
