// The pointer and touch input actions: the capture from the mouse, the
// per-frame step with the input mode and the buffer shift, the queries, the
// reset, the copy of a buffer's state, the touch buffer's gestures and the
// frame over the real devices.
#include "game/app/sInputAction.h"

#include <gtest/gtest.h>

#include <memory>

#include "app/input/sKeyboard.h"
#include "core/property/KxPropertyList.h"
#include "game/gui/front/cTouchBuffer.h"
#include "platform/win/WindowSystem.h"

namespace {

struct Deleter {
    void operator()(KxObject* object) const { kxDelete(object); }
};
template <class T>
using Owned = std::unique_ptr<T, Deleter>;

using Mouse = sInputAction::MouseFrame;

// The first mouse button held at (x, y): pressed in its first frame.
Mouse held(s32 x, s32 y, bool pressed = false) {
    Mouse mouse;
    mouse.mX = x;
    mouse.mY = y;
    mouse.mOn = 1;
    mouse.mOld = pressed ? 0 : 1;
    mouse.mTrigger = pressed ? 1 : 0;
    mouse.mChange = pressed ? 1 : 0;
    return mouse;
}

Mouse released(s32 x, s32 y) {
    Mouse mouse;
    mouse.mX = x;
    mouse.mY = y;
    mouse.mOld = mouse.mRelease = mouse.mChange = 1;
    return mouse;
}

Mouse movedTo(s32 x, s32 y) {
    Mouse mouse;
    mouse.mX = x;
    mouse.mY = y;
    return mouse;
}

class InputActionTest : public ::testing::Test {
protected:
    // A frame: the step over this frame's devices, then the capture at its end.
    void frame(const Mouse& mouse, bool pad = false, bool key = false) {
        mInput->step(mouse, pad, key);
        mInput->captureMouse(mouse);
    }
    // The pointer of `mouse` captured and stepped into this frame.
    void now(const Mouse& mouse) {
        mInput->captureMouse(mouse);
        mInput->step(Mouse{}, false, false);
    }

