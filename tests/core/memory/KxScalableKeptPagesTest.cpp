// Empty pages that managers keep for their next page: reused without the
// region, given back when they cannot serve or when the region has no chunk
// to offer, and counted as free by every figure.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <random>
#include <thread>
#include <vector>

#include "core/memory/KxScalableAllocator.h"
#include "core/support/ScalableHeapCheck.h"

namespace {

constexpr u64 kKiB = 1024;
constexpr u64 kMiB = 1024 * kKiB;
constexpr u16 kLocking = KX_ALLOC_LOCK_ALWAYS | KX_ALLOC_LOCK_PARALLEL;

using Header = KxScalableAllocator::BlockHeader;

const Header* pageOf(const void* block) { return KxScalableAllocator::headerOf(block)->mpPage; }

const Header* keptPageOf(const KxScalableAllocator& heap, u32 manager) {
    return heap.getManager(manager).mpKeptPages[0];
}

u32 managerIndexOf(const void* block) { return KxScalableAllocator::headerOf(block)->managerNumber() - 1; }

// The largest request the region holds as one page, header, slack and page
// header included, with alignment 16.
u64 wholeRegionRequest(const KxScalableAllocator& heap) {
    const u64 regionUnits = heap.getTotalSize() / 16;
    return (regionUnits - 2 * KxScalableAllocator::HEADER_UNITS) * 16 - heap.getSlack() - 16;
}

}  // namespace

TEST(KxScalableKeptPages, AManagerServesItsNextPageFromTheEmptyPageItKeeps) {
    struct Case {
        u32 sizeClass;
        u64 first;
        u64 second;
        bool reused;  // the second block's page is the kept one, the region untouched
    };
    const Case cases[] = {
        {6, 100, 3000, true},
        {6, 100, 60000, true},         // 3,762 units of a 4,096-unit page
        {6, 100, 200 * kKiB, false},  // needs a larger page
        {0, 100, 40, true},            // 14 units of 18: too little left to split
        {0, 100, 100, true},
        {0, 100, 12, false},           // 12 units: the region would split the page
        {0, 100, 200, false},          // needs a larger page
        {0, 1000, 100, false},
    };
    for (const Case& c : cases) {
        KxScalableAllocator heap;
        heap.initManaged("kept", 0, 1 * kMiB, kLocking, c.sizeClass, 8);
        void* first = heap.alloc(c.first, 16);
        ASSERT_NE(first, nullptr);
        const Header* page = pageOf(first);
        const u32 manager = managerIndexOf(first);
        const u32 keptUnits = page->units();
        const KxScalableAllocator::BlockList chunks = heap.getChunkList();
        heap.free(first);

        EXPECT_EQ(keptPageOf(heap, manager), page) << c.first;
        EXPECT_EQ(heap.getChunkList().mCount, chunks.mCount);  // the region was not touched
        EXPECT_EQ(heap.getChunkList().mUnits, chunks.mUnits);
        EXPECT_EQ(heap.getUsedSize(), 0u);
        EXPECT_EQ(heap.getKeptPageUnits(), keptUnits);
        expectScalableHeapEmpty(heap);

        void* second = heap.alloc(c.second, 16);
        ASSERT_NE(second, nullptr);
        EXPECT_EQ(managerIndexOf(second), manager);
        // A kept page that cannot serve goes back and merges before the pick,
        // so either way the page comes from the front of the region.
        const bool reused = pageOf(second)->units() == keptUnits && heap.getChunkList().mUnits == chunks.mUnits;
        EXPECT_EQ(reused, c.reused) << c.sizeClass << " " << c.first << " " << c.second;
        EXPECT_EQ(static_cast<const void*>(pageOf(second)), heap.getRegion());
        EXPECT_EQ(keptPageOf(heap, manager), nullptr);
        EXPECT_EQ(heap.getKeptPageUnits(), 0u);
        checkScalableHeap(heap);
        heap.free(second);
        expectScalableHeapEmpty(heap);
    }
}

TEST(KxScalableKeptPages, WhenEveryManagerKeepsAPageTheWholeFreeSpaceIsStillOneBlock) {
    struct Case {
        u32 sizeClass;
        u32 managers;
    };
    for (const Case c : {Case{6, 8}, Case{0, 8}, Case{6, 1}, Case{0, 3}}) {
        KxScalableAllocator heap;
        heap.initManaged("full", 0, 1 * kMiB, kLocking, c.sizeClass, c.managers);
        std::vector<void*> blocks;
        for (u32 manager = 0; manager < c.managers; ++manager) {
            blocks.push_back(heap.allocInManager(100 + manager, manager, 16, 0, 0));
            ASSERT_NE(blocks.back(), nullptr);
        }
        for (void* block : blocks) {
            heap.free(block);
        }
        for (u32 manager = 0; manager < c.managers; ++manager) {
            EXPECT_NE(keptPageOf(heap, manager), nullptr) << manager;
        }
        EXPECT_EQ(checkScalableHeap(heap).mKeptPages, c.managers);
        EXPECT_LT(heap.getChunkList().mpBack->units(), heap.getTotalSize() / 16);

        // The manager asked first serves it: its one request took every
        // kept page back, not the turns of the managers after it.
        const u64 whole = wholeRegionRequest(heap);
        void* block = heap.allocInManager(whole, 0, 16, 0, 0);
        ASSERT_NE(block, nullptr) << c.sizeClass << " " << c.managers;
        EXPECT_EQ(managerIndexOf(block), 0u);
        EXPECT_EQ(static_cast<const void*>(pageOf(block)), heap.getRegion());
        EXPECT_EQ(u64{pageOf(block)->units()} * 16, heap.getTotalSize());
        EXPECT_EQ(heap.getChunkList().mCount, 0u);
        EXPECT_EQ(heap.getKeptPageUnits(), 0u);
        checkScalableHeap(heap);
        heap.free(block);
        expectScalableHeapEmpty(heap);

        EXPECT_EQ(heap.alloc(whole + 16, 16), nullptr);  // beyond what the region could ever hold
        void* again = heap.alloc(whole, 16);
        EXPECT_NE(again, nullptr);
        heap.free(again);
        expectScalableHeapEmpty(heap);
    }
}

