#pragma once
// What the message window and its children ask of the game around them:
// the episode set, the scenario's status bits and flags, the sub-panel
// controller's state, GUIs by id and the running script player.
#include "game/app/sAppGUI.h"
#include "app/unit/cUnit.h"

class cGUIObjScript;
class cScriptPlayerCore;
class uSubPanelCtrlGUI;

namespace nMsgWnd {

// Scenario status bits.
inline constexpr u32 STATUS_TESTIMONY = 0;
inline constexpr u32 STATUS_CAPTION_OFF = 1;
inline constexpr u32 STATUS_BACKLOG = 4;
inline constexpr u32 STATUS_MAIN_HIDDEN = 5;
inline constexpr u32 STATUS_SECOND_HIDDEN = 7;
inline constexpr u32 STATUS_EXAMINATION = 24;
inline constexpr u32 SUB_PANEL_GUI = 33;

// Set 1 or 2 plays (the collection level runs none of the story rules).
bool isStorySet();
bool isJapanese();
bool testStatus(u32 bit);
// In the story sets, while the scenario reports the back log open.
bool isBackLogOpen();
bool isFlagSet(u32 type, s32 index);
const uSubPanelCtrlGUI* subPanel();
// The sub-panel controller's state, -1 without it.
s32 subPanelState();

// The GUI of `id` when it is open and of class T.
template <class T>
T* guiOf(u32 id) {
    const sAppGUI* gui = sAppGUI::getInstance();
    cUnit* unit = gui != nullptr ? gui->peekGUI(id) : nullptr;
    return kxCast<T>(unit);
}

// The running script player of the current set: its first flag word, its
// text object and its speaking character.
struct RunningPlayer {
    bool mRunning = false;
    u32 mFlag0 = 0;
    cGUIObjScript* mpText = nullptr;
    s32 mTalkChrID = 0;
};
RunningPlayer runningPlayer();

}  // namespace nMsgWnd
