#pragma once
// nPhysics::System: the fixed-step rigid-body simulation at 60 steps a
// second. It owns every body and joint slot (arrays of fixed capacity carved
// from one arena), runs on a physics thread of its own with up to thirteen
// workers, and meets the game once a frame: applyRequests takes what the job
// threads queued, wakeThread lets the physics thread advance, waitThread
// waits for it near the frame's end.
#include <atomic>

#include "app/unit/cSystem.h"
#include "core/math/KxHermiteCurve.h"
#include "physics/collision/sCollision.h"
#include "physics/rigid/nPhysicsBarrier.h"
#include "physics/rigid/nPhysicsFrameArena.h"
#include "physics/rigid/nPhysicsPhantom.h"
#include "physics/rigid/nPhysicsRigidBody.h"
#include "physics/rigid/nPhysicsSlotPool.h"
#include "physics/rigid/nPhysicsStepRecords.h"
#include "platform/os/CriticalSection.h"

namespace nOs {
class Event;
class Thread;
}  // namespace nOs

namespace nPhysics {

// Command kinds of the rings.
namespace nCommand {
inline constexpr u32 TAKE_POSITION = 3;
inline constexpr u32 TAKE_ORIENTATION = 4;
inline constexpr u32 TAKE_LINEAR_VELOCITY = 5;
inline constexpr u32 TAKE_ANGULAR_VELOCITY = 6;
inline constexpr u32 TAKE_STATE = 7;
inline constexpr u32 ADD_FORCE = 8;
inline constexpr u32 ADD_TORQUE = 9;
inline constexpr u32 ADD_FORCE_AT = 10;
inline constexpr u32 JOINT_PARAM2_X = 11;
inline constexpr u32 JOINT_PARAM2_Y = 12;
inline constexpr u32 JOINT_PARAM2_Z = 13;
inline constexpr u32 JOINT_PARAM0 = 14;
inline constexpr u32 JOINT_PARAM5_W = 15;
inline constexpr u32 SHIFT_ORIGIN = 16;
}  // namespace nCommand

struct CommandHeader {
    u32 mKind = 0;
    u32 mHandle = 0;
};

// One job thread's ring: one producer (its thread), one consumer (the game
// thread in applyRequests, or the producer itself under the system's lock).
struct CommandRing {
    static constexpr u32 SIZE = 4096;
    static constexpr u32 MASK = SIZE - 1;
    std::atomic<u32> mRead{0};
    std::atomic<u32> mWrite{0};
    u8 mData[SIZE];
};

// The batch builder's per-slot neighbour records.
struct NeighbourRecord {
    u32 mWords[24] = {};
};

struct JointEntry {
    u8 mFlagByte = 0;
    u8 mSpare = 0;
    u16 mFlags = 0;  // bit 2: off for this step
    u32 mHandle = 0;
    u16 mSlotA = 0;
    u16 mSlotB = 0;
};

// A candidate pair as the detection writes it; the second half (report count
// to key) is what a persisting pair carries over from the last step.
struct Pair {
    static constexpr u32 NO_MANIFOLD = 0xFFFFFFFF;
    u32 mBodyA = 0;  // the smaller slot
    u32 mBodyB = 0;
    u32 mFlagsA = 0;
    u32 mFlagsB = 0;
    u32 mReportNum = 0;
    u32 mManifoldIndex = NO_MANIFOLD;
    u32 mPointNum = 0;
    u32 mKey = 0;  // A | B << 16, each saturated to 16 bits: ordered by B, then A
};
static_assert(sizeof(Pair) == 32, "pairs are sorted as 32-byte records");

// A body overlapping a phantom in this step.
struct PhantomPair {
    u16 mPhantom = 0;  // the phantom's number in the step
    u16 mBody = 0;
};

struct BoxRecord;
struct Proxy;
struct StaticContacts;
struct StaticContactJobRecord;

struct Island {
    u32 mCalmSteps = 0;
    u32 mFlags = 0;
    u32 mAge = 0;
    u32 mMemberHash = 0;
};

class System : public cSystem {
    KX_DECLARE_CLASS(System)

public:
    static constexpr u32 JOB_THREAD_MAX = 16;
    static constexpr u32 THREAD_STACK_BYTES = 16 * 1024;
    // The static-pair list holds this many bodies.
    static constexpr u32 BODY_MAX = 4096;
    static constexpr u32 ISLAND_MAX = 256;
    static constexpr u32 NO_ISLAND = 255;
    static constexpr u32 ARENA_RECORDS = 64;
    static constexpr u32 STEP_COUNTER_WRAP = 0x100000;
    static constexpr u32 CLOCK_SHIFT_THRESHOLD = 100;
    static constexpr u32 JOINT_OFF_BIT = 0x4;
    // Phantoms a step takes at most; the arena has room for their records.
    static constexpr u32 PHANTOM_MAX = 512;
    static constexpr u32 STEP_TASK_MAX = 64;
    static constexpr u32 BATCH_COUNT_MAX = 4096;
    static constexpr u32 GROUP_MAX = 32;

