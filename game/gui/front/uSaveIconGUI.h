#pragma once
// uSaveIconGUI (GUI id 67): the small saving mark shown while the game
// writes save data without a dialog (the silent saves of the save and load
// screen and of the options screen, and the auto saves). Hidden until shown;
// once hiding is asked it stays a least time, so that a fast save still
// shows the mark. Its times are seconds of the main system's frame
// (mDeltaTime / mFps).
#include "game/gui/framework/uAppGUI.h"

class cGUIInstance;

class uSaveIconGUI : public uAppGUI {
    KX_DECLARE_CLASS(uSaveIconGUI)

public:
    enum Routine : u8 { SET_UP = 0, HIDDEN = 1, SHOWN = 2, HIDING = 3 };
    static constexpr u32 FLOW_MARK = 3;
    // Drawn in view 8 only.
    static constexpr u32 DRAW_VIEW = 0x100;
    static constexpr f32 SOON_SECONDS = 1.0f;

    uSaveIconGUI();
    // The layout loaded without playing, the instances bound, hidden.
    void init() override;
    // While hiding: hidden once the least time has passed.
    void move() override;
    // Only while hidden: plays flow 3 when the layout has it and shows.
    void show();
    // Hides after `seconds` more; asked again while hiding, the time starts over.
    void hideAfter(f32 seconds);
    void hideSoon() { hideAfter(SOON_SECONDS); }
    // The routine, byte 0 of the routine word.
    u32 getRoutine() const { return mRno & 0xFFu; }

    cGUIInstance* mpNull = nullptr;
    cGUIInstance* mpIcon = nullptr;
    // Seconds since hiding was asked, and the seconds the mark still stays.
    f32 mElapsed = 0.0f;
    f32 mMinTime = 0.0f;

private:
    void setRoutine(u32 routine) { mRno = (mRno & ~0xFFFFu) | routine; }
};
