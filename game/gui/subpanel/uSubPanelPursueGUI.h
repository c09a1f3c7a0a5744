#pragma once
// uSubPanelPursueGUI: the press (pursue) panel of the multi-witness
// cross-examination. While the multi-witness cursor rests on a witness who
// is not speaking, app pad button 31 presses him: the objection cut-in, a
// press line in the back log, the message window and balloons closed, and
// once the cut-in has gone the controller back in its message state and the
// running script player sent to the witness's press label. Like the
// page-clear panel it keeps its display bit clear.
#include "game/gui/subpanel/cSubPanelButtonTouch.h"
#include "game/gui/subpanel/uSubPanelBaseGUI.h"

class cGUIInstAnimation;
class cGUIInstNull;

class uSubPanelPursueGUI : public uSubPanelBaseGUI {
    KX_DECLARE_CLASS(uSubPanelPursueGUI)

public:
    static constexpr const char* LAYOUT = "UI\\0_system\\03_panel\\sys_panel06";
    static constexpr u32 RECORD_BYTES = 8;
    static constexpr u32 DRAW_PRIORITY = 400;
    static constexpr u32 PRESS_BUTTON = 31;
    enum Sequence : u32 {
        SEQ_IDLE = 1,
        SEQ_APPEAR = 2,
        SEQ_LEAVE = 3,
        SEQ_TOUCHED = 10009,
        SEQ_OFF = 10012,
        SEQ_TUTORIAL = 1000013,
    };
    enum State : s32 { STATE_HIDDEN = 0, STATE_OFFERED, STATE_CUT_IN, STATE_WAIT_CUT_IN, STATE_HAND_OVER };

    explicit uSubPanelPursueGUI(uSubPanelCtrlGUI* owner = nullptr);
    void buildPropertyList(KxPropertyList& list) override;
    void init() override;
    // The sequence watcher, the touch holder, the step, then the GUI's step.
    void move() override;
    // Once a frame: the offer, the press and its hand-over.
    void step();

    void show();
    // A press under way keeps its state and completes.
    void hide();
    bool isPursuing() const { return mState >= STATE_CUT_IN && mState <= STATE_HAND_OVER; }
    bool isTouched() const { return mTouch.isHeld() || mTouch.isPressedNow(); }
    // Byte 0 the display bit, bytes 4-7 the state.
    void storeState(u8* record) const;
    void restoreState(const u8* record);

    cGUIInstAnimation* mpInstMess = nullptr;
    cGUIInstAnimation* mpInstBase = nullptr;
    cSubPanelButtonTouch mTouch;
    cGUIInstNull* mpInstNull = nullptr;
    s32 mState = STATE_HIDDEN;
    bool mWatching = false;

private:
    void watchSequences();
    void stepOffered();
    void stepWaitCutIn();
    void stepHandOver();
    void press(s32 witness);
    void showIdle();
    void showTouched();
    void setBoth(u32 mess, u32 base);
    u32 idleBaseSequence() const;
};
