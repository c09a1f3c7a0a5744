// The pair-reasoning controller over generated rows of both sets: the start
// that waits for the stage layout, numbers outside the tables, the busy
// routines, the judging paths (timed, direct, the dial lock), a wrong answer
// back to idle with or without a text, the back-log listeners, the save
// record, and the camera moves of both pointing modes.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>

#include "app/resource/sResource.h"
#include "effect_fixture/EffectFixture.h"
#include "fx/effect/rEffectList.h"
#include "game/camera/uAppEffect.h"
#include "game/gui/investigation/uDialUnlockCtrl.h"
#include "game/support/AreaTestSupport.h"
#include "game/support/InMemoryResources.h"
#include "gui/instance/cGUIInstAnimation.h"
#include "sampledata/PairReasoningSamples.h"
#include "game/gui/pairreasoning/PairReasoningGUIs.h"
#include "game/gui/pairreasoning/uPairReasoningCtrl.h"
#include "game/gui/pairreasoning/uPairReasoningCursorGUI.h"
#include "game/gui/pairreasoning/uPairReasoningSubGUI.h"
#include "game/camera/uAppMotionCamera.h"
#include "game/setqk/stage/uAppLayout.h"
#include "game/setqk/stage/uScene.h"
#include "game/support/CameraTestSupport.h"
#include "game/support/ScreenTestSupport.h"
#include "game/support/TestTableLink.h"
#include "game/table/TableSetFixture.h"
#include "app/unit/rScheduler.h"
#include "app/unit/uScheduler.h"
#include "game/gui/story/uEventcutGUI.h"
#include "game/screen/TintFaders.h"
#include "game/screen/sAppFilter.h"
#include "render/device/cDraw.h"
#include "stage_writer/ScheduleFile.h"

namespace {


using CtrlRecord = std::array<u8, uPairReasoningCtrl::RECORD_BYTES>;

template <class Set, class Table>
void putTable(Table*& slot, const std::vector<nTableWriter::Row>& rows) {
    std::string error;
    KxObject* table = nTableWriter::buildTable(Table::DTI.getName(), rows, error);
    ASSERT_NE(table, nullptr) << error;
    ::sAppTable::destroy(slot);
    slot = static_cast<Table*>(table);
}

class PairReasoningCtrlTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The line's layout times how long a line shows.
        for (const auto& [path, layout] : nSampleData::pairReasoningLayouts())
            ASSERT_NE(mResources.load(*mpManager, &rGUI::DTI, path, nGuiLayoutFixture::build(layout).bytes), nullptr) << path;
        mSystems.setEpisodeSet(sLauncher::EPISODE_QK);
        mpQK = static_cast<nQK::sAppTable*>(nQK::sAppTable::DTI.newInstance());
        ASSERT_NE(mpQK, nullptr);
        // Row 3 points in the scene, row 5 on the partner; row 19 is the dial lock's.
        putTable<nQK::sAppTable>(mpQK->mPAIR_REASONING,
                                 {{3, {{"mode", "1"}, {"cut", "0"}, {"start", "0.5"}, {"showCharacter", "1"}}},
                                  {5, {{"mode", "2"}, {"rotVUpper", "30"}, {"rotVLower", "-10"}}},
                                  {19, {{"mode", "1"}}},
                                  {21, {{"mode", "1"}}}});
        putTable<nQK::sAppTable>(mpQK->mPR_HIT_003,
                                 {{1, {{"messageID", "4"}, {"answer", "0"}}}, {2, {{"messageID", "5"}, {"answer", "1"}}}});
        mpLink = std::make_unique<TestTableLink>(mpQK);
        ASSERT_TRUE(uPairReasoningCtrl::createInstance());
        mpCtrl = uPairReasoningCtrl::getInstance();
        ASSERT_NE(mpCtrl, nullptr);
    }
    void TearDown() override {
        if (uPairReasoningCtrl::getInstance() != nullptr) uPairReasoningCtrl::getInstance()->requestDelete();
        mSystems.step(2);
        withdrawScene();
        mpLink.reset();
        kxDelete(mpQK);
        mResources.releaseAll(*mpManager);
    }
    // Frames of the move and the update pass (the GUIs' layouts play in the latter).
    void frames(u32 count) {
        for (u32 i = 0; i < count; ++i) {
            mSystems.step();
            mSystems.mpUnit->updateAll();
        }
    }
    // The line's leaving sequence, 0 before any.
    static u32 lineLeaving(const uPairReasoningMessageGUI* message) {
        const u32 sequence = message->mpFont != nullptr ? message->mpFont->getSequenceId() : 0;
        return sequence >= uPairReasoningMessageGUI::SEQUENCE_LEAVE_FLASH && sequence <= uPairReasoningMessageGUI::SEQUENCE_LEAVE_QUICK
                   ? sequence
                   : 0;
    }
    // A stage with a layout, so that a start goes on.
    void putScene() {
        if (mpScene != nullptr) return;
        mpScene = kxNew<nQK::uScene>();
        const u64 mask = 0;
        ASSERT_TRUE(mSystems.mpUnit->addUnit(sAppUnit::LINE_LAYOUT, mpScene, &mask));
        mpScene->setLayout(kxNew<nQK::uAppLayout>());
        mSystems.mpScenario->setScene(mpScene);
    }
    void withdrawScene() {
        if (mpScene == nullptr) return;
        mSystems.mpScenario->setScene(nullptr);
        mpScene->requestDelete();
        mpScene = nullptr;
        mSystems.step();
    }
    // A started row 3 in its idle routine.
    void startIdle(s32 number = 3) {
        putScene();
        mpCtrl->startQK(number);
        mSystems.step();
        ASSERT_EQ(mpCtrl->routine(), uPairReasoningCtrl::ROUTINE_IDLE);
    }
    u32 runUntilRoutine(u8 routine, u32 limit = 60) {
        u32 frames = 0;
        while (mpCtrl->routine() != routine && frames < limit) {
            this->frames(1);
            ++frames;
        }
        return frames;
    }

    nScreenTest::Owned<sResource> mpManager{kxNew<sResource>()};
    InMemoryResources mResources;
    nAreaTest::AreaSystems mSystems;
    nQK::sAppTable* mpQK = nullptr;
    std::unique_ptr<TestTableLink> mpLink;
    nQK::uScene* mpScene = nullptr;
    uPairReasoningCtrl* mpCtrl = nullptr;
};

