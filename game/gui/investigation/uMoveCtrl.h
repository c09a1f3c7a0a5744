#pragma once
// uMoveCtrl: the controller of the move screen, owned by the sub-panel
// controller on unit line 15. It owns the main screen (picture, texts,
// marks) and the destination list, keeps them in step, turns vertical drags
// of the pointer over the list into line scrolls and answers its owner's
// queries. The owner performs the move; the controller reports the choice.
#include "app/unit/cUnitRef.h"
#include "game/unit/uAppUnit.h"

class rGUIMessage;
class uMoveMainGUI;
class uMoveSubGUI;

class uMoveCtrl : public uAppUnit {
    KX_DECLARE_CLASS(uMoveCtrl)

public:
    static constexpr u32 GUI_LINE = 16;
    static constexpr u32 LIST_PANEL_NUM = 9;
    static constexpr s32 SWIPE_NONE = 0, SWIPE_EARLIER = 1, SWIPE_LATER = 3, SWIPE_LOCKED = 5;
    static constexpr u32 DEFAULT_ROWS_VX = 32, DEFAULT_ROWS_QK = 61;

    uMoveCtrl();
    ~uMoveCtrl() override;
    void move() override;
    void requestDelete() override;

    void open(bool withHint);
    void close();
    // The list marks its selected panel as chosen; no further drags scroll
    // it until the next opening.
    void markChosen();
    void setInputEnabled(bool on);
    u32 getPanelCount() const;
    s32 getCursorRow() const;
    s32 getSelectedEntry() const;
    bool isListHeld() const { return false; }
    bool isPanelHidden(s32 panel) const;
    // The selected entry leads away from the current place and is open.
    bool isSelectedMovable() const;
    bool isRowEntryEnabled(s32 panel) const;
    bool isRowEntryCurrent(s32 panel) const;
    bool isBusy() const;
    // The list never asks for a confirmation of its own.
    bool isConfirmRequested() const { return false; }
    bool isArrowHit(s32 arrow) const;
    bool isPanelHit(s32 panel) const;
    void stepUp();
    void stepDown();
    void selectRow(s32 panel);
    bool isHintShowing() const;

    uMoveMainGUI* getMainGUI() const;
    uMoveSubGUI* getListGUI() const;
    // The place's default content message of the set's table (0 for places
    // outside it); the support default is 0 everywhere.
    static s32 defaultContent(s32 place, bool qk);

    cUnitRef mMainGUI;
    cUnitRef mListGUI;
    rGUIMessage* mpExplainContents = nullptr;
    rGUIMessage* mpExplainSupports = nullptr;
    f32 mDragStartY = 0.0f;
    f32 mDragDelta = 0.0f;
    s32 mSwipeRequest = SWIPE_NONE;
    u8 mSwipePending = 0;
    u8 mDragging = 0;
    f32 mSwipeThreshold = 100.0f;

    // ---- The sub-panel's side of a decision ----
    // The destination the owner committed (the entry under the cursor then),
    // and the frames its decision waits, counted down one a frame.
    s32 getSelection() const { return mSelection; }
    void commitChoice();
    s32 mSelection = 0;
    s32 mWait = 0;

    // The unit's first routine byte: the main screen opens with its hint
    // once the list has finished opening.
    u32 getPendingShow() const { return mRno & 0xFFu; }

private:
    void setRoutine(u32 value) { mRno = (mRno & ~0xFFu) | (value & 0xFFu); }
    void updateSwipe();
    void updateExplanation(bool force);
    void deleteGUIs();
};
