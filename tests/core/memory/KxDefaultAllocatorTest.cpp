#include "core/memory/KxDefaultAllocator.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <thread>
#include <vector>

TEST(KxDefaultAllocator, TheStaticInstanceIsRegisteredFirstAndLocksAlways) {
    EXPECT_STREQ(kxStaticDefaultAllocator.getName(), "Default");
    EXPECT_EQ(kxStaticDefaultAllocator.getAttr(), 0x46);
    EXPECT_EQ(kxStaticDefaultAllocator.getType(), 0u);
    EXPECT_EQ(kxStaticDefaultAllocator.getRegistryIndex(), 0u);
    EXPECT_TRUE(kxStaticDefaultAllocator.ownsMemory());
    EXPECT_TRUE(kxStaticDefaultAllocator.locksNow());
    EXPECT_EQ(kxStaticDefaultAllocator.getDTI(), &KxDefaultAllocator::DTI);
}

TEST(KxDefaultAllocator, BlocksAreAlignedSizedAndCounted) {
    KxDefaultAllocator allocator;
    for (u32 alignment : {1u, 2u, 8u, 16u, 64u, 4096u}) {
        const u64 used = allocator.getUsedSize();
        void* block = allocator.allocTagged(100, alignment, 0xABCD);
        ASSERT_NE(block, nullptr) << alignment;
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block) % alignment, 0u) << alignment;
        std::memset(block, 0x5A, 100);  // the whole block is usable
        EXPECT_EQ(allocator.sizeOf(block), 100u);
        EXPECT_EQ(allocator.getUsedSize(), used + 100);
        EXPECT_EQ(allocator.getTotalSize(), allocator.getUsedSize());
        allocator.free(block);
        EXPECT_EQ(allocator.getUsedSize(), used);
        EXPECT_EQ(allocator.getTotalSize(), used);
    }
}

TEST(KxDefaultAllocator, RefusesImpossibleRequests) {
    KxDefaultAllocator allocator;
    EXPECT_EQ(allocator.alloc(64, 0), nullptr);
    EXPECT_EQ(allocator.alloc(64, 24), nullptr);  // not a power of two
    EXPECT_EQ(allocator.alloc(~u64{0} - 8, 16), nullptr);
    EXPECT_EQ(allocator.getUsedSize(), 0u);
    allocator.free(nullptr);
    EXPECT_EQ(allocator.sizeOf(nullptr), 0u);
}

TEST(KxDefaultAllocator, ThreadsShareOneInstance) {
    KxDefaultAllocator allocator;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&allocator, t] {
            for (int i = 0; i < 2000; ++i) {
                void* block = allocator.alloc(16 + (i + t) % 200, 16);
                allocator.free(block);
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(allocator.getUsedSize(), 0u);
}