TEST_F(PairReasoningCtrlTest, AStartWithoutTheStageLayoutWaitsAndKeepsTheMaskSetMeanwhile) {
    mpCtrl->startQK(3);
    EXPECT_EQ(mpCtrl->routine(), uPairReasoningCtrl::ROUTINE_WAIT_LAYOUT);
    mpCtrl->setHitSpot(5, false);
    mSystems.step();
    EXPECT_EQ(mpCtrl->routine(), uPairReasoningCtrl::ROUTINE_WAIT_LAYOUT) << "retried every frame";
    putScene();
    mSystems.step();
    EXPECT_EQ(mpCtrl->routine(), uPairReasoningCtrl::ROUTINE_IDLE) << "started, then set up in the same frame";
    EXPECT_EQ(mpCtrl->getHitMask(), ~(1u << 5)) << "the retry keeps the mask";
    EXPECT_EQ(mpCtrl->mPointMode, 1);
    EXPECT_TRUE(mpCtrl->isCharacterShown());
    EXPECT_TRUE(mSystems.mpFlag->getFlag(0, uPairReasoningCtrl::FLAG_STARTED_QK));

    // A fresh start resets the mask; numbers past the set's table start nothing.
    mpCtrl->startQK(3);
    EXPECT_EQ(mpCtrl->getHitMask(), ~0u);
    for (s32 number : {32, -1, 127}) {
        mpCtrl->startQK(number);
        EXPECT_EQ(mpCtrl->getNumber(), 3) << number;
    }
    mSystems.setEpisodeSet(sLauncher::EPISODE_VX);
    mpCtrl->startVX(64);
    EXPECT_EQ(mpCtrl->mNoVX, -1);
    mpCtrl->startVX(63);
    EXPECT_EQ(mpCtrl->mNoVX, 63) << "set nVX has 64 rows";
}

