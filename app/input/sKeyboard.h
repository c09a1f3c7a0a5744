#pragma once
// sKeyboard: the keyboard once per frame as 256-bit key sets by virtual-key
// code: held (On), held before (Old), pressed (Trg), released (Rel),
// changed (Chg) and repeat pulses (Rep, 500 ms then every 100 ms). It reads
// the keyboard device by scan code and falls back to the asynchronous key
// state when no device could be made. While the game is active the
// accessibility short-cut keys are off and mouse trails 0; the user's
// settings come back on deactivation and at the end. The settings are the
// window system's in-memory record, never the host's.
//
// The update runs on the game thread; setAccessibilityKeys also on the window
// thread (activation). Readers on other threads see the last update's sets.
#include <atomic>
#include <memory>

#include "app/input/cInputRepeat.h"
#include "app/unit/cSystem.h"
#include "platform/win/SystemSettings.h"

namespace nInput {
class Keyboard;
}

class sKeyboard : public cSystem {
    KX_DECLARE_CLASS(sKeyboard)

public:
    static constexpr s32 HOTKEY_PRINTSCREEN = 5787;
    static constexpr s32 HOTKEY_ALT_PRINTSCREEN = 10158;

    sKeyboard();
    ~sKeyboard() override;
    static sKeyboard* getInstance() { return mpInstance; }

    void update() override;
    void buildPropertyList(KxPropertyList& list) override;
    // restore true: the user's settings back; false: the short-cuts off.
    void setAccessibilityKeys(bool restore);
    void setPrintScreen(bool systemOwns);
    bool getPrintScreen() const { return mPrintScreen; }
    bool hasDevice() const { return mpDevice != nullptr; }

    bool isOn(u8 key) const { return isBitSet(On, key); }
    bool isTrg(u8 key) const { return isBitSet(Trg, key); }
    bool isRel(u8 key) const { return isBitSet(Rel, key); }
    bool isRep(u8 key) const { return isBitSet(Rep, key); }
    // The virtual key of a scan code; 0 when none.
    u8 virtualKeyOf(u8 scanCode) const { return mScanTable[scanCode]; }

    u32 On[8] = {};
    u32 Old[8] = {};
    u32 Trg[8] = {};
    u32 Rel[8] = {};
    u32 Chg[8] = {};
    u32 Rep[8] = {};
    u32 mRepeatStartTime = 500;
    u32 mRepeatTime = 100;
    bool mActive = true;

private:
    void readKeys();
    void readDevice();
    void readAsync();
    void mergeSides();
    void stepRepeats();

    static sKeyboard* mpInstance;
    u8 mScanTable[256] = {};
    cInputRepeat mRepeats[256];
    std::unique_ptr<nInput::Keyboard> mpDevice;
    bool mPrintScreen = true;
    std::atomic<bool> mSystemKeys{true};
    nWin::StickyKeys mSavedStickyKeys;
    nWin::ToggleKeys mSavedToggleKeys;
    nWin::FilterKeys mSavedFilterKeys;
    s32 mSavedMouseTrails = 0;
};
