// The batch builder: contact levels from the joint and contact graphs, then
// up to 32 groups of batches in which no two batches share a movable body,
// so the workers can solve a group's batches at once.
#include "physics/rigid/nPhysicsSystem.h"

namespace nPhysics {

namespace {

constexpr u32 kNeighbourMax = 16;
constexpr u32 kBodyCountLimit = 250;
constexpr u32 kGrowQueueNum = 256;
constexpr u32 kBatchNumberMax = 256;
constexpr s8 kLevelNone = 127;
constexpr s8 kLevelJointedToWorld = -128;
// Asleep or not dynamic.
constexpr u32 kBatchStillMask = 0x1c010;
constexpr u32 kJointUsableBits = 0x7;
constexpr u32 kJointUsable = 0x1;

template <class T>
T* batchPush(FrameArena& arena, u32 count) {
    return static_cast<T*>(arena.push(u32(sizeof(T)) * (count == 0 ? 1 : count), 16));
}

class BatchBuilder {
public:
    BatchBuilder(BatchBuildRecord& record, FrameArena& arena, u32 slotNum)
        : mRecord(record), mArena(arena), mArenaDepth(arena.depth()), mSlotNum(slotNum) {
        mpQueue[0] = batchPush<u32>(arena, slotNum);
        mpQueue[1] = batchPush<u32>(arena, slotNum);
        mpStamps = batchPush<u8>(arena, slotNum);
        mpDoneContacts = batchPush<u32>(arena, (record.mManifoldNum + 31) / 32);
        mpDoneJoints = batchPush<u32>(arena, (record.mJointNum + 31) / 32);
        mpGrow[0] = batchPush<u32>(arena, kGrowQueueNum);
        mpGrow[1] = batchPush<u32>(arena, kGrowQueueNum);
        mpCounters = batchPush<u32>(arena, kBatchNumberMax);
        for (u32 i = 0; i < (record.mManifoldNum + 31) / 32; ++i) mpDoneContacts[i] = 0;
        for (u32 i = 0; i < (record.mJointNum + 31) / 32; ++i) mpDoneJoints[i] = 0;
    }
    ~BatchBuilder() {
        while (mArena.depth() > mArenaDepth) mArena.pop();
    }

    void buildLevels();
    void buildBatches();

private:
    // ---- Graph ----
    u32* constraintsOf(u32 body) { return mRecord.mpNeighbours[body].mWords; }
    u16* neighboursOf(u32 body) { return reinterpret_cast<u16*>(mRecord.mpNeighbours[body].mWords + kNeighbourMax); }
    void addNeighbour(u32 body, u32 other, u32 constraint, bool unique);
    void clearNeighbours() {
        for (u32 i = 0; i < mSlotNum; ++i) mRecord.mpNeighbourCounts[i] = 0;
    }
    u32 startFrontier();
    void enqueueOnce(u32 body, u32& num);
    void lowerLevels(u32 frontierNum, int first);

    // ---- Done bits ----
    bool contactDone(u32 k) const {
        return k >= mRecord.mManifoldNum || (mpDoneContacts[k / 32] & (1u << (k % 32))) != 0;
    }
    void placeContact(u32 k) {
        if (k < mRecord.mManifoldNum) mpDoneContacts[k / 32] |= 1u << (k % 32);
        ++mPlacedContacts;
    }
    // A manifold left out of the batches counts as placed once, as a
    // placed one already did.
    void setContactAside(u32 k) {
        if (!contactDone(k)) {
            placeContact(k);
        } else {
            ++mPlacedContacts;
        }
    }
    bool jointDone(u32 j) const { return (mpDoneJoints[j / 32] & (1u << (j % 32))) != 0; }
    void placeJoint(u32 j) {
        mpDoneJoints[j / 32] |= 1u << (j % 32);
        ++mPlacedJoints;
    }

    // ---- Batches ----
    bool isMovable(u32 body) const { return body < mRecord.mBodyNum; }
    bool hasRoom() const {
        const u32 open = mContact.mNumber > mJoint.mNumber ? mContact.mNumber : mJoint.mNumber;
        return mGroupCountBase + open + 4 <= mRecord.mCountMax && open + 4 <= kBatchNumberMax;
    }
    struct OpenList {
        BatchEntry* mpEntries = nullptr;
        u32 mEntryMax = 0;
        u32 mEntryNum = 0;
        u32* mpCounts = nullptr;
        u32 mCountNum = 0;
        u32 mOpen = 0;    // entries of the open batch
        u32 mNumber = 1;  // the open batch's number in the group
        u32 mTarget = 0;
    };
    void closeBatch(OpenList& list);
    bool append(OpenList& list, u32 rowBlock, u32 a, u32 b);
    // False when the body cannot join the open batch of `list`; counts it
    // in when new. `closeOnFull` closes the batch when its counter runs over.
    enum class Join { joined, skip, closed };
    Join joinBody(OpenList& list, u32 body);
    void makeGroup();
    void contactPass();
    void growBatch(u32 a, u32 b);
    void jointPass();