    // The stages whose slicing a step records.
    enum class Stage : u32 { prepare, staticContacts, narrowPhase, solve, integrate, interpolate, count };

    struct InitParam {
        KxVector3 mOrigin{0.0f, 0.0f, 0.0f, 0.0f};
        u32 mBodyMax = 100;
        KxVector3 mWorldSize{40000.0f, 20000.0f, 40000.0f, 0.0f};
        u32 mPairMax = 2000;
        u32 mJointMax = 100;
        u32 mFixedMax = 32;
    };

    struct Tuning {
        KxVector4 mGravityPerStep;
        f32 mBoxMargin = 5.0f;
        f32 mLevelMassScale = 5.0f / 7.0f;
        KxVector4 mWorldCentre;
        KxVector4 mWorldInverseExtent;
        KxHermiteCurve mFrictionCurve;
        f32 mSeparationLimit = 0.1f;
        f32 mDriftLimitSquared = 2.0f;
        f32 mMergeDistanceSquared = 3.0f;
        f32 mAllowedPenetration = 0.5f;
        u32 mSolverIterations = 7;
        // Sweeps of the joint position pass after integration (0: none).
        u32 mJointPositionPasses = 2;
        f32 mDt = 1.0f / 60.0f;
        f32 mStepsPerSecond = 60.0f;
        f32 mSlowLinearDamping = 1.0f;
        f32 mSlowLinearSpeedSquared = 100.0f;
        f32 mSlowAngularDamping = 1.0f;
        f32 mSlowAngularSpeedSquared = 0.01f;
        f32 mRestLimits[4] = {0.0025f, 1e-6f, 0.5f, 0.1f};
        u32 mRestSteps = 120;
    };

    using Job = void (*)(System& system, u32 worker);

    // The defaults; check isReady() (or use make) for other capacities.
    System();
    explicit System(const InitParam& param);
    ~System() override;

    // Null when the capacities cannot be carved (or no memory is left).
    static System* make(const InitParam& param);
    static System* getInstance() { return mpInstance.load(std::memory_order_acquire); }

    // The bytes of the arena for these capacities; 0 past 32 bits.
    static u32 arenaCapacityFor(const InitParam& param);
    // What the simulation's stages need of it at most.
    static u64 stageArenaBytesFor(const InitParam& param);
    // Threads for a processor count: up to 16, less two from 4 on.
    static u32 threadCountFor(u32 processors);

    bool isReady() const { return mReady; }

    void clearWorld();
    // The origin shift, as every system takes it.
    void addPosition(const KxVector3& offset, const KxVector3& second) override { shiftOrigin(offset, second); }
    void shiftOrigin(const KxVector3& offset, const KxVector3& second);

    void applyRequests();
    void wakeThread();
    void waitThread();
    // The physics thread's frame: as many fixed steps as `seconds` call for,
    // at most three frames' worth.
    void advance(f32 seconds);
    void step();

    JointRows* acquireJoint();
    void releaseJoint(JointRows* block);

    // Game side: a free body slot, now active and live, or null.
    RigidBody* acquireBody();

    // Phantoms (game side): queued on the calling job thread's lists and
    // taken by the next applyRequests. False from a thread that is no job
    // thread, or when the phantom already waits in that list.
    bool addPhantom(Phantom& phantom);
    bool removePhantom(Phantom& phantom);
    u32 phantomNum() const { return mPhantomList.count(); }
    bool holdsPhantom(const Phantom& phantom) const { return mPhantomList.contains(phantom.mLink); }

