#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <functional>
#include <random>
#include <thread>
#include <vector>

#include "physics/rigid/PhysicsWorld.h"
#include "physics/rigid/nPhysicsBroadPhase.h"
#include "physics/rigid/nPhysicsFrameArena.h"
#include "physics/rigid/nPhysicsKeySort.h"
#include "physics/rigid/nPhysicsPairSort.h"

namespace {

// A generated field of pair records with unique keys, as the sweep gives them.
std::vector<nPhysics::Pair> pairSortField(u32 count, u32 seed) {
    std::mt19937 random(seed);
    std::vector<nPhysics::Pair> pairs(count + 32 * 16);
    for (u32 i = 0; i < count; ++i) {
        const u32 a = random() % 1000;
        const u32 b = 1000 + i;
        pairs[i].mBodyA = a;
        pairs[i].mBodyB = b;
        pairs[i].mFlagsA = static_cast<u32>(random());
        pairs[i].mKey = nPhysics::pairKey(a, b) ^ (random() & 0x3FF);
    }
    return pairs;
}

// The pairs a sweep finds in a generated field of boxes, in the reverse of
// their detection order, as a worker split could hand them over.
std::vector<nPhysics::Pair> pairSortSweptField(u32 bodyNum) {
    std::mt19937 random(bodyNum);
    std::uniform_real_distribution<f32> place(-60.0f, 60.0f);
    std::uniform_real_distribution<f32> size(0.5f, 6.0f);
    std::vector<nPhysics::BoxRecord> boxes;
    for (u32 slot = 0; slot < bodyNum; ++slot) {
        KxVector4 lo{place(random), place(random), place(random), 0};
        KxVector4 hi{lo.x + size(random), lo.y + size(random), lo.z + size(random), 0};
        hi.w = std::bit_cast<f32>(slot);
        boxes.push_back({hi, lo, {}});
    }
    std::vector<nPhysics::Proxy> proxies((bodyNum + 31) / 32 * 32);
    std::vector<u32> out(bodyNum);
    nPhysics::QuantiseJob quantise;
    quantise.mpBoxes = boxes.data();
    quantise.mBoxNum = bodyNum;
    quantise.mInverseExtent = {1.0f / 40000.0f, 1.0f / 20000.0f, 1.0f / 40000.0f, 0};
    quantise.mpProxies = proxies.data();
    quantise.mpOutOfBox = out.data();
    nPhysics::quantiseBodies(quantise);
    nPhysics::FrameArena arena;
    EXPECT_TRUE(arena.init(1 << 20, 8));
    nPhysics::sortRecords(arena, proxies.data(), quantise.mProxyNum, "SAP AABB");
    nPhysics::CollisionFilter open;
    open.mGroups[2] = open.mGroups[3] = open.mMasks[2] = open.mMasks[3] = 1;
    open.mGroups[1] = open.mMasks[1] = 1;  // one owner: the self group decides
    std::vector<nPhysics::CollisionFilter> filters(quantise.mProxyNum, open);
    std::vector<nPhysics::Pair> found(bodyNum * 8);
    nPhysics::BodyPairJob job;
    job.mpProxies = proxies.data();
    job.mpFilters = filters.data();
    job.mProxyNum = job.mChunkNum = quantise.mProxyNum;
    job.mpPairs = found.data();
    job.mPairMax = static_cast<u32>(found.size());
    nPhysics::detectBodyPairs(job);
    std::vector<nPhysics::Pair> pairs(job.mPairNum + 32 * 16);
    for (u32 i = 0; i < job.mPairNum; ++i) pairs[i] = found[job.mPairNum - 1 - i];
    pairs.resize(job.mPairNum + 32 * 16);
    EXPECT_GT(job.mPairNum, nPhysics::PAIR_SORT_SINGLE_JOB_MAX) << "enough for the sort on several jobs";
    EXPECT_EQ(job.mLostNum, 0u);
    return pairs;
}

std::vector<u8> pairSortBytes(const std::vector<nPhysics::Pair>& pairs, u32 count) {
    std::vector<u8> bytes(count * sizeof(nPhysics::Pair));
    std::memcpy(bytes.data(), pairs.data(), bytes.size());
    return bytes;
}

}  // namespace


