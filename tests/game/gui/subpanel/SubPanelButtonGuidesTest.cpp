// The controller's button-guide requests: what the set-up builds, and which
// states file, keep or withdraw a request.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "game/app/sAutoPlay.h"
#include "game/gui/front/uButtonGuideGUI.h"
#include "game/gui/front/uVaskOptionGUI.h"
#include "game/gui/trial/uGameOverGUI.h"
#include "game/gui/trial/uSubPanelExamMultiGUI.h"
#include "game/gui/story/uMoviecutGUI.h"
#include "game/gui/subpanel/SubPanelTestSupport.h"

namespace {

using namespace nSubPanelTest;
using C = uSubPanelCtrlGUI;
constexpr u32 kGuideBarGUI = 72;

class SubPanelButtonGuidesTest : public SubPanelFixture {
protected:
    std::vector<s32> buttonsOf(u32 request) const {
        std::vector<s32> buttons;
        const cButtonGuideRequest& guide = mpCtrl->mGuide[request];
        for (u32 i = 0; i < guide.itemCount(); ++i) buttons.push_back(guide.mItems[i].mAction);
        return buttons;
    }
    // The controller's guide step in state `state`.
    void guideIn(s32 state) {
        mpCtrl->mState = state;
        mpCtrl->updateButtonGuide();
    }
    // Whether the controller's filed request is prepared request `n` (requests
    // 1, 10 and 17 hold the same items); -1 asks for none filed.
    bool filedIs(s32 n) {
        const cButtonGuideRequest* request = gui().findButtonGuide(mpCtrl);
        if (n < 0 || request == nullptr) return n < 0 && request == nullptr;
        const cButtonGuideRequest& guide = mpCtrl->mGuide[n];
        if (guide.itemCount() != request->itemCount()) return false;
        for (u32 i = 0; i < guide.itemCount(); ++i)
            if (guide.mItems[i].mAction != request->mItems[i].mAction || guide.mItems[i].mCaption != request->mItems[i].mCaption)
                return false;
        return true;
    }
    // The bar open, showing what is filed.
    uButtonGuideGUI* openBar() {
        auto* bar = kxNew<uButtonGuideGUI>();
        gui().setGUI(kGuideBarGUI, bar);
        return bar;
    }
    void closeBar(uButtonGuideGUI* bar) {
        gui().clearButtonGuides();
        gui().setGUI(kGuideBarGUI, nullptr);
        kxDelete(bar);
    }
    void showFiled(uButtonGuideGUI& bar) {
        gui().updateButtonGuide();
        if (!bar.isBarShown()) bar.showBar();
    }
    // The message state's page: the window's stand-in A(0), the post-start
    // step done.
    void pageShown() {
        mpScenario->mPostInitResult = 1;
        mpScenario->mStatus |= 1u;
    }
    cSubPanelButton& courtButton() { return *mpCtrl->getButtonGUI()->getButtonOfKind(26); }
};

TEST_F(SubPanelButtonGuidesTest, TheSetUpBuildsTheTwentySevenRequests) {
    struct Case {
        u32 request;
        std::vector<s32> buttons;
    };
    const Case cases[] = {
        {0, {28, 6, 7, 56, 9}},          {7, {60, 59, 31, 28, 7, 56, 9, 1}}, {8, {28, 30, 6, 7, 56, 9}},
        {16, {60, 59, 31, 28, 7, 56, 9, 1}}, {19, {7, 56, 9}},              {25, {56}},
        {26, {43}},
    };
    for (const Case& c : cases) EXPECT_EQ(buttonsOf(c.request), c.buttons) << c.request;
    EXPECT_EQ(mpCtrl->mGuide[0].mItems[2].mCaption, 2) << "request 0 captions its button 7 with 2";
    EXPECT_EQ(mpCtrl->mGuide[0].mItems[0].mCaption, -1);
    EXPECT_EQ(mpCtrl->mGuide[26].mItems[0].mCaption, 43);
    s32 style = 0;
    std::memcpy(&style, mpCtrl->mGuide[26].mItems[0].mBar, sizeof(style));
    EXPECT_EQ(style, 3) << "the pad's style at set-up";
    EXPECT_EQ(mpCtrl->mGuide[26].mItems[0].mBar[sizeof(style)], 1) << "only request 26 sets its first flag byte";
    EXPECT_EQ(mpCtrl->mGuide[0].mItems[0].mBar[sizeof(style)], 0);
}

// States that file a request, states that keep the bar as it is, and the
// state of the step remembered in every case.
TEST_F(SubPanelButtonGuidesTest, StatesFileKeepOrWithdrawTheirRequest) {
    // Nothing is filed yet: the set-up's states found no page to guide.
    for (s32 keeping : std::vector<s32>{C::STATE_PRESENTED, C::STATE_BATTLE, C::STATE_CFILE, C::STATE_CHOICE, C::STATE_MENU, 47}) {
        guideIn(keeping);
        EXPECT_EQ(gui().getButtonGuideCount(), 0u) << keeping;
        EXPECT_EQ(mpCtrl->mGuideState, keeping) << "also a state above 46 is remembered";
    }
    mpCtrl->pushButtonGuide();
    EXPECT_EQ(gui().getButtonGuideCount(), 1u) << "the movie skip's request";
    for (s32 filing : {C::STATE_MESSAGE_MENU_ONLY, C::STATE_MESSAGE_AFTER_CHECK, C::STATE_CROSS_EXAM, C::STATE_GET_ITEM,
                       C::STATE_MESSAGE_PLAIN, C::STATE_DETAIL_CHECK}) {
        guideIn(filing);
        EXPECT_EQ(gui().getButtonGuideCount(), 1u) << "the controller's one request is replaced " << filing;
        EXPECT_EQ(mpCtrl->mGuideState, filing);
    }
}

// State 0 files the page guide (request 20) while the scenario asks for it,
// and withdraws it while a playing movie, a game-over screen or the options
// screen's GUI takes the screen.
TEST_F(SubPanelButtonGuidesTest, TheIdleGuideGivesWayToTheMovieTheGameOverAndTheOptionsScreen) {
    mpScenario->mPostInitResult = 1;
    mpScenario->mStatus |= 1u << 15;
    // The bar, which a withdrawal hides the controller's request from.
    auto* bar = kxNew<uButtonGuideGUI>();
    gui().setGUI(kGuideBarGUI, bar);
    guideIn(C::STATE_NONE);
    ASSERT_EQ(gui().getButtonGuideCount(), 1u) << "filed without a blocker";
    auto* movie = kxNew<uMoviecutGUI>();
    auto* gameOver = kxNew<uGameOverGUI>();
    auto* options = kxNew<uVaskOptionGUI>();
    struct Case {
        const char* blocker;
        u32 id;
        uAppGUI* unit;
        u32 rno;
    };
    const Case cases[] = {{"movie playing", 6, movie, 1u | uMoviecutGUI::STEP_PLAYING << 8},
                          {"game over taking input", 39, gameOver, uGameOverGUI::TAKING_INPUT},
                          {"options opening", 71, options, 1},
                          {"options open", 71, options, 3}};
    // Each frame starts from an empty list, so that a frame that files
    // nothing shows.
    const auto idleFrame = [&] {
        gui().clearButtonGuides();
        guideIn(C::STATE_NONE);
    };
    for (const Case& c : cases) {
        c.unit->mRno = c.rno;
        gui().setGUI(c.id, c.unit);
        idleFrame();
        EXPECT_EQ(gui().getButtonGuideCount(), 0u) << c.blocker;
        gui().setGUI(c.id, nullptr);
        idleFrame();
        EXPECT_EQ(gui().getButtonGuideCount(), 1u) << "back once gone: " << c.blocker;
    }
    gameOver->setRoutine(uGameOverGUI::IDLE);
    gui().setGUI(39, gameOver);
    idleFrame();
    EXPECT_EQ(gui().getButtonGuideCount(), 1u) << "an idle game-over GUI does not block";
    gui().setGUI(39, nullptr);
    gui().clearButtonGuides();
    gui().setGUI(kGuideBarGUI, nullptr);
    for (uAppGUI* unit : std::vector<uAppGUI*>{movie, gameOver, options, bar}) kxDelete(unit);
}

// The trial's states: the cross-examination files the statement guide (0,
// or 9 while A(23) marks a statement with no witness speaking), the pursue
// files by the ways the multi-witness cursor can move (5-7), and the jury
// battle keeps what the state before it filed.
TEST_F(SubPanelButtonGuidesTest, TheTrialStatesFileByTheStatementAndTheWitnessCursor) {
    uButtonGuideGUI* bar = openBar();
    uSubPanelExamMultiGUI& multi = *mpCtrl->getExamMultiGUI();
    multi.setIconCount(3);
    struct Case {
        s32 state;
        bool statement;
        s32 cursor;
        s32 request;
    };
    const Case cases[] = {{C::STATE_CROSS_EXAM, false, 0, 0},   {C::STATE_CROSS_EXAM, true, 0, 9},
                          {C::STATE_MULTI_PURSUE, false, 0, 5}, {C::STATE_MULTI_PURSUE, false, 2, 6},
                          {C::STATE_MULTI_PURSUE, false, 1, 7}, {C::STATE_BATTLE_EXAM, false, 0, 0},
                          {C::STATE_MULTI_PURSUE, false, 2, 6}, {C::STATE_BATTLE, false, 0, 6}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "state " << c.state << " cursor " << c.cursor << " A(23) " << c.statement);
        mpScenario->mStatus = c.statement ? mpScenario->mStatus | 1u << 23 : mpScenario->mStatus & ~(1u << 23);
        multi.mCursorPos = multi.mCursorPosNext = c.cursor;
        guideIn(c.state);
        EXPECT_TRUE(filedIs(c.request));
        showFiled(*bar);
    }
    closeBar(bar);
}

