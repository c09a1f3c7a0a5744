// The scalable heap's statistics while many threads use it: mUsedSize (read
// through getUsedSize) is the managers' bytes in use added up, and
// mMaxUsedSize never falls below a total the heap held.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <random>
#include <thread>
#include <vector>

#include "core/memory/KxScalableAllocator.h"
#include "core/support/ScalableHeapCheck.h"

namespace {

constexpr u64 kMiB = 1024 * 1024;
constexpr u32 kThreads = 8;
constexpr u32 kSlotsPerThread = 256;
constexpr u32 kStepsPerThread = 60000;
constexpr u32 kMailboxes = 16;

u64 bytesOf(const void* block) { return u64{KxScalableAllocator::headerOf(block)->units()} * 16; }

void raise(std::atomic<u64>& highest, u64 value) {
    u64 seen = highest.load();
    while (value > seen && !highest.compare_exchange_weak(seen, value)) {
    }
}

// Mixed sizes: a quarter below 64 bytes, most up to 4,096, a few larger.
u64 mixedSize(std::mt19937_64& random) {
    const u64 pick = random() % 100;
    if (pick < 25) return 1 + random() % 63;
    if (pick < 97) return 64 + random() % 4033;
    return 4097 + random() % 60000;
}

// The test keeps its own total of the blocks it holds: a block counts from
// the moment alloc returns until just before it is freed, so this total never
// exceeds the heap's and its peak is a total the heap held.
struct MixedRun {
    KxScalableAllocator heap;
    std::array<std::atomic<void*>, kMailboxes> mailboxes{};
    std::atomic<u64> held{0};
    std::atomic<u64> heldPeak{0};
    std::atomic<u64> sampledPeak{0};
    std::atomic<bool> sampledAboveMark{false};
    std::atomic<u32> running{kThreads};
    std::array<std::vector<void*>, kThreads> kept;

    void* take(u64 size, u32 alignment) {
        void* block = heap.alloc(size, alignment);
        if (block != nullptr) {
            raise(heldPeak, held.fetch_add(bytesOf(block)) + bytesOf(block));
        }
        return block;
    }

    void give(void* block) {
        held.fetch_sub(bytesOf(block));
        heap.free(block);
    }

    void work(u32 thread) {
        std::mt19937_64 random(thread * 104729 + 7);
        std::vector<void*>& slots = kept[thread];
        slots.assign(kSlotsPerThread, nullptr);
        for (u32 step = 0; step < kStepsPerThread; ++step) {
            void*& slot = slots[random() % kSlotsPerThread];
            if (slot == nullptr) {
                const u32 alignment = random() % 8 == 0 ? 16u << (random() % 4) : 16u;
                slot = take(mixedSize(random), alignment);
            } else if (random() % 8 == 0) {
                // Another thread frees it, or this one frees what another left.
                if (void* other = mailboxes[random() % kMailboxes].exchange(slot)) {
                    give(other);
                }
                slot = nullptr;
            } else {
                give(slot);
                slot = nullptr;
            }
        }
        running.fetch_sub(1);
    }

    // Reads the statistics while the workers run.
    void sample() {
        while (running.load() > 0) {
            const u64 used = heap.getUsedSize();
            raise(sampledPeak, used);
            if (used > heap.getMaxUsedSize()) {
                sampledAboveMark.store(true);
            }
        }
    }
};

}  // namespace

TEST(KxScalableAllocatorStatistics, AfterAMixedRunOnEightThreadsTheCountsMatchTheLiveBlocks) {
    MixedRun run;
    run.heap.initManaged("Statistics", 0, 128 * kMiB, 0x0006, 6, 8);
    ASSERT_TRUE(run.heap.hasRegion());

    std::vector<std::thread> threads;
    for (u32 thread = 0; thread < kThreads; ++thread) {
        threads.emplace_back([&run, thread] { run.work(thread); });
    }
    std::thread sampler([&run] { run.sample(); });
    for (std::thread& thread : threads) {
        thread.join();
    }
    sampler.join();

    // Blocks are still live: in the workers' slots and in the mailboxes.
    std::vector<void*> live;
    for (const std::vector<void*>& slots : run.kept) {
        std::copy_if(slots.begin(), slots.end(), std::back_inserter(live), [](void* block) { return block != nullptr; });
    }
    for (std::atomic<void*>& mailbox : run.mailboxes) {
        if (void* block = mailbox.load()) {
            live.push_back(block);
        }
    }
    u64 liveBytes = 0;
    for (void* block : live) {
        liveBytes += bytesOf(block);
    }
    ASSERT_GT(live.size(), 1000u);
    EXPECT_EQ(run.heap.getUsedSize(), liveBytes);
    EXPECT_EQ(run.held.load(), liveBytes);
    u64 managersInUse = 0;
    for (u32 index = 0; index < KxScalableAllocator::MAX_MANAGERS; ++index) {
        managersInUse += run.heap.getManager(index).mBytesInUse;
    }
    EXPECT_EQ(managersInUse, liveBytes);
    const cScalableHeapCensus census = checkScalableHeap(run.heap);
    EXPECT_EQ(census.mLiveBlocks, live.size());

    const u64 mark = run.heap.getMaxUsedSize();
    EXPECT_GE(mark, run.heldPeak.load());
    EXPECT_GE(mark, run.sampledPeak.load());
    EXPECT_GE(mark, liveBytes);
    EXPECT_FALSE(run.sampledAboveMark.load());
    EXPECT_GT(run.sampledPeak.load(), 0u);

    for (void* block : live) {
        run.heap.free(block);
    }
    expectScalableHeapEmpty(run.heap);
    EXPECT_EQ(run.heap.getMaxUsedSize(), mark);  // frees leave the mark
}

// On one thread the mark is exact after every step, however the blocks are
// spread over the managers.
TEST(KxScalableAllocatorStatistics, OnOneThreadTheMarkIsTheHighestTotalExactly) {
    KxScalableAllocator heap;
    heap.initManaged("Exact", 0, 64 * kMiB, 0x0006, 6, 8);
    std::mt19937_64 random(11);
    std::vector<void*> blocks;
    u64 total = 0;
    u64 highest = 0;
    for (u32 step = 0; step < 20000; ++step) {
        if (blocks.empty() || random() % 100 < 52) {
            const u64 size = mixedSize(random);
            void* block = random() % 2 == 0 ? heap.alloc(size, 16)
                                            : heap.allocInManager(size, static_cast<u32>(random() % 8), 16, 0, 0);
            ASSERT_NE(block, nullptr);
            blocks.push_back(block);
            total += bytesOf(block);
            highest = std::max(highest, total);
        } else {
            const size_t victim = random() % blocks.size();
            total -= bytesOf(blocks[victim]);
            heap.free(blocks[victim]);
            blocks[victim] = blocks.back();
            blocks.pop_back();
        }
        ASSERT_EQ(heap.getUsedSize(), total) << step;
        ASSERT_EQ(heap.getMaxUsedSize(), highest) << step;
    }
    for (void* block : blocks) {
        heap.free(block);
    }
    expectScalableHeapEmpty(heap);
    EXPECT_EQ(heap.getMaxUsedSize(), highest);
}
