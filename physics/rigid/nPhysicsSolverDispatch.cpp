#include "physics/rigid/nPhysicsSolverRecords.h"

#include <cstddef>

namespace nPhysics {

namespace {

ContactKernels gSolverContactKernels[CONTACT_KERNEL_COUNT];
// Per family, the variants both movable, B fixed, A fixed.
JointKernels gSolverJointKernels[2][3];

constexpr u32 kSolverBothFixedVariant = 3;

void prefetchSolverBody(const SolverJob& job, u32 body) {
    __builtin_prefetch(&job.mpBodies[body]);
    __builtin_prefetch(&job.mpDeltas[body]);
}

// The front of a manifold, up to the rows of its first two points, and its
// two bodies with their slots.
void prefetchContactEntry(const SolverJob& job, const BatchEntry& entry) {
    const char* front = reinterpret_cast<const char*>(&job.mpManifolds[entry.mRowBlock]);
    for (u32 offset = 0; offset < offsetof(ContactManifold, mRows) + 6 * sizeof(ContactRow); offset += 64) {
        __builtin_prefetch(front + offset);
    }
    prefetchSolverBody(job, entry.mBodyA);
    prefetchSolverBody(job, entry.mBodyB);
}

// The slot a kernel may write for a body: its own, or the scratch slot when
// the body is fixed.
VelocityDelta& writableSlot(SolverJob& job, u32 body, VelocityDelta& scratch) {
    if (job.mpBodies[body].isFixed()) {
        scratch = VelocityDelta{};
        return scratch;
    }
    return job.mpDeltas[body];
}

const JointKernels* jointKernelsAt(u32 index) {
    if (index >= JOINT_KERNEL_COUNT) return nullptr;
    const u32 variant = index & 3;
    const JointRowFamily family = jointRowFamily(index >> 2);
    if (variant == kSolverBothFixedVariant || family == JointRowFamily::none) return nullptr;
    return &gSolverJointKernels[u32(family)][variant];
}

}  // namespace

LevelScaledMass scaleByLevel(const SolverBody& a, const SolverBody& b, f32 levelMassScale) {
    LevelScaledMass mass{a.inverseMass(), b.inverseMass(), {a.mInvInertia[0], a.mInvInertia[1], a.mInvInertia[2]},
                         {b.mInvInertia[0], b.mInvInertia[1], b.mInvInertia[2]}};
    if (a.level() == b.level()) return mass;
    const bool lighterA = a.level() < b.level();
    f32& inverseMass = lighterA ? mass.mInvMassA : mass.mInvMassB;
    KxVector4* inertia = lighterA ? mass.mInvInertiaA : mass.mInvInertiaB;
    inverseMass *= levelMassScale;
    for (u32 row = 0; row < 3; ++row) inertia[row] = inertia[row] * levelMassScale;
    return mass;
}

u32 contactKernelIndex(const SolverBody& a, const SolverBody& b) {
    const bool curve = ((a.solverFlags() | b.solverFlags()) & SOLVER_FLAG_CURVE_FRICTION) != 0;
    return (b.isFixed() ? 1u : 0u) | (a.isFixed() ? 2u : 0u) | (curve ? 4u : 0u);
}

u32 jointKernelIndex(u32 kind, const SolverBody& a, const SolverBody& b) {
    return kind * 4 + (a.isFixed() ? 2u : 0u) + (b.isFixed() ? 1u : 0u);
}

JointRowFamily jointRowFamily(u32 kind) {
    switch (kind) {
        case 0:
        case 1:
            return JointRowFamily::point;
        case 2:
        case 3:
        case 5:
        case 6:
            return JointRowFamily::angular;
        default:
            return JointRowFamily::none;
    }
}

ContactKernels setContactKernels(u32 index, ContactKernels kernels) {
    if (index >= CONTACT_KERNEL_COUNT || (index & 3) == kSolverBothFixedVariant) return {};
    const ContactKernels previous = gSolverContactKernels[index];
    gSolverContactKernels[index] = kernels;
    return previous;
}

JointKernels setJointKernels(JointRowFamily family, u32 variant, JointKernels kernels) {
    if (family == JointRowFamily::none || variant >= kSolverBothFixedVariant) return {};
    JointKernels& entry = gSolverJointKernels[u32(family)][variant];
    const JointKernels previous = entry;
    entry = kernels;
    return previous;
}

void prepareContactBatch(const BatchEntry* entries, u32 count, SolverJob& job) {
    if (count == 0) return;
    prefetchContactEntry(job, entries[0]);
    for (u32 i = 0; i < count; ++i) {
        if (i + 1 < count) prefetchContactEntry(job, entries[i + 1]);
        const BatchEntry& entry = entries[i];
        ContactManifold& manifold = job.mpManifolds[entry.mRowBlock];
        const SolverBody& a = job.mpBodies[entry.mBodyA];
        const SolverBody& b = job.mpBodies[entry.mBodyB];
        const u32 index = contactKernelIndex(a, b);
        manifold.setKernelIndex(index);
        const ContactPrepareKernel kernel = gSolverContactKernels[index].mPrepare;
        if (kernel == nullptr) continue;
        VelocityDelta scratchA, scratchB;
        kernel(manifold, a, b, writableSlot(job, entry.mBodyA, scratchA), writableSlot(job, entry.mBodyB, scratchB),
               job.mParam);
    }
}

void solveContactBatch(const BatchEntry* entries, u32 count, SolverJob& job) {
    if (count == 0) return;
    prefetchContactEntry(job, entries[0]);
    for (u32 i = 0; i < count; ++i) {
        if (i + 1 < count) prefetchContactEntry(job, entries[i + 1]);
        const BatchEntry& entry = entries[i];
        ContactManifold& manifold = job.mpManifolds[entry.mRowBlock];
        const ContactSolveKernel kernel = gSolverContactKernels[manifold.kernelIndex() & 7].mSolve;
        if (kernel == nullptr) continue;
        VelocityDelta scratchA, scratchB;
        kernel(manifold, writableSlot(job, entry.mBodyA, scratchA), writableSlot(job, entry.mBodyB, scratchB),
               job.mParam);
    }
}

void prepareJointBatch(const BatchEntry* entries, u32 count, SolverJob& job) {
    for (u32 i = 0; i < count; ++i) {
        const BatchEntry& entry = entries[i];
        JointRows& block = job.mpJointRows[entry.mRowBlock];
        const SolverBody& a = job.mpBodies[entry.mBodyA];
        const SolverBody& b = job.mpBodies[entry.mBodyB];
        const u32 index = jointKernelIndex(block.kind(), a, b);
        block.setKernelIndex(index);
        const JointKernels* kernels = jointKernelsAt(index);
        if (kernels == nullptr || kernels->mPrepare == nullptr) continue;
        VelocityDelta scratchA, scratchB;
        kernels->mPrepare(block, a, b, writableSlot(job, entry.mBodyA, scratchA),
                          writableSlot(job, entry.mBodyB, scratchB), job.mParam);
    }
}

void solveJointBatch(const BatchEntry* entries, u32 count, SolverJob& job) {
    for (u32 i = 0; i < count; ++i) {
        const BatchEntry& entry = entries[i];
        JointRows& block = job.mpJointRows[entry.mRowBlock];
        const JointKernels* kernels = jointKernelsAt(block.kernelIndex());
        if (kernels == nullptr || kernels->mSolve == nullptr) continue;
        VelocityDelta scratchA, scratchB;
        kernels->mSolve(block, writableSlot(job, entry.mBodyA, scratchA), writableSlot(job, entry.mBodyB, scratchB),
                        job.mParam);
    }
}

}  // namespace nPhysics