    // The broad phase's stages, in the order step runs them. Until body
    // preparation writes the box records, prepareBoxes takes each active
    // body's box from its world shape list's bounds.
    void prepareBoxes();
    void sweepAxisStage();
    void proxyStage();
    void phantomPairStage();
    void bodyPairStage();
    void pairMergeStage();
    // The box records through the body pairs; the boxes given back after.
    void broadPhase();
    // The pair path of a step alone, for bodies whose boxes are placed by
    // hand: broad phase, sort and merge, the list taken without contacts.
    void stepPairs();

    // The step's stage drivers, in the order step runs them; the last runs
    // in applyRequests on the game thread.
    void prepareBodies();
    void findStaticContacts();
    void updateContacts();
    void setupBatchBuild();
    void setupIslandBuild();
    void buildIslandsAndBatches();
    void solveConstraints();
    void integrateBodies();
    void correctJointPositions();
    void interpolateBodies();

    // Their jobs.
    static void prepareBodyJob(System& system, u32 worker);
    static void integrateJob(System& system, u32 worker);
    static void buildIslandsJob(System& system, u32 worker);
    static void buildBatchesJob(System& system, u32 worker);
    static void solveJob(System& system, u32 worker);
    static void interpolateJob(System& system, u32 worker);
    static void contactEventJob(System& system, u32 worker);
    static void stepTaskJob(System& system, u32 worker);

    // The builders' records as the set-ups fill them (tests fill their own).
    BatchBuildRecord& batchBuild() { return mBatchBuild; }
    IslandBuildRecord& islandBuild() { return mIslandBuild; }
    // The jobs and slice lengths of a stage's last run.
    u32 stageJobNum(Stage stage) const { return mStageJobs[u32(stage)]; }
    u32 stageSliceLength(Stage stage, u32 job) const { return mStageSlices[u32(stage)][job]; }

    // A task run after every step until cleared; false when the list is full.
    bool addStepTask(void (*function)(void* argument), void* argument);
    void clearStepTasks();
    u32 stepTaskNum() const { return mStepTaskNum; }

    // The worker jobs of those stages, over the job records in jobContext().
    static void sumCentresJob(System& system, u32 worker);
    static void quantizeJob(System& system, u32 worker);
    static void detectPairJob(System& system, u32 worker);
    static void detectPhantomPairJob(System& system, u32 worker);
    static void mergePairJob(System& system, u32 worker);
    // The record sort's job over its context (nPhysicsPairSort.h).
    static void sortPairJob(System& system, u32 worker);

    // Threads.
    void runParallel(Job job, u32 count);
    void runParallelList(const Job* jobs, u32 count);
    // What the running parallel job shares with its workers; each system has
    // its own, so systems on different threads never share one.
    void setJobContext(void* context) { mpJobContext = context; }
    void* jobContext() const { return mpJobContext; }
    Barrier& barrier() { return mBarrier; }
    u32 threadCount() const { return mThreadCount; }
    u32 workersInUse() const { return mWorkersInUse; }
    void setWorkersInUse(u32 count) {
        mWorkersInUse = count == 0 ? 1 : (count > mThreadCount ? mThreadCount : count);
        mBarrier.setCount(mWorkersInUse);
    }
    std::atomic<u32>& claimCounter(u32 index) { return mClaimCounters[index]; }

    // Commands: from a job thread of the main system, into its own ring.
    // False when dropped (no job thread, or no room even after applying).
    bool pushCommand(const void* record, u32 size);
    void applyCommands(u32 ring);
    u32 droppedCommandNum() const { return mDroppedCommands.load(std::memory_order_relaxed); }
    const CommandRing& commandRing(u32 ring) const { return mRings[ring]; }
    // Queues a body on the calling job thread's list of that kind.
    bool queueBody(LinkNode::Link kind, RigidBody& body);
    // Queues an owned object for deletion in the next applyRequests.
    bool queueDelete(LinkNode& node);
    // Owned objects (joints and the like), deleted by clearWorld.
    void adoptObject(LinkNode& node) { mObjectList.append(node); }

