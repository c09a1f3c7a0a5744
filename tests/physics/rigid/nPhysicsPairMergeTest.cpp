#include <gtest/gtest.h>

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
