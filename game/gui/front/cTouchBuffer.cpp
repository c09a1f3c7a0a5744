#include "game/gui/front/cTouchBuffer.h"

#include <algorithm>
#include <cmath>

#include "app/main/sMain.h"
#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"
#include "render/device/sRender.h"

KX_DEFINE_CLASS(cTouchBuffer, KxObject, 0);
KX_DEFINE_CLASS(sAppTouch, cSystem, 0);

namespace {

// The main system's clock before one exists (tests, tools).
constexpr f32 DEFAULT_BASE_RATE = 60.0f;
constexpr f32 FLICK_PERCENT = 5.0f;
constexpr f32 FLICK_SHARE = 0.05f;

KxVector2 minus(const KxVector2& a, const KxVector2& b) { return {a.x - b.x, a.y - b.y}; }

// A delta that cannot be trusted moves no clock.
f32 usableDelta(f32 delta) { return std::isfinite(delta) && delta >= 0.0f ? delta : 0.0f; }

}  // namespace

cTouchBuffer::cTouchBuffer() { reset(); }

void cTouchBuffer::buildPropertyList(KxPropertyList& list) {
    State& s = mState;
    // The names are the engine's Shift-JIS strings.
    list.add(KxProperty::event<&cTouchBuffer::reset>(
        this, "\x83^\x83\x62\x83`\x8b@\x94\x5c\x82\xcc\x83\x8a\x83Z\x83\x62\x83g"));  // タッチ機能のリセット
    list.add(KxProperty::field(this, "1\x83t\x83\x8c\x81[\x83\x80\x8a\xd4\x82\xcc\x8f\x88\x97\x9d\x8e\x9e\x8a\xd4",
                               KX_PROP_TYPE_F32, &s.mFrameTime));  // 1フレーム間の処理時間
    list.add(KxProperty::field(this, "\x83g\x81[\x83^\x83\x8b\x82\xcc\x8f\x88\x97\x9d\x8e\x9e\x8a\xd4", KX_PROP_TYPE_F32,
                               &s.mTotalTime));  // トータルの処理時間
    list.add(KxProperty::field(this, "iOS\x82\xaa\x90\xdd\x92\xe8\x82\xb7\x82\xe9ID", KX_PROP_TYPE_U32,
                               &s.mSystemId));  // iOSが設定するID
    list.add(KxProperty::field(this, "\x83\x86\x81[\x83U\x92\xe8\x8b`\x82\xccID", KX_PROP_TYPE_U32,
                               &s.mUserId));  // ユーザ定義のID
    list.add(KxProperty::field(this, "\x8c\xbb\x8d\xdd", KX_PROP_TYPE_FLOAT2, &s.mNow));  // 現在
    list.add(KxProperty::field(this, "1\x83t\x83\x8c\x81[\x83\x80\x91O", KX_PROP_TYPE_FLOAT2, &s.mPrevPos));  // 1フレーム前
    list.add(KxProperty::field(this, "\x89\x9f\x82\xb5\x82\xbd\x8f\x75\x8a\xd4", KX_PROP_TYPE_FLOAT2,
                               &s.mPressPos));  // 押した瞬間
    list.add(KxProperty::field(this, "1\x83t\x83\x8c\x81[\x83\x80\x92\x86", KX_PROP_TYPE_FLOAT2, &s.mFrameMove));  // 1フレーム中
    list.add(KxProperty::field(this, "\x89\x9f\x82\xb5\x8en\x82\xdf\x82\xc4\x82\xa9\x82\xe7", KX_PROP_TYPE_FLOAT2,
                               &s.mPressMove));  // 押し始めてから
    list.add(KxProperty::field(this, "on", KX_PROP_TYPE_S32, &s.mOn));
    list.add(KxProperty::field(this, "old", KX_PROP_TYPE_S32, &s.mOld));
    list.add(KxProperty::field(this, "trigger", KX_PROP_TYPE_S32, &s.mTrigger));
    list.add(KxProperty::field(this, "reelase", KX_PROP_TYPE_S32, &s.mRelease));
    list.add(KxProperty::field(this, "change", KX_PROP_TYPE_S32, &s.mChange));
    list.add(KxProperty::fieldArray(this, "\x88\xda\x93\xae\x97\xca\x83o\x83\x62\x83t\x83@", KX_PROP_TYPE_FLOAT2,
                                    s.mMoveBuffer, MOVE_BUFFER_NUM));  // 移動量バッファ
    list.add(KxProperty::field(this, "\x88\xda\x93\xae\x97\xca\x95\xbd\x8b\xcf", KX_PROP_TYPE_FLOAT2,
                               &s.mMoveAverage));  // 移動量平均
    list.add(KxProperty::field(this, "\x97L\x8c\xf8\x83o\x83\x62\x83t\x83@\x90\x94", KX_PROP_TYPE_U32,
                               &s.mBufferCount));  // 有効バッファ数
    list.add(KxProperty::field(this, "\x8c\xb8\x90\x8a\x91\xac\x93x", KX_PROP_TYPE_F32, &s.mDecaySpeed));  // 減衰速度
    // Each gesture's timer and its setting, under the same two names.
    const struct {
        const char* flag;
        s32* value;
        f32* timer;
        f32* setting;
    } gestures[] = {{"repeat", &s.mRepeat, &s.mRepeatTimer, &s.mRepeatInterval},
                    {"hold", &s.mHold, &s.mHoldTimer, &s.mHoldTime},
                    {"tap", &s.mTap, &s.mTapTimer, &s.mTapTime}};
    for (const auto& g : gestures) {
        list.add(KxProperty::field(this, g.flag, KX_PROP_TYPE_S32, g.value));
        list.add(KxProperty::field(this, "now time", KX_PROP_TYPE_F32, g.timer));
        list.add(KxProperty::field(this, "check time", KX_PROP_TYPE_F32, g.setting));
    }
    list.add(KxProperty::field(this, "up", KX_PROP_TYPE_S32, &s.mUp));
    list.add(KxProperty::field(this, "down", KX_PROP_TYPE_S32, &s.mDown));
    list.add(KxProperty::field(this, "left", KX_PROP_TYPE_S32, &s.mLeft));
    list.add(KxProperty::field(this, "right", KX_PROP_TYPE_S32, &s.mRight));
    list.add(KxProperty::field(this, "ScreenSize (min)", KX_PROP_TYPE_F32, &s.mScreenSize));
    list.add(KxProperty::field(this, "now time", KX_PROP_TYPE_F32, &s.mFlickTimer));
    list.add(KxProperty::field(this, "check time", KX_PROP_TYPE_F32, &s.mFlickTime));
    list.add(KxProperty::field(this, "check Flick Percent", KX_PROP_TYPE_F32, &s.mFlickPercent));
    list.add(KxProperty::field(this, "check Flick Size", KX_PROP_TYPE_F32, &s.mFlickSize));
}

