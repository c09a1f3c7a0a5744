// The jury hit panel over the generated layout: its set-up, the sequences
// of its enter and leave operations and what their ends play (9 to 10 and
// back without the appear sequences), the display bit each leaves, the mode
// words, and its one-byte record.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "app/resource/sResource.h"
#include "game/app/sAppFlag.h"
#include "game/app/sAppPad.h"
#include "game/camera/sAppCamera.h"
#include "game/gui/subpanel/cSubPanelButton.h"
#include "game/gui/subpanel/uSubPanelButtonGUI.h"
#include "game/gui/subpanel/uSubPanelCtrlGUI.h"
#include "game/gui/trial/uSubPanelBattleHitGUI.h"
#include "game/scenario/QKScenario.h"
#include "game/script/uScriptPlayer.h"
#include "game/setqk/stage/uScene.h"
#include "game/support/AreaTestSupport.h"
#include "game/support/InMemoryResources.h"
#include "gui/instance/cGUIInstAnimation.h"
#include "platform/win/WindowSystem.h"
#include "sampledata/JurySamples.h"

namespace {

using nAreaTest::Owned;
using H = uSubPanelBattleHitGUI;

class BattleHitGUITest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const auto& [path, layout] : nSampleData::juryLayouts())
            ASSERT_NE(mResources.load(*mpManager, &rGUI::DTI, path, nGuiLayoutFixture::build(layout).bytes), nullptr) << path;
        mpHit.reset(kxNew<H>());
        mpHit->init();
        ASSERT_NE(mpHit->mpPanel, nullptr);
        ASSERT_NE(mpHit->mpNull, nullptr);
    }
    void TearDown() override {
        mpHit.reset();
        mResources.releaseAll(*mpManager);
    }
    u32 sequence() const { return mpHit->mpPanel->getSequenceId(); }
    // Frames until the animation-end routine is over; the sequences seen.
    std::vector<u32> playOut() {
        std::vector<u32> seen{sequence()};
        for (u32 frame = 0; frame < 20 && mpHit->isAnimating(); ++frame) {
            mpHit->move();
            mpHit->update();
            if (sequence() != seen.back()) seen.push_back(sequence());
        }
        return seen;
    }

    Owned<sResource> mpManager{kxNew<sResource>()};
    nAreaTest::AreaSystems mSystems;
    InMemoryResources mResources;
    Owned<H> mpHit;
};

TEST_F(BattleHitGUITest, SetUpLeavesThePanelOffAndUndrawn) {
    EXPECT_EQ(sequence(), u32(H::SEQ_OFF));
    EXPECT_EQ(mpHit->mMode, 0);
    EXPECT_FALSE(mpHit->isAnimating());
    EXPECT_FALSE(mpHit->isShown());
    EXPECT_EQ(mpHit->getPriority(), H::DRAW_PRIORITY);
}

// Every operation from a shown panel: what it plays, its mode, and what the
// end of an animated one plays; only the hit's confirmation keeps the bit.
TEST_F(BattleHitGUITest, EachOperationPlaysItsSequenceAndItsEnd) {
    const struct {
        const char* what;
        void (H::*operation)();
        std::vector<u32> sequences;
        s32 mode;
        u32 routineAfter;
        bool shown;
    } cases[] = {
        {"enter 9", &H::enterExam, {2, 1}, 1, H::ROUTINE_IDLE, false},
        {"enter 9 from 10", &H::enterExamFromBattle, {1}, 0, H::ROUTINE_IDLE, false},
        {"enter 10", &H::enterBattle, {1000004, 1000003}, 1, H::ROUTINE_NONE, false},
        {"enter 10 from 9", &H::enterBattleFromExam, {1000003}, 0, H::ROUTINE_IDLE, false},
        {"leave 9", &H::leaveExam, {3, 10012}, 1, H::ROUTINE_NONE, false},
        {"leave 9 for 10", &H::leaveExamToBattle, {1000001, 1000003}, 1, H::ROUTINE_NONE, false},
        {"leave 10", &H::leaveBattle, {1000005, 10012}, 1, H::ROUTINE_NONE, false},
        {"leave 10 for 9", &H::leaveBattleToExam, {1000002, 1}, 1, H::ROUTINE_IDLE, false},
        {"the hit confirmed", &H::confirmHit, {10009, 1}, 1, H::ROUTINE_IDLE, true},
    };
    for (const auto& c : cases) {
        mpHit->restoreState(std::vector<u8>{0}.data());
        mpHit->cUnit::setShown(true);
        (mpHit.get()->*c.operation)();
        EXPECT_EQ(mpHit->mMode, c.mode) << c.what;
        EXPECT_EQ(mpHit->mRoutineNo, c.mode == 1 ? 2 : 0) << c.what;
        EXPECT_EQ(mpHit->mRno & 0xFFu, 0u) << c.what;
        EXPECT_EQ(mpHit->isAnimating(), c.mode == 1) << c.what;
        EXPECT_EQ(mpHit->isBusy(), c.mode == 1) << c.what;
        EXPECT_EQ(playOut(), c.sequences) << c.what;
        EXPECT_EQ(mpHit->mMode, 0) << c.what;
        EXPECT_EQ(mpHit->mRoutine, c.routineAfter) << c.what;
        EXPECT_EQ(mpHit->isShown(), c.shown) << c.what;
    }
}

