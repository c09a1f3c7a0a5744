// The button-guide bar over its sample layout: the items on the template
// and its copies, the right-to-left positions and hit rectangles, the
// filter of the assist option, icons that follow the input device, the
// pointer readiness, the caption tint, hiding under a cursor and by the
// auto-hide timer.
#include "game/gui/front/uButtonGuideGUI.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <utility>
#include <vector>

#include "game/app/AppKeyTable.h"
#include "game/app/sAppPad.h"
#include "game/app/sAutoPlay.h"
#include "game/app/sInputAction.h"
#include "game/app/sOption.h"
#include "game/gui/subpanel/uSubPanelCtrlGUI.h"
#include "game/gui/investigation/uInvestigationGUIs.h"
#include "game/gui/subpanel/SubPanelTestSupport.h"
#include "game/support/AppResourceFixture.h"
#include "gui/instance/cGUIInstNull.h"
#include "gui/object/cGUIObjTexture.h"
#include "platform/win/WindowSystem.h"
#include "sampledata/OverlayLayouts.h"

namespace {

struct Deleter {
    void operator()(KxObject* object) const { kxDelete(object); }
};
template <class T>
using Owned = std::unique_ptr<T, Deleter>;

cButtonGuideRequest requestOf(std::initializer_list<s32> actions) {
    cButtonGuideRequest request;
    for (s32 action : actions) request.mItems[request.mCount++].mAction = action;
    request.mPriority = 10;
    return request;
}

// The bar over the sample bar layout (its template item 19 with the icon,
// caption and hit objects), set up as the GUI system does.
class ButtonGuideBarTest : public AppResourceFixture {
protected:
    sGUI* makeGUI() override { return makeGUIOf<sAppGUI>(); }
    void SetUp() override {
        AppResourceFixture::SetUp();
        mInput.reset(kxNew<sInputAction>());
        mOption.reset(kxNew<sOption>());
        mAutoPlay.reset(kxNew<sAutoPlay>());
        mOption->mAssist = 0;
        mpLayout = nSubPanelTest::holdLayout(*mpResource, nSampleData::kButtonGuideLayout, nSampleData::buttonGuideLayout());
        ASSERT_NE(mpLayout, nullptr);
        mBar.reset(kxNew<uButtonGuideGUI>());
        mBar->init();
    }
    void TearDown() override {
        mBar.reset();
        if (mpLayout != nullptr) mpResource->release(mpLayout);
        mAutoPlay.reset();
        mOption.reset();
        mInput.reset();
        AppResourceFixture::TearDown();
    }

    std::vector<s32> shownActions() const {
        std::vector<s32> out;
        for (u32 i = 0; i < mBar->getShownCount(); ++i) out.push_back(mBar->getShownPart(i).mAction);
        return out;
    }
    // Three items with icons 32 x 20 and captions 100, 80 and 60 wide.
    void showMeasured() {
        mRequest = requestOf({1, 2, 3});
        mBar->setGuide(mRequest);
        const f32 captions[] = {100.0f, 80.0f, 60.0f};
        for (u32 i = 0; i < 3; ++i) mBar->setItemMeasure(i, KxVector2{32.0f, 20.0f}, KxVector2{captions[i], 24.0f});
        mBar->refresh();
        mBar->update();
        place();
    }
    void place() { mBar->updateLayout(uGUI::LayoutRect{0, 0, 1920, 1080}); }
    void frames(u32 n) {
        for (u32 i = 0; i < n; ++i) {
            mBar->updateFrame();
            mBar->update();
            place();
        }
    }

