#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "physics/rigid/nPhysicsKeySort.h"

namespace {

struct KeySortRun {
    std::vector<u32> mKeys;
    std::vector<u32> mPayloads;  // sorted payloads, from the first array
};

// Payload i belongs to input key i, so every output pair can be checked.
KeySortRun runKeySort(const std::vector<u32>& input) {
    std::vector<u32> keys = input;
    std::vector<u32> payloads(input.size());
    for (u32 i = 0; i < payloads.size(); ++i) payloads[i] = i;
    std::vector<u32> sorted(input.size(), 0);
    EXPECT_TRUE(nPhysics::sortKeys(keys.data(), payloads.data(), sorted.data(), static_cast<u32>(input.size())));
    return {sorted, keys};
}

void expectSortedWithPayloads(const std::vector<u32>& input, const KeySortRun& run, const char* name) {
    std::vector<u32> expected = input;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(run.mKeys, expected) << name;
    std::vector<u32> seen = run.mPayloads;
    std::sort(seen.begin(), seen.end());
    for (u32 i = 0; i < seen.size(); ++i) ASSERT_EQ(seen[i], i) << name << ": every payload comes out once";
    for (u32 i = 0; i < run.mKeys.size(); ++i) {
        ASSERT_EQ(input[run.mPayloads[i]], run.mKeys[i]) << name << ": payload follows its key at " << i;
    }
}

std::vector<u32> randomKeys(u32 count, u32 seed, u32 range) {
    std::mt19937 random(seed);
    std::vector<u32> keys(count);
    for (u32& key : keys) key = range == 0 ? static_cast<u32>(random()) : static_cast<u32>(random() % range);
    return keys;
}

}  // namespace

TEST(nPhysicsKeySort, SortsKeysWithTheirPayloads) {
    struct SortCase {
        const char* mName;
        std::vector<u32> mKeys;
    };
    std::vector<u32> ascending(32);
    for (u32 i = 0; i < 32; ++i) ascending[i] = i * 3;
    std::vector<u32> descending(64);
    for (u32 i = 0; i < 64; ++i) descending[i] = 1000 - i;
    std::vector<u32> padded = randomKeys(96, 7, 500);
    std::fill(padded.begin() + 70, padded.end(), nPhysics::KEY_SORT_PAD);
    std::vector<u32> signBits = {0x80000000, 0x7FFFFFFF, 0xFFFFFFFE, 0, 1, 0x80000001, 0xC0000000, 0x3FFFFFFF};
    signBits.resize(32, 0x7FFFFFFF);
    const SortCase cases[] = {
        {"already ascending", ascending},
        {"descending", descending},
        {"equal keys", std::vector<u32>(32, 5)},
        {"unsigned order across the sign bit", signBits},
        {"padding keys stay at the end", padded},
        {"random full range", randomKeys(1024, 1, 0)},
        {"random with many ties", randomKeys(640, 2, 9)},
        {"random odd vector count", randomKeys(32 * 13, 3, 0)},
    };
    for (const SortCase& c : cases) expectSortedWithPayloads(c.mKeys, runKeySort(c.mKeys), c.mName);
}

TEST(nPhysicsKeySort, AscendingInputKeepsItsPayloadOrder) {
    std::vector<u32> ascending(32);
    for (u32 i = 0; i < 32; ++i) ascending[i] = 10 + i;
    const KeySortRun run = runKeySort(ascending);
    for (u32 i = 0; i < 32; ++i) EXPECT_EQ(run.mPayloads[i], i);
}

TEST(nPhysicsKeySort, CombSortOfOneVectorLosesNoKey) {
    const std::vector<u32> input{2, 1, 3, 4};
    std::vector<u32> keys = input;
    std::vector<u32> payloads{0, 1, 2, 3};
    nPhysics::combSortKeys(keys.data(), payloads.data(), 4);
    std::vector<u32> seen = keys;
    std::sort(seen.begin(), seen.end());
    EXPECT_EQ(seen, (std::vector<u32>{1, 2, 3, 4}));
    for (u32 i = 0; i < 4; ++i) EXPECT_EQ(keys[i], input[payloads[i]]) << "payload follows its key at " << i;
}

