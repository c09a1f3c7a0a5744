// The dial lock: the dials' turns and drags keep their digit in 0-5 and
// animate by notches; the controller's code, count and frame cursor follow
// the GUI language, its held buttons repeat at the pad hold plus a notch,
// its selection stops at the ends, a tap selects a dial and only the
// selected one can be dragged; solving compares from the last dial.
#include <gtest/gtest.h>

#include <cmath>

#include "game/app/sAppPad.h"
#include "game/app/sInputAction.h"
#include "game/gui/front/cTouchBuffer.h"
#include "game/support/AreaTestSupport.h"
#include "game/support/DialLockSupport.h"
#include "game/support/InMemoryResources.h"
#include "gui/instance/cGUIInstAnimation.h"
#include "gui/object/cGUIObj2D.h"
#include "model/resource/rModel.h"
#include "render/camera/rCameraList.h"
#include "sampledata/DialLockSamples.h"
#include "platform/win/WindowSystem.h"
#include "render/camera/sCamera.h"
#include "render/camera/uFreeCamera.h"

namespace {

using nScreenTest::Owned;

// ---- The dials ----

f32 angleAfter(uDial& dial, u32 frames) {
    for (u32 f = 0; f < frames; ++f) dial.move();
    return dial.getAngleXDegrees();
}

TEST(Dial, TurnsWrapTheDigitAndAnimateANotchOverTheGivenFrames) {
    Owned<uDial> dial{kxNew<uDial>()};
    dial->setDigit(0);
    ASSERT_TRUE(dial->turn(0, 2.0f));
    EXPECT_EQ(dial->mDigit, 5) << "direction 0 from 0";
    EXPECT_TRUE(dial->isTurning());
    EXPECT_FALSE(dial->turn(1, 2.0f)) << "a turning dial ignores turns";
    EXPECT_NEAR(angleAfter(*dial, 1), 30.0f, 1e-3f);
    EXPECT_NEAR(angleAfter(*dial, 1), 60.0f, 1e-3f);
    EXPECT_FALSE(dial->isTurning());

    dial->setDigit(5);
    EXPECT_NEAR(dial->getAngleXDegrees(), 60.0f, 1e-3f) << "-300 degrees, the same face";
    ASSERT_TRUE(dial->turn(1, 3.0f));
    EXPECT_EQ(dial->mDigit, 0) << "direction 1 from 5";
    EXPECT_NEAR(angleAfter(*dial, 3), 0.0f, 1e-3f);

    ASSERT_TRUE(dial->turn(1, 0.0f));
    EXPECT_EQ(dial->mDigit, 1);
    EXPECT_FALSE(dial->isTurning()) << "zero frames: nothing left to run, and no division";
    EXPECT_TRUE(std::isfinite(angleAfter(*dial, 1)));
}

TEST(Dial, ADragSnapsOnPastHalfANotchAndBackBelowIt) {
    constexpr f32 kFrames = 2.125f;
    struct Case {
        f32 dragged;
        s8 digit;
        f32 duration, endFromNow;
    };
    for (const Case& c : {Case{95.0f, 4, 25.0f / 60.0f * kFrames, 25.0f}, Case{20.0f, 0, 20.0f / 60.0f * kFrames, -20.0f},
                          Case{-20.0f, 0, 20.0f / 60.0f * kFrames, 20.0f}, Case{-95.0f, 2, 25.0f / 60.0f * kFrames, -25.0f}}) {
        Owned<uDial> dial{kxNew<uDial>()};
        dial->setDigit(0);
        dial->setAngleXDegrees(c.dragged);
        dial->snapDrag(c.dragged, kFrames);
        EXPECT_EQ(dial->mDigit, c.digit) << c.dragged;
        EXPECT_FLOAT_EQ(dial->mAngleXInterpolator.mDuration, c.duration) << c.dragged;
        EXPECT_NEAR(dial->mAngleXInterpolator.mEnd - dial->mAngleXInterpolator.mStart, c.endFromNow, 1e-3f) << c.dragged;
    }
    // Beyond six notches either way, and absurd drags, the digit stays a digit.
    for (f32 dragged : {725.0f, -725.0f, -400.0f, 1.0e9f, -1.0e9f, 3.0e38f}) {
        Owned<uDial> dial{kxNew<uDial>()};
        dial->setDigit(3);
        dial->snapDrag(dragged, kFrames);
        EXPECT_GE(dial->mDigit, 0) << dragged;
        EXPECT_LT(dial->mDigit, 6) << dragged;
    }
    Owned<uDial> dial{kxNew<uDial>()};
    dial->setDigit(0);
    dial->snapDrag(725.0f, kFrames);
    EXPECT_EQ(dial->mDigit, 0) << "twelve notches back round to 0, 5 degrees spring back";
    dial->setDigit(0);
    dial->snapDrag(-400.0f, kFrames);
    EXPECT_EQ(dial->mDigit, 1) << "six notches forward and 40 degrees on to the next: 7 mod 6";
}

TEST(Dial, TheClickSoundsAtEachHalfNotchOnEitherSideButNotAcrossTheSign) {
    struct Case {
        f32 from, to;
        bool click;
    };
    for (const Case& c : {Case{0.0f, 29.0f, false}, Case{29.0f, 31.0f, true}, Case{31.0f, 89.0f, false}, Case{89.0f, 91.0f, true},
                          Case{-29.0f, -31.0f, true}, Case{-31.0f, -89.0f, false}, Case{5.0f, -40.0f, false},
                          Case{179.0f, 149.0f, true}}) {
        EXPECT_EQ(uDial::crossesNotch(c.from, c.to), c.click) << c.from << " to " << c.to;
    }
}

// ---- The controller ----

class DialLockTest : public ::testing::Test {
protected:
    void SetUp() override {
        mpPad->setup();
        for (sPad::Pad& each : mpPad->mPad) each.Be_flag = 0;
    }
    // A lock of the current language's dials, reset and shown with input.
    void makeLock() {
        mpLock.reset(kxNew<uDialUnlockCtrl>());
        mpParts = std::make_unique<nDialTest::HandMadeLock>(*mpLock, mpLock->getDialCount());
        mpLock->reset(1.0f, 2.125f, 4.0f);
        frame();
        mpLock->setDialsVisible(true);
        mpLock->setInputEnabled(true);
    }
    // One frame with pad button `held` held and `released` released
    // (BUTTON_NUM: none), the pointer at mTouch, down while mPointerHeld.
    void frame(u32 held = sAppPad::BUTTON_NUM, u32 released = sAppPad::BUTTON_NUM) {
        setInput(held, released);
        mpLock->move();
        if (mpParts != nullptr) mpParts->moveDials();
    }
    void setInput(u32 held, u32 released) {
        sAppPad::cPad& reader = mpPad->mReaders[0];
        for (u32 b = 0; b < sAppPad::BUTTON_NUM; ++b) {
            reader.mOn[b] = b == held;
            reader.mRelease[b] = b == released;
        }
        mpInput->mpTouchNow->mState.mNow = mTouch;
        mpInput->mpTouchNow->mState.mOn = mPointerHeld ? 1 : 0;
    }
    uDial* dial(u32 i) const { return mpLock->getDial(i); }