    // Records.
    const Tuning& tuning() const { return mTuning; }
    const InitParam& initParam() const { return mParam; }
    u32 bodyMax() const { return mParam.mBodyMax; }
    u32 fixedMax() const { return mParam.mFixedMax; }
    u32 slotNum() const { return mParam.mBodyMax + mParam.mFixedMax; }
    RigidBody& body(u32 slot) { return mpBodies[slot]; }
    SolverBody& solverBody(u32 slot) { return mpSolverBodies[slot]; }
    PoseState& poseStart(u32 slot) { return mpPoseHistory[2 * slot]; }
    PoseState& poseEnd(u32 slot) { return mpPoseHistory[2 * slot + 1]; }
    PoseState& requested(u32 slot) { return mpRequested[slot]; }
    BodyShapeList& localShapes(u32 slot) { return mpLocalShapes[slot]; }
    BodyShapeList& worldShapes(u32 slot) { return mpWorldShapes[slot]; }
    ForceSlots& forceSlots(u32 slot) { return mpForceSlots[slot]; }
    MotionRecord& motion(u32 slot) { return mpMotions[slot]; }
    FlagRecord& flags(u32 slot) { return mpFlags[slot]; }
    CollisionFilter& filter(u32 slot) { return mpFilters[slot]; }
    Material& material(u32 index) { return *mpMaterials[index]; }
    JointRows& jointRows(u32 handle) { return mpJointRows[handle]; }
    JointEntry& jointEntry(u32 position) { return mpJointEntries[position]; }
    Pair* persistentPairs() { return mpPairs[0]; }
    Pair* newPairs() { return mpPairs[1]; }
    ContactManifold* manifolds() { return mpManifolds; }
    Island& island(u32 index) { return mIslands[index]; }
    const SlotPool& bodyPool() const { return mBodyPool; }
    const SlotPool& jointPool() const { return mJointPool; }
    const FrameArena& arena() const { return mArena; }
    FrameArena& arena() { return mArena; }
    const RequestList& bodyList() const { return mBodyList; }
    // The pose the game reads: the last two steps blended by the frame's
    // fraction of a step.
    const PoseState& gamePose(u32 slot) const { return mpRequested[slot]; }
    u32 islandIndex(u32 slot) const { return mpIslandIndices[slot]; }
    u32 staticPairNum() const { return mStaticPairNum; }
    const u32* staticPairs() const { return mpStaticPairs; }
    // Bodies found with non-finite state, excluded from then on.
    u32 excludedBodyNum() const { return mExcludedBodyNum.load(std::memory_order_relaxed); }

    // Clocks and counts.
    f64 wallClock() const { return mWallClock; }
    f64 simulatedClock() const { return mSimClock; }
    f64 previousStepClock() const { return mPrevClock; }
    f32 interpolationFactor() const { return mInterpolation; }
    u32 stepCounter() const { return mStepCounter; }
    u32 stepsRun() const { return mStepsRun; }
    u32 activeBodyNum() const { return mActiveBodies; }
    u32 activeJointNum() const { return mActiveJoints; }
    bool runsThisFrame() const { return mRunThisFrame; }
    u32 islandNum() const { return mIslandNum; }
    u32 solverGroupNum() const { return mSolverGroupNum; }
    u32 pairNum() const { return mPairNum; }
    u32 phantomPairNum() const { return mPhantomPairNum; }
    u32 persistentPairNum() const { return mPersistentPairNum; }
    u32 endedPairNum() const { return mEndedPairNum; }
    u32 firstTimePairNum() const { return mFirstTimePairNum; }
    Pair* endedPairs() { return mpPairs[2]; }
    // Pairs past a detection job's area or past the pair capacity.
    u32 lostPairNum() const { return mLostPairNum; }
    // Enabled phantoms a step left out past PHANTOM_MAX.
    u32 skippedPhantomNum() const { return mSkippedPhantomNum; }
    u32 sweepAxis() const { return mSweepAxis; }
    u32 sweepNum() const { return mSweepNum; }
    const u32* sweepList() const { return mpSweepList; }
    // ---- Contact generation (nPhysicsStaticContacts.cpp, nPhysicsNarrowPhase.cpp) ----
    // The static stage's contacts, one set per body slot (bodyMax()); null
    // outside the stage.
    void setStaticContacts(StaticContacts* sets) { mpStaticContacts = sets; }
    StaticContacts* staticContacts() const { return mpStaticContacts; }
    // The static world's hit callback: the hit made a world shape (owner is
    // the system, the user value the body's slot) and met by each of the
    // body's world shapes; the contacts go to the slot's static contacts.
    static s32 shapeStaticContacts(void* owner, const sCollision::SbcInfo& hit, u64 slot, s32 argument);
    // Over the StaticContactJobRecord and NarrowPhaseJobRecord arrays in
    // jobContext(), one record per worker.
    static void staticContactJob(System& system, u32 worker);
    static void narrowPhaseJob(System& system, u32 worker);
    // staticContactJob on `workers` under the collision manager's lock (its
    // queries share the manager's scratch records), filling `sets` (one per
    // body slot, reached through staticContacts() during the stage only);
    // then every body that got a static pair is marked as touching the
    // static world.
    void staticContactStage(StaticContacts* sets, StaticContactJobRecord* records, u32 workers);

