#pragma once
// The job records of the step's body, island, batch, solver, interpolation
// and event stages. The system keeps one set per worker, so a stage's jobs
// find theirs by worker index and nothing lives on the threads' small stacks.
#include "physics/rigid/nPhysicsSolverRecords.h"

namespace nPhysics {

struct BoxRecord;
struct NeighbourRecord;
struct JointEntry;
struct Pair;
struct Island;

struct PrepareBodyJobRecord {
    const u32* mpBodies = nullptr;  // the slice of the active bodies
    u32 mBodyNum = 0;
    BoxRecord* mpBoxes = nullptr;  // the slice's boxes
    f32 mMargin = 0.0f;
    KxVector4 mGravity;
    u32 mExcludedNum = 0;  // out: bodies found with non-finite state
};

struct IntegrateJobRecord {
    static constexpr u32 ACTIVITY_NUM = 256;
    const u32* mpBodies = nullptr;  // the slice of the sweep list
    u32 mBodyNum = 0;
    const VelocityDelta* mpDeltas = nullptr;
    IntegrationParam mParam;
    u32 mActivity[ACTIVITY_NUM] = {};  // out: bit 0 when a body of the island moved
};

struct InterpolateJobRecord {
    static constexpr u32 FLAG_NUM = 256;
    const u32* mpBodies = nullptr;  // the slice of the active bodies
    u32 mBodyNum = 0;
    f32 mFraction = 1.0f;
    u8* mpIslandFlags = nullptr;  // out: islands of a wake request
};

// The solve job's own fields beside the dispatchers' SolverJob.
struct SolveJobRecord {
    SolverJob mJob;
    const u32* mpBodies = nullptr;  // the worker's slice of the sweep list
    u32 mBodyNum = 0;
};

// What the batch builder reads and writes (its scratch comes from the arena).
struct BatchBuildRecord {
    NeighbourRecord* mpNeighbours = nullptr;
    u8* mpNeighbourCounts = nullptr;
    const Pair* mpPairs = nullptr;
    u32 mPairNum = 0;
    const JointEntry* mpJoints = nullptr;
    u32 mJointNum = 0;
    const u32* mpStaticPairs = nullptr;
    u32 mStaticPairNum = 0;
    s8* mpLevels = nullptr;
    u32 mWorkerNum = 1;
    u32 mMinimumBatchSize = 8;
    u32 mBodyNum = 0;  // B: also the static world's index
    u32 mFixedNum = 0;
    u32 mManifoldNum = 0;  // P
    // Outputs.
    BatchEntry* mpContactEntries = nullptr;
    u32 mContactEntryMax = 0;
    u32* mpContactCounts = nullptr;
    BatchEntry* mpJointEntries = nullptr;
    u32 mJointEntryMax = 0;
    u32* mpJointCounts = nullptr;
    u32 mCountMax = 0;  // of each count list
    u32* mpGroupBatchCounts = nullptr;
    u32 mGroupNum = 0;
    u32 mBatchNum = 0;
};

struct IslandBuildRecord {
    const Pair* mpPairs = nullptr;
    u32 mPairNum = 0;
    const JointEntry* mpJoints = nullptr;
    u32 mJointNum = 0;
    u32 mBodyNum = 0;
    u32 mFixedNum = 0;
    const u32* mpBodies = nullptr;  // the step's body list
    u32 mListNum = 0;
    u32* mpIslandIndices = nullptr;
    Island* mpIslands = nullptr;
    u32 mPreviousNum = 0;
    u32 mIslandNum = 0;  // out
    // The driver's four buffers.
    Island* mpPrevious = nullptr;
    u32* mpMatch = nullptr;
    u32* mpLeaderMap = nullptr;
    u32* mpHashes = nullptr;
};

// A task run after each step, on whichever worker claims it.
struct StepTask {
    void* mpArgument = nullptr;
    void (*mFunction)(void* argument) = nullptr;
};

// The game-side orientation between the last two steps: the shorter arc
// from `previous` to `current` at `fraction` (not renormalised).
KxVector4 blendOrientation(const KxVector4& previous, const KxVector4& current, f32 fraction);

}  // namespace nPhysics
