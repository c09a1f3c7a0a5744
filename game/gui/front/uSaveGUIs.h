#pragma once
// The save-data GUI and the save/load screen, in the form the start-up and
// exit areas use them.
// - uSaveDataGUI (GUI id 19): storage routines set through runRoutine: 2
//   loads the system file, 3 loads game slot n, 9 creates the system file
//   (slot 99). Idle (routine 0) again it offers three results: redo, found,
//   error shown. Least form: each routine is done in the frame after it is
//   asked for, over the least save data (sAppSaveData): the system file is
//   found once created, a slot when its summary is in use; nothing fails,
//   so redo and error shown stay false.
// - uSaveLoadGUI (GUI id 54): the slot list. Least form: start opens it
//   (routine 1). In mode 0 (load) it is at rest the next frame (routine 2):
//   its cursor runs over slots 0-19 with buttons 13 (back) and 11 (on), the
//   decide button (0) loads the cursor's slot when it is in use (result 0),
//   cancel (1) leaves with result 1. Any other mode writes the system data
//   (in memory) and leaves the next frame without loading (result 3). continueLatest loads the newest slot of 0-19 not busy
//   and slot 20. The slot panels are 20 busy flags that can be reset.
#include "game/app/area/AreaGUIControls.h"
#include "game/gui/framework/uAppGUI.h"

class uSaveDataGUI : public uAppGUI, public cSaveDataControl {
    KX_DECLARE_CLASS(uSaveDataGUI)

public:
    enum Routine : u8 { IDLE = 0, LOAD_SYSTEM = 2, LOAD_SLOT = 3, CREATE_SYSTEM = 9 };
    static constexpr s32 SYSTEM_SLOT = 99;

    void buildPropertyList(KxPropertyList& list) override;
    // No layout of its own.
    void init() override {}
    void move() override;

    void runRoutine(u8 routine, s32 slot) override;
    bool isRedo() const override { return mRedo; }
    bool isFound() const override { return mFound; }
    bool isErrorShown() const override { return mErrorShown; }

    s32 mSlot = SYSTEM_SLOT;
    bool mRedo = false;
    bool mFound = false;
    bool mErrorShown = false;
};

class uSaveLoadGUI : public uAppGUI, public cSaveLoadControl {
    KX_DECLARE_CLASS(uSaveLoadGUI)

public:
    static constexpr u32 PANEL_NUM = 20;
    static constexpr u32 AUTO_SLOT = 20;
    enum Routine : u32 { IDLE = 0, OPENING = 1, SHOWN = 2 };
    enum Mode : s32 { MODE_LOAD = 0, MODE_SAVE = 1, MODE_EXIT = 2 };
    enum Result : s32 { RESULT_LOADED = 0, RESULT_CANCELLED = 1, RESULT_LEFT = 3 };
    enum Button : u32 { BUTTON_DECIDE = 0, BUTTON_CANCEL = 1, BUTTON_ON = 11, BUTTON_BACK = 13 };

    void buildPropertyList(KxPropertyList& list) override;
    void init() override {}
    void move() override;

    void start(s32 mode, s32 second, bool showA, bool showB, s32 value, bool last, bool third, bool fourth) override;
    // Loads the newest used slot of 0-19 (not busy) and 20; false, and
    // nothing changed, when none is in use.
    bool continueLatest();
    // At rest, no slot panel busy.
    bool isSettled() const override;
    void resetPanels();

    s32 getResult() const { return mResult; }
    u32 getRoutine() const { return mRno & 0xFFu; }

    s32 mMode = MODE_LOAD;
    s32 mValue = 99;
    bool mLast = false;
    s32 mCursor = 0;
    s32 mResult = RESULT_LEFT;
    bool mPanelBusy[PANEL_NUM] = {};

private:
    void setRoutine(u32 routine) { mRno = (mRno & ~0xFFFFu) | routine; }
    void load(u32 slot);
    void leave(s32 result);
};
