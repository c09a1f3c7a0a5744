// sAppGUI's button-guide requests over an open bar: the choice by priority
// (later entries win ties, "the owner's" priority one above its draw
// priority), a bar rebuilt only when the chosen request changes, withdrawing
// only the shown request, dead owners, the closed bar, timed requests and a
// pointer click on a bar button that becomes its action.
#include "game/app/sAppGUI.h"

#include <gtest/gtest.h>

#include <memory>

#include "app/input/sKeyboard.h"
#include "core/object/KxDefineClass.h"
#include "game/app/sAppPad.h"
#include "game/app/sAutoPlay.h"
#include "game/app/sInputAction.h"
#include "game/app/sLauncher.h"
#include "game/app/sOption.h"
#include "game/gui/framework/uPointOutCtrl.h"
#include "game/gui/subpanel/uSubPanelCtrlGUI.h"
#include "game/gui/front/uButtonGuideGUI.h"
#include "game/gui/investigation/uCursorGUI.h"
#include "game/gui/investigation/uInvestigationPointOutPanelGUI.h"
#include "game/gui/subpanel/uSubPanelChoiceGUI.h"
#include "game/gui/subpanel/SubPanelTestSupport.h"
#include "game/scenario/QKScenario.h"
#include "game/support/AppResourceFixture.h"
#include "game/support/CursorTestSupport.h"
#include "platform/win/WindowSystem.h"
#include "sampledata/OverlayLayouts.h"

namespace {

struct Deleter {
    void operator()(KxObject* object) const { kxDelete(object); }
};
template <class T>
using Owned = std::unique_ptr<T, Deleter>;

constexpr u32 kBarId = 72;

cButtonGuideRequest requestOf(s32 action, s32 priority) {
    cButtonGuideRequest request;
    request.mItems[0].mAction = action;
    request.mCount = 1;
    request.mPriority = priority;
    return request;
}

// The bar (GUI 72) over the sample bar layout, open.
class AppGUIButtonGuideTest : public AppResourceFixture {
protected:
    sGUI* makeGUI() override { return makeGUIOf<sAppGUI>(); }
    void SetUp() override {
        AppResourceFixture::SetUp();
        nWin::Config config;
        config.mBackend = nWin::BackendKind::Scripted;
        mWindows = nWin::System::create(config);
        mGUI = static_cast<sAppGUI*>(mpGUI);
        mKeyboard.reset(kxNew<sKeyboard>());
        mInput.reset(kxNew<sInputAction>());
        mOption.reset(kxNew<sOption>());
        mOption->mAssist = 2;  // every item kept
        mAutoPlay.reset(kxNew<sAutoPlay>());
        mScenario.reset(kxNew<nQK::sScenario>());
        mPads.reset(kxNew<sAppPad>());
        for (sPad::Pad& pad : mPads->mPad) pad.Be_flag = 0;
        mPads->setup();
        mpLayout = nSubPanelTest::holdLayout(*mpResource, nSampleData::kButtonGuideLayout, nSampleData::buttonGuideLayout());
        ASSERT_NE(mpLayout, nullptr);
        mBar = kxNew<uButtonGuideGUI>();
        mBar->init();
        mGUI->setGUI(kBarId, mBar);
        for (auto& owner : mOwners) owner.reset(kxNew<uAppGUI>());
    }
    void TearDown() override {
        for (auto& owner : mOwners) owner.reset();
        mGUI->setGUI(kBarId, nullptr);
        kxDelete(mBar);
        if (mpLayout != nullptr) mpResource->release(mpLayout);
        mPads.reset();
        mScenario.reset();
        mAutoPlay.reset();
        mOption.reset();
        mInput.reset();
        mKeyboard.reset();
        mWindows.reset();
        AppResourceFixture::TearDown();
    }

    uAppGUI* owner(u32 i) { return mOwners[i].get(); }
    s32 shownAction() const {
        return mGUI->getShownButtonGuide().mCount != 0 ? mGUI->getShownButtonGuide().mItems[0].mAction : -1;
    }
    // The bar's objects placed on a 1920 x 1080 screen, as a draw places them.
    void place() { mBar->updateLayout(uGUI::LayoutRect{0, 0, 1920, 1080}); }
    // One frame: the pointer words at (x, y), the pad, the choice, the bar.
    void frame(u32 trigger = 0, u32 release = 0, u32 on = 0, f32 x = 0.0f, f32 y = 0.0f) {
        sInputAction::MouseFrame mouse;
        mouse.mX = s32(x);
        mouse.mY = s32(y);
        mouse.mOn = on;
        mouse.mTrigger = trigger;
        mouse.mRelease = release;
        mInput->captureMouse(mouse);
        mInput->step(mouse, false, false);
        mPads->update();
        mGUI->updateButtonGuide();
        mBar->updateFrame();
        mBar->update();
        place();
    }

