// What the sub-panel controller does for its buttons and panels: it makes
// the button, choice and back-log bar panels with itself as owner (once),
// and answers the input-open, sub-controller, multi-witness and option-key
// queries.
#include "game/gui/framework/uSubPanelCtrlGUI.h"

#include <gtest/gtest.h>

#include "game/gui/subpanel/SubPanelTestSupport.h"
#include "game/gui/subpanel/uSubPanelBacklogBarGUI.h"
#include "game/gui/subpanel/uSubPanelChoiceGUI.h"

// A multi-witness panel of the tests.
class uCtrlTestExamMulti : public uSubPanelExamMultiGUI {
    KX_DECLARE_CLASS(uCtrlTestExamMulti)
};
KX_DEFINE_CLASS(uCtrlTestExamMulti, uSubPanelExamMultiGUI, 0);

namespace {

using namespace nSubPanelTest;

using SubPanelCtrlPanelsTest = SubPanelFixture;

TEST_F(SubPanelCtrlPanelsTest, TheControllerMakesItsPanelsOnceWithItselfAsOwner) {
    EXPECT_EQ(mpCtrl->getButtonGUI(), nullptr);
    mpCtrl->createPanels();
    uSubPanelButtonGUI* buttons = mpCtrl->getButtonGUI();
    uSubPanelChoiceGUI* choices = mpCtrl->getChoiceGUI();
    uSubPanelBacklogBarGUI* bar = mpCtrl->getBacklogBarGUI();
    ASSERT_NE(buttons, nullptr);
    ASSERT_NE(choices, nullptr);
    ASSERT_NE(bar, nullptr);
    for (uSubPanelBaseGUI* panel : {static_cast<uSubPanelBaseGUI*>(buttons), static_cast<uSubPanelBaseGUI*>(choices),
                                    static_cast<uSubPanelBaseGUI*>(bar)})
        EXPECT_EQ(panel->mpCtrl, mpCtrl);
    mpCtrl->createPanels();
    EXPECT_EQ(mpCtrl->getButtonGUI(), buttons) << "not made twice";
    mpUnits->update();
    EXPECT_TRUE(buttons->mSetupDone) << "set up as units";
    EXPECT_EQ(buttons->getButton(0)->mpInst->mId, 9u);
    EXPECT_NE(bar->mpAnimScrollBar, nullptr);
    EXPECT_EQ(uSubPanelCtrlGUI::ownerOf(buttons), mpCtrl);
    EXPECT_EQ(uSubPanelCtrlGUI::getCurrent(), mpCtrl);
}

TEST_F(SubPanelCtrlPanelsTest, TheQueriesOfTheButtonsFollowTheControllersState) {
    EXPECT_TRUE(uSubPanelCtrlGUI::isInputOpen());
    mpScenario->setPause(true);
    EXPECT_FALSE(uSubPanelCtrlGUI::isInputOpen()) << "a paused scenario takes no input";
    mpScenario->setPause(false);

    mpCtrl->mSubControllerBusy = true;
    for (s32 state : {19, 24, 25, 39, 40, 41}) {
        mpCtrl->mState = state;
        EXPECT_TRUE(mpCtrl->isSubControllerActive()) << state;
    }
    mpCtrl->mState = 26;
    EXPECT_FALSE(mpCtrl->isSubControllerActive());

    uCtrlTestExamMulti multi;
    EXPECT_FALSE(mpCtrl->isExamMultiActive());
    mpCtrl->mExamMulti.set(&multi);
    multi.mActive = true;
    EXPECT_TRUE(mpCtrl->isExamMultiActive());
    mpCtrl->mExamMulti.set(nullptr);

    triggerOnly(5);
    mpCtrl->latchOptionKey();
    EXPECT_TRUE(mpCtrl->mOptionKeyLatched);
    mpScenario->setPause(true);
    mpCtrl->latchOptionKey();
    EXPECT_FALSE(mpCtrl->mOptionKeyLatched) << "not while input is closed";
    mpScenario->setPause(false);

    mpCtrl->mState = 1;
    mpCtrl->enterBackLog();
    EXPECT_EQ(mpCtrl->mState, uSubPanelCtrlGUI::STATE_BACKLOG);
}

}  // namespace
