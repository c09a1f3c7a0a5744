#include "core/memory/KxScalableAllocator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <random>
#include <set>
#include <thread>
#include <vector>

#include "core/support/ScalableHeapCheck.h"

namespace {

constexpr u64 kKiB = 1024;
constexpr u64 kMiB = 1024 * kKiB;
constexpr u16 kLocking = KX_ALLOC_LOCK_ALWAYS | KX_ALLOC_LOCK_PARALLEL;

using Header = KxScalableAllocator::BlockHeader;

u64 offsetFromHeader(const void* block) {
    return static_cast<u64>(static_cast<const char*>(block) -
                            reinterpret_cast<const char*>(KxScalableAllocator::headerOf(block)));
}

class ScalableHeap : public ::testing::Test {
protected:
    void makeHeap(u64 size, u32 sizeClass = 6, u32 managers = 8, u16 attributes = kLocking) {
        mHeap.initManaged("test", 0, size, attributes, sizeClass, managers);
    }

    KxScalableAllocator mHeap;
};

}  // namespace

TEST_F(ScalableHeap, RequestsTakeHeaderSlackAndAlignmentInUnits) {
    struct Case {
        u64 size;
        u32 alignment;
        u16 attributes;
        u32 units;
    };
    const Case cases[] = {
        {1, 16, kLocking, 7},                           // 1 + 4 + 16 -> 32 bytes, and the header
        {0, 16, kLocking, 7},
        {1, 4, kLocking, 7},                            // alignments below 16 count as 16
        {12, 16, kLocking, 7},
        {13, 16, kLocking, 8},                          // 13 + 4 + 16 = 33 -> 48
        {8, 16, kLocking | KX_ALLOC_WIDE_SLACK, 7},
        {9, 16, kLocking | KX_ALLOC_WIDE_SLACK, 8},     // 9 + 8 + 16 = 33 -> 48
        {1, 64, kLocking, 13},                          // 1 + 4 + 64 -> 128
        {100, 16, kLocking, 13},
        {1000, 256, kLocking, 5 + 1280 / 16},
    };
    for (const Case& c : cases) {
        KxScalableAllocator heap;
        heap.initManaged("units", 0, 1 * kMiB, c.attributes, 6, 8);
        void* block = heap.alloc(c.size, c.alignment);
        ASSERT_NE(block, nullptr);
        const Header* header = KxScalableAllocator::headerOf(block);
        EXPECT_EQ(header->units(), c.units) << c.size << " " << c.alignment;
        EXPECT_EQ(heap.getUsedSize(), c.units * 16u);
        EXPECT_EQ(heap.sizeOf(block), c.size);
        const u32 alignment = std::max<u32>(c.alignment, 16);
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block) % alignment, 0u);
        EXPECT_GE(offsetFromHeader(block), 80u);
        EXPECT_LT(offsetFromHeader(block), 80u + alignment);
        // The block lies inside its header's units.
        EXPECT_LE(offsetFromHeader(block) + c.size, header->units() * 16u);
        heap.free(block);
        expectScalableHeapEmpty(heap);
    }
}

TEST_F(ScalableHeap, FirstBlockOpensAPageAndLeavesItsTail) {
    makeHeap(1 * kMiB);
    void* block = mHeap.alloc(1, 16);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(offsetFromHeader(block), 80u);
    EXPECT_EQ(reinterpret_cast<const u64*>(block)[-1], 80u);  // the header's own back-offset field

    const Header* header = KxScalableAllocator::headerOf(block);
    const Header* page = header->mpPage;
    EXPECT_EQ(static_cast<const void*>(page), mHeap.getRegion());  // from the front of the one chunk
    EXPECT_EQ(page->kind(), KxScalableAllocator::KIND_PAGE);
    EXPECT_EQ(page->units(), 4096u);
    EXPECT_EQ(page->mLiveBlocks, 1u);
    EXPECT_EQ(header->managerNumber(), page->managerNumber());  // the calling thread's manager
    EXPECT_GE(header->managerNumber(), 1u);
    EXPECT_LE(header->managerNumber(), 8u);
    EXPECT_EQ(header->registryIndex(), mHeap.getRegistryIndex() & 0x3F);
    EXPECT_EQ(header->mpNext->kind(), KxScalableAllocator::KIND_PAGE_TAIL);
    EXPECT_EQ(header->mpNext->units(), 4096u - 5 - 7);

    EXPECT_EQ(mHeap.getUsedSize(), 112u);  // the block, not the page
    EXPECT_EQ(mHeap.getChunkList().mCount, 1u);
    EXPECT_EQ(mHeap.getChunkList().mUnits, (1 * kMiB) / 16 - 4096);
    checkScalableHeap(mHeap);
    mHeap.free(block);
    expectScalableHeapEmpty(mHeap);
    EXPECT_EQ(mHeap.getMaxUsedSize(), 112u);
}

