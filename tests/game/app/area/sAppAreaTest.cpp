// The area manager: the faded jump's states and what its change keeps, the
// preparation of a filed change, the scenario requests and the return paths.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "game/app/sAutoPlay.h"
#include "game/support/AreaTestSupport.h"

namespace {

using namespace nAreaTest;

// A screen that is ready at once and does nothing.
class aTestPlainScreen : public aAppArea {
    KX_DECLARE_CLASS(aTestPlainScreen)

public:
    bool resetsSound() override { return false; }
};

}  // namespace

KX_DEFINE_CLASS(aTestPlainScreen, aAppArea, 0);

namespace {

class sAppAreaTest : public ::testing::Test {
protected:
    // Stacks the plain screen (on aGame) and lets it start.
    void stackPlainScreen() {
        mSystems.mpAreas->requestChange(&aTestPlainScreen::DTI);
        mSystems.frame(4);
        ASSERT_EQ(mSystems.stack(), (std::vector<KxDTI*>{&aGame::DTI, &aTestPlainScreen::DTI}));
    }
    // Marks that the preparation of a change drops: a saved flag, a snapshot
    // byte and the TV noise of the filters.
    void markPreparedState() {
        mSystems.mpFlag->mFlagStack[0].type = 0;
        mSystems.mpSave->getSystemSnapshot()[7] = 1;
        mSystems.mpSave->getGameSnapshot()[9] = 1;
        mSystems.mpFilter->setNoise(true);
    }
    bool snapshotKept() { return mSystems.mpSave->getSystemSnapshot()[7] == 1 && mSystems.mpSave->getGameSnapshot()[9] == 1; }

