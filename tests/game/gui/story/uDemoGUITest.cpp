// The demo GUI base: its timeline attached on its own scheduler, the scene
// controllers of that timeline wired back to the GUI in set 2 only, and the
// detaching that ends scheduler and GUI.
#include "game/gui/story/uDemoGUI.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "app/unit/rScheduler.h"
#include "app/unit/uScheduler.h"
#include "core/io/KxMemoryStream.h"
#include "core/object/KxDefineClass.h"
#include "game/setqk/stage/uSceneCtrl.h"
#include "game/setvx/stage/uSceneCtrl.h"
#include "game/support/ScreenTestSupport.h"
#include "stage_writer/ScheduleFile.h"

// A demo GUI that records the scene events it is given.
class uDemoProbeGUI : public uDemoGUI {
    KX_DECLARE_CLASS(uDemoProbeGUI)

public:
    void onSceneEvent(u32 event, u32 first, u32 second) override {
        ++mCalls;
        mEvent = event;
        mFirst = first;
        mSecond = second;
    }
    u32 mCalls = 0;
    u32 mEvent = 0;
    u32 mFirst = 0;
    u32 mSecond = 0;
};

KX_DEFINE_CLASS(uDemoProbeGUI, uDemoGUI, 0);

namespace {

struct ScheduleDeleter {
    void operator()(rScheduler* schedule) const { kxDelete(schedule); }
};

ScheduleTrack unitTrack(const char* name, u32 classId) {
    ScheduleTrack track;
    track.mKind = rScheduler::KIND_UNIT;
    track.mLineOrParent = sAppUnit::LINE_SCHEDULER;
    track.mName = name;
    track.mClassId = classId;
    return track;
}

class DemoGUITest : public ::testing::Test {
protected:
    void SetUp() override {
        mSystems.setEpisodeSet(sLauncher::EPISODE_QK);
        // A scene controller and, as a unit of another class, a scheduler.
        ScheduleFile file;
        file.mFrameNum = 30;
        file.mTracks = {unitTrack("ctrl", nQK::uSceneCtrl::DTI.getId()), unitTrack("other", uScheduler::DTI.getId())};
        mBytes = file.build();
        KxMemoryStream stream;
        stream.attach(mBytes.data(), u32(mBytes.size()), KxMemoryStream::READABLE);
        mpTimeline.reset(kxNew<rScheduler>());
        ASSERT_TRUE(mpTimeline->load(stream));
        mpGUI = kxNew<uDemoProbeGUI>();
        const u64 noFlags = 0;
        ASSERT_TRUE(mSystems.mpUnit->addUnit(sAppUnit::LINE_GUI, mpGUI, &noFlags));
        mGUI.set(mpGUI);
        mSystems.step();
    }
    void TearDown() override {
        if (mGUI.get() != nullptr) mpGUI->stopScheduler();
        mSystems.step(3);
    }
    nQK::uSceneCtrl* controller() const {
        uScheduler* scheduler = mpGUI->getScheduler();
        cUnit* unit = scheduler != nullptr ? scheduler->getUnit(0) : nullptr;
        return unit != nullptr && unit->isKindOf(&nQK::uSceneCtrl::DTI) ? static_cast<nQK::uSceneCtrl*>(unit) : nullptr;
    }

