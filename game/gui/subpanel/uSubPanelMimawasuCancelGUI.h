#pragma once
// uSubPanelMimawasuCancelGUI: the cancel panel of the look-around state of
// the multi-witness cross-examination. One animated part that slides in and
// out with the state; moving the cursor back is the multi-witness panel's
// work. Like the page-clear panel it keeps its display bit clear: it runs
// its sequences and takes touches without being drawn.
#include "game/gui/subpanel/cSubPanelButtonTouch.h"
#include "game/gui/subpanel/uSubPanelBaseGUI.h"

class cGUIInstAnimation;

class uSubPanelMimawasuCancelGUI : public uSubPanelBaseGUI {
    KX_DECLARE_CLASS(uSubPanelMimawasuCancelGUI)

public:
    static constexpr const char* LAYOUT = "UI\\0_system\\03_panel\\sys_panel09";
    static constexpr u32 RECORD_BYTES = 1;
    static constexpr u32 DRAW_PRIORITY = 400;
    enum Sequence : u32 { SEQ_SHOWN = 1, SEQ_APPEAR = 2, SEQ_LEAVE = 3, SEQ_OFF = 10012 };

    explicit uSubPanelMimawasuCancelGUI(uSubPanelCtrlGUI* owner = nullptr);
    void buildPropertyList(KxPropertyList& list) override;
    void init() override;
    // The sequence watcher, the touch holder, then the GUI's step.
    void move() override;

    void show();
    void hide();
    // The holder is held or was pressed this frame.
    bool isTouched() const { return mTouch.isHeld() || mTouch.isPressedNow(); }
    // No look-around step cancels anything here.
    bool isCancelling() const { return false; }
    void storeState(u8* record) const;
    void restoreState(const u8* record);

    cGUIInstAnimation* mpInstPanel = nullptr;
    cSubPanelButtonTouch mTouch;
    s32 mState = 0;
    bool mWatching = false;

private:
    void watchSequence();
};
