#pragma once
// The small resident GUIs of a game and of the menus, least forms that are
// opened and closed with their layouts and keep what their callers read:
// - uBackBtnGUI (GUI id 38): the back button; its state word, whose bit 2
//   the scenario area sets after a load.
// - uSaveIconGUI (GUI id 67): the saving indicator; its display time in
//   seconds (0: it shows nothing yet).
// - uTutorialButtonIconGUI (GUI id 73) and uButtonGuideGUI (GUI id 72):
//   opened only.
#include "game/gui/framework/uAppGUI.h"

class uBackBtnGUI : public uAppGUI {
    KX_DECLARE_CLASS(uBackBtnGUI)

public:
    static constexpr u32 STATE_AFTER_LOAD = 1u << 2;
    uBackBtnGUI();
    u32 mState = 0;
};

// The saving mark: hidden until shown, and once hiding is asked it stays a
// least time so that a fast save still shows it.
class uSaveIconGUI : public uAppGUI {
    KX_DECLARE_CLASS(uSaveIconGUI)

public:
    enum Routine : u8 { SET_UP = 0, HIDDEN = 1, SHOWN = 2, HIDING = 3 };
    static constexpr u32 FLOW_MARK = 3;

    uSaveIconGUI();
    // Hidden, routine HIDDEN.
    void init() override;
    // Routine HIDING: hidden once the least time has passed.
    void move() override;
    // Only while hidden: plays flow 3 when the layout has it and shows.
    void show();
    // Hides after `seconds` more.
    void hideAfter(f32 seconds);
    // Hides after one second.
    void hideSoon() { hideAfter(1.0f); }
    // The routine, byte 0 of the routine word.
    u32 getRoutine() const { return mRno & 0xFFu; }
    void setRoutine(u32 routine) { mRno = (mRno & ~0xFFFFu) | routine; }

    cGUIInstance* mpNull = nullptr;
    cGUIInstance* mpIcon = nullptr;
    // Seconds since hiding was asked, and the seconds the mark still stays.
    f32 mElapsed = 0.0f;
    f32 mMinTime = 0.0f;
};

class uTutorialButtonIconGUI : public uAppGUI {
    KX_DECLARE_CLASS(uTutorialButtonIconGUI)

public:
    uTutorialButtonIconGUI();
};

class uButtonGuideGUI : public uAppGUI {
    KX_DECLARE_CLASS(uButtonGuideGUI)

public:
    uButtonGuideGUI();
};
