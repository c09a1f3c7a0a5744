// The step's stage drivers from body preparation to sleep management, and
// the interpolation and wake stage of the game thread's frame. Each cuts its
// items into slices, fills the workers' records, runs its job and joins the
// results; every temporary comes from the frame arena.
#include <algorithm>

#include "physics/rigid/nPhysicsBroadPhase.h"
#include "physics/rigid/nPhysicsJointKernels.h"
#include "physics/rigid/nPhysicsPairSort.h"
#include "physics/rigid/nPhysicsStageSlices.h"
#include "physics/rigid/nPhysicsStaticContacts.h"
#include "physics/rigid/nPhysicsSystem.h"

namespace nPhysics {

namespace {

constexpr u32 kDriverSliceMinimum = 8;
constexpr u32 kDriverAlignment = 128;

template <class T>
T* driverPush(FrameArena& arena, u32 count, u32 alignment = kDriverAlignment) {
    return static_cast<T*>(arena.push(u32(sizeof(T)) * (count == 0 ? 1 : count), alignment));
}

u32 roundUpDriver(u32 value, u32 multiple) { return (value + multiple - 1) / multiple * multiple; }

// Runs `job` over the records in `records` with the outer context restored.
template <class Record>
void runDriverJob(System& system, System::Job job, Record* records, u32 count) {
    void* outer = system.jobContext();
    system.setJobContext(records);
    system.runParallel(job, count);
    system.setJobContext(outer);
}

}  // namespace

void System::recordStage(Stage stage, const u32* lengths, u32 jobNum) {
    mStageJobs[u32(stage)] = jobNum;
    for (u32 k = 0; k < JOB_THREAD_MAX; ++k) mStageSlices[u32(stage)][k] = k < jobNum ? lengths[k] : 0;
}

void System::prepareBodies() {
    mpStaticContacts = driverPush<StaticContacts>(mArena, mParam.mBodyMax, 16);
    const u32 phantoms = mPhantomList.count() < PHANTOM_MAX ? mPhantomList.count() : PHANTOM_MAX;
    const u32 boxNum = (mParam.mBodyMax + phantoms + 4) / 4 * 4;
    mpBoxes = driverPush<BoxRecord>(mArena, boxNum);
    mBoxNum = mActiveBodies;
    // The preparation writes each active body's box whole; only the rest
    // (phantom boxes and the padding) starts cleared here.
    for (u32 i = mBoxNum; i < boxNum; ++i) mpBoxes[i] = BoxRecord{};
    const StageChunks chunks = stageChunks(mBoxNum, mWorkersInUse, kDriverSliceMinimum, 32);
    u32 lengths[JOB_THREAD_MAX] = {};
    for (u32 k = 0; k < chunks.mNum; ++k) {
        PrepareBodyJobRecord& record = mPrepareJobs[k];
        record.mpBodies = mBodyPool.activeSlots() + chunks.start(k);
        record.mBodyNum = lengths[k] = chunks.length(k, mBoxNum);
        record.mpBoxes = mpBoxes + chunks.start(k);
        record.mMargin = mTuning.mBoxMargin;
        record.mGravity = mTuning.mGravityPerStep;
    }
    recordStage(Stage::prepare, lengths, chunks.mNum);
    runParallel(prepareBodyJob, chunks.mNum);
}

void System::findStaticContacts() {
    const u32 workers = mWorkersInUse;
    const StageChunks chunks = stageChunks(mBoxNum, workers, 0, 4);
    const u32 pairNum = mPairNum;
    const u32 area = roundUpDriver((2 * mParam.mPairMax - pairNum) / workers, 4);
    const u32 capacity = detectionRecordNum();
    StaticContactJobRecord records[JOB_THREAD_MAX];
    u32 starts[JOB_THREAD_MAX];
    u32 lengths[JOB_THREAD_MAX] = {};
    for (u32 k = 0; k < chunks.mNum; ++k) {
        StaticContactJobRecord& record = records[k];
        record.mpBoxes = mpBoxes + chunks.start(k);
        record.mBoxNum = lengths[k] = chunks.length(k, mBoxNum);
        const u64 start = u64(pairNum) + u64(k) * area;
        starts[k] = start < capacity ? u32(start) : capacity;
        record.mpPairs = mpPairs[1] + starts[k];
        record.mPairMax = capacity - starts[k] < area ? capacity - starts[k] : area;
        record.mSlotNum = mParam.mBodyMax;
        // A body gets one static pair at most: each slice lists its own
        // bodies from its place in the static-pair list.
        record.mpTouchedBodies = mpStaticPairs + chunks.start(k);
    }
    recordStage(Stage::staticContacts, lengths, chunks.mNum);
    // The stage lets go of the sets; the narrow phase still reads them.
    StaticContacts* sets = mpStaticContacts;
    staticContactStage(sets, records, chunks.mNum);
    mpStaticContacts = sets;
    u32 total = pairNum;
    mStaticPairNum = 0;
    for (u32 k = 0; k < chunks.mNum; ++k) {
        const StaticContactJobRecord& record = records[k];
        for (u32 i = 0; i < record.mPairNum; ++i) mpPairs[1][total + i] = record.mpPairs[i];
        total += record.mPairNum;
        for (u32 i = 0; i < record.mTouchedNum; ++i) mpStaticPairs[mStaticPairNum + i] = record.mpTouchedBodies[i];
        mStaticPairNum += record.mTouchedNum;
    }
    mPairNum = total < mParam.mPairMax ? total : mParam.mPairMax;
    mLostPairNum += total - mPairNum;
}

void System::updateContacts() {
    const Tuning& tuning = mTuning;
    const f32 scale = 60.0f / tuning.mStepsPerSecond;
    const KxVector4 settings{0.1f * scale, 2.0f * scale, 3.0f * scale, 0.0f};
    const u32 n = mPairNum;
    const StageChunks chunks = stageChunks(n, mWorkersInUse, kDriverSliceMinimum, 1);
    NarrowPhaseJobRecord records[JOB_THREAD_MAX];
    u32 lengths[JOB_THREAD_MAX] = {};
    u32 donors = 0;
    for (u32 k = 0; k < chunks.mNum; ++k) {
        NarrowPhaseJobRecord& record = records[k];
        const u32 start = chunks.start(k);
        record.mpManifolds = mpManifolds;
        record.mManifoldNum = mParam.mPairMax;
        record.mPairNum = lengths[k] = chunks.length(k, n);
        record.mpInput = mpPairs[1] + start;
        record.mpOutput = mpPairs[0] + start;
        record.mpFreedManifolds = &mpPairs[2][donors].mManifoldIndex;
        record.mFreedStride = sizeof(Pair) / sizeof(u32);
        record.mFreedManifoldNum = donors < mFirstTimePairNum ? mFirstTimePairNum - donors : 0;
        for (u32 i = 0; i < record.mPairNum; ++i) donors += record.mpInput[i].mManifoldIndex == Pair::NO_MANIFOLD;
        record.mpStaticContacts = mpStaticContacts;
        record.mpShapeLists = mpWorldShapes;
        record.mpStates = &poseEnd(0);
        record.mStateStride = 2;
        record.mSlotNum = mParam.mBodyMax;
        record.mSettings = settings;
    }
    recordStage(Stage::narrowPhase, lengths, chunks.mNum);
    runDriverJob(*this, narrowPhaseJob, records, chunks.mNum);
    mPersistentPairNum = n;
}

void System::setupBatchBuild() {
    const u32 w = mWorkersInUse;
    const u32 cc = roundUpDriver((2 * mParam.mPairMax + 30) / w, 16);
    const u32 cj = roundUpDriver((2 * mParam.mJointMax + 30) / w, 16);
    BatchBuildRecord& record = mBatchBuild;
    record.mpContactEntries = driverPush<BatchEntry>(mArena, w * cc);
    record.mpContactCounts = driverPush<u32>(mArena, BATCH_COUNT_MAX);
    record.mpJointEntries = driverPush<BatchEntry>(mArena, w * cj);
    record.mpJointCounts = driverPush<u32>(mArena, BATCH_COUNT_MAX);
    record.mContactEntryMax = w * cc;
    record.mJointEntryMax = w * cj;
    record.mCountMax = BATCH_COUNT_MAX;
    record.mpNeighbours = mpNeighbours[0];
    record.mpNeighbourCounts = mpNeighbourCounts[0];
    record.mpPairs = mpPairs[0];
    record.mPairNum = mPersistentPairNum;
    record.mpJoints = mpJointEntries;
    record.mJointNum = mActiveJoints;
    record.mpStaticPairs = mpStaticPairs;
    record.mStaticPairNum = mStaticPairNum;
    record.mpLevels = levels();
    record.mWorkerNum = w;
    record.mMinimumBatchSize = mMinimumBatchSize;
    record.mBodyNum = mParam.mBodyMax;
    record.mFixedNum = mParam.mFixedMax;
    record.mManifoldNum = mParam.mPairMax;
    record.mpGroupBatchCounts = mpGroupBatchCounts;
}

void System::setupIslandBuild() {
    IslandBuildRecord& record = mIslandBuild;
    record.mpPairs = mpPairs[0];
    record.mPairNum = mPersistentPairNum;
    record.mpJoints = mpJointEntries;
    record.mJointNum = mActiveJoints;
    record.mBodyNum = mParam.mBodyMax;
    record.mFixedNum = mParam.mFixedMax;
    record.mpBodies = mpSweepList;
    record.mListNum = mSweepNum;
    record.mpIslandIndices = mpIslandIndices;
    record.mpIslands = mIslands;
    record.mPreviousNum = mIslandNum;
    record.mIslandNum = 0;
}

void System::buildIslandsAndBatches() {
    IslandBuildRecord& record = mIslandBuild;
    const u32 depth = mArena.depth();
    record.mpPrevious = driverPush<Island>(mArena, ISLAND_MAX, 16);
    record.mpMatch = driverPush<u32>(mArena, ISLAND_MAX, 16);
    record.mpLeaderMap = driverPush<u32>(mArena, ISLAND_MAX, 16);
    record.mpHashes = driverPush<u32>(mArena, ISLAND_MAX);
    for (u32 i = 0; i < ISLAND_MAX; ++i) record.mpPrevious[i] = mIslands[i];
    const Job jobs[2] = {buildBatchesJob, buildIslandsJob};
    runParallelList(jobs, 2);
    while (mArena.depth() > depth) mArena.pop();
    record.mpPrevious = nullptr;
    record.mpMatch = record.mpLeaderMap = record.mpHashes = nullptr;
    mSolverGroupNum = mBatchBuild.mGroupNum;
}

void System::solveConstraints() {
    const u32 w = mWorkersInUse;
    mBarrier.setCount(w);
    for (u32 i = 0; i < mParam.mFixedMax; ++i) {
        const Material& surface = material(i);
        SolverBody& row = mpSolverBodies[mParam.mBodyMax + i];
        row.mMaterial = {1.0f + surface.mRestitution, surface.mStickingFriction, surface.mSlidingFriction, 0.0f};
        row.mLinearVelocity = {};
        row.mAngularVelocity = {};
        row.setSolverFlags(SOLVER_FLAG_FIXED);
    }
    const StageChunks chunks = stageChunks(mSweepNum, w, kDriverSliceMinimum, 4);
    u32 lengths[JOB_THREAD_MAX] = {};
    const f32 scale = 60.0f / mTuning.mStepsPerSecond;
    for (u32 k = 0; k < w; ++k) {
        SolveJobRecord& record = mSolveJobs[k];
        record.mpBodies = mpSweepList + (chunks.start(k) < mSweepNum ? chunks.start(k) : mSweepNum);
        record.mBodyNum = lengths[k] = chunks.length(k, mSweepNum);
        SolverJob& job = record.mJob;
        job.mpBodies = mpSolverBodies;
        job.mpDeltas = mpDeltas;
        job.mpManifolds = mpManifolds;
        job.mpJointRows = mpJointRows;
        job.mParam.mLevelMassScale = mTuning.mLevelMassScale;
        job.mParam.mBiasOffset = -scale * mTuning.mAllowedPenetration * 0.3f;
        job.mParam.mFrictionCurve = mTuning.mFrictionCurve;
        job.mpContactEntries = mBatchBuild.mpContactEntries;
        job.mpJointEntries = mBatchBuild.mpJointEntries;
        job.mpContactCounts = mBatchBuild.mpContactCounts;
        job.mpJointCounts = mBatchBuild.mpJointCounts;
        job.mpGroupBatchCounts = mpGroupBatchCounts;
        job.mpLevels = levels();
        job.mpFlags = mpFlags;
        job.mGroupNum = mSolverGroupNum;
        job.mWorkerIndex = k;
        job.mWorkerNum = w;
        job.mIterations = mTuning.mSolverIterations;
    }
    recordStage(Stage::solve, lengths, w);
    runParallel(solveJob, w);
}

// The joints the solver took this step, nearest the static world first by
// their bodies' levels. Where a joint's levels differ, only the body farther
// from the world moves, as the solver weights the nearer body by level: one
// sweep then carries a chain's correction from its anchored end to its free
// end, where splitting it by mass needs a sweep per link. The solver is done
// with the joint entry list, so it is put in that order in place (ties by
// block, so the order is the same for every worker count). Serial on the
// physics thread: a few joints' worth of work.
void System::correctJointPositions() {
    if (mTuning.mJointPositionPasses == 0 || mTuning.mSolverIterations == 0) return;
    u32 batches = 0;
    for (u32 group = 0; group < mSolverGroupNum; ++group) batches += mpGroupBatchCounts[group];
    u32 count = 0;
    for (u32 batch = 0; batch < batches; ++batch) count += mBatchBuild.mpJointCounts[batch];
    if (count == 0) return;
    const s8* levels = this->levels();
    const u32 world = mParam.mBodyMax;
    auto nearest = [levels, world](const BatchEntry& entry) {
        const s32 level = levels[entry.mBodyA];
        return entry.mBodyB < world ? std::min(level, s32(levels[entry.mBodyB])) : level;
    };
    BatchEntry* entries = mBatchBuild.mpJointEntries;
    std::sort(entries, entries + count, [&nearest](const BatchEntry& x, const BatchEntry& y) {
        const s32 levelX = nearest(x), levelY = nearest(y);
        return levelX != levelY ? levelX < levelY : x.mRowBlock < y.mRowBlock;
    });
    for (u32 pass = 0; pass < mTuning.mJointPositionPasses; ++pass) {
        for (u32 k = 0; k < count; ++k) {
            const BatchEntry& entry = entries[k];
            u32 held = 0;
            if (entry.mBodyB < world) {
                const s8 levelA = levels[entry.mBodyA], levelB = levels[entry.mBodyB];
                held = levelA < levelB ? 2 : levelB < levelA ? 1 : 0;
            }
            correctJointPosition(mpJointRows[entry.mRowBlock], mpSolverBodies[entry.mBodyA],
                                 mpSolverBodies[entry.mBodyB], held);
        }
    }
}

void System::integrateBodies() {
    const StageChunks chunks = stageChunks(mSweepNum, mWorkersInUse, kDriverSliceMinimum, 4);
    u32 lengths[JOB_THREAD_MAX] = {};
    for (u32 k = 0; k < chunks.mNum; ++k) {
        IntegrateJobRecord& record = mIntegrateJobs[k];
        record.mpBodies = mpSweepList + chunks.start(k);
        record.mBodyNum = lengths[k] = chunks.length(k, mSweepNum);
        record.mpDeltas = mpDeltas;
        record.mParam.mSlow = {mTuning.mSlowLinearDamping, mTuning.mSlowLinearSpeedSquared,
                               mTuning.mSlowAngularDamping, mTuning.mSlowAngularSpeedSquared};
        record.mParam.mRest = {mTuning.mRestLimits[0], mTuning.mRestLimits[1], mTuning.mRestLimits[2],
                               mTuning.mRestLimits[3]};
    }
    recordStage(Stage::integrate, lengths, chunks.mNum);
    runParallel(integrateJob, chunks.mNum);
    correctJointPositions();
    u32* activity = mIntegrateJobs[0].mActivity;
    if (chunks.mNum == 0) {
        for (u32 j = 0; j < IntegrateJobRecord::ACTIVITY_NUM; ++j) activity[j] = 0;
    }
    for (u32 k = 1; k < chunks.mNum; ++k) {
        for (u32 j = 0; j < mIslandNum; ++j) activity[j] |= mIntegrateJobs[k].mActivity[j];
    }
    for (u32 j = 0; j < mIslandNum; ++j) {
        Island& island = mIslands[j];
        island.mFlags &= ~0x2u;
        if ((activity[j] & 1) != 0) continue;
        if (island.mCalmSteps < mTuning.mRestSteps) {
            ++island.mCalmSteps;
        } else {
            island.mFlags |= 0x2;
        }
    }
    for (u32 i = 0; i < mBodyPool.activeNum(); ++i) {
        const u32 slot = mBodyPool.slot(i);
        const u32 label = mpIslandIndices[slot] & 0xFF;
        const bool calm = label == NO_ISLAND ? mpMotions[slot].restCount() >= mTuning.mRestSteps
                                             : (mIslands[label].mFlags & 0x2) != 0;
        if (calm) mpBodies[slot].sleep();
    }
}

void System::interpolateBodies() {
    const u32 active = mBodyPool.activeNum();
    if (active == 0) return;
    u8* flags = driverPush<u8>(mArena, JOB_THREAD_MAX * InterpolateJobRecord::FLAG_NUM);
    const StageChunks chunks = stageChunks(active, mWorkersInUse, kDriverSliceMinimum, 4);
    u32 lengths[JOB_THREAD_MAX] = {};
    for (u32 k = 0; k < chunks.mNum; ++k) {
        InterpolateJobRecord& record = mInterpolateJobs[k];
        record.mpBodies = mBodyPool.activeSlots() + chunks.start(k);
        record.mBodyNum = lengths[k] = chunks.length(k, active);
        record.mFraction = mInterpolation;
        record.mpIslandFlags = flags + k * InterpolateJobRecord::FLAG_NUM;
    }
    recordStage(Stage::interpolate, lengths, chunks.mNum);
    runParallel(interpolateJob, chunks.mNum);
    for (u32 k = 1; k < chunks.mNum; ++k) {
        for (u32 i = 0; i < InterpolateJobRecord::FLAG_NUM; ++i) flags[i] |= flags[k * InterpolateJobRecord::FLAG_NUM + i];
    }
    flags[NO_ISLAND] = 0;
    wakeMarkedIslands(flags);
    mArena.pop();
}

void System::wakeMarkedIslands(const u8* marks) {
    for (u32 i = 0; i < mBodyPool.activeNum(); ++i) {
        const u32 slot = mBodyPool.slot(i);
        const u32 label = mpIslandIndices[slot] & 0xFF;
        if (marks[label] == 0) continue;
        mpBodies[slot].wake();
        mIslands[label].mCalmSteps = 0;
    }
}

bool System::addStepTask(void (*function)(void* argument), void* argument) {
    if (function == nullptr) return false;
    mStepTaskLock.enter();
    const bool room = mStepTaskNum < STEP_TASK_MAX;
    if (room) mStepTasks[mStepTaskNum++] = {argument, function};
    mStepTaskLock.leave();
    return room;
}

void System::clearStepTasks() {
    mStepTaskLock.enter();
    mStepTaskNum = 0;
    mStepTaskLock.leave();
}

void System::runStepTasks() {
    if (mStepTaskNum == 0) return;
    mStepTaskLock.enter();
    const u32 jobs = mStepTaskNum < mWorkersInUse ? mStepTaskNum : mWorkersInUse;
    runParallel(stepTaskJob, jobs);
    mStepTaskLock.leave();
}

}  // namespace nPhysics
