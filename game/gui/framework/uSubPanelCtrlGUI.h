#pragma once
// uSubPanelCtrlGUI: the sub-panel controller (GUI id 33). Least form: its
// layout, the panel mode the sound front and the back log read, and the
// flag byte of the scenario area's menu sequence; it has no page-clear
// panel yet (the panels come later).
#include "game/gui/framework/uAppGUI.h"

class uSubPanelCtrlGUI : public uAppGUI {
    KX_DECLARE_CLASS(uSubPanelCtrlGUI)

public:
    uSubPanelCtrlGUI();
    s32 getPanelMode() const { return mPanelMode; }
    void setPanelMode(s32 mode) { mPanelMode = mode; }
    // The page-clear panel: none yet.
    uAppGUI* getPageClearGUI() const { return nullptr; }

    s32 mPanelMode = 0;
    u8 mMenuFlag = 0;

    // ---- What the auto save asks before it saves (least form) ----
    static constexpr u32 SAVE_BUTTON = 7;
    static constexpr s32 PANEL_RESULT = 20;
    // Menu button 7 is shown, the controller is not blocking, no message
    // window is busy and the input is not owned by a panel (owners 1 and 2).
    bool isSaveAllowed() const {
        return mButtonVisible[SAVE_BUTTON] && !mBlocking && !mMessageWindowBusy && mInputOwner != 1 && mInputOwner != 2;
    }
    // The active panel is at rest; panel 20 also needs its result flag clear.
    bool isActivePanelIdle() const { return !mActivePanelBusy && (mActivePanel != PANEL_RESULT || !mResultFlag); }
    static constexpr u32 MENU_BUTTON_NUM = 16;
    bool mButtonVisible[MENU_BUTTON_NUM] = {};
    bool mBlocking = false;
    bool mMessageWindowBusy = false;
    s32 mInputOwner = 0;
    s32 mActivePanel = -1;
    bool mActivePanelBusy = false;
    bool mResultFlag = false;
};
