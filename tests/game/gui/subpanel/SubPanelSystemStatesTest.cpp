// The sub-panel's system states: the back log returns to the state it was
// opened from whatever state is asked for, with its fades; the ending save
// reaches the launcher 90 frames after the save screen closed and marks a
// finished set in the save data; the episode select offers the episodes up
// to the highest one reached and leaves the jump marker; the episode jump
// tables of both sets.
#include "game/gui/subpanel/SubPanelSystemStates.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <thread>

#include "game/app/SaveBlocks.h"
#include "game/app/sAppSaveData.h"
#include "game/support/MemorySaveStorage.h"
#include "game/gui/front/uBackBtnGUI.h"
#include "game/gui/front/uSaveDataGUI.h"
#include "game/gui/front/uSaveLoadGUI.h"
#include "game/gui/front/uSysMsgGUI.h"
#include "game/gui/front/uTitleSelectGUIs.h"
#include "game/gui/subpanel/SubPanelTestSupport.h"
#include "game/screen/sAppFade.h"
#include "game/screen/uFader.h"

namespace {

using namespace nSubPanelTest;
using C = uSubPanelCtrlGUI;

TEST(SubPanelSystemStatesTableTest, TheEpisodeJumpTablesOfBothSets) {
    struct Case {
        s32 set, episode;
        bool found;
        s32 scenario, chapter;
    };
    const Case cases[] = {
        {sLauncher::EPISODE_QK, 0, true, 0, 0},   {sLauncher::EPISODE_QK, 4, true, 4, 100},
        {sLauncher::EPISODE_QK, 6, true, 6, 0},   {sLauncher::EPISODE_VX, 4, true, 4, 0},
        {sLauncher::EPISODE_VX, 7, false, 0, 0},  {sLauncher::EPISODE_QK, -1, false, 0, 0},
        {sLauncher::EPISODE_COLLECTION, 1, false, 0, 0},
    };
    for (const Case& c : cases) {
        const nSubPanelSystemStates::cEpisodeJump* jump = nSubPanelSystemStates::episodeJumpOf(c.set, c.episode);
        ASSERT_EQ(jump != nullptr, c.found) << c.set << " " << c.episode;
        if (jump == nullptr) continue;
        EXPECT_EQ(jump->mScenario, c.scenario);
        EXPECT_EQ(jump->mChapter, c.chapter);
        EXPECT_EQ(jump->mScene, 0);
    }
}

class SubPanelSystemStatesTest : public SubPanelFixture {
protected:
    void SetUp() override {
        mpFade = kxNew<sAppFade>();
        SubPanelFixture::SetUp();
        mpFade->createFaders();
    }
    void TearDown() override {
        dropSaveData();
        SubPanelFixture::TearDown();
        kxDelete(mpFade);
    }
    void frame() {
        mpUnits->update();
        mpUnits->postMoveAll();
        mpUnits->updateAll();
    }
    // Frames until the controller rests in a run phase.
    void settle() {
        for (int f = 0; f < 60 && mpCtrl->isChangingState(); ++f) frame();
        ASSERT_FALSE(mpCtrl->isChangingState()) << "in " << mpCtrl->mState << " phase " << mpCtrl->mStateProc;
    }
    void request(s32 state) {
        mpCtrl->setState(state);
        settle();
    }
    uMasterFader& master() { return *mpFade->getMasterFader(); }
    // The controller in `state`'s run phase.
    void enterRun(s32 state) {
        mpCtrl->setState(state);
        for (int f = 0; f < 60 && (mpCtrl->mState != state || mpCtrl->mStateProc != C::PROC_RUN); ++f) frame();
        ASSERT_EQ(mpCtrl->mState, state);
    }
    // A save data whose system block is valid.
    sAppSaveData* makeSaveData() {
        mpSave = kxNew<sAppSaveData>();
        u8* system = mpSave->getSystem();
        const u32 signature = nSaveBlock::SIGNATURE_SYSTEM, body = nSaveBlock::BODY_TAG_SYSTEM;
        std::memcpy(system + nSaveBlock::HEADER_SIGNATURE, &signature, 4);
        std::memcpy(system + nSaveBlock::sys::BODY_TAG, &body, 4);
        return mpSave;
    }
    void dropSaveData() {
        kxDelete(mpSave);
        mpSave = nullptr;
    }
    sAppFade* mpFade = nullptr;
    sAppSaveData* mpSave = nullptr;
};

TEST_F(SubPanelSystemStatesTest, AnyStateAskedForInTheBackLogReturnsToTheOneItWasOpenedFrom) {
    const s32 opened = mpCtrl->mState;
    request(C::STATE_BACKLOG);
    ASSERT_EQ(mpCtrl->mState, C::STATE_BACKLOG);
    EXPECT_EQ(mpCtrl->mStatePrev, opened);
    request(C::STATE_CFILE);
    EXPECT_EQ(mpCtrl->mState, opened);
}

TEST_F(SubPanelSystemStatesTest, FromTheMenuTheBackLogFadesInAndReturnsToTheStateBeforeTheMenu) {
    const s32 beforeMenu = mpCtrl->mState;
    mpCtrl->setState(C::STATE_MENU);
    for (int f = 0; f < 60 && mpCtrl->mState != C::STATE_MENU; ++f) frame();
    ASSERT_EQ(mpCtrl->mState, C::STATE_MENU);
    mpCtrl->setState(C::STATE_BACKLOG);
    bool fadedIn = false;
    for (int f = 0; f < 60 && mpCtrl->isChangingState(); ++f) {
        frame();
        if (master().isMoving() && master().mFrameMax == 4.0f && master().mStart.w == 1.0f) fadedIn = true;
    }
    ASSERT_EQ(mpCtrl->mState, C::STATE_BACKLOG);
    EXPECT_TRUE(fadedIn) << "opaque to clear over 4 frames";
    EXPECT_EQ(mpCtrl->mStatePrev, C::STATE_MENU);
    EXPECT_EQ(mpCtrl->mStateMenuPrev, beforeMenu);

    // Leaving fades out and in again over 4 frames each.
    mpCtrl->setState(C::STATE_MESSAGE_PLAIN);
    bool fadedOut = false;
    for (int f = 0; f < 60 && mpCtrl->isChangingState(); ++f) {
        frame();
        if (master().mFrameMax == 4.0f && master().mEnd.w == 1.0f) fadedOut = true;
    }
    EXPECT_TRUE(fadedOut);
    EXPECT_EQ(master().mEnd.w, 0.0f) << "and in again";
    EXPECT_EQ(mpCtrl->mState, beforeMenu);
}

TEST_F(SubPanelSystemStatesTest, TheEndingSaveReachesTheLauncherNinetyFramesAfterTheSaveScreenClosed) {
    // The save screen writes the system file until it is written; the
    // storage outlives the test, as the storage thread may still write.
    static MemorySaveStorage storage;
    sAppSaveData* save = makeSaveData();
    save->setStorage(&storage);
    save->setup();
    mpCtrl->setState(C::STATE_SAVE_AND_QUIT);
    for (int f = 0; f < 60 && (mpCtrl->mState != C::STATE_SAVE_AND_QUIT || mpCtrl->mStateProc != C::PROC_RUN); ++f) frame();
    ASSERT_EQ(mpCtrl->mState, C::STATE_SAVE_AND_QUIT);
    EXPECT_EQ(mpCtrl->mSaveKind, 2);
    int closedAt = -1, leftAt = -1;
    // Frames while the storage thread writes, as many as a slow machine needs.
    for (int f = 0; f < 3000 && leftAt < 0; ++f) {
        frame();
        if (closedAt < 0) std::this_thread::sleep_for(std::chrono::microseconds(200));
        if (const cUnit* unit = gui().peekGUI(54); unit != nullptr && unit->isKindOf(&uSaveLoadGUI::DTI))
            EXPECT_EQ(static_cast<const uSaveLoadGUI*>(unit)->mMode, 2);
        if (closedAt < 0 && mpCtrl->mLocalRno == 2) closedAt = f;
        if (mpCtrl->mLocalRno == 999) leftAt = f;
    }
    ASSERT_GE(closedAt, 0);
    ASSERT_GE(leftAt, 0);
    EXPECT_EQ(leftAt - closedAt, 91) << "90 frame deltas counted, then the launcher";
    EXPECT_TRUE(storage.exists("gear_sys.dat"));
    while (save->isBusy()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    save->setStorage(nullptr);
}

TEST_F(SubPanelSystemStatesTest, BackInTheEpisodeSelectAsksOnceWithTheSaveOptionAndTwiceWithout) {
    for (const bool oneQuestion : {true, false}) {
        SCOPED_TRACE(oneQuestion);
        gui().open(54);
        auto* save = static_cast<uSaveLoadGUI*>(gui().peekGUI(54));
        ASSERT_NE(save, nullptr);
        save->mFlags = oneQuestion ? 0x40 : 0;
        mpCtrl->setState(C::STATE_SCENARIO_SELECT);
        for (int f = 0; f < 60 && (mpCtrl->mState != C::STATE_SCENARIO_SELECT || mpCtrl->mLocalRno != 2); ++f) frame();
        ASSERT_EQ(mpCtrl->mLocalRno, 2u);
        triggerOnly(1);
        frame();
        triggerOnly(sAppPad::BUTTON_NUM);
        std::vector<s32> asked;
        for (int f = 0; f < 60 && mpCtrl->mLocalRno < 11; ++f) {
            frame();
            auto* dialog = static_cast<uSysMsgGUI*>(gui().peekGUI(20));
            if (dialog == nullptr || (mpCtrl->mLocalRno != 9 && mpCtrl->mLocalRno != 10) || dialog->isDecided()) continue;
            asked.push_back(dialog->mMessageNo);
            dialog->mCursor = 0;  // yes
            dialog->mFlag |= uSysMsgGUI::FLAG_DECIDED;
        }
        EXPECT_EQ(asked, oneQuestion ? std::vector<s32>{47} : (std::vector<s32>{47, 48}));
        for (int f = 0; f < 60 && mpCtrl->mLocalRno != 14; ++f) frame();
        EXPECT_EQ(mpCtrl->mLocalRno, 14u) << "on to the launcher";
        gui().close(54);
        // The back button left with the episode select; the next run starts it afresh.
        if (cUnit* back = gui().peekGUI(38)) back->mRno = 0;
        mpCtrl->setState(C::STATE_MESSAGE);
        settle();
    }
}

// The episode select shows the on-screen back as it opens (blocked until
// the list is open); its press asks message 47 as the pad's back does, and
// after a no it enters again, usable; leaving for the launcher hides it.
TEST_F(SubPanelSystemStatesTest, TheEpisodeSelectShowsTheBackButtonWhosePressAsksAsThePadsBackDoes) {
    gui().open(54);
    // The fixture's unit lines take no kept GUI: the button is filed by hand.
    auto* back = kxNew<uBackBtnGUI>();
    back->init();
    gui().setGUI(38, back);
    mpCtrl->setState(C::STATE_SCENARIO_SELECT);
    for (int f = 0; f < 60 && (mpCtrl->mState != C::STATE_SCENARIO_SELECT || mpCtrl->mStateProc != C::PROC_RUN ||
                               mpCtrl->mLocalRno != 1);
         ++f)
        frame();
    ASSERT_EQ(mpCtrl->mLocalRno, 1u);
    EXPECT_EQ(back->getRoutine(), u32(uBackBtnGUI::ENTERING)) << "shown with the list";
    EXPECT_EQ(back->mStatus & uBackBtnGUI::STATUS_VARIANT, 0u);
    EXPECT_FALSE(back->isUsable()) << "until the list has opened";
    for (int f = 0; f < 60 && mpCtrl->mLocalRno != 2; ++f) frame();
    ASSERT_EQ(mpCtrl->mLocalRno, 2u);
    EXPECT_TRUE(back->isUsable());

    // Its press animation over: the pressed bit, the routine at rest.
    const auto press = [&] {
        back->mStatus |= uBackBtnGUI::STATUS_PRESSED;
        back->mRno = uBackBtnGUI::HIDDEN;
        frame();
    };
    press();
    for (int f = 0; f < 10 && mpCtrl->mLocalRno != 9; ++f) frame();
    auto* dialog = static_cast<uSysMsgGUI*>(gui().peekGUI(20));
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(mpCtrl->mLocalRno, 9u);
    EXPECT_EQ(dialog->mMessageNo, 47);
    EXPECT_FALSE(back->isPressed()) << "handled once";
    dialog->mCursor = 1;  // no
    dialog->mFlag |= uSysMsgGUI::FLAG_DECIDED;
    for (int f = 0; f < 60 && mpCtrl->mLocalRno != 2; ++f) frame();
    ASSERT_EQ(mpCtrl->mLocalRno, 2u) << "back to choosing";
    EXPECT_NE(back->getRoutine(), u32(uBackBtnGUI::HIDDEN)) << "entered again";
    EXPECT_TRUE(back->isUsable());

    press();
    for (int f = 0; f < 10 && mpCtrl->mLocalRno != 9; ++f) frame();
    ASSERT_EQ(mpCtrl->mLocalRno, 9u);
    dialog->mCursor = 0;  // yes
    dialog->mFlag |= uSysMsgGUI::FLAG_DECIDED;
    for (int f = 0; f < 60 && mpCtrl->mLocalRno < 11; ++f) {
        frame();
        if (mpCtrl->mLocalRno == 10 && !dialog->isDecided()) {
            dialog->mCursor = 0;
            dialog->mFlag |= uSysMsgGUI::FLAG_DECIDED;
        }
    }
    for (int f = 0; f < 60 && mpCtrl->mLocalRno != 14; ++f) frame();
    EXPECT_EQ(mpCtrl->mLocalRno, 14u) << "on to the launcher";
    // Without its layout's button the leave stays at its start.
    if (back->mpInstBtn == nullptr) {
        EXPECT_EQ(back->getRoutine(), u32(uBackBtnGUI::LEAVING)) << "hidden by its leave";
    }
    gui().close(54);
    mpCtrl->setState(C::STATE_MESSAGE);
    settle();
    gui().setGUI(38, nullptr);
    kxDelete(back);
}

// A cursor move blocks the on-screen back only while the carousel turns
// (once it has settled, a press asks message 47), and a dialog only while
// it asks.
TEST_F(SubPanelSystemStatesTest, TheEpisodeSelectsBackButtonAnswersAgainAfterACursorMoveAndAfterANo) {
    gui().open(54);
    auto* back = kxNew<uBackBtnGUI>();
    back->init();
    gui().setGUI(38, back);
    mpCtrl->setState(C::STATE_SCENARIO_SELECT);
    for (int f = 0; f < 120 && (mpCtrl->mState != C::STATE_SCENARIO_SELECT || mpCtrl->mLocalRno != 2); ++f) frame();
    ASSERT_EQ(mpCtrl->mLocalRno, 2u);

    bool moved = false;
    for (u32 button : {13u, 11u}) {
        triggerOnly(button);
        frame();
        triggerOnly(sAppPad::BUTTON_NUM);
        moved = mpCtrl->mLocalRno == 13;
        if (moved) break;
    }
    ASSERT_TRUE(moved) << "one of the two directions turns the carousel";
    EXPECT_FALSE(back->isUsable()) << "while it turns";
    for (int f = 0; f < 120 && mpCtrl->mLocalRno != 2; ++f) frame();
    ASSERT_EQ(mpCtrl->mLocalRno, 2u);
    EXPECT_TRUE(back->isUsable()) << "once it has settled";

    // Its press animation over: the pressed bit, the routine at rest.
    back->mStatus |= uBackBtnGUI::STATUS_PRESSED;
    back->mRno = uBackBtnGUI::HIDDEN;
    for (int f = 0; f < 10 && mpCtrl->mLocalRno != 9; ++f) frame();
    auto* dialog = static_cast<uSysMsgGUI*>(gui().peekGUI(20));
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(mpCtrl->mLocalRno, 9u);
    EXPECT_EQ(dialog->mMessageNo, 47);
    dialog->mCursor = 1;  // no
    dialog->mFlag |= uSysMsgGUI::FLAG_DECIDED;
    for (int f = 0; f < 60 && mpCtrl->mLocalRno != 2; ++f) frame();

    // The pad's back asks too; after a no the on-screen back still answers.
    triggerOnly(1);
    frame();
    triggerOnly(sAppPad::BUTTON_NUM);
    for (int f = 0; f < 10 && mpCtrl->mLocalRno != 9; ++f) frame();
    ASSERT_EQ(mpCtrl->mLocalRno, 9u);
    EXPECT_EQ(dialog->mMessageNo, 47);
    dialog->mCursor = 1;  // no
    dialog->mFlag |= uSysMsgGUI::FLAG_DECIDED;
    for (int f = 0; f < 60 && mpCtrl->mLocalRno != 2; ++f) frame();
    ASSERT_EQ(mpCtrl->mLocalRno, 2u);
    EXPECT_TRUE(back->isUsable()) << "after a no to the pad's back";
    gui().close(54);
    mpCtrl->setState(C::STATE_MESSAGE);
    settle();
    gui().setGUI(38, nullptr);
    kxDelete(back);
}

TEST_F(SubPanelSystemStatesTest, TheEndingSaveMarksAFinishedSetAndItsArtIsNoLongerNew) {
    struct Case {
        s32 set;
        bool finished;
        u8 counterBefore;
        u8 vxAfter, counterAfter;
    };
    // The QK count runs 1, 2, 1, ...
    const Case cases[] = {
        {sLauncher::EPISODE_VX, true, 0, 1, 0},  {sLauncher::EPISODE_VX, false, 0, 0, 0},
        {sLauncher::EPISODE_QK, true, 0, 0, 1},  {sLauncher::EPISODE_QK, true, 1, 0, 2},
        {sLauncher::EPISODE_QK, true, 2, 0, 1},  {sLauncher::EPISODE_QK, false, 2, 0, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "set " << c.set << " finished " << c.finished << " count " << int(c.counterBefore));
        useScenarioOf(c.set);
        const bool vx = c.set == sLauncher::EPISODE_VX;
        u8* system = makeSaveData()->getSystem();
        system[nSaveBlock::sys::QK_COMPLETION_COUNTER] = c.counterBefore;
        mpFlag->setFlag(0, vx ? 94 : 78, c.finished);
        mpFlag->mArtNewFlag.assign(vx ? 73 : 74, true);
        enterRun(C::STATE_SAVE_AND_QUIT);
        frame();
        EXPECT_EQ(system[nSaveBlock::sys::VX_COMPLETED], c.vxAfter);
        EXPECT_EQ(system[nSaveBlock::sys::QK_COMPLETION_COUNTER], c.counterAfter);
        EXPECT_EQ(mpFlag->mArtNewFlag.test(vx ? 73 : 74), !c.finished);
        gui().close(54);
        request(C::STATE_MESSAGE);
        dropSaveData();
    }
}

TEST_F(SubPanelSystemStatesTest, TheEpisodeSelectOffersTheHighestReachedEpisodeAndConfirmingTheRunningOneLeavesTheJumpMarker) {
    struct Case {
        u32 running;
        s32 reached;  // -1: no episode reached
        u32 offered;
    };
    const Case cases[] = {{0, 3, 3}, {2, 1, 2}, {1, -1, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "running " << c.running << " reached " << c.reached);
        sAppSaveData* save = makeSaveData();
        for (s32 episode = 0; episode <= c.reached; ++episode)
            save->getSystem()[nSaveBlock::PROGRESS_QK.mEpisodes + u32(episode)] = 1;
        mpScenario->mScenarioNo = c.running;
        const s32 before = mpCtrl->mState;
        enterRun(C::STATE_SCENARIO_SELECT);
        for (int f = 0; f < 60 && mpCtrl->mLocalRno != 2; ++f) frame();
        ASSERT_EQ(mpCtrl->mLocalRno, 2u);
        auto* episodes = static_cast<uTitleScenarioGUI*>(gui().peekGUI(23));
        ASSERT_NE(episodes, nullptr);
        EXPECT_EQ(episodes->mHighestUnlocked, c.offered);
        EXPECT_EQ(episodes->mCursor, s32(c.running));

        // Decided and confirmed: the running episode, so back without a jump.
        triggerOnly(0);
        frame();
        triggerOnly(sAppPad::BUTTON_NUM);
        for (int f = 0; f < 120 && mpCtrl->mLocalRno != 14; ++f) {
            frame();
            auto* dialog = static_cast<uSysMsgGUI*>(gui().peekGUI(20));
            if (dialog == nullptr || mpCtrl->mLocalRno != 4 || dialog->isDecided()) continue;
            EXPECT_EQ(dialog->mMessageNo, 61);
            dialog->mCursor = 0;  // yes
            dialog->mFlag |= uSysMsgGUI::FLAG_DECIDED;
        }
        ASSERT_EQ(mpCtrl->mLocalRno, 14u);
        EXPECT_EQ(mpCtrl->mStateNext, before) << "back to the state before, no jump";
        EXPECT_EQ(save->mEpisodeJumpMarker, 1);
        EXPECT_TRUE(mpFlag->getFlag(0, 80));
        mpFlag->clearFlag(0, 80);
        // The back button left with the episode select; the next run starts it afresh.
        if (cUnit* back = gui().peekGUI(38)) back->mRno = 0;
        mpCtrl->setState(C::STATE_MESSAGE);
        settle();
        dropSaveData();
    }
}

TEST_F(SubPanelSystemStatesTest, TheMenusAddOnResultLeavesTheScenarioWithTheAddOnMarkerSet) {
    sAppSaveData* save = makeSaveData();
    gui().open(54);
    mpUnits->update();
    auto* menu = static_cast<uSaveLoadGUI*>(gui().peekGUI(54));
    ASSERT_NE(menu, nullptr);
    enterRun(C::STATE_MENU);
    for (int f = 0; f < 30 && !menu->isIdle(); ++f) frame();
    ASSERT_TRUE(menu->isIdle());
    menu->mResult = 4;
    for (int f = 0; f < 60 && mpCtrl->mLocalRno != 999; ++f) frame();
    EXPECT_EQ(mpCtrl->mLocalRno, 999u);
    EXPECT_EQ(save->mAddOnReturnMarker, 1);
    EXPECT_EQ(save->mEpisodeJumpMarker, 0);
}

}  // namespace
