#pragma once
// uPointOutCtrl: the point-out of an event picture, one at a time, on unit
// line 15: the player moves a pointer onto the spot the story asks for and
// confirms it: the hit test over the 400 x 240 region space, the cursor
// moves by keys, stick, pointer drag and auto aim, and the 4-byte record.
// It drives the examine cursor and the point-out panel (unit line 16) and
// keeps a copy of the cursor's point.
#include "app/unit/cUnitRef.h"
#include "core/math/KxRect.h"
#include "core/math/KxVector.h"
#include "game/unit/uAppUnit.h"

class sAppTable;
class uCursorGUI;
class uInvestigationPointOutPanelGUI;
namespace nVX {
class rHit2D;
}
namespace nQK {
class rHit2D;
}

class uPointOutCtrl : public uAppUnit {
    KX_DECLARE_CLASS(uPointOutCtrl)

public:
    // Point-out numbers 0-126 name a hit area; a larger one releases it.
    static constexpr u32 POINT_OUT_MAX = 126;
    // Within this many pixels on each axis the pointer is there.
    static constexpr f32 ARRIVAL = 5.0f;
    // Seconds the pointer stays there before the spot is confirmed, and
    // the seconds button 2 is held.
    static constexpr f32 CONFIRM_AFTER = 1.0f;
    static constexpr f32 CONFIRM_HOLD = 1.0f;
    static constexpr u32 BUTTON_CONFIRM = 2;

    uPointOutCtrl();
    ~uPointOutCtrl() override;
    // Makes the controller once and files it on line 15; the one that exists otherwise.
    static uPointOutCtrl* createInstance();
    static uPointOutCtrl* getInstance() { return mpInstance; }

    // Number n of 0-126 takes the hit areas POINTOUT row n of the VX set
    // names; any other number releases them.
    // The episode set's table decides: set 2 (QK) takes row id + 1 of its
    // table for ids 0-15; ids out of range only release.
    void setPointOutId(u32 number);
    nVX::rHit2D* getHitAreas() const { return mpHitAreas; }
    // The table set it names hit areas from; null reads the main system's.
    const sAppTable* mpTables = nullptr;
    u32 getPointOutId() const { return mPointOutId; }
    bool isRunning() const { return mRunning; }
    // Starts the point-out with the pointer at (x, y).
    void start(f32 x, f32 y);
    // The point-out ends: auto-play forgets its target.
    void finish();
    // Picks the point-out up again after a screen covered it: the cursor's
    // point is taken afresh, a drag or auto aim of before ends, and the
    // pointer press that closed the cover moves nothing until released.
    void resume();
    void move() override;
    void requestDelete() override;
    // Files its cursor and panel GUIs (once) beside it.
    void createGUIs();

    f32 getPointerX() const { return mPointerX; }
    f32 getPointerY() const { return mPointerY; }

    // ---- The point-out as the script commands set it up ----
    // setPointOutId under the script players' name (the running set's
    // table decides); the id is kept as the region row while it names regions.
    void setRegion(s32 row, bool qk);
    // setPanelText under the script players' name: the whole text goes to
    // the panel; the page is kept.
    void setMessage(const char* text, s32 page);
    // reset under the script players' name; the message is let go too.
    void release();
    u8 mOption = 0;
    const char* mpMessage = nullptr;
    s32 mMessagePage = 0;
    s32 mRegionRow = -1;

    // ---- The cursor and panel GUIs ----
    // createInstance makes both on unit line 16.
    void attachGUIs(uCursorGUI* cursor, uInvestigationPointOutPanelGUI* panel);
    uCursorGUI* getCursorGUI() const;
    uInvestigationPointOutPanelGUI* getPanelGUI() const;
    void setPanelText(const char* text, u32 length);
    // Both need the two GUIs: show from step 0 (to 2, opening), hide from
    // step 1 (to 3, closing, or at once to 0).
    void show(bool keepCursor);
    void hide(bool immediate);
    // Either GUI animates.
    bool isBusy() const;
    bool isCursorShown() const;
    // The cursor GUI shows its over-a-spot look.
    bool isCursorOnSpot() const;
    // The cursor GUI's screen position; (0, 0, 0) without it.
    KxVector3 getCursorPos() const;

