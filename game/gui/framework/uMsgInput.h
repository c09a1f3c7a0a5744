#pragma once
// uMsgInput: the message-input unit beside the message window. Each move it
// turns pad, keyboard, mouse and touch input into one word of advance and
// skip bits that the script players and the page-clear panel read; the
// word is 0 whenever the sub-panel controller, its page-clear panel or (in
// the two story sets) a running script player is missing, or the
// controller changes state. The scenario managers make one on the script
// line; the newest live one is the one the players read.
#include "game/unit/uAppUnit.h"

class uSubPanelCtrlGUI;
class uSubPanelPageClearGUI;

class uMsgInput : public uAppUnit {
    KX_DECLARE_CLASS(uMsgInput)

public:
    static constexpr u32 DECIDE_HELD = 1u << 0;
    static constexpr u32 DECIDE_PRESSED = 1u << 1;
    static constexpr u32 DECIDE_LONG = 1u << 2;
    static constexpr u32 CANCEL_HELD = 1u << 3;
    static constexpr u32 CANCEL_PRESSED = 1u << 4;
    static constexpr u32 CANCEL_LONG = 1u << 5;
    static constexpr u32 TOUCH_PRESSED = 1u << 7;
    static constexpr u32 TOUCH_HELD = 1u << 8;
    static constexpr u32 PAGE_FORWARD = 1u << 9;
    static constexpr u32 PAGE_BACKWARD = 1u << 10;
    // A hold counts as long above this many frame deltas.
    static constexpr f32 LONG_HOLD = 10.0f;

    uMsgInput();
    ~uMsgInput() override;
    // The pass that computes this frame's word.
    void move() override;
    // Clears the word and the hold times.
    void init() override;
    static uMsgInput* getCurrent() { return mpCurrent; }
    // For a screen that closes on button 1: while the button is still held
    // the running scenario's message input ignores it until it is released,
    // so the closing press does not also advance the message.
    static void ignoreHeldCancel();

    u32 mFlags = 0;
    f32 mDecideHoldTime = 0.0f;
    f32 mSpareHoldTime = 0.0f;
    f32 mCancelHoldTime = 0.0f;
    u8 mTapBlocked = 0;
    u8 mPanelTouched = 0;
    u8 mSpare[2] = {};
    // Set by the screens that close on cancel while it is held, so that the
    // closing press does not count; cleared once the button is released.
    u8 mWaitCancelRelease = 0;

private:
    struct Frame;
    // Steps 1-5: false when the word stays 0 this frame.
    bool takeFrame(Frame& frame);
    void updateHolds(const Frame& frame);
    void updateButtons(const Frame& frame);
    void updateGestures(const Frame& frame);
    void updateTouchAreas(const Frame& frame);
    void updateExtraButtons(const Frame& frame);

    static uMsgInput* mpCurrent;
};
