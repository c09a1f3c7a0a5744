// The per-body jobs that open and close a step, the solve job over the batch
// groups, the interpolation of the game-side poses, and the jobs that run
// after a step: contact notifications and the step tasks.
#include <bit>
#include <cmath>

#include "physics/rigid/nPhysicsBroadPhase.h"
#include "physics/rigid/nPhysicsJointMath.h"
#include "physics/rigid/nPhysicsSystem.h"

namespace nPhysics {

namespace {

using namespace nJointMath;

// Asleep, keyframed or static: placed as they stand, not driven.
constexpr u32 kPrepareStillMask = nBodyFlag::ASLEEP | nBodyFlag::KEYFRAMED | nBodyFlag::STATIC;
constexpr u32 kWakeRequest = nBodyFlag::ASLEEP;
constexpr f32 kSlerpDotLimit = 0.99999988f;

// The rotation of q as rows for p' = p R: row i is the image of axis i.
void rotationRows(const KxVector4& q, KxVector4 rows[3]) {
    rows[0] = rotate(q, vec(1.0f, 0.0f, 0.0f));
    rows[1] = rotate(q, vec(0.0f, 1.0f, 0.0f));
    rows[2] = rotate(q, vec(0.0f, 0.0f, 1.0f));
}

KxMatrix44 poseFrame(const KxVector4& position, const KxVector4& orientation) {
    KxVector4 rows[3];
    rotationRows(orientation, rows);
    KxMatrix44 frame;
    for (u32 r = 0; r < 3; ++r) {
        frame.m[r][0] = rows[r].x;
        frame.m[r][1] = rows[r].y;
        frame.m[r][2] = rows[r].z;
        frame.m[r][3] = 0.0f;
    }
    frame.m[3][0] = position.x;
    frame.m[3][1] = position.y;
    frame.m[3][2] = position.z;
    frame.m[3][3] = 1.0f;
    return frame;
}

// R I^-1 R^T with R's columns the images of the axes (rows[] above).
void worldInverseInertia(const KxVector4& q, const KxVector4 local[3], KxVector4 out[3]) {
    KxVector4 axes[3];
    rotationRows(q, axes);
    const f32 r[3][3] = {{axes[0].x, axes[1].x, axes[2].x}, {axes[0].y, axes[1].y, axes[2].y},
                         {axes[0].z, axes[1].z, axes[2].z}};
    const f32 l[3][3] = {{local[0].x, local[0].y, local[0].z}, {local[1].x, local[1].y, local[1].z},
                         {local[2].x, local[2].y, local[2].z}};
    f32 ri[3][3] = {};
    for (u32 i = 0; i < 3; ++i)
        for (u32 j = 0; j < 3; ++j)
            for (u32 k = 0; k < 3; ++k) ri[i][j] += r[i][k] * l[k][j];
    for (u32 i = 0; i < 3; ++i) {
        f32 row[3] = {};
        for (u32 j = 0; j < 3; ++j)
            for (u32 k = 0; k < 3; ++k) row[j] += ri[i][k] * r[j][k];
        out[i] = {row[0], row[1], row[2], 0.0f};
    }
}

KxVector4 normaliseQuat(const KxVector4& q) {
    const f32 r = reciprocalSqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
    return {q.x * r, q.y * r, q.z * r, q.w * r};
}

void widenBounds(BodyShapeList& world, f32 margin) {
    world.mBoundsMax = {world.mBoundsMax.x + margin, world.mBoundsMax.y + margin, world.mBoundsMax.z + margin, 0.0f};
    world.mBoundsMin = {world.mBoundsMin.x - margin, world.mBoundsMin.y - margin, world.mBoundsMin.z - margin, 0.0f};
}

// Swept bodies' boxes also cover the start of the step.
void sweepBounds(BodyShapeList& world, const KxVector4& v) {
    KxVector4& hi = world.mBoundsMax;
    KxVector4& lo = world.mBoundsMin;
    lo = {lo.x - std::fmax(v.x, 0.0f), lo.y - std::fmax(v.y, 0.0f), lo.z - std::fmax(v.z, 0.0f), 0.0f};
    hi = {hi.x - std::fmin(v.x, 0.0f), hi.y - std::fmin(v.y, 0.0f), hi.z - std::fmin(v.z, 0.0f), 0.0f};
}

bool finiteState(const SolverBody& body) {
    return finite3(body.mPosition) && finite4(body.mOrientation) && finite3(body.mLinearVelocity) &&
           finite3(body.mAngularVelocity);
}

// A body with not-a-number state keeps it to itself: its box is not finite,
// so the broad phase leaves it out of every pair, the solver and integration.
void excludeBody(BodyShapeList& world, PoseState& end, const PoseState& start) {
    const f32 nan = std::nanf("");
    world.mShapeNum = 0;
    world.mBoundsMax = world.mBoundsMin = {nan, nan, nan, 0.0f};
    end = start;
}

void driveBody(System& system, u32 slot, const PrepareBodyJobRecord& record, const PoseState& start) {
    SolverBody& body = system.solverBody(slot);
    const MotionRecord& motion = system.motion(slot);
    const u32 flags = system.flags(slot).mFlags;
    KxVector4 linear = body.mLinearVelocity;
    KxVector4 angular = body.mAngularVelocity;
    if ((flags & nBodyFlag::NO_GRAVITY) == 0) linear = add3(linear, record.mGravity);
    worldInverseInertia(body.mOrientation, motion.mLocalInvInertia, body.mInvInertia);
    ForceSlots& forces = system.forceSlots(slot);
    linear = add3(linear, scale3(forces.takeForce(), motion.mMaterial.w));
    angular = add3(angular, mulRows(body.mInvInertia, forces.takeTorque()));
    body.mLinearVelocity = {linear.x, linear.y, linear.z, body.mLinearVelocity.w};
    body.mAngularVelocity = {angular.x, angular.y, angular.z, body.mAngularVelocity.w};
    PoseState& end = system.poseEnd(slot);
    end.mPosition = add3(start.mPosition, linear);
    const KxVector4 half = scale3(angular, 0.5f);
    end.mOrientation = normaliseQuat(quatMul({half.x, half.y, half.z, 1.0f}, start.mOrientation));
    end.mLinearVelocity = body.mLinearVelocity;
    end.mAngularVelocity = body.mAngularVelocity;
    BodyShapeList& world = system.worldShapes(slot);
    system.localShapes(slot).toWorld(world, poseFrame(end.mPosition, end.mOrientation));
    if ((flags & nBodyFlag::SWEPT) != 0) sweepBounds(world, linear);
}

void prepareBody(System& system, u32 slot, PrepareBodyJobRecord& record, BoxRecord& box) {
    FlagRecord& flagRecord = system.flags(slot);
    flagRecord.mFlags &= ~nBodyFlag::LEFT_WORLD;
    BodyShapeList& world = system.worldShapes(slot);
    world = BodyShapeList{};
    SolverBody& body = system.solverBody(slot);
    PoseState& start = system.poseStart(slot);
    start = {body.mPosition, body.mOrientation, body.mLinearVelocity, body.mAngularVelocity};
    const KxVector4& material = system.motion(slot).mMaterial;
    body.mMaterial = {material.x + 1.0f, material.y, material.z, material.w};
    if ((flagRecord.mFlags & nBodyFlag::EXCLUDED) == 0 && !finiteState(body)) {
        flagRecord.mFlags |= nBodyFlag::EXCLUDED;
        ++record.mExcludedNum;
    }
    const u32 flags = flagRecord.mFlags;
    if ((flags & nBodyFlag::EXCLUDED) != 0) {
        excludeBody(world, system.poseEnd(slot), start);
    } else if ((flags & kPrepareStillMask) != 0) {
        system.localShapes(slot).toWorld(world, poseFrame(start.mPosition, start.mOrientation));
        system.poseEnd(slot) = start;
    } else {
        driveBody(system, slot, record, start);
    }
    world.mFlags = flags;
    world.mMotion = body.mLinearVelocity;
    if ((flags & nBodyFlag::EXCLUDED) == 0) widenBounds(world, record.mMargin);
    world.mBoundsMax.w = std::bit_cast<f32>(slot);
    world.mBoundsMin.w = std::bit_cast<f32>(flags);
    box.mMax = world.mBoundsMax;
    box.mMin = world.mBoundsMin;
    box.mExtra = {};
}

// Runs one pass over the groups: batch k of a group on worker k mod w, the
// cursors advanced by every worker, the barrier after each group.
template <class Pass>
void walkGroups(System& system, SolverJob& job, Pass pass) {
    u32 batch = 0;
    u32 contacts = 0;
    u32 joints = 0;
    for (u32 group = 0; group < job.mGroupNum; ++group) {
        const u32 batches = job.mpGroupBatchCounts[group];
        for (u32 k = 0; k < batches; ++k, ++batch) {
            const u32 contactNum = job.mpContactCounts[batch];
            const u32 jointNum = job.mpJointCounts[batch];
            if (k % job.mWorkerNum == job.mWorkerIndex) {
                pass(job.mpContactEntries + contacts, contactNum, job.mpJointEntries + joints, jointNum);
            }
            contacts += contactNum;
            joints += jointNum;
        }
        system.barrier().wait();
    }
}

f32 lerp(f32 a, f32 b, f32 e) { return a + (b - a) * e; }
KxVector4 lerp4(const KxVector4& a, const KxVector4& b, f32 e) {
    return {lerp(a.x, b.x, e), lerp(a.y, b.y, e), lerp(a.z, b.z, e), lerp(a.w, b.w, e)};
}

RigidBody* pairBodyB(System& system, const Pair& pair) {
    return pair.mBodyB < system.bodyMax() ? &system.body(pair.mBodyB) : nullptr;
}

template <class Listen, class Call>
void notifyBoth(RigidBody* a, RigidBody* b, Listen listen, Call call) {
    if (a->mpContactListener != nullptr) listen(*a->mpContactListener);
    if (b != nullptr && b->mpContactListener != nullptr) listen(*b->mpContactListener);
    call(*a);
    if (b != nullptr) call(*b);
}

void reportContact(System& system, Pair& pair) {
    // A pair the narrow phase found no free manifold for keeps none.
    if (pair.mManifoldIndex >= system.initParam().mPairMax) return;
    const ContactManifold& manifold = system.manifolds()[pair.mManifoldIndex];
    if (manifold.pointNum() == 0) return;
    RigidBody* a = &system.body(pair.mBodyA);
    RigidBody* b = pairBodyB(system, pair);
    const bool begun = pair.mReportNum == 0;
    auto report = [&]() {
        ContactReport made(system.solverBody(pair.mBodyA), system.solverBody(pair.mBodyB));
        made.mpPair = &pair;
        made.mpManifold = &manifold;
        made.mpBodyA = a;
        made.mpBodyB = b;
        return made;
    };
    ContactReport first = report();
    ContactReport second = report();
    notifyBoth(
        a, b,
        [&](RigidBody::ContactListener& listener) {
            begun ? listener.onContactBegin(first) : listener.onContactPersist(first);
        },
        [&](RigidBody& body) {
            const RigidBody::ContactCallback callback = begun ? body.mOnContactBegin : body.mOnContactPersist;
            if (callback != nullptr) callback(body.mContactUserData, &second);
        });
    if (!begun) {
        ++pair.mReportNum;
    } else if (pair.mPointNum > 0) {
        pair.mReportNum = 1;
    }
}

void reportEnd(System& system, const Pair& pair) {
    RigidBody* a = &system.body(pair.mBodyA);
    RigidBody* b = pairBodyB(system, pair);
    RigidBody::ContactEnd first{a, b};
    RigidBody::ContactEnd second{a, b};
    notifyBoth(
        a, b, [&](RigidBody::ContactListener& listener) { listener.onContactEnd(first); },
        [&](RigidBody& body) {
            if (body.mOnContactEnd != nullptr) body.mOnContactEnd(body.mContactUserData, &second);
        });
}

}  // namespace

void System::prepareBodyJob(System& system, u32 worker) {
    PrepareBodyJobRecord& record = system.mPrepareJobs[worker];
    record.mExcludedNum = 0;
    for (u32 i = 0; i < record.mBodyNum; ++i) prepareBody(system, record.mpBodies[i], record, record.mpBoxes[i]);
    if (record.mExcludedNum > 0) system.mExcludedBodyNum.fetch_add(record.mExcludedNum, std::memory_order_relaxed);
}

void System::integrateJob(System& system, u32 worker) {
    IntegrateJobRecord& record = system.mIntegrateJobs[worker];
    for (u32& entry : record.mActivity) entry = 0;
    for (u32 i = 0; i < record.mBodyNum; ++i) {
        const u32 slot = record.mpBodies[i];
        u32& flags = system.flags(slot).mFlags;
        system.solverBody(slot).integrate(record.mpDeltas[slot], system.motion(slot), flags, record.mParam);
        if ((flags & nBodyFlag::AT_REST) == 0) record.mActivity[system.mpIslandIndices[slot] & 0xFF] |= 1;
    }
}

void System::solveJob(System& system, u32 worker) {
    SolveJobRecord& record = system.mSolveJobs[worker];
    SolverJob& job = record.mJob;
    if (job.mIterations == 0) return;
    for (u32 i = 0; i < record.mBodyNum; ++i) {
        const u32 slot = record.mpBodies[i];
        SolverBody& body = system.solverBody(slot);
        const u32 flags = job.mpFlags[slot].mFlags;
        body.setLevel(job.mpLevels[slot]);
        body.setSolverFlags((flags & nBodyFlag::SOLVER_FIXED_MASK) != 0 ? SOLVER_FLAG_FIXED : flags);
    }
    system.barrier().wait();
    walkGroups(system, job, [&job](const BatchEntry* contacts, u32 contactNum, const BatchEntry* joints, u32 jointNum) {
        prepareContactBatch(contacts, contactNum, job);
        prepareJointBatch(joints, jointNum, job);
    });
    for (u32 iteration = 0; iteration < job.mIterations; ++iteration) {
        walkGroups(system, job,
                   [&job](const BatchEntry* contacts, u32 contactNum, const BatchEntry* joints, u32 jointNum) {
                       solveContactBatch(contacts, contactNum, job);
                       solveJointBatch(joints, jointNum, job);
                   });
    }
}

// The shorter arc between p and c at fraction e (not renormalised).
KxVector4 blendOrientation(const KxVector4& p, const KxVector4& c, f32 e) {
    f32 d = p.x * c.x + p.y * c.y + p.z * c.z + p.w * c.w;
    const f32 sign = d < 0.0f ? -1.0f : 1.0f;
    d = std::fabs(d);
    f32 w0 = 0.0f;
    f32 w1 = 1.0f;
    if (d < kSlerpDotLimit) {
        const f32 theta = std::acos(d);
        const f32 inverse = 1.0f / std::sin(theta);
        w0 = std::sin((1.0f - e) * theta) * inverse;
        w1 = std::sin(e * theta) * inverse;
    }
    const f32 a = sign * w0;
    return {a * p.x + w1 * c.x, a * p.y + w1 * c.y, a * p.z + w1 * c.z, a * p.w + w1 * c.w};
}

void System::interpolateJob(System& system, u32 worker) {
    InterpolateJobRecord& record = system.mInterpolateJobs[worker];
    for (u32 i = 0; i < InterpolateJobRecord::FLAG_NUM; ++i) record.mpIslandFlags[i] = 0;
    const f32 e = record.mFraction;
    for (u32 i = 0; i < record.mBodyNum; ++i) {
        const u32 slot = record.mpBodies[i];
        const SolverBody& current = system.solverBody(slot);
        const PoseState& previous = system.poseStart(slot);
        PoseState& game = system.mpRequested[slot];
        game.mPosition = lerp4(previous.mPosition, current.mPosition, e);
        game.mOrientation = blendOrientation(previous.mOrientation, current.mOrientation, e);
        game.mLinearVelocity = lerp4(previous.mLinearVelocity, current.mLinearVelocity, e);
        game.mAngularVelocity = lerp4(previous.mAngularVelocity, current.mAngularVelocity, e);
        FlagRecord& flags = system.flags(slot);
        const u32 island = system.mpIslandIndices[slot];
        if ((flags.mPendingClear & kWakeRequest) != 0 && island < InterpolateJobRecord::FLAG_NUM) {
            record.mpIslandFlags[island] = 1;
        }
        flags.mFlags = (flags.mFlags | flags.mPendingSet) & ~flags.mPendingClear;
        flags.mApplied = flags.mFlags;
        flags.mPendingSet = flags.mPendingClear = 0;
    }
}

void System::contactEventJob(System& system, u32) {
    std::atomic<u32>& pairClaim = system.claimCounter(1);
    for (u32 i = pairClaim.fetch_add(1); i < system.mPersistentPairNum; i = pairClaim.fetch_add(1)) {
        reportContact(system, system.mpPairs[0][i]);
    }
    std::atomic<u32>& endClaim = system.claimCounter(2);
    for (u32 i = endClaim.fetch_add(1); i < system.mEndedPairNum; i = endClaim.fetch_add(1)) {
        reportEnd(system, system.mpPairs[2][i]);
    }
}

void System::stepTaskJob(System& system, u32) {
    std::atomic<u32>& claim = system.claimCounter(1);
    for (u32 i = claim.fetch_add(1); i < system.mStepTaskNum; i = claim.fetch_add(1)) {
        const StepTask& task = system.mStepTasks[i];
        task.mFunction(task.mpArgument);
    }
}

}  // namespace nPhysics