    BatchBuildRecord& mRecord;
    FrameArena& mArena;
    const u32 mArenaDepth;
    u32 mSlotNum = 0;
    u32* mpQueue[2] = {};
    u8* mpStamps = nullptr;
    u32* mpDoneContacts = nullptr;
    u32* mpDoneJoints = nullptr;
    u32* mpGrow[2] = {};
    u32* mpCounters = nullptr;
    u32 mPlacedContacts = 0;
    u32 mPlacedJoints = 0;
    u32 mContactCursor = 0;
    u32 mJointCursor = 0;
    u32 mGroupCountBase = 0;
    bool mFull = false;
    OpenList mContact;
    OpenList mJoint;
};

void BatchBuilder::addNeighbour(u32 body, u32 other, u32 constraint, bool unique) {
    u8& count = mRecord.mpNeighbourCounts[body];
    if (count >= kNeighbourMax) return;
    u16* neighbours = neighboursOf(body);
    if (unique) {
        for (u32 i = 0; i < count; ++i) {
            if (neighbours[i] == other) return;
        }
    }
    constraintsOf(body)[count] = constraint;
    neighbours[count] = u16(other);
    ++count;
}

// The static-pair list as the first frontier, each body marked in the stamps.
u32 BatchBuilder::startFrontier() {
    for (u32 i = 0; i < mSlotNum; ++i) mpStamps[i] = 0;
    u32 num = 0;
    for (u32 i = 0; i < mRecord.mStaticPairNum; ++i) enqueueOnce(mRecord.mpStaticPairs[i], num);
    return num;
}

// Into the first queue unless stamped already or past the slots.
void BatchBuilder::enqueueOnce(u32 body, u32& num) {
    if (body >= mSlotNum || mpStamps[body] != 0 || num >= mSlotNum) return;
    mpStamps[body] = 1;
    mpQueue[0][num++] = body;
}

// Waves from the frontier: a neighbour above the wave's level takes it and
// joins the next wave. Levels only fall, so a body joins at most once.
void BatchBuilder::lowerLevels(u32 frontierNum, int first) {
    s8* levels = mRecord.mpLevels;
    u32* frontier = mpQueue[0];
    u32* next = mpQueue[1];
    for (int level = first; frontierNum > 0 && level < kLevelNone; ++level) {
        u32 nextNum = 0;
        for (u32 i = 0; i < frontierNum; ++i) {
            const u32 body = frontier[i];
            const u16* neighbours = neighboursOf(body);
            for (u32 n = 0; n < mRecord.mpNeighbourCounts[body]; ++n) {
                const u32 x = neighbours[n];
                if (levels[x] <= level || nextNum >= mSlotNum) continue;
                levels[x] = s8(level);
                next[nextNum++] = x;
            }
        }
        u32* swap = frontier;
        frontier = next;
        next = swap;
        frontierNum = nextNum;
    }
}

void BatchBuilder::buildLevels() {
    s8* levels = mRecord.mpLevels;
    clearNeighbours();
    for (u32 i = 0; i < mSlotNum; ++i) levels[i] = kLevelNone;
    for (u32 i = 0; i < mRecord.mStaticPairNum; ++i) {
        if (mRecord.mpStaticPairs[i] < mSlotNum) levels[mRecord.mpStaticPairs[i]] = 0;
    }
    u32 frontierNum = startFrontier();
    const u32 staticNum = frontierNum;
    for (u32 j = 0; j < mRecord.mJointNum; ++j) {
        const JointEntry& joint = mRecord.mpJoints[j];
        const u32 a = joint.mSlotA;
        const u32 b = joint.mSlotB;
        if (a >= mSlotNum || b >= mSlotNum) {
            placeJoint(j);
            continue;
        }
        if ((joint.mFlags & kJointUsableBits) != kJointUsable) placeJoint(j);
        addNeighbour(a, b, j, true);
        if (b >= mRecord.mBodyNum) {
            enqueueOnce(a, frontierNum);
        } else {
            addNeighbour(b, a, j, true);
        }
    }
    for (u32 i = staticNum; i < frontierNum; ++i) levels[mpQueue[0][i]] = kLevelJointedToWorld;
    lowerLevels(frontierNum, kLevelJointedToWorld + 1);

    clearNeighbours();
    for (u32 i = 0; i < mRecord.mPairNum; ++i) {
        const Pair& pair = mRecord.mpPairs[i];
        const u32 k = pair.mManifoldIndex;
        if (pair.mPointNum == 0 || pair.mBodyA >= mSlotNum || pair.mBodyB >= mSlotNum) {
            setContactAside(k);
            continue;
        }
        if ((pair.mFlagsA & kBatchStillMask) != 0 && (pair.mFlagsB & kBatchStillMask) != 0) setContactAside(k);
        addNeighbour(pair.mBodyA, pair.mBodyB, k, false);
        if (isMovable(pair.mBodyB)) addNeighbour(pair.mBodyB, pair.mBodyA, k, false);
    }
    frontierNum = startFrontier();
    for (u32 i = 0; i < frontierNum; ++i) {
        if (levels[mpQueue[0][i]] == kLevelNone) levels[mpQueue[0][i]] = 0;
    }
    lowerLevels(frontierNum, 1);
}

void BatchBuilder::closeBatch(OpenList& list) {
    const u32 g = list.mOpen;
    BatchEntry* batch = list.mpEntries + list.mEntryNum - g;
    for (u32 k = 0; k < g / 2; k += 2) {
        const BatchEntry swap = batch[k];
        batch[k] = batch[g - 1 - k];
        batch[g - 1 - k] = swap;
    }
    list.mpCounts[list.mCountNum++] = g;
    ++list.mNumber;
    list.mOpen = 0;
}

bool BatchBuilder::append(OpenList& list, u32 rowBlock, u32 a, u32 b) {
    if (list.mEntryNum >= list.mEntryMax) {
        mFull = true;
        return false;
    }
    list.mpEntries[list.mEntryNum++] = {rowBlock, u16(a), u16(b)};
    ++list.mOpen;
    return true;
}

BatchBuilder::Join BatchBuilder::joinBody(OpenList& list, u32 body) {
    if (mpStamps[body] == 0) {
        if (++mpCounters[list.mNumber] <= kBodyCountLimit) return Join::joined;
        closeBatch(list);
        return Join::closed;
    }
    return mpStamps[body] == list.mNumber ? Join::joined : Join::skip;
}

void BatchBuilder::growBatch(u32 a, u32 b) {
    u32* queue = mpGrow[0];
    u32* next = mpGrow[1];
    queue[0] = a;
    queue[1] = b;
    u32 queueNum = 2;
    const u32 h = mContact.mNumber;
    while (queueNum > 0) {
        u32 nextNum = 0;
        for (u32 q = 0; q < queueNum; ++q) {
            const u32 u = queue[q];
            if (u >= mSlotNum) continue;
            const u32* constraints = constraintsOf(u);
            const u16* neighbours = neighboursOf(u);
            for (u32 n = 0; n < mRecord.mpNeighbourCounts[u]; ++n) {
                const u32 c = constraints[n];
                const u32 x = neighbours[n];
                if (contactDone(c)) continue;
                if (isMovable(x)) {
                    if (mpStamps[x] == 0) {
                        if (++mpCounters[h] > kBodyCountLimit) {
                            closeBatch(mContact);
                            return;
                        }
                        if (nextNum < kGrowQueueNum) next[nextNum++] = x;
                    } else if (mpStamps[x] != h) {
                        continue;
                    }
                    mpStamps[x] = u8(h);
                }
                if (!append(mContact, c, u < x ? u : x, u < x ? x : u)) return;
                placeContact(c);
                if (mContact.mOpen > mContact.mTarget) {
                    closeBatch(mContact);
                    return;
                }
            }
        }
        u32* swap = queue;
        queue = next;
        next = swap;
        queueNum = nextNum;
    }
}

void BatchBuilder::contactPass() {
    for (u32 i = mContactCursor; i < mRecord.mPairNum && !mFull; ++i) {
        const Pair& pair = mRecord.mpPairs[i];
        const u32 k = pair.mManifoldIndex;
        if (contactDone(k)) {
            if (i == mContactCursor) ++mContactCursor;
            continue;
        }
        if (!hasRoom()) {
            mFull = true;
            break;
        }
        const u32 a = pair.mBodyA;
        const u32 b = pair.mBodyB;
        Join joined = joinBody(mContact, a);
        if (joined == Join::closed) joined = joinBody(mContact, a);
        if (joined != Join::joined) continue;
        if (isMovable(b) && joinBody(mContact, b) != Join::joined) continue;
        if (!append(mContact, k, a, b)) break;
        placeContact(k);
        mpStamps[a] = u8(mContact.mNumber);
        if (isMovable(b)) mpStamps[b] = u8(mContact.mNumber);
        if (i == mContactCursor) ++mContactCursor;
        if (mContact.mOpen > mContact.mTarget) {
            closeBatch(mContact);
            continue;
        }
        growBatch(a, b);
    }
    if (mContact.mOpen > 0) closeBatch(mContact);
}

void BatchBuilder::jointPass() {
    for (u32 j = mJointCursor; j < mRecord.mJointNum && !mFull; ++j) {
        if (jointDone(j)) {
            if (j == mJointCursor) ++mJointCursor;
            continue;
        }
        if (!hasRoom()) {
            mFull = true;
            break;
        }
        const JointEntry& joint = mRecord.mpJoints[j];
        const u32 a = joint.mSlotA;
        const u32 b = joint.mSlotB;
        Join joined = joinBody(mJoint, a);
        if (joined == Join::closed) joined = joinBody(mJoint, a);
        if (joined != Join::joined) continue;
        if (isMovable(b)) {
            joined = joinBody(mJoint, b);
            if (joined == Join::closed) joined = joinBody(mJoint, b);
            if (joined != Join::joined) continue;
        }
        if (!append(mJoint, joint.mHandle, a, b)) break;
        placeJoint(j);
        if (j == mJointCursor) ++mJointCursor;
        mpStamps[a] = u8(mJoint.mNumber);
        if (isMovable(b)) mpStamps[b] = u8(mJoint.mNumber);
        if (mJoint.mOpen > mJoint.mTarget) closeBatch(mJoint);
    }
    if (mJoint.mOpen > 0) closeBatch(mJoint);
}

void BatchBuilder::makeGroup() {
    for (u32 i = 0; i < mSlotNum; ++i) mpStamps[i] = 0;
    for (u32 i = 0; i < kBatchNumberMax; ++i) mpCounters[i] = 0;
    mContact.mNumber = mJoint.mNumber = 1;
    contactPass();
    jointPass();
    while (mJoint.mNumber < mContact.mNumber) {
        mJoint.mpCounts[mJoint.mCountNum++] = 0;
        ++mJoint.mNumber;
    }
    while (mContact.mNumber < mJoint.mNumber) {
        mContact.mpCounts[mContact.mCountNum++] = 0;
        ++mContact.mNumber;
    }
    const u32 batches = mContact.mNumber - 1;
    mRecord.mpGroupBatchCounts[mRecord.mGroupNum++] = batches;
    mRecord.mBatchNum += batches;
    mGroupCountBase = mContact.mCountNum;
}

void BatchBuilder::buildBatches() {
    const u32 d = 3 * mRecord.mWorkerNum / 2 == 0 ? 1 : 3 * mRecord.mWorkerNum / 2;
    mContact = {mRecord.mpContactEntries, mRecord.mContactEntryMax, 0, mRecord.mpContactCounts, 0, 0, 1,
                mRecord.mPairNum / d > mRecord.mMinimumBatchSize ? mRecord.mPairNum / d : mRecord.mMinimumBatchSize};
    mJoint = {mRecord.mpJointEntries, mRecord.mJointEntryMax, 0, mRecord.mpJointCounts, 0, 0, 1,
              mRecord.mJointNum / d > mRecord.mMinimumBatchSize ? mRecord.mJointNum / d : mRecord.mMinimumBatchSize};
    for (u32 g = 0; g < System::GROUP_MAX; ++g) mRecord.mpGroupBatchCounts[g] = 0;
    mRecord.mGroupNum = 0;
    mRecord.mBatchNum = 0;
    while (mRecord.mGroupNum < System::GROUP_MAX && !mFull &&
           (mPlacedContacts < mRecord.mPairNum || mPlacedJoints < mRecord.mJointNum)) {
        makeGroup();
    }
}

}  // namespace

void System::buildBatchesJob(System& system, u32) {
    BatchBuildRecord& record = system.mBatchBuild;
    BatchBuilder builder(record, system.mArena, record.mBodyNum + record.mFixedNum);
    builder.buildLevels();
    builder.buildBatches();
}

}  // namespace nPhysics
