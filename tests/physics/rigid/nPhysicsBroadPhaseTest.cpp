#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdio>
#include <cmath>
#include <random>
#include <vector>

#include "core/system/KxErrorReporter.h"
#include "physics/rigid/nPhysicsBroadPhase.h"
#include "physics/rigid/nPhysicsFrameArena.h"
#include "physics/rigid/nPhysicsKeySort.h"

namespace {

void printFatalSweepMessage(const char* message, void*) { std::fputs(message, stderr); }

nPhysics::BoxRecord sweepTestBox(u32 slot, KxVector4 lo, KxVector4 hi, u32 flags = 0) {
    hi.w = std::bit_cast<f32>(slot);
    lo.w = std::bit_cast<f32>(flags);
    return {hi, lo, {}};
}

nPhysics::QuantiseJob sweepTestQuantiseJob(std::vector<nPhysics::BoxRecord>& boxes,
                                           std::vector<nPhysics::Proxy>& proxies, std::vector<u32>& out, u32 axis) {
    proxies.assign(boxes.size(), {});
    out.assign(boxes.size(), 0);
    nPhysics::QuantiseJob job;
    job.mpBoxes = boxes.data();
    job.mpBoxesOut = boxes.data();
    job.mBoxNum = static_cast<u32>(boxes.size());
    job.mAxis = axis;
    job.mOrigin = {0, 0, 0, 0};
    job.mInverseExtent = {1.0f / 40000.0f, 1.0f / 20000.0f, 1.0f / 40000.0f, 0};
    job.mpProxies = proxies.data();
    job.mpOutOfBox = out.data();
    return job;
}

nPhysics::CollisionFilter sweepTestFilter(u32 owner, u32 selfGroup, u32 selfMask) {
    nPhysics::CollisionFilter filter;
    filter.mGroups[0] = owner;
    filter.mGroups[1] = selfGroup;
    filter.mMasks[1] = selfMask;
    filter.mGroups[2] = filter.mGroups[3] = 1;
    filter.mMasks[2] = filter.mMasks[3] = 1;
    return filter;
}

struct SweepTestResult {
    std::vector<nPhysics::Pair> mPairs;
    u32 mLost = 0;
};

// Quantise, sort by key and sweep, as one worker does it.
SweepTestResult sweepTestRun(std::vector<nPhysics::BoxRecord> boxes, const std::vector<nPhysics::CollisionFilter>& bySlot,
                             u32 pairMax) {
    nPhysics::SweepStatistics statistics;
    statistics.add(boxes.data(), static_cast<u32>(boxes.size()));
    const u32 axis = nPhysics::chooseSweepAxis(statistics.variance(static_cast<u32>(boxes.size())));
    std::vector<nPhysics::Proxy> proxies;
    std::vector<u32> out;
    nPhysics::QuantiseJob quantise = sweepTestQuantiseJob(boxes, proxies, out, axis);
    nPhysics::quantiseBodies(quantise);
    proxies.resize((quantise.mProxyNum + 31) / 32 * 32 + 32);
    nPhysics::FrameArena arena;
    EXPECT_TRUE(arena.init(1 << 20, 16));
    nPhysics::sortRecords(arena, proxies.data(), quantise.mProxyNum, "SAP AABB");
    std::vector<nPhysics::CollisionFilter> filters;
    for (u32 k = 0; k < quantise.mProxyNum; ++k) filters.push_back(bySlot[proxies[k].mSlot]);
    SweepTestResult result;
    result.mPairs.resize(pairMax);
    nPhysics::BodyPairJob job;
    job.mpProxies = proxies.data();
    job.mpFilters = filters.data();
    job.mProxyNum = quantise.mProxyNum;
    job.mChunkNum = quantise.mProxyNum;
    job.mAxis = axis;
    job.mpPairs = result.mPairs.data();
    job.mPairMax = pairMax;
    nPhysics::detectBodyPairs(job);
    result.mPairs.resize(job.mPairNum);
    result.mLost = job.mLostNum;
    return result;
}

}  // namespace

TEST(nPhysicsBroadPhase, SweepAxisFollowsTheWidestSpread) {
    struct AxisCase {
        KxVector4 mVariance;
        u32 mAxis;
    };
    const AxisCase cases[] = {
        {{1, 1, 0, 0}, 1}, {{2, 1, 2, 0}, 2}, {{3, 1, 2, 0}, 0}, {{0, 0, 0, 0}, 2}, {{1, 2, 2, 0}, 2}, {{1, 3, 2, 0}, 1},
    };
    for (const AxisCase& c : cases) {
        EXPECT_EQ(nPhysics::chooseSweepAxis(c.mVariance), c.mAxis)
            << c.mVariance.x << "," << c.mVariance.y << "," << c.mVariance.z;
    }
    std::vector<nPhysics::BoxRecord> boxes = {sweepTestBox(0, {0, 0, 0, 0}, {2, 2, 2, 0}),
                                              sweepTestBox(1, {10, 1, 0, 0}, {12, 3, 2, 0})};
    nPhysics::SweepStatistics statistics;
    statistics.add(boxes.data(), 2);
    const KxVector4 variance = statistics.variance(2);
    EXPECT_FLOAT_EQ(variance.x, 25.0f);
    EXPECT_FLOAT_EQ(variance.y, 0.25f);
    EXPECT_FLOAT_EQ(variance.z, 0.0f);
}

