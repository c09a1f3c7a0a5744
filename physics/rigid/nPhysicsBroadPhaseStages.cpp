// The broad phase's stage drivers: each cuts its items into per-worker
// chunks, runs its job on the workers over job records on its own stack,
// and joins the results on the physics thread.
#include <bit>

#include "core/system/KxErrorReporter.h"
#include "physics/rigid/nPhysicsBroadPhase.h"
#include "physics/rigid/nPhysicsContact.h"
#include "physics/rigid/nPhysicsPairMerge.h"
#include "physics/rigid/nPhysicsPairSort.h"
#include "physics/rigid/nPhysicsStageSlices.h"
#include "physics/rigid/nPhysicsSystem.h"

namespace nPhysics {

namespace {

constexpr u32 kStageWorkerMax = System::JOB_THREAD_MAX;
constexpr u32 kStageChunkMinimum = 8;
constexpr u32 kStageProxyBlock = 512;

u32 stageBlocks(u32 count) { return (count + kStageProxyBlock - 1) / kStageProxyBlock * kStageProxyBlock; }

template <class T>
T* stagePush(FrameArena& arena, u32 count) {
    return static_cast<T*>(arena.push(u32(sizeof(T)) * (count == 0 ? 1 : count), FrameArena::BLOCK_ALIGNMENT));
}

template <class T>
T* stageRecords(System& system) {
    return static_cast<T*>(system.jobContext());
}

// A detection area of `area` records for job k, cut where the records end.
u32 stageAreaLength(u32 k, u32 area, u32 capacity) {
    const u64 start = u64(k) * area;
    if (start >= capacity) return 0;
    return capacity - start < area ? u32(capacity - start) : area;
}

void checkStageAxis(u32 axis, const char* format) {
    if (axis >= SWEEP_AXIS_NUM) kxFatalError(format, static_cast<int>(axis));
}

// Moves each job's records down after the previous job's; answers the total.
template <class Record>
u32 packStageRecords(Record* records, const u32* starts, const u32* counts, u32 jobNum) {
    u32 total = 0;
    for (u32 k = 0; k < jobNum; ++k) {
        for (u32 i = 0; i < counts[k]; ++i) records[total + i] = records[starts[k] + i];
        total += counts[k];
    }
    return total;
}

}  // namespace

// ---- Jobs ----

void System::sumCentresJob(System& system, u32 worker) {
    SumCentresRecord& record = stageRecords<SumCentresRecord>(system)[worker];
    record.mStatistics = SweepStatistics{};
    record.mStatistics.add(record.mpBoxes, record.mBoxNum);
}

void System::quantizeJob(System& system, u32 worker) {
    QuantizeRecord& record = stageRecords<QuantizeRecord>(system)[worker];
    checkStageAxis(record.mAxis, "quantize aabb function variance error = %d.\n");
    record.mBodies.mAxis = record.mPhantoms.mAxis = record.mAxis;
    quantiseBodies(record.mBodies);
    quantisePhantoms(record.mPhantoms);
}

void System::detectPairJob(System& system, u32 worker) {
    BodyPairJob& record = stageRecords<BodyPairJob>(system)[worker];
    checkStageAxis(record.mAxis, "detect pair function variance error = %d.\n");
    detectBodyPairs(record);
}

void System::detectPhantomPairJob(System& system, u32 worker) {
    PhantomPairJob& record = stageRecords<PhantomPairJob>(system)[worker];
    checkStageAxis(record.mAxis, "detect phantom pair function variance error = %d.\n");
    detectPhantomPairs(record);
}

void System::mergePairJob(System& system, u32 worker) { mergePairSlice(stageRecords<PairMergeSlice>(system)[worker]); }

// ---- Stages ----

void System::prepareBoxes() {
    const u32 phantoms = mPhantomList.count() < PHANTOM_MAX ? mPhantomList.count() : PHANTOM_MAX;
    mBoxNum = mActiveBodies;
    mpBoxes = stagePush<BoxRecord>(mArena, mBoxNum + phantoms);
    for (u32 i = 0; i < mBoxNum; ++i) {
        const u32 slot = mBodyPool.slot(i);
        const BodyShapeList& shapes = mpWorldShapes[slot];
        BoxRecord& box = mpBoxes[i];
        box.mMax = shapes.mBoundsMax;
        box.mMin = shapes.mBoundsMin;
        box.mMax.w = std::bit_cast<f32>(slot);
        box.mMin.w = std::bit_cast<f32>(mpFlags[slot].mFlags);
        box.mExtra = {};
    }
}

void System::sweepAxisStage() {
    const u32 workers = mWorkersInUse;
    const StageChunks chunks = stageChunks(mBoxNum, workers, kStageChunkMinimum, 4);
    SumCentresRecord records[kStageWorkerMax];
    for (u32 k = 0; k < chunks.mNum; ++k) {
        records[k].mpBoxes = mpBoxes + chunks.start(k);
        records[k].mBoxNum = chunks.length(k, mBoxNum);
    }
    void* outer = jobContext();
    setJobContext(records);
    runParallel(sumCentresJob, chunks.mNum);
    setJobContext(outer);
    SweepStatistics total;
    for (u32 k = 0; k < chunks.mNum; ++k) total.add(records[k].mStatistics);
    mSweepAxis = chooseSweepAxis(total.variance(mBoxNum));
}

u32 System::collectPhantoms() {
    u32 number = 0;
    mSkippedPhantomNum = 0;
    for (LinkNode* node = mPhantomList.head(); node != nullptr; node = node->next(LinkNode::LIVE)) {
        Phantom& phantom = static_cast<PhantomLink*>(node)->phantom();
        if (phantom.mEnabled == 0) continue;
        if (number == PHANTOM_MAX) {
            ++mSkippedPhantomNum;
            continue;
        }
        BoxRecord& box = mpBoxes[mBoxNum + number];
        phantom.mShape.bounds(box.mMax, box.mMin);
        box.mMax.w = std::bit_cast<f32>(number);
        box.mMin.w = 0.0f;
        setBoxPhantom(box, &phantom);
        if (phantom.mpUserData != nullptr && phantom.mOnPreStep != nullptr) {
            phantom.mOnPreStep(phantom.mpUserData, phantom.mpUserData);
        }
        ++number;
    }
    return number;
}

void System::proxyStage() {
    const u32 workers = mWorkersInUse;
    mpBodyProxies = stagePush<Proxy>(mArena, stageBlocks(mBoxNum));
    mStepPhantomNum = collectPhantoms();
    mpPhantomProxies = stagePush<Proxy>(mArena, stageBlocks(mStepPhantomNum));
    const StageChunks bodyChunks = stageChunks(mBoxNum, workers, kStageChunkMinimum, 4);
    const StageChunks phantomChunks = stageChunks(mStepPhantomNum, workers, kStageChunkMinimum, 1);
    const u32 jobNum = bodyChunks.mNum > phantomChunks.mNum ? bodyChunks.mNum : phantomChunks.mNum;
    QuantizeRecord records[kStageWorkerMax];
    for (u32 k = 0; k < jobNum; ++k) {
        QuantizeRecord& record = records[k];
        record.mAxis = mSweepAxis;
        QuantiseJob& bodies = record.mBodies;
        const u32 bodyStart = k < bodyChunks.mNum ? bodyChunks.start(k) : mBoxNum;
        bodies.mpBoxes = bodies.mpBoxesOut = mpBoxes + bodyStart;
        bodies.mBoxNum = k < bodyChunks.mNum ? bodyChunks.length(k, mBoxNum) : 0;
        bodies.mOrigin = mTuning.mWorldCentre;
        bodies.mInverseExtent = mTuning.mWorldInverseExtent;
        bodies.mpProxies = mpBodyProxies + bodyStart;
        bodies.mpOutOfBox = mpSweepList + bodyStart;
        PhantomQuantiseJob& phantoms = record.mPhantoms;
        const u32 phantomStart = k < phantomChunks.mNum ? phantomChunks.start(k) : mStepPhantomNum;
        phantoms.mpBoxes = mpBoxes + mBoxNum + phantomStart;
        phantoms.mBoxNum = k < phantomChunks.mNum ? phantomChunks.length(k, mStepPhantomNum) : 0;
        phantoms.mOrigin = mTuning.mWorldCentre;
        phantoms.mInverseExtent = mTuning.mWorldInverseExtent;
        phantoms.mpProxies = mpPhantomProxies + phantomStart;
    }
    void* outer = jobContext();
    setJobContext(records);
    runParallel(quantizeJob, jobNum);
    setJobContext(outer);
    u32 starts[kStageWorkerMax];
    u32 counts[kStageWorkerMax];
    for (u32 k = 0; k < jobNum; ++k) {
        starts[k] = u32(records[k].mBodies.mpProxies - mpBodyProxies);
        counts[k] = records[k].mBodies.mProxyNum;
    }
    mSweepNum = packStageRecords(mpBodyProxies, starts, counts, jobNum);
    for (u32 k = 0; k < jobNum; ++k) stopOutOfBoxBodies(records[k].mBodies.mpOutOfBox, records[k].mBodies.mOutOfBoxNum);
    sortRecords(*this, mpBodyProxies, mSweepNum, "SAP AABB");
    sortRecords(*this, mpPhantomProxies, mStepPhantomNum, "Phantom AABB");
    buildFilterList();
}

void System::stopOutOfBoxBodies(const u32* outOfBox, u32 count) {
    for (u32 i = 0; i < count; ++i) {
        const u32 slot = outOfBox[i];
        SolverBody& row = mpSolverBodies[slot];
        row.mLinearVelocity = {0.0f, 0.0f, 0.0f, row.mLinearVelocity.w};
        row.mAngularVelocity = {0.0f, 0.0f, 0.0f, row.mAngularVelocity.w};
        mpFlags[slot].mFlags |= nBodyFlag::LEFT_WORLD;
    }
}

void System::buildFilterList() {
    mpFilterList = stagePush<CollisionFilter>(mArena, mSweepNum + mStepPhantomNum);
    for (u32 k = 0; k < mSweepNum; ++k) {
        const u32 slot = mpBodyProxies[k].mSlot;
        mpFilterList[k] = mpFilters[slot];
        mpSweepList[k] = slot;
    }
    for (u32 k = 0; k < mStepPhantomNum; ++k) mpFilterList[mSweepNum + k] = proxyPhantom(mpPhantomProxies[k])->mFilter;
}

void System::phantomPairStage() {
    if (mStepPhantomNum == 0) return;
    const u32 workers = mWorkersInUse;
    const StageChunks chunks = stageChunks(mStepPhantomNum, workers, 0, 4);
    u32 area = (2 * mParam.mPairMax + workers - 1) / workers;
    if (area < kStageChunkMinimum) area = kStageChunkMinimum;
    PhantomPair* pairs = mpPhantomPairs;
    const u32 capacity = mPhantomPairMax;
    PhantomPairJob records[kStageWorkerMax];
    u32 starts[kStageWorkerMax];
    u32 counts[kStageWorkerMax];
    for (u32 k = 0; k < chunks.mNum; ++k) {
        PhantomPairJob& record = records[k];
        record.mpPhantomProxies = mpPhantomProxies + chunks.start(k);
        record.mpPhantomFilters = mpFilterList + mSweepNum + chunks.start(k);
        record.mPhantomNum = chunks.length(k, mStepPhantomNum);
        record.mpBodyProxies = mpBodyProxies;
        record.mpBodyFilters = mpFilterList;
        record.mBodyNum = mSweepNum;
        record.mAxis = mSweepAxis;
        starts[k] = stageAreaLength(k, area, capacity) > 0 ? k * area : capacity;
        record.mpPairs = pairs + starts[k];
        record.mPairMax = stageAreaLength(k, area, capacity);
    }
    void* outer = jobContext();
    setJobContext(records);
    runParallel(detectPhantomPairJob, chunks.mNum);
    setJobContext(outer);
    for (u32 k = 0; k < chunks.mNum; ++k) {
        counts[k] = records[k].mPairNum;
        mLostPairNum += records[k].mLostNum;
    }
    mPhantomPairNum = packStageRecords(pairs, starts, counts, chunks.mNum);
    reportPhantomContacts();
}

void System::reportPhantomContacts() {
    const PhantomPair* pairs = mpPhantomPairs;
    for (u32 i = 0; i < mPhantomPairNum; ++i) {
        Phantom* phantom = boxPhantom(mpBoxes[mBoxNum + pairs[i].mPhantom]);
        if (phantom->mpUserData == nullptr || phantom->mOnContact == nullptr ||
            phantom->mShape.mKind == nShapeKind::NONE) {
            continue;
        }
        Contact contact;
        Phantom::nearestContact(*phantom, mpWorldShapes[pairs[i].mBody], contact);
        if (contact.separation() < 0.0f) phantom->mOnContact(phantom->mpUserData, mpBodies[pairs[i].mBody], &contact);
    }
    for (u32 k = 0; k < mStepPhantomNum; ++k) proxyPhantom(mpPhantomProxies[k])->finishStep();
}

void System::bodyPairStage() {
    const u32 workers = mWorkersInUse;
    const StageChunks chunks = stageChunks(mSweepNum, workers, kStageChunkMinimum, 4);
    const u32 area = (2 * mParam.mPairMax + workers - 1) / workers;
    const u32 capacity = detectionRecordNum();
    BodyPairJob records[kStageWorkerMax];
    u32 starts[kStageWorkerMax];
    u32 counts[kStageWorkerMax];
    for (u32 k = 0; k < chunks.mNum; ++k) {
        BodyPairJob& record = records[k];
        const u32 start = chunks.start(k);
        record.mpProxies = mpBodyProxies + start;
        record.mpFilters = mpFilterList + start;
        record.mProxyNum = mSweepNum - start;
        record.mChunkNum = chunks.length(k, mSweepNum);
        record.mAxis = mSweepAxis;
        starts[k] = stageAreaLength(k, area, capacity) > 0 ? k * area : capacity;
        record.mpPairs = mpPairs[1] + starts[k];
        record.mPairMax = stageAreaLength(k, area, capacity);
    }
    void* outer = jobContext();
    setJobContext(records);
    runParallel(detectPairJob, chunks.mNum);
    setJobContext(outer);
    for (u32 k = 0; k < chunks.mNum; ++k) {
        counts[k] = records[k].mPairNum;
        mLostPairNum += records[k].mLostNum;
    }
    const u32 total = packStageRecords(mpPairs[1], starts, counts, chunks.mNum);
    mPairNum = total > mParam.mPairMax ? mParam.mPairMax : total;
    mLostPairNum += total - mPairNum;
    // The filter list and both proxy arrays, in reverse order.
    mArena.pop();
    mArena.pop();
    mArena.pop();
    mpFilterList = nullptr;
    mpBodyProxies = mpPhantomProxies = nullptr;
}

void System::broadPhase() {
    mLostPairNum = 0;
    mSweepNum = 0;
    if (mActiveBodies == 0) return;
    prepareBoxes();
    pairStages();
    mArena.pop();
    mpBoxes = nullptr;
}

void System::pairStages() {
    sweepAxisStage();
    proxyStage();
    phantomPairStage();
    bodyPairStage();
}

void System::pairMergeStage() {
    const u32 q = mPersistentPairNum;
    const u32 n = mPairNum;
    Pair* persistent = mpPairs[0];
    Pair* fresh = mpPairs[1];
    Pair* ended = mpPairs[2];
    if (q == 0) {
        const PairMergeResult result = startPairLists(persistent, n, ended);
        mEndedPairNum = result.mEndedNum;
        mFirstTimePairNum = result.mFirstTimeNum;
        return;
    }
    fresh[n].mKey = KEY_SORT_PAD;
    const StageChunks chunks = stageChunks(n, mWorkersInUse, kStageChunkMinimum, 1);
    PairMergeSlice slices[kStageWorkerMax];
    for (u32 k = 0; k < chunks.mNum; ++k) {
        PairMergeSlice& slice = slices[k];
        slice.mpPersistent = persistent;
        slice.mPersistentNum = q;
        slice.mpFresh = fresh + chunks.start(k);
        slice.mFreshNum = chunks.length(k, n);
        slice.mNextKey = fresh[chunks.start(k) + slice.mFreshNum].mKey;
        slice.mLast = k + 1 == chunks.mNum;
        slice.mpEnded = ended;
    }
    void* outer = jobContext();
    setJobContext(slices);
    runParallel(mergePairJob, chunks.mNum);
    setJobContext(outer);
    const PairMergeResult result = joinPairMergeSlices(persistent, q, n, slices, chunks.mNum, ended);
    mEndedPairNum = result.mEndedNum;
    mFirstTimePairNum = result.mFirstTimeNum;
}

// What the narrow phase's output does to the pair list, without contacts:
// the new list in key order becomes the persistent one, first-time pairs
// taking the donors' manifolds in order.
void System::adoptNewPairs() {
    donateManifolds(mpPairs[1], mPairNum, mpPairs[2], mFirstTimePairNum);
    for (u32 i = 0; i < mPairNum; ++i) mpPairs[0][i] = mpPairs[1][i];
    mPersistentPairNum = mPairNum;
}

}  // namespace nPhysics