void cTouchBuffer::reset() {
    const State defaults;
    State& s = mState;
    // Kept across a reset: the clock, where the pointer is, the flicks and
    // the screen measure.
    const State kept = s;
    s = defaults;
    s.mFrameTime = kept.mFrameTime;
    s.mTotalTime = kept.mTotalTime;
    s.mNow = kept.mNow;
    s.mUp = kept.mUp;
    s.mDown = kept.mDown;
    s.mLeft = kept.mLeft;
    s.mRight = kept.mRight;
    s.mScreenSize = kept.mScreenSize;
    s.mFlickPercent = kept.mFlickPercent;
    s.mFlickSize = kept.mFlickSize;
}

void cTouchBuffer::resetFlick() {
    mState.mUp = mState.mDown = mState.mLeft = mState.mRight = 0;
    measureOutput();
}

void cTouchBuffer::measureScreen(u32 width, u32 height) {
    State& s = mState;
    s.mScreenSize = f32(std::min(width, height));
    s.mFlickPercent = FLICK_PERCENT;
    s.mFlickTimer = s.mFlickTime;
    s.mFlickSize = s.mScreenSize * FLICK_SHARE;
}

// The output's size as its packed word carries it: 16 bits of width, 14 of
// height.
void cTouchBuffer::measureOutput() {
    const sRender* render = sRender::getInstance();
    if (render == nullptr || render->mBackBufferSize[0] <= 0 || render->mBackBufferSize[1] <= 0) return;
    measureScreen(u32(render->mBackBufferSize[0]) & 0xFFFFu, u32(render->mBackBufferSize[1]) & 0x3FFFu);
}

void cTouchBuffer::update() {
    const sMain* main = sMain::getInstance();
    update(main != nullptr ? main->mFps : DEFAULT_BASE_RATE, main != nullptr ? main->mDeltaTime : 1.0f);
}

void cTouchBuffer::update(f32 baseRate, f32 delta) {
    const f32 usable = usableDelta(delta);
    const f32 frameTime = std::isfinite(baseRate) && baseRate > 0.0f ? 1000.0f / baseRate * usable : 0.0f;
    updateTime(frameTime);
    State& s = mState;
    if (s.mTrigger == 1) {
        s.mFrameMove = s.mPressMove = KxVector2{};
    } else if (s.mOn > 0) {
        s.mFrameMove = minus(s.mNow, s.mPrevPos);
        s.mPressMove = minus(s.mNow, s.mPressPos);
    }
    updateMovement(usable);
    updateRepeatAndHold();
    updateTap();
    updateFlick();
    s.mPrevPos = s.mNow;
}

// Time runs only while the pointer is held; its edges start it afresh.
void cTouchBuffer::updateTime(f32 frameTime) {
    State& s = mState;
    if (s.mOn == 0) return;
    if (s.mTrigger == 1 || s.mRelease != 0) {
        s.mFrameTime = s.mTotalTime = 0.0f;
        return;
    }
    s.mFrameTime = frameTime;
    s.mTotalTime += frameTime;
}

