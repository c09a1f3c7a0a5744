#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/main/sMain.h"
#include "app/unit/cUnit.h"
#include "app/unit/cUnitRef.h"
#include "app/unit/sSyncPoint.h"
#include "app/support/FakeMachine.h"
#include "app/support/TestedMain.h"
#include "core/object/KxDefineClass.h"
#include "core/property/KxProperty.h"
#include "core/property/KxPropertyList.h"
#include "core/support/TestStreams.h"

class uFrameUnit : public cUnit {
    KX_DECLARE_CLASS(uFrameUnit)
};

KX_DEFINE_CLASS(uFrameUnit, cUnit, 0);

namespace {

// A main system on a fake clock at 30 frames a second, frame waiting off.
class sMainTimingTest : public ::testing::Test {
protected:
    void SetUp() override {
        mpMain = kxNew<sTestedMain>();
        mpMain->mFps = 30.0f;
        mpMain->mMaxFps = 30.0f;
        mpMain->resetFrame();
        for (int i = 0; i < 3; ++i) mpMain->frameStep();  // settle the pace
    }
    void TearDown() override { kxDelete(mpMain); }
    nOs::FakeClock& clock() { return mMachine.mClock; }
    s64 oneFrame() const { return 1'000'000 / 30; }

    FakeMachine mMachine;
    sMain* mpMain = nullptr;
};

TEST_F(sMainTimingTest, EveryFrameLastsAtLeastOneNominalFrameAndHasADeltaOfAboutOne) {
    for (int i = 0; i < 10; ++i) {
        const s64 before = clock().peek();
        mpMain->frameStep();
        EXPECT_GE(clock().peek() - before, oneFrame() - 100) << i;
        EXPECT_LE(clock().peek() - before, oneFrame() + 100) << i;
        EXPECT_NEAR(mpMain->mDeltaTime, 1.0f, 0.01f) << i;
        EXPECT_FALSE(mpMain->isPausedThisFrame());
    }
}

TEST_F(sMainTimingTest, AStallBelowTheBorderIsPassedOnInCutDeltasThatCatchUp) {
    clock().advanceCounts(50 * oneFrame());
    std::vector<f32> deltas;
    for (int i = 0; i < 5; ++i) {
        mpMain->frameStep();
        deltas.push_back(mpMain->mDeltaTime);
    }
    EXPECT_FLOAT_EQ(deltas[0], 16.0f);
    EXPECT_FLOAT_EQ(deltas[1], 16.0f);
    EXPECT_FLOAT_EQ(deltas[2], 16.0f);
    EXPECT_NEAR(deltas[3], 2.0f, 0.05f);
    EXPECT_NEAR(deltas[4], 1.0f, 0.05f);
    EXPECT_FLOAT_EQ(mpMain->mDelayFrame, 0.0f);
}

TEST_F(sMainTimingTest, AStallBeyondTheBorderGivesOneFrameAndCountsTheLoss) {
    clock().advanceMs(10'000);
    mpMain->frameStep();
    EXPECT_FLOAT_EQ(mpMain->mDeltaTime, 1.0f);
    EXPECT_NEAR(mpMain->mDelayFrame, 299.0f, 1.0f);
    // The next frame is paced a whole frame after the stall's frame.
    const s64 before = clock().peek();
    mpMain->frameStep();
    EXPECT_GE(clock().peek() - before, oneFrame() - 100);
    EXPECT_NEAR(mpMain->mDeltaTime, 1.0f, 0.05f);

    mpMain->resetFrame();
    EXPECT_FLOAT_EQ(mpMain->mDelayFrame, 0.0f);
    EXPECT_FLOAT_EQ(mpMain->mDeltaTime, 1.0f);
}

// Stalls, a clock that barely moves and frame waiting alike: each frame is
// one nominal frame at once, scaled by the global speed only.
TEST_F(sMainTimingTest, TheFixedStepMakesEveryFrameOneNominalFrameWithoutWaiting) {
    mpMain->setFixedStep(true);
    const s64 stalls[] = {0, 10'000, 5, 1'000'000};
    std::vector<u64> timers;
    for (bool frameWait : {false, true}) {
        mpMain->setFrameWait(frameWait);
        for (s64 stall : stalls) {
            clock().advanceMs(stall);
            const s64 before = clock().peek();
            mpMain->frameStep();
            EXPECT_FLOAT_EQ(mpMain->mDeltaTime, 1.0f) << stall;
            EXPECT_LT(clock().peek() - before, oneFrame() / 10) << "no wait";
            timers.push_back(mpMain->mTimer);
        }
    }
    // The millisecond timer counts the frames stepped, not the stalls.
    for (size_t frame = 1; frame < timers.size(); ++frame)
        EXPECT_EQ(timers[frame] - timers[0], u64(f64(frame) * 1000.0 / f64(mpMain->mFps))) << frame;
    mpMain->mGlobalSpeed = 0.5f;
    mpMain->frameStep();
    EXPECT_FLOAT_EQ(mpMain->mDeltaTime, 0.5f);
    mpMain->setFixedStep(false);
    mpMain->setFrameWait(false);
    mpMain->mGlobalSpeed = 1.0f;
    mpMain->resetFrame();
    mpMain->frameStep();  // the pace starts again
    const s64 before = clock().peek();
    mpMain->frameStep();
    EXPECT_GE(clock().peek() - before, oneFrame() - 100) << "the paced frame again";
}

TEST_F(sMainTimingTest, ACounterThatGoesBackAddsNothing) {
    clock().advanceCounts(-5 * oneFrame());
    const s64 before = clock().peek();
    mpMain->frameStep();
    // The frame still lasts one frame from the reading it restarted at.
    EXPECT_NEAR(mpMain->mDeltaTime, 1.0f, 0.05f);
    EXPECT_GE(clock().peek() - before, oneFrame() - 100);
    mpMain->frameStep();
    EXPECT_NEAR(mpMain->mDeltaTime, 1.0f, 0.05f);
}

TEST_F(sMainTimingTest, PauseHoldsEveryFrameAndSkipLetsExactlyOneRun) {
    KxPropertyList menu;
    mpMain->buildDebugMenu(menu);
    std::vector<std::string> names;
    for (KxProperty* p = menu.first(); p != nullptr; p = p->mNext) names.push_back(p->mName);
    EXPECT_EQ(names, (std::vector<std::string>{"mPause", "Skip", "Exit"}));

    menu.findByName("mPause")->setU8(1);
    ASSERT_TRUE(mpMain->mPause);
    std::vector<bool> paused;
    auto run = [&](int frames) {
        for (int i = 0; i < frames; ++i) {
            mpMain->frameStep();
            paused.push_back(mpMain->isPausedThisFrame());
        }
    };
    run(2);
    menu.findByName("Skip")->fireEvent();
    run(3);
    mpMain->mPause = false;
    run(1);
    EXPECT_EQ(paused, (std::vector<bool>{true, true, false, true, true, false}));
}

TEST_F(sMainTimingTest, TheGlobalSpeedScalesTheDelta) {
    mpMain->mGlobalSpeed = 0.5f;
    clock().advanceCounts(4 * oneFrame());
    mpMain->frameStep();
    EXPECT_NEAR(mpMain->mDeltaTime, 2.0f, 0.02f);
    mpMain->frameStep();
    EXPECT_NEAR(mpMain->mDeltaTime, 0.5f, 0.01f);
    mpMain->resetGlobalSpeed();
    mpMain->frameStep();
    EXPECT_NEAR(mpMain->mDeltaTime, 1.0f, 0.02f);
}

TEST_F(sMainTimingTest, TheTimerCountsMillisecondsAndFramesSinceResetTimer) {
    KxPropertyList list;
    mpMain->buildPropertyList(list);
    list.findByName("ResetTimer")->fireEvent();
    EXPECT_EQ(mpMain->mTimer, 0u);
    EXPECT_EQ(mpMain->mFrameTimer, 0u);
    clock().advanceMs(2'000);
    mpMain->frameStep();
    EXPECT_EQ(mpMain->mTimer, 2'000u);
    EXPECT_EQ(mpMain->mFrameTimer, 60u);
}

TEST_F(sMainTimingTest, FrameWaitingPacesWholeFramesAndDropsTheBacklog) {
    mpMain->setFrameWait(true);
    EXPECT_TRUE(mpMain->getFrameWait());
    for (int i = 0; i < 3; ++i) mpMain->frameStep();
    for (int i = 0; i < 4; ++i) {
        const s64 before = clock().peek();
        mpMain->frameStep();
        EXPECT_FLOAT_EQ(mpMain->mDeltaTime, 1.0f);
        EXPECT_GE(clock().peek() - before, oneFrame() - 1100) << i;  // 1 ms sleeps
    }
    // After a stall of ten frames one frame of backlog is kept: the stall's
    // frame and the next come at once, the one after that a frame later.
    clock().advanceCounts(10 * oneFrame());
    std::vector<bool> waited;
    for (int i = 0; i < 3; ++i) {
        const s64 before = clock().peek();
        mpMain->frameStep();
        waited.push_back(clock().peek() - before >= oneFrame() / 2);
    }
    EXPECT_EQ(waited, (std::vector<bool>{false, false, true}));
}

TEST_F(sMainTimingTest, ThePropertyListHasItsOrderAndFlagWords) {
    KxPropertyList list;
    mpMain->buildPropertyList(list);
    struct Entry {
        const char* name;
        u32 attr;
    };
    const Entry expected[] = {
        {"mFps", 0x100000C},          {"mActualFps", 0x1000C},         {"mMaxFps", 0x100000C},
        {"mFrameWait", 0x1800003},    {"mTimer", 0x30007},             {"mFrameTimer", 0x30006},
        {"mDeltaTime", 0x3000C},      {"mDeltaTimeLimite", 0x2000C},   {"mDeltaTimeBorder", 0x2000C},
        {"mDelayFrame", 0x3000C},     {"mGlobalSpeed", 0x2000C},       {"mPause", 0x3},
        {"ResetFrame", 0xA0018},      {"ResetTimer", 0xA0018},         {"mJobThreadNum", 0x820006},
        {"mDelayJobThreadNum", 0x30006}, {"mDelayJobWritePt", 0x30007}, {"mDelayJobReadPt", 0x30007},
        {"mBuildVersion", 0x30020},   {"mCPUCaps", 0x30006},           {"mCPUCoreNum", 0x30006},
        {"mCPULogicalProcessorNum", 0x30006},
    };
    KxProperty* p = list.findByName("mFps");
    ASSERT_NE(p, nullptr);
    for (const Entry& e : expected) {
        ASSERT_NE(p, nullptr) << e.name;
        EXPECT_STREQ(p->mName, e.name);
        EXPECT_EQ(p->mAttr & 0xFFFFFFF, e.attr) << e.name;
        p = p->mNext;
    }
    EXPECT_EQ(p, nullptr);
    // The accessors reach the main system.
    list.findByName("mJobThreadNum")->setU32(1);
    EXPECT_EQ(mpMain->getJobThreadNum(), 1u);
    EXPECT_STRNE(list.findByName("mBuildVersion")->getText(), "");
}

TEST_F(sMainTimingTest, AConfigRoundTripsAndAnUnreadableStreamChangesNothing) {
    mpMain->mFps = 45.0f;
    TestSinkStream sink;
    ASSERT_TRUE(mpMain->saveConfig(mpMain, &sink));
    EXPECT_NE(sink.mBytes.find("KvFramework Config 1.0"), std::string::npos) << sink.mBytes;
    EXPECT_NE(sink.mBytes.find("mFps"), std::string::npos);
    EXPECT_EQ(sink.mBytes.find("mPause"), std::string::npos);  // not a config property

    TestSinkStream scene;
    ASSERT_TRUE(mpMain->saveScene(mpMain, &scene));
    EXPECT_NE(scene.mBytes.find("KvFramework Scene 1.0"), std::string::npos);

    mpMain->mFps = 60.0f;
    TestSinkStream unreadable;
    EXPECT_FALSE(mpMain->loadConfig(mpMain, &unreadable));
    EXPECT_FALSE(mpMain->loadScene(mpMain, &unreadable));
    EXPECT_FLOAT_EQ(mpMain->mFps, 60.0f);

    TestSourceStream source(sink.mBytes, 7);
    EXPECT_TRUE(mpMain->loadConfig(mpMain, &source));
    EXPECT_FLOAT_EQ(mpMain->mFps, 45.0f);
}

TEST_F(sMainTimingTest, TheFrameStepClearsReferencesToUnitsThatAreNoLongerAlive) {
    uFrameUnit* unit = kxNew<uFrameUnit>();
    cUnitRef reference(unit);
    mpMain->frameStep();
    EXPECT_EQ(reference.get(), unit);
    unit->requestDelete();
    EXPECT_EQ(reference.get(), unit);
    mpMain->frameStep();
    EXPECT_EQ(reference.get(), nullptr);
    kxDelete(unit);
}

// Ring 0 runs in the frame step, while references to a unit that asked to
// be deleted still name it; right after, they are cleared.
struct RingZeroProbe {
    cUnitRef* mpReference = nullptr;
    bool mRan = false;
    bool mStillSet = false;
};

TEST_F(sMainTimingTest, RingZeroRunsRightBeforeTheReferencesAreChecked) {
    sSyncPoint sync;
    ASSERT_TRUE(sync.allocatePool(sSyncPoint::DEFAULT_POOL_BYTES));
    uFrameUnit* unit = kxNew<uFrameUnit>();
    cUnitRef reference(unit);
    RingZeroProbe probe;
    probe.mpReference = &reference;
    ASSERT_TRUE(sync.add(
        0,
        [](u64 argument) {
            auto* p = reinterpret_cast<RingZeroProbe*>(argument);
            p->mRan = true;
            p->mStillSet = p->mpReference->get() != nullptr;
        },
        reinterpret_cast<u64>(&probe)));
    unit->requestDelete();
    mpMain->frameStep();
    EXPECT_TRUE(probe.mRan);
    EXPECT_TRUE(probe.mStillSet);
    EXPECT_EQ(reference.get(), nullptr);
    EXPECT_EQ(sync.getRunningRing(), 0);
    kxDelete(unit);
}

}  // namespace
