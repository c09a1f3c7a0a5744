// The sub-panel's system states: the back log returns to the state it was
// opened from whatever state is asked for, with its fades; the ending save
// reaches the launcher 90 frames after the save screen closed; the episode
// jump tables of both sets.
#include "game/gui/subpanel/SubPanelSystemStates.h"

#include <gtest/gtest.h>

#include "game/gui/front/uSaveGUIs.h"
#include "game/gui/front/uSysMsgGUI.h"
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
    sAppFade* mpFade = nullptr;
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
    mpCtrl->setState(C::STATE_SAVE_AND_QUIT);
    for (int f = 0; f < 60 && (mpCtrl->mState != C::STATE_SAVE_AND_QUIT || mpCtrl->mStateProc != C::PROC_RUN); ++f) frame();
    ASSERT_EQ(mpCtrl->mState, C::STATE_SAVE_AND_QUIT);
    EXPECT_EQ(mpCtrl->mSaveKind, 2);
    int closedAt = -1, leftAt = -1;
    for (int f = 0; f < 200 && leftAt < 0; ++f) {
        frame();
        if (const cUnit* unit = gui().peekGUI(54); unit != nullptr && unit->isKindOf(&uSaveLoadGUI::DTI))
            EXPECT_EQ(static_cast<const uSaveLoadGUI*>(unit)->mMode, 2);
        if (closedAt < 0 && mpCtrl->mLocalRno == 2) closedAt = f;
        if (mpCtrl->mLocalRno == 999) leftAt = f;
    }
    ASSERT_GE(closedAt, 0);
    ASSERT_GE(leftAt, 0);
    EXPECT_EQ(leftAt - closedAt, 91) << "90 frame deltas counted, then the launcher";
}

TEST_F(SubPanelSystemStatesTest, BackInTheEpisodeSelectAsksOnceWithTheSaveOptionAndTwiceWithout) {
    for (const bool oneQuestion : {true, false}) {
        SCOPED_TRACE(oneQuestion);
        gui().open(54);
        auto* save = static_cast<uSaveLoadGUI*>(gui().peekGUI(54));
        ASSERT_NE(save, nullptr);
        save->mOptionWord = oneQuestion ? 0x40 : 0;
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

}  // namespace
