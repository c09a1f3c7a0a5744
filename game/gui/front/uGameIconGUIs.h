#pragma once
// The small resident GUIs of a game and of the menus, least forms that are
// opened and closed with their layouts and keep what their callers read:
// - uBackBtnGUI (GUI id 38): the back button; its state word, whose bit 2
//   the scenario area sets after a load.
// - uSaveIconGUI (GUI id 67): the saving indicator; its display time in
//   seconds (0: it shows nothing yet).
// - uAutoPlayIconGUI (GUI id 68): the auto-play mark, shown between open
//   and close.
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

class uSaveIconGUI : public uAppGUI {
    KX_DECLARE_CLASS(uSaveIconGUI)

public:
    uSaveIconGUI();
    f32 mDisplayTime = 0.0f;
};

class uAutoPlayIconGUI : public uAppGUI {
    KX_DECLARE_CLASS(uAutoPlayIconGUI)

public:
    uAutoPlayIconGUI();
    // Hidden until opened.
    void init() override;
    void open() { setShown(true); }
    void close() { setShown(false); }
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
