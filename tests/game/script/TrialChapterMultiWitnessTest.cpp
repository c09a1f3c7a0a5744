// The generated trial chapter's multi-witness cross-examination read by the
// script player of either set over the real sub-panel and its panels: MULTI
// puts three witnesses on their stands and the first statement's page end
// waits in the multi-witness state. The cursor moved one witness right
// (app pad button 59) comes to rest on the second witness and the
// controller turns to the pursue state; button 31 presses him: cut-in 6, a
// press line in the back log, the balloons closed, and once the controller
// is back in its message state the player reads that witness's press label.
#include <gtest/gtest.h>

#include <memory>
#include <type_traits>

#include "game/gui/framework/uMentalGaugeGUI.h"
#include "game/gui/story/uBackLogGUI.h"
#include "game/gui/subpanel/uSubPanelPursueGUI.h"
#include "game/gui/trial/uExamBalloonGUI.h"
#include "game/gui/trial/uSubPanelExamMultiGUI.h"
#include "game/gui/trial/uTestimonyGUI.h"
#include "game/script/SampleCutIn.h"
#include "game/script/ScriptSampleSubPanelFixture.h"
#include "sampledata/TrialSamples.h"

namespace {

using C = uSubPanelCtrlGUI;
using M = uSubPanelExamMultiGUI;
using nScriptTest::kSampleFile;

constexpr u32 kKeyCursorRight = 59;
constexpr u32 kKeyPursue = 31;
constexpr u32 kNoKey = sAppPad::BUTTON_NUM;
// The page end of a statement, waiting for its press or present in step 1.
constexpr u32 kStatementPageEnd = 23;

class TrialChapterMultiWitnessTest : public nScriptTest::SampleSubPanelFixture {
protected:
    void TearDown() override {
        mpCutIn.reset();
        SampleSubPanelFixture::TearDown();
    }
    bool prepareSample() override {
        for (const auto& [path, layout] : nSampleData::trialLayouts()) addLayout(path, layout);
        for (u32 id : {2u, 3u, 16u, 34u, 48u}) gui().open(id);
        mpUnits->update();
        mpCutIn = std::make_unique<nScriptTest::SampleCutIn>(gui());
        return mpCutIn->isReady();
    }
    template <class Scenario, class Player>
    Player* startChapter() {
        constexpr bool qk = std::is_same_v<Player, nQK::uScriptPlayer>;
        return startSampleWith<Scenario, Player>(nSampleData::trialChapterMessages(qk, "jpn"));
    }
    M& multi() { return *mpCtrl->getExamMultiGUI(); }
    template <class Player, class Done>
    bool until(Player& player, u32 limit, Done done) {
        for (u32 f = 0; f < limit && !done(); ++f) frame(player, kNoKey);
        return done();
    }
    // MULTI read from its label to the first statement's page end, the
    // controller resting in the multi-witness state.
    template <class Player>
    void reachTheFirstStatement(Player& player) {
        ASSERT_TRUE(player.loadMessage(kSampleFile, nSampleData::kTrialLabelMulti, false));
        ASSERT_TRUE(until(player, 2000, [&] { return player.mLabelNo == nSampleData::kTrialLabelMultiStatement1; }))
            << "at label " << player.mLabelNo;
        ASSERT_TRUE(until(player, 2000, [&] {
            return player.mPageClearType == kStatementPageEnd && player.mRoutineNo == 1 &&
                   mpCtrl->mState == C::STATE_MULTI_EXAM && !mpCtrl->isChangingState() && multi().mStat == M::STAT_REST;
        })) << "controller in " << mpCtrl->mState << ", multi-witness bar in " << multi().mStat << ", page end " << player.mPageClearType << " step " << player.mRoutineNo << " timer " << player.mRoutineTimer << " dt " << player.mDeltaTime << " label " << player.mLabelNo << " changing " << mpCtrl->isChangingState();
    }

    template <class Player>
    void pressTheSecondWitness(Player& player, const int32_t (&witnesses)[3], u32 setScripts) {
        using namespace nSampleData;
        reachTheFirstStatement(player);
        if (::testing::Test::HasFatalFailure()) return;
        uSubPanelCtrlGUI& ctrl = *mpCtrl;
        M& bar = multi();
        nQK::sScenario& s = *static_cast<nQK::sScenario*>(sScenario::getCurrent());
        EXPECT_EQ(s.countWitnessStands(), 3u);
        EXPECT_EQ(bar.mIconNum, 3u);
        EXPECT_EQ(bar.getCursorPos(), 0) << "the cursor starts on the speaker";
        EXPECT_EQ(player.mTalkChrID, witnesses[0]);

        frame(player, kKeyCursorRight);
        EXPECT_EQ(bar.mStat, u32(M::STAT_GLIDE));
        ASSERT_TRUE(until(player, 60, [&] { return ctrl.mState == C::STATE_MULTI_PURSUE && !ctrl.isChangingState(); }))
            << "controller in " << ctrl.mState;
        EXPECT_EQ(bar.getCursorPos(), 1);
        uSubPanelPursueGUI& pursue = *ctrl.getPursueGUI();
        ASSERT_TRUE(until(player, 60, [&] { return pursue.mState == uSubPanelPursueGUI::STATE_OFFERED; }));

        frame(player, kKeyPursue);
        EXPECT_TRUE(pursue.isPursuing());
        EXPECT_TRUE(bar.mDisableCursorMoveFlag) << "the cursor is locked";
        auto* log = static_cast<uBackLogGUI*>(gui().peekGUI(2));
        ASSERT_NE(log, nullptr);
        const cBackLogLine* line = log->getLine(0);
        ASSERT_NE(line, nullptr);
        EXPECT_EQ(line->mKind, 10);
        EXPECT_EQ(line->mParam0, u16(witnesses[1]));
        EXPECT_EQ(line->mMsgFileNo, s.toGlobalScriptNo(setScripts, 0));
        auto* balloons = static_cast<uExamBalloonGUI*>(gui().peekGUI(48));
        ASSERT_NE(balloons, nullptr);
        for (u32 i = 0; i < uExamBalloonGUI::BALLOON_NUM; ++i) EXPECT_FALSE(balloons->getBalloon(i)->isActive()) << i;

        ASSERT_TRUE(until(player, 600, [&] { return player.mLabelNo == kTrialLabelPressW2; }))
            << "at label " << player.mLabelNo << ", pursue in " << pursue.mState << ", controller in " << ctrl.mState;
        EXPECT_EQ(ctrl.mState, C::STATE_MESSAGE);
        EXPECT_FALSE(pursue.isPursuing());
        EXPECT_EQ(s.getPressLabelOf(witnesses[1]), -1) << "the press tables are cleared";
    }

    std::unique_ptr<nScriptTest::SampleCutIn> mpCutIn;
};

TEST_F(TrialChapterMultiWitnessTest, TheQKCursorOnTheSecondWitnessAndButton31ReadHisPressLabel) {
    auto* player = startChapter<nScriptTest::sSampleScenarioQK, nQK::uScriptPlayer>();
    ASSERT_NE(player, nullptr);
    pressTheSecondWitness(*player, nSampleData::kTrialWitnessesQK, 15);
}

TEST_F(TrialChapterMultiWitnessTest, TheVXCursorOnTheSecondWitnessAndButton31ReadHisPressLabel) {
    auto* player = startChapter<nScriptTest::sSampleScenarioVX, nVX::uScriptPlayer>();
    ASSERT_NE(player, nullptr);
    pressTheSecondWitness(*player, nSampleData::kTrialWitnessesVX, 14);
}

}  // namespace