// The controller's order on a change between states 9 and 10: the leave of
// the old state plays to its end, then the enter of the new one.
TEST_F(BattleHitGUITest, NineToTenAndBackSkipTheAppearSequences) {
    mpHit->enterExam();
    playOut();
    mpHit->leaveExamToBattle();
    std::vector<u32> seen = playOut();
    mpHit->enterBattleFromExam();
    seen.push_back(sequence());
    EXPECT_EQ(seen, (std::vector<u32>{1000001, 1000003, 1000003}));
    mpHit->leaveBattleToExam();
    seen = playOut();
    mpHit->enterExamFromBattle();
    seen.push_back(sequence());
    EXPECT_EQ(seen, (std::vector<u32>{1000002, 1, 1}));
    EXPECT_EQ(mpHit->mRoutine, u32(H::ROUTINE_IDLE));
}

// At rest the panel takes the press look (7) the frame after the button of
// kind 0 shows its animation state 1, and gives it back after it leaves;
// without a button panel the look stays.
TEST_F(BattleHitGUITest, TheIdlePanelFollowsThePressButtonsLook) {
    Owned<uSubPanelCtrlGUI> ctrl(kxNew<uSubPanelCtrlGUI>());
    Owned<uSubPanelButtonGUI> buttons(kxNew<uSubPanelButtonGUI>());
    buttons->setKindOf(0);
    cSubPanelButton* press = buttons->getButtonOfKind(0);
    ASSERT_NE(press, nullptr);
    mpHit->mpCtrl = ctrl.get();
    mpHit->enterExamFromBattle();
    const struct {
        bool panel;
        s32 state;
        u32 sequence;
    } frames[] = {{true, 1, 1}, {true, 1, 7}, {true, 0, 7}, {true, 0, 1}, {false, 1, 1}, {false, 1, 1}};
    for (const auto& f : frames) {
        ctrl->mUnitRef[uSubPanelCtrlGUI::UNIT_BUTTON].set(f.panel ? buttons.get() : nullptr);
        press->mState = f.state;
        mpHit->move();
        EXPECT_EQ(sequence(), f.sequence) << f.panel << " " << f.state;
    }
    ctrl->mUnitRef[uSubPanelCtrlGUI::UNIT_BUTTON].set(nullptr);
}

// The record is the display bit, always clear; a set byte comes back
// appearing, a clear one at rest.
TEST_F(BattleHitGUITest, TheRecordByte) {
    const struct {
        u8 byte;
        u32 sequence;
        s32 mode;
    } cases[] = {{1, 2, 1}, {0xFF, 2, 1}, {0, 10012, 0}};
    for (const auto& c : cases) {
        mpHit->cUnit::setShown(true);
        mpHit->restoreState(&c.byte);
        EXPECT_EQ(sequence(), c.sequence) << int(c.byte);
        EXPECT_EQ(mpHit->mMode, c.mode) << int(c.byte);
        EXPECT_FALSE(mpHit->isShown()) << int(c.byte);
        u8 stored = 0xAA;
        mpHit->storeState(&stored);
        EXPECT_EQ(stored, 0) << int(c.byte);
    }
}

