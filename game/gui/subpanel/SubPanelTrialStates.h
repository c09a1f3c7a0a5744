#pragma once
// The sub-panel controller's trial states: the cross-examination run (4),
// the jury cross-examination (9), the jury debate's run and leave (10), the choice
// of an answer (16) and the states that obtain or replace a court-record
// entry (27-30). The multi-witness states 7 and 8 use the message routines.
// The routine table points its rows of these states here.
#include "game/gui/subpanel/uSubPanelCtrlGUI.h"

namespace nSubPanelTrialStates {

void crossExamRun(uSubPanelCtrlGUI& ctrl);
void battleExamRun(uSubPanelCtrlGUI& ctrl);
void battleRun(uSubPanelCtrlGUI& ctrl);
void battleLeave(uSubPanelCtrlGUI& ctrl);
void choiceEnter(uSubPanelCtrlGUI& ctrl);
void choiceRun(uSubPanelCtrlGUI& ctrl);
void choiceLeave(uSubPanelCtrlGUI& ctrl);
void getItemStart(uSubPanelCtrlGUI& ctrl);
void updateItemStart(uSubPanelCtrlGUI& ctrl);
void itemEnter(uSubPanelCtrlGUI& ctrl);
void itemLeave(uSubPanelCtrlGUI& ctrl);

// The scenario's open-statement test: a script player runs and its speaker
// is a listed witness whose entry is open (state 0).
bool isOpenStatement();

}  // namespace nSubPanelTrialStates