// Held: the newest movements are averaged. Lifted: the average glides out.
void cTouchBuffer::updateMovement(f32 delta) {
    State& s = mState;
    if (s.mOn > 0) {
        for (u32 i = std::min(s.mBufferCount, MOVE_BUFFER_NUM - 1); i > 0; --i) s.mMoveBuffer[i] = s.mMoveBuffer[i - 1];
        s.mMoveBuffer[0] = s.mFrameMove;
        s.mBufferCount = std::min(s.mBufferCount + 1, MOVE_BUFFER_NUM);
        KxVector2 sum{};
        for (u32 i = 0; i < s.mBufferCount; ++i) sum = KxVector2{sum.x + s.mMoveBuffer[i].x, sum.y + s.mMoveBuffer[i].y};
        s.mMoveAverage = KxVector2{sum.x / f32(s.mBufferCount), sum.y / f32(s.mBufferCount)};
        return;
    }
    const f32 decay = delta * s.mDecaySpeed;
    const f32 length = std::hypot(s.mMoveAverage.x, s.mMoveAverage.y);
    if (length > decay) {
        const f32 scale = (length - decay) / length;
        s.mMoveAverage = KxVector2{s.mMoveAverage.x * scale, s.mMoveAverage.y * scale};
    } else {
        s.mMoveAverage = KxVector2{};
    }
    s.mBufferCount = 0;
}

void cTouchBuffer::updateRepeatAndHold() {
    State& s = mState;
    s.mRepeat = 0;
    if (s.mOn == 0) {
        s.mRepeatTimer = s.mRepeatInterval;
        s.mHoldTimer = s.mHoldTime;
        s.mHold = 0;
        return;
    }
    s.mRepeatTimer -= s.mFrameTime;
    if (s.mRepeatTimer <= 0.0f) {
        s.mRepeatTimer = s.mRepeatInterval;
        s.mRepeat = 1;
    }
    if (s.mHold != 0) return;
    if (s.mHoldTimer > 0.0f) s.mHoldTimer -= s.mFrameTime;
    if (s.mHoldTimer <= 0.0f) s.mHold = 1;
}

// A release before the tap time ran out is a tap.
void cTouchBuffer::updateTap() {
    State& s = mState;
    s.mTap = 0;
    if (s.mOn == 0 && s.mRelease == 0) {
        s.mTapTimer = s.mTapTime;
        return;
    }
    if (s.mTapTimer > 0.0f) s.mTapTimer -= s.mFrameTime;
    if (s.mRelease != 0 && s.mTapTimer > 0.0f) s.mTap = 1;
}

// A quick release flicks along every axis the press travelled past the
// flick distance. While the pointer is up the timer is reloaded even
// without an output to measure, so a second press can flick too.
void cTouchBuffer::updateFlick() {
    State& s = mState;
    s.mUp = s.mDown = s.mLeft = s.mRight = 0;
    if (s.mOn == 0 && s.mRelease == 0) {
        s.mFlickTimer = s.mFlickTime;
        measureOutput();
        return;
    }
    if (s.mFlickTimer > 0.0f) s.mFlickTimer -= s.mFrameTime;
    if (s.mRelease == 0 || s.mFlickTimer <= 0.0f) return;
    const f32 size = s.mFlickSize;
    s.mUp = s.mPressMove.y < -size ? 1 : 0;
    s.mDown = s.mPressMove.y > size ? 1 : 0;
    s.mLeft = s.mPressMove.x < -size ? 1 : 0;
    s.mRight = s.mPressMove.x > size ? 1 : 0;
}

// ---- sAppTouch ----

sAppTouch* sAppTouch::mpInstance = nullptr;
bool sAppTouch::mCreated = false;

sAppTouch::sAppTouch() {
    mpInstance = this;
    mCreated = true;
    mpTouch[0] = kxNew<cTouchBuffer>();
    mpTouch[1] = kxNew<cTouchBuffer>();
    setup();
}

sAppTouch::~sAppTouch() {
    kxDelete(mpTouch[0]);
    kxDelete(mpTouch[1]);
    if (mpInstance == this) mpInstance = nullptr;
}

void sAppTouch::setup() {
    mTouchNum = 0;
    mPinch = false;
    mPinchScale = 1.0f;
    mPinchDelta = 0.0f;
    mReserved = 0;
}

void sAppTouch::buildPropertyList(KxPropertyList& list) {
    cSystem::buildPropertyList(list);
    list.add(KxProperty::field(this, "\x83^\x83\x62\x83`\x90\x94", KX_PROP_TYPE_U32, &mTouchNum));  // タッチ数
    list.add(KxProperty::field(this, "\x83s\x83\x93\x83`\x94\xbb\x92\xe8\x83t\x83\x89\x83O", KX_PROP_TYPE_BOOL,
                               &mPinch));  // ピンチ判定フラグ
    list.add(KxProperty::field(this, "\x83s\x83\x93\x83`\x83X\x83P\x81[\x83\x8b", KX_PROP_TYPE_F32,
                               &mPinchScale));  // ピンチスケール
    list.add(KxProperty::field(this, "\x83s\x83\x93\x83`\x82\xcc\x95\xcf\x89\xbb\x97\xca", KX_PROP_TYPE_F32,
                               &mPinchDelta));  // ピンチの変化量
}
