#pragma once
// The keyboard and mouse as the window thread sees them: key states by scan
// code, the cursor, motion and wheel accumulated between reads, and the
// buttons (left, right, middle, X1, X2). The window system owns one and feeds
// it from its back end's events; the devices of Devices.h read copies of it
// on the game thread. Every member takes the lock.
#include <mutex>

#include "platform/types.h"

namespace nInput {

// Answers of the devices, as the engine's acquire path tells them apart.
// Unplugged: the device is gone for good (a joystick pulled out).
enum class Result { Ok, InputLost, False, OtherAppHasPriority, Failed, Unplugged };

enum class DeviceKind { Keyboard = 0, Mouse = 1 };

// The mouse device's record: motion, wheel (120 a notch, positive away from
// the user) and eight button bytes (0x80 held).
struct MouseState {
    s32 mX = 0;
    s32 mY = 0;
    s32 mZ = 0;
    u8 mButtons[8] = {};
};
static_assert(sizeof(MouseState) == 20);

inline constexpr u32 MOUSE_BUTTONS = 5;
inline constexpr s32 WHEEL_NOTCH = 120;

class InputState {
public:
    // ---- Fed by the window thread ----
    void setKey(u8 scanCode, bool down);
    void addMotion(s32 dx, s32 dy);
    // Notches away from the user are positive.
    void addWheelNotches(s32 notches);
    // Button 0-4: left, right, middle, X1, X2.
    void setButton(u32 button, bool down);
    // Every key and button goes up, and both devices answer "input lost"
    // until they are acquired again.
    void loseFocus();

    // ---- The devices' side ----
    bool canCreate(DeviceKind kind) const;
    Result acquire(DeviceKind kind);
    Result poll(DeviceKind kind);
    Result keyboardState(u8 out[256]);
    // Hands over the motion and wheel gathered since the last read.
    Result mouseState(MouseState* out);
    // Bit 0x8000: down now; bit 0x0001: pressed since the last query of the key.
    u16 asyncKey(u8 virtualKey);

    // ---- Test controls ----
    void refuseCreation(DeviceKind kind, bool refuse);
    // The next acquire answers `result` `count` times before it works again.
    void forceAcquireResult(DeviceKind kind, Result result, u32 count);
    u32 acquireCalls(DeviceKind kind) const;

private:
    struct Device {
        bool mRefused = false;
        bool mAcquired = false;
        Result mForced = Result::Ok;
        u32 mForcedCount = 0;
        u32 mAcquireCalls = 0;
    };
    Device& device(DeviceKind kind) { return mDevices[static_cast<u32>(kind)]; }
    const Device& device(DeviceKind kind) const { return mDevices[static_cast<u32>(kind)]; }
    bool isVirtualKeyDown(u8 virtualKey) const;
    void notePress(u8 virtualKey) { mPressedSince[virtualKey] = true; }

    mutable std::mutex mLock;
    Device mDevices[2];
    u8 mKeys[256] = {};
    s32 mMotionX = 0;
    s32 mMotionY = 0;
    s32 mWheel = 0;
    u8 mButtons[8] = {};
    bool mPressedSince[256] = {};
};

}  // namespace nInput
