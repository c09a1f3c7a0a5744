#pragma once
// The records the sequential-impulse solver works on, and the four batch
// dispatchers that pick a kernel by which body of an entry is fixed. Vectors
// are four lanes; a scalar that belongs with a 3-vector rides in its w lane.
#include <bit>
#include <cstddef>

#include "core/math/KxHermiteCurve.h"
#include "core/math/KxVector.h"

namespace nPhysics {

inline constexpr u32 SOLVER_FLAG_FIXED = 0x1;
inline constexpr u32 SOLVER_FLAG_CURVE_FRICTION = 0x4;
inline constexpr s32 SOLVER_NO_LEVEL = 127;

struct MotionRecord;
struct FlagRecord;

// The velocity changes the solver applies to one body in a step.
struct VelocityDelta {
    KxVector4 mLinear;
    KxVector4 mAngular;
};

// The integrator's two tuning vectors, per step.
struct IntegrationParam {
    // (linear factor, squared linear speed below which it applies, angular
    // factor, squared angular speed below which it applies)
    KxVector4 mSlow;
    // (squared linear speed, squared angular speed, squared drift, absolute
    // quaternion dot product) limits of the rest watch
    KxVector4 mRest;
};

// One row per slot: the physics-side pose, velocities (per step), world
// inverse inertia and material (1 + restitution, sticking, sliding, 1/mass).
struct SolverBody {
    KxVector4 mPosition;
    KxVector4 mOrientation;
    KxVector4 mLinearVelocity;   // w: the contact level
    KxVector4 mAngularVelocity;  // w: the solver flags
    KxVector4 mInvInertia[3];
    KxVector4 mMaterial;

    s32 level() const { return std::bit_cast<s32>(mLinearVelocity.w); }
    void setLevel(s32 level) { mLinearVelocity.w = std::bit_cast<f32>(level); }
    u32 solverFlags() const { return std::bit_cast<u32>(mAngularVelocity.w); }
    void setSolverFlags(u32 flags) { mAngularVelocity.w = std::bit_cast<f32>(flags); }
    bool isFixed() const { return (solverFlags() & SOLVER_FLAG_FIXED) != 0; }
    f32 inverseMass() const { return mMaterial.w; }

    // Adds the solver's changes, damps, limits, watches for rest and moves
    // the body one step; bodies asleep, keyframed, static or excluded stay.
    void integrate(const VelocityDelta& delta, MotionRecord& motion, u32& flags, const IntegrationParam& param);
    void applyLimitsAndRest(MotionRecord& motion, u32& flags, const IntegrationParam& param);
};
static_assert(sizeof(SolverBody) == 128);

// One entry of a solver batch: a manifold or joint row block and its bodies.
struct BatchEntry {
    u32 mRowBlock = 0;
    u16 mBodyA = 0;
    u16 mBodyB = 0;
};

// Direction with the accumulated impulse in w, A's angular term with the
// target, B's angular term with the effective mass.
struct ContactRow {
    KxVector4 mDirection;
    KxVector4 mAngularA;
    KxVector4 mAngularB;
};

struct PoseState;
struct Contact;

struct ContactManifold {
    static constexpr u32 POINT_MAX = 4;
    static constexpr u32 KERNEL_SHIFT = 24;
    static constexpr u32 KERNEL_MASK = 0xFu << KERNEL_SHIFT;
    static constexpr u32 POINT_SHIFT = 28;

    u32 mPair[2] = {};
    u32 mState = 0;  // bits 0-23 narrow-phase counter, 24-27 kernel, 28-31 points
    s16 mShapeIds[2] = {};
    KxVector4 mFrictionBound;
    KxVector4 mDepth;
    KxVector4 mSlideAndMasses;  // slide mask, -, scaled 1/mass of A, of B
    KxVector4 mOffsetA[POINT_MAX];
    KxVector4 mOffsetB[POINT_MAX];
    ContactRow mRows[POINT_MAX * 3];  // normal, tangent 1, tangent 2 per point
    KxVector4 mLocalA[POINT_MAX];
    KxVector4 mLocalB[POINT_MAX];

    u32 kernelIndex() const { return (mState & KERNEL_MASK) >> KERNEL_SHIFT; }
    void setKernelIndex(u32 index) { mState = (mState & ~KERNEL_MASK) | ((index << KERNEL_SHIFT) & KERNEL_MASK); }
    u32 pointNum() const { return mState >> POINT_SHIFT; }
    void setPointNum(u32 count) { mState = (mState & ~(0xFu << POINT_SHIFT)) | ((count & 0xF) << POINT_SHIFT); }
    ContactRow& row(u32 point, u32 axis) { return mRows[point * 3 + axis]; }
    const ContactRow& row(u32 point, u32 axis) const { return mRows[point * 3 + axis]; }
    f32& depth(u32 point) { return (&mDepth.x)[point]; }
    f32 depth(u32 point) const { return (&mDepth.x)[point]; }
    u32 slideMask() const { return std::bit_cast<u32>(mSlideAndMasses.x); }

