#include "app/input/sPad.h"

#include <fstream>
#include <thread>
#include <unistd.h>

#include "app/input/InputFixture.h"
#include "app/main/sApp.h"
#include "app/main/sAppItem.h"
#include "app/support/FileText.h"
#include "app/support/ScriptedWindows.h"
#include "app/vibration/VibrationFile.h"
#include "app/vibration/sVibration.h"
#include "core/io/KxMemoryStream.h"
#include "core/io/KxRegistry.h"
#include "platform/ScratchDir.h"
#include "platform/SdlVirtualPads.h"
#include "platform/input/PadDevices.h"

namespace {

using nInput::Result;
using Map = sPad::Map;

struct PadsDeleter {
    void operator()(sPad* pads) const { kxDelete(pads); }
};
using PadsPtr = std::unique_ptr<sPad, PadsDeleter>;

constexpr u32 kStick = 70;
constexpr u32 kStickProduct = 0x00021111;

// The scripted pad board under a main system whose clock the test moves.
class sPadTest : public InputFixture {
protected:
    nInput::PadBoard& board() { return mpSystem->pads(); }
    PadsPtr make() { return PadsPtr(kxNew<sPad>()); }
    void plugGamepad(u32 user, u8 subtype = nInput::PAD_SUBTYPE_GAMEPAD, u16 flags = 0) {
        board().plugHub(user, nInput::PadCaps{subtype, flags}, 0x045E, static_cast<u16>(0x0280 + user));
    }
    void plugStick(u32 id = kStick, u32 product = kStickProduct, bool forceFeedback = false) {
        nInput::JoystickInfo info;
        info.mInstanceId = id;
        info.mProduct = product;
        info.mName = "stick " + std::to_string(id);
        info.mForceFeedback = forceFeedback;
        board().plugJoystick(info);
    }
    void setHub(u32 user, u16 buttons, u8 leftTrigger = 0, s16 lx = 0, s16 ly = 0) {
        nInput::PadState state;
        state.mButtons = buttons;
        state.mLeftTrigger = leftTrigger;
        state.mLx = lx;
        state.mLy = ly;
        board().setHubState(user, state);
    }
    void setStick(const nInput::JoystickState& state, u32 id = kStick) { board().setJoystickState(id, state); }
    // One update `ms` after the previous one.
    void frame(sPad& pads, u64 ms = 33) {
        mNow += ms;
        setClock(mNow);
        pads.update();
    }
    // Updates until the joystick's first poll has acquired it and the next read it.
    void settle(sPad& pads) {
        frame(pads);
        frame(pads);
    }
    size_t sends() const { return mpSystem->pads().sendCount(); }

