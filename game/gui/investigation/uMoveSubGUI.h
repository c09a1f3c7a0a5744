#pragma once
// uMoveSubGUI: the move screen's list of destinations, a window of five
// rows over the scenario's move entries with a cursor row, up and down
// arrows, a position indicator and the marks for the current and new
// places. The move controller opens, closes and drives it; the player moves
// its cursor with the pad, the keys, the wheel and the pointer. Panel p
// shows entry selected + p - 2 - shift; panels 2-6 are the visible rows
// (row = panel + 1), 0, 1, 7 and 8 lie outside the window.
#include "core/object/KxObject.h"
#include "game/gui/framework/uAppGUI.h"

class cGUIInstAnimation;
class cGUIObject;
class cGUIObjMessage;
class rGUIMessage;
class uMoveCtrl;

// One panel of the list: its name, looks and marks.
class cMoveSubGUIPanel : public KxObject {
    KX_DECLARE_CLASS(cMoveSubGUIPanel)

public:
    static constexpr u32 NAME_SIZE = 128;

    // Kept only when the instance is an animation of an app GUI.
    void bind(uAppGUI& owner, cGUIInstance* instance);
    void setNew(bool on);
    void setNow(bool on);
    void setContent(const char* name, bool isNew, bool isNow, bool enabled);
    void setSelected(bool isNew, bool isNow, bool enabled);
    void playChosen(bool isNew, bool isNow);
    void setBlank(bool on);
    void resetAnimation();
    bool isAnimating() const;
    bool hitTest(const KxVector2& point) const;
    bool isVisible() const;
    u32 getSequence() const;
    const char* getName() const { return mName; }

    uAppGUI* mpOwner = nullptr;
    cGUIInstAnimation* mpInstance = nullptr;
    cGUIObjMessage* mpNameText = nullptr;
    cGUIObject* mpDefaultLook = nullptr;
    cGUIObject* mpBlankLook = nullptr;
    cGUIObject* mpNewMark = nullptr;
    cGUIObject* mpNewMark2 = nullptr;
    cGUIObject* mpNowMark = nullptr;
    cGUIObject* mpCursorFrame = nullptr;
    char mName[NAME_SIZE] = {};
    u8 mShowNew = 0;
    u8 mShowNow = 0;

private:
    void play(u32 sequence);
    void applyMarks();
};

// An arrow of the list: it plays its scroll looks only while the list can
// scroll its way.
class cMoveSubGUIArrow : public KxObject {
    KX_DECLARE_CLASS(cMoveSubGUIArrow)

public:
    void bind(uAppGUI& owner, cGUIInstance* instance);
    void show();
    void hide();
    void off();
    void rest();
    void press();
    bool isPressed() const;
    bool isAnimating() const;
    bool hitTest(const KxVector2& point) const;
    u32 getSequence() const;

    uAppGUI* mpOwner = nullptr;
    cGUIInstAnimation* mpInstance = nullptr;
    u8 mCanScroll = 1;

private:
    void play(u32 sequence);
};

class uMoveSubGUI : public uAppGUI {
    KX_DECLARE_CLASS(uMoveSubGUI)

public:
    static constexpr const char* LAYOUT = "UI\\1_ig\\13_dtc\\dtc_move_sub";
    static constexpr u32 PANEL_NUM = 9;
    static constexpr s8 FIRST_ROW = 3, LAST_ROW = 7;
    static constexpr u32 WINDOW_ROWS = 5;
    static constexpr u32 PRIORITY = 390;
    static constexpr u32 BUTTON_UP = 10, BUTTON_RIGHT = 11, BUTTON_DOWN = 12, BUTTON_LEFT = 13;
    static constexpr u32 BUTTON_STICK = 25, BUTTON_POINTER = 49;
    enum State : u8 {
        STATE_CLOSED,
        STATE_INPUT,
        STATE_OPENING,
        STATE_SETTLING,
        STATE_CLOSING,
        STATE_CLOSED_WAIT,
        STATE_SCROLL_LATER,
        STATE_SCROLL_EARLIER,
    };

    uMoveSubGUI();
    ~uMoveSubGUI() override;
    void init() override;
    void move() override;
    // Binds the layout's parts (only those of the expected classes).
    void bindParts();

    void open();
    void close();
    void markChosen();
    void stepUp(bool held);
    void stepDown(bool held);
    void selectRow(s32 panel);
    void scrollEarlier();
    void scrollLater();

    bool isBusy() const;
    u16 getSelected() const { return mSelected; }
    s8 getCursorRow() const { return mCursorRow; }
    u8 getState() const { return u8(mRno & 0xFFu); }
    void setRoutine(u32 value) { mRno = (mRno & ~0xFFu) | (value & 0xFFu); }
    bool isPanelHidden(s32 panel) const;
    bool isArrowHit(s32 arrow) const;
    bool isPanelHit(s32 panel) const;
    u32 getEntryCount() const;
    // The entry panel p shows, and the Part-named per-panel queries of it.
    s32 entryOfPanel(s32 panel) const { return s32(mSelected) + panel - 2 - mShift; }
    bool isRowEntryEnabled(s32 panel) const;
    bool isRowEntryCurrent(s32 panel) const;
    // The name of the place `place`, by the set's rules ("" for none).
    const char* placeName(s32 place) const;
    const cMoveSubGUIPanel& getPanel(u32 p) const { return mPanels[p < PANEL_NUM ? p : 0]; }
    const cMoveSubGUIArrow& getArrow(u32 i) const { return i == 0 ? mUpArrow : mDownArrow; }

    f32 mRepeatInterval = 0.25f;
    s8 mInitialShift = -99;
    cGUIInstAnimation* mpBackground = nullptr;
    cGUIInstAnimation* mpBlack = nullptr;
    cGUIInstAnimation* mpAlpha = nullptr;
    cMoveSubGUIArrow mUpArrow;
    cMoveSubGUIArrow mDownArrow;
    cMoveSubGUIPanel mPanels[PANEL_NUM];
    rGUIMessage* mpPlaceNames = nullptr;
    cGUIInstAnimation* mpIndicator = nullptr;
    u16 mSelected = 0;
    u8 mInputEnabled = 0;
    u8 mStepMoved = 0;
    u8 mScrollDir = 0;
    f32 mRepeatTimer = -1.0f;
    s8 mCursorRow = FIRST_ROW;
    s8 mPrevRow = -1;
    u8 mLastStepDown = 0;
    u8 mRowBase = 0;
    s8 mShift = 0;
    u8 mKeepLayout = 0;
    u8 mRelayout = 0;
    u8 mTouchScroll = 0;
    u16 mPageOffset = 0;
    // The controller that owns the list (its busy test and swipe request).
    uMoveCtrl* mpCtrl = nullptr;

private:
    bool partsAnimating() const;
    bool isAtFirst() const;
    bool isAtLast() const;
    bool isNewAt(s32 panel) const;
    bool isBlankAt(s32 panel) const;
    // Computes pageOffset and the cursor row for the selection; answers the
    // window shift.
    s8 layout();
    void refresh();
    void fillPanels();
    void restartPanels();
    void updateIndicator();
    void updateArrowScroll();
    void restArrows();
    void playBackdrop(u32 sequence, bool withWallpaper);
    void inputStep();
    bool flickStep();
    void arrowRequestStep();
    void setRow(s32 row);
    void setPageOffset(s32 offset);
    void playCursorSe();
};