    // Test access to the clocks.
    void setClocks(f64 wall, f64 sim, f64 previous);
    void setStepCounter(u32 counter) { mStepCounter = counter; }

private:
    struct WorkerInfo {
        System* mpSystem = nullptr;
        u32 mWorkerNumber = 0;
        Job mJob = nullptr;
        // Jobs handed over and jobs done; each side sleeps on its event only
        // after a short spin, and is signalled only when it sleeps.
        std::atomic<u32> mPosted{0};
        std::atomic<u32> mFinished{0};
        std::atomic<bool> mWorkerSleeps{false};
        std::atomic<bool> mCallerSleeps{false};
        std::atomic<u32> mThreadId{0};
        nOs::Thread* mpThread = nullptr;
        nOs::Event* mpStart = nullptr;
        nOs::Event* mpDone = nullptr;
    };
    // The per-job-thread lists of one request kind, and the deletions.
    struct ThreadLists {
        RequestList mActivate{LinkNode::ACTIVATE};
        RequestList mPark{LinkNode::PARK};
        RequestList mRemove{LinkNode::REMOVE};
        RequestList mDelete{LinkNode::DELETE};
        RequestList mPhantomAdd{LinkNode::ACTIVATE};
        RequestList mPhantomRemove{LinkNode::REMOVE};
    };

    void construct(const InitParam& param);
    bool carveStorage();
    void setUpFixedSlots();
    void setUpTuning();
    void destroyBodies();

    void startThreads();
    void stopThreads();
    bool startThread(nOs::Thread*& thread, std::atomic<u32>& threadId, u32 (*routine)(void*), void* argument);
    static u32 physicsThreadEntry(void* system);
    static u32 workerThreadEntry(void* info);
    void physicsThread();
    void workerThread(WorkerInfo& info);
    void runOnWorkers(const Job* jobs, Job shared, u32 count);

    void applyObjectDeletions();
    void applyParkRequests();
    void applyActivateRequests();
    void applyRemoveRequests();
    void applyJointEnabling();
    void pairStages();
    void recordStage(Stage stage, const u32* lengths, u32 jobNum);
    void wakeMarkedIslands(const u8* marks);
    void runStepTasks();
    void applyPhantomRequests();
    u32 collectPhantoms();
    void stopOutOfBoxBodies(const u32* outOfBox, u32 count);
    void buildFilterList();
    void reportPhantomContacts();
    void adoptNewPairs();
    // Pair records from the second pair array to the end of the third.
    u32 detectionRecordNum() const { return 2 * mPairListRecordNum; }
    void applyCommand(const CommandHeader& header, const u8* payload);
    void applyShift(const KxVector4& offset);
    void copyRequested(u32 slot, u32 kind);
    bool readRing(CommandRing& ring, void* out, u32 size);
    void writeRing(CommandRing& ring, const void* record, u32 size);
    f32 frameSeconds() const;
    s32 callerJobThread() const;

    InitParam mParam;
    bool mReady = false;

    RigidBody* mpBodies = nullptr;
    void* mpBodyBlock = nullptr;
    SolverBody* mpSolverBodies = nullptr;
    PoseState* mpPoseHistory = nullptr;
    PoseState* mpRequested = nullptr;
    BodyShapeList* mpLocalShapes = nullptr;
    BodyShapeList* mpWorldShapes = nullptr;
    ForceSlots* mpForceSlots = nullptr;
    MotionRecord* mpMotions = nullptr;
    FlagRecord* mpFlags = nullptr;
    CollisionFilter* mpFilters = nullptr;
    NeighbourRecord* mpNeighbours[2] = {};
    u8* mpNeighbourCounts[2] = {};
    JointEntry* mpJointEntries = nullptr;
    JointRows* mpJointRows = nullptr;
    // The second and third lists are one array: body pair detection fills
    // both before the sort.
    Pair* mpPairs[3] = {};
    u32 mPairListRecordNum = 0;
    PhantomPair* mpPhantomPairs = nullptr;
    u32 mPhantomPairMax = 0;
    void* mpJobContext = nullptr;
    ContactManifold* mpManifolds = nullptr;
    u32* mpIslandIndices = nullptr;
    u32* mpStaticPairs = nullptr;
    StaticContacts* mpStaticContacts = nullptr;
    u32* mpGroupBatchCounts = nullptr;
    u8* mpContactLevels = nullptr;
    u32* mpSweepList = nullptr;
    u32 mSweepNum = 0;