    u64 mNow = 0;
};

// ---- Detection ----

TEST_F(sPadTest, HubDevicesComeFirstThenJoysticksAndASecondTryWithinASecondIsRefused) {
    plugGamepad(0);
    plugGamepad(1);
    plugStick();
    PadsPtr pads = make();
    ASSERT_TRUE(pads->mXInput);
    const struct {
        u8 mKind;
        u32 mSocket;
        u8 mRno;
    } expected[] = {{sPad::KIND_GAMEPAD, 0, 1}, {sPad::KIND_GAMEPAD, 1, 1}, {sPad::KIND_DINPUT, 0, 1}, {0, 0, 0}};
    for (u32 i = 0; i < sPad::PAD_NUM; ++i) {
        const sPad::Pad& pad = pads->mPad[i];
        EXPECT_EQ(pad.Kind, expected[i].mKind) << i;
        EXPECT_EQ(pad.Socket_no, expected[i].mSocket) << i;
        EXPECT_EQ(pad.Rno, expected[i].mRno) << i;
        EXPECT_EQ(pad.Be_flag, 1) << "every pad is wanted " << i;
        EXPECT_EQ(pad.Pad_no, static_cast<s8>(i));
    }
    EXPECT_EQ(pads->mPad[0].Ability, 3u);
    EXPECT_EQ(pads->mPad[2].mRepeatStart, 240);
    EXPECT_EQ(pads->mPad[2].getRepeatTime(), 24);
    EXPECT_TRUE(board().isJoystickOpen(kStick));

    plugGamepad(2);
    setClock(999);
    EXPECT_FALSE(pads->detect(3, 0x18)) << "within a second of the constructor's try";
    EXPECT_EQ(pads->mPad[3].Kind, 0);
    EXPECT_EQ(pads->mPad[3].Input_attr, 0x8u) << "unchanged by the refused try";
    setClock(1000);
    EXPECT_TRUE(pads->detect(3, 0x18));
    EXPECT_EQ(pads->mPad[3].Kind, sPad::KIND_GAMEPAD);
    EXPECT_EQ(pads->mPad[3].Socket_no, 2u);
    EXPECT_FALSE(pads->detect(4, 0x18));
}

TEST_F(sPadTest, HubSubtypesGiveTheirKindsAndAnUnlistedOneIsTriedAsAJoystick) {
    struct Case {
        u8 mSubtype;
        u16 mFlags;
        u8 mKind;
        u32 mAbility;
    };
    const Case cases[] = {
        {1, 0, 4, 3},    {1, 0x4, 4, 0x23}, {3, 0, 5, 0},  {4, 0, 6, 0}, {2, 0, 7, 0}, {5, 0, 8, 0},
        {6, 0x4, 9, 0x20}, {8, 0, 10, 0},   {0, 0, 11, 0}, {7, 0, sPad::KIND_DINPUT, 0},
    };
    for (const Case& c : cases) {
        board().unplugHub(0);
        board().unplugJoystick(kStick);
        plugGamepad(0, c.mSubtype, c.mFlags);
        plugStick();
        PadsPtr pads = make();
        EXPECT_EQ(pads->mPad[0].Kind, c.mKind) << int(c.mSubtype);
        if (c.mKind != sPad::KIND_DINPUT) {
            EXPECT_EQ(pads->mPad[0].Ability, c.mAbility) << int(c.mSubtype);
        }
    }
}

TEST_F(sPadTest, AJoystickTheHubAlsoServesIsSkippedUnlessThereIsNoHub) {
    plugGamepad(0);
    plugStick(kStick, 0x0280045E);  // the hub device's own product word
    {
        PadsPtr pads = make();
        EXPECT_EQ(pads->mPad[0].Kind, sPad::KIND_GAMEPAD);
        EXPECT_EQ(pads->mPad[1].Kind, 0) << "the same device seen as a joystick is left alone";
        EXPECT_TRUE(pads->isXInputDevice(0x0280045E));
        EXPECT_FALSE(pads->isXInputDevice(0x0281045E));
    }
    board().setHubPresent(false);
    PadsPtr pads = make();
    EXPECT_FALSE(pads->mXInput);
    EXPECT_EQ(pads->mPad[0].Kind, sPad::KIND_DINPUT);
    EXPECT_EQ(pads->mPad[1].Kind, 0);
}

TEST_F(sPadTest, JoysticksWithForceFeedbackArePreferredAndAFailedOpenLeavesTheSlotFree) {
    plugStick(1, 0x00011111);
    plugStick(2, 0x00022222, true);
    board().forceOpen(1, Result::Failed, 1);
    PadsPtr pads = make();
    EXPECT_EQ(pads->getDirectInputDevice(pads->mPad[0].Socket_no)->instanceId(), 2u);
    EXPECT_EQ(pads->mPad[1].Kind, 0) << "the refused open";
    EXPECT_EQ(pads->mPad[1].Input_attr, 0x8u) << "later tries look at the hub only";
    setClock(1000);
    EXPECT_TRUE(pads->detect(2, 0x18)) << "stick 1 is free to be opened by another pad";
    EXPECT_EQ(pads->getDirectInputDevice(pads->mPad[2].Socket_no)->instanceId(), 1u);
}

// ---- Hub conversion ----

TEST_F(sPadTest, HubButtonsTriggersAndSticksBecomePadBits) {
    plugGamepad(0);
    PadsPtr pads = make();
    sPad::Pad& pad = pads->mPad[0];
    struct Case {
        u16 mButtons;
        u8 mTrigger;
        s16 mLx;
        s16 mLy;
        u32 mBits;
    };
    const Case cases[] = {
        {nInput::PAD_A, 0, 0, 0, sPad::VASK_PAD_BOTTOM},
        {nInput::PAD_BACK | nInput::PAD_Y, 0, 0, 0, sPad::VASK_PAD_SELECT | sPad::VASK_PAD_UP},
        {nInput::PAD_DPAD_LEFT | nInput::PAD_RIGHT_SHOULDER, 0, 0, 0, sPad::VASK_PAD_CROSS_LEFT | sPad::VASK_PAD_R},
        {0, 128, 0, 0, 0},
        {0, 129, 0, 0, sPad::VASK_PAD_L2},
        {0, 0, 16383, -16383, 0},
        {0, 0, 16384, -16384, sPad::VASK_PAD_L_STICK_RIGHT | sPad::VASK_PAD_L_STICK_DOWN},
        {0, 0, -32768, 32767, sPad::VASK_PAD_L_STICK_LEFT | sPad::VASK_PAD_L_STICK_UP},
    };
    for (const Case& c : cases) {
        setHub(0, c.mButtons, c.mTrigger, c.mLx, c.mLy);
        frame(*pads);
        EXPECT_EQ(pad.On, c.mBits) << c.mButtons << " " << int(c.mTrigger) << " " << c.mLx;
        EXPECT_EQ(pad.Lz, c.mTrigger);
        EXPECT_EQ(pad.Lx, c.mLx);
        EXPECT_EQ(pad.Ly, c.mLy);
    }
    pads->mActive = false;
    frame(*pads);
    EXPECT_EQ(pad.On, 0u);
    EXPECT_EQ(pad.Lx, 0);
}

TEST_F(sPadTest, StateWordsFollowPressesAndReleases) {
    plugGamepad(0);
    PadsPtr pads = make();
    sPad::Pad& pad = pads->mPad[0];
    setHub(0, nInput::PAD_A);
    frame(*pads);
    setHub(0, nInput::PAD_A | nInput::PAD_B);
    frame(*pads);
    EXPECT_EQ(pad.On, sPad::VASK_PAD_BOTTOM | sPad::VASK_PAD_RIGHT);
    EXPECT_EQ(pad.Old, sPad::VASK_PAD_BOTTOM);
    EXPECT_EQ(pad.Trg, sPad::VASK_PAD_RIGHT);
    setHub(0, nInput::PAD_B);
    frame(*pads);
    EXPECT_EQ(pad.Rel, sPad::VASK_PAD_BOTTOM);
    EXPECT_EQ(pad.Chg, sPad::VASK_PAD_BOTTOM);
    EXPECT_EQ(pad.Trg, 0u);
}

TEST_F(sPadTest, AHeldBitRepeatsOnThePressThenEveryUpdateOnceHeld240Ms) {
    plugGamepad(0);
    PadsPtr pads = make();
    sPad::Pad& pad = pads->mPad[0];
    frame(*pads);
    setHub(0, nInput::PAD_A);
    // Held 33, 66, ... 231 ms without a pulse; 264 reaches the start, and the
    // counter then restarts at 216, 24 below it, so every 33 ms update pulses.
    for (u32 update = 0; update < 12; ++update) {
        frame(*pads);
        const bool pulse = update == 0 || update >= 7;
        EXPECT_EQ((pad.Rep & sPad::VASK_PAD_BOTTOM) != 0, pulse) << update;
    }
    pads->setRepeat(0, 240, 80);
    frame(*pads);
    EXPECT_EQ(pad.Rep, 0u) << "counters restart with the new timing";
    EXPECT_EQ(pad.getRepeatTime(), 80);
    pad.setRepeatStartTime(50);
    EXPECT_EQ(pad.mRepeatReload, 50) << "an interval past the start pulses every update";
    pad.setRepeatTime(20);
    EXPECT_EQ(pad.mRepeatReload, 30);
}

// ---- Joystick conversion ----

TEST_F(sPadTest, JoystickHatsSetTheCrossBitsOfTheirRanges) {
    plugStick();
    PadsPtr pads = make();
    sPad::Pad& pad = pads->mPad[0];
    ASSERT_EQ(pad.Kind, sPad::KIND_DINPUT);
    pad.JoyPadMapping.setPS2Pad2();
    constexpr u32 kCross = sPad::VASK_PAD_CROSS_UP | sPad::VASK_PAD_CROSS_RIGHT | sPad::VASK_PAD_CROSS_DOWN |
                           sPad::VASK_PAD_CROSS_LEFT;
    const std::pair<s32, u32> cases[] = {
        {-1, 0},
        {0, sPad::VASK_PAD_CROSS_UP},
        {4500, sPad::VASK_PAD_CROSS_UP | sPad::VASK_PAD_CROSS_RIGHT},
        {9000, sPad::VASK_PAD_CROSS_RIGHT},
        {18000, sPad::VASK_PAD_CROSS_DOWN},
        {22500, sPad::VASK_PAD_CROSS_DOWN | sPad::VASK_PAD_CROSS_LEFT},
        {27000, sPad::VASK_PAD_CROSS_LEFT},
        {31500, sPad::VASK_PAD_CROSS_UP | sPad::VASK_PAD_CROSS_LEFT},
    };
    for (const auto& [pov, bits] : cases) {
        nInput::JoystickState state;
        state.mPov[0] = pov;
        setStick(state);
        settle(*pads);
        EXPECT_EQ(pad.On & kCross, bits) << pov;
    }
    pad.JoyPadMapping.mTable[Map::LUP] = 0xA0;
    nInput::JoystickState state;
    state.mPov[0] = 18000;
    setStick(state);
    frame(*pads);
    EXPECT_NE(pad.On & sPad::VASK_PAD_CROSS_UP, 0u) << "the reversed hat reads down as up";
}

TEST_F(sPadTest, JoystickAxesGiveSticksAndTriggersThroughTheMap) {
    plugStick();
    PadsPtr pads = make();
    sPad::Pad& pad = pads->mPad[0];
    pad.JoyPadMapping.setXboxPad();  // triggers on Z and RZ, left stick X and Y, right stick RX and RY
    const struct {
        s32 mZ;
        u8 mTrigger;
    } triggers[] = {{-32767, 0}, {0, 127}, {32767, 255}};
    for (const auto& t : triggers) {
        nInput::JoystickState state;
        state.mAxes[2] = t.mZ;
        state.mAxes[0] = 20000;
        state.mAxes[1] = 20000;  // down
        state.mAxes[3] = -20000;
        setStick(state);
        settle(*pads);
        EXPECT_EQ(pad.Lz, t.mTrigger) << t.mZ;
        EXPECT_EQ((pad.On & sPad::VASK_PAD_L2) != 0, t.mTrigger > 128) << t.mZ;
        EXPECT_EQ(pad.Lx, 20000);
        EXPECT_EQ(pad.Ly, -20000) << "positive up";
        EXPECT_EQ(pad.Rx, -20000);
        EXPECT_EQ(pad.On & 0x00FF0000u, sPad::VASK_PAD_L_STICK_RIGHT | sPad::VASK_PAD_L_STICK_DOWN |
                                            sPad::VASK_PAD_R_STICK_LEFT);
    }
    pad.JoyPadMapping.setX360Pad();  // right trigger on -Z
    nInput::JoystickState state;
    state.mAxes[2] = -32767;
    setStick(state);
    frame(*pads);
    EXPECT_EQ(pad.Rz, 255);
}

TEST_F(sPadTest, JoystickButtonsReachTheirBitsAndButton31NeverDoes) {
    plugStick();
    PadsPtr pads = make();
    sPad::Pad& pad = pads->mPad[0];
    Map& map = pad.JoyPadMapping;  // PS2Pad: button 2 is the bottom face button, button 9 start
    map.mTable[Map::SELECT] = 0x4F;
    map.mTable[Map::PAD_20] = 0x30 + 20;
    nInput::JoystickState state;
    state.mButtons[2] = 0x80;
    state.mButtons[9] = 0x21;
    state.mButtons[8] = 0x20;  // not above the press level
    state.mButtons[31] = 0x80;
    state.mButtons[20] = 0x80;
    state.mButtons[4] = 0x80;  // L2 as a button
    setStick(state);
    settle(*pads);
    EXPECT_EQ(pad.On, sPad::VASK_PAD_BOTTOM | sPad::VASK_PAD_START | sPad::VASK_PAD_L2 | (1u << 25));
    EXPECT_EQ(pad.Lz, 255);
    EXPECT_EQ(map.getAxisValue(0x4F, 0), 0) << "buttons are no axes";
    EXPECT_EQ(map.getAxisValue(0x1C, 0), state.mSliders[1]);
    EXPECT_EQ(map.getAxisValue(0x7F, 0), 0) << "codes past the sliders read nothing";
}

// ---- Losing and finding devices ----

TEST_F(sPadTest, ALostDeviceClosesItsPadWhichIsFoundAgainOnceASecondAfterLowerPads) {
    plugGamepad(0);
    plugGamepad(1);
    PadsPtr pads = make();
    board().unplugHub(0);
    board().unplugHub(1);
    frame(*pads, 1000);
    EXPECT_EQ(pads->mPad[0].Kind, 0);
    EXPECT_EQ(pads->mPad[0].Be_flag, 1) << "still wanted";
    EXPECT_EQ(pads->mPad[1].Kind, 0);
    frame(*pads, 500);  // pad 0 looks and finds nothing; pad 1 waits for it
    plugGamepad(1);
    frame(*pads, 900);
    EXPECT_EQ(pads->mPad[0].Kind, 0) << "a second has not passed";
    frame(*pads, 100);
    EXPECT_EQ(pads->mPad[0].Kind, sPad::KIND_GAMEPAD);
    EXPECT_EQ(pads->mPad[0].Socket_no, 1u) << "the first free user that answers";
    EXPECT_EQ(pads->mPad[1].Kind, 0) << "looked in the same update; user 1 is taken";
    plugGamepad(0);
    frame(*pads, 33);
    EXPECT_EQ(pads->mPad[1].Kind, 0);
    frame(*pads, 1000);
    EXPECT_EQ(pads->mPad[1].Kind, sPad::KIND_GAMEPAD);
    EXPECT_EQ(pads->mPad[1].Socket_no, 0u);
}

TEST_F(sPadTest, AJoystickThatIsRefusedOrPulledOutClosesAndIsOpenedAgain) {
    plugStick();
    PadsPtr pads = make();
    sPad::Pad& pad = pads->mPad[0];
    settle(*pads);
    board().forcePoll(kStick, Result::InputLost, 1);
    board().forceAcquire(kStick, Result::InputLost, 3);
    frame(*pads);
    EXPECT_EQ(pad.Kind, sPad::KIND_DINPUT) << "a lost device is acquired again";
    board().forcePoll(kStick, Result::InputLost, 1);
    board().forceAcquire(kStick, Result::OtherAppHasPriority, 1);
    frame(*pads);
    EXPECT_EQ(pad.Kind, 0);
    EXPECT_FALSE(board().isJoystickOpen(kStick));
    frame(*pads, 1000);
    ASSERT_EQ(pad.Kind, sPad::KIND_DINPUT) << "detected again";

    board().unplugJoystick(kStick);
    frame(*pads);
    EXPECT_EQ(pad.Kind, 0) << "pulled out";
    EXPECT_EQ(pads->getDirectInputDevice(0), nullptr);
    plugStick();
    frame(*pads, 1000);
    EXPECT_EQ(pad.Kind, sPad::KIND_DINPUT);
}

// ---- Rumble ----

class sPadRumbleTest : public sPadTest {
protected:
    void SetUp() override {
        sPadTest::SetUp();
        mpMain->mFps = 30.0f;
        plugGamepad(0);
        mpPads = make();
        frame(*mpPads);
    }
    sPad::Pad& pad() { return mpPads->mPad[0]; }
    std::vector<nInput::VibrationSend> sendsSince(size_t from) { return board().sendsFrom(from); }

