#include "platform/input/SdlPads.h"

#include <SDL2/SDL.h>

namespace nInput {

namespace {

// Longer than any gap between two sends of a moving motor; the quiet pad's
// periodic zero ends it anyway.
constexpr u32 kRumbleMs = 0xFFFF;

struct ButtonPair {
    SDL_GameControllerButton mSdl;
    u16 mBit;
};
constexpr ButtonPair kButtons[] = {
    {SDL_CONTROLLER_BUTTON_DPAD_UP, PAD_DPAD_UP},
    {SDL_CONTROLLER_BUTTON_DPAD_DOWN, PAD_DPAD_DOWN},
    {SDL_CONTROLLER_BUTTON_DPAD_LEFT, PAD_DPAD_LEFT},
    {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, PAD_DPAD_RIGHT},
    {SDL_CONTROLLER_BUTTON_START, PAD_START},
    {SDL_CONTROLLER_BUTTON_BACK, PAD_BACK},
    {SDL_CONTROLLER_BUTTON_LEFTSTICK, PAD_LEFT_THUMB},
    {SDL_CONTROLLER_BUTTON_RIGHTSTICK, PAD_RIGHT_THUMB},
    {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, PAD_LEFT_SHOULDER},
    {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, PAD_RIGHT_SHOULDER},
    {SDL_CONTROLLER_BUTTON_A, PAD_A},
    {SDL_CONTROLLER_BUTTON_B, PAD_B},
    {SDL_CONTROLLER_BUTTON_X, PAD_X},
    {SDL_CONTROLLER_BUTTON_Y, PAD_Y},
};

u8 subtypeOf(SDL_JoystickType type) {
    switch (type) {
    case SDL_JOYSTICK_TYPE_GAMECONTROLLER:
        return PAD_SUBTYPE_GAMEPAD;
    case SDL_JOYSTICK_TYPE_WHEEL:
        return PAD_SUBTYPE_WHEEL;
    case SDL_JOYSTICK_TYPE_ARCADE_STICK:
        return PAD_SUBTYPE_ARCADE_STICK;
    case SDL_JOYSTICK_TYPE_FLIGHT_STICK:
        return PAD_SUBTYPE_FLIGHT_STICK;
    case SDL_JOYSTICK_TYPE_DANCE_PAD:
        return PAD_SUBTYPE_DANCE_PAD;
    case SDL_JOYSTICK_TYPE_GUITAR:
        return PAD_SUBTYPE_GUITAR;
    case SDL_JOYSTICK_TYPE_DRUM_KIT:
        return PAD_SUBTYPE_DRUM_KIT;
    case SDL_JOYSTICK_TYPE_ARCADE_PAD:
        return 0x13;
    default:
        return PAD_SUBTYPE_UNKNOWN;
    }
}

}  // namespace

s32 povFromSdlHat(u8 hat) {
    switch (hat) {
    case SDL_HAT_UP:
        return 0;
    case SDL_HAT_RIGHTUP:
        return 4500;
    case SDL_HAT_RIGHT:
        return 9000;
    case SDL_HAT_RIGHTDOWN:
        return 13500;
    case SDL_HAT_DOWN:
        return 18000;
    case SDL_HAT_LEFTDOWN:
        return 22500;
    case SDL_HAT_LEFT:
        return 27000;
    case SDL_HAT_LEFTUP:
        return 31500;
    default:
        return -1;
    }
}

s32 scaleSdlAxis(s16 value, s32 low, s32 high) {
    const s64 span = static_cast<s64>(high) - low;
    return static_cast<s32>(low + (static_cast<s64>(value) + 32768) * span / 65535);
}

s16 negateSdlY(s16 value) { return value == -32768 ? s16{32767} : static_cast<s16>(-value); }

u8 triggerFromSdl(s16 value) { return value <= 0 ? u8{0} : static_cast<u8>(static_cast<s32>(value) * 255 / 32767); }

std::unique_ptr<SdlPadFeed> SdlPadFeed::create(PadBoard& board) {
    // Pads are read while another window has the focus, as the game's
    // background cooperation asks.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    if (SDL_InitSubSystem(SDL_INIT_JOYSTICK | SDL_INIT_GAMECONTROLLER) != 0) return nullptr;
    board.setHubPresent(true);
    board.refuseJoysticks(false);
    return std::unique_ptr<SdlPadFeed>(new SdlPadFeed(board));
}

SdlPadFeed::~SdlPadFeed() {
    for (Device& device : mDevices) close(device);
    SDL_QuitSubSystem(SDL_INIT_JOYSTICK | SDL_INIT_GAMECONTROLLER);
}

void SdlPadFeed::pump() {
    SDL_GameControllerUpdate();
    dropRemoved();
    takeAttached();
    for (const Device& device : mDevices) {
        if (device.mUser >= 0) {
            readController(device);
        } else {
            readJoystick(device);
        }
    }
    sendVibrations();
}

void SdlPadFeed::close(Device& device) {
    if (device.mUser >= 0) {
        mBoard.unplugHub(static_cast<u32>(device.mUser));
    } else {
        mBoard.unplugJoystick(static_cast<u32>(device.mInstanceId));
    }
    if (device.mpController != nullptr) {
        SDL_GameControllerClose(device.mpController);
    } else if (device.mpJoystick != nullptr) {
        SDL_JoystickClose(device.mpJoystick);
    }
    device = Device{};
}

void SdlPadFeed::dropRemoved() {
    for (auto it = mDevices.begin(); it != mDevices.end();) {
        if (SDL_JoystickGetAttached(it->mpJoystick)) {
            ++it;
            continue;
        }
        close(*it);
        it = mDevices.erase(it);
    }
}

bool SdlPadFeed::isKnown(s32 instanceId) const {
    for (const Device& device : mDevices) {
        if (device.mInstanceId == instanceId) return true;
    }
    return false;
}

s32 SdlPadFeed::freeUser() const {
    for (u32 user = 0; user < HUB_USERS; ++user) {
        bool taken = false;
        for (const Device& device : mDevices) taken |= device.mUser == static_cast<s32>(user);
        if (!taken) return static_cast<s32>(user);
    }
    return -1;
}

void SdlPadFeed::takeAttached() {
    const s32 count = SDL_NumJoysticks();
    for (s32 index = 0; index < count; ++index) {
        const s32 id = SDL_JoystickGetDeviceInstanceID(index);
        if (id < 0 || isKnown(id)) continue;
        const s32 user = SDL_IsGameController(index) ? freeUser() : -1;
        if (user >= 0) {
            addController(index, user);
        } else {
            addJoystick(index);
        }
    }
}

void SdlPadFeed::addController(s32 deviceIndex, s32 user) {
    SDL_GameController* controller = SDL_GameControllerOpen(deviceIndex);
    if (controller == nullptr) return;
    Device device;
    device.mpController = controller;
    device.mpJoystick = SDL_GameControllerGetJoystick(controller);
    device.mInstanceId = SDL_JoystickInstanceID(device.mpJoystick);
    device.mUser = user;
    PadCaps caps;
    caps.mSubtype = subtypeOf(SDL_JoystickGetType(device.mpJoystick));
    mBoard.plugHub(static_cast<u32>(user), caps, SDL_GameControllerGetVendor(controller),
                   SDL_GameControllerGetProduct(controller));
    mDevices.push_back(device);
}

void SdlPadFeed::addJoystick(s32 deviceIndex) {
    SDL_Joystick* joystick = SDL_JoystickOpen(deviceIndex);
    if (joystick == nullptr) return;
    Device device;
    device.mpJoystick = joystick;
    device.mInstanceId = SDL_JoystickInstanceID(joystick);
    JoystickInfo info;
    info.mInstanceId = static_cast<u32>(device.mInstanceId);
    info.mProduct = static_cast<u32>(SDL_JoystickGetProduct(joystick)) << 16 | SDL_JoystickGetVendor(joystick);
    const char* name = SDL_JoystickName(joystick);
    info.mName = name != nullptr ? name : "";
    info.mForceFeedback = SDL_JoystickHasRumble(joystick) == SDL_TRUE;
    mBoard.plugJoystick(info);
    mDevices.push_back(device);
}

void SdlPadFeed::readController(const Device& device) {
    SDL_GameController* controller = device.mpController;
    PadState state;
    for (const ButtonPair& pair : kButtons) {
        if (SDL_GameControllerGetButton(controller, pair.mSdl) != 0) state.mButtons |= pair.mBit;
    }
    state.mLeftTrigger = triggerFromSdl(SDL_GameControllerGetAxis(controller, SDL_CONTROLLER_AXIS_TRIGGERLEFT));
    state.mRightTrigger = triggerFromSdl(SDL_GameControllerGetAxis(controller, SDL_CONTROLLER_AXIS_TRIGGERRIGHT));
    state.mLx = SDL_GameControllerGetAxis(controller, SDL_CONTROLLER_AXIS_LEFTX);
    state.mLy = negateSdlY(SDL_GameControllerGetAxis(controller, SDL_CONTROLLER_AXIS_LEFTY));
    state.mRx = SDL_GameControllerGetAxis(controller, SDL_CONTROLLER_AXIS_RIGHTX);
    state.mRy = negateSdlY(SDL_GameControllerGetAxis(controller, SDL_CONTROLLER_AXIS_RIGHTY));
    mBoard.setHubState(static_cast<u32>(device.mUser), state);
}

void SdlPadFeed::readJoystick(const Device& device) {
    SDL_Joystick* joystick = device.mpJoystick;
    const u32 id = static_cast<u32>(device.mInstanceId);
    s32 low = 0;
    s32 high = 0;
    mBoard.axisRange(id, &low, &high);
    JoystickState state;
    const s32 axes = SDL_JoystickNumAxes(joystick);
    for (s32 i = 0; i < axes && i < 8; ++i) {
        const s32 value = scaleSdlAxis(SDL_JoystickGetAxis(joystick, i), low, high);
        if (i < 6) {
            state.mAxes[i] = value;
        } else {
            state.mSliders[i - 6] = value;
        }
    }
    const s32 hats = SDL_JoystickNumHats(joystick);
    for (s32 i = 0; i < hats && i < 4; ++i) state.mPov[i] = povFromSdlHat(SDL_JoystickGetHat(joystick, i));
    const s32 buttons = SDL_JoystickNumButtons(joystick);
    for (s32 i = 0; i < buttons && i < 128; ++i) state.mButtons[i] = SDL_JoystickGetButton(joystick, i) ? 0x80 : 0;
    mBoard.setJoystickState(id, state);
}

void SdlPadFeed::sendVibrations() {
    const bool enabled = mBoard.isHubEnabled();
    if (enabled != mEnabled) {
        mEnabled = enabled;
        if (!enabled) {
            for (const Device& device : mDevices) {
                if (device.mpController != nullptr) SDL_GameControllerRumble(device.mpController, 0, 0, 0);
            }
        }
    }
    const std::vector<VibrationSend> sends = mBoard.sendsFrom(mSendsTaken);
    mSendsTaken += sends.size();
    if (!enabled) return;
    for (const VibrationSend& send : sends) {
        for (const Device& device : mDevices) {
            if (device.mUser != static_cast<s32>(send.mUser)) continue;
            if (SDL_GameControllerRumble(device.mpController, send.mLeft, send.mRight, kRumbleMs) != 0) {
                mBoard.noteSendRefused(send.mUser);
            }
        }
    }
}

}  // namespace nInput
