#pragma once
// uSubPanelDetectiveTopGUI: the detective menu of an investigation, a panel
// the sub-panel controller reaches through a unit reference. Least form: the
// sequences its four item panels play and its two animation tests, which
// auto-play's guards read; the menu itself comes later.
#include "game/gui/framework/uAppGUI.h"

class uSubPanelDetectiveTopGUI : public uAppGUI {
    KX_DECLARE_CLASS(uSubPanelDetectiveTopGUI)

public:
    static constexpr u32 PANEL_NUM = 4;

    // Shown, and a panel plays a sequence other than 1, 5 or 7 that has not
    // finished.
    bool isAnimating() const;
    // Shown, and a panel plays sequence 3, 10005, 10009 or 10011.
    bool isAnyPanelChanging() const;

    u32 mPanelSequence[PANEL_NUM] = {1, 1, 1, 1};
    bool mPanelFinished[PANEL_NUM] = {true, true, true, true};
};
