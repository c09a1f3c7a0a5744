// The VX stage in a running set-1 scenario: its step machine with the place
// change (steps 5 and 6) and the timeline slot (step 2), the court camera
// cuts, the skip question (mode 1 to message 34, no jump in other modes, a
// busy message holding the jump) and the opening demo (steps 3 and 4 with
// row 0's fade-in from the movie table).
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "app/unit/rScheduler.h"
#include "app/unit/uScheduler.h"
#include "core/io/KxMemoryStream.h"
#include "game/app/area/ScenarioAreas.h"
#include "game/camera/sAppCamera.h"
#include "render/camera/uMotionCamera.h"
#include "game/gui/subpanel/uSubPanelCtrlGUI.h"
#include "game/gui/front/uSysMsgGUI.h"
#include "game/support/DialogAnswerSupport.h"
#include "game/scenario/VXScenario.h"
#include "game/script/VXScriptPlayer.h"
#include "game/screen/sAppFade.h"
#include "game/setvx/character/uCharacter.h"
#include "game/support/MenuTestSupport.h"
#include "game/table/sAppTable.h"
#include "game/unit/AppStageUnits.h"
#include "stage_writer/QKDemoSamples.h"

namespace {

constexpr u32 SKIP_BUTTON = 43;
constexpr const char* kTimeline = "VX\\scene\\demo\\demo_steps";

class VXSceneStepsTest : public ::testing::Test {
protected:
    void SetUp() override {
        mSystems.mpScenario.reset(kxNew<nVX::sScenario>());
        mTables.mID_OPDEMO = &mOpDemo;
        mTables.mID_MOVIE = &mMovie;
        mTables.mID_DEMO = &mDemo;
        mTables.mID_PLACE = &mPlaces;
        mOpDemo.list[0].path = KxString(kTimeline);
        mOpDemo.list[1].path = KxString(kTimeline);
        mDemo.list[2].path = KxString(kTimeline);
        mMovie.list[0].fadeInFrame = 20.0f;
        nVX::uScene::useTables(&mTables);
        KxDTI* record = sAppArea::findSetArea("aScenario", 1);
        mSystems.mpAreas->requestChange(record);
        mSystems.frameUntil([&] { return mSystems.startedTop(record) != nullptr; });
        auto* area = static_cast<cScenarioArea*>(mSystems.startedTop(record));
        ASSERT_NE(area, nullptr);
        ASSERT_TRUE(mSystems.frameUntil([&] { return area->getStep() == cScenarioArea::STEP_PLAY; }));
        mpManager = static_cast<nVX::sScenario*>(sScenario::getCurrent());
        ASSERT_TRUE(mpManager->isKindOf(&nVX::sScenario::DTI));
        // The test material has no main script, whose failed load asks to leave.
        mpManager->setJumpRequest(0);
        mpScene = static_cast<nVX::uScene*>(mpManager->getScene());
        ASSERT_NE(mpScene, nullptr);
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
        nVX::uScene::useTables(nullptr);
        // The table set owns no rows of the test.
        mTables.mID_OPDEMO = nullptr;
        mTables.mID_MOVIE = nullptr;
        mTables.mID_DEMO = nullptr;
        mTables.mID_PLACE = nullptr;
    }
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
    // A timeline of `frames` frames, owned by the test, in the scene's slot.
    void attach(u32 frames) {
        mBytes = nStageWriter::qkOpeningDemoTimeline(frames);
        mpDemo.reset(kxNew<rScheduler>());
        KxMemoryStream stream;
        stream.attach(mBytes.data(), u32(mBytes.size()), KxMemoryStream::READABLE);
        ASSERT_TRUE(mpDemo->load(stream));
        mpScene->getTimeline()->setScheduler(mpDemo.get());
    }
    bool skipAllowed() const { return mpManager->isStatusB11(); }
    struct Deleter {
        void operator()(rScheduler* schedule) const { kxDelete(schedule); }
    };

