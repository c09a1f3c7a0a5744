#pragma once
// The small resident GUIs of a game and of the menus, least forms that are
// opened and closed with their layouts and keep what their callers read:
// - uBackBtnGUI (GUI id 38): the back button; its state word, whose bit 2
//   the scenario area sets after a load.
// The tutorial button icons (GUI id 73) are uTutorialButtonIconGUI.h, the
// button-guide bar (GUI id 72) is uButtonGuideGUI.h, the saving
// indicator (GUI id 67) uSaveIconGUI.h.
#include "game/gui/framework/uAppGUI.h"

class uBackBtnGUI : public uAppGUI {
    KX_DECLARE_CLASS(uBackBtnGUI)

public:
    static constexpr u32 STATE_AFTER_LOAD = 1u << 2;
    // Set while the pointer holds the button.
    static constexpr u32 STATE_POINTER = 0x400;
    uBackBtnGUI();
    // Its own input test: the button takes input unless it is leaving
    // (routine 2).
    bool isInputOpen() const { return (mRno & 0xFFu) != 2; }
    u32 mState = 0;
    // Set by a press; the reader clears it.
    bool mPressed = false;
    // What the button stands for: 0 none, 2 the episode select's back.
    s32 mMode = 0;
};
