#pragma once
// The pad devices of the game thread, over the window system's pad board:
// the hub (the XInput role: user indexes 0-3), the joystick system and its
// joysticks (the DirectInput role: enumeration, axis range, acquire, poll and
// the 272-byte state), and the device catalog, whose device id texts name the
// hub's devices with "IG_". Only input devices are ever listed.
#include <functional>
#include <memory>
#include <optional>

#include "platform/input/PadBoard.h"

namespace nInput {

class PadHub {
public:
    explicit PadHub(PadBoard& board) : mBoard(board) {}
    Result getState(u32 user, PadState* out) { return mBoard.hubState(user, out); }
    // gamepadOnly stands for the gamepad flag of the query; every device of
    // the hub answers it.
    Result getCapabilities(u32 user, bool gamepadOnly, PadCaps* out) {
        (void)gamepadOnly;
        return mBoard.hubCapabilities(user, out);
    }
    Result setVibration(u32 user, u16 left, u16 right) { return mBoard.hubVibration(user, left, right); }
    void enable(bool enable) { mBoard.hubEnable(enable); }

private:
    PadBoard& mBoard;
};

class Joystick {
public:
    ~Joystick() { close(); }
    Joystick(const Joystick&) = delete;
    Joystick& operator=(const Joystick&) = delete;

    u32 instanceId() const { return mInfo.mInstanceId; }
    const JoystickInfo& info() const { return mInfo; }
    Result setAxisRange(s32 low, s32 high) { return mBoard.setAxisRange(mInfo.mInstanceId, low, high); }
    Result acquire() { return mBoard.acquireJoystick(mInfo.mInstanceId); }
    Result poll() { return mBoard.pollJoystick(mInfo.mInstanceId); }
    Result getState(JoystickState* out) { return mBoard.joystickState(mInfo.mInstanceId, out); }
    void close();

private:
    friend class JoystickSystem;
    Joystick(PadBoard& board, const JoystickInfo& info) : mBoard(board), mInfo(info) {}

    PadBoard& mBoard;
    JoystickInfo mInfo;
    bool mOpen = true;
};

class JoystickSystem {
public:
    // Null when the board refuses joysticks.
    static std::unique_ptr<JoystickSystem> create(PadBoard& board);

    // Visits the attached joysticks (only those with force feedback when
    // asked) until the visitor answers false.
    Result enumerate(bool forceFeedbackOnly, const std::function<bool(const JoystickInfo&)>& visitor);
    // Null when the device is gone or refuses.
    std::unique_ptr<Joystick> open(u32 instanceId);

private:
    explicit JoystickSystem(PadBoard& board) : mBoard(board) {}
    PadBoard& mBoard;
};

class DeviceCatalog {
public:
    explicit DeviceCatalog(PadBoard& board) : mBoard(board) {}
    // Visits the device id texts until the visitor answers false; false when
    // there is no list to give.
    bool listDeviceIds(const std::function<bool(const char*)>& visitor);

private:
    PadBoard& mBoard;
};

// The product word (product id << 16 | vendor id) of a hub device's id text:
// the hex digits after "VID_" and "PID_" (at most four each; a missing or
// unreadable field counts 0). Nothing for a text without "IG_".
std::optional<u32> parseXInputDeviceId(const char* text);

}  // namespace nInput
