#include <gtest/gtest.h>

#include "platform/SdlEvents.h"

#include "platform/input/Devices.h"
#include "platform/input/SdlScanCodes.h"
#include "platform/input/VirtualKeys.h"
#include "platform/win/ScriptedBackend.h"
#include "platform/win/WindowSystem.h"

namespace {

using nInput::DeviceKind;
using nInput::Result;

TEST(InputScanCodesTest, SdlKeysBecomeDeviceScanCodesIncludingTheExtendedOnes) {
    struct Case {
        SDL_Scancode mSdl;
        u8 mScan;
    };
    const Case cases[] = {
        {SDL_SCANCODE_ESCAPE, 0x01},   {SDL_SCANCODE_A, 0x1E},        {SDL_SCANCODE_RETURN, 0x1C},
        {SDL_SCANCODE_KP_ENTER, 0x9C}, {SDL_SCANCODE_LCTRL, 0x1D},    {SDL_SCANCODE_RCTRL, 0x9D},
        {SDL_SCANCODE_LALT, 0x38},     {SDL_SCANCODE_RALT, 0xB8},     {SDL_SCANCODE_UP, 0xC8},
        {SDL_SCANCODE_LEFT, 0xCB},     {SDL_SCANCODE_RIGHT, 0xCD},    {SDL_SCANCODE_DOWN, 0xD0},
        {SDL_SCANCODE_DELETE, 0xD3},   {SDL_SCANCODE_LGUI, 0xDB},     {SDL_SCANCODE_RGUI, 0xDC},
        {SDL_SCANCODE_APPLICATION, 0xDD}, {SDL_SCANCODE_F12, 0x58},   {SDL_SCANCODE_KP_DIVIDE, 0xB5},
        {SDL_SCANCODE_UNKNOWN, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(nInput::scanCodeFromSdl(c.mSdl), c.mScan) << c.mSdl;
}

TEST(InputScanCodesTest, EveryMappedSdlKeyLandsOnAScanCodeOfTheKeyTable) {
    for (s32 sdl = 1; sdl < SDL_NUM_SCANCODES; ++sdl) {
        const u8 scan = nInput::scanCodeFromSdl(sdl);
        if (scan == 0) continue;
        bool inTable = false;
        for (const nInput::ScanPair& pair : nInput::kScanPairs) inTable |= pair.mScanCode == scan;
        // The few keys the layout's table leaves out still reach the scan-state bytes.
        if (!inTable) {
            EXPECT_TRUE(scan == 0x0D || scan == 0x28 || scan == 0x29 || scan == 0x73) << sdl;
        }
    }
}

TEST(InputStateTest, DevicesAreLostAfterFocusLossAndReadAgainOnceAcquired) {
    nInput::InputState input;
    auto keyboard = nInput::Keyboard::create(input);
    ASSERT_TRUE(keyboard);
    u8 keys[256];
    EXPECT_EQ(keyboard->poll(), Result::InputLost);  // never acquired
    EXPECT_EQ(keyboard->prepareRead(), Result::Ok);
    input.setKey(0x1E, true);
    ASSERT_EQ(keyboard->getState(keys), Result::Ok);
    EXPECT_EQ(keys[0x1E], 0x80);

    input.loseFocus();
    EXPECT_EQ(keyboard->poll(), Result::InputLost);
    EXPECT_EQ(keyboard->getState(keys), Result::InputLost);
    EXPECT_EQ(keyboard->prepareRead(), Result::Ok);
    ASSERT_EQ(keyboard->getState(keys), Result::Ok);
    EXPECT_EQ(keys[0x1E], 0) << "keys held at the focus loss are up";
}

TEST(InputStateTest, RefusedAcquisitionGivesNoReadAndALostDeviceIsTriedABoundedNumberOfTimes) {
    struct Case {
        Result mForced;
        u32 mCount;
        Result mExpected;
        u32 mCalls;
    };
    const Case cases[] = {
        {Result::False, 1, Result::False, 1},
        {Result::OtherAppHasPriority, 1, Result::OtherAppHasPriority, 1},
        {Result::InputLost, 3, Result::Ok, 4},         // lost twice more, then acquired
        {Result::InputLost, 1000, Result::InputLost, 8},  // never gives up the loss: bounded
        {Result::Failed, 1, Result::Ok, 1},            // goes on to the read, which fails itself
    };
    for (const Case& c : cases) {
        nInput::InputState input;
        auto mouse = nInput::Mouse::create(input);
        ASSERT_TRUE(mouse);
        input.forceAcquireResult(DeviceKind::Mouse, c.mForced, c.mCount);
        EXPECT_EQ(mouse->prepareRead(), c.mExpected) << static_cast<int>(c.mForced);
        EXPECT_EQ(input.acquireCalls(DeviceKind::Mouse), c.mCalls) << static_cast<int>(c.mForced);
    }
}

TEST(InputStateTest, MouseMotionAndWheelAccumulateBetweenReads) {
    nInput::InputState input;
    auto mouse = nInput::Mouse::create(input);
    ASSERT_EQ(mouse->acquire(), Result::Ok);
    input.addMotion(3, -2);
    input.addMotion(4, 1);
    input.addWheelNotches(1);
    input.addWheelNotches(-3);
    input.setButton(1, true);
    input.setButton(7, true);  // no such button: ignored
    nInput::MouseState state;
    ASSERT_EQ(mouse->getState(&state), Result::Ok);
    EXPECT_EQ(state.mX, 7);
    EXPECT_EQ(state.mY, -1);
    EXPECT_EQ(state.mZ, -240);
    EXPECT_EQ(state.mButtons[1], 0x80);
    EXPECT_EQ(state.mButtons[7], 0);
    ASSERT_EQ(mouse->getState(&state), Result::Ok);
    EXPECT_EQ(state.mX, 0);
    EXPECT_EQ(state.mZ, 0);
    EXPECT_EQ(state.mButtons[1], 0x80) << "buttons stay held";
}

TEST(InputStateTest, AsyncKeysAnswerHeldAndPressedSinceTheLastQueryByVirtualKey) {
    nInput::InputState input;
    input.setKey(0x9C, true);  // numeric-pad Enter
    EXPECT_EQ(input.asyncKey(nInput::VK_RETURN), 0x8001);
    EXPECT_EQ(input.asyncKey(nInput::VK_RETURN), 0x8000);
    input.setKey(0x9C, false);
    EXPECT_EQ(input.asyncKey(nInput::VK_RETURN), 0);
    input.setButton(0, true);
    input.setButton(0, false);
    EXPECT_EQ(input.asyncKey(nInput::VK_LBUTTON), 0x0001) << "a click between two queries is not lost";
    input.setButton(4, true);
    EXPECT_EQ(input.asyncKey(nInput::VK_XBUTTON2) & 0x8000, 0x8000);
}

TEST(InputStateTest, RefusedKindsCannotBeCreated) {
    nInput::InputState input;
    input.refuseCreation(DeviceKind::Keyboard, true);
    EXPECT_FALSE(nInput::Keyboard::create(input));
    EXPECT_TRUE(nInput::Mouse::create(input));
}

s64 plainProc(nWin::Window* window, nWin::Msg message, u64 wParam, s64 lParam) {
    return nWin::defWindowProc(window, message, wParam, lParam);
}

void drain(nWin::System& system) {
    nWin::Message message;
    while (system.peekMessage(&message, true)) system.dispatch(message);
}

TEST(InputSdlTest, PushedKeyButtonMotionAndWheelEventsReachTheInputState) {
    nWin::Config config;
    config.mBackend = nWin::BackendKind::Sdl;
    config.mHeadless = true;
    auto system = nWin::System::create(config);
    if (!system) GTEST_SKIP() << "SDL's offscreen driver is not available";
    ASSERT_TRUE(system->registerClass("Main", plainProc));
    nWin::Window* window = system->createWindow("Main", "input", 0, nWin::Rect{10, 20, 650, 500}, nullptr);
    ASSERT_NE(window, nullptr);
    const u32 id = SDL_GetWindowID(static_cast<SDL_Window*>(window->native()));

    ASSERT_TRUE(pushSdlKey(id, SDL_SCANCODE_RALT, true));
    ASSERT_TRUE(pushSdlKey(id, SDL_SCANCODE_KP_ENTER, true));
    ASSERT_TRUE(pushSdlMotion(id, 100, 50, 5, -4));
    ASSERT_TRUE(pushSdlWheel(id, 2));
    ASSERT_TRUE(pushSdlButton(id, SDL_BUTTON_RIGHT, true));
    drain(*system);

    nInput::InputState& input = system->input();
    auto keyboard = nInput::Keyboard::create(input);
    auto mouse = nInput::Mouse::create(input);
    ASSERT_EQ(keyboard->prepareRead(), Result::Ok);
    ASSERT_EQ(mouse->prepareRead(), Result::Ok);
    u8 keys[256];
    ASSERT_EQ(keyboard->getState(keys), Result::Ok);
    EXPECT_EQ(keys[0xB8], 0x80);
    EXPECT_EQ(keys[0x9C], 0x80);
    EXPECT_EQ(keys[0x38], 0) << "right Alt is not left Alt";
    nInput::MouseState state;
    ASSERT_EQ(mouse->getState(&state), Result::Ok);
    EXPECT_EQ(state.mX, 5);
    EXPECT_EQ(state.mY, -4);
    EXPECT_EQ(state.mZ, 240);
    EXPECT_EQ(state.mButtons[1], 0x80) << "SDL's right button is the mouse's button 1";
    EXPECT_EQ(state.mButtons[2], 0);
    const nWin::Point cursor = system->cursorPos();
    const nWin::Point expected = window->clientToScreen(nWin::Point{100, 50});
    EXPECT_EQ(cursor.mX, expected.mX);
    EXPECT_EQ(cursor.mY, expected.mY);
}

}  // namespace
