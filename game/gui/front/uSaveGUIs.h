#pragma once
// The save/load screen, in the form the start-up and exit areas use it
// (the save-data GUI it drives is uSaveDataGUI.h).
// - uSaveLoadGUI (GUI id 54): the slot list. Least form: start opens it
//   (routine 1). In mode 0 (load) it is at rest the next frame (routine 2):
//   its cursor runs over slots 0-19 with buttons 13 (back) and 11 (on), the
//   decide button (0) loads the cursor's slot when it is in use (result 0
//   once its file has loaded; a file that does not load leaves the list
//   waiting), cancel (1) leaves with result 1. Mode 1 (save) rests the same way, its
//   cursor on the slot last saved to or the first empty one; a decided slot,
//   used or empty, is written once the system dialog's question is answered
//   yes (the system file, then the slot, each filed again once when it
//   fails), and the list waits for the next choice; cancel hands the options
//   screen back its main step and leaves with result 3. The other modes
//   leave the next frame (result 3). continueLatest picks the newest slot of
//   0-19 not busy and slot 20. The slot panels are 20 busy flags that can be
//   reset.
#include "game/app/area/AreaGUIControls.h"
#include "game/gui/framework/uAppGUI.h"
#include "game/gui/front/uSaveDataGUI.h"

class uSaveLoadGUI : public uAppGUI, public cSaveLoadControl {
    KX_DECLARE_CLASS(uSaveLoadGUI)

public:
    static constexpr u32 PANEL_NUM = 20;
    static constexpr u32 AUTO_SLOT = 20;
    static constexpr s32 NO_START_SLOT = 99;
    enum Routine : u32 { IDLE = 0, OPENING = 1, SHOWN = 2, LOADING = 6, SAVING = 7 };
    enum Mode : s32 { MODE_LOAD = 0, MODE_SAVE = 1, MODE_EXIT = 2 };
    // The failed auto save offers the save list.
    static constexpr s32 MODE_AUTO_SAVE_ERROR = MODE_SAVE;
    enum Result : s32 { RESULT_LOADED = 0, RESULT_CANCELLED = 1, RESULT_LEFT = 3 };
    enum Button : u32 { BUTTON_DECIDE = 0, BUTTON_CANCEL = 1, BUTTON_ON = 11, BUTTON_BACK = 13 };
    // Option bits: 0x10 left by the player, 0x40 something was saved since
    // the caller cleared it, 0x1000 the sub-panel's menu save.
    static constexpr u32 OPTION_LEFT = 0x10;
    static constexpr u32 OPTION_SAVED = 0x40;
    // System messages of the save: overwrite, write into an empty slot, written.
    static constexpr s32 MESSAGE_OVERWRITE = 46;
    static constexpr s32 MESSAGE_WRITE_EMPTY = 45;
    static constexpr s32 MESSAGE_SAVED = 14;

    void buildPropertyList(KxPropertyList& list) override;
    void init() override {}
    void move() override;

    void start(s32 mode, s32 second, bool showA, bool showB, s32 value, bool last, bool third, bool fourth) override;
    // Loads the newest used slot of 0-19 (not busy) and 20 without showing
    // the list; false, and nothing changed, when none is in use.
    bool continueLatest();
    // At rest, no slot panel busy.
    bool isSettled() const override;
    void resetPanels();

    s32 getResult() const { return mResult; }
    bool isIdle() const { return getRoutine() == IDLE; }
    u32 getRoutine() const { return mRno & 0xFFu; }

    s32 mMode = MODE_LOAD;
    s32 mValue = 99;
    bool mLast = false;
    s32 mCursor = 0;
    s32 mResult = RESULT_LEFT;
    // Option bits: 0x40 one question before leaving, 0x1000 the menu's save.
    u32 mOptionWord = 0;
    bool mPanelBusy[PANEL_NUM] = {};
    // The slot being loaded, and whether the list was never shown for it.
    u32 mLoadSlot = 0;
    bool mLoadShortcut = false;

    // The save's steps (routine 7): the question, the system file, the
    // slot, the message that it was written.
    enum SaveStep : u32 {
        SAVE_ASK = 0,
        SAVE_ANSWER = 1,
        SAVE_STORE = 2,
        SAVE_SYSTEM = 3,
        SAVE_SYSTEM_WAIT = 4,
        SAVE_SYSTEM_AGAIN = 5,
        SAVE_GAME = 6,
        SAVE_GAME_WAIT = 7,
        SAVE_GAME_AGAIN = 8,
        SAVE_TOLD = 9
    };
    u32 getStep() const { return mRno >> 8 & 0xFFu; }

private:
    void setRoutine(u32 routine, u32 step = 0) { mRno = (mRno & ~0xFFFFu) | routine | step << 8; }
    // The slot a save starts on: the start slot, else the one last saved
    // to, else the first empty one, else slot 0.
    s32 firstSaveSlot() const;
    void stepShown();
    void stepSave();
    // The save ended, written or not: back to the list.
    void endSave();
    void cancel();
    // The slot's file is read into the save data's load copy by the
    // save-data GUI; only a file that loads counts as loaded.
    void load(u32 slot, bool shortcut);
    void stepLoad();
    void leave(s32 result);
};