// The states that keep the bar leave the request the state before them filed.
TEST_F(SubPanelButtonGuidesTest, KeepingStatesLeaveTheRequestFiledBeforeThem) {
    uButtonGuideGUI* bar = openBar();
    guideIn(C::STATE_MESSAGE_MENU_ONLY);
    ASSERT_TRUE(filedIs(19));
    showFiled(*bar);
    for (s32 keeping : {6, 10, 11, 16, 18, 21, 31, 32, 33, 34}) {
        guideIn(keeping);
        EXPECT_TRUE(filedIs(19)) << keeping;
    }
    guideIn(C::STATE_POINT_OUT);
    EXPECT_TRUE(filedIs(-1)) << "the point-out withdraws it";
    closeBar(bar);
}

// With auto-play on, state 0 files nothing, even where the page guide would
// be filed without it; it withdraws the filed request while an event guide
// is wanted (set nQK's guide-block bit B(11)).
TEST_F(SubPanelButtonGuidesTest, WithAutoPlayStateZeroOnlyEverWithdraws) {
    uButtonGuideGUI* bar = openBar();
    auto* autoPlay = kxNew<sAutoPlay>();
    autoPlay->mActive = true;
    pageShown();
    ASSERT_TRUE(mpCtrl->isAutoGuideWanted());
    guideIn(C::STATE_NONE);
    EXPECT_TRUE(filedIs(-1)) << "never files";
    guideIn(C::STATE_MESSAGE_MENU_ONLY);
    showFiled(*bar);
    guideIn(C::STATE_NONE);
    EXPECT_TRUE(filedIs(19)) << "kept without an event guide";
    mpScenario->mStatusEx |= 1u << 11;
    ASSERT_TRUE(mpCtrl->isEventGuideWanted());
    guideIn(C::STATE_NONE);
    EXPECT_TRUE(filedIs(-1));
    autoPlay->mActive = false;
    mpScenario->mStatusEx = 0;
    guideIn(C::STATE_NONE);
    EXPECT_TRUE(filedIs(20)) << "without auto-play the page guide";
    kxDelete(autoPlay);
    closeBar(bar);
}