    // ---- Hit test and cursor ----
    // Rows in the 400 x 240 space; the hit space covers this fraction of
    // the back buffer's width, centred.
    static constexpr f32 HIT_SPACE_WIDTH = 0.875f;
    static constexpr s32 QK_IDS = 16;
    // Index of the first region hit by screen point (gx, gy) on a back
    // buffer of w x h, or -1. A scaled edge that is not a finite integer
    // in range hits nothing.
    static s32 hitRegion(const KxRect* rects, u32 count, s32 gx, s32 gy, f32 w, f32 h);
    // Tests the cursor against the current set's regions and sets the
    // flag of the first hit; answers the region index or -1.
    s32 decide();
    // decide() as the sub-panel's point-out state ends the pointing: the
    // hit flag tells whether the pointed position lay on a region.
    bool evaluate();
    bool isHit() const { return mHit; }
    // A region lies under the cursor now (no flag is set, nothing ends).
    bool isTargetUnderPointer();
    // The cursor's look: its look on a hit while a target is under it, else
    // its resting look; 0 offers the present button, 1 the second button.
    bool isFirstLook() { return currentLook() == 0; }
    bool isSecondLook() { return currentLook() == 1; }
    // Opening or closing, or either GUI still animating.
    bool isInMotion() const { return mStep == 2 || mStep == 3 || isBusy(); }
    // Screen point of the cursor on a viewport of w x h; false when the
    // point is not a finite integer.
    bool screenPoint(f32 w, f32 h, s32& gx, s32& gy) const;
    // Units a key moves the cursor per step: 180 / frame rate, truncated.
    static u8 keyStepFor(f32 fps);
    // Stick motion: none inside the dead zone, else scaled by the frame
    // delta and the viewport height, truncated.
    static void stickMotion(s32 x, s32 y, f32 frameDelta, f32 viewHeight, s32& dx, s32& dy);
    // Held direction buttons 17 up, 19 down, 20 left, 18 right give three
    // key steps a frame.
    static void keyMotion(bool up, bool down, bool left, bool right, u8 keyStep, s32& dx, s32& dy);
    // One drag step toward the target; answers the point's change.
    void stepDrag(f32& dx, f32& dy);
    // Starts or retargets a drag at (x, y) relative to the viewport centre.
    void dragTo(f32 x, f32 y, f32 viewHeight);
    bool isDragging() const { return mDragging; }
    // Auto aim: the cursor moves one key step an axis toward the target
    // until within 5 units; a second there presses button 2.
    void stepAutoAim(f32 tx, f32 ty, f32 seconds);
    void moveCursor(f32 dx, f32 dy);

    // What the pointer did this frame, as the input systems report it.
    struct cPointerInput {
        bool mOnSubPanelButton = false;  // the sub-panel reports a touch on a button
        bool mButton49On = false;        // app pad button 49 (the pointer) is on
        bool mDown = false;              // touch on or hold
        f32 mX = 0.0f, mY = 0.0f;        // screen position
        f32 mMoveX = 0.0f, mMoveY = 0.0f;
    };
    // One frame of the pointer on a viewport of w x h: a press that began on
    // a sub-panel button is latched until button 49 lets go and moves
    // nothing; otherwise the cursor follows the drag or the pointer's move.
    void movePointer(const cPointerInput& input, f32 w, f32 h);
    // The pointer's part of a frame's cursor motion.
    void pointerMotion(const cPointerInput& input, f32 w, f32 h, f32& dx, f32& dy);
    bool isPointerOnButton() const { return mPointerOnButton; }

    // The panel's dodge band: x within -0.25 to 0.25 of the width from the
    // centre and y at least 0.16 of the height below it.
    bool isInDodgeBand(f32 x, f32 y, f32 w, f32 h) const;
    enum PanelMove : u8 { PANEL_STAYS, PANEL_ASIDE, PANEL_BACK };
    // One frame of the dodge: a cursor in the band moves the panel aside
    // and holds it there; once out and the hold is over it comes back.
    PanelMove stepDodge(bool inBand, f32 seconds);
    bool isPanelAside() const { return mPanelAside; }
    void setCursorPos(f32 x, f32 y) { mPointerX = x, mPointerY = y; }

    // ---- Record, reset and queries ----
    static constexpr u32 RECORD_SIZE = 4;
    void storeState(u8 (&record)[RECORD_SIZE]) const;
    // `showNow` shows the point-out as show (true) does.
    void restoreState(const u8 (&record)[RECORD_SIZE], bool showNow = false);
    // Point-out id -1; both sets' hit resources released.
    void reset();
    s32 getPointOutIdSigned() const { return mPointOutIdSigned; }
    bool isPhaseBusy() const { return mPhase == 1 || mPhase == 2; }
    bool isEventPictureMode() const;
    u8 getStep() const { return mStep; }
    // The QK set's hit resource setPointOutId took.
    nQK::rHit2D* getHitAreasQK() const { return mpHitQK; }
    u8 mDecisionFollowUp = 1;
    u8 mPhase = 0;
    u8 mKeyStep = 6;
    f32 mDodgeLeft = -0.25f, mDodgeRight = 0.25f, mDodgeTop = 0.16f;
    f32 mDodgeHold = 0.5f;
    f32 mDodgeTimer = 0.0f;

private:
    void releaseHitQK();
    void stepShowing();
    void stepActive();
    void moveCursorFrame();
    void padMotion(f32 viewHeight, f32& dx, f32& dy) const;
    static bool isDecisionKey();
    void takeCursorPoint();
    cUnitRef mCursorRef;
    // The cursor's resting look and its look over a target (0 offers the
    // present button, 1 the second button).
    u8 mCursorLook = 0;
    u8 mCursorHitLook = 0;
    cUnitRef mPanelRef;
    void setPointOutIdQK(u32 number);
    s32 regionUnderPointer(bool setFlag);
    u8 currentLook();
    bool mHit = false;
    nQK::rHit2D* mpHitQK = nullptr;
    s32 mPointOutIdSigned = -1;
    u8 mStep = 0;
    bool mDragging = false;
    bool mPointerOnButton = false;
    bool mPanelAside = false;
    f32 mDragX = 0.0f, mDragY = 0.0f, mDragTargetX = 0.0f, mDragTargetY = 0.0f, mDragSnap = 0.0f;
    // Seconds the cursor has stayed at auto aim's target.
    f32 mAimTimer = 0.0f;
    void stepAutoClear();
    void releaseHitAreas();
    nVX::rHit2D* mpHitAreas = nullptr;
    u32 mPointOutId = POINT_OUT_MAX + 1;
    bool mRunning = false;
    f32 mPointerX = 0.0f;
    f32 mPointerY = 0.0f;
    static uPointOutCtrl* mpInstance;
};