TEST_F(PairReasoningCtrlTest, TheControllerIsBusyInItsWorkingRoutinesEvenWhenNothingMoves) {
    startIdle();
    for (u8 routine : {1, 2, 3, 5, 6, 7, 8, 9, 10, 11, 12, 13}) {
        mpCtrl->setRno(0, routine);
        const bool busy = routine == 2 || routine == 7 || routine == 8 || routine == 10 || routine == 11;
        EXPECT_EQ(mpCtrl->isBusy(), busy) << int(routine);
    }
}

TEST_F(PairReasoningCtrlTest, TheSetsNumbersChooseButtonsAndCheckMode) {
    const struct {
        s32 set, number;
        bool present, check;
    } cases[] = {{2, 21, false, false}, {2, 22, false, false}, {2, 3, true, false}, {2, 15, true, true},
                 {2, 19, true, true},   {2, 20, true, false},  {1, 21, true, false}, {3, 3, false, false}};
    for (const auto& c : cases) {
        mSystems.setEpisodeSet(c.set);
        mpCtrl->mNoQK = mpCtrl->mNoVX = c.number;
        EXPECT_EQ(mpCtrl->hasPresentButton(), c.present) << c.set << " " << c.number;
        EXPECT_EQ(mpCtrl->isCheckMode(), c.check) << c.set << " " << c.number;
    }
}

TEST_F(PairReasoningCtrlTest, ADirectRightAnswerReachesTheResultWithoutClosingTheLine) {
    startIdle();
    uPairReasoningMessageGUI* message = mpCtrl->getMessageGUI();
    ASSERT_NE(message, nullptr);
    uPairReasoningCtrl::mDirectAnswer = 1;
    mpCtrl->mHitNo = 2;
    mpCtrl->judge();
    EXPECT_TRUE(mpCtrl->isCorrect());
    mpCtrl->showMessage("right");
    EXPECT_TRUE(mpCtrl->isEvaluating());
    EXPECT_TRUE(message->isShowing());
    // Once the line has moved into place (the layout's "Event00" end).
    EXPECT_LE(runUntilRoutine(uPairReasoningCtrl::ROUTINE_RESULT), nSampleData::kPairLineEventEnd + 3);
    EXPECT_EQ(lineLeaving(message), 0u) << "the line stays";
    EXPECT_EQ(mpCtrl->mJudgeBgmDone, false) << "no judging BGM step";
    EXPECT_LE(runUntilRoutine(uPairReasoningCtrl::ROUTINE_IDLE), 4u) << "2.0 of result wait, then the glass";
    EXPECT_FALSE(mpCtrl->isGlassPlaying()) << "without its timeline the glass ends at once";
    ASSERT_NE(mpCtrl->getGlassScheduler(), nullptr);
    EXPECT_TRUE(mpCtrl->getGlassScheduler()->getPause());
}

// ---- Still picture and clash glass ----

TEST_F(PairReasoningCtrlTest, AFreezeWaitsForTheScreenFilterUnderACoveredDisplay) {
    startIdle();
    mSystems.mpFilter->setup();
    mSystems.step();
    cUnit* filter = mSystems.mpFilter->getDispFilter();
    ASSERT_NE(filter, nullptr);
    filter->setDraw(false);
    mpCtrl->requestFinish();
    frames(3);
    EXPECT_EQ(mpCtrl->routine(), uPairReasoningCtrl::ROUTINE_FREEZE);
    EXPECT_FALSE(mpCtrl->mStillRequest);
    EXPECT_EQ(mSystems.mpFade->getDispFader()->getCurrent().x, 1.0f) << "the display stays covered";
    filter->setDraw(true);
    frames(1);
    EXPECT_EQ(mpCtrl->routine(), uPairReasoningCtrl::ROUTINE_IDLE);
    EXPECT_TRUE(mpCtrl->mStillRequest) << "the draw takes the picture";
}

