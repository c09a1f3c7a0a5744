#pragma once
// The sub-panel controller's investigation states: the detective index
// menu (19), the talk (20), the investigation with and without its back
// button (22, 23) and the move (24). The routine table points their rows
// here.
#include "game/gui/subpanel/uSubPanelCtrlGUI.h"

namespace nSubPanelInvestigationStates {

// Event bits of the talk: a topic was chosen; back from a talk entered on
// its own (every frame once its fade has ended).
constexpr u32 EVENT_TOPIC_CHOSEN = 0x400;
constexpr u32 EVENT_OWN_TALK_LEFT = 0x4000000;
// The investigation-result value of a talk entered on its own.
constexpr s32 OWN_TALK_MODE = 6;

// Leaving the index for an entry with a scenario event; a spot checked
// (every frame once the controller is idle); back with a target; travel.
constexpr u32 EVENT_INDEX_EVENT = 0x10000000;
constexpr u32 EVENT_SPOT_CHECKED = 0x20000;
constexpr u32 EVENT_INVESTIGATION_BACK = 0x80000;
constexpr u32 EVENT_TRAVEL = 0x4000;
// The move screen's wait after each decision.
constexpr s32 MOVE_DECISION_WAIT = 5;

void talkRunStart(uSubPanelCtrlGUI& ctrl);
void talkRun(uSubPanelCtrlGUI& ctrl);
void indexRunStart(uSubPanelCtrlGUI& ctrl);
void indexEnter(uSubPanelCtrlGUI& ctrl);
void indexRun(uSubPanelCtrlGUI& ctrl);
void indexLeave(uSubPanelCtrlGUI& ctrl);
void investigateEnter(uSubPanelCtrlGUI& ctrl);
void investigateRun(uSubPanelCtrlGUI& ctrl);
void investigateLeave(uSubPanelCtrlGUI& ctrl);
void investigateLeaveStart(uSubPanelCtrlGUI& ctrl);
void moveEnter(uSubPanelCtrlGUI& ctrl);
void moveRun(uSubPanelCtrlGUI& ctrl);
void moveLeave(uSubPanelCtrlGUI& ctrl);

}  // namespace nSubPanelInvestigationStates
