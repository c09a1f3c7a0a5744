// The generated trial chapter of either set read by the script player over
// the real sub-panel and its panels, keys as the player presses them.
// TRIAL opens the court, turns the caption on and files its two statements;
// at statement 1's page end the press (app pad button 6, kind 0) reads
// PRESS_1; at statement 2's the court record (button 7, kind 27) brings the
// present state 5, and the right item presented there (button 2) reads
// RIGHT, which leads to MULTI. MULTI puts three witnesses on their stands
// with a press label each; at the first multi-witness statement the cursor
// moved one witness right (button 59) rests on the second witness and the
// controller turns to the pursue state; button 31 presses him (cut-in 6, a
// press line in the back log, the balloons closed) and, the controller
// back in its message state, the player reads that witness's press label.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <tuple>
#include <type_traits>
#include <vector>

#include "game/app/SaveBlocks.h"
#include "game/app/sAppSaveData.h"
#include "game/app/sAutoPlay.h"
#include "game/app/sOption.h"
#include "game/gui/framework/uBackLogGUICtrl.h"
#include "game/gui/investigation/uCourtRecordGUI.h"
#include "game/gui/story/uBackLogGUI.h"
#include "game/gui/story/uBattleHitDemoGUI.h"
#include "game/gui/story/uVerdictDemoGUIs.h"
#include "game/gui/subpanel/cSubPanelSaveData.h"
#include "game/gui/subpanel/uSubPanelPursueGUI.h"
#include "game/scenario/ScenarioSaveOwners.h"
#include "game/gui/trial/uExamBalloonGUI.h"
#include "game/gui/trial/uGameOverGUI.h"
#include "game/gui/trial/uSubPanelBattleGUI.h"
#include "game/gui/trial/uSubPanelBattleHitGUI.h"
#include "game/gui/trial/uSubPanelBattleLightGUI.h"
#include "game/gui/trial/uSubPanelBattleWindowGUI.h"
#include "game/gui/trial/uSubPanelExamMultiGUI.h"
#include "game/gui/trial/uTestimonyGUI.h"
#include "game/script/SampleCutIn.h"
#include "game/unit/AppStageUnits.h"
#include "game/script/ScriptSampleSubPanelFixture.h"
#include "game/support/ScreenTestSupport.h"
#include "sampledata/BackLogLayouts.h"
#include "sampledata/ChapterSamples.h"
#include "sampledata/JurySamples.h"
#include "sampledata/TrialSamples.h"
#include "sampledata/SubPanelLayouts.h"
#include "sampledata/VerdictSamples.h"

namespace {

using nScreenTest::Owned;
using TrialCtrl = uSubPanelCtrlGUI;
using TrialMulti = uSubPanelExamMultiGUI;

constexpr u32 kTrialKeyPress = 6;
constexpr u32 kTrialKeyCourtRecord = 7;
constexpr u32 kTrialKeyPresent = 2;
constexpr u32 kTrialKeyCursorRight = 59;
constexpr u32 kTrialKeyPursue = 31;
constexpr u32 kTrialNoKey = sAppPad::BUTTON_NUM;
// The page end of a statement, waiting for its press or present in step 1.
constexpr u32 kTrialStatementPageEnd = 23;
// The chapter's naming page, which the script starts at.
constexpr u32 kTrialLabelNaming = 0;
// The jury battle's page-end step that waits for the hit.
constexpr u32 kTrialJuryHitStep = 14;
constexpr u32 kTrialEventPresented = 0x8;
constexpr s32 kTrialBackLogPageLine = 0;
constexpr s32 kTrialBackLogShoutLine = 2;
constexpr s32 kTrialShoutMessage = 7;
constexpr s32 kTrialBackLogPressLine = 10;
constexpr u32 kTrialKeyHit = uSubPanelBattleHitGUI::HIT_BUTTON;
constexpr u32 kTrialKeyJuryCursor = uSubPanelBattleGUI::BUTTON_UP;
constexpr u32 kTrialKeyDecide = uGameOverGUI::BUTTON_DECIDE;
constexpr u32 kTrialExaminationBit = 24;
constexpr u32 kTrialNotGuiltyDemoGUI = 12;
constexpr u32 kTrialHitDemoGUI = 13;
constexpr u32 kTrialGameOverGUI = 39;

// The points where the trial chapter's lower panel rests in a state of its
// own: the chapter's naming page waiting at its end in the message state,
// statement 1 waiting in the cross-examination, the back log opened
// while a page types, the pursue offered, the jury battle waiting for its
// hit.
enum SavePoint { kSaveAtPageEnd, kSaveAtStatement, kSaveInBackLog, kSaveAtPursue, kSaveInJuryBattle };

class TrialChapterSampleTest : public nScriptTest::SampleSubPanelFixture {
protected:
    void TearDown() override {
        if (mpAutoPlay != nullptr) mpAutoPlay->mpTables = nullptr;
        mpAutoPlay.reset();
        mpOption.reset();
        mpTables.reset();
        mpCutIn.reset();
        if (mpScene != nullptr) scenario().setScene(nullptr);
        kxDelete(mpScene);
        SampleSubPanelFixture::TearDown();
    }
    // The jury panels' parts, which the controller's set-up binds.
    void addPanelLayouts() override {
        for (const auto& [path, layout] : nSampleData::juryLayouts()) addLayout(path, layout);
    }
    // The back log, the caption, the mental gauge, the court record, the
    // balloons and the cut-in over the sample layouts.
    bool prepareSample() override {
        for (const auto& [path, layout] : nSampleData::trialLayouts()) addLayout(path, layout);
        for (const auto& [path, layout] : nSampleData::verdictLayouts()) addLayout(path, layout);
        // The back-log screen's, whose flows open and close it.
        addLayout(nSampleData::kBackLogLayout, nSampleData::backLogLayout());
        // The game-over list reads the choice column's layout, as in the data set.
        addLayout(nSampleData::kSubPanelChoiceLayout, nSampleData::subPanelChoiceLayout());
        for (u32 id : {2u, 3u, 16u, 34u, 48u}) gui().open(id);
        mpUnits->update();
        mpCutIn = std::make_unique<nScriptTest::SampleCutIn>(gui());
        return mpCutIn->isReady();
    }
    // The game stored through the scenario manager (which stores only over
    // a save-data system), the controller closed and opened again and the
    // store loaded: the lower panel resumes in the stored state, phase and
    // step, and a second store gives its record byte for byte.
    void roundTripThroughAFreshController() {
        const s32 state = mpCtrl->mState, proc = mpCtrl->mStateProc;
        const u32 step = mpCtrl->mLocalRno;
        const bool qk = mpLauncher->getEpisodeSet() == sLauncher::EPISODE_QK;
        const u32 at = (qk ? nScenarioSave::PLACES_QK : nScenarioSave::PLACES_VX).mSubPanel;
        Owned<sAppSaveData> save{kxNew<sAppSaveData>()};
        std::vector<u8> body(nSaveBlock::GAME_BYTES - nSaveBlock::game::BODY, 0xAB), again = body;
        scenario().storeToSave(body.data());
        ASSERT_NO_FATAL_FAILURE(reopenController());
        scenario().loadFromSave(body.data());
        EXPECT_EQ(mpCtrl->mState, state);
        EXPECT_EQ(mpCtrl->mStateProc, proc);
        EXPECT_EQ(mpCtrl->mLocalRno, step);
        scenario().storeToSave(again.data());
        for (u32 i = 0; i < cSubPanelSaveData::BYTES; ++i) ASSERT_EQ(again[at + i], body[at + i]) << "record byte " << i;
    }
    bool mRoundTrips = false;