TEST_F(ScalableHeap, EachThreadStartsAtItsOwnManagerWhateverTheSize) {
    makeHeap(4 * kMiB);
    std::vector<void*> blocks;
    const u64 sizes[] = {64, 100, 4096, 63, 1, 777, 64, 20000};
    u32 mine = 0;
    for (u64 size : sizes) {
        void* block = mHeap.alloc(size, 16);
        ASSERT_NE(block, nullptr);
        const u32 number = KxScalableAllocator::headerOf(block)->managerNumber();
        if (mine == 0) {
            mine = number;
        }
        EXPECT_EQ(number, mine) << size;
        blocks.push_back(block);
    }
    // Seven more threads, alive at once with this one: eight different managers.
    constexpr u32 kOthers = 7;
    std::array<void*, kOthers> theirs{};
    std::atomic<u32> allocated{0};
    std::vector<std::thread> others;
    for (u32 other = 0; other < kOthers; ++other) {
        others.emplace_back([&, other] {
            theirs[other] = mHeap.alloc(100, 16);
            allocated.fetch_add(1);
            while (allocated.load() < kOthers) {
                std::this_thread::yield();
            }
        });
    }
    for (std::thread& other : others) {
        other.join();
    }
    std::set<u32> numbers{mine};
    for (void* block : theirs) {
        ASSERT_NE(block, nullptr);
        numbers.insert(KxScalableAllocator::headerOf(block)->managerNumber());
        blocks.push_back(block);
    }
    EXPECT_EQ(numbers.size(), 8u);

    void* chosen = mHeap.allocInManager(300, 3, 16, 0, 0);
    EXPECT_EQ(KxScalableAllocator::headerOf(chosen)->managerNumber(), 4u);
    void* outside = mHeap.allocInManager(300, 9, 16, 0, 0);  // no such manager: the first that has room
    EXPECT_EQ(KxScalableAllocator::headerOf(outside)->managerNumber(), 1u);
    blocks.push_back(chosen);
    blocks.push_back(outside);
    checkScalableHeap(mHeap);
    for (void* block : blocks) {
        mHeap.free(block);
    }
    expectScalableHeapEmpty(mHeap);
}

TEST_F(ScalableHeap, WithOneManagerEveryRequestGoesToManagerZero) {
    makeHeap(4 * kMiB, 0, 1);
    std::vector<void*> blocks;
    for (u64 size : {1u, 63u, 64u, 1000u, 65536u, 300000u}) {
        void* block = mHeap.alloc(size, 16);
        ASSERT_NE(block, nullptr);
        EXPECT_EQ(KxScalableAllocator::headerOf(block)->managerNumber(), 1u) << size;
        blocks.push_back(block);
    }
    // Granularity of one unit: each page is just what its first block needs.
    const Header* first = KxScalableAllocator::headerOf(blocks[0]);
    EXPECT_EQ(first->mpPage->units(), 7u + 5u);
    checkScalableHeap(mHeap);
    for (void* block : blocks) {
        mHeap.free(block);
    }
    expectScalableHeapEmpty(mHeap);
}

