// The QK stage's skip question and opening demo in a running set-2
// scenario: button 43 asks, the answers resume or skip, and the opening
// demo ends with the master fade, skipped or played out.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "app/area/sResume.h"
#include "app/unit/rScheduler.h"
#include "app/unit/uScheduler.h"
#include "core/io/KxMemoryStream.h"
#include "game/app/area/ScenarioAreas.h"
#include "game/gui/subpanel/uSubPanelCtrlGUI.h"
#include "game/gui/front/uSysMsgGUI.h"
#include "game/support/DialogAnswerSupport.h"
#include "game/scenario/QKScenario.h"
#include "game/script/uScriptPlayer.h"
#include "game/screen/sAppFade.h"
#include "game/support/MenuTestSupport.h"
#include "game/unit/AppStageUnits.h"
#include "game/unit/sAppUnit.h"
#include "platform/online/Online.h"
#include "stage_writer/QKDemoSamples.h"

namespace {

constexpr u32 SKIP_BUTTON = 43;

class SceneSkipTest : public ::testing::Test {
protected:
    void SetUp() override {
        KxDTI* record = sAppArea::findSetArea("aScenario", 2);
        mSystems.mpAreas->requestChange(record);
        mSystems.frameUntil([&] { return mSystems.startedTop(record) != nullptr; });
        auto* area = static_cast<cScenarioArea*>(mSystems.startedTop(record));
        ASSERT_NE(area, nullptr);
        ASSERT_TRUE(mSystems.frameUntil([&] { return area->getStep() == cScenarioArea::STEP_PLAY; }));
        mpManager = static_cast<nQK::sScenario*>(sScenario::getCurrent());
        // The test material has no main script, whose failed load asks to leave.
        mpManager->setJumpRequest(0);
        mpScene = static_cast<nQK::uScene*>(mpManager->getScene());
        ASSERT_NE(mpScene, nullptr);
        ASSERT_TRUE(mpScene->isKindOf(&nQK::uScene::DTI));
        mpDialog = static_cast<uSysMsgGUI*>(mSystems.mpGUI->getGUI(20));
        // The skip question's texts, with the tags that make it ask.
        ASSERT_TRUE(nDialogTest::loadSystemAndDemoSkipMessages(mDialogMessages, *mpResource));
        if (mpDialog != nullptr) mpDialog->reloadLanguage();
        mpPanel = static_cast<uSubPanelCtrlGUI*>(mSystems.mpGUI->getGUI(33));
        ASSERT_NE(mpDialog, nullptr);
        ASSERT_NE(mpPanel, nullptr);
    }
    void TearDown() override {
        nDialogTest::releaseMessages(mDialogMessages, *mpResource, kxCast<uSysMsgGUI>(mSystems.mpGUI->peekGUI(20)));
    }
    // Answers the open question: the cursor to `answer`, then decide.
    void answer(s32 answerNo) {
        dialogPress(answerNo == 0 ? uSysMsgGUI::BUTTON_LEFT : uSysMsgGUI::BUTTON_RIGHT);
        dialogPress(uSysMsgGUI::BUTTON_DECIDE);
        mSystems.frame(2);
    }
    // A press on the question once it takes answers, played out.
    // The dialog the GUI manager holds now (a closed GUI 20 comes back anew).
    void dialogPress(u32 button) {
        mpDialog = kxCast<uSysMsgGUI>(mSystems.mpGUI->peekGUI(20));
        nDialogTest::answer(mpDialog, [&] { mSystems.frame(); }, [&] { mSystems.press(button); });
    }
    void expectAsked() {
        mpDialog = kxCast<uSysMsgGUI>(mSystems.mpGUI->peekGUI(20));
        EXPECT_TRUE(nDialogTest::untilOpen(mpDialog, [&] { mSystems.frame(); }));
        EXPECT_EQ(mpDialog->mMessageNo, 0);
        EXPECT_EQ(mpDialog->mMode, 8);
        EXPECT_EQ(mpDialog->getDrawView(), 256u);
        EXPECT_TRUE(mpManager->isPaused());
    }
    void expectClosed() {
        EXPECT_FALSE(mpDialog->isBusy());
        EXPECT_EQ(mpDialog->getDrawView(), 1u);
        EXPECT_FALSE(mpManager->isPaused());
    }
    // The sample data set's opening-demo timeline of `frames` frames, owned by the test.
    rScheduler* timeline(u32 frames) {
        mBytes = nStageWriter::qkOpeningDemoTimeline(frames);
        mpDemo.reset(kxNew<rScheduler>());
        KxMemoryStream stream;
        stream.attach(mBytes.data(), u32(mBytes.size()), KxMemoryStream::READABLE);
        EXPECT_TRUE(mpDemo->load(stream));
        return mpDemo.get();
    }
    struct Deleter {
        void operator()(rScheduler* schedule) const { kxDelete(schedule); }
    };

