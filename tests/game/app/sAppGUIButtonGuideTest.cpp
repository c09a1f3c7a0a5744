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
#include "game/gui/front/uButtonGuideGUI.h"
#include "game/scenario/QKScenario.h"
#include "platform/win/WindowSystem.h"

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

class AppGUIButtonGuideTest : public ::testing::Test {
protected:
    AppGUIButtonGuideTest() {
        nWin::Config config;
        config.mBackend = nWin::BackendKind::Scripted;
        mWindows = nWin::System::create(config);
        void* block = kxAllocatorOf(&sAppGUI::DTI)->allocTagged(sizeof(sAppGUI), 16, sAppGUI::DTI.getId());
        mGUI.reset(::new (block) sAppGUI(sGUI::Settings{16, 1024, 1024, 0}));
        mKeyboard.reset(kxNew<sKeyboard>());
        mInput.reset(kxNew<sInputAction>());
        mOption.reset(kxNew<sOption>());
        mOption->mAssist = 2;  // every item kept
        mAutoPlay.reset(kxNew<sAutoPlay>());
        mLauncher.reset(kxNew<sLauncher>());
        mScenario.reset(kxNew<nQK::sScenario>());
        mPads.reset(kxNew<sAppPad>());
        for (sPad::Pad& pad : mPads->mPad) pad.Be_flag = 0;
        mPads->setup();
        mBar = kxNew<uButtonGuideGUI>();
        mGUI->setGUI(kBarId, mBar);
        for (auto& owner : mOwners) owner.reset(kxNew<uAppGUI>());
    }
    ~AppGUIButtonGuideTest() override {
        for (auto& owner : mOwners) owner.reset();
        mGUI->setGUI(kBarId, nullptr);
        kxDelete(mBar);
        mPads.reset();
        mScenario.reset();
        mLauncher.reset();
        mAutoPlay.reset();
        mOption.reset();
        mInput.reset();
        mKeyboard.reset();
        mGUI.reset();
    }

    uAppGUI* owner(u32 i) { return mOwners[i].get(); }
    s32 shownAction() const {
        return mGUI->getShownButtonGuide().mCount != 0 ? mGUI->getShownButtonGuide().mItems[0].mAction : -1;
    }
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
    }

    std::unique_ptr<nWin::System> mWindows;
    Owned<sAppGUI> mGUI;
    Owned<sKeyboard> mKeyboard;
    Owned<sInputAction> mInput;
    Owned<sOption> mOption;
    Owned<sAutoPlay> mAutoPlay;
    Owned<sLauncher> mLauncher;
    Owned<nQK::sScenario> mScenario;
    Owned<sAppPad> mPads;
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
    frame();
    frame();
    ASSERT_TRUE(mBar->isPointerReady());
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
    mBar->updateFrame();
    mBar->updateFrame();
    frame(0, 1, 0, x, y);
    EXPECT_FALSE(mPads->mReaders[0].isTrigger(6));
    EXPECT_FALSE(mPads->mReaders[0].isTrigger(5));
}

}  // namespace
