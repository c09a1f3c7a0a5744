#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <vector>

#include "physics/rigid/nPhysicsPairMerge.h"

namespace {

// A list as clearWorld leaves it: manifold i in record i, beyond the count too.
std::vector<nPhysics::Pair> pairMergeList(const std::vector<u32>& keys, u32 capacity, u32 manifoldBase) {
    std::vector<nPhysics::Pair> pairs(capacity);
    for (u32 i = 0; i < capacity; ++i) pairs[i].mManifoldIndex = manifoldBase + i;
    for (u32 i = 0; i < keys.size(); ++i) {
        pairs[i].mKey = keys[i];
        pairs[i].mReportNum = 10 + i;
    }
    return pairs;
}

std::vector<nPhysics::Pair> pairMergeFresh(const std::vector<u32>& keys) {
    std::vector<nPhysics::Pair> pairs(keys.size() + 1);
    for (u32 i = 0; i < keys.size(); ++i) pairs[i].mKey = keys[i];
    return pairs;
}

}  // namespace

TEST(nPhysicsPairMerge, LastingPairsKeepTheirManifoldsAndNewOnesTakeTheEnded) {
    struct MergeCase {
        const char* mName;
        std::vector<u32> mOld;
        std::vector<u32> mNew;
        u32 mEnded;
        u32 mFirstTime;
        std::vector<u32> mManifolds;  // of the new list after donation
    };
    const MergeCase cases[] = {
        {"first step after a clear", {}, {5, 9, 12}, 0, 3, {0, 1, 2}},
        {"all pairs last", {5, 9}, {5, 9}, 0, 0, {0, 1}},
        {"one ends, one starts: the ended manifold moves on", {5, 9}, {5, 11}, 1, 1, {0, 1}},
        {"more end than start", {3, 5, 9}, {4}, 3, 1, {0}},
        {"more start than end: spares beyond the old count", {5}, {1, 5, 7}, 0, 2, {1, 0, 2}},
        {"the new list is empty", {2, 4}, {}, 2, 0, {}},
    };
    for (const MergeCase& c : cases) {
        const u32 q = static_cast<u32>(c.mOld.size());
        const u32 n = static_cast<u32>(c.mNew.size());
        std::vector<nPhysics::Pair> persistent = pairMergeList(c.mOld, 8, 0);
        std::vector<nPhysics::Pair> fresh = pairMergeFresh(c.mNew);
        std::vector<nPhysics::Pair> ended(8);
        const nPhysics::PairMergeResult result = nPhysics::mergePairLists(persistent.data(), q, fresh.data(), n,
                                                                          ended.data());
        EXPECT_EQ(result.mEndedNum, c.mEnded) << c.mName;
        EXPECT_EQ(result.mFirstTimeNum, c.mFirstTime) << c.mName;
        nPhysics::donateManifolds(fresh.data(), n, ended.data(), result.mFirstTimeNum);
        std::vector<u32> manifolds;
        for (u32 i = 0; i < n; ++i) manifolds.push_back(fresh[i].mManifoldIndex);
        EXPECT_EQ(manifolds, c.mManifolds) << c.mName;
    }
}

TEST(nPhysicsPairMerge, ALastingPairKeepsItsReportCount) {
    std::vector<nPhysics::Pair> persistent = pairMergeList({7, 8}, 4, 20);
    std::vector<nPhysics::Pair> fresh = pairMergeFresh({8});
    std::vector<nPhysics::Pair> ended(4);
    nPhysics::mergePairLists(persistent.data(), 2, fresh.data(), 1, ended.data());
    EXPECT_EQ(fresh[0].mManifoldIndex, 21u);
    EXPECT_EQ(fresh[0].mReportNum, 11u);
    EXPECT_EQ(ended[0].mKey, 7u);
    EXPECT_EQ(persistent[1].mManifoldIndex, 20u) << "the ended record sits beyond the new count";
}

TEST(nPhysicsPairMerge, SlicedMergesGiveWhatOneMergeGives) {
    std::mt19937 random(23);
    for (int round = 0; round < 40; ++round) {
        std::vector<u32> oldKeys;
        std::vector<u32> newKeys;
        for (u32 key = 1; key < 400; ++key) {
            if (random() % 3 == 0) oldKeys.push_back(key);
            if (random() % 3 == 0) newKeys.push_back(key);
        }
        if (oldKeys.empty()) oldKeys.push_back(7);
        const u32 capacity = 512;
        std::vector<nPhysics::Pair> onePersistent = pairMergeList(oldKeys, capacity, 0);
        std::vector<nPhysics::Pair> oneFresh = pairMergeFresh(newKeys);
        std::vector<nPhysics::Pair> oneEnded(capacity);
        const nPhysics::PairMergeResult one = nPhysics::mergePairLists(
            onePersistent.data(), u32(oldKeys.size()), oneFresh.data(), u32(newKeys.size()), oneEnded.data());
        const u32 n = u32(newKeys.size());
        for (u32 sliceNum : {2u, 3u, 7u}) {
            std::vector<nPhysics::Pair> persistent = pairMergeList(oldKeys, capacity, 0);
            std::vector<nPhysics::Pair> fresh = pairMergeFresh(newKeys);
            fresh[n].mKey = 0xFFFFFFFF;
            std::vector<nPhysics::Pair> ended(capacity);
            std::vector<nPhysics::PairMergeSlice> slices(sliceNum);
            const u32 size = (n + sliceNum - 1) / sliceNum;
            u32 used = 0;
            for (u32 k = 0; k < sliceNum && k * size < n; ++k, ++used) {
                nPhysics::PairMergeSlice& slice = slices[k];
                slice.mpPersistent = persistent.data();
                slice.mPersistentNum = u32(oldKeys.size());
                slice.mpFresh = fresh.data() + k * size;
                slice.mFreshNum = std::min(size, n - k * size);
                slice.mNextKey = slice.mpFresh[slice.mFreshNum].mKey;
                slice.mLast = (k + 1) * size >= n;
                slice.mpEnded = ended.data();
            }
            for (u32 k = used; k-- > 0;) nPhysics::mergePairSlice(slices[k]);  // any order: disjoint outputs
            const nPhysics::PairMergeResult sliced = nPhysics::joinPairMergeSlices(
                persistent.data(), u32(oldKeys.size()), n, slices.data(), used, ended.data());
            ASSERT_EQ(sliced.mEndedNum, one.mEndedNum) << sliceNum;
            ASSERT_EQ(sliced.mFirstTimeNum, one.mFirstTimeNum) << sliceNum;
            const u32 endedLength = std::max(one.mEndedNum, one.mFirstTimeNum);
            EXPECT_EQ(0, std::memcmp(ended.data(), oneEnded.data(), endedLength * sizeof(nPhysics::Pair))) << sliceNum;
            EXPECT_EQ(0, std::memcmp(fresh.data(), oneFresh.data(), n * sizeof(nPhysics::Pair))) << sliceNum;
            EXPECT_EQ(0, std::memcmp(persistent.data(), onePersistent.data(), capacity * sizeof(nPhysics::Pair)))
                << sliceNum;
        }
    }
}
