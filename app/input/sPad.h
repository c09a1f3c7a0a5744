#pragma once
// sPad: up to four game pads as the pad words On, Old, Trg, Rel, Chg and Rep
// with sticks and triggers, read once per frame. A pad is found on the hub
// (game controllers, the XInput role) first, else among the joysticks (the
// DirectInput role), whose 272-byte state a per-pad map turns into the same
// bits. Rumble mixes two ramp lists per pad with the vibration system's pad
// output. The game's pad layer derives from it and reads the pad records.
//
// Everything runs on the game thread except stopAllVibration, which the
// window thread calls on deactivation: it only sets one atomic flag per pad.
#include <atomic>
#include <memory>

#include "app/unit/cSystem.h"
#include "platform/input/PadBoard.h"

namespace nInput {
class PadHub;
class JoystickSystem;
class Joystick;
class DeviceCatalog;
}  // namespace nInput

class sPad : public cSystem {
    KX_DECLARE_CLASS(sPad)

public:
    static constexpr u32 PAD_NUM = 4;
    static constexpr u32 SOCKET_NONE = 4;

    // Device flags of detect and Input_attr.
    static constexpr u32 ATTR_NO_RUMBLE = 0x2;
    static constexpr u32 ATTR_XINPUT = 0x8;
    static constexpr u32 ATTR_DINPUT = 0x10;

    // Kinds: 0 closed, 2 joystick, 4 and above hub devices.
    enum Kind : u8 {
        KIND_NONE = 0,
        KIND_DINPUT = 2,
        KIND_GAMEPAD = 4,
        KIND_ARCADE_STICK = 5,
        KIND_FLIGHT_STICK = 6,
        KIND_WHEEL = 7,
        KIND_DANCE_PAD = 8,
        KIND_GUITAR = 9,
        KIND_DRUM_KIT = 10,
        KIND_UNKNOWN_SUBTYPE = 11,
    };

    // The pad bits.
    enum Button : u32 {
        VASK_PAD_SELECT = 1u << 0,
        VASK_PAD_L_STICK_PUSH = 1u << 1,
        VASK_PAD_R_STICK_PUSH = 1u << 2,
        VASK_PAD_START = 1u << 3,
        VASK_PAD_CROSS_UP = 1u << 4,
        VASK_PAD_CROSS_RIGHT = 1u << 5,
        VASK_PAD_CROSS_DOWN = 1u << 6,
        VASK_PAD_CROSS_LEFT = 1u << 7,
        VASK_PAD_L = 1u << 8,
        VASK_PAD_R = 1u << 9,
        VASK_PAD_L2 = 1u << 10,
        VASK_PAD_R2 = 1u << 11,
        VASK_PAD_UP = 1u << 12,
        VASK_PAD_RIGHT = 1u << 13,
        VASK_PAD_BOTTOM = 1u << 14,
        VASK_PAD_LEFT = 1u << 15,
        VASK_PAD_L_STICK_UP = 1u << 16,
        VASK_PAD_L_STICK_RIGHT = 1u << 17,
        VASK_PAD_L_STICK_DOWN = 1u << 18,
        VASK_PAD_L_STICK_LEFT = 1u << 19,
        VASK_PAD_R_STICK_UP = 1u << 20,
        VASK_PAD_R_STICK_RIGHT = 1u << 21,
        VASK_PAD_R_STICK_DOWN = 1u << 22,
        VASK_PAD_R_STICK_LEFT = 1u << 23,
    };
    static constexpr u32 REPEAT_BITS = 24;
    static constexpr u32 VIB_SLOTS = 8;

    // One vibration request: level and slope are motor speeds times 256.
    struct VibSlot {
        u8 mActive = 0;
        s32 mRemaining = 0;  // ms
        s32 mLevel = 0;
        s32 mSlope = 0;  // per ms
    };