TEST_F(PairReasoningCtrlTest, TheCaptureShowsThePictureUnlessARestoreShowsItAndCommand518CapturesAnew) {
    startIdle();
    auto* eventcut = static_cast<uEventcutGUI*>(mSystems.mpGUI->getGUI(4));
    ASSERT_NE(eventcut, nullptr);
    cDraw draw;
    EXPECT_FALSE(mpCtrl->captureStill(draw)) << "nothing asked";
    EXPECT_EQ(eventcut->getRequest(), uEventcutGUI::REQUEST_NONE);

    // After a restore that shows the still picture: captured, not shown again.
    mpCtrl->mStillKeepPicture = true;
    mpCtrl->requestFinish();
    frames(1);
    ASSERT_TRUE(mpCtrl->mStillRequest);
    mpCtrl->captureStill(draw);
    EXPECT_EQ(eventcut->getRequest(), uEventcutGUI::REQUEST_NONE);
    EXPECT_FALSE(mpCtrl->mStillKeepPicture);

    // Once taken a freeze ends at once; command 518 makes the next one capture.
    mpCtrl->mStillDone = true;
    mpCtrl->mStillRequest = false;
    mpCtrl->requestFinish();
    frames(1);
    EXPECT_EQ(mpCtrl->routine(), uPairReasoningCtrl::ROUTINE_IDLE);
    EXPECT_FALSE(mpCtrl->mStillRequest) << "no new capture";
    mpCtrl->clearStillRequest();
    mpCtrl->requestFinish();
    frames(1);
    ASSERT_TRUE(mpCtrl->mStillRequest);
    mpCtrl->captureStill(draw);
    EXPECT_EQ(eventcut->getRequest(), uEventcutGUI::REQUEST_SHOW);
    EXPECT_EQ(mSystems.mpFade->getDispFader()->getCurrent().x, 0.0f) << "the display uncovered";
}

TEST_F(PairReasoningCtrlTest, ARightAnswerPlaysTheGlassTimelineToItsLastFrameBeforeTheIdleRoutine) {
    constexpr u32 kGlassFrames = 12;
    ScheduleFile timeline;
    timeline.mFrameNum = kGlassFrames;
    ASSERT_NE(mResources.load(*mpManager, &rScheduler::DTI, uPairReasoningCtrl::GLASS_TIMELINE_PATH, timeline.build()),
              nullptr);
    mpCtrl->requestDelete();
    mSystems.step(2);
    ASSERT_TRUE(uPairReasoningCtrl::createInstance());
    mpCtrl = uPairReasoningCtrl::getInstance();
    mSystems.mpFlag->setFlag(0, uPairReasoningCtrl::FLAG_GLASS_VX, true);
    startIdle();
    uPairReasoningCtrl::mDirectAnswer = 1;
    mpCtrl->mHitNo = 2;
    mpCtrl->judge();
    mpCtrl->showMessage("right");
    runUntilRoutine(uPairReasoningCtrl::ROUTINE_RESULT, 200);
    ASSERT_EQ(mpCtrl->routine(), uPairReasoningCtrl::ROUTINE_RESULT);
    const uScheduler* glass = mpCtrl->getGlassScheduler();
    ASSERT_NE(glass, nullptr);
    f32 lastFrame = -1.0f;
    u32 playing = 0;
    for (u32 f = 0; f < 60 && mpCtrl->routine() == uPairReasoningCtrl::ROUTINE_RESULT; ++f) {
        if (mpCtrl->isGlassPlaying()) {
            ++playing;
            lastFrame = glass->getFrameF();
            EXPECT_NE(glass->getScheduler(), nullptr);
        }
        frames(1);
    }
    EXPECT_EQ(mpCtrl->routine(), uPairReasoningCtrl::ROUTINE_IDLE);
    // A frame a step from 0: the frame that reaches the last one stops it.
    EXPECT_EQ(lastFrame, f32(kGlassFrames - 2)) << "to the last frame";
    EXPECT_EQ(playing, kGlassFrames - 1);
    EXPECT_FALSE(mpCtrl->isGlassPlaying());
    EXPECT_TRUE(glass->getPause());
    EXPECT_EQ(glass->getScheduler(), nullptr);
    EXPECT_TRUE(mSystems.mpFlag->getFlag(0, uPairReasoningCtrl::FLAG_GLASS_VX)) << "set nVX's flag only";

    // A wrong answer never shows the glass.
    mpCtrl->mHitNo = 1;
    mpCtrl->judge();
    mpCtrl->showMessage("wrong");
    for (u32 f = 0; f < 120 && mpCtrl->routine() != uPairReasoningCtrl::ROUTINE_IDLE; ++f) {
        EXPECT_FALSE(mpCtrl->isGlassPlaying());
        frames(1);
    }
}