    template <class Scenario, class Player>
    void playTheChapter(const int32_t (&witnesses)[3], s32 pressScriptBlock) {
        constexpr bool qk = std::is_same_v<Player, nQK::uScriptPlayer>;
        Player* player = startSampleWith<Scenario, Player>(nSampleData::trialChapterMessages(qk, "jpn"));
        ASSERT_NE(player, nullptr);
        pressThenPresentTheRightItem(*player);
        if (HasFatalFailure()) return;
        pressTheSecondWitness(*player, witnesses, pressScriptBlock);
    }

    TrialMulti& multi() { return *mpCtrl->getExamMultiGUI(); }
    nQK::sScenario& scenario() { return *static_cast<nQK::sScenario*>(sScenario::getCurrent()); }
    template <class Player, class Done>
    bool until(Player& player, u32 limit, Done done) {
        for (u32 f = 0; f < limit && !done(); ++f) frame(player, kTrialNoKey);
        return done();
    }
    // A frame, then frames until the panel's buttons rest: the detail
    // button follows the selected item (the trial's items have a detail
    // page) and comes in the frame after the selection.
    template <class Player>
    bool untilButtonsRest(Player& player) {
        frame(player, kTrialNoKey);
        return until(player, 120, [&] {
            const cSubPanelButton* detail = mpCtrl->getButtonGUI()->getButtonOfKind(24);
            const bool settled = detail == nullptr || detail->mProc == cSubPanelButton::PROC_IDLE || detail->mProc == cSubPanelButton::PROC_HIDDEN;
            return settled && !mpCtrl->isAnyPanelBusy();
        });
    }
    // The page end of statement `label` waiting in step 1 with the
    // controller at rest in `state`.
    template <class Player>
    bool untilStatementWaits(Player& player, u32 label, s32 state) {
        return until(player, 3000, [&] {
            return player.mLabelNo == label && player.mPageClearType == kTrialStatementPageEnd && player.mRoutineNo == 1 &&
                   mpCtrl->mState == state && !mpCtrl->isChangingState();
        });
    }
    // Frames with `key` pressed in the first until the player reads
    // `label`, noting the labels read, the controller states passed and the
    // event bits raised on the way.
    template <class Player>
    bool pressUntilLabel(Player& player, u32 key, u32 label) {
        constexpr bool qk = std::is_same_v<Player, nQK::uScriptPlayer>;
        for (u32 f = 0; f < 3000 && player.mLabelNo != label; ++f) {
            frame(player, f == 0 ? key : kTrialNoKey);
            if (mLabels.back() != player.mLabelNo) mLabels.push_back(player.mLabelNo);
            if (mStates.empty() || mStates.back() != mpCtrl->mState) mStates.push_back(mpCtrl->mState);
            mEvents |= mpCtrl->getEpisodeEvent(qk);
        }
        return player.mLabelNo == label;
    }

    template <class Player>
    void pressThenPresentTheRightItem(Player& player) {
        using namespace nSampleData;
        ASSERT_TRUE(player.loadMessage(nScriptTest::kSampleFile, kTrialLabelTrial, false));
        ASSERT_TRUE(untilStatementWaits(player, kTrialLabelStatement1, TrialCtrl::STATE_CROSS_EXAM))
            << "at label " << player.mLabelNo << ", controller in " << mpCtrl->mState;
        if (mRoundTrips) ASSERT_NO_FATAL_FAILURE(roundTripThroughAFreshController());
        nQK::sScenario& s = scenario();
        ASSERT_EQ(s.getStatementCount(), 3u) << "two statements and the closing entry";
        EXPECT_EQ(s.countStatements(), 2u);
        EXPECT_EQ(s.getStatement(0)->mLabel, u32(kTrialLabelStatement1));
        EXPECT_EQ(s.getStatement(1)->mLabel, u32(kTrialLabelStatement2));
        EXPECT_EQ(s.getStatement(2)->mLabel, u32(kTrialLabelLoop));
        EXPECT_TRUE(s.isStatusA22()) << "the cross-examination runs";
        auto* caption = static_cast<uTestimonyGUI*>(gui().peekGUI(3));
        ASSERT_NE(caption, nullptr);
        EXPECT_TRUE(caption->isShown()) << "the caption is over the testimony";
        const s32 life = s.getLife();

        mLabels = {player.mLabelNo};
        ASSERT_TRUE(pressUntilLabel(player, kTrialKeyPress, kTrialLabelPress1)) << "at label " << player.mLabelNo;
        // The press files the statement's page, then its shout line.
        auto* log = static_cast<uBackLogGUI*>(gui().peekGUI(2));
        ASSERT_NE(log, nullptr);
        const cBackLogLine* shout = log->getLine(0);
        const cBackLogLine* page = log->getLine(1);
        ASSERT_TRUE(shout != nullptr && page != nullptr);
        EXPECT_EQ(shout->mKind, kTrialBackLogShoutLine);
        EXPECT_EQ(shout->mLabelNo, kTrialShoutMessage);
        EXPECT_EQ(page->mKind, kTrialBackLogPageLine);
        ASSERT_TRUE(untilStatementWaits(player, kTrialLabelStatement2, TrialCtrl::STATE_CROSS_EXAM))
            << "at label " << player.mLabelNo << ", controller in " << mpCtrl->mState;
        auto* record = static_cast<uCourtRecordGUI*>(gui().peekGUI(34));
        ASSERT_NE(record, nullptr);
        EXPECT_TRUE(s.hasEvidence(kTrialRightItem)) << "the trial filed its item";
        frame(player, kTrialKeyCourtRecord);
        ASSERT_TRUE(until(player, 120, [&] {
            const cSubPanelButton* present = mpCtrl->getButtonGUI()->getButtonOfKind(1);
            return mpCtrl->mState == TrialCtrl::STATE_CFILE_PRESENT && !mpCtrl->isChangingState() &&
                   present->mProc == cSubPanelButton::PROC_IDLE && !record->isBusy();
        })) << "controller in " << mpCtrl->mState;
        EXPECT_EQ(mpCtrl->mStateCFilePrev, TrialCtrl::STATE_CROSS_EXAM);
        EXPECT_FALSE(caption->isShown()) << "the court record hides the caption";
        frame(player, kTrialNoKey);  // the state's first run step
        ASSERT_TRUE(untilButtonsRest(player));
        mStates.clear();
        mEvents = 0;
        ASSERT_TRUE(pressUntilLabel(player, kTrialKeyPresent, kTrialLabelRight)) << "at label " << player.mLabelNo;
        EXPECT_NE(mEvents & kTrialEventPresented, 0u) << "the present's event";
        ASSERT_FALSE(mStates.empty());
        EXPECT_EQ(mStates.front(), TrialCtrl::STATE_PRESENTED) << "in the decision's frame";
        EXPECT_EQ(mStates.back(), TrialCtrl::STATE_MESSAGE);
        EXPECT_EQ(s.getPresentedId(), s32(kTrialRightItem));
        EXPECT_EQ(s.getLife(), life) << "no penalty for the right item";
        ASSERT_TRUE(until(player, 600, [&] { return player.mLabelNo == kTrialLabelMulti; })) << "at label " << player.mLabelNo;
        mLabels.push_back(player.mLabelNo);
        EXPECT_EQ(mLabels, (std::vector<u32>{kTrialLabelStatement1, kTrialLabelPress1, kTrialLabelStatement2, kTrialLabelRight,
                                             kTrialLabelMulti}));
    }

