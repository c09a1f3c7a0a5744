// The controller's button-guide requests: what the set-up builds, and which
// states file, keep or withdraw a request.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "game/gui/front/uButtonGuideGUI.h"
#include "game/gui/front/uVaskOptionGUI.h"
#include "game/gui/trial/uGameOverGUI.h"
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

}  // namespace
