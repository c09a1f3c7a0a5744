#include <gtest/gtest.h>

#include "platform/SdlVirtualPads.h"

#include "platform/input/Devices.h"
#include "platform/input/PadDevices.h"
#include "platform/input/SdlPads.h"
#include "platform/win/WindowSystem.h"

namespace {

using nInput::Result;

TEST(PadDeviceIdTest, TheProductWordComesFromVidAndPidOfHubIdsOnly) {
    struct Case {
        const char* mText;
        bool mHub;
        u32 mWord;
    };
    const Case cases[] = {
        {"HID\\VID_1234&PID_ABCD&IG_00\\7&1", true, 0xABCD1234},
        {"HID\\VID_045e&PID_028e&IG_01", true, 0x028E045E},
        {"HID\\PID_0001&IG_00", true, 0x00010000},    // no vendor: 0
        {"HID\\VID_12&IG_00", true, 0x00000012},      // short field, no product
        {"HID\\VID_XYZ1&PID_12345&IG_", true, 0x12340000},  // unreadable vendor; four digits at most
        {"HID\\VID_1234&PID_ABCD\\7&1", false, 0},
        {"", false, 0},
    };
    for (const Case& c : cases) {
        const std::optional<u32> word = nInput::parseXInputDeviceId(c.mText);
        ASSERT_EQ(word.has_value(), c.mHub) << c.mText;
        if (c.mHub) {
            EXPECT_EQ(*word, c.mWord) << c.mText;
        }
    }
    EXPECT_FALSE(nInput::parseXInputDeviceId(nullptr).has_value());
}

TEST(PadBoardTest, JoysticksOpenAcquirePollAndReadWithTheirResults) {
    nInput::PadBoard board;
    nInput::JoystickInfo info;
    info.mInstanceId = 7;
    info.mName = "stick";
    board.plugJoystick(info);
    auto system = nInput::JoystickSystem::create(board);
    ASSERT_TRUE(system);
    EXPECT_FALSE(system->open(8)) << "no such device";
    auto joystick = system->open(7);
    ASSERT_TRUE(joystick);
    EXPECT_EQ(joystick->setAxisRange(-32767, 32767), Result::Ok);
    nInput::JoystickState state;
    EXPECT_EQ(joystick->poll(), Result::InputLost) << "not acquired yet";
    EXPECT_EQ(joystick->acquire(), Result::Ok);
    EXPECT_EQ(joystick->poll(), Result::Ok);
    state.mButtons[3] = 0x80;
    board.setJoystickState(7, state);
    nInput::JoystickState read;
    ASSERT_EQ(joystick->getState(&read), Result::Ok);
    EXPECT_EQ(read.mButtons[3], 0x80);
    EXPECT_EQ(read.mPov[0], -1) << "a hat at rest is centred";

    board.forceAcquire(7, Result::InputLost, 2);
    EXPECT_EQ(nInput::acquireRepeated([&] { return joystick->acquire(); }), Result::Ok);
    board.unplugJoystick(7);
    EXPECT_EQ(joystick->poll(), Result::InputLost);
    EXPECT_EQ(joystick->acquire(), Result::Unplugged);
    board.refuseJoysticks(true);
    EXPECT_FALSE(nInput::JoystickSystem::create(board));
}

TEST(PadBoardTest, TheSendLogKeepsItsCountAndDropsOnlyTheOldest) {
    nInput::PadBoard board;
    board.plugHub(1, nInput::PadCaps{}, 0x045E, 0x028E);
    for (u32 i = 0; i < nInput::PadBoard::SEND_LOG + 10; ++i) board.hubVibration(1, static_cast<u16>(i), 0);
    EXPECT_EQ(board.sendCount(), nInput::PadBoard::SEND_LOG + 10);
    const auto last = board.sendsFrom(board.sendCount() - 1);
    ASSERT_EQ(last.size(), 1u);
    EXPECT_EQ(last[0].mLeft, static_cast<u16>(nInput::PadBoard::SEND_LOG + 9));
    EXPECT_EQ(board.sendsFrom(0).size(), nInput::PadBoard::SEND_LOG);
    EXPECT_EQ(board.hubVibration(2, 0, 0), Result::Failed) << "nothing in that slot";
    const std::vector<std::string> ids = board.deviceIds();
    ASSERT_EQ(ids.size(), 1u);
    EXPECT_EQ(nInput::parseXInputDeviceId(ids[0].c_str()), 0x028E045Eu);
}

TEST(SdlPadConversionTest, HatsAxesSticksAndTriggersTakeTheDevicesRanges) {
    const std::pair<u8, s32> hats[] = {{SDL_HAT_CENTERED, -1}, {SDL_HAT_UP, 0},         {SDL_HAT_RIGHTUP, 4500},
                                       {SDL_HAT_RIGHT, 9000},   {SDL_HAT_RIGHTDOWN, 13500}, {SDL_HAT_DOWN, 18000},
                                       {SDL_HAT_LEFTDOWN, 22500}, {SDL_HAT_LEFT, 27000},  {SDL_HAT_LEFTUP, 31500}};
    for (const auto& [hat, pov] : hats) EXPECT_EQ(nInput::povFromSdlHat(hat), pov) << int(hat);
    EXPECT_EQ(nInput::scaleSdlAxis(-32768, -32767, 32767), -32767);
    EXPECT_EQ(nInput::scaleSdlAxis(0, -32767, 32767), 0);
    EXPECT_EQ(nInput::scaleSdlAxis(32767, -32767, 32767), 32767);
    EXPECT_EQ(nInput::scaleSdlAxis(32767, 0, 65535), 65535);
    EXPECT_EQ(nInput::negateSdlY(-32768), 32767);
    EXPECT_EQ(nInput::negateSdlY(32767), -32767);
    EXPECT_EQ(nInput::negateSdlY(100), -100);
    EXPECT_EQ(nInput::triggerFromSdl(0), 0);
    EXPECT_EQ(nInput::triggerFromSdl(-5), 0);
    EXPECT_EQ(nInput::triggerFromSdl(16384), 127);
    EXPECT_EQ(nInput::triggerFromSdl(32767), 255);
}

// The window thread's pump: the window system's look at its events feeds the pads.
void pumpWindowThread(nWin::System& system) {
    nWin::Message message;
    while (system.peekMessage(&message, true)) system.dispatch(message);
}

TEST(SdlPadFeedTest, VirtualDevicesReachTheHubAndTheJoysticksAndRumbleReachesThePad) {
    nWin::Config config;
    config.mBackend = nWin::BackendKind::Sdl;
    config.mHeadless = true;
    auto system = nWin::System::create(config);
    ASSERT_TRUE(system);
    nInput::PadBoard& board = system->pads();
    ASSERT_TRUE(board.hasHub());
    SdlVirtualPads devices;
    ASSERT_TRUE(devices.isReady()) << SDL_GetError();
    pumpWindowThread(*system);
    SDL_JoystickSetVirtualButton(devices.pad(), SDL_CONTROLLER_BUTTON_A, 1);
    SDL_JoystickSetVirtualButton(devices.pad(), SDL_CONTROLLER_BUTTON_DPAD_LEFT, 1);
    SDL_JoystickSetVirtualAxis(devices.pad(), SDL_CONTROLLER_AXIS_LEFTY, -32768);
    SDL_JoystickSetVirtualAxis(devices.pad(), SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767);
    SDL_JoystickSetVirtualButton(devices.stick(), 5, 1);
    SDL_JoystickSetVirtualHat(devices.stick(), 0, SDL_HAT_LEFTUP);
    SDL_JoystickSetVirtualAxis(devices.stick(), 1, -32768);
    pumpWindowThread(*system);

    nInput::PadHub hub(board);
    nInput::PadCaps caps;
    ASSERT_EQ(hub.getCapabilities(0, true, &caps), Result::Ok);
    EXPECT_EQ(caps.mSubtype, nInput::PAD_SUBTYPE_GAMEPAD);
    EXPECT_EQ(hub.getState(1, nullptr), Result::Failed) << "the plain joystick is not a hub device";
    nInput::PadState state;
    ASSERT_EQ(hub.getState(0, &state), Result::Ok);
    EXPECT_EQ(state.mButtons, nInput::PAD_A | nInput::PAD_DPAD_LEFT);
    EXPECT_EQ(state.mLy, 32767) << "fully up, held in range";
    EXPECT_EQ(state.mRightTrigger, 255);

    auto joysticks = nInput::JoystickSystem::create(board);
    ASSERT_TRUE(joysticks);
    std::vector<nInput::JoystickInfo> seen;
    joysticks->enumerate(false, [&](const nInput::JoystickInfo& info) {
        seen.push_back(info);
        return true;
    });
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].mProduct, 0xABCD1234u);
    EXPECT_EQ(seen[0].mName, "virtual stick");
    auto joystick = joysticks->open(seen[0].mInstanceId);
    ASSERT_TRUE(joystick);
    ASSERT_EQ(joystick->setAxisRange(-32767, 32767), Result::Ok);
    ASSERT_EQ(joystick->acquire(), Result::Ok);
    pumpWindowThread(*system);
    nInput::JoystickState read;
    ASSERT_EQ(joystick->getState(&read), Result::Ok);
    EXPECT_EQ(read.mButtons[5], 0x80);
    EXPECT_EQ(read.mButtons[4], 0);
    EXPECT_EQ(read.mPov[0], 31500);
    EXPECT_EQ(read.mAxes[1], -32767);

    EXPECT_EQ(hub.setVibration(0, 40000, 1000), Result::Ok);
    pumpWindowThread(*system);
    EXPECT_EQ(devices.padRumble().mCalls, 1u) << "sent on the window thread's pump";
    EXPECT_EQ(devices.padRumble().mLow, 40000);
    EXPECT_EQ(devices.padRumble().mHigh, 1000);

    devices.detachStick();
    pumpWindowThread(*system);
    EXPECT_EQ(joystick->poll(), Result::InputLost);
    EXPECT_EQ(joystick->acquire(), Result::Unplugged);
}

}  // namespace
