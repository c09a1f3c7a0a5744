#include "core/memory/KxVirtualAllocator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "platform/os/Memory.h"

namespace {

constexpr u64 kKiB = 1024;
constexpr u64 kMiB = 1024 * kKiB;
constexpr u64 kGranule = 64 * kKiB;

bool allBytes(const void* block, u64 size, u8 value) {
    const auto* bytes = static_cast<const u8*>(block);
    return std::all_of(bytes, bytes + size, [value](u8 b) { return b == value; });
}

}  // namespace

TEST(KxVirtualAllocator, CommitsGranulesUpToItsLimit) {
    KxVirtualAllocator heap;
    heap.init("Virtual", 0, 1 * kMiB, KX_ALLOC_LOCK_ALWAYS);
    ASSERT_TRUE(heap.hasRange());
    EXPECT_EQ(heap.getReserveSize(), 512 * kMiB);
    EXPECT_EQ(heap.getCommitLimit(), 1 * kMiB);
    EXPECT_EQ(heap.getTotalSize(), 1 * kMiB);
    EXPECT_EQ(heap.getGranuleLimit(), 16u);
    EXPECT_EQ(heap.getCommittedGranules(), 1u);
    EXPECT_TRUE(heap.isGranuleCommitted(0));
    EXPECT_EQ(heap.getUsedSize(), 64u);
    EXPECT_EQ(heap.getMaxUsedSize(), 64u);

    EXPECT_EQ(heap.alloc(1 * kMiB, 16), nullptr);  // its header would need a 17th granule
    EXPECT_EQ(heap.getCommittedGranules(), 1u);
    void* all = heap.alloc(1 * kMiB - 128, 16);  // block, and the next header, in 16 granules
    ASSERT_NE(all, nullptr);
    EXPECT_EQ(all, static_cast<const char*>(heap.getBase()) + 64);
    EXPECT_EQ(heap.getCommittedGranules(), 16u);
    std::memset(all, 0x3C, 1 * kMiB - 128);
    EXPECT_EQ(heap.alloc(1, 16), nullptr);
    EXPECT_EQ(heap.getUsedSize(), 1 * kMiB - 64 + 64);  // the block, and the free header after it

    heap.free(all);
    EXPECT_EQ(heap.getCommittedGranules(), 1u);  // the granules inside the free space went back
    EXPECT_FALSE(heap.isGranuleCommitted(1));
    EXPECT_EQ(heap.getUsedSize(), 64u);
    void* again = heap.alloc(3 * kGranule, 16);
    ASSERT_NE(again, nullptr);
    // Past the first granule the memory was decommitted: it reads zero again.
    EXPECT_TRUE(allBytes(static_cast<char*>(again) + kGranule, 2 * kGranule, 0));
    heap.free(again);
}

TEST(KxVirtualAllocator, BlocksAreAlignedAsAskedAndSizedFromThePointer) {
    KxVirtualAllocator heap;
    heap.init("Virtual", 0, 8 * kMiB, 0);
    void* empty = heap.alloc(0, 16);
    EXPECT_EQ(heap.sizeOf(empty), 16u);
    std::vector<void*> blocks{empty};
    for (u32 alignment : {16u, 32u, 64u, 256u, 4096u, 65536u}) {
        for (u64 size : {1u, 100u, 5000u}) {
            void* block = heap.alloc(size, alignment);
            ASSERT_NE(block, nullptr) << alignment << " " << size;
            EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block) % alignment, 0u) << alignment;
            EXPECT_GE(heap.sizeOf(block), size);
            std::memset(block, 0x11, size);
            blocks.push_back(block);
        }
    }
    EXPECT_EQ(heap.alloc(16, 24), nullptr);
    for (void* block : blocks) {
        heap.free(block);
    }
    EXPECT_EQ(heap.getUsedSize(), 64u);
    EXPECT_EQ(heap.getLowestLiveBlock(), nullptr);
}

TEST(KxVirtualAllocator, RandomWorkMergesBackToOneFreeBlock) {
    KxVirtualAllocator heap;
    heap.initReserve("Virtual", 0, 16 * kMiB, 32 * kMiB);
    EXPECT_EQ(heap.getAttr(), KX_ALLOC_LOCK_PARALLEL);
    std::mt19937 random(3);
    struct Live {
        void* block;
        u64 size;
        u8 fill;
    };
    std::vector<Live> live;
    for (int step = 0; step < 3000; ++step) {
        if (!live.empty() && random() % 2 == 0) {
            const size_t victim = random() % live.size();
            EXPECT_TRUE(allBytes(live[victim].block, live[victim].size, live[victim].fill));
            heap.free(live[victim].block);
            live.erase(live.begin() + static_cast<std::ptrdiff_t>(victim));
            continue;
        }
        const u64 size = random() % 10 == 0 ? random() % 300000 : random() % 2000;
        void* block = heap.alloc(size, 16u << (random() % 4));
        if (block == nullptr) {
            continue;
        }
        const u8 fill = static_cast<u8>(step | 1);
        std::memset(block, fill, size);
        live.push_back({block, size, fill});
    }
    const auto lowest = std::min_element(live.begin(), live.end(),
                                         [](const Live& a, const Live& b) { return a.block < b.block; });
    ASSERT_NE(lowest, live.end());
    EXPECT_EQ(reinterpret_cast<const char*>(heap.getLowestLiveBlock()) + 64, lowest->block);
    for (const Live& entry : live) {
        heap.free(entry.block);
    }
    EXPECT_EQ(heap.getUsedSize(), 64u);
    EXPECT_EQ(heap.getCommittedGranules(), 1u);
    EXPECT_EQ(heap.getLowestLiveBlock(), nullptr);
}

TEST(KxVirtualAllocator, ZeroFillsReusedMemory) {
    KxVirtualAllocator heap;
    heap.init("Virtual", 0, 1 * kMiB, KX_ALLOC_ZERO_FILL);
    void* dirty = heap.alloc(4000, 16);
    std::memset(dirty, 0xAB, 4000);
    heap.free(dirty);
    void* clean = heap.alloc(4000, 16);
    EXPECT_EQ(clean, dirty);
    EXPECT_TRUE(allBytes(clean, 4000, 0));
    heap.free(clean);
}

TEST(KxVirtualAllocator, SmallAndBorrowedRangesWork) {
    KxVirtualAllocator small;
    small.initReserve("One granule", 0, 64 * kKiB, 64 * kKiB);  // a bitmap of less than one word
    void* block = small.alloc(1000, 16);
    EXPECT_NE(block, nullptr);
    small.free(block);

    void* range = nOs::reserveMemory(2 * kMiB);
    ASSERT_NE(range, nullptr);
    {
        KxVirtualAllocator borrowed;
        borrowed.initWithBuffer("Borrowed", 5, 1 * kMiB, 2 * kMiB, range);
        EXPECT_FALSE(borrowed.ownsMemory());
        EXPECT_EQ(borrowed.getType(), 0u);
        EXPECT_EQ(borrowed.getBase(), range);
        void* inside = borrowed.alloc(200 * kKiB, 16);
        ASSERT_NE(inside, nullptr);
        std::memset(inside, 1, 200 * kKiB);
        borrowed.free(inside);
    }
    EXPECT_TRUE(nOs::releaseMemory(range));  // still the caller's to release

    KxVirtualAllocator none;
    none.init("Kind 7", 7, 1 * kMiB, 0);
    EXPECT_FALSE(none.hasRange());
    EXPECT_EQ(none.alloc(16, 16), nullptr);
    none.free(nullptr);
    EXPECT_EQ(none.sizeOf(nullptr), 0u);
}
