#pragma once
// uDialUnlockCtrl: the dial lock, one at a time, on unit line 15. The
// player turns each dial to its digit and confirms the combination; in auto
// clear auto-play turns the dials through pad presses. Routines: 0 idle,
// 1 input (the dials take presses while the input routine is 1, button 6
// gives them the input), 2 opened (the combination was right), 3 done,
// 4 closing (its kill follows at once).
// Least form: digits only, without the dials' models and animations.
#include "app/unit/cUnitRef.h"
#include "game/unit/uAppUnit.h"

class uDialUnlockCtrl : public uAppUnit {
    KX_DECLARE_CLASS(uDialUnlockCtrl)

public:
    static constexpr u32 DIAL_MAX = 7;
    enum Routine : u32 { ROUTINE_IDLE = 0, ROUTINE_INPUT = 1, ROUTINE_OPENED = 2, ROUTINE_DONE = 3 };
    // Pad buttons of the dials.
    static constexpr u32 BUTTON_CONFIRM = 2;
    static constexpr u32 BUTTON_INPUT = 6;
    static constexpr u32 BUTTON_DIGIT_DOWN = 10;
    static constexpr u32 BUTTON_NEXT_DIAL = 11;
    static constexpr u32 BUTTON_DIGIT_UP = 12;
    static constexpr u32 BUTTON_PREVIOUS_DIAL = 13;

    uDialUnlockCtrl();
    ~uDialUnlockCtrl() override;
    // Makes the controller once and files it on line 15; the one that exists otherwise.
    static uDialUnlockCtrl* createInstance();
    static uDialUnlockCtrl* getInstance() { return mpInstance; }

    // Starts the lock on mAnswer: every dial at 0, the first selected, its
    // dial count from the text language; auto-play learns the answer.
    void setup(f32 first, f32 second, f32 third);
    void setDialsVisible(bool visible) { mDialsVisible = visible; }
    bool areDialsVisible() const { return mDialsVisible; }
    // The view's two modes: the dials zoomed (shown) or away.
    bool isZoomed() const { return mDialsVisible; }
    // Busy while its own animation plays (least form: set by its owner).
    bool isBusy() const { return mBusy != 0; }
    u8 mBusy = 0;
    // The input switch: the dials take no presses while it is off.
    void setInputEnabled(bool on) { mInputEnabled = on; }
    bool isInputEnabled() const { return mInputEnabled; }
    bool mInputEnabled = true;
    // The button guide of its frame GUI: none, the first (dials zoomed) or
    // the second request (dials away).
    enum Guide : u8 { GUIDE_NONE = 0, GUIDE_FIRST = 1, GUIDE_SECOND = 2 };
    void requestGuide(Guide guide) { mGuide = guide; }
    void removeGuide() { mGuide = GUIDE_NONE; }
    Guide getGuide() const { return mGuide; }
    Guide mGuide = GUIDE_NONE;
    void move() override;

    u32 getRoutine() const { return mRno & 0xFFu; }
    void setRoutine(u32 routine) { mRno = (mRno & ~0xFFu) | (routine & 0xFFu); }
    // Whether the dials show the answer's digits (the last dial the units).
    bool isAnswerShown() const;

    // Active while the lock is on screen (least form: set by its owner);
    // the sub-panel's buttons do not answer meanwhile.
    bool isActive() const { return mActive; }
    bool mActive = false;
    f32 mSetup[3] = {};
    bool mDialsVisible = true;
    u32 mAnswer = 0;
    u32 mDialCount = DIAL_MAX;
    u32 mSelectedDial = 0;
    u8 mDigits[DIAL_MAX] = {};
    u32 mInputRoutine = 0;
    // Seconds before auto-play may turn the dials after the set-up.
    f32 mAutoDelay = 0.0f;
    static constexpr f32 AUTO_DELAY = 0.5f;

    // ---- The lock as the script commands drive it ----
    // The lock's view is on viewport 1, whose camera it keeps meanwhile.
    static constexpr u32 LOCK_VIEWPORT = 1;
    static constexpr u32 ROUTINE_CLOSING = 4;
    // The QK SE bank of the dials' sounds.
    static constexpr s32 SE_BANK = 15;
    static uDialUnlockCtrl* create() { return createInstance(); }
    // Starts the dial view with the set-up values and remembers viewport
    // 1's camera (only the first time while the view is up).
    void startView(f32 first, f32 second, f32 third);
    bool isSolved() const { return isAnswerShown(); }
    // Ends the lock: routine 4, then its kill: viewport 1 gets its camera
    // back, the dials' SE bank is let go and the controller goes.
    void finish();
    bool hasViewportCamera() const { return mViewTaken; }
    cUnitRef mSavedViewportCamera;
    bool mViewTaken = false;

private:
    void kill();
    void takeInput();
    void stepAutoClear();
    static uDialUnlockCtrl* mpInstance;
};