// Without a controller the panel takes no hit.
TEST_F(BattleHitGUITest, NoHitWithoutItsController) { EXPECT_FALSE(mpHit->pollHit()); }

// The hit needs button 30 while the controller rests, the running player
// waits at a page end and the stage camera shows a juror in state 0. A hit
// sets the pointer mode and ends the battle view's flag; a frame without
// one plays the panel's rest look of the controller's state.
TEST_F(BattleHitGUITest, TheHitPollsItsConditions) {
    Owned<uSubPanelCtrlGUI> ctrl(kxNew<uSubPanelCtrlGUI>());
    Owned<nQK::uScriptPlayer> player(kxNew<nQK::uScriptPlayer>());
    Owned<nQK::uScene> scene(kxNew<nQK::uScene>());
    // The pad reads the window system's input: a scripted one.
    nWin::Config windowConfig;
    windowConfig.mBackend = nWin::BackendKind::Scripted;
    std::unique_ptr<nWin::System> windows = nWin::System::create(windowConfig);
    Owned<sAppPad> pad(kxNew<sAppPad>());
    Owned<sAppCamera> camera(kxNew<sAppCamera>());
    auto& s = *static_cast<nQK::sScenario*>(mSystems.mpScenario.get());
    mSystems.setEpisodeSet(sLauncher::EPISODE_QK);
    mpHit->mpCtrl = ctrl.get();
    const struct {
        const char* what;
        bool trigger, changing, pageEnd, player, stand;
        s32 jurorState, ctrlState;
        bool hit;
        u32 rest;
    } cases[] = {
        {"a hit", true, false, true, true, true, 0, 9, true, 0},
        {"no button", false, false, true, true, true, 0, 10, false, 1000003},
        {"no button in state 9", false, false, true, true, true, 0, 9, false, 1},
        {"the controller changes state", true, true, true, true, true, 0, 9, false, 0},
        {"no page end", true, false, false, true, true, 0, 9, false, 0},
        {"no running player", true, false, true, false, true, 0, 9, false, 0},
        {"a juror in state 1", true, false, true, true, true, 1, 9, false, 0},
        // Last: a stand of its own, before seat 2's, that holds no juror.
        {"the camera's stand holds no juror", true, false, true, true, false, 0, 9, false, 0},
    };
    for (const auto& c : cases) {
        mpHit->restoreState(std::vector<u8>{0}.data());
        s.mState = 1;
        s.setScene(scene.get());
        s.setStand(2, 0, 40);
        if (!c.stand) s.setStand(0, 0, 99);
        s.setWitness(2, 40, c.jurorState);
        player->mFlag[0] = nQK::uScriptPlayer::STATE_RUNNING | (c.pageEnd ? 1u << nScriptBits::PAGE_END : 0u);
        s.setScriptPlayer(0, c.player ? player.get() : nullptr);
        ctrl->mState = c.ctrlState;
        ctrl->mStateProc = c.changing ? uSubPanelCtrlGUI::PROC_ENTER : uSubPanelCtrlGUI::PROC_RUN;
        pad->mReaders[0].mTrigger[H::HIT_BUTTON] = c.trigger;
        camera->setPointerMode(0);
        *sAppFlag::getInstance()->getEpisodeFlagWord(sLauncher::EPISODE_QK) = 0x100;
        EXPECT_EQ(mpHit->pollHit(), c.hit) << c.what;
        EXPECT_EQ(camera->getPointerMode(), c.hit ? 1u : 0u) << c.what;
        EXPECT_EQ(*sAppFlag::getInstance()->getEpisodeFlagWord(sLauncher::EPISODE_QK), c.hit ? 0u : 0x100u) << c.what;
        if (c.rest != 0) {
            EXPECT_EQ(sequence(), c.rest) << c.what;
        }
    }
    s.setScriptPlayer(0, nullptr);
    s.setScene(nullptr);
}

}  // namespace