TEST(nPhysicsBroadPhase, QuantisingSeparatesBodiesOutOfTheWorldBox) {
    const f32 nan = std::nanf("");
    struct QuantiseCase {
        const char* mName;
        KxVector4 mMin;
        KxVector4 mMax;
        bool mInBox;
    };
    const QuantiseCase cases[] = {
        {"inside", {-1, -1, -1, 0}, {1, 1, 1, 0}, true},
        {"maximum exactly on the world box", {39990, 0, 0, 0}, {40000, 1, 1, 0}, true},
        {"half a unit past it", {39999, 0, 0, 0}, {40000.5f, 1, 1, 0}, false},
        {"below it in y", {0, -20001, 0, 0}, {1, 1, 1, 0}, false},
        {"not finite", {nan, 0, 0, 0}, {1, 1, 1, 0}, false},
        {"infinite", {0, 0, 0, 0}, {1, 1, INFINITY, 0}, false},
    };
    for (const QuantiseCase& c : cases) {
        std::vector<nPhysics::BoxRecord> boxes = {sweepTestBox(7, c.mMin, c.mMax, 0x4)};
        std::vector<nPhysics::Proxy> proxies;
        std::vector<u32> out;
        nPhysics::QuantiseJob job = sweepTestQuantiseJob(boxes, proxies, out, 0);
        nPhysics::quantiseBodies(job);
        EXPECT_EQ(job.mProxyNum, c.mInBox ? 1u : 0u) << c.mName;
        EXPECT_EQ(job.mOutOfBoxNum, c.mInBox ? 0u : 1u) << c.mName;
        const u32 flags = std::bit_cast<u32>(boxes[0].mMin.w);
        EXPECT_EQ(flags, c.mInBox ? 0x4u : 0x24u) << c.mName;
        if (!c.mInBox) {
            EXPECT_EQ(out[0], 7u) << c.mName;
        }
    }
}

TEST(nPhysicsBroadPhase, ProxiesCarryQuantisedCornersAndTheAxisKey) {
    std::vector<nPhysics::BoxRecord> boxes = {sweepTestBox(3, {0, -20000, -40000, 0}, {40000, 10000, 0, 0}, 9)};
    std::vector<nPhysics::Proxy> proxies;
    std::vector<u32> out;
    struct KeyCase {
        u32 mAxis;
        u32 mKey;
    };
    for (const KeyCase& c : {KeyCase{0, 0x8000}, KeyCase{1, 0x8000 - 32767}, KeyCase{2, 0x8000 - 32767}}) {
        nPhysics::QuantiseJob job = sweepTestQuantiseJob(boxes, proxies, out, c.mAxis);
        nPhysics::quantiseBodies(job);
        ASSERT_EQ(job.mProxyNum, 1u);
        EXPECT_EQ(proxies[0].mKey, c.mKey) << "axis " << c.mAxis;
    }
    const nPhysics::Proxy& proxy = proxies[0];
    EXPECT_EQ(proxy.mMin[0], 0);
    EXPECT_EQ(proxy.mMax[0], 32767);
    EXPECT_EQ(proxy.mMax[1], 16384);
    EXPECT_EQ(proxy.mMin[2], -32767);
    EXPECT_EQ(proxy.mMin[3], 0);
    EXPECT_EQ(proxy.mMax[3], 32767);
    EXPECT_EQ(proxy.mSlot, 3u);
    EXPECT_EQ(proxy.mFlags, 9u);
}

