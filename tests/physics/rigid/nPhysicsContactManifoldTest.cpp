#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>
#include <vector>

#include "core/math/KxRandom.h"
#include "physics/rigid/nPhysicsBodyRecords.h"
#include "physics/rigid/nPhysicsContact.h"
#include "physics/rigid/nPhysicsJointMath.h"
#include "physics/rigid/nPhysicsSolverRecords.h"

namespace nPhysics {

namespace {

const KxVector4 kManifoldSettings{0.1f, 2.0f, 3.0f, 0.0f};
const KxVector4 kManifoldUp{0.0f, 1.0f, 0.0f, 0.0f};

// Body A sits on body B: A's centre at the origin, B's 10 below, touching at
// y = -5 with the normal up (from B toward A).
struct ManifoldPair {
    PoseState mA;
    PoseState mB;
    ContactManifold mManifold;

    ManifoldPair() { mB.mPosition = {0.0f, -10.0f, 0.0f, 0.0f}; }

    Contact contactAt(f32 x, f32 z, f32 separation = -0.1f) const {
        Contact contact;
        contact.mPointA = {x, -5.0f, z, separation};
        contact.mPointB[0] = x;
        contact.mPointB[1] = -5.0f - separation;
        contact.mPointB[2] = z;
        contact.mNormal[1] = 1.0f;
        return contact;
    }
    void add(f32 x, f32 z) { mManifold.addPoint(mA, mB, contactAt(x, z), kManifoldSettings); }
    void setImpulses(u32 slot, f32 value) {
        for (u32 axis = 0; axis < 3; ++axis) mManifold.row(slot, axis).mDirection.w = value + f32(axis);
    }
    // The anchors in A's frame, as (x, z) of each kept slot.
    std::vector<std::pair<f32, f32>> anchors() const {
        std::vector<std::pair<f32, f32>> out;
        for (u32 i = 0; i < mManifold.pointNum(); ++i) out.emplace_back(mManifold.mLocalA[i].x, mManifold.mLocalA[i].z);
        return out;
    }
};

using ManifoldAnchors = std::vector<std::pair<f32, f32>>;

TEST(nPhysicsContactManifold, TheFirstTwoPointsTakeSlotsZeroAndOneWithoutAMergeTest) {
    ManifoldPair pair;
    pair.add(1.0f, 2.0f);
    pair.add(1.0f, 2.0f);
    EXPECT_EQ(pair.anchors(), (ManifoldAnchors{{1.0f, 2.0f}, {1.0f, 2.0f}}));
    EXPECT_FLOAT_EQ(pair.mManifold.depth(1), -0.1f);
    EXPECT_FLOAT_EQ(pair.mManifold.mOffsetB[1].y, 5.1f);
    EXPECT_FLOAT_EQ(pair.mManifold.row(1, 0).mDirection.y, 1.0f);
    EXPECT_EQ(pair.mManifold.row(1, 0).mDirection.w, 0.0f) << "a new point starts without impulse";
}

// Two points at x = 0 and x = 10 on the z = 0 line, then a third.
TEST(nPhysicsContactManifold, ReplacementsKeepTheImpulsesOfThePointTheyReplace) {
    struct Case {
        const char* mWhat;
        f32 mX, mZ;
        ManifoldAnchors mExpected;
        u32 mReplaced;
    };
    const Case cases[] = {
        {"within the merge distance of point 1", 10.5f, 1.0f, {{0.0f, 0.0f}, {10.5f, 1.0f}}, 1},
        {"in line, nearer point 0", 4.0f, 0.0f, {{4.0f, 0.0f}, {10.0f, 0.0f}}, 0},
        {"in line, nearer point 1", 7.0f, 0.0f, {{0.0f, 0.0f}, {7.0f, 0.0f}}, 1},
        {"in line, beyond point 1", 14.0f, 0.0f, {{0.0f, 0.0f}, {14.0f, 0.0f}}, 1},
    };
    for (const Case& c : cases) {
        ManifoldPair pair;
        pair.add(0.0f, 0.0f);
        pair.add(10.0f, 0.0f);
        pair.setImpulses(0, 10.0f);
        pair.setImpulses(1, 20.0f);
        pair.add(c.mX, c.mZ);
        EXPECT_EQ(pair.anchors(), c.mExpected) << c.mWhat;
        const f32 kept = c.mReplaced == 0 ? 10.0f : 20.0f;
        EXPECT_EQ(pair.mManifold.row(c.mReplaced, 0).mDirection.w, kept) << c.mWhat;
        EXPECT_EQ(pair.mManifold.row(c.mReplaced, 2).mDirection.w, kept + 2.0f) << c.mWhat;
    }
}

// The square (+-5, +-5) built point by point, then one more point.
TEST(nPhysicsContactManifold, AFullManifoldKeepsTheFourPointsOfTheLargestArea) {
    const ManifoldAnchors square{{-5.0f, -5.0f}, {-5.0f, 5.0f}, {5.0f, 5.0f}, {5.0f, -5.0f}};
    struct Case {
        const char* mWhat;
        f32 mX, mZ;
        ManifoldAnchors mExpected;
    };
    const Case cases[] = {
        {"inside", 0.0f, 0.0f, square},
        {"outside one edge, nearer its start", 1.0f, -8.0f, {{-5.0f, -5.0f}, {-5.0f, 5.0f}, {5.0f, 5.0f}, {1.0f, -8.0f}}},
        {"outside one edge, nearer its end", -2.0f, -8.0f,
         {{-2.0f, -8.0f}, {-5.0f, 5.0f}, {5.0f, 5.0f}, {5.0f, -5.0f}}},
        {"outside the corner of two edges", 8.0f, 8.0f, {{-5.0f, -5.0f}, {-5.0f, 5.0f}, {8.0f, 8.0f}, {5.0f, -5.0f}}},
        {"outside the corner of the last and first edges", -8.0f, -8.0f,
         {{-8.0f, -8.0f}, {-5.0f, 5.0f}, {5.0f, 5.0f}, {5.0f, -5.0f}}},
    };
    for (const Case& c : cases) {
        ManifoldPair pair;
        pair.add(-5.0f, -5.0f);
        pair.add(5.0f, -5.0f);
        pair.add(5.0f, 5.0f);
        pair.add(-5.0f, 5.0f);
        ASSERT_EQ(pair.anchors(), square) << "insertion keeps the winding";
        pair.add(c.mX, c.mZ);
        EXPECT_EQ(pair.anchors(), c.mExpected) << c.mWhat;
    }
}

// However the points come, every kept slot holds a point the pair produced
// and unit row directions, and no more than four are kept.
TEST(nPhysicsContactManifold, EveryKeptSlotHoldsAProducedPoint) {
    KxRandom random(174);
    for (u32 round = 0; round < 200; ++round) {
        ManifoldPair pair;
        std::vector<std::pair<f32, f32>> produced;
        for (u32 i = 0; i < 12; ++i) {
            const f32 x = 10.0f * KxRandom::toSigned(random.next()), z = 10.0f * KxRandom::toSigned(random.next());
            produced.emplace_back(x, z);
            pair.add(x, z);
            const u32 count = pair.mManifold.pointNum();
            ASSERT_GE(count, 1u);
            ASSERT_LE(count, 4u);
            for (const auto& anchor : pair.anchors()) {
                EXPECT_NE(std::find(produced.begin(), produced.end(), anchor), produced.end());
            }
            for (u32 slot = 0; slot < count; ++slot) {
                for (u32 axis = 0; axis < 3; ++axis) {
                    const KxVector4& d = pair.mManifold.row(slot, axis).mDirection;
                    EXPECT_NEAR(nJointMath::dot3(d, d), 1.0f, 1e-3f);
                }
            }
        }
    }
}

// Crossed on itself, a full manifold can see a point outside three edges:
// the triangle of the one inside edge and the new point is what stays.
TEST(nPhysicsContactManifold, AManifoldCrossedOnItselfShrinksToATriangleOfProducedPoints) {
    struct Case {
        f32 mX, mZ;
        ManifoldAnchors mExpected;
    };
    const Case cases[] = {
        {10.0f, -20.0f, {{-5.0f, -5.0f}, {5.0f, 5.0f}, {10.0f, -20.0f}}},  // inside edge 0
        {10.0f, 15.0f, {{-5.0f, 5.0f}, {10.0f, 15.0f}, {5.0f, -5.0f}}},    // inside edge 2
    };
    for (const Case& c : cases) {
        ManifoldPair pair;
        const f32 bowtie[4][2] = {{-5.0f, -5.0f}, {5.0f, 5.0f}, {5.0f, -5.0f}, {-5.0f, 5.0f}};
        for (u32 i = 0; i < 4; ++i) {
            pair.mManifold.mLocalA[i] = {bowtie[i][0], -5.0f, bowtie[i][1], 0.0f};
            pair.mManifold.row(i, 0).mDirection = kManifoldUp;
        }
        pair.mManifold.setPointNum(4);
        pair.add(c.mX, c.mZ);
        EXPECT_EQ(pair.anchors(), c.mExpected) << c.mX << ", " << c.mZ;
    }
}

TEST(nPhysicsContactManifold, RefreshDropsPartedAndSlidPointsAndKeepsTheOrder) {
    struct Point {
        f32 mSeparation;
        f32 mDrift;  // sideways between the two anchors
    };
    const Point points[4] = {{-0.2f, 0.0f}, {0.2f, 0.0f}, {0.05f, 1.4f}, {0.0f, 1.5f}};
    ManifoldPair pair;
    for (u32 i = 0; i < 4; ++i) {
        pair.mManifold.mLocalA[i] = {f32(i), -5.0f, 0.0f, 0.0f};
        pair.mManifold.mLocalB[i] = {f32(i) - points[i].mDrift, 5.0f - points[i].mSeparation, 0.0f, 0.0f};
        pair.mManifold.row(i, 0).mDirection = {0.0f, 1.0f, 0.0f, f32(i)};
    }
    pair.mManifold.setPointNum(4);
    pair.mManifold.mState |= 0x123;
    pair.mManifold.refresh(pair.mA, pair.mB, kManifoldSettings);
    // 0.2 parts beyond 0.1; a drift of 1.5 (2.25) passes the squared limit 2.
    ASSERT_EQ(pair.mManifold.pointNum(), 2u);
    EXPECT_EQ(pair.mManifold.mState & 0xFFFFFF, 0x123u);
    EXPECT_NEAR(pair.mManifold.depth(0), -0.2f, 1e-6f);
    EXPECT_NEAR(pair.mManifold.depth(1), 0.05f, 1e-6f);
    EXPECT_EQ(pair.mManifold.row(1, 0).mDirection.w, 2.0f);
    EXPECT_EQ(pair.mManifold.mLocalA[1].x, 2.0f);
    EXPECT_FLOAT_EQ(pair.mManifold.mOffsetB[1].x, 0.6f);
}

TEST(nPhysicsContactManifold, TangentsFollowTheSlidingOrTheBasisAtRest) {
    ManifoldPair resting;
    resting.add(0.0f, 0.0f);
    const OrthonormalBasis basis = orthonormalBasis(kManifoldUp);
    const KxVector4& t1 = resting.mManifold.row(0, 1).mDirection;
    const KxVector4& t2 = resting.mManifold.row(0, 2).mDirection;
    EXPECT_EQ((std::array<f32, 3>{t1.x, t1.y, t1.z}), (std::array<f32, 3>{basis.mP.x, basis.mP.y, basis.mP.z}));
    EXPECT_EQ((std::array<f32, 3>{t2.x, t2.y, t2.z}), (std::array<f32, 3>{basis.mQ.x, basis.mQ.y, basis.mQ.z}));

    ManifoldPair sliding;
    sliding.mA.mLinearVelocity = {0.0f, -2.0f, 3.0f, 0.0f};  // the normal part does not count
    sliding.add(0.0f, 0.0f);
    const KxVector4& s1 = sliding.mManifold.row(0, 1).mDirection;
    const KxVector4& s2 = sliding.mManifold.row(0, 2).mDirection;
    EXPECT_NEAR(s1.z, 1.0f, 1e-4f);
    EXPECT_NEAR(s2.x, -1.0f, 1e-4f) << "t2 = t1 x n";
}

TEST(nPhysicsContactReport, CopiesBothBodiesPosesWithTheSolverWordsOutOfTheSpareLanes) {
    SolverBody a;
    SolverBody b;
    a.mPosition = {1.0f, 2.0f, 3.0f, 9.0f};
    b.mPosition = {4.0f, 5.0f, 6.0f, 9.0f};
    a.mOrientation = {0.0f, 0.6f, 0.0f, 0.8f};
    b.mOrientation = {0.8f, 0.0f, 0.0f, 0.6f};
    a.mLinearVelocity = {7.0f, 8.0f, 9.0f, 0.0f};
    b.mLinearVelocity = {-7.0f, -8.0f, -9.0f, 0.0f};
    a.mAngularVelocity = {0.1f, 0.2f, 0.3f, 0.0f};
    b.mAngularVelocity = {-0.1f, -0.2f, -0.3f, 0.0f};
    a.setLevel(3);
    b.setLevel(5);
    a.setSolverFlags(SOLVER_FLAG_CURVE_FRICTION);
    b.setSolverFlags(SOLVER_FLAG_FIXED);
    const ContactReport report(a, b);
    EXPECT_EQ(report.mpPair, nullptr) << "the caller fills the references";
    EXPECT_EQ(report.mpBodyB, nullptr);
    const auto lanes = [](const KxVector4& v) { return std::array<f32, 4>{v.x, v.y, v.z, v.w}; };
    const std::pair<KxVector4, std::array<f32, 4>> cases[] = {
        {report.mPositionA, {1.0f, 2.0f, 3.0f, 0.0f}},
        {report.mPositionB, {4.0f, 5.0f, 6.0f, 0.0f}},
        {report.mOrientationA, {0.0f, 0.6f, 0.0f, 0.8f}},
        {report.mOrientationB, {0.8f, 0.0f, 0.0f, 0.6f}},
        {report.mLinearVelocityA, {7.0f, 8.0f, 9.0f, 0.0f}},
        {report.mLinearVelocityB, {-7.0f, -8.0f, -9.0f, 0.0f}},
        {report.mAngularVelocityA, {0.1f, 0.2f, 0.3f, 0.0f}},
        {report.mAngularVelocityB, {-0.1f, -0.2f, -0.3f, 0.0f}},
    };
    for (u32 i = 0; i < std::size(cases); ++i) EXPECT_EQ(lanes(cases[i].first), cases[i].second) << "vector " << i;
}

}  // namespace

}  // namespace nPhysics