    static std::unique_ptr<nWin::System> scriptedWindows() {
        nWin::Config config;
        config.mBackend = nWin::BackendKind::Scripted;
        return nWin::System::create(config);
    }

    nAreaTest::AreaSystems mSystems;
    std::unique_ptr<nWin::System> mWindows = scriptedWindows();
    Owned<sAppPad> mpPad{kxNew<sAppPad>()};
    Owned<sInputAction> mpInput{sInputAction::create()};
    Owned<sCamera> mpCameras{kxNew<sCamera>()};
    Owned<uDialUnlockCtrl> mpLock;
    std::unique_ptr<nDialTest::HandMadeLock> mpParts;
    KxVector2 mTouch{};
    bool mPointerHeld = false;
};

TEST_F(DialLockTest, TheLanguageSetsTheDialsTheCodeAndTheFrameCursor) {
    struct Case {
        u32 language, dials;
        s32 code;
        f32 cursorStep;
        s32 hitWidth;
    };
    for (const Case& c : {Case{0, 6, 314025, 276.0f, 268}, Case{1, 7, 3140254, 229.0f, 230}}) {
        mSystems.mpGUI->setLanguage(c.language, 0u);
        makeLock();
        EXPECT_EQ(mpLock->getDialCount(), c.dials);
        EXPECT_EQ(mpLock->mAnswer, c.code);
        for (u32 i = 0; i < c.dials; ++i) EXPECT_FLOAT_EQ(mpLock->cursorXOf(i), 155.0f + c.cursorStep * f32(i)) << i;
        // The hit rectangles in layout units (no frame layout): each beside the last.
        EXPECT_EQ(dial(0)->mHitRect, (KxRect{155, 135, 155 + c.hitWidth, 949}));
        EXPECT_EQ(dial(1)->mHitRect.left, 155 + c.hitWidth);
        EXPECT_EQ(mpLock->isSolved(), false);
        std::vector<s32> digits;
        for (s32 code = c.code; code > 0; code /= 10) digits.insert(digits.begin(), code % 10);
        digits.resize(c.dials);
        mpParts->showDigits(digits);
        EXPECT_TRUE(mpLock->isSolved()) << c.language;
        mpParts->mDials.back()->setDigit(digits.back() + 1);
        EXPECT_FALSE(mpLock->isSolved()) << "the last dial holds the code's last digit";
        mpLock.reset();
        mpParts.reset();
    }
}

TEST_F(DialLockTest, AScaledScreenRoundsTheHitRectangleOutward) {
    EXPECT_EQ(uDialUnlockCtrl::firstHitRect(1280.0f / 1920.0f, true), (KxRect{103, 90, 103 + 179, 90 + 543}));
    EXPECT_EQ(uDialUnlockCtrl::firstHitRect(1.0f, false), (KxRect{155, 135, 385, 949}));
}

TEST_F(DialLockTest, AHeldTurnRepeatsAtThePadHoldPlusANotchAndAReleaseClearsTheWait) {
    makeLock();
    std::vector<u32> turnedAt;
    s8 last = dial(0)->mDigit;
    for (u32 f = 0; f < 15; ++f) {
        frame(uDialUnlockCtrl::BUTTON_TURN_UP);
        if (dial(0)->mDigit != last) turnedAt.push_back(f), last = dial(0)->mDigit;
    }
    EXPECT_EQ(turnedAt, (std::vector<u32>{0, 7, 14})) << "6.125 frames between turns";
    EXPECT_EQ(dial(0)->mDigit, 3) << "button 10 lowers the digit: 0, 5, 4, 3";
    for (u32 f = 0; f < 3; ++f) frame();
    frame(sAppPad::BUTTON_NUM, uDialUnlockCtrl::BUTTON_TURN_UP);
    frame(uDialUnlockCtrl::BUTTON_TURN_DOWN);
    EXPECT_EQ(dial(0)->mDigit, 4) << "after a release the next press turns at once";
}

TEST_F(DialLockTest, SelectionStopsAtBothEndsAndAHeldButtonStepsEverySixFrames) {
    makeLock();
    frame(uDialUnlockCtrl::BUTTON_PREVIOUS_DIAL);
    EXPECT_EQ(mpLock->mCurrentDial, 0) << "stays on the first";
    frame(sAppPad::BUTTON_NUM, uDialUnlockCtrl::BUTTON_PREVIOUS_DIAL);
    u32 frames = 0;
    for (; frames < 200 && mpLock->mCurrentDial < 5; ++frames) frame(uDialUnlockCtrl::BUTTON_NEXT_DIAL);
    EXPECT_EQ(mpLock->mCurrentDial, 5);
    EXPECT_EQ(frames, 25u) << "steps at frames 0, 6, 12, 18 and 24";
    for (u32 f = 0; f < 20; ++f) frame(uDialUnlockCtrl::BUTTON_NEXT_DIAL);
    EXPECT_EQ(mpLock->mCurrentDial, 5) << "stays on the last";
}

TEST_F(DialLockTest, ATapSelectsADialAndOnlyTheSelectedOneCanBeDragged) {
    makeLock();
    // A press and drag on dial 2 while dial 0 is selected: nothing turns.
    mTouch = {f32(dial(2)->mHitRect.left + 10), 400.0f};
    mPointerHeld = true;
    frame();
    mTouch.y = 480.0f;
    frame();
    frame();
    EXPECT_EQ(mpLock->getDragState(), u32(uDialUnlockCtrl::DRAG_NONE));
    mPointerHeld = false;
    frame();
    EXPECT_EQ(mpLock->mCurrentDial, 2) << "a press without a drag selects the dial under it";
    EXPECT_EQ(dial(2)->mDigit, 0);

    // Now selected, a drag of 95 pixels upward (1 degree a pixel) turns the
    // drum by +95 degrees: one notch, and 35 degrees carry on to the next.
    mTouch = {f32(dial(2)->mHitRect.left + 10), 400.0f};
    mPointerHeld = true;
    frame();
    frame();
    EXPECT_EQ(mpLock->getDragState(), u32(uDialUnlockCtrl::DRAG_DIAL));
    EXPECT_TRUE(mpLock->isBusy()) << "held on a dial";
    mTouch.y = 400.0f - 95.0f;
    frame();
    mPointerHeld = false;
    frame();
    EXPECT_EQ(dial(2)->mDigit, 4) << "two digits down from 0";
    EXPECT_EQ(mpLock->mCurrentDial, 2);
    for (u32 f = 0; f < 5; ++f) frame();
    EXPECT_NEAR(dial(2)->getAngleXDegrees(), 120.0f, 1e-2f) << "snapped onto digit 4's face (-240 degrees)";
    EXPECT_FALSE(mpLock->isBusy());
}

TEST_F(DialLockTest, AResetTurnsEveryDialBackToZeroInTheNextFrame) {
    makeLock();
    frame(uDialUnlockCtrl::BUTTON_TURN_UP);
    frame(sAppPad::BUTTON_NUM, uDialUnlockCtrl::BUTTON_TURN_UP);
    frame(uDialUnlockCtrl::BUTTON_NEXT_DIAL);
    frame(uDialUnlockCtrl::BUTTON_TURN_DOWN);
    for (u32 f = 0; f < 4; ++f) frame();
    ASSERT_EQ(dial(0)->mDigit, 5);
    ASSERT_EQ(dial(1)->mDigit, 1);
    ASSERT_EQ(mpLock->mCurrentDial, 1);
    mpLock->reset(1.0f, 2.125f, 4.0f);
    EXPECT_EQ(mpLock->mCurrentDial, 0);
    EXPECT_EQ(mpLock->getStep(), u32(uDialUnlockCtrl::STEP_RESET));
    EXPECT_EQ(dial(0)->mDigit, 5) << "the digits go back in the next frame";
    frame();
    EXPECT_EQ(mpLock->getStep(), u32(uDialUnlockCtrl::STEP_IDLE));
    for (u32 i = 0; i < mpLock->getDialCount(); ++i) {
        EXPECT_EQ(dial(i)->mDigit, 0) << i;
        EXPECT_NEAR(dial(i)->getAngleXDegrees(), 0.0f, 1e-3f) << i;
        EXPECT_FALSE(dial(i)->isTurning()) << i;
    }
}

// Without the lock camera's list: the dials, but no camera and no frame, and
// showing switches only the dials.
TEST_F(DialLockTest, WithoutItsCameraListTheLockHasOnlyItsDials) {
    Owned<sResource> manager{kxNew<sResource>()};
    InMemoryResources resources;
    ASSERT_NE(resources.load(*manager, &rModel::DTI, nSampleData::kDialModel, nSampleData::dialModel()), nullptr);
    ASSERT_TRUE(uDialUnlockCtrl::open());
    mSystems.step(2);
    uDialUnlockCtrl* lock = uDialUnlockCtrl::getInstance();
    ASSERT_NE(lock, nullptr);
    ASSERT_NE(lock->getDial(0), nullptr);
    EXPECT_EQ(lock->getCamera(), nullptr);
    EXPECT_EQ(lock->getFrameGUI(), nullptr);
    lock->setDialsVisible(true);
    EXPECT_TRUE(lock->getDial(0)->isShown());
    EXPECT_NE(lock->getStep(), u32(uDialUnlockCtrl::STEP_ACTIVE));
    EXPECT_EQ(mpCameras->getViewportCamera(uDialUnlockCtrl::LOCK_VIEWPORT), nullptr);
    lock->close();
    mSystems.step(2);
    resources.releaseAll(*manager);
}

TEST_F(DialLockTest, OpenMakesOneLockOnlyAndWithoutItsModelItStaysEmpty) {
    ASSERT_TRUE(uDialUnlockCtrl::open());
    uDialUnlockCtrl* lock = uDialUnlockCtrl::getInstance();
    ASSERT_NE(lock, nullptr);
    EXPECT_FALSE(uDialUnlockCtrl::open()) << "a second open";
    EXPECT_EQ(uDialUnlockCtrl::getInstance(), lock);
    mSystems.step(2);
    EXPECT_EQ(lock->getDial(0), nullptr) << "no dial model";
    EXPECT_EQ(lock->getFrameGUI(), nullptr);
    EXPECT_FALSE(lock->isSolved()) << "no dials, not solved";
    lock->setDialsVisible(true);
    EXPECT_NE(lock->getStep(), u32(uDialUnlockCtrl::STEP_ACTIVE)) << "without a frame the step stays";
    lock->close();
    EXPECT_EQ(uDialUnlockCtrl::getInstance(), nullptr);
    mSystems.step(2);
}

// ---- Over the sample drum, camera list and frame ----

class DialLockSampleTest : public DialLockTest {
protected:
    void SetUp() override {
        DialLockTest::SetUp();
        mSystems.mpLauncher->changeEpisodeSet(sLauncher::EPISODE_QK);
        mpCameras->mScreenRect = KxRect{0, 0, 1280, 720};
        ASSERT_NE(mResources.load(*mpManager, &rModel::DTI, nSampleData::kDialModel, nSampleData::dialModel()), nullptr);
        ASSERT_NE(mResources.load(*mpManager, &rCameraList::DTI, nSampleData::kLockCameraList, nSampleData::lockCameraList()), nullptr);
        ASSERT_NE(mResources.load(*mpManager, &rGUI::DTI, nSampleData::kDialFrameLayout,
                                  nGuiLayoutFixture::build(nSampleData::dialFrameLayout()).bytes),
                  nullptr);
    }
    void TearDown() override {
        if (uDialUnlockCtrl* lock = uDialUnlockCtrl::getInstance()) lock->close();
        mSystems.step(3);
        mResources.releaseAll(*mpManager);
    }
    // A frame of every unit (the lock and its filed dials) with that input.
    void tick(u32 held = sAppPad::BUTTON_NUM) {
        setInput(held, sAppPad::BUTTON_NUM);
        mSystems.step();
        mSystems.mpUnit->postMoveAll();
        mSystems.mpUnit->updateAll();
    }
    uDialUnlockCtrl* openLock() {
        EXPECT_TRUE(uDialUnlockCtrl::open());
        mSystems.step(2);  // the set-up, then the reset's step
        return uDialUnlockCtrl::getInstance();
    }

