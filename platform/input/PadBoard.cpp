#include "platform/input/PadBoard.h"

#include <cstdio>

namespace nInput {

using Guard = std::lock_guard<std::mutex>;

Result ForcedResult::take(Result otherwise) {
    if (mCount == 0) return otherwise;
    --mCount;
    return mResult;
}

// ---- The hub ----

bool PadBoard::hasHub() const {
    Guard guard(mLock);
    return mHubPresent;
}

Result PadBoard::hubState(u32 user, PadState* out) {
    Guard guard(mLock);
    if (!mHubPresent || user >= HUB_USERS) return Result::Failed;
    HubSlot& slot = mHub[user];
    const Result result = slot.mForcedState.take(slot.mConnected ? Result::Ok : Result::Failed);
    // A disabled hub reads neutral, as the hardware does.
    if (result == Result::Ok && out != nullptr) *out = mHubEnabled ? slot.mState : PadState{};
    return result;
}

Result PadBoard::hubCapabilities(u32 user, PadCaps* out) {
    Guard guard(mLock);
    if (!mHubPresent || user >= HUB_USERS || !mHub[user].mConnected) return Result::Failed;
    if (out != nullptr) *out = mHub[user].mCaps;
    return Result::Ok;
}

Result PadBoard::hubVibration(u32 user, u16 left, u16 right) {
    Guard guard(mLock);
    if (!mHubPresent || user >= HUB_USERS) return Result::Failed;
    HubSlot& slot = mHub[user];
    Result result = slot.mForcedSend.take(slot.mConnected ? Result::Ok : Result::Failed);
    if (slot.mRefused) {
        slot.mRefused = false;
        result = Result::Failed;
    }
    mSends.push_back(VibrationSend{user, left, right});
    if (mSends.size() > SEND_LOG) {
        mSends.pop_front();
        ++mSendsDropped;
    }
    return result;
}

void PadBoard::hubEnable(bool enable) {
    Guard guard(mLock);
    mHubEnabled = enable;
}

bool PadBoard::isHubEnabled() const {
    Guard guard(mLock);
    return mHubEnabled;
}

// ---- The joysticks ----

PadBoard::JoystickSlot* PadBoard::find(u32 instanceId) {
    for (JoystickSlot& slot : mJoysticks) {
        if (slot.mInfo.mInstanceId == instanceId) return &slot;
    }
    return nullptr;
}

const PadBoard::JoystickSlot* PadBoard::find(u32 instanceId) const {
    return const_cast<PadBoard*>(this)->find(instanceId);
}

bool PadBoard::canCreateJoysticks() const {
    Guard guard(mLock);
    return !mJoysticksRefused;
}

std::vector<JoystickInfo> PadBoard::joysticks(bool forceFeedbackOnly) const {
    Guard guard(mLock);
    std::vector<JoystickInfo> found;
    for (const JoystickSlot& slot : mJoysticks) {
        if (!forceFeedbackOnly || slot.mInfo.mForceFeedback) found.push_back(slot.mInfo);
    }
    return found;
}

Result PadBoard::openJoystick(u32 instanceId) {
    Guard guard(mLock);
    JoystickSlot* slot = find(instanceId);
    if (slot == nullptr) return Result::Failed;
    const Result result = slot->mForcedOpen.take(Result::Ok);
    if (result == Result::Ok) {
        slot->mOpen = true;
        slot->mAcquired = false;
    }
    return result;
}

void PadBoard::closeJoystick(u32 instanceId) {
    Guard guard(mLock);
    if (JoystickSlot* slot = find(instanceId)) slot->mOpen = slot->mAcquired = false;
}

Result PadBoard::setAxisRange(u32 instanceId, s32 low, s32 high) {
    Guard guard(mLock);
    JoystickSlot* slot = find(instanceId);
    if (slot == nullptr || !slot->mOpen) return Result::Failed;
    if (low >= high) return Result::Failed;
    slot->mLow = low;
    slot->mHigh = high;
    return Result::Ok;
}

Result PadBoard::acquireJoystick(u32 instanceId) {
    Guard guard(mLock);
    JoystickSlot* slot = find(instanceId);
    if (slot == nullptr) return Result::Unplugged;
    if (!slot->mOpen) return Result::Failed;
    const Result result = slot->mForcedAcquire.take(Result::Ok);
    slot->mAcquired = result == Result::Ok;
    return result;
}

Result PadBoard::pollJoystick(u32 instanceId) {
    Guard guard(mLock);
    JoystickSlot* slot = find(instanceId);
    if (slot == nullptr) return Result::InputLost;
    if (!slot->mAcquired) return Result::InputLost;
    return slot->mForcedPoll.take(Result::Ok);
}

Result PadBoard::joystickState(u32 instanceId, JoystickState* out) {
    Guard guard(mLock);
    JoystickSlot* slot = find(instanceId);
    if (slot == nullptr) return Result::Unplugged;
    if (!slot->mAcquired) return Result::InputLost;
    const Result result = slot->mForcedState.take(Result::Ok);
    if (result == Result::Ok && out != nullptr) *out = slot->mState;
    return result;
}

std::vector<std::string> PadBoard::deviceIds() const {
    Guard guard(mLock);
    std::vector<std::string> ids;
    for (u32 user = 0; user < HUB_USERS; ++user) {
        const HubSlot& slot = mHub[user];
        if (!slot.mConnected) continue;
        char text[64];
        std::snprintf(text, sizeof(text), "HID\\VID_%04X&PID_%04X&IG_%02X\\%u", slot.mVendor, slot.mProduct,
                      user, user);
        ids.emplace_back(text);
    }
    return ids;
}

// ---- The feed's side ----

void PadBoard::setHubPresent(bool present) {
    Guard guard(mLock);
    mHubPresent = present;
}

void PadBoard::plugHub(u32 user, const PadCaps& caps, u16 vendor, u16 product) {
    Guard guard(mLock);
    if (user >= HUB_USERS) return;
    mHub[user] = HubSlot{};
    mHub[user].mConnected = true;
    mHub[user].mCaps = caps;
    mHub[user].mVendor = vendor;
    mHub[user].mProduct = product;
}

void PadBoard::unplugHub(u32 user) {
    Guard guard(mLock);
    if (user < HUB_USERS) mHub[user] = HubSlot{};
}

bool PadBoard::isHubConnected(u32 user) const {
    Guard guard(mLock);
    return user < HUB_USERS && mHub[user].mConnected;
}

void PadBoard::setHubState(u32 user, const PadState& state) {
    Guard guard(mLock);
    if (user < HUB_USERS && mHub[user].mConnected) mHub[user].mState = state;
}

void PadBoard::plugJoystick(const JoystickInfo& info) {
    Guard guard(mLock);
    if (JoystickSlot* slot = find(info.mInstanceId)) {
        slot->mInfo = info;
        return;
    }
    JoystickSlot slot;
    slot.mInfo = info;
    mJoysticks.push_back(std::move(slot));
}

void PadBoard::unplugJoystick(u32 instanceId) {
    Guard guard(mLock);
    for (auto it = mJoysticks.begin(); it != mJoysticks.end(); ++it) {
        if (it->mInfo.mInstanceId == instanceId) {
            mJoysticks.erase(it);
            return;
        }
    }
}

void PadBoard::setJoystickState(u32 instanceId, const JoystickState& state) {
    Guard guard(mLock);
    if (JoystickSlot* slot = find(instanceId)) slot->mState = state;
}

void PadBoard::axisRange(u32 instanceId, s32* low, s32* high) const {
    Guard guard(mLock);
    const JoystickSlot* slot = find(instanceId);
    *low = slot != nullptr ? slot->mLow : 0;
    *high = slot != nullptr ? slot->mHigh : 65535;
}

bool PadBoard::isJoystickOpen(u32 instanceId) const {
    Guard guard(mLock);
    const JoystickSlot* slot = find(instanceId);
    return slot != nullptr && slot->mOpen;
}

std::vector<VibrationSend> PadBoard::sendsFrom(size_t from) const {
    Guard guard(mLock);
    const size_t first = from > mSendsDropped ? from - mSendsDropped : 0;
    if (first >= mSends.size()) return {};
    return std::vector<VibrationSend>(mSends.begin() + static_cast<std::ptrdiff_t>(first), mSends.end());
}

size_t PadBoard::sendCount() const {
    Guard guard(mLock);
    return mSendsDropped + mSends.size();
}

void PadBoard::noteSendRefused(u32 user) {
    Guard guard(mLock);
    if (user < HUB_USERS) mHub[user].mRefused = true;
}

// ---- Failure injection ----

void PadBoard::refuseJoysticks(bool refuse) {
    Guard guard(mLock);
    mJoysticksRefused = refuse;
}

void PadBoard::forceHubState(u32 user, Result result, u32 count) {
    Guard guard(mLock);
    if (user < HUB_USERS) mHub[user].mForcedState = ForcedResult{result, count};
}

void PadBoard::forceHubVibration(u32 user, Result result, u32 count) {
    Guard guard(mLock);
    if (user < HUB_USERS) mHub[user].mForcedSend = ForcedResult{result, count};
}

void PadBoard::forceOpen(u32 instanceId, Result result, u32 count) {
    Guard guard(mLock);
    if (JoystickSlot* slot = find(instanceId)) slot->mForcedOpen = ForcedResult{result, count};
}

void PadBoard::forceAcquire(u32 instanceId, Result result, u32 count) {
    Guard guard(mLock);
    if (JoystickSlot* slot = find(instanceId)) slot->mForcedAcquire = ForcedResult{result, count};
}

void PadBoard::forcePoll(u32 instanceId, Result result, u32 count) {
    Guard guard(mLock);
    if (JoystickSlot* slot = find(instanceId)) slot->mForcedPoll = ForcedResult{result, count};
}

void PadBoard::forceState(u32 instanceId, Result result, u32 count) {
    Guard guard(mLock);
    if (JoystickSlot* slot = find(instanceId)) slot->mForcedState = ForcedResult{result, count};
}

}  // namespace nInput