TEST_F(ScalableHeap, FreedBlocksMergeAndEmptyPagesGoBack) {
    makeHeap(8 * kMiB);
    std::mt19937 random(5);
    std::vector<void*> blocks;
    for (int i = 0; i < 3000; ++i) {
        // Mostly small, some larger than a page.
        const u64 size = i % 97 == 0 ? 70000 + random() % 200000 : 1 + random() % 3000;
        void* block = mHeap.alloc(size, 16u << (random() % 4));
        ASSERT_NE(block, nullptr) << i;
        std::memset(block, 0xA5, size);
        blocks.push_back(block);
        if (random() % 3 == 0) {
            const size_t victim = random() % blocks.size();
            mHeap.free(blocks[victim]);
            blocks.erase(blocks.begin() + static_cast<std::ptrdiff_t>(victim));
        }
    }
    const cScalableHeapCensus census = checkScalableHeap(mHeap);
    EXPECT_EQ(census.mLiveBlocks, blocks.size());
    EXPECT_GT(census.mPages, 8u);
    std::shuffle(blocks.begin(), blocks.end(), random);
    for (void* block : blocks) {
        mHeap.free(block);
    }
    expectScalableHeapEmpty(mHeap);
    EXPECT_GT(mHeap.getMaxUsedSize(), 0u);
}

TEST_F(ScalableHeap, ALargeRequestTakesTheLargestChunkWholeWhenRoundingCannotFit) {
    makeHeap(100 * kKiB);  // 6,400 units: less than two pages of 4,096
    void* block = mHeap.alloc(80 * kKiB, 16);
    ASSERT_NE(block, nullptr);
    const Header* page = KxScalableAllocator::headerOf(block)->mpPage;
    EXPECT_EQ(page->units(), 6400u);
    EXPECT_EQ(mHeap.getChunkList().mCount, 0u);
    checkScalableHeap(mHeap);

    EXPECT_EQ(mHeap.alloc(80 * kKiB, 16), nullptr);  // nothing left
    const u64 used = mHeap.getUsedSize();
    EXPECT_EQ(mHeap.alloc(200 * kKiB, 16), nullptr);  // larger than the region
    EXPECT_EQ(mHeap.getUsedSize(), used);
    mHeap.free(block);
    expectScalableHeapEmpty(mHeap);
}