    std::unique_ptr<nWin::System> mWindows;
    sAppGUI* mGUI = nullptr;
    Owned<sKeyboard> mKeyboard;
    Owned<sInputAction> mInput;
    Owned<sOption> mOption;
    Owned<sAutoPlay> mAutoPlay;
    Owned<nQK::sScenario> mScenario;
    Owned<sAppPad> mPads;
    rGUI* mpLayout = nullptr;
    uButtonGuideGUI* mBar = nullptr;
    Owned<uAppGUI> mOwners[3];
};

TEST_F(AppGUIButtonGuideTest, TheHighestPriorityOfALiveOwnerIsShownAndLaterEntriesWinTies) {
    const struct {
        const char* what;
        s32 first;
        s32 second;
        s32 shown;  // the action of the shown request: 1 first, 2 second
    } cases[] = {
        {"5 over 3", 5, 3, 1},
        {"3 under 5", 3, 5, 2},
        {"a tie goes to the later", 4, 4, 2},
        {"the owner's priority competes as 101", -1, 100, 1},
        {"101 ties with the owner's", -1, 101, 2},
        {"priorities compare unsigned", -5, 7, 1},
    };
    owner(0)->setPriority(100);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        mGUI->setButtonGuide(owner(0), requestOf(1, c.first));
        mGUI->setButtonGuide(owner(1), requestOf(2, c.second));
        mGUI->updateButtonGuide();
        EXPECT_EQ(shownAction(), c.shown);
        EXPECT_TRUE(mBar->isBarShown());
        mGUI->clearButtonGuides();
        EXPECT_EQ(mGUI->getButtonGuideCount(), 0u);
        EXPECT_FALSE(mBar->isBarShown());
    }
}

TEST_F(AppGUIButtonGuideTest, TheBarIsRebuiltOnlyWhenTheChosenRequestChanges) {
    mGUI->setButtonGuide(owner(0), requestOf(1, 5));
    mGUI->updateButtonGuide();
    mGUI->updateButtonGuide();
    EXPECT_EQ(mBar->getBuildCount(), 1u);
    // The same request again, its caption still -1 while the bar's stored
    // copy names the action.
    mGUI->setButtonGuide(owner(0), requestOf(1, 5));
    mGUI->updateButtonGuide();
    EXPECT_EQ(mBar->getBuildCount(), 1u);
    mGUI->setButtonGuide(owner(0), requestOf(2, 5));
    mGUI->updateButtonGuide();
    EXPECT_EQ(mBar->getBuildCount(), 2u);
    EXPECT_EQ(shownAction(), 2);
    EXPECT_EQ(mGUI->getButtonGuideCount(), 1u) << "one entry per owner";
}

TEST_F(AppGUIButtonGuideTest, OnlyTheShownRequestIsWithdrawn) {
    mGUI->setButtonGuide(owner(0), requestOf(1, 5));
    mGUI->setButtonGuide(owner(1), requestOf(2, 3));
    mGUI->updateButtonGuide();
    mGUI->removeButtonGuide(owner(1));
    EXPECT_EQ(mGUI->getButtonGuideCount(), 2u) << "a request not shown stays";
    EXPECT_TRUE(mGUI->hasButtonGuideAction(owner(0), 1));
    EXPECT_TRUE(mGUI->hasButtonGuideAction(owner(1), 2)) << "the stored request, shown or not";
    EXPECT_FALSE(mGUI->hasButtonGuideAction(owner(0), 2));
    appGuiRemoveButtonGuide(owner(0));
    EXPECT_EQ(mGUI->getButtonGuideCount(), 1u);
    EXPECT_FALSE(mBar->isBarShown());
    EXPECT_FALSE(mGUI->hasButtonGuideAction(owner(1), 2)) << "nothing while the bar is hidden";
    mGUI->updateButtonGuide();
    EXPECT_EQ(shownAction(), 2);
}