    template <class Player>
    void pressTheSecondWitness(Player& player, const int32_t (&witnesses)[3], s32 pressScriptBlock) {
        using namespace nSampleData;
        ASSERT_TRUE(untilStatementWaits(player, kTrialLabelMultiStatement1, TrialCtrl::STATE_MULTI_EXAM))
            << "at label " << player.mLabelNo << ", controller in " << mpCtrl->mState;
        ASSERT_TRUE(until(player, 60, [&] { return multi().mStat == TrialMulti::STAT_REST; }));
        nQK::sScenario& s = scenario();
        EXPECT_EQ(s.getStatementCount(), 3u) << "the testimony's statements were cleared first (two and the closing entry)";
        EXPECT_EQ(s.getStatement(0)->mLabel, u32(kTrialLabelMultiStatement1));
        ASSERT_EQ(s.countWitnessStands(), 3u);
        for (u32 slot = 0; slot < 3; ++slot) {
            EXPECT_EQ(s.getStandCharacter(slot), witnesses[slot]) << slot;
            EXPECT_EQ(s.getPressLabelOf(witnesses[slot]), s32(kTrialLabelPressW1 + slot)) << slot;
        }
        TrialMulti& bar = multi();
        EXPECT_EQ(bar.mIconNum, 3u);
        EXPECT_EQ(bar.getCursorPos(), 0) << "the cursor starts on the speaker";
        EXPECT_EQ(player.mTalkChrID, witnesses[0]);

        frame(player, kTrialKeyCursorRight);
        EXPECT_EQ(bar.mStat, u32(TrialMulti::STAT_GLIDE));
        ASSERT_TRUE(until(player, 60, [&] { return mpCtrl->mState == TrialCtrl::STATE_MULTI_PURSUE && !mpCtrl->isChangingState(); }))
            << "controller in " << mpCtrl->mState;
        EXPECT_EQ(bar.getCursorPos(), 1);
        uSubPanelPursueGUI& pursue = *mpCtrl->getPursueGUI();
        ASSERT_TRUE(until(player, 60, [&] { return pursue.mState == uSubPanelPursueGUI::STATE_OFFERED; }));
        if (mRoundTrips) {
            ASSERT_NO_FATAL_FAILURE(roundTripThroughAFreshController());
            EXPECT_EQ(mpCtrl->getPursueGUI()->mState, uSubPanelPursueGUI::STATE_OFFERED) << "the offer comes back";
            EXPECT_EQ(multi().getCursorPos(), 1) << "the bar's cursor too";
        }
        uSubPanelPursueGUI& offered = *mpCtrl->getPursueGUI();

        frame(player, kTrialKeyPursue);
        EXPECT_TRUE(offered.isPursuing());
        EXPECT_TRUE(multi().mDisableCursorMoveFlag) << "the cursor is locked";
        auto* log = static_cast<uBackLogGUI*>(gui().peekGUI(2));
        ASSERT_NE(log, nullptr);
        const cBackLogLine* line = log->getLine(0);
        ASSERT_NE(line, nullptr);
        EXPECT_EQ(line->mKind, kTrialBackLogPressLine);
        EXPECT_EQ(line->mParam0, u16(witnesses[1]));
        EXPECT_EQ(line->mMsgFileNo, s.toGlobalScriptNo(pressScriptBlock, 0));
        auto* balloons = static_cast<uExamBalloonGUI*>(gui().peekGUI(48));
        ASSERT_NE(balloons, nullptr);
        for (u32 i = 0; i < uExamBalloonGUI::BALLOON_NUM; ++i) EXPECT_FALSE(balloons->getBalloon(i)->isActive()) << i;

        mStates.clear();
        mLabels = {player.mLabelNo};
        ASSERT_TRUE(pressUntilLabel(player, kTrialNoKey, kTrialLabelPressW2))
            << "at label " << player.mLabelNo << ", pursue in " << offered.mState << ", controller in " << mpCtrl->mState;
        EXPECT_EQ(mLabels, (std::vector<u32>{kTrialLabelMultiStatement1, kTrialLabelPressW2})) << "straight to the press";
        EXPECT_EQ(mStates.back(), TrialCtrl::STATE_MESSAGE);
        EXPECT_FALSE(offered.isPursuing());
        EXPECT_EQ(s.getPressLabelOf(witnesses[1]), -1) << "the press tables are cleared";
        // The press ends the cross-examination and leads on to the jury.
        ASSERT_TRUE(until(player, 600, [&] { return player.mLabelNo == kTrialLabelJuryStatement; }))
            << "at label " << player.mLabelNo;
    }