    nMenuTest::MenuSystems mSystems;
    nMenuTest::Owned<sAppResource> mpResource{kxNew<sAppResource>()};
    InMemoryResources mDialogMessages;
    nQK::sScenario* mpManager = nullptr;
    nQK::uScene* mpScene = nullptr;
    uSysMsgGUI* mpDialog = nullptr;
    uSubPanelCtrlGUI* mpPanel = nullptr;
    std::vector<u8> mBytes;
    std::unique_ptr<rScheduler, Deleter> mpDemo;
};

TEST_F(SceneSkipTest, ButtonFortyThreeAsksOnlyWhileASkipIsAllowed) {
    mSystems.press(SKIP_BUTTON);
    EXPECT_FALSE(mpDialog->isBusy()) << "no skip allowed";
    mpManager->setSkipAllowed(true);
    mSystems.press(SKIP_BUTTON);
    expectAsked();
    EXPECT_TRUE(mpPanel->isButtonGuidePushed()) << "a pressed button hands the guide back";
    answer(1);
    expectClosed();
    EXPECT_TRUE(mpManager->isSkipAllowed()) << "no: the skip stays allowed";
    EXPECT_TRUE(mpPanel->isButtonGuidePushed());

    mSystems.press(SKIP_BUTTON);
    expectAsked();
    answer(0);
    expectClosed();
    EXPECT_FALSE(mpManager->isSkipAllowed()) << "yes: the skip is taken";
    EXPECT_FALSE(mpPanel->isButtonGuidePushed()) << "and the guide removed";
}

TEST_F(SceneSkipTest, AYesJumpsToTheLabelOfTheSkipMode) {
    nQK::uScriptPlayer* player = mpManager->getScriptPlayer(0);
    ASSERT_NE(player, nullptr);
    mpManager->mScriptNo = 0;
    struct Case {
        s32 mode;
        u32 label;  // kUnchanged: no jump
    };
    constexpr u32 kUnchanged = 999;
    for (const Case& c : {Case{1, 12}, Case{2, 4}, Case{4, 36}, Case{0, kUnchanged}}) {
        player->mLabelNo = kUnchanged;
        mpManager->mSkipMode = c.mode;
        mpManager->setSkipAllowed(true);
        mSystems.press(SKIP_BUTTON);
        expectAsked();
        // The test material has no script, whose failed load asks to leave.
        dialogPress(uSysMsgGUI::BUTTON_LEFT);
        dialogPress(uSysMsgGUI::BUTTON_DECIDE);
        for (u32 f = 0; f < 2; ++f) {
            mpManager->setJumpRequest(0);
            mSystems.frame();
        }
        mpManager->setJumpRequest(0);
        expectClosed();
        EXPECT_EQ(player->mLabelNo, c.label) << "skip mode " << c.mode;
        EXPECT_FALSE(mpManager->isSkipAllowed()) << c.mode;
    }
}

TEST_F(SceneSkipTest, AnOpeningDemoWithoutATimelineEndsAtOnceThroughTheFade) {
    mpScene->playOpeningDemo(1);
    EXPECT_EQ(mpScene->getStep(), u32(nQK::uScene::STEP_OPENING_DEMO));
    EXPECT_FALSE(mpScene->isDemoSeen());
    EXPECT_TRUE(mSystems.mpFlag->getFlag(0, 2));
    mSystems.frame();
    EXPECT_EQ(mpScene->getStep(), u32(nQK::uScene::STEP_DEMO_FADE));
    EXPECT_TRUE(mSystems.mpFade->isFading());
    ASSERT_TRUE(mSystems.frameUntil([&] { return mpScene->getStep() == nQK::uScene::STEP_IDLE; }, 60));
    EXPECT_FALSE(mSystems.mpFlag->getFlag(0, 2));
    EXPECT_EQ(mpScene->getTimelineId(0), -1);
    for (auto [row, seen] : {std::pair{1, true}, std::pair{5, false}, std::pair{5, false}}) {
        mpScene->playOpeningDemo(row);
        EXPECT_EQ(mpScene->isDemoSeen(), seen) << row;
        mSystems.frameUntil([&] { return mpScene->getStep() == nQK::uScene::STEP_IDLE; }, 60);
    }
}

TEST_F(SceneSkipTest, AnOpeningDemoSkippedWithAYesEndsWithTheMasterFade) {
    rScheduler* demo = timeline(200);
    ASSERT_NE(demo, nullptr);
    mpScene->playOpeningDemo(1);
    uScheduler* slot = mpScene->getTimeline(0);
    ASSERT_NE(slot, nullptr);
    slot->setScheduler(demo);
    slot->setPause(false);
    slot->mLoop = false;
    mSystems.frame(3);
    EXPECT_EQ(mpScene->getStep(), u32(nQK::uScene::STEP_OPENING_DEMO)) << "the demo plays";
    mSystems.press(SKIP_BUTTON);
    expectAsked();
    answer(0);
    EXPECT_FALSE(mpManager->isPaused());
    EXPECT_FALSE(mpDialog->isBusy());
    EXPECT_EQ(slot->getScheduler(), nullptr) << "the demo is detached";
    EXPECT_EQ(mpScene->getStep(), u32(nQK::uScene::STEP_DEMO_FADE));
    EXPECT_TRUE(mSystems.mpFade->isFading()) << "the master fade to black";
    ASSERT_TRUE(mSystems.frameUntil([&] { return mpScene->getStep() == nQK::uScene::STEP_IDLE; }, 60));
    EXPECT_FALSE(mSystems.mpFlag->getFlag(0, 2));
}

// The window's suspend asks the skip question while a skip is allowed, and
// its resume asks again while an opening demo still runs, skip allowed or
// not; a stage that has gone has left the watcher, so a later suspend asks
// nothing (and calls into no dead stage).
TEST_F(SceneSkipTest, SuspendAndResumeAskTheSkipOnlyWhileTheStageLives) {
    const bool ownOnline = !nOnline::isRunning();
    ASSERT_TRUE(!ownOnline || nOnline::init());
    auto* watcher = kxNew<sResume>();
    // A stage made while the watcher is there, in the scenario's place.
    cUnit* first = mpManager->getScene();
    auto* scene = kxNew<nQK::uScene>();
    const u64 mask = 0;
    ASSERT_TRUE(mSystems.mpUnit->addUnit(sAppUnit::LINE_LAYOUT, scene, &mask));
    mpManager->setScene(scene);
    mSystems.frame();
    auto overlay = [watcher](bool open) {
        const u8 byte = open ? 1 : 0;
        nOnline::queueNotification(nOnline::kOverlayActivated, &byte, 1);
        nOnline::runCallbacks();
        watcher->checkWindowState();
    };
    overlay(true);
    EXPECT_FALSE(mpDialog->isBusy()) << "no skip allowed";
    overlay(false);
    mpManager->setSkipAllowed(true);
    overlay(true);
    mSystems.frame();
    expectAsked();
    overlay(false);
    answer(1);
    expectClosed();

    rScheduler* demo = timeline(200);
    ASSERT_NE(demo, nullptr);
    scene->playOpeningDemo(1);
    uScheduler* slot = scene->getTimeline(0);
    ASSERT_NE(slot, nullptr);
    slot->setScheduler(demo);
    slot->setPause(false);
    slot->mLoop = false;
    mSystems.frame(3);
    mpManager->setSkipAllowed(false);
    overlay(true);
    EXPECT_FALSE(mpDialog->isBusy());
    overlay(false);
    mSystems.frame();
    expectAsked();
    answer(1);
    expectClosed();
    EXPECT_EQ(scene->getStep(), u32(nQK::uScene::STEP_OPENING_DEMO)) << "no: the demo goes on";
    slot->setScheduler(nullptr);

    scene->requestDelete();
    mpManager->setScene(first);
    mSystems.frame(3);
    mpManager->setSkipAllowed(true);
    overlay(true);
    overlay(false);
    mSystems.frame();
    EXPECT_FALSE(mpDialog->isBusy()) << "the stage of the area was made before the watcher";
    kxDelete(watcher);
    if (ownOnline) nOnline::shutdown();
}

}  // namespace