// The glass effect is filed and lives until the unit manager's next pass;
// the list it was lent goes back as soon as the controller goes.
TEST_F(PairReasoningCtrlTest, TheGlassEffectGivesItsListBackWhenTheControllerGoes) {
    cResource* list = mResources.load(*mpManager, &rEffectList::DTI, uPairReasoningCtrl::GLASS_EFFECT_PATH,
                                      nEffectFixture::writeList(nEffectFixture::endlessList()));
    ASSERT_NE(list, nullptr);
    mpCtrl->requestDelete();
    mSystems.step(2);
    ASSERT_TRUE(uPairReasoningCtrl::createInstance());
    mpCtrl = uPairReasoningCtrl::getInstance();
    ASSERT_NE(mpCtrl->getGlassEffect(), nullptr);
    EXPECT_EQ(mpCtrl->getGlassEffect()->getEffectList(), list);
    EXPECT_EQ(list->getRefCount(), 3) << "held here, by the controller and by its effect";
    mpCtrl->requestDelete();
    EXPECT_EQ(list->getRefCount(), 2) << "the effect let it go before its deletion pass";
    mSystems.step(2);
    EXPECT_EQ(list->getRefCount(), 1);
}

TEST(PairReasoningCapture, TheQuadKeepsItsCornersAndTheTargetIsAPowerOfTwo) {
    const f32* quad = uPairReasoningCtrl::CAPTURE_QUAD;
    EXPECT_EQ(quad[8], 2.0f * 1920.0f / 2048.0f - 1.0f);
    EXPECT_EQ(quad[1], 2.0f * 1080.0f / 2048.0f - 1.0f);
    struct Case {
        u32 side, power;
    };
    for (Case c : {Case{1920, 2048}, Case{1080, 2048}, Case{2048, 2048}, Case{720, 1024}, Case{1, 1}, Case{0, 1}})
        EXPECT_EQ(uPairReasoningCtrl::captureSide(c.side), c.power) << c.side;
}

TEST_F(PairReasoningCtrlTest, AWrongAnswerGoesThroughTenAndElevenBackToIdleEvenWithoutText) {
    startIdle();
    uPairReasoningMessageGUI* message = mpCtrl->getMessageGUI();
    ASSERT_NE(message, nullptr);
    for (const char* text : {"wrong", ""}) {
        uPairReasoningCtrl::mDirectAnswer = 0;
        mpCtrl->mHitNo = 1;
        mpCtrl->showMessage(text);
        EXPECT_EQ(mpCtrl->mJudgeWait, uPairReasoningCtrl::JUDGE_WAIT);
        const u32 toWrong = runUntilRoutine(uPairReasoningCtrl::ROUTINE_WRONG_TYPING);
        EXPECT_LT(toWrong, 60u) << text;
        EXPECT_FALSE(mpCtrl->isCorrect());
        EXPECT_NE(lineLeaving(message), u32(uPairReasoningMessageGUI::SEQUENCE_LEAVE_QUICK)) << "the timed path closes slowly";
        // The line's leaving sequence plays out first.
        EXPECT_LE(runUntilRoutine(uPairReasoningCtrl::ROUTINE_WRONG_ENDING), nSampleData::kPairReasoningSequenceFrames + 1);
        EXPECT_LE(runUntilRoutine(uPairReasoningCtrl::ROUTINE_IDLE), nSampleData::kPairReasoningSequenceFrames + 1)
            << "'" << text << "' ends too";
        EXPECT_FALSE(mpCtrl->isBusy());
    }
}

