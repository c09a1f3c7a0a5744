// The generated trial chapter of either set read by the script player over
// the sub-panel: TRIAL opens the court, turns the caption on and files its
// two statements before the cross-examination reaches statement 1; MULTI
// puts three witnesses on their slots with a press label each before its
// first multi-witness statement. Pressing statement 1 reads PRESS_1, the
// right item on statement 2 leads through RIGHT to MULTI.
#include <gtest/gtest.h>

#include <functional>
#include <type_traits>
#include <vector>

#include "game/app/sAppFlag.h"
#include "game/app/sAppGUI.h"
#include "game/gui/framework/uMentalGaugeGUI.h"
#include "game/gui/framework/uMsgWndGUI.h"
#include "game/gui/investigation/uCourtRecordGUI.h"
#include "game/support/SubPanelPhases.h"
#include "game/scenario/QKScenario.h"
#include "game/scenario/VXScenario.h"
#include "game/script/SampleCutIn.h"
#include "game/script/ScriptSampleSupport.h"
#include "game/script/VXScriptPlayer.h"
#include "game/script/uScriptPlayer.h"
#include "game/support/AppResourceFixture.h"
#include "gui/font/rGUIFont.h"
#include "gui/layout/rGUI.h"
#include "gui/message/rGUIMessage.h"
#include "sampledata/TrialSamples.h"

namespace {

using namespace nScriptTest;

class TrialChapterSampleTest : public AppResourceFixture {
protected:
    sGUI* makeGUI() override { return makeScriptGUIOf<sAppGUI>(); }
    void SetUp() override {
        AppResourceFixture::SetUp();
        mpFlag = kxNew<sAppFlag>();
        rGUI* layout = addScriptPlayerLayout(*mpResource);
        ASSERT_NE(layout, nullptr);
        mHeld.push_back(layout);
        mpFont = useSampleFont(*mpGUI);
        ASSERT_NE(mpFont, nullptr);
        app().setGUI(0, mpWindow);
    }
    void TearDown() override {
        if (mStop) mStop();
        app().setGUI(0, nullptr);
        kxDelete(mpWindow);
        mpGUI->setFontSlot(nullptr, 0);
        kxDelete(mpFont);
        for (cResource* resource : mHeld) mpResource->release(resource);
        kxDelete(mpFlag);
        AppResourceFixture::TearDown();
    }
    sAppGUI& app() { return *static_cast<sAppGUI*>(mpGUI); }
    // Player 3 of the set with the generated chapter as its file 5.
    template <class Scenario, class Player>
    Player* startChapter(Scenario*& scenario) {
        constexpr bool qk = std::is_same_v<Player, nQK::uScriptPlayer>;
        mpLauncher->changeEpisodeSet(qk ? sLauncher::EPISODE_QK : sLauncher::EPISODE_VX);
        rGUIMessage* messages = addSampleScript(*mpResource, qk, nSampleData::trialChapterMessages(qk, "jpn"), mMessageBytes);
        if (messages == nullptr) return nullptr;
        mHeld.push_back(messages);
        Player* player = startSamplePlayer<Scenario, Player>(scenario, mStop);
        mpWindow->show(true);
        return player;
    }
public:
    // Frames of the window and the player until the player reads `label`.
    template <class Player>
    bool runUntilLabel(Player& player, u32 label) {
        for (u32 frame = 0; frame < 600 && player.mLabelNo != label; ++frame) {
            mpWindow->move();
            player.move();
            player.update();
        }
        return player.mLabelNo == label;
    }

