#pragma once
// The sub-panel controller's court-record states: presenting from the court
// record (5), browsing it (11), the script-guided record (13), the detail
// page (14) and the check of a point in it (15), the script's present (17)
// and point present (18), the talk partner's present (21) and the two
// states of the nQK scripts (44, 45). The routine table points its rows of
// these states here.
#include "game/gui/subpanel/uSubPanelCtrlGUI.h"

namespace nSubPanelCourtStates {

// Whether the court record's list is shown in the script's present state
// (copied from the record as the state starts, flipped by button kind 29).
bool presentListShown();

void cfilePresentRun(uSubPanelCtrlGUI& ctrl);
void cfilePresentLeave(uSubPanelCtrlGUI& ctrl);
void cfileEnter(uSubPanelCtrlGUI& ctrl);
void cfileRun(uSubPanelCtrlGUI& ctrl);
void cfileLeave(uSubPanelCtrlGUI& ctrl);
void guidedRun(uSubPanelCtrlGUI& ctrl);
void detailEnter(uSubPanelCtrlGUI& ctrl);
void detailRun(uSubPanelCtrlGUI& ctrl);
void detailLeave(uSubPanelCtrlGUI& ctrl);
void checkRun(uSubPanelCtrlGUI& ctrl);
void endAtOnce(uSubPanelCtrlGUI& ctrl);
void presentRun(uSubPanelCtrlGUI& ctrl);
void presentEndLeave(uSubPanelCtrlGUI& ctrl);
void pointPresentEnter(uSubPanelCtrlGUI& ctrl);
void pointPresentRun(uSubPanelCtrlGUI& ctrl);
void talkPresentRun(uSubPanelCtrlGUI& ctrl);
void lockedRun(uSubPanelCtrlGUI& ctrl);
void detailButtonRun(uSubPanelCtrlGUI& ctrl);
void detailButtonLeave(uSubPanelCtrlGUI& ctrl);

}  // namespace nSubPanelCourtStates