    nScreenTest::ScreenSystems mSystems;
    std::vector<u8> mBytes;
    std::unique_ptr<rScheduler, ScheduleDeleter> mpTimeline;
    uDemoProbeGUI* mpGUI = nullptr;
    cUnitRef mGUI;
};

TEST_F(DemoGUITest, TheTimelineStartsAtFrameZeroOnceAndItsSceneControllerReportsToTheGUI) {
    ASSERT_TRUE(mpGUI->startScheduler(mpTimeline.get(), true));
    uScheduler* scheduler = mpGUI->getScheduler();
    ASSERT_NE(scheduler, nullptr);
    EXPECT_EQ(scheduler->getScheduler(), mpTimeline.get());
    EXPECT_TRUE(scheduler->getPause());
    EXPECT_FALSE(scheduler->mLoop);
    EXPECT_FLOAT_EQ(scheduler->getFrameF(), 0.0f);
    nQK::uSceneCtrl* ctrl = controller();
    ASSERT_NE(ctrl, nullptr) << "the one move made the timeline's units";
    EXPECT_EQ(ctrl->getEventReceiver(), mpGUI);
    ASSERT_NE(scheduler->getUnit(1), nullptr);

    ctrl->fireEvent3(u64(6) << 32 | 2);
    EXPECT_EQ(mpGUI->mCalls, 1u);
    EXPECT_EQ(mpGUI->mEvent, 3u);
    EXPECT_EQ(mpGUI->mFirst, 2u);
    EXPECT_EQ(mpGUI->mSecond, 6u);

    // A second start keeps the one scheduler and plays from frame 0 again.
    scheduler->setFrameF(12.0f);
    ASSERT_TRUE(mpGUI->startScheduler(mpTimeline.get(), false));
    EXPECT_EQ(mpGUI->getScheduler(), scheduler);
    EXPECT_FALSE(scheduler->getPause());
}

TEST_F(DemoGUITest, InTheOtherSetTheSceneControllersAreNotWired) {
    mSystems.setEpisodeSet(sLauncher::EPISODE_VX);
    ASSERT_TRUE(mpGUI->startScheduler(mpTimeline.get(), true));
    nQK::uSceneCtrl* ctrl = controller();
    ASSERT_NE(ctrl, nullptr);
    EXPECT_EQ(ctrl->getEventReceiver(), nullptr);
    ctrl->fireEvent0(1);
    EXPECT_EQ(mpGUI->mCalls, 0u);
}

TEST_F(DemoGUITest, InTheVXSetTheVXSceneControllersAreWired) {
    mSystems.setEpisodeSet(sLauncher::EPISODE_VX);
    ScheduleFile file;
    file.mFrameNum = 30;
    file.mTracks = {unitTrack("ctrl", nVX::uSceneCtrl::DTI.getId())};
    std::vector<u8> bytes = file.build();
    KxMemoryStream stream;
    stream.attach(bytes.data(), u32(bytes.size()), KxMemoryStream::READABLE);
    std::unique_ptr<rScheduler, ScheduleDeleter> timeline(kxNew<rScheduler>());
    ASSERT_TRUE(timeline->load(stream));
    ASSERT_TRUE(mpGUI->startScheduler(timeline.get(), true));
    cUnit* unit = mpGUI->getScheduler()->getUnit(0);
    ASSERT_NE(unit, nullptr);
    ASSERT_TRUE(unit->isKindOf(&nVX::uSceneCtrl::DTI));
    auto* ctrl = static_cast<nVX::uSceneCtrl*>(unit);
    EXPECT_EQ(ctrl->getEventReceiver(), mpGUI);
    ctrl->fireEvent1(u64(3) << 32 | 8);
    EXPECT_EQ(mpGUI->mCalls, 1u);
    EXPECT_EQ(mpGUI->mEvent, 1u);
    EXPECT_EQ(mpGUI->mFirst, 8u);
    EXPECT_EQ(mpGUI->mSecond, 3u);
    mpGUI->stopScheduler();
}

TEST_F(DemoGUITest, StoppingDetachesTheTimelineAndDeletesSchedulerAndGUI) {
    ASSERT_TRUE(mpGUI->startScheduler(mpTimeline.get(), false));
    cUnitRef scheduler(mpGUI->getScheduler());
    ASSERT_NE(scheduler.get(), nullptr);
    mpGUI->stopScheduler();
    EXPECT_EQ(static_cast<uScheduler*>(scheduler.get())->getScheduler(), nullptr);
    EXPECT_EQ(mpGUI->getScheduler(), nullptr);
    mSystems.step(3);
    EXPECT_EQ(scheduler.get(), nullptr) << "the scheduler unit is gone";
    EXPECT_EQ(mGUI.get(), nullptr) << "and the GUI";
}

}  // namespace
