#pragma once
// uGameOverGUI: the game-over menu (GUI id 39). Least form: its routine
// number, which auto-play and the pad read: 7 idle, 0 taking input; the
// menu's mode (0 retry, load, quit; 1 two options), cursor and choice, and
// a busy count of frames after each opening or choice; drawing comes
// later.
#include "game/gui/framework/uAppGUI.h"

class uGameOverGUI : public uAppGUI {
    KX_DECLARE_CLASS(uGameOverGUI)

public:
    enum Routine : u32 { TAKING_INPUT = 0, IDLE = 7 };

    // Idle from the start: the guards may read it before it first runs.
    uGameOverGUI() { setRoutine(IDLE); }
    // Idle and hidden.
    void init() override;
    u32 getRoutine() const { return mRno & 0xFFu; }
    void setRoutine(u32 routine) { mRno = (mRno & ~0xFFFFu) | routine; }

    // ---- The menu ----
    // Opens the menu with no choice made; it is busy for mBusyFrames moves.
    void showMenu(s32 mode, s32 cursor);
    bool isBusy() const { return mBusyLeft > 0; }
    bool hasChoice() const { return mChoice >= 0; }
    s32 getChoice() const { return mChoice; }
    // The option at the cursor is decided (the input's part).
    void choose(s32 option);
    void move() override;
    s32 mMode = 0;
    s32 mCursor = 0;
    s32 mChoice = -1;
    s32 mBusyFrames = 1;
    s32 mBusyLeft = 0;
    u32 mMenusShown = 0;
};
