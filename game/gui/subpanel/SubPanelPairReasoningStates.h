#pragma once
// The sub-panel controller's pair-reasoning states: pointing (40), pointing
// with the back button while the camera is fixed (41) and the check mode
// (43). They share one enter, run and leave: present and check are offered
// by what the pointer hits, a present starts the judging, a check hands over
// to the message state, and back returns to the pointing (or, in set nQK's
// camera topics 21 and 22, to the investigation).
#include "game/gui/subpanel/uSubPanelCtrlGUI.h"

namespace nSubPanelPairReasoningStates {

// Raised when a present is decided, in the frame after, and when the state
// is left (not when left for the back log without a present).
constexpr u32 EVENT_PAIR_REASONING = 0x1000000;
// Button kinds the states manage.
constexpr s32 KIND_PRESENT = 1;
constexpr s32 KIND_BACK = 5;
constexpr s32 KIND_CHECK = 12;

void pairEnter(uSubPanelCtrlGUI& ctrl);
void pairRun(uSubPanelCtrlGUI& ctrl);
void pairLeave(uSubPanelCtrlGUI& ctrl);

}  // namespace nSubPanelPairReasoningStates
