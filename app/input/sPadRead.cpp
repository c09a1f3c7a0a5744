// The pad system's frame step: reading each wanted pad, turning hub and
// joystick states into the pad bits, sticks and triggers, the state words
// and the repeat pulses.
#include <algorithm>

#include "app/input/cInputRepeat.h"
#include "app/input/sPad.h"
#include "platform/input/Devices.h"
#include "platform/input/PadDevices.h"

namespace {

using Map = sPad::Map;

struct HubBit {
    u16 mButton;
    u32 mBit;
};
constexpr HubBit kHubBits[] = {
    {nInput::PAD_BACK, sPad::VASK_PAD_SELECT},         {nInput::PAD_LEFT_THUMB, sPad::VASK_PAD_L_STICK_PUSH},
    {nInput::PAD_RIGHT_THUMB, sPad::VASK_PAD_R_STICK_PUSH}, {nInput::PAD_START, sPad::VASK_PAD_START},
    {nInput::PAD_DPAD_UP, sPad::VASK_PAD_CROSS_UP},    {nInput::PAD_DPAD_RIGHT, sPad::VASK_PAD_CROSS_RIGHT},
    {nInput::PAD_DPAD_DOWN, sPad::VASK_PAD_CROSS_DOWN}, {nInput::PAD_DPAD_LEFT, sPad::VASK_PAD_CROSS_LEFT},
    {nInput::PAD_LEFT_SHOULDER, sPad::VASK_PAD_L},     {nInput::PAD_RIGHT_SHOULDER, sPad::VASK_PAD_R},
    {nInput::PAD_Y, sPad::VASK_PAD_UP},                {nInput::PAD_B, sPad::VASK_PAD_RIGHT},
    {nInput::PAD_A, sPad::VASK_PAD_BOTTOM},            {nInput::PAD_X, sPad::VASK_PAD_LEFT},
};

// A map entry read as a direction or a button, and the bit it gives.
struct EntryBit {
    Map::Entry mEntry;
    u32 mDirection;
    u32 mBit;
};
constexpr EntryBit kFaceAndCross[] = {
    {Map::RUP, Map::DIR_UP, sPad::VASK_PAD_UP},         {Map::RRIGHT, Map::DIR_RIGHT, sPad::VASK_PAD_RIGHT},
    {Map::RDOWN, Map::DIR_DOWN, sPad::VASK_PAD_BOTTOM}, {Map::RLEFT, Map::DIR_LEFT, sPad::VASK_PAD_LEFT},
    {Map::LUP, Map::DIR_UP, sPad::VASK_PAD_CROSS_UP},   {Map::LRIGHT, Map::DIR_RIGHT, sPad::VASK_PAD_CROSS_RIGHT},
    {Map::LDOWN, Map::DIR_DOWN, sPad::VASK_PAD_CROSS_DOWN}, {Map::LLEFT, Map::DIR_LEFT, sPad::VASK_PAD_CROSS_LEFT},
};
constexpr EntryBit kButtons[] = {
    {Map::L1, 0, sPad::VASK_PAD_L},         {Map::R1, 0, sPad::VASK_PAD_R},
    {Map::SELECT, 0, sPad::VASK_PAD_SELECT}, {Map::START, 0, sPad::VASK_PAD_START},
    {Map::L3, 0, sPad::VASK_PAD_L_STICK_PUSH}, {Map::R3, 0, sPad::VASK_PAD_R_STICK_PUSH},
};
// Axis-mapped buttons above Press_free.
constexpr EntryBit kPressed[] = {
    {Map::SELECT, Map::DIR_UP, sPad::VASK_PAD_SELECT},   {Map::START, Map::DIR_UP, sPad::VASK_PAD_START},
    {Map::L1, Map::DIR_UP, sPad::VASK_PAD_L},            {Map::R1, Map::DIR_UP, sPad::VASK_PAD_R},
    {Map::L3, Map::DIR_UP, sPad::VASK_PAD_L_STICK_PUSH}, {Map::R3, Map::DIR_UP, sPad::VASK_PAD_R_STICK_PUSH},
    {Map::RUP, Map::DIR_UP, sPad::VASK_PAD_UP},          {Map::RRIGHT, Map::DIR_RIGHT, sPad::VASK_PAD_RIGHT},
    {Map::RDOWN, Map::DIR_DOWN, sPad::VASK_PAD_BOTTOM},  {Map::RLEFT, Map::DIR_LEFT, sPad::VASK_PAD_LEFT},
};
// Axis- or hat-mapped d-pad entries above Analog_cross_free.
constexpr EntryBit kCrossed[] = {
    {Map::LUP, Map::DIR_UP, sPad::VASK_PAD_CROSS_UP},
    {Map::LRIGHT, Map::DIR_RIGHT, sPad::VASK_PAD_CROSS_RIGHT},
    {Map::LDOWN, Map::DIR_DOWN, sPad::VASK_PAD_CROSS_DOWN},
    {Map::LLEFT, Map::DIR_LEFT, sPad::VASK_PAD_CROSS_LEFT},
};
constexpr u32 kExtraBitsFirst = 25;
constexpr u32 kExtraBits = 7;

// The bits of a stick beyond the threshold: `positive` when above it,
// `negative` when below its negation.
u32 beyond(s32 value, s32 threshold, u32 positive, u32 negative) {
    if (value > threshold) return positive;
    if (value < -threshold) return negative;
    return 0;
}

// A trigger axis (-32768..32767) as 0-255.
u8 triggerOfAxis(s32 value) {
    const s64 scaled = (static_cast<s64>(value) + 32768) * 255 / 65535;
    return static_cast<u8>(std::clamp<s64>(scaled, 0, 255));
}

s32 negatedAxis(s32 value) { return value == INT32_MIN ? INT32_MAX : -value; }

}  // namespace