    Island mIslands[ISLAND_MAX];
    FrameArena mArena;
    SlotPool mBodyPool;
    SlotPool mJointPool;

    ThreadLists mLists[JOB_THREAD_MAX];
    RequestList mBodyList;
    RequestList mObjectList;
    RequestList mPhantomList;

    Tuning mTuning;
    u32 mStepCounter = 0;
    u32 mStepsRun = 0;
    f64 mWallClock = 0.0;
    f64 mSimClock = 0.0;
    f64 mPrevClock = 0.0;
    f32 mInterpolation = 1.0f;

    Material** mpMaterials = nullptr;

    u32 mWorkersInUse = 1;
    u32 mConfiguredWorkers = 1;
    std::atomic<u32> mPhysicsThreadId{0};
    nOs::Thread* mpPhysicsThread = nullptr;
    nOs::Event* mpWake = nullptr;
    nOs::Event* mpDone = nullptr;
    WorkerInfo mWorkers[JOB_THREAD_MAX];
    u32 mThreadCount = 1;
    std::atomic<u32> mClaimCounters[JOB_THREAD_MAX];
    std::atomic<bool> mQuit{false};

    CommandRing mRings[JOB_THREAD_MAX];
    std::atomic<u32> mDroppedCommands{0};

    Barrier mBarrier;
    u32 mActiveBodies = 0;
    u32 mActiveJoints = 0;
    u32 mPairNum = 0;
    u32 mPhantomPairNum = 0;
    u32 mPersistentPairNum = 0;
    u32 mEndedPairNum = 0;
    u32 mFirstTimePairNum = 0;
    u32 mLostPairNum = 0;
    u32 mSkippedPhantomNum = 0;
    // The broad phase's lists of one step, from the arena.
    BoxRecord* mpBoxes = nullptr;
    u32 mBoxNum = 0;  // active bodies; the step's phantoms follow them
    u32 mStepPhantomNum = 0;
    Proxy* mpBodyProxies = nullptr;
    Proxy* mpPhantomProxies = nullptr;
    CollisionFilter* mpFilterList = nullptr;
    u32 mSweepAxis = 0;
    u32 mIslandNum = 0;
    u32 mSolverGroupNum = 0;
    u32 mMinimumBatchSize = 8;
    u32 mStaticPairNum = 0;
    std::atomic<u32> mExcludedBodyNum{0};
    VelocityDelta* mpDeltas = nullptr;
    s8* levels() { return reinterpret_cast<s8*>(mpContactLevels); }
    PrepareBodyJobRecord mPrepareJobs[JOB_THREAD_MAX];
    IntegrateJobRecord mIntegrateJobs[JOB_THREAD_MAX];
    InterpolateJobRecord mInterpolateJobs[JOB_THREAD_MAX];
    SolveJobRecord mSolveJobs[JOB_THREAD_MAX];
    BatchBuildRecord mBatchBuild;
    IslandBuildRecord mIslandBuild;
    u32 mStageJobs[u32(Stage::count)] = {};
    u32 mStageSlices[u32(Stage::count)][JOB_THREAD_MAX] = {};
    StepTask mStepTasks[STEP_TASK_MAX];
    u32 mStepTaskNum = 0;
    nOs::CriticalSection mStepTaskLock;
    bool mRunThisFrame = false;
    // Written by applyRequests on the game thread, read by the physics thread
    // after the wake.
    f32 mFrameSeconds = 0.0f;
    f32 mFrameLimit = 3.0f / 60.0f;
    u32 mBodiesBuilt = 0;

    static std::atomic<System*> mpInstance;
};

}  // namespace nPhysics