    // Any item presented on statement 1 (another one, or statement 2's
    // right one) reads WRONG, the label the statement files after a wrong
    // item, whose penalty then costs a life; the last life lost reads LOST,
    // any other goes on with the testimony.
    template <class Scenario, class Player>
    void presentAWrongItem(s32 lifeBefore, bool theOtherStatementsItem = false) {
        using namespace nSampleData;
        constexpr bool qk = std::is_same_v<Player, nQK::uScriptPlayer>;
        const u32 kWrongItem = theOtherStatementsItem ? kTrialRightItem : kTrialRightItem + 3;
        Player* player = startSampleWith<Scenario, Player>(trialChapterMessages(qk, "jpn"));
        ASSERT_NE(player, nullptr);
        ASSERT_TRUE(player->loadMessage(nScriptTest::kSampleFile, kTrialLabelTrial, false));
        ASSERT_TRUE(untilStatementWaits(*player, kTrialLabelStatement1, TrialCtrl::STATE_CROSS_EXAM))
            << "at label " << player->mLabelNo << ", controller in " << mpCtrl->mState;
        nQK::sScenario& s = scenario();
        if (!theOtherStatementsItem) s.addEvidence(kWrongItem);
        s.mLife = lifeBefore;
        auto* record = static_cast<uCourtRecordGUI*>(gui().peekGUI(34));
        ASSERT_NE(record, nullptr);
        frame(*player, kTrialKeyCourtRecord);
        ASSERT_TRUE(until(*player, 120, [&] {
            return mpCtrl->mState == TrialCtrl::STATE_CFILE_PRESENT && !mpCtrl->isChangingState() && !record->isBusy();
        })) << "controller in " << mpCtrl->mState;
        EXPECT_EQ(record->getCount(), theOtherStatementsItem ? 1 : 2) << "the filed item and the added one";
        record->moveCursor(theOtherStatementsItem ? 0 : 1, false, false, true);
        ASSERT_EQ(record->getSelectedItem().mId, kWrongItem);
        frame(*player, kTrialNoKey);
        ASSERT_TRUE(untilButtonsRest(*player));
        mLabels = {player->mLabelNo};
        ASSERT_TRUE(pressUntilLabel(*player, kTrialKeyPresent, kTrialLabelWrong)) << "at label " << player->mLabelNo;
        EXPECT_EQ(s.getPresentedId(), s32(kWrongItem));
        EXPECT_TRUE(until(*player, 600, [&] { return s.getLife() < lifeBefore; })) << "the penalty";
        ASSERT_TRUE(until(*player, 600, [&] { return player->mLabelNo != kTrialLabelWrong; }));
        EXPECT_EQ(player->mLabelNo == kTrialLabelLost, lifeBefore == 1) << "at label " << player->mLabelNo;
    }

    template <class Scenario, class Player>
    Player* startTheSection(u32 label) {
        constexpr bool qk = std::is_same_v<Player, nQK::uScriptPlayer>;
        Player* player = startSampleWith<Scenario, Player>(nSampleData::trialChapterMessages(qk, "jpn"));
        if (player == nullptr || !player->loadMessage(nScriptTest::kSampleFile, label, false)) return nullptr;
        return player;
    }

    // JURY to VERDICT_END: the labels read in order, the panels at each
    // step, the hit demo and then the not-guilty demo busy, then done.
    template <class Scenario, class Player>
    void playTheJuryBattle(const int32_t (&jurors)[3]) {
        using namespace nSampleData;
        Player* found = startTheSection<Scenario, Player>(kTrialLabelJury);
        ASSERT_NE(found, nullptr);
        Player& player = *found;
        nQK::sScenario& s = scenario();
        // The stage camera (a scene without layout: camera 0) shows seat 0.
        mpScene = kxNew<nQK::uScene>();
        s.setScene(mpScene);
        ASSERT_TRUE(untilStatementWaits(player, kTrialLabelJuryStatement, TrialCtrl::STATE_BATTLE_EXAM))
            << "at label " << player.mLabelNo << ", controller in " << mpCtrl->mState;
        EXPECT_NE(s.mStatus & 1u << kTrialExaminationBit, 0u) << "the jury cross-examination runs";
        for (u32 seat = 0; seat < kTrialJurorSeats; ++seat) {
            EXPECT_EQ(s.getStandCharacter(seat), jurors[seat]) << seat;
            EXPECT_EQ(s.getWitnessState(seat), 0) << seat;
            // The script filed the jury's label of the answering seat alone.
            EXPECT_EQ(s.getJuryLabel(s32(seat)), s32(seat) == kTrialAnsweringSeat ? s32(kTrialLabelJuryAnswer) : -1) << seat;
            EXPECT_FALSE(s.isJuryTestPassed(s32(seat))) << seat;
        }
        uSubPanelBattleGUI& jury = *mpCtrl->getBattleGUI();
        EXPECT_FALSE(jury.isRunning());

        frame(player, kTrialKeyHit);
        ASSERT_TRUE(until(player, 120, [&] {
            return mpCtrl->mState == TrialCtrl::STATE_BATTLE && !mpCtrl->isChangingState() && player.mRoutineNo == 14;
        })) << "controller in " << mpCtrl->mState << ", step " << player.mRoutineNo;
        EXPECT_TRUE(jury.isRunning()) << "the battle view";
        EXPECT_EQ(jury.getSelectJurorIdx(), 0) << "the speaking juror";
        EXPECT_EQ(jury.getCursorPos(), 1) << "the first juror that can take the cursor";
        EXPECT_TRUE(mpCtrl->getBattleWindowGUI()->isShown()) << "the statement window";
        EXPECT_TRUE(mpCtrl->getBattleLightGUI()->isShown()) << "the jury light";
        EXPECT_EQ(s.mStatus & 1u << kTrialExaminationBit, 0u);

        frame(player, kTrialKeyJuryCursor, kTrialKeyJuryCursor);
        ASSERT_EQ(jury.getCursorPos(), 2) << "the cursor moved on";
        frame(player, kTrialNoKey);
        const uSubPanelBattleWindowGUI& window = *mpCtrl->getBattleWindowGUI();
        EXPECT_EQ(window.mMessageNo, s32(kTrialLabelJuryStatement3)) << "the pointed juror's opinion";
        ASSERT_NE(window.mpText, nullptr);
        EXPECT_TRUE(window.mpText->hasText());
        frame(player, kTrialKeyHit);
        ASSERT_EQ(player.mRoutineNo, 15u) << "the thrust";
        EXPECT_TRUE(jury.getDisableFlag());
        auto* hitDemo = static_cast<uBattleHitDemoGUI*>(gui().peekGUI(kTrialHitDemoGUI));
        ASSERT_NE(hitDemo, nullptr);
        EXPECT_TRUE(hitDemo->isBusy());
        ASSERT_TRUE(mpCutIn->playOut() > 0u);

        mLabels = {player.mLabelNo};
        ASSERT_TRUE(pressUntilLabel(player, kTrialNoKey, kTrialLabelJuryAnswer)) << "at step " << player.mRoutineNo;
        EXPECT_FALSE(hitDemo->isBusy());
        EXPECT_FALSE(jury.isRunning()) << "the view ended";
        bool verdictShown = false;
        ASSERT_TRUE(until(player, 600, [&] {
            const auto* verdict = static_cast<uNotGuiltyDemoGUI*>(gui().peekGUI(kTrialNotGuiltyDemoGUI));
            verdictShown = verdictShown || (verdict != nullptr && verdict->isBusy());
            return player.mLabelNo == kTrialLabelVerdictEnd;
        })) << "at label " << player.mLabelNo;
        EXPECT_TRUE(verdictShown) << "the player waited on the demo";
        const auto* verdict = static_cast<uNotGuiltyDemoGUI*>(gui().peekGUI(kTrialNotGuiltyDemoGUI));
        ASSERT_NE(verdict, nullptr);
        EXPECT_FALSE(verdict->isBusy());
        mLabels.push_back(player.mLabelNo);
        EXPECT_EQ(mLabels, (std::vector<u32>{kTrialLabelJuryStatement, kTrialLabelJuryAnswer, kTrialLabelVerdictEnd}));
    }

