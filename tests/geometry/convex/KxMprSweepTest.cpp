#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <functional>
#include <limits>

#include "geometry/convex/KxCollisionMpr.h"
#include "geometry/support/GeometryTestSupport.h"

namespace {

const KxAABB kUnitBox{vec(-1, -1, -1), vec(1, 1, 1)};
const KxVector3 kZero = vec(0, 0, 0);

KxOBB obbAt(const KxVector3& centre, f32 angleZ = 0.0f) {
    KxOBB box{KxMatrix44::identity(), vec(1, 1, 1)};
    const f32 c = std::cos(angleZ), s = std::sin(angleZ);
    box.coord.m[0][0] = c, box.coord.m[0][1] = s;
    box.coord.m[1][0] = -s, box.coord.m[1][1] = c;
    box.coord.m[3][0] = centre.x, box.coord.m[3][1] = centre.y, box.coord.m[3][2] = centre.z;
    return box;
}

KxSphere sphereAt(f32 x, f32 y, f32 z, f32 r) {
    return {{x, y, z}, r};
}

// A record no sweep writes, to see that false leaves both untouched.
KxContact sentinel() {
    return {vec(7, 7, 7), vec(7, 7, 7), 7.0f, 7.0f, false};
}

void expectUntouched(const KxContact& record) {
    EXPECT_VEC_EQ(vec(7, 7, 7), record.point);
    EXPECT_EQ(7.0f, record.travel);
    EXPECT_FALSE(record.hit);
}

void expectContactFields(const KxContact& record, f32 t) {
    EXPECT_TRUE(record.hit);
    EXPECT_EQ(0.0f, record.separation);
    EXPECT_EQ(t, record.travel);
    EXPECT_NEAR(1.0f, record.normal.length(), 1e-4f);
}

template <class A, class B>
bool sweepOnce(const A& a, const B& b, const KxVector3& motionA, KxContact& ca, KxContact& cb,
               KxCollisionMpr& mpr, const KxVector3& motionB = kZero) {
    ca = sentinel(), cb = sentinel();
    return mpr.sweep(a, b, motionA, motionB, ca, cb);
}

TEST(KxMprSweep, BoxMovingOntoSphereFaceThenEdge) {
    KxCollisionMpr mpr;
    KxContact ca, cb;
    ASSERT_TRUE(sweepOnce(kUnitBox, sphereAt(5, 0, 0, 1), vec(6, 0, 0), ca, cb, mpr));
    EXPECT_NEAR(0.5f, ca.travel, 1e-5f);
    expectContactFields(ca, ca.travel);
    expectContactFields(cb, ca.travel);
    EXPECT_VEC_NEAR(vec(1, 0, 0), ca.normal, 1e-3f);
    EXPECT_VEC_NEAR(vec(-1, 0, 0), cb.normal, 1e-3f);
    EXPECT_VEC_NEAR(vec(4, 0, 0), ca.point, 0.005f);
    EXPECT_VEC_NEAR(vec(4, 0, 0), cb.point, 0.005f);
    EXPECT_NE(KxSolverEnd::Limit, mpr.mLastEnd);

    // Offset by 1.5 the box's top edge meets the sphere first, on the 30 degree line.
    ASSERT_TRUE(sweepOnce(kUnitBox, sphereAt(5, 1.5f, 0, 1), vec(6, 0, 0), ca, cb, mpr));
    EXPECT_NEAR(0.52233f, ca.travel, 1e-3f);
    EXPECT_VEC_NEAR(vec(0.8660254f, 0.5f, 0), ca.normal, 0.005f);
    EXPECT_NEAR(1.0f, ca.point.y, 0.01f);  // on A's top edge
}

// Each instance on a gap of 1 closed by a motion of 4, and with a miss beside it.
TEST(KxMprSweep, EveryInstanceTimesItsGap) {
    const KxAABB box{vec(2, -1, -1), vec(4, 1, 1)};
    const KxCapsule capsule{vec(3, -1, 0), vec(3, 1, 0), 1.0f};
    const KxSphere sphere = sphereAt(3, 0, 0, 1);
    const KxOBB obb = obbAt(vec(3, 0, 0));
    const KxOBB moving = obbAt(kZero, 0.3f);  // rotated: its reach along x is cos 0.3 + sin 0.3
    const f32 reach = std::cos(0.3f) + std::sin(0.3f);
    const f32 tObb = (1.0f - reach + 1.0f) / 4.0f;
    KxCollisionMpr mpr;
    KxContact ca, cb;
    const KxVector3 m = vec(4, 0, 0);
    using Run = std::function<bool()>;
    const struct {
        const char* name;
        Run run;
        f32 t;
        KxVector3 normal = vec(1, 0, 0);
    } cases[] = {
        {"AABB-AABB", [&] { return sweepOnce(kUnitBox, box, m, ca, cb, mpr); }, 0.25f},
        {"AABB-capsule", [&] { return sweepOnce(kUnitBox, capsule, m, ca, cb, mpr); }, 0.25f},
        {"AABB-OBB", [&] { return sweepOnce(kUnitBox, obb, m, ca, cb, mpr); }, 0.25f},
        {"AABB-sphere", [&] { return sweepOnce(kUnitBox, sphere, m, ca, cb, mpr); }, 0.25f},
        {"OBB-AABB", [&] { return sweepOnce(moving, box, m, ca, cb, mpr); }, tObb},
        {"OBB-capsule", [&] { return sweepOnce(moving, capsule, m, ca, cb, mpr); }, tObb},
        // The sphere meets the rotated box's face first, along that face's normal.
        {"OBB-sphere", [&] { return sweepOnce(moving, sphere, m, ca, cb, mpr); }, (3.0f - 2.0f / std::cos(0.3f)) / 4.0f,
         vec(std::cos(0.3f), std::sin(0.3f), 0)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(c.run());
        EXPECT_NEAR(c.t, ca.travel, 2e-3f);
        expectContactFields(ca, ca.travel);
        expectContactFields(cb, ca.travel);
        EXPECT_VEC_NEAR(c.normal, ca.normal, 0.02f);
        EXPECT_VEC_NEAR(-ca.normal, cb.normal, 1e-6f);
        EXPECT_VEC_NEAR(ca.point, cb.point, 0.02f);  // the two points meet
    }

    // Passing beside the target, or moving too little, is no contact.
    EXPECT_FALSE(sweepOnce(kUnitBox, sphereAt(3, 2.5f, 0, 1), m, ca, cb, mpr));
    expectUntouched(ca);
    expectUntouched(cb);
    EXPECT_FALSE(sweepOnce(moving, capsule, vec(0.5f, 0, 0), ca, cb, mpr));
    EXPECT_EQ(KxSolverEnd::Missed, mpr.mLastEnd);
}

TEST(KxMprSweep, EndOfMotionAndMotionsThatDoNotClose) {
    KxCollisionMpr mpr;
    KxContact ca, cb;
    const KxAABB atThree{vec(3, -1, -1), vec(5, 1, 1)};  // a gap of 2
    EXPECT_TRUE(sweepOnce(kUnitBox, atThree, vec(2, 0, 0), ca, cb, mpr));
    EXPECT_NEAR(1.0f, ca.travel, 1e-6f);
    EXPECT_FALSE(sweepOnce(kUnitBox, atThree, vec(1.99f, 0, 0), ca, cb, mpr));
    EXPECT_FALSE(sweepOnce(kUnitBox, atThree, vec(-3, 0, 0), ca, cb, mpr));   // moving away
    EXPECT_FALSE(sweepOnce(kUnitBox, sphereAt(4, 0, 0, 1), vec(0, 5, 0), ca, cb, mpr));  // across
    // B's own motion counts: both moving alike never meet, B coming to A does.
    EXPECT_FALSE(sweepOnce(kUnitBox, sphereAt(4, 0, 0, 1), vec(3, 0, 0), ca, cb, mpr, vec(3, 0, 0)));
    ASSERT_TRUE(sweepOnce(kUnitBox, sphereAt(4, 0, 0, 1), kZero, ca, cb, mpr, vec(-4, 0, 0)));
    EXPECT_NEAR(0.5f, ca.travel, 1e-4f);
    EXPECT_NEAR(1.0f, ca.point.x, 0.005f);  // A did not move
    EXPECT_VEC_NEAR(vec(1, 0, 0), cb.point, 0.005f);  // B's point moved with B
}

TEST(KxMprSweep, ZeroRelativeMotionAndCoincidentCentres) {
    KxCollisionMpr mpr;
    KxContact ca, cb;
    // Already overlapping: found in the first iteration, time 0.
    ASSERT_TRUE(sweepOnce(kUnitBox, sphereAt(1.5f, 0.2f, 0, 1), vec(2, 0, 0), ca, cb, mpr, vec(2, 0, 0)));
    EXPECT_EQ(0.0f, ca.travel);
    EXPECT_FALSE(sweepOnce(kUnitBox, sphereAt(5, 0.2f, 0, 1), kZero, ca, cb, mpr));
    // Centres that coincide give no search direction: no contact though overlapping.
    EXPECT_FALSE(sweepOnce(kUnitBox, sphereAt(0, 0, 0, 1), vec(1, 0, 0), ca, cb, mpr));
    expectUntouched(ca);
}

// Two boxes on one axis: s1 lies on the line through the centres, so the
// advancement runs the aligned case and ends on the single support points.
TEST(KxMprSweep, AlignedBoxesEndOnTheSupportPoints) {
    KxCollisionMpr mpr;
    KxContact ca, cb;
    const KxAABB ahead{vec(2, -1, -1), vec(4, 1, 1)};
    ASSERT_TRUE(sweepOnce(kUnitBox, ahead, vec(4, 0, 0), ca, cb, mpr));
    EXPECT_NEAR(0.25f, ca.travel, 1e-6f);
    EXPECT_VEC_NEAR(vec(2, -1, -1), ca.point, 1e-5f);  // A's corner moved by t * motion
    EXPECT_VEC_NEAR(vec(2, -1, -1), cb.point, 1e-5f);
    EXPECT_VEC_EQ(vec(1, 0, 0), ca.normal);
    EXPECT_VEC_EQ(vec(-1, 0, 0), cb.normal);
    // Touching at the start: the finish comes before any portal, at time 0.
    const KxAABB touching{vec(1, -1, -1), vec(3, 1, 1)};
    ASSERT_TRUE(sweepOnce(kUnitBox, touching, vec(1, 0, 0), ca, cb, mpr));
    EXPECT_EQ(0.0f, ca.travel);
    EXPECT_VEC_EQ(vec(1, -1, -1), ca.point);
    EXPECT_VEC_EQ(vec(1, -1, -1), cb.point);
}

TEST(KxMprSweep, BoundsAndBadInput) {
    KxContact ca, cb;
    const KxSphere sphere = sphereAt(5, 1.5f, 0, 1);
    for (u32 limit : {0u, 1u}) {
        KxCollisionMpr mpr;
        mpr.mMaxIteration = limit;
        EXPECT_FALSE(sweepOnce(kUnitBox, sphere, vec(6, 0, 0), ca, cb, mpr)) << limit;
        expectUntouched(ca);
    }
    // Running out of iterations reports the contact at the time reached, and is counted.
    KxCollisionMpr mpr;
    mpr.mMaxIteration = 2;
    const u64 before = KxCollisionMpr::exitCounter().get();
    ASSERT_TRUE(sweepOnce(kUnitBox, sphere, vec(6, 0, 0), ca, cb, mpr));
    EXPECT_EQ(KxSolverEnd::Limit, mpr.mLastEnd);
    EXPECT_GT(KxCollisionMpr::exitCounter().get(), before);
    EXPECT_LE(ca.travel, 0.52233f + 1e-3f);
    EXPECT_TRUE(isFiniteVector(ca.point) && isFiniteVector(cb.point));

    const f32 nan = std::numeric_limits<f32>::quiet_NaN();
    const f32 inf = std::numeric_limits<f32>::infinity();
    KxCollisionMpr fresh;
    EXPECT_FALSE(sweepOnce(kUnitBox, sphere, vec(nan, 0, 0), ca, cb, fresh));
    EXPECT_FALSE(sweepOnce(kUnitBox, sphereAt(5, 0, 0, inf), vec(6, 0, 0), ca, cb, fresh));
    EXPECT_FALSE(sweepOnce(KxAABB{vec(-1, -1, -1), vec(1, nan, 1)}, sphere, vec(6, 0, 0), ca, cb, fresh));
    expectUntouched(ca);
    EXPECT_EQ(KxSolverEnd::NonFinite, fresh.mLastEnd);
    // A singular oriented box is read with the identity in place of its inverse.
    KxOBB flat = obbAt(kZero);
    flat.coord.m[2][2] = 0.0f;
    EXPECT_TRUE(sweepOnce(flat, sphere, vec(6, 0, 0), ca, cb, fresh));
}

}  // namespace
