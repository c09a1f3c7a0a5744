#pragma once
// The investigation screen, its pointer and the move screen. Least forms:
// what auto clear reads and writes of them (the views, the pointer's
// position, the move list's places and highlight); each is the screen of
// its kind while it lives (the first one made).
#include "app/unit/cUnitRef.h"
#include "game/gui/framework/cStateRecord.h"
#include "game/gui/framework/uAppGUI.h"
#include "game/unit/uAppUnit.h"

class cResource;
class uInvestigationPointGUI;

// A unit of its own, not a GUI of the registry.
class uInvestigationGUI : public uAppUnit {
    KX_DECLARE_CLASS(uInvestigationGUI)

public:
    uInvestigationGUI();
    ~uInvestigationGUI() override;
    static uInvestigationGUI* getInstance() { return mpInstance; }

    u32 getViewCount() const { return mViewCount; }
    u32 getCurrentView() const { return mCurrentView; }
    bool canTurnToView0() const { return mCanTurnToView0; }
    bool canTurnToView1() const { return mCanTurnToView1; }

    u32 mViewCount = 1;
    u32 mCurrentView = 0;
    bool mCanTurnToView0 = false;
    bool mCanTurnToView1 = false;

    // The 1,320-byte record of the game block (least form: kept as bytes).
    static constexpr u32 RECORD_BYTES = 1320;
    void storeState(u8* record) const { mRecord.store(record); }
    void restoreState(const u8* record) { mRecord.restore(record); }
    cStateRecord<RECORD_BYTES> mRecord;

    // The place's layout parameter the investigation points at (held with a
    // reference of its own), the controller's mode word, and the word the
    // place's layout scheduler sets once the layout is ready.
    void setLayoutParameter(cResource* parameter);
    cResource* getLayoutParameter() const { return mpLayoutParameter; }
    u32 mMode = 0;
    s32 mLayoutReady = 0;
    // Set by its owner while an examination runs; the sub-panel's buttons
    // hold still while the investigation is busy.
    bool mBusy = false;

    // ---- The investigation of a place, as the script commands set it ----
    // 128 examine points, the views with a two-entry look-back history, the
    // condition flags and the modes. Timed work (a view move, the fade)
    // lasts mWorkFrames moves. The stage camera's view is mCurrentView.
    static constexpr u32 POINT_NUM = 128;
    static constexpr u32 VIEW_MAX = 32;
    static constexpr u32 HISTORY_NUM = 2;
    static constexpr u32 CONDITION_MAX = 16;
    static constexpr s32 NONE = -1;
    struct cPoint {
        u8 mFirstLabel = 0;
        u8 mRepeatLabel = 0;
        s16 mFlagType = -1;
        s16 mFlagIndex = -1;
        u8 mEnabled = 255;
    };
    // Every point unset, views and history cleared.
    void startInvestigation(s32 mode, s32 nothingLabel);
    void addView(s32 view);
    // Points outside 0-127 are ignored.
    void setPoint(u32 point, s32 first, s32 repeat, s32 flagType, s32 flagIndex);
    void setPointEnabled(u32 point, bool on);
    const cPoint* getPoint(u32 point) const { return point < POINT_NUM ? &mPoints[point] : nullptr; }
    // Only while the camera shows `from`; a history id of 0 or more keeps
    // `from` for moveBack. Not animated: at once.
    void moveView(s32 from, s32 to, s32 historyId, bool animate);
    void moveBack();
    void setView(s32 view);
    bool isMovingView() const { return mMoveLeft > 0; }
    void startViewFade(s32 row);
    bool isBusy() const { return mBusy || mBusyLeft > 0 || isMovingView(); }
    void addCondition(s32 type, s32 index);
    // Every listed flag set, at least one listed.
    bool areConditionsMet();
    void setNoMarkMode(s32 value) {
        mNoMarkMode = 1;
        mNoMarkValue = value;
    }
    void closePoint() { mPointOpen = false; }
    void closePointAndPicture();
    // The player examines `point` (NONE: no point): the label it leads to,
    // the first one while its flag is clear (the flag is then set unless in
    // no-mark mode), else the repeat one; the nothing-here label for no or
    // an unknown point.
    s32 examinePoint(s32 point);
    void move() override;

    cPoint mPoints[POINT_NUM];
    s32 mNothingLabel = 0;
    s32 mLastExamined = NONE;
    s32 mViews[VIEW_MAX] = {};
    u32 mViewListCount = 0;
    s32 mHistory[HISTORY_NUM] = {NONE, NONE};
    u32 mHistoryCount = 0;
    struct cCondition {
        s32 mType = 0;
        s32 mIndex = 0;
    };
    cCondition mConditions[CONDITION_MAX];
    u32 mConditionCount = 0;
    bool mAllMet = false;
    u8 mNoMarkMode = 0;
    s32 mNoMarkValue = 0;
    u8 mOption = 0;
    s32 mValue = 0;
    bool mInvestigating = false;
    bool mPointOpen = true;
    s32 mWorkFrames = 1;
    s32 mMoveLeft = 0;
    s32 mBusyLeft = 0;
    s32 mFadeRow = -1;