    // LOST: the game-over list opens; the decision on its first entry asks
    // whether to retry.
    template <class Scenario, class Player>
    void loseTheTrial() {
        Player* found = startTheSection<Scenario, Player>(nSampleData::kTrialLabelLost);
        ASSERT_NE(found, nullptr);
        Player& player = *found;
        uGameOverGUI* list = nullptr;
        ASSERT_TRUE(until(player, 900, [&] {
            list = static_cast<uGameOverGUI*>(gui().peekGUI(kTrialGameOverGUI));
            return list != nullptr && list->isShown() && !list->isBusy() && player.mRoutineNo == 3;
        })) << "at step " << player.mRoutineNo;
        EXPECT_EQ(list->mCursor, 0);
        EXPECT_FALSE(list->mDecided);
        ASSERT_TRUE(until(player, 60, [&] {
            frame(player, kTrialKeyDecide);
            return list->mDecided;
        }));
        EXPECT_EQ(list->mCursor, 0) << "retry";
        ASSERT_TRUE(until(player, 120, [&] { return player.mRoutineNo == 5; })) << "at step " << player.mRoutineNo;
    }

    // The chapter's walkthrough rows as the generator lays them out (a
    // present row at the index of its statement's row): statement 1 pressed
    // while the lose flag is clear and presented at with statement 2's item
    // while it is set, the right item on statement 2, the second witness
    // pressed on the multi-witness statement, the answering seat thrust at.
    template <class Tables, bool qk>
    Owned<Tables> walkthroughTables() {
        using namespace nSampleData;
        Owned<Tables> tables{kxNew<Tables>()};
        using Exam = std::remove_pointer_t<decltype(tables->mEXAM_AND_JUROR)>;
        using Present = std::remove_pointer_t<decltype(tables->mEXAM_AND_JUROR_PRESENT)>;
        using Pit = std::remove_pointer_t<decltype(tables->mJUROR_PIT)>;
        tables->mEXAM_AND_JUROR = kxNew<Exam>();
        tables->mEXAM_AND_JUROR_PRESENT = kxNew<Present>();
        tables->mJUROR_PIT = kxNew<Pit>();
        auto& exam = tables->mEXAM_AND_JUROR->list;
        auto& present = tables->mEXAM_AND_JUROR_PRESENT->list;
        auto& pit = tables->mJUROR_PIT->list;
        const u32 labels[] = {kTrialLabelStatement1, kTrialLabelMultiStatement1, kTrialLabelJuryStatement, kTrialLabelStatement2};
        for (u32 i = 0; i < 4; ++i) {
            exam[i].scenarioNo = present[i].scenarioNo = pit[i].scenarioNo = kTrialScenarioNo;
            exam[i].chapterNo = present[i].chapterNo = pit[i].chapterNo = kTrialChapterNo;
            exam[i].sceneNo = present[i].sceneNo = pit[i].sceneNo = kTrialSceneNo;
            exam[i].labelNo = present[i].labelNo = pit[i].labelNo = u8(labels[i]);
        }
        if constexpr (qk) {
            exam[0].isYusaNeeded = exam[1].isYusaNeeded = 1;
            present[0].isTukiNeeded = present[3].isTukiNeeded = 1;
            pit[2].isButsuNeeded = 1;
        } else {
            exam[0].isPressNeeded = exam[1].isPressNeeded = 1;
            present[0].isPresentNeeded = present[3].isPresentNeeded = 1;
            pit[2].isPitNeeded = 1;
        }
        exam[0].flagType = present[0].flagType = u8(kTrialLoseFlagType);
        exam[0].flagNo = present[0].flagNo = kTrialLoseFlagNo;
        present[0].flagCheck = 1;
        exam[1].cursorPos = 1;
        present[0].evidenceId = present[3].evidenceId = u8(kTrialRightItem);
        pit[2].jurorPos = u8(kTrialAnsweringSeat);
        return tables;
    }