TEST_F(AppGUIButtonGuideTest, ADeadOwnersRequestIsNeverChosenAndDroppedAtTheNextFiling) {
    mGUI->setButtonGuide(owner(0), requestOf(1, 9));
    mGUI->setButtonGuide(owner(1), requestOf(2, 3));
    mGUI->updateButtonGuide();
    mOwners[0].reset();
    mGUI->updateButtonGuide();
    EXPECT_EQ(shownAction(), 2);
    mGUI->setButtonGuide(owner(1), requestOf(2, 3));
    EXPECT_EQ(mGUI->getButtonGuideCount(), 1u);
    mGUI->setButtonGuide(nullptr, requestOf(3, 99));
    EXPECT_EQ(mGUI->getButtonGuideCount(), 1u);
}

TEST_F(AppGUIButtonGuideTest, WithTheBarClosedRequestsAreFiledButNothingElseHappens) {
    mGUI->setGUI(kBarId, nullptr);
    cButtonGuideRequest many = requestOf(1, 5);
    many.mCount = 40;
    mGUI->setButtonGuide(owner(0), many);
    mGUI->updateButtonGuide();
    mGUI->removeButtonGuide(owner(0));
    mGUI->clearButtonGuides();
    EXPECT_EQ(mGUI->getButtonGuideCount(), 1u);
    EXPECT_EQ(mGUI->getShownButtonGuide().mCount, 0u);
    EXPECT_FALSE(mGUI->hasButtonGuideAction(owner(0), 1));
    EXPECT_EQ(mGUI->takeClickedButtonAction(), -1);
    mGUI->setGUI(kBarId, mBar);
    mGUI->updateButtonGuide();
    EXPECT_EQ(mGUI->getShownButtonGuide().mCount, 16u) << "counts are cut to 16 when filed";
    EXPECT_EQ(mBar->getRequestCount(), 16u);
}

TEST_F(AppGUIButtonGuideTest, ATimedRequestIsWithdrawnOnceItsDisplayRanOut) {
    cButtonGuideRequest timed = requestOf(1, 5);
    timed.mValues[uButtonGuideGUI::VALUE_AUTO_HIDE] = 1;
    mGUI->setButtonGuide(owner(0), timed);
    mGUI->setButtonGuide(owner(1), requestOf(2, 3));
    for (u32 i = 0; i < 182; ++i) frame();
    EXPECT_EQ(mGUI->getButtonGuideCount(), 1u);
    frame();
    EXPECT_EQ(shownAction(), 2) << "the next request takes the bar";
    EXPECT_TRUE(mBar->isBarShown());
}

TEST_F(AppGUIButtonGuideTest, AClickOnABarButtonBecomesItsActionUnlessTheActionChanged) {
    cButtonGuideRequest request = requestOf(5, 5);
    mGUI->setButtonGuide(owner(0), request);
    frame();
    mBar->setItemMeasure(0, KxVector2{32.0f, 20.0f}, KxVector2{100.0f, 24.0f});
    mBar->refresh();
    for (u32 f = 0; f < 4; ++f) frame();
    ASSERT_TRUE(mBar->isPointerReady());
    // The item stands at 1790 - 32 - 100 = 1658 and its hit rectangle (135
    // x 69) ends 53 below the row, at 1045.
    const f32 x = 1700.0f, y = 1000.0f;
    frame(1, 0, 1, x, y);
    EXPECT_TRUE(mGUI->isPointerOnButtonAction(5));
    EXPECT_FALSE(mGUI->isPointerOnButtonAction(6));
    frame(0, 1, 0, x, y);
    EXPECT_TRUE(mPads->mReaders[0].isTrigger(5)) << "the click presses button 5";

    // The button under the pointer stands for another action by the release.
    frame(1, 0, 1, x, y);
    cButtonGuideRequest other = requestOf(6, 5);
    mBar->setGuide(other);
    mBar->setItemMeasure(0, KxVector2{32.0f, 20.0f}, KxVector2{100.0f, 24.0f});
    mBar->refresh();
    for (u32 f = 0; f < 4; ++f) frame(0, 0, 1, x, y);
    frame(0, 1, 0, x, y);
    EXPECT_FALSE(mPads->mReaders[0].isTrigger(6));
    EXPECT_FALSE(mPads->mReaders[0].isTrigger(5));
}

}  // namespace

