#pragma once
// The sub-panel controller's system states: the back log (26), the in-game
// menu's aftermath (34), the saves the script offers at a chapter's end
// (35-37) and the episode select (38). The routine table points its rows
// of these states here.
#include "game/gui/subpanel/uSubPanelCtrlGUI.h"

namespace nSubPanelSystemStates {

// One row of an episode jump table: where an episode starts.
struct cEpisodeJump {
    u8 mScenario;
    s32 mChapter;
    u16 mScene;
};
constexpr u32 EPISODE_NUM = 7;
// The row of `episode` in the table of set `set` (1 VX, 2 QK); null for
// any other set or an episode outside 0-6.
const cEpisodeJump* episodeJumpOf(s32 set, s32 episode);

// Asks the menu state to open the save/load screen with its save option.
void setMenuSaveOption(bool on);

void backLogEnter(uSubPanelCtrlGUI& ctrl);
void backLogRun(uSubPanelCtrlGUI& ctrl);
void backLogLeave(uSubPanelCtrlGUI& ctrl);
void backLogLeaveStart(uSubPanelCtrlGUI& ctrl);
void menuRun(uSubPanelCtrlGUI& ctrl);
void saveRun(uSubPanelCtrlGUI& ctrl);
void scenarioSelectRun(uSubPanelCtrlGUI& ctrl);

}  // namespace nSubPanelSystemStates
