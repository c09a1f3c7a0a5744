#include "core/text/KxStringBufferCache.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "core/memory/KxAllocatorSlots.h"
#include "core/memory/KxScalableAllocator.h"
#include "core/property/KxPropertyList.h"
#include "core/support/FreshProcess.h"
#include "core/support/RecordingAllocator.h"
#include "core/text/KxString.h"

namespace {

constexpr u64 kMiB = 1024 * 1024;

// What the heap counts as handed out, parked blocks included.
u64 handedOut(const KxScalableAllocator& heap) {
    u64 bytes = 0;
    for (u32 i = 0; i < KxScalableAllocator::MAX_MANAGERS; ++i) {
        bytes += heap.getManager(i).mBytesInUse;
    }
    return bytes;
}

bool holds(const KxScalableAllocator& heap, const void* block) {
    const char* region = static_cast<const char*>(heap.getRegion());
    const char* at = static_cast<const char*>(block);
    return at >= region && at < region + heap.getTotalSize();
}

// The bytes the heap counts for the buffers of `strings`.
u64 liveBytes(KxScalableAllocator& heap, const std::vector<KxString>& strings) {
    u64 bytes = 0;
    for (const KxString& string : strings) {
        bytes += string.isEmpty() ? 0 : heap.usedSizeOf(string.buffer());
    }
    return bytes;
}

u64 propertyU64(KxPropertyList& list, const char* name) {
    u64 value = 0;
    list.findByName(name)->callGetter(&value, sizeof(value));
    return value;
}

// Two string heaps locked as the application locks its string heap; strings
// come from the first unless a test points kxStringAllocator elsewhere.
class KxStringBufferCacheTest : public ::testing::Test {
protected:
    KxStringBufferCacheTest() : mpSaved(kxStringAllocator) {
        mFirst.initManaged("first", 0, 4 * kMiB, KX_ALLOC_LOCK_ALWAYS, 6, 8);
        mSecond.initManaged("second", 0, 1 * kMiB, KX_ALLOC_LOCK_ALWAYS, 6, 8);
        kxStringAllocator = &mFirst;
    }
    ~KxStringBufferCacheTest() override { kxStringAllocator = mpSaved; }

    KxScalableAllocator mFirst;
    KxScalableAllocator mSecond;

private:
    KxAllocator* mpSaved;
};

}  // namespace

TEST_F(KxStringBufferCacheTest, UsedSizeCountsOnlyLiveBuffersWhileThreadsHoldBlocksParked) {
    constexpr u32 kThreads = 4;
    std::vector<KxString> kept[kThreads];
    std::atomic<u32> done{0};
    std::atomic<bool> finish{false};
    std::vector<std::thread> threads;
    for (u32 t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            for (u32 round = 0; round < 3000; ++round) {
                // Lengths 0 to 130: every class, and texts too long for one.
                const std::string text((round * 37 + t * 11) % 131, static_cast<char>('a' + t));
                KxString made(text.c_str());
                if (round % 3 == 0) {
                    made.append("+");  // a joined buffer, the old one dropped
                }
                if (round % 5 == 0 && kept[t].size() < 200) {
                    kept[t].push_back(made);
                }
            }
            done.fetch_add(1);
            while (!finish.load()) {
                std::this_thread::yield();
            }
            kept[t].clear();  // parked on this thread, freed when it ends
        });
    }
    while (done.load() != kThreads) {
        std::this_thread::yield();
    }
    u64 live = 0;
    for (const std::vector<KxString>& strings : kept) {
        live += liveBytes(mFirst, strings);
    }
    EXPECT_GT(handedOut(mFirst), live) << "the threads hold blocks parked";
    EXPECT_EQ(mFirst.getUsedSize(), live);
    KxPropertyList list;
    mFirst.buildPropertyList(list);
    EXPECT_EQ(propertyU64(list, "Used"), live);
    EXPECT_EQ(propertyU64(list, "mUsedSize"), live);
    EXPECT_EQ(propertyU64(list, "Avail"), mFirst.getTotalSize() - live);
    u32 map = 0;
    list.findByName("Map")->callGetter(&map, sizeof(map));
    EXPECT_EQ(map, static_cast<u32>(live));

    finish.store(true);
    for (std::thread& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(handedOut(mFirst), 0u) << "ended threads leave no block parked";
    EXPECT_EQ(mFirst.getUsedSize(), 0u);
}