    PadsPtr mpPads;
};

TEST_F(sPadRumbleTest, ARampOf60FramesAt30FpsLasts2000MsAndReachesItsEnd) {
    mpPads->addVibration(pad(), pad().mHighList, 0, 65535, 60);
    EXPECT_EQ(pad().mHighList[0].mRemaining, 2000);
    EXPECT_EQ(pad().mHighList[0].mSlope, 65535 * 256 / 2000);
    const size_t before = sends();
    for (u32 i = 0; i < 60; ++i) frame(*mpPads, 33);
    const auto sent = sendsSince(before);
    ASSERT_EQ(sent.size(), 60u);
    EXPECT_LT(sent[0].mLeft, sent[30].mLeft);
    EXPECT_EQ(sent[0].mRight, 0);
    EXPECT_EQ(pad().mHighList[0].mActive, 1) << "1980 of 2000 ms";
    frame(*mpPads, 33);
    EXPECT_EQ(pad().mHighList[0].mActive, 0);
    EXPECT_EQ(sendsSince(before).back().mLeft, 65535) << "the overshooting last step stays in range";
    frame(*mpPads, 33);
    EXPECT_EQ(sendsSince(before).back().mLeft, 0) << "one more send as the motor stops";
}

TEST_F(sPadRumbleTest, QuietMotorsGetOneZeroSendPer121Updates) {
    const size_t before = sends();
    for (u32 i = 0; i < 121 * 3; ++i) frame(*mpPads);
    const auto sent = sendsSince(before);
    ASSERT_EQ(sent.size(), 3u);
    for (const auto& send : sent) EXPECT_EQ(send.mLeft + send.mRight, 0);
}

TEST_F(sPadRumbleTest, AFullListKeepsTheLongestRampsAndEqualTimesReplaceTheLowestSlot) {
    for (u16 i = 0; i < 8; ++i) mpPads->addVibration(pad(), pad().mLowList, 1000, 1000, static_cast<u16>(30 + 3 * i));
    // Remaining 1000, 1100, ..., 1700 ms.
    mpPads->addVibration(pad(), pad().mLowList, 5000, 5000, 30);
    EXPECT_EQ(pad().mLowList[0].mLevel, 1000 * 256) << "no longer than the shortest: dropped";
    mpPads->addVibration(pad(), pad().mLowList, 5000, 5000, 31);
    EXPECT_EQ(pad().mLowList[0].mLevel, 5000 * 256);
    EXPECT_EQ(pad().mLowList[0].mRemaining, 1033);
    frame(*mpPads, 1);
    EXPECT_EQ(board().sendsFrom(sends() - 1)[0].mRight, 5000);
    mpPads->addVibration(pad(), pad().mLowList, 1, 2, 0);
    mpMain->mFps = 3000.0f;
    mpPads->addVibration(pad(), pad().mLowList, 0, 65535, 2);  // under a millisecond: nothing to play
    EXPECT_EQ(pad().mLowList[1].mLevel, 1000 * 256);
}

TEST_F(sPadRumbleTest, NoRumblePadsNeverSendAndKeepTheirLists) {
    pad().Input_attr |= sPad::ATTR_NO_RUMBLE;
    mpPads->addVibration(pad(), pad().mHighList, 30000, 30000, 30);
    const sPad::VibSlot kept = pad().mHighList[0];
    const size_t before = sends();
    for (u32 i = 0; i < 130; ++i) frame(*mpPads);
    EXPECT_EQ(sends(), before);
    EXPECT_EQ(pad().mHighList[0].mRemaining, kept.mRemaining);
    EXPECT_EQ(pad().mHighList[0].mLevel, kept.mLevel);
}

TEST_F(sPadRumbleTest, AFailedSendIsRetriedAfterTwoSkippedUpdates) {
    mpPads->addVibration(pad(), pad().mHighList, 30000, 30000, 300);
    board().forceHubVibration(0, Result::Failed, 1);
    const size_t before = sends();
    frame(*mpPads);
    frame(*mpPads);
    frame(*mpPads);
    EXPECT_EQ(sends(), before + 1) << "the failed send, then two skipped updates";
    frame(*mpPads);
    EXPECT_EQ(sends(), before + 2);
    EXPECT_EQ(pad().mForceResend, 0);
}

TEST_F(sPadRumbleTest, AStopRequestEmptiesTheListsAndSendsZero) {
    mpPads->addVibration(pad(), pad().mHighList, 30000, 30000, 300);
    mpPads->addVibration(pad(), pad().mLowList, 30000, 30000, 300);
    frame(*mpPads);
    std::thread windowThread([&] { mpPads->stopAllVibration(); });
    windowThread.join();
    const size_t before = sends();
    frame(*mpPads);
    ASSERT_EQ(sends(), before + 1);
    EXPECT_EQ(sendsSince(before)[0].mLeft, 0);
    EXPECT_EQ(pad().mHighList[0].mActive, 0);
    EXPECT_EQ(pad().mLowList[0].mActive, 0);
    EXPECT_EQ(pad().mStopRequest.load(), 0);
    frame(*mpPads);
    EXPECT_EQ(sends(), before + 1) << "quiet again";
    mpPads.reset();
    EXPECT_EQ(sends(), before + 2) << "one zero send as the system ends";
}

TEST_F(sPadRumbleTest, TheTestRampEventsFillTheirListsOnTheNextUpdate) {
    pad().mTriggerVibHigh = true;
    const size_t before = sends();
    frame(*mpPads);
    EXPECT_FALSE(pad().mTriggerVibHigh);
    EXPECT_EQ(pad().mHighList[0].mActive, 1);
    EXPECT_EQ(pad().mLowList[0].mActive, 0);
    ASSERT_EQ(sends(), before + 1);
    EXPECT_GE(sendsSince(before)[0].mLeft, 32767);
    mpPads->enableXInput(false);
    EXPECT_FALSE(board().isHubEnabled());
}

TEST_F(sPadRumbleTest, TheVibrationSystemsPadOutputRaisesTheMotors) {
    VibrationFile file(30);
    // The low motor's level 0.5, the high one's 0.25, for 3000 units.
    const u32 block = file.addPad({0, 0, 0.0f, 0.0f, 0.5f, 0.5f, 3000, 0, 0.25f, 0.25f, 3000});
    file.addEntry({1, 0, static_cast<s32>(block), -1});
    std::vector<u8> bytes = file.bytes();
    KxMemoryStream stream;
    stream.attach(bytes.data(), static_cast<u32>(bytes.size()), KxMemoryStream::READABLE);
    struct Deleter {
        void operator()(KxObject* object) const { kxDelete(object); }
    };
    std::unique_ptr<rVibration, Deleter> resource(kxNew<rVibration>());
    ASSERT_TRUE(resource->load(stream));
    std::unique_ptr<sVibration, Deleter> vibration(kxNew<sVibration>());
    vibration->update();
    ASSERT_EQ(vibration->request(0, 0, 0x0001, resource.get()), 0);
    mpPads->addVibration(pad(), pad().mHighList, 20000, 20000, 300);
    const size_t before = sends();
    for (u32 i = 0; i < 3; ++i) {
        mNow += 33;
        setClock(mNow);
        vibration->update();
        mpPads->update();
    }
    const nInput::VibrationSend last = board().sendsFrom(sends() - 1)[0];
    EXPECT_GT(sends(), before);
    EXPECT_EQ(last.mLeft, 32767) << "the low level raises the left motor above its own ramp";
    EXPECT_EQ(last.mRight, 16383) << "the high level drives the right motor";
    vibration.reset();
    frame(*mpPads);
    EXPECT_EQ(board().sendsFrom(sends() - 1)[0].mLeft, 20000) << "without the vibration system, the ramp alone";
}

// ---- The "JOYPAD" items ----

class sPadItemsTest : public ::testing::Test {
protected:
    cScriptedWindows mScripted;
    FakeMachine mMachine;
    sApp mApp;
    TestedMainPtr mpMain = makeTestedMain();
};

TEST_F(sPadItemsTest, ConfigValuesRemapPadZerosEntriesAndTheProductNameIsKept) {
    ScratchDir dir;
    ASSERT_EQ(chdir(dir.path().c_str()), 0);
    std::ofstream(dir.host("config.ini")) << "[JOYPAD]\nUP=-POV\nA=31\nB=nothing\nLSTICK_HORZ=-rx\n";
    KxRegistry registry;
    mApp.setRegistry(&registry);
    nInput::PadBoard& board = nWin::System::current()->pads();
    nInput::JoystickInfo info;
    info.mInstanceId = 5;
    info.mName = "Arcade Stick";
    board.plugJoystick(info);
    PadsPtr pads(kxNew<sPad>());
    EXPECT_TRUE(pads->isProductNameChanged());
    EXPECT_STREQ(mApp.getGroupComment(sApp::Item::GROUP_JOYPAD), "Arcade Stick");
    mApp.loadItems();
    const Map& map = pads->mPad[0].JoyPadMapping;
    EXPECT_EQ(map.mTable[Map::LUP], 0xA0);
    EXPECT_EQ(map.mTable[Map::RDOWN], 0x4F);
    EXPECT_EQ(map.mTable[Map::RRIGHT], 0x31) << "a name of no code leaves the entry";
    EXPECT_EQ(map.mTable[Map::ANALOG_LX], 0x8C);
    EXPECT_EQ(pads->mPad[1].JoyPadMapping.mTable[Map::LUP], 0x3C) << "only pad 0 is remapped";
    const std::string text = fileText(dir.host("config.ini"));
    EXPECT_NE(text.find("ProductName=Arcade Stick"), std::string::npos) << text;
    EXPECT_NE(text.find("A=31"), std::string::npos) << text;

    pads->update();
    EXPECT_FALSE(pads->isProductNameChanged()) << "cleared by the next update";
    pads.reset();
    PadsPtr again(kxNew<sPad>());
    EXPECT_FALSE(again->isProductNameChanged()) << "the same controller writes nothing";
}

// ---- Over SDL ----

TEST(sPadSdlTest, VirtualDevicesOpenAsHubAndJoystickPadsAndReadTheirButtonsAndHat) {
    FakeMachine machine;
    nWin::Config config;
    config.mBackend = nWin::BackendKind::Sdl;
    config.mHeadless = true;
    auto system = nWin::System::create(config);
    ASSERT_TRUE(system);
    TestedMainPtr main = makeTestedMain();
    SdlVirtualPads devices;
    ASSERT_TRUE(devices.isReady()) << SDL_GetError();
    const auto pump = [&] {
        nWin::Message message;
        while (system->peekMessage(&message, true)) system->dispatch(message);
    };
    pump();
    PadsPtr pads(kxNew<sPad>());
    EXPECT_TRUE(pads->mXInput);
    ASSERT_EQ(pads->mPad[0].Kind, sPad::KIND_GAMEPAD);
    ASSERT_EQ(pads->mPad[1].Kind, sPad::KIND_DINPUT);
    EXPECT_EQ(pads->mPad[2].Kind, 0);
    pads->mPad[1].JoyPadMapping.setPS2Pad2();

    SDL_JoystickSetVirtualButton(devices.pad(), SDL_CONTROLLER_BUTTON_B, 1);
    SDL_JoystickSetVirtualButton(devices.pad(), SDL_CONTROLLER_BUTTON_START, 1);
    SDL_JoystickSetVirtualButton(devices.stick(), 2, 1);  // PS2Pad2's bottom face button
    SDL_JoystickSetVirtualHat(devices.stick(), 0, SDL_HAT_RIGHTDOWN);
    u64 now = 0;
    for (u32 update = 0; update < 3; ++update) {
        pump();
        main->mTimer = now += 16;
        pads->update();
    }
    EXPECT_EQ(pads->mPad[0].On, sPad::VASK_PAD_RIGHT | sPad::VASK_PAD_START);
    EXPECT_EQ(pads->mPad[1].On, sPad::VASK_PAD_BOTTOM | sPad::VASK_PAD_CROSS_RIGHT | sPad::VASK_PAD_CROSS_DOWN);

    pads->addVibration(pads->mPad[0], pads->mPad[0].mHighList, 20000, 20000, 30);
    main->mTimer = now += 16;
    pads->update();
    pump();
    EXPECT_EQ(devices.padRumble().mLow, 20000) << "the left motor is SDL's low-frequency one";
}

}  // namespace
