#include "core/memory/KxHeapAllocator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "core/property/KxPropertyList.h"

namespace {

constexpr u64 kKiB = 1024;
using Header = KxHeapAllocator::BlockHeader;

const Header* headerOf(const void* block) {
    return reinterpret_cast<const Header*>(static_cast<const char*>(block) - KxHeapAllocator::HEADER_BYTES);
}

}  // namespace

TEST(KxHeapAllocator, TwoBlocksOfOneHundredBytesTakeElevenUnitsEach) {
    KxHeapAllocator heap;
    heap.init("Heap", 0, 64 * kKiB, KX_ALLOC_LOCK_ALWAYS);
    ASSERT_TRUE(heap.hasRegion());
    EXPECT_EQ(heap.getTotalSize(), 64 * kKiB);
    const Header* region = heap.getRegionHeader();
    const u64 regionFree = (64 * kKiB - 56) / 16;
    EXPECT_EQ(region->mUnits, 3u);
    EXPECT_EQ(region->mFreeUnits, regionFree);

    void* first = heap.alloc(100, 16);
    void* second = heap.alloc(100, 16);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    for (void* block : {first, second}) {
        EXPECT_EQ(headerOf(block)->mUnits, 11u);
        EXPECT_EQ(heap.sizeOf(block), 100u);
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block) % 16, 0u);
    }
    EXPECT_GT(second, first);
    EXPECT_EQ(heap.getUsedSize(), 2 * 11 * 16u);
    // The region's free units passed on to the newest block.
    EXPECT_EQ(region->mFreeUnits, 0u);
    EXPECT_EQ(headerOf(second)->mFreeUnits, regionFree - 22);

    heap.free(first);
    EXPECT_EQ(region->mFreeUnits, 11u);  // the first block's units (its own free units were 0)
    EXPECT_EQ(heap.getUsedSize(), 11 * 16u);
    heap.free(second);
    EXPECT_EQ(region->mFreeUnits, regionFree);
    EXPECT_EQ(heap.getUsedSize(), 0u);
}

TEST(KxHeapAllocator, RandomWorkKeepsBlocksApartAndGivesEverythingBack) {
    KxHeapAllocator heap;
    heap.init("Heap", 0, 1024 * kKiB, 0);
    std::mt19937 random(11);
    struct Live {
        u8* block;
        u64 size;
        u8 fill;
    };
    std::vector<Live> live;
    for (int step = 0; step < 4000; ++step) {
        if (!live.empty() && random() % 2 == 0) {
            const size_t victim = random() % live.size();
            const Live& entry = live[victim];
            EXPECT_TRUE(std::all_of(entry.block, entry.block + entry.size, [&](u8 b) { return b == entry.fill; }));
            EXPECT_EQ(heap.sizeOf(entry.block), entry.size);
            heap.free(entry.block);
            live.erase(live.begin() + static_cast<std::ptrdiff_t>(victim));
            continue;
        }
        const u64 size = random() % 2 == 0 ? random() % 200 : random() % 5000;
        const u32 alignment = 16u << (random() % 5);
        auto* block = static_cast<u8*>(heap.alloc(size, alignment));
        if (block == nullptr) {
            continue;
        }
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block) % alignment, 0u);
        const u8 fill = static_cast<u8>(step);
        std::memset(block, fill, size);
        live.push_back({block, size, fill});
    }
    for (const Live& entry : live) {
        heap.free(entry.block);
    }
    EXPECT_EQ(heap.getUsedSize(), 0u);
    EXPECT_EQ(heap.getRegionHeader()->mFreeUnits, (1024 * kKiB - 56) / 16);
    EXPECT_EQ(heap.getRegionHeader()->mpNext, nullptr);
}

TEST(KxHeapAllocator, ZeroFillsWhenAskedAndRefusesWhatCannotFit) {
    KxHeapAllocator heap;
    heap.init("Heap", 0, 16 * kKiB, KX_ALLOC_ZERO_FILL);
    auto* dirty = static_cast<u8*>(heap.alloc(500, 16));
    std::memset(dirty, 0xFF, 500);
    heap.free(dirty);
    auto* clean = static_cast<u8*>(heap.alloc(500, 16));
    EXPECT_TRUE(std::all_of(clean, clean + 500, [](u8 b) { return b == 0; }));

    EXPECT_EQ(heap.alloc(32 * kKiB, 16), nullptr);
    EXPECT_EQ(heap.alloc(16, 48), nullptr);      // not a power of two
    EXPECT_EQ(heap.alloc(16, 65536), nullptr);   // beyond the 16-bit lead gap
    heap.free(clean);
    heap.free(nullptr);
    EXPECT_EQ(heap.sizeOf(nullptr), 0u);
    EXPECT_EQ(heap.getUsedSize(), 0u);
}

TEST(KxHeapAllocator, BuffersAreNotOwnedAndFailedRegionsLeaveAnEmptyHeap) {
    std::vector<char> storage(8 * kKiB + 5);
    KxHeapAllocator heap;
    heap.initWithBuffer("Buffer", 2, storage.size() - 1, storage.data() + 1);
    EXPECT_EQ(heap.getAttr(), KX_ALLOC_LOCK_PARALLEL);
    EXPECT_FALSE(heap.ownsMemory());
    void* block = heap.alloc(1000, 16);
    ASSERT_NE(block, nullptr);
    EXPECT_GE(static_cast<char*>(block), storage.data() + 1);
    EXPECT_LE(static_cast<char*>(block) + 1000, storage.data() + storage.size());
    heap.free(block);

    KxHeapAllocator refused;
    refused.init("Kind 9", 9, 8 * kKiB, 0);
    EXPECT_FALSE(refused.hasRegion());
    EXPECT_EQ(refused.alloc(16, 16), nullptr);
    KxHeapAllocator tiny;
    char few[40];
    tiny.initWithBuffer("Tiny", 0, sizeof(few), few);
    EXPECT_EQ(tiny.alloc(1, 16), nullptr);
}

TEST(KxHeapAllocator, AddsItsOwnProperties) {
    KxHeapAllocator heap;
    heap.init("Heap", 0, 4 * kKiB, 0);
    KxPropertyList list;
    heap.buildPropertyList(list);
    ASSERT_EQ(list.count(), 13u);
    struct Expected {
        const char* name;
        u32 attr;
    };
    const Expected added[] = {
        {"mRealSize", KX_PROP_TYPE_U64 | KX_PROP_READONLY},
        {"mBreakNo", KX_PROP_TYPE_U32},
        {"CalledNo", KX_PROP_TYPE_U32 | KX_PROP_READONLY},
    };
    for (s32 index = 0; index < 3; ++index) {
        EXPECT_STREQ(list.get(10 + index)->mName, added[index].name);
        EXPECT_EQ(list.get(10 + index)->mAttr, added[index].attr);
    }
    EXPECT_EQ(list.findByName("CalledNo")->mTarget, &heap.getRegionHeader()->mCounter);
}