    Owned<sInputAction> mInput;
    Owned<sOption> mOption;
    Owned<sAutoPlay> mAutoPlay;
    rGUI* mpLayout = nullptr;
    Owned<uButtonGuideGUI> mBar;
    cButtonGuideRequest mRequest;
};

TEST_F(ButtonGuideBarTest, ItemsStandRightToLeftWithTheirHitRectangles) {
    showMeasured();
    ASSERT_EQ(mBar->getShownCount(), 3u);
    const f32 xs[] = {1402.0f, 1560.0f, 1698.0f};
    for (u32 i = 0; i < 3; ++i) {
        EXPECT_FLOAT_EQ(mBar->getShownPart(i).mPos.x, xs[i]) << i;
        EXPECT_FLOAT_EQ(mBar->getShownPart(i).mPos.y, uButtonGuideGUI::ROW_Y) << i;
    }
    EXPECT_FLOAT_EQ(mBar->getHitSize(0).x, 100.0f + 32.0f + 3.0f);
    EXPECT_FLOAT_EQ(mBar->getHitSize(0).y, 20.0f * 3.0f + 9.0f);
    // Item 0 is the template, the others copies of it; each instance stands
    // at its item's place and its hit object takes the rectangle.
    EXPECT_EQ(mBar->getShownPart(0).mpInstance, mBar->findInstance(uButtonGuideGUI::TEMPLATE_INSTANCE));
    for (u32 i = 0; i < 3; ++i) {
        const auto& part = mBar->getShownPart(i);
        ASSERT_NE(part.mpInstance, nullptr);
        EXPECT_TRUE(part.mpInstance->getVisible());
        EXPECT_FLOAT_EQ(static_cast<cGUIInstNull*>(part.mpInstance)->getPosX(), xs[i]);
        ASSERT_NE(part.mpHit, nullptr);
        EXPECT_FLOAT_EQ(static_cast<cGUIObjPolygon*>(part.mpHit)->getSize().x, mBar->getHitSize(i).x);
        EXPECT_FLOAT_EQ(static_cast<cGUIObj2D*>(part.mpHit)->getPosY(), uButtonGuideGUI::HIT_POS_Y);
        if (i > 0) {
            EXPECT_NE(part.mpInstance, mBar->getShownPart(0).mpInstance);
        }
    }
    // The layout's icon measures 32 wide when nothing overrides it.
    mBar->setGuide(mRequest);
    EXPECT_FLOAT_EQ(mBar->getShownPart(0).mIconSize.x, nSampleData::kGuideIconSize);
}

TEST_F(ButtonGuideBarTest, WithoutTheTemplateItemARequestBuildsNothing) {
    uButtonGuideGUI bare;
    mRequest = requestOf({1, 2});
    bare.setGuide(mRequest);
    EXPECT_EQ(bare.getRequestCount(), 0u);
    EXPECT_EQ(bare.getShownCount(), 0u);
}

TEST_F(ButtonGuideBarTest, TwoRowsMoveTheFirstItemUpInTheAssistLayout) {
    mOption->mAssist = 1;
    mRequest = requestOf({1, 2, 3});
    mRequest.mValues[uButtonGuideGUI::VALUE_TWO_ROWS] = 1;
    mBar->setGuide(mRequest);
    for (u32 i = 0; i < 3; ++i) mBar->setItemMeasure(i, KxVector2{32.0f, 20.0f}, KxVector2{50.0f, 24.0f});
    mBar->refresh();
    EXPECT_FLOAT_EQ(mBar->getShownPart(0).mPos.x, mBar->getShownPart(1).mPos.x);
    EXPECT_FLOAT_EQ(mBar->getShownPart(0).mPos.y, uButtonGuideGUI::UPPER_ROW_Y - 24.0f);
    EXPECT_FLOAT_EQ(mBar->getHitSize(0).y, 20.0f + 3.0f);
    EXPECT_FLOAT_EQ(mBar->getHitSize(1).y, 20.0f * 3.0f + 9.0f);
}

TEST_F(ButtonGuideBarTest, TheAssistOptionFiltersTheAutoPlayAndAssistItems) {
    const struct {
        const char* what;
        u8 option;
        bool showAll;
        std::vector<s32> shown;
    } cases[] = {
        {"option 0 leaves out 48", 0, false, {56, 1}},
        {"option 1 leaves out 56", 1, false, {48, 1}},
        {"other options keep all", 2, false, {48, 56, 1}},
        {"show-all keeps both", 0, true, {48, 56, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        mOption->mAssist = c.option;
        mRequest = requestOf({48, 56, 1});
        mRequest.mValues[uButtonGuideGUI::VALUE_SHOW_ALL] = c.showAll ? 1 : 0;
        mBar->setGuide(mRequest);
        EXPECT_EQ(shownActions(), c.shown);
    }
}

// While auto-play runs with option 0 only the assist item stays, unless the
// sub-panel's screen is busy.
TEST_F(ButtonGuideBarTest, AutoPlayKeepsOnlyTheAssistItemUnlessTheSubPanelScreenIsBusy) {
    Owned<uSubPanelCtrlGUI> ctrl{kxNew<uSubPanelCtrlGUI>()};
    static_cast<sAppGUI*>(mpGUI)->setGUI(33, ctrl.get());
    mAutoPlay->mActive = true;
    mRequest = requestOf({48, 56, 1});
    mBar->setGuide(mRequest);
    EXPECT_EQ(shownActions(), (std::vector<s32>{56}));
    ctrl->mStateProc = uSubPanelCtrlGUI::PROC_ENTER;  // a state change runs
    mBar->setGuide(mRequest);
    EXPECT_EQ(shownActions(), (std::vector<s32>{56, 1}));
    static_cast<sAppGUI*>(mpGUI)->setGUI(33, nullptr);
}

TEST_F(ButtonGuideBarTest, IconsFollowTheInputDeviceWithoutANewRequest) {
    nWin::Config config;
    config.mBackend = nWin::BackendKind::Scripted;
    const std::unique_ptr<nWin::System> windows = nWin::System::create(config);
    Owned<sAppPad> pads{kxNew<sAppPad>()};
    mRequest = requestOf({1, 70});
    mBar->setGuide(mRequest);
    frames(1);
    EXPECT_EQ(mBar->getShownPart(0).mDevice, uButtonGuideGUI::DEVICE_PAD);
    EXPECT_EQ(mBar->getShownPart(0).mTextureMode, 2);
    EXPECT_EQ(mRequest.mItems[0].mBar[0], uButtonGuideGUI::DEVICE_PAD) << "the kind is written into the request";
    EXPECT_EQ(mRequest.mItems[0].mCaption, 1) << "a caption of -1 becomes the action";
    const f32 rect70 = mBar->getShownPart(1).mIconRect[0];
    // The icon object draws the pad grid's cell of the bit cancel is bound
    // to, 13: column 0, row 0.
    const cGUIObjTexture* icon = mBar->getShownPart(0).mpIcon;
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->getTexture(), 18u);
    EXPECT_EQ(icon->getTextureRect().x, 0.0f);
    EXPECT_EQ(icon->getTextureRect().z, 64.0f);
    EXPECT_EQ(icon->getTextureRect().w, 64.0f);

    mInput->mInputMode = sInputAction::MODE_KEYBOARD;
    frames(1);
    EXPECT_EQ(mBar->getBuildCount(), 1u);
    EXPECT_EQ(mBar->getShownPart(0).mDevice, uButtonGuideGUI::DEVICE_KEYBOARD);
    EXPECT_EQ(mBar->getShownPart(0).mTextureMode, 3);
    EXPECT_EQ(mBar->getShownPart(1).mTextureMode, 3) << "an action without an icon has icon 0";
    EXPECT_EQ(uButtonGuideGUI::iconTextureOf(2), 18u);
    EXPECT_EQ(uButtonGuideGUI::iconTextureOf(3), 20u);
    EXPECT_EQ(uButtonGuideGUI::iconTextureOf(4), 21u);
    EXPECT_EQ(mBar->getShownPart(1).mIconRect[0], rect70) << "actions past the table keep their rectangle";
    EXPECT_EQ(icon->getTexture(), 20u) << "the keyboard grid at once";
    EXPECT_EQ(mBar->getShownPart(1).mpIcon->getTexture(), 20u);
    // Cancel's key Z is entry 29 of the keyboard sheet: column 5, row 3.
    EXPECT_EQ(icon->getTextureRect().x, 320.0f);
    EXPECT_EQ(icon->getTextureRect().y, 192.0f);
    // The first sheet ends with entry 62 (numpad 3); numpad 4 opens the second.
    for (const auto& [key, mode] : {std::pair<u32, s32>{99, 3}, {100, 4}}) {
        pads->mKey[1] = key;
        mInput->mInputMode = sInputAction::MODE_PAD;
        frames(1);
        mInput->mInputMode = sInputAction::MODE_KEYBOARD;
        frames(1);
        EXPECT_EQ(mBar->getShownPart(0).mTextureMode, mode) << key;
    }
}

TEST_F(ButtonGuideBarTest, HitsAnswerOnceThePointerIsReadyAndStopWhenHidden) {
    showMeasured();
    // Item 0's hit rectangle: 135 x 69 from x 1402, its bottom 53 below the row.
    const KxVector2 onFirst{1403.0f, 977.0f};
    s32 action = 0;
    EXPECT_EQ(mBar->hitItem(onFirst, &action), -1) << "not ready in the frame it is shown";
    EXPECT_EQ(action, -1);
    frames(2);
    EXPECT_TRUE(mBar->isPointerReady()) << "the latch held two frames";
    // Items answer once their open sequence played.
    frames(2);
    EXPECT_EQ(mBar->hitItem(onFirst, &action), 0);
    EXPECT_EQ(action, 1);
    EXPECT_EQ(mBar->getItemAction(2), 3);
    EXPECT_EQ(mBar->getItemAction(3), -1);
    EXPECT_EQ(mBar->hitItem(KxVector2{1403.0f, 1044.0f}, &action), 0);
    EXPECT_EQ(mBar->hitItem(KxVector2{1403.0f, 974.0f}, &action), -1) << "above the rectangle";
    EXPECT_EQ(mBar->hitItem(KxVector2{1403.0f, 1047.0f}, &action), -1) << "below it";
    EXPECT_EQ(mBar->hitItem(KxVector2{1300.0f, 1000.0f}, &action), -1);
    EXPECT_TRUE(mBar->isPointOnBar(KxVector2{1300.0f, 1000.0f})) << "the bar tests the rectangles three times as large";
    EXPECT_FALSE(mBar->isPointOnBar(KxVector2{1200.0f, 1000.0f}));
    mBar->hideBar(0);
    EXPECT_EQ(mBar->hitItem(onFirst, &action), -1);
    EXPECT_EQ(mBar->getItemAction(0), -1);
}

TEST_F(ButtonGuideBarTest, ACursorOnAnItemHidesTheBarUntilThirtyFramesAfterItLeft) {
    showMeasured();
    const KxVector2 on{1500.0f, 1000.0f};
    const KxVector2 off{100.0f, 100.0f};
    mBar->hideUnderPoints(&on, 1);
    EXPECT_FALSE(mBar->isBarShown());
    EXPECT_TRUE(mBar->isHiddenByCursor());
    for (u32 frame = 1; frame < 30; ++frame) {
        mBar->updateFrame();
        mBar->hideUnderPoints(&off, 1);
        ASSERT_FALSE(mBar->isBarShown()) << frame;
    }
    mBar->updateFrame();
    mBar->hideUnderPoints(&off, 1);
    EXPECT_TRUE(mBar->isBarShown());
    // A bar hidden for another reason stays hidden.
    mBar->hideBar(0);
    frames(40);
    mBar->hideUnderPoints(&off, 1);
    EXPECT_FALSE(mBar->isBarShown());
}

// The investigation's second pointer hides the bar at its own screen
// pixels, without the viewport centre the other cursors are offset by.
TEST_F(ButtonGuideBarTest, TheInvestigationsSecondPointerHidesTheBarAtItsOwnPixels) {
    showMeasured();
    sAppGUI& gui = *static_cast<sAppGUI*>(mpGUI);
    Owned<uSubPanelCtrlGUI> ctrl{kxNew<uSubPanelCtrlGUI>()};
    gui.setGUI(33, ctrl.get());
    Owned<uInvestigationGUI> investigation{kxNew<uInvestigationGUI>()};
    // The investigation cursor, hidden, and the second pointer.
    Owned<uInvestigationPointGUI> pointer{kxNew<uInvestigationPointGUI>()};
    Owned<uInvestigationPointGUI> zoom{kxNew<uInvestigationPointGUI>()};
    ASSERT_EQ(uInvestigationPointGUI::getInstance(), pointer.get());
    // Its anchor, drawn at one layout unit a pixel.
    Owned<cGUIInstNull> anchor{kxNew<cGUIInstNull>()};
    zoom->mpAnchor = anchor.get();
    zoom->setResolutionAdjustFactors(1920, 1080, 1920, 1080);
    investigation->mpSubPointGUI.set(zoom.get());
    zoom->setBeFlag(cUnit::BE_ALIVE);
    zoom->setDraw(true);
    zoom->setShown(true);
    // An item's place taken from the centre reads as a point off the bar.
    zoom->setPosX(1500.0f - 960.0f);
    zoom->setPosY(1000.0f - 540.0f);
    mBar->updateAutoHide();
    EXPECT_TRUE(mBar->isBarShown());
    zoom->setPosX(1500.4f);
    zoom->setPosY(1000.9f);
    zoom->setShown(false);
    mBar->updateAutoHide();
    EXPECT_TRUE(mBar->isBarShown()) << "a hidden pointer is not read";
    zoom->setShown(true);
    mBar->updateAutoHide();
    EXPECT_FALSE(mBar->isBarShown());
    EXPECT_TRUE(mBar->isHiddenByCursor());
    s32 x = 0, y = 0;
    investigation->getZoomPointerPos(x, y);
    EXPECT_EQ(x, 1500);
    EXPECT_EQ(y, 1000) << "truncated to whole pixels";
    zoom->setPosX(3.0e9f);
    investigation->getZoomPointerPos(x, y);
    EXPECT_EQ(x, 0) << "a position off every integer reads as none";
    gui.setGUI(33, nullptr);
}

TEST_F(ButtonGuideBarTest, AnAutoHideRequestHidesTheBarAfter180Frames) {
    mRequest = requestOf({1});
    mRequest.mValues[uButtonGuideGUI::VALUE_AUTO_HIDE] = 1;
    mBar->setGuide(mRequest);
    frames(180);
    EXPECT_TRUE(mBar->isBarShown());
    EXPECT_FALSE(mBar->isTimedOut());
    frames(1);
    EXPECT_FALSE(mBar->isBarShown());
    EXPECT_TRUE(mBar->isTimedOut());
    // Without auto-hide the bar stays.
    mRequest.mValues[uButtonGuideGUI::VALUE_AUTO_HIDE] = 0;
    mBar->setGuide(mRequest);
    frames(400);
    EXPECT_TRUE(mBar->isBarShown());
    EXPECT_FALSE(mBar->isTimedOut());
}

TEST_F(ButtonGuideBarTest, AutoPlayTintsTheCaptionOfTheOptionsAction) {
    const struct {
        u8 option;
        s32 action;
        u32 color;
    } cases[] = {
        {0, uButtonGuideGUI::ACTION_ASSIST, uButtonGuideGUI::COLOR_ASSIST},
        {1, uButtonGuideGUI::ACTION_AUTO_PLAY, uButtonGuideGUI::COLOR_AUTO_PLAY},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.option));
        mOption->mAssist = c.option;
        mAutoPlay->mActive = false;
        frames(1);
        mRequest = requestOf({c.action, 2});
        mBar->setGuide(mRequest);
        EXPECT_EQ(mBar->getShownPart(0).mCaptionColor, uButtonGuideGUI::COLOR_DEFAULT);
        mAutoPlay->mActive = true;
        frames(1);
        EXPECT_EQ(mBar->getShownPart(0).mCaptionColor, c.color);
        EXPECT_EQ(mBar->getShownPart(1).mCaptionColor, uButtonGuideGUI::COLOR_DEFAULT);
    }
}

