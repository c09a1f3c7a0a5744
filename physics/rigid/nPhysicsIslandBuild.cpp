// The island builder: bodies linked by pairs and joints share an island,
// numbered by their first body in the step's body list; an island whose
// member hash matches one of the last step keeps that one's record.
#include "physics/rigid/nPhysicsIslandLabels.h"
#include "physics/rigid/nPhysicsSystem.h"

namespace nPhysics {

namespace {

constexpr u32 kIslandHashFactor = 2741;
constexpr u32 kIslandNone = 0xFFFFFFFF;

u32 numberIslands(IslandBuildRecord& record, const IslandLabels& labels) {
    for (u32 i = 0; i < System::ISLAND_MAX; ++i) {
        record.mpHashes[i] = 0;
        record.mpLeaderMap[i] = kIslandNone;
    }
    u32 n = 0;
    for (u32 i = 0; i < record.mListNum; ++i) {
        const u32 body = record.mpBodies[i];
        if (record.mpIslandIndices[body] == IslandLabels::NO_LABEL) {
            record.mpIslandIndices[body] = System::NO_ISLAND;
            continue;
        }
        // Each body's label is read before its entry becomes its island.
        const u32 leader = labels.groupOf(body);
        // Number 255 stands for no island: a 256th island joins it.
        if (record.mpLeaderMap[leader] == kIslandNone) {
            record.mpLeaderMap[leader] = n < System::NO_ISLAND ? n++ : System::NO_ISLAND;
        }
        const u32 island = record.mpLeaderMap[leader];
        record.mpIslandIndices[body] = island;
        if (island == System::NO_ISLAND) continue;
        record.mpHashes[island] += (body + 1) * kIslandHashFactor;
    }
    return n;
}

void matchIslands(IslandBuildRecord& record, u32 n) {
    u32 scanStart = 0;
    for (u32 j = 0; j < n; ++j) {
        record.mpMatch[j] = kIslandNone;
        for (u32 k = scanStart; k < record.mPreviousNum; ++k) {
            if (record.mpPrevious[k].mMemberHash != record.mpHashes[j]) continue;
            record.mpMatch[j] = k;
            if (k == scanStart) ++scanStart;
            break;
        }
    }
    for (u32 j = 0; j < n; ++j) {
        Island& island = record.mpIslands[j];
        if (record.mpMatch[j] == kIslandNone) {
            island = Island{0, 1, 0, record.mpHashes[j]};
            continue;
        }
        island = record.mpPrevious[record.mpMatch[j]];
        island.mAge += 1;
        island.mFlags |= 0x4;
    }
}

}  // namespace

void System::buildIslandsJob(System& system, u32) {
    IslandBuildRecord& record = system.mIslandBuild;
    IslandLabels labels;
    labels.init(record.mpIslandIndices, record.mBodyNum, record.mFixedNum);
    for (u32 j = 0; j < record.mJointNum; ++j) labels.link(record.mpJoints[j].mSlotA, record.mpJoints[j].mSlotB);
    for (u32 i = 0; i < record.mPairNum; ++i) labels.link(record.mpPairs[i].mBodyA, record.mpPairs[i].mBodyB);
    const u32 n = numberIslands(record, labels);
    matchIslands(record, n);
    record.mIslandNum = n;
}

}  // namespace nPhysics