    // Auto clear from label `from` (TRIAL, or the naming page at 0) on over
    // the walkthrough rows until `done`, noting the labels read; null at the
    // frame limit. Auto clear stays on to the test's end.
    template <class Scenario, class Player, class Tables, class Done>
    Player* autoClearUntil(bool lose, Done done, u32 from = nSampleData::kTrialLabelTrial) {
        using namespace nSampleData;
        constexpr bool qk = std::is_same_v<Player, nQK::uScriptPlayer>;
        Player* player = startSampleWith<Scenario, Player>(trialChapterScript(qk, "jpn"));
        if (player == nullptr) return nullptr;
        mpTables = walkthroughTables<Tables, qk>();
        mpFlag->setFlag(kTrialLoseFlagType, s32(kTrialLoseFlagNo), lose);
        mpOption.reset(kxNew<sOption>());
        mpOption->mAutoMode = 2;
        mpAutoPlay.reset(kxNew<sAutoPlay>());
        mpAutoPlay->mpTables = mpTables.get();
        mpAutoPlay->mActive = true;
        nQK::sScenario& s = scenario();
        s.mScenarioNo = kTrialScenarioNo;
        s.mChapterNo = kTrialChapterNo;
        s.mSceneNo = kTrialSceneNo;
        if (!player->loadMessage(nScriptTest::kSampleFile, from, false)) return nullptr;
        mLabels = {player->mLabelNo};
        const bool ends = autoClearFrames(*player, 20000, [&] {
            seatTheJury(*player);
            return done(*player);
        });
        return ends ? player : nullptr;
    }

    // Auto clear from TRIAL (from the naming page for its own point) on
    // until the save point, the game saved there and loaded into fresh
    // units (loadIntoFreshUnits), then what the point needs of the player
    // and auto clear again to the chapter's end: the labels of a run
    // without the save, the script ended on the verdict's last page.
    template <class Scenario, class Player, class Tables>
    void saveThenPlayToTheEnd(SavePoint point) {
        using namespace nSampleData;
        const u32 from = point == kSaveAtPageEnd ? kTrialLabelNaming : kTrialLabelTrial;
        Player* player = autoClearUntil<Scenario, Player, Tables>(false, [&](Player& p) { return reached(point, p); }, from);
        ASSERT_NE(player, nullptr) << "at label " << mLabels.back() << ", controller in " << mpCtrl->mState;
        // The trial's GUIs: the back log, the caption, the gauge, the court
        // record, the balloons.
        if (mpScene != nullptr) scenario().setScene(nullptr);
        player = loadIntoFreshUnits<Scenario, Player>({2, 3, 16, 34, 48}, [this](Scenario& fresh) {
            if (mpScene != nullptr) fresh.setScene(mpScene);
        });
        ASSERT_NE(player, nullptr);
        resume(point, *player);
        EXPECT_TRUE(autoClearFrames(*player, 20000, [&] {
            seatTheJury(*player);
            return !player->testBit(nScriptBits::RUNNING);
        })) << "at label " << player->mLabelNo << ", controller in " << mpCtrl->mState;
        std::vector<u32> labels{kTrialLabelTrial, kTrialLabelStatement1, kTrialLabelPress1, kTrialLabelStatement2,
                                kTrialLabelRight, kTrialLabelMulti, kTrialLabelMultiStatement1, kTrialLabelPressW2,
                                kTrialLabelJury, kTrialLabelJuryStatement, kTrialLabelJuryAnswer, kTrialLabelVerdictEnd};
        if (from != kTrialLabelTrial) labels.insert(labels.begin(), from);
        EXPECT_EQ(mLabels, labels);
        const auto* list = static_cast<const uGameOverGUI*>(gui().peekGUI(kTrialGameOverGUI));
        EXPECT_TRUE(list == nullptr || !list->isShown()) << "the game-over list after the verdict";
    }
    // As in the jury run, the stage camera (camera 0) shows seat 0 from the jury on.
    template <class Player>
    void seatTheJury(const Player& player) {
        if (player.mLabelNo != nSampleData::kTrialLabelJury || mpScene != nullptr) return;
        mpScene = kxNew<nQK::uScene>();
        scenario().setScene(mpScene);
    }

    template <class Player>
    bool reached(SavePoint point, Player& player) {
        using namespace nSampleData;
        switch (point) {
        case kSaveAtPageEnd:
            return player.mLabelNo == kTrialLabelNaming && atRest(TrialCtrl::STATE_MESSAGE) &&
                   player.mpScriptObj->getTypingState() == u32(nGUI::MessageText::WAIT_PAGE);
        case kSaveAtStatement: return atStatement1(player);
        case kSaveAtPursue:
            return atRest(TrialCtrl::STATE_MULTI_PURSUE) && mpCtrl->getPursueGUI()->mState == uSubPanelPursueGUI::STATE_OFFERED;
        case kSaveInBackLog:
            // Opened with its button while RIGHT's page types.
            if (player.mLabelNo == kTrialLabelRight && atRest(TrialCtrl::STATE_MESSAGE))
                frame(player, uBackLogGUICtrl::BUTTON_BACKLOG);
            return atRest(TrialCtrl::STATE_BACKLOG);
        case kSaveInJuryBattle: return atRest(TrialCtrl::STATE_BATTLE) && player.mRoutineNo == kTrialJuryHitStep;
        }
        return false;
    }
    // What the loaded point needs of the player before auto clear goes on:
    // the naming page waiting again, the jury battle brought back, the back
    // log shown again and closed with its cancel.
    template <class Player>
    void resume(SavePoint point, Player& player) {
        if (point == kSaveInJuryBattle) return resumeTheJuryBattle(player);
        if (point == kSaveAtPageEnd) {
            EXPECT_TRUE(until(player, 30, [&] { return reached(kSaveAtPageEnd, player); })) << "the loaded page waits at its end";
            return;
        }
        if (point != kSaveInBackLog) return;
        const auto* log = static_cast<const uBackLogGUI*>(gui().peekGUI(2));
        ASSERT_NE(log, nullptr);
        EXPECT_TRUE(until(player, 60, [&] { return log->mState == uBackLogGUI::STATE_SHOWN; })) << "the loaded back log shows";
        EXPECT_TRUE(until(player, 120, [&] {
            frame(player, uBackLogGUICtrl::BUTTON_CANCEL);
            return atRest(TrialCtrl::STATE_MESSAGE);
        })) << "the loaded back log closes, controller in " << mpCtrl->mState;
    }
    // The battle view back in the state's next frame, on the speaking
    // juror with the cursor on the first juror that can take it, the jury
    // panel taking the cursor again and the statement window and the jury
    // light up, as the battle's start left them.
    template <class Player>
    void resumeTheJuryBattle(Player& player) {
        const uSubPanelBattleGUI& jury = *mpCtrl->getBattleGUI();
        EXPECT_FALSE(jury.isRunning()) << "no routine runs on the load itself";
        frame(player, kTrialNoKey);
        EXPECT_TRUE(jury.isRunning()) << "the battle view";
        EXPECT_EQ(jury.getSelectJurorIdx(), 0) << "the speaking juror";
        EXPECT_EQ(jury.getCursorPos(), 1) << "the first juror that can take the cursor";
        EXPECT_TRUE(mpCtrl->getBattleWindowGUI()->isShown()) << "the statement window";
        EXPECT_TRUE(mpCtrl->getBattleLightGUI()->isShown()) << "the jury light";
        EXPECT_TRUE(until(player, 60, [&] { return jury.mStat == uSubPanelBattleGUI::STAT_SHOWN; })) << "the jury panel";
        EXPECT_EQ(player.mRoutineNo, kTrialJuryHitStep) << "the script still waits for the hit";
    }
    bool atRest(s32 state) const { return mpCtrl->mState == state && !mpCtrl->isChangingState(); }
    template <class Player>
    bool atStatement1(const Player& player) const {
        return player.mLabelNo == nSampleData::kTrialLabelStatement1 && player.mPageClearType == kTrialStatementPageEnd &&
               player.mRoutineNo == 1 && atRest(TrialCtrl::STATE_CROSS_EXAM);
    }