TEST(nPhysicsPairSortThreads, TheSortedListIsTheSameOnEveryWorkerCount) {
    struct SortSizeCase {
        u32 mCount;
    };
    for (const SortSizeCase& c : {SortSizeCase{1}, SortSizeCase{100}, SortSizeCase{101}, SortSizeCase{1000}}) {
        std::vector<u8> reference;
        for (const PhysicsMachine& machine : kPhysicsMachines) {
            PhysicsWorld world(machine.mProcessors);
            nPhysics::System& system = world.system();
            system.applyRequests();
            ASSERT_EQ(system.workersInUse(), machine.mThreads);
            const u32 depth = system.arena().depth();
            for (int run = 0; run < 2; ++run) {
                std::vector<nPhysics::Pair> pairs = pairSortField(c.mCount, c.mCount);
                nPhysics::sortRecords(system, pairs.data(), c.mCount, "New Pair");
                for (u32 i = 1; i < c.mCount; ++i) ASSERT_LE(pairs[i - 1].mKey, pairs[i].mKey) << c.mCount << " at " << i;
                EXPECT_EQ(pairs[c.mCount].mKey, nPhysics::KEY_SORT_PAD) << c.mCount;
                const std::vector<u8> bytes = pairSortBytes(pairs, c.mCount);
                if (reference.empty()) reference = bytes;
                EXPECT_EQ(bytes, reference) << c.mCount << " pairs on " << system.workersInUse() << " workers";
            }
            EXPECT_EQ(system.arena().depth(), depth) << "buffers given back";
        }
    }
}

TEST(nPhysicsPairSortThreads, ASweptFieldSortsTheSameOnEveryWorkerCount) {
    const std::vector<nPhysics::Pair> field = pairSortSweptField(1000);
    const u32 count = static_cast<u32>(field.size()) - 32 * 16;
    std::vector<u8> reference;
    for (const PhysicsMachine& machine : kPhysicsMachines) {
        PhysicsWorld world(machine.mProcessors);
        nPhysics::System& system = world.system();
        system.applyRequests();
        for (int run = 0; run < 2; ++run) {
            std::vector<nPhysics::Pair> pairs = field;
            nPhysics::sortRecords(system, pairs.data(), count, "New Pair");
            for (u32 i = 1; i < count; ++i) ASSERT_LT(pairs[i - 1].mKey, pairs[i].mKey) << i;
            const std::vector<u8> bytes = pairSortBytes(pairs, count);
            if (reference.empty()) reference = bytes;
            EXPECT_EQ(bytes, reference) << system.workersInUse() << " workers, run " << run;
        }
    }
}

TEST(nPhysicsPairSortThreads, TwoSystemsSortOnTheirOwnThreadsAtOnce) {
    PhysicsWorld world(6);
    nPhysics::System* second = nPhysics::System::make({});
    ASSERT_NE(second, nullptr);
    world.system().applyRequests();
    second->applyRequests();
    const std::vector<nPhysics::Pair> field = pairSortField(1000, 7);
    const auto sortOften = [&field](nPhysics::System& system, bool& sorted) {
        sorted = true;
        for (int run = 0; run < 20; ++run) {
            std::vector<nPhysics::Pair> pairs = field;
            nPhysics::sortRecords(system, pairs.data(), 1000, "New Pair");
            for (u32 i = 1; i < 1000; ++i) sorted = sorted && pairs[i - 1].mKey <= pairs[i].mKey;
        }
    };
    bool sortedHere = false, sortedThere = false;
    std::thread other(sortOften, std::ref(*second), std::ref(sortedThere));
    sortOften(world.system(), sortedHere);
    other.join();
    kxDelete(second);
    EXPECT_TRUE(sortedHere);
    EXPECT_TRUE(sortedThere);
}
