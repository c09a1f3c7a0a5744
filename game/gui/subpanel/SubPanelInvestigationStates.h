#pragma once
// The sub-panel controller's investigation states that run without the
// investigation and move controllers: the talk (20). The routine table
// points its row here.
#include "game/gui/subpanel/uSubPanelCtrlGUI.h"

namespace nSubPanelInvestigationStates {

// Event bits of the talk: a topic was chosen; back from a talk entered on
// its own (every frame once its fade has ended).
constexpr u32 EVENT_TOPIC_CHOSEN = 0x400;
constexpr u32 EVENT_OWN_TALK_LEFT = 0x4000000;
// The investigation-result value of a talk entered on its own.
constexpr s32 OWN_TALK_MODE = 6;

void talkRunStart(uSubPanelCtrlGUI& ctrl);
void talkRun(uSubPanelCtrlGUI& ctrl);

}  // namespace nSubPanelInvestigationStates
