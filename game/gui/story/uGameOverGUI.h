#pragma once
// uGameOverGUI: the game-over menu (GUI id 39). Least form: its routine
// number, which auto-play and the pad read: 7 idle, 0 taking input; the
// menu itself comes later.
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
};