// ---- The frame step ----

void sPad::update() {
    mProductNameChanged = false;
    const u64 now = inputClockMs();
    mDelta = mClock != 0 ? static_cast<s32>(static_cast<u32>(now) - static_cast<u32>(mClock)) : 0;
    mClock = now;
    for (u32 i = 0; i < PAD_NUM; ++i) {
        Pad& pad = mPad[i];
        if (pad.Be_flag == 0 || !pad.poll()) continue;
        if (pad.mTriggerVibHigh) pad.onVibHigh();
        if (pad.mTriggerVibLow) pad.onVibLow();
        updateRumble(pad, i);
    }
}

bool sPad::Pad::poll() {
    sPad& system = *sPad::getInstance();
    if (Kind == KIND_NONE) {
        for (s32 lower = 0; lower < Pad_no && lower < static_cast<s32>(PAD_NUM); ++lower) {
            if (system.mPad[lower].Kind == KIND_NONE) return false;
        }
        system.detect(static_cast<u32>(Pad_no), Input_attr);
        return true;
    }
    const bool read = Kind == KIND_DINPUT ? pollDirectInput() : pollXInput();
    // An inactive system reads every pad as untouched.
    if (read && !system.mActive) clearInput();
    return read;
}

bool sPad::Pad::pollDirectInput() {
    sPad& system = *sPad::getInstance();
    nInput::Joystick* device = system.getDirectInputDevice(Socket_no);
    if (device == nullptr) {
        Rno = 0;
        Kind = KIND_NONE;
        return false;
    }
    if (device->poll() != nInput::Result::Ok) {
        const nInput::Result acquired = nInput::acquireRepeated([&] { return device->acquire(); });
        if (acquired == nInput::Result::False || acquired == nInput::Result::OtherAppHasPriority ||
            acquired == nInput::Result::Unplugged) {
            close();
        }
        return false;
    }
    if (device->getState(&JoyPadMapping.mState) != nInput::Result::Ok) return false;
    if (system.mActive) readDirectInput();
    return true;
}

bool sPad::Pad::pollXInput() {
    sPad& system = *sPad::getInstance();
    nInput::PadState state;
    if (!system.mpHub || system.mpHub->getState(Socket_no, &state) != nInput::Result::Ok) {
        close();
        return false;
    }
    if (system.mActive) readXInput(state);
    return true;
}

// ---- Conversions ----

void sPad::Pad::readXInput(const nInput::PadState& state) {
    u32 bits = 0;
    for (const HubBit& pair : kHubBits) {
        if ((state.mButtons & pair.mButton) != 0) bits |= pair.mBit;
    }
    if (state.mLeftTrigger > Trigger_free) bits |= VASK_PAD_L2;
    if (state.mRightTrigger > Trigger_free) bits |= VASK_PAD_R2;
    const s32 free = Analog_free;
    bits |= beyond(state.mLy, free, VASK_PAD_L_STICK_UP, VASK_PAD_L_STICK_DOWN);
    bits |= beyond(state.mLx, free, VASK_PAD_L_STICK_RIGHT, VASK_PAD_L_STICK_LEFT);
    bits |= beyond(state.mRy, free, VASK_PAD_R_STICK_UP, VASK_PAD_R_STICK_DOWN);
    bits |= beyond(state.mRx, free, VASK_PAD_R_STICK_RIGHT, VASK_PAD_R_STICK_LEFT);
    Lx = state.mLx;
    Ly = state.mLy;
    Rx = state.mRx;
    Ry = state.mRy;
    Lz = state.mLeftTrigger;
    Rz = state.mRightTrigger;
    setBits(bits);
}

void sPad::Pad::readDirectInput() {
    u32 bits = 0;
    readDirectInputButtons(bits);
    readDirectInputAnalog(bits);
    bits |= thresholdBits();
    const Map& map = JoyPadMapping;
    for (u32 k = 0; k < kExtraBits; ++k) {
        if (map.isButtonOn(map.code(static_cast<Map::Entry>(Map::PAD_20 + k)))) bits |= 1u << (kExtraBitsFirst + k);
    }
    setBits(bits);
}