    // The map of a joystick: its raw state, the table of map codes (a byte
    // offset into the state in the low 7 bits; 0x80 negates an axis or
    // reverses the hat) and whether the triggers are axes.
    class Map : public KxObject {
        KX_DECLARE_CLASS(Map)

    public:
        enum Entry : u32 {
            RDOWN, RRIGHT, RLEFT, RUP, LLEFT, LRIGHT, LUP, LDOWN, START, SELECT,
            L2, L1, R2, R1, L3, ANALOG_LY, ANALOG_LX, R3, ANALOG_RY, ANALOG_RX,
            PAD_20,
            ENTRY_COUNT = 32,
        };
        enum Direction : u32 { DIR_UP, DIR_RIGHT, DIR_DOWN, DIR_LEFT };
        static constexpr u8 CODE_POV = 0x20;
        static constexpr u8 CODE_BUTTON = 0x30;
        static constexpr u8 CODE_NEGATE = 0x80;

        Map() { setPS2Pad(); }
        void buildPropertyList(KxPropertyList& list) override;

        void setPS4Pad();
        void setPS2Pad();
        void setPS2Pad2();
        void setXboxPad();
        void setX360Pad();
        void setElecom();
        void setNyko();

        // An axis, slider or the hat in one direction; 0 for any other code.
        s32 getAxisValue(u8 code, u32 direction) const;
        // Buttons 0-30 held (state byte above 0x20); button 31 never is.
        bool isButtonOn(u8 code) const;
        // The button test, or the hat's range for that direction.
        bool isDirectionOn(u8 code, u32 direction) const;
        u8 code(Entry entry) const { return mTable[entry]; }

        nInput::JoystickState mState;
        u8 mTable[ENTRY_COUNT] = {};
        u32 TriggerType = 0;

        // Entries 0-19 and the trigger type of a stored layout.
        struct Layout;

    private:
        void apply(const Layout& layout);
        s32 hatValue() const { return mState.mPov[0]; }
    };

    class Pad : public KxObject {
        KX_DECLARE_CLASS(Pad)

    public:
        Pad() = default;
        ~Pad() override;
        void buildPropertyList(KxPropertyList& list) override;

        // Reads the pad; true when it was read or detected again.
        bool poll();
        void readXInput(const nInput::PadState& state);
        void readDirectInput();
        void updateRepeat();
        // Closes the device; the pad stays wanted.
        void close();
        bool isXInputKind() const { return Kind >= KIND_GAMEPAD; }

        u16 getRepeatStartTime() const { return mRepeatStart; }
        void setRepeatStartTime(u16 start);
        u16 getRepeatTime() const { return static_cast<u16>(mRepeatStart - mRepeatReload); }
        void setRepeatTime(u16 interval);

        u8 Be_flag = 0;
        u8 Rno = 0;
        s8 Pad_no = 0;
        u8 Kind = KIND_NONE;
        u32 Ability = 0;
        u32 Input_attr = 0;
        u32 Socket_no = 0;
        s8 Press_free = 8;
        u8 Trigger_free = 128;
        s16 Analog_free = 16383;
        s16 Analog_cross_free = 86;
        u16 mRepeatStart = 0;
        u16 mRepeatReload = 0;
        u16 mRepeatCount[REPEAT_BITS] = {};
        u32 mLeftMotor = 0;
        u32 mRightMotor = 0;
        u8 mVibrating = 0;
        u8 mIdleCount = 0;
        u8 mForceResend = 0;
        u8 mSkipCount = 0;
        VibSlot mHighList[VIB_SLOTS];
        VibSlot mLowList[VIB_SLOTS];
        u32 On = 0;
        u32 Old = 0;
        u32 Trg = 0;
        u32 Rel = 0;
        u32 Chg = 0;
        u32 Rep = 0;
        s32 Rx = 0;
        s32 Ry = 0;
        s32 Lx = 0;
        s32 Ly = 0;
        u8 Rz = 0;  // "Rz/RT"
        u8 Lz = 0;  // "Lz/LT"
        bool mTriggerVibLow = false;
        bool mTriggerVibHigh = false;
        u16 mVibStartValue = 32767;
        u16 mVibEndValue = 65535;
        u16 mVibTime = 60;
        Map JoyPadMapping;
        // Set by the window thread's stopAllVibration, taken by the next rumble update.
        std::atomic<u8> mStopRequest{0};

