#include "app/unit/cSystem.h"

#include <gtest/gtest.h>
#include <thread>

#include "app/unit/cGuideSystem.h"
#include "app/unit/sToolBase.h"
#include "core/memory/KxAllocator.h"
#include "core/memory/KxAllocatorSlots.h"
#include "core/object/KxDefineClass.h"
#include "core/support/RecordingAllocator.h"

namespace {

class cPlainSystem : public cSystem {
public:
    void makeThreaded() { mThreaded = true; }
};

// Whether another thread could take the system's lock right now.
bool lockFreeForOthers(cSystem& system) {
    bool free = false;
    std::thread([&] {
        free = system.tryLock();
        if (free) system.unlock();
    }).join();
    return free;
}

class ParallelReset : public ::testing::Test {
protected:
    void TearDown() override { cSystem::setParallel(false); }
};

using cSystemLockTest = ParallelReset;

TEST_F(cSystemLockTest, AnUnthreadedSystemLocksOnlyWhileParallelJobsRun) {
    cPlainSystem system;
    system.lock();
    EXPECT_TRUE(lockFreeForOthers(system));
    system.unlock();

    cSystem::setParallel(true);
    EXPECT_TRUE(cSystem::isParallel());
    EXPECT_TRUE(kxAllocatorParallelFlag.load());
    system.lock();
    EXPECT_FALSE(lockFreeForOthers(system));
    system.lock();  // recursive
    system.unlock();
    EXPECT_FALSE(lockFreeForOthers(system));
    system.unlock();
    EXPECT_TRUE(lockFreeForOthers(system));

    cSystem::setParallel(false);
    EXPECT_FALSE(kxAllocatorParallelFlag.load());
    system.lock();
    EXPECT_TRUE(lockFreeForOthers(system));
    system.unlock();
}

TEST_F(cSystemLockTest, AThreadedSystemAlwaysLocks) {
    cPlainSystem system;
    system.makeThreaded();
    system.lock();
    EXPECT_FALSE(lockFreeForOthers(system));
    system.unlock();
    EXPECT_TRUE(lockFreeForOthers(system));
}

TEST(sToolBaseTest, TheToolInstanceIsTheLiveToolSystem) {
    EXPECT_EQ(sToolBase::getInstance(), nullptr);
    {
        sTool tool;
        EXPECT_EQ(sToolBase::getInstance(), &tool);
        EXPECT_TRUE(tool.getText1().isEmpty());
        EXPECT_TRUE(tool.getText2().isEmpty());
        EXPECT_EQ(tool.getDTI(), &sTool::DTI);
    }
    EXPECT_EQ(sToolBase::getInstance(), nullptr);
}

// A guide system as the application layer's derive from cGuideSystem.
class uTestGuide : public cGuideSystem {
    KX_DECLARE_CLASS(uTestGuide)

public:
    uTestGuide() { ++sLive; }
    ~uTestGuide() override { --sLive; }
    void updateGuide() override { ++mUpdates; }
    void onGuideEvent1() override {}
    void onGuideEvent2() override {}
    void onGuideEvent3() override {}
    void onGuideEvent4() override {}
    void onGuideEvent5() override {}
    void onGuideEvent6() override {}
    void onGuideEvent7() override {}
    void onGuideEvent8() override {}

    static inline int sLive = 0;
    int mUpdates = 0;
};

}  // namespace

KX_DEFINE_CLASS(uTestGuide, cSystem, 0);

namespace {

TEST(cGuideSystemTest, DeletingThroughEitherInterfaceFreesTheSystemOnce) {
    cRecordingAllocator allocator;
    cRecordSlotOverride slot(uTestGuide::DTI, 40);
    cSlotOverride heap(40, &allocator);

    for (int through = 0; through < 3; ++through) {
        uTestGuide* guide = kxNew<uTestGuide>();
        ASSERT_NE(guide, nullptr);
        void* block = allocator.mpLastBlock;
        guide->update();
        EXPECT_EQ(guide->mUpdates, 1);
        const u32 freesBefore = allocator.mFrees;
        if (through == 0) {
            cGuideSystem::Listener* listener = guide;
            EXPECT_NE(static_cast<void*>(listener), block);
            delete listener;
        } else if (through == 1) {
            cGuideSystem::Notifier* notifier = guide;
            EXPECT_NE(static_cast<void*>(notifier), block);
            delete notifier;
        } else {
            delete guide;
        }
        EXPECT_EQ(allocator.mFrees, freesBefore + 1);
        EXPECT_EQ(allocator.mLastFreed, block);
        EXPECT_EQ(uTestGuide::sLive, 0);
    }
}

}  // namespace