TEST_F(KxStringBufferCacheTest, ShortBuffersAreAskedAtTheSizeOfTheirClass) {
    struct Case {
        u32 length;
        u64 asked;
    };
    const Case cases[] = {{1, 28}, {9, 28}, {16, 28}, {17, 44}, {48, 60}, {96, 108}, {97, 109}, {300, 312}};
    for (const Case& c : cases) {
        const KxString string(std::string(c.length, 'q').c_str());
        EXPECT_EQ(mFirst.sizeOf(string.buffer()), c.asked) << c.length;
    }
    // A parked block serves any text of its class, and still says what was asked.
    const void* parked = KxString("a").buffer();
    const KxString reused("sixteen-letters!");
    EXPECT_EQ(reused.buffer(), parked);
    EXPECT_STREQ(reused.text(), "sixteen-letters!");
    EXPECT_EQ(mFirst.sizeOf(reused.buffer()), 28u);
    EXPECT_EQ(mFirst.getUsedSize(), mFirst.usedSizeOf(reused.buffer()));
}

TEST_F(KxStringBufferCacheTest, AChangedStringAllocatorNeverGetsAnotherAllocatorsBlock) {
    for (u32 i = 0; i < 10; ++i) {
        KxString dropped("parked in the first");
    }
    EXPECT_GT(handedOut(mFirst), 0u);
    EXPECT_EQ(mFirst.getUsedSize(), 0u);

    kxStringAllocator = &mSecond;
    std::vector<KxString> strings;
    for (u32 i = 0; i < 10; ++i) {
        strings.emplace_back("from the second");
        EXPECT_TRUE(holds(mSecond, strings.back().buffer()));
    }
    EXPECT_EQ(handedOut(mFirst), 0u) << "the first heap's parked blocks went back to it";
    strings.clear();
    EXPECT_EQ(mSecond.getUsedSize(), 0u);

    // An allocator that does not tell block sizes gets exact asks and every free.
    cRecordingAllocator recording;
    kxStringAllocator = &recording;
    {
        const KxString exact("four");
        EXPECT_EQ(recording.mLastSize, 4u + 12u);
        EXPECT_EQ(handedOut(mSecond), 0u);
    }
    EXPECT_EQ(recording.mFrees, 1u);

    kxStringAllocator = &mFirst;
    const KxString back("from the first again");
    EXPECT_TRUE(holds(mFirst, back.buffer()));
    EXPECT_EQ(recording.mFrees, 1u);
}

TEST_F(KxStringBufferCacheTest, AHeapThatGoesAwayTakesItsParkedBlocksFirst) {
    {
        KxScalableAllocator passing;
        passing.initManaged("passing", 0, 1 * kMiB, KX_ALLOC_LOCK_ALWAYS, 6, 8);
        kxStringAllocator = &passing;
        KxString dropped("parked in a heap about to go");
        dropped.release();
        EXPECT_GT(handedOut(passing), 0u);
        kxStringAllocator = &mFirst;
    }
    // Serving the first heap must not free anything through the heap that went.
    const KxString next("next");
    EXPECT_TRUE(holds(mFirst, next.buffer()));

    // Setting a heap up again releases its region: its parked blocks go first.
    { KxString dropped("parked, then the region goes"); }
    mFirst.initManaged("first", 0, 4 * kMiB, KX_ALLOC_LOCK_ALWAYS, 6, 8);
    EXPECT_EQ(handedOut(mFirst), 0u);
    const KxString fresh("fresh");
    EXPECT_TRUE(holds(mFirst, fresh.buffer()));
}

namespace {

// Run in a fresh process: the teardown deletes every heap of the process. A
// thread that parked blocks ends only after the teardown.
bool teardownLeavesNoBlockParked() {
    auto* heap = static_cast<KxScalableAllocator*>(KxScalableAllocator::DTI.newInstance());
    heap->initManaged("strings", 0, 1 * kMiB, KX_ALLOC_LOCK_ALWAYS, 6, 8);
    kxStringAllocator = heap;
    std::atomic<int> stage{0};
    std::string late;
    std::thread worker([&] {
        for (u32 i = 0; i < 20; ++i) {
            KxString dropped("parked on the worker");
        }
        stage.store(1);
        while (stage.load() != 2) {
            std::this_thread::yield();
        }
        { KxString dropped("made after the teardown"); }
        late = KxString("made after the teardown").text();
    });
    for (u32 i = 0; i < 20; ++i) {
        KxString dropped("parked on the main thread");
    }
    while (stage.load() != 1) {
        std::this_thread::yield();
    }
    const bool parked = handedOut(*heap) > 0 && heap->getUsedSize() == 0;
    kxStringAllocatorShutdown();
    const bool flushed = handedOut(*heap) == 0;
    kxAllocatorShutdown();
    stage.store(2);
    worker.join();
    return parked && flushed && late == "made after the teardown";
}

}  // namespace

TEST(KxStringBufferCacheTeardown, LeavesNoBlockParkedAndLetsThreadsEndLater) {
    inFreshProcess(teardownLeavesNoBlockParked);
}
