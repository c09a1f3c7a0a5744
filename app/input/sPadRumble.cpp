// Rumble: ramps in two request lists per pad, mixed once per update with the
// vibration system's pad output and sent to the hub's gamepads while a motor
// moves, plus one zero send every 121 quiet updates.
#include <algorithm>
#include <climits>

#include "app/input/sPad.h"
#include "app/main/sMain.h"
#include "app/vibration/sVibration.h"
#include "platform/input/PadDevices.h"

namespace {

constexpr u8 kQuietUpdatesBeforeZero = 120;
constexpr u8 kSkipsAfterFailedSend = 2;
constexpr f32 kDefaultFrameRate = 60.0f;

f32 frameRate() {
    const sMain* main = sMain::getInstance();
    return main != nullptr ? main->mFps : kDefaultFrameRate;
}

s32 clampToS32(s64 value) { return static_cast<s32>(std::clamp<s64>(value, INT_MIN, INT_MAX)); }

}  // namespace

void sPad::addVibration(Pad& pad, VibSlot* list, u16 start, u16 end, u16 time) {
    (void)pad;
    if (time == 0 || list == nullptr) return;
    const f32 rate = frameRate();
    if (!(rate > 0.0f)) return;
    const f32 milliseconds = static_cast<f32>(time) * 1000.0f / rate;
    // A ramp shorter than a millisecond has no length to spread its change over.
    if (!(milliseconds >= 1.0f) || milliseconds > static_cast<f32>(INT_MAX / 2)) return;
    const s32 duration = static_cast<s32>(milliseconds);
    const s32 slope = (static_cast<s32>(end) * 256 - static_cast<s32>(start) * 256) / duration;
    const VibSlot made{1, duration, static_cast<s32>(start) * 256, slope};
    for (u32 i = 0; i < VIB_SLOTS; ++i) {
        if (list[i].mActive == 0) {
            list[i] = made;
            return;
        }
    }
    u32 shortest = 0;
    for (u32 i = 1; i < VIB_SLOTS; ++i) {
        if (list[i].mRemaining < list[shortest].mRemaining) shortest = i;
    }
    if (list[shortest].mRemaining < duration) list[shortest] = made;
}

u32 sPad::mixVibration(VibSlot* list) {
    const s64 delta = mDelta;
    s32 strongest = 0;
    for (u32 i = 0; i < VIB_SLOTS; ++i) {
        VibSlot& slot = list[i];
        if (slot.mActive == 0) continue;
        slot.mRemaining = clampToS32(static_cast<s64>(slot.mRemaining) - delta);
        if (slot.mRemaining <= 0) {
            slot.mActive = 0;
            slot.mRemaining = 0;
        }
        slot.mLevel = clampToS32(slot.mLevel + static_cast<s64>(slot.mSlope) * delta);
        strongest = std::max(strongest, slot.mLevel);
    }
    // The step that ends a ramp may carry its level past the motor's range.
    return std::min<u32>(static_cast<u32>(strongest) >> 8, 65535);
}

void sPad::updateRumble(Pad& pad, u32 index) {
    if (!mXInput || pad.Kind != KIND_GAMEPAD) return;
    if (pad.mStopRequest.exchange(0) != 0) {
        for (VibSlot& slot : pad.mHighList) slot = VibSlot{};
        for (VibSlot& slot : pad.mLowList) slot = VibSlot{};
        pad.mVibrating = 0;
        pad.mForceResend = 0;
        sendZeroIfPresent(pad);
        return;
    }
    if (pad.mSkipCount != 0) {
        --pad.mSkipCount;
        return;
    }
    if ((pad.Input_attr & ATTR_NO_RUMBLE) != 0) return;
    u32 left = mixVibration(pad.mHighList);
    u32 right = mixVibration(pad.mLowList);
    mergeVibrationSystem(index, &left, &right);
    bool send = false;
    if (pad.mVibrating != 0) {
        pad.mVibrating = (left != 0 || right != 0) ? 1 : 0;
        send = true;
    } else if (left != 0 || right != 0) {
        pad.mVibrating = 1;
        send = true;
    } else {
        ++pad.mIdleCount;
        pad.mVibrating = 0;
        if (pad.mIdleCount > kQuietUpdatesBeforeZero) {
            pad.mIdleCount = 0;
            left = right = 0;
            send = true;
        }
    }
    if (pad.mForceResend != 0) {
        pad.mForceResend = 0;
    } else if (!send) {
        return;
    }
    sendVibration(pad, left, right);
}

bool sPad::sendVibration(Pad& pad, u32 left, u32 right) {
    pad.mLeftMotor = left;
    pad.mRightMotor = right;
    const bool sent = mpHub && mpHub->setVibration(pad.Socket_no, static_cast<u16>(left), static_cast<u16>(right)) ==
                                   nInput::Result::Ok;
    if (!sent) {
        pad.mForceResend = 1;
        pad.mSkipCount = kSkipsAfterFailedSend;
    }
    pad.mIdleCount = 0;
    return sent;
}

void sPad::mergeVibrationSystem(u32 index, u32* left, u32* right) const {
    const sVibration* vibration = sVibration::getInstance();
    if (vibration == nullptr) return;
    *left = vibration->mergePadLow(index, *left);
    *right = vibration->mergePadHigh(index, *right);
}

void sPad::stopAllVibration() {
    for (Pad& pad : mPad) pad.mStopRequest.store(1);
}

void sPad::enableXInput(bool enable) {
    if (mXInput && mpHub) mpHub->enable(enable);
}
