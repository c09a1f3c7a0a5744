#pragma once
// The characters an investigation takes off the stage and brings back: the
// ones flagged to cancel the camera. Set 1 remembers the first, set 2 up to
// two; both fade them out, and a return to the index menu puts them back
// at their points with their actions.
#include "game/gui/subpanel/uSubPanelCtrlGUI.h"

namespace nSubPanelInvestigationCast {

// Fades the flagged characters out; remembers them when `remember`.
void takeOff(uSubPanelCtrlGUI& ctrl, bool remember, f32 frames);
// Puts the remembered characters back (no-start) and forgets them; the
// number put back.
s32 putBack(uSubPanelCtrlGUI& ctrl);

}  // namespace nSubPanelInvestigationCast
