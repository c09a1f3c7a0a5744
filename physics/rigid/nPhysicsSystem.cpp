#include "physics/rigid/nPhysicsSystem.h"

#include <cmath>
#include <new>

#include "app/main/KxCallTrace.h"
#include "app/main/sMain.h"
#include "core/object/KxDefineClass.h"
#include "physics/collision/sCollision.h"
#include "physics/rigid/nPhysicsBroadPhase.h"
#include "physics/rigid/nPhysicsContactKernels.h"
#include "physics/rigid/nPhysicsJointKernels.h"
#include "physics/rigid/nPhysicsPairSort.h"
#include "platform/os/Sync.h"

KX_DEFINE_CLASS(nPhysics::System, cSystem, 0);

namespace nPhysics {

std::atomic<System*> System::mpInstance{nullptr};

namespace {

constexpr u32 kSystemCarveAlignment = FrameArena::BLOCK_ALIGNMENT;

u64 roundUpSystem(u64 value, u64 multiple) { return (value + multiple - 1) / multiple * multiple; }

// The arena as the simulation's stages need it, for capacities B, P, J, F.
u64 stageArenaBytes(u64 b, u64 p, u64 j, u64 f) {
    const u64 n = b + f;
    const u64 pairs = roundUpSystem(p > b ? p : b, 512) + 8;
    const u64 a1 = (b + 511) / 512 * 16384 + pairs * 48;
    const u64 a2 = 192 * b + pairs * 48;
    const u64 a3 = roundUpSystem((j + 7) / 8, 128) + roundUpSystem(n, 16) + ((p + 15) / 16 + (j + 15) / 16 + 164) * 256 +
                   roundUpSystem((p + 7) / 8, 128);
    const u64 t = 100 * j + 4768 + 56 * (4 * p + b + 1) + roundUpSystem(n, 4) + 24 * (11 * n + roundUpSystem(p, 512));
    u64 largest = a1 > a2 ? a1 : a2;
    largest = largest > a3 ? largest : a3;
    return roundUpSystem(12 * b, 16) + roundUpSystem(12 * j, 16) + roundUpSystem(192 * n, 128) +
           roundUpSystem(16 * n, 128) + roundUpSystem(4 * b, 128) + largest + roundUpSystem(n, 16) +
           2 * (roundUpSystem(n, 128) + roundUpSystem(96 * n, 128) + 2 * t);
}

template <class T>
u64 carveBytes(u64 count) {
    return roundUpSystem(sizeof(T) * count, kSystemCarveAlignment);
}

// One spare record each: the merge ends a full fresh list with a key.
u64 systemPairListRecords(u64 p) { return roundUpSystem(p, 512) + 1; }

// Phantom pairs get as many bytes as the two detection lists.
u64 systemPhantomPairRecords(u64 p) { return 2 * systemPairListRecords(p) * (sizeof(Pair) / sizeof(PhantomPair)); }

// What construction carves from the arena, record by record.
u64 carvedBytes(u64 b, u64 p, u64 j, u64 f) {
    const u64 n = b + f;
    return carveBytes<u32>(3 * b) + carveBytes<u32>(3 * j) + carveBytes<SolverBody>(n) + carveBytes<PoseState>(2 * n) +
           carveBytes<PoseState>(n) + 2 * carveBytes<BodyShapeList>(n) + carveBytes<ForceSlots>(n) +
           carveBytes<MotionRecord>(b + 1) + carveBytes<FlagRecord>(n) + carveBytes<CollisionFilter>(b + 1) +
           2 * (carveBytes<NeighbourRecord>(n) + carveBytes<u8>(n)) + carveBytes<u32>(System::BODY_MAX) +
           carveBytes<u8>(n) + carveBytes<ContactManifold>(p) + carveBytes<Pair>(systemPairListRecords(p)) +
           carveBytes<Pair>(2 * systemPairListRecords(p)) +
           carveBytes<u32>(32) + carveBytes<u32>(b) + carveBytes<JointEntry>(j) + carveBytes<JointRows>(j) +
           carveBytes<u32>(roundUpSystem(n, 4));
}

KxHermiteCurve defaultFrictionCurve() {
    KxHermiteCurve curve;
    const f32 keys[4] = {0.0f, 0.15f, 0.6f, 1.0f};
    const f32 values[4] = {0.5f, 0.65f, 0.35f, 0.2f};
    for (int i = 0; i < KxHermiteCurve::KEY_COUNT; ++i) {
        curve.key[i] = i < 4 ? keys[i] : 1.0f;
        curve.value[i] = i < 4 ? values[i] : values[3];
    }
    return curve;
}

template <class T>
T* carveRecords(FrameArena& arena, u32 count) {
    T* records = static_cast<T*>(arena.push(u32(sizeof(T) * count), kSystemCarveAlignment));
    for (u32 i = 0; i < count; ++i) ::new (&records[i]) T();
    return records;
}

// A step's phantom records: boxes, proxies and filters of PHANTOM_MAX phantoms.
u64 phantomStageBytes() {
    const u64 phantoms = System::PHANTOM_MAX;
    return roundUpSystem(phantoms * sizeof(BoxRecord), 128) + roundUpSystem(phantoms, 512) * sizeof(Proxy) +
           roundUpSystem(phantoms * sizeof(CollisionFilter), 128) + 3 * 128;
}

}  // namespace

u64 System::stageArenaBytesFor(const InitParam& param) {
    const u64 b = param.mBodyMax > BODY_MAX ? BODY_MAX : param.mBodyMax;
    const u64 f = param.mFixedMax < 2 ? 1 : param.mFixedMax;
    return stageArenaBytes(b, param.mPairMax, param.mJointMax, f);
}

u32 System::arenaCapacityFor(const InitParam& param) {
    const u64 b = param.mBodyMax > BODY_MAX ? BODY_MAX : param.mBodyMax;
    const u64 f = param.mFixedMax < 2 ? 1 : param.mFixedMax;
    const u64 stages = stageArenaBytesFor(param);
    // Room for a step's velocity changes beside what construction carves.
    const u64 carved = carvedBytes(b, param.mPairMax, param.mJointMax, f) + carveBytes<VelocityDelta>(b + f);
    // The phantom pairs' own area comes on top of both.
    const u64 phantoms = phantomStageBytes() + carveBytes<PhantomPair>(systemPhantomPairRecords(param.mPairMax));
    const u64 bytes = (stages > carved ? stages : carved) + phantoms;
    return bytes > 0xFFFFFF00ull ? 0 : u32(bytes);
}

System::System() : System(InitParam{}) {}

System::System(const InitParam& param) { construct(param); }

System* System::make(const InitParam& param) {
    KxAllocator* allocator = kxAllocatorOf(&DTI);
    void* block = allocator != nullptr ? allocator->allocTagged(sizeof(System), 16, DTI.getId()) : nullptr;
    if (block == nullptr) return nullptr;
    System* system = ::new (block) System(param);
    if (system->isReady()) return system;
    kxDelete(system);
    return nullptr;
}

void System::construct(const InitParam& param) {
    for (std::atomic<u32>& counter : mClaimCounters) counter.store(0, std::memory_order_relaxed);
    mParam = param;
    if (mParam.mBodyMax > BODY_MAX) mParam.mBodyMax = BODY_MAX;
    if (mParam.mFixedMax < 2) mParam.mFixedMax = 1;
    const u32 capacity = arenaCapacityFor(mParam);
    if (capacity == 0 || !mBarrier.init()) return;
    mThreaded = true;
    if (!mArena.init(capacity, ARENA_RECORDS)) return;
    mpInstance.store(this, std::memory_order_release);
    if (!carveStorage()) return;
    setUpFixedSlots();
    setUpTuning();
    installJointKernels();
    installContactKernels();
    mBarrier.reset();
    startThreads();
    mWorkersInUse = mConfiguredWorkers;
    mReady = true;
    clearWorld();
    if (sCollision* collision = sCollision::getInstance()) collision->setLockUpdates();
}

bool System::carveStorage() {
    const u32 b = mParam.mBodyMax;
    const u32 j = mParam.mJointMax;
    const u32 n = slotNum();
    const u32 p = mParam.mPairMax;
    mBodyPool.init(b, carveRecords<u32>(mArena, 3 * b));
    mJointPool.init(j, carveRecords<u32>(mArena, 3 * j));
    mpSolverBodies = carveRecords<SolverBody>(mArena, n);
    mpPoseHistory = carveRecords<PoseState>(mArena, 2 * n);
    mpRequested = carveRecords<PoseState>(mArena, n);
    mpLocalShapes = carveRecords<BodyShapeList>(mArena, n);
    mpWorldShapes = carveRecords<BodyShapeList>(mArena, n);
    mpForceSlots = carveRecords<ForceSlots>(mArena, n);
    mpMotions = carveRecords<MotionRecord>(mArena, b + 1);
    mpFlags = carveRecords<FlagRecord>(mArena, n);
    mpFilters = carveRecords<CollisionFilter>(mArena, b + 1);
    for (u32 copy = 0; copy < 2; ++copy) {
        mpNeighbours[copy] = carveRecords<NeighbourRecord>(mArena, n);
        mpNeighbourCounts[copy] = carveRecords<u8>(mArena, n);
    }
    mpStaticPairs = carveRecords<u32>(mArena, BODY_MAX);
    mpContactLevels = carveRecords<u8>(mArena, n);
    mpManifolds = carveRecords<ContactManifold>(mArena, p);
    mPairListRecordNum = u32(systemPairListRecords(p));
    mpPairs[0] = carveRecords<Pair>(mArena, mPairListRecordNum);
    mpPairs[1] = carveRecords<Pair>(mArena, 2 * mPairListRecordNum);
    mpPairs[2] = mpPairs[1] + mPairListRecordNum;
    mPhantomPairMax = u32(systemPhantomPairRecords(p));
    mpPhantomPairs = carveRecords<PhantomPair>(mArena, mPhantomPairMax);
    mpGroupBatchCounts = carveRecords<u32>(mArena, 32);
    mpSweepList = carveRecords<u32>(mArena, b);

    mpMaterials = new (std::nothrow) Material*[mParam.mFixedMax]();
    if (mpMaterials == nullptr) return false;
    for (u32 i = 0; i < mParam.mFixedMax; ++i) {
        mpMaterials[i] = kxNew<Material>();
        if (mpMaterials[i] == nullptr) return false;
    }

    mpJointEntries = carveRecords<JointEntry>(mArena, j);
    mpJointRows = carveRecords<JointRows>(mArena, j);
    for (u32 i = 0; i < j; ++i) mpJointRows[i].mHandle = i;

    mpBodyBlock = ::operator new(sizeof(RigidBody) * (b == 0 ? 1 : b), std::align_val_t{alignof(RigidBody)},
                                 std::nothrow);
    if (mpBodyBlock == nullptr) return false;
    mpBodies = static_cast<RigidBody*>(mpBodyBlock);
    for (u32 i = 0; i < b; ++i) {
        ::new (&mpBodies[i]) RigidBody();
        mBodiesBuilt = i + 1;
        mpBodies[i].bind(i);
        mpBodies[i].reset();
    }
    mpIslandIndices = carveRecords<u32>(mArena, u32(roundUpSystem(n, 4)));
    for (Island& island : mIslands) island = Island{};
    return true;
}

void System::setUpFixedSlots() {
    motion(mParam.mBodyMax) = MotionRecord{};
    for (u32 slot = mParam.mBodyMax; slot < slotNum(); ++slot) {
        const Material& surface = material(slot - mParam.mBodyMax);
        flags(slot).mFlags = nBodyFlag::FIXED_SLOT;
        SolverBody& row = solverBody(slot);
        row = SolverBody{};
        row.mOrientation = {0.0f, 0.0f, 0.0f, 1.0f};
        row.mMaterial = {1.0f + surface.mRestitution, surface.mStickingFriction, surface.mSlidingFriction, 0.0f};
        row.setSolverFlags(SOLVER_FLAG_FIXED);
        const PoseState pose{row.mPosition, row.mOrientation, {}, {}};
        poseStart(slot) = poseEnd(slot) = requested(slot) = pose;
    }
}

void System::setUpTuning() {
    mSweepNum = 0;
    Tuning& tuning = mTuning;
    tuning.mGravityPerStep = {0.0f, -980.0f * tuning.mDt * tuning.mDt, 0.0f, 0.0f};
    tuning.mWorldCentre = {mParam.mOrigin.x, mParam.mOrigin.y, mParam.mOrigin.z, 0.0f};
    const KxVector3& size = mParam.mWorldSize;
    tuning.mWorldInverseExtent = {size.x != 0.0f ? 1.0f / size.x : 0.0f, size.y != 0.0f ? 1.0f / size.y : 0.0f,
                                  size.z != 0.0f ? 1.0f / size.z : 0.0f, 0.0f};
    tuning.mFrictionCurve = defaultFrictionCurve();
    const f32 distanceScale = 60.0f / tuning.mStepsPerSecond;
    tuning.mSeparationLimit = 0.1f * distanceScale;
    tuning.mDriftLimitSquared = 2.0f * distanceScale;
    tuning.mMergeDistanceSquared = 3.0f * distanceScale;
    tuning.mSlowLinearDamping = std::pow(10.0f, std::log10(0.9f) / tuning.mStepsPerSecond);
    tuning.mSlowAngularDamping = std::pow(10.0f, std::log10(0.95f) / tuning.mStepsPerSecond);
    if (const sMain* main = sMain::getInstance()) mFrameLimit = 3.0f / main->mFps;
}

System::~System() {
    if (mReady) stopThreads();
    if (mpBodies != nullptr) clearWorld();
    // Phantoms are the game's and may outlive the system: their links go free.
    for (ThreadLists& lists : mLists) {
        lists.mPhantomAdd.clear();
        lists.mPhantomRemove.clear();
    }
    mPhantomList.clear();
    destroyBodies();
    mBarrier.close();
    if (mpMaterials != nullptr) {
        for (u32 i = 0; i < mParam.mFixedMax; ++i) kxDelete(mpMaterials[i]);
        delete[] mpMaterials;
    }
    mArena.destroy();
    System* self = this;
    mpInstance.compare_exchange_strong(self, nullptr, std::memory_order_acq_rel);
}

void System::destroyBodies() {
    if (mpBodyBlock == nullptr) return;
    for (u32 i = mBodiesBuilt; i-- > 0;) mpBodies[i].~RigidBody();
    ::operator delete(mpBodyBlock, std::align_val_t{alignof(RigidBody)});
    mpBodyBlock = nullptr;
    mpBodies = nullptr;
}

void System::clearWorld() {
    lock();
    // The request lists first: they walk their nodes, which the object
    // list's drain below frees.
    for (ThreadLists& lists : mLists) {
        lists.mActivate.clear();
        lists.mPark.clear();
        lists.mRemove.clear();
        lists.mDelete.clear();
    }
    mBodyList.clear();
    mObjectList.drain([](LinkNode& node) { kxDelete(node.owner()); });
    mBodyPool.reset();
    mJointPool.reset();
    // No pair outlives the bodies: every manifold is free again.
    mPersistentPairNum = 0;
    for (u32 i = 0; i < mParam.mPairMax && mpPairs[0] != nullptr; ++i) {
        mpPairs[0][i].mManifoldIndex = i;
        mpPairs[1][i].mManifoldIndex = i;
    }
    unlock();
}

void System::shiftOrigin(const KxVector3& offset, const KxVector3& second) {
    struct {
        CommandHeader mHeader{nCommand::SHIFT_ORIGIN, 0};
        f32 mVectors[6];
    } record;
    const f32 values[6] = {offset.x, offset.y, offset.z, second.x, second.y, second.z};
    for (u32 i = 0; i < 6; ++i) record.mVectors[i] = values[i];
    pushCommand(&record, sizeof(record));
}

RigidBody* System::acquireBody() {
    const s32 handle = mBodyPool.acquire();
    if (handle < 0) return nullptr;
    RigidBody& acquired = mpBodies[handle];
    mBodyList.append(acquired.mLink);
    return &acquired;
}

JointRows* System::acquireJoint() {
    const u32 position = mJointPool.activeNum();
    const s32 handle = mJointPool.acquire();
    if (handle < 0) return nullptr;
    JointEntry& entry = mpJointEntries[position];
    entry.mFlagByte = 0;
    entry.mFlags = 0;
    entry.mHandle = u32(handle);
    entry.mSlotA = entry.mSlotB = 0;
    return &mpJointRows[handle];
}

void System::releaseJoint(JointRows* block) {
    if (block == nullptr) return;
    const u32 handle = block->mHandle;
    if (!mJointPool.isActive(handle)) return;
    const u32 position = mJointPool.positionOf(handle);
    const u32 last = mJointPool.activeNum() - 1;
    if (mJointPool.activeNum() > 1) mpJointEntries[position] = mpJointEntries[last];
    mJointPool.release(handle);
}

// ---- The frame ----

void System::applyRequests() {
    kxTraceCall("nPhysics::System", "applyRequests");
    lock();
    applyObjectDeletions();
    applyParkRequests();
    applyActivateRequests();
    applyRemoveRequests();
    applyPhantomRequests();
    mActiveBodies = mBodyPool.activeNum();
    mActiveJoints = mJointPool.activeNum();
    for (u32 ring = 0; ring < JOB_THREAD_MAX; ++ring) applyCommands(ring);
    mWorkersInUse = mConfiguredWorkers;
    mBarrier.setCount(mWorkersInUse);
    interpolateBodies();
    const sMain* main = sMain::getInstance();
    mRunThisFrame = main == nullptr || !main->isPausedThisFrame();
    mFrameSeconds = main != nullptr && main->mFps > 0.0f ? main->mDeltaTime / main->mFps : mTuning.mDt;
    if (main != nullptr && main->mFps > 0.0f) mFrameLimit = 3.0f / main->mFps;
    unlock();
}

void System::applyObjectDeletions() {
    for (ThreadLists& lists : mLists) {
        lists.mDelete.drain([this](LinkNode& node) {
            mObjectList.unlink(node);
            kxDelete(node.owner());
        });
    }
}

void System::applyParkRequests() {
    for (ThreadLists& lists : mLists) {
        lists.mPark.drain([this](LinkNode& node) {
            const u32 slot = static_cast<RigidBody*>(node.owner())->mHandle;
            FlagRecord& record = flags(slot);
            record.mFlags = (record.mFlags | record.mPendingSet) & ~record.mPendingClear;
            record.mApplied = record.mFlags;
            record.mPendingSet = record.mPendingClear = 0;
            mBodyPool.park(slot);
        });
    }
}

void System::applyActivateRequests() {
    for (ThreadLists& lists : mLists) {
        lists.mActivate.drain(
            [this](LinkNode& node) { mBodyPool.activate(static_cast<RigidBody*>(node.owner())->mHandle); });
    }
}

void System::applyRemoveRequests() {
    for (ThreadLists& lists : mLists) {
        lists.mRemove.drain([this](LinkNode& node) {
            RigidBody& removed = *static_cast<RigidBody*>(node.owner());
            removed.reset();
            mBodyPool.release(removed.mHandle);
            mBodyList.unlink(node);
        });
    }
}

void System::applyPhantomRequests() {
    for (ThreadLists& lists : mLists) lists.mPhantomAdd.drain([this](LinkNode& node) { mPhantomList.append(node); });
    for (ThreadLists& lists : mLists) lists.mPhantomRemove.drain([this](LinkNode& node) { mPhantomList.unlink(node); });
    for (LinkNode* node = mPhantomList.head(); node != nullptr; node = node->next(LinkNode::LIVE)) {
        static_cast<PhantomLink*>(node)->phantom().applyPendingShape();
    }
}

bool System::addPhantom(Phantom& phantom) {
    const s32 thread = callerJobThread();
    if (thread < 0 || u32(thread) >= JOB_THREAD_MAX) return false;
    return mLists[thread].mPhantomAdd.append(phantom.mLink);
}

bool System::removePhantom(Phantom& phantom) {
    const s32 thread = callerJobThread();
    if (thread < 0 || u32(thread) >= JOB_THREAD_MAX) return false;
    return mLists[thread].mPhantomRemove.append(phantom.mLink);
}

void System::wakeThread() {
    kxTraceCall("nPhysics::System", "wakeThread");
    if (!mRunThisFrame) return;
    if (mpPhysicsThread != nullptr) {
        mpWake->set();
    } else {
        advance(mFrameSeconds);
    }
}

void System::waitThread() {
    kxTraceCall("nPhysics::System", "waitThread");
    if (!mRunThisFrame) return;
    if (mpPhysicsThread != nullptr) mpDone->wait(nOs::kInfinite);
    std::swap(mpNeighbours[0], mpNeighbours[1]);
    std::swap(mpNeighbourCounts[0], mpNeighbourCounts[1]);
}

void System::advance(f32 seconds) {
    lock();
    const f64 elapsed = seconds > mFrameLimit ? mFrameLimit : seconds;
    mWallClock += elapsed;
    while (mWallClock > mSimClock) {
        step();
        if (mPersistentPairNum != 0 || mActiveBodies != 0 || mPhantomPairNum != 0) {
            runParallel(contactEventJob, mWorkersInUse);
        }
        runStepTasks();
        mPrevClock = mSimClock;
        mSimClock = mPrevClock + mTuning.mDt;
        ++mStepsRun;
    }
    mInterpolation = f32((mWallClock - mPrevClock) / mTuning.mDt);
    if (mPrevClock > CLOCK_SHIFT_THRESHOLD) {
        mPrevClock -= CLOCK_SHIFT_THRESHOLD;
        mSimClock -= CLOCK_SHIFT_THRESHOLD;
        mWallClock -= CLOCK_SHIFT_THRESHOLD;
    }
    unlock();
}

void System::setClocks(f64 wall, f64 sim, f64 previous) {
    mWallClock = wall;
    mSimClock = sim;
    mPrevClock = previous;
}

void System::step() {
    mPairNum = mPhantomPairNum = 0;
    if (mActiveBodies == 0) {
        mSolverGroupNum = 0;
        mIslandNum = 0;
        mStaticPairNum = 0;
        // Every pair ends, or bodies later in the same slots would inherit it.
        pairMergeStage();
        adoptNewPairs();
        return;
    }
    mStepCounter = mStepCounter + 1 == STEP_COUNTER_WRAP ? 0 : mStepCounter + 1;
    const u32 depth = mArena.depth();
    mLostPairNum = 0;
    prepareBodies();
    pairStages();
    findStaticContacts();
    mArena.pop();  // the box records
    mpBoxes = nullptr;
    sortRecords(*this, mpPairs[1], mPairNum, "New Pair");
    pairMergeStage();
    updateContacts();
    mArena.pop();  // the static contact sets
    mpStaticContacts = nullptr;
    applyJointEnabling();
    setupBatchBuild();
    setupIslandBuild();
    buildIslandsAndBatches();
    Island& none = mIslands[NO_ISLAND];
    none = Island{0, 1, 0, 0};
    none.mAge += 1;
    none.mFlags |= 0x4;
    for (u32 i = 0; i < mSweepNum; ++i) {
        const u32 slot = mpSweepList[i];
        Island& island = mIslands[mpIslandIndices[slot] & 0xFF];
        if ((island.mFlags & 0x4) != 0) continue;
        if (slot < mParam.mBodyMax) mpBodies[slot].wake();
        island.mCalmSteps = 0;
    }
    mIslandNum = mIslandBuild.mIslandNum;
    mpDeltas = static_cast<VelocityDelta*>(mArena.push(u32(sizeof(VelocityDelta) * slotNum()), 16));
    for (u32 i = 0; i < slotNum(); ++i) mpDeltas[i] = VelocityDelta{};
    solveConstraints();
    integrateBodies();
    mpDeltas = nullptr;
    while (mArena.depth() > depth) mArena.pop();
}

void System::stepPairs() {
    mPairNum = mPhantomPairNum = 0;
    if (mActiveBodies != 0) {
        mStepCounter = mStepCounter + 1 == STEP_COUNTER_WRAP ? 0 : mStepCounter + 1;
        broadPhase();
        sortRecords(*this, mpPairs[1], mPairNum, "New Pair");
    }
    pairMergeStage();
    adoptNewPairs();
}

void System::applyJointEnabling() {
    for (u32 position = 0; position < mActiveJoints; ++position) {
        JointEntry& entry = mpJointEntries[position];
        const u32 fa = flags(entry.mSlotA).mFlags;
        const u32 fb = flags(entry.mSlotB).mFlags;
        const bool off = ((fa | fb) & nBodyFlag::JOINT_OFF_EITHER) != 0 ||
                         ((fa & nBodyFlag::JOINT_OFF_BOTH) != 0 && (fb & nBodyFlag::JOINT_OFF_BOTH) != 0);
        JointRows& block = mpJointRows[entry.mHandle];
        if (off) {
            entry.mFlags |= JOINT_OFF_BIT;
            block.mJointFlags |= JOINT_OFF_BIT;
        } else {
            entry.mFlags &= ~JOINT_OFF_BIT;
            block.mJointFlags &= ~JOINT_OFF_BIT;
        }
    }
}

}  // namespace nPhysics
