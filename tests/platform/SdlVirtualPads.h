#pragma once
// SDL's virtual joysticks for the pad tests: one of game-controller type
// (SDL gives it a standard mapping: buttons a, b, x, y, back, guide, start,
// left stick, right stick, shoulders, d-pad up, down, left, right; axes left
// x/y, right x/y, triggers) and one plain joystick with three axes, one hat
// and eight buttons. Rumble reaching a device is recorded.
#include <SDL2/SDL.h>

#include "platform/types.h"

struct VirtualRumble {
    u32 mCalls = 0;
    u16 mLow = 0;
    u16 mHigh = 0;
};

class SdlVirtualPads {
public:
    // Call with SDL's joystick support running (the pad feed starts it).
    SdlVirtualPads() {
        SDL_VirtualJoystickDesc pad{};
        pad.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        pad.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        pad.naxes = SDL_CONTROLLER_AXIS_MAX;
        pad.nbuttons = 15;
        pad.vendor_id = 0x045E;
        pad.product_id = 0x028E;
        pad.name = "virtual pad";
        pad.userdata = &mPadRumble;
        pad.Rumble = &SdlVirtualPads::rumble;
        mPadIndex = SDL_JoystickAttachVirtualEx(&pad);
        SDL_VirtualJoystickDesc stick{};
        stick.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        stick.type = SDL_JOYSTICK_TYPE_UNKNOWN;
        stick.naxes = 3;
        stick.nhats = 1;
        stick.nbuttons = 8;
        stick.vendor_id = 0x1234;
        stick.product_id = 0xABCD;
        stick.name = "virtual stick";
        mStickIndex = SDL_JoystickAttachVirtualEx(&stick);
        mpPad = mPadIndex >= 0 ? SDL_JoystickOpen(mPadIndex) : nullptr;
        mpStick = mStickIndex >= 0 ? SDL_JoystickOpen(mStickIndex) : nullptr;
    }
    ~SdlVirtualPads() {
        if (mpPad != nullptr) SDL_JoystickClose(mpPad);
        if (mpStick != nullptr) SDL_JoystickClose(mpStick);
        if (mStickIndex >= 0) SDL_JoystickDetachVirtual(mStickIndex);
        if (mPadIndex >= 0) SDL_JoystickDetachVirtual(mPadIndex);
    }
    bool isReady() const { return mpPad != nullptr && mpStick != nullptr; }
    SDL_Joystick* pad() const { return mpPad; }
    SDL_Joystick* stick() const { return mpStick; }
    u32 stickInstanceId() const { return static_cast<u32>(SDL_JoystickInstanceID(mpStick)); }
    // Unplugs the plain joystick.
    void detachStick() {
        SDL_JoystickClose(mpStick);
        mpStick = nullptr;
        SDL_JoystickDetachVirtual(mStickIndex);
        mStickIndex = -1;
    }
    const VirtualRumble& padRumble() const { return mPadRumble; }

private:
    static int rumble(void* userdata, Uint16 low, Uint16 high) {
        auto* record = static_cast<VirtualRumble*>(userdata);
        ++record->mCalls;
        record->mLow = low;
        record->mHigh = high;
        return 0;
    }

    VirtualRumble mPadRumble;
    int mPadIndex = -1;
    int mStickIndex = -1;
    SDL_Joystick* mpPad = nullptr;
    SDL_Joystick* mpStick = nullptr;
};
