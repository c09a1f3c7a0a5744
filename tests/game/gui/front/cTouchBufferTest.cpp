// The touch buffer's gestures in milliseconds of the frame clock: repeat,
// hold and tap timing, flicks against the output's flick distance, the
// glide of the average movement, the reset values, the clock's refusal of
// unusable deltas, and the touch system's defaults.
#include "game/gui/front/cTouchBuffer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "core/property/KxPropertyList.h"
#include "render/device/sRender.h"

namespace {

struct Deleter {
    void operator()(KxObject* object) const { kxDelete(object); }
};
template <class T>
using Owned = std::unique_ptr<T, Deleter>;

// 100 frames a second: every frame is 10 ms, exact in floats.
constexpr f32 kRate = 100.0f;

// The owner's part of a frame, as the input actions write it, then the update.
class Pointer {
public:
    explicit Pointer(cTouchBuffer& buffer) : mBuffer(buffer) {}
    void press(f32 x, f32 y) { frame(1, 0, 1, 0, x, y); }
    void hold(f32 x, f32 y) { frame(1, 1, 0, 0, x, y); }
    void release(f32 x, f32 y) { frame(0, 1, 0, 1, x, y); }
    void idle(f32 delta = 1.0f) {
        cTouchBuffer::State& s = mBuffer.mState;
        s.mOn = s.mOld = s.mTrigger = s.mRelease = s.mChange = 0;
        mBuffer.update(kRate, delta);
    }

private:
    void frame(s32 on, s32 old, s32 trigger, s32 release, f32 x, f32 y) {
        cTouchBuffer::State& s = mBuffer.mState;
        s.mOn = on;
        s.mOld = old;
        s.mTrigger = trigger;
        s.mRelease = release;
        s.mChange = on != old ? 1 : 0;
        if (trigger == 1) s.mPressPos = KxVector2{x, y};
        s.mNow = KxVector2{x, y};
        mBuffer.update(kRate, 1.0f);
    }
    cTouchBuffer& mBuffer;
};

class TouchBufferTest : public ::testing::Test {
protected:
    Owned<cTouchBuffer> mBuffer{kxNew<cTouchBuffer>()};
    Pointer mPointer{*mBuffer};
};

TEST_F(TouchBufferTest, ALongPressRepeatsEveryHalfSecondHoldsFromHalfASecondAndIsNoTap) {
    mPointer.press(50, 50);
    std::vector<u32> pulses;
    u32 holdFrom = 0;
    for (u32 ms = 10; ms <= 1200; ms += 10) {
        mPointer.hold(50, 50);
        if (mBuffer->mState.mRepeat != 0) pulses.push_back(ms);
        if (mBuffer->mState.mHold != 0 && holdFrom == 0) holdFrom = ms;
    }
    EXPECT_EQ(pulses, (std::vector<u32>{500, 1000}));
    EXPECT_EQ(holdFrom, 500u);
    EXPECT_EQ(mBuffer->mState.mHold, 1) << "held to the end";
    EXPECT_FLOAT_EQ(mBuffer->mState.mTotalTime, 1200.0f);
    mPointer.release(50, 50);
    EXPECT_EQ(mBuffer->mState.mTap, 0);
    EXPECT_EQ(mBuffer->mState.mHold, 0) << "lifted";
}

// A 1280 x 720 output gives a flick distance of 36 pixels; the press
// movement on release decides the directions, several at once.
TEST_F(TouchBufferTest, AQuickReleaseTapsAndFlicksPastTheOutputsFlickDistance) {
    Owned<sRender> render{kxNew<sRender>()};
    render->mBackBufferSize[0] = 1280;
    render->mBackBufferSize[1] = 720;
    mBuffer->resetFlick();
    EXPECT_FLOAT_EQ(mBuffer->mState.mScreenSize, 720.0f);
    EXPECT_FLOAT_EQ(mBuffer->mState.mFlickPercent, 5.0f);
    EXPECT_FLOAT_EQ(mBuffer->mState.mFlickSize, 36.0f);
    struct Case {
        f32 dx, dy;
        u32 ms;
        s32 tap, up, down, left, right;
    };
    const Case cases[] = {
        {60, 0, 300, 1, 0, 0, 0, 1},   {30, 0, 300, 1, 0, 0, 0, 0},    {-40, -40, 300, 1, 1, 0, 1, 0},
        {0, 37, 300, 1, 0, 1, 0, 0},   {60, 0, 600, 0, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        mPointer.idle();
        mPointer.press(100, 100);
        for (u32 ms = 10; ms <= c.ms; ms += 10) mPointer.hold(100 + c.dx, 100 + c.dy);
        mPointer.release(100 + c.dx, 100 + c.dy);
        const cTouchBuffer::State& s = mBuffer->mState;
        const s32 got[] = {s.mTap, s.mUp, s.mDown, s.mLeft, s.mRight};
        const s32 expected[] = {c.tap, c.up, c.down, c.left, c.right};
        for (u32 i = 0; i < 5; ++i) EXPECT_EQ(got[i], expected[i]) << c.dx << "," << c.dy << " " << c.ms << " ms, flag " << i;
    }
}

TEST_F(TouchBufferTest, BeforeAnyMeasureEveryMovementOfAQuickReleaseFlicks) {
    mPointer.press(10, 10);
    mPointer.hold(11, 10);
    mPointer.release(11, 10);
    EXPECT_EQ(mBuffer->mState.mRight, 1);
    EXPECT_EQ(mBuffer->mState.mTap, 1);
}

TEST_F(TouchBufferTest, TheAverageMovementGlidesOutBySixteenPerFrameUnitAfterRelease) {
    mPointer.press(0, 0);
    for (f32 x = 20; x <= 200; x += 20) mPointer.hold(x, 0);
    EXPECT_EQ(mBuffer->mState.mBufferCount, cTouchBuffer::MOVE_BUFFER_NUM);
    EXPECT_FLOAT_EQ(mBuffer->mState.mMoveAverage.x, 20.0f);
    mPointer.release(200, 0);
    EXPECT_FLOAT_EQ(mBuffer->mState.mMoveAverage.x, 4.0f);
    EXPECT_FLOAT_EQ(mBuffer->mState.mMoveAverage.y, 0.0f);
    EXPECT_EQ(mBuffer->mState.mBufferCount, 0u);
    mPointer.idle();
    EXPECT_FLOAT_EQ(mBuffer->mState.mMoveAverage.x, 0.0f);
}

TEST_F(TouchBufferTest, TheAverageIsTheMeanOfTheValidMovementsNewestFirst) {
    mPointer.press(0, 0);
    mPointer.hold(30, 0);
    mPointer.hold(30, 9);
    const cTouchBuffer::State& s = mBuffer->mState;
    EXPECT_EQ(s.mBufferCount, 3u) << "the press frame's still movement counts";
    EXPECT_FLOAT_EQ(s.mMoveBuffer[0].y, 9.0f);
    EXPECT_FLOAT_EQ(s.mMoveBuffer[1].x, 30.0f);
    EXPECT_FLOAT_EQ(s.mMoveAverage.x, 10.0f);
    EXPECT_FLOAT_EQ(s.mMoveAverage.y, 3.0f);
    EXPECT_FLOAT_EQ(s.mPressMove.x, 30.0f);
    EXPECT_FLOAT_EQ(s.mFrameMove.x, 0.0f);
}

TEST_F(TouchBufferTest, ResetLeavesNoPressedOrPreviousPositionUntilTheNextPressAndFrame) {
    mPointer.press(5, 6);
    mPointer.hold(7, 6);
    mBuffer->mState.mLeft = 1;
    mBuffer->reset();
    const cTouchBuffer::State& s = mBuffer->mState;
    EXPECT_EQ(s.mPressPos.x, cTouchBuffer::NO_POSITION);
    EXPECT_EQ(s.mPrevPos.y, cTouchBuffer::NO_POSITION);
    EXPECT_FLOAT_EQ(s.mNow.x, 7.0f) << "the pointer stays where it is";
    EXPECT_EQ(s.mLeft, 1) << "flicks are not the reset's";
    EXPECT_FLOAT_EQ(s.mTotalTime, 10.0f) << "nor the clock";
    EXPECT_FLOAT_EQ(s.mRepeatTimer, 500.0f);
    EXPECT_FLOAT_EQ(s.mDecaySpeed, 16.0f);
    mPointer.press(20, 30);
    EXPECT_FLOAT_EQ(s.mPressPos.x, 20.0f);
    EXPECT_FLOAT_EQ(s.mPrevPos.y, 30.0f);
}

TEST_F(TouchBufferTest, AFrameDeltaThatIsNotFiniteOrIsNegativeMovesNoClock) {
    for (f32 delta : {std::numeric_limits<f32>::quiet_NaN(), std::numeric_limits<f32>::infinity(), -1.0f}) {
        Owned<cTouchBuffer> buffer{kxNew<cTouchBuffer>()};
        cTouchBuffer::State& s = buffer->mState;
        s.mOn = s.mTrigger = 1;
        buffer->update(kRate, 1.0f);
        s.mTrigger = 0;
        s.mMoveAverage = KxVector2{20.0f, 0.0f};
        buffer->update(kRate, delta);
        EXPECT_EQ(s.mFrameTime, 0.0f) << delta;
        EXPECT_EQ(s.mTotalTime, 0.0f) << delta;
        EXPECT_EQ(s.mRepeatTimer, 500.0f) << delta;
        EXPECT_EQ(s.mHoldTimer, 500.0f) << delta;
        EXPECT_EQ(s.mTapTimer, 500.0f) << delta;
        s.mOn = 0;
        buffer->update(kRate, delta);
        EXPECT_TRUE(std::isfinite(s.mMoveAverage.x)) << delta;
    }
}

TEST_F(TouchBufferTest, PropertiesCarryTheEngineNamesAndTheActionResets) {
    KxPropertyList list;
    mBuffer->buildPropertyList(list);
    // Shift-JIS: タッチ機能のリセット, 現在, 押した瞬間, 移動量バッファ, 有効バッファ数.
    for (const char* name : {"\x83^\x83\x62\x83`\x8b@\x94\x5c\x82\xcc\x83\x8a\x83Z\x83\x62\x83g", "\x8c\xbb\x8d\xdd",
                             "\x89\x9f\x82\xb5\x82\xbd\x8f\x75\x8a\xd4", "\x88\xda\x93\xae\x97\xca\x83o\x83\x62\x83t\x83@",
                             "\x97L\x8c\xf8\x83o\x83\x62\x83t\x83@\x90\x94", "on", "reelase", "repeat", "now time",
                             "check time", "ScreenSize (min)", "check Flick Percent", "check Flick Size"})
        EXPECT_NE(list.findByName(name), nullptr) << name;
    EXPECT_EQ(list.findByName("release"), nullptr) << "the engine's spelling";
}

TEST(AppTouchTest, TheTouchSystemHoldsTwoBuffersAndItsPinchDefaults) {
    EXPECT_EQ(sAppTouch::getInstance(), nullptr);
    Owned<sAppTouch> touch{kxNew<sAppTouch>()};
    EXPECT_EQ(sAppTouch::getInstance(), touch.get());
    EXPECT_TRUE(sAppTouch::isCreated());
    ASSERT_NE(touch->mpTouch[0], nullptr);
    EXPECT_NE(touch->mpTouch[0], touch->mpTouch[1]);
    EXPECT_EQ(touch->mTouchNum, 0u);
    EXPECT_FALSE(touch->mPinch);
    EXPECT_FLOAT_EQ(touch->mPinchScale, 1.0f);
    touch->mpTouch[0]->mState.mOn = 1;
    touch->update();
    EXPECT_EQ(touch->mpTouch[0]->mState.mTotalTime, 0.0f) << "no per-frame work";
    touch.reset();
    EXPECT_EQ(sAppTouch::getInstance(), nullptr);
}

}  // namespace