    AreaSystems mSystems;
};

TEST(sAppAreaMsTest, FadeLengthsBecomeWholeMillisecondsOrZeroWhenTheyDoNotFit) {
    const std::pair<f32, s32> cases[] = {{8.0f, 266},
                                         {1.0f, 33},
                                         {0.0f, 0},
                                         {-3.0f, 0},
                                         {6.0e7f, 1999999872},
                                         {1.0e9f, 0},
                                         {std::numeric_limits<f32>::infinity(), 0},
                                         {std::numeric_limits<f32>::quiet_NaN(), 0}};
    for (const auto& [frames, ms] : cases) EXPECT_EQ(sAppArea::framesToMs(frames), ms) << frames;
}

TEST_F(sAppAreaTest, AFadeInOfZeroOrLessLastsAsLongAsTheFadeOut) {
    const f32 cases[][3] = {{8.0f, -1.0f, 8.0f}, {8.0f, 0.0f, 8.0f}, {6.0f, 4.0f, 4.0f}};
    for (const auto& c : cases) {
        mSystems.mpAreas->jumpWithFade(&aTestPlainScreen::DTI, c[0], c[1]);
        EXPECT_EQ(mSystems.mpAreas->getJumpState(), sAppArea::JUMP_FADE_OUT);
        EXPECT_EQ(mSystems.mpAreas->getFadeOutFrame(), c[0]);
        EXPECT_EQ(mSystems.mpAreas->getFadeInFrame(), c[2]);
    }
}

// State 1 fades the master out, state 2 waits for it, state 3 files the
// change with the base (carried out the next frame, behind black), state 4
// fades back in over the fade-out's length.
TEST_F(sAppAreaTest, AFadedJumpChangesBehindBlackAndKeepsWhatThePreparationWouldDrop) {
    stackPlainScreen();
    markPreparedState();
    mSystems.mpScenario->setPause(true);
    mSystems.mpAreas->jumpWithFade(&aScrnCheck::DTI, 8.0f, -1.0f);
    mSystems.frame();
    EXPECT_EQ(mSystems.mpAreas->getJumpState(), sAppArea::JUMP_WAIT);
    EXPECT_TRUE(mSystems.master()->isMoving());
    EXPECT_EQ(mSystems.master()->mFrameMax, 8.0f);
    EXPECT_EQ(mSystems.master()->mColor, KxColor::fromWord(0xFF000000u));
    u32 frames = 0;
    while (mSystems.mpAreas->getJumpState() == sAppArea::JUMP_WAIT && frames < 20) {
        mSystems.frame();
        ++frames;
    }
    EXPECT_EQ(frames, 8u) << "waits for the eight frames of the fade";
    mSystems.frame();
    EXPECT_EQ(mSystems.mpAreas->getJumpState(), sAppArea::JUMP_FADE_IN);
    EXPECT_EQ(mSystems.mpAreas->getRequestArea(), &aScrnCheck::DTI);
    EXPECT_FALSE(mSystems.mpScenario->isPaused());
    mSystems.frame();
    EXPECT_EQ(mSystems.mpAreas->getJumpState(), sAppArea::JUMP_IDLE);
    EXPECT_EQ(mSystems.stack(), (std::vector<KxDTI*>{&aGame::DTI, &aScrnCheck::DTI}));
    EXPECT_EQ(mSystems.master()->mFrameMax, 8.0f);
    EXPECT_GT(mSystems.master()->getAlphaByte(), 200) << "the new area comes in under black";
    EXPECT_TRUE(snapshotKept());
    EXPECT_EQ(mSystems.mpFlag->mFlagStack[0].type, 0);
    EXPECT_TRUE(mSystems.mpFilter->isTVNoiseOn());
}

TEST_F(sAppAreaTest, AFadedJumpWithoutATargetRebuildsTheStackedAreas) {
    stackPlainScreen();
    markPreparedState();
    mSystems.mpAreas->jumpWithFade(nullptr, 2.0f, 3.0f);
    mSystems.frame(5);
    EXPECT_EQ(mSystems.mpAreas->getJumpState(), sAppArea::JUMP_IDLE);
    EXPECT_EQ(mSystems.stack(), (std::vector<KxDTI*>{&aGame::DTI, &aTestPlainScreen::DTI}));
    EXPECT_FALSE(mSystems.mpAreas->getTopArea()->mInit) << "made again, not started yet";
    EXPECT_EQ(mSystems.master()->mFrameMax, 3.0f);
    EXPECT_TRUE(snapshotKept());
    EXPECT_EQ(mSystems.mpFlag->mFlagStack[0].type, 0);
}

TEST_F(sAppAreaTest, AnActiveMasterFaderStartsNoNewFadeAndTheJumpWaitsForIt) {
    stackPlainScreen();
    mSystems.master()->start(0.0f, 1.0f, 20.0f, KxColor::fromWord(0xFF0000FFu));
    mSystems.frame(2);
    mSystems.mpAreas->jumpWithFade(&aScrnCheck::DTI, 8.0f, -1.0f);
    mSystems.frame();
    EXPECT_EQ(mSystems.master()->mFrameMax, 20.0f) << "the running fade is left alone";
    EXPECT_EQ(mSystems.master()->mColor, KxColor::fromWord(0xFF0000FFu));
    mSystems.frame(15);
    EXPECT_EQ(mSystems.mpAreas->getJumpState(), sAppArea::JUMP_WAIT);
    mSystems.frame(3);
    EXPECT_NE(mSystems.mpAreas->getJumpState(), sAppArea::JUMP_WAIT);
}

TEST_F(sAppAreaTest, AFiledChangeIsPreparedAndOnlyAScriptJumpKeepsTheSnapshot) {
    const std::pair<cJumpRequest::Kind, bool> cases[] = {{cJumpRequest::KIND_CONTINUE, false},
                                                          {cJumpRequest::KIND_START, false},
                                                          {cJumpRequest::KIND_JUMP, false},
                                                          {cJumpRequest::KIND_SCRIPT, true}};
    for (const auto& [kind, kept] : cases) {
        markPreparedState();
        mSystems.mpScenario->setPause(true);
        mSystems.request().file(kind);
        mSystems.mpAreas->requestChange(&aTestPlainScreen::DTI);
        EXPECT_EQ(snapshotKept(), kept) << kind;
        EXPECT_EQ(mSystems.mpFlag->mFlagStack[0].type, -1) << "saved flags dropped without restoring";
        EXPECT_FALSE(mSystems.mpFilter->isTVNoiseOn());
        EXPECT_FALSE(mSystems.mpScenario->isPaused());
        EXPECT_EQ(mSystems.mpAreas->getRequestArea(), &aTestPlainScreen::DTI);
    }
    stackPlainScreen();
    markPreparedState();
    mSystems.mpAreas->reload();
    EXPECT_FALSE(snapshotKept()) << "a reload clears it whatever the kind";
}

TEST_F(sAppAreaTest, ReturnToMenuPrefersTheSpecialContentsAndClearsBothMarks) {
    cJumpRequest& request = mSystems.request();
    EXPECT_FALSE(mSystems.mpAreas->returnToMenu());
    EXPECT_EQ(mSystems.mpAreas->getRequestArea(), nullptr);

    request.mReturnToLauncher = 1;
    request.mReturnToSpecialContents = 1;
    EXPECT_TRUE(mSystems.mpAreas->returnToMenu());
    EXPECT_EQ(mSystems.mpAreas->getRequestArea(), sAppArea::findArea("aScrnSpecialContents"));
    EXPECT_EQ(request.mReturnToLauncher, 0);
    EXPECT_EQ(request.mReturnToSpecialContents, 0);

    // Both quits end auto-play.
    sAutoPlay* autoPlay = kxNew<sAutoPlay>();
    autoPlay->mActive = true;
    mSystems.mpAreas->quitToLauncher();
    EXPECT_FALSE(autoPlay->mActive);
    EXPECT_EQ(mSystems.mpAreas->getRequestArea(), &aScrnCheck::DTI);
    EXPECT_EQ(request.mReturnToLauncher, 1);
    request.mReturnToLauncher = 0;
    autoPlay->mActive = true;
    mSystems.mpAreas->quitWithSave();
    EXPECT_FALSE(autoPlay->mActive);
    kxDelete(autoPlay);
    EXPECT_EQ(request.mViaSaving, 1);
    EXPECT_EQ(mSystems.mpAreas->getRequestArea(), &aScrnCheck::DTI);
    EXPECT_TRUE(mSystems.mpAreas->returnToMenu());
    EXPECT_EQ(mSystems.mpAreas->getRequestArea(), &aScrnLauncher::DTI);
    EXPECT_EQ(request.mReturnToLauncher, 0);

    mSystems.mpAreas->returnToSpecialContents(false);
    EXPECT_EQ(request.mReturnToSpecialContents, 1);
    EXPECT_EQ(request.mViaSaving, 0);
}

TEST_F(sAppAreaTest, ScenarioRequestsFileTheirKindAndJumpToTheSetsPreJumpArea) {
    cJumpRequest& request = mSystems.request();
    KxDTI* vxPreJump = sAppArea::findSetArea("aScenarioPreJump", 1);
    KxDTI* qkPreJump = sAppArea::findSetArea("aScenarioPreJump", 2);
    ASSERT_NE(vxPreJump, nullptr);
    ASSERT_NE(qkPreJump, nullptr);
    EXPECT_NE(vxPreJump, qkPreJump) << "the two sets' copies are told apart by their records";
    EXPECT_EQ(sAppArea::findSetArea("aScenarioPreJump", 3), nullptr);

    mSystems.mpAreas->startScenario(3, 2, 1, 0x1234);
    EXPECT_TRUE(request.isKind(cJumpRequest::KIND_START));
    EXPECT_EQ(request.mScenarioNo, 3);
    EXPECT_EQ(request.mSceneNo, 0x1234);
    EXPECT_EQ(request.mScriptNo, -1);
    EXPECT_EQ(mSystems.mpAreas->getRequestArea(), vxPreJump);

    mSystems.mpAreas->requestChange(nullptr);
    mSystems.mpAreas->startScenario(1, 1, 3, 1);
    EXPECT_EQ(mSystems.mpAreas->getRequestArea(), nullptr) << "set 3 files the request and changes nothing";

    mSystems.setEpisodeSet(2);
    mSystems.mpAreas->jumpToScenario(4, 5, 6, 77);
    EXPECT_TRUE(request.isKind(cJumpRequest::KIND_JUMP));
    EXPECT_EQ(request.mScriptNo, 77);
    EXPECT_EQ(mSystems.mpAreas->getRequestArea(), qkPreJump);

    request.mEpisodeSet = 1;
    mSystems.mpAreas->continueGame();
    EXPECT_TRUE(request.isKind(cJumpRequest::KIND_CONTINUE));
    EXPECT_EQ(mSystems.mpAreas->getJumpArea(), vxPreJump);
    EXPECT_EQ(mSystems.mpAreas->getJumpState(), sAppArea::JUMP_FADE_OUT);
}

TEST_F(sAppAreaTest, RestartChapterStopsAtTheSetsScenarioLimit) {
    cJumpRequest& request = mSystems.request();
    // Set, running scenario, whether it files.
    const std::tuple<s32, s32, bool> cases[] = {{1, 9, true}, {1, 10, false}, {2, 10, true}, {2, 11, false}};
    for (const auto& [set, scenario, files] : cases) {
        mSystems.setEpisodeSet(set);
        request.mKind = 0;
        mSystems.mpAreas->requestChange(nullptr);
        mSystems.mpScenario->mScenarioNo = scenario;
        mSystems.mpScenario->mChapterNo = 3;
        mSystems.mpScenario->mSceneNo = 4;
        mSystems.mpScenario->mScriptNo = 55;
        mSystems.mpAreas->restartChapter();
        EXPECT_EQ(request.isKind(cJumpRequest::KIND_JUMP), files) << set << " " << scenario;
        EXPECT_EQ(mSystems.mpAreas->getRequestArea() != nullptr, files) << set << " " << scenario;
        if (files) {
            EXPECT_EQ(request.mScriptNo, set == 2 ? 55 : -1);
        }
    }
}

}  // namespace
