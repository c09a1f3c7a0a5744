// The back button on its sample layout, driven by the pad's words and the
// scripted pointer: its entrance by variant, a press by the pad's back
// button or a click, what blocks it, and a press that slides off.
#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <vector>

#include "game/app/sAppGUI.h"
#include "game/app/sAppPad.h"
#include "game/app/sInputAction.h"
#include "game/app/sLauncher.h"
#include "game/gui/front/uBackBtnGUI.h"
#include "game/gui/front/uSysMsgGUI.h"
#include "game/support/FrontGUIFixture.h"
#include "game/unit/sAppUnit.h"
#include "gui/instance/cGUIInstAnimation.h"
#include "gui/layout/rGUI.h"
#include "sampledata/StartupLayouts.h"

namespace {

constexpr u32 kBackButtonGUI = 38;
constexpr u32 kBackFrames = nSampleData::kBackButtonFrames;
// A point on the button's face and one well off it.
constexpr s32 kBackOnX = s32(nSampleData::kBackButtonFace.x + 20), kBackOnY = s32(nSampleData::kBackButtonFace.y + 20);
constexpr s32 kBackOffX = 200, kBackOffY = 200;

class uBackBtnGUITest : public FrontGUIFixture {
protected:
    uBackBtnGUITest() : FrontGUIFixture(UNITS | PADS | INPUT) {}
    void SetUp() override {
        FrontGUIFixture::SetUp();
        holdLayout(uBackBtnGUI::LAYOUT, nSampleData::backButtonLayout());
        mpLauncher->setEpisodeSet(sLauncher::EPISODE_VX);
    }
    void TearDown() override {
        gui().setGUI(71, nullptr);
        mOptions.reset();
        FrontGUIFixture::TearDown();
    }

    // The button opened, set up and shown: it waits for input.
    uBackBtnGUI* shown() {
        auto* back = kxCast<uBackBtnGUI>(gui().getGUI(kBackButtonGUI));
        EXPECT_NE(back, nullptr);
        if (back == nullptr) return nullptr;
        frame();
        EXPECT_NE(back->mpInstBtn, nullptr);
        EXPECT_NE(back->mpText, nullptr) << "object 4 of the button";
        EXPECT_EQ(back->getPriority(), uBackBtnGUI::DRAW_PRIORITY);
        back->show(false);
        frames(kBackFrames + 2);
        EXPECT_EQ(back->getRoutine(), uBackBtnGUI::WAITING);
        return back;
    }
    // One frame with the pointer at (x, y), its button held or not (a
    // change of it triggers or releases), and the pad's `pressed` buttons
    // triggered.
    void frame(s32 x = kBackOffX, s32 y = kBackOffY, bool held = false, std::initializer_list<u32> pressed = {}) {
        if (cUnit* unit = gui().peekGUI(kBackButtonGUI); unit != nullptr)
            static_cast<uGUI*>(unit)->updateLayout(uGUI::LayoutRect{0, 0, 1280, 720});
        sInputAction::MouseFrame mouse;
        mouse.mX = x;
        mouse.mY = y;
        mouse.mOn = held ? 1u : 0u;
        mouse.mOld = mHeld ? 1u : 0u;
        mouse.mTrigger = held && !mHeld ? 1u : 0u;
        mouse.mRelease = !held && mHeld ? 1u : 0u;
        mouse.mChange = mouse.mTrigger | mouse.mRelease;
        mHeld = held;
        mpInput->captureMouse(mouse);
        mpInput->step(mouse, false, false);
        for (u32 b : pressed) pad().mTrigger[b] = true;
        mpUnits->update();
        mpUnits->updateAll();  // the animations advance
        for (u32 b : pressed) pad().mTrigger[b] = false;
    }
    void frames(u32 count, s32 x = kBackOffX, s32 y = kBackOffY, bool held = false) {
        for (u32 i = 0; i < count; ++i) frame(x, y, held);
    }
    // A click on the button: pressed, then let go there.
    void click(uBackBtnGUI&) {
        frame(kBackOnX, kBackOnY, true);
        frame(kBackOnX, kBackOnY, false);
    }
    static u32 sequenceOf(const uBackBtnGUI& back) { return back.mpInstBtn->getSequenceId(); }
    // Whether a press came through within the press sequence's length.
    bool pressedSoon(uBackBtnGUI& back) {
        frames(kBackFrames + 2);
        return back.isPressed();
    }

