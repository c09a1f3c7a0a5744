// The back-log controller: made and deleted with the back log, opening it on
// the back-log button when the game allows, closing it on cancel, and the
// listeners it calls once the back log has come to rest.
#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <vector>

#include "game/app/sAppFlag.h"
#include "game/app/sAppGUI.h"
#include "game/app/sAppPad.h"
#include "game/gui/framework/uBackLogGUICtrl.h"
#include "game/gui/subpanel/uSubPanelCtrlGUI.h"
#include "game/gui/subpanel/uSubPanelGUIs.h"
#include "game/gui/story/uBackLogGUI.h"
#include "game/scenario/QKScenario.h"
#include "game/scenario/VXScenario.h"
#include "game/screen/sAppFade.h"
#include "game/support/AppResourceFixture.h"
#include "game/unit/sAppUnit.h"
#include "platform/win/WindowSystem.h"

namespace {

constexpr u32 ID_BACKLOG = 2;
constexpr u32 ID_SUB_PANEL = 33;

class BackLogCtrlTest : public AppResourceFixture {
protected:
    sGUI* makeGUI() override { return makeGUIOf<sAppGUI>(); }
    void SetUp() override {
        AppResourceFixture::SetUp();
        mpUnits = kxNew<sAppUnit>();
        mpFade = kxNew<sAppFade>();
        mpFlag = kxNew<sAppFlag>();
        nWin::Config config;
        config.mBackend = nWin::BackendKind::Scripted;
        mWindows = nWin::System::create(config);
        mpPad = kxNew<sAppPad>();
        for (sPad::Pad& each : mpPad->mPad) each.Be_flag = 0;
        mpPad->setup();
    }
    void TearDown() override {
        gui().closeAll();
        step(2);
        kxDelete(mpScenario);
        kxDelete(mpPad);
        mWindows.reset();
        kxDelete(mpFlag);
        kxDelete(mpFade);
        kxDelete(mpUnits);
        AppResourceFixture::TearDown();
    }

public:
    sAppGUI& gui() { return *static_cast<sAppGUI*>(mpGUI); }
    sAppPad::cPad& pad() { return mpPad->mReaders[0]; }
    // The set with a manager that lets the menu open (status A bit 8), the
    // back log, its controller and the sub-panel controller set up.
    void start(s32 set) {
        mpLauncher->changeEpisodeSet(set);
        mpScenario = set == sLauncher::EPISODE_VX ? kxNew<nVX::sScenario>() : kxNew<nQK::sScenario>();
        mpScenario->mStatus |= 1u << 8;
        mpScenario->setRunning();
        gui().open(ID_BACKLOG);
        gui().open(ID_SUB_PANEL);
        step();
        mpLog = static_cast<uBackLogGUI*>(gui().peekGUI(ID_BACKLOG));
        mpCtrl = static_cast<uBackLogGUICtrl*>(gui().peekBackLogGUICtrl());
        mpPanel = static_cast<uSubPanelCtrlGUI*>(gui().peekGUI(ID_SUB_PANEL));
        ASSERT_NE(mpLog, nullptr);
        ASSERT_NE(mpCtrl, nullptr);
        ASSERT_NE(mpPanel, nullptr);
        ASSERT_TRUE(mpCtrl->isKindOf(&uBackLogGUICtrl::DTI));
        // The sub-panel's way from state 0 into the message state.
        for (int f = 0; f < 16 && mpPanel->isChangingState(); ++f) step();
        ASSERT_FALSE(mpPanel->isChangingState());
    }
    // Frames until the sub-panel rests in a state's run phase (the back
    // log's state enters over several frames).
    void untilPanelRuns() {
        for (int f = 0; f < 40 && mpPanel->isChangingState(); ++f) step();
        ASSERT_FALSE(mpPanel->isChangingState());
    }
    // Frames until the sub-panel's state change has ended (its buttons
    // leave and come back over several frames).
    void settle() {
        for (int f = 0; f < 40 && mpPanel->isChangingState(); ++f) step();
    }
    // Ends the run of one case.
    void finish() {
        gui().closeAll();
        step(2);
        kxDelete(mpScenario);
        mpScenario = nullptr;
    }
    // Frames of the unit manager; `pressed` are triggered in the first and
    // `held` are down throughout.
    void step(u32 frames = 1, std::initializer_list<u32> pressed = {}, std::initializer_list<u32> held = {}) {
        for (u32 f = 0; f < frames; ++f) {
            for (u32 b : pressed) pad().mTrigger[b] = f == 0;
            for (u32 b : held) pad().mOn[b] = true;
            mpUnits->update();
            // The later passes play the sub-panel's buttons.
            mpUnits->postMoveAll();
            mpUnits->updateAll();
            for (u32 b : pressed) pad().mTrigger[b] = false;
            for (u32 b : held) pad().mOn[b] = false;
        }
    }

