#include "core/property/KxPropertyPool.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <thread>

#include "core/property/KxPropertyList.h"
#include "core/support/RecordingAllocator.h"

namespace {

constexpr u32 kPoolSlot = 42;

// Runs `body` in a fresh run of this test program, so the pool is as at load.
template <class Body>
void inFreshProcess(Body body) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(std::_Exit(body() ? 0 : 1), ::testing::ExitedWithCode(0), "");
}

}  // namespace

TEST(KxPropertyPool, GrowsByOneBlockPastTheStaticEntries) {
    inFreshProcess([] {
        static cRecordingAllocator blocks;
        kxAllocatorSlots[kPoolSlot] = &blocks;
        KxPropertyList::DTI.setAllocatorSlot(kPoolSlot);

        for (u32 i = 0; i < KX_PROPERTY_POOL_STATIC_ENTRIES; ++i) {
            if (kxPropertyPoolTake() == nullptr || blocks.mAllocs != 0) {
                return false;
            }
        }
        KxProperty* firstOfBlock = kxPropertyPoolTake();
        if (firstOfBlock == nullptr || blocks.mAllocs != 1 || blocks.mLastAlignment != 16 ||
            blocks.mLastSize < KX_PROPERTY_POOL_BLOCK_ENTRIES * sizeof(KxProperty)) {
            return false;
        }
        for (u32 i = 1; i < KX_PROPERTY_POOL_BLOCK_ENTRIES; ++i) {
            if (kxPropertyPoolTake() == nullptr || blocks.mAllocs != 1) {
                return false;
            }
        }
        if (kxPropertyPoolTake() == nullptr || blocks.mAllocs != 2) {
            return false;
        }
        // Shutdown frees both blocks, newest first, and closes the pool.
        kxPropertyPoolShutdown();
        return blocks.mFrees == 2 && kxPropertyPoolTake() == nullptr;
    });
}

TEST(KxPropertyPool, AListStaysConsistentWhenThePoolCannotGrow) {
    inFreshProcess([] {
        static cRecordingAllocator refusing;
        refusing.mRefuse = true;
        kxAllocatorSlots[kPoolSlot] = &refusing;
        KxPropertyList::DTI.setAllocatorSlot(kPoolSlot);

        KxPropertyList list;
        for (u32 i = 0; i < KX_PROPERTY_POOL_STATIC_ENTRIES; ++i) {
            list.add(KxProperty());
        }
        const bool refused = list.add(KxProperty()) == nullptr &&
                             list.insertCopy(KxProperty(), nullptr) == nullptr;
        const bool intact = list.count() == KX_PROPERTY_POOL_STATIC_ENTRIES;
        list.clear();
        return refused && intact && list.add(KxProperty()) != nullptr;
    });
}

TEST(KxPropertyPool, ListsLeftAfterShutdownAreDroppedSafely) {
    inFreshProcess([] {
        KxPropertyList* survivor = kxNew<KxPropertyList>();
        survivor->add(KxProperty());
        kxPropertyPoolShutdown();
        delete survivor;  // does not touch the pool any more
        KxPropertyList late;
        return late.add(KxProperty()) == nullptr && late.count() == 0;
    });
}

// Entries a thread releases stay with it while it runs and go to the shared
// chain when it ends, so another thread takes them again: no entry is lost
// with the thread, and no new block is needed.
TEST(KxPropertyPool, AThreadsReleasedEntriesOutliveTheThread) {
    inFreshProcess([] {
        static cRecordingAllocator blocks;
        kxAllocatorSlots[kPoolSlot] = &blocks;
        KxPropertyList::DTI.setAllocatorSlot(kPoolSlot);

        std::set<const KxProperty*> released;
        bool tookOwnFirst = false;
        std::thread([&] {
            KxPropertyList list;
            for (u32 i = 0; i < 40; ++i) {
                released.insert(list.add(KxProperty()));
            }
            const KxProperty* head = list.first();
            list.clear();
            // The thread takes its own entries back first, the list's first entry first.
            KxPropertyList again;
            tookOwnFirst = again.add(KxProperty()) == head;
        }).join();

        // Another thread meets all 40 again among its next takes.
        u32 reused = 0;
        for (u32 i = 0; i < 1000; ++i) {
            reused += static_cast<u32>(released.count(kxPropertyPoolTake()));
        }
        return tookOwnFirst && released.size() == 40 && reused == 40 && blocks.mAllocs == 0;
    });
}