TEST_F(ScalableHeap, AFullManagerHandsOverToOneThatHasRoom) {
    makeHeap(64 * kKiB + 16);  // room for one page only
    void* first = mHeap.allocInManager(100, 0, 16, 0, 0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(mHeap.getChunkList().mCount, 0u);
    void* second = mHeap.alloc(1000, 16);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(KxScalableAllocator::headerOf(second)->managerNumber(), 1u);
    checkScalableHeap(mHeap);
    mHeap.free(first);
    mHeap.free(second);
    expectScalableHeapEmpty(mHeap);
}

TEST_F(ScalableHeap, WithoutRegionEverythingIsNullAndFreeIsIgnored) {
    makeHeap(0);
    EXPECT_FALSE(mHeap.hasRegion());
    EXPECT_EQ(mHeap.getTotalSize(), 0u);
    EXPECT_EQ(mHeap.alloc(1, 16), nullptr);
    EXPECT_EQ(mHeap.allocTagged(100, 16, 7), nullptr);
    EXPECT_EQ(mHeap.allocInManager(100, 0, 16, 0, 0), nullptr);
    EXPECT_EQ(mHeap.allocTop(16, 16), nullptr);
    u64 foreign[4] = {};
    mHeap.free(&foreign[2]);
    mHeap.free(nullptr);
    EXPECT_EQ(mHeap.sizeOf(nullptr), 0u);

    KxScalableAllocator unavailable;  // a memory kind the system does not serve
    unavailable.initManaged("kind 7", 7, 1 * kMiB, kLocking, 6, 8);
    EXPECT_FALSE(unavailable.hasRegion());
    EXPECT_EQ(unavailable.alloc(16, 16), nullptr);
}

TEST_F(ScalableHeap, RefusesWhatCanNeverFit) {
    makeHeap(1 * kMiB);
    EXPECT_EQ(mHeap.alloc(64, 24), nullptr);  // not a power of two
    EXPECT_EQ(mHeap.alloc(64, 0), nullptr);
    EXPECT_EQ(mHeap.alloc(~u64{0} - 4, 16), nullptr);
    EXPECT_EQ(mHeap.alloc(1 * kMiB, 16), nullptr);  // headers do not fit beside it
    EXPECT_EQ(mHeap.getUsedSize(), 0u);
    expectScalableHeapEmpty(mHeap);
}

TEST_F(ScalableHeap, ForeignAndRepeatedFreesAreIgnored) {
    makeHeap(1 * kMiB);
    void* block = mHeap.alloc(200, 16);
    void* other = mHeap.alloc(200, 16);
    mHeap.free(block);
    mHeap.free(block);  // already free
    alignas(16) u64 foreign[16] = {};
    foreign[7] = 48;
    mHeap.free(&foreign[8]);
    checkScalableHeap(mHeap);
    mHeap.free(other);
    expectScalableHeapEmpty(mHeap);
}

TEST(KxScalableAllocator, InitialisersSetKindSizeClassAndManagers) {
    KxScalableAllocator heap;
    heap.init("Plain", 3, 2 * kMiB, 0);
    EXPECT_STREQ(heap.getName(), "Plain");
    EXPECT_EQ(heap.getType(), 3u);
    EXPECT_EQ(heap.getManagerCount(), 8u);
    EXPECT_EQ(heap.getSizeClass(), 6u);
    EXPECT_EQ(heap.getPageGranularity(), 4096u);
    EXPECT_EQ(heap.getTotalSize(), 2 * kMiB);
    EXPECT_EQ(heap.getConfiguredSize(), 2 * kMiB);
    EXPECT_EQ(heap.getSlack(), 4u);
    EXPECT_TRUE(heap.ownsMemory());
    EXPECT_STREQ(heap.getManager(0).mName, "Manager-1");
    EXPECT_STREQ(heap.getManager(7).mName, "Manager-8");

    const u64 granularity[] = {1, 256, 512, 1024, 2048, 3072, 4096, 6144, 8192};
    for (u32 sizeClass = 0; sizeClass < 9; ++sizeClass) {
        EXPECT_EQ(KxScalableAllocator::pageGranularityOf(sizeClass), granularity[sizeClass]);
    }

    heap.initManaged("Odd", 0, 1000, 0, 12, 0);  // kept within range; size rounded up to 16
    EXPECT_EQ(heap.getManagerCount(), 1u);
    EXPECT_EQ(heap.getSizeClass(), 8u);
    EXPECT_EQ(heap.getTotalSize(), 1008u);
    heap.initManaged("Many", 0, 1 * kMiB, 0, 6, 20);
    EXPECT_EQ(heap.getManagerCount(), 8u);

    // Without lock attributes the managers work unlocked; results are the same.
    void* block = heap.alloc(100, 16);
    EXPECT_NE(block, nullptr);
    heap.free(block);
    expectScalableHeapEmpty(heap);
}

TEST(KxScalableAllocator, ABufferIsManagedWithinItsBounds) {
    std::vector<char> storage(64 * kKiB + 40, '\x5C');
    char* buffer = storage.data() + 3;  // deliberately misaligned
    const u64 size = 64 * kKiB + 30;
    KxScalableAllocator heap;
    heap.initWithBuffer("Buffer", buffer, size, kLocking, 0, 2);
    ASSERT_TRUE(heap.hasRegion());
    EXPECT_FALSE(heap.ownsMemory());
    EXPECT_EQ(heap.getType(), 0u);
    const char* region = static_cast<const char*>(heap.getRegion());
    EXPECT_GE(region, buffer);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(region) % 16, 0u);
    EXPECT_LE(region + heap.getTotalSize(), buffer + size);

    std::vector<void*> blocks;
    while (void* block = heap.alloc(1000, 16)) {
        std::memset(block, 0, 1000);
        blocks.push_back(block);
    }
    EXPECT_GT(blocks.size(), 50u);
    EXPECT_EQ(storage[2], '\x5C');  // untouched around the buffer
    EXPECT_EQ(storage.back(), '\x5C');
    for (void* block : blocks) {
        heap.free(block);
    }
    expectScalableHeapEmpty(heap);

    char tiny[64];
    KxScalableAllocator small;
    small.initWithBuffer("Tiny", tiny, sizeof(tiny), kLocking, 0, 1);  // cannot hold a header
    EXPECT_FALSE(small.hasRegion());
    EXPECT_EQ(small.alloc(1, 16), nullptr);
}
