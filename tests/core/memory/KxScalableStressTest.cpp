// Eight threads allocate and free random sizes from one scalable heap and
// hand blocks to each other, so blocks are freed by other threads than the
// ones that allocated them. Every block carries its size and a key and is
// filled from the key; any overlap between blocks or damage by the heap shows
// up when the block is checked before it is freed.
#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <chrono>
#include <cstring>
#include <random>
#include <thread>
#include <vector>

#include "core/memory/KxScalableAllocator.h"
#include "core/support/ScalableHeapCheck.h"

namespace {

constexpr u32 kThreads = 8;
constexpr u32 kSlotsPerThread = 128;
constexpr u32 kMailboxes = 16;
constexpr u64 kFilledEnds = 512;  // bytes filled at each end of a large block
constexpr auto kRunTime = std::chrono::milliseconds(1500);
constexpr u32 kMaxSteps = 400000;

struct BlockStamp {
    u64 mSize;
    u64 mKey;
};

u8 fillByte(u64 key, u64 offset) { return static_cast<u8>(key * 31 + offset); }

template <class Visit>
void forFilledBytes(u64 size, Visit visit) {
    const u64 first = sizeof(BlockStamp);
    if (size <= 2 * kFilledEnds) {
        for (u64 at = first; at < size; ++at) visit(at);
        return;
    }
    for (u64 at = first; at < kFilledEnds; ++at) visit(at);
    for (u64 at = size - kFilledEnds; at < size; ++at) visit(at);
}

void stamp(void* block, u64 size, u64 key) {
    auto* bytes = static_cast<u8*>(block);
    const BlockStamp header{size, key};
    std::memcpy(bytes, &header, sizeof(header));
    forFilledBytes(size, [&](u64 at) { bytes[at] = fillByte(key, at); });
}

bool stampHolds(KxAllocator& heap, const void* block) {
    const auto* bytes = static_cast<const u8*>(block);
    BlockStamp found;
    std::memcpy(&found, bytes, sizeof(found));
    if (heap.sizeOf(block) != found.mSize) {
        return false;
    }
    bool intact = true;
    forFilledBytes(found.mSize, [&](u64 at) { intact = intact && bytes[at] == fillByte(found.mKey, at); });
    return intact;
}

u64 randomSize(std::mt19937_64& random) {
    const u64 pick = random() % 100;
    if (pick < 70) return 16 + random() % 496;
    if (pick < 95) return 512 + random() % 7680;
    return 8192 + random() % 150000;
}

struct StressRun {
    KxScalableAllocator heap;
    std::array<std::atomic<void*>, kMailboxes> mailboxes{};
    std::atomic<u32> damaged{0};
    std::atomic<u32> refused{0};
    std::atomic<u64> steps{0};

    void checkAndFree(void* block) {
        if (!stampHolds(heap, block)) {
            damaged.fetch_add(1);
        }
        heap.free(block);
    }

    void work(u32 thread) {
        std::mt19937_64 random(thread * 7919 + 1);
        std::vector<void*> slots(kSlotsPerThread, nullptr);
        const auto deadline = std::chrono::steady_clock::now() + kRunTime;
        u64 serial = 0;
        u32 step = 0;
        for (; step < kMaxSteps && (step % 256 != 0 || std::chrono::steady_clock::now() < deadline); ++step) {
            void*& slot = slots[random() % kSlotsPerThread];
            if (slot != nullptr) {
                if (random() % 8 == 0) {
                    // Hand the block over; free whatever another thread left there.
                    if (void* other = mailboxes[random() % kMailboxes].exchange(slot)) {
                        checkAndFree(other);
                    }
                } else {
                    checkAndFree(slot);
                }
                slot = nullptr;
                continue;
            }
            const u64 size = randomSize(random);
            const u32 alignment = random() % 8 == 0 ? 16u << (random() % 5) : 16u;
            slot = heap.alloc(size, alignment);
            if (slot == nullptr) {
                refused.fetch_add(1);
                continue;
            }
            stamp(slot, size, (u64{thread} << 48) | ++serial);
        }
        for (void* block : slots) {
            if (block != nullptr) {
                checkAndFree(block);
            }
        }
        steps.fetch_add(step);
    }
};

}  // namespace

TEST(KxScalableAllocatorStress, EightThreadsLoseNothingAndLeaveTheHeapWhole) {
    StressRun run;
    run.heap.initManaged("Stress", 0, 64 * 1024 * 1024, 0x0006, 6, 8);
    ASSERT_TRUE(run.heap.hasRegion());

    std::vector<std::thread> threads;
    for (u32 thread = 0; thread < kThreads; ++thread) {
        threads.emplace_back([&run, thread] { run.work(thread); });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    for (std::atomic<void*>& mailbox : run.mailboxes) {
        if (void* block = mailbox.exchange(nullptr)) {
            run.checkAndFree(block);
        }
    }

    EXPECT_EQ(run.damaged.load(), 0u);
    EXPECT_EQ(run.refused.load(), 0u);
    EXPECT_GT(run.steps.load(), 0u);
    EXPECT_GT(run.heap.getMaxUsedSize(), 0u);
    for (u32 index = 0; index < KxScalableAllocator::MAX_MANAGERS; ++index) {
        EXPECT_EQ(run.heap.getManager(index).mBytesInUse, 0u) << index;
        EXPECT_EQ(run.heap.getManager(index).mLive.mCount, 0u) << index;
        EXPECT_EQ(run.heap.getManager(index).mFree.mCount, 0u) << index;
    }
    expectScalableHeapEmpty(run.heap);
}