    Owned<sResource> mpManager{kxNew<sResource>()};
    InMemoryResources mResources;
};

TEST_F(DialLockSampleTest, TheSetUpBuildsTheRowTakesViewport1AndScalesTheHitRectangles) {
    uDialUnlockCtrl* lock = openLock();
    ASSERT_NE(lock, nullptr);
    ASSERT_EQ(lock->getDialCount(), 6u);
    for (u32 i = 0; i < 6; ++i) {
        const uDial* dial = lock->getDial(i);
        ASSERT_NE(dial, nullptr) << i;
        EXPECT_NE(dial->getModel(), nullptr) << i;
        EXPECT_FLOAT_EQ(dial->mPos.x, 12.5f - 5.0f * f32(i)) << i;
        EXPECT_FALSE(dial->isShown()) << "hidden until the sub panel shows them";
        EXPECT_EQ(dial->getDrawView(), 1u << 1) << "viewport 1 only";
    }
    EXPECT_EQ(lock->getDial(6), nullptr);
    ASSERT_NE(lock->getCamera(), nullptr);
    EXPECT_EQ(mpCameras->getViewportCamera(uDialUnlockCtrl::LOCK_VIEWPORT), lock->getCamera());
    uDialUnlockGUI* gui = lock->getFrameGUI();
    ASSERT_NE(gui, nullptr);
    ASSERT_NE(gui->mpFrame, nullptr);
    ASSERT_NE(gui->mpCursorObject, nullptr);
    EXPECT_EQ(lock->getStep(), u32(uDialUnlockCtrl::STEP_IDLE));

    lock->setDialsVisible(true);
    lock->setInputEnabled(true);
    EXPECT_TRUE(lock->getDial(0)->isShown());
    // 1280 x 720 against the frame's 1920 x 1080: two thirds, rounded outward.
    for (u32 i = 0; i < 6; ++i)
        EXPECT_EQ(lock->getDial(i)->mHitRect, (KxRect{103 + 179 * s32(i), 90, 103 + 179 * s32(i + 1), 633})) << i;
    EXPECT_TRUE(gui->isShown());
    tick(uDialUnlockCtrl::BUTTON_NEXT_DIAL);
    EXPECT_EQ(lock->mCurrentDial, 1);
    EXPECT_FLOAT_EQ(gui->mpCursorObject->getPosX(), 155.0f + 276.0f);
    tick(uDialUnlockCtrl::BUTTON_TURN_DOWN);
    EXPECT_EQ(gui->mpFrame->getSequenceId(), 3u) << "DECIDE while a dial turns";

    lock->setDialsVisible(false);
    EXPECT_EQ(lock->getStep(), u32(uDialUnlockCtrl::STEP_HIDDEN));
    EXPECT_EQ(mpCameras->getViewportCamera(uDialUnlockCtrl::LOCK_VIEWPORT), nullptr) << "viewport 1's camera back";
}

// The stage's camera on viewport 1 goes aside while the dials show and comes
// back when they hide and when the lock closes.
TEST_F(DialLockSampleTest, Viewport1GetsItsCameraBackWhenTheDialsHideAndWhenTheLockCloses) {
    Owned<uFreeCamera> stage{kxNew<uFreeCamera>()};
    mpCameras->setViewportCamera(uDialUnlockCtrl::LOCK_VIEWPORT, stage.get());
    uDialUnlockCtrl* lock = openLock();
    ASSERT_NE(lock, nullptr);
    ASSERT_NE(lock->getCamera(), nullptr);
    auto onViewport = [&] { return mpCameras->getViewportCamera(uDialUnlockCtrl::LOCK_VIEWPORT); };
    EXPECT_EQ(onViewport(), lock->getCamera()) << "taken at the reset";
    lock->setDialsVisible(true);
    lock->setDialsVisible(false);
    EXPECT_EQ(onViewport(), stage.get()) << "hidden";
    lock->setDialsVisible(true);
    EXPECT_EQ(onViewport(), lock->getCamera());
    lock->close();
    EXPECT_EQ(onViewport(), stage.get()) << "closed";
    mSystems.step(3);
    mpCameras->setViewportCamera(uDialUnlockCtrl::LOCK_VIEWPORT, nullptr);
}

TEST_F(DialLockSampleTest, TheArrowsTurnTheSelectedDial) {
    uDialUnlockCtrl* lock = openLock();
    ASSERT_NE(lock, nullptr);
    lock->setDialsVisible(true);
    lock->setInputEnabled(true);
    tick();
    // The draw's mapping of a design-size screen.
    lock->getFrameGUI()->updateLayout(uGUI::LayoutRect{0, 0, 1920, 1080});
    mTouch = {nSampleData::kDialArrowX, nSampleData::kDialArrowDownY};
    mPointerHeld = true;
    tick();
    mPointerHeld = false;
    tick();
    EXPECT_EQ(lock->getDial(0)->mDigit, 1) << "the down arrow raises the digit";
}

}  // namespace
