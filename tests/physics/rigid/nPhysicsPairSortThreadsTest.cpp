#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "physics/rigid/PhysicsWorld.h"
#include "physics/rigid/nPhysicsBroadPhase.h"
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