void sPad::Pad::readDirectInputButtons(u32& bits) const {
    const Map& map = JoyPadMapping;
    for (const EntryBit& entry : kFaceAndCross) {
        if (map.isDirectionOn(map.code(entry.mEntry), entry.mDirection)) bits |= entry.mBit;
    }
    for (const EntryBit& entry : kButtons) {
        if (map.isButtonOn(map.code(entry.mEntry))) bits |= entry.mBit;
    }
}

void sPad::Pad::readDirectInputAnalog(u32& bits) {
    const Map& map = JoyPadMapping;
    if (map.TriggerType == 0) {
        const bool left = map.isButtonOn(map.code(Map::L2));
        const bool right = map.isButtonOn(map.code(Map::R2));
        if (left) bits |= VASK_PAD_L2;
        if (right) bits |= VASK_PAD_R2;
        Lz = left ? 255 : 0;
        Rz = right ? 255 : 0;
    } else {
        Lz = triggerOfAxis(map.getAxisValue(map.code(Map::L2), Map::DIR_UP));
        Rz = triggerOfAxis(map.getAxisValue(map.code(Map::R2), Map::DIR_UP));
    }
    Lx = map.getAxisValue(map.code(Map::ANALOG_LX), Map::DIR_RIGHT);
    Ly = negatedAxis(map.getAxisValue(map.code(Map::ANALOG_LY), Map::DIR_DOWN));
    Rx = map.getAxisValue(map.code(Map::ANALOG_RX), Map::DIR_RIGHT);
    Ry = negatedAxis(map.getAxisValue(map.code(Map::ANALOG_RY), Map::DIR_DOWN));
}

u32 sPad::Pad::thresholdBits() const {
    const Map& map = JoyPadMapping;
    u32 bits = 0;
    if (Lz > Trigger_free) bits |= VASK_PAD_L2;
    if (Rz > Trigger_free) bits |= VASK_PAD_R2;
    for (const EntryBit& entry : kPressed) {
        if (map.getAxisValue(map.code(entry.mEntry), entry.mDirection) > Press_free) bits |= entry.mBit;
    }
    for (const EntryBit& entry : kCrossed) {
        if (map.getAxisValue(map.code(entry.mEntry), entry.mDirection) > Analog_cross_free) bits |= entry.mBit;
    }
    const s32 free = Analog_free;
    bits |= beyond(map.getAxisValue(map.code(Map::ANALOG_LX), Map::DIR_RIGHT), free, VASK_PAD_L_STICK_RIGHT,
                   VASK_PAD_L_STICK_LEFT);
    bits |= beyond(map.getAxisValue(map.code(Map::ANALOG_LY), Map::DIR_DOWN), free, VASK_PAD_L_STICK_DOWN,
                   VASK_PAD_L_STICK_UP);
    bits |= beyond(map.getAxisValue(map.code(Map::ANALOG_RX), Map::DIR_RIGHT), free, VASK_PAD_R_STICK_RIGHT,
                   VASK_PAD_R_STICK_LEFT);
    bits |= beyond(map.getAxisValue(map.code(Map::ANALOG_RY), Map::DIR_DOWN), free, VASK_PAD_R_STICK_DOWN,
                   VASK_PAD_R_STICK_UP);
    return bits;
}

// ---- State words and repeat ----

void sPad::Pad::setBits(u32 bits) {
    Old = On;
    On = bits;
    Chg = Old ^ On;
    Trg = Chg & On;
    Rel = Chg & Old;
    Rep = 0;
    updateRepeat();
}

void sPad::Pad::updateRepeat() {
    const sPad* system = sPad::getInstance();
    const s64 delta = system != nullptr ? system->mDelta : 0;
    for (u32 bit = 0; bit < REPEAT_BITS; ++bit) {
        if ((On >> bit & 1u) == 0) {
            mRepeatCount[bit] = 0;
            continue;
        }
        const s64 held = mRepeatCount[bit] + delta;
        if (held >= mRepeatStart) {
            mRepeatCount[bit] = mRepeatReload;
            Rep |= 1u << bit;
        } else {
            mRepeatCount[bit] = static_cast<u16>(std::clamp<s64>(held, 0, 65535));
        }
    }
    Rep |= Trg;
}

void sPad::setRepeat(u32 pad, u32 start, u32 next) {
    if (pad >= PAD_NUM) return;
    Pad& record = mPad[pad];
    record.mRepeatStart = static_cast<u16>(start);
    record.mRepeatReload = static_cast<u16>(start - std::min(start, next));
    std::fill(std::begin(record.mRepeatCount), std::end(record.mRepeatCount), u16{0});
}