    // ---- What the sub-panel's investigation sequence asks (least form) ----
    // The point the player selected (NONE: none) and the label it leads
    // to, the label of the investigation's result, the current entry of
    // mode 1 (NONE: none) and the one last confirmed, and whether the
    // GUI's routine waits.
    static constexpr u32 MODE_ENTRIES = 1;
    void restart() { mInvestigating = true; }
    bool hasSelectedPoint() const { return mSelectedPoint != NONE; }
    s32 getSelectedPointLabel() const { return mSelectedLabel; }
    void resetSelection() { mSelectedPoint = NONE; }
    s32 getResultLabel() const { return mResultLabel; }
    bool hasCurrentEntry() const { return mCurrentEntry != NONE; }
    void confirmCurrentEntry() { mConfirmedEntry = mCurrentEntry; }
    bool isRoutineWaiting() const { return mRoutineWaiting; }
    s32 mSelectedPoint = NONE;
    s32 mSelectedLabel = 0;
    s32 mResultLabel = 0;
    s32 mCurrentEntry = NONE;
    s32 mConfirmedEntry = NONE;
    bool mRoutineWaiting = false;

    // ---- What the controller's investigation states ask (least form) ----
    // Started and shown; a spot decided by the pointer; the QK fixed-check
    // mode; the cursor over a spot (and whether that spot has an event),
    // its part busy or drawing; the check; the camera state the controller
    // saves and restores; mode 1 with a target; the unit drawing.
    bool isStarted() const { return mStarted; }
    void start() { mStarted = true; }
    void hideCursor() { mCursorHidden = true; }
    void startCheck() { mChecking = true; }
    void endCheck() {
        mChecking = false;
        mSpotDecided = false;
    }
    void restoreCamera(u8 state) { mCameraState = state; }
    bool hasModeTarget() const { return mMode == 1 && mTargetIndex != NONE; }
    bool mStarted = false;
    bool mSpotDecided = false;
    bool mFixedCheck = false;
    bool mCursorOnSpot = false;
    bool mSpotHasEvent = false;
    bool mCursorBusy = false;
    bool mCursorHidden = false;
    bool mChecking = false;
    bool mUnitDrawing = true;
    s32 mTargetIndex = NONE;
    u8 mCameraState = 0;

    // ---- Its second (zoom) pointer, a pointer GUI of its own (least form:
    // the one it is given) ----
    void setZoomPointer(uInvestigationPointGUI* pointer);
    // Alive, drawn and shown.
    bool isZoomPointerActive() const;
    // Its position in pixels, each coordinate truncated; (0, 0) without it
    // or off every integer.
    void getZoomPointerPos(s32& x, s32& y) const;

private:
    static uInvestigationGUI* mpInstance;
    cUnitRef mZoomPointer;
    cResource* mpLayoutParameter = nullptr;
};

class uInvestigationPointGUI : public uAppGUI {
    KX_DECLARE_CLASS(uInvestigationPointGUI)

public:
    uInvestigationPointGUI();
    ~uInvestigationPointGUI() override;
    static uInvestigationPointGUI* getInstance() { return mpInstance; }

    f32 getPointerX() const { return mPointerX; }
    f32 getPointerY() const { return mPointerY; }
    void setPointerX(f32 x) { mPointerX = x; }
    void setPointerY(f32 y) { mPointerY = y; }

    f32 mPointerX = 0.0f;
    f32 mPointerY = 0.0f;

private:
    static uInvestigationPointGUI* mpInstance;
};

class uMoveMainGUI : public uAppGUI {
    KX_DECLARE_CLASS(uMoveMainGUI)

public:
    static constexpr u32 ENTRY_MAX = 10;

    uMoveMainGUI();
    ~uMoveMainGUI() override;
    static uMoveMainGUI* getInstance() { return mpInstance; }

    u32 getEntryCount() const { return mEntryCount < ENTRY_MAX ? mEntryCount : ENTRY_MAX; }
    // The place of entry i, 0 past the list.
    u32 getPlaceId(u32 entry) const { return entry < getEntryCount() ? mPlaceIds[entry] : 0; }
    u32 getHighlighted() const { return mHighlighted; }
    void selectNext();
    void selectPrevious();

    u32 mEntryCount = 0;
    u32 mPlaceIds[ENTRY_MAX] = {};
    u32 mHighlighted = 0;

    // While the screen waits for input, a running auto-play picks the
    // destination.
    void move() override;
    bool mWaitingInput = false;

private:
    static uMoveMainGUI* mpInstance;
};