TEST(KxScalableKeptPages, FreeingEverythingBringsTheFiguresBackToTheirStart) {
    KxScalableAllocator heap;
    heap.initManaged("figures", 0, 4 * kMiB, kLocking, 6, 8);
    std::vector<void*> lasting;
    for (u32 manager = 0; manager < 8; manager += 3) {
        lasting.push_back(heap.allocInManager(500, manager, 16, 0, 0));
    }
    const u64 start = heap.getUsedSize();
    ASSERT_GT(start, 0u);
    ASSERT_EQ(heap.getMaxUsedSize(), start);

    // Bursts that fill three pages in every manager and then free them, so
    // pages empty one after another: some are kept, the rest go back.
    std::mt19937 random(11);
    std::vector<void*> burst;
    u64 burstBytes = 0;
    for (u32 manager = 0; manager < 8; ++manager) {
        for (int i = 0; i < 45; ++i) {
            void* block = heap.allocInManager(4000, manager, 16, 0, 0);
            ASSERT_NE(block, nullptr);
            burstBytes += heap.usedSizeOf(block);
            burst.push_back(block);
        }
    }
    EXPECT_EQ(heap.getUsedSize(), start + burstBytes);
    std::shuffle(burst.begin(), burst.end(), random);
    for (void* block : burst) {
        heap.free(block);
    }

    EXPECT_EQ(heap.getUsedSize(), start);
    EXPECT_EQ(heap.getMaxUsedSize(), start + burstBytes);
    const cScalableHeapCensus census = checkScalableHeap(heap);
    EXPECT_GT(census.mKeptPages, 0u);
    EXPECT_LE(census.mKeptPages, 8 * KxScalableAllocator::KEPT_PAGES_PER_MANAGER);
    EXPECT_EQ(census.mLiveBlocks, lasting.size());

    for (void* block : lasting) {
        heap.free(block);
    }
    EXPECT_EQ(heap.getUsedSize(), 0u);
    EXPECT_EQ(heap.getMaxUsedSize(), start + burstBytes);
    expectScalableHeapEmpty(heap);
}

// Eight threads take and free blocks whose pages empty all the time, while
// another asks for most of the region, so kept pages are taken back while
// their managers reuse them.
TEST(KxScalableKeptPages, PagesTakenBackWhileTheirManagersReuseThemStayIntact) {
    constexpr u32 kThreads = 8;
    constexpr u32 kSteps = 10000;
    KxScalableAllocator heap;
    heap.initManaged("race", 0, 2 * kMiB, kLocking, 6, 8);
    std::atomic<u32> damaged{0};
    std::atomic<u32> working{kThreads};

    auto pairs = [&](u32 thread) {
        std::mt19937 random(thread + 1);
        for (u32 step = 0; step < kSteps; ++step) {
            const u64 size = random() % 32 == 0 ? 70000 + random() % 100000 : 16 + random() % 4080;
            auto* block = static_cast<unsigned char*>(heap.alloc(size, 16));
            if (block == nullptr) {
                continue;  // the large requests may hold the region
            }
            std::memset(block, static_cast<int>(thread + 1), size);
            const bool intact = block[0] == thread + 1 && block[size / 2] == thread + 1 && block[size - 1] == thread + 1;
            damaged.fetch_add(intact ? 0 : 1);
            heap.free(block);
        }
        working.fetch_sub(1);
    };
    std::vector<std::thread> threads;
    for (u32 thread = 0; thread < kThreads; ++thread) {
        threads.emplace_back(pairs, thread);
    }
    while (working.load() > 0) {
        if (void* block = heap.alloc(kMiB, 16)) {
            std::memset(block, 0xEE, kMiB);
            heap.free(block);
        }
        std::this_thread::yield();
    }
    for (std::thread& thread : threads) {
        thread.join();
    }

    EXPECT_EQ(damaged.load(), 0u);
    EXPECT_EQ(heap.getUsedSize(), 0u);
    expectScalableHeapEmpty(heap);
    void* whole = heap.alloc(wholeRegionRequest(heap), 16);
    EXPECT_NE(whole, nullptr);
    heap.free(whole);
    expectScalableHeapEmpty(heap);
}