TEST(nPhysicsBroadPhase, BodyPairsFollowOverlapAndFilters) {
    struct PairCase {
        const char* mName;
        std::vector<nPhysics::BoxRecord> mBoxes;
        std::vector<nPhysics::CollisionFilter> mFilters;
        u32 mPairNum;
    };
    const auto other = sweepTestFilter(1, 0, 0);
    const auto another = sweepTestFilter(2, 0, 0);
    const std::vector<nPhysics::BoxRecord> touching = {sweepTestBox(0, {0, 0, 0, 0}, {1, 1, 1, 0}),
                                                       sweepTestBox(1, {1, 0, 0, 0}, {2, 1, 1, 0})};
    const PairCase cases[] = {
        {"touching boxes pair", touching, {other, another}, 1},
        {"apart boxes do not", {sweepTestBox(0, {0, 0, 0, 0}, {1, 1, 1, 0}), sweepTestBox(1, {0, 0, 3, 0}, {1, 1, 4, 0})},
         {other, another}, 0},
        {"one body makes no pair", {sweepTestBox(0, {0, 0, 0, 0}, {1, 1, 1, 0})}, {other}, 0},
        {"same owner, self group and mask match", touching, {sweepTestFilter(5, 1, 2), sweepTestFilter(5, 2, 1)}, 1},
        {"same owner, self group and mask differ", touching, {sweepTestFilter(5, 1, 1), sweepTestFilter(5, 2, 2)}, 0},
        {"other owners need both groups", touching, {other, [] {
             auto f = sweepTestFilter(2, 0, 0);
             f.mMasks[3] = f.mGroups[3] = 0;
             return f;
         }()}, 0},
    };
    for (const PairCase& c : cases) {
        EXPECT_EQ(sweepTestRun(c.mBoxes, c.mFilters, 16).mPairs.size(), c.mPairNum) << c.mName;
    }
    const nPhysics::Pair pair = sweepTestRun({touching[1], touching[0]}, {other, another}, 16).mPairs.at(0);
    EXPECT_EQ(pair.mBodyA, 0u);
    EXPECT_EQ(pair.mBodyB, 1u);
    EXPECT_EQ(pair.mKey, 0x10000u);
    EXPECT_EQ(pair.mManifoldIndex, nPhysics::Pair::NO_MANIFOLD);
    EXPECT_EQ(nPhysics::pairKey(3, 0x12345), 3u | 0xFFFF0000u) << "slots saturate to 16 bits";
}

TEST(nPhysicsBroadPhase, SweepFindsWhatABruteForceScanFinds) {
    std::mt19937 random(11);
    std::uniform_real_distribution<f32> place(-100.0f, 100.0f);
    std::uniform_real_distribution<f32> size(0.5f, 12.0f);
    std::vector<nPhysics::BoxRecord> boxes;
    constexpr u32 kSweepTestBodies = 1000;
    for (u32 slot = 0; slot < kSweepTestBodies; ++slot) {
        const KxVector4 lo{place(random), place(random) * 0.3f, place(random), 0};
        boxes.push_back(sweepTestBox(slot, lo, {lo.x + size(random), lo.y + size(random), lo.z + size(random), 0}));
    }
    const std::vector<nPhysics::CollisionFilter> filters(kSweepTestBodies, sweepTestFilter(0, 1, 1));
    SweepTestResult result = sweepTestRun(boxes, filters, 20000);
    EXPECT_EQ(result.mLost, 0u);
    std::vector<nPhysics::Proxy> proxies;
    std::vector<u32> out;
    nPhysics::QuantiseJob job = sweepTestQuantiseJob(boxes, proxies, out, 0);
    nPhysics::quantiseBodies(job);
    std::vector<u32> expected;
    for (u32 i = 0; i < job.mProxyNum; ++i) {
        for (u32 j = i + 1; j < job.mProxyNum; ++j) {
            if (nPhysics::proxiesOverlap(proxies[i], proxies[j])) expected.push_back(nPhysics::pairKey(i, j));
        }
    }
    std::vector<u32> found;
    for (const nPhysics::Pair& pair : result.mPairs) found.push_back(pair.mKey);
    std::sort(found.begin(), found.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_GT(expected.size(), 100u);
    EXPECT_EQ(found, expected);

    SweepTestResult capped = sweepTestRun(boxes, filters, 10);
    EXPECT_EQ(capped.mPairs.size(), 10u) << "a full area stops recording";
    EXPECT_EQ(capped.mLost, expected.size() - 10) << "and counts the loss";
}

TEST(nPhysicsBroadPhase, SortRecordsOrdersByTheLastWordAndPads) {
    std::mt19937 random(5);
    std::vector<nPhysics::Pair> pairs(64 + 32);
    constexpr u32 kSortTestCount = 70;
    for (u32 i = 0; i < kSortTestCount; ++i) {
        pairs[i].mBodyA = i;
        pairs[i].mKey = static_cast<u32>(random());
    }
    nPhysics::FrameArena arena;
    ASSERT_TRUE(arena.init(1 << 16, 8));
    nPhysics::sortRecords(arena, pairs.data(), kSortTestCount, "New Pair");
    EXPECT_EQ(arena.used(), 0u);
    std::vector<u32> seen;
    for (u32 i = 0; i < kSortTestCount; ++i) {
        if (i > 0) {
            EXPECT_LE(pairs[i - 1].mKey, pairs[i].mKey) << i;
        }
        seen.push_back(pairs[i].mBodyA);
    }
    for (u32 i = kSortTestCount; i < 96; ++i) EXPECT_EQ(pairs[i].mKey, nPhysics::KEY_SORT_PAD);
    std::sort(seen.begin(), seen.end());
    for (u32 i = 0; i < kSortTestCount; ++i) ASSERT_EQ(seen[i], i) << "records move whole";
}

TEST(nPhysicsBroadPhaseDeathTest, AWrongSweepAxisIsFatal) {
    nPhysics::BodyPairJob job;
    job.mAxis = 3;
    kxSetFatalErrorCallback(printFatalSweepMessage, nullptr);
    EXPECT_DEATH(nPhysics::detectBodyPairs(job), "bad sweep axis 3");
}
