#include "platform/input/InputState.h"

#include <cstring>

#include "platform/input/VirtualKeys.h"

namespace nInput {

namespace {

constexpr u8 kDown = 0x80;
constexpr u8 kButtonKeys[MOUSE_BUTTONS] = {VK_LBUTTON, VK_RBUTTON, VK_MBUTTON, VK_XBUTTON1, VK_XBUTTON2};

u8 virtualKeyOfScan(u8 scanCode) {
    for (const ScanPair& pair : kScanPairs) {
        if (pair.mScanCode == scanCode) return pair.mVirtualKey;
    }
    return 0;
}

}  // namespace

void InputState::setKey(u8 scanCode, bool down) {
    std::lock_guard<std::mutex> guard(mLock);
    if (down && mKeys[scanCode] == 0) notePress(virtualKeyOfScan(scanCode));
    mKeys[scanCode] = down ? kDown : 0;
}

void InputState::addMotion(s32 dx, s32 dy) {
    std::lock_guard<std::mutex> guard(mLock);
    mMotionX += dx;
    mMotionY += dy;
}

void InputState::addWheelNotches(s32 notches) {
    std::lock_guard<std::mutex> guard(mLock);
    mWheel += notches * WHEEL_NOTCH;
}

void InputState::setButton(u32 button, bool down) {
    if (button >= MOUSE_BUTTONS) return;
    std::lock_guard<std::mutex> guard(mLock);
    if (down && mButtons[button] == 0) notePress(kButtonKeys[button]);
    mButtons[button] = down ? kDown : 0;
}

void InputState::loseFocus() {
    std::lock_guard<std::mutex> guard(mLock);
    std::memset(mKeys, 0, sizeof(mKeys));
    std::memset(mButtons, 0, sizeof(mButtons));
    for (Device& each : mDevices) each.mAcquired = false;
}

bool InputState::canCreate(DeviceKind kind) const {
    std::lock_guard<std::mutex> guard(mLock);
    return !device(kind).mRefused;
}

Result InputState::acquire(DeviceKind kind) {
    std::lock_guard<std::mutex> guard(mLock);
    Device& chosen = device(kind);
    ++chosen.mAcquireCalls;
    if (chosen.mForcedCount > 0) {
        --chosen.mForcedCount;
        if (chosen.mForced != Result::Ok) return chosen.mForced;
    }
    chosen.mAcquired = true;
    return Result::Ok;
}

Result InputState::poll(DeviceKind kind) {
    std::lock_guard<std::mutex> guard(mLock);
    return device(kind).mAcquired ? Result::Ok : Result::InputLost;
}

Result InputState::keyboardState(u8 out[256]) {
    std::lock_guard<std::mutex> guard(mLock);
    if (!device(DeviceKind::Keyboard).mAcquired) return Result::InputLost;
    std::memcpy(out, mKeys, sizeof(mKeys));
    return Result::Ok;
}

Result InputState::mouseState(MouseState* out) {
    std::lock_guard<std::mutex> guard(mLock);
    if (!device(DeviceKind::Mouse).mAcquired) return Result::InputLost;
    out->mX = mMotionX;
    out->mY = mMotionY;
    out->mZ = mWheel;
    std::memcpy(out->mButtons, mButtons, sizeof(mButtons));
    mMotionX = mMotionY = mWheel = 0;
    return Result::Ok;
}

bool InputState::isVirtualKeyDown(u8 virtualKey) const {
    for (u32 i = 0; i < MOUSE_BUTTONS; ++i) {
        if (kButtonKeys[i] == virtualKey && mButtons[i] != 0) return true;
    }
    for (const ScanPair& pair : kScanPairs) {
        if (pair.mVirtualKey == virtualKey && mKeys[pair.mScanCode] != 0) return true;
    }
    return false;
}

u16 InputState::asyncKey(u8 virtualKey) {
    std::lock_guard<std::mutex> guard(mLock);
    u16 bits = isVirtualKeyDown(virtualKey) ? 0x8000 : 0;
    if (mPressedSince[virtualKey]) bits |= 0x0001;
    mPressedSince[virtualKey] = false;
    return bits;
}

void InputState::refuseCreation(DeviceKind kind, bool refuse) {
    std::lock_guard<std::mutex> guard(mLock);
    device(kind).mRefused = refuse;
}

void InputState::forceAcquireResult(DeviceKind kind, Result result, u32 count) {
    std::lock_guard<std::mutex> guard(mLock);
    device(kind).mForced = result;
    device(kind).mForcedCount = count;
}

u32 InputState::acquireCalls(DeviceKind kind) const {
    std::lock_guard<std::mutex> guard(mLock);
    return device(kind).mAcquireCalls;
}

}  // namespace nInput
