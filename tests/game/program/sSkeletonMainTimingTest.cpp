// The game's main system on a fake clock: its frame rate, its sync points and
// its instance.
#include <gtest/gtest.h>

#include <memory>

#include "game/program/sSkeletonMain.h"
#include "app/support/DataFolder.h"
#include "app/support/FakeMachine.h"
#include "app/unit/sSyncPoint.h"
#include "core/object/KxDefineClass.h"
#include "platform/win/WindowSystem.h"

class sTestedSkeleton : public sSkeletonMain {
    KX_DECLARE_CLASS(sTestedSkeleton)

public:
    sTestedSkeleton() { mReleaseCoreOnDestroy = false; }
};

KX_DEFINE_CLASS(sTestedSkeleton, sSkeletonMain, 0);

namespace {

TEST(sSkeletonMainTest, TheGameMainRunsAtThirtyFramesWithSyncPoints) {
    DataFolderScope data;
    FakeMachine machine(4);
    nWin::Config config;
    config.mBackend = nWin::BackendKind::Scripted;
    const std::unique_ptr<nWin::System> windows = nWin::System::create(config);
    sSkeletonMain* main = kxNew<sTestedSkeleton>();
    EXPECT_EQ(sSkeletonMain::getInstance(), main);
    EXPECT_FLOAT_EQ(main->mFps, 30.0f);
    EXPECT_FLOAT_EQ(main->mMaxFps, 30.0f);
    ASSERT_NE(main->getSyncPoint(), nullptr);
    EXPECT_EQ(sSyncPoint::getInstance(), main->getSyncPoint());
    EXPECT_EQ(sSyncPoint::getPoolSize(), 1024u);
    EXPECT_EQ(main->getSyncPoint()->getRingSize(), 170u);
    const s64 before = machine.mClock.peek();
    for (int i = 0; i < 30; ++i) main->update();
    // Thirty frames at 30 a second take about a second of the clock.
    EXPECT_NEAR(static_cast<double>(machine.mClock.peek() - before), 1'000'000.0, 40'000.0);
    kxDelete(main);
    EXPECT_EQ(sSkeletonMain::getInstance(), nullptr);
    EXPECT_EQ(sSyncPoint::getInstance(), nullptr);
}

}  // namespace