    nMenuTest::MenuSystems mSystems;
    nMenuTest::Owned<sAppResource> mpResource{kxNew<sAppResource>()};
    InMemoryResources mDialogMessages;
    nVX::sAppTable mTables;
    nVX::APP_TABLE_ID_OPDEMO mOpDemo{};
    nVX::APP_TABLE_ID_MOVIE mMovie{};
    nVX::APP_TABLE_ID_DEMO mDemo{};
    nVX::APP_TABLE_ID_PLACE mPlaces{};
    nVX::sScenario* mpManager = nullptr;
    nVX::uScene* mpScene = nullptr;
    uSysMsgGUI* mpDialog = nullptr;
    uSubPanelCtrlGUI* mpPanel = nullptr;
    std::vector<u8> mBytes;
    std::unique_ptr<rScheduler, Deleter> mpDemo;
};

TEST_F(VXSceneStepsTest, APlaceChangeKillsTheCastAndLoadsOverStepsFiveAndSix) {
    using S = nVX::uScene;
    EXPECT_EQ(mpScene->getStep(), u32(S::STEP_IDLE)) << "step 0 goes to 1";
    auto* standing = kxNew<nVX::uCharacter>();
    mpScene->setCharacter(3, standing);
    mpManager->mSceMode = 1;
    mpScene->changePlace(2, false);
    EXPECT_EQ(mpScene->getCharacterSlot(3), nullptr) << "killed at once";
    EXPECT_EQ(mpScene->getPlace(), 2);
    EXPECT_TRUE(mpManager->isPlaceVisited(2));
    std::vector<u32> steps;
    for (u32 f = 0; f < 6; ++f) {
        steps.push_back(mpScene->getStep() * 10 + mpScene->getSubStep());
        mSystems.frame();
    }
    EXPECT_EQ(steps, (std::vector<u32>{50, 51, 52, 53, 60, 10})) << "three sub-steps, the archive asked, the layout made";
    EXPECT_EQ(mpScene->getScheduler(), nullptr) << "the place table names no schedule";
    kxDelete(standing);
}

TEST_F(VXSceneStepsTest, ALoopingTimelineHoldsStepTwoUntilStoppedAndAPlayedOneUntilItsEnd) {
    using S = nVX::uScene;
    ASSERT_NE(mpScene->getTimeline(), nullptr);
    mpScene->playTimeline(2, false, false);
    EXPECT_EQ(mpScene->getStep(), u32(S::STEP_TIMELINE));
    EXPECT_EQ(mpScene->getTimelineId(), -1) << "only a looping timeline keeps its row";
    attach(6);
    EXPECT_TRUE(mpScene->isTimelinePlaying());
    ASSERT_TRUE(mSystems.frameUntil([&] { return mpScene->getStep() == S::STEP_IDLE; }, 30));
    EXPECT_EQ(mpScene->getTimeline()->getScheduler(), nullptr) << "detached at its end";

    mpScene->playTimeline(2, true, false);
    attach(6);
    mpScene->getTimeline()->mLoop = true;
    EXPECT_EQ(mpScene->getTimelineId(), 2);
    mSystems.frame(20);
    EXPECT_EQ(mpScene->getStep(), u32(S::STEP_TIMELINE)) << "a looping timeline never ends the wait";
    mpScene->stopTimeline();
    mSystems.frame();
    EXPECT_EQ(mpScene->getStep(), u32(S::STEP_IDLE));
    EXPECT_EQ(mpScene->getTimelineId(), -1);
}

TEST_F(VXSceneStepsTest, CourtCameraCutsAreThoseOfPlacesOneAndSeven) {
    nMenuTest::Owned<sAppCamera> cameras{kxNew<sAppCamera>()};
    nMenuTest::Owned<uMotionCamera> camera{kxNew<uMotionCamera>()};
    cameras->setStageCamera(camera.get());
    struct Case {
        u8 place;
        u32 cut;
        bool court;
    };
    for (const Case& c : {Case{1, 0, true}, Case{7, 40, true}, Case{7, 67, true}, Case{1, 66, false}, Case{1, 24, false},
                          Case{2, 0, false}, Case{16, 13, false}}) {
        mpScene->enterPlace(c.place);
        camera->mCut = c.cut;
        EXPECT_EQ(mpScene->isCourtCameraCut(), c.court) << int(c.place) << " " << c.cut;
        mSystems.frame();
        EXPECT_EQ(mSystems.mpFlag->getFlag(0, 5), c.court) << "system flag 5 follows";
    }
    cameras->setStageCamera(nullptr);
}

TEST_F(VXSceneStepsTest, ASkipJumpsToMessage34InModeOneOnlyAndWaitsForABusyMessage) {
    nVX::uScriptPlayer* player = mpManager->getScriptPlayer(0);
    ASSERT_NE(player, nullptr);
    constexpr u32 kUnchanged = 999;
    for (s32 mode : {1, 2, 0}) {
        player->mLabelNo = kUnchanged;
        mpManager->mSkipMode = mode;
        mpManager->setStatusBBit(3, true);
        mSystems.press(SKIP_BUTTON);
        expectAsked();
        dialogPress(uSysMsgGUI::BUTTON_LEFT);
        dialogPress(uSysMsgGUI::BUTTON_DECIDE);
        for (u32 f = 0; f < 2; ++f) {
            mpManager->setJumpRequest(0);
            mSystems.frame();
        }
        mpManager->setJumpRequest(0);
        expectClosed();
        EXPECT_EQ(player->mLabelNo, mode == 1 ? 34u : kUnchanged) << "skip mode " << mode;
        EXPECT_FALSE(skipAllowed()) << "the skip is used in every mode";
    }
    // While the scenario's message is busy the yes waits; the jump follows
    // once it is free.
    player->mLabelNo = kUnchanged;
    mpManager->mSkipMode = 1;
    mpManager->setStatusBBit(3, true);
    mpManager->mMessageBusy = 1;
    mSystems.press(SKIP_BUTTON);
    expectAsked();
    answer(0);
    expectClosed();
    EXPECT_EQ(mpScene->mSkipPending, 1);
    EXPECT_TRUE(skipAllowed());
    mSystems.frame(3);
    EXPECT_EQ(player->mLabelNo, kUnchanged) << "held while busy";
    mpManager->mMessageBusy = 0;
    for (u32 f = 0; f < 2; ++f) {
        mpManager->setJumpRequest(0);
        mSystems.frame();
    }
    mpManager->setJumpRequest(0);
    EXPECT_EQ(player->mLabelNo, 34u);
    EXPECT_EQ(mpScene->mSkipPending, 0);
    EXPECT_FALSE(skipAllowed());

    // A no resumes and keeps the skip.
    mpManager->setStatusBBit(3, true);
    mSystems.press(SKIP_BUTTON);
    expectAsked();
    answer(1);
    expectClosed();
    EXPECT_TRUE(skipAllowed());
}

TEST_F(VXSceneStepsTest, TheOpeningDemoFadesInOverTheMovieRowAndEndsThroughTheBlackFade) {
    using S = nVX::uScene;
    mpScene->playOpeningDemo(0);
    EXPECT_EQ(mpScene->getStep(), u32(S::STEP_OPENING_DEMO));
    EXPECT_FLOAT_EQ(mpScene->mOpeningDemoFadeFrames, 20.0f) << "row 0 takes the movie's fade-in";
    EXPECT_TRUE(mSystems.mpFlag->getFlag(0, 2));
    EXPECT_FALSE(mpScene->isDemoSeen());
    EXPECT_EQ(mpScene->getTimelineId(), -1);
    attach(40);
    mSystems.frame(10);
    EXPECT_EQ(mpScene->getStep(), u32(S::STEP_OPENING_DEMO)) << "playing";
    ASSERT_TRUE(mSystems.frameUntil([&] { return mpScene->getStep() != S::STEP_OPENING_DEMO; }, 60));
    EXPECT_EQ(mpScene->getStep(), u32(S::STEP_DEMO_FADE)) << "8 frames from its end";
    EXPECT_EQ(mSystems.master()->mColor.a, 255);
    ASSERT_TRUE(mSystems.frameUntil([&] { return mpScene->getStep() == S::STEP_IDLE; }, 60));
    EXPECT_FALSE(mSystems.mpFlag->getFlag(0, 2));
    EXPECT_EQ(mpScene->getTimeline()->getScheduler(), nullptr);
    mpScene->playOpeningDemo(1);
    EXPECT_FLOAT_EQ(mpScene->mOpeningDemoFadeFrames, 8.0f);
    mpScene->playOpeningDemo(0);
    EXPECT_TRUE(mpScene->isDemoSeen()) << "row 0 ran before";

    // The yes ends a playing demo at once.
    attach(200);
    mSystems.frame();
    mSystems.press(SKIP_BUTTON);
    expectAsked();
    answer(0);
    expectClosed();
    EXPECT_NE(mpScene->getStep(), u32(S::STEP_OPENING_DEMO));
    EXPECT_EQ(mpScene->getTimeline()->getScheduler(), nullptr);
    mpScene->getTimeline()->setScheduler(nullptr);
}

}  // namespace
