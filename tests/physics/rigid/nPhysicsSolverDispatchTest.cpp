#include <gtest/gtest.h>

#include <vector>

#include "physics/rigid/nPhysicsSolverRecords.h"

namespace nPhysics {

namespace {

// Every kernel of these tests pushes both slots by one and counts its call.
u32 gDispatchCalls[2 * CONTACT_KERNEL_COUNT];

template <u32 Index>
void dispatchProbePrepare(ContactManifold& manifold, const SolverBody&, const SolverBody&, VelocityDelta& a,
                  VelocityDelta& b, const SolverParam&) {
    ++gDispatchCalls[Index];
    manifold.mRows[0].mDirection.w += 1.0f;
    a.mLinear.x += 1.0f;
    b.mLinear.x += 1.0f;
}

template <u32 Index>
void dispatchProbeSolve(ContactManifold&, VelocityDelta& a, VelocityDelta& b, const SolverParam&) {
    ++gDispatchCalls[CONTACT_KERNEL_COUNT + Index];
    a.mAngular.y += 1.0f;
    b.mAngular.y += 1.0f;
}

template <u32 Index>
ContactKernels dispatchProbe() {
    return {dispatchProbePrepare<Index>, dispatchProbeSolve<Index>};
}

void dispatchJointProbePrepare(JointRows& block, const SolverBody&, const SolverBody&, VelocityDelta& a, VelocityDelta& b,
                       const SolverParam&) {
    block.mRows[0].mTarget += 1.0f;
    a.mLinear.x += 1.0f;
    b.mLinear.x += 1.0f;
}

// Four bodies: 0 and 1 movable, 2 and 3 fixed; probe kernels in every entry.
class SolverDispatch : public testing::Test {
protected:
    void SetUp() override {
        const ContactKernels kernels[CONTACT_KERNEL_COUNT] = {dispatchProbe<0>(), dispatchProbe<1>(), dispatchProbe<2>(), dispatchProbe<3>(),
                                                              dispatchProbe<4>(), dispatchProbe<5>(), dispatchProbe<6>(), dispatchProbe<7>()};
        for (u32 i = 0; i < CONTACT_KERNEL_COUNT; ++i) mSaved[i] = setContactKernels(i, kernels[i]);
        for (u32 variant = 0; variant < 3; ++variant) {
            mSavedJoints[variant] = setJointKernels(JointRowFamily::point, variant, {dispatchJointProbePrepare, nullptr});
        }
        for (u32& calls : gDispatchCalls) calls = 0;
        bodies.resize(4);
        deltas.resize(4);
        manifolds.resize(4);
        joints.resize(2);
        for (u32 i = 0; i < 4; ++i) bodies[i].setLevel(SOLVER_NO_LEVEL);
        bodies[2].setSolverFlags(SOLVER_FLAG_FIXED);
        bodies[3].setSolverFlags(SOLVER_FLAG_FIXED);
        job.mpBodies = bodies.data();
        job.mpDeltas = deltas.data();
        job.mpManifolds = manifolds.data();
        job.mpJointRows = joints.data();
    }
    void TearDown() override {
        for (u32 i = 0; i < CONTACT_KERNEL_COUNT; ++i) setContactKernels(i, mSaved[i]);
        for (u32 variant = 0; variant < 3; ++variant) setJointKernels(JointRowFamily::point, variant, mSavedJoints[variant]);
    }