    sAppUnit* mpUnits = nullptr;
    sAppFade* mpFade = nullptr;
    sAppFlag* mpFlag = nullptr;
    std::unique_ptr<nWin::System> mWindows;
    sAppPad* mpPad = nullptr;
    sScenario* mpScenario = nullptr;
    uBackLogGUI* mpLog = nullptr;
    uBackLogGUICtrl* mpCtrl = nullptr;
    uSubPanelCtrlGUI* mpPanel = nullptr;
};

struct Calls {
    std::vector<int> order;
};

TEST_F(BackLogCtrlTest, TheBackLogAndItsControllerComeAndGoTogether) {
    start(sLauncher::EPISODE_QK);
    gui().open(ID_BACKLOG);
    step();
    EXPECT_EQ(gui().peekGUI(ID_BACKLOG), mpLog) << "a second open changes nothing";
    EXPECT_EQ(gui().peekBackLogGUICtrl(), mpCtrl);
    EXPECT_EQ(mpUnits->getMoveLine(15).getUnitNum(), 5u)
        << "one back log and one controller, beside the sub-panel's move, point-out and 3D evidence controllers";
    gui().close(ID_BACKLOG);
    EXPECT_EQ(mpLog->getBeFlag(), cUnit::BE_DELETE_REQUESTED);
    EXPECT_EQ(mpCtrl->getBeFlag(), cUnit::BE_DELETE_REQUESTED);
    EXPECT_EQ(gui().peekBackLogGUICtrl(), nullptr);
}

TEST_F(BackLogCtrlTest, TheButtonOpensOnceAndCancelCloses) {
    for (s32 set : {sLauncher::EPISODE_VX, sLauncher::EPISODE_QK}) {
        SCOPED_TRACE(set);
        start(set);
        const s32 before = mpPanel->mState;
        step(1, {uBackLogGUICtrl::BUTTON_BACKLOG});
        EXPECT_TRUE(mpCtrl->mOpened);
        EXPECT_EQ(mpCtrl->mPending, uBackLogGUICtrl::PENDING_OPEN);
        step(2);
        settle();
        EXPECT_EQ(mpPanel->mState, uSubPanelCtrlGUI::STATE_BACKLOG);
        untilPanelRuns();
        EXPECT_EQ(mpCtrl->mPending, uBackLogGUICtrl::PENDING_NONE);
        // A second press while the back log is open is refused.
        step(1, {uBackLogGUICtrl::BUTTON_BACKLOG});
        EXPECT_EQ(mpCtrl->mPending, uBackLogGUICtrl::PENDING_NONE);
        step(1, {uBackLogGUICtrl::BUTTON_CANCEL});
        EXPECT_FALSE(mpCtrl->mOpened);
        EXPECT_EQ(mpCtrl->mPending, uBackLogGUICtrl::PENDING_CLOSE);
        step(2);
        untilPanelRuns();
        EXPECT_EQ(mpPanel->mState, before) << "the back log returns to the state it was opened from";
        finish();
    }
}

TEST_F(BackLogCtrlTest, WhatTheGameSaysKeepsTheBackLogShut) {
    struct Case {
        const char* name;
        void (*setUp)(BackLogCtrlTest&);
        std::initializer_list<u32> held;
    };
    const Case cases[] = {
        {"button 52 held", [](BackLogCtrlTest&) {}, {52}},
        {"button 53 held", [](BackLogCtrlTest&) {}, {53}},
        {"flag word bit 7", [](BackLogCtrlTest& t) { *t.mpFlag->getEpisodeFlagWord(2) |= 1u << 7; }, {}},
        {"menu not allowed", [](BackLogCtrlTest& t) { t.mpScenario->mStatus = 0; }, {}},
        {"a panel busy", [](BackLogCtrlTest& t) { t.mpPanel->getPageClearGUI()->mRoutineNo = 2; }, {}},
        {"state 42 with its flag",
         [](BackLogCtrlTest& t) {
             t.mpPanel->mState = 42;
             t.mpPanel->mState42Flag = true;
         },
         {}},
        {"state 14", [](BackLogCtrlTest& t) { t.mpPanel->mState = 14; }, {}},
        {"status B bit 0", [](BackLogCtrlTest& t) { t.mpScenario->mStatusEx |= 1u; }, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        start(sLauncher::EPISODE_QK);
        c.setUp(*this);
        step(1, {uBackLogGUICtrl::BUTTON_BACKLOG}, c.held);
        EXPECT_FALSE(mpCtrl->mOpened);
        EXPECT_EQ(mpCtrl->mPending, uBackLogGUICtrl::PENDING_NONE);
        EXPECT_NE(mpPanel->mStateNext, uSubPanelCtrlGUI::STATE_BACKLOG);
        *mpFlag->getEpisodeFlagWord(2) = 0;
        finish();
    }
}

TEST_F(BackLogCtrlTest, ListenersRunOnceTheBackLogRestsAndMayChangeTheLists) {
    start(sLauncher::EPISODE_VX);
    static Calls calls;
    calls.order.clear();
    static uBackLogGUICtrl* ctrl;
    ctrl = mpCtrl;
    int first = 1, second = 2, closer = 3, late = 4;
    // The first open listener removes itself and adds a close listener;
    // the walk still reaches the second one.
    mpCtrl->addOpenListener(&first, [](void* user) {
        calls.order.push_back(*static_cast<int*>(user));
        ctrl->removeOpenListener(user);
        static int added = 5;
        ctrl->addCloseListener(&added, [](void* u) { calls.order.push_back(*static_cast<int*>(u)); });
    });
    mpCtrl->addOpenListener(&second, [](void* user) { calls.order.push_back(*static_cast<int*>(user)); });
    mpCtrl->addOpenListener(nullptr, [](void*) { calls.order.push_back(-1); });
    mpCtrl->addCloseListener(&closer, [](void* user) { calls.order.push_back(*static_cast<int*>(user)); });
    mpCtrl->removeCloseListener(&late);  // not registered: nothing

    // While the back log is opening the listeners wait.
    mpLog->mState = uBackLogGUI::STATE_OPENING;
    step(1, {uBackLogGUICtrl::BUTTON_BACKLOG});
    untilPanelRuns();
    step(3);
    settle();
    EXPECT_TRUE(calls.order.empty());
    mpLog->mState = uBackLogGUI::STATE_SHOWN;
    step();
    EXPECT_EQ(calls.order, (std::vector<int>{1, 2}));
    // A close listener added while the back log is open runs once, after it
    // has closed.
    mpCtrl->addCloseListener(&late, [](void* user) { calls.order.push_back(*static_cast<int*>(user)); });
    calls.order.clear();
    mpLog->mState = uBackLogGUI::STATE_CLOSING;
    step(1, {uBackLogGUICtrl::BUTTON_CANCEL});
    step(2);
    EXPECT_TRUE(calls.order.empty());
    mpLog->mState = uBackLogGUI::STATE_IDLE;
    step(3);
    settle();
    EXPECT_EQ(calls.order, (std::vector<int>{3, 5, 4}));
}

TEST_F(BackLogCtrlTest, AnActiveSystemDialogStopsTheController) {
    start(sLauncher::EPISODE_QK);
    gui().open(20);
    step();
    cUnit* dialog = gui().peekGUI(20);
    ASSERT_NE(dialog, nullptr);
    dialog->mRno = 1;
    step(1, {uBackLogGUICtrl::BUTTON_BACKLOG});
    EXPECT_FALSE(mpCtrl->mOpened);
    dialog->mRno = 0;
}

}  // namespace
