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
};