// A movie's skip request (26, button 43) stays while the bar shows it, in
// states 0 and 1 alike (A(15) hides the message guide, so state 1 takes the
// state-0 rule).
TEST_F(SubPanelButtonGuidesTest, TheMoviesSkipRequestStaysInStatesZeroAndOne) {
    uButtonGuideGUI* bar = openBar();
    mpScenario->mPostInitResult = 1;
    mpScenario->mStatus |= 1u << 15;
    for (s32 state : {C::STATE_NONE, C::STATE_MESSAGE}) {
        SCOPED_TRACE(state);
        mpCtrl->pushButtonGuide();
        showFiled(*bar);
        ASSERT_TRUE(gui().hasButtonGuideAction(mpCtrl, 43));
        guideIn(state);
        EXPECT_TRUE(filedIs(26));
    }
    mpCtrl->removeButtonGuide();
    guideIn(C::STATE_NONE);
    EXPECT_TRUE(filedIs(20)) << "once the movie has taken it back";
    closeBar(bar);
}

// The message state remembers its court-record guide when the court record
// opens; coming back, the guide stays while the button is still coming back.
TEST_F(SubPanelButtonGuidesTest, BackFromTheCourtRecordTheCourtGuideStaysWhileTheButtonComesBack) {
    uButtonGuideGUI* bar = openBar();
    pageShown();
    mpCtrl->mStateNext = mpCtrl->mStatePrev = C::STATE_MESSAGE;
    courtButton().mProc = cSubPanelButton::PROC_IDLE;
    guideIn(C::STATE_MESSAGE);
    EXPECT_TRUE(filedIs(17));
    mpCtrl->mStateNext = C::STATE_CFILE;
    guideIn(C::STATE_MESSAGE);
    EXPECT_EQ(mpCtrl->mGuideCourtForCourt, 1u);
    mpCtrl->mStateNext = C::STATE_CFILE;
    guideIn(C::STATE_CFILE);
    courtButton().mProc = cSubPanelButton::PROC_HIDDEN;
    mpCtrl->mStatePrev = C::STATE_CFILE;
    mpCtrl->mStateNext = C::STATE_MESSAGE;
    guideIn(C::STATE_MESSAGE);
    EXPECT_TRUE(filedIs(17)) << "remembered while the button is hidden";
    mpCtrl->mStatePrev = C::STATE_MESSAGE;
    guideIn(C::STATE_MESSAGE);
    EXPECT_TRUE(filedIs(18)) << "once the way back is over";
    closeBar(bar);
}