TEST(nPhysicsKeySort, RefusesCountsOffTheMultiple) {
    std::vector<u32> keys(40, 3);
    std::vector<u32> payloads(40, 4);
    std::vector<u32> sorted(40, 9);
    EXPECT_FALSE(nPhysics::sortKeys(keys.data(), payloads.data(), sorted.data(), 40));
    EXPECT_EQ(sorted, std::vector<u32>(40, 9));
    EXPECT_TRUE(nPhysics::sortKeys(keys.data(), payloads.data(), sorted.data(), 0));
}

TEST(nPhysicsKeySort, FrontAndBackMergesMeetWithRunAFirstOnTies) {
    struct MergeCase {
        const char* mName;
        std::vector<u32> mA;
        std::vector<u32> mB;
    };
    std::vector<u32> low(32), high(32), evens(32), odds(32);
    for (u32 i = 0; i < 32; ++i) {
        low[i] = i;
        high[i] = 0x80000000u + i;
        evens[i] = i * 2;
        odds[i] = i * 2 + 1;
    }
    std::vector<u32> tiesA = randomKeys(64, 4, 5);
    std::vector<u32> tiesB = randomKeys(64, 5, 5);
    std::sort(tiesA.begin(), tiesA.end());
    std::sort(tiesB.begin(), tiesB.end());
    const MergeCase cases[] = {
        {"all of A below B", low, high},
        {"all of B below A", high, low},
        {"interleaved", evens, odds},
        {"all keys equal", std::vector<u32>(32, 7), std::vector<u32>(32, 7)},
        {"many ties", tiesA, tiesB},
    };
    constexpr u32 kRunBMark = 0x10000;
    for (const MergeCase& c : cases) {
        const u32 count = static_cast<u32>(c.mA.size());
        std::vector<u32> payA(count), payB(count);
        for (u32 i = 0; i < count; ++i) {
            payA[i] = i;
            payB[i] = kRunBMark + i;
        }
        std::vector<u32> outKeys(count * 2, 0), outPay(count * 2, 0);
        nPhysics::mergeFront(c.mA.data(), payA.data(), c.mB.data(), payB.data(), outKeys.data(), outPay.data(), count);
        nPhysics::mergeBack(c.mA.data(), payA.data(), c.mB.data(), payB.data(), outKeys.data() + count,
                            outPay.data() + count, count);
        // A stable merge with A first is exactly what both halves must give.
        std::vector<std::pair<u32, u32>> expected;
        for (u32 i = 0; i < count; ++i) expected.push_back({c.mA[i], payA[i]});
        for (u32 i = 0; i < count; ++i) expected.push_back({c.mB[i], payB[i]});
        std::stable_sort(expected.begin(), expected.end(),
                         [](const auto& x, const auto& y) { return x.first < y.first; });
        for (u32 i = 0; i < count * 2; ++i) {
            ASSERT_EQ(outKeys[i], expected[i].first) << c.mName << " at " << i;
            ASSERT_EQ(outPay[i], expected[i].second) << c.mName << " at " << i;
        }
    }
}

TEST(nPhysicsKeySort, VectorAndPortableFormsGiveTheSameResults) {
    for (u32 seed = 1; seed <= 12; ++seed) {
        const u32 count = 32 * seed;
        // Full 32-bit keys, sign bits included; a narrow range makes ties.
        for (u32 range : {0u, 5u}) {
            const std::vector<u32> input = randomKeys(count, seed, range);
            std::vector<u32> keys[2] = {input, input};
            std::vector<u32> payloads[2];
            std::vector<u32> sorted[2];
            for (u32 form = 0; form < 2; ++form) {
                payloads[form].resize(count);
                for (u32 i = 0; i < count; ++i) payloads[form][i] = i;
                sorted[form].assign(count, 0);
            }
            ASSERT_TRUE(nPhysics::sortKeys(keys[0].data(), payloads[0].data(), sorted[0].data(), count));
            ASSERT_TRUE(nPhysics::sortKeysPortable(keys[1].data(), payloads[1].data(), sorted[1].data(), count));
            EXPECT_EQ(sorted[0], sorted[1]) << count << " keys, range " << range;
            EXPECT_EQ(keys[0], keys[1]) << "the payloads too, ties in the same order";
        }
    }
}