    private:
        friend class sPad;
        void onDetect();
        void onVibLow();
        void onVibHigh();
        void onVibStop() { mStopRequest.store(1); }
        bool pollDirectInput();
        bool pollXInput();
        void clearInput();
        void clearVibration();
        // The state words from the new bits, then the repeat step.
        void setBits(u32 bits);
        void readDirectInputButtons(u32& bits) const;
        void readDirectInputAnalog(u32& bits);
        u32 thresholdBits() const;
    };

    sPad();
    ~sPad() override;
    static sPad* getInstance() { return mpInstance; }

    void buildPropertyList(KxPropertyList& list) override;
    void update() override;
    virtual void enableXInput(bool enable);

    bool detect(u32 pad, u32 flags);
    bool isXInputDevice(u32 productId);
    bool openDirectInputPad(Pad& pad);
    // Entry `index` of pad 0's map table (the "JOYPAD" option items).
    u32 getMapItem(u32 index) const;
    void setMapItem(u32 index, u32 code);

    void setRepeat(u32 pad, u32 start, u32 next);
    void addVibration(Pad& pad, VibSlot* list, u16 start, u16 end, u16 time);
    u32 mixVibration(VibSlot* list);
    void updateRumble(Pad& pad, u32 index);
    void stopAllVibration();

    bool isProductNameChanged() const { return mProductNameChanged; }
    s32 getDelta() const { return mDelta; }
    bool hasDirectInput() const { return mpJoysticks != nullptr; }
    nInput::Joystick* getDirectInputDevice(u32 slot) const {
        return slot < PAD_NUM ? mpDevices[slot].get() : nullptr;
    }

    bool mActive = true;
    u64 mClock = 0;
    s32 mDelta = 0;
    u32 mSysRepeadStDefault = 240;
    u32 mSysRepeadNxDefault = 24;
    Pad mPad[PAD_NUM];
    u32 mDecideButton = VASK_PAD_BOTTOM;
    u32 mCancelButton = VASK_PAD_RIGHT;
    bool mXInput = false;

private:
    static constexpr s32 DETECT_INTERVAL_MS = 1000;

    // The option items' setter: the accessor hands the value first.
    void setMapItemAt(u32 code, u32 index) { setMapItem(index, code); }
    u32 findHubUser() const;
    u32 findDirectInputSlot() const;
    bool detectXInput(Pad& pad);
    void openPad(Pad& pad, u32 index);
    // The enumeration's visit of one joystick; false ends it.
    bool tryJoystick(Pad& pad, const nInput::JoystickInfo& info);
    bool isInSomeSlot(u32 instanceId) const;
    bool prepareJoystick(Pad& pad);
    void noteProductName(const char* name);
    void registerMapItems();
    void sendZeroIfPresent(const Pad& pad);
    bool sendVibration(Pad& pad, u32 left, u32 right);
    void mergeVibrationSystem(u32 index, u32* left, u32* right) const;
    // Joysticks lose their pad's slot here.
    void releaseDevice(u32 slot);

    static sPad* mpInstance;
    bool mProductNameChanged = false;
    std::unique_ptr<nInput::PadHub> mpHub;
    std::unique_ptr<nInput::JoystickSystem> mpJoysticks;
    std::unique_ptr<nInput::DeviceCatalog> mpCatalog;
    std::unique_ptr<nInput::Joystick> mpDevices[PAD_NUM];
    s32 mLastDetect[PAD_NUM] = {-1024, -1024, -1024, -1024};
};