    // Frames with auto clear's step, `key` pressed in each, until `done`.
    template <class Player, class Done>
    bool autoClearFrames(Player& player, u32 limit, Done done, u32 key = kTrialNoKey) {
        for (u32 f = 0; f < limit; ++f) {
            frame(player, key);
            mpAutoPlay->update();
            if (mLabels.back() != player.mLabelNo) mLabels.push_back(player.mLabelNo);
            if (done()) return true;
        }
        return false;
    }

    // Auto clear presses statement 1, presents the right item on statement
    // 2, presses the second witness the multi-witness row names and thrusts
    // at the jury's answering seat to the verdict, the labels the keyboard
    // runs read, and reads the verdict's last page.
    template <class Scenario, class Player, class Tables>
    void autoClearTheChapter() {
        using namespace nSampleData;
        Player* player = autoClearUntil<Scenario, Player, Tables>(false, [](const Player& p) {
            return p.mLabelNo == kTrialLabelVerdictEnd;
        });
        EXPECT_NE(player, nullptr) << "at label " << mLabels.back() << ", controller in " << mpCtrl->mState;
        EXPECT_EQ(scenario().getPresentedId(), s32(kTrialRightItem));
        // Its page read, the chapter's last page ends the script: no other
        // label, no game-over list.
        if (player != nullptr) {
            EXPECT_TRUE(autoClearFrames(*player, 600, [&] { return !player->testBit(nScriptBits::RUNNING); }))
                << "at label " << player->mLabelNo;
            const auto* list = static_cast<const uGameOverGUI*>(gui().peekGUI(kTrialGameOverGUI));
            EXPECT_TRUE(list == nullptr || !list->isShown()) << "the game-over list after the verdict";
        }
        EXPECT_EQ(mLabels, (std::vector<u32>{kTrialLabelTrial, kTrialLabelStatement1, kTrialLabelPress1, kTrialLabelStatement2,
                                             kTrialLabelRight, kTrialLabelMulti, kTrialLabelMultiStatement1, kTrialLabelPressW2,
                                             kTrialLabelJury, kTrialLabelJuryStatement, kTrialLabelJuryAnswer,
                                             kTrialLabelVerdictEnd}));
    }

    // With the lose flag set auto clear presents statement 2's item on
    // statement 1 each time round, WRONG taking a life each time, until the
    // last reads LOST, as the keyboard's lost runs do. The game-over list is
    // the player's: auto clear decides nothing there, and the player's
    // decision on the first entry asks whether to retry.
    template <class Scenario, class Player, class Tables>
    void autoClearLosesTheChapter() {
        using namespace nSampleData;
        uGameOverGUI* list = nullptr;
        s32 lives = 0;
        Player* player = autoClearUntil<Scenario, Player, Tables>(true, [&](const Player& p) {
            if (p.mLabelNo == kTrialLabelTrial) lives = scenario().getLife();
            list = static_cast<uGameOverGUI*>(gui().peekGUI(kTrialGameOverGUI));
            return list != nullptr && list->isShown() && !list->isBusy() && p.mRoutineNo == 3;
        });
        ASSERT_NE(player, nullptr) << "at label " << mLabels.back() << ", controller in " << mpCtrl->mState;
        ASSERT_GT(lives, 0);
        std::vector<u32> expected{kTrialLabelTrial};
        for (s32 life = 0; life < lives; ++life) {
            expected.push_back(kTrialLabelStatement1);
            expected.push_back(kTrialLabelWrong);
        }
        expected.push_back(kTrialLabelLost);
        EXPECT_EQ(mLabels, expected);
        EXPECT_EQ(scenario().getLife(), 0) << "the gauge emptied";
        EXPECT_EQ(scenario().getPresentedId(), s32(kTrialRightItem));
        EXPECT_EQ(list->mCursor, 0);

        EXPECT_FALSE(autoClearFrames(*player, 150, [&] { return list->mDecided; })) << "auto clear decided on the list";
        ASSERT_TRUE(autoClearFrames(*player, 60, [&] { return list->mDecided; }, kTrialKeyDecide)) << "the player's decision";
        EXPECT_EQ(list->mCursor, 0) << "retry";
        ASSERT_TRUE(autoClearFrames(*player, 120, [&] { return player->mRoutineNo == 5; })) << "at step " << player->mRoutineNo;
        EXPECT_TRUE(mpAutoPlay->mActive) << "auto clear runs on into the retry";
    }

