#pragma once
// The SDL2 feed of the pad board: devices SDL knows as game controllers take
// the hub's free user slots (button word in the hub's bit values, triggers
// 0-255, y negated to positive up), every other joystick goes to the
// joysticks (axes scaled to the range the reader set, hats as hundredths of a
// degree, buttons 0x80). Vibration sends queued on the board reach SDL's
// rumble with a duration that outlasts the next send. Every call, creation and
// destruction included, runs on the window thread.
#include <memory>
#include <vector>

#include "platform/input/PadBoard.h"

struct _SDL_GameController;
struct _SDL_Joystick;

namespace nInput {

// SDL's hat bits (up 1, right 2, down 4, left 8) in hundredths of a degree
// clockwise from up; -1 when centred.
s32 povFromSdlHat(u8 hat);
// An SDL axis value (-32768..32767) spread over low..high.
s32 scaleSdlAxis(s16 value, s32 low, s32 high);
// An SDL stick y (positive down) as positive up, -32768 held at 32767.
s16 negateSdlY(s16 value);
// An SDL trigger (0..32767) as 0-255.
u8 triggerFromSdl(s16 value);

class SdlPadFeed {
public:
    // Starts SDL's joystick and game-controller support; null when it cannot.
    static std::unique_ptr<SdlPadFeed> create(PadBoard& board);
    ~SdlPadFeed();
    SdlPadFeed(const SdlPadFeed&) = delete;
    SdlPadFeed& operator=(const SdlPadFeed&) = delete;

    // Takes attached and removed devices, reads every device into the board
    // and hands the board's new vibration sends to SDL.
    void pump();

private:
    struct Device {
        s32 mInstanceId = -1;
        _SDL_GameController* mpController = nullptr;  // hub devices
        _SDL_Joystick* mpJoystick = nullptr;
        s32 mUser = -1;  // the hub's user slot; -1 for a joystick
    };

    explicit SdlPadFeed(PadBoard& board) : mBoard(board) {}
    void dropRemoved();
    void takeAttached();
    bool isKnown(s32 instanceId) const;
    s32 freeUser() const;
    void addController(s32 deviceIndex, s32 user);
    void addJoystick(s32 deviceIndex);
    void readController(const Device& device);
    void readJoystick(const Device& device);
    void sendVibrations();
    void close(Device& device);

    PadBoard& mBoard;
    std::vector<Device> mDevices;
    size_t mSendsTaken = 0;
    bool mEnabled = true;
};

}  // namespace nInput