namespace {

// The choice column files its own request as it comes in; a test owner's of
// a higher priority wins until it withdraws. The bar lays the column's
// items out right to left, hides while the point-out cursor rests on it and
// comes back 30 frames after it left; a click on an item presses its pad
// button.
TEST_F(AppGUIButtonGuideTest, TheChoiceColumnsAndATestOwnersRequestsCompeteAndAClickPressesTheItemsButton) {
    Owned<uSubPanelChoiceGUI> column{kxNew<uSubPanelChoiceGUI>()};
    column->init();
    Owned<uSubPanelCtrlGUI> ctrl{kxNew<uSubPanelCtrlGUI>()};
    mGUI->setGUI(33, ctrl.get());
    column->mpCtrl = ctrl.get();
    column->setMode(uSubPanelChoiceGUI::MODE_APPEAR);
    column->postMove();
    ASSERT_EQ(mGUI->getButtonGuideCount(), 1u) << "the column filed its request";
    mGUI->setButtonGuide(owner(0), requestOf(1, 1000));
    frame();
    EXPECT_EQ(shownAction(), 1) << "the test owner's priority wins";
    mGUI->removeButtonGuide(owner(0));
    frame();
    const cButtonGuideRequest& shown = mGUI->getShownButtonGuide();
    ASSERT_EQ(shown.mCount, 3u) << "the column's request without the back log: 28, 56, 9";
    EXPECT_EQ(shown.mItems[0].mAction, 28);
    EXPECT_EQ(shown.mItems[2].mAction, 9);
    EXPECT_TRUE(mGUI->hasButtonGuideAction(column.get(), 9));
    EXPECT_EQ(mBar->getPriority(), column->getPriority() + 1) << "the owner's draw priority + 1";

    // Right to left from 1790: icons 32 wide, captions measured from their texts.
    ASSERT_EQ(mBar->getShownCount(), 3u);
    f32 x = uButtonGuideGUI::RIGHT_EDGE + uButtonGuideGUI::ITEM_GAP;
    for (u32 k = 0; k < 3; ++k) {
        const auto& part = mBar->getShownPart(2 - k);
        x -= uButtonGuideGUI::ITEM_GAP + part.mIconSize.x + part.mCaptionSize.x;
        EXPECT_FLOAT_EQ(part.mPos.x, x) << 2 - k;
        EXPECT_FLOAT_EQ(part.mIconSize.x, 32.0f);
    }

    // The point-out cursor over item 1 hides the bar.
    uPointOutCtrl pointOut;
    nCursorTest::LaidOutCursor cursor;
    uInvestigationPointOutPanelGUI questions;
    pointOut.attachGUIs(cursor.get(), &questions);
    cursor->show(false);
    cursor->setBounds({-960, -540, 960, 540});
    const auto& item = mBar->getShownPart(1);
    cursor->setScreenX(item.mPos.x + 10.0f - 960.0f);
    cursor->setScreenY(item.mPos.y + 20.0f - 540.0f);
    frame();
    EXPECT_FALSE(mBar->isBarShown());
    EXPECT_TRUE(mBar->isHiddenByCursor());
    cursor->setScreenY(-300.0f);
    u32 back = 0;
    while (!mBar->isBarShown() && back < 60) {
        frame();
        ++back;
    }
    EXPECT_TRUE(mBar->isBarShown());
    EXPECT_GE(back, 29u);
    EXPECT_LE(back, 31u);
    cursor->hide();
    pointOut.attachGUIs(nullptr, nullptr);

    // A click on item 2 (action 9) presses pad button 9.
    for (u32 f = 0; f < 4; ++f) frame();
    ASSERT_TRUE(mBar->isPointerReady());
    const auto& last = mBar->getShownPart(2);
    const f32 cx = last.mPos.x + 5.0f, cy = last.mPos.y + 20.0f;
    frame(1, 0, 1, cx, cy);
    EXPECT_TRUE(mGUI->isPointerOnButtonAction(9));
    EXPECT_TRUE(mGUI->isPointerOnButtonGuide());
    frame(0, 1, 0, cx, cy);
    EXPECT_TRUE(mPads->mReaders[0].isTrigger(9)) << "the item's pad button";
    mGUI->setGUI(33, nullptr);
}

}  // namespace
