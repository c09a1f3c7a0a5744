#pragma once
// For fixtures whose sub-panel controller is not moved by a unit manager:
// a requested state change ends its leave and enter phases at once, without
// their routines, so the script players see the new state in their next step.
#include "game/gui/subpanel/uSubPanelCtrlGUI.h"

namespace nSubPanelTest {

inline void endStateChange(uSubPanelCtrlGUI& ctrl) {
    while (ctrl.mStateProc == uSubPanelCtrlGUI::PROC_LEAVE || ctrl.mStateProc == uSubPanelCtrlGUI::PROC_ENTER)
        ctrl.finishPhase();
}

}  // namespace nSubPanelTest
