// The QK opening demo with the sound front running over the sample data set:
// while the sample BGM plays, a demo that ends fades the streams out over
// 300 ms and keeps them fading until the master fade is over, a skipped demo
// fades them out too rather than cutting them, and the silent demo 5 leaves
// them playing.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "app/unit/cUnitRef.h"
#include "app/unit/rScheduler.h"
#include "app/unit/uScheduler.h"
#include "core/io/KxMemoryStream.h"
#include "game/gui/front/uSysMsgGUI.h"
#include "game/scenario/QKScenario.h"
#include "game/screen/sAppFade.h"
#include "game/setqk/stage/uScene.h"
#include "game/sound/AppSoundFixture.h"
#include "game/support/MenuTestSupport.h"
#include "game/unit/sAppUnit.h"
#include "stage_writer/QKDemoSamples.h"

namespace {

constexpr u32 kSkipButton = 43;
constexpr u32 kDemoFrames = 200;

class SceneDemoSoundTest : public AppSoundFixture {
protected:
    void SetUp() override {
        AppSoundFixture::SetUp();
        if (HasFatalFailure()) return;
        enterSet(sLauncher::EPISODE_QK);
        mWindows = std::make_unique<nMenuTest::ScriptedWindows>();
        mpPad = kxNew<sAppPad>();
        for (sPad::Pad& pad : mpPad->mPad) pad.Be_flag = 0;
        mpPad->setup();
        mpUnits = kxNew<sAppUnit>();
        mpFade = kxNew<sAppFade>();
        mpFade->createFaders();
        mpScenario = kxNew<nQK::sScenario>();
        mpScenario->setRunning();
        mpScene = kxNew<nQK::uScene>();
        const u64 mask = 0;
        ASSERT_TRUE(mpUnits->addUnit(sAppUnit::LINE_LAYOUT, mpScene, &mask));
        frame();
    }
    void TearDown() override {
        if (mpScene != nullptr) mpScene->requestDelete();
        frame(3);
        mpSound->stopAllStreamsNow();
        mpAppGUI->closeAll();
        frame(2);
        kxDelete(mpScenario);
        kxDelete(mpFade);
        kxDelete(mpUnits);
        kxDelete(mpPad);
        mWindows.reset();
        leaveSet();
        mpTables = nullptr;
        AppSoundFixture::TearDown();
    }
    // A frame of the units, then of the sound front with its streams.
    void frame(u32 frames = 1) {
        for (u32 f = 0; f < frames; ++f) {
            cUnitRefList::getInstance().update();
            mpUnits->update();
            streamStep();
        }
    }
    void press(u32 button) {
        sAppPad::cPad& reader = mpPad->mReaders[0];
        reader.mForcedOn[button] = reader.mForcedTrigger[button] = reader.mTrigger[button] = true;
        frame();
        reader.mForcedOn[button] = reader.mForcedTrigger[button] = reader.mTrigger[button] = false;
    }
    // The sample BGM playing, then opening demo `row` on a timeline of
    // kDemoFrames frames.
    void playDemo(s32 row) {
        mpSound->requestBgmQK(0, 1, 1.0f, false);
        streamStep(2);
        ASSERT_EQ(activeStreams(), 1u) << "the sample BGM plays";
        ASSERT_FALSE(mpSound->isAnyStreamFading());
        mBytes = nStageWriter::qkOpeningDemoTimeline(kDemoFrames);
        mpDemo.reset(kxNew<rScheduler>());
        KxMemoryStream stream;
        stream.attach(mBytes.data(), u32(mBytes.size()), KxMemoryStream::READABLE);
        ASSERT_TRUE(mpDemo->load(stream));
        mpScene->playOpeningDemo(row);
        uScheduler* slot = mpScene->getTimeline(0);
        ASSERT_NE(slot, nullptr);
        slot->setScheduler(mpDemo.get());
        slot->setPause(false);
        slot->mLoop = false;
        frame(3);
        ASSERT_EQ(mpScene->getStep(), u32(nQK::uScene::STEP_OPENING_DEMO));
    }
    // Frames until the stage is idle again; whether the streams were fading
    // in every frame of the demo's fade step.
    bool fadesUntilIdle() {
        bool fading = true;
        for (u32 f = 0; f < 120 && mpScene->getStep() == nQK::uScene::STEP_DEMO_FADE; ++f) {
            fading = fading && (activeStreams() == 0 || mpSound->isAnyStreamFading());
            frame();
        }
        EXPECT_EQ(mpScene->getStep(), u32(nQK::uScene::STEP_IDLE));
        return fading;
    }
    struct Deleter {
        void operator()(rScheduler* schedule) const { kxDelete(schedule); }
    };

    std::unique_ptr<nMenuTest::ScriptedWindows> mWindows;
    sAppPad* mpPad = nullptr;
    sAppUnit* mpUnits = nullptr;
    sAppFade* mpFade = nullptr;
    nQK::sScenario* mpScenario = nullptr;
    nQK::uScene* mpScene = nullptr;
    std::vector<u8> mBytes;
    std::unique_ptr<rScheduler, Deleter> mpDemo;
};

TEST_F(SceneDemoSoundTest, ASkippedDemoEndsWithTheMasterFadeAndFadedStreams) {
    playDemo(1);
    mpScenario->setSkipAllowed(true);
    press(kSkipButton);
    auto* dialog = static_cast<uSysMsgGUI*>(mpAppGUI->peekGUI(20));
    ASSERT_NE(dialog, nullptr);
    for (u32 f = 0; f < 60 && !dialog->isBusy(); ++f) frame();
    ASSERT_TRUE(dialog->isBusy()) << "the skip is asked";
    EXPECT_TRUE(mpScenario->isPaused());
    // The answer "yes", as the dialog leaves it.
    dialog->close(true);
    dialog->mCursor = uSysMsgGUI::ANSWER_FIRST;
    frame();
    EXPECT_FALSE(mpScenario->isPaused());
    EXPECT_EQ(mpScene->getStep(), u32(nQK::uScene::STEP_DEMO_FADE));
    EXPECT_TRUE(mpFade->isFading()) << "the master fade";
    EXPECT_FALSE(mpSound->isAnyStreamPaused()) << "the BGM resumed";
    EXPECT_EQ(activeStreams(), 1u) << "the stream fades rather than stopping at once";
    EXPECT_TRUE(mpSound->isAnyStreamFading());
    // The skip's own fade-out may end first; the demo's keeps fading what is left.
    fadesUntilIdle();
    frame(40);
    EXPECT_EQ(activeStreams(), 0u) << "and has faded out";
}

// A demo that plays to its end fades the streams out unless it is demo 5.
TEST_F(SceneDemoSoundTest, AnEndedDemoFadesTheStreamsUnlessItIsTheSilentDemo) {
    for (auto [row, fades] : {std::pair{1, true}, std::pair{5, false}}) {
        SCOPED_TRACE(row);
        playDemo(row);
        mpScene->getTimeline(0)->setFrameF(f32(kDemoFrames) - 4.0f);
        frame();
        EXPECT_EQ(mpScene->getStep(), u32(nQK::uScene::STEP_DEMO_FADE));
        EXPECT_EQ(mpSound->isAnyStreamFading(), fades);
        EXPECT_EQ(fadesUntilIdle(), fades);
        frame(40);
        EXPECT_EQ(activeStreams(), fades ? 0u : 1u);
        mpSound->stopAllStreamsNow();
        streamStep(2);
    }
}

}  // namespace