    sAppFlag* mpFlag = nullptr;
    rGUIFont* mpFont = nullptr;
    uMsgWndGUI* mpWindow = kxNew<uMsgWndGUI>();
    std::vector<cResource*> mHeld;
    std::vector<uint8_t> mMessageBytes;
    std::function<void()> mStop;
};

// The testimony played as the player would: the press button (kind 0)
// pushed on statement 1's page, item kTrialRightItem offered on statement 2.
// The labels read in order.
template <class Player>
std::vector<u32> pressThenPresentTheRightItem(sAppGUI& gui, Player& player, PageEndInputs& inputs) {
    using namespace nSampleData;
    uSubPanelCtrlGUI* panel = inputs.mPanel;
    uSubPanelButtonGUI* buttons = inputs.mButtons;
    sAppPad::cPad& pad = inputs.mPads->mReaders[0];
    cSubPanelButton& press = *buttons->getButtonOfKind(0);
    u32* eventWord = std::is_same_v<Player, nQK::uScriptPlayer> ? &panel->mEventFlagQK[0] : &panel->mEventFlagVX[0];
    auto* record = kxNew<uCourtRecordGUI>();
    auto* gauge = kxNew<uMentalGaugeGUI>();
    gui.setGUI(34, record);
    gui.setGUI(16, gauge);
    SampleCutIn cutIn(gui);
    std::vector<u32> labels{player.mLabelNo};
    for (u32 frame = 0; frame < 3000 && labels.back() != kTrialLabelMulti; ++frame) {
        nSubPanelTest::endStateChange(*panel);
        inputs.mPageClear->move();
        if (uMsgWndGUI* window = player.getOwnMsgWnd(false)) window->move();
        player.move();
        const bool choosing = player.mPageClearType == 23 && player.mRoutineNo == 1;
        if (choosing && press.mProc == 0) press.mProc = cSubPanelButton::PROC_IDLE;
        pad.mForcedOn[6] = pad.mForcedTrigger[6] = pad.mTrigger[6] = choosing;
        if (press.mProc == cSubPanelButton::PROC_DECIDE) press.mProc = cSubPanelButton::PROC_DECIDED;
        if (player.mExtendRoutine == 224 && player.mRoutineNo == 2) {
            record->mListIds[0] = kTrialRightItem;
            *eventWord |= uSubPanelCtrlGUI::EVENT_SELECTED;
        } else {
            *eventWord &= ~uSubPanelCtrlGUI::EVENT_SELECTED;
        }
        cSubPanelButton* present = buttons->getButtonOfKind(1);
        if (player.mExtendRoutine == 225 && present->mProc == 7) present->mProc = 9;
        if (player.mExtendRoutine == 225 && panel->mStateNext == 1) {
            for (cSubPanelButton* decided : {present, &press})
                if (decided->mProc == cSubPanelButton::PROC_DECIDED) decided->mProc = cSubPanelButton::PROC_IDLE;
        }
        cutIn.step();
        player.update();
        if (player.mLabelNo != labels.back()) {
            labels.push_back(player.mLabelNo);
            if (player.mLabelNo == kTrialLabelStatement1) press.mProc = 0;
        }
    }
    for (u32 id : {16u, 34u}) gui.setGUI(id, nullptr);
    kxDelete(gauge);
    kxDelete(record);
    return labels;
}

template <class Player>
void chapterFilesItsTestimonyAndWitnesses(sAppGUI& gui, Player& player, nQK::sScenario& s, const int32_t (&witnesses)[3],
                                          TrialChapterSampleTest& test) {
    using namespace nSampleData;
    PageEndInputs inputs(gui);
    ASSERT_TRUE(player.loadMessage(kSampleFile, kTrialLabelTrial, false));
    ASSERT_TRUE(test.runUntilLabel(player, kTrialLabelStatement1)) << "the cross-examination reads statement 1";
    ASSERT_EQ(s.getStatementCount(), 2u);
    const nQK::cStatement* first = s.getStatement(0);
    const nQK::cStatement* second = s.getStatement(1);
    EXPECT_EQ(first->mLabel, u32(kTrialLabelStatement1));
    EXPECT_EQ(second->mLabel, u32(kTrialLabelStatement2));
    EXPECT_TRUE(s.isStatusA22()) << "the cross-examination runs";
    const s32 life = s.getLife();
    const std::vector<u32> labels = pressThenPresentTheRightItem(gui, player, inputs);
    EXPECT_EQ(labels, (std::vector<u32>{kTrialLabelStatement1, kTrialLabelPress1, kTrialLabelStatement2, kTrialLabelRight,
                                         kTrialLabelMulti}));
    EXPECT_EQ(s.getPresentedId(), s32(kTrialRightItem));
    EXPECT_EQ(s.getLife(), life) << "no penalty for the right item";

    ASSERT_TRUE(test.runUntilLabel(player, kTrialLabelMultiStatement1)) << "the multi-witness statements run";
    ASSERT_EQ(s.getStatementCount(), 2u) << "the testimony's statements were cleared first";
    EXPECT_EQ(s.getStatement(0)->mLabel, u32(kTrialLabelMultiStatement1));
    EXPECT_EQ(s.countWitnessStands(), 3u);
    for (u32 slot = 0; slot < 3; ++slot) {
        EXPECT_EQ(s.getStandCharacter(slot), witnesses[slot]) << slot;
        EXPECT_EQ(s.getPressLabelOf(witnesses[slot]), s32(kTrialLabelPressW1 + slot)) << slot;
    }
}

TEST_F(TrialChapterSampleTest, TheQKChapterFilesItsTestimonyAndItsWitnessesWithTheirPressLabels) {
    sSampleScenarioQK* scenario = nullptr;
    auto* player = startChapter<sSampleScenarioQK, nQK::uScriptPlayer>(scenario);
    ASSERT_NE(player, nullptr);
    chapterFilesItsTestimonyAndWitnesses(app(), *player, *scenario, nSampleData::kTrialWitnessesQK, *this);
}

TEST_F(TrialChapterSampleTest, TheVXChapterFilesItsTestimonyAndItsWitnessesWithTheirPressLabels) {
    sSampleScenarioVX* scenario = nullptr;
    auto* player = startChapter<sSampleScenarioVX, nVX::uScriptPlayer>(scenario);
    ASSERT_NE(player, nullptr);
    chapterFilesItsTestimonyAndWitnesses(app(), *player, *scenario, nSampleData::kTrialWitnessesVX, *this);
}

}  // namespace