    Owned<sInputAction> mInput{sInputAction::create()};
};

TEST_F(InputActionTest, ConstructionMakesTheSingletonInPadModeWithThreeBuffers) {
    EXPECT_EQ(sInputAction::getInstance(), mInput.get());
    EXPECT_TRUE(sInputAction::isActive());
    EXPECT_TRUE(mInput->isPadMode());
    EXPECT_EQ(mInput->getInputMode(), sInputAction::MODE_PAD);
    EXPECT_EQ(mInput->getInputModeOld(), sInputAction::MODE_PAD);
    ASSERT_NE(mInput->mpTouchNow, nullptr);
    EXPECT_NE(mInput->mpTouchNow, mInput->mpTouchOld);
    EXPECT_NE(mInput->mpTouchOld, mInput->mpTouchNext);
    mInput.reset();
    EXPECT_EQ(sInputAction::getInstance(), nullptr);
    EXPECT_FALSE(sInputAction::isActive()) << "torn down: the update does nothing";
}

TEST_F(InputActionTest, ThePhaseStepTakesTheSingletonBack) {
    Owned<sInputAction> second{sInputAction::create()};
    EXPECT_EQ(sInputAction::getInstance(), second.get()) << "the newest instance registers itself";
    cSystem& system = *mInput;
    system.clear();
    EXPECT_EQ(sInputAction::getInstance(), mInput.get());
    second->clear();
    EXPECT_EQ(sInputAction::getInstance(), second.get());
}

TEST_F(InputActionTest, TheModeFollowsTheKindOfInputInItsOrder) {
    struct Case {
        const char* name;
        s32 before;
        Mouse mouse;
        bool pressNow;  // a first-button press in this frame's buffer
        bool pad;
        bool key;
        s32 expected;
    };
    Mouse wheel;
    wheel.mWheel = -120;
    Mouse second;
    second.mOn = 1u << 1;
    const Case cases[] = {
        {"only the wheel", sInputAction::MODE_PAD, wheel, false, false, false, sInputAction::MODE_POINTER},
        {"second button held", sInputAction::MODE_KEYBOARD, second, false, false, false, sInputAction::MODE_POINTER},
        {"pad and a held key", sInputAction::MODE_POINTER, Mouse{}, false, true, true, sInputAction::MODE_PAD},
        {"pad, key and a first-button press", sInputAction::MODE_PAD, Mouse{}, true, true, true,
         sInputAction::MODE_POINTER},
        {"a key alone", sInputAction::MODE_PAD, Mouse{}, false, false, true, sInputAction::MODE_KEYBOARD},
        {"nothing keeps it", sInputAction::MODE_KEYBOARD, Mouse{}, false, false, false, sInputAction::MODE_KEYBOARD},
        {"moving the mouse keeps it", sInputAction::MODE_PAD, movedTo(300, 200), false, false, false,
         sInputAction::MODE_PAD},
    };
    for (const Case& c : cases) {
        mInput->resetTouch();
        if (c.pressNow) now(held(5, 5, true));
        mInput->mInputMode = c.before;
        mInput->step(c.mouse, c.pad, c.key);
        EXPECT_EQ(mInput->getInputMode(), c.expected) << c.name;
        EXPECT_EQ(mInput->getInputModeOld(), c.before) << c.name;
        EXPECT_EQ(mInput->isPadMode(), c.expected == sInputAction::MODE_PAD) << c.name;
    }
}

TEST_F(InputActionTest, APressTakesItsPositionAndAMouseWithoutButtonMovesNothing) {
    frame(movedTo(40, 50));
    mInput->step(Mouse{}, false, false);
    EXPECT_EQ(mInput->getTouchX(), 0) << "no button: the pointer stays";
    frame(held(10, 20, true));
    mInput->step(Mouse{}, false, false);
    EXPECT_TRUE(mInput->isTouchTrigger());
    EXPECT_TRUE(mInput->isTouchOn());
    EXPECT_EQ(mInput->getTouchX(), 10);
    EXPECT_EQ(mInput->getTouchY(), 20);
    EXPECT_EQ(mInput->mpTouchNow->mState.mPressPos.x, 10.0f);
    // Dragged, then released elsewhere: the release frame still takes its position.
    now(held(30, 20));
    EXPECT_FALSE(mInput->isTouchTrigger());
    EXPECT_EQ(mInput->getTouchX(), 30);
    EXPECT_FLOAT_EQ(mInput->getMoveX(), 20.0f) << "this frame's movement while down";
    now(released(35, 25));
    EXPECT_TRUE(mInput->isTouchRelease());
    EXPECT_FALSE(mInput->isTouchOn());
    EXPECT_EQ(mInput->getTouchX(), 35);
    EXPECT_EQ(mInput->getTouchY(), 25);
    EXPECT_EQ(mInput->getMove(), &mInput->mpTouchNow->mState.mMoveAverage) << "the average once lifted";
    now(movedTo(90, 90));
    EXPECT_FALSE(mInput->isTouchRelease());
    EXPECT_EQ(mInput->getTouchX(), 35) << "then it stays where it was";
    EXPECT_EQ(mInput->mpTouchOld->mState.mRelease, 1) << "the previous frame's buffer";
}

TEST_F(InputActionTest, TouchCoordinatesTruncateTowardZero) {
    struct Case {
        f32 value;
        s32 expected;
    };
    for (Case c : {Case{10.9f, 10}, Case{-0.5f, 0}, Case{-3.7f, -3}, Case{0.0f, 0}}) {
        mInput->mpTouchNow->mState.mNow = KxVector2{c.value, -c.value};
        EXPECT_EQ(mInput->getTouchX(), c.expected) << c.value;
        EXPECT_EQ(mInput->getTouchY(), -c.expected) << c.value;
        EXPECT_FLOAT_EQ(mInput->getTouchPosX(), c.value);
        EXPECT_EQ(mInput->getTouchPos(), &mInput->mpTouchNow->mState.mNow);
    }
}

TEST_F(InputActionTest, TheWheelAndTheSecondButtonAreReadFromTheMouseOfTheFrame) {
    Mouse mouse;
    mouse.mWheel = 120;
    mouse.mTrigger = 1u << 1;
    mInput->step(mouse, false, false);
    EXPECT_TRUE(mInput->isWheelUp());
    EXPECT_FALSE(mInput->isWheelDown());
    EXPECT_TRUE(mInput->isMouseButton1Trigger());
    EXPECT_FALSE(mInput->isTouchTrigger()) << "the second button is no touch";
    mouse.mWheel = -1;
    mouse.mTrigger = 1;
    mInput->step(mouse, false, false);
    EXPECT_TRUE(mInput->isWheelDown());
    EXPECT_FALSE(mInput->isMouseButton1Trigger());
}

TEST_F(InputActionTest, ResetClearsThisAndThePreviousFrameButNotTheCapture) {
    frame(held(10, 20, true));
    frame(held(12, 20));
    mInput->resetTouch();
    EXPECT_FALSE(mInput->isTouchOn());
    EXPECT_EQ(mInput->getTouchX(), 10) << "the pointer stays where it was";
    EXPECT_EQ(mInput->mpTouchNow->mState.mPressPos.x, cTouchBuffer::NO_POSITION);
    EXPECT_EQ(mInput->mpTouchOld->mState.mOn, 0);
    EXPECT_EQ(mInput->mpTouchNext->mState.mOn, 1);
}

TEST_F(InputActionTest, EachFrameThePreviousBufferTakesThisFramesValuesAndThisFrameTheCaptured) {
    cTouchBuffer& next = *mInput->mpTouchNext;
    next.mState.mNow = KxVector2{4.0f, 5.0f};
    next.mState.mTap = 1;
    next.mState.mHoldTime = 99.0f;
    mInput->step(Mouse{}, false, false);
    EXPECT_FLOAT_EQ(mInput->mpTouchNow->mState.mNow.y, 5.0f);
    EXPECT_EQ(mInput->mpTouchNow->mState.mHoldTime, 99.0f) << "settings travel with the values";
    next.mState.mTap = 0;
    mInput->step(Mouse{}, false, false);
    EXPECT_EQ(mInput->mpTouchOld->mState.mTap, 1);
    EXPECT_FALSE(mInput->isTap());
}

TEST_F(InputActionTest, ResetFlickClearsTheFlicksOfThisAndThePreviousFrame) {
    for (cTouchBuffer* buffer : {mInput->mpTouchNow, mInput->mpTouchOld, mInput->mpTouchNext}) buffer->mState.mLeft = 1;
    mInput->resetFlick();
    EXPECT_FALSE(mInput->isFlickLeft());
    EXPECT_EQ(mInput->mpTouchOld->mState.mLeft, 0);
    EXPECT_EQ(mInput->mpTouchNext->mState.mLeft, 1) << "the capture is next frame's";
}


TEST_F(InputActionTest, GesturesTapHoldRepeatAndFlick) {
    // A short still press is a tap.
    frame(held(100, 100, true));
    frame(held(100, 100));
    frame(released(101, 100));
    mInput->step(Mouse{}, false, false);
    EXPECT_TRUE(mInput->isTap());
    EXPECT_FALSE(mInput->isFlick());
    // A long still press holds and repeats; its release is no tap.
    frame(held(100, 100, true));
    bool repeated = false;
    for (u32 f = 0; f < 40; ++f) {
        frame(held(100, 100));
        repeated = repeated || (f > 25 && mInput->isRepeat());
    }
    mInput->step(Mouse{}, false, false);
    EXPECT_TRUE(mInput->isHold());
    EXPECT_TRUE(repeated);
    frame(released(100, 100));
    mInput->step(Mouse{}, false, false);
    EXPECT_FALSE(mInput->isTap());
    // A fast stroke to the left, a frame after, flicks left when it lifts:
    // the frame up starts the gesture clocks again.
    frame(movedTo(0, 0));
    frame(held(400, 100, true));
    for (s32 x = 370; x >= 250; x -= 30) frame(held(x, 100));
    frame(released(220, 100));
    mInput->step(Mouse{}, false, false);
    EXPECT_TRUE(mInput->isFlick());
    EXPECT_TRUE(mInput->isFlickLeft());
    EXPECT_FALSE(mInput->isFlickRight());
    EXPECT_TRUE(mInput->isTap()) << "quick too";
}

TEST_F(InputActionTest, TheFrameReadsTheKeyboardThroughTheAppKeyTable) {
    nWin::Config config;
    config.mBackend = nWin::BackendKind::Scripted;
    std::unique_ptr<nWin::System> windows = nWin::System::create(config);
    Owned<sKeyboard> keyboard(kxNew<sKeyboard>());
    keyboard->On['Q' / 32] |= 1u << ('Q' % 32);
    mInput->update();
    EXPECT_EQ(mInput->getInputMode(), sInputAction::MODE_KEYBOARD);
    keyboard->On['Q' / 32] = 0;
    mInput->mInputMode = sInputAction::MODE_PAD;
    keyboard->On[0x1B / 32] |= 1u << (0x1B % 32);
    mInput->update();
    EXPECT_EQ(mInput->getInputMode(), sInputAction::MODE_KEYBOARD) << "Escape counts as well";
}

}  // namespace