TEST_F(PairReasoningCtrlTest, TimedJudgingWaitsForTheLineAndTheDialLockJudgesNumber19Directly) {
    startIdle();
    uPairReasoningMessageGUI* message = mpCtrl->getMessageGUI();
    ASSERT_NE(message->mpFont, nullptr);
    uPairReasoningCtrl::mDirectAnswer = 0;
    mpCtrl->setJudgeBgm(4, 2);
    mpCtrl->mHitNo = 2;
    mpCtrl->showMessage("right");
    frames(10);
    EXPECT_TRUE(mpCtrl->isEvaluating()) << "while the line shows";
    EXPECT_LE(runUntilRoutine(uPairReasoningCtrl::ROUTINE_RESULT), nSampleData::kPairLineEventEnd);
    EXPECT_TRUE(mpCtrl->mJudgeBgmDone) << "the wait of 15 ran out";
    EXPECT_EQ(lineLeaving(message), u32(uPairReasoningMessageGUI::SEQUENCE_LEAVE_QUICK)) << "a right answer closes the line quickly";

    // Number 19: the dial lock answers, on the direct path.
    startIdle(19);
    nScreenTest::Owned<uDialUnlockCtrl> dial{kxNew<uDialUnlockCtrl>()};
    dial->mAnswer = 9;
    mpCtrl->mHitNo = 2;
    mpCtrl->showMessage("");
    EXPECT_FALSE(mpCtrl->isCorrect()) << "the lock is not solved";
    // The first answer's line still leaves meanwhile.
    EXPECT_LE(runUntilRoutine(uPairReasoningCtrl::ROUTINE_WRONG_TYPING), nSampleData::kPairReasoningSequenceFrames + 2);
    EXPECT_EQ(lineLeaving(message), u32(uPairReasoningMessageGUI::SEQUENCE_LEAVE_FLASH)) << "the direct path closes with the flash";
}

TEST_F(PairReasoningCtrlTest, OpeningTheBackLogWhilePointingStopsItAndClosingResumes) {
    startIdle();
    uPairReasoningCursorGUI* cursor = mpCtrl->getCursorGUI();
    ASSERT_NE(cursor, nullptr);
    cursor->show(false);
    mpCtrl->getSubGUI()->setName("spot");
    mpCtrl->setPointing(true);
    mpCtrl->onBackLogOpen();
    EXPECT_EQ(mpCtrl->routine(), uPairReasoningCtrl::ROUTINE_IDLE);
    EXPECT_FALSE(cursor->isShown());
    EXPECT_FALSE(mpCtrl->getSubGUI()->mNameShown);
    mpCtrl->onBackLogClose();
    EXPECT_TRUE(mpCtrl->isPointing());
    EXPECT_TRUE(cursor->isShown());

    // Opened while idle, closing leaves it idle and the cursor hidden.
    cursor->hide();
    mpCtrl->setPointing(false);
    mpCtrl->onBackLogOpen();
    mpCtrl->onBackLogClose();
    EXPECT_EQ(mpCtrl->routine(), uPairReasoningCtrl::ROUTINE_IDLE);
    EXPECT_FALSE(cursor->isShown());
}

TEST_F(PairReasoningCtrlTest, TheSaveRecordHoldsNumberDirectModeLinePlaceAndMask) {
    startIdle();
    uPairReasoningCtrl::mDirectAnswer = 1;
    mpCtrl->setHitSpot(4, false);
    mpCtrl->getMessageGUI()->setBasePos({12.5f, -3.0f});
    CtrlRecord record{};
    record.fill(0xEE);
    mpCtrl->store(record.data());
    EXPECT_EQ(record[0], 3);
    EXPECT_EQ(record[1], 0) << "no still picture";
    EXPECT_EQ(record[2], 1);
    f32 pos[2];
    std::memcpy(pos, record.data() + 8, 8);
    EXPECT_EQ(pos[0], 12.5f);
    EXPECT_EQ(pos[1], -3.0f);
    u32 mask = 0;
    std::memcpy(&mask, record.data() + 76, 4);
    EXPECT_EQ(mask, ~(1u << 4));
    EXPECT_EQ(record[3], 0xEE) << "only its own bytes";

    uPairReasoningCtrl::mDirectAnswer = 0;
    mpCtrl->startQK(5);
    mpCtrl->getMessageGUI()->setBasePos({});
    mpCtrl->restore(record.data());
    EXPECT_EQ(mpCtrl->getNumber(), 3);
    EXPECT_EQ(mpCtrl->getHitMask(), ~(1u << 4));
    EXPECT_EQ(uPairReasoningCtrl::mDirectAnswer, 1);
    EXPECT_EQ(mpCtrl->getMessageGUI()->getBasePos().x, 12.5f);
    EXPECT_TRUE(mpCtrl->mRestored);

    // A number past the table counts as none.
    for (u8 number : {32, 100}) {
        record[0] = number;
        mpCtrl->mRestored = false;
        mpCtrl->restore(record.data());
        EXPECT_EQ(mpCtrl->getNumber(), 3) << int(number);
        EXPECT_FALSE(mpCtrl->mRestored) << int(number);
    }
}