    std::vector<SolverBody> bodies;
    std::vector<VelocityDelta> deltas;
    std::vector<ContactManifold> manifolds;
    std::vector<JointRows> joints;
    SolverJob job;

private:
    ContactKernels mSaved[CONTACT_KERNEL_COUNT];
    JointKernels mSavedJoints[3];
};

}  // namespace

TEST_F(SolverDispatch, ContactsGoToTheKernelOfTheirFixedBodies) {
    bodies[1].setSolverFlags(SOLVER_FLAG_CURVE_FRICTION);
    const struct {
        u16 a;
        u16 b;
        u32 index;
    } cases[] = {{0, 0, 0}, {0, 2, 1}, {2, 0, 2}, {2, 3, 3}, {1, 0, 4}, {1, 2, 5}, {2, 1, 6}};
    for (const auto& c : cases) {
        for (u32& calls : gDispatchCalls) calls = 0;
        manifolds[0].mState = 0xA00000u | (3u << ContactManifold::POINT_SHIFT);
        const BatchEntry entry{0, c.a, c.b};
        prepareContactBatch(&entry, 1, job);
        solveContactBatch(&entry, 1, job);
        EXPECT_EQ(manifolds[0].kernelIndex(), c.index) << c.a << " " << c.b;
        EXPECT_EQ(manifolds[0].mState & 0xF0FFFFFFu, 0xA00000u | (3u << 28)) << "the other bits stay";
        const bool dispatched = c.index != 3;
        EXPECT_EQ(gDispatchCalls[c.index], dispatched ? 1u : 0u) << c.index;
        EXPECT_EQ(gDispatchCalls[CONTACT_KERNEL_COUNT + c.index], dispatched ? 1u : 0u) << c.index;
    }
    EXPECT_EQ(manifolds[0].mRows[0].mDirection.w, 6.0f) << "both fixed left the rows alone";
}

TEST_F(SolverDispatch, FixedBodiesNeverChangeTheirSlots) {
    const BatchEntry entries[] = {{0, 0, 2}, {1, 3, 1}, {2, 2, 3}, {3, 0, 1}};
    prepareContactBatch(entries, 4, job);
    for (int iteration = 0; iteration < 3; ++iteration) solveContactBatch(entries, 4, job);
    for (u32 fixed : {2u, 3u}) {
        EXPECT_EQ(deltas[fixed].mLinear.x, 0.0f);
        EXPECT_EQ(deltas[fixed].mAngular.y, 0.0f);
    }
    EXPECT_EQ(deltas[0].mLinear.x, 2.0f);
    EXPECT_EQ(deltas[1].mAngular.y, 6.0f);
    prepareContactBatch(entries, 0, job);
    EXPECT_EQ(deltas[0].mLinear.x, 2.0f) << "an empty batch does nothing";
}

TEST_F(SolverDispatch, PrepareRewritesTheKernelWhenABodyBecameFixed) {
    const BatchEntry entry{0, 0, 1};
    prepareContactBatch(&entry, 1, job);
    EXPECT_EQ(manifolds[0].kernelIndex(), 0u);
    bodies[1].setSolverFlags(SOLVER_FLAG_FIXED);
    prepareContactBatch(&entry, 1, job);
    EXPECT_EQ(manifolds[0].kernelIndex(), 1u);
    solveContactBatch(&entry, 1, job);
    EXPECT_EQ(gDispatchCalls[CONTACT_KERNEL_COUNT + 1], 1u);
    EXPECT_EQ(deltas[1].mAngular.y, 0.0f);
}

TEST_F(SolverDispatch, JointsGoByKindAndFixedBodies) {
    const struct {
        u32 kind;
        u16 a;
        u16 b;
        u32 index;
        bool dispatched;
    } cases[] = {{0, 0, 1, 0, true},    {1, 0, 2, 5, true},   {1, 2, 0, 6, true},  {0, 2, 3, 3, false},
                 {4, 0, 1, 16, false}, {2, 0, 1, 8, false}, {9, 0, 1, 36, false}};
    for (const auto& c : cases) {
        joints[0] = JointRows{};
        joints[0].setKind(c.kind);
        const BatchEntry entry{0, c.a, c.b};
        prepareJointBatch(&entry, 1, job);
        solveJointBatch(&entry, 1, job);
        EXPECT_EQ(joints[0].kernelIndex(), c.kind < 16 ? c.index : 0u) << c.kind;
        EXPECT_EQ(joints[0].mRows[0].mTarget, c.dispatched ? 1.0f : 0.0f) << c.kind << " " << c.a << " " << c.b;
    }
    EXPECT_EQ(deltas[2].mLinear.x, 0.0f);
    EXPECT_EQ(deltas[3].mLinear.x, 0.0f);
}

TEST(SolverLevels, OnlyTheLowerLevelLosesMass) {
    SolverBody a, b;
    a.mMaterial.w = 2.0f;
    b.mMaterial.w = 4.0f;
    a.mInvInertia[1] = {0, 7, 0, 0};
    b.mInvInertia[1] = {0, 7, 0, 0};
    const struct {
        s32 levelA;
        s32 levelB;
        f32 inverseMassA;
        f32 inverseMassB;
    } cases[] = {{3, 5, 2.0f * 5 / 7, 4.0f}, {5, 3, 2.0f, 4.0f * 5 / 7}, {4, 4, 2.0f, 4.0f}};
    for (const auto& c : cases) {
        a.setLevel(c.levelA);
        b.setLevel(c.levelB);
        const LevelScaledMass mass = scaleByLevel(a, b, 5.0f / 7.0f);
        EXPECT_FLOAT_EQ(mass.mInvMassA, c.inverseMassA) << c.levelA << " " << c.levelB;
        EXPECT_FLOAT_EQ(mass.mInvMassB, c.inverseMassB);
        EXPECT_FLOAT_EQ(mass.mInvInertiaA[1].y, 7.0f * c.inverseMassA / 2.0f);
        EXPECT_FLOAT_EQ(mass.mInvInertiaB[1].y, 7.0f * c.inverseMassB / 4.0f);
    }
}

}  // namespace nPhysics
