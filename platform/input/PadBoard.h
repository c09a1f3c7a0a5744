#pragma once
// The pads as the window thread last saw them, shared with the game thread:
// the hub's four user slots (the XInput role: game controllers with a button
// word, two triggers and two sticks) and the joysticks (the DirectInput role:
// any other device, read as the 272-byte joystick record). A feed fills it on
// the window thread (SDL's devices, or a test's script); the devices of
// PadDevices.h read and write it on the game thread. Vibration sends are kept
// in order, so the feed can hand them to the hardware on the window thread
// and tests can read every one. Every member takes the lock.
#include <deque>
#include <mutex>
#include <string>
#include <vector>

#include "platform/input/InputState.h"

namespace nInput {

inline constexpr u32 HUB_USERS = 4;

// The hub's button word (the usual XInput values).
enum PadButton : u16 {
    PAD_DPAD_UP = 0x0001,
    PAD_DPAD_DOWN = 0x0002,
    PAD_DPAD_LEFT = 0x0004,
    PAD_DPAD_RIGHT = 0x0008,
    PAD_START = 0x0010,
    PAD_BACK = 0x0020,
    PAD_LEFT_THUMB = 0x0040,
    PAD_RIGHT_THUMB = 0x0080,
    PAD_LEFT_SHOULDER = 0x0100,
    PAD_RIGHT_SHOULDER = 0x0200,
    PAD_A = 0x1000,
    PAD_B = 0x2000,
    PAD_X = 0x4000,
    PAD_Y = 0x8000,
};

// Hub subtypes: 1 gamepad, 2 wheel, 3 arcade stick, 4 flight stick, 5 dance
// pad, 6 guitar, 8 drum kit, 0 unknown.
enum PadSubtype : u8 {
    PAD_SUBTYPE_UNKNOWN = 0,
    PAD_SUBTYPE_GAMEPAD = 1,
    PAD_SUBTYPE_WHEEL = 2,
    PAD_SUBTYPE_ARCADE_STICK = 3,
    PAD_SUBTYPE_FLIGHT_STICK = 4,
    PAD_SUBTYPE_DANCE_PAD = 5,
    PAD_SUBTYPE_GUITAR = 6,
    PAD_SUBTYPE_DRUM_KIT = 8,
};
inline constexpr u16 PAD_CAPS_VOICE = 0x4;

// One hub reading: sticks -32768..32767 with y positive up, triggers 0-255.
struct PadState {
    u32 mPacket = 0;
    u16 mButtons = 0;
    u8 mLeftTrigger = 0;
    u8 mRightTrigger = 0;
    s16 mLx = 0;
    s16 mLy = 0;
    s16 mRx = 0;
    s16 mRy = 0;
};

struct PadCaps {
    u8 mSubtype = PAD_SUBTYPE_GAMEPAD;
    u16 mFlags = 0;
};

// The joystick record: its byte offsets are the pad maps' codes (axes
// 0x00-0x14, sliders 0x18 and 0x1C, hats from 0x20 in hundredths of a degree
// clockwise from up, negative when centred, buttons from 0x30, 0x80 pressed).
struct JoystickState {
    s32 mAxes[6] = {};
    s32 mSliders[2] = {};
    s32 mPov[4] = {-1, -1, -1, -1};
    u8 mButtons[128] = {};
    s32 mRest[24] = {};
};
static_assert(sizeof(JoystickState) == 272);
static_assert(offsetof(JoystickState, mSliders) == 0x18 && offsetof(JoystickState, mPov) == 0x20 &&
              offsetof(JoystickState, mButtons) == 0x30);

struct JoystickInfo {
    u32 mInstanceId = 0;
    u32 mProduct = 0;  // vendor id in the low 16 bits, product id in the high
    std::string mName;
    bool mForceFeedback = false;
};

struct VibrationSend {
    u32 mUser = 0;
    u16 mLeft = 0;
    u16 mRight = 0;
};

// Results a test forces on the next calls of one kind.
struct ForcedResult {
    Result mResult = Result::Ok;
    u32 mCount = 0;
    // The forced result while any is left, else `otherwise`.
    Result take(Result otherwise);
};

class PadBoard {
public:
    // ---- The hub (the game thread's side) ----
    bool hasHub() const;
    Result hubState(u32 user, PadState* out);
    Result hubCapabilities(u32 user, PadCaps* out);
    Result hubVibration(u32 user, u16 left, u16 right);
    void hubEnable(bool enable);
    bool isHubEnabled() const;