TEST_F(PairReasoningCtrlTest, ModeOneMovesTheCutByAFixedStepWithinItsEnds) {
    startIdle();
    auto list = nCameraTest::loadList(
        {nCameraTest::movingCut(100, {0, 0, 0, 0}, {100, 0, 0, 0}, {0, 0, 100, 0})});
    mpCtrl->mPointMode = 0;
    mpCtrl->setupCamera();
    uAppMotionCamera* camera = mpCtrl->getCamera();
    ASSERT_NE(camera, nullptr);
    camera->setCameraList(list.get());
    camera->mCut = 0;
    camera->setCutProgress(0.5f);
    mpCtrl->mPointMode = 1;
    for (f32 deflection : {0.01f, 1.0f, 40.0f}) {
        camera->setCutProgress(0.5f);
        uPairReasoningCtrl::cMoveInput input;
        input.mYaw = deflection;
        mpCtrl->moveCamera(input);
        EXPECT_NEAR(camera->getCutProgress(), 0.575f, 1e-4f) << deflection;
    }
    camera->setCutProgress(0.96f);
    uPairReasoningCtrl::cMoveInput up;
    up.mYaw = 1.0f;
    mpCtrl->moveCamera(up);
    EXPECT_EQ(camera->getCutProgress(), 1.0f) << "clamped at the end";
    EXPECT_EQ(up.mYaw, 0.0f) << "the input of the frame that reached the end is dropped";
    camera->setCutProgress(0.0f);
    uPairReasoningCtrl::cMoveInput down;
    down.mYaw = -1.0f;
    mpCtrl->moveCamera(down);
    EXPECT_EQ(camera->getCutProgress(), 0.0f);
    EXPECT_EQ(down.mYaw, 0.0f);
    camera->setCameraList(nullptr);
}

TEST_F(PairReasoningCtrlTest, ModeTwoClampsTheElevationToTheRowsLimitsAndDropsThatInput) {
    startIdle();
    mpCtrl->mNoQK = 5;
    mpCtrl->mPointMode = 2;
    mpCtrl->setupCamera();
    uAppMotionCamera* camera = mpCtrl->getCamera();
    ASSERT_NE(camera, nullptr);
    mpCtrl->mPivot = {0, 0, 0, 0};
    mpCtrl->mTarget = {0, 0, 0, 0};
    mpCtrl->mEye = {0, 0, 10, 0};
    const struct {
        f32 pitch, elevation;
        bool dropped;
    } cases[] = {{100.0f, 30.0f, true}, {-100.0f, -10.0f, true}, {5.0f, 5.0f, false}};
    for (const auto& c : cases) {
        mpCtrl->mEye = {0, 0, 10, 0};
        uPairReasoningCtrl::cMoveInput input;
        input.mPitch = c.pitch;
        mpCtrl->moveCamera(input);
        const f32 elevation = std::asin(mpCtrl->mEye.y / 10.0f) * 57.295776f;
        EXPECT_NEAR(elevation, c.elevation, 1e-3f) << c.pitch;
        EXPECT_EQ(input.mPitch == 0.0f, c.dropped) << c.pitch;
        EXPECT_EQ(camera->mCameraPos.y, mpCtrl->mEye.y);
    }
}

}  // namespace