    // settings: (separation limit, squared drift limit, squared merge
    // distance, -), already scaled to the step rate.
    // Re-derives the points from the bodies' poses, dropping those that have
    // parted or slid too far; the kept ones keep their order.
    void refresh(const PoseState& a, const PoseState& b, const KxVector4& settings);
    // Merges a new contact, keeping at most four points that span the most area.
    void addPoint(const PoseState& a, const PoseState& b, const Contact& point, const KxVector4& settings);
    // Depth, anchors, offsets and the three row directions with their impulses.
    void copyPoint(u32 from, u32 to);
};

struct Pair;
class RigidBody;

// What a pair callback is handed for a begun or lasting contact: the pair,
// its manifold and the two bodies (body B null for a static pair), filled by
// the caller, then the bodies' poses and velocities as the solver left them.
struct ContactReport {
    const Pair* mpPair = nullptr;
    const ContactManifold* mpManifold = nullptr;
    RigidBody* mpBodyA = nullptr;
    RigidBody* mpBodyB = nullptr;
    KxVector4 mPositionA;
    KxVector4 mPositionB;
    KxVector4 mOrientationA;
    KxVector4 mOrientationB;
    KxVector4 mLinearVelocityA;
    KxVector4 mLinearVelocityB;
    KxVector4 mAngularVelocityA;
    KxVector4 mAngularVelocityB;

    // The solver keeps the contact level and flags in the velocities' w
    // lanes; the report's 3-vectors carry zero there.
    ContactReport(const SolverBody& a, const SolverBody& b)
        : mPositionA(zeroW(a.mPosition)),
          mPositionB(zeroW(b.mPosition)),
          mOrientationA(a.mOrientation),
          mOrientationB(b.mOrientation),
          mLinearVelocityA(zeroW(a.mLinearVelocity)),
          mLinearVelocityB(zeroW(b.mLinearVelocity)),
          mAngularVelocityA(zeroW(a.mAngularVelocity)),
          mAngularVelocityB(zeroW(b.mAngularVelocity)) {}

private:
    static KxVector4 zeroW(const KxVector4& v) { return {v.x, v.y, v.z, 0.0f}; }
};

struct JointRow {
    KxVector4 mDirection;  // w: the accumulated impulse
    f32 mTarget = 0.0f;
    f32 mEffectiveMass = 0.0f;
    f32 mLowerBound = 0.0f;
    f32 mUpperBound = 0.0f;
};

struct JointRows {
    static constexpr u32 ROW_MAX = 4;
    static constexpr u16 ROW_COUNT_MASK = 0x000F;
    static constexpr u32 KIND_SHIFT = 4;
    static constexpr u32 KERNEL_SHIFT = 8;

    u32 mBuilderWords[2] = {};
    u16 mRowInfo = 0;  // bits 0-3 rows, 4-7 kind, 8-15 kernel
    u16 mJointFlags = 0;
    u32 mHandle = 0;  // the block's own index, the fourth word
    JointRow mRows[ROW_MAX];
    KxVector4 mInvInertiaA[3];  // first row's w: A's 1/mass (point rows)
    KxVector4 mInvInertiaB[3];
    KxVector4 mJointParam0;
    KxVector4 mJointParam1;
    KxVector4 mOffsetA;  // also mJointParam2
    KxVector4 mOffsetB;  // also mJointParam3
    KxVector4 mJointParam4;
    KxVector4 mJointParam5;
    KxVector4 mJointParam6;
    KxVector4 mJointParam7;
    f32 mPositionFactor = 0.0f;
    f32 mVelocityFactor = 0.0f;
    u32 mBuilderData[2] = {};

    // The angular kinds keep parameters 2 and 3 where the point kinds write
    // their anchor offsets.
    KxVector4& jointParam2() { return mOffsetA; }
    const KxVector4& jointParam2() const { return mOffsetA; }
    KxVector4& jointParam3() { return mOffsetB; }
    const KxVector4& jointParam3() const { return mOffsetB; }

