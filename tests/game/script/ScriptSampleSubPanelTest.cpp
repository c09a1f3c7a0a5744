// The sample script of either set runs against the real sub-panel: the
// controller made by the GUI manager with its set-up, its page-clear and
// button panels on their unit lines, the message input over the pad. Each
// page end waits in the message state until button 0 is pressed, and the
// press reads the page and types on; the court-record key at a page end
// opens the court record.
#include <gtest/gtest.h>

#include <functional>
#include <type_traits>
#include <vector>

#include "game/gui/framework/cGUIObjScript.h"
#include "game/gui/framework/uMsgInput.h"
#include "game/gui/framework/uMsgWndGUI.h"
#include "game/gui/subpanel/uSubPanelPageClearGUI.h"
#include "game/script/ScriptSampleSubPanelFixture.h"
#include "game/script/ScriptSampleSupport.h"
#include "game/script/VXScriptPlayer.h"
#include "game/script/uScriptPlayer.h"
#include "gui/font/rGUIFont.h"
#include "gui/message/rGUIMessage.h"
#include "sampledata/ScriptSample.h"

namespace {

using M = nGUI::MessageText;
using C = uSubPanelCtrlGUI;

class ScriptSampleSubPanelTest : public nScriptTest::SampleSubPanelFixture {
protected:
    template <class Scenario, class Player>
    Player* startSample() {
        constexpr bool qk = std::is_same_v<Player, nQK::uScriptPlayer>;
        return startSampleWith<Scenario, Player>(nSampleData::scriptSampleMessages(qk, "jpn"));
    }
};

// The page ends of the sample's two labels (START's first two pages, then
// SECOND's page) of either set: the page waits with the controller at rest
// in the message state, and button 0 reads it.
template <class Player, class ReadFlags>
void pagesWaitForTheirPress(ScriptSampleSubPanelTest& test, Player& player, uSubPanelCtrlGUI& ctrl,
                            const ReadFlags& readFlags) {
    struct Page {
        s32 label;
        u32 page;
        bool loaded;  // its label is loaded first
    };
    for (const Page& each : {Page{0, 100, true}, Page{0, 101, false}, Page{1, 102, true}}) {
        const u32 page = each.page;
        if (each.loaded) {
            ASSERT_TRUE(player.loadMessage(nScriptTest::kSampleFile, each.label, false));
        }
        ASSERT_TRUE(test.untilPageEnd(player, 4000)) << "page " << page;
        for (u32 f = 0; f < 20; ++f) test.frame(player, sAppPad::BUTTON_NUM);
        EXPECT_EQ(player.mpScriptObj->getTypingState(), u32(M::WAIT_PAGE)) << page << ": the page waits";
        EXPECT_FALSE(readFlags.test(page)) << page;
        EXPECT_EQ(ctrl.mState, C::STATE_MESSAGE) << page;
        EXPECT_FALSE(ctrl.isChangingState()) << page;
        EXPECT_EQ(ctrl.getPageClearGUI()->mState, 2) << page << ": the page-clear panel waits at the page end";
        test.frame(player, 0);
        for (u32 f = 0; f < 10 && player.mpScriptObj->getTypingState() == u32(M::WAIT_PAGE); ++f)
            test.frame(player, sAppPad::BUTTON_NUM);
        EXPECT_TRUE(readFlags.test(page)) << page << ": the press reads the page";
        EXPECT_EQ(player.mReadFlgPageNo, page + 1);
        EXPECT_NE(player.mpScriptObj->getTypingState(), u32(M::WAIT_PAGE)) << page << ": the message types on";
        EXPECT_EQ(s32(player.mLabelNo), each.label);
    }
}

TEST_F(ScriptSampleSubPanelTest, TheQKSamplesPagesWaitOnTheRealSubPanelAndItsPressReadsThem) {
    auto* player = startSample<nScriptTest::sSampleScenarioQK, nQK::uScriptPlayer>();
    ASSERT_NE(player, nullptr);
    pagesWaitForTheirPress(*this, *player, *mpCtrl, mpFlag->mReadFlagQK);
}

TEST_F(ScriptSampleSubPanelTest, TheVXSamplesPagesWaitOnTheRealSubPanelAndItsPressReadsThem) {
    auto* player = startSample<nScriptTest::sSampleScenarioVX, nVX::uScriptPlayer>();
    ASSERT_NE(player, nullptr);
    pagesWaitForTheirPress(*this, *player, *mpCtrl, mpFlag->mReadFlagVX);
}

// At a page end the court-record button's key (app pad button 7) is a
// decision of the message state: the button plays its decided sequence and
// the controller opens the court record, the page still waiting.
template <class Player>
void theCourtRecordKeyOpensTheCourtRecordAtAPageEnd(ScriptSampleSubPanelTest& test, Player& player, uSubPanelCtrlGUI& ctrl) {
    ASSERT_TRUE(player.loadMessage(nScriptTest::kSampleFile, 0, false));
    ASSERT_TRUE(test.untilPageEnd(player, 4000));
    for (u32 f = 0; f < 20; ++f) test.frame(player, sAppPad::BUTTON_NUM);
    ASSERT_EQ(ctrl.mState, C::STATE_MESSAGE);
    const cSubPanelButton* court = ctrl.getButtonGUI()->getButtonOfKind(26);
    ASSERT_EQ(court->mProc, cSubPanelButton::PROC_IDLE);
    test.frame(player, 7);
    EXPECT_EQ(ctrl.mButtonDecType, 26) << "page-clear " << ctrl.getPageClearGUI()->mState;
    EXPECT_NE(ctrl.mDecided, 0);
    for (u32 f = 0; f < 60 && ctrl.mState != C::STATE_CFILE; ++f) test.frame(player, sAppPad::BUTTON_NUM);
    EXPECT_EQ(ctrl.mState, C::STATE_CFILE);
    EXPECT_EQ(ctrl.mStateCFilePrev, C::STATE_MESSAGE);
    EXPECT_EQ(player.mpScriptObj->getTypingState(), u32(M::WAIT_PAGE));
}

TEST_F(ScriptSampleSubPanelTest, TheCourtRecordKeyOpensTheCourtRecordAtAQKPageEnd) {
    auto* player = startSample<nScriptTest::sSampleScenarioQK, nQK::uScriptPlayer>();
    ASSERT_NE(player, nullptr);
    theCourtRecordKeyOpensTheCourtRecordAtAPageEnd(*this, *player, *mpCtrl);
}

TEST_F(ScriptSampleSubPanelTest, TheCourtRecordKeyOpensTheCourtRecordAtAVXPageEnd) {
    auto* player = startSample<nScriptTest::sSampleScenarioVX, nVX::uScriptPlayer>();
    ASSERT_NE(player, nullptr);
    theCourtRecordKeyOpensTheCourtRecordAtAPageEnd(*this, *player, *mpCtrl);
}

}  // namespace