    Owned<sAppTable> mpTables;
    Owned<sOption> mpOption;
    Owned<sAutoPlay> mpAutoPlay;
    nQK::uScene* mpScene = nullptr;
    std::unique_ptr<nScriptTest::SampleCutIn> mpCutIn;
    std::vector<u32> mLabels;
    std::vector<s32> mStates;
    u32 mEvents = 0;
};

TEST_F(TrialChapterSampleTest, TheQKChapterIsPressedPresentedAndItsSecondWitnessPressedThroughThePanels) {
    playTheChapter<nScriptTest::sSampleScenarioQK, nQK::uScriptPlayer>(nSampleData::kTrialWitnessesQK, 15);
}

TEST_F(TrialChapterSampleTest, TheVXChapterIsPressedPresentedAndItsSecondWitnessPressedThroughThePanels) {
    playTheChapter<nScriptTest::sSampleScenarioVX, nVX::uScriptPlayer>(nSampleData::kTrialWitnessesVX, 14);
}

// Stored at its first statement (state 4) and with the pursue offered
// (state 8), the lower panel comes back in a fresh controller each time and
// the chapter plays on to the jury.
TEST_F(TrialChapterSampleTest, TheQKChapterStoredAtItsStatementAndItsPursuePlaysOnInAFreshController) {
    mRoundTrips = true;
    playTheChapter<nScriptTest::sSampleScenarioQK, nQK::uScriptPlayer>(nSampleData::kTrialWitnessesQK, 15);
}

TEST_F(TrialChapterSampleTest, TheVXChapterStoredAtItsStatementAndItsPursuePlaysOnInAFreshController) {
    mRoundTrips = true;
    playTheChapter<nScriptTest::sSampleScenarioVX, nVX::uScriptPlayer>(nSampleData::kTrialWitnessesVX, 14);
}

TEST_F(TrialChapterSampleTest, AWrongItemInTheQKChapterReadsTheStatementsWrongItemLabel) {
    presentAWrongItem<nScriptTest::sSampleScenarioQK, nQK::uScriptPlayer>(5);
}

TEST_F(TrialChapterSampleTest, AWrongItemInTheVXChapterReadsTheStatementsWrongItemLabel) {
    presentAWrongItem<nScriptTest::sSampleScenarioVX, nVX::uScriptPlayer>(5);
}

TEST_F(TrialChapterSampleTest, TheSecondStatementsItemOnTheFirstReadsWrongInTheQKChapter) {
    presentAWrongItem<nScriptTest::sSampleScenarioQK, nQK::uScriptPlayer>(5, true);
}

TEST_F(TrialChapterSampleTest, TheSecondStatementsItemOnTheFirstReadsWrongInTheVXChapter) {
    presentAWrongItem<nScriptTest::sSampleScenarioVX, nVX::uScriptPlayer>(5, true);
}

TEST_F(TrialChapterSampleTest, AWrongItemTakingTheLastQKLifeLosesTheTrial) {
    presentAWrongItem<nScriptTest::sSampleScenarioQK, nQK::uScriptPlayer>(1);
}

TEST_F(TrialChapterSampleTest, AWrongItemTakingTheLastVXLifeLosesTheTrial) {
    presentAWrongItem<nScriptTest::sSampleScenarioVX, nVX::uScriptPlayer>(1);
}

TEST_F(TrialChapterSampleTest, TheQKJuryIsThrustAtAndTheVerdictEndsTheChapter) {
    playTheJuryBattle<nScriptTest::sSampleScenarioQK, nQK::uScriptPlayer>(nSampleData::kTrialJurorsQK);
}

TEST_F(TrialChapterSampleTest, TheVXJuryIsThrustAtAndTheVerdictEndsTheChapter) {
    playTheJuryBattle<nScriptTest::sSampleScenarioVX, nVX::uScriptPlayer>(nSampleData::kTrialJurorsVX);
}

TEST_F(TrialChapterSampleTest, AutoClearPressesPresentsPursuesAndThrustsThroughTheQKChapter) {
    autoClearTheChapter<nScriptTest::sSampleScenarioQK, nQK::uScriptPlayer, nQK::sAppTable>();
}

TEST_F(TrialChapterSampleTest, AutoClearPressesPresentsPursuesAndThrustsThroughTheVXChapter) {
    autoClearTheChapter<nScriptTest::sSampleScenarioVX, nVX::uScriptPlayer, nVX::sAppTable>();
}

TEST_F(TrialChapterSampleTest, AutoClearLosesTheQKChapterOnPurposeAndLeavesTheGameOverListToThePlayer) {
    autoClearLosesTheChapter<nScriptTest::sSampleScenarioQK, nQK::uScriptPlayer, nQK::sAppTable>();
}

TEST_F(TrialChapterSampleTest, AutoClearLosesTheVXChapterOnPurposeAndLeavesTheGameOverListToThePlayer) {
    autoClearLosesTheChapter<nScriptTest::sSampleScenarioVX, nVX::uScriptPlayer, nVX::sAppTable>();
}

TEST_F(TrialChapterSampleTest, ALostQKTrialOffersTheGameOverListAndItsRetry) {
    loseTheTrial<nScriptTest::sSampleScenarioQK, nQK::uScriptPlayer>();
}

TEST_F(TrialChapterSampleTest, ALostVXTrialOffersTheGameOverListAndItsRetry) {
    loseTheTrial<nScriptTest::sSampleScenarioVX, nVX::uScriptPlayer>();
}

// Saved at each of the chapter's resting points and loaded into fresh
// units, either set plays on through auto clear to the verdict's last page.
class TrialChapterSavedTest : public TrialChapterSampleTest,
                              public testing::WithParamInterface<std::tuple<s32, SavePoint>> {};

std::string savePointName(const testing::TestParamInfo<TrialChapterSavedTest::ParamType>& info) {
    static const char* const names[] = {"PageEnd", "Statement", "BackLog", "Pursue", "JuryBattle"};
    return std::string(std::get<0>(info.param) == sLauncher::EPISODE_QK ? "QK" : "VX") + names[std::get<1>(info.param)];
}

TEST_P(TrialChapterSavedTest, LoadedIntoFreshUnitsPlaysOnToTheChapterEnd) {
    const auto [set, point] = GetParam();
    if (set == sLauncher::EPISODE_QK)
        saveThenPlayToTheEnd<nScriptTest::sSampleScenarioQK, nQK::uScriptPlayer, nQK::sAppTable>(point);
    else
        saveThenPlayToTheEnd<nScriptTest::sSampleScenarioVX, nVX::uScriptPlayer, nVX::sAppTable>(point);
}

INSTANTIATE_TEST_SUITE_P(EachSavePoint, TrialChapterSavedTest,
                         testing::Combine(testing::Values(sLauncher::EPISODE_QK, sLauncher::EPISODE_VX),
                                          testing::Values(kSaveAtPageEnd, kSaveAtStatement, kSaveInBackLog, kSaveAtPursue,
                                                          kSaveInJuryBattle)),
                         savePointName);

}  // namespace