    // ---- The joysticks (the game thread's side) ----
    bool canCreateJoysticks() const;
    std::vector<JoystickInfo> joysticks(bool forceFeedbackOnly) const;
    Result openJoystick(u32 instanceId);
    void closeJoystick(u32 instanceId);
    Result setAxisRange(u32 instanceId, s32 low, s32 high);
    Result acquireJoystick(u32 instanceId);
    Result pollJoystick(u32 instanceId);
    Result joystickState(u32 instanceId, JoystickState* out);

    // Device id texts of the hub's devices ("HID\VID_045E&PID_028E&IG_00\..."):
    // the only inventory the pad layer offers.
    std::vector<std::string> deviceIds() const;

    // ---- The feed's side (window thread, or the test) ----
    void setHubPresent(bool present);
    // A hub device in a user slot; vendor and product name it in device ids.
    void plugHub(u32 user, const PadCaps& caps, u16 vendor, u16 product);
    void unplugHub(u32 user);
    bool isHubConnected(u32 user) const;
    void setHubState(u32 user, const PadState& state);
    void plugJoystick(const JoystickInfo& info);
    void unplugJoystick(u32 instanceId);
    void setJoystickState(u32 instanceId, const JoystickState& state);
    // The range set by the reader (0..65535 until it sets one).
    void axisRange(u32 instanceId, s32* low, s32* high) const;
    bool isJoystickOpen(u32 instanceId) const;
    // Sends from number `from` on (counted since the board was made); only
    // the last SEND_LOG are kept.
    std::vector<VibrationSend> sendsFrom(size_t from) const;
    size_t sendCount() const;
    static constexpr size_t SEND_LOG = 4096;
    // A send the hardware refused: the next send to that user fails.
    void noteSendRefused(u32 user);

    // ---- Failure injection (tests; a joystick's forcing needs it plugged) ----
    void refuseJoysticks(bool refuse);
    void forceHubState(u32 user, Result result, u32 count);
    void forceHubVibration(u32 user, Result result, u32 count);
    void forceOpen(u32 instanceId, Result result, u32 count);
    void forceAcquire(u32 instanceId, Result result, u32 count);
    void forcePoll(u32 instanceId, Result result, u32 count);
    void forceState(u32 instanceId, Result result, u32 count);

private:
    struct HubSlot {
        bool mConnected = false;
        PadCaps mCaps;
        PadState mState;
        u16 mVendor = 0;
        u16 mProduct = 0;
        bool mRefused = false;
        ForcedResult mForcedState;
        ForcedResult mForcedSend;
    };
    struct JoystickSlot {
        JoystickInfo mInfo;
        JoystickState mState;
        bool mOpen = false;
        bool mAcquired = false;
        s32 mLow = 0;
        s32 mHigh = 65535;
        ForcedResult mForcedOpen;
        ForcedResult mForcedAcquire;
        ForcedResult mForcedPoll;
        ForcedResult mForcedState;
    };
    JoystickSlot* find(u32 instanceId);
    const JoystickSlot* find(u32 instanceId) const;

    mutable std::mutex mLock;
    bool mHubPresent = true;
    bool mHubEnabled = true;
    bool mJoysticksRefused = false;
    HubSlot mHub[HUB_USERS];
    std::vector<JoystickSlot> mJoysticks;
    std::deque<VibrationSend> mSends;
    size_t mSendsDropped = 0;
};

}  // namespace nInput
