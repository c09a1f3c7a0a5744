#include "game/gui/front/cTouchBuffer.h"

#include <cmath>

#include "core/object/KxDefineClass.h"
#include "core/property/KxPropertyList.h"

KX_DEFINE_CLASS(cTouchBuffer, KxObject, 0);

namespace {

f32 distance(const KxVector2& a, const KxVector2& b) { return std::hypot(a.x - b.x, a.y - b.y); }

}  // namespace

void cTouchBuffer::buildPropertyList(KxPropertyList& list) {
    // "現在", "押した瞬間", "1フレーム中", "移動量平均" in Shift-JIS.
    list.add(KxProperty::field(this, "\x8c\xbb\x8d\xdd", KX_PROP_TYPE_FLOAT2, &mState.mNow));
    list.add(KxProperty::field(this, "\x89\x9f\x82\xb5\x82\xbd\x8f\x75\x8a\xd4", KX_PROP_TYPE_FLOAT2, &mState.mPressPos));
    list.add(KxProperty::field(this, "1\x83\x74\x83\x8c\x81\x5b\x83\x80\x92\x86", KX_PROP_TYPE_FLOAT2, &mState.mFrameMove));
    list.add(KxProperty::field(this, "\x88\xda\x93\xae\x97\xca\x95\xbd\x8b\xcf", KX_PROP_TYPE_FLOAT2, &mState.mMoveAverage));
    list.add(KxProperty::field(this, "on", KX_PROP_TYPE_S32, &mState.mOn));
    list.add(KxProperty::field(this, "old", KX_PROP_TYPE_S32, &mState.mOld));
    list.add(KxProperty::field(this, "trigger", KX_PROP_TYPE_S32, &mState.mTrigger));
    list.add(KxProperty::field(this, "reelase", KX_PROP_TYPE_S32, &mState.mRelease));
    list.add(KxProperty::field(this, "change", KX_PROP_TYPE_S32, &mState.mChange));
    list.add(KxProperty::field(this, "repeat", KX_PROP_TYPE_S32, &mState.mRepeat));
    list.add(KxProperty::field(this, "hold", KX_PROP_TYPE_S32, &mState.mHold));
    list.add(KxProperty::field(this, "tap", KX_PROP_TYPE_S32, &mState.mTap));
    list.add(KxProperty::field(this, "up", KX_PROP_TYPE_S32, &mState.mUp));
    list.add(KxProperty::field(this, "down", KX_PROP_TYPE_S32, &mState.mDown));
    list.add(KxProperty::field(this, "left", KX_PROP_TYPE_S32, &mState.mLeft));
    list.add(KxProperty::field(this, "right", KX_PROP_TYPE_S32, &mState.mRight));
}

void cTouchBuffer::update() {
    State& s = mState;
    if (s.mTrigger == 1) s.mHeldFrames = 0;
    updateMovement();
    const bool still = distance(s.mNow, s.mPressPos) <= mStillDistance;
    s.mHold = s.mOn > 0 && s.mHeldFrames >= mHoldFrames && still ? 1 : 0;
    s.mTap = s.mRelease > 0 && s.mHeldFrames <= mTapFrames && still ? 1 : 0;
    const bool pulse = s.mHeldFrames >= mRepeatStart && mRepeatNext > 0 &&
                       (s.mHeldFrames - mRepeatStart) % mRepeatNext == 0;
    s.mRepeat = s.mTrigger == 1 || (s.mOn > 0 && pulse) ? 1 : 0;
    updateFlicks();
    if (s.mOn > 0) ++s.mHeldFrames;
}

// The movement of a frame counts only while the pointer is down or lifts; a
// press starts the average afresh.
void cTouchBuffer::updateMovement() {
    State& s = mState;
    if (s.mTrigger == 1) {
        s.mLastPos = s.mNow;
        s.mMoveAverage = KxVector2{};
    }
    if (s.mOn > 0 || s.mRelease > 0) {
        s.mFrameMove = KxVector2{s.mNow.x - s.mLastPos.x, s.mNow.y - s.mLastPos.y};
        s.mMoveAverage = KxVector2{(s.mMoveAverage.x + s.mFrameMove.x) * 0.5f, (s.mMoveAverage.y + s.mFrameMove.y) * 0.5f};
    } else {
        s.mFrameMove = KxVector2{};
    }
    s.mLastPos = s.mNow;
}

// A release while the average movement is fast flicks along its larger axis.
void cTouchBuffer::updateFlicks() {
    State& s = mState;
    s.mUp = s.mDown = s.mLeft = s.mRight = 0;
    if (s.mRelease <= 0) return;
    const KxVector2& v = s.mMoveAverage;
    if (std::hypot(v.x, v.y) < mFlickSpeed) return;
    if (std::fabs(v.x) >= std::fabs(v.y)) {
        (v.x < 0.0f ? s.mLeft : s.mRight) = 1;
    } else {
        (v.y < 0.0f ? s.mUp : s.mDown) = 1;
    }
}