    std::unique_ptr<uAppGUI, void (*)(uAppGUI*)> mOptions{nullptr, [](uAppGUI* gui) { kxDelete(gui); }};
    bool mHeld = false;
};

TEST_F(uBackBtnGUITest, ShowEntersBySequenceOfItsVariantAndClearsAPendingPress) {
    for (bool variant : {true, false}) {
        SCOPED_TRACE(variant ? "variant" : "plain");
        uBackBtnGUI* back = shown();
        ASSERT_NE(back, nullptr);
        frame(kBackOffX, kBackOffY, false, {uBackBtnGUI::PAD_BACK});
        ASSERT_TRUE(pressedSoon(*back));
        EXPECT_EQ(back->getRoutine(), uBackBtnGUI::HIDDEN);
        back->mStatus |= uBackBtnGUI::STATUS_DISABLED | uBackBtnGUI::STATUS_INPUT_TAKEN;
        back->show(variant);
        EXPECT_EQ(back->mStatus, variant ? uBackBtnGUI::STATUS_VARIANT : 0u) << "pressed, disabled and taken cleared";
        frame();
        EXPECT_EQ(sequenceOf(*back), variant ? uBackBtnGUI::SEQ_ENTRANCE : uBackBtnGUI::SEQ_NORMAL);
        EXPECT_EQ(back->getRoutine(), uBackBtnGUI::ENTERING);
        frames(kBackFrames + 1);
        EXPECT_EQ(back->getRoutine(), uBackBtnGUI::WAITING);
        EXPECT_TRUE(back->mpInstBtn->getMouseReaction());
        gui().close(kBackButtonGUI);
        frames(2);
    }
}

TEST_F(uBackBtnGUITest, ThePadsBackButtonOrAClickPressesItAfterItsPressSequence) {
    for (bool byClick : {false, true}) {
        SCOPED_TRACE(byClick ? "click" : "pad");
        uBackBtnGUI* back = shown();
        ASSERT_NE(back, nullptr);
        if (byClick) {
            frame(kBackOnX, kBackOnY, true);
            EXPECT_EQ(back->getRoutine(), uBackBtnGUI::HELD);
            EXPECT_EQ(sequenceOf(*back), uBackBtnGUI::SEQ_HELD);
            frames(3, kBackOnX, kBackOnY, true);
            EXPECT_EQ(back->getRoutine(), uBackBtnGUI::HELD) << "held on the button";
            frame(kBackOnX, kBackOnY, false);
        } else {
            frame(kBackOffX, kBackOffY, false, {uBackBtnGUI::PAD_BACK});
        }
        EXPECT_EQ(back->getRoutine(), uBackBtnGUI::PRESSED);
        EXPECT_EQ(sequenceOf(*back), uBackBtnGUI::SEQ_PRESSED);
        EXPECT_NE(back->mStatus & uBackBtnGUI::STATUS_INPUT_TAKEN, 0u) << "the deciding frame's input is taken";
        EXPECT_FALSE(back->isPressed()) << "not before its sequence ends";
        frame();
        EXPECT_EQ(back->mStatus & uBackBtnGUI::STATUS_INPUT_TAKEN, 0u) << "cleared the next frame";
        EXPECT_TRUE(pressedSoon(*back));
        EXPECT_EQ(back->getRoutine(), uBackBtnGUI::HIDDEN);
        gui().close(kBackButtonGUI);
        frames(2);
    }
}

TEST_F(uBackBtnGUITest, NeitherPadNorClickPressesItWhileSomethingBlocksIt) {
    enum Block { DIALOG, DISABLED, OPTIONS };
    struct Case {
        const char* name;
        Block block;
        bool clickBlocked;
    };
    // The options screen keeps only the pad's back button from it.
    const Case cases[] = {{"dialog open", DIALOG, true}, {"disabled", DISABLED, true}, {"options shown", OPTIONS, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        uBackBtnGUI* back = shown();
        ASSERT_NE(back, nullptr);
        uSysMsgGUI* dialog = nullptr;
        if (c.block == DIALOG) {
            dialog = kxCast<uSysMsgGUI>(gui().getGUI(uBackBtnGUI::DIALOG_GUI));
            ASSERT_NE(dialog, nullptr);
            frame();
            dialog->mFlag |= uSysMsgGUI::FLAG_OPEN;
            EXPECT_FALSE(back->isUsable());
        } else if (c.block == DISABLED) {
            back->mStatus |= uBackBtnGUI::STATUS_DISABLED;
        } else {
            mOptions.reset(kxNew<uAppGUI>());
            mOptions->setShown(true);
            gui().setGUI(uBackBtnGUI::OPTIONS_GUI, mOptions.get());
        }
        frame(kBackOffX, kBackOffY, false, {uBackBtnGUI::PAD_BACK});
        EXPECT_FALSE(pressedSoon(*back)) << "the pad's back button";
        EXPECT_EQ(back->getRoutine(), uBackBtnGUI::WAITING);
        click(*back);
        EXPECT_EQ(pressedSoon(*back), !c.clickBlocked) << "a click";
        if (dialog != nullptr) dialog->mFlag &= ~uSysMsgGUI::FLAG_OPEN;
        gui().setGUI(uBackBtnGUI::OPTIONS_GUI, nullptr);
        mOptions.reset();
        gui().close(kBackButtonGUI);
        frames(2);
    }
}

TEST_F(uBackBtnGUITest, APressThatSlidesOffAndIsReleasedElsewhereDoesNotPressIt) {
    struct Case {
        const char* name;
        s32 set;
        bool slideFirst;  // off while still held, or off in the frame of the release
        bool taken;
    };
    // In the VX set the slide takes the frame's input.
    const Case cases[] = {{"VX, slid then released", sLauncher::EPISODE_VX, true, true},
                          {"QK, slid then released", sLauncher::EPISODE_QK, true, false},
                          {"VX, released as it slid", sLauncher::EPISODE_VX, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        mpLauncher->resetEpisodeSet();
        mpLauncher->setEpisodeSet(c.set);
        uBackBtnGUI* back = shown();
        ASSERT_NE(back, nullptr);
        frame(kBackOnX, kBackOnY, true);
        ASSERT_EQ(back->getRoutine(), uBackBtnGUI::HELD);
        if (c.slideFirst) {
            frame(kBackOffX, kBackOffY, true);
            EXPECT_EQ(back->getRoutine(), uBackBtnGUI::WAITING);
            EXPECT_EQ(sequenceOf(*back), uBackBtnGUI::SEQ_NORMAL);
            EXPECT_EQ((back->mStatus & uBackBtnGUI::STATUS_INPUT_TAKEN) != 0, c.taken);
        }
        frame(kBackOffX, kBackOffY, false);
        EXPECT_EQ(back->getRoutine(), uBackBtnGUI::WAITING);
        EXPECT_FALSE(pressedSoon(*back));
        gui().close(kBackButtonGUI);
        frames(2);
    }
}

TEST_F(uBackBtnGUITest, OwnersHideItThroughTheSharedLeaveRoutine) {
    uBackBtnGUI* back = shown();
    ASSERT_NE(back, nullptr);
    // A stale step byte must not skip the leave's sequence.
    back->mRno |= 1u << 8;
    back->setRno2();
    frame();
    EXPECT_EQ(back->getRoutine(), uBackBtnGUI::LEAVING);
    EXPECT_EQ(sequenceOf(*back), uBackBtnGUI::SEQ_LEAVE);
    frame(kBackOffX, kBackOffY, false, {uBackBtnGUI::PAD_BACK});
    frames(kBackFrames);
    EXPECT_EQ(back->getRoutine(), uBackBtnGUI::HIDDEN);
    EXPECT_FALSE(back->isPressed()) << "no press while leaving or hidden";
    click(*back);
    EXPECT_FALSE(pressedSoon(*back));
}

}  // namespace
