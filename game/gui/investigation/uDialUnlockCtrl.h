#pragma once
// uDialUnlockCtrl: the combination lock of the QK set, one at a time, on
// unit line 15: a row of dials (6 with the Japanese GUI, 7 otherwise) seen
// through the lock camera on viewport 1 and framed by uDialUnlockGUI. The
// player selects a dial, turns it by buttons, arrows or a vertical drag, and
// the lock is solved when every dial shows its digit of the code.
// mRno bytes: 0 the step (0 idle, 1 active, 2 hidden, 3 reset pending,
// 4 closing), 1 the pointer phase (0 released, 1 held, 3 pad), 2 the drag
// state (0 none, 1 dragging, 3 press ignored), 3 the drag's release.
#include "app/unit/cUnitRef.h"
#include "core/math/KxRect.h"
#include "game/unit/uAppUnit.h"

class uCamera;
class uDial;
class uDialUnlockGUI;

class uDialUnlockCtrl : public uAppUnit {
    KX_DECLARE_CLASS(uDialUnlockCtrl)

public:
    static constexpr u32 DIAL_MAX = 7;
    enum Step : u32 { STEP_IDLE = 0, STEP_ACTIVE = 1, STEP_HIDDEN = 2, STEP_RESET = 3, STEP_CLOSING = 4 };
    enum PointerPhase : u32 { POINTER_RELEASED = 0, POINTER_HELD = 1, POINTER_PAD = 3 };
    enum DragState : u32 { DRAG_NONE = 0, DRAG_DIAL = 1, DRAG_IGNORED = 3 };
    static constexpr u32 BUTTON_CONFIRM = 2;
    static constexpr u32 BUTTON_INPUT = 6;
    static constexpr u32 BUTTON_TURN_UP = 10;
    static constexpr u32 BUTTON_NEXT_DIAL = 11;
    static constexpr u32 BUTTON_TURN_DOWN = 12;
    static constexpr u32 BUTTON_PREVIOUS_DIAL = 13;
    static constexpr u32 BUTTON_POINTER = 49;
    static constexpr u32 LOCK_VIEWPORT = 1;
    static constexpr s32 SE_BANK = 15;
    static constexpr s32 SE_TYPE = 7;
    static constexpr s32 SE_SELECT = 36;
    static constexpr const char* DIAL_MODEL = "scene\\lock\\dial_model";
    static constexpr const char* LOCK_CAMERA = "scene\\lock\\lock";
    // Layout units of the first dial's hit rectangle.
    static constexpr s32 HIT_LEFT = 155, HIT_TOP = 135, HIT_HEIGHT = 814;
    static constexpr s32 HIT_WIDTH_JPN = 268, HIT_WIDTH = 230;

    uDialUnlockCtrl();
    ~uDialUnlockCtrl() override;
    // Makes the single instance on line 15, reset once set up; false (and
    // nothing changed) while one exists.
    static bool open();
    static uDialUnlockCtrl* getInstance() { return mpInstance; }

    void init() override;
    void move() override;
    void requestDelete() override;

    void reset(f32 touchScale, f32 framesPerNotch, f32 padHold);
    void setDialsVisible(bool shown);
    void setInputEnabled(bool enabled) { mInputEnabled = enabled; }
    bool isInputEnabled() const { return mInputEnabled; }
    // Every dial shows its code digit; false without dials.
    bool isSolved() const;
    bool isBusy() const;
    bool isAnyDialTurning() const;
    void showDialGuide();
    void showPanelGuide();
    void removeButtonGuide();
    void close();

    // What the sub panel last asked of the bar: none, the dials' request
    // (dials shown) or the panel's (dials away).
    enum Guide : u8 { GUIDE_NONE = 0, GUIDE_FIRST = 1, GUIDE_SECOND = 2 };
    Guide getGuide() const { return mGuide; }
    // The dials as the last setDialsVisible left them.
    bool areDialsVisible() const { return mDialsShown; }
    bool isZoomed() const { return mDialsShown; }
    // The player's pointer is working a dial: pressed on the shown lock and
    // not on a panel button. The sub panel's buttons refuse their presses
    // only then, so the present still confirms the combination while the
    // dials are shown.
    bool isActive() const {
        return getStep() == STEP_ACTIVE && getPointerPhase() == POINTER_HELD && getDragState() != DRAG_IGNORED;
    }
    u32 getStep() const { return mRno & 0xFFu; }
    u32 getPointerPhase() const { return mRno >> 8 & 0xFFu; }
    u32 getDragState() const { return mRno >> 16 & 0xFFu; }
    u32 getDialCount() const;
    uDial* getDial(u32 index) const;
    uDialUnlockGUI* getFrameGUI() const;
    uCamera* getCamera() const;
    // The language's values: dial count, code, cursor step, world spacing.
    static bool isJapaneseGUI();
    // The hit rectangle of the first dial in screen pixels, at scale `s`.
    static KxRect firstHitRect(f32 s, bool japanese);
    // The frame cursor's X over dial `index`.
    f32 cursorXOf(u32 index) const { return mCursorBaseX + f32(index) * mCursorSpacing; }

    f32 mCursorBaseX = 155.0f;
    f32 mDialSpacingJpn = 5.0f;
    u8 mDialCountJpn = 6;
    f32 mCursorStepJpn = 276.0f;
    s32 mCodeJpn = 314025;
    f32 mDialSpacing = 4.15f;
    u8 mDialCount = 7;
    f32 mCursorStep = 229.0f;
    s32 mCode = 3140254;
    f32 mAutoPlayDelay = 1.0f;
    cUnitRef mDials[DIAL_MAX];
    cUnitRef mpCamera;
    cUnitRef mpFrameGUI;
    cUnitRef mSavedViewportCamera;
    bool mSolved = false;
    bool mResetOnInit = false;
    bool mInputEnabled = false;
    bool mBusy = false;
    f32 mDragAngle = 0.0f;
    KxPoint mPrevTouch{};
    f32 mTurnTimer = 0.0f;
    f32 mSelectTimer = 0.0f;
    f32 mAutoPlayTimer = 0.0f;
    f32 mFramesPerNotch = 2.125f;
    f32 mPadTurnHold = 4.0f;
    f32 mTouchTurnScale = 1.0f;
    f32 mSelectFrames = 6.0f;
    f32 mCursorSpacing = 0.0f;
    s32 mAnswer = 0;
    s8 mCurrentDial = 0;
    bool mDialsShown = false;
    Guide mGuide = GUIDE_NONE;

private:
    struct Input {
        f32 drag = 0.0f;
        s8 turn = 0;
        s8 select = 0;
    };
    void setByte(u32 index, u32 value) { mRno = (mRno & ~(0xFFu << (8 * index))) | (value & 0xFFu) << (8 * index); }
    void setStep(u32 step) { setByte(0, step); }
    void setPointerPhase(u32 phase) { setByte(1, phase); }
    void setDragState(u32 state) { setByte(2, state); }
    void setDragReleased(u32 released) { setByte(3, released); }
    u32 getDragReleased() const { return mRno >> 24 & 0xFFu; }

    void createDials();
    void createCameraAndFrame();
    void placeHitRects();
    void takeViewport();
    void giveViewportBack();
    void stepActive();
    void stepAutoPlay();
    void updateInput();
    void onPointerHeld(const KxPoint& p, Input& input);
    void onPointerReleased(const KxPoint& p, Input& input);
    void applyInput(const Input& input);
    void select(s32 step);
    void deleteDials();
    static KxPoint touchPoint();
    static void playSe(s32 number);
    static uDialUnlockCtrl* mpInstance;
};