TEST_F(ButtonGuideBarTest, RequestsAreCutTo16ItemsAndHighPrioritiesClamped) {
    mRequest = requestOf({1});
    mRequest.mCount = 40;
    mRequest.mPriority = 0x200000;
    mBar->setGuide(mRequest);
    EXPECT_EQ(mBar->getRequestCount(), 16u);
    EXPECT_EQ(mBar->getPriority(), uGUI::PRIORITY_MAX);
}

TEST_F(ButtonGuideBarTest, CaptionsTakeTheGuideMessageOfTheirIdAndReloadIt) {
    nAppKeyTable::overrideCaption(7, 42);
    mRequest = requestOf({7, 8});
    mRequest.mItems[1].mCaption = 9;
    mBar->setGuide(mRequest);
    EXPECT_EQ(mBar->getShownPart(0).mMessage, 42) << "caption -1 is the action's own";
    EXPECT_EQ(mBar->getShownPart(1).mMessage, 0) << "button 9's pair is message 0";
    nAppKeyTable::overrideCaption(9, 5);
    mBar->reloadCaptions();
    EXPECT_EQ(mBar->getShownPart(1).mMessage, 5);
    nAppKeyTable::resetCaptions();
}

TEST(ButtonGuideCaptionTable, ButtonsLookUpTheirPairAndButtonsWithoutOneGiveMessage0) {
    nAppKeyTable::resetCaptions();
    // Pairs from the front, the back and the middle, the buttons that share
    // message 12, and buttons with no pair.
    const std::pair<s32, s32> cases[] = {{9, 0},   {1, 1},   {7, 2},   {6, 10},  {52, 12}, {53, 12}, {60, 12},
                                         {59, 12}, {28, 14}, {48, 15}, {0, 24},  {56, 25}, {50, 26}, {51, 27},
                                         {4, 0},   {32, 0},  {61, 0},  {-1, 0},  {100000, 0}};
    for (const auto& [button, message] : cases) EXPECT_EQ(nAppKeyTable::getButtonCaption(button), message) << button;
    // A test's own caption for a button with a pair, none for one without.
    nAppKeyTable::overrideCaption(56, 3);
    nAppKeyTable::overrideCaption(4, 3);
    EXPECT_EQ(nAppKeyTable::getButtonCaption(56), 3);
    EXPECT_EQ(nAppKeyTable::getButtonCaption(4), 0);
    nAppKeyTable::resetCaptions();
    EXPECT_EQ(nAppKeyTable::getButtonCaption(56), 25);
}

}  // namespace