// Set nQK's locked scenes give request 18 while the court-record button is
// hidden, whatever was remembered.
TEST_F(SubPanelButtonGuidesTest, SetQKsLockedScenesGiveRequestEighteen) {
    uButtonGuideGUI* bar = openBar();
    pageShown();
    mpCtrl->mStatePrev = C::STATE_CFILE;
    mpCtrl->mStateNext = C::STATE_MESSAGE;
    courtButton().mProc = cSubPanelButton::PROC_HIDDEN;
    struct Case {
        u32 chapter, scene;
        bool locked;
    };
    for (Case c : {Case{104, 20, true}, Case{104, 100, true}, Case{105, 0, true}, Case{104, 25, false}, Case{106, 10, false}}) {
        SCOPED_TRACE(c.chapter * 1000 + c.scene);
        mpScenario->mScenarioNo = 4;
        mpScenario->mChapterNo = c.chapter;
        mpScenario->mSceneNo = c.scene;
        EXPECT_EQ(mpCtrl->isCourtButtonLockedScene(), c.locked);
        // Remembered when the court record opened; a locked scene forgets it.
        mpCtrl->mGuideCourtForCourt = 1;
        mpCtrl->mGuideState = C::STATE_CFILE;
        guideIn(C::STATE_MESSAGE);
        EXPECT_TRUE(filedIs(c.locked ? 18 : 17));
    }
    closeBar(bar);
}

}  // namespace