    u32 rowCount() const { return mRowInfo & ROW_COUNT_MASK; }
    u32 kind() const { return (mRowInfo >> KIND_SHIFT) & 0xF; }
    void setKind(u32 kind) { mRowInfo = u16((mRowInfo & ~0x00F0u) | ((kind & 0xF) << KIND_SHIFT)); }
    u32 kernelIndex() const { return mRowInfo >> KERNEL_SHIFT; }
    void setKernelIndex(u32 index) { mRowInfo = u16((mRowInfo & 0x00FFu) | ((index & 0xFF) << KERNEL_SHIFT)); }
};

// Joint objects and the system find a block's own index in its fourth word.
static_assert(offsetof(JointRows, mHandle) == 12);
static_assert(offsetof(ContactManifold, mFrictionBound) == 16);

struct SolverParam {
    f32 mLevelMassScale = 5.0f / 7.0f;
    f32 mBiasOffset = -0.15f;
    KxHermiteCurve mFrictionCurve;
};

struct SolverJob {
    SolverBody* mpBodies = nullptr;
    VelocityDelta* mpDeltas = nullptr;
    ContactManifold* mpManifolds = nullptr;
    JointRows* mpJointRows = nullptr;
    SolverParam mParam;
    // The solve job's own: the batch lists in batch order, the entries of
    // each batch, the batches of each group.
    const BatchEntry* mpContactEntries = nullptr;
    const BatchEntry* mpJointEntries = nullptr;
    const u32* mpContactCounts = nullptr;
    const u32* mpJointCounts = nullptr;
    const u32* mpGroupBatchCounts = nullptr;
    const s8* mpLevels = nullptr;
    const FlagRecord* mpFlags = nullptr;
    u32 mGroupNum = 0;
    u32 mWorkerIndex = 0;
    u32 mWorkerNum = 0;
    u32 mIterations = 0;
};

// The masses a kernel with two movable bodies uses: the body of the smaller
// contact level weighs less by the level mass scale.
struct LevelScaledMass {
    f32 mInvMassA = 0.0f;
    f32 mInvMassB = 0.0f;
    KxVector4 mInvInertiaA[3];
    KxVector4 mInvInertiaB[3];
};
LevelScaledMass scaleByLevel(const SolverBody& a, const SolverBody& b, f32 levelMassScale);

// What a kernel works with: level-scaled for two movable bodies, the fixed
// one's mass and inertia zero otherwise.
template <bool MovableA, bool MovableB>
LevelScaledMass kernelMass(const SolverBody& a, const SolverBody& b, f32 levelMassScale) {
    if constexpr (MovableA && MovableB) {
        return scaleByLevel(a, b, levelMassScale);
    } else {
        LevelScaledMass mass;
        if constexpr (MovableA) {
            mass.mInvMassA = a.inverseMass();
            for (u32 row = 0; row < 3; ++row) mass.mInvInertiaA[row] = a.mInvInertia[row];
        }
        if constexpr (MovableB) {
            mass.mInvMassB = b.inverseMass();
            for (u32 row = 0; row < 3; ++row) mass.mInvInertiaB[row] = b.mInvInertia[row];
        }
        return mass;
    }
}

// Kernels. A fixed body's slot argument is a scratch slot the dispatcher
// throws away, so no kernel can move a fixed body.
using ContactPrepareKernel = void (*)(ContactManifold& manifold, const SolverBody& a, const SolverBody& b,
                                      VelocityDelta& slotA, VelocityDelta& slotB, const SolverParam& param);
using ContactSolveKernel = void (*)(ContactManifold& manifold, VelocityDelta& slotA, VelocityDelta& slotB,
                                    const SolverParam& param);
using JointPrepareKernel = void (*)(JointRows& block, const SolverBody& a, const SolverBody& b,
                                    VelocityDelta& slotA, VelocityDelta& slotB, const SolverParam& param);
using JointSolveKernel = void (*)(JointRows& block, VelocityDelta& slotA, VelocityDelta& slotB,
                                  const SolverParam& param);

struct ContactKernels {
    ContactPrepareKernel mPrepare = nullptr;
    ContactSolveKernel mSolve = nullptr;
};
struct JointKernels {
    JointPrepareKernel mPrepare = nullptr;
    JointSolveKernel mSolve = nullptr;
};

inline constexpr u32 CONTACT_KERNEL_COUNT = 8;
inline constexpr u32 JOINT_KIND_COUNT = 7;
inline constexpr u32 JOINT_KERNEL_COUNT = JOINT_KIND_COUNT * 4;

// bit 0 B fixed, bit 1 A fixed, bit 2 either body has curve friction.
u32 contactKernelIndex(const SolverBody& a, const SolverBody& b);
// kind x 4 + A fixed x 2 + B fixed.
u32 jointKernelIndex(u32 kind, const SolverBody& a, const SolverBody& b);

// The row families of the joint kinds: point rows (0, 1), angular rows
// (2, 3, 5, 6); kind 4 and kinds past 6 have none.
enum class JointRowFamily : u8 { point, angular, none };
JointRowFamily jointRowFamily(u32 kind);

// The tables fill as the kernels land, at start-up, before any step. Indices
// 3 and 7 (both fixed) stay empty whatever is installed. Both answer the
// entry they replaced.
ContactKernels setContactKernels(u32 index, ContactKernels kernels);
// variant: 0 both movable, 1 B fixed, 2 A fixed.
JointKernels setJointKernels(JointRowFamily family, u32 variant, JointKernels kernels);

void prepareContactBatch(const BatchEntry* entries, u32 count, SolverJob& job);
void solveContactBatch(const BatchEntry* entries, u32 count, SolverJob& job);
void prepareJointBatch(const BatchEntry* entries, u32 count, SolverJob& job);
void solveJointBatch(const BatchEntry* entries, u32 count, SolverJob& job);

}  // namespace nPhysics
